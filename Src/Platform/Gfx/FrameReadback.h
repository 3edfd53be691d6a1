#pragma once
// Reading the presented frame back (screenshots).

#include <cstdint>

// Copies the presented frame (GfxFrameWidth x GfxFrameHeight pixels) as 32-bit ARGB words, rows
// from the top, into `destination` at column x, row y, with `rowStep` words from one row to the
// next. False when there is no frame; the destination must hold the whole copy.
bool GfxReadPresentedFrame(uint32_t* destination, int32_t x, int32_t y, int32_t rowStep);
