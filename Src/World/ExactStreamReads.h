#pragma once
// Reads of a saved block that must come whole from a numbered stream: each adds its bytes to the
// block's running total, and a short read (the stream ended) makes it, and every later one, fail.

#include "Engine/Core/FileStream.h"

#include <cstdint>

struct ExactStreamReads {
    int32_t slot;
    int64_t total = 0;
    bool failed = false;

    bool Read(void* destination, int64_t count)
    {
        if (failed || count < 0 || count > INT32_MAX)
            return !(failed = true);
        const int32_t got = count ? ReadStream(slot, destination, int32_t(count)) : 0;
        total += got > 0 ? got : 0;
        failed = got != count;
        return !failed;
    }
    template <typename T>
    bool Value(T& value)
    {
        return Read(&value, int64_t(sizeof value));
    }
    // A section tag: skipped unread, counted for the loading bar.
    bool Tag()
    {
        if (failed)
            return false;
        const int32_t got = SkipStreamTag(slot, 1);
        total += got > 0 ? got : 0;
        failed = got != 4;
        return !failed;
    }
};
