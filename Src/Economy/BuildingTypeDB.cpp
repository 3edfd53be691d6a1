/*
 * Loads the building types, resolves their classes, finds them by name, class or region, and frees
 * them. A load reads each listed file into a zeroed record, passes it through AddRecord and ends
 * by making the numbered port and warehouse types. Storing a record copies only its bitmap
 * pointers, so the stored record becomes their owner and the local one must not free them. The
 * building classes must exist before the collection is constructed, because the constructor
 * already resolves class names.
 */
#include "Economy/BuildingTypeDB.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/StationNames.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"

#include <cstdio>
#include <cstring>

BuildingTypeDB* gpdBuildingTypeDB = nullptr;

namespace {

const char kPortClassName[] = "Port00";
const char kWarehouseClassName[] = "Warehouse00";

bool ClassHasKindFlag(int32_t classId, bool warehouse)
{
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(classId) : nullptr;
    return type && (warehouse ? type->warehouseFlag : type->portFlag);
}

} // namespace

BuildingTypeDB::BuildingTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0)
{
    ReadAllFiles();
}

BuildingTypeDB::~BuildingTypeDB()
{
    ClearAll();
}

int32_t BuildingTypeDB::AddRecord(const void* data, int32_t size, int32_t key2, int32_t key3)
{
    BuildingType type = {};
    if (data)
        std::memcpy(&type, data, sizeof type);
    if (StartsWithIgnoringCase(type.className, "port"))
        CopyTextBounded(type.className, kPortClassName, int32_t(sizeof type.className) - 1);
    else if (StartsWithIgnoringCase(type.className, "warehouse"))
        CopyTextBounded(type.className, kWarehouseClassName, int32_t(sizeof type.className) - 1);
    // Without the class collection the id is 0 as well, which takes the same fatal path as an
    // unknown class.
    type.classId = gptBuildingClassDB ? gptBuildingClassDB->FindIdByName(type.className) : 0;
    if (!type.classId) {
        char text[256];
        FormatText(text, int32_t(sizeof text), GetText(188), type.className, type.typeName);
        FatalError(text);
        return 0;
    }
    const int32_t id = flexarray::AddRecord(&type, size, key2, key3);
    // Writes the whole record over the stored one, so its content does not depend on size, which
    // the callers here pass as 0.
    if (BuildingType* stored = GetType(id))
        std::memcpy(stored, &type, sizeof type);
    return id;
}

void BuildingTypeDB::RemoveRecord(int32_t id)
{
    if (BuildingType* type = GetType(id))
        type->ReleaseBitmaps();
    mAlignedCover.type = nullptr;
    flexarray::RemoveRecord(id);
}

void BuildingTypeDB::ClearAll()
{
    flexarray::ClearAll();
    mAlignedCover.type = nullptr;
    FreeFootprints();
    FreePendingFootprints();
}

void BuildingTypeDB::ReadAllFiles()
{
    for (const std::string& name : ListTypeFiles(kBuildingTypeFolder, ".bty")) {
        const std::string path = std::string(kBuildingTypeFolder) + name;
        BuildingType type = {};
        const TypeFileResult result = type.ReadFile(path.c_str());
        // When nothing was stored, the local record still owns the decoded bitmaps and has to free
        // them.
        if (result == TypeFileResult::kRead && !AddRecord(&type, 0, 0, 0))
            type.ReleaseBitmaps();
        CountTypeFileStep();
    }
    MakePortClones();
}

void BuildingTypeDB::Reload()
{
    // Goes through RemoveRecord so that each type's bitmaps are freed; ClearAll would drop the
    // footprints too.
    while (Count() > 0)
        RemoveRecord(IdAt(0, 0));
    ReadAllFiles();
}

// Each pass takes the last type of the kind as template and the first one already carrying the
// number as target. Types from files carry number 0, so with a single port type number 0 renames
// that type itself, and number 1 is added as a copy.
void BuildingTypeDB::MakePortClones()
{
    if (!gptGameSession || !gptBuildingClassDB)
        return;
    for (bool warehouse : {false, true}) {
        for (int32_t number = 0; number < kPortTypeCount; ++number) {
            int32_t templateId = 0;
            int32_t targetId = 0;
            for (int32_t n = 0; n < Count(); ++n) {
                const int32_t id = IdAt(n, 0);
                const BuildingType* type = GetType(id);
                if (!type || !ClassHasKindFlag(type->classId, warehouse))
                    continue;
                templateId = id;
                if (!targetId && type->portNumber == number)
                    targetId = id;
            }
            // Without a type of the kind there is nothing to copy the clones from.
            if (!templateId)
                break;
            // The template is copied out first: adding a record may move the records.
            BuildingType copy = *GetType(templateId);
            copy.DuplicateBitmaps();
            if (!targetId) {
                // AddRecord sets the copied class name back to Port00 or Warehouse00, so the fatal
                // lookup never asks for a numbered class that may not exist.
                targetId = AddRecord(&copy, 0, 0, 0);
                if (!targetId) {
                    copy.ReleaseBitmaps();
                    continue;
                }
            } else if (targetId != templateId) {
                // The old bitmaps must go before the assignment overwrites their pointers; the
                // target then owns the duplicates.
                GetType(targetId)->ReleaseBitmaps();
                *GetType(targetId) = copy;
            } else {
                // The template is itself the target and keeps its own bitmaps, so the duplicates
                // are surplus.
                copy.ReleaseBitmaps();
            }
            BuildingType* target = GetType(targetId);
            target->portNumber = number;
            std::snprintf(target->className, sizeof target->className, warehouse ? "Warehouse%02d" : "Port%02d",
                          int(number));
            CopyTextBounded(target->typeName, target->className, int32_t(sizeof target->typeName) - 1);
            const int32_t classId = gptBuildingClassDB->FindIdByName(target->className);
            // A numbered class that does not exist is no fatal error here: the type stays, with
            // class id -1.
            target->classId = classId ? classId : -1;
        }
    }
}

int32_t BuildingTypeDB::FindTypeIdByName(const char* name)
{
    if (!name)
        return 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const BuildingType* type = GetType(id);
        if (type && CompareTextIgnoringCase(type->typeName, name) == 0)
            return id;
    }
    return 0;
}

int32_t BuildingTypeDB::FindIdByName(const char* name)
{
    const int32_t id = FindTypeIdByName(name);
    if (!id)
        FatalError(GetText(189));
    return id;
}

int32_t BuildingTypeDB::FindStationType(int32_t style, int32_t kind)
{
    if (style < 0 || style >= kStationStyleCount || kind < 0 || kind >= kStationKindCount)
        return 0;
    char name[64];
    std::snprintf(name, sizeof name, "%s%s", StationStyle[style], StationKindName[kind]);
    return FindTypeIdByName(name);
}

namespace {

bool InRegion(const BuildingType& type, int32_t region)
{
    // Region -1 accepts a type with at least one region bit. A mask of 10 (binary 1010) means
    // regions 1 and 3. The range check keeps the shift below 32.
    if (region == -1)
        return type.regionMask != 0;
    return region >= 0 && region < 32 && (uint32_t(type.regionMask) >> region & 1u) != 0;
}

} // namespace

int32_t BuildingTypeDB::CountTypesOfClass(const char* className, int32_t region)
{
    int32_t count = 0;
    for (int32_t n = 0; className && n < Count(); ++n) {
        const BuildingType* type = GetTypeAt(n);
        if (type && CompareTextIgnoringCase(type->className, className) == 0 && InRegion(*type, region))
            ++count;
    }
    return count;
}

int32_t BuildingTypeDB::NthTypeOfClass(const char* className, int32_t region, int32_t nth)
{
    // The countdown comes last in the condition, so only matching types lower it: with nth 2 the
    // first match leaves 1 and the second reaches 0 and is returned.
    for (int32_t n = 0; className && nth > 0 && n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const BuildingType* type = GetType(id);
        if (type && CompareTextIgnoringCase(type->className, className) == 0 && InRegion(*type, region) && --nth == 0)
            return id;
    }
    return 0;
}
