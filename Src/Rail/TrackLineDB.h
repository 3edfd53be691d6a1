#pragma once
// The track lines (gpdTrackLineDB): fixed 36-byte records, initial capacity 100, growth 50. Owned
// by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TrackLine {
    int32_t id;
    int32_t endA;
    int32_t endB;
    int32_t network;
    int32_t pieceCount;
    int32_t length;
    int32_t territory;
    uint8_t electrified;
    uint8_t mergeable;
    int32_t owner; // company id, -1 none
    uint8_t reserved[2];
};
#pragma pack(pop)
static_assert(sizeof(TrackLine) == 36);
static_assert(offsetof(TrackLine, owner) == 30);

class TrackLineDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 36;

    TrackLineDB();

    TrackLine* GetLine(int32_t id) const { return static_cast<TrackLine*>(GetById(id)); }

    // What the track pieces ask of their lines.
    // Builds the line the piece belongs to; its id, or -1 when none could be built.
    int32_t BuildLineFrom(int32_t pieceId);
    // Both lines lie on one connected network.
    bool AreLinesConnected(int32_t lineA, int32_t lineB);
    // The line's end pieces try to merge it with the lines beyond them.
    void TryMergeEnds(int32_t lineId);
    // A removed piece leaves its line: split, counts, ends, the line removed when empty.
    void RemovePieceFromLine(int32_t pieceId, int32_t lineId);
    // The line's electrified flag anew from its end pieces; ClearElectrified sets it to 0.
    void RederiveElectrified(int32_t lineId);
    void ClearElectrified(int32_t lineId);
};

extern TrackLineDB* gpdTrackLineDB;
