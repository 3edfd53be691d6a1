#pragma once
// The id-indexed record collection behind every game database. Ids are small integers from 1,
// handed out lowest-free-first from a bitmap, and stay valid for a record's life; id 0 means no
// record. Records are of one fixed size, stored inline, or of variable size, each a heap copy with
// a 16-bit length. Besides the id order (order 0) a collection keeps up to three orders, each a
// doubly linked list sorted by a 32-bit key; order 1 is the insertion order. Walks by position use
// a cursor per order, so a forward walk costs one step per record.
//
// The saved form (Save/Load through the numbered file streams) is part of every saved game and is
// kept byte for byte. A variable record's slot is 6 bytes there and here: 4 address bytes (always
// written as zero; the live pointer is held beside the slot) and the uint16 length.
//
// Main thread only.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One node of an order, per id: its key and its neighbours' ids (0 = none).
struct FlexIndexNode {
    int32_t key;
    int32_t previous;
    int32_t next;
};
#pragma pack(pop)
static_assert(sizeof(FlexIndexNode) == 12);

constexpr int32_t kFlexOrderCount = 4;      // order 0 (ids) and orders 1..3
constexpr int32_t kFlexVariableSlot = 6;    // address bytes and uint16 length
constexpr int32_t kFlexMaxVariableRecord = 65535;
constexpr int32_t kFlexNoCursor = -16;
constexpr int32_t kFlexFirstOrderKey = 11000;
constexpr int32_t kFlexOrderKeyStep = 1000;
// A saved form that asks for more is refused as damaged.
constexpr int32_t kFlexMaxCapacity = 1 << 24;
constexpr int64_t kFlexMaxStorageBytes = int64_t(1) << 30;

// Slots are held in pages of this many, each made when one of its slots is first used, so the
// memory of a collection follows the records it holds rather than its capacity.
constexpr int32_t kFlexPageShift = 4;
constexpr int32_t kFlexPageSlots = 1 << kFlexPageShift;

// Bytes of the free bitmap of a capacity: a bit per id slot, id 0 included, and a spare byte when
// the capacity is a multiple of 8, as the saved form has it.
inline int64_t FlexBitmapBytes(int32_t capacity)
{
    return (int64_t(capacity) + 8) / 8;
}

class flexarray {
public:
    // Sets up the layout and grows to the initial capacity (Init).
    flexarray(int32_t fixed, int32_t recordSize, int32_t initialCapacity, int32_t growthStep,
              int32_t order1, int32_t order2, int32_t order3);
    // Leaves the collection empty and without layout; a derived database calls Init itself.
    flexarray();
    // Clears through the base RemoveRecord: a database that owns data behind its records clears
    // itself in its own destructor first.
    virtual ~flexarray();
    flexarray(const flexarray&) = delete;
    flexarray& operator=(const flexarray&) = delete;

    // Stores the layout (record size 6 for variable records), forgets every record without
    // freeing anything, and grows to the initial capacity.
    void Init(int32_t fixed, int32_t recordSize, int32_t initialCapacity, int32_t growthStep,
              int32_t order1, int32_t order2, int32_t order3);

    // Removes every record through RemoveRecord, lowest id first, and frees the storage: capacity
    // 0, order-1 key counter 0. The layout stays.
    virtual void ClearAll();
    // The id of a new record. Variable records copy `size` bytes (at most 65,535; a larger size
    // adds nothing and gives 0); fixed ones copy a whole record, or keep the slot's bytes when
    // `data` is null. Keys for orders 2 and 3 come from the caller.
    virtual int32_t AddRecord(const void* data, int32_t size, int32_t key2, int32_t key3);
    // Frees a variable record's data, unlinks the id from the orders and frees the id.
    virtual void RemoveRecord(int32_t id);

    int32_t Count() const { return mCount; }
    int32_t IsUsed(int32_t id) const { return IsFree(id) ? 0 : 1; }
    int32_t IsFree(int32_t id) const
    {
        return id <= 0 || id >= mCapacity || (mFreeBits[id >> 3] & (1 << (id & 7))) != 0;
    }
    // Fixed: the record's slot; variable: its data. Null for id 0, ids out of range and free ids.
    void* GetById(int32_t id) const
    {
        if (IsFree(id))
            return nullptr;
        return mFixed ? static_cast<void*>(Slot(id)) : DataOf(id);
    }
    // Bytes of a variable record's data (0 for fixed collections and ids not in use).
    int32_t GetLength(int32_t id) const;

    // The id at position n (0-based) of an order, 0 when there is none.
    int32_t IdAt(int32_t n, int32_t order);
    void* GetRecordAt(int32_t n) { return GetById(IdAt(n, 0)); }
    // 0-based position of the id in the order; 0 for an id not in use.
    int32_t PositionOf(int32_t id, int32_t order);
    // The id's key in order 1; 0 when it is not in use or order 1 is not kept.
    int32_t GetIndexKey(int32_t id) const;
    void SetIndexKey(int32_t id, int32_t key);
    // Takes both positions in the order, then links a with b's position as its key and b with a's.
    void SwapInIndex(int32_t a, int32_t b, int32_t order);
    // Links the id into order 1..3 by key, after every equal key; order 0 needs no links.
    void InsertIntoIndex(int32_t id, int32_t order, int32_t key);
    void UnlinkFromIndex(int32_t id, int32_t order);
    void Grow(int32_t n);

    // Writes the saved form; a padded record size above the record size pads each fixed record
    // with zeros (callers pass 0). Result: the capacity.
    int32_t Save(int32_t slot, int32_t paddedRecordSize);
    // Replaces the whole content by a saved form; `storedRecordSize` (0: as in memory) reads
    // shorter records of an older form into the start of zeroed slots. Result: the bytes read, or
    // -1 when the saved form is damaged or of another layout; the collection is then empty.
    int32_t Load(int32_t slot, int32_t storedRecordSize);

    // The saved block of a database: int32 tag `start`, the saved form, tag `records`, tag `end`.
    struct BlockTags {
        int32_t start, records, end;
    };
    int32_t SaveTagged(int32_t slot, int32_t paddedRecordSize, BlockTags tags);
    // Result: the bytes read, or -1 when a tag is not the expected one or the saved form is damaged.
    int32_t LoadTagged(int32_t slot, int32_t storedRecordSize, BlockTags tags);

    int32_t IsFixed() const { return mFixed; }
    int32_t RecordSize() const { return mRecordSize; }
    int32_t Capacity() const { return mCapacity; }
    int32_t GrowthStep() const { return mGrowthStep; }
    int32_t InitialCapacity() const { return mInitialCapacity; }
    int32_t KeyCounter() const { return mKeyCounter; }
    int32_t HasOrder(int32_t order) const { return ValidOrder(order) ? mPresent[order] : 0; }

protected:
    bool ValidOrder(int32_t order) const { return order >= 0 && order < kFlexOrderCount; }
    bool LinkedOrder(int32_t order) const { return order >= 1 && order < kFlexOrderCount && mPresent[order]; }
    void InvalidateCursors();
    int32_t FindFreeId();
    // Frees everything without calling RemoveRecord and leaves capacity 0.
    void FreeStorage();
    bool CheckOrderLinks(int32_t order) const;
    // The slot of an id whose page exists, and a variable record's data pointer beside it.
    uint8_t* Slot(int32_t id) const
    {
        return mPages[id >> kFlexPageShift] + size_t(id & (kFlexPageSlots - 1)) * size_t(mRecordSize);
    }
    void*& DataOf(int32_t id) const
    {
        return reinterpret_cast<void**>(mPages[id >> kFlexPageShift] + PageDataOffset())[id & (kFlexPageSlots - 1)];
    }
    size_t PageDataOffset() const { return (size_t(kFlexPageSlots) * size_t(mRecordSize) + 7) & ~size_t(7); }
    // Makes the page of an id below the capacity (zeroed); false without memory.
    bool EnsurePage(int32_t id);

    int32_t mFixed = 1;
    int32_t mRecordSize = 0;
    int32_t mInitialCapacity = 0;
    int32_t mGrowthStep = 0;
    int32_t mCapacity = 0;
    int32_t mCount = 0;
    int32_t mKeyCounter = 0;
    int32_t mPresent[kFlexOrderCount] = {1, 0, 0, 0};
    uint8_t** mPages = nullptr; // one per kFlexPageSlots ids, null until a slot of it is used
    uint8_t* mFreeBits = nullptr;
    FlexIndexNode* mNodes[kFlexOrderCount] = {};
    int32_t mHeads[kFlexOrderCount] = {};
    int32_t mTails[kFlexOrderCount] = {};
    int32_t mCursorPositions[kFlexOrderCount] = {kFlexNoCursor, kFlexNoCursor, kFlexNoCursor, kFlexNoCursor};
    int32_t mCursorIds[kFlexOrderCount] = {};
};
