// The ".car" file: an int32 version, then the fields below in this order; the display name only
// from version 1002 on (272 bytes, 212 before). The ".cgo" file: the float loaded figure and the
// 21-byte cargo key.
#include "Economy/EngineType.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/TextHelpers.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kDisplayNameVersion = 1002;
const char kUnnamedVehicle[] = "XXX";

const VersionedField kCarFileFields[] = {
    VERSIONED_FIELD(EngineType, kind, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(EngineType, unused8, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(EngineType, displayName, kDisplayNameVersion, kLaterVersions),
    VERSIONED_TEXT(EngineType, fileBaseName, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(EngineType, modelName, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(EngineType, skinName, kEveryVersion, kLaterVersions),
    VERSIONED_TEXT(EngineType, imageBagName, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(EngineType, firstPicture, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(EngineType, unused256, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(EngineType, firstYear, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(EngineType, unused262, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(EngineType, lastYear, kEveryVersion, kLaterVersions),
    VERSIONED_FIELD(EngineType, emptyWeight, kEveryVersion, kLaterVersions),
};
constexpr VersionedLayout kCarFileLayout = MakeVersionedLayout(kCarFileFields, sizeof(EngineType));

#pragma pack(push, 1)
struct SCargoCarFile {
    float loadedFigure;
    char cargoKey[21];
};
#pragma pack(pop)
static_assert(sizeof(SCargoCarFile) == 25);

// Cars whose file base name begins so carry no visible load.
bool ShowsLoads(const char* fileBaseName)
{
    for (const char* prefix : {"auto", "pass", "mail", "flat", "stock"}) {
        if (StartsWithIgnoringCase(fileBaseName, prefix))
            return false;
    }
    return true;
}

// A file base name is a name in the engine types' folder: one that would reach another folder
// opens no companion.
bool IsPlainFileName(const char* name)
{
    return !std::strpbrk(name, "/\\:") && !std::strstr(name, "..");
}

void ReadCargoCarFile(const char* carPath, EngineType& type)
{
    if (!IsPlainFileName(type.fileBaseName)) {
        RefuseTypeFile(carPath, "companion name leaves the folder; no cargo key", kLogNoValue);
        return;
    }
    const std::string path = std::string(kEngineTypeFolder) + type.fileBaseName + ".cgo";
    TypeFileStream file(path.c_str(), 0);
    if (!file.IsOpen())
        return;
    SCargoCarFile cargo = {};
    file.ReadSome(&cargo, int32_t(sizeof cargo));
    cargo.cargoKey[sizeof cargo.cargoKey - 1] = 0;
    type.loadedFigure = cargo.loadedFigure;
    for (size_t i = 0; i < sizeof cargo.cargoKey; ++i)
        type.cargoKey[i] = char(ToUpperChar(uint8_t(cargo.cargoKey[i])));
}

} // namespace

TypeFileResult ReadEngineTypeFile(const char* path, EngineType& type)
{
    TypeFileStream file(path, 0);
    if (!file.IsOpen())
        return TypeFileResult::kNotOpened;
    CopyTextBounded(type.displayName, kUnnamedVehicle, int32_t(sizeof type.displayName) - 1);
    if (!file.ReadVersion(type.version) || !file.ReadRecord(kCarFileLayout, type.version, &type)) {
        RefuseTypeFile(path, "shorter than its version's record", kLogNoValue);
        return TypeFileResult::kRefused;
    }
    if (type.kind == kEngineKindCargoCar)
        ReadCargoCarFile(path, type);
    else
        type.loadedFigure = type.emptyWeight;
    type.showsLoads = ShowsLoads(type.fileBaseName) ? 1 : 0;
    type.length = kDefaultEngineLength;
    return TypeFileResult::kRead;
}
