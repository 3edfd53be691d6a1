#pragma once
// The units of the map: a cell is 92 world units square, an economy zone covers 4 × 4 cells and a
// terrain chunk 16 × 16 cells. y is the height axis.

#include <cstdint>

namespace MapUnits {

// World units per cell side, as an integer and as the float the terrain computes with.
inline constexpr int32_t kCellSize = 92;
inline constexpr float kCellSizeF = 92.0f;
// 1 / 92 in single precision, as the terrain multiplies by it (not a division by 92).
inline constexpr float kInverseCellSize = 0.010869565f;

// Cells per economy-zone side, and the shift from a cell index to its zone.
inline constexpr int32_t kZoneCells = 4;
inline constexpr int32_t kZoneShift = 2;

// Cells per terrain-chunk side, and the shift from a cell index to its chunk.
inline constexpr int32_t kChunkCells = 16;
inline constexpr int32_t kChunkShift = 4;

static_assert(kZoneCells == 1 << kZoneShift);
static_assert(kChunkCells == 1 << kChunkShift);
static_assert(kCellSizeF == float(kCellSize));

} // namespace MapUnits
