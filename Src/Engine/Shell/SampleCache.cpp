/*
 * Loads sound files from the pack system and keeps copies of them within a byte budget. Load looks
 * up the CRC of prefix plus name; on a miss it reads the file, checks its WAV header and may store
 * a copy. An entry takes its storage from mEntries, is found through mMap and is chosen for
 * eviction through mUse, so the three must change together. The caller receives a block separate
 * from the cached one.
 */
#include "Engine/Shell/SampleCache.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int32_t kCacheEntries = 100;

uint8_t* CopyOf(const uint8_t* data, int32_t size)
{
    // An empty block still gets one byte, so a null result means that the allocation failed.
    auto* copy = static_cast<uint8_t*>(AllocateMemory(size > 0 ? size : 1));
    if (copy && size > 0)
        std::memcpy(copy, data, size_t(size));
    return copy;
}

uint8_t* ReadPackEntry(const char* name, int32_t* size)
{
    if (!gptPackSystem || !name || !*name || !gptPackSystem->HasFile(name, 0, nullptr))
        return nullptr;
    const int32_t id = PackSystem::HashName(name);
    const int32_t length = gptPackSystem->GetEntrySize(id);
    if (length <= 0 || length > kMaxSoundFileBytes) {
        LogLine("Sound file has an impossible size:", length);
        return nullptr;
    }
    auto* data = static_cast<uint8_t*>(AllocateMemory(length));
    if (!data)
        return nullptr;
    gptPackSystem->OpenEntry(id, 0);
    gptPackSystem->Read(data, length);
    *size = length;
    return data;
}

} // namespace

uint8_t* ReadSoundFile(const char* keyName, const char* plainName, int32_t* size)
{
    if (uint8_t* data = ReadPackEntry(keyName, size))
        return data;
    // With an empty prefix both names are equal, and a second search for the same file is skipped.
    if (plainName && keyName && std::strcmp(plainName, keyName) != 0)
        return ReadPackEntry(plainName, size);
    return nullptr;
}

SampleCache::SampleCache(int32_t budgetBytes) : mBudget(budgetBytes > 0 ? budgetBytes : 0)
{
    mMap.Init(17, kCacheEntries);
    mEntries.Init(nullptr, int32_t(sizeof(Entry)), kCacheEntries, 0);
    mUse.Init(kCacheEntries);
}

SampleCache::~SampleCache()
{
    while (mEntryCount > 0)
        EvictLeastUsed();
}

void SampleCache::SetPrefix(const char* prefix)
{
    std::snprintf(mPrefix, sizeof mPrefix, "%s", prefix ? prefix : "");
}

void SampleCache::KeyName(const char* name, char* out, int32_t capacity) const
{
    std::snprintf(out, size_t(capacity), "%s%s", mPrefix, name);
}

int32_t SampleCache::Contains(const char* name) const
{
    char key[300];
    KeyName(name, key, sizeof key);
    return mMap.Contains(Crc32String(key, 0));
}

void SampleCache::EvictLeastUsed()
{
    auto* entry = static_cast<Entry*>(mUse.Pop());
    if (!entry)
        return;
    // The key and size are needed to undo the bookkeeping, so the entry is destroyed and its slot
    // given back last.
    mMap.Remove(entry->key);
    mBytesInUse -= entry->size;
    --mEntryCount;
    ReleaseMemory(entry->data);
    entry->~Entry();
    mEntries.Give(entry);
}

uint8_t* SampleCache::Load(const char* name, AudioWavInfo* info, int32_t* size)
{
    if (!name || !*name)
        return nullptr;
    ++mRequests;
    char key[300];
    KeyName(name, key, sizeof key);
    const uint32_t crc = Crc32String(key, 0);

    if (mBudget > 0) {
        if (auto* entry = static_cast<Entry*>(mMap.Find(crc))) {
            ++mHits;
            mUse.DecreaseKey(entry->use);
            if (info)
                *info = entry->info;
            *size = entry->size;
            return CopyOf(entry->data, entry->size);
        }
    }

    int32_t length = 0;
    uint8_t* data = ReadSoundFile(key, name, &length);
    if (!data) {
        char line[400];
        std::snprintf(line, sizeof line, "Sound file '%s' not found", key);
        LogLine(line);
        return nullptr;
    }
    AudioWavInfo wav;
    const char* reason = nullptr;
    if (!ReadWavInfo(data, length, wav, &reason)) {
        char line[400];
        std::snprintf(line, sizeof line, "Sound file '%s' refused: %s", key, reason);
        LogLine(line);
        ReleaseMemory(data);
        return nullptr;
    }
    if (info)
        *info = wav;
    *size = length;

    if (mBudget > 0 && length <= mBudget) {
        // With a budget of 1000, 900 in use and a new file of 300, entries go until at most 700
        // remain in use. As the file itself fits the budget, an empty cache ends the loop at the
        // latest.
        while (mEntryCount > 0 && (mBytesInUse + length > mBudget || mEntryCount >= kCacheEntries))
            EvictLeastUsed();
        uint8_t* kept = CopyOf(data, length);
        void* node = kept ? mEntries.Take() : nullptr;
        // A failed copy or slot does not fail the load; the file is just not cached.
        if (!node) {
            FreeAndNull(kept);
        } else {
            auto* entry = new (node) Entry{crc, length, kept, nullptr, wav};
            // Push needs the entry's address, so its handle can be stored only after construction.
            entry->use = mUse.Push(0, entry);
            mUse.DecreaseKey(entry->use);
            mMap.Insert(crc, entry);
            mBytesInUse += length;
            ++mEntryCount;
        }
    }
    // The file's own block goes to the caller.
    return data;
}
