/*
 * Wraps the block codec in strings: each function copies the codec's heap block into a string and
 * releases the block before returning.
 */
#include "Support/BlockBytes.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

std::string PackedBytes(const std::string& bytes)
{
    void* block = nullptr;
    int32_t length = 0;
    const BlockCodec codec;
    if (codec.PackBlock(bytes.data(), int32_t(bytes.size()), &block, &length) != kPackOk)
        return {};
    // The explicit length keeps zero bytes inside the packed data, where a plain C string would
    // end.
    std::string packed(static_cast<const char*>(block), size_t(length));
    ReleaseMemory(block);
    return packed;
}

std::string UnpackedBytes(const std::string& block)
{
    void* data = nullptr;
    int32_t length = 0;
    const BlockCodec codec;
    if (codec.UnpackBlock(block.data(), int32_t(block.size()), int32_t(block.size()), &data, &length) != kPackOk)
        return "<does not unpack>";
    std::string bytes(static_cast<const char*>(data), size_t(length));
    ReleaseMemory(data);
    return bytes;
}
