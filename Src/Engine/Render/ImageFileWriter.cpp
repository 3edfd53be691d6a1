#include "Engine/Render/ImageFileWriter.h"

#include "Engine/Render/JpegCodec.h"
#include "Platform/Os/Os.h"

#include <cstddef>
#include <vector>

namespace {
constexpr int32_t kTgaHeaderBytes = 18;
// Files appended to are read first; a file larger than this is not one the program appends to.
constexpr int64_t kMaxAppendTarget = int64_t(1) << 30;
} // namespace

int32_t WriteTgaImage(const char* name, const uint32_t* argb, int32_t width, int32_t height)
{
    if (!name || !argb || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return 0;
    uint8_t header[kTgaHeaderBytes] = {};
    header[2] = 2; // uncompressed true colour
    header[12] = uint8_t(width & 0xFF);
    header[13] = uint8_t(width >> 8);
    header[14] = uint8_t(height & 0xFF);
    header[15] = uint8_t(height >> 8);
    header[16] = 32;
    header[17] = 0x28; // eight alpha bits, rows from the top
    OsFileReplace* file = OsBeginFileReplace(name);
    if (!file)
        return 0;
    OsWriteFileReplace(file, header, kTgaHeaderBytes);
    // ARGB words are the B, G, R, A bytes TGA stores on a little-endian host.
    OsWriteFileReplace(file, argb, int64_t(width) * height * 4);
    return OsCommitFileReplace(file) ? 1 : 0;
}

int64_t AppendJpegImage(const char* name, const uint32_t* argb, int32_t width, int32_t height, int32_t quality)
{
    std::vector<uint8_t> jpeg;
    if (!name || !EncodeJpeg(argb, width, height, quality, jpeg))
        return -1;
    std::vector<uint8_t> old;
    const int32_t descriptor = OsOpenFileRead(name);
    if (descriptor >= 0) {
        const int64_t length = OsFileLength(descriptor);
        bool ok = length >= 0 && length <= kMaxAppendTarget;
        if (ok && length > 0) {
            old.resize(std::size_t(length));
            ok = OsReadFile(descriptor, old.data(), int32_t(length)) == int32_t(length);
        }
        OsCloseFile(descriptor);
        if (!ok)
            return -1;
    }
    OsFileReplace* file = OsBeginFileReplace(name);
    if (!file)
        return -1;
    if (!old.empty())
        OsWriteFileReplace(file, old.data(), int64_t(old.size()));
    OsWriteFileReplace(file, jpeg.data(), int64_t(jpeg.size()));
    if (!OsCommitFileReplace(file))
        return -1;
    return int64_t(old.size());
}
