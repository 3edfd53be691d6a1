#pragma once
// One piece of the rail network: a square of 0.362 cells that follows the terrain, joined to its
// neighbours at its two ends and, as a switch, to a third piece (the branch). The record is the
// 599-byte image the track database holds and saves: the engine's track section record first,
// then the piece's own fields. The live section (the drawable part with its attached models) is
// a TrackPieceSection kept beside the record by the database; the image's reference words stay
// zero, except the special-object word, which is 1 while the piece has a special object.

#include "Engine/Scene/TrackSectionBase.h"

#include <cstddef>
#include <cstdint>

struct Company;
struct Train;
class Ground;
class TrackPieceSection;

// `TrackStyle`.
constexpr uint8_t kTrackStyleSingle = 1;
constexpr uint8_t kTrackStyleTransition = 2;
constexpr uint8_t kTrackStyleDouble = 4;
// Style before of a piece new in the open build action.
constexpr uint8_t kTrackStyleNew = 128;
// `TrackBuildState`.
constexpr uint8_t kTrackProvisional = 0;
constexpr uint8_t kTrackLaid = 1;
constexpr uint8_t kTrackCommitted = 2;
// `TrackStructureKind`.
constexpr int32_t kTrackPlain = 0;
constexpr int32_t kTrackBridge = 1;
constexpr int32_t kTrackTunnel = 2;
constexpr int32_t kTrackOverpass = 3;
constexpr int32_t kTrackRampLanding = 12;
constexpr int32_t kTrackRampPiece = 13;
// Bridge and tunnel types: none.
constexpr uint8_t kTrackNoType = 255;
// Attached model roles (1..3 are the structure kinds).
constexpr int32_t kModelRoleBallastCap = 10;
constexpr int32_t kModelRoleEndCap = 11;
constexpr int32_t kModelRoleMast = 14;

namespace TrackGeometry {
constexpr float kCellSize = 92.0f;
constexpr float kPieceSide = 0.362f;
constexpr float kHalfSide = 0.181f;
constexpr float kClearance = 3.0f;
// Grade per world unit of height difference between corners 0 and 2.
constexpr float kGradeFactor = 0.0050928f;
} // namespace TrackGeometry

#pragma pack(push, 1)
struct TrackPiece {
    TrackSectionRecord section; // the engine's part: corners, style, colour, geometry

    uint8_t flags;          // TrackPiece::kFlag*
    int32_t id;
    int32_t end0;           // neighbour at end 0, -1 none
    int32_t end1;           // neighbour at end 1, -1 none
    int32_t branch;         // the third piece of a switch, -1 none
    int32_t line;           // TrackLine id, -1 none
    uint8_t buildState;     // TrackBuildState
    uint8_t styleBefore;    // style at the start of the open action; 128 new in it
    uint8_t style;          // TrackStyle
    uint8_t bridgeType;     // 0..3, 255 none
    int32_t occupants[2];   // trains on the first and second track, -1 none
    int32_t station;        // -1 none
    int32_t structureKind;  // TrackStructureKind
    float traffic;
    uint16_t owner;         // company id, 0 none
    int32_t buildCost;      // unsigned in use
    uint8_t reserved[4];
    int32_t occupantValues[2]; // car id or a train's head and tail marks; -1 none
    int32_t buildSerial;
    uint32_t snapshotWord;  // zero: the snapshots live beside the record
    uint32_t specialWord;   // 1 while the piece has a special object
    uint8_t stateFlags;     // TrackPiece::kState*
    int32_t rampPass;       // 0 none
    uint8_t tunnelType;     // 255 none
    uint8_t suspensionRole; // 0 none
    int32_t crossingPartner; // -1 none

    enum : uint8_t {
        kFlagLinked = 0x01,
        kFlagBranchAtEnd0 = 0x02,
        kFlagStructureModels = 0x0C,
        kFlagSmoothed = 0x10, // a laid piece a smoothing has passed over
        kFlagSelected = 0x20,
        kFlagTravelled = 0x40,
    };
    enum : uint8_t {
        kStateNearComputed = 0x01,
        kStateNear = 0x02,
        kStateBusy = 0x04,
        kStateVisited = 0x08,
        kStateElectrifiedBefore = 0x10,
        kStateStructureEnd = 0x20,
    };
    static constexpr uint8_t kSelectedBit = kFlagSelected;

    // ---- Live part and terrain.
    TrackPieceSection* Live() const;
    // The terrain every piece lies on: the world's, else the map's.
    static Ground* GetTerrain();

    // ---- Identity and links: ids, -1 for none, or records (null for none).
    int32_t GetEndNeighbour(int32_t end1) const { return end1 ? this->end1 : end0; }
    TrackPiece* GetEnd0Piece() const;
    TrackPiece* GetEnd1Piece() const;
    TrackPiece* GetBranchPiece() const;
    bool IsConnected(bool withBranch) const;
    bool HasOpenEnd(bool withBranch) const;
    // End 1 means end 0, end 2 means end 1; false for other values.
    bool IsEndConnected(int32_t end) const;
    bool IsBranchAtEnd0() const { return (flags & kFlagBranchAtEnd0) != 0; }
    // The other piece is a neighbour or the branch, or (depth above 1) one of a linked piece other
    // than the one the search came from.
    bool IsWithinLinks(int32_t otherId, int32_t depth, int32_t cameFrom) const;
    bool IsSwitchNeighbour() const;
    int32_t GetSwitchAlternative() const;
    bool IsConnectedTo(int32_t otherId) const;
    bool IsLineEnd();
    void SetLine(int32_t lineId) { line = lineId; }
    void SetStation(int32_t stationId) { station = stationId; }
    // The end of `other` that is joined to this piece: 0, 1, 2 for its branch, -1 none.
    int32_t JoinedEndOf(const TrackPiece& other) const;

    // ---- Position (map cells).
    float GetCenterX() const;
    float GetCenterY() const;
    void GetCenter(float& x, float& y) const;
    int32_t GetCellCode() const;
    int32_t GetTerritory() const;
    float GetRailHeight() const;
    float GetElevation() const;
    bool IsElectrified() const { return section.wireStyle != 0; }

    // ---- Occupancy.
    int32_t SetOccupant(int32_t trainId, int32_t value, bool first);
    int32_t GetOccupant(bool first) const;
    int32_t GetOccupantValue(bool first) const;
    void ReleaseOccupant(int32_t trainId, int32_t value);

    // ---- Ownership, traffic, marks.
    // A committed piece leaves the old owner's tallies and enters the new one's.
    void SetOwner(int32_t companyId);
    Company* GetCompany() const;
    void AddTraffic();
    void SetBuildState(int32_t state);
    bool IsSelected() const { return (flags & kFlagSelected) != 0; }
    void SetSelected(int32_t on);
    void SetTravelledMark(bool on);
    void UpdateTint();
    void TintByGrade();
    void TintByTraffic(float busiest);
    void UpdateNearFlag();
    bool IsNearStructure();
    // The neutral tint for every attached object.
    void ClearObjectTints(int32_t red, int32_t green, int32_t blue) { TintAttached(red, green, blue); }

    // ---- Cost (TrackPieceCost.cpp): money units.
    int32_t GetCost(int32_t companyId, bool plain) const;
    int32_t GetCostFor(int32_t companyId) const { return GetCost(companyId, false); }

    // ---- Construction and corners (TrackPieceGeometry.cpp). Corners in cells are (x, y) pairs.
    void Init(int32_t newId, int32_t serial, const float cornersInCells[4][2], int32_t state, int32_t ownerId,
              int32_t newStyle);
    void InitAtPoint(int32_t newId, int32_t serial, float x, float y, float angle, int32_t state, int32_t ownerId,
                     int32_t newStyle);
    static void SquareCorners(float x, float y, float angle, float out[4][2]);
    void MoveTo(float x, float y, float angle);
    // Corners in world units (x, height, z).
    void SetCorners(const float corners[4][3], bool propagate, bool force, bool reindex);
    void SetCornersIfOpen(const float corners[4][3], bool propagate, bool force);
    void SetCornersCells(const float cells[8], bool refit, bool propagate);
    void RefitToGround(bool propagate);
    void SetFlatHeight(float height, bool propagate);
    void UpdateEndHeights();
    void PropagateEndHeights();
    void UpdateTextureVariant();
    void MarkWorldCells();
    void UnmarkWorldCells(bool remark);

    // ---- Queries (cells unless said otherwise).
    void GetEnd0Centre(float& x, float& y) const;
    void GetEnd1Centre(float& x, float& y) const;
    float GetLength() const;
    float EdgeAngle(bool& beyond) const;
    float GetHeading(bool forward) const;
    float GetDirectionAngle(bool forward) const;
    float GetSlopeAngle(bool flag) const;
    float GetGrade(bool absolute) const;
    void GetPointAlong(float distance, float& x, float& y) const;
    // x, z in world units.
    bool IsPointOnLeft(bool forward, float x, float z) const;
    bool IsBelowTerrain(float depth) const;
    bool FindOverlappingPiece(int32_t& piece) const;

    // ---- Models (TrackPieceModels.cpp).
    void AttachModel(int32_t role, const char* modelFile, float yaw, float pitch, float height, int32_t bridge,
                     int32_t tunnel, bool structureEnd, bool special);
    void AttachInfrastructureModel(const char* modelFile);
    void ReleaseModels(bool keepSpecial);
    void SetStructure(int32_t kind, int32_t bridge, int32_t tunnel, bool structureEnd);
    void MarkRampStart(int32_t pass);
    void MarkRamp(int32_t pass);
    void ClearRampMark();
    void ClearStructure();
    bool RemoveSpecialObject();
    void DropCaps();
    void AddTrackCap(bool atEnd0);
    void AddCatenaryMast(bool left);
    void TintAttached(int32_t red, int32_t green, int32_t blue);
    bool HasAttachedObjects() const;
    // The label over the piece: the number of texts (0 none).
    int32_t GetInfoText(char* text, int32_t size, int32_t* color, float* offset, char* secondText,
                        int32_t secondSize);

    // ---- Joining and style changes (TrackPieceJoining.cpp).
    bool Connect(int32_t otherId);
    bool ConnectAndResolve(int32_t otherId);
    bool Disconnect(int32_t otherId);
    void ResolveTransition(bool flag);
    int32_t SetStyle(int32_t newStyle, int32_t electrified, bool recordSnapshot, bool propagate);
    void Electrify(bool addMast, bool recordSnapshot, bool mastSide);
    void PushSnapshot(int32_t newSerial, int32_t newStyle);
    void PopSnapshot();
    void FreeSnapshots();
    bool HasSnapshot() const;
    void Reverse();
    void FindCrossing(int32_t otherId, bool bothWays);
    void RemoveFromWorld();
    // The style this piece shows to a neighbour joined at the given end of it (0, 1, 2 branch).
    int32_t PresentedStyleAt(int32_t end) const;

    // ---- Travel (TrackTravel.cpp). Offsets in cells from end 0; direction 1 toward end 1.
    // Moves a position from this piece by a distance, crossing joints and, for a car, choosing
    // at switches for its train: the piece reached with the position's offset, direction and map
    // point, or -1 when the way ends at an open end or an uncommitted piece (the position is then
    // not written). The pieces crossed and the distance walked add up when given.
    int32_t AdvanceAlong(float offset, float distance, float& x, float& y, float& offsetResult, int32_t& direction,
                         int32_t* crossed, float* walked, int32_t carId, bool head);
    // The piece a train enters after this one toward the target, following a car where one is
    // given; -1 keeps the default next piece. The route's cost in pieces when asked.
    int32_t NextPieceForTrain(int32_t target, int32_t followCar, int32_t defaultNext, const Train* train,
                              bool allowUncommitted, uint32_t* cost);
};
#pragma pack(pop)

static_assert(sizeof(TrackPiece) == 599);
static_assert(offsetof(TrackPiece, section) == 0);
static_assert(offsetof(TrackPiece, section) + offsetof(TrackSectionRecord, corners) == 20);
static_assert(offsetof(TrackPiece, flags) == 513);
static_assert(offsetof(TrackPiece, id) == 514);
static_assert(offsetof(TrackPiece, end0) == 518);
static_assert(offsetof(TrackPiece, end1) == 522);
static_assert(offsetof(TrackPiece, branch) == 526);
static_assert(offsetof(TrackPiece, line) == 530);
static_assert(offsetof(TrackPiece, buildState) == 534);
static_assert(offsetof(TrackPiece, styleBefore) == 535);
static_assert(offsetof(TrackPiece, style) == 536);
static_assert(offsetof(TrackPiece, bridgeType) == 537);
static_assert(offsetof(TrackPiece, occupants) == 538);
static_assert(offsetof(TrackPiece, station) == 546);
static_assert(offsetof(TrackPiece, structureKind) == 550);
static_assert(offsetof(TrackPiece, traffic) == 554);
static_assert(offsetof(TrackPiece, owner) == 558);
static_assert(offsetof(TrackPiece, buildCost) == 560);
static_assert(offsetof(TrackPiece, reserved) == 564);
static_assert(offsetof(TrackPiece, occupantValues) == 568);
static_assert(offsetof(TrackPiece, buildSerial) == 576);
static_assert(offsetof(TrackPiece, snapshotWord) == 580);
static_assert(offsetof(TrackPiece, specialWord) == 584);
static_assert(offsetof(TrackPiece, stateFlags) == 588);
static_assert(offsetof(TrackPiece, rampPass) == 589);
static_assert(offsetof(TrackPiece, tunnelType) == 593);
static_assert(offsetof(TrackPiece, suspensionRole) == 594);
static_assert(offsetof(TrackPiece, crossingPartner) == 595);

// Small angle and point functions of the track code; angles in radians.
struct TrackPoint {
    float x, y;
};
TrackPoint GetMidpoint(TrackPoint a, TrackPoint b);
float LerpPercent(float p, float a, float b);
float GetAngleTo(TrackPoint a, TrackPoint b);
float AngleDifference(bool& wrapped, float a, float b);
float AngleSum(bool& wrapped, float a, float b);
// Points in cells; the absolute slope angle between the midpoints of the two pairs from the
// ground heights, 0 when they coincide.
float GetSlopeBetween(const Ground* ground, TrackPoint a0, TrackPoint a1, TrackPoint b0, TrackPoint b1);
