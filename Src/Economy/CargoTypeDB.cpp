/*
 * Fills the collection of cargo types from their files or a saved game and keeps the per-id tables
 * beside it in step. Reading adds the records, marks the special cargos by name and then lets the
 * available industries decide which cargos are in use. That decision goes into inUse of each
 * record first, and RefreshAvailability copies it into the flag arrays, so a change to the records
 * shows in the flags only after a refresh. The special ids and kinds are likewise derived from the
 * record names, and have to be taken again whenever the set of records is replaced.
 */
#include "Economy/CargoTypeDB.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Economy/RecordNames.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/ScenarioEventTables.h"

#include <cstring>
#include <string>

CargoTypeDB* gpdCargoTypeDB = nullptr;

namespace {

const char kPassengers[] = "Passengers";
const char kMail[] = "Mail";
const char kTroops[] = "Troops";

// The cargos a scenario with restricted cargo keeps in use.
const char* const kRestrictedCargos[] = {"Diesel", "Weapons", "Ammunition", "Meat", "Cheese", "Clothing"};

bool IsRestrictedCargo(const CargoType& type)
{
    for (const char* name : kRestrictedCargos) {
        if (NameEquals(type.name, name))
            return true;
    }
    return false;
}

// A port or warehouse class makes its cargos only where a city has that port; without cities
// every such class counts.
bool PortClassCounts(const BuildingClass& type)
{
    // Classes that are neither port nor warehouse pass without a look at the cities.
    if (!type.IsPortOrWarehouse() || !gpdCityDB)
        return true;
    return gpdCityDB->HasPort(type.portNumber, type.portFlag != 0);
}

} // namespace

void GetCargoPriceBand(float basePrice, float& highest, float& lowest)
{
    // The dearer the cargo, the narrower its band. The limits belong to the upper band: exactly
    // 125,000 gives 1.8 and 0.4, slightly less gives 2.0 and 0.2.
    if (basePrice >= 190000.0f) {
        highest = 1.6f;
        lowest = 0.5f;
    } else if (basePrice >= 125000.0f) {
        highest = 1.8f;
        lowest = 0.4f;
    } else if (basePrice >= 50000.0f) {
        highest = 2.0f;
        lowest = 0.2f;
    } else {
        highest = 2.2f;
        lowest = 0.1f;
    }
}

CargoTypeDB::CargoTypeDB() : flexarray(1, kRecordSize, 10, 5, 1, 0, 0)
{
    ReadTypeFiles();
    // ReadTypeFiles refreshes the flags only by way of UpdateCargoUsage, which does nothing
    // without building classes. This call fills the flag arrays in that case too.
    RefreshAvailability();
}

int32_t CargoTypeDB::FindIdByName(const char* name)
{
    return FindIdByRecordName<CargoType>(*this, name);
}

int32_t CargoTypeDB::GetSpecialKind(int32_t id) const
{
    // An id out of range or without a record gives kNotSpecial, so callers can ask about any
    // number.
    return IsSlot(id) && GetType(id) ? mSpecialKind[id] : kNotSpecial;
}

void CargoTypeDB::ReadTypeFiles()
{
    // Cleared first because Reload comes through here again; a special cargo whose file is absent
    // then reads as 0.
    mPassengerId16 = mMailId16 = mTroopId16 = 0;
    for (const std::string& name : ListTypeFiles(kCargoTypeFolder, ".cty", kMaxFileNames, kMaxFileNameLength)) {
        const std::string path = std::string(kCargoTypeFolder) + name;
        CargoType type = {};
        const TypeFileResult result = ReadCargoTypeFile(path.c_str(), type);
        // The step is counted before the result is tested, so refused files and those beyond the
        // 52nd type count as well.
        CountTypeFileStep();
        if (result != TypeFileResult::kRead || Count() >= kMaxTypes)
            continue;
        // The local record ends with this pass of the loop, so everything derived from here on is
        // written to the stored one, which also has to learn its new id.
        const int32_t id = AddRecord(&type, 0, 0, 0);
        CargoType* stored = GetType(id);
        if (!stored)
            continue;
        stored->id = id;
        // A decay rate of 0.5 gives 1 + 0.5 * 1.24, about 1.62; a cargo that doesn't decay gets
        // exactly 1.
        stored->turnoverFactor = 1.0f + stored->decayRate * 0.00012400794f * 10000.0f;
        if (NameEquals(stored->name, kMail)) {
            stored->mail = stored->special = 1;
            mMailId16 = uint16_t(id);
        } else if (NameEquals(stored->name, kPassengers)) {
            stored->passenger = stored->special = 1;
            mPassengerId16 = uint16_t(id);
        } else if (NameEquals(stored->name, kTroops)) {
            stored->troop = stored->special = 1;
            mTroopId16 = uint16_t(id);
        }
        float highest = 0.0f;
        float lowest = 0.0f;
        GetCargoPriceBand(stored->basePrice, highest, lowest);
        stored->highestPriceFactor = highest;
        stored->lowestPriceFactor = lowest;
        if (id <= kLastEventCargoId)
            NameCargoEventRows(id, TranslateName(stored->name));
    }
    // Both calls need the complete set of records: the first scans all names, the second marks
    // cargos made by any industry.
    TakeSpecialIds();
    UpdateCargoUsage(gptBuildingClassDB);
}

void CargoTypeDB::TakeSpecialIds()
{
    // Everything is reset before the scan, so ids and kinds of earlier records can't survive a
    // reload or a load.
    mPassengerId = mMailId = mTroopId = -1;
    for (int32_t& kind : mSpecialKind)
        kind = kNotSpecial;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const CargoType* type = GetType(id);
        if (!type || !IsSlot(id))
            continue;
        if (NameEquals(type->name, kMail)) {
            mMailId = id;
            mSpecialKind[id] = kSpecialMail;
        } else if (NameEquals(type->name, kPassengers)) {
            mPassengerId = id;
            mSpecialKind[id] = kSpecialPassengers;
        } else if (NameEquals(type->name, kTroops)) {
            mTroopId = id;
            mSpecialKind[id] = kSpecialTroops;
        }
    }
}

void CargoTypeDB::Reload()
{
    // Removing a record changes which one comes first, so the id at position 0 is asked for afresh
    // each time until none is left.
    while (Count() > 0)
        RemoveRecord(IdAt(0, 0));
    ReadTypeFiles();
    RefreshAvailability();
}

int32_t CargoTypeDB::Save(int32_t slot)
{
    WriteStreamTag(slot, kSaveTagStart);
    const int32_t capacity = flexarray::Save(slot, 0);
    WriteStreamTag(slot, kSaveTagEnd);
    return capacity;
}

// The block is start tag, records, end tag, read in the order Save wrote them. Each tag must
// account for 4 bytes, and the result is the sum of all three parts.
int32_t CargoTypeDB::Load(int32_t slot)
{
    const int32_t first = SkipStreamTag(slot, 1);
    const int32_t records = flexarray::Load(slot, 0);
    // After a failed record read the end tag isn't looked for; last stays 0 and the block is
    // refused below.
    const int32_t last = records < 0 ? 0 : SkipStreamTag(slot, 1);
    // Cargo ids index tables of 53 slots: a block holding more types, or higher ids, is damaged.
    bool fits = Count() <= kMaxTypes;
    for (int32_t n = 0; fits && n < Count(); ++n)
        fits = IsSlot(IdAt(n, 0));
    // A damaged block leaves an empty collection, and taking the special ids from it sets them to
    // -1 and all kinds to kNotSpecial.
    if (first != 4 || records < 0 || last != 4 || !fits) {
        ClearAll();
        TakeSpecialIds();
        return -1;
    }
    // A saved game is outside input: its names are terminated and its picture indexes kept in range
    // before anything uses them.
    for (int32_t n = 0; n < Count(); ++n) {
        CargoType* type = GetTypeAt(n);
        if (!type)
            continue;
        type->name[sizeof type->name - 1] = 0;
        type->carKey[sizeof type->carKey - 1] = 0;
        // An index out of range becomes 0, meaning no picture, so one bad value doesn't cost the
        // player the whole game; the file reader refuses such a record instead.
        if (type->loadPart > kCargoLoadParts)
            type->loadPart = 0;
        if (type->loadCell < 0 || type->loadCell > kCargoLoadCells)
            type->loadCell = 0;
    }
    TakeSpecialIds();
    return first + records + last;
}

// The flags are a snapshot: a cargo whose first year arrives later shows as available only after
// the next call. Ids without a record get 0 in both arrays.
void CargoTypeDB::RefreshAvailability()
{
    mAvailableCount = mInUseCount = 0;
    for (int32_t id = 0; id < kCargoSlotCount; ++id) {
        const CargoType* type = GetType(id);
        mInUse[id] = type && type->inUse ? 1 : 0;
        mAvailable[id] = type && type->IsAvailable() ? 1 : 0;
        mInUseCount += mInUse[id];
        mAvailableCount += mAvailable[id];
    }
}

void CargoTypeDB::UpdateZoneAverages(int32_t all)
{
    const int32_t month = gptGameSession ? gptGameSession->GetDate().month : 0;
    // The work is spread over six months by position in the collection, not by id. The type at
    // position 8 has its turn in months 2 and 8.
    for (int32_t n = 0; n < Count(); ++n)
        if (all || n % 6 == month % 6)
            if (CargoType* type = GetTypeAt(n))
                type->UpdateZoneAverages();
}

// Usage is worked out in two passes: first the outputs of all industries that count are collected,
// then every cargo record is set from them. Without classes the old usage stays.
void CargoTypeDB::UpdateCargoUsage(BuildingClassDB* classes)
{
    if (!classes)
        return;
    bool produced[kCargoSlotCount] = {};
    bool barracks = false;
    for (int32_t n = 0; n < classes->Count(); ++n) {
        const BuildingClass* type = classes->GetClassAt(n);
        if (!type || !type->IsIndustry() || !type->available || !PortClassCounts(*type))
            continue;
        if (NameEquals(type->name, "Barracks"))
            barracks = true;
        // For this class the waste cargo is marked by name and its recipes are passed over.
        if (NameEquals(type->name, "Recycling Plant")) {
            for (int32_t id = 1; id < kCargoSlotCount; ++id) {
                const CargoType* cargo = GetType(id);
                if (cargo && NameEquals(cargo->name, "waste"))
                    produced[id] = true;
            }
            continue;
        }
        for (int32_t r = 0; r < type->recipeCount; ++r) {
            const BuildingRecipe& recipe = type->recipes[r];
            // The output id comes from class data and indexes a local array of 53 entries, so it
            // is range-checked first.
            if (recipe.HasOutput() && IsSlot(recipe.outputId))
                produced[recipe.outputId] = true;
        }
    }
    const bool allCargo = ReadGameOption(GameOption::kAllCargo) != 0;
    const bool restricted = gptGameSession && gptGameSession->IsRestrictedCargoMode();
    for (int32_t id = 1; id < kCargoSlotCount; ++id) {
        CargoType* type = GetType(id);
        if (!type)
            continue;
        // Passengers and mail need no producer. Troops come into use with an available Barracks
        // class; they can also qualify like any other cargo, as a recipe output or through the
        // all-cargo option.
        bool inUse = type->passenger || type->mail || (type->troop && barracks) || produced[id] || allCargo;
        // The restriction comes last and so overrides everything above, the all-cargo option
        // included. Passengers and mail aren't on the list and go out of use too.
        if (restricted && !IsRestrictedCargo(*type))
            inUse = false;
        type->inUse = inUse ? 1 : 0;
    }
    // The flag arrays still hold the old usage at this point and are brought in line with the
    // records.
    RefreshAvailability();
}
