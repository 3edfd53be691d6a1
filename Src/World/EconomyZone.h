#pragma once
// An economy zone: the local market of a block of 4 x 4 map cells. Per cargo id it keeps a price
// (in sixteenths of the value of one unit), a demand (fixed point, 1,024 = one unit) and a supply,
// moves them by the ratio of supply to demand, toward the stations nearby and to dearer
// neighbours, and chains the stations and buildings that stand in it. The zones live in the world
// map's zone array, row by row; their saved form is one record each in the world map's block.
//
// Cargo slots run 0..52 (slot 0 is never a cargo). Prices and demands are saturated at 65,000.

#include "World/GameSessionBlock.h"

#include <cstdint>

struct Station;

#pragma pack(push, 1)
// A station whose catchment covers the zone, with the weight of its coverage.
struct ZoneStationEntry {
    int16_t stationId;
    float weight;
};
#pragma pack(pop)
static_assert(sizeof(ZoneStationEntry) == 6);

struct EconomyZone {
    static constexpr int32_t kCargoSlots = kCargoSlotCount;
    static constexpr int32_t kCargoBitBytes = 7;
    static constexpr int32_t kDirections = 8;
    static constexpr uint16_t kMaxStoredValue = 65000;
    // A chain walk gives up after this many links, so a damaged chain never hangs the game.
    static constexpr int32_t kMaxChainLinks = 1000;

    // Flag bits.
    static constexpr uint8_t kWaterZone = 0x01;
    static constexpr uint8_t kRiverZone = 0x02;
    static constexpr uint8_t kPortZone = 0x04;
    static constexpr uint8_t kNextToLand = 0x08;
    static constexpr uint8_t kCityZone = 0x10;

    // Neighbour directions 0..7: N, NE, E, SE, S, SW, W, NW (x east, y south).
    static constexpr int32_t kDirectionX[kDirections] = {0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int32_t kDirectionY[kDirections] = {-1, -1, 0, 1, 1, 1, 0, -1};

    uint16_t price[kCargoSlots];
    uint16_t demand[kCargoSlots];
    uint16_t firstStation;
    uint16_t firstBuilding;
    uint8_t demandBits[kCargoBitBytes];
    uint8_t supplyBits[kCargoBitBytes];
    uint8_t flags;
    int16_t zoneX;
    int16_t zoneY;
    int32_t entryCount;
    ZoneStationEntry* entries;
    uint16_t crossingCost[kDirections];
    float supply[kCargoSlots];

    // ---- Lifetime and chains.
    // Coordinates stored, everything else cleared; the price of every cargo type in use starts at
    // its base price (in sixteenths).
    void Init(int32_t x, int32_t y);
    // Frees the station entry array (the count stays as it is).
    void FreeEntries();
    void LinkStation(int32_t stationId);
    void UnlinkStation(int32_t stationId);
    // The same for the building chain; both then recompute the cargo bits and the port flag.
    void LinkBuilding(int32_t buildingId);
    void UnlinkBuilding(int32_t buildingId);
    void AddStationEntry(int32_t stationId, float weight);
    // Every entry of the station goes; the count is what remains in the array.
    void RemoveStationEntry(int32_t stationId);
    int32_t HasStation(int32_t stationId) const;
    int32_t HasStationOf(int32_t stationId) const;
    int32_t HasCompanyStation(int32_t companyId) const;
    Station* GetTrainStation() const;
    int32_t HasTrainStation() const { return GetTrainStation() != nullptr; }
    void AddBuildingsToStation(Station& station, float weight) const;

    // ---- Market values.
    // The value of one unit of the cargo here.
    int32_t GetCargoAmount(int32_t cargo) const;
    void AddDemand(int32_t cargo, float amount);
    void AdjustCargoLevel(int32_t cargo, float amount);
    // Adds produced cargo to the supply; the value of what was produced.
    float AddProduction(int32_t cargo, float amount);
    float GetTotalSupply() const;
    float GetBuildingOutput(int32_t cargo) const;
    int32_t HasSupplyOf(int32_t cargo) const { return TestBit(supplyBits, cargo); }
    int32_t HasDemandFor(int32_t cargo) const { return TestBit(demandBits, cargo); }
    // The summed crossing costs of a walk toward the zone (tx, ty).
    float GetPathCost(int32_t tx, int32_t ty) const;
    // The price is raised toward the other zone's less the carrying cost; the carrying cost.
    int32_t PullPriceToward(const EconomyZone& other, int32_t cargo, float distance);

    // ---- Periodic steps.
    void Update();
    void UpdateMarket();
    void PullPricesToStations();
    void FlowToNeighbours();
    void MoveSupply(EconomyZone& neighbour, int32_t cargo, int32_t carryingCost);
    void ApplySourcePriceCaps();
    int32_t GetSourcePriceCap(int32_t cargo) const;
    int32_t HasDearerStationCargo(int32_t cargo) const;
    void YearTick();

    // ---- Derived data.
    void RecomputeLinks();
    void UpdatePortFlag();
    void UpdateWaterFlags();
    void UpdateCoastFlag();

    // ---- Saved form (one record of the world map's block). Load gives false for a damaged
    // record, which then holds no entries.
    int32_t Save(int32_t slot) const;
    bool Load(int32_t slot, int32_t x, int32_t y);

    static int32_t TestBit(const uint8_t* bits, int32_t n)
    {
        return n >= 0 && n < 8 * kCargoBitBytes ? (bits[n >> 3] >> (n & 7)) & 1 : 0;
    }
    static void SetBit(uint8_t* bits, int32_t n, bool on)
    {
        if (n < 0 || n >= 8 * kCargoBitBytes)
            return;
        if (on)
            bits[n >> 3] = uint8_t(bits[n >> 3] | (1 << (n & 7)));
        else
            bits[n >> 3] = uint8_t(bits[n >> 3] & ~(1 << (n & 7)));
    }
};

// Cargo slots that the zones trade: ordinary cargo (not Passengers, Mail or Troops) whose type is
// present in this game (the cargo collection's availability flag).
bool IsZoneCargo(int32_t cargo);
// The session's production factor of the cargo (1 without a session).
float GetZoneProductionFactor(int32_t cargo);
// The economy factor of the session's economy state: 0.90 .. 1.10.
float GetEconomyFactor();
