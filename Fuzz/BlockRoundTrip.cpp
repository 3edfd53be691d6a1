// The block codec's two methods on fuzzed data: whatever PackBlock packs, UnpackBlock must give
// back byte for byte, from a block of exactly the length PackBlock reported. (The LZSS coder's
// set-up is costly under the fuzzer's instrumentation, so this runs apart from UnpackBlock.)
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/Memory.h"

#include "Support/FuzzSupport.h"

#include <cstring>

namespace {

void RoundTrip(int32_t method, const uint8_t* data, int32_t length)
{
    const BlockCodec codec(method);
    void* block = nullptr;
    int32_t blockLength = 0;
    const int32_t packed = codec.PackBlock(data, length, &block, &blockLength);
    if (packed != kPackOk) {
        FUZZ_CHECK(block == nullptr && blockLength == 0);
        return;
    }
    FUZZ_CHECK(blockLength <= length);
    void* out = nullptr;
    int32_t outLength = 0;
    FUZZ_CHECK(codec.UnpackBlock(block, blockLength, blockLength, &out, &outLength) == kPackOk);
    FUZZ_CHECK(outLength == length && std::memcmp(out, data, size_t(length)) == 0);
    ReleaseMemory(out);
    ReleaseMemory(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    RoundTrip(kPackMethodLzss, data, int32_t(size));
    RoundTrip(kPackMethodRunLength, data, int32_t(size));
    return 0;
}
