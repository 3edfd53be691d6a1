#pragma once
// The track pieces (gpdTrackDB): variable records, each a 599-byte piece, initial capacity 1000,
// growth 500; no sorted order. Owned by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct TrackPiece {
    uint8_t bytes[599];

    // Recolours the piece by the display mode.
    void UpdateTint();
    // The neutral tint for every object attached to the piece.
    void ClearObjectTints(int32_t red, int32_t green, int32_t blue);
};
#pragma pack(pop)
static_assert(sizeof(TrackPiece) == 599);

class TrackDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 599;

    // Empty, with a per-cell index for a map of that many cells.
    TrackDB(int32_t cellsX, int32_t cellsY);

    // Every piece's usage value times 0.97 (monthly).
    void DecayUsage();
    // The debug check of the per-cell index while its option is on.
    void VerifyCellIndex();
};

extern TrackDB* gpdTrackDB;
