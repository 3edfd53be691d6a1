#pragma once
// The naming rules of companies founded between two cities.

#include <cstdint>

// The text of a direction name for a company based in city A and reaching to city B (cells), by
// the direction from A to B pulled toward where A lies on the map: 2909 east, 2910 west, 2911
// south, 2912 north; 0 when the way is mostly east-west but too short for a name.
int32_t DirectionNameText(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t mapWidth, int32_t mapHeight);
