#pragma once
// The track pieces (gpdTrackDB): variable records, each a 599-byte piece, initial capacity 1000,
// growth 500; no sorted order. Owned by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>

// `TrackStyle` and `TrackBuildState`.
constexpr uint8_t kTrackStyleSingle = 1;
constexpr uint8_t kTrackStyleTransition = 2;
constexpr uint8_t kTrackStyleDouble = 4;
constexpr uint8_t kTrackCommitted = 2;

#pragma pack(push, 1)
struct TrackPiece {
    uint8_t sectionPart[20];
    float corners[4][3]; // x, height, z in world units; corners 0 and 1 at end 0
    uint8_t sectionRest[445];
    uint8_t flags;
    int32_t id;
    int32_t end0;
    int32_t end1;
    int32_t branch;
    int32_t line;
    uint8_t buildState; // TrackBuildState
    uint8_t styleBefore;
    uint8_t style; // TrackStyle
    int8_t bridgeType;
    int32_t occupants[2];
    int32_t station;
    int32_t structureKind; // TrackStructureKind
    float traffic;
    uint16_t owner; // company id, 0 none
    uint8_t rest[39];

    // The centre of the piece in map cells (the midpoint of corners 0 and 2).
    float GetCenterX() const;
    float GetCenterY() const;
    // The territory id of the cell under the centre, 0 none.
    int32_t GetCellCode() const;
    // A committed piece leaves the old owner's tallies and enters the new one's.
    void SetOwner(int32_t companyId);

    // Bit 5 of the flag byte; selecting tints the piece red (the pieces draw no tint yet).
    bool IsSelected() const { return (flags & kSelectedBit) != 0; }
    void SetSelected(int32_t on);
    // The other piece is a neighbour or the branch of this piece or, with depth above 1, of a
    // linked piece other than the one the search came from.
    bool IsWithinLinks(int32_t otherId, int32_t depth, int32_t cameFrom) const;

    static constexpr uint8_t kSelectedBit = 0x20;

    // Recolours the piece by the display mode.
    void UpdateTint();
    // The neutral tint for every object attached to the piece.
    void ClearObjectTints(int32_t red, int32_t green, int32_t blue);
};
#pragma pack(pop)
static_assert(sizeof(TrackPiece) == 599);
static_assert(offsetof(TrackPiece, corners) == 20);
static_assert(offsetof(TrackPiece, flags) == 513);
static_assert(offsetof(TrackPiece, buildState) == 534);
static_assert(offsetof(TrackPiece, style) == 536);
static_assert(offsetof(TrackPiece, structureKind) == 550);
static_assert(offsetof(TrackPiece, owner) == 558);

class TrackDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 599;

    // Empty, with a per-cell index for a map of that many cells.
    TrackDB(int32_t cellsX, int32_t cellsY);

    // The piece of that id, or null (also for a record too short to be one).
    TrackPiece* GetPiece(int32_t id) const;

    // Unselects every piece, from the last to the first.
    void ClearSelection();
    // Selects or unselects the piece; selecting with the whole run also selects the pieces of a
    // bridge, tunnel or other structure run beyond it, walked out through either end up to 1000
    // pieces each way.
    void SelectPiece(int32_t id, int32_t on, int32_t wholeRun);
    // Removes the piece: a committed piece leaves its owner's tallies, and with `updateCompany`
    // the owner gets its track allowance back (2 for double track, 1 otherwise).
    void RemovePiece(int32_t id, int32_t updateCompany);

    // Every piece recoloured by the display mode (TrackPiece::UpdateTint).
    void UpdateAllTints();
    // Every piece's usage value times 0.97 (monthly).
    void DecayUsage();
    // The debug check of the per-cell index while its option is on.
    void VerifyCellIndex();
};

extern TrackDB* gpdTrackDB;
