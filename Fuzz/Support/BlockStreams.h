#pragma once
// A collection's saved block through the memory streams the saved games use: written out to bytes,
// and read back from a file of the fuzz folder.

#include "Engine/Core/FileStream.h"
#include "Support/FuzzSupport.h"

#include <cstdint>
#include <string>

template <class Collection>
std::string SaveBlockToMemory(Collection& collection)
{
    const int32_t slot = OpenStream("data\\saved.bin", kStreamWriteMemory, 1 << 16, 0);
    FUZZ_CHECK(slot >= 0);
    collection.Save(slot);
    const FileSlot& s = gFileSlots[slot];
    std::string form(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return form;
}

// The collection's load result over the file `name`.
template <class Collection>
int32_t LoadBlockFromFile(Collection& collection, const char* name)
{
    const int32_t slot = OpenStream(name, kStreamReadMemory, 0, 0);
    FUZZ_CHECK(slot >= 0);
    const int32_t result = collection.Load(slot);
    CloseStream(slot);
    return result;
}
