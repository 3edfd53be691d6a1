// The ".cty" file: an int32 version, then the fields below in this order, read straight into the
// record. A file is 58 bytes (before version 1001) or 62 bytes.
#include "Economy/CargoType.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/TextHelpers.h"

#include <cstring>

namespace {

constexpr int32_t kLoadCellVersion = 1001;
constexpr int32_t kLoadPartVersion = 1002; // older files store a load part that means nothing

const VersionedField kCargoFileFields[] = {
    VERSIONED_TEXT(CargoType, name, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(CargoType, basePrice, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(CargoType, decayRate, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(CargoType, loadPart, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(CargoType, firstYear, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(CargoType, carKey, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(CargoType, loadCell, kLoadCellVersion, kLaterVersions),
};
constexpr VersionedLayout kCargoFileLayout = MakeVersionedLayout(kCargoFileFields, sizeof(CargoType));

} // namespace

TypeFileResult ReadCargoTypeFile(const char* path, CargoType& type)
{
    TypeFileStream file(path, 0);
    if (!file.IsOpen())
        return TypeFileResult::kNotOpened;

    // A short file keeps its missing fields 0: what is there is read, the rest stays zero.
    uint8_t version[4] = {};
    file.ReadSome(version, int32_t(sizeof version));
    std::memcpy(&type.version, version, sizeof version);
    uint8_t stored[64] = {};
    const size_t size = kCargoFileLayout.StoredSize(type.version);
    static_assert(sizeof stored >= 58, "the longest stored form fits");
    file.ReadSome(stored, int32_t(size));
    if (!kCargoFileLayout.Read(type.version, stored, size, &type))
        return TypeFileResult::kRefused;

    if (type.version < kLoadPartVersion)
        type.loadPart = 0;
    if (type.loadPart > kCargoLoadParts) {
        RefuseTypeFile(path, "load part above 32", type.loadPart);
        return TypeFileResult::kRefused;
    }
    if (type.loadCell < 0 || type.loadCell > kCargoLoadCells) {
        RefuseTypeFile(path, "load cell outside 0..64", type.loadCell);
        return TypeFileResult::kRefused;
    }
    for (char& c : type.carKey)
        c = char(ToUpperChar(uint8_t(c)));
    type.dailyRetention = 1.0f - type.decayRate / 336.0f;
    return TypeFileResult::kRead;
}
