// The saved form of a flexarray, little-endian through the numbered file streams:
//   fixed flag, record size, initial capacity, growth step, capacity, count, order-1 key counter;
//   for orders 0..3: present flag, head, tail, and for kept orders 1..3 the capacity's nodes;
//   the free bitmap, (capacity + 8) / 8 bytes; then each record in use by ascending id (fixed: the
//   slot; variable: the 6-byte slot, the uint16 length again and the data).
// Loading trusts nothing: the layout must be the collection's, the sizes must fit, and every link
// and the bitmap must agree with the count. What it allocates follows the bytes the stream holds:
// the nodes and the bitmap as they arrive, a page of slots only for a record that is read.
#include "Engine/Core/FlexArray.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"

#include <cstring>
#include <vector>

namespace {

void WriteInt(int32_t slot, int32_t value)
{
    WriteStream(slot, &value, 4);
}

// Reads exactly `count` bytes and adds them to the total; false when the stream has fewer.
bool ReadExact(int32_t slot, void* destination, int64_t count, int64_t& total)
{
    if (count > INT32_MAX)
        return false;
    if (count == 0)
        return true;
    const int32_t got = ReadStream(slot, destination, int32_t(count));
    if (got > 0)
        total += got;
    return got == count;
}

// Reads exactly `count` bytes into `out`, which grows a chunk at a time as the bytes arrive, so a
// count that the stream cannot back allocates no more than the stream holds.
bool ReadGrowing(int32_t slot, std::vector<uint8_t>& out, int64_t count, int64_t& total)
{
    constexpr int64_t kChunk = 64 * 1024;
    out.clear();
    while (int64_t(out.size()) < count) {
        const int64_t at = int64_t(out.size());
        const int64_t chunk = count - at < kChunk ? count - at : kChunk;
        out.resize(size_t(at + chunk));
        if (!ReadExact(slot, out.data() + at, chunk, total))
            return false;
    }
    return true;
}

bool ReadInt(int32_t slot, int32_t& value, int64_t& total)
{
    return ReadExact(slot, &value, 4, total);
}

} // namespace

int32_t flexarray::Save(int32_t slot, int32_t paddedRecordSize)
{
    WriteInt(slot, mFixed);
    WriteInt(slot, mRecordSize);
    WriteInt(slot, mInitialCapacity);
    WriteInt(slot, mGrowthStep);
    WriteInt(slot, mCapacity);
    WriteInt(slot, mCount);
    WriteInt(slot, mKeyCounter);
    for (int32_t order = 0; order < kFlexOrderCount; ++order) {
        WriteInt(slot, mPresent[order]);
        WriteInt(slot, order == 0 ? 0 : mHeads[order]);
        WriteInt(slot, order == 0 ? 0 : mTails[order]);
        if (order > 0 && mPresent[order] && mCapacity > 0)
            WriteStream(slot, mNodes[order], int32_t(sizeof(FlexIndexNode)) * mCapacity);
    }
    if (mCapacity > 0) {
        WriteStream(slot, mFreeBits, int32_t(FlexBitmapBytes(mCapacity)));
    } else {
        const uint8_t allFree = 0xFF; // a cleared collection holds no bitmap; its one byte says "free"
        WriteStream(slot, &allFree, 1);
    }

    static const uint8_t kZeros[256] = {};
    for (int32_t id = 1; id < mCapacity; ++id) {
        if (IsFree(id))
            continue;
        const uint8_t* stored = Slot(id);
        if (mFixed) {
            WriteStream(slot, stored, mRecordSize);
            for (int32_t pad = paddedRecordSize - mRecordSize; pad > 0; pad -= int32_t(sizeof kZeros))
                WriteStream(slot, kZeros, pad < int32_t(sizeof kZeros) ? pad : int32_t(sizeof kZeros));
        } else {
            // The address bytes are never read back; they are written as zero.
            uint8_t record[kFlexVariableSlot] = {};
            std::memcpy(record + 4, stored + 4, 2);
            WriteStream(slot, record, kFlexVariableSlot);
            WriteStream(slot, record + 4, 2);
            WriteStream(slot, DataOf(id), GetLength(id));
        }
    }
    return mCapacity;
}

bool flexarray::CheckOrderLinks(int32_t order) const
{
    // Every id in use exactly once, from head to tail, linked both ways, keys ascending.
    const FlexIndexNode* nodes = mNodes[order];
    if (mCount == 0)
        return mHeads[order] == 0 && mTails[order] == 0;
    std::vector<uint8_t> seen(size_t(mCapacity), 0);
    int32_t previous = 0;
    int32_t id = mHeads[order];
    for (int32_t step = 0; step < mCount; ++step) {
        if (IsFree(id) || seen[size_t(id)] || nodes[id].previous != previous)
            return false;
        if (previous && nodes[id].key < nodes[previous].key)
            return false;
        seen[size_t(id)] = 1;
        previous = id;
        id = nodes[id].next;
    }
    return id == 0 && previous == mTails[order];
}

int32_t flexarray::Load(int32_t slot, int32_t storedRecordSize)
{
    const int32_t recordSize = mRecordSize;
    const int32_t fixed = mFixed;
    const int32_t initialCapacity = mInitialCapacity;
    const int32_t growthStep = mGrowthStep;
    ClearAll();

    int64_t total = 0;
    auto fail = [&](const char* why) {
        LogLine("Saved collection refused:");
        LogLine(why);
        FreeStorage();
        mFixed = fixed;
        mRecordSize = recordSize;
        mInitialCapacity = initialCapacity;
        mGrowthStep = growthStep;
        return -1;
    };

    int32_t header[7];
    for (int32_t& value : header) {
        if (!ReadInt(slot, value, total))
            return fail("the stream ends in the header");
    }
    const int32_t fileFixed = header[0];
    const int32_t fileRecordSize = header[1];
    const int32_t capacity = header[4];
    const int32_t count = header[5];

    // The layout must be this collection's: only the initial capacity and the growth step may
    // differ, and an older, shorter record is read only into a fixed slot that can hold it.
    if (fileFixed != fixed)
        return fail("fixed and variable records differ");
    int32_t readSize = recordSize;
    if (storedRecordSize > 0) {
        if (!fixed || storedRecordSize > recordSize)
            return fail("the stored record size does not fit the slots");
        readSize = storedRecordSize;
    } else if (fileRecordSize != recordSize) {
        return fail("the record size differs");
    }
    // Later growth goes by these two: they are bounded like the capacity.
    if (header[2] < 0 || header[3] < 0 || header[2] > kFlexMaxCapacity || header[3] > kFlexMaxCapacity)
        return fail("initial capacity or growth step out of bounds");
    if (capacity < 0 || capacity > kFlexMaxCapacity ||
        int64_t(capacity) * recordSize > kFlexMaxStorageBytes)
        return fail("capacity out of bounds");
    if (count < 0 || (count > 0 && count >= capacity))
        return fail("count out of bounds");

    // The orders' nodes and the bitmap are read before anything is allocated for the capacity, in
    // chunks that grow only with what the stream really holds: a damaged capacity costs no more
    // memory than the stream's own bytes.
    std::vector<uint8_t> nodes[kFlexOrderCount];
    int32_t heads[kFlexOrderCount] = {};
    int32_t tails[kFlexOrderCount] = {};
    for (int32_t order = 0; order < kFlexOrderCount; ++order) {
        int32_t present = 0;
        if (!ReadInt(slot, present, total) || !ReadInt(slot, heads[order], total) ||
            !ReadInt(slot, tails[order], total))
            return fail("the stream ends in the orders");
        if ((present ? 1 : 0) != mPresent[order])
            return fail("the kept orders differ");
        if (order > 0 && present &&
            !ReadGrowing(slot, nodes[order], int64_t(capacity) * int64_t(sizeof(FlexIndexNode)), total))
            return fail("the stream ends in the nodes");
    }
    std::vector<uint8_t> bitmap;
    if (!ReadGrowing(slot, bitmap, capacity > 0 ? FlexBitmapBytes(capacity) : 1, total))
        return fail("the stream ends in the bitmap");

    mInitialCapacity = header[2];
    mGrowthStep = header[3];
    Grow(capacity);
    if (mCapacity != capacity)
        return fail("no memory for the capacity");
    mKeyCounter = header[6];
    for (int32_t order = 1; order < kFlexOrderCount; ++order) {
        if (!mPresent[order])
            continue;
        mHeads[order] = heads[order];
        mTails[order] = tails[order];
        if (!nodes[order].empty())
            std::memcpy(mNodes[order], nodes[order].data(), nodes[order].size());
    }
    const int64_t bitmapBytes = FlexBitmapBytes(capacity);
    if (capacity > 0) {
        std::memcpy(mFreeBits, bitmap.data(), size_t(bitmapBytes));
        // Id 0 and the bits past the capacity always read as free.
        mFreeBits[0] |= 1;
        for (int64_t bit = capacity; bit < bitmapBytes * 8; ++bit)
            mFreeBits[bit >> 3] |= uint8_t(1 << (bit & 7));
    }
    int32_t used = 0;
    for (int32_t id = 1; id < capacity; ++id)
        used += IsFree(id) ? 0 : 1;
    if (used != count)
        return fail("the bitmap disagrees with the count");
    mCount = count;
    for (int32_t order = 1; order < kFlexOrderCount; ++order) {
        if (mPresent[order] && !CheckOrderLinks(order))
            return fail("an order's links are damaged");
    }

    for (int32_t id = 1; id < capacity; ++id) {
        if (IsFree(id))
            continue;
        // A page is made only for a record the stream goes on to hold.
        if (!EnsurePage(id))
            return fail("no memory for a record");
        uint8_t* stored = Slot(id);
        if (readSize != recordSize) {
            std::memset(stored, 0, size_t(recordSize));
            if (!ReadExact(slot, stored, readSize, total))
                return fail("the stream ends in a record");
            continue;
        }
        if (!ReadExact(slot, stored, recordSize, total))
            return fail("the stream ends in a record");
        if (fixed)
            continue;
        uint16_t length = 0;
        if (!ReadExact(slot, &length, 2, total))
            return fail("the stream ends in a record");
        std::memset(stored, 0, 4);
        std::memcpy(stored + 4, &length, 2);
        void*& data = DataOf(id);
        data = AllocateMemory(length);
        if (!data)
            return fail("no memory for a record");
        if (!ReadExact(slot, data, length, total))
            return fail("the stream ends in a record");
    }
    InvalidateCursors();
    return int32_t(total);
}

namespace {

// One int32 section tag of a saved block, which must be the expected one.
int32_t ReadBlockTag(int32_t slot, int32_t expected, bool& ok)
{
    int32_t tag = 0;
    const int32_t read = ReadStream(slot, &tag, 4);
    ++giLoadProgressCounter;
    if (read != 4 || tag != expected)
        ok = false;
    return read < 0 ? 0 : read;
}

} // namespace

int32_t flexarray::SaveTagged(int32_t slot, int32_t paddedRecordSize, BlockTags tags)
{
    WriteStreamTag(slot, tags.start);
    const int32_t capacity = Save(slot, paddedRecordSize);
    WriteStreamTag(slot, tags.records);
    WriteStreamTag(slot, tags.end);
    return capacity;
}

int32_t flexarray::LoadTagged(int32_t slot, int32_t storedRecordSize, BlockTags tags)
{
    bool ok = true;
    int32_t bytes = ReadBlockTag(slot, tags.start, ok);
    const int32_t records = ok ? Load(slot, storedRecordSize) : -1;
    if (records < 0)
        return -1;
    bytes += records;
    bytes += ReadBlockTag(slot, tags.records, ok);
    bytes += ReadBlockTag(slot, tags.end, ok);
    return ok ? bytes : -1;
}
