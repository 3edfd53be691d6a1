// The network layer's check of a received record: whatever the bytes, the kind it answers is one
// whose fixed size, member count and names the bytes hold.
#include "Platform/Net/Net.h"

#include "Support/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(kNetMaxPayload) + 64)
        return -1;
    const int32_t kind = NetCheckRecord(data, int32_t(size));
    FUZZ_CHECK(kind == 0 || (size > 0 && kind == data[0]));
    if (kind == kNetRecordAccept) {
        const int32_t count = data[25];
        FUZZ_CHECK(count >= 1 && count <= kNetMaxMembers);
        FUZZ_CHECK(size == size_t(26 + count * 83));
    }
    if (kind == kNetRecordHello)
        FUZZ_CHECK(std::memchr(data + 18, 0, 64) != nullptr);
    return 0;
}
