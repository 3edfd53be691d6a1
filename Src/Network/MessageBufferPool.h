#pragma once
// The session's message buffers: 384 blocks of 768 bytes in one piece of memory, with a free
// list; larger requests, and any request while the pool is empty, go to the heap. Safe from any
// thread (the lobby worker sends while the main thread does).

#include <cstdint>
#include <mutex>

class MessageBufferPool {
public:
    static constexpr int32_t kBlockCount = 384;
    static constexpr int32_t kBlockBytes = 768;

    MessageBufferPool() = default;
    ~MessageBufferPool() { Free(); }
    MessageBufferPool(const MessageBufferPool&) = delete;
    MessageBufferPool& operator=(const MessageBufferPool&) = delete;

    // Takes the pool's memory; false when it cannot be had (buffers then come from the heap).
    bool Init();
    // Gives the pool's memory back; every block must have been freed.
    void Free();

    // A buffer of at least `size` bytes (null for a negative size or an exhausted heap).
    void* Alloc(int32_t size);
    // A buffer from Alloc goes back to the pool or the heap; null does nothing.
    void Release(void* buffer);

    // Blocks on the free list.
    int32_t FreeBlocks() const;
    // The buffer is one of the pool's blocks.
    bool Holds(const void* buffer) const;

private:
    struct Block {
        Block* next;
    };

    bool Within(const void* buffer) const;

    mutable std::mutex mLock;
    uint8_t* mMemory = nullptr;
    Block* mFree = nullptr;
    int32_t mFreeCount = 0;
};
