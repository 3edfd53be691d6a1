// Stand-in: the collection and the chains of the buildings that hold loads are final; loads are
// made at their source and removed with their buildings, but do not move, expire or earn until
// the economy is built.
#include "Economy/MicroLoadDB.h"

#include "Economy/Building.h"
#include "Economy/BuildingDB.h"

#include <vector>

MicroLoadDB* gpdMicroLoadDB = nullptr;

namespace {

constexpr int8_t kInitialLife[3] = {72, 62, 102};

} // namespace

MicroLoadDB::MicroLoadDB() : flexarray(1, kRecordSize, 100, 100, 0, 0, 0) {}

int32_t MicroLoadDB::CreateLoad(int32_t sourceId, int32_t destinationId, int32_t slot)
{
    Building* source = gpdBuildingDB ? gpdBuildingDB->GetBuilding(sourceId) : nullptr;
    if (!source || slot < 0 || slot > 2 || sourceId > 0xFFFF || destinationId > 0xFFFF)
        return 0;
    MicroLoad load = {};
    load.holder = uint16_t(sourceId);
    load.source = uint16_t(sourceId);
    load.destination = uint16_t(destinationId);
    load.slot = uint8_t(slot);
    load.lifeWeeks = kInitialLife[slot];
    load.next = uint32_t(source->firstMicroLoad);
    const int32_t id = AddRecord(&load, 0, 0, 0);
    if (MicroLoad* stored = GetLoad(id)) {
        stored->id = uint32_t(id);
        source->firstMicroLoad = id;
    }
    return id;
}

void MicroLoadDB::RemoveLoad(int32_t id)
{
    MicroLoad* load = GetLoad(id);
    if (!load)
        return;
    Building* holder = gpdBuildingDB ? gpdBuildingDB->GetBuilding(load->holder) : nullptr;
    if (holder) {
        // The fields are packed: the chain is relinked by value. Loaded chains are checked to
        // end; the walk is bounded all the same.
        const uint32_t next = load->next;
        if (holder->firstMicroLoad == id) {
            holder->firstMicroLoad = int32_t(next);
        } else {
            int32_t at = holder->firstMicroLoad;
            for (int32_t steps = 0; at && steps <= Count(); ++steps) {
                MicroLoad* step = GetLoad(at);
                if (!step)
                    break;
                if (int32_t(step->next) == id) {
                    step->next = next;
                    break;
                }
                at = int32_t(step->next);
            }
        }
    }
    RemoveRecord(id);
}

void MicroLoadDB::RemoveForBuilding(int32_t buildingId)
{
    std::vector<int32_t> doomed;
    for (int32_t n = 0; n < Count(); ++n) {
        const MicroLoad* load = GetLoad(IdAt(n, 0));
        if (load && (load->holder == buildingId || load->source == buildingId || load->destination == buildingId))
            doomed.push_back(int32_t(load->id));
    }
    for (int32_t id : doomed)
        RemoveLoad(id);
}

void MicroLoadDB::WeekTick() {}

void MicroLoadDB::RebuildSpecialCargoLevels() {}

int32_t MicroLoadDB::CountWaitingOffTrain(int32_t) const
{
    return 0;
}
