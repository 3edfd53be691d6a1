#include "Writers/BinkFileWriter.h"

#include <algorithm>
#include <vector>

namespace {

void Le(std::string& out, uint32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(uint8_t(value >> (8 * i))));
}

// Bits written least significant first into little-endian bytes, as the decoder reads them.
class BitWriter {
public:
    void Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (mBit == 0)
                mBytes.push_back(0);
            if ((value >> i) & 1)
                mBytes.back() = char(uint8_t(mBytes.back()) | (1u << mBit));
            mBit = (mBit + 1) & 7;
        }
        mCount += count;
    }
    // Zero bits up to the next 32-bit boundary.
    void AlignTo32()
    {
        while (mCount % 32)
            Put(0, 1);
    }
    const std::string& Bytes() const { return mBytes; }

private:
    std::string mBytes;
    int mBit = 0;
    int64_t mCount = 0;
};

int Log2(uint32_t value)
{
    int bits = 0;
    while (value >>= 1)
        ++bits;
    return bits;
}

constexpr uint32_t kRawBlock = 9;
constexpr int kBundles = 9; // block types, sub-block types, colours, patterns, x and y offsets, DCs, runs

// One plane of width × height values (8-bit) as rows of raw blocks.
void WritePlane(BitWriter& bits, const std::vector<uint8_t>& plane, int width, int height, bool chroma,
                int frameWidth)
{
    const int bw = chroma ? (frameWidth + 15) >> 4 : (frameWidth + 7) >> 3;
    const int bh = height / 8;
    const int alignedWidth = (std::max(width, 8) + 7) & ~7;
    const int typeBits = Log2(uint32_t((alignedWidth >> 3) + 511)) + 1;
    const int subTypeBits = Log2(uint32_t((alignedWidth >> 4) + 511)) + 1;
    const int colourBits = Log2(uint32_t(bw * 64 + 511)) + 1;
    const int offsetBits = typeBits; // x, y offsets and the DCs
    const int patternBits = Log2(uint32_t((bw << 3) + 511)) + 1;
    const int runBits = Log2(uint32_t(bw * 48 + 511)) + 1;

    // The trees of every bundle: the plain 4-bit one (and the 16 trees of the colours' high nibbles).
    for (int bundle = 0; bundle < kBundles; ++bundle) {
        if (bundle == 2)
            for (int i = 0; i < 16; ++i)
                bits.Put(0, 4);
        if (bundle != 6 && bundle != 7)
            bits.Put(0, 4);
    }
    for (int by = 0; by < bh; ++by) {
        // Block types: every block raw (one value for the whole row).
        bits.Put(uint32_t(bw), typeBits);
        bits.Put(1, 1);
        bits.Put(kRawBlock, 4);
        if (by == 0)
            bits.Put(0, subTypeBits); // no sub-block types in this plane
        // Colours: the row's 64 values a block, block by block, each as high and low nibble.
        bits.Put(uint32_t(bw * 64), colourBits);
        bits.Put(0, 1);
        for (int bx = 0; bx < bw; ++bx) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int px = std::min(bx * 8 + x, width - 1), py = std::min(by * 8 + y, height - 1);
                    const uint8_t value = plane[size_t(py) * size_t(width) + size_t(px)];
                    bits.Put(value >> 4, 4);
                    bits.Put(value & 15, 4);
                }
            }
        }
        if (by == 0) {
            bits.Put(0, patternBits);
            bits.Put(0, offsetBits);
            bits.Put(0, offsetBits);
            bits.Put(0, offsetBits); // intra DC
            bits.Put(0, offsetBits); // inter DC
            bits.Put(0, runBits);
        }
    }
    bits.AlignTo32();
}

uint8_t Clamp(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

std::string Frame(const std::vector<uint32_t>& picture, int width, int height)
{
    std::vector<uint8_t> y(size_t(width) * height), u(size_t(width / 2) * (height / 2)), v(u.size());
    auto pixel = [&](int px, int py) {
        const size_t at = size_t(py) * size_t(width) + size_t(px);
        return at < picture.size() ? picture[at] : 0xFF000000u;
    };
    for (int py = 0; py < height; ++py) {
        for (int px = 0; px < width; ++px) {
            const uint32_t c = pixel(px, py);
            const int r = int((c >> 16) & 255), g = int((c >> 8) & 255), b = int(c & 255);
            y[size_t(py) * width + px] = Clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        }
    }
    for (int py = 0; py < height / 2; ++py) {
        for (int px = 0; px < width / 2; ++px) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const uint32_t c = pixel(px * 2 + (k & 1), py * 2 + (k >> 1));
                r += int((c >> 16) & 255);
                g += int((c >> 8) & 255);
                b += int(c & 255);
            }
            r /= 4, g /= 4, b /= 4;
            u[size_t(py) * (width / 2) + px] = Clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            v[size_t(py) * (width / 2) + px] = Clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
    BitWriter bits;
    bits.Put(0, 32);
    WritePlane(bits, y, width, height, false, width);
    // Revision "i" stores the chroma planes V first.
    WritePlane(bits, v, width / 2, height / 2, true, width);
    WritePlane(bits, u, width / 2, height / 2, true, width);
    return bits.Bytes();
}

// The silent sound track: mono at 22,050 Hz in the RDFT form, whose blocks of all-zero bits decode
// to silence. A block of 1,024 values is 2 zero floats of 29 bits, 23 band bytes and 128 empty
// runs of 5 bits, 882 bits padded to 896; it gives 960 new samples.
constexpr uint32_t kSoundRate = 22050;
constexpr uint32_t kSoundBlockBytes = 112;
constexpr uint32_t kSoundBlockSamples = 960;

std::string SoundPacket(int32_t framesPerSecond)
{
    const uint32_t samples = kSoundRate / uint32_t(framesPerSecond);
    const uint32_t blocks = (samples + kSoundBlockSamples - 1) / kSoundBlockSamples;
    std::string packet;
    Le(packet, blocks * kSoundBlockSamples * 2); // the decoded bytes
    packet.append(size_t(blocks) * kSoundBlockBytes, '\0');
    return packet;
}

} // namespace

std::string WriteBinkFile(const MovieFileContent& movie)
{
    if (movie.width <= 0 || movie.height <= 0 || movie.width % 16 || movie.height % 16 || movie.frames.empty())
        return {};
    const bool sound = movie.soundRate > 0;
    const std::string soundPacket = sound ? SoundPacket(movie.framesPerSecond) : std::string();
    std::vector<std::string> frames;
    size_t largest = 0;
    for (const std::vector<uint32_t>& picture : movie.frames) {
        std::string frame;
        if (sound) {
            Le(frame, uint32_t(soundPacket.size()));
            frame += soundPacket;
        }
        frame += Frame(picture, movie.width, movie.height);
        largest = std::max(largest, frame.size());
        frames.push_back(std::move(frame));
    }
    const uint32_t count = uint32_t(frames.size());
    const uint32_t headerSize = 44 + (sound ? 12 : 0) + 4 * (count + 1);
    uint32_t size = headerSize;
    for (const std::string& frame : frames)
        size += uint32_t(frame.size());

    std::string file = "BIKi";
    Le(file, size - 8);
    Le(file, count);
    Le(file, uint32_t(largest));
    Le(file, count);
    Le(file, uint32_t(movie.width));
    Le(file, uint32_t(movie.height));
    Le(file, uint32_t(movie.framesPerSecond));
    Le(file, 1);
    Le(file, 0); // video flags: no alpha, colour
    Le(file, sound ? 1 : 0); // sound tracks
    if (sound) {
        Le(file, uint32_t(soundPacket.size())); // the largest sound packet
        Le(file, kSoundRate, 2);
        Le(file, 0, 2); // mono, RDFT
        Le(file, 0);    // track id
    }
    uint32_t offset = headerSize;
    for (const std::string& frame : frames) {
        Le(file, offset | 1); // key frame
        offset += uint32_t(frame.size());
    }
    Le(file, offset);
    for (const std::string& frame : frames)
        file += frame;
    return file;
}
