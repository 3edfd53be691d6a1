#pragma once
// Distances and powers of two.

#include <cstdint>

float GetDistance3D(float ax, float ay, float az, float bx, float by, float bz);
float GetDistance2D(float ax, float ay, float bx, float by);
float GetDistanceSquared2D(float ax, float ay, float bx, float by);
int32_t GetDistanceSquared2DInt(int32_t ax, int32_t ay, int32_t bx, int32_t by);

// truncate(sqrt(dx² + dy²)) of the absolute differences; differences below 1048 come from a table
// once BuildGridDistanceTable has run (the scene builds it), larger ones are computed.
int32_t GetGridDistance(int32_t ax, int32_t ay, int32_t bx, int32_t by);
constexpr int32_t kGridDistanceTableSide = 1048;
void BuildGridDistanceTable();
void FreeGridDistanceTable();

// n when it is a power of two, else the next power of two above (up) or below; 0 for n below 1 or
// above 2^30.
int32_t RoundToPowerOfTwo(int32_t n, int32_t up);
