/*
 * Fills the collection of building classes from the type files and adds port and warehouse classes
 * built from the session's port records. Construction runs the whole sequence: files, clones, city
 * limits, commercial weight sums, event row names, then availability. Each record owns heap
 * arrays, which are released before the record is removed or refilled. Adding a record may move
 * the others, so pointers are fetched again by id afterwards. The weight sums set the range of the
 * draw when a commercial class is picked for a city.
 */
#include "Economy/BuildingClassDB.h"

#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/RecordNames.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/Random.h"
#include "World/GameSession.h"
#include "World/ScenarioEventTables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

BuildingClassDB* gptBuildingClassDB = nullptr;

namespace {

constexpr int32_t kCommercialPasses = 5;
const char kDefaultCommercialClass[] = "Commercial";

bool HasKindFlag(const BuildingClass& type, bool warehouse)
{
    return warehouse ? type.warehouseFlag != 0 : type.portFlag != 0;
}

} // namespace

// Port clones and availability need the game session, so without one at this moment both steps are
// skipped.
BuildingClassDB::BuildingClassDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0)
{
    ReadAllFiles();
}

BuildingClassDB::~BuildingClassDB()
{
    ClearAll();
}

void BuildingClassDB::RemoveRecord(int32_t id)
{
    if (BuildingClass* type = GetClass(id))
        type->ReleaseData();
    flexarray::RemoveRecord(id);
}

int32_t BuildingClassDB::FindIdByName(const char* name)
{
    return FindIdByRecordName<BuildingClass>(*this, name);
}

void BuildingClassDB::ReadAllFiles()
{
    for (const std::string& name : ListTypeFiles(kBuildingTypeFolder, ".bca")) {
        const std::string path = std::string(kBuildingTypeFolder) + name;
        const int32_t id = AddRecord(nullptr, 0, 0, 0);
        BuildingClass* type = GetClass(id);
        if (!type)
            break;
        // ReadFile expects a zeroed record, and removing a refused one releases its pointers,
        // which must not hold leftover bytes.
        std::memset(type, 0, sizeof *type);
        const TypeFileResult result = type->ReadFile(path.c_str(), id);
        // Counted before the result is looked at, so refused files advance the progress too.
        CountTypeFileStep();
        if (result != TypeFileResult::kRead)
            RemoveRecord(id);
    }
    // Clones come before the city limits, which depend on the name and processor flag that cloning
    // sets.
    MakePortClones();
    UpdateAllCityLimits();

    std::fill(std::begin(mCommercialWeightSums), std::end(mCommercialWeightSums), 0);
    for (int32_t n = 0; n < Count(); ++n) {
        const BuildingClass* type = GetClassAt(n);
        if (type && type->category == kBuildingCategoryCommercial) {
            for (int32_t c = 0; c < kCitySizeClassCount; ++c)
                mCommercialWeightSums[c] += type->commercialWeights[c];
        }
    }
    for (int32_t n = 0; n < Count(); ++n) {
        const BuildingClass* type = GetClassAt(n);
        if (type && type->IsIndustry() && !type->IsPortOrWarehouse() && type->id <= kLastEventClassId)
            NameIndustryEventRow(type->id, TranslateName(type->displayKey));
    }
    UpdateAvailability();
}

void BuildingClassDB::RefreshAllClasses()
{
    for (int32_t n = 0; n < Count(); ++n) {
        if (BuildingClass* type = GetClassAt(n))
            type->RebuildInputLists();
    }
}

// Only industries other than ports and warehouses are looked up in the session, by name; the rest
// are always available. Cargo usage is updated after the flags are set. Without a session nothing
// changes and 0 is returned.
int32_t BuildingClassDB::UpdateAvailability()
{
    if (!gptGameSession)
        return 0;
    for (int32_t n = 0; n < Count(); ++n) {
        BuildingClass* type = GetClassAt(n);
        if (!type)
            continue;
        if (type->IsPortOrWarehouse() || !type->IsIndustry())
            type->available = 1;
        else
            type->available = gptGameSession->GetBuildingAvailability(type->name) != 0 ? 1 : 0;
    }
    if (gpdCargoTypeDB)
        gpdCargoTypeDB->UpdateCargoUsage(this);
    return Count();
}

void BuildingClassDB::MakePortClones()
{
    if (!gptGameSession)
        return;
    for (bool warehouse : {false, true}) {
        for (int32_t number = 0; number < kPortClassCount; ++number)
            MakePortClone(number, warehouse);
    }
}

// The last class of the kind serves as template, and the first one already carrying this number is
// refilled in place, keeping its id. A new record is added only when none carries it.
void BuildingClassDB::MakePortClone(int32_t number, bool warehouse)
{
    int32_t templateId = 0;
    int32_t targetId = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const BuildingClass* type = GetClass(id);
        if (!type || !HasKindFlag(*type, warehouse))
            continue;
        templateId = id;
        if (!targetId && type->portNumber == number)
            targetId = id;
    }
    // Without a class of the kind there is nothing to copy the clones from.
    if (!templateId)
        return;
    if (targetId) {
        // The record's own arrays must go before the copy below overwrites their pointers, or they
        // would leak.
        GetClass(targetId)->ReleaseData();
    } else {
        targetId = AddRecord(nullptr, 0, 0, 0);
        if (!GetClass(targetId))
            return;
        std::memset(GetClass(targetId), 0, sizeof(BuildingClass));
    }
    // Taken after the addition, which may move the records.
    BuildingClass* target = GetClass(targetId);
    // A record that is its own template already holds the shared fields, and its pointers were
    // cleared by the release.
    if (templateId != targetId) {
        std::memcpy(target, GetClass(templateId), sizeof *target);
        // The copied pointers are the template's: the clone gets its own below, and never frees these.
        target->recipes = nullptr;
        target->recipeCount = 0;
        target->allInputs = nullptr;
        target->currentInputs = nullptr;
        target->allInputCount = 0;
        target->currentInputCount = 0;
    }
    const SPortRecord& port = gptGameSession->block.ports[number];
    // The count sizes both the allocation and the copy, so it is held to the length of the port's
    // entry array.
    const int32_t count = std::clamp(int32_t(port.entriesInUse), 0, kPortTradeEntryCount);
    target->portNumber = number;
    // The copy brought the template's id along, so the record's own is put back.
    target->id = targetId;
    if (count > 0) {
        static_assert(sizeof(SConversionEntry) == sizeof(BuildingRecipe), "port entries are recipes as held");
        target->recipes = static_cast<BuildingRecipe*>(AllocateMemory(count * int32_t(sizeof(BuildingRecipe))));
        if (target->recipes) {
            std::memcpy(target->recipes, port.conversions, size_t(count) * sizeof(BuildingRecipe));
            target->recipeCount = count;
        }
    }
    target->yearlyCapacity = port.rate;
    // Number 7 becomes "Port07" or "Warehouse07".
    std::snprintf(target->name, sizeof target->name, target->portFlag ? "Port%02d" : "Warehouse%02d", int(number));
    // No year equals -1, so the rates copied from the template are recomputed at the first
    // request.
    target->ratesYear = -1;
    // Lists and flags are derived from the recipes, so they follow the recipe copy.
    target->RebuildInputLists();
    target->UpdateDerivedFlags();
}

void BuildingClassDB::UpdateAllCityLimits()
{
    for (int32_t n = 0; n < Count(); ++n) {
        if (BuildingClass* type = GetClassAt(n))
            type->UpdateCityLimit();
    }
}

int32_t BuildingClassDB::GetCommercialWeightSum(int32_t column) const
{
    return column >= 0 && column < kCitySizeClassCount ? mCommercialWeightSums[column] : 0;
}

// Each class is picked in proportion to its weight for the city's size band. With weights 5, 3 and
// 2 and a draw of 6, the first leaves 1 and the second -2, so the second is picked. A weight of 0
// never takes the draw below zero.
const char* BuildingClassDB::PickCommercialClass(float citySize)
{
    const int32_t column = GetCitySizeBand(citySize);
    int32_t r = GetSyncRandom(0, mCommercialWeightSums[column] - 1);
    // One pass is enough while the sums match the classes held. If they are larger, further passes
    // keep subtracting, and the limit ends the walk with the default name even when every weight
    // is 0.
    for (int32_t pass = 0; pass < kCommercialPasses; ++pass) {
        for (int32_t n = 0; n < Count(); ++n) {
            const BuildingClass* type = GetClassAt(n);
            if (!type || type->category != kBuildingCategoryCommercial)
                continue;
            r -= type->commercialWeights[column];
            if (r < 0)
                return type->name;
        }
    }
    return kDefaultCommercialClass;
}
