#pragma once
// Reads of a saved block through a numbered stream that add up the bytes they took and fail at the
// first short one, so that a loader can give up on a truncated or damaged block in one place.

#include <cstdint>

class StreamReadCounter {
public:
    explicit StreamReadCounter(int32_t slot) : mSlot(slot) {}

    // Exactly `count` bytes; false when the stream ends first.
    bool Read(void* destination, int32_t count);
    // One value of fixed width.
    template <typename T>
    bool ReadValue(T& value)
    {
        return Read(&value, int32_t(sizeof value));
    }
    // A section tag, skipped unchecked.
    bool SkipTag();
    // A length-prefixed string of at most `maxLength` characters, on the heap (freed by the caller,
    // also on failure when it was set).
    bool ReadString(char** text, int32_t maxLength);
    // The bytes taken so far.
    int32_t Total() const { return mTotal; }
    // Adds bytes a caller read otherwise.
    void Add(int32_t count) { mTotal += count; }

private:
    int32_t mSlot;
    int32_t mTotal = 0;
};
