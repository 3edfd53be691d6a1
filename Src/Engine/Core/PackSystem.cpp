/*
 * Finds game files by name hash among loose files and pack entries and reads them. OpenPacks loads
 * each pack's directory into hash buckets, Lookup turns an id into a source, a bucket and an
 * entry, and OpenEntry makes that source current for Read. Read uses absolute file positions kept
 * here, not the descriptor's own, so one descriptor per pack serves all its entries. A source
 * number from 0 up is a pack and a negative one a loose file. PushPosition and PopPosition let one
 * read interrupt another, and OpenStdioFile offers an entry as a separate stream.
 */
#include "Engine/Core/PackSystem.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackFolder.h"
#include "Engine/Core/TextHelpers.h"
#include "Platform/Os/Os.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

PackSystem* gptPackSystem = nullptr;

// The order matters: packs are searched from the first directory on, while a loose file from a
// later directory hides one of the same name from an earlier.
const char* const kDataDirectories[kDataDirectoryCount] = {
    ".\\Data\\2D\\",           ".\\Data\\3D\\",         ".\\Data\\GrayscaleMaps\\",
    ".\\Data\\Sound\\",        ".\\Data\\BuildingTypes\\", ".\\Data\\CargoTypes\\",
    ".\\Data\\EngineTypes\\",  ".\\Data\\Other\\",      ".\\Data\\FennicExtraContent\\",
    ".\\Data\\UserExtraContent\\", ".\\Maps\\",         ".\\Saved Games\\",
    ".\\Data\\Tutorial\\",
};

// The part of a pack that a stdio stream may see: one entry's data.
struct PackStreamWindow {
    int32_t descriptor;
    // start, end and position all count from the start of the pack file, not of the entry.
    int64_t start;
    int64_t end;
    int64_t position;
};

namespace {

// Kept for the message of a failed Lookup, which knows only the hash.
char gLastName[kLastNameCapacity] = {};

// Reads exactly `count` bytes at `position`; false when the file has fewer.
bool ReadAt(int descriptor, void* destination, int64_t count, int64_t position)
{
    auto* out = static_cast<uint8_t*>(destination);
    while (count > 0) {
        // pread may return less than asked, so it is repeated; 0 means the end of the file.
        const ssize_t n = pread(descriptor, out, size_t(count), off_t(position));
        if (n <= 0)
            return false;
        out += n;
        count -= n;
        position += n;
    }
    return true;
}

ssize_t WindowRead(void* cookie, char* buffer, size_t size)
{
    auto* window = static_cast<PackStreamWindow*>(cookie);
    // A result of 0 tells stdio that the file has ended, though the pack may go on behind the
    // entry.
    const int64_t left = window->end - window->position;
    if (left <= 0)
        return 0;
    const ssize_t n = pread(window->descriptor, buffer, size_t(std::min<int64_t>(left, int64_t(size))),
                            off_t(window->position));
    if (n < 0)
        return -1;
    window->position += n;
    return n;
}

int WindowSeek(void* cookie, off64_t* offset, int whence)
{
    auto* window = static_cast<PackStreamWindow*>(cookie);
    const int64_t base = whence == SEEK_SET ? window->start : whence == SEEK_CUR ? window->position : window->end;
    const int64_t target = base + *offset;
    if (target < window->start || target > window->end)
        return -1;
    // stdio must be told the offset inside the entry: with start 500 and end 800, -100 from the
    // end moves to 700 and reports 200.
    window->position = target;
    *offset = target - window->start;
    return 0;
}

int WindowClose(void*)
{
    return 0; // the window belongs to its pack
}

} // namespace

void PackFatal(int32_t number, const char* a1, const char* a2)
{
    char message[1024];
    FormatText(message, int32_t(sizeof message), GetText(number), a1, a2);
    FatalError(message);
}

PackSystem::PackSystem()
{
    EmptyHitCache();
    ScanLooseFiles();
    GrowResources();
    OpenPacks();
}

PackSystem::~PackSystem()
{
    ReportResourceLeaks();
    FreeLooseFiles();
    ClosePacks();
    FreeAndNull(mResources);
    mResourceCapacity = 0;
}

int32_t PackSystem::HashName(const char* name)
{
    if (!name)
        name = "";
    // strncpy writes no terminator when the name fills the buffer. Only this copy is cut; the hash
    // takes the full name.
    std::strncpy(gLastName, name, sizeof gLastName - 1);
    gLastName[sizeof gLastName - 1] = 0;
    // The empty name hashes to 7 and "A" to -865315460.
    uint32_t h = 7;
    // The upper-casing rule of the texts is part of the pack format through this hash.
    for (const char* p = name; *p; ++p) {
        // Characters from 128 up count as negative and the shift keeps the sign; unsigned
        // arithmetic here would give other ids than the packs hold.
        const int32_t u = int8_t(ToUpperChar(uint8_t(*p)));
        const int32_t shifted = int32_t(h) >> 16;
        h = h * 1103515246u + uint32_t(u) + uint32_t(shifted) + 12345u;
    }
    return int32_t(h);
}

const char* PackSystem::GetLastName()
{
    return gLastName;
}

void PackSystem::EmptyHitCache()
{
    // Pack -1 marks a slot as unused; a zeroed slot would pass for id 0 in pack 0.
    for (HitCacheEntry& hit : mHitCache)
        hit = {-1, -1, 0, 0};
    mNextHitSlot = 0;
}

void PackSystem::OpenPacks()
{
    for (const char* directory : kDataDirectories) {
        std::vector<OsFolderEntry> packs;
        for (OsFolderEntry& entry : OsListProgramFolder(directory)) {
            const std::string& name = entry.name;
            if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".pk4") == 0 &&
                strcasecmp(name.c_str(), "ZZZZZZZZ") < 0)
                packs.push_back(std::move(entry));
        }
        // The greatest name first; of names equal but for case only the first is opened.
        std::reverse(packs.begin(), packs.end());
        const char* previous = nullptr;
        for (const OsFolderEntry& pack : packs) {
            const std::string& name = pack.name;
            if (previous && strcasecmp(previous, name.c_str()) == 0)
                continue;
            previous = name.c_str();
            if (mPackCount >= kMaxPacks) {
                LogLine("Pack limit reached, pack not opened:");
                LogLine(name.c_str());
                continue;
            }
            const std::string path = std::string(directory) + name;
            OpenPack(path.c_str(), pack.hostPath.c_str());
        }
    }
}

void PackSystem::OpenPack(const char* programPath, const char* hostPath)
{
    const int descriptor = open(hostPath, O_RDONLY | O_CLOEXEC);
    auto refuse = [&](int32_t number) {
        if (descriptor >= 0)
            close(descriptor);
        PackFatal(number, programPath);
    };
    struct stat status;
    SPackFileHeader header = {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || !ReadAt(descriptor, &header, sizeof header, 0))
        return refuse(96);
    if (header.version < kPackOldestVersion)
        return refuse(97);
    const int64_t fileSize = status.st_size;
    const int32_t stride = PackEntryStride(header.version);
    // Worked in 64 bits so that a huge entry count cannot wrap. Ten entries make 8 + 130 = 138
    // bytes in version 1002 and 8 + 740 = 748 in version 1003.
    const int64_t dataStart = int64_t(sizeof header) + int64_t(header.entryCount) * stride;
    // The directory must fit in the file before anything is allocated for it.
    if (header.entryCount < 0 || dataStart > fileSize)
        return refuse(96);
    std::vector<uint8_t> directory(size_t(dataStart - int64_t(sizeof header)));
    if (!ReadAt(descriptor, directory.data(), int64_t(directory.size()), sizeof header))
        return refuse(96);

    PackFile* pack = CreateObject<PackFile>();
    if (!pack) {
        close(descriptor);
        return;
    }
    pack->descriptor = descriptor;
    pack->dataStart = dataStart;
    // From here ClosePacks closes the descriptor, so the failure in the loop below does not.
    mPacks[mPackCount++] = pack;

    for (int32_t i = 0; i < header.entryCount; ++i) {
        SPackEntry entry;
        // Copied out because packed entries may lie at unaligned addresses; the stride steps over
        // the extra bytes of long entries.
        std::memcpy(&entry, directory.data() + size_t(i) * size_t(stride), sizeof entry);
        // Every entry's data must lie inside the file.
        if (entry.size < 0 || entry.offset < 0 || dataStart + entry.offset + entry.size > fileSize) {
            PackFatal(96, programPath);
            return;
        }
        pack->buckets[entry.id & (kPackBuckets - 1)].push_back(entry);
    }
}

void PackSystem::ClosePacks()
{
    for (int32_t i = 0; i < mPackCount; ++i) {
        PackFile*& pack = mPacks[i];
        if (pack->stream)
            std::fclose(pack->stream);
        FreeAndNull(pack->window);
        if (pack->descriptor >= 0)
            close(pack->descriptor);
        DestroyObject(pack);
    }
    mPackCount = 0;
    // A current pack descriptor has just been closed and its number must not be read from again;
    // an open loose file is unaffected.
    if (!mCurrentLoose)
        mDescriptor = -1;
    EmptyHitCache();
}

// Searches loose files, then the hit cache, then the packs in opening order. A loose file at
// position p gives source -p - 1, so that position 0 is still negative; GetLooseFile(-source)
// turns it back. Callers may pass null for results they do not need.
int32_t PackSystem::Lookup(int32_t id, int32_t fatal, int32_t* source, int32_t* bucket, int32_t* entry)
{
    int32_t ignored;
    source = source ? source : &ignored;
    bucket = bucket ? bucket : &ignored;
    entry = entry ? entry : &ignored;

    const int32_t looseBucket = id & (kLooseBuckets - 1);
    int32_t position = mLooseBefore[looseBucket];
    for (LooseFile* file = mLoose[looseBucket]; file; file = file->next, ++position) {
        if (file->nameHash == id) {
            *source = -position - 1;
            *bucket = looseBucket;
            *entry = 0;
            return kLookupLooseFile;
        }
    }

    // Coming after the loose files, the cache cannot hide a file registered since the hit was
    // stored.
    for (const HitCacheEntry& hit : mHitCache) {
        if (hit.pack >= 0 && hit.id == id) {
            *source = hit.pack;
            *bucket = hit.bucket;
            *entry = hit.entry;
            return kLookupPackEntry;
        }
    }

    const int32_t packBucket = id & (kPackBuckets - 1);
    for (int32_t p = 0; p < mPackCount; ++p) {
        const std::vector<SPackEntry>& entries = mPacks[p]->buckets[packBucket];
        // Runs backwards, so of equal ids in one pack the last in the directory wins.
        for (int32_t e = int32_t(entries.size()) - 1; e >= 0; --e) {
            if (entries[size_t(e)].id != id)
                continue;
            mHitCache[mNextHitSlot] = {id, p, packBucket, e};
            mNextHitSlot = (mNextHitSlot + 1) % kPackHitCacheSize;
            *source = p;
            *bucket = packBucket;
            *entry = e;
            return kLookupPackEntry;
        }
    }

    // gLastName is the last name hashed, so the message names the right file only if the id was
    // computed just before.
    if (fatal)
        PackFatal(98, gLastName);
    return kLookupUnknown;
}

int32_t PackSystem::Contains(int32_t id, int32_t fatal)
{
    return Lookup(id, fatal, nullptr, nullptr, nullptr);
}

int32_t PackSystem::HasFile(const char* name, int32_t fatal, const char* extension)
{
    std::string full = name ? name : "";
    if (extension)
        full += extension;
    return Contains(HashName(full.c_str()), fatal);
}

int32_t PackSystem::GetEntrySize(int32_t id)
{
    int32_t source = 0;
    int32_t bucket = 0;
    int32_t entry = 0;
    switch (Lookup(id, 1, &source, &bucket, &entry)) {
    case kLookupLooseFile: {
        const LooseFile* file = GetLooseFile(-source);
        return file ? file->size : 0;
    }
    case kLookupPackEntry:
        return mPacks[source]->buckets[bucket][size_t(entry)].size;
    default:
        return 0;
    }
}

void PackSystem::SetSource(int32_t source, int64_t start, int64_t position, int64_t end)
{
    mSource = source;
    mStart = start;
    mPosition = position;
    mEnd = end;
}

// Only a loose file is really closed; pack descriptors stay open until ClosePacks.
void PackSystem::CloseCurrentSource()
{
    if (mCurrentLoose) {
        CloseLooseFile();
        mCurrentLoose = nullptr;
    }
    mDescriptor = -1;
}

bool PackSystem::OpenLooseDescriptor(LooseFile* file)
{
    if (file->descriptor >= 0)
        return true;
    file->descriptor = open(file->hostPath, O_RDONLY | O_CLOEXEC);
    if (file->descriptor >= 0) {
        struct stat status;
        // The file may have changed since it was registered, so its size is taken anew.
        if (fstat(file->descriptor, &status) == 0)
            file->size = int32_t(std::min<int64_t>(status.st_size, INT32_MAX));
        return true;
    }
    char folder[1024];
    if (!getcwd(folder, sizeof folder))
        folder[0] = 0;
    PackFatal(99, file->path, folder);
    return false;
}

void PackSystem::OpenEntry(int32_t id, int32_t offset)
{
    CloseCurrentSource();
    SetSource(0, 0, 0, 0);
    int32_t source = 0;
    int32_t bucket = 0;
    int32_t entry = 0;
    const int32_t found = Lookup(id, 1, &source, &bucket, &entry);
    if (found == kLookupLooseFile) {
        LooseFile* file = GetLooseFile(-source);
        if (!file || !OpenLooseDescriptor(file))
            return;
        mCurrentLoose = file;
        mDescriptor = file->descriptor;
        SetSource(source, 0, offset, file->size);
    } else if (found == kLookupPackEntry) {
        const PackFile* pack = mPacks[source];
        const SPackEntry& e = pack->buckets[bucket][size_t(entry)];
        // With data from 748, an entry at offset 100 of 50 bytes spans 848 to 898, and opening it
        // at offset 10 starts reading at 858.
        const int64_t start = pack->dataStart + e.offset;
        mDescriptor = pack->descriptor;
        SetSource(source, start, start + offset, start + e.size);
    } else {
        return;
    }
    if (offset != 0)
        ++mStatistics.seeks;
    if (offset < 0 || mPosition > mEnd) {
        mDescriptor = -1;
        PackFatal(100);
    }
}

// Each loose file and each pack has one stream. Opening another entry of the same pack closes the
// earlier stream, and the caller must not close it itself, since its owner does so later.
FILE* PackSystem::OpenStdioFile(int32_t id)
{
    int32_t source = 0;
    int32_t bucket = 0;
    int32_t entry = 0;
    const int32_t found = Lookup(id, 1, &source, &bucket, &entry);
    if (found == kLookupLooseFile) {
        LooseFile* file = GetLooseFile(-source);
        if (!file)
            return nullptr;
        if (file->stream)
            std::fclose(file->stream);
        file->stream = std::fopen(file->hostPath, "rb");
        return file->stream && !std::ferror(file->stream) ? file->stream : nullptr;
    }
    if (found != kLookupPackEntry)
        return nullptr;

    PackFile* pack = mPacks[source];
    if (pack->stream) {
        std::fclose(pack->stream);
        pack->stream = nullptr;
    }
    if (!pack->window) {
        pack->window = static_cast<PackStreamWindow*>(AllocateMemory(int32_t(sizeof(PackStreamWindow))));
        if (!pack->window)
            return nullptr;
    }
    const SPackEntry& e = pack->buckets[bucket][size_t(entry)];
    *pack->window = {pack->descriptor, pack->dataStart + e.offset, pack->dataStart + e.offset + e.size,
                     pack->dataStart + e.offset};
    pack->stream = fopencookie(pack->window, "rb", {WindowRead, nullptr, WindowSeek, WindowClose});
    return pack->stream;
}

int32_t PackSystem::Read(void* destination, int32_t count)
{
    if (count <= 0)
        return 0;
    // The count is compared with what is left, so a read cannot run into the next entry of a pack.
    // On failure the destination is zeroed and the position stays.
    if (mDescriptor < 0 || mPosition < mStart || count > mEnd - mPosition ||
        !ReadAt(mDescriptor, destination, count, mPosition)) {
        std::memset(destination, 0, size_t(count));
        PackFatal(100);
        return 0;
    }
    mPosition += count;
    mStatistics.bytesRead += count;
    ++mStatistics.reads;
    return count;
}

void PackSystem::SkipTag()
{
    uint8_t tag[4];
    Read(tag, 4);
}

// The first word is skipped and the second is the length. The block pointer is written only on
// success, so the caller sets it beforehand, and then has to release the memory.
void PackSystem::ReadSizedBlock(void** block)
{
    int32_t words[2] = {0, 0};
    Read(words, int32_t(sizeof words));
    const int32_t length = words[1];
    if (length <= 0)
        return;
    if (length > mEnd - mPosition) {
        PackFatal(100); // the block would run past the end of the file
        return;
    }
    void* data = AllocateMemory(length);
    if (!data) {
        // Steps over the data so that the next read starts behind the block as usual.
        mPosition += length;
        return;
    }
    if (Read(data, length) != length) {
        ReleaseMemory(data);
        return;
    }
    *block = data;
}

void PackSystem::PushPosition()
{
    // Only whether a source was open is kept, as a loose file's descriptor is closed when another
    // source opens.
    mPositionStack.push_back({mSource, mPosition, mStart, mEnd, mDescriptor >= 0 ? 1 : 0});
    ++mStatistics.pushes;
}

void PackSystem::PopPosition()
{
    if (mPositionStack.empty())
        return;
    const SavedPosition saved = mPositionStack.back();
    mPositionStack.pop_back();
    CloseCurrentSource();
    SetSource(saved.source, saved.start, saved.position, saved.end);
    ++mStatistics.seeks;
    if (!saved.open)
        return;
    // A negative source is a loose file and is opened again; a pack's descriptor stayed open, so
    // it is just taken back.
    if (saved.source < 0) {
        LooseFile* file = GetLooseFile(-saved.source);
        if (file && OpenLooseDescriptor(file)) {
            mCurrentLoose = file;
            mDescriptor = file->descriptor;
        }
    } else if (saved.source < mPackCount) {
        mDescriptor = mPacks[saved.source]->descriptor;
    }
}
