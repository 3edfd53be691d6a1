#pragma once
// The trains (gpdTrainDB): fixed 469-byte records, initial capacity 50, growth 20, with one sorted
// order (the trains' numbering). A record holds the train's schedule, its chain of rail cars, its
// place on the track, its state, speed, wear, supplies and accounts, and is saved as it is held;
// the words that stand for its stop array, money effect and pending stop change are zero in files.

#include "Engine/Core/FlexArray.h"
#include "Rail/TrainSchedule.h"

#include <cstddef>
#include <cstdint>
#include <map>

struct Company;
struct LocomotiveType;
struct EconomyZone;
struct RailCar;

// Engine-type kinds as trains use them.
constexpr int32_t kCarKindSpecial0 = 0;
constexpr int32_t kCarKindSpecial4 = 4;
constexpr int32_t kCarKindSpecialMode = 5;

#pragma pack(push, 1)
struct Train {
    static constexpr int32_t kNameBytes = 31;
    static constexpr int32_t kYears = 10;

    TrainSchedule schedule;
    int32_t id;
    int32_t firstMicroLoad;
    float reserved45;
    float reserved49;
    float reserved53;
    float legPieces;
    float weekAverageSpeed;
    int32_t headCar;            // gpdCarDB id, -1 none
    int32_t tailCar;
    int32_t headPiece;          // -1 none
    int32_t tailPiece;
    int32_t ownerCompany;
    float cachedTargetSpeed;    // 0: compute again
    float cacheCellX;
    float cacheCellY;
    float weekWeightPieces;
    float weekPieces;
    char name[kNameBytes];
    uint8_t legSpecialCargo[3];
    uint8_t unused139;
    float serviceBrakeSpeed;    // -1: not braking
    int32_t unused144;
    int32_t serviceEntryPiece;  // -1 none
    int32_t blockingTrain;      // -1 none
    int32_t legStartStation;
    int32_t arrivalStation;
    int32_t supplyStationAhead; // -1 none
    int32_t serviceStationAhead;
    int32_t headingStation;
    int32_t legStartMinute;
    float carsWeight;
    float trailingWeight;
    uint8_t unused188[12];
    uint32_t moneyEffectWord;   // zero: the effect lives beside the record
    float speed;
    int32_t yearBought;
    int32_t locomotiveYear;
    int32_t runMode;
    float condition;
    float water;
    float fuel;
    int32_t state;              // TrainState
    float stateTimer;
    float loadingOwed;
    uint8_t standing;
    float totalWeight;
    uint8_t carCount;
    uint8_t cargoCarCount;
    uint8_t passengerCarCount;
    uint8_t serviceIsCurrentStop;
    float closedRevenue;
    float closedOperatingCost;
    float closedUpkeep;
    float revenue[kYears];
    float operatingCost[kYears];
    float upkeep[kYears];
    int32_t nextZoneX;          // -1 none
    int32_t nextZoneY;
    uint8_t hasArrived;
    float monthRunningSpeed;
    float monthSpeed;
    int32_t waterTowerSide;
    uint8_t unused406;
    uint8_t hasKind0Car;
    uint8_t hasKind4Car;
    float stationMeanSpeed;
    int32_t stationMeanSteps;
    uint8_t recordSpeedNamed;
    uint8_t waterTowerStarted;
    float routeCountdown;
    float cachedGrade;
    uint8_t removing;
    uint16_t trackCompanies[3];
    uint16_t trackCompanyPieces[3];
    uint8_t trackCompanyCount;
    uint8_t leaveAtOnce;
    int32_t previousServiceEntry;
    uint8_t updatePass;
    uint8_t cargoWanting;
    uint16_t wantedCargo;
    uint8_t secondReport;
    uint16_t reportedValue;
    uint8_t piecesSinceBreakdownRoll;
    uint32_t pendingChangeWord; // zero: the change lives beside the record
    int32_t serviceBrakePiece;
    uint8_t flags;              // bit 0 named by the player; bit 1 the wreck's notice was shown
    int32_t waitPiece;          // -1 none
    uint8_t unused467;
    uint8_t unused468;

    // ---- Queries.
    TrainSchedule& GetSchedule() { return schedule; }
    RailCar* GetHeadCar() const;
    Company* GetCompany() const;
    const LocomotiveType* GetLocomotiveType() const;
    // The locomotive type id of the head car, 0 when there is none.
    int32_t GetLocomotiveTypeId() const;
    int32_t GetPowerKind() const;
    bool HasElectricLocomotive() const { return GetPowerKind() == 2; }
    int32_t GetCarCount() const { return carCount; }
    // Cars other than locomotives and tenders, and the n-th of them (from 1), null past the end.
    int32_t CountCars() const;
    RailCar* GetNthCar(int32_t n) const;
    float GetLength() const;
    // Links the car behind the tail (as the head when the train has none) and counts it.
    void AppendCar(RailCar& car);
    void GetHeadCarEndPoint(float& x, float& y) const;
    int32_t GetHeadCellCode() const;
    int32_t GetTailCellCode() const;
    EconomyZone* GetHeadCarZone() const;
    // Entry n (0 this year) of the histories; 0 out of range.
    float GetYearRevenue(int32_t n) const;
    float GetYearOperatingCost(int32_t n) const;
    float GetYearUpkeepCost(int32_t n) const;
    float GetYearProfit(int32_t n) const;
    // States 12, 13 and 17: burning, wreck, to be removed.
    bool IsDestroyed() const { return state == 12 || state == 13 || state == 17; }
    bool IsBrokenDown() const { return state == 11 || state == 18; }
    bool IsBrokenOrDestroyed() const { return IsDestroyed() || IsBrokenDown(); }
    bool IsAtStation() const { return state == 1 || state == 2; }
    bool IsWaitingForRoute() const { return state == 7; }
    bool IsReadyToDepart() const { return state == 1 && loadingOwed <= 0.01f; }
    // The station of the last arrival, else the schedule's next train station, else 0.
    int32_t GetNextStationId() const;

    // ---- Schedule (TrainSchedule.cpp).
    // The current stop's target piece (its offset written when asked), -1 none; with
    // `preferService` the service entry piece where there is one.
    int32_t GetCurrentTargetPiece(float* offset, bool preferService) const;
    // The schedule's target piece of the stop before the current one, -1 none.
    int32_t GetPreviousTargetPiece() const;
    void GetCurrentStopName(char* text, int32_t size) const;
    void OnStopsChanged();
    void SeedTravelTimes();
    // Keeps a peer's change for the next movement step; ApplyPendingStopChange takes it.
    void SetPendingStopChange(const PendingStopChange& change);
    void ApplyPendingStopChange();
    void RemoveStationStops(int32_t station);
    void RemoveWaypointStops(int32_t piece);

    // ---- Running (TrainRunningStandIns.cpp until the train state machine comes).
    void SetState(int32_t newState, float timer);
    void Reroute();
    void ApplyStandingLook(bool forced);
    void RefreshDetailWindow();
    void WeekTick();
    void UpdateMonthlyAverages();
    // The year tick's per-train hook: empty.
    void YearTick();
    void RollYear();
    // Puts the cars on the track for this frame's drawing.
    void PlaceCarsForDrawing();
    void CatchFire(int32_t forced);
    void ReplaceLocomotive(int32_t locomotiveTypeId, int32_t free);
    void ValidateHook() {}
};
#pragma pack(pop)
static_assert(sizeof(Train) == 469);
static_assert(offsetof(Train, id) == 37);
static_assert(offsetof(Train, headCar) == 65);
static_assert(offsetof(Train, ownerCompany) == 81);
static_assert(offsetof(Train, name) == 105);
static_assert(offsetof(Train, serviceBrakeSpeed) == 140);
static_assert(offsetof(Train, moneyEffectWord) == 200);
static_assert(offsetof(Train, state) == 232);
static_assert(offsetof(Train, standing) == 244);
static_assert(offsetof(Train, carCount) == 249);
static_assert(offsetof(Train, revenue) == 265);
static_assert(offsetof(Train, nextZoneX) == 385);
static_assert(offsetof(Train, waterTowerSide) == 402);
static_assert(offsetof(Train, routeCountdown) == 419);
static_assert(offsetof(Train, trackCompanies) == 428);
static_assert(offsetof(Train, leaveAtOnce) == 441);
static_assert(offsetof(Train, pendingChangeWord) == 454);
static_assert(offsetof(Train, flags) == 462);
static_assert(offsetof(Train, waitPiece) == 463);

class TrainDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 469;
    static constexpr int32_t kTagStart = 21001, kTagStops = 21002, kTagEnd = 21003;
    static constexpr int32_t kTagTrainStart = 24001, kTagTrainEnd = 24002;
    // The most stops a loaded schedule may hold.
    static constexpr int32_t kMaxStops = 1024;

    TrainDB();
    ~TrainDB() override;

    Train* GetTrain(int32_t id) const { return static_cast<Train*>(GetById(id)); }
    // A new train of the company: its record initialised; its id, 0 when none could be added.
    int32_t AddTrain(int32_t company);
    // Takes the train out of the game and removes its record.
    void RemoveTrain(int32_t id);
    // The record's removal by the collection itself: the train's, with its cars, unless only the
    // records are being dropped.
    void RemoveRecord(int32_t id) override;
    void ClearAll() override;
    // Advances every train by the game minutes.
    void UpdateAll(float minutes);
    void Validate();
    // Every train's no-route countdown cleared: the track changed.
    void ClearRouteCountdowns();
    void RemoveStationFromSchedules(int32_t station);
    // A removed track piece leaves every schedule's waypoints.
    void RemoveWaypointFromSchedules(int32_t pieceId);
    void TintCompanyTrains(int32_t company);
    void ClearTrainTints();
    void RefreshStandingLooks();

    // The saved block: tag 21001, the records, tag 21002, each train's stops between tags 24001
    // and 24002 in id order, tag 21003. Save: the train count or -1; Load: the bytes read, or -1
    // for a damaged block (the collection is then empty).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot);

    // The pending stop changes beside the records.
    std::map<int32_t, PendingStopChange> pendingChanges;

private:
    // Every record and its stop array, the cars left alone.
    void DropRecords();
    void TintTrainCars(int32_t trainId, int32_t r, int32_t g, int32_t b);

    bool mKeepCars = false; // the collection's own load clears the records alone
};

extern TrainDB* gpdTrainDB;
