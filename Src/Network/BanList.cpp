/*
 * Keeps the banned addresses as entries of one text and edits it in place. Add, Remove and
 * Contains all rely on the same search, which ignores letter case and returns the entry's
 * separator, the point where a removal begins.
 */
#include "Network/BanList.h"

#include "Engine/Core/TextHelpers.h"

#include <cstring>

namespace {

bool IsEntryText(const char* address)
{
    if (!address || !*address)
        return false;
    for (const char* c = address; *c; ++c)
        if (*c == ';' || uint8_t(*c) < ' ')
            return false;
    return true;
}

} // namespace

char* BanList::Find(const char* address)
{
    if (!IsEntryText(address))
        return nullptr;
    const size_t length = std::strlen(address);
    for (char* entry = std::strchr(mText, ';'); entry; entry = std::strchr(entry + 1, ';')) {
        const char* end = std::strchr(entry + 1, ';');
        const size_t entryLength = end ? size_t(end - entry - 1) : std::strlen(entry + 1);
        // Comparing lengths first keeps "abc" from matching the entry "abcd".
        if (entryLength != length)
            continue;
        char text[kBytes];
        std::memcpy(text, entry + 1, entryLength);
        text[entryLength] = 0;
        if (CompareTextIgnoringCase(text, address) == 0)
            return entry;
    }
    return nullptr;
}

bool BanList::Contains(const char* address) const
{
    return const_cast<BanList*>(this)->Find(address) != nullptr;
}

bool BanList::Add(const char* address)
{
    if (!IsEntryText(address))
        return false;
    if (Find(address))
        return true;
    const size_t used = std::strlen(mText);
    const size_t length = std::strlen(address);
    // The two ones are the separator and the terminator: with 2,040 bytes used, an address of 6
    // characters still fits.
    if (used + 1 + length + 1 > sizeof mText)
        return false;
    mText[used] = ';';
    std::memcpy(mText + used + 1, address, length + 1);
    return true;
}

bool BanList::Remove(const char* address)
{
    char* entry = Find(address);
    if (!entry)
        return false;
    const char* rest = std::strchr(entry + 1, ';');
    // The extra byte moves the terminator along: ";a;b;c" without b becomes ";a;c". A last entry
    // is simply cut off.
    if (rest)
        std::memmove(entry, rest, std::strlen(rest) + 1);
    else
        *entry = 0;
    return true;
}
