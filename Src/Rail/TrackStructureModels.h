#pragma once
// The models of bridges, tunnels and overpasses and the thresholds that decide when a run tries
// one. The kinds index the tables only after the range checks here; a kind out of range gets no
// model (null), so a damaged piece or request never reads past a table.

#include <cstdint>

namespace TrackStructures {

constexpr uint8_t kBridgeSteel = 0, kBridgeStone = 1, kBridgeSuspension = 2, kBridgeWood = 3;
constexpr uint8_t kBridgeKinds = 4;
constexpr uint8_t kTunnelBrick = 0, kTunnelConcrete = 1;
constexpr uint8_t kReadinessLevels = 4;
// Bridges over a river are built from this year, concrete tunnels from the second.
constexpr int32_t kFirstRiverBridgeYear = 1895;
constexpr int32_t kFirstConcreteTunnelYear = 1920;

// Suspension roles: a tower, a tower carrying the long end, the tower carrying the end cap 12..18.
constexpr uint8_t kRoleTower = 10, kRoleTowerLongEnd = 11;

// The first (and last) piece of a bridge, by kind; double track from the second argument.
const char* BridgeEndModel(uint8_t kind, bool doubleTrack);
const char* BridgeSectionModel(uint8_t kind, bool doubleTrack);
const char* TunnelPortalModel(uint8_t kind, bool doubleTrack);
const char* TunnelSectionModel(uint8_t kind, bool doubleTrack);
// The suspension end cap of a role: 11 the long end, 12, 14, 16, 18 the caps; null otherwise.
const char* SuspensionCapModel(uint8_t role, bool doubleTrack);
const char* OverpassSectionModel(bool doubleTrack);
const char* BallastCapModel(bool doubleTrack);
// Every model file the structures use, for the content build and its check: `count` set.
const char* const* AllModels(int32_t& count);

// The falling slope (radians) below which a bridge is tried, and the rising slope above which a
// tunnel is tried, by readiness 0..3 (out of range: never).
float BridgeThreshold(uint8_t readiness);
float TunnelThreshold(uint8_t readiness);
// Clearance of a bridge deck over water (world units) by kind.
float BridgeClearance(uint8_t kind);

} // namespace TrackStructures
