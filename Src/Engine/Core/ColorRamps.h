#pragma once
// Colour blends and the two colour ramps of the map overlays and the track colouring. Colours are
// 32-bit ARGB.

#include <cstdint>

// Each channel: truncate(f × channel of a + (1 − f) × channel of b), kept within 0..255.
uint32_t LerpColor(uint32_t a, uint32_t b, float f);

// Red through yellow to green for 0..1 (clamped), alpha 207: 0 a darker red, 0.5 yellow, 1 a darker
// green.
uint32_t GetRedGreenRampColor(float v);

// The ramp that colours track, for 0..1 (clamped), alpha 207.
uint32_t GetColorRamp(float x);
