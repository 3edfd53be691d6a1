#pragma once
// WAV files in memory, keyed by the CRC-32 of their (prefixed) name, within a byte budget; the least
// used entry is evicted first. Files are found through the pack system.

#include "Engine/Core/HashMap.h"
#include "Engine/Core/NodePool.h"
#include "Engine/Core/PriorityQueue.h"
#include "Platform/Audio/Audio.h"

#include <cstdint>

class SampleCache {
public:
    // A budget of 0 switches caching off: every load reads the file.
    explicit SampleCache(int32_t budgetBytes);
    ~SampleCache();
    SampleCache(const SampleCache&) = delete;
    SampleCache& operator=(const SampleCache&) = delete;

    // A new heap copy (AllocateMemory; the caller frees it) of the named sound file's data, with
    // its size and WAV information; null, with a line in the debug log, when the file is missing
    // or not a WAV file that can be played.
    uint8_t* Load(const char* name, AudioWavInfo* info, int32_t* size);

    void SetPrefix(const char* prefix);
    const char* GetPrefix() const { return mPrefix; }
    int32_t GetHits() const { return mHits; }
    int32_t GetRequests() const { return mRequests; }
    int32_t GetBytesInUse() const { return mBytesInUse; }
    int32_t GetEntryCount() const { return mEntryCount; }
    int32_t Contains(const char* name) const;

private:
    struct Entry {
        uint32_t key;
        int32_t size;
        uint8_t* data;
        PriorityQueue::Node* use;
        AudioWavInfo info;
    };

    void KeyName(const char* name, char* out, int32_t capacity) const;
    void EvictLeastUsed();

    HashMap mMap;
    NodePool mEntries;
    PriorityQueue mUse;
    int32_t mBudget = 0;
    int32_t mBytesInUse = 0;
    int32_t mEntryCount = 0;
    char mPrefix[32] = {};
    int32_t mHits = 0;
    int32_t mRequests = 0;
};

// Reads a sound file through the pack system: the key name first, then the plain name. Null when
// neither is there. The block comes from AllocateMemory.
uint8_t* ReadSoundFile(const char* keyName, const char* plainName, int32_t* size);

// The most bytes one sound file may have.
constexpr int32_t kMaxSoundFileBytes = 64 * 1024 * 1024;
