/*
 * Converts texts between the 8-bit code page in force, UTF-16LE and UTF-8, and picks that code
 * page from the language settings. The public conversions check their arguments and keep room for
 * the terminator, then pass through Convert, which takes a cached iconv handle from ConverterFor
 * and replaces what iconv refuses. SetAnsiCodePage only changes one shared number; a thread
 * notices at its next conversion in a direction and reopens that converter then.
 */
#include "Engine/Core/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int32_t giCodePageClass = kCodePagePlain;

namespace {

int32_t gAnsiCodePage = 1252;

// One converter pair per thread and direction, reopened when the code page changes, so that the
// conversions allocate nothing once they run.
struct Converter {
    // iconv_open reports failure with -1, so that value doubles as "not open"; 0 is a valid handle
    // as far as this code knows.
    int32_t codePage = 0;
    iconv_t handle = reinterpret_cast<iconv_t>(-1);
};

enum Direction { kAnsiToWide, kWideToAnsi, kAnsiToUtf8, kUtf8ToAnsi, kDirectionCount };

struct ThreadConverters {
    Converter converters[kDirectionCount];
    // Runs at thread exit, as the table is thread_local.
    ~ThreadConverters()
    {
        for (Converter& c : converters) {
            if (c.handle != reinterpret_cast<iconv_t>(-1))
                iconv_close(c.handle);
        }
    }
};

iconv_t ConverterFor(Direction direction)
{
    thread_local ThreadConverters table;
    Converter& c = table.converters[direction];
    // A failed open leaves the handle at -1, so it is tried again at the next call.
    if (c.codePage == gAnsiCodePage && c.handle != reinterpret_cast<iconv_t>(-1))
        return c.handle;
    if (c.handle != reinterpret_cast<iconv_t>(-1))
        iconv_close(c.handle);
    char ansi[16];
    std::snprintf(ansi, sizeof ansi, "CP%d", int(gAnsiCodePage));
    switch (direction) {
    // iconv_open takes the target encoding first. Naming the byte order (LE) keeps iconv from
    // writing a byte order mark.
    case kAnsiToWide: c.handle = iconv_open("UTF-16LE", ansi); break;
    case kWideToAnsi: c.handle = iconv_open(ansi, "UTF-16LE"); break;
    case kAnsiToUtf8: c.handle = iconv_open("UTF-8", ansi); break;
    default: c.handle = iconv_open(ansi, "UTF-8"); break;
    }
    c.codePage = gAnsiCodePage;
    return c.handle;
}

// The bytes of the source character at `s` (one character that does not convert is replaced whole).
size_t CharacterBytes(Direction direction, const char* s, size_t left)
{
    size_t n = 1;
    switch (direction) {
    case kUtf8ToAnsi:
        // Continuation bytes look like 10xxxxxx: for E2 82 AC the count runs from 1 to 3, so the
        // character becomes one "?" and not three.
        while (n < left && (uint8_t(s[n]) & 0xC0) == 0x80)
            ++n;
        break;
    case kWideToAnsi: {
        // A high surrogate such as 0xD83D takes its partner along (4 bytes); other units are 2
        // bytes.
        const uint16_t unit = uint16_t(uint8_t(s[0]) | uint8_t(left > 1 ? s[1] : 0) << 8);
        n = unit >= 0xD800 && unit <= 0xDBFF ? 4 : 2;
        break;
    }
    default:
        if (IsLeadByte(gAnsiCodePage, uint8_t(s[0])))
            n = 2;
        break;
    }
    // A character cut off at the end yields only the bytes left, or sourceLeft would wrap below
    // zero.
    return n < left ? n : left;
}

// Converts `inBytes` bytes into at most `outBytes` bytes; a character that does not convert
// becomes `replacement`. Result: bytes written.
size_t Convert(Direction direction, const char* in, size_t inBytes, char* out, size_t outBytes,
               const char* replacement, size_t replacementBytes)
{
    iconv_t handle = ConverterFor(direction);
    if (handle == reinterpret_cast<iconv_t>(-1))
        return 0;
    // The handle is reused, so any shift state left by the previous text is reset first.
    iconv(handle, nullptr, nullptr, nullptr, nullptr);
    char* source = const_cast<char*>(in);
    size_t sourceLeft = inBytes;
    char* target = out;
    size_t targetLeft = outBytes;
    // iconv moves both pointers up to the character it refuses, so each round resumes there: "A",
    // a bad byte, "B" gives "A?B".
    while (sourceLeft > 0) {
        if (iconv(handle, &source, &sourceLeft, &target, &targetLeft) != size_t(-1))
            break;
        // With the output full the text ends after the last whole character.
        if (errno == E2BIG || targetLeft < replacementBytes)
            break;
        // EILSEQ or EINVAL: replace one unit and go on.
        std::memcpy(target, replacement, replacementBytes);
        target += replacementBytes;
        targetLeft -= replacementBytes;
        const size_t skip = CharacterBytes(direction, source, sourceLeft);
        source += skip;
        sourceLeft -= skip;
    }
    return size_t(target - out);
}

// Between two 8-bit encodings, into at most capacity - 1 bytes, zero-terminated.
int32_t ConvertNarrow(Direction direction, char* destination, const char* source, int32_t capacity)
{
    if (!destination || capacity <= 0)
        return 0;
    source = source ? source : "";
    // Without a converter Convert returns 0 and the destination becomes the empty text.
    const size_t bytes = Convert(direction, source, std::strlen(source), destination, size_t(capacity - 1), "?", 1);
    destination[bytes] = 0;
    return int32_t(bytes);
}

size_t WideLength(const uint16_t* text)
{
    size_t n = 0;
    while (text[n])
        ++n;
    return n;
}

} // namespace

int32_t ChooseAnsiCodePage(int32_t codePageClass, const char* languageFolder, int32_t languageId)
{
    switch (codePageClass) {
    case kCodePageCentralEuropean: return 1250;
    case kCodePageCyrillic: return 1251;
    case kCodePageDoubleByte: break;
    default: return 1252;
    }
    if (languageFolder && std::strcmp(languageFolder, "japan") == 0)
        return 932;
    // The low ten bits are the primary language, the rest the sublanguage: 0x0804 gives 0x04 and
    // 2, hence 936; 0x0404 gives 0x04 and 1, hence 950.
    switch (languageId & 0x3FF) {
    case 0x11: return 932;
    case 0x12: return 949;
    case 0x04: {
        const int32_t sub = languageId >> 10;
        return sub == 2 || sub == 4 ? 936 : 950; // China and Singapore write simplified
    }
    default: return 936;
    }
}

void SetAnsiCodePage(int32_t codePage)
{
    gAnsiCodePage = codePage;
}

int32_t GetAnsiCodePage()
{
    return gAnsiCodePage;
}

int32_t IsLeadByte(int32_t codePage, uint8_t c)
{
    switch (codePage) {
    // The gap from 0xA0 to 0xDF holds the single-byte katakana.
    case 932: return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950: return c >= 0x81 && c <= 0xFE;
    default: return 0;
    }
}

int32_t ToWide(uint16_t* destination, const char* source, int32_t length)
{
    if (!destination)
        return 0;
    if (!source)
        source = "";
    const size_t sourceLength = std::strlen(source);
    // A negative length means the caller vouches for room for the source length plus the zero.
    if (length < 0)
        length = int32_t(sourceLength + 1);
    if (length == 0)
        return 0;
    const uint16_t question = '?';
    // Convert counts bytes: a length of 10 leaves 9 units, or 18 bytes.
    const size_t bytes = Convert(kAnsiToWide, source, sourceLength, reinterpret_cast<char*>(destination),
                                 size_t(length - 1) * 2, reinterpret_cast<const char*>(&question), 2);
    const size_t characters = bytes / 2;
    destination[characters] = 0;
    return int32_t(characters);
}

// The length counts bytes here, so with a double-byte code page a length of 4 holds one two-byte
// character, not two, plus the zero.
int32_t ToNarrow(char* destination, const uint16_t* source, int32_t length)
{
    if (!destination)
        return 0;
    static const uint16_t kEmpty[1] = {0};
    if (!source)
        source = kEmpty;
    const size_t sourceLength = WideLength(source);
    if (length < 0)
        length = int32_t(sourceLength + 1);
    if (length == 0)
        return 0;
    const size_t bytes = Convert(kWideToAnsi, reinterpret_cast<const char*>(source), sourceLength * 2,
                                 destination, size_t(length - 1), "?", 1);
    destination[bytes] = 0;
    return int32_t(bytes);
}

int32_t AnsiToUtf8(char* destination, const char* source, int32_t capacity)
{
    return ConvertNarrow(kAnsiToUtf8, destination, source, capacity);
}

int32_t Utf8ToAnsi(char* destination, const char* source, int32_t capacity)
{
    return ConvertNarrow(kUtf8ToAnsi, destination, source, capacity);
}
