#pragma once
// The one allocation pair of the program. Blocks carry no header: a block is what the heap returns,
// and its one owner frees it with ReleaseMemory and clears its pointer. Thread-safe (the lobby worker
// allocates too).

#include <cstdint>

// A new uninitialised block, or null when the heap is exhausted (or the size is negative).
void* AllocateMemory(int32_t size);
void ReleaseMemory(void* block);

// Frees the block a pointer holds and clears the pointer; a null pointer is left alone.
template <typename T>
inline void FreeAndNull(T*& pointer)
{
    if (pointer) {
        ReleaseMemory(const_cast<void*>(static_cast<const void*>(pointer)));
        pointer = nullptr;
    }
}

// Leak tracking: the tracker keeps the byte total of the blocks alive; the report at the end of the
// program is written by LeakReport.h.
void EnableLeakTracking();
// Switches tracking off; whether it was on.
bool TakeLeakTracking();

// Bytes held by blocks that are still allocated (as the heap sized them).
int64_t GetLiveMemoryBytes();

#include <new>
#include <utility>

// Long-lived objects are made with AllocateMemory and constructed in place; their one owner
// destroys them with DestroyObject, which also clears its pointer. Null when the heap is exhausted.
template <typename T, typename... Args>
inline T* CreateObject(Args&&... args)
{
    void* memory = AllocateMemory(int32_t(sizeof(T)));
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
inline void DestroyObject(T*& object)
{
    if (T* doomed = object) {
        object = nullptr; // cleared first: a destructor may clear its own global too
        doomed->~T();
        ReleaseMemory(doomed);
    }
}
