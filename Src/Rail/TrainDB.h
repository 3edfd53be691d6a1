#pragma once
// The trains (gpdTrainDB): fixed 469-byte records, initial capacity 50, growth 20, with one sorted
// order (the trains' numbering).

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct Train {
    uint8_t schedulePart[65];
    int32_t headCar; // gpdCarDB id, -1 none
    uint8_t routePart[12];
    int32_t ownerCompany;
    uint8_t cachePart[20];
    char name[31];
    uint8_t runningPart[96];
    int32_t state;
    uint8_t statePart[226];
    uint8_t flags; // bit 1: the wreck's notice was shown
    uint8_t rest[6];

    // States 12, 13 and 17: burning, wreck, to be removed.
    bool IsDestroyed() const { return state == 12 || state == 13 || state == 17; }
    // The locomotive type id of the head car, 0 when there is none.
    int32_t GetLocomotiveTypeId() const;
    // The current stop's target piece (its offset written when asked), -1 none; with
    // `preferService` the service entry piece where there is one.
    int32_t GetCurrentTargetPiece(float* offset, bool preferService) const;
    // The schedule's target piece of the stop before the current one, -1 none.
    int32_t GetPreviousTargetPiece() const;
    // The station of the train's next stop (its arrival station, else its current stop's), 0 none.
    int32_t GetNextStationId() const;
    void WeekTick();
    void UpdateMonthlyAverages();
    void YearTick();
    void RollYear();
    // Puts the cars on the track for this frame's drawing.
    void PlaceCarsForDrawing();
    void CatchFire(int32_t forced);
    void ReplaceLocomotive(int32_t locomotiveTypeId, int32_t free);
};
#pragma pack(pop)
static_assert(sizeof(Train) == 469);
static_assert(offsetof(Train, headCar) == 65);
static_assert(offsetof(Train, ownerCompany) == 81);
static_assert(offsetof(Train, name) == 105);
static_assert(offsetof(Train, state) == 232);
static_assert(offsetof(Train, flags) == 462);

class TrainDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 469;

    TrainDB();

    Train* GetTrain(int32_t id) const { return static_cast<Train*>(GetById(id)); }
    // Takes the train out of the game and removes its record.
    void RemoveTrain(int32_t id);
    // Advances every train by the game minutes.
    void UpdateAll(float minutes);
    void Validate();
    // Every train's no-route countdown cleared: the track changed.
    void ClearRouteCountdowns();
    // A removed track piece leaves every schedule's waypoints.
    void RemoveWaypointFromSchedules(int32_t pieceId);
};

extern TrainDB* gpdTrainDB;
