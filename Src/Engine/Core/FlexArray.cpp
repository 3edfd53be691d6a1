/*
 * Records live in pages of slots, a bitmap tells which ids are free, and each kept order is a
 * linked list laid over the same ids. An add picks an id, makes its page if needed, stores the
 * data, links the id into the orders and only then clears its free bit; a remove undoes this but
 * leaves the page in place. Growing enlarges the page table, bitmap and node arrays together and
 * stores the new capacity last. Lookups by position start from a cursor per order, which adding,
 * removing, relinking and growing reset. The layout must be set by Init before the first add,
 * because slot addresses are computed from the record size.
 */
#include "Engine/Core/FlexArray.h"

#include "Engine/Core/Memory.h"

#include <cstring>

namespace {

// Reallocates a block to `newBytes`, keeping `oldBytes` and filling the rest with `fill`.
template <typename T>
bool Reallocate(T*& block, int64_t oldBytes, int64_t newBytes, int fill)
{
    // The allocator takes a 32-bit size, so a larger request is refused before the cast could cut
    // it.
    if (newBytes > INT32_MAX)
        return false;
    auto* grown = static_cast<uint8_t*>(AllocateMemory(int32_t(newBytes)));
    if (!grown)
        return false;
    if (block && oldBytes > 0)
        std::memcpy(grown, block, size_t(oldBytes));
    std::memset(grown + oldBytes, fill, size_t(newBytes - oldBytes));
    // The old block is released only after the copy, so a failed allocation leaves the caller's
    // pointer and contents as they were.
    FreeAndNull(block);
    block = reinterpret_cast<T*>(grown);
    return true;
}

// Rounds up: capacity 17 gives (17 + 15) >> 4 = 2 pages, capacity 0 gives none.
int64_t PageCount(int64_t capacity)
{
    return (capacity + kFlexPageSlots - 1) >> kFlexPageShift;
}

} // namespace

flexarray::flexarray(int32_t fixed, int32_t recordSize, int32_t initialCapacity, int32_t growthStep,
                     int32_t order1, int32_t order2, int32_t order3)
{
    Init(fixed, recordSize, initialCapacity, growthStep, order1, order2, order3);
}

flexarray::flexarray() = default;

flexarray::~flexarray()
{
    flexarray::ClearAll();
}

void flexarray::Init(int32_t fixed, int32_t recordSize, int32_t initialCapacity, int32_t growthStep,
                     int32_t order1, int32_t order2, int32_t order3)
{
    mFixed = fixed ? 1 : 0;
    mRecordSize = mFixed ? recordSize : kFlexVariableSlot;
    mInitialCapacity = initialCapacity;
    mGrowthStep = growthStep;
    mPages = nullptr;
    mFreeBits = nullptr;
    for (int32_t order = 0; order < kFlexOrderCount; ++order) {
        mNodes[order] = nullptr;
        mHeads[order] = 0;
        mTails[order] = 0;
    }
    mCapacity = 0;
    mCount = 0;
    mKeyCounter = 0;
    mPresent[0] = 1;
    mPresent[1] = order1 ? 1 : 0;
    mPresent[2] = order2 ? 1 : 0;
    mPresent[3] = order3 ? 1 : 0;
    InvalidateCursors();
    // Nothing is reported when this fails; the capacity then stays 0 and the next AddRecord tries
    // to grow again.
    Grow(initialCapacity);
}

void flexarray::InvalidateCursors()
{
    for (int32_t order = 0; order < kFlexOrderCount; ++order) {
        // With -16 here the neighbour tests in IdAt compare against -15 and -17, which no valid
        // position equals, so the next lookup searches afresh.
        mCursorPositions[order] = kFlexNoCursor;
        mCursorIds[order] = 0;
    }
}

void flexarray::FreeStorage()
{
    for (int64_t page = 0; mPages && page < PageCount(mCapacity); ++page) {
        if (!mPages[page])
            continue;
        // Only variable pages carry data pointers behind their slots. Pointers of unused slots are
        // null, since pages start zeroed and RemoveRecord clears them.
        for (int32_t n = 0; !mFixed && n < kFlexPageSlots; ++n)
            FreeAndNull(DataOf(int32_t(page << kFlexPageShift) + n));
        FreeAndNull(mPages[page]);
    }
    FreeAndNull(mPages);
    FreeAndNull(mFreeBits);
    for (int32_t order = 0; order < kFlexOrderCount; ++order) {
        FreeAndNull(mNodes[order]);
        mHeads[order] = 0;
        mTails[order] = 0;
    }
    mCapacity = 0;
    mCount = 0;
    mKeyCounter = 0;
    InvalidateCursors();
}

void flexarray::ClearAll()
{
    // Removal goes through the virtual call so that a derived class can release what its records
    // own. The scan ends as soon as the count reaches 0.
    for (int32_t id = 1; id < mCapacity && mCount > 0; ++id) {
        if (IsUsed(id))
            RemoveRecord(id);
    }
    FreeStorage();
}

void flexarray::Grow(int32_t n)
{
    InvalidateCursors();
    if (n <= 0)
        return;
    const int64_t capacity = int64_t(mCapacity) + n;
    if (capacity > INT32_MAX)
        return;
    // Only the page table grows; the pages come with the records.
    const int64_t pointer = int64_t(sizeof(uint8_t*));
    if (!Reallocate(mPages, PageCount(mCapacity) * pointer, PageCount(capacity) * pointer, 0))
        return;
    // Capacity 0 has no bitmap yet, although the size formula would give 1 byte, so the old size
    // is passed as 0. The 0xFF fill marks the new ids free.
    if (!Reallocate(mFreeBits, mCapacity > 0 ? FlexBitmapBytes(mCapacity) : 0, FlexBitmapBytes(int32_t(capacity)),
                    0xFF))
        return;
    for (int32_t order = 1; order < kFlexOrderCount; ++order) {
        if (mPresent[order] &&
            !Reallocate(mNodes[order], mCapacity * int64_t(sizeof(FlexIndexNode)),
                        capacity * int64_t(sizeof(FlexIndexNode)), 0))
            return;
    }
    // Set only after every array has grown. If one allocation fails, the arrays already enlarged
    // still cover the old capacity, and a later Grow copies just that old part.
    mCapacity = int32_t(capacity);
}

bool flexarray::EnsurePage(int32_t id)
{
    uint8_t*& page = mPages[id >> kFlexPageShift];
    if (page)
        return true;
    // A variable page holds 16 slots of 6 bytes, 96 in all, followed by 16 data pointers; with
    // 8-byte pointers that makes 224 bytes.
    const size_t bytes = PageDataOffset() + (mFixed ? 0 : size_t(kFlexPageSlots) * sizeof(void*));
    page = static_cast<uint8_t*>(AllocateMemory(int32_t(bytes)));
    if (!page)
        return false;
    // New slots are zeroed, so a record added without data and then saved writes no stray bytes.
    std::memset(page, 0, bytes);
    return true;
}

int32_t flexarray::FindFreeId()
{
    const int32_t bytes = mCapacity > 0 ? int32_t(FlexBitmapBytes(mCapacity)) : 0;
    for (int32_t i = 0; i < bytes; ++i) {
        uint32_t bits = mFreeBits[i];
        if (i == 0)
            bits &= ~1u; // id 0 is never handed out
        if (bits == 0)
            continue;
        // The lowest set bit is the lowest free id: if byte 0 has none and byte 1 is 0xF8, the
        // result is 8 + 3 = 11.
        const int32_t id = i * 8 + __builtin_ctz(bits);
        // Spare bits past the capacity are set too. With capacity 10 and ids 1 to 9 in use, the
        // search finds bit 10, which must count as full.
        return id < mCapacity ? id : 0;
    }
    return 0;
}

int32_t flexarray::AddRecord(const void* data, int32_t size, int32_t key2, int32_t key3)
{
    if (!mFixed && (size < 0 || size > kFlexMaxVariableRecord))
        return 0;
    int32_t id;
    if (mCapacity < 2) {
        // A growth step below 2 could not supply id 1; grow at least that far.
        Grow(mGrowthStep > 2 - mCapacity ? mGrowthStep : 2 - mCapacity);
        id = 1;
    } else if (!(id = FindFreeId())) {
        // When every id is taken, the first one the growth adds equals the old capacity, so it is
        // noted before growing.
        id = mCapacity;
        Grow(mGrowthStep > 1 ? mGrowthStep : 1);
    }
    // Grow returns no result; an id still at or above the capacity is how its failure shows.
    if (id >= mCapacity || !EnsurePage(id))
        return 0; // no memory to grow

    uint8_t* slot = Slot(id);
    if (mFixed) {
        // Without data, a reused slot still holds the bytes of the record that had this id before,
        // because removing a fixed record does not clear them.
        if (data)
            std::memcpy(slot, data, size_t(mRecordSize));
    } else {
        void* block = AllocateMemory(size);
        if (!block)
            return 0;
        if (data && size > 0)
            std::memcpy(block, data, size_t(size));
        const uint16_t length = uint16_t(size);
        std::memset(slot, 0, 4);
        std::memcpy(slot + 4, &length, 2);
        DataOf(id) = block;
    }

    for (int32_t order = 1; order < kFlexOrderCount; ++order) {
        if (!mPresent[order])
            continue;
        int32_t key = order == 2 ? key2 : key3;
        // Order 1 ignores the caller's keys: the first records get 11000, 12000, 13000, each
        // landing at the tail. The counter does not go back on removal; FreeStorage and Init reset
        // it.
        if (order == 1) {
            // A key counter read from a saved form may stand at its limit: it wraps.
            key = int32_t(uint32_t(mKeyCounter) * uint32_t(kFlexOrderKeyStep) + uint32_t(kFlexFirstOrderKey));
            mKeyCounter = int32_t(uint32_t(mKeyCounter) + 1u);
        }
        InsertIntoIndex(id, order, key);
    }
    // The id counts as used from here on. InsertIntoIndex above checks only the id's range, so it
    // can link an id that is still marked free. Id 11 is bit 3 of byte 1.
    mFreeBits[id >> 3] &= uint8_t(~(1 << (id & 7)));
    ++mCount;
    InvalidateCursors();
    return id;
}

void flexarray::RemoveRecord(int32_t id)
{
    if (!IsUsed(id))
        return;
    if (!mFixed) {
        FreeAndNull(DataOf(id));
        std::memset(Slot(id), 0, size_t(mRecordSize));
    }
    for (int32_t order = 1; order < kFlexOrderCount; ++order) {
        if (mPresent[order])
            UnlinkFromIndex(id, order);
    }
    mFreeBits[id >> 3] |= uint8_t(1 << (id & 7));
    --mCount;
    InvalidateCursors();
}

int32_t flexarray::GetLength(int32_t id) const
{
    // The free test must come first: the page of an id never used may not exist, and Slot would
    // then start from a null pointer.
    if (mFixed || IsFree(id))
        return 0;
    uint16_t length;
    std::memcpy(&length, Slot(id) + 4, 2);
    return length;
}

// The id must not be linked in this order already, since its node's key and neighbours are
// overwritten. Relinking therefore starts with UnlinkFromIndex.
void flexarray::InsertIntoIndex(int32_t id, int32_t order, int32_t key)
{
    if (!LinkedOrder(order) || id <= 0 || id >= mCapacity)
        return;
    FlexIndexNode* nodes = mNodes[order];
    FlexIndexNode& node = nodes[id];
    node.key = key;
    InvalidateCursors();
    if (mHeads[order] == 0) {
        node.previous = 0;
        node.next = 0;
        mHeads[order] = id;
        mTails[order] = id;
        return;
    }
    // From the tail: appending in ascending order is one step, and equal keys go after.
    int32_t after = mTails[order];
    // With keys 11000, 12000 and 13000 in the list, a new 12000 passes 13000 and stops at the old
    // 12000, taking its place behind it.
    while (after != 0 && key < nodes[after].key)
        after = nodes[after].previous;
    // The walk ran off the front, so the key is below every other and the id becomes the new head.
    if (after == 0) {
        node.previous = 0;
        node.next = mHeads[order];
        nodes[mHeads[order]].previous = id;
        mHeads[order] = id;
        return;
    }
    node.previous = after;
    // The successor is read from the neighbour before that link is overwritten below.
    node.next = nodes[after].next;
    if (node.next)
        nodes[node.next].previous = id;
    else
        mTails[order] = id;
    nodes[after].next = id;
}

void flexarray::UnlinkFromIndex(int32_t id, int32_t order)
{
    if (!LinkedOrder(order) || id <= 0 || id >= mCapacity)
        return;
    FlexIndexNode* nodes = mNodes[order];
    const FlexIndexNode& node = nodes[id];
    // An id that is not linked here is left alone rather than tearing the list apart.
    if ((node.previous ? nodes[node.previous].next : mHeads[order]) != id)
        return;
    // The removed node keeps its own key and neighbour ids; only the nodes around it, or the head
    // and tail, change.
    if (node.previous)
        nodes[node.previous].next = node.next;
    else
        mHeads[order] = node.next;
    if (node.next)
        nodes[node.next].previous = node.previous;
    else
        mTails[order] = node.previous;
    InvalidateCursors();
}

int32_t flexarray::IdAt(int32_t n, int32_t order)
{
    if (n < 0 || n >= mCount || !ValidOrder(order) || !mPresent[order])
        return 0;
    int32_t& cursorPosition = mCursorPositions[order];
    int32_t& cursorId = mCursorIds[order];
    int32_t id = 0;
    // Order 0 has no list, so positions are found by scanning the bitmap from the cursor, the end
    // or the start.
    if (order == 0) {
        if (n == cursorPosition + 1) {
            for (id = cursorId + 1; id < mCapacity && IsFree(id); ++id) {
            }
        } else if (n == cursorPosition - 1) {
            for (id = cursorId - 1; id > 0 && IsFree(id); --id) {
            }
        } else if (n == cursorPosition) {
            id = cursorId;
        } else if (n == mCount - 1) {
            for (id = mCapacity - 1; id > 0 && IsFree(id); --id) {
            }
        } else {
            // Counts used ids from the start: with ids 1, 3 and 4 in use, position 1 is reached at
            // id 3. Jumping about in a large collection pays for this scan each time.
            int32_t seen = -1;
            for (id = 1; id < mCapacity; ++id) {
                if (!IsFree(id) && ++seen == n)
                    break;
            }
        }
        if (id <= 0 || id >= mCapacity)
            id = 0;
    } else {
        const FlexIndexNode* nodes = mNodes[order];
        // Only a forward step uses the cursor in a linked order; stepping back, or asking for the
        // same position again, walks from an end.
        if (n == cursorPosition + 1 && cursorId != 0) {
            id = nodes[cursorId].next;
        } else if (n <= mCount / 2) {
            id = mHeads[order];
            for (int32_t step = 0; step < n && id; ++step)
                id = nodes[id].next;
        } else {
            // Position 7 of 10 is reached in 10 - 7 - 1 = 2 steps back from the tail.
            id = mTails[order];
            for (int32_t step = 0; step < mCount - n - 1 && id; ++step)
                id = nodes[id].previous;
        }
    }
    if (id == 0) {
        cursorPosition = kFlexNoCursor;
        cursorId = 0;
    } else {
        cursorPosition = n;
        cursorId = id;
    }
    return id;
}

// A result of 0 can mean the first position or not found, so a caller that must tell them apart
// checks the id itself.
int32_t flexarray::PositionOf(int32_t id, int32_t order)
{
    if (IsFree(id) || !ValidOrder(order) || !mPresent[order])
        return 0;
    int32_t position = 0;
    if (order == 0) {
        for (int32_t other = 1; other < id; ++other)
            position += IsFree(other) ? 0 : 1;
        return position;
    }
    // The count bounds the walk, so links that form a ring cannot keep it running forever.
    for (int32_t at = mHeads[order]; at && position < mCount; at = mNodes[order][at].next, ++position) {
        if (at == id)
            return position;
    }
    return 0;
}

int32_t flexarray::GetIndexKey(int32_t id) const
{
    return IsFree(id) || !mPresent[1] ? 0 : mNodes[1][id].key;
}

void flexarray::SetIndexKey(int32_t id, int32_t key)
{
    if (IsFree(id) || !mPresent[1])
        return;
    // Unlinking comes first because inserting overwrites the links by which the id is found in the
    // list. An id given a key others already have moves behind them.
    UnlinkFromIndex(id, 1);
    InsertIntoIndex(id, 1, key);
}

void flexarray::SwapInIndex(int32_t a, int32_t b, int32_t order)
{
    if (!LinkedOrder(order) || IsFree(a) || IsFree(b))
        return;
    // Both positions are read before either id is unlinked: with a at 1 and b at 3, removing a
    // first would make b's position 2.
    const int32_t positionA = PositionOf(a, order);
    const int32_t positionB = PositionOf(b, order);
    UnlinkFromIndex(a, order);
    UnlinkFromIndex(b, order);
    InsertIntoIndex(a, order, positionB);
    InsertIntoIndex(b, order, positionA);
}
