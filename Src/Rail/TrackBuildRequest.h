#pragma once
// The build request a machine sends when its player releases a track drag in a multiplayer game:
// every machine, the sender included, lays it at the stamped game time. Everything in it comes
// from the network and is checked before it indexes a table or names a piece.

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TrackBuildRequestRecord {
    uint8_t laying;           // the sender was laying
    uint8_t startProvisional; // the start piece was provisional on the sender's machine
    uint8_t style;            // 1 single, 4 double
    uint8_t bridgeKind;       // 0..3
    uint8_t bridgeReadiness;  // 0..3
    uint8_t tunnelReadiness;  // 0..3
    uint8_t overpasses;       // 0 off, 1 on
    int32_t company;
    int32_t startPiece;       // -1 none
    float startX, startY;     // cells
    float pointerX, pointerY; // cells
    float eye[3];             // the sender's eye, world units
};
#pragma pack(pop)

static_assert(sizeof(TrackBuildRequestRecord) == 43);
static_assert(offsetof(TrackBuildRequestRecord, company) == 7);
static_assert(offsetof(TrackBuildRequestRecord, startX) == 15);
static_assert(offsetof(TrackBuildRequestRecord, eye) == 31);

// The request in a message body of exactly its size; false for any other size.
bool DecodeTrackBuildRequest(const uint8_t* data, size_t size, TrackBuildRequestRecord& out);
// Null when the request may be laid on a map of that many cells, else why it may not.
const char* CheckTrackBuildRequest(const TrackBuildRequestRecord& request, int32_t cellsX, int32_t cellsY);
