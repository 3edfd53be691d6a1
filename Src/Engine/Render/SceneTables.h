#pragma once
// The process-wide tables of the scene's passes, built once by the first scene: cell distances
// (the integer part of the length of (a, b)) for 0..1,047 on both axes, and the level-of-detail
// thresholds max(0, 3j - 96) for j in 0..31,999 (kept in 32 bits: the upper entries pass 32,767).

#include <cstdint>

constexpr int32_t kDistanceTableSide = 1048;
constexpr int32_t kLodThresholdCount = 32000;

void BuildSceneTables();
// The distance of a cell offset (either sign); an offset beyond the table is worked out in place
// rather than read past its end.
int32_t CellDistance(int32_t dx, int32_t dz);
// The threshold of a distance value; values outside the table take its nearest end.
int32_t LodThreshold(int32_t value);
