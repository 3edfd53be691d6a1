#pragma once
// The track pieces (gpdTrackDB): variable records, each a 599-byte piece image, initial capacity
// 1000, growth 500, no sorted order; the live section of every piece beside its record, the
// per-cell index, the serial counter that orders pieces by age, the tallies of committed pieces,
// the deferred re-fitting after terrain changes and the saved block. Owned by the world map.
// Main thread only.

#include "Engine/Core/FlexArray.h"
#include "Rail/TrackLayingState.h"
#include "Rail/TrackPiece.h"

#include <cstdint>
#include <vector>

class TrackPieceSection;
struct TrackBuildRequestRecord;

// A run to lay between two points (cells): the pieces it starts and ends on (-1 none) are written
// back when the run succeeds. Modes: 0 preview, 1 into the open build action, 2 committed at once.
struct TrackRunRequest {
    float startX, startY, endX, endY;
    int32_t company;
    uint8_t mode;
    uint8_t doubleTrack;
    int32_t startPiece;
    int32_t endPiece;
    // A piece within 0.905 cells of the end point becomes the target.
    uint8_t searchEnd;
};

// Build modes of a run.
constexpr int32_t kRunPreview = 0;
constexpr int32_t kRunBuild = 1;
constexpr int32_t kRunCommitted = 2;
// Events the track database posts to the game window's control 2056 after an undo and a commit.
constexpr int32_t kEventTrackUndone = 186;
constexpr int32_t kEventTrackCommitted = 187;
constexpr int32_t kControlTrackEvents = 2056;
// The pick eye's x while no fixed eye is set.
constexpr float kNoFixedEye = 999887.0f;

class TrackDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 599;
    static constexpr int32_t kTagStart = 14501, kTagExtras = 14502, kTagEnd = 14503;
    // Attached objects a piece keeps when it is read back; the rest are read and dropped.
    static constexpr int32_t kMaxLoadedObjects = 6;
    // Saves after this version carry the special object's index.
    static constexpr int32_t kLastVersionWithoutSpecialIndex = 9524;
    // Line ids the chain-height pass of RebuildArea takes.
    static constexpr int32_t kChainLineLimit = 2000;

    // One cell of the index: its row and the ids indexed there, newest last.
    struct CellEntry {
        uint16_t row;
        std::vector<int32_t> ids;
    };

    // Empty, with a per-cell index for a map that many cells wide (the height is not used).
    TrackDB(int32_t cellsX, int32_t cellsY);
    ~TrackDB() override;

    void ClearAll() override;
    // TrackDB::RemovePiece with the company updated.
    void RemoveRecord(int32_t id) override { RemovePiece(id, 1); }

    // The piece of that id, or null (also for a record that is no whole piece).
    TrackPiece* GetPiece(int32_t id) const;
    TrackPieceSection* GetSection(int32_t id) const;

    // ---- Adding and removing.
    // A new piece at a point in cells, or -1 when the point lies within 0.181 cells of the map's
    // edge or (unless `free`) the company has no allowance left.
    int32_t AddPiece(float x, float y, float angle, int32_t state, int32_t companyId, int32_t style, int32_t free);
    // A new piece of four corners in cells, or -1 when a corner lies outside the map or the
    // company has no allowance left.
    int32_t AddPieceCorners(const float cornersInCells[4][2], int32_t state, int32_t companyId, int32_t style);
    // Gives the allowance back (with `updateCompany`), leaves the index and the world.
    void RemovePiece(int32_t id, int32_t updateCompany);

    // ---- Cell index (TrackCellIndex.cpp).
    void IndexPiece(TrackPiece& piece);
    void UnindexPiece(TrackPiece& piece);
    void FreeCellIndex();
    // Indexed are laid and committed pieces, and provisional ones while the flag is set.
    bool ShouldIndex(const TrackPiece& piece) const;
    int32_t FindPieceNear(float x, float y, int32_t excluded, float radius, int32_t unused, int32_t preferOpenEnds,
                          int32_t skipNearExcluded);
    int32_t FindPieceAtQuarterCell(int32_t qx, int32_t qy, int32_t excludedA, int32_t excludedB, bool plainOnly);
    CellEntry* FindCellEntry(int32_t x, int32_t y);
    bool GetCellTrackInfo(int32_t x, int32_t y, int32_t& owner, int32_t& electrified);
    bool IsAreaFreeOfStructures(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool allowRamps);
    void RemarkCells(int32_t qx, int32_t qy);
    // The debug check of the per-cell index, while its option is on.
    void VerifyCellIndex();

    // ---- Tallies, serials, joins.
    void TallyPiece(const TrackPiece& piece, bool add);
    // The database's own counts of one more committed piece (no company or territory).
    void CountCommitted(const TrackPiece& piece, int32_t delta = 1);
    void PushPieceSnapshot(int32_t id, int32_t newStyle);
    bool ConnectPieces(int32_t a, int32_t b, bool resolveA, bool resolveB);
    void SetPieceCorners(int32_t id, const float corners[4][3]);
    int32_t NextSerial() { return serialCounter += 2; }

    // ---- Terrain changes (TrackRebuild.cpp); cells.
    void RebuildArea(int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    bool CheckRamp(int32_t pieceId, int32_t sideNeighbour, float& step);
    void BuildRamp(int32_t pieceId, int32_t sideNeighbour, float step, int32_t mode);
    void RebuildAllGeometry();
    // Structures: the whole bridge, tunnel or overpass run of a piece takes its style and
    // electrification; a structure piece back on single track takes the single-track models.
    void SetStructureRunDouble(int32_t pieceId);
    void SetStructureSingle(int32_t pieceId);
    // The heights along the chain of pieces from a piece toward its end 0 or 1 (TrackChainSmoothing.cpp),
    // or along the whole chain around it (at most 43 pieces); nothing while a computer player tries
    // track, nor in a multiplayer game unless forced.
    void SmoothChainHeights(int32_t pieceId, int32_t direction, bool wholeChain, bool force);
    void SetDeferRebuild(bool on);

    // ---- Laying (TrackLaying.cpp, TrackRunLegs.cpp).
    // 1 when the run reached its end point (and joined the end piece when there was one).
    int32_t LayRun(TrackRunRequest& request);
    // The id of the last piece of the run (the start piece when nothing was laid).
    int32_t BuildRun(float startX, float startY, int32_t startPiece, float endX, float endY, int32_t mode,
                     int32_t companyId, int32_t style, int32_t continuation, float endRadius, int32_t endPiece,
                     int32_t& reached);
    // The build costs of the pieces of the open action not yet committed; 0 with no open action.
    float GetRunCost(int32_t companyId);
    void ChargeRun(int32_t companyId, int32_t amount);
    void FinishRunStructures(int32_t pieceId, int32_t mode);
    void RefreshRunTextures(int32_t pieceId, int32_t direction);
    void ResetLayingState();
    void FreeLayingScratch();
    void ApplyPendingStates();
    void SavePreviewCorners(int32_t pieceId);
    uint8_t ChooseLayingStyle(int32_t asked) const;
    void EndLayingCloseViews();
    void BeginLayingCloseViews();
    // A provisional piece, or -1 (also when the single-network rule refuses a free-standing one).
    int32_t AddPieceChecked(float x, float y, float angle, int32_t companyId, int32_t style);
    int32_t FindOrAddPieceAt(float x, float y, float radius, int32_t style, int32_t& created, bool allowCreate,
                             int32_t companyId);
    // The ground under a laid piece, or the bridge or tunnel it becomes part of, for a piece laid
    // toward a waypoint (cells) as the index-th of its leg (negative: the first piece of a run from
    // a connected piece); false asks the run builder to take the piece back and stop.
    bool FitLaidPiece(int32_t pieceId, float waypointX, float waypointY, int32_t index, int32_t companyId,
                      bool headingLocked, bool continuation);
    // ---- The player's drag (TrackLayingPreview.cpp, TrackLayingStatus.cpp); cells.
    // The run toward the pointer laid again: mode 0 provisional, 1 built. The last piece of the
    // run, the start piece when nothing changed, or -1 when the preview failed.
    int32_t UpdateLayingPreview(float x, float y, uint8_t mode, int32_t companyId, int32_t style, float pickScale,
                                int32_t& reached);
    // The game window's help text and the cursor's tooltip for the pointer, while laying or
    // hovering (hover piece -1: none).
    void UpdateLayingStatus(int32_t hoverPiece);
    void CancelLaying();
    void RestoreEndCorners();
    void RestoreJunctionCorners(int32_t pieceId);
    void DropJunctionPiece();
    // The piece about to change keeps its corners, once per preview, while the preview runs.
    void KeepPreviewCorners(const TrackPiece& piece);
    // Every piece the previews changed gets its corners back.
    void RestorePreviewCorners();
    // BuildRun for the drag, the changes of a preview recorded.
    int32_t BuildPreviewRun(float startX, float startY, int32_t startPiece, float endX, float endY, uint8_t mode,
                            int32_t companyId, int32_t style, int32_t continuation, float pickScale, int32_t endPiece,
                            int32_t& reached);
    // The laying flag, the start point, the start piece and whether it is provisional.
    void FillLayingStatus(TrackBuildRequestRecord& request) const;
    // ---- Bridges and tunnels of a run (TrackBridges.cpp, TrackTunnels.cpp); cells, radians.
    bool CanStartStructure(int32_t pieceId) const;
    // The slope of a tunnel through the hill ahead (1.5: no tunnel); sets the tunnel's exit height.
    float MeasureTunnelHill(float x, float y, float heading, float targetX, float targetY);
    bool FindBridgeSpan(float x, float y, float heading, float aheadX, float aheadY, int32_t companyId,
                        float lowGround, float& highestGround, bool& crossesWater, float& spanLength) const;
    void StartTunnel(int32_t pieceId);
    void ContinueTunnel(int32_t pieceId, bool nearWaypoint);
    bool StartBridge(int32_t pieceId, bool centreWet, float heading, float candidateDeck, bool crossesWater,
                     float spanLength);
    bool ContinueBridge(int32_t pieceId);
    void FitPieceToGround(int32_t pieceId);
    void ElectrifyLaidPiece(int32_t pieceId, int32_t index);
    void BuildOverpasses(int32_t pieceId, int32_t direction, int32_t mode);
    void BuildBallastCaps(int32_t pieceId, int32_t direction, int32_t mode);
    // A build request from the network laid through the drag's preview in build mode, with the
    // sender's options and eye, and committed at once: 1 when it laid pieces, 0 when it laid none,
    // -1 when it was refused (kind, readiness, style out of range, points off the map or an eye
    // that is no place), with a line in the log. Without `keep` the run is laid and taken back
    // again (0): the machine goes through the same steps as one whose run laid nothing.
    int32_t ApplyBuildRequest(const TrackBuildRequestRecord& request, bool keep = true);
    // The serial counter goes back to a serial when no piece carries a later one.
    void ForgetSerialsSince(int32_t serial);
    // The overpass run of a piece (its overpass, landing and ramp pieces) back on the ground.
    void TakeDownOverpass(int32_t pieceId);

    // ---- Run planning (TrackRunPlanning.cpp); cells.
    bool IsStraightPathClear(float x0, float y0, float x1, float y1) const;
    bool PlanWaypoints(float x0, float y0, float x1, float y1, std::vector<LayingWaypoint>& out,
                       std::vector<LayingWaypoint>& approach);
    bool PlanApproachToPiece(int32_t runPiece, int32_t targetPiece, float endX, float endY,
                             std::vector<LayingWaypoint>& approach);
    bool FindParallelPiece(float x0, float y0, float x1, float y1, int32_t companyId, int32_t excluded,
                           int32_t& found);
    void JoinRunToPiece(int32_t targetPiece, int32_t runStart, int32_t mode, int32_t companyId, int32_t style,
                        float tolerance);

    // ---- Following track and deleting pieces (TrackFollowing.cpp).
    int32_t FollowExistingTrack(int32_t startPiece, float startX, float startY, float endX, float endY, int32_t mode,
                                int32_t companyId, int32_t style, int32_t& cost, int32_t& goOn, int32_t& upgraded);
    // Removes the piece's provisional neighbours, and the piece itself when it is provisional,
    // lineless and asked for (always when called from a neighbour).
    void DeletePiece(int32_t pieceId, int32_t removeSelf, int32_t fromPiece);
    bool DissolveStructureGroup(int32_t pieceId);

    // ---- Build actions and undo (TrackUndo.cpp).
    int32_t PushUndo(float amount, int32_t companyId);
    void UndoBuildAction(int32_t serial);
    // Commits every action on the stack; the number of micro loads re-planned.
    int32_t CommitBuildAction();
    void ClearUndoStack();
    bool CanUndo() const { return !laying.undo.empty(); }
    void SuspendUndoStack();
    void ResumeUndoStack();

    // ---- Views and electrification (TrackViews.cpp).
    void TintCompanyTrack(int32_t companyId);
    void TintAllByGrade();
    void TintByTraffic();
    int32_t BeginCloseView();
    void BeginCloseView2();
    void BeginCloseView4();
    void EndCloseView();
    void EndCloseView2();
    void EndCloseView4();
    // The player's own close view (the first request) is on, however near the camera is.
    bool IsCloseViewActive() const { return closeViewRequests[0] > 0; }
    bool IsCloseView(int32_t view);
    bool IsCloseView1() { return IsCloseView(1); }
    bool IsCloseView2() { return IsCloseView(2); }
    bool IsCloseView3() { return IsCloseView(3); }
    bool IsCloseView4() { return IsCloseView(4); }
    void UpdateCloseViewFlags();
    bool IsBranchAngleNegative(int32_t pieceId) const;
    void ElectrifyCompanyTrack(int32_t companyId, bool estimateOnly, float& cost, float& share);
    void EstimateElectrification(int32_t companyId, float& cost, float& share)
    {
        ElectrifyCompanyTrack(companyId, true, cost, share);
    }

    // ---- Views and monthly steps.
    void ClearSelection();
    // Selects or unselects the piece; selecting with the whole run also selects the pieces of its
    // structure run beyond it, up to 1000 pieces each way.
    void SelectPiece(int32_t id, int32_t on, int32_t wholeRun);
    void UpdateAllTints();
    // Every piece's traffic times 0.97 (monthly).
    void DecayUsage();
    int32_t CountTravelledPieces();
    float GetBusiestTraffic();

    // ---- Saved block (TrackBlock.cpp). Save: the pieces written; Load: the bytes read, or -1 for
    // a damaged block (the database is then empty).
    int32_t Save(int32_t slot);
    int32_t Load(int32_t slot, int32_t fileVersion);

    int32_t GetCellsX() const { return mCellsX; }
    // The point (cells) lies on the map: false for points outside it and for what is no number.
    bool IsOnMap(float x, float y) const
    {
        return x >= 0.0f && x <= float(mCellsX) && y >= 0.0f && y <= float(mCellsY);
    }
    int32_t GetCellsY() const { return mCellsY; }

    // The fields of the database.
    int32_t firstActionSerial = -1;
    int32_t serialCounter = 0;
    int32_t serialAtCommit = 0;
    int32_t closeViewRequests[4] = {};
    int32_t closeViewNear[2] = {};
    float closeViewDistance = 0.0f;
    int32_t countSingle = 0, countDouble = 0, countTransition = 0, countElectrified = 0;
    int32_t countOverpass = 0, countBridge = 0, countTunnel = 0;
    int32_t indexProvisional = 0;
    int32_t suspendModels = 0;
    int32_t linesFrozen = 0;
    uint8_t deferRebuild = 0;
    uint16_t deferredRect[4] = {9999, 9999, 0, 0}; // first x, first y, last x, last y
    int32_t actionSerialThreshold = 0;
    int32_t rampPassCounter = 0;
    TrackLayingState laying;
    // The eye (world units) remote builds pick with; x is kNoFixedEye while none is set.
    float pickEye[3] = {kNoFixedEye, 0.0f, 0.0f};

private:
    // The working lists of the height smoothing, kept between calls so that it allocates only
    // when a chain is longer than any before.
    struct SmoothingScratch {
        std::vector<int32_t> pieces;
        std::vector<int32_t> firstEnd; // the end of each piece that faces the previous one
        std::vector<uint8_t> fixed;
        std::vector<float> weight, current, clearance, height, next;
    };
    SmoothingScratch smoothing;
    void CollectChain(int32_t pieceId, int32_t direction, bool wholeChain);
    void LevelSwitchPair(TrackPiece& piece);

    void MakeSection(int32_t id, bool keep);
    void DestroySection(int32_t id);
    // Drops the live sections and the records without touching companies, lines or the world.
    void DropAllQuietly();
    // A new record with its live section, the company's allowance taken; -1 when the company
    // has none left (unless `free`) or no record could be added.
    int32_t NewRecord(int32_t companyId, int32_t style, int32_t free);
    int32_t FinishAdd(int32_t id);
    float FindNearestInCell(int32_t cx, int32_t cy, float x, float y, int32_t excluded, bool preferOpenEnds,
                            bool skipNearExcluded, float& best, float& radius, int32_t& bestId);
    std::vector<CellEntry>* Column(int32_t x);
    void RebuildPass(int32_t pass, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
    bool ValidateLoadedPieces() const;

    // The run's legs (TrackRunLegs.cpp).
    struct RunState;
    int32_t LayLegs(RunState& run);
    int32_t FinishRun(RunState& run, int32_t last);
    int32_t TakeBackRun(RunState& run, int32_t previous);
    void JoinTarget(RunState& run, int32_t last);
    void AddRunPieceToLine(RunState& run, int32_t pieceId, int32_t previous);
    // Close views: the near flag of a pair re-evaluated against the camera height.
    static int32_t NearByHysteresis(int32_t wasNear, float height, float stayFactor, float comeFactor);

    int32_t mCellsX = 0;
    int32_t mCellsY = 0;
    std::vector<std::vector<CellEntry>> mColumns;
    std::vector<TrackPieceSection*> mSections; // by id
    bool mQuiet = false;
};

extern TrackDB* gpdTrackDB;

// The piece of that id in the game's track database, or null.
inline TrackPiece* FindTrackPiece(int32_t id)
{
    return gpdTrackDB ? gpdTrackDB->GetPiece(id) : nullptr;
}

// The factor that widens picking tolerances with the distance from the eye (world units) to the
// map point (cells).
float GetPickScale(float x, float y, float eyeX, float eyeY, float eyeZ);
// The same with the game camera's eye, or with the track database's fixed eye while one is set.
float GetPickScaleAt(float x, float y);

// While set, no model, cap, mast, world-map mark or height propagation of any piece changes.
inline bool TrackModelsSuspended()
{
    return gpdTrackDB && gpdTrackDB->suspendModels;
}
