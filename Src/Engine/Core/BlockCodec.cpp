/*
 * Packs data into blocks that begin with a header, and unpacks them again by the method the header
 * names, LZSS or run-length. The header is written in two stages: PutBlockHeader leaves both sizes
 * zero, and PackBlock fills them in once the stream is complete. Unpacking checks the header
 * against the bytes at hand before it allocates. On success the caller receives the allocated
 * buffer; on failure the result stays null with length 0.
 */
#include "Engine/Core/BlockCodec.h"

#include "Engine/Core/BlockCodecStreams.h"
#include "Engine/Core/Memory.h"

#include <cstring>

namespace {

// No stream of either method yields more than 64 bytes per packed byte (a run-length packet of
// two bytes gives 128; an LZSS group of 17 bytes at most 8 references of 130), so a header that
// promises more is damaged and nothing is allocated for it.
constexpr int64_t kMaxExpansion = 64;

} // namespace

bool PutBlockHeader(CodecOutput& out, int32_t method)
{
    SPackedBlockHeader header = {kPackedBlockMagic, 0, 0, uint16_t(sizeof(SPackedBlockHeader)),
                                 uint16_t(method)};
    return out.PutBytes(reinterpret_cast<const uint8_t*>(&header), int32_t(sizeof header));
}

// Reads byte by byte through the input, which leaves it at the first byte of the stream. Input
// that ends inside the header, or a header of another method, is refused; the magic is compared in
// UnpackBlock instead.
int32_t SkipBlockHeader(CodecInput& in, int32_t method)
{
    uint8_t bytes[sizeof(SPackedBlockHeader)];
    for (uint8_t& byte : bytes) {
        const int32_t c = in.Next();
        if (c < 0)
            return kPackBadHeader;
        byte = uint8_t(c);
    }
    SPackedBlockHeader header;
    std::memcpy(&header, bytes, sizeof header);
    if (header.headerSize != sizeof(SPackedBlockHeader) || header.method != method)
        return kPackBadHeader;
    return kPackOk;
}

int32_t BlockCodec::PackBlock(const void* input, int32_t length, void** block, int32_t* blockLength,
                              PackProgressFn progress) const
{
    *block = nullptr;
    *blockLength = 0;
    if (!input || length <= 0)
        return kPackEmptyInput;
    // Keeps the sum in the allocation below from overflowing.
    if (length > INT32_MAX - int32_t(sizeof(SPackedBlockHeader)))
        return kPackNoMemory;
    // The header's size is added to the allocation but not to the capacity, so reading the header
    // back stays inside the buffer even for an input of one byte.
    auto* output = static_cast<uint8_t*>(AllocateMemory(length + int32_t(sizeof(SPackedBlockHeader))));
    if (!output)
        return kPackNoMemory;

    CodecInput in;
    in.data = static_cast<const uint8_t*>(input);
    in.length = length;
    in.progress = progress;
    CodecOutput out;
    out.data = output;
    out.capacity = length; // the block must not be longer than the input

    // Stands when neither method matches, so an unknown method takes the same path that releases
    // the buffer.
    int32_t result = kPackBadMethod;
    if (method == kPackMethodLzss)
        result = PackLzss(in, out);
    else if (method == kPackMethodRunLength)
        result = PackRunLength(in, out);
    if (result != kPackOk) {
        ReleaseMemory(output);
        return result;
    }

    SPackedBlockHeader header;
    // Copied out, completed and copied back, which keeps the other fields as written and needs no
    // alignment of the buffer.
    std::memcpy(&header, output, sizeof header);
    header.packedSize = uint32_t(out.written);
    header.unpackedSize = uint32_t(length);
    std::memcpy(output, &header, sizeof header);
    *block = output;
    *blockLength = out.written;
    return kPackOk;
}

int32_t BlockCodec::UnpackBlock(const void* block, int32_t available, int32_t blockLength, void** data,
                                int32_t* dataLength, int32_t maxUnpacked, PackProgressFn progress) const
{
    *data = nullptr;
    *dataLength = 0;
    if (!block || available <= 0)
        return kPackEmptyInput;
    if (available < int32_t(sizeof(SPackedBlockHeader)))
        return kPackBadHeader;
    SPackedBlockHeader header;
    std::memcpy(&header, block, sizeof header);
    if (header.magic != kPackedBlockMagic || header.headerSize != sizeof(SPackedBlockHeader))
        return kPackBadHeader;

    // Reads stay inside the bytes that are really there, whatever the header claims.
    int64_t length = blockLength > 0 ? blockLength : int64_t(header.packedSize);
    // A positive blockLength takes the place of the header's packedSize. Either must cover the
    // header, and so does available, so the subtraction below cannot go negative.
    if (length < int64_t(sizeof(SPackedBlockHeader)))
        return kPackBadHeader;
    if (length > available)
        length = available;

    if (header.method != kPackMethodLzss && header.method != kPackMethodRunLength)
        return kPackBadMethod;
    const int64_t unpacked = header.unpackedSize;
    // Ten bytes after the header may promise at most 640. The sum is done in 64 bits so that it
    // cannot overflow, and a maxUnpacked of 0 or less sets no limit of its own.
    if (unpacked > INT32_MAX || (maxUnpacked > 0 && unpacked > maxUnpacked) ||
        unpacked > (length - int64_t(sizeof(SPackedBlockHeader))) * kMaxExpansion)
        return kPackTooLong;
    auto* output = static_cast<uint8_t*>(AllocateMemory(int32_t(unpacked)));
    if (!output)
        return kPackNoMemory;

    CodecInput in;
    in.data = static_cast<const uint8_t*>(block);
    in.length = int32_t(length);
    in.progress = progress;
    CodecOutput out;
    out.data = output;
    // The capacity is exactly the promised size, which lets the check after unpacking tell a short
    // stream from a complete one.
    out.capacity = int32_t(unpacked);

    int32_t result = header.method == kPackMethodLzss ? UnpackLzss(in, out) : UnpackRunLength(in, out);
    if (result == kPackOk && out.written != out.capacity)
        result = kPackTooLong; // the stream ended early: the data is incomplete
    if (result != kPackOk) {
        ReleaseMemory(output);
        return result;
    }
    *data = output;
    *dataLength = out.written;
    return kPackOk;
}
