#pragma once
// What the track database keeps of the laying in progress (in memory only, never saved): the
// drag's start and target, the waypoints and pending build states of the current run, the
// structure under way, the money charged, and the undo history of the build actions. The lists
// keep their capacity between runs, so a preview repeated as the pointer moves allocates nothing.

#include <cstdint>
#include <utility>
#include <vector>

// A point a run passes through (cells); the last of a run's list is the end point.
struct LayingWaypoint {
    float x, y;
};

// The build state a piece had before a run walked over it, put back after the run.
struct PendingStateEntry {
    int32_t pieceId;
    uint8_t buildState;
};

// One build action that can be taken back: the first serial of its pieces, the money charged
// for it and the company to refund (0 none).
struct TrackUndoEntry {
    int32_t actionSerial;
    float amount;
    int32_t company;
};

// The laying options a run depends on besides the track and the map. A build from another
// machine carries the sender's options (the electrify option is the game session's).
struct TrackLayingOptions {
    uint8_t bridgeKind = 0;      // 0 steel, 1 stone, 2 suspension, 3 wood
    uint8_t bridgeReadiness = 2;
    uint8_t tunnelReadiness = 2;
    uint8_t overpasses = 1;
};

// The corners (world units) a laid or committed piece had before the player's preview first
// changed them; the serial tells that the id still names the same piece.
struct PreviewCornerEntry {
    int32_t pieceId;
    int32_t buildSerial;
    float corners[4][3];
};

// Start kinds of a run.
constexpr uint8_t kStartFree = 0;     // a new free-standing start
constexpr uint8_t kStartOpenEnd = 1;  // the free end of a piece
constexpr uint8_t kStartBranch = 2;   // a branch from a piece with both ends taken
constexpr uint8_t kStartIsolated = 3; // an isolated laid piece

// Crossing flags of a run.
enum : int32_t {
    kCrossesLine = 0,
    kOverpassBuilt = 1,
    kFarLevelCrossing = 2,
    kOverpassImpossible = 3,
    kLevelCrossingMade = 4,
};

struct TrackLayingState {
    // The undo history, oldest first, and the one a computer player's trial put aside.
    std::vector<TrackUndoEntry> undo;
    std::vector<TrackUndoEntry> putAsideUndo;
    int32_t putAsideSerial = 0;
    float chargedInBuild = 0.0f;
    uint8_t crossing[5] = {};
    float pointerX = 0.0f, pointerY = 0.0f;
    int32_t undoRunning = 0;
    int32_t computerLaying = 0;
    int32_t quiet = 0;

    int32_t active = 0;
    uint8_t startKind = kStartFree;
    float startX = 0.0f, startY = 0.0f;
    int32_t startPiece = -1;
    int32_t junctionPiece = -1;
    int32_t endPiece = -1;
    int32_t previousEndPiece = -1;
    int32_t runBlocked = 0;
    // Corners (world units) of the start, end and junction pieces before the run bent them; the
    // end quad is empty while its first x is -1.
    float startQuad[4][3] = {};
    float endQuad[4][3] = {{-1.0f}};
    float junctionQuad[4][3] = {};
    std::vector<LayingWaypoint> waypoints;
    // The approach onto a target piece, consumed by the waypoint planning.
    std::vector<LayingWaypoint> approach;
    std::vector<PendingStateEntry> pending;
    // The pieces a deletion gathers, each with the piece it was reached from.
    std::vector<std::pair<int32_t, int32_t>> deleteChain;
    float runCost = 0.0f;
    int32_t runStartSerial = 0;
    // While the player's preview runs, the pieces it bends or lifts that are not its own keep
    // their old corners here, given back when the preview is laid again or cancelled.
    int32_t previewing = 0;
    std::vector<PreviewCornerEntry> previewCorners;

    // The bridge or tunnel being laid.
    float tunnelLevel = -1.0f, tunnelSlope = 0.0f;
    float bridgeDeckHeight = -1.0f;
    int32_t structurePieceCount = 0, structurePiecesLaid = 0;
    int32_t onWater = 0;
    float tunnelExitHeight = 0.0f;
    int32_t latestTowerPiece = -1, previousTowerPiece = -1;
    uint8_t bridgeKind = 0;
    uint8_t tunnelKind = 0;
    int32_t spanReached = 0, spanPieces = 0;
    float bridgeHeading = 0.0f;

    TrackLayingOptions options;
};
