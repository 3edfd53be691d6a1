#pragma once
// The stations (gpdStationDB): fixed 1549-byte records; no sorted order. Owned by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>

struct Building;
struct City;

#pragma pack(push, 1)
struct Station {
    uint32_t id;
    uint32_t buildingId;
    int32_t trackPiece; // -1 none
    uint8_t cargoPart[1119];
    char name[61];
    uint8_t rest[357];

    // The station's building, or null.
    Building* GetBuilding() const;
    // The owner company id of the station's building (0 none).
    int32_t GetOwner() const;
    // The station size of the building's class: 0 small, 1 medium, 2 large train station, 3 and 4
    // supply and service stations; -1 without a building.
    int32_t GetSize() const;
    bool IsTrainStation() const;
    // The city the building belongs to; the first city when it belongs to none.
    City* GetCity() const;
    // Decays the waiting cargo and updates ratings and connections.
    void MonthTick();
    // Adds the five monthly values to their totals and shifts the ten-month histories.
    void RollMonth();
};
#pragma pack(pop)
static_assert(sizeof(Station) == 1549);
static_assert(offsetof(Station, name) == 1131);

class StationDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 1549;

    StationDB();

    Station* GetStation(int32_t id) const { return static_cast<Station*>(GetById(id)); }
    // Recounts, for each station, the trains whose route serves it.
    void MonthTick();
    void Validate();
};

extern StationDB* gpdStationDB;
