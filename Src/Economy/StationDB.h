#pragma once
// The stations (gpdStationDB): fixed 1549-byte records; no sorted order. Owned by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct Station {
    uint8_t bytes[1549];

    // The owner company id of the station's building.
    int32_t GetOwner() const;
    // Decays the waiting cargo and updates ratings and connections.
    void MonthTick();
    // Adds the five monthly values to their totals and shifts the ten-month histories.
    void RollMonth();
};
#pragma pack(pop)
static_assert(sizeof(Station) == 1549);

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
