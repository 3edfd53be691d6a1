#pragma once
// Finds every data file by the hash of its name: loose files in the thirteen data directories
// first, then the entries of the ".pk4" packs found there. One current source (a pack or a loose
// file) with a read position serves the readers of the data formats; nested reads bracket their
// work with PushPosition and PopPosition. The same object holds the resource cache.
//
// Every failure ends the program through FatalError. Main thread only.

#include "Engine/Core/PackEntry.h"
#include "Engine/Core/ResourceCache.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class Font;
class ImageBag;
class Model;
class Texture;

constexpr int32_t kDataDirectoryCount = 13;
constexpr int32_t kLooseBuckets = 32;
constexpr int32_t kPackBuckets = 32;
constexpr int32_t kMaxPacks = 40;
constexpr int32_t kPackHitCacheSize = 10;
constexpr int32_t kLastNameCapacity = 260;

// The data directories, in the order in which they are scanned.
extern const char* const kDataDirectories[kDataDirectoryCount];

// Results of PackSystem::Lookup.
constexpr int32_t kLookupUnknown = 0;
constexpr int32_t kLookupPackEntry = 1;
constexpr int32_t kLookupLooseFile = 2;

struct LooseFile {
    int32_t nameHash;
    int32_t descriptor; // -1 when closed
    FILE* stream;       // null unless asked for
    int32_t size;
    char* path;         // directory + name, as the program names it
    char* hostPath;     // the same, resolved on the host
    LooseFile* next;
};

struct PackStatistics {
    int64_t bytesRead;
    int32_t reads;
    int32_t seeks;
    int32_t pushes;
};

struct PackStreamWindow; // bounds a pack's stdio stream to one entry

class PackSystem {
public:
    // Scans the loose files, makes the first resource records and opens the packs.
    PackSystem();
    // Frees the loose files, closes the packs and reports the resources still held.
    ~PackSystem();
    PackSystem(const PackSystem&) = delete;
    PackSystem& operator=(const PackSystem&) = delete;

    // The hash by which every data file is known (name with extension, without directory). Also
    // remembers the name for error messages.
    static int32_t HashName(const char* name);
    static const char* GetLastName();

    // 2 loose file (source = -position - 1), 1 pack entry (source = pack index), 0 unknown (with
    // `fatal`, the program ends). Outputs may be null.
    int32_t Lookup(int32_t id, int32_t fatal, int32_t* source, int32_t* bucket, int32_t* entry);
    int32_t Contains(int32_t id, int32_t fatal);
    // Lookup of the hash of name + extension (extension may be null).
    int32_t HasFile(const char* name, int32_t fatal, const char* extension);
    int32_t GetEntrySize(int32_t id);

    // Makes the file the current source, `offset` bytes into its data.
    void OpenEntry(int32_t id, int32_t offset);
    // A stdio stream ("rb") at the start of the file's data that ends where the data ends; the
    // pack system owns it, and the next call for the same pack or file moves it. Null on error.
    FILE* OpenStdioFile(int32_t id);
    // Reads from the current source; a read past the end of the current file or entry ends the
    // program. Returns the count.
    int32_t Read(void* destination, int32_t count);
    void SkipTag();
    // Reads a dropped word and an int32 length L; when L > 0, a new block of L bytes read from the
    // source is stored into *block (the caller frees it).
    void ReadSizedBlock(void** block);
    void PushPosition();
    void PopPosition();

    // Registers a loose file; size -1 measures it. With `shift`, the running positions of the
    // files in later buckets move up by one (a file added after the scan).
    void AddLooseFile(const char* directory, const char* name, int32_t size, int32_t shift);
    void ScanLooseFiles();
    void RescanLooseFiles();
    // Registers a file the program has just written ("Saved Games\x.gms"); it hides every other
    // file of its name.
    void RegisterNewFile(const char* path);
    void FreeLooseFiles();
    LooseFile* GetLooseFile(int32_t positionPlusOne);
    void OpenLooseFile();
    void CloseLooseFile();

    int32_t GetPackCount() const { return mPackCount; }
    int32_t GetLooseFileCount() const { return mLooseCount; }
    int32_t GetCurrentSource() const { return mSource; }
    const PackStatistics& GetStatistics() const { return mStatistics; }

    // Resource cache.
    void* GetResource(uint8_t type, int32_t id);
    // The same, with the name the object is made from (for its messages).
    void* GetNamedResource(uint8_t type, int32_t id, const char* name);
    Model* GetModel(const char* name);
    ImageBag* GetImageBag(const char* name);
    Font* GetFont(int32_t number);
    // A texture of image levels "name_A.dds" ... or of the one named file (Algorithms in the
    // cache's source).
    Texture* GetTexture(const char* name, int32_t firstLevel, int32_t levelCount, uint8_t textureByte);
    void ReleaseResource(const void* object);
    void DestroyResource(int32_t index);
    void CreateFontResources();
    void ReleaseFontResources();
    void GrowResources();
    // Writes a line for each record still in use and the count; returns the count.
    int32_t ReportResourceLeaks();
    int32_t GetResourceCapacity() const { return mResourceCapacity; }
    const ResourceRecord* GetResourceRecord(int32_t index) const;

private:
    struct PackFile {
        int32_t descriptor = -1; // open for the whole run
        int64_t dataStart = 0;   // 8 + entry count * stride
        std::vector<SPackEntry> buckets[kPackBuckets];
        FILE* stream = nullptr;  // made on demand
        PackStreamWindow* window = nullptr;
    };
    struct HitCacheEntry {
        int32_t id;
        int32_t pack; // -1: empty
        int32_t bucket;
        int32_t entry;
    };
    struct SavedPosition {
        int32_t source;
        int64_t position;
        int64_t start;
        int64_t end;
        int32_t open; // a file was open
    };

    void OpenPacks();
    void OpenPack(const char* programPath, const char* hostPath);
    void ClosePacks();
    void EmptyHitCache();
    void AddLooseFileResolved(const char* directory, const char* hostDirectory, const char* name,
                              int32_t size, int32_t shift);
    void CountLooseFilesBefore();
    void CloseCurrentSource();
    bool OpenLooseDescriptor(LooseFile* file);
    void SetSource(int32_t source, int64_t start, int64_t position, int64_t end);
    int32_t FindResource(uint8_t type, int32_t id) const;
    int32_t TakeFreeResource();
    // The record of the request's type and id with one more use, or a new record and object.
    void* AcquireResource(const ResourceRequest& request);
    void ForEachFont(void (*hook)(void* object));

    // Loose files.
    LooseFile* mLoose[kLooseBuckets] = {};
    int32_t mLooseInBucket[kLooseBuckets] = {};
    int32_t mLooseBefore[kLooseBuckets] = {};
    int32_t mLooseCount = 0;
    int32_t mCachedLoosePosition = -1;
    LooseFile* mCachedLooseFile = nullptr;

    // Packs.
    PackFile* mPacks[kMaxPacks] = {};
    int32_t mPackCount = 0;
    HitCacheEntry mHitCache[kPackHitCacheSize] = {};
    int32_t mNextHitSlot = 0;

    // The current source and its read position (file positions of its descriptor).
    int32_t mSource = 0;
    int32_t mDescriptor = -1;
    LooseFile* mCurrentLoose = nullptr;
    int64_t mStart = 0;
    int64_t mPosition = 0;
    int64_t mEnd = 0;
    std::vector<SavedPosition> mPositionStack;
    PackStatistics mStatistics = {};

    // Resource cache.
    ResourceRecord* mResources = nullptr;
    int32_t mResourceCapacity = 0;
};

extern PackSystem* gptPackSystem;
