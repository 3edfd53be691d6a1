// The loose files of the pack system: 32 chains by name hash, newest first, so that a file
// registered later hides earlier ones of its name. Every loose file also has a running position
// (bucket by bucket, in chain order) by which the current source names it.
#include "Engine/Core/PackSystem.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackFolder.h"
#include "Engine/Core/TextHelpers.h"
#include "Platform/Os/Os.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

int32_t MeasureFile(const char* hostPath)
{
    struct stat status;
    if (stat(hostPath, &status) != 0)
        return 0;
    return int32_t(std::min<int64_t>(status.st_size, INT32_MAX));
}

} // namespace

// The directory must end in its separator, since the name is added to it directly. A negative size
// has the file measured, and a non-zero shift keeps the positions right at once.
void PackSystem::AddLooseFile(const char* directory, const char* name, int32_t size, int32_t shift)
{
    if (!directory || !name || !*name)
        return;
    const std::string path = std::string(directory) + name;
    AddLooseFileResolved(path.c_str(), OsResolvePath(path.c_str()).c_str(), name, size, shift);
}

void PackSystem::AddLooseFileResolved(const char* path, const char* hostPath, const char* name,
                                      int32_t size, int32_t shift)
{
    // No constructor runs on this block, so its fields are set by hand; path and hostPath must not
    // hold leftovers when they are tested below.
    auto* file = static_cast<LooseFile*>(AllocateMemory(int32_t(sizeof(LooseFile))));
    if (!file)
        return;
    file->nameHash = HashName(name);
    file->descriptor = -1;
    file->stream = nullptr;
    file->size = size >= 0 ? size : MeasureFile(hostPath);
    file->path = nullptr;
    file->hostPath = nullptr;
    AssignText(&file->path, path);
    AssignText(&file->hostPath, hostPath);
    if (!file->path || !file->hostPath) {
        FreeAndNull(file->path);
        FreeAndNull(file->hostPath);
        ReleaseMemory(file);
        return;
    }
    // The mask keeps the low five bits, which also gives negative hashes a valid bucket: -1 goes
    // to 31.
    const int32_t bucket = file->nameHash & (kLooseBuckets - 1);
    file->next = mLoose[bucket];
    mLoose[bucket] = file;
    ++mLooseInBucket[bucket];
    ++mLooseCount;
    // A file put into bucket 3 moves the positions of buckets 4 to 31 up by one. A scan passes 0
    // and counts once at its end instead.
    if (shift) {
        for (int32_t b = bucket + 1; b < kLooseBuckets; ++b)
            ++mLooseBefore[b];
    }
    // The file at the cached position may now be a different one.
    mCachedLoosePosition = -1;
    mCachedLooseFile = nullptr;
}

// With 2, 0 and 3 files in the first three buckets, these start at positions 0, 2 and 2.
void PackSystem::CountLooseFilesBefore()
{
    int32_t before = 0;
    for (int32_t b = 0; b < kLooseBuckets; ++b) {
        mLooseBefore[b] = before;
        before += mLooseInBucket[b];
    }
}

// Directories later in the list win, as their files land ahead of equal names in the chains. The
// positions hold only after the final count.
void PackSystem::ScanLooseFiles()
{
    for (const char* directory : kDataDirectories) {
        for (const OsFolderEntry& entry : OsListProgramFolder(directory)) {
            const std::string path = std::string(directory) + entry.name;
            AddLooseFileResolved(path.c_str(), entry.hostPath.c_str(), entry.name.c_str(),
                                 int32_t(std::min<int64_t>(entry.size, INT32_MAX)), 0);
        }
    }
    CountLooseFilesBefore();
}

void PackSystem::RescanLooseFiles()
{
    FreeLooseFiles();
    ScanLooseFiles();
    EmptyHitCache();
}

void PackSystem::RegisterNewFile(const char* path)
{
    if (!path)
        return;
    // Either separator may come last; a path without one, or with nothing behind it, registers no
    // file.
    const char* slash = std::strrchr(path, '\\');
    if (const char* other = std::strrchr(path, '/'); other && (!slash || other > slash))
        slash = other;
    if (!slash || !slash[1])
        return;
    const std::string hostPath = OsResolvePath(path);
    struct stat status;
    if (stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    AddLooseFileResolved(path, hostPath.c_str(), slash + 1,
                         int32_t(std::min<int64_t>(status.st_size, INT32_MAX)), 1);
}

void PackSystem::FreeLooseFiles()
{
    // The current source points into the chains, so it is closed and forgotten before they are
    // released.
    if (mCurrentLoose)
        CloseCurrentSource();
    for (int32_t b = 0; b < kLooseBuckets; ++b) {
        LooseFile* file = mLoose[b];
        while (file) {
            LooseFile* next = file->next;
            if (file->descriptor >= 0)
                close(file->descriptor);
            if (file->stream)
                std::fclose(file->stream);
            FreeAndNull(file->path);
            FreeAndNull(file->hostPath);
            ReleaseMemory(file);
            file = next;
        }
        mLoose[b] = nullptr;
        mLooseInBucket[b] = 0;
        mLooseBefore[b] = 0;
    }
    mLooseCount = 0;
    mCachedLoosePosition = -1;
    mCachedLooseFile = nullptr;
}

LooseFile* PackSystem::GetLooseFile(int32_t positionPlusOne)
{
    const int32_t position = positionPlusOne - 1;
    if (position < 0 || position >= mLooseCount)
        return nullptr;
    if (position == mCachedLoosePosition)
        return mCachedLooseFile;
    // Passes over buckets that end at or before the position, empty ones included. With 2, 0 and 3
    // files, position 3 is the second file of bucket 2.
    for (int32_t b = 0; b < kLooseBuckets; ++b) {
        if (position >= mLooseBefore[b] + mLooseInBucket[b])
            continue;
        LooseFile* file = mLoose[b];
        for (int32_t i = mLooseBefore[b]; file && i < position; ++i)
            file = file->next;
        mCachedLoosePosition = position;
        mCachedLooseFile = file;
        return file;
    }
    return nullptr;
}

void PackSystem::OpenLooseFile()
{
    if (mCurrentLoose && OpenLooseDescriptor(mCurrentLoose))
        mDescriptor = mCurrentLoose->descriptor;
}

// mCurrentLoose stays set, so OpenLooseFile can open the same file again; CloseCurrentSource is
// what forgets it.
void PackSystem::CloseLooseFile()
{
    if (!mCurrentLoose)
        return;
    if (mCurrentLoose->descriptor >= 0)
        close(mCurrentLoose->descriptor);
    mCurrentLoose->descriptor = -1;
    mDescriptor = -1;
}
