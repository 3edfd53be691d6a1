#pragma once
// The track pieces (gpdTrackDB): variable records, each a 599-byte piece image, initial capacity
// 1000, growth 500, no sorted order; the live section of every piece beside its record, the
// per-cell index, the serial counter that orders pieces by age, the tallies of committed pieces,
// the deferred re-fitting after terrain changes and the saved block. Owned by the world map.
// Main thread only.

#include "Engine/Core/FlexArray.h"
#include "Rail/TrackPiece.h"

#include <cstdint>
#include <vector>

class TrackPieceSection;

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
    // The heights along a line's chain smoothed from a piece (to an end piece, -1 none).
    void SmoothChainHeights(int32_t pieceId, int32_t endPieceId);
    void SetDeferRebuild(bool on);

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

private:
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

// While set, no model, cap, mast, world-map mark or height propagation of any piece changes.
inline bool TrackModelsSuspended()
{
    return gpdTrackDB && gpdTrackDB->suspendModels;
}
