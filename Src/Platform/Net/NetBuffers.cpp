// The reference-counted blocks that records travel in.
#include "Platform/Net/NetNode.h"

#include <chrono>
#include <cstdlib>
#include <new>

// Allocates each record's header and bytes in one block that starts with a single reference and is
// freed when its last holder gives it back, and supplies the steady millisecond clock behind the
// time-outs.
NetBuffer* NetMakeBuffer(int32_t length)
{
    if (length < 0)
        return nullptr;
    void* memory = std::malloc(offsetof(NetBuffer, bytes) + size_t(length) + 1);
    if (!memory)
        return nullptr;
    NetBuffer* buffer = new (memory) NetBuffer;
    buffer->references.store(1, std::memory_order_relaxed);
    buffer->length = length;
    return buffer;
}

void NetHoldBuffer(NetBuffer* buffer)
{
    buffer->references.fetch_add(1, std::memory_order_relaxed);
}

void NetReturnBuffer(NetBuffer* buffer)
{
    // fetch_sub gives the count before the decrement, so 1 marks the last holder; a null buffer is
    // ignored.
    if (buffer && buffer->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        buffer->~NetBuffer();
        std::free(buffer);
    }
}

uint64_t NetNowMs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
