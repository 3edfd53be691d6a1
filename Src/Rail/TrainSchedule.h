#pragma once
// A train's schedule: a ring of stops with a current index, at the head of every train record and
// free-standing while a route is edited. The stop array lives in the schedule store beside the
// record; the record's word for it is a store handle in memory and zero in saved games.

#include <cstddef>
#include <cstdint>

struct Station;
struct Train;

#pragma pack(push, 1)
struct STrainStop {
    enum : uint8_t {
        kFlagWaypoint = 0x80,
        kFlagListMode = 0x40,
        kFlagNeedsKind0 = 0x20,
        kFlagNeedsKind4 = 0x10,
        kCargoFlags = kFlagListMode | kFlagNeedsKind0 | kFlagNeedsKind4,
    };
    static constexpr int32_t kListEntries = 8;

    uint8_t listCount;
    int32_t cargoList[kListEntries]; // cargo ids or categories 900..902
    uint8_t listLeastCars;
    uint8_t singleLeastCars;
    uint8_t singleMostCars;
    int32_t singleCargo;
    uint8_t flags;
    uint16_t station;
    int32_t piece;
    float offset;

    bool IsWaypoint() const { return (flags & kFlagWaypoint) != 0; }
    // The list, the car numbers, the single cargo and the cargo flag bits of `from`.
    void TakeCargoSettings(const STrainStop& from);
};

struct TrainSchedule {
    uint32_t stopsWord;   // the store handle of the stop array; 0 none (always 0 in files)
    int32_t stopCount;
    int32_t currentStop;  // -1 none
    uint8_t copyFlag;     // a new stop takes the cargo settings of the last one
    int32_t ownerTrain;   // 0 for a schedule edited outside a train
    uint8_t reserved[19];
    uint8_t reserved36;

    TrainSchedule() { Clear(); }
    // No stops, count 0, current -1, bytes 12..36 zero; the stop array is not freed.
    void Clear();
    // Frees the stop array and clears.
    void FreeStops();
    // A copy with its own stop array.
    void CopyFrom(const TrainSchedule& other);

    STrainStop* GetStop(int32_t n) const;
    STrainStop* GetStops() const;
    STrainStop* GetCurrentStop() const;
    STrainStop* GetPreviousStop() const;
    int32_t CountStationStops() const;
    Train* GetOwner() const;

    void InsertStop(int32_t n, const STrainStop& stop);
    void RemoveStop(int32_t n);
    void SetCurrentStop(int32_t n, bool leaveAtOnce);
    Station* FindNextStation(bool act, bool afterCurrent);
    bool IsRoutable(Train* train, int32_t finalPiece, bool electricOnly, bool neverElectric, int32_t company) const;
    int32_t GetPreviousTargetPiece() const;
    void RefreshTrainWindow();

    // Replaces the stop array with `count` stops read from `stops` (null for none).
    void SetStops(const STrainStop* stops, int32_t count);
};
#pragma pack(pop)
static_assert(sizeof(STrainStop) == 51);
static_assert(offsetof(STrainStop, listLeastCars) == 33);
static_assert(offsetof(STrainStop, singleCargo) == 36);
static_assert(offsetof(STrainStop, flags) == 40);
static_assert(offsetof(STrainStop, station) == 41);
static_assert(offsetof(STrainStop, piece) == 43);
static_assert(offsetof(STrainStop, offset) == 47);
static_assert(sizeof(TrainSchedule) == 37);
static_assert(offsetof(TrainSchedule, copyFlag) == 12);
static_assert(offsetof(TrainSchedule, ownerTrain) == 13);
static_assert(offsetof(TrainSchedule, reserved36) == 36);

#pragma pack(push, 1)
// A peer's change of stop settings, kept by the train until its next movement step.
struct PendingStopChange {
    uint8_t unused[8];
    uint16_t everyStop;   // not 0: every stop takes the settings
    uint16_t stopIndex;   // else the stop to change
    STrainStop settings;  // only the cargo settings are taken
};
#pragma pack(pop)
static_assert(sizeof(PendingStopChange) == 63);
static_assert(offsetof(PendingStopChange, settings) == 12);

// The stop arrays of all schedules in memory.
namespace ScheduleStore {
uint32_t Allocate(const STrainStop* stops, int32_t count);
void Free(uint32_t handle);
STrainStop* Get(uint32_t handle);
// The number of stops the array holds (0 for none).
int32_t Count(uint32_t handle);
} // namespace ScheduleStore
