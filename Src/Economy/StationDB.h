#pragma once
// The stations (gpdStationDB): fixed 1549-byte records; no sorted order. Owned by the world map.

#include "Engine/Core/FlexArray.h"
#include "World/GameSessionBlock.h"

#include <cstddef>
#include <cstdint>

struct Building;
struct City;

#pragma pack(push, 1)
struct Station {
    uint32_t id;
    uint32_t buildingId;
    int32_t platformPiece; // -1 none
    uint8_t cachePart[24];
    uint32_t travelRows[3];
    int32_t travelCells;
    uint32_t coveredZones;
    int32_t coveredZoneCount;
    int16_t nextInZone; // the next station of the same economy zone's chain, 0 at the end
    float cargoAmount[kCargoSlotCount];      // per cargo id: the amount the station holds
    float cargoPrice[kCargoSlotCount];       // per cargo id: its value here, as a zone value
    int32_t cargoChanged[kCargoSlotCount];
    int32_t cargoSource[kCargoSlotCount];    // per cargo id: the station the cargo last came from
    int32_t cargoArrival[kCargoSlotCount];   // per cargo id: the game minute of that arrival
    int32_t servedBuildingCount;
    uint32_t servedBuildings;
    uint8_t platformFound;
    char name[61];
    float zoneX; // the building's cell / 4
    float zoneY;
    uint8_t rest[349];

    // The station's building, or null.
    Building* GetBuilding() const;
    // The owner company id of the station's building (0 none).
    int32_t GetOwner() const;
    // The station size of the building's class: 0 small, 1 medium, 2 large train station, 3 and 4
    // supply and service stations; -1 without a building.
    int32_t GetSize() const;
    // The building is a small, medium or large station.
    bool IsTrainStation() const;
    // The city the building belongs to; the first city when it belongs to none.
    City* GetCity() const;
    // The zone of the station's building.
    int32_t GetZoneX() const;
    int32_t GetZoneY() const;
    // The territory id of the map cell under the station's building, and its top-level territory.
    int32_t GetTerritoryId() const;
    int32_t GetOwningTerritoryId() const;
    // Adds the building to the nearby-building list unless it is listed; its index or the count.
    int32_t AddBuildingEntry(int16_t buildingId, float weight);
    // The position of the station's building in cells.
    float GetPositionX() const { return zoneX * 4.0f; }
    float GetPositionY() const { return zoneY * 4.0f; }
    // The station's platform piece is that piece or reaches it within 2 links; false without one.
    bool IsOnTrackPiece(int32_t pieceId) const;
    // The two platform pieces lie on one rail network.
    bool IsConnectedToStation(const Station& other) const;
    void SetNextInZone(uint16_t station) { nextInZone = int16_t(station); }
    uint16_t GetNextInZone() const { return uint16_t(nextInZone); }
    // A train serves the station (stand-in: none, until trains keep their routes).
    bool IsServedByTrain() const;
    // The building is removed from the served-building list (stand-in: stations keep none).
    void RemoveServedBuilding(int32_t buildingId);
    // The station's building was constructed at (x, y): its platform and name (stand-in: nothing).
    void OnBuilt(float x, float y);
    // The station's building moved to (x, y) (stand-in: the zone follows the building).
    void Relocate(float x, float y, bool keepPlatform, int32_t oldSize);
    // The platform's mark follows the building's visibility (stand-in: nothing).
    void SyncPlatformVisibility(bool show);
    // Decays the waiting cargo and updates ratings and connections.
    void MonthTick();
    // Adds the five monthly values to their totals and shifts the ten-month histories.
    void RollMonth();
};
#pragma pack(pop)
static_assert(sizeof(Station) == 1549);
static_assert(offsetof(Station, nextInZone) == 60);
static_assert(offsetof(Station, cargoAmount) == 62);
static_assert(offsetof(Station, cargoPrice) == 274);
static_assert(offsetof(Station, cargoSource) == 698);
static_assert(offsetof(Station, cargoArrival) == 910);
static_assert(offsetof(Station, servedBuildingCount) == 1122);
static_assert(offsetof(Station, name) == 1131);
static_assert(offsetof(Station, zoneX) == 1192);

class StationDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 1549;

    StationDB();

    Station* GetStation(int32_t id) const { return static_cast<Station*>(GetById(id)); }
    // A new station of the building at (x, y) in cells; its id, 0 when none could be added.
    int32_t AddStation(int32_t buildingId, float x, float y);
    // A station add-on is offered to (or withdrawn from) the nearby train stations (stand-in:
    // stations keep no nearby buildings).
    void OfferNearbyBuilding(int32_t buildingId);
    void ForgetNearbyBuilding(int32_t buildingId);
    // The add-on lies near the train station (any station for 0) (stand-in: never).
    bool IsNearTrainStation(int32_t buildingId, int32_t stationId) const;
    // Recounts, for each station, the trains whose route serves it.
    void MonthTick();
    void Validate();
};

extern StationDB* gpdStationDB;
