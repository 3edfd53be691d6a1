// Stand-in for the effects on placed objects, as far as the databases of today can tell where an
// object stands: buildings and track pieces know the territory under them, trains do not know
// their place yet, so with a territory given they count as standing elsewhere. Demolished track
// takes no station or train with it (stations and rail cars know no piece they stand on yet).
// Placed buildings go to the city that owns their cell.
#include "World/EventEffects.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/Player.h"
#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Random.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/WindowManager.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace {

template <typename Step>
void ForEachBuilding(Step step)
{
    for (int32_t n = gpdBuildingDB ? gpdBuildingDB->Count() - 1 : -1; n >= 0; --n) {
        if (Building* building = gpdBuildingDB->GetBuilding(gpdBuildingDB->IdAt(n, 0)))
            step(*building);
    }
}

// The ids of the trains from the last to the first, so that removing one keeps the walk sound.
std::vector<int32_t> TrainIdsFromLast()
{
    std::vector<int32_t> ids;
    for (int32_t n = gpdTrainDB ? gpdTrainDB->Count() - 1 : -1; n >= 0; --n)
        ids.push_back(gpdTrainDB->IdAt(n, 0));
    return ids;
}

// Without a territory every train; else one whose head car (or, with `orTail`, tail car) stands in it.
bool TrainInTerritory(const Train& train, const Territory* territory, bool orTail)
{
    if (!territory)
        return true;
    const int32_t id = int32_t(territory->id);
    return train.GetHeadCellCode() == id || (orTail && train.GetTailCellCode() == id);
}

bool BuildingKindMatches(const Building& building, int32_t row, int32_t both, int32_t stations)
{
    return row == both || (row == stations) == building.IsStationBuilding();
}

// The committed track of the company in the territory goes, with the structure runs it belongs
// to: every such piece is selected first, then the selected pieces are removed.
void DemolishTrack(const Company* company, const Territory* territory)
{
    TrackDB& db = *gpdTrackDB;
    db.ClearSelection();
    for (int32_t n = 0; n < db.Count(); ++n) {
        const TrackPiece* piece = db.GetPiece(db.IdAt(n, 0));
        if (piece && piece->buildState == kTrackCommitted && (!territory || piece->GetCellCode() == territory->id) &&
            (!company || piece->owner == company->id))
            db.SelectPiece(piece->id, 1, 1);
    }
    std::vector<int32_t> selected;
    for (int32_t n = 0; n < db.Count(); ++n)
        if (const TrackPiece* piece = db.GetPiece(db.IdAt(n, 0)); piece && piece->IsSelected())
            selected.push_back(db.IdAt(n, 0));
    for (int32_t id : selected)
        db.RemovePiece(id, 1);
}

bool InTerritory(const Building& building, const Territory* territory)
{
    return !territory || building.GetTerritory() == territory->id;
}

// The ids of the buildings from the last to the first, so that removing one keeps the walk sound.
std::vector<int32_t> BuildingIdsFromLast()
{
    std::vector<int32_t> ids;
    for (int32_t n = gpdBuildingDB ? gpdBuildingDB->Count() - 1 : -1; n >= 0; --n)
        ids.push_back(gpdBuildingDB->IdAt(n, 0));
    return ids;
}

} // namespace

void SendWindowRefresh(int32_t value, int32_t value2)
{
    if (gptWindowManager)
        gptWindowManager->PostEvent(kOverviewRedraw, 0, value, value2, 0);
}

void ApplyTransferEffect(Company* company, Territory* territory, int32_t row)
{
    if (!company)
        return;
    if (row == 9 || row == 11 || row == 12) {
        ForEachBuilding([&](Building& building) {
            if (building.IsBuilt() && BuildingKindMatches(building, row, 9, 11) && InTerritory(building, territory))
                building.ownerCompany = company->id;
        });
    }
    if (row == 23 || row == 9) {
        for (int32_t id : TrainIdsFromLast()) {
            if (Train* train = gpdTrainDB->GetTrain(id); train && TrainInTerritory(*train, territory, true))
                train->ownerCompany = company->id;
        }
    }
    if ((row == 10 || row == 9) && gpdTrackDB) {
        for (int32_t n = 0; n < gpdTrackDB->Count(); ++n) {
            TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(n, 0));
            if (!piece || piece->buildState != kTrackCommitted ||
                (territory && piece->GetCellCode() != territory->id))
                continue;
            if (piece->owner != company->id)
                piece->SetOwner(company->id);
            if (TrackLine* line = FindTrackLine(piece->line); line && line->owner != company->id)
                line->owner = company->id;
        }
    }
    SendWindowRefresh(2056, 26013);
}

void ApplyDemolishEffect(Company* company, Territory* territory, int32_t row)
{
    if (row == 17 || row == 20 || row == 21) {
        for (int32_t id : BuildingIdsFromLast()) {
            const Building* building = gpdBuildingDB->GetBuilding(id);
            if (building && building->IsBuilt() && BuildingKindMatches(*building, row, 17, 20) &&
                InTerritory(*building, territory) && (!company || building->ownerCompany == company->id))
                gpdBuildingDB->RemoveBuilding(id);
        }
    }
    if (row == 19 || row == 17) {
        for (int32_t id : TrainIdsFromLast()) {
            const Train* train = gpdTrainDB->GetTrain(id);
            if (train && TrainInTerritory(*train, territory, true) && (!company || train->ownerCompany == company->id))
                gpdTrainDB->RemoveTrain(id);
        }
    }
    if ((row == 18 || row == 17) && gpdTrackDB)
        DemolishTrack(company, territory);
    SendWindowRefresh(2056, 26013);
}

void RemoveTrainsEffect(Territory* territory, Company* company, Player* player)
{
    for (int32_t id : TrainIdsFromLast()) {
        const Train* train = gpdTrainDB->GetTrain(id);
        if (!train || !TrainInTerritory(*train, territory, false) || (company && train->ownerCompany != company->id) ||
            (player && train->ownerCompany != player->chairedCompany))
            continue;
        gpdTrainDB->RemoveTrain(id);
    }
}

void ApplyPlaceBuildingsEffect(const EventEffect& node)
{
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(node.effect - kFirstPlacementEffect) : nullptr;
    const int32_t typeId = type ? type->FindBuildingType() : 0;
    if (!typeId || !gpdCityDB || !gptGameMap)
        return;
    // The fields are packed: copied before use.
    const int32_t x = node.x, y = node.y;
    const int32_t d = std::max<int32_t>(1, node.radius);
    int32_t remaining = node.count;
    const float cellsX = float(gptGameMap->GetCellsX() - 1), cellsY = float(gptGameMap->GetCellsY() - 1);
    ++gpdCityDB->placementCounter;
    for (int32_t failed = 0; remaining > 0 && failed < 200;) {
        const float px = float(GetSyncRandom(0, 20 * d) + GetSyncRandom(0, 20 * d)) * 0.05f + float(x - d);
        const float py = float(GetSyncRandom(0, 20 * d) + GetSyncRandom(0, 20 * d)) * 0.05f + float(y - d);
        ++failed;
        if (GetGridDistance(int32_t(px), int32_t(py), x, y) > d || px < 0.0f || py < 0.0f || px > cellsX || py > cellsY)
            continue;
        const float angle = failed <= 25 ? float(GetSyncRandom(0, 3)) * std::numbers::pi_v<float> * 0.5f
                                         : float(GetSyncRandom(0, 999)) * 0.001f * 2.0f * std::numbers::pi_v<float>;
        City* city = gpdCityDB->GetCity(gptGameMap->GetCityAtCell(int32_t(px), int32_t(py)));
        int32_t built = 0;
        if (city && city->TryPlaceBuilding(typeId, px, py, angle, false, &built)) {
            --remaining;
            failed = 0;
        }
    }
    --gpdCityDB->placementCounter;
}
