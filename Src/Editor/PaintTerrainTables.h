#pragma once
// The terrain painting tool's tables: each ground texture's four detail-layer weights (rock, dirt,
// grass, cracked ground), the brush radii in cells by size index for each kind of brush, and the
// strengths by index.

#include <cstdint>

namespace paint_terrain {

constexpr int32_t kTextureCount = 32;
constexpr int32_t kSizeCount = 7;
// The texture that paints nothing.
constexpr int32_t kNoTexture = 31;

constexpr float kTextureDetail[kTextureCount][4] = {
    {0.2f, 0.0f, 0.49f, 0.2f},  {0.0f, 0.0f, 0.62f, 0.0f},   {0.0f, 0.0f, 1.0f, 0.0f},   {0.0f, 0.0f, 0.71f, 0.0f},
    {0.0f, 0.15f, 1.0f, 0.0f},  {0.0f, 0.46f, 0.8f, 0.0f},   {0.0f, 0.25f, 0.09f, 0.6f}, {0.31f, 0.31f, 0.0f, 0.0f},
    {0.0f, 0.71f, 0.0f, 0.25f}, {0.0f, 0.6f, 0.0f, 0.09f},   {0.0f, 0.62f, 0.0f, 0.0f},  {0.28f, 1.0f, 0.0f, 0.0f},
    {0.25f, 0.0f, 0.0f, 0.55f}, {0.46f, 0.28f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.0f, 0.14f},  {0.0f, 0.25f, 0.0f, 0.0f},
    {0.28f, 0.46f, 0.0f, 1.0f}, {0.37f, 0.0f, 0.0f, 1.0f},   {0.0f, 0.0f, 0.0f, 0.83f},  {0.0f, 0.49f, 0.0f, 0.92f},
    {0.0f, 0.83f, 0.0f, 0.62f}, {0.0f, 1.0f, 0.0f, 0.0f},    {0.91f, 0.0f, 0.0f, 0.43f}, {1.0f, 0.0f, 0.0f, 0.55f},
    {0.77f, 0.0f, 0.0f, 0.0f},  {1.0f, 0.0f, 0.2f, 0.6f},    {1.0f, 0.15f, 0.0f, 0.46f}, {1.0f, 0.0f, 0.0f, 0.4f},
    {0.46f, 0.0f, 0.22f, 0.0f}, {0.0f, 0.25f, 0.0f, 0.0f},   {0.0f, 0.25f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.0f, 0.0f},
};

// The main table's size 0 is half a colour-map pixel, set when the panel opens.
constexpr float kMainRadii[kSizeCount] = {0.0f, 0.25f, 0.75f, 2.25f, 7.0f, 21.0f, 60.0f};
constexpr float kDetailRadii[kSizeCount] = {0.65f, 1.75f, 3.5f, 6.0f, 11.0f, 20.0f, 36.0f};
constexpr float kRiverRadii[kSizeCount] = {0.5f, 0.65f, 0.8f, 0.95f, 1.1f, 1.25f, 1.4f};
constexpr float kCityBlockRadii[kSizeCount] = {0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f};
constexpr float kNoWavesRadii[kSizeCount] = {1.0f, 3.0f, 5.0f, 8.0f, 13.0f, 21.0f, 31.0f};
constexpr float kStrengths[kSizeCount] = {0.1f, 0.17f, 0.25f, 0.4f, 0.55f, 0.72f, 1.0f};

} // namespace paint_terrain
