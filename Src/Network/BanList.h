#pragma once
// The host's list of banned addresses: 2,048 bytes of text, each entry ";" and an address. An
// address is banned when it is one of the entries, as a whole; removing one keeps every other
// entry with its separator.

#include <cstdint>

class BanList {
public:
    static constexpr int32_t kBytes = 2048;

    void Clear() { mText[0] = 0; }
    // Adds the address unless it is listed already; true when it is listed afterwards, false for
    // an address that cannot be an entry (empty, holding ";" or a control character) or that no
    // longer fits.
    bool Add(const char* address);
    // Removes the address's entry; false when it is not listed.
    bool Remove(const char* address);
    bool Contains(const char* address) const;
    const char* Text() const { return mText; }

private:
    // The entry's ";" in the list, or null.
    char* Find(const char* address);

    char mText[kBytes] = {};
};
