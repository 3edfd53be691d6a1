#pragma once
// The graphics detail channels: a level is a detail preset index 0..20; the level tables turn it
// into the values the terrain, the world map, the particles and the renderer use.

#include <cstdint>

constexpr int32_t kDetailLevelCount = 21;
constexpr int32_t kDefaultDetailPreset = 6;

// The level tables A..E (index = level, clamped to 0..20).
float DetailTableA(int32_t level);
float DetailTableB(int32_t level);
float DetailTableC(int32_t level);
float DetailTableD(int32_t level);
float DetailTableE(int32_t level);

// The level a preset gives channels 10 (shadow maps), 11 (particle density), 12 and 13 (tree
// thinning); every other channel takes the preset itself.
int32_t PresetChannelLevel(int32_t preset, int32_t channel);

// The particle density of a channel-11 level (0, 0.3, 0.6, 1.0).
float ParticleDensityOfLevel(int32_t level);
// The shadow map size of a channel-10 level: 0 off, 128, 256, 512, 1024.
int32_t ShadowMapSizeOfLevel(int32_t level);

// The terrain detail factor of a channel-3 level for a map of `cellCount` cells whose terrain
// roughness is `roughness`: large maps get less detail.
float TerrainDetailFactor(int32_t level, double cellCount, double roughness);

// The detail preset of a hardware class 0..9 (-1: no preset).
int32_t PresetOfHardwareClass(int32_t hardwareClass);
// The hardware class of a speed score: the first class whose threshold is above it.
int32_t HardwareClassOfScore(float score);
