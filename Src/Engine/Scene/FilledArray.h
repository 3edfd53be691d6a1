#pragma once
// Arrays of the scene model (terrain layers, model points and triangles) allocated in one piece
// with every byte set.

#include "Engine/Core/Memory.h"

#include <cstdint>
#include <cstring>

// A new block of `count` elements of T, every byte `fill` (zero by default); null when the count
// is not positive, the block would not fit an int32 size, or the heap is exhausted.
template <typename T>
T* AllocateFilled(int64_t count, int fill = 0)
{
    const int64_t bytes = count * int64_t(sizeof(T));
    if (count <= 0 || bytes > INT32_MAX)
        return nullptr;
    void* block = AllocateMemory(int32_t(bytes));
    if (block)
        std::memset(block, fill, size_t(bytes));
    return static_cast<T*>(block);
}
