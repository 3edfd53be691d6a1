#pragma once
// The overview panel's map showing one cargo: the station detail panel's Ctrl-press on a cargo
// opens the overview panel and asks for the cargo's page.

#include <cstdint>

// Stand-in: the overview panel is built beside this one; until the two are joined the call
// shows nothing (OverviewCargo.cpp).
void ShowCargoInOverview(int32_t cargo);
