#pragma once
// The names station building types are made of: a style by map region, then the station kind, as
// "Tudor" + "StationMed". The game folder's generator builds its station types from the same tables.

#include <cstdint>

constexpr int32_t kStationStyleCount = 6; // map regions 0..5
constexpr int32_t kStationKindCount = 5;  // small, medium, large, service tower, maintenance

extern const char* const StationStyle[kStationStyleCount];
extern const char* const StationKindName[kStationKindCount];
