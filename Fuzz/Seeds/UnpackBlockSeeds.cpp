#include "Seeds/Seeds.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

namespace {

std::string Packed(int32_t method, const std::string& data)
{
    void* block = nullptr;
    int32_t length = 0;
    if (BlockCodec(method).PackBlock(data.data(), int32_t(data.size()), &block, &length) != kPackOk)
        return {};
    std::string bytes(static_cast<const char*>(block), size_t(length));
    ReleaseMemory(block);
    return bytes;
}

} // namespace

SeedSet UnpackBlockSeeds()
{
    std::string text;
    for (int32_t i = 0; i < 40; ++i)
        text += "the railroad runs from the harbour to the mine " + std::to_string(i % 7) + "\n";
    const std::string runs = std::string(300, 'a') + std::string(5, 'b') + std::string(200, '\0') + "xyz";
    const std::string lzss = Packed(kPackMethodLzss, text);
    const std::string runLength = Packed(kPackMethodRunLength, runs);
    return {
        {"lzss-text", lzss},
        {"lzss-runs", Packed(kPackMethodLzss, runs)},
        {"run-length", runLength},
        {"damaged-magic", WithInt(lzss, 0, 0xBABF)},
        {"damaged-method", WithInt(lzss, 12, 16 | 147 << 16)},
        {"damaged-unpacked-size", WithInt(lzss, 8, 0x40000000)},
        {"damaged-packed-size", WithInt(runLength, 4, 17)},
        {"damaged-truncated", Truncated(lzss, lzss.size() / 2)},
    };
}
