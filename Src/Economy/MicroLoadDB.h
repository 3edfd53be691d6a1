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

    // Leaves the chain it is in (a building's; a train keeps none yet) and the zone level it
    // counted in; train and holder become 0.
    void Detach();
    // Waits at the building, at the head of its chain, and checks its rail connection.
    void MoveToBuilding(int32_t buildingId);
    // Rides the train.
    void BoardTrain(int32_t trainId);
    // Whether stations near the holder and near the destination lie on one rail network; a change
    // moves the holder zone's level of the special cargo by 0.2.
    void UpdateConnection();
    // One week older; true when it expired.
    bool WeeklyAge(int32_t weekOfMonth);
    // The share of the value a leg from station P to Q earns (0 when the leg does not bring the
    // load closer to a station near its destination); with `commit` the shares are booked.
    int32_t ScoreLeg(int32_t stationP, int32_t stationQ, int32_t trainId, float& score, bool commit);
    // A passenger may use an add-on of the station (occasion 0 boarding at the source, 1 changing
    // trains, 2 arriving).
    void VisitStationAddOns(int32_t stationId, int32_t occasion);
    // The cargo totals and the chain, as the record goes.
    void OnRemove();
    bool IsRailConnected() const { return (flags & kRailConnected) != 0; }
    bool IsExpired() const { return (flags & kExpired) != 0; }

    static constexpr uint8_t kExpired = 1;
    static constexpr uint8_t kRailConnected = 2;
};
#pragma pack(pop)
static_assert(sizeof(MicroLoad) == 25);
static_assert(offsetof(MicroLoad, value) == 19);

class MicroLoadDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 25;

    MicroLoadDB();

    MicroLoad* GetLoad(int32_t id) const { return static_cast<MicroLoad*>(GetById(id)); }
    // A load of the special slot at the source building, bound for the destination; its id.
    int32_t CreateLoad(int32_t sourceId, int32_t destinationId, int32_t slot);
    void RemoveRecord(int32_t id) override;
    // Every load goes at once: the buildings' chains are emptied, no total changes.
    void ClearAll() override;
    // Every load aboard the train goes.
    void RemoveForTrain(int32_t trainId);
    // Every load held by, coming from or bound for the building goes.
    void RemoveForBuilding(int32_t buildingId);
    // The load leaves its holder's chain and goes.
    void RemoveLoad(int32_t id);

    // Every load ages a week (1..4 of the month); the expired ones go.
    void WeekTick(int32_t weekOfMonth);
    // Zeroes the special cargo levels of every zone and checks every load's connection again.
    void RebuildSpecialCargoLevels();
    // The loads of the special cargo kind that wait and are on no train.
    int32_t CountWaitingOffTrain(int32_t kind) const;
    // Every load checks again whether its source and destination are joined by rail.
    void RefreshConnections();
    // After a commit of track: every load checks its connection again; the number of loads.
    int32_t ReplanRoutes();

    // The collection's block (tag 13098 follows it). Load: the bytes read, or -1 for a damaged
    // block (the collection is then empty); every loaded record's own id is its slot's.
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);

private:
    bool mClearing = false;
};

// Per special slot: the weeks a load waits, and the factor of its value.
constexpr int8_t kMicroLoadLife[3] = {72, 62, 102};
constexpr float kMicroLoadValueFactor[3] = {1.0f, 1.3f, 0.6f};
constexpr float kMicroLoadUnits = 0.2f;

extern MicroLoadDB* gpdMicroLoadDB;
