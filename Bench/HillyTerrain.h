#pragma once
// The benchmarks' terrain: rolling hills with a sea wherever they dip below 0. The caller builds it.

#include "Engine/Scene/Ground.h"

#include <cmath>
#include <cstdint>

inline void ShapeHillyTerrain(Ground& ground)
{
    const int32_t size = ground.GetSizeX();
    float* heights = ground.GetHeightField()[0];
    for (int32_t j = 0; j <= size; ++j) {
        for (int32_t i = 0; i <= size; ++i) {
            const int32_t v = i + j * (size + 1);
            const float h = 120.0f * std::sin(float(i) * 0.05f) * std::cos(float(j) * 0.043f) + 30.0f;
            heights[v] = h;
            const bool water = h < 0.0f;
            ground.GetVertexRecords()[v].SetWaterCode(water ? 1 : 0);
            ground.GetGroundTypeMap()[v] = water ? 0 : 2;
        }
    }
}
