// The world's handlers of the multiplayer messages, registered for each session, and the host's
// batch of the buildings a month's city growth placed.
#include "World/GameMessages.h"

#include "Network/CommandRecords.h"
#include "Network/MultiplayerSession.h"

#include <cstring>
#include <vector>

namespace {

std::vector<SBuildingBatchItem> gGrowthBatch;

} // namespace

void RegisterWorldMessages(MultiplayerSession& session)
{
    RegisterGameCommandHandlers(session);
    RegisterGameCommandStandIns(session);
    RegisterGameStartHandlers(session);
    RegisterSyncProviders(session);
    gGrowthBatch.clear();
}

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
