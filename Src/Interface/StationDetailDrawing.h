#pragma once
// What the station detail panel draws: the year, the add-ons near the station, the money columns
// and the cargo grid of a train station (making the panel's dynamic controls once), or the yearly
// visits of another station building; and the help texts of its cargos.

#include <cstdint>
#include <string>

// The draw routine of the panel's two drawn areas.
void DrawStationDetail(int32_t id, int32_t value, float x, float y, float width, float height, int32_t flags);
// The help text of a cargo of the shown station.
std::string CargoHelpText(int32_t cargo);
// The colour of a grid cell: the hovered cargo yellow, a level below 0.05 dimmed.
uint32_t CargoCellColour(bool hovered, float level);
