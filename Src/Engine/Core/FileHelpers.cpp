/*
 * Tests a file's existence and length by name; failures give 0, so a length of 0 may mean an empty
 * file, and larger lengths stop at INT32_MAX.
 */
#include "Engine/Core/FileHelpers.h"

#include "Platform/Os/Os.h"

#include <climits>
#include <cstring>

namespace {
constexpr size_t kMaxNameLength = 399;
}

int32_t FileExists(const char* fileName)
{
    if (!fileName || std::strlen(fileName) > kMaxNameLength)
        return 0;
    return OsFileExists(fileName) ? 1 : 0;
}

int32_t GetFileLengthByName(const char* fileName)
{
    const int32_t fd = OsOpenFileRead(fileName);
    if (fd < 0)
        return 0;
    const int64_t length = OsFileLength(fd);
    OsCloseFile(fd);
    return length < 0 ? 0 : length > INT32_MAX ? INT32_MAX : int32_t(length);
}
