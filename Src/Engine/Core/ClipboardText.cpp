#include "Engine/Core/ClipboardText.h"

#include "Engine/Core/CodePage.h"
#include "Engine/Core/Memory.h"
#include "Platform/Os/Os.h"

#include <cstring>

int32_t CopyTextToClipboard(const char* text)
{
    if (!text)
        return 0;
    // No byte of an ANSI text becomes more than 3 bytes of UTF-8.
    const size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX / 4))
        return 0;
    const int32_t capacity = int32_t(length * 3 + 1);
    char* utf8 = static_cast<char*>(AllocateMemory(capacity));
    if (!utf8)
        return 0;
    AnsiToUtf8(utf8, text, capacity);
    const bool ok = OsSetClipboardText(utf8);
    ReleaseMemory(utf8);
    return ok ? 1 : 0;
}

int32_t PasteTextFromClipboard(char* destination, int32_t n)
{
    if (!destination || n < 2)
        return 0;
    destination[0] = 0;
    // The UTF-8 form of n - 2 characters is at most four times as long.
    const int64_t capacity = int64_t(n) * 4 + 1;
    if (capacity > INT32_MAX)
        return 0;
    char* utf8 = static_cast<char*>(AllocateMemory(int32_t(capacity)));
    if (!utf8)
        return 0;
    int32_t result = 0;
    if (OsGetClipboardText(utf8, int32_t(capacity))) {
        Utf8ToAnsi(destination, utf8, n - 1);
        destination[n - 1] = 0;
        result = 1;
    }
    ReleaseMemory(utf8);
    return result;
}
