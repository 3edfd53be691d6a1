// The cities' growth in a multiplayer game: the host grows them, collects the buildings a month
// placed into one batch (message 113, stamped by the host as 114) and asks for each building the
// economy takes away (115, stamped as 116); every machine builds and removes them at the tick.
#include "World/GameMessages.h"

#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Engine/Core/DebugLog.h"
#include "Network/CommandRecords.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "World/WorldMap.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<SBuildingBatchItem> gGrowthBatch;

// The batch's items come from the network: a building goes up only where its type can stand.
bool CanPlaceGrown(int32_t typeId, float x, float y, float heading)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(heading) || !gptGameMap || !gpdBuildingTypeDB ||
        !gpdBuildingTypeDB->GetType(typeId))
        return false;
    if (x < 0.0f || y < 0.0f || x >= float(gptGameMap->GetCellsX()) || y >= float(gptGameMap->GetCellsY()))
        return false;
    char message[kPlacementMessageSize];
    return gpdBuildingTypeDB->CanPlaceBuilding(typeId, x, y, heading, 0, 0, message, 0, 0, -1, 0);
}

void BuildGrown(int32_t cityId, int32_t typeId, float x, float y, float heading)
{
    if (!gpdBuildingDB || !CanPlaceGrown(typeId, x, y, heading))
        return;
    if (gpdBuildingDB->CreateBuilding(typeId, x, y, heading, 0, 1) == 0)
        return;
    if (City* city = gpdCityDB->GetCity(cityId))
        city->ComputeSizePoints();
}

int32_t OnBuildingBatch(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    MessageView view;
    if (message.length == 0 || !DecodeMessage(message.header.id, message.payload, message.length, view)) {
        LogLine("Multiplayer: a building batch that is damaged builds nothing", message.length);
        return 1;
    }
    if (!gpdCityDB || !gpdBuildingDB)
        return 1;
    // The cities place as they do while they grow.
    ++gpdCityDB->busyCounter;
    ++gpdCityDB->placementCounter;
    for (int32_t n = 0; n < view.count; ++n) {
        if (view.itemSize == int32_t(sizeof(SBuildingBatchSingle))) {
            const SBuildingBatchSingle item = ViewItem<SBuildingBatchSingle>(view, n);
            BuildGrown(item.cityId, item.buildingTypeId, item.x, item.y, item.heading);
        } else {
            const SBuildingBatchItem item = ViewItem<SBuildingBatchItem>(view, n);
            BuildGrown(item.cityId, item.buildingTypeId, item.x, item.y, item.heading);
        }
    }
    --gpdCityDB->placementCounter;
    --gpdCityDB->busyCounter;
    return 1;
}

int32_t OnRemoveBuilding(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SOneId building;
    if (CopyPayload(message.payload, message.length, building) && gpdBuildingDB &&
        gpdBuildingDB->GetBuilding(building.id))
        gpdBuildingDB->RemoveRecord(building.id);
    return 1;
}

} // namespace

void AddGrowthBuilding(int32_t cityId, int32_t buildingTypeId, float x, float y, float heading)
{
    gGrowthBatch.push_back(SBuildingBatchItem{uint16_t(cityId), buildingTypeId, x, y, heading});
}

// The batch goes to the host itself, which stamps it for every machine; an empty month sends none.
void SendGrowthBatch(MultiplayerSession& session)
{
    if (gGrowthBatch.empty())
        return;
    constexpr size_t kMostItems = 3000;
    const size_t count = gGrowthBatch.size() < kMostItems ? gGrowthBatch.size() : kMostItems;
    std::vector<uint8_t> payload(sizeof(SBuildingBatchHead) + count * sizeof(SBuildingBatchItem));
    const SBuildingBatchHead head{0, uint16_t(count)};
    std::memcpy(payload.data(), &head, sizeof head);
    std::memcpy(payload.data() + sizeof head, gGrowthBatch.data(), count * sizeof(SBuildingBatchItem));
    session.SendToHost(kMessageBuildingBatch, int32_t(payload.size()), payload.data());
    gGrowthBatch.clear();
}

void RegisterCityGrowthHandlers(MultiplayerSession& session)
{
    session.RegisterHandler(PerformOf(kMessageBuildingBatch), OnBuildingBatch);
    session.RegisterHandler(PerformOf(kMessageRemoveBuilding), OnRemoveBuilding);
    gGrowthBatch.clear();
}
