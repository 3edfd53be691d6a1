// The footprint block of a saved game: int32 0xBABE, int32 1, int32 n, then n footprints by their
// creation serial, each: building id; x, y, angle; level and average height; c and c + 1 sub-cell
// codes (the last -1); the cell rectangle; L and the L bytes of the colour-map patch; m and m
// vertex heights; k and k tree pairs; the farm pattern.
#include "Economy/BuildingTypeDB.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include <algorithm>
#include <cstring>

namespace {

// Holds two sets of footprints: the live ones, each a deep copy owned by the database, and a
// pending list filled from a saved game and handed out one at a time. SaveFootprints writes the
// live set; LoadFootprints fills the pending list and leaves the live set alone. AddFootprint is
// the step that makes a footprint live. Reader and writer must keep the same field order, since
// nothing in the stream marks where a field begins.
constexpr int32_t kBlockMagic = 0xBABE;
constexpr int32_t kBlockVersion = 1;

// Bounds of the counts a footprint may carry: far above what a building of 7 x 7 cells covers at
// any angle, far below what would exhaust memory on a damaged count.
constexpr int32_t kMaxFootprints = 1 << 16;
// Within these bounds the byte counts fit an int32: the longest sub-cell array is 65537 codes of 4
// bytes, 262148 bytes, and the longest height array is 262144 x 4, 1 MB.
constexpr int32_t kMaxSubCells = 1 << 16;
constexpr int32_t kMaxColorPatch = 1 << 22;
constexpr int32_t kMaxVertices = 1 << 18;
constexpr int32_t kMaxTrees = 1 << 16;

// An empty or null source succeeds and leaves the target null, so false means that memory ran out.
// The old target pointer is overwritten, not freed, so it must own nothing on entry.
template <typename T>
bool CopyArray(T*& target, const T* source, int32_t count)
{
    target = nullptr;
    if (count <= 0 || !source)
        return true;
    target = static_cast<T*>(AllocateMemory(count * int32_t(sizeof(T))));
    if (!target)
        return false;
    std::memcpy(target, source, size_t(count) * sizeof(T));
    return true;
}

// Adds up the bytes it reads, which LoadFootprints returns as the length of the block. Its methods
// return false on failure, so calls can be chained and stop at the first one that fails.
class BlockReader {
public:
    explicit BlockReader(int32_t slot) : mSlot(slot) {}

    bool Read(void* destination, int32_t count)
    {
        if (count == 0)
            return true;
        if (count < 0 || ReadStream(mSlot, destination, count) != count)
            return false;
        mBytes += count;
        return true;
    }
    template <typename T>
    bool Value(T& value)
    {
        return Read(&value, int32_t(sizeof value));
    }
    // A count within 0..limit.
    bool Count(int32_t& count, int32_t limit) { return Value(count) && count >= 0 && count <= limit; }
    // A heap array of `count` elements read from the stream (null for none).
    template <typename T>
    bool Array(T*& array, int32_t count)
    {
        array = nullptr;
        if (count == 0)
            return true;
        array = static_cast<T*>(AllocateMemory(count * int32_t(sizeof(T))));
        // After a short read the array stays allocated in the caller's pointer, and releasing the
        // footprint frees it.
        return array && Read(array, count * int32_t(sizeof(T)));
    }
    int32_t Bytes() const { return mBytes; }

private:
    int32_t mSlot;
    int32_t mBytes = 0;
};

// A failure returns at once with the footprint half filled and its arrays still allocated; the
// caller has to release it.
bool ReadFootprint(BlockReader& in, BuildingFootprint& footprint)
{
    if (!in.Value(footprint.buildingId) || !in.Value(footprint.x) || !in.Value(footprint.y) ||
        !in.Value(footprint.angle) || !in.Value(footprint.levelHeight) || !in.Value(footprint.averageHeight))
        return false;
    // The array is one longer than the count: for 5 codes, 6 are read and element 5 must be the
    // end mark. A stream that is out of step is caught here before the later fields are read.
    if (!in.Count(footprint.subCellCount, kMaxSubCells) ||
        !in.Array(footprint.subCells, footprint.subCellCount + 1) ||
        footprint.subCells[footprint.subCellCount] != kFootprintSubCellEnd)
        return false;
    if (!in.Read(footprint.cellRect, int32_t(sizeof footprint.cellRect)))
        return false;
    if (!in.Count(footprint.colorPatchSize, kMaxColorPatch) ||
        !in.Array(footprint.colorPatch, footprint.colorPatchSize))
        return false;
    if (!in.Count(footprint.vertexCount, kMaxVertices) || !in.Array(footprint.vertexHeights, footprint.vertexCount))
        return false;
    if (!in.Count(footprint.treeCount, kMaxTrees) || !in.Array(footprint.trees, footprint.treeCount * 2))
        return false;
    return in.Value(footprint.farmPattern);
}

bool WriteFootprint(int32_t slot, const BuildingFootprint& footprint)
{
    auto write = [slot](const void* bytes, int32_t count) {
        return count == 0 || WriteStream(slot, bytes, count) == count;
    };
    // The end mark comes from this constant and not from the array, so a footprint with no codes
    // still gives the reader the one code it expects.
    const int32_t end = kFootprintSubCellEnd;
    bool ok = write(&footprint.buildingId, 4) && write(&footprint.x, 4) && write(&footprint.y, 4) &&
              write(&footprint.angle, 4) && write(&footprint.levelHeight, 4) && write(&footprint.averageHeight, 4);
    ok = ok && write(&footprint.subCellCount, 4) && write(footprint.subCells, footprint.subCellCount * 4) &&
         write(&end, 4);
    ok = ok && write(footprint.cellRect, int32_t(sizeof footprint.cellRect));
    ok = ok && write(&footprint.colorPatchSize, 4) && write(footprint.colorPatch, footprint.colorPatchSize);
    ok = ok && write(&footprint.vertexCount, 4) && write(footprint.vertexHeights, footprint.vertexCount * 4);
    ok = ok && write(&footprint.treeCount, 4) && write(footprint.trees, footprint.treeCount * 2);
    return ok && write(&footprint.farmPattern, 4);
}

} // namespace

// Frees the arrays and zeroes their counts together, so that no count outlives its array. The
// plain fields stay as they are.
void BuildingFootprint::Release()
{
    FreeAndNull(subCells);
    FreeAndNull(colorPatch);
    FreeAndNull(vertexHeights);
    FreeAndNull(trees);
    subCellCount = colorPatchSize = vertexCount = treeCount = 0;
}

// This footprint must own no arrays beforehand, as the assignment overwrites its pointers. After a
// failed copy the arrays are gone and their counts are 0, but the plain fields are already those
// of the other.
bool BuildingFootprint::CopyFrom(const BuildingFootprint& other)
{
    *this = other;
    // The assignment has brought over the other's pointers. They are cleared before anything is
    // allocated, or Release after a failed copy would free arrays that the other still owns.
    subCells = nullptr;
    colorPatch = nullptr;
    vertexHeights = nullptr;
    trees = nullptr;
    // The sub-cell codes keep their end mark.
    const bool copied = CopyArray(subCells, other.subCells, other.subCells ? other.subCellCount + 1 : 0) &&
                        CopyArray(colorPatch, other.colorPatch, other.colorPatchSize) &&
                        CopyArray(vertexHeights, other.vertexHeights, other.vertexCount) &&
                        CopyArray(trees, other.trees, other.treeCount * 2);
    if (!copied)
        Release();
    return copied;
}

// The caller keeps its own footprint and the database owns the returned copy. On null, neither the
// list nor the serial counter has changed.
BuildingFootprint* BuildingTypeDB::AddFootprint(const BuildingFootprint& footprint)
{
    auto* copy = CreateObject<BuildingFootprint>();
    if (!copy)
        return nullptr;
    if (!copy->CopyFrom(footprint)) {
        DestroyObject(copy);
        return nullptr;
    }
    // Replaces the serial that CopyFrom brought over.
    copy->serial = mNextSerial++;
    mFootprints.push_back(copy);
    std::vector<uint32_t> shared;
    InsertInCellHash(copy, shared);
    return copy;
}

// Pointers returned by AddFootprint are dead after this. The cell hash and the farm owners go too,
// as they describe the same footprints; the serial counter runs on.
void BuildingTypeDB::FreeFootprints()
{
    for (BuildingFootprint*& footprint : mFootprints) {
        footprint->Release();
        DestroyObject(footprint);
    }
    mFootprints.clear();
    mCellHash.clear();
    mFarmOwners.clear();
    mFarmOwnersX = mFarmOwnersY = 0;
}

void BuildingTypeDB::FreePendingFootprints()
{
    for (int32_t i = 0; i < mPendingCount; ++i)
        mPending[i].Release();
    FreeAndNull(mPending);
    mPendingCount = 0;
    mNextPending = 0;
}

int32_t BuildingTypeDB::SaveFootprints(int32_t slot)
{
    // Sorting a copy of the list leaves mFootprints in its own order. Serials 7, 3, 5 are written
    // as 3, 5, 7, and a later load hands them out in that order.
    std::vector<const BuildingFootprint*> ordered(mFootprints.begin(), mFootprints.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const BuildingFootprint* a, const BuildingFootprint* b) { return a->serial < b->serial; });
    const int32_t header[3] = {kBlockMagic, kBlockVersion, int32_t(ordered.size())};
    if (WriteStream(slot, header, int32_t(sizeof header)) != int32_t(sizeof header))
        return 0;
    for (const BuildingFootprint* footprint : ordered) {
        if (!WriteFootprint(slot, *footprint))
            return 0;
    }
    return 1;
}

// Returns the bytes read, or -1 on failure. A block without footprints gives 12, the header alone.
// The previous pending list is dropped even if the load then fails.
int32_t BuildingTypeDB::LoadFootprints(int32_t slot)
{
    FreePendingFootprints();
    BlockReader in(slot);
    int32_t header[3] = {};
    if (!in.Read(header, int32_t(sizeof header)) || header[2] < 0 || header[2] > kMaxFootprints)
        return -1;
    const int32_t count = header[2];
    if (count > 0) {
        mPending = static_cast<BuildingFootprint*>(AllocateMemory(count * int32_t(sizeof(BuildingFootprint))));
        if (!mPending)
            return -1;
        // Reading may stop part way, and FreePendingFootprints then releases the whole array;
        // zeroed entries give it null pointers instead of garbage.
        std::memset(mPending, 0, size_t(count) * sizeof(BuildingFootprint));
        mPendingCount = count;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!ReadFootprint(in, mPending[i])) {
            FreePendingFootprints();
            return -1;
        }
        mPending[i].serial = 0;
    }
    mNextPending = 0;
    return in.Bytes();
}

// The entry still belongs to the pending list, so the pointer lasts until FreePendingFootprints or
// the next load.
const BuildingFootprint* BuildingTypeDB::PopPendingFootprint()
{
    if (mNextPending >= mPendingCount)
        return nullptr;
    return &mPending[mNextPending++];
}

// Shares its position with PopPendingFootprint, so an entry taken here is not offered again. 0
// marks the end of the list.
int32_t BuildingTypeDB::PopPendingBuilding()
{
    const BuildingFootprint* footprint = PopPendingFootprint();
    return footprint ? footprint->buildingId : 0;
}
