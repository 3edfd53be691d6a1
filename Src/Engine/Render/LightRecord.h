#pragma once
// One row of the time-of-day light table and the current light interpolated from it: the levels
// of the sun and the ambient light for the shaders and the fixed-function light, the haze, the
// tints, the fog colour and factor and the sun's direction. Read by index as a run of 4-byte
// values (0 shader ambient, 1 ambient, 2 shader sun, 3 sun, 4 haze, ...), the three fog bytes
// sharing one.

#include <cstddef>
#include <cstdint>

struct LightRecord {
    float shaderAmbient;
    float ambient;
    float shaderSun;
    float sun;
    float haze;
    float redTint;
    float greenTint;
    float blueTint;
    uint8_t fogRed;
    uint8_t fogGreen;
    uint8_t fogBlue;
    uint8_t unused;
    float fogFactor;
    float sunX, sunY, sunZ; // a unit vector in the table
};
static_assert(sizeof(LightRecord) == 52);
static_assert(offsetof(LightRecord, fogRed) == 32);
static_assert(offsetof(LightRecord, fogFactor) == 36);

// One row every 600 seconds of the day.
constexpr int32_t kLightRows = 144;
constexpr int32_t kSecondsPerLightRow = 600;
