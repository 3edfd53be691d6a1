// The buildings' block of a saved game (tags 14001 to 14003): the collection of 993-byte records,
// then each building's world-object block in position order. Reading trusts nothing: whole
// records with their own ids, known build states, zones on the map, types that still exist, zone
// chains of live buildings that end, and world-object blocks whole; the world object is made from
// the building's type (the saved names are read and checked, never used to find files). After every
// database is read, the links to cities and micro loads are checked and the footprints restored.
#include "Economy/BuildingDB.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/StreamReadCounter.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace {

constexpr int32_t kLongestSavedName = 256;
constexpr int32_t kLoadingSteps = 20;

// What a building's world-object block holds: the game object's names, transform and flags, then
// the animated object's names, upgrade byte, site word and derived value.
struct SavedObject {
    float transform[6] = {};
    uint8_t flags[2] = {};
    uint8_t upgrade = 0;
    int32_t derived = 0;
};

bool ReadName(StreamReadCounter& in)
{
    char* name = nullptr;
    const bool read = in.ReadString(&name, kLongestSavedName);
    FreeAndNull(name);
    return read;
}

bool ReadSavedObject(int32_t slot, SavedObject& object, int32_t& bytes)
{
    StreamReadCounter in(slot);
    int32_t site = 0;
    const bool read = in.SkipTag() && ReadName(in) && ReadName(in) && ReadName(in) && in.SkipTag() &&
                      in.Read(object.transform, int32_t(sizeof object.transform)) && in.Read(object.flags, 2) &&
                      in.SkipTag() && in.SkipTag() && ReadName(in) && ReadName(in) && in.ReadValue(object.upgrade) &&
                      in.ReadValue(site) && in.ReadValue(object.derived) && in.SkipTag();
    bytes = in.Total();
    if (!read)
        return false;
    for (float value : object.transform)
        if (!std::isfinite(value) || std::fabs(value) > 1.0e7f)
            return false;
    return object.upgrade <= 1;
}

// Names of older games.
void RenameLegacyType(char* name, int32_t capacity)
{
    if (CompareTextIgnoringCase(name, "Radio Station") == 0)
        CopyTextBounded(name, "RadioStation", capacity - 1);
    ReplaceSubstring(name, capacity, "Persian", "SoWest", 1);
}

// A chain of 16-bit links that must name live records, each once over every chain walked with the
// same set, and end.
template <typename Next>
bool ChainHolds(int32_t first, std::unordered_set<int32_t>& seen, Next next)
{
    for (int32_t id = first; id != 0;) {
        if (!seen.insert(id).second)
            return false;
        if (!next(id, id))
            return false;
    }
    return true;
}

} // namespace

int32_t BuildingDB::Save(int32_t slot)
{
    for (int32_t n = 0; n < Count(); ++n)
        if (Building* building = GetBuilding(IdAt(n, 0)))
            std::memset(building->worldObject, 0, sizeof building->worldObject);
    WriteStreamTag(slot, kTagRecords);
    flexarray::Save(slot, 0);
    if (gptGameSession)
        gptGameSession->LogSaveProgress("buildingDB flexarray");
    WriteStreamTag(slot, kTagObjects);
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        BuildingObject* object = GetObject(id);
        if (object) {
            object->Save(slot);
            continue;
        }
        // A record without a world object still gets a block: an empty object's.
        BuildingObject blank(id);
        blank.Save(slot);
    }
    if (gptGameSession)
        gptGameSession->LogSaveProgress("buildingDB write extra");
    WriteStreamTag(slot, kTagEnd);
    return Count();
}

bool BuildingDB::CheckLoadedRecords()
{
    const WorldMap* map = gptGameMap;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        if (GetLength(id) != kRecordSize || id > kMaxBuildingId)
            return false;
        const Building& b = *GetBuilding(id);
        if (b.ownId != id || b.buildState > 1)
            return false;
        if (map && (b.zoneX < 0 || b.zoneY < 0 || b.zoneX >= map->GetZonesX() || b.zoneY >= map->GetZonesY()))
            return false;
        for (int32_t figure = 0; figure < kFigureCount; ++figure)
            if (!std::isfinite(b.lifetime[figure]))
                return false;
    }
    // Every zone's chain names live buildings, each in one chain once, and ends.
    if (map) {
        std::unordered_set<int32_t> seen;
        WorldMap& grid = *gptGameMap;
        for (int32_t zone = 0; zone < grid.GetZonesX() * grid.GetZonesY(); ++zone) {
            const EconomyZone* z = grid.GetZoneAt(zone);
            const bool holds = ChainHolds(z->firstBuilding, seen, [this](int32_t id, int32_t& next) {
                const Building* building = GetBuilding(id);
                if (!building)
                    return false;
                next = building->nextInZone;
                return true;
            });
            if (!holds)
                return false;
        }
    }
    return true;
}

int32_t BuildingDB::Load(int32_t slot)
{
    mQuiet = true;
    ClearAll();
    mQuiet = false;
    mMissingType = false;
    int64_t total = 0;
    auto fail = [this]() {
        mQuiet = true;
        ClearAll();
        mQuiet = false;
        return -1;
    };
    int32_t got = SkipStreamTag(slot, 1);
    if (got != 4)
        return fail();
    total += got;
    const int32_t form = flexarray::Load(slot, 0);
    if (form < 0 || !CheckLoadedRecords())
        return fail();
    total += form;
    got = SkipStreamTag(slot, 1);
    if (got != 4)
        return fail();
    total += got;

    const int32_t count = Count();
    const int32_t start = giLoadProgressCounter;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t id = IdAt(n, 0);
        Building& building = *GetBuilding(id);
        std::memset(building.worldObject, 0, sizeof building.worldObject);
        building.typeName[kBuildingTypeNameBytes - 1] = 0;
        RenameLegacyType(building.typeName, kBuildingTypeNameBytes);
        if (!building.FindType()) {
            mMissingType = true;
            return fail();
        }
        SavedObject saved;
        int32_t bytes = 0;
        if (!ReadSavedObject(slot, saved, bytes))
            return fail();
        total += bytes;
        const BuildingType* type = building.GetBuildingType();
        if (BuildingObject* object = MakeObject(id)) {
            object->Create(type->modelName, type->secondName[0] ? type->secondName : nullptr,
                           saved.transform[0] / 92.0f, saved.transform[2] / 92.0f, 1, 0, 0, 0);
            object->SetPosition(saved.transform[0], saved.transform[1], saved.transform[2]);
            object->SetRotation(saved.transform[3], saved.transform[4], saved.transform[5]);
            object->TakeSavedFlags(saved.flags);
            object->derivedValue = saved.derived;
            if (saved.upgrade)
                object->AddUpgrade();
        }
        giLoadProgressCounter = start + kLoadingSteps * n / (count - 1 < 1 ? 1 : count - 1);
        RunLoadingPump();
    }
    got = SkipStreamTag(slot, 1);
    if (got != 4)
        return fail();
    total += got;
    return total > INT32_MAX ? INT32_MAX : int32_t(total);
}

bool BuildingDB::FinishLoading()
{
    // Links into the collections read after the buildings.
    std::unordered_set<int32_t> loads;
    for (int32_t n = 0; n < Count(); ++n) {
        Building* building = GetBuilding(IdAt(n, 0));
        if (building->cityId && !(gpdCityDB && gpdCityDB->GetCity(building->cityId)))
            return false;
        // Each load of the chain is held by this building, so that leaving it finds the chain.
        const int32_t holder = building->ownId;
        const bool held = ChainHolds(building->firstMicroLoad, loads, [holder](int32_t id, int32_t& next) {
            const MicroLoad* load = gpdMicroLoadDB ? gpdMicroLoadDB->GetLoad(id) : nullptr;
            if (!load || int32_t(load->holder) != holder || load->train != 0)
                return false;
            next = int32_t(load->next);
            return true;
        });
        if (!held)
            return false;
    }
    if (gpdCityDB) {
        std::unordered_set<int32_t> seen;
        for (int32_t n = 0; n < gpdCityDB->Count(); ++n) {
            const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
            if (!city)
                continue;
            const int32_t cityId = city->id;
            const bool holds = ChainHolds(city->firstBuilding, seen, [this, cityId](int32_t id, int32_t& next) {
                const Building* building = GetBuilding(id);
                if (!building || building->cityId != cityId)
                    return false;
                next = building->nextInCity;
                return true;
            });
            if (!holds)
                return false;
        }
    }

    // The footprints, each by the building it names; one whose building is gone is skipped.
    if (gpdBuildingTypeDB) {
        while (const BuildingFootprint* pending = gpdBuildingTypeDB->PeekPendingFootprint()) {
            if (!gpdBuildingTypeDB->IsPendingFootprintSound(*pending))
                return false;
            Building* building = GetBuilding(pending->buildingId);
            BuildingObject* object = building ? GetObject(pending->buildingId) : nullptr;
            if (!object || object->siteRecord) {
                gpdBuildingTypeDB->PopPendingFootprint();
                continue;
            }
            building->RecreateFootprint();
            if (!object->siteRecord)
                gpdBuildingTypeDB->PopPendingFootprint();
            RunLoadingPump();
        }
        gpdBuildingTypeDB->FreePendingFootprints();
    }
    for (int32_t n = 0; n < Count(); ++n)
        GetBuilding(IdAt(n, 0))->ReplaceOnGround();
    return true;
}
