#pragma once
// The walks along an economy zone's station and building chains. Each record names the next one
// by its 16-bit id (0 at the end); a walk stops at a missing record and gives up after
// EconomyZone::kMaxChainLinks links, so a damaged chain never hangs the game.

#include "Economy/BuildingDB.h"
#include "Economy/StationDB.h"
#include "World/EconomyZone.h"

#include <cstdint>

namespace ZoneChains {

inline Station* StationOf(int32_t id)
{
    return id && gpdStationDB ? gpdStationDB->GetStation(id) : nullptr;
}

inline Building* BuildingOf(int32_t id)
{
    return id && gpdBuildingDB ? gpdBuildingDB->GetBuilding(id) : nullptr;
}

// Calls step(id, station) for every station of the chain, at most kMaxChainLinks of them; a step
// that returns true ends the walk.
template <typename Step>
void WalkStations(uint16_t first, Step step)
{
    int32_t id = first;
    for (int32_t links = 0; links < EconomyZone::kMaxChainLinks; ++links) {
        Station* station = StationOf(id);
        if (!station || step(id, *station))
            return;
        id = station->GetNextInZone();
    }
}

template <typename Step>
void WalkBuildings(uint16_t first, Step step)
{
    int32_t id = first;
    for (int32_t links = 0; links < EconomyZone::kMaxChainLinks; ++links) {
        Building* building = BuildingOf(id);
        if (!building || step(id, *building))
            return;
        id = building->nextInZone;
    }
}

} // namespace ZoneChains
