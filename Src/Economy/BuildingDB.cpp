// The building collection: records with their world objects, creation and removal, the weekly
// sweep, the map views' tints and the counts.
#include "Economy/BuildingDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/ColorRamps.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/TextHelpers.h"
#include "Economy/TypeFiles.h"
#include "World/EconomyZone.h"
#include "World/GameHost.h"
#include "World/GameSession.h"

#include <cstring>

BuildingDB* gpdBuildingDB = nullptr;

namespace {

constexpr int32_t kValidateBuildingsOption = 339;

// The ramp colour of v in 0..1 as r, g, b.
void RampRgb(float v, int32_t& r, int32_t& g, int32_t& b)
{
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0xFF8000 splits into 255,
    // 128, 0.
    const uint32_t colour = GetRedGreenRampColor(v);
    r = int32_t((colour >> 16) & 0xFF);
    g = int32_t((colour >> 8) & 0xFF);
    b = int32_t(colour & 0xFF);
}

} // namespace

BuildingDB::BuildingDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

BuildingDB::~BuildingDB()
{
    // Has to run here: once the base destructor is reached, the RemoveRecord of this class can no
    // longer be called.
    ClearAll();
}

void BuildingDB::ClearAll()
{
    // Highest id first, so that chains are unlinked from their ends.
    for (int32_t n = Count() - 1; n >= 0; --n)
        RemoveRecord(IdAt(n, 0));
    // The base call resets the collection itself; the loop after it takes any world object still
    // left in a slot before the slots go.
    flexarray::ClearAll();
    for (BuildingObject*& object : mObjects)
        ::DestroyObject(object);
    mObjects.clear();
}

void BuildingDB::RemoveRecord(int32_t id)
{
    // Destroy needs the record, so it runs before anything is removed. With mQuiet set it is
    // skipped, because the links of a damaged block cannot be followed. A record too short to be a
    // building skips it too but is still removed below.
    if (Building* building = GetBuilding(id); building && !mQuiet)
        building->Destroy();
    // The world object goes while GetBuilding still answers for this id.
    DestroyObject(id);
    flexarray::RemoveRecord(id);
}

Building* BuildingDB::GetBuilding(int32_t id) const
{
    return GetLength(id) >= kRecordSize ? static_cast<Building*>(GetById(id)) : nullptr;
}

BuildingObject* BuildingDB::GetObject(int32_t id) const
{
    // Ids start at 1, so slot 0 stays unused. The vector grows only in MakeObject, so an id past
    // its end simply has no object yet.
    return id > 0 && size_t(id) < mObjects.size() ? mObjects[size_t(id)] : nullptr;
}

BuildingObject* BuildingDB::MakeObject(int32_t id)
{
    if (id <= 0 || !GetBuilding(id))
        return nullptr;
    // Slots are indexed by id: with 3 slots, id 7 grows the vector to 8 and the new ones start as
    // null. Growing may move the storage, so no reference to a slot may be kept across this call.
    if (size_t(id) >= mObjects.size())
        mObjects.resize(size_t(id) + 1, nullptr);
    ::DestroyObject(mObjects[size_t(id)]);
    mObjects[size_t(id)] = CreateObject<BuildingObject>(id);
    return mObjects[size_t(id)];
}

// The object first undoes its own state, then the global function disposes of it. The leading "::"
// is needed because this method hides the global name. The slot itself stays, so other ids keep
// their places.
void BuildingDB::DestroyObject(int32_t id)
{
    if (id > 0 && size_t(id) < mObjects.size()) {
        BuildingObject*& object = mObjects[size_t(id)];
        if (object)
            object->Destroy();
        ::DestroyObject(object);
    }
}

// Adds a zeroed record first to obtain an id, then lets Init fill the stored copy in place. Each
// failure after that takes the record out again, so a result of 0 leaves no half-made building
// behind.
int32_t BuildingDB::CreateBuilding(int32_t typeId, float x, float y, float angle, int32_t owner, int32_t state)
{
    if (!gpdBuildingTypeDB || !gpdBuildingTypeDB->GetType(typeId))
        return 0;
    auto* temporary = static_cast<Building*>(AllocateMemory(kRecordSize));
    if (!temporary)
        return 0;
    std::memset(temporary, 0, size_t(kRecordSize));
    const int32_t id = AddRecord(temporary, kRecordSize, 0, 0);
    // The collection holds its own copy by now, so Init below must work on GetBuilding(id) and not
    // on this block.
    ReleaseMemory(temporary);
    if (id <= 0)
        return 0;
    // Id 65535 is the last one allowed; 65536 would become 0 in 16 bits. The base removal is used
    // because Init has not run and Destroy would have nothing valid to undo.
    if (id > kMaxBuildingId) {
        // The zone and city chains could not name it.
        flexarray::RemoveRecord(id);
        return 0;
    }
    // Init takes the state before the owner, the reverse of this method; both are plain integers,
    // so a swap would compile unnoticed. On failure the full RemoveRecord runs, with Destroy and
    // the world object.
    if (!GetBuilding(id)->Init(id, typeId, x, y, angle, state, owner)) {
        RemoveRecord(id);
        return 0;
    }
    return id;
}

void BuildingDB::WeekTick()
{
    if (!gptGameSession)
        return;
    // Day 17 gives 2, so positions 2, 6, 10 and so on run. Day 30 gives 4 mod 4 = 0, the first
    // quarter again. The split goes by position, not id, so removals can move a building to
    // another quarter.
    const int32_t q = (gptGameSession->GetDate().day / 7) % 4;
    for (int32_t n = q; n < Count(); n += 4) {
        Building* building = GetBuilding(IdAt(n, 0));
        if (!building || !building->IsBuilt())
            continue;
        building->Produce(0);
        building->cosmetic[0] = GetFreeRandom(0, 9);
        building->cosmetic[1] = GetFreeRandom(0, 9);
    }
}

// Only reports and repairs nothing.
void BuildingDB::Validate()
{
    if (!GetGameHost().ReadGameOption(kValidateBuildingsOption))
        return;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const Building* building = GetBuilding(id);
        // The order matters: each test relies on the ones before it, as the category is read only
        // once the class is known to exist. A building is logged for its first failure only.
        if (!building || building->ownId != id)
            LogLine("Building check: record without its own id", id);
        else if (!building->GetBuildingClass())
            LogLine("Building check: building without its class", id);
        else if (building->GetBuildingClass()->category == kBuildingCategoryStation && !building->GetStation())
            LogLine("Building check: station building without its station", id);
    }
}

void BuildingDB::RefreshAllTints()
{
    for (int32_t n = 0; n < Count(); ++n)
        if (Building* building = GetBuilding(IdAt(n, 0)))
            building->RefreshTint();
}

// Buildings of other companies are not touched, so colours from an earlier view stay on them until
// something such as RefreshAllTints resets them.
void BuildingDB::HighlightCompanyBuildings(int32_t company)
{
    int32_t r = 0, g = 0, b = 0;
    RampRgb(1.0f, r, g, b);
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const Building* building = GetBuilding(id);
        BuildingObject* object = GetObject(id);
        if (building && object && building->ownerCompany == company)
            object->SetColorRgb(r, g, b);
    }
}

void BuildingDB::HighlightProfitability()
{
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const Building* building = GetBuilding(id);
        BuildingObject* object = GetObject(id);
        const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
        // Station buildings and classes that cannot be purchased keep the colour they had.
        if (object && type && !building->IsStationBuilding() && type->purchasable)
            object->SetColorPacked(GetRedGreenRampColor(building->GetProfitability()));
    }
}

void BuildingDB::HighlightStationCoverage(int32_t station)
{
    const uint32_t colour = gptGameSession ? gptGameSession->highlightColour : 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        Building* building = GetBuilding(id);
        BuildingObject* object = GetObject(id);
        if (!building || !object)
            continue;
        // Add-ons are judged by their distance to a train station instead of by zone, and get
        // colour 0 rather than their usual tint when they are not near.
        if (building->IsStationAddOn()) {
            const bool near = gpdStationDB && gpdStationDB->IsNearTrainStation(id, station);
            object->SetColorPacked(near ? colour : 0);
            continue;
        }
        const EconomyZone* zone = building->GetEconomyZone();
        // Station 0 stands for any station: a zone with at least one entry then counts as covered.
        // Otherwise the zone must list that very station.
        const bool covered = zone && (station == 0 ? zone->entryCount > 0 : zone->HasStation(station));
        if (covered)
            object->SetColorPacked(colour);
        else
            building->RefreshTint();
    }
}

void BuildingDB::DropLoadsSharingStation(int32_t station)
{
    for (int32_t n = 0; n < Count(); ++n)
        if (Building* building = GetBuilding(IdAt(n, 0)))
            building->DropLoadsSharingStation(station);
}

// Counts buildings still under construction too, unlike the CountBuilt counts below.
int32_t BuildingDB::CountOfClass(int32_t classId)
{
    int32_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Building* building = GetBuilding(IdAt(n, 0));
        if (building && building->buildingClassId == classId)
            ++count;
    }
    return count;
}

int32_t BuildingDB::CountOfClassWeighted(int32_t classId)
{
    int64_t count = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const Building* building = GetBuilding(IdAt(n, 0));
        if (!building || building->buildingClassId != classId)
            continue;
        const BuildingType* type = building->GetBuildingType();
        // A missing type or a factor of 0 or 1 counts as one, so factors 4, 0 and 1 add up to 6.
        // The sum is kept in 64 bits so that large factors do not overflow it on the way.
        count += type && type->sizeFactor > 1 ? type->sizeFactor : 1;
    }
    return TruncateToInt(double(count));
}

namespace {

// Shared loop of the four counts below. The test is called only for built buildings whose class
// exists, so it can use both references without checking.
template <typename Test>
int32_t CountBuilt(BuildingDB& db, Test test)
{
    int32_t count = 0;
    for (int32_t n = 0; n < db.Count(); ++n) {
        const Building* building = db.GetBuilding(db.IdAt(n, 0));
        const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
        if (type && building->IsBuilt() && test(*building, *type))
            ++count;
    }
    return count;
}

} // namespace

int32_t BuildingDB::CountTrainStationBuildings()
{
    return CountBuilt(*this, [](const Building& building, const BuildingClass&) { return building.IsTrainStationBuilding(); });
}

int32_t BuildingDB::CountStationKind3()
{
    return CountBuilt(*this, [](const Building& building, const BuildingClass& type) {
        // The size is read from the class but counts only for station buildings, so another
        // category with a 3 there is left out.
        return building.IsStationBuilding() && type.stationSize == 3;
    });
}

int32_t BuildingDB::CountStationKind4()
{
    return CountBuilt(*this, [](const Building& building, const BuildingClass& type) {
        return building.IsStationBuilding() && type.stationSize == 4;
    });
}

int32_t BuildingDB::CountPlainAddOns()
{
    return CountBuilt(*this, [](const Building&, const BuildingClass& type) {
        // Decided by the class alone; an add-on with any other serviceFeeKind is not counted.
        return type.category == kBuildingCategoryStationAddOn && type.serviceFeeKind == 0;
    });
}
