/*
 * Turns a WAV image held in memory into interleaved 16-bit samples. ReadWavInfo walks the chunks,
 * checks the format and fills an AudioWavInfo; DecodeWavFrames then uses that info to find and
 * decode a range of frames. PCM is converted in place by position, while the two ADPCM kinds are
 * decoded a whole block at a time, since a sample there depends on those before it. The decoding
 * side does not repeat the header checks, so the info has to come from a successful read of the
 * same image.
 */
#include "Platform/Audio/Audio.h"

#include <algorithm>
#include <cstring>

namespace {

// Put together byte by byte, so the little-endian fields are read correctly at odd addresses and
// on a host of either byte order.
uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

int16_t S16(const uint8_t* p)
{
    return int16_t(U16(p));
}

uint32_t U32(const uint8_t* p)
{
    // Each byte is widened to unsigned first; a top byte of 128 or more shifted by 24 as a plain
    // int would reach the sign bit.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int16_t Clamp16(int64_t value)
{
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

const int32_t kImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int32_t kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Step factors in 1/256, indexed by the raw nibble: 230 shrinks the step to about 0.9 of itself,
// 768 triples it. Nibbles 7 and 8, the largest magnitudes of each sign, grow it strongly.
const int32_t kMsAdaptTable[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                   768, 614, 512, 409, 307, 230, 230, 230};

constexpr int64_t kMsMaxDelta = 1 << 24;

const int16_t kMsDefaultCoefficients[7][2] = {{256, 0},  {512, -256}, {0, 0},    {192, 64},
                                              {240, 0},  {460, -208}, {392, -232}};

// Returns 0 so that a check can report and leave in one statement. Only the pointer is stored, so
// the text must outlive the call, as a literal does.
int32_t Fail(const char** reason, const char* text)
{
    if (reason)
        *reason = text;
    return 0;
}

// Running state of one IMA ADPCM channel: the last output sample and the position in the step
// table. Both are loaded from each block's header, so blocks decode independently.
struct ImaChannel {
    int32_t predictor;
    int32_t index;

    int16_t Step(int32_t nibble)
    {
        // The low three bits add fractions of the step to a base of one eighth, and bit 3 gives
        // the sign. At index 0 the step is 7, so nibble 7 adds 0 + 1 + 3 + 7 = 11, and the index
        // moves on to 8, where the step is 16.
        const int32_t step = kImaStepTable[index];
        int32_t diff = step >> 3;
        if (nibble & 1)
            diff += step >> 2;
        if (nibble & 2)
            diff += step >> 1;
        if (nibble & 4)
            diff += step;
        predictor += (nibble & 8) ? -diff : diff;
        predictor = std::clamp(predictor, -32768, 32767);
        // Kept within the 89 table entries, because the next call uses it without a check.
        index = std::clamp(index + kImaIndexTable[nibble], 0, 88);
        return int16_t(predictor);
    }
};

// One IMA ADPCM block of `bytes` bytes (a last block may be short) into interleaved frames.
// Returns the frames written to `frames` (room for samplesPerBlock frames).
int32_t DecodeImaBlock(const uint8_t* block, int32_t bytes, const AudioWavInfo& info, int16_t* frames)
{
    const int32_t channels = info.channels;
    if (bytes < 4 * channels)
        return 0;
    ImaChannel state[2];
    for (int32_t c = 0; c < channels; ++c) {
        state[c].predictor = S16(block + 4 * c);
        // The index byte comes from the file and may be as high as 255, so it is capped before it
        // can reach the step table.
        state[c].index = std::min<int32_t>(block[4 * c + 2], 88);
        frames[c] = int16_t(state[c].predictor);
    }
    // The header's predictor is itself the first frame, already written above.
    int32_t written = 1;
    const uint8_t* p = block + 4 * channels;
    const uint8_t* end = block + bytes;
    // Each channel in turn contributes 4 bytes (8 samples) to the next group of 8 frames.
    while (written < info.samplesPerBlock && end - p >= 4 * channels) {
        // The last group may hold fewer than 8 wanted frames; its surplus nibbles are skipped, and
        // the output stays within samplesPerBlock.
        const int32_t group = std::min(8, info.samplesPerBlock - written);
        for (int32_t c = 0; c < channels; ++c) {
            for (int32_t k = 0; k < group; ++k) {
                // Two samples share a byte, low nibble first. In stereo, sample 5 of the right
                // channel is the high nibble of p[4 + 2].
                const uint8_t byte = p[4 * c + k / 2];
                const int32_t nibble = (k & 1) ? (byte >> 4) : (byte & 0x0F);
                frames[(written + k) * channels + c] = state[c].Step(nibble);
            }
        }
        written += group;
        p += 4 * channels;
    }
    return written;
}

// Running state of one Microsoft ADPCM channel: the predictor pair in 1/256 units, the step, and
// the last two samples with s1 the newer. The next sample is extrapolated from those two and
// corrected by the nibble times the step.
struct MsChannel {
    int32_t c1, c2, delta, s1, s2;

    int16_t Step(int32_t nibble)
    {
        // Nibbles 8 to 15 stand for -8 to -1. With c1 = 256, c2 = 0, s1 = 100 and delta = 16,
        // nibble 15 gives 100 - 16 = 84; the step would become 230 * 16 / 256 = 14 and is held at
        // 16.
        const int32_t signedNibble = (nibble & 8) ? nibble - 16 : nibble;
        // In 64 bits: two products of 16-bit extremes already overflow 32 bits.
        int64_t predicted = (int64_t(s1) * c1 + int64_t(s2) * c2) >> 8;
        predicted += int64_t(signedNibble) * delta;
        const int16_t sample = Clamp16(predicted);
        s2 = s1;
        s1 = sample;
        // Damaged data can grow the step by a factor of 3 a sample; it stops where every output
        // saturates anyway, far above what an encoder writes, instead of overflowing.
        delta = int32_t(std::clamp<int64_t>((int64_t(kMsAdaptTable[nibble]) * delta) >> 8, 16, kMsMaxDelta));
        return sample;
    }
};

// Decodes one block into frames, which needs room for samplesPerBlock frames, and returns the
// frames written. The header takes 7 bytes a channel and is grouped by field: the predictor bytes
// of all channels, then the steps, then the newer samples, then the older ones. In mono these
// start at bytes 0, 1, 3 and 5.
int32_t DecodeMsBlock(const uint8_t* block, int32_t bytes, const AudioWavInfo& info, int16_t* frames)
{
    const int32_t channels = info.channels;
    if (bytes < 7 * channels)
        return 0;
    MsChannel state[2];
    for (int32_t c = 0; c < channels; ++c) {
        const int32_t predictor = block[c];
        // Bounds the table lookup below. ReadWavInfo raises the count to at least 7, so the
        // standard predictors 0 to 6 pass even when the file lists fewer.
        if (predictor >= info.coefficientCount)
            return 0; // a damaged block: nothing of it is played
        state[c].c1 = info.coefficients[predictor][0];
        state[c].c2 = info.coefficients[predictor][1];
        state[c].delta = S16(block + channels + 2 * c);
        state[c].s1 = S16(block + 3 * channels + 2 * c);
        state[c].s2 = S16(block + 5 * channels + 2 * c);
        // The header holds the two first samples, the older one last.
        frames[c] = int16_t(state[c].s2);
        frames[channels + c] = int16_t(state[c].s1);
    }
    int32_t written = 2;
    const uint8_t* p = block + 7 * channels;
    const uint8_t* end = block + bytes;
    // Nibbles high first; in stereo the high nibble is the left channel's.
    int32_t channel = 0;
    while (written < info.samplesPerBlock && p < end) {
        const uint8_t byte = *p++;
        for (int32_t half = 0; half < 2 && written < info.samplesPerBlock; ++half) {
            const int32_t nibble = half == 0 ? (byte >> 4) : (byte & 0x0F);
            frames[written * channels + channel] = state[channel].Step(nibble);
            // A frame counts only once each channel has its sample: a byte yields two frames in
            // mono and one in stereo.
            if (++channel == channels) {
                channel = 0;
                ++written;
            }
        }
    }
    return written; // a half frame at the end is dropped
}

} // namespace

// The info is reset first and its frames field is set last, so after a refusal it may be partly
// filled but still says 0 frames, and DecodeWavFrames returns nothing for it.
int32_t ReadWavInfo(const void* image, int32_t size, AudioWavInfo& info, const char** reason)
{
    info = AudioWavInfo{};
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (!bytes || size < 12)
        return Fail(reason, "the file is too short for a WAV header");
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Fail(reason, "the file is not a RIFF WAVE file");

    // Writers often get the RIFF length wrong; the chunk walk stays inside both it and the file.
    const int64_t riffEnd = std::min<int64_t>(int64_t(U32(bytes + 4)) + 8, size);
    const uint8_t* format = nullptr;
    int32_t formatBytes = 0;
    int64_t pos = 12;
    bool haveData = false;
    while (pos + 8 <= riffEnd) {
        const uint8_t* chunk = bytes + pos;
        const int64_t length = U32(chunk + 4);
        // Lengths are held in 64 bits, so a field near 4 GB is compared as it stands instead of
        // turning negative. Passing this check is also what makes the later casts to int32_t fit,
        // as riffEnd is at most size.
        if (length > riffEnd - pos - 8)
            return Fail(reason, "a chunk runs past the end of the file");
        // Chunks may come in either order and unknown ones are passed over. Of several data chunks
        // the first counts, of several format chunks the last.
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            format = chunk + 8;
            formatBytes = int32_t(length);
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            info.dataOffset = int32_t(pos + 8);
            info.dataBytes = int32_t(length);
            haveData = true;
        }
        // Chunks are padded to an even length, and the pad byte is not part of the stored length:
        // a 5-byte chunk moves pos on by 14.
        pos += 8 + length + (length & 1);
    }
    if (!format)
        return Fail(reason, "the file has no format chunk");
    if (!haveData)
        return Fail(reason, "the file has no data chunk");
    if (formatBytes < 16)
        return Fail(reason, "the format chunk is too short");

    int32_t tag = U16(format);
    info.channels = U16(format + 2);
    const uint32_t rate = U32(format + 4);
    info.blockAlign = U16(format + 12);
    info.bits = U16(format + 14);
    // The extension's own size field exists only from 18 bytes on, and its claim is cut to the
    // bytes the chunk really has. What lies at extra is read only after a check of extraBytes.
    const int32_t extraBytes = formatBytes >= 18 ? std::min<int32_t>(U16(format + 16), formatBytes - 18) : 0;
    const uint8_t* extra = format + 18;

    if (tag == kWavFormatExtensible) {
        if (extraBytes < 22)
            return Fail(reason, "the extensible format chunk is too short");
        tag = U16(extra + 6); // the first two bytes of the sub-format GUID
        if (tag != kWavFormatPcm)
            return Fail(reason, "the extensible sub-format is not PCM");
    }
    if (info.channels < 1 || info.channels > 2)
        return Fail(reason, "only mono and stereo are played");
    if (rate < 1000 || rate > 192000)
        return Fail(reason, "the sample rate is out of range");
    info.rate = int32_t(rate);
    if (info.blockAlign == 0)
        return Fail(reason, "the block alignment is 0");

    int64_t frames = 0;
    switch (tag) {
    case kWavFormatPcm:
        if (info.bits != 8 && info.bits != 16)
            return Fail(reason, "only 8- and 16-bit PCM is played");
        // From here on blockAlign is exactly the size of a frame, 4 bytes for 16-bit stereo, which
        // the decoder relies on to find a frame.
        if (info.blockAlign != info.channels * info.bits / 8)
            return Fail(reason, "the block alignment does not match the sample size");
        frames = info.dataBytes / info.blockAlign;
        break;
    case kWavFormatImaAdpcm: {
        if (info.bits != 4)
            return Fail(reason, "IMA ADPCM must have 4 bits per sample");
        const int32_t headerBytes = 4 * info.channels;
        if (info.blockAlign <= headerBytes || (info.blockAlign - headerBytes) % (4 * info.channels) != 0)
            return Fail(reason, "the IMA ADPCM block size is invalid");
        // The most frames a block can hold: one from the header and 8 for each 4 bytes per
        // channel. A mono block of 256 bytes gives 252 * 8 / 4 + 1 = 505.
        const int32_t computed = (info.blockAlign - headerBytes) * 8 / (4 * info.channels) + 1;
        info.samplesPerBlock = extraBytes >= 2 ? U16(extra) : computed;
        // A file may ask for fewer frames than the block holds but not for more. A minimum of 1
        // also keeps the divisions by samplesPerBlock valid.
        if (info.samplesPerBlock < 1 || info.samplesPerBlock > computed)
            return Fail(reason, "the IMA ADPCM frames per block do not fit the block");
        break;
    }
    case kWavFormatMsAdpcm: {
        if (info.bits != 4)
            return Fail(reason, "Microsoft ADPCM must have 4 bits per sample");
        const int32_t headerBytes = 7 * info.channels;
        if (info.blockAlign <= headerBytes)
            return Fail(reason, "the Microsoft ADPCM block size is invalid");
        // Two frames come from the header and one from each nibble per channel: a mono block of
        // 256 bytes gives 249 * 2 + 2 = 500.
        const int32_t computed = (info.blockAlign - headerBytes) * 2 / info.channels + 2;
        if (extraBytes < 4)
            return Fail(reason, "the Microsoft ADPCM format chunk is too short");
        info.samplesPerBlock = U16(extra);
        info.coefficientCount = U16(extra + 2);
        if (info.samplesPerBlock < 2 || info.samplesPerBlock > computed)
            return Fail(reason, "the Microsoft ADPCM frames per block do not fit the block");
        // 256 is the room in the coefficients array, and also as many as a block's one-byte
        // predictor can select. Each pair takes 4 bytes after the two counts.
        if (info.coefficientCount < 1 || info.coefficientCount > 256 || extraBytes < 4 + 4 * info.coefficientCount)
            return Fail(reason, "the Microsoft ADPCM coefficient table is damaged");
        for (int32_t i = 0; i < info.coefficientCount; ++i) {
            info.coefficients[i][0] = S16(extra + 4 + 4 * i);
            info.coefficients[i][1] = S16(extra + 6 + 4 * i);
        }
        // Files that carry a short table still decode with the standard seven pairs.
        for (int32_t i = info.coefficientCount; i < 7; ++i) {
            info.coefficients[i][0] = kMsDefaultCoefficients[i][0];
            info.coefficients[i][1] = kMsDefaultCoefficients[i][1];
        }
        info.coefficientCount = std::max(info.coefficientCount, 7);
        break;
    }
    default:
        return Fail(reason, "the sample format is not supported");
    }
    info.format = tag;

    if (tag != kWavFormatPcm) {
        const int64_t blocks = info.dataBytes / info.blockAlign;
        frames = blocks * info.samplesPerBlock;
        const int32_t rest = info.dataBytes % info.blockAlign;
        const int32_t headerBytes = (tag == kWavFormatImaAdpcm ? 4 : 7) * info.channels;
        // A rest too short for its header adds no frames, in step with the block decoders, which
        // return 0 for it.
        if (rest >= headerBytes) {
            // A short last block decodes as far as its bytes go.
            const int32_t nibbles = (rest - headerBytes) * 2 / info.channels;
            // Must agree with what the decoders produce. For a mono rest of 11 bytes, IMA has 14
            // nibbles but only one whole group of 8, so 9 frames; Microsoft ADPCM has 4 bytes
            // after its header, so 2 + 8 = 10.
            const int32_t inBlock = tag == kWavFormatImaAdpcm ? 1 + (nibbles / 8) * 8 : 2 + nibbles;
            frames += std::min(inBlock, info.samplesPerBlock);
        }
    }
    // Checked in 64 bits before narrowing. The limit also keeps count * channels within 32 bits
    // when decoding.
    if (frames > kWavMaxFrames)
        return Fail(reason, "the sound is too long");
    info.frames = int32_t(frames);
    return 1;
}

int32_t DecodeWavFrames(const void* image, const AudioWavInfo& info, int32_t first, int32_t count,
                        std::vector<int16_t>& out)
{
    if (first < 0 || count <= 0 || first >= info.frames)
        return 0;
    // Subtracting avoids the overflow that first + count could have with a very large count.
    count = std::min(count, info.frames - first);
    const auto* data = static_cast<const uint8_t*>(image) + info.dataOffset;
    const int32_t channels = info.channels;
    const size_t base = out.size();
    // Room for the full request is appended after what out already holds; the ADPCM path cuts it
    // back at the end if fewer frames were decoded.
    out.resize(base + size_t(count) * size_t(channels));
    int16_t* dest = out.data() + base;

    if (info.format == kWavFormatPcm) {
        const int32_t values = count * channels;
        if (info.bits == 16) {
            const uint8_t* src = data + size_t(first) * size_t(info.blockAlign);
            for (int32_t i = 0; i < values; ++i)
                dest[i] = S16(src + 2 * i);
        } else {
            const uint8_t* src = data + size_t(first) * size_t(channels);
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512.
            for (int32_t i = 0; i < values; ++i)
                dest[i] = int16_t((int32_t(src[i]) - 128) << 8);
        }
        return count;
    }

    // Scratch space for one block. Decoding can only begin at a block's start, so a range that
    // begins inside a block decodes it from its header and drops the frames before offset.
    std::vector<int16_t> block(size_t(info.samplesPerBlock) * size_t(channels));
    int32_t done = 0;
    while (done < count) {
        const int32_t frame = first + done;
        // With 505 frames per block, frame 600 lies in block 1 at offset 95.
        const int32_t blockIndex = frame / info.samplesPerBlock;
        const int32_t offset = frame % info.samplesPerBlock;
        const int64_t start = int64_t(blockIndex) * info.blockAlign;
        // Cuts the last block to the bytes that remain, so a short one is not read past the sample
        // data.
        const int32_t bytes = int32_t(std::min<int64_t>(info.blockAlign, info.dataBytes - start));
        const int32_t got = info.format == kWavFormatImaAdpcm
                                ? DecodeImaBlock(data + start, bytes, info, block.data())
                                : DecodeMsBlock(data + start, bytes, info, block.data());
        // A damaged block may give fewer frames than the header promised. Stopping here prevents
        // an endless loop with nothing to take, and the caller sees a count lower than it asked
        // for.
        if (got <= offset)
            break;
        const int32_t take = std::min(got - offset, count - done);
        std::memcpy(dest + size_t(done) * channels, block.data() + size_t(offset) * channels,
                    size_t(take) * size_t(channels) * sizeof(int16_t));
        done += take;
    }
    out.resize(base + size_t(done) * size_t(channels));
    return done;
}
