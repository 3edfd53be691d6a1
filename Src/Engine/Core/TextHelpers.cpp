/*
 * Works on zero-terminated 8-bit strings, for the most part in place in buffers the caller owns.
 * Search and replace share one byte matcher, while sorting and plain comparison share one bounded
 * comparer; both fold only the ASCII letters, so bytes from 0x80 up must be equal to match. Null
 * input is turned away or taken as an empty text before a byte is read.
 */
#include "Engine/Core/TextHelpers.h"

#include "Engine/Core/Memory.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

inline uint8_t FoldAscii(uint8_t c)
{
    return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c;
}

// Does not stop at a zero byte, so the caller must make sure that both sides hold `length` bytes;
// FindSubstring does so through its loop bound.
bool MatchesAt(const char* text, const char* pattern, size_t length, bool exact)
{
    for (size_t i = 0; i < length; ++i) {
        const uint8_t a = uint8_t(text[i]);
        const uint8_t b = uint8_t(pattern[i]);
        if (exact ? a != b : FoldAscii(a) != FoldAscii(b))
            return false;
    }
    return true;
}

// Compares ignoring case, within at most `limit` bytes (a text that fills its field unterminated).
int32_t CompareBounded(const char* a, const char* b, size_t limit)
{
    for (size_t i = 0; i < limit; ++i) {
        // Bytes are compared unsigned, so 0x80 and above sort after the ASCII characters.
        const uint8_t x = FoldAscii(uint8_t(a[i]));
        const uint8_t y = FoldAscii(uint8_t(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
    return 0;
}

inline bool IsWhite(char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

} // namespace

void AssignText(char** target, const char* text)
{
    if (!target)
        return;
    // The old string goes before the new text is read, so `text` must not point into it. When the
    // copy cannot be made, the target stays null.
    FreeAndNull(*target);
    if (!text)
        return;
    const size_t length = std::strlen(text);
    if (length >= size_t(INT32_MAX))
        return;
    char* copy = static_cast<char*>(AllocateMemory(int32_t(length + 1)));
    if (!copy)
        return;
    std::memcpy(copy, text, length + 1);
    *target = copy;
}

void CopyTextBounded(char* destination, const char* source, int32_t n)
{
    if (!destination || n < 0)
        return;
    // strncpy fills the rest of the n bytes with zeros after a short source, so nothing of the old
    // content remains; a source of n characters or more gets its end only from the line below.
    std::strncpy(destination, source ? source : "", size_t(n));
    destination[n] = 0;
}

void AppendTextBounded(char* destination, const char* source, int32_t n)
{
    if (!destination || n < 0)
        return;
    const size_t length = std::strlen(destination);
    // The destination must already be terminated. With n 5, "abc" has room for 2 more characters,
    // so appending "defg" gives "abcde".
    if (source && length < size_t(n))
        std::strncat(destination, source, size_t(n) - length);
    destination[n] = 0;
}

const char* FindSubstring(const char* text, const char* pattern, int32_t exact)
{
    if (!text || !pattern || !*text)
        return nullptr;
    const size_t textLength = std::strlen(text);
    const size_t patternLength = std::strlen(pattern);
    if (textLength < patternLength)
        return nullptr;
    // The last start is the one where the pattern still fits: 5 characters and a pattern of 2 give
    // the starts 0 to 3. An empty pattern matches at the first.
    for (size_t i = 0; i + patternLength <= textLength; ++i) {
        if (MatchesAt(text + i, pattern, patternLength, exact != 0))
            return text + i;
    }
    return nullptr;
}

void ReplaceSubstring(char* buffer, int32_t bufferSize, const char* pattern, const char* replacement,
                      int32_t all)
{
    if (!buffer || bufferSize <= 0 || !pattern || !*pattern)
        return;
    if (!replacement)
        replacement = "";
    const size_t keep = size_t(bufferSize - 1);
    // The work is done on a copy that may grow past the buffer; only the final copy back is cut.
    // strnlen keeps the read inside the buffer even when it holds no zero.
    std::string text(buffer, strnlen(buffer, keep));
    const size_t patternLength = std::strlen(pattern);
    const size_t replacementLength = std::strlen(replacement);
    size_t from = 0;
    // The search resumes after each replacement, so a replacement that holds the pattern cannot
    // make it run forever; what lies beyond the kept length cannot change the result.
    while (from < keep && from + patternLength <= text.size()) {
        const char* found = FindSubstring(text.c_str() + from, pattern, 0);
        if (!found)
            break;
        const size_t at = size_t(found - text.c_str());
        text.replace(at, patternLength, replacement);
        // With size 6, "aXbX" and "x" replaced by "xx" everywhere, the text becomes "axxbX" with
        // the search going on at 3, then "axxbxx"; the cut to 5 characters leaves "axxbx".
        from = at + replacementLength;
        if (!all)
            break;
    }
    const size_t length = text.size() < keep ? text.size() : keep;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

int32_t IsBlankString(const char* text)
{
    if (!text)
        return 1;
    for (; *text; ++text) {
        // The cast makes bytes from 0x80 up count as visible; as signed chars they would be
        // negative and pass as blank.
        if (uint8_t(*text) > ' ')
            return 0;
    }
    return 1;
}

// Stricter than IsBlankString: a control character such as 0x01 is blank there but not here.
int32_t IsBlankText(const char* text)
{
    if (!text)
        return 1;
    for (; *text; ++text) {
        if (!IsWhite(*text))
            return 0;
    }
    return 1;
}

int32_t IsAllDigits(const char* text)
{
    if (!text || !*text)
        return 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return 0;
    }
    return 1;
}

void TrimText(char* buffer, int32_t lineEnds)
{
    if (!buffer)
        return;
    size_t length = std::strlen(buffer);
    while (length > 0) {
        const char c = buffer[length - 1];
        if (c != ' ' && !(lineEnds && (c == '\n' || c == '\r')))
            break;
        --length;
    }
    // The end is cut first, so `length` is already the shortened one in the move below: "  ab "
    // goes from 5 to 4, and with 2 leading spaces 3 bytes move, the zero included.
    buffer[length] = 0;
    size_t start = 0;
    while (buffer[start] == ' ')
        ++start;
    if (start)
        std::memmove(buffer, buffer + start, length - start + 1);
}

void TrimLeft(char* buffer)
{
    if (!buffer)
        return;
    size_t start = 0;
    while (IsWhite(buffer[start]))
        ++start;
    // The ranges overlap, which memmove allows and memcpy does not.
    if (start)
        std::memmove(buffer, buffer + start, std::strlen(buffer + start) + 1);
}

void TrimRight(char* buffer)
{
    if (!buffer)
        return;
    size_t length = std::strlen(buffer);
    while (length > 0 && IsWhite(buffer[length - 1]))
        --length;
    buffer[length] = 0;
}

void CopyWithoutExtension(const char* source, char* destination)
{
    if (!destination)
        return;
    size_t i = 0;
    // Stops at the first dot, so "a.b.c" gives "a", where StripExtension gives "a.b". A null
    // source gives an empty text.
    for (; source && source[i] && source[i] != '.'; ++i)
        destination[i] = source[i];
    destination[i] = 0;
}

void StripExtension(char* buffer)
{
    if (!buffer || !*buffer)
        return;
    // The search starts at the second character, so ".cfg" stays whole.
    char* dot = std::strrchr(buffer + 1, '.');
    if (dot)
        *dot = 0;
}

void SortRecordsByText(void* records, int32_t count, int32_t recordSize, int32_t textOffset)
{
    if (!records || count < 2 || recordSize <= 0 || textOffset < 0 || textOffset >= recordSize)
        return;
    auto* base = static_cast<char*>(records);
    char* swap = static_cast<char*>(AllocateMemory(recordSize));
    if (!swap)
        return;
    // Bubble sort: stable, and the lists it sorts are short.
    for (int32_t end = count - 1; end > 0; --end) {
        bool swapped = false;
        for (int32_t i = 0; i < end; ++i) {
            // Widened before the multiplication, so that a large list does not overflow 32 bits.
            // Records are moved as raw bytes and must bear that.
            char* a = base + intptr_t(i) * recordSize;
            char* b = a + recordSize;
            // Only a strictly greater text is swapped, which keeps equal ones in their order. The
            // limit ends the comparison at the end of the record.
            if (CompareBounded(a + textOffset, b + textOffset, size_t(recordSize - textOffset)) > 0) {
                std::memcpy(swap, a, size_t(recordSize));
                std::memcpy(a, b, size_t(recordSize));
                std::memcpy(b, swap, size_t(recordSize));
                swapped = true;
            }
        }
        // A pass without a swap proves the order: "b", "A", "c" is sorted after the first pass,
        // and the second ends the loop.
        if (!swapped)
            break;
    }
    ReleaseMemory(swap);
}

uint32_t FillWords(uint32_t* destination, uint32_t value, int32_t count)
{
    for (int32_t i = 0; destination && i < count; ++i)
        destination[i] = value;
    return value;
}

uint8_t ToUpperChar(uint8_t c)
{
    // The upper range maps 0xF0 to 0xD0, for instance; FoldAscii leaves those bytes alone.
    if ((c >= 'a' && c <= 'z') || c >= 0xF0)
        return uint8_t(c - 32);
    return c;
}

int32_t CompareTextIgnoringCase(const char* a, const char* b)
{
    return CompareBounded(a ? a : "", b ? b : "", SIZE_MAX);
}
