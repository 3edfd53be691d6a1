// A saved game's bytes taken apart and put together.
#include "World/SavedGameFile.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/JpegCodec.h"

#include <cstring>

namespace {

// Converts between a saved game's bytes and its separate parts in memory. Reading checks sizes and
// offsets, then cuts body, thumbnail and picture out of the buffer, unpacking the body where the
// header asks for it; composing lays the same parts behind the prefix. Both sides share one offset
// rule: in a packed file the thumbnail offset is a real file position, while the picture offset
// counts as if the body were unpacked. A change to that rule must be made in the reader and the
// composer together.
void PutInt(uint8_t* out, int32_t value)
{
    std::memcpy(out, &value, 4);
}

bool Fail(const char*& why, const char* reason)
{
    why = reason;
    return false;
}

} // namespace

std::string PathWithoutExtension(const char* path)
{
    std::string name = path ? path : "";
    const size_t folder = name.find_last_of("\\/");
    const size_t dot = name.rfind('.');
    // A dot counts only behind the last separator, so "a.b\save" keeps its folder name whole.
    if (dot != std::string::npos && (folder == std::string::npos || dot > folder))
        name.erase(dot);
    return name;
}

std::string SavedGamePictureName(const char* path)
{
    std::string stem = PathWithoutExtension(path);
    const size_t folder = stem.find_last_of("\\/");
    // Starting behind the folder leaves dots in folder names alone, so the path still leads to the
    // same directory.
    for (size_t i = folder == std::string::npos ? 0 : folder + 1; i < stem.size(); ++i)
        if (stem[i] == '.')
            stem[i] = '_';
    return stem + "_A.tga";
}

void WriteSavedGamePrefix(uint8_t* out, int32_t version, const SGameHeader& header)
{
    PutInt(out, version);
    PutInt(out + 4, kSavedGameTagHeader);
    // The struct's memory is the file format: reordering its fields breaks existing saves even
    // when its size stays the same.
    std::memcpy(out + 8, &header, sizeof header);
    PutInt(out + 8 + sizeof header, kSavedGameTagHeaderEnd);
}

bool ReadSavedGameImage(const uint8_t* bytes, size_t length, SavedGameImage& image, const char*& why)
{
    image = SavedGameImage{};
    if (!bytes || length < size_t(kSavedGamePrefixSize))
        return Fail(why, "the file is shorter than its header");
    // Lengths are narrowed to int32_t for the codec below, which this limit keeps from
    // overflowing.
    if (length > size_t(INT32_MAX))
        return Fail(why, "the file is too large");
    std::memcpy(&image.version, bytes, 4);
    std::memcpy(&image.header, bytes + 8, sizeof image.header);
    const SGameHeader& h = image.header;
    const int64_t size = int64_t(length);
    const int64_t thumbnail = h.thumbnailOffset;
    if (thumbnail < kSavedGameBodyOffset || thumbnail > size)
        return Fail(why, "the thumbnail offset lies outside the file");

    // The packed flag counts only in a single-file save; otherwise the body is simply the bytes
    // between the prefix and the thumbnail.
    if (!h.singleFile || !h.packed) {
        image.body.assign(bytes + kSavedGameBodyOffset, bytes + thumbnail);
        int64_t thumbnailEnd = size;
        if (h.singleFile) {
            const int64_t picture = h.pictureOffset;
            if (picture < thumbnail || picture > size)
                return Fail(why, "the picture offset lies outside the file");
            thumbnailEnd = picture;
            image.picture.assign(bytes + picture, bytes + size);
        }
        image.thumbnail.assign(bytes + thumbnail, bytes + thumbnailEnd);
        return true;
    }

    // Packed: one block from 974 that must end at or before the thumbnail.
    SPackedBlockHeader block;
    if (thumbnail - kSavedGameBodyOffset < int64_t(sizeof block))
        return Fail(why, "the packed body is shorter than its block header");
    std::memcpy(&block, bytes + kSavedGameBodyOffset, sizeof block);
    if (int64_t(block.packedSize) > thumbnail - kSavedGameBodyOffset)
        return Fail(why, "the packed body runs into the thumbnail");
    void* data = nullptr;
    int32_t dataLength = 0;
    const BlockCodec codec;
    const int32_t result = codec.UnpackBlock(bytes + kSavedGameBodyOffset, int32_t(thumbnail - kSavedGameBodyOffset),
                                             int32_t(block.packedSize), &data, &dataLength, kMaxSavedGameBody);
    if (result != kPackOk || !data)
        return Fail(why, "the packed body does not unpack");
    image.body.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + dataLength);
    ReleaseMemory(data);

    // The picture offset counts in the unpacked layout: the thumbnail is as long as the distance
    // from the unpacked body's end to it.
    const int64_t unpackedThumbnail = int64_t(kSavedGameBodyOffset) + dataLength;
    // With a body of 5000 bytes packed into 2000 and a thumbnail of 300, the header holds
    // thumbnail offset 2974 and picture offset 6274. The length is 6274 - (974 + 5000) = 300, so
    // the picture really starts at 3274.
    const int64_t thumbnailLength = int64_t(h.pictureOffset) - unpackedThumbnail;
    if (thumbnailLength < 0 || thumbnail + thumbnailLength > size)
        return Fail(why, "the picture offset lies outside the file");
    image.thumbnail.assign(bytes + thumbnail, bytes + thumbnail + thumbnailLength);
    image.picture.assign(bytes + thumbnail + thumbnailLength, bytes + size);
    return true;
}

void ComposeSavedGame(SGameHeader& header, const std::vector<uint8_t>& body, const std::vector<uint8_t>& thumbnail,
                      const std::vector<uint8_t>& picture, bool pack, std::vector<uint8_t>& out,
                      void (*progress)(int32_t percent))
{
    const int32_t unpackedThumbnail = kSavedGameBodyOffset + int32_t(body.size());
    header.thumbnailOffset = unpackedThumbnail;
    if (header.singleFile)
        header.pictureOffset = unpackedThumbnail + int32_t(thumbnail.size());
    // Cleared before packing is tried, so a flag left in the caller's header can't mark a plain
    // body as packed.
    header.packed = 0;

    void* block = nullptr;
    int32_t blockLength = 0;
    if (pack && header.singleFile && !body.empty()) {
        const BlockCodec codec(kPackMethodLzss);
        if (codec.PackBlock(body.data(), int32_t(body.size()), &block, &blockLength, progress) == kPackOk && block) {
            header.packed = 1;
            // Only this offset moves. The picture offset stays in the unpacked count, since the
            // reader derives the thumbnail's length from it.
            header.thumbnailOffset = kSavedGameBodyOffset + blockLength;
        }
    }

    out.clear();
    out.resize(size_t(kSavedGamePrefixSize));
    // Written only now, because packing may still have changed the header's flag and thumbnail
    // offset.
    WriteSavedGamePrefix(out.data(), kSavedGameVersion, header);
    if (header.packed) {
        const uint8_t* packed = static_cast<const uint8_t*>(block);
        out.insert(out.end(), packed, packed + blockLength);
    } else {
        out.insert(out.end(), body.begin(), body.end());
    }
    // Depends on the pointer and not on the packed flag, so a block handed back by a failed
    // packing is released too.
    if (block)
        ReleaseMemory(block);
    out.insert(out.end(), thumbnail.begin(), thumbnail.end());
    if (header.singleFile)
        out.insert(out.end(), picture.begin(), picture.end());
}

bool ReadSavedGameHeader(const char* path, SGameHeader& header, void* thumbnail)
{
    std::memset(&header, 0, sizeof header);
    constexpr size_t kThumbnailBytes = size_t(kThumbnailSide) * kThumbnailSide * sizeof(uint32_t);
    // Cleared before anything can fail, so the caller's buffer holds zeros on every path that
    // yields no picture.
    if (thumbnail)
        std::memset(thumbnail, 0, kThumbnailBytes);
    std::vector<uint8_t> bytes;
    SavedGameImage image;
    const char* why = nullptr;
    if (!path || !ReadSavedGameFileBytes(path, bytes) || !ReadSavedGameImage(bytes.data(), bytes.size(), image, why) ||
        image.version != kSavedGameVersion)
        return false;
    header = image.header;
    if (thumbnail && !image.thumbnail.empty()) {
        std::vector<uint32_t> pixels;
        int32_t width = 0, height = 0;
        // A thumbnail that fails to decode or has another size leaves the zeros in place, and the
        // header still counts as read.
        if (DecodeJpegWithin(image.thumbnail.data(), image.thumbnail.size(), kThumbnailSide, kThumbnailSide, pixels,
                             width, height) == JpegDecodeResult::Decoded &&
            width == kThumbnailSide && height == kThumbnailSide)
            std::memcpy(thumbnail, pixels.data(), kThumbnailBytes);
    }
    return true;
}
