#pragma once
// The walk over a city's chain of buildings, bounded by the collection's size so that a damaged
// chain never hangs the game.

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"

template <class Visit>
void ForEachCityBuilding(const City& city, Visit visit)
{
    if (!gpdBuildingDB)
        return;
    int32_t at = city.firstBuilding;
    for (int32_t steps = 0; at && steps <= gpdBuildingDB->Count(); ++steps) {
        Building* building = gpdBuildingDB->GetBuilding(at);
        if (!building)
            return;
        at = building->nextInCity;
        visit(*building);
    }
}
