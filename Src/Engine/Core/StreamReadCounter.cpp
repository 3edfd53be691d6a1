/*
 * Passes reads on to a numbered stream and adds to the total only after a read has succeeded, so a
 * failed read leaves the count of the earlier ones unchanged.
 */
#include "Engine/Core/StreamReadCounter.h"

#include "Engine/Core/FileStream.h"

bool StreamReadCounter::Read(void* destination, int32_t count)
{
    if (count < 0 || ReadStream(mSlot, destination, count) != count)
        return false;
    mTotal += count;
    return true;
}

bool StreamReadCounter::SkipTag()
{
    if (SkipStreamTag(mSlot, 1) != 4)
        return false;
    mTotal += 4;
    return true;
}

bool StreamReadCounter::ReadString(char** text, int32_t maxLength)
{
    const int32_t got = ReadStreamStringBounded(mSlot, text, maxLength);
    if (got < 0)
        return false;
    mTotal += got;
    return true;
}
