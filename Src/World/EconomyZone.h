#pragma once
// Stand-in: an economy zone (a block of 4 × 4 cells of the world map) knows only where it lies;
// its economy comes with the economy zones.

#include <cstdint>

struct EconomyZone {
    int32_t zoneX;
    int32_t zoneY;
};
