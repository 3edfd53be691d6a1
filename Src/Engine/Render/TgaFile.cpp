// Uncompressed true-colour TGA files: the header check, decoding to 32-bit pixels, writing slot 0
// of a texture, and the texture's TGA loader.
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/Texture.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Platform/Os/Os.h"

#include <cstring>

namespace {

// TGA stores its 16-bit numbers low byte first: the bytes 0x80, 0x02 are 640.
uint16_t Word(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

} // namespace

// Leaves an empty image, so the same object can be decoded into again.
void FreeDecodedImage(DecodedImage& image)
{
    FreeAndNull(image.pixels);
    image.width = image.height = image.bits = 0;
}

// Judges a file by its header alone, so LoadTga can refuse it before allocating anything. The side
// limits are tested first, so an oversized file is reported as too large even if its type is
// unsupported too.
int32_t CheckTgaHeader(const uint8_t* header, size_t length, const ImageLimits& limits, int64_t& fileBytes)
{
    fileBytes = 0;
    if (!header || length < size_t(kTgaHeaderBytes))
        return kImageUnusable;
    const int32_t width = Word(header + 12);
    const int32_t height = Word(header + 14);
    if (width > limits.maxWidth || height > limits.maxHeight)
        return kImageTooLarge;
    if (header[1] != 0 || header[2] != 2 || width == 0 || height == 0)
        return kImageUnusable;
    const int32_t bits = header[16];
    if (bits != 24 && bits != 32)
        return kTgaUnsupportedDepth;
    // Header, optional ID field (its length is byte 0) and pixels: 256 x 128 at 24 bits without an
    // ID is 18 + 98,304 = 98,322 bytes. It is computed in 64 bits because two 16-bit sides can
    // exceed 32 bits.
    fileBytes = int64_t(kTgaHeaderBytes) + header[0] + int64_t(width) * height * (bits / 8);
    // The picture's 32-bit pixels must fit one block.
    if (int64_t(width) * height * 4 > INT32_MAX)
        return kImageTooLarge;
    return kImageLoaded;
}

// Empties `out` first, so a failed decode leaves no old picture in it. On success `out` holds the
// new buffer, which the caller then has to free or hand on.
int32_t DecodeTga(const uint8_t* bytes, size_t length, const ImageLimits& limits, DecodedImage& out)
{
    FreeDecodedImage(out);
    int64_t fileBytes = 0;
    const int32_t result = CheckTgaHeader(bytes, length, limits, fileBytes);
    if (result != kImageLoaded)
        return result;
    // Checked once here, so the pixel loop can run without testing the length.
    if (int64_t(length) < fileBytes)
        return kImageUnusable;
    const int32_t width = Word(bytes + 12);
    const int32_t height = Word(bytes + 14);
    const int32_t depth = bytes[16] / 8;
    // Bit 5 of the descriptor means that the first row in the file is the top one.
    const bool topDown = (bytes[17] & 0x20) != 0;
    auto* pixels = static_cast<uint32_t*>(AllocateMemory(width * height * 4));
    if (!pixels)
        return kImageUnusable;
    const uint8_t* in = bytes + kTgaHeaderBytes + bytes[0];
    for (int32_t row = 0; row < height; ++row) {
        // The result has its top row first. In a bottom-up file of height 4, row 0 goes to row 3.
        uint32_t* target = pixels + int64_t(topDown ? row : height - 1 - row) * width;
        for (int32_t x = 0; x < width; ++x, in += depth) {
            const uint32_t alpha = depth == 4 ? in[3] : 255u;
            // The file holds blue, green, red and then alpha; 24-bit pixels have no alpha byte and
            // become opaque.
            target[x] = alpha << 24 | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
        }
    }
    out.pixels = pixels;
    out.width = width;
    out.height = height;
    out.bits = depth * 8;
    return kImageLoaded;
}

// Sides above 65,535 are refused because the header has only 16 bits for each.
bool EncodeTga(const uint32_t* argb, int32_t width, int32_t height, bool topDown, std::vector<uint8_t>& out)
{
    out.clear();
    if (!argb || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    // The zeros also state that there is no ID field and no colour map, so the pixels follow the
    // header directly.
    out.assign(size_t(kTgaHeaderBytes), 0);
    out[2] = 2; // uncompressed true colour
    out[12] = uint8_t(width & 0xFF);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height & 0xFF);
    out[15] = uint8_t(height >> 8);
    out[16] = 32;
    out[17] = topDown ? 0x20 : 0x00;
    const size_t count = size_t(width) * size_t(height);
    out.resize(out.size() + count * 4u);
    uint8_t* p = out.data() + kTgaHeaderBytes;
    // Written byte by byte, so the file order does not depend on how the machine stores a 32-bit
    // number.
    for (size_t i = 0; i < count; ++i, p += 4) {
        p[0] = uint8_t(argb[i]);
        p[1] = uint8_t(argb[i] >> 8);
        p[2] = uint8_t(argb[i] >> 16);
        p[3] = uint8_t(argb[i] >> 24);
    }
    return true;
}

// Reads the header, checks it against the entry's size, and only then reads the rest and decodes
// it. The pack system's position is saved before the entry is opened and restored on every path
// after that.
int32_t Texture::LoadTga(int32_t slot)
{
    int32_t unread = kImageUnusable;
    TextureImage* image = ImageToRead(slot, unread);
    if (!image)
        return unread;
    const int32_t size = gptPackSystem->GetEntrySize(image->source);
    if (size < kTgaHeaderBytes)
        return kImageUnusable;
    gptPackSystem->PushPosition();
    gptPackSystem->OpenEntry(image->source, 0);
    uint8_t header[kTgaHeaderBytes];
    gptPackSystem->Read(header, kTgaHeaderBytes);
    int64_t fileBytes = 0;
    int32_t result = CheckTgaHeader(header, sizeof header, LoaderLimits(), fileBytes);
    if (result == kImageLoaded && fileBytes > size)
        result = kImageUnusable; // shorter than its header says
    uint8_t* bytes = nullptr;
    if (result == kImageLoaded) {
        // The cast holds: fileBytes was just found to be no larger than the entry's 32-bit size.
        bytes = static_cast<uint8_t*>(AllocateMemory(int32_t(fileBytes)));
        if (bytes) {
            // The header has already been read from the entry, so it is copied in and reading goes
            // on behind it.
            std::memcpy(bytes, header, sizeof header);
            gptPackSystem->Read(bytes + kTgaHeaderBytes, int32_t(fileBytes) - kTgaHeaderBytes);
        } else {
            result = kImageUnusable;
        }
    }
    // Restored before the results are examined, so the returns below need no clean-up of the
    // position.
    gptPackSystem->PopPosition();
    if (result == kTgaUnsupportedDepth) {
        FatalError(kTgaDepthMessage);
        return kImageUnusable;
    }
    if (result != kImageLoaded)
        return result;
    DecodedImage decoded;
    result = DecodeTga(bytes, size_t(fileBytes), LoaderLimits(), decoded);
    // Freed before the result is tested, so a failed decode does not leak the file's bytes.
    ReleaseMemory(bytes);
    if (result != kImageLoaded)
        return result;
    // The decoded buffer is handed on to the slot and must not be freed here.
    FinishLoad(slot, decoded.width, decoded.height, decoded.pixels, decoded.bits, kSourceTga);
    image->kind = kImageUncompressed;
    return kImageLoaded;
}

// The file is built in memory first, so a missing picture or a failed encoding leaves the disk
// untouched.
int32_t Texture::WriteTga(const char* fileName, bool topDown)
{
    int32_t width = 0, height = 0;
    const uint32_t* pixels = GetPixels32(width, height, 0);
    std::vector<uint8_t> bytes;
    if (!fileName || !pixels || !EncodeTga(pixels, width, height, topDown, bytes))
        return 0;
    return OsWriteFileWhole(fileName, bytes.data(), int64_t(bytes.size())) ? 1 : 0;
}

// Looks at the two type bytes only, not at depth or size. A file that cannot be opened or is
// shorter than a header gives false.
bool IsTrueColourTga(const char* fileName)
{
    const int32_t descriptor = OsOpenFileRead(fileName);
    if (descriptor < 0)
        return false;
    uint8_t header[kTgaHeaderBytes] = {};
    const bool read = OsReadFile(descriptor, header, kTgaHeaderBytes) == kTgaHeaderBytes;
    OsCloseFile(descriptor);
    return read && header[1] == 0 && header[2] == 2;
}

// Writes a plain ARGB buffer without needing a Texture, marked as top row first.
bool WriteTgaFile(const char* name, const uint32_t* argb, int32_t width, int32_t height)
{
    std::vector<uint8_t> bytes;
    return name && EncodeTga(argb, width, height, true, bytes) &&
           OsWriteFileWhole(name, bytes.data(), int64_t(bytes.size()));
}
