/*
 * Lists the type files of a folder, reads them through a stream slot and reports the refused ones.
 * A TypeFileStream takes its slot and file size when constructed and gives the slot back when
 * destroyed. In between, the successful reads advance mRead, and Read and ReadRecord compare the
 * bytes remaining with what they need before they touch the stream.
 */
#include "Economy/TypeFiles.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Platform/Os/Os.h"

#include <cstdint>
#include <cstdio>
#include <strings.h>

const char kCargoTypeFolder[] = ".\\Data\\CargoTypes\\";
const char kBuildingTypeFolder[] = ".\\Data\\BuildingTypes\\";
const char kEngineTypeFolder[] = "Data/EngineTypes/";

std::vector<std::string> ListTypeFiles(const char* folder, const char* extension, size_t maxNames, size_t maxLength)
{
    std::vector<std::string> names;
    const size_t extensionLength = std::char_traits<char>::length(extension);
    for (const OsFolderEntry& entry : OsListProgramFolder(folder)) {
        if (names.size() >= maxNames)
            break;
        const std::string& name = entry.name;
        // A name that is nothing but the extension is skipped; the length test also keeps the
        // pointer from landing before the name's start.
        if (name.size() <= extensionLength || strcasecmp(name.c_str() + name.size() - extensionLength, extension) != 0)
            continue;
        // The extension was tested on the full name, so a cut name may have lost it.
        names.push_back(maxLength && name.size() > maxLength ? name.substr(0, maxLength) : name);
    }
    return names;
}

TypeFileStream::TypeFileStream(const char* path, int32_t report)
{
    mSlot = OpenStream(path, kStreamReadDisk, kStreamWindowSize, report);
    if (mSlot >= 0)
        mSize = GetStreamFileSize(mSlot);
}

TypeFileStream::~TypeFileStream()
{
    if (mSlot >= 0)
        CloseStream(mSlot);
}

int32_t TypeFileStream::ReadSome(void* destination, int32_t count)
{
    if (mSlot < 0 || count <= 0)
        return 0;
    const int32_t got = ReadStream(mSlot, destination, count);
    if (got <= 0)
        return 0;
    // A short read counts only the bytes that arrived, so Remaining stays right.
    mRead += got;
    return got;
}

bool TypeFileStream::Read(void* destination, int32_t count)
{
    if (count < 0 || Remaining() < count)
        return false;
    // A count of 0 succeeds, even when the stream is not open.
    return ReadSome(destination, count) == count;
}

bool TypeFileStream::ReadRecord(const VersionedLayout& layout, int32_t version, void* record)
{
    const size_t size = layout.StoredSize(version);
    if (mSlot < 0 || int64_t(size) > Remaining())
        return false;
    // A version that stores none of the fields succeeds and leaves the record as it was.
    if (size == 0)
        return true;
    if (!ReadVersionedRecord(mSlot, layout, version, record))
        return false;
    // The record is read directly from the slot, past ReadSome, so its bytes have to be counted
    // here.
    mRead += int64_t(size);
    return true;
}

void RefuseTypeFile(const char* path, const char* reason, int32_t value)
{
    char text[512];
    std::snprintf(text, sizeof text, "Type file refused: %s: %s", path ? path : "", reason ? reason : "");
    LogLine(text, value);
    // Larger than text, to leave room for the value and the line end.
    char line[560];
    if (value == kLogNoValue)
        std::snprintf(line, sizeof line, "%s\n", text);
    else
        std::snprintf(line, sizeof line, "%s (%d)\n", text, int(value));
    OsDebugOutput(line);
}

void CountTypeFileStep()
{
    ++giLoadProgressCounter;
    RunLoadingPump();
}

bool StartsWithIgnoringCase(const char* text, const char* prefix)
{
    if (!text || !prefix)
        return false;
    return strncasecmp(text, prefix, std::char_traits<char>::length(prefix)) == 0;
}

int32_t TruncateToInt(double value)
{
    // NaN is the one value unequal to itself. It has to be caught first, because it fails both
    // range tests below and its conversion would be undefined.
    if (!(value == value))
        return 0;
    // Values beyond the range are clamped before the cast, which is undefined for them; the cast
    // drops the fraction, so -2.9 gives -2.
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    return int32_t(value);
}
