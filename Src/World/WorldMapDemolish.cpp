// The bulldozer: one walk over what stands in a circle serves both the preview (price, check and
// red tint) and the demolition (charge and removal). Refusals do not end the walk, so the whole
// circle is priced and tinted and the text names the last refusal found.
#include "World/WorldMap.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingType.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TickClock.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/LabelDB.h"
#include "World/ParticleObjectDB.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kTreeClearPauseMs = 800;
constexpr float kStationBuildingCost = 5000.0f;
constexpr float kTrackPieceCost = 500.0f;
constexpr float kStationReach = 6.0f;
constexpr float kCarReach = 3.0f;
// A single-player game looks at positions 0, 12, 24 and so on, so the surcharge rests on a sample
// of the track; a multiplayer game looks at each piece.
constexpr int32_t kRivalSample = 12;
constexpr float kRivalReach = 40.0f;

// The ids of a collection from its last position to its first, taken before a pass may remove.
std::vector<int32_t> IdsFromLast(flexarray* collection)
{
    // A null collection starts the count at -1 and gives an empty list. The list is a copy, so an
    // id in it may have lost its record by the time it is reached, which is why the loops test
    // each lookup for null.
    std::vector<int32_t> ids;
    for (int32_t n = collection ? collection->Count() - 1 : -1; n >= 0; --n)
        ids.push_back(collection->IdAt(n, 0));
    return ids;
}

// 1, 2 or 4: demolishing next to a rival's track costs more, the more so when the company's own
// track is farther away than the rival's.
float RivalTrackMultiplier(float x, float y, int32_t companyId, bool multiplayer)
{
    if (!gpdTrackDB)
        return 1.0f;
    // 999 stands for no track in reach. Pieces 40 or more away are skipped below, so a real
    // distance cannot be mistaken for it.
    float own = 999.0f, rival = 999.0f;
    const int32_t step = multiplayer ? 1 : kRivalSample;
    for (int32_t n = 0; n < gpdTrackDB->Count(); n += step) {
        const TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(n, 0));
        if (!piece || piece->buildState == 0)
            continue;
        // Distance here is the sum of both axis offsets, not the straight line: a piece 20 across
        // and 25 down counts as 45 and is out of reach.
        const float distance = std::fabs(piece->GetCenterX() - x) + std::fabs(piece->GetCenterY() - y);
        if (!(distance < kRivalReach))
            continue;
        float& nearest = piece->owner == companyId ? own : rival;
        if (distance < nearest)
            nearest = distance;
    }
    // Rival at 10 and own track at 30 gives 2, doubled because 10 + 15 < 30, so 4. Rival at 20 and
    // own at 36 gives 2; rival at 20 and own at 30 gives 1. With no own track in reach, 999 passes
    // the second test.
    float m = rival < 15.0f ? 2.0f : 1.0f;
    if (rival < 25.0f && rival + 15.0f < own)
        m *= 2.0f;
    return m;
}

// A null object counts as outside, so lookups can be passed in unchecked. The edge is excluded, so
// a radius of 0 catches nothing.
template <typename Object>
bool ObjectInCircle(const Object* object, float cx, float cy, float radius)
{
    return object && GetDistance2D(cx, cy, object->GetTileX(), object->GetTileY()) < radius;
}

void DemolishRefusal(int32_t number, char* text, int32_t capacity)
{
    FormatText(text, capacity, GetText(number));
}

} // namespace

// Returns 1 when nothing objects, and 0 on a refusal or without a text buffer. Pass 0 prices,
// checks and tints; pass 1 runs if checkOnly is 0 and pass 0 refused nothing. cost grows in pass 0
// alone, since the removal branches leave before the pricing, so the sum charged is the sum
// returned.
int32_t WorldMap::DemolishArea(float x, float y, float radius, int32_t companyId, int32_t checkOnly, float& cost,
                               char* text, int32_t capacity)
{
    if (text && capacity > 0)
        text[0] = '\0';
    cost = 0.0f;
    if (!text || capacity <= 0)
        return 0;
    GameSession* session = gptGameSession;
    if (session)
        session->RefreshWorldObjects();

    const bool editorMode = GetGameHost().IsEditorMode();
    Company* company = FindCompany(companyId);
    if (!company && !editorMode) {
        DemolishRefusal(419, text, capacity);
        mDemolishCost = 0.0f;
        return 0;
    }
    // The editor acts for nobody: the null company switches off both the cash check and the charge
    // in pass 1.
    if (editorMode) {
        companyId = 0;
        company = nullptr;
    }
    const bool editorOpen = IsMapEditorActive();
    const bool sandbox = session && session->IsSandbox();
    const float m = RivalTrackMultiplier(x, y, companyId, session && session->IsMultiplayer());

    int32_t result = 1;
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            if (checkOnly || result != 1)
                break;
            // A building removed at 10000 ms sets the mark to 10800: at 10500 the difference is
            // -300 and the trees stay, at 10800 it is 0 and they may go. The signed difference
            // keeps this right when a 32-bit tick counter wraps round.
            const bool pauseOver = !mDemolishedBuilding || int32_t(GetTickMs() - mTreeClearAfterMs) >= 0;
            if (pauseOver && (editorOpen || sandbox))
                PaintTrees(x, y, radius, 1, 0, 0, 9999.0f, 0);
            // Comes before the removals below, so with 4000 in cash and a price of 5000 the
            // buildings and track stay standing and text gives both figures.
            if (!sandbox && cost > 0.1f && company) {
                const double cash = company->GetStatistic(kStatCash, kYearCurrent);
                if (cash < double(cost)) {
                    char price[64], held[64];
                    FormatNumber(price, int32_t(sizeof price), 9, double(cost), 11, 0, 0);
                    FormatNumber(held, int32_t(sizeof held), 9, cash, 11, 0, 0);
                    FormatText(text, capacity, GetText(420), price, held);
                    result = 0;
                    break;
                }
            }
            if (company)
                company->AddToStatisticAndCash(kStatFees, -cost, 1);
        }
        const bool remove = pass == 1;

        if (editorOpen) {
            for (int32_t id : IdsFromLast(gpdLabelDB)) {
                LabelMarker* marker = gpdLabelDB->GetMarker(id);
                if (!ObjectInCircle(marker, x + 0.5f, y + 0.5f, radius))
                    continue;
                if (remove)
                    gpdLabelDB->RemoveRecord(id);
                else
                    marker->SetColorRgb(255, 0, 0);
            }
            int32_t citiesRemoved = 0;
            for (int32_t id : IdsFromLast(gpdCityDB)) {
                const City* city = gpdCityDB->GetCity(id);
                if (!city || city->IsPlaceholder() || !ObjectInCircle(city, x, y, radius))
                    continue;
                // Cities have no world object to tint yet.
                if (remove) {
                    gpdCityDB->RemoveRecord(id);
                    ++citiesRemoved;
                }
            }
            // Done once after the loop, however many cities went, because the zones have to be
            // shared out among those that are left.
            if (citiesRemoved)
                gpdCityDB->AssignZonesToCities();
            for (int32_t id : IdsFromLast(gpdParticleObjectDB)) {
                ParticleObject* object = gpdParticleObjectDB->GetObject(id);
                if (!ObjectInCircle(object, x + 0.5f, y + 0.5f, radius))
                    continue;
                if (remove)
                    gpdParticleObjectDB->RemoveRecord(id);
                else
                    object->SetColorRgb(255, 0, 0);
            }
        }

        // Stations whose building goes with this circle, 0 marking a free slot. The station test
        // in the track loop skips them, so a station and its track can go in one sweep.
        int32_t stationA = 0, stationB = 0;
        for (int32_t id : IdsFromLast(gpdBuildingDB)) {
            const Building* building = gpdBuildingDB->GetBuilding(id);
            if (!ObjectInCircle(building, x, y, radius))
                continue;
            if (remove) {
                // The bulldozer leaves the ground as it finds it.
                if (gpdBuildingTypeDB)
                    gpdBuildingTypeDB->restoreTerrain = 0;
                gpdBuildingDB->RemoveRecord(id);
                if (gpdBuildingTypeDB)
                    gpdBuildingTypeDB->restoreTerrain = 1;
                // The tree clearing stands earlier in the pass, so this mark takes effect from the
                // next call on.
                mTreeClearAfterMs = GetTickMs() + kTreeClearPauseMs;
                mDemolishedBuilding = 1;
                continue;
            }
            BuildingObject* object = gpdBuildingDB->GetObject(id);
            if (building->ownerCompany == companyId || editorOpen || sandbox) {
                cost += kStationBuildingCost;
                if (object)
                    object->SetColorRgb(255, 0, 0);
                if (building->IsStationBuilding())
                    (stationA ? stationB : stationA) = building->stationId;
            } else if (FindCompany(building->ownerCompany)) {
                result = 0;
                DemolishRefusal(421, text, capacity);
            } else {
                // A building that no existing company owns is bought out: a price of 20000 with a
                // modifier of 1 and m at 2 costs 40000, and a house with a size factor of 3 costs
                // 120000.
                float price = building->GetPurchasePrice(companyId) *
                              (session ? session->GetModifierFactor(101, companyId, company ? company->chairman : 0,
                                                                    building->GetTerritory())
                                       : 1.0f) *
                              m;
                const BuildingClass* type = building->GetBuildingClass();
                if (type && type->category == kBuildingCategoryHouse) {
                    const BuildingType* site = gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(building->buildingTypeId)
                                                                 : nullptr;
                    price *= float(site && site->sizeFactor > 1 ? site->sizeFactor : 1);
                }
                cost += price;
                if (object)
                    object->SetColorRgb(255, 0, 0);
            }
        }

        // Not a break: without track the second pass must still come round to remove the
        // buildings.
        if (!gpdTrackDB)
            continue;
        // Pieces selected before this call would otherwise be taken along by the second loop,
        // which goes by selection and no longer by distance.
        gpdTrackDB->ClearSelection();
        for (int32_t id : IdsFromLast(gpdTrackDB)) {
            const TrackPiece* piece = gpdTrackDB->GetPiece(id);
            if (piece && GetDistance2D(x, y, piece->GetCenterX(), piece->GetCenterY()) < radius)
                gpdTrackDB->SelectPiece(id, 1, 1);
        }
        for (int32_t id : IdsFromLast(gpdTrackDB)) {
            const TrackPiece* piece = gpdTrackDB->GetPiece(id);
            if (!piece || !piece->IsSelected())
                continue;
            if (remove) {
                gpdTrackDB->RemovePiece(id, 0);
                continue;
            }
            const float cx = piece->GetCenterX(), cy = piece->GetCenterY();
            // The walk goes on after this: a foreign piece still meets the car and station tests
            // and is still priced, and a later refusal overwrites this text.
            if (piece->owner != companyId && !editorOpen && !sandbox) {
                result = 0;
                DemolishRefusal(422, text, capacity);
            }
            for (int32_t carId : IdsFromLast(gpdCarDB)) {
                const RailCar* car = gpdCarDB->GetCar(carId);
                if (car && GetDistance2D(cx, cy, car->x, car->y) < kCarReach && car->IsNearPiece(id)) {
                    result = 0;
                    DemolishRefusal(423, text, capacity);
                }
            }
            for (int32_t stationId : IdsFromLast(gpdStationDB)) {
                if (int32_t(stationId) == stationA || int32_t(stationId) == stationB)
                    continue;
                const Station* station = gpdStationDB->GetStation(stationId);
                if (!station || !(GetDistance2D(cx, cy, station->GetPositionX(), station->GetPositionY()) < kStationReach) ||
                    !station->IsOnTrackPiece(id))
                    continue;
                result = 0;
                const Building* building = station->GetBuilding();
                const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
                // One byte longer than the field and zeroed, so the key is terminated even if
                // displayKey fills its whole array. sizeof does not evaluate type, so a null
                // pointer does no harm here.
                char key[sizeof type->displayKey + 1] = {};
                if (type)
                    std::memcpy(key, type->displayKey, sizeof type->displayKey);
                const char* name = TranslateName(key);
                FormatText(text, capacity, GetText(424), name, name);
            }
            cost += kTrackPieceCost;
        }
    }
    // Done after a preview too, so no pointer to an object removed above is left behind.
    if (session)
        session->hoverObject = nullptr;
    mDemolishCost = cost;
    return result;
}
