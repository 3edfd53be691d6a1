// UnpackBlock over a fuzzed packed block: the header names the method (LZSS or run-length), and
// the block is unpacked as the saved games do, with and without the block's length, with and
// without a ceiling on the unpacked size. (BlockRoundTrip checks that what packs unpacks.)
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

#include <cstring>

namespace {

void Unpack(const uint8_t* block, int32_t available, int32_t blockLength, int32_t maxUnpacked)
{
    const BlockCodec codec;
    void* out = nullptr;
    int32_t outLength = -1;
    const int32_t result = codec.UnpackBlock(block, available, blockLength, &out, &outLength, maxUnpacked);
    if (result != kPackOk) {
        FUZZ_CHECK(out == nullptr);
        return;
    }
    SPackedBlockHeader header;
    FUZZ_CHECK(available >= int32_t(sizeof header));
    std::memcpy(&header, block, sizeof header);
    FUZZ_CHECK(outLength == int32_t(header.unpackedSize));
    FUZZ_CHECK(maxUnpacked <= 0 || outLength <= maxUnpacked);
    FUZZ_CHECK(outLength == 0 || out != nullptr);
    ReleaseMemory(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    const int32_t length = int32_t(size);
    Unpack(data, length, 0, 0);
    Unpack(data, length, length, 0);
    Unpack(data, length, length / 2, 0);
    Unpack(data, length, 0, 1024);
    return 0;
}
