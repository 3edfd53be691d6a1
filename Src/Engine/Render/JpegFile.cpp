// JPEG pictures with the program's alpha trailer: an ordinary baseline JPEG of the red, green and
// blue channels, followed by the alpha plane (packed with the block codec, or raw) and eight bytes
// that say how long it is and how it is stored. Readers without the trailer see a plain JPEG.
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/JpegCodec.h"
#include "Platform/Os/Os.h"

#include <cstring>

namespace {

// Files appended to are read first; a file larger than this is not one the program appends to.
constexpr int64_t kMaxAppendTarget = int64_t(1) << 30;
// A JPEG read from a file (a thumbnail behind a saved game) is taken from at most this many bytes.
constexpr int64_t kMaxJpegFileBytes = int64_t(64) << 20;
// The largest side of a picture LoadJpegRgb decodes.
constexpr int32_t kMaxRgbSide = 4096;
// A picture entry larger than this is no picture the textures take.
constexpr int32_t kMaxJpegEntryBytes = 64 << 20;

void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + count);
}

} // namespace

bool FindAlphaTrailer(const uint8_t* bytes, size_t length, size_t& jpegLength, size_t& alphaOffset,
                      SAlphaTrailer& trailer)
{
    jpegLength = length;
    alphaOffset = length;
    trailer = {};
    if (!bytes || length < sizeof(SAlphaTrailer))
        return false;
    std::memcpy(&trailer, bytes + length - sizeof trailer, sizeof trailer);
    // The length is taken only when the data it names lies inside the file.
    if (trailer.mark != kAlphaTrailerMark || trailer.length > length - sizeof trailer) {
        trailer = {};
        return false;
    }
    alphaOffset = length - sizeof trailer - trailer.length;
    jpegLength = alphaOffset;
    return true;
}

void ReadAlphaPlane(const uint8_t* bytes, size_t length, int32_t width, int32_t height, uint8_t* plane)
{
    const int32_t count = width * height;
    std::memset(plane, 255, size_t(count));
    size_t jpegLength = 0, alphaOffset = 0;
    SAlphaTrailer trailer{};
    if (!FindAlphaTrailer(bytes, length, jpegLength, alphaOffset, trailer))
        return;
    const uint8_t* data = bytes + alphaOffset;
    if (trailer.kind == kAlphaPacked) {
        void* unpacked = nullptr;
        int32_t unpackedLength = 0;
        const BlockCodec codec;
        if (codec.UnpackBlock(data, int32_t(trailer.length), int32_t(trailer.length), &unpacked, &unpackedLength,
                              count) == kPackOk &&
            unpackedLength >= count)
            std::memcpy(plane, unpacked, size_t(count));
        ReleaseMemory(unpacked);
    } else if (trailer.kind == kAlphaRaw) {
        // A shorter plane leaves the rest opaque.
        std::memcpy(plane, data, trailer.length < uint32_t(count) ? trailer.length : size_t(count));
    }
}

int32_t DecodeJpegWithAlpha(const uint8_t* bytes, size_t length, const ImageLimits& limits, DecodedImage& out)
{
    FreeDecodedImage(out);
    size_t jpegLength = 0, alphaOffset = 0;
    SAlphaTrailer trailer{};
    FindAlphaTrailer(bytes, length, jpegLength, alphaOffset, trailer);
    std::vector<uint32_t> argb;
    int32_t width = 0, height = 0;
    const JpegDecodeResult decoded =
        DecodeJpegWithin(bytes, jpegLength, limits.maxWidth, limits.maxHeight, argb, width, height);
    if (decoded == JpegDecodeResult::TooLarge)
        return kImageTooLarge;
    if (decoded != JpegDecodeResult::Decoded || int64_t(width) * height * 4 > INT32_MAX)
        return kImageUnusable;
    const int32_t count = width * height;
    auto* pixels = static_cast<uint32_t*>(AllocateMemory(count * 4));
    auto* plane = static_cast<uint8_t*>(AllocateMemory(count));
    if (!pixels || !plane) {
        ReleaseMemory(pixels);
        ReleaseMemory(plane);
        return kImageUnusable;
    }
    ReadAlphaPlane(bytes, length, width, height, plane);
    for (int32_t i = 0; i < count; ++i)
        pixels[i] = uint32_t(plane[i]) << 24 | (argb[size_t(i)] & 0x00FFFFFFu);
    ReleaseMemory(plane);
    out.pixels = pixels;
    out.width = width;
    out.height = height;
    out.bits = 32;
    return kImageLoaded;
}

bool EncodeJpegWithAlpha(const uint32_t* argb, int32_t width, int32_t height, int32_t quality, bool alpha,
                         std::vector<uint8_t>& out)
{
    std::vector<uint8_t> jpeg;
    if (!EncodeJpeg(argb, width, height, quality, jpeg))
        return false;
    AppendBytes(out, jpeg.data(), jpeg.size());
    if (!alpha)
        return true;
    const int32_t count = width * height;
    std::vector<uint8_t> plane(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        plane[size_t(i)] = uint8_t(argb[i] >> 24);
    SAlphaTrailer trailer{};
    trailer.mark = kAlphaTrailerMark;
    void* block = nullptr;
    int32_t blockLength = 0;
    const BlockCodec codec(kPackMethodLzss);
    if (codec.PackBlock(plane.data(), count, &block, &blockLength) == kPackOk) {
        AppendBytes(out, block, size_t(blockLength));
        trailer.length = uint32_t(blockLength);
        trailer.kind = kAlphaPacked;
    } else {
        // A plane that does not pack smaller is stored as it is.
        AppendBytes(out, plane.data(), plane.size());
        trailer.length = uint32_t(count);
        trailer.kind = kAlphaRaw;
    }
    ReleaseMemory(block);
    AppendBytes(out, &trailer, sizeof trailer);
    return true;
}

int32_t Texture::LoadJpeg(int32_t slot)
{
    int32_t unread = kImageUnusable;
    TextureImage* image = ImageToRead(slot, unread);
    if (!image)
        return unread;
    // The whole entry is read, so the trailer is looked for at the end of the picture's own entry,
    // also inside a pack.
    const int32_t size = gptPackSystem->GetEntrySize(image->source);
    if (size <= 0 || size > kMaxJpegEntryBytes)
        return kImageUnusable;
    auto* bytes = static_cast<uint8_t*>(AllocateMemory(size));
    if (!bytes)
        return kImageUnusable;
    gptPackSystem->PushPosition();
    gptPackSystem->OpenEntry(image->source, 0);
    gptPackSystem->Read(bytes, size);
    gptPackSystem->PopPosition();
    DecodedImage decoded;
    const int32_t result = DecodeJpegWithAlpha(bytes, size_t(size), LoaderLimits(), decoded);
    ReleaseMemory(bytes);
    if (result != kImageLoaded)
        return result;
    FinishLoad(slot, decoded.width, decoded.height, decoded.pixels, 32, kSourceJpeg);
    return kImageLoaded;
}

bool Texture::WriteJpeg(OsFileReplace* file, bool alpha, int32_t quality)
{
    int32_t width = 0, height = 0;
    const uint32_t* pixels = GetPixels32(width, height, 0);
    std::vector<uint8_t> bytes;
    if (!file || !pixels || !EncodeJpegWithAlpha(pixels, width, height, quality, alpha, bytes))
        return false;
    return OsWriteFileReplace(file, bytes.data(), int64_t(bytes.size()));
}

int64_t Texture::AppendJpeg(const char* fileName, bool alpha, int32_t quality)
{
    if (!fileName || !GetImage(0))
        return -1;
    std::vector<uint8_t> old;
    const int32_t descriptor = OsOpenFileRead(fileName);
    if (descriptor >= 0) {
        const int64_t length = OsFileLength(descriptor);
        bool ok = length >= 0 && length <= kMaxAppendTarget;
        if (ok && length > 0) {
            old.resize(size_t(length));
            ok = OsReadFile(descriptor, old.data(), int32_t(length)) == int32_t(length);
        }
        OsCloseFile(descriptor);
        if (!ok)
            return -1;
    }
    // The old file and the picture go to a new file that replaces the old one whole.
    OsFileReplace* file = OsBeginFileReplace(fileName);
    if (!file)
        return -1;
    if (!old.empty())
        OsWriteFileReplace(file, old.data(), int64_t(old.size()));
    if (!WriteJpeg(file, alpha, quality)) {
        OsAbandonFileReplace(file);
        return -1;
    }
    if (!OsCommitFileReplace(file))
        return -1;
    return int64_t(old.size());
}

uint8_t* LoadJpegRgb(const char* fileName, int32_t& width, int32_t& height, int64_t offset)
{
    width = height = 0;
    const int32_t descriptor = OsOpenFileRead(fileName);
    if (descriptor < 0)
        return nullptr;
    const int64_t length = OsFileLength(descriptor);
    std::vector<uint8_t> bytes;
    if (length > offset && offset >= 0 && (offset == 0 || OsSeekFile(descriptor, offset))) {
        const int64_t take = length - offset < kMaxJpegFileBytes ? length - offset : kMaxJpegFileBytes;
        bytes.resize(size_t(take));
        if (OsReadFile(descriptor, bytes.data(), int32_t(take)) != int32_t(take))
            bytes.clear();
    }
    OsCloseFile(descriptor);
    std::vector<uint32_t> argb;
    int32_t w = 0, h = 0;
    if (bytes.empty() || DecodeJpegWithin(bytes.data(), bytes.size(), kMaxRgbSide, kMaxRgbSide, argb, w, h) !=
                             JpegDecodeResult::Decoded)
        return nullptr;
    auto* rgb = static_cast<uint8_t*>(AllocateMemory(w * h * 3));
    if (!rgb)
        return nullptr;
    for (int32_t i = 0; i < w * h; ++i) {
        rgb[i * 3 + 0] = uint8_t(argb[size_t(i)] >> 16);
        rgb[i * 3 + 1] = uint8_t(argb[size_t(i)] >> 8);
        rgb[i * 3 + 2] = uint8_t(argb[size_t(i)]);
    }
    width = w;
    height = h;
    return rgb;
}
