/*
 * Turns a structure's kind or suspension role, plus single or double track, into a model file
 * name, and a readiness level or bridge kind into a slope limit or clearance. The tables are
 * constant and private to this file, so callers reach them through the lookup functions, which
 * check the index first. Piece fitting compares the open end's slope with the two thresholds to
 * choose between tunnel, bridge and plain ground. The overpass, ballast cap and style-swapping
 * steps take their model names from here. No state is kept, so the order of calls does not matter.
 */
#include "Rail/TrackStructureModels.h"

namespace TrackStructures {
namespace {

// Indexed by kind, single track then double track (wood has only its single-track model).
constexpr const char* kBridgeEnds[2][kBridgeKinds] = {
    {"BridgeSTSteel_Cap.3dv", "BridgeSTStone_Section.3dv", "BridgeSTSuspension_CapR10.3dv", "BridgeSTWood_Section.3dv"},
    {"BridgeDTSteel_Cap.3dv", "BridgeDTStone_Section.3dv", "BridgeDTSuspension_CapR10.3dv", "BridgeSTWood_Section.3dv"},
};
// Stone and wood repeat their end model here, so those bridges look the same at the ends as in the
// middle.
constexpr const char* kBridgeSections[2][kBridgeKinds] = {
    {"BridgeSTSteel_Section.3dv", "BridgeSTStone_Section.3dv", "BridgeSTSuspension_Section.3dv",
     "BridgeSTWood_Section.3dv"},
    {"BridgeDTSteel_Section.3dv", "BridgeDTStone_Section.3dv", "BridgeDTSuspension_Section.3dv",
     "BridgeSTWood_Section.3dv"},
};
// The first index is the track count, the second the tunnel kind: brick, then concrete.
constexpr const char* kTunnelPortals[2][2] = {{"TunnelSTBrick_Cap.3dv", "TunnelSTConcrete_Cap.3dv"},
                                              {"TunnelDTBrick_Cap.3dv", "TunnelDTConcrete_Cap.3dv"}};
constexpr const char* kTunnelSections[2][2] = {{"TunnelSTBrick_Section.3dv", "TunnelSTConcrete_Section.3dv"},
                                               {"TunnelDTBrick_Section.3dv", "TunnelDTConcrete_Section.3dv"}};
// Roles 11, 12, 14, 16, 18.
constexpr const char* kSuspensionCaps[2][5] = {
    {"BridgeSTSuspension_CapL10.3dv", "BridgeSTSuspension_Cap12.3dv", "BridgeSTSuspension_Cap14.3dv",
     "BridgeSTSuspension_Cap16.3dv", "BridgeSTSuspension_Cap18.3dv"},
    {"BridgeDTSuspension_CapL10.3dv", "BridgeDTSuspension_Cap12.3dv", "BridgeDTSuspension_Cap14.3dv",
     "BridgeDTSuspension_Cap16.3dv", "BridgeDTSuspension_Cap18.3dv"},
};

// Each name used by the tables and functions here appears once. A model added elsewhere in this
// file has to be added here too, or AllModels will not report it.
constexpr const char* kAll[] = {
    "BridgeSTSteel_Cap.3dv", "BridgeSTStone_Section.3dv", "BridgeSTSuspension_CapR10.3dv",
    "BridgeSTWood_Section.3dv", "BridgeDTSteel_Cap.3dv", "BridgeDTStone_Section.3dv",
    "BridgeDTSuspension_CapR10.3dv", "BridgeSTSteel_Section.3dv", "BridgeSTSuspension_Section.3dv",
    "BridgeDTSteel_Section.3dv", "BridgeDTSuspension_Section.3dv", "TunnelSTBrick_Cap.3dv",
    "TunnelSTConcrete_Cap.3dv", "TunnelDTBrick_Cap.3dv", "TunnelDTConcrete_Cap.3dv",
    "TunnelSTBrick_Section.3dv", "TunnelSTConcrete_Section.3dv", "TunnelDTBrick_Section.3dv",
    "TunnelDTConcrete_Section.3dv", "BridgeSTSuspension_CapL10.3dv", "BridgeSTSuspension_Cap12.3dv",
    "BridgeSTSuspension_Cap14.3dv", "BridgeSTSuspension_Cap16.3dv", "BridgeSTSuspension_Cap18.3dv",
    "BridgeDTSuspension_CapL10.3dv", "BridgeDTSuspension_Cap12.3dv", "BridgeDTSuspension_Cap14.3dv",
    "BridgeDTSuspension_Cap16.3dv", "BridgeDTSuspension_Cap18.3dv", "OverpassST_section.3dv",
    "OverpassDT_section.3dv", "BallastCapST_Cap.3dv", "BallastCapDT_Cap.3dv",
};

// Compared with a falling, negative slope. At -0.5 a bridge is tried at level 3 (-0.4) but not at
// level 2 (-0.7), and level 0 is out of reach of a real slope.
constexpr float kBridgeThresholds[kReadinessLevels] = {-9999.0f, -1.0f, -0.7f, -0.4f};
// The mirror case for rising slopes: 0.3 passes level 3 (0.2) but not level 2 (0.35).
constexpr float kTunnelThresholds[kReadinessLevels] = {9999.0f, 0.7f, 0.35f, 0.2f};
constexpr float kClearances[kBridgeKinds] = {40.0f, 50.0f, 120.0f, 40.0f};

} // namespace

const char* BridgeEndModel(uint8_t kind, bool doubleTrack)
{
    return kind < kBridgeKinds ? kBridgeEnds[doubleTrack][kind] : nullptr;
}

const char* BridgeSectionModel(uint8_t kind, bool doubleTrack)
{
    return kind < kBridgeKinds ? kBridgeSections[doubleTrack][kind] : nullptr;
}

const char* TunnelPortalModel(uint8_t kind, bool doubleTrack)
{
    return kind < 2 ? kTunnelPortals[doubleTrack][kind] : nullptr;
}

const char* TunnelSectionModel(uint8_t kind, bool doubleTrack)
{
    return kind < 2 ? kTunnelSections[doubleTrack][kind] : nullptr;
}

const char* SuspensionCapModel(uint8_t role, bool doubleTrack)
{
    if (role == kRoleTowerLongEnd)
        return kSuspensionCaps[doubleTrack][0];
    // Even roles map to columns 1 to 4, after the long end in column 0: role 16 gives (16 - 12) /
    // 2 + 1 = 3, the Cap16 model. Odd roles in the range have no column.
    if (role >= 12 && role <= 18 && role % 2 == 0)
        return kSuspensionCaps[doubleTrack][(role - 12) / 2 + 1];
    return nullptr;
}

const char* OverpassSectionModel(bool doubleTrack)
{
    return doubleTrack ? "OverpassDT_section.3dv" : "OverpassST_section.3dv";
}

const char* BallastCapModel(bool doubleTrack)
{
    return doubleTrack ? "BallastCapDT_Cap.3dv" : "BallastCapST_Cap.3dv";
}

const char* const* AllModels(int32_t& count)
{
    // Taken from the array itself, so the count follows the list when names are added or removed.
    count = int32_t(sizeof kAll / sizeof kAll[0]);
    return kAll;
}

float BridgeThreshold(uint8_t readiness)
{
    return readiness < kReadinessLevels ? kBridgeThresholds[readiness] : -9999.0f;
}

float TunnelThreshold(uint8_t readiness)
{
    return readiness < kReadinessLevels ? kTunnelThresholds[readiness] : 9999.0f;
}

float BridgeClearance(uint8_t kind)
{
    // Unlike the model lookups there is no null to return, so an unknown kind gets the steel
    // clearance, 40.
    return kind < kBridgeKinds ? kClearances[kind] : kClearances[kBridgeSteel];
}

} // namespace TrackStructures
