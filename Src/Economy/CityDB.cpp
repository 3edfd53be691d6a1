// The cities' collection: creation with the label marker, removal, the building chain, the
// nearest-city queries, the monthly bonus offers and the saved block.
#include "Economy/CityDB.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityMarker.h"
#include "Economy/EconomySession.h"
#include "Economy/TypeFiles.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/ObjectBlock.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// Keeps each city in three places that share one id: the packed record in the array, a marker
// object and a building list in two maps. Creating, moving, removing, loading and saving must keep
// all three in step, and the record's position is a copy of the marker's. Buildings hang off a
// city as a chain of 16-bit ids, with the head in the city and each next link in the building. The
// nearest-city queries and the monthly bonus draw walk the records, while the port query and the
// ground refresh walk the markers.
CityDB* gpdCityDB = nullptr;

bool City::IsLabelShown() const
{
    return GetGameHost().ReadGameOption(GameOption::kLabelsAtAltitude) != 0;
}

Building* City::GetFirstBuilding() const
{
    return firstBuilding && gpdBuildingDB ? gpdBuildingDB->GetBuilding(firstBuilding) : nullptr;
}

void City::LinkBuilding(int32_t buildingId)
{
    Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    // The chain's links are 16 bits wide, so an id above 65535 cannot be stored and is refused.
    if (!building || buildingId > 0xFFFF)
        return;
    // Joins at the head: with the chain 7, 3, linking 9 gives 9, 7, 3. The building must be out of
    // any other chain first, because its next link is overwritten here.
    building->nextInCity = firstBuilding;
    building->cityId = uint16_t(id);
    firstBuilding = uint16_t(buildingId);
}

void City::UnlinkBuilding(int32_t buildingId)
{
    if (!gpdBuildingDB || buildingId <= 0)
        return;
    Building* leaving = gpdBuildingDB->GetBuilding(buildingId);
    // Read before anything is changed. If the leaving record no longer exists the next id is 0,
    // and the chain then ends at the building before it.
    const uint16_t next = leaving ? leaving->nextInCity : 0;
    // The fields are packed: the chain is relinked by value. A chain read from a file is checked
    // on loading; the walk is bounded all the same.
    if (firstBuilding == buildingId) {
        firstBuilding = next;
    } else {
        int32_t at = firstBuilding;
        // Looks for the building that names the leaving one: in the chain 9, 7, 3, removing 7
        // makes 9 point to 3. The step limit ends the walk even if the links form a circle.
        for (int32_t steps = 0; at && steps <= gpdBuildingDB->Count(); ++steps) {
            Building* building = gpdBuildingDB->GetBuilding(at);
            if (!building)
                return;
            if (building->nextInCity == buildingId) {
                building->nextInCity = next;
                break;
            }
            at = building->nextInCity;
        }
    }
    // Reset even when the walk did not meet the id, so the call has to be made on the city the
    // building belongs to.
    if (leaving) {
        leaving->nextInCity = 0;
        leaving->cityId = 0;
    }
}

void City::ClearBuildingChain()
{
    // Each pass takes off the head and zeroes its link, so even a circular chain runs out.
    while (firstBuilding) {
        const uint16_t before = firstBuilding;
        UnlinkBuilding(firstBuilding);
        // The head stays unchanged when there is no building collection, as UnlinkBuilding then
        // returns at once, or when a building names itself as next. Without this test the first
        // case would loop forever.
        if (firstBuilding == before)
            firstBuilding = 0; // a link to a record that is gone
    }
}

CityDB::CityDB() : flexarray(0, kRecordSize, 10, 20, 0, 0, 0) {}

CityDB::~CityDB()
{
    DestroyMarkers();
}

City* CityDB::GetCity(int32_t id) const
{
    // A record shorter than the 905 bytes of a City is never cast to one; callers get null
    // instead.
    return GetLength(id) >= kRecordSize ? static_cast<City*>(GetById(id)) : nullptr;
}

CityMarker* CityDB::GetMarker(int32_t id) const
{
    const auto found = mMarkers.find(id);
    return found == mMarkers.end() ? nullptr : found->second;
}

int32_t CityDB::CreateCity(float tileX, float tileY, const char* name, int32_t kind)
{
    City city{};
    city.tileX = tileX;
    city.tileY = tileY;
    city.kind = kind;
    // The smallest column and row start at 9999 and the largest at 0, an empty box.
    city.zoneBounds[0] = city.zoneBounds[1] = 9999;
    city.radius = 10;
    city.baseSize = city.size = 100.0f;
    city.style = 5;
    city.stationFactor = 1.0f;
    city.setUpAtStart = GetGameHost().ReadGameOption(GameOption::kBuildingsAtStart) ? 1 : 0;
    // The record starts as zeros and one byte is held back, so up to 39 characters are kept with a
    // terminator.
    std::strncpy(city.name, name ? name : GetText(205), sizeof city.name - 1);
    const int32_t id = AddRecord(&city, kRecordSize, 0, 0);
    City* made = GetCity(id);
    if (!made)
        return 0;
    // The id is known only once the record is added, and it must be set before the default list is
    // filled, because the list is looked up by it.
    made->id = id;
    // Drops any list a lookup may have left under this id before the new city took it.
    mBuildingLists.erase(id);
    made->SetDefaultBuildingList();
    CityMarker* marker = CreateObject<CityMarker>();
    mMarkers[id] = marker;
    marker->Init(id, tileX, tileY);
    if (gptGameMap)
        gptGameMap->SetZoneReassignmentPending(1);
    return id;
}

void CityDB::MoveCity(int32_t id, float tileX, float tileY)
{
    City* city = GetCity(id);
    if (!city)
        return;
    city->tileX = tileX;
    city->tileY = tileY;
    // Record and marker move together, because Load takes the record's position from the marker.
    if (CityMarker* marker = GetMarker(id))
        marker->PlaceOnGround(tileX, tileY, 0.0f);
    if (gptGameMap)
        gptGameMap->SetZoneReassignmentPending(1);
}

void CityDB::RemoveRecord(int32_t id)
{
    // The buildings are released first, while the record that holds the head of the chain still
    // exists; the base class removes the record last.
    if (City* city = GetCity(id))
        city->ClearBuildingChain();
    if (const auto found = mMarkers.find(id); found != mMarkers.end()) {
        found->second->Destroy();
        DestroyObject(found->second);
        mMarkers.erase(found);
    }
    mBuildingLists.erase(id);
    flexarray::RemoveRecord(id);
}

void CityDB::ClearAll()
{
    DestroyMarkers();
    mBuildingLists.clear();
    flexarray::ClearAll();
}

void CityDB::DestroyMarkers()
{
    // The map holds plain pointers, so each marker is destroyed here, and the map is emptied
    // afterwards so that none of them stays reachable.
    for (auto& [id, marker] : mMarkers) {
        marker->Destroy();
        DestroyObject(marker);
    }
    mMarkers.clear();
}

bool CityDB::HasPort(int32_t portNumber, bool port) const
{
    // The marker map only supplies the ids, so a city without a marker is not considered.
    for (const auto& [id, marker] : mMarkers) {
        const City* city = GetCity(id);
        if (city && city->zoneCount > 0 && city->portNumber == portNumber && (port ? city->hasPort : city->hasWarehouse))
            return true;
    }
    return false;
}

int32_t CityDB::FindNearestRealCity(float x, float y)
{
    int32_t nearest = 0;
    float best = 0.0f;
    for (int32_t n = 0; n < Count(); ++n) {
        const City* city = GetCity(IdAt(n, 0));
        if (!city || city->kind != 0)
            continue;
        const float dx = city->tileX - x, dy = city->tileY - y;
        // Squared distances are enough for comparing: offsets of 3 and 4 cells give 25. On a tie
        // the city met first stays.
        const float d = dx * dx + dy * dy;
        if (!nearest || d < best) {
            nearest = city->id;
            best = d;
        }
    }
    return nearest;
}

const char* CityDB::GetNearestCityName(float x, float y)
{
    // One buffer serves all calls, so the next call overwrites the name; a caller that keeps it
    // must copy it.
    static char name[sizeof City::name + 1];
    const City* city = GetCity(FindNearestRealCity(x, y));
    if (!city)
        return GetText(208);
    CopyTextBounded(name, city->name, int32_t(sizeof city->name));
    return name;
}

void CityDB::RefreshInRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    for (const auto& [id, marker] : mMarkers) {
        const City* city = GetCity(id);
        // The position is cut to whole cells and the rectangle includes its edges: a marker at
        // 12.9 lies in column 12 and counts when x1 is 12.
        const int32_t x = int32_t(marker->GetTileX()), y = int32_t(marker->GetTileY());
        if (city && city->kind == 0 && x >= x0 && x <= x1 && y >= y0 && y <= y1)
            marker->DropToGround(0.0f);
    }
}

void CityDB::MonthTick()
{
    if (!gptGameSession || EconomySession::IsPreStart() || EconomySession::ScenarioFlag(kFlagQuietWorld))
        return;
    const GameDate date = EconomySession::CurrentDate();
    // No offers before the start year, nor in that year while the month is below 7.
    if (date.year < EconomySession::StartYear() || (date.year == EconomySession::StartYear() && date.month < 7))
        return;
    const int32_t width = gptGameMap ? gptGameMap->GetCellsX() : 0;
    // The width divides below, so a missing map or a zero width must stop here.
    if (width <= 0)
        return;
    const int32_t r = GetSyncRandom(0, 10000);
    // Whole-number odds that peak in 1860 and shrink on wide maps. At width 950 the year 1860
    // gives 50 * 100 / 70 = 71, so only draws below 71 go on; 1900 gives 10 * 100 / 70 = 14. From
    // 1910 on, and up to 1810, the limit is 0 or less and no offer is made.
    if (r >= (50 - std::abs(date.year - 1860)) * (95000 / width) / 70)
        return;
    std::vector<City*> candidates;
    for (int32_t n = 0; n < Count(); ++n) {
        City* city = GetCity(IdAt(n, 0));
        // Only real cities with no offer open, no bonus paid so far and no active train station
        // serving them.
        if (city && city->kind == 0 && city->pendingBonus == 0 && city->bonusPaid == 0 && !city->IsServed(1, 1, 0, 0))
            candidates.push_back(city);
    }
    if (candidates.empty())
        return;
    City& city = *candidates[size_t(GetSyncRandom(0, int32_t(candidates.size()) - 1))];
    // A larger city draws from a higher range: size 120 is band 3, which gives 300000 to 500000.
    const int32_t band = city.size > 130.0f ? 4 : city.size > 100.0f ? 3 : city.size > 80.0f ? 2 : 1;
    city.pendingBonus = GetSyncRandom(band, band + 2) * 100000;
    gptGameSession->PostNotice("", kNoticeCity, 0, city.id, city.pendingBonus, 0, 0);
}

int32_t CityDB::Save(int32_t slot)
{
    // Every city is saved with its marker; a record added without one gets it here.
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        if (const City* city = GetCity(id); city && !GetMarker(id)) {
            CityMarker* marker = CreateObject<CityMarker>();
            mMarkers[id] = marker;
            marker->Init(id, city->tileX, city->tileY);
        }
    }
    // The record's object part holds only the mirrored position; files keep the part as zeros.
    std::vector<std::pair<float, float>> positions;
    for (int32_t n = 0; n < Count(); ++n) {
        City* city = GetCity(IdAt(n, 0));
        // A missing city still adds a pair, so that position n belongs to record n when the values
        // are put back.
        positions.emplace_back(city ? city->tileX : 0.0f, city ? city->tileY : 0.0f);
        if (city) {
            city->tileX = city->tileY = 0.0f;
            std::memset(city->buildingList, 0, sizeof city->buildingList);
        }
    }
    const int32_t saved = SaveObjectBlock(*this, slot, {kTagStart, kTagObjects, kTagEnd},
                                          [this](int32_t id) { return GetMarker(id); });
    // The zeros were only for the file; the running game needs its positions back, whatever the
    // save returned.
    for (int32_t n = 0; n < Count(); ++n)
        if (City* city = GetCity(IdAt(n, 0))) {
            city->tileX = positions[size_t(n)].first;
            city->tileY = positions[size_t(n)].second;
        }
    return saved;
}

int32_t CityDB::Load(int32_t slot)
{
    DestroyMarkers();
    mBuildingLists.clear();
    const int32_t read = LoadObjectBlock(
        *this, slot, kRecordSize,
        [this](int32_t id) {
            CityMarker* marker = CreateObject<CityMarker>();
            marker->Bind(id);
            mMarkers[id] = marker;
            // Starts the id with an empty list, before the second callback filters the entries by
            // class.
            mBuildingLists[id].clear();
            return marker;
        },
        [this](int32_t id, CityMarker& marker) {
            City* city = GetCity(id);
            city->id = id;
            city->name[sizeof city->name - 1] = '\0';
            std::memset(city->objectPart, 0, sizeof city->objectPart);
            std::memset(city->buildingList, 0, sizeof city->buildingList);
            // The file holds zeros for the record's position, so it is taken from the marker that
            // was read.
            city->tileX = marker.GetTileX();
            city->tileY = marker.GetTileY();
            // A factor of 0 counts as not set and returns to the 1 a new city starts with, and the
            // first station year is cleared with it.
            if (city->stationFactor == 0.0f) {
                city->stationFactor = 1.0f;
                city->firstStationYear = 0;
            }
            city->DropUnknownClasses();
            city->setUpAtStart = 0;
            marker.AddToLabelList();
        });
    if (read < 0) {
        LogLine("Cities: damaged block refused");
        // A failed read may leave records, markers and lists half filled, so all of them are
        // dropped; the negative result still goes to the caller.
        ClearAll();
    }
    return read;
}

int32_t GetCitySizeBand(float size)
{
    // The fraction is cut before comparing, so the limits fall between whole numbers: 62.9 becomes
    // 62 and is band 0, 63 is band 1, 117 is band 2, 118 is band 3 and 155 is band 4.
    const int32_t whole = TruncateToInt(size);
    if (whole < 62.5)
        return 0;
    if (whole < 87.5)
        return 1;
    if (whole < 117.5)
        return 2;
    if (whole < 155)
        return 3;
    return 4;
}
