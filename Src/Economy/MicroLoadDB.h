#pragma once
// The cargo loads in transit (gpdMicroLoadDB): fixed 25-byte records; no sorted order. Owned by the
// world map.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// 0.2 units of Passengers, Mail or Troops on the way from a source building to a destination.
struct MicroLoad {
    uint32_t id;
    uint32_t next;          // the next load of the same chain, 0 at the end
    uint16_t train;         // the train carrying it, 0 none
    uint16_t holder;        // the building holding it, 0 while on a train
    uint16_t source;
    uint16_t destination;
    uint8_t slot;           // 0 Passengers, 1 Mail, 2 Troops
    int8_t lifeWeeks;
    uint8_t flags;          // bit 0 expired, bit 1 rail-connected
    float value;
    uint8_t legShare;
    uint8_t earnedShare;
};
#pragma pack(pop)
static_assert(sizeof(MicroLoad) == 25);
static_assert(offsetof(MicroLoad, value) == 19);

class MicroLoadDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 25;

    MicroLoadDB();

    MicroLoad* GetLoad(int32_t id) const { return static_cast<MicroLoad*>(GetById(id)); }
    // A load of the special slot at the source building, bound for the destination (stand-in: it
    // waits in the source's chain and goes nowhere).
    int32_t CreateLoad(int32_t sourceId, int32_t destinationId, int32_t slot);
    // Every load held by, coming from or bound for the building goes.
    void RemoveForBuilding(int32_t buildingId);
    // The load leaves its holder's chain and goes.
    void RemoveLoad(int32_t id);

    // Removes the finished loads; the others advance.
    void WeekTick();
    // Zeroes the special cargo levels of every zone and re-attaches every load.
    void RebuildSpecialCargoLevels();
    // The loads of the special cargo kind that wait and are on no train.
    int32_t CountWaitingOffTrain(int32_t kind) const;
    // Every load plans its route again after the track changed; the number of loads.
    int32_t ReplanRoutes();
};

extern MicroLoadDB* gpdMicroLoadDB;
