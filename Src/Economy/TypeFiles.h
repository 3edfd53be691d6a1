#pragma once
// What the readers of the type definition files share: the listing of a type folder, the numbered
// stream a file is read through, the refusal of a damaged file and the loading step each file counts.
//
// A type folder is listed sorted by name ignoring case, names that differ only in case by their
// bytes, so that the ids the files get never depend on the file system.

#include "Engine/Core/VersionedRecord.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

// Folders of the type files, as the program names them.
extern const char kCargoTypeFolder[];    // ".\Data\CargoTypes\"
extern const char kBuildingTypeFolder[]; // ".\Data\BuildingTypes\"
extern const char kEngineTypeFolder[];   // "Data/EngineTypes/"

// The first version of a field every version stores.
constexpr int32_t kEveryVersion = std::numeric_limits<int32_t>::min();
constexpr int32_t kLaterVersions = VersionedField::kAllLaterVersions;

// What reading one type file came to.
enum class TypeFileResult : int32_t {
    kRead,      // the record holds the file's type
    kNotOpened, // no such file (or it could not be opened)
    kRefused,   // damaged or out of range: the type is not taken (the reason is logged)
};

// The names of the folder's regular files with the extension (ignoring case), in listing order; at
// most `maxNames` of them, each cut to `maxLength` characters when `maxLength` is not 0.
std::vector<std::string> ListTypeFiles(const char* folder, const char* extension, size_t maxNames = SIZE_MAX,
                                       size_t maxLength = 0);

// A type file opened for reading through a numbered stream, closed when it goes.
class TypeFileStream {
public:
    // With `report` set, a file that cannot be opened ends the program through the stream layer.
    TypeFileStream(const char* path, int32_t report);
    ~TypeFileStream();
    TypeFileStream(const TypeFileStream&) = delete;
    TypeFileStream& operator=(const TypeFileStream&) = delete;

    bool IsOpen() const { return mSlot >= 0; }
    // Exactly `count` bytes, or false (the file is shorter).
    bool Read(void* destination, int32_t count);
    // Up to `count` bytes; the number read.
    int32_t ReadSome(void* destination, int32_t count);
    // The leading int32 version; false when the file is shorter.
    bool ReadVersion(int32_t& version) { return Read(&version, int32_t(sizeof version)); }
    // The fields the version stores, as the layout describes them; false when the file is shorter.
    bool ReadRecord(const VersionedLayout& layout, int32_t version, void* record);
    // Bytes of the file not read yet.
    int64_t Remaining() const { return mSize - mRead; }

private:
    int32_t mSlot = -1;
    int64_t mSize = 0;
    int64_t mRead = 0;
};

// Refuses a type file: "Type file refused", the path and the reason (and the value, unless it is
// kLogNoValue) go to the debug log and the debugger output.
void RefuseTypeFile(const char* path, const char* reason, int32_t value);

// One type file is done: a loading step is counted and the loading screen pumped.
void CountTypeFileStep();

// The integer part of a value read from a file, kept within the int32 range (NaN gives 0).
int32_t TruncateToInt(double value);

// The text begins with the prefix, ignoring case.
bool StartsWithIgnoringCase(const char* text, const char* prefix);
