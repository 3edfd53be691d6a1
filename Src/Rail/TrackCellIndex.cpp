// The per-cell index of the track pieces: per map column a list of cells sorted by row, each
// with the ids indexed there. Spatial queries look only at the cells around a point; ids of
// removed pieces are dropped lazily by the walks that meet them.
#include "Rail/TrackDB.h"

#include "Rail/TrackPieceSection.h"
#include "World/GameHost.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kTrackCheckOption = 347;
constexpr float kNoDistance = 999999.0f;
constexpr int32_t kNearLinkDepth = 8;

// Converting a float outside the integer range is undefined in C++, so such values and NaN become
// INT32_MIN, which the bounds checks on cells then refuse. Other values round toward zero.
int32_t Truncate(float v)
{
    return std::isfinite(v) && v > -2.0e9f && v < 2.0e9f ? int32_t(v) : INT32_MIN;
}

} // namespace

// Null off the map and also while mColumns is empty, so after FreeCellIndex lookups find nothing
// and IndexPiece adds nothing.
std::vector<TrackDB::CellEntry>* TrackDB::Column(int32_t x)
{
    return x >= 0 && x < mCellsX && size_t(x) < mColumns.size() ? &mColumns[size_t(x)] : nullptr;
}

// IndexPiece does not ask this itself; the caller has to, as Load does. With indexProvisional set,
// pieces in any build state qualify.
bool TrackDB::ShouldIndex(const TrackPiece& piece) const
{
    return piece.buildState == kTrackLaid || piece.buildState == kTrackCommitted || indexProvisional;
}

// Binary search by row, which relies on IndexPiece keeping each column sorted. The pointer leads
// into the column's vector, so do not hold it across an IndexPiece call, whose insert may move the
// entries.
TrackDB::CellEntry* TrackDB::FindCellEntry(int32_t x, int32_t y)
{
    std::vector<CellEntry>* column = Column(x);
    if (!column || y < 0 || y >= mCellsY)
        return nullptr;
    auto it = std::lower_bound(column->begin(), column->end(), y,
                               [](const CellEntry& e, int32_t row) { return e.row < row; });
    return it != column->end() && it->row == y ? &*it : nullptr;
}

// Enters the piece in the cell of its centre, once: a piece already marked as indexed is left
// where it is. One that has moved must therefore go through UnindexPiece first, or it stays listed
// under its old cell.
void TrackDB::IndexPiece(TrackPiece& piece)
{
    TrackPieceSection* live = GetSection(piece.id);
    if (!live || live->indexed)
        return;
    const int32_t x = Truncate(piece.GetCenterX()), y = Truncate(piece.GetCenterY());
    std::vector<CellEntry>* column = Column(x);
    // Only cells inside the map are indexed: a centre on or past the far edge has no cell.
    if (!column || y < 0 || y >= mCellsY)
        return;
    auto it = std::lower_bound(column->begin(), column->end(), y,
                               [](const CellEntry& e, int32_t row) { return e.row < row; });
    // Inserting at the lower bound keeps the rows in order, as the binary searches need.
    if (it == column->end() || it->row != y)
        it = column->insert(it, CellEntry{uint16_t(y), {}});
    const int32_t id = piece.id;
    it->ids.push_back(id);
    live->indexed = true;
    // The cell is remembered because the centre may have changed by the time UnindexPiece looks
    // for the id.
    live->indexX = x;
    live->indexY = y;
}

// Uses the stored cell, not the present centre. The cell entry stays even when its last id goes,
// so readers must expect an empty list.
void TrackDB::UnindexPiece(TrackPiece& piece)
{
    TrackPieceSection* live = GetSection(piece.id);
    if (!live || !live->indexed)
        return;
    live->indexed = false;
    if (CellEntry* entry = FindCellEntry(live->indexX, live->indexY)) {
        const int32_t id = piece.id;
        auto it = std::find(entry->ids.begin(), entry->ids.end(), id);
        if (it != entry->ids.end())
            entry->ids.erase(it);
    }
}

void TrackDB::FreeCellIndex()
{
    mColumns.clear();
    // Without this the marks would outlive the lists, and IndexPiece would pass over these pieces
    // when the index is filled again.
    for (TrackPieceSection* live : mSections)
        if (live)
            live->indexed = false;
}

// The ids of a cell that still name an indexed piece; the others are dropped.
static void DropDead(TrackDB& db, TrackDB::CellEntry& entry)
{
    entry.ids.erase(std::remove_if(entry.ids.begin(), entry.ids.end(),
                                   [&db](int32_t id) {
                                       const TrackPieceSection* live = db.GetSection(id);
                                       return !db.GetPiece(id) || !live || !live->indexed;
                                   }),
                    entry.ids.end());
}

// Updates best, radius and bestId in place, so that calls for several cells add up to one search.
// On equal distances the piece met first stays.
float TrackDB::FindNearestInCell(int32_t cx, int32_t cy, float x, float y, int32_t excluded, bool preferOpenEnds,
                                 bool skipNearExcluded, float& best, float& radius, int32_t& bestId)
{
    CellEntry* entry = FindCellEntry(cx, cy);
    if (!entry)
        return best;
    DropDead(*this, *entry);
    const TrackPiece* excludedPiece = skipNearExcluded ? GetPiece(excluded) : nullptr;
    for (int32_t id : entry->ids) {
        if (id == excluded)
            continue;
        const TrackPiece* piece = GetPiece(id);
        if (excludedPiece && piece->IsWithinLinks(excluded, kNearLinkDepth, -1))
            continue;
        const float dx = x - piece->GetCenterX(), dy = y - piece->GetCenterY();
        float d = std::sqrt(dx * dx + dy * dy);
        if (preferOpenEnds) {
            const float n = float((piece->end0 != -1) + (piece->end1 != -1) + (piece->branch != -1));
            // Each link makes a piece count as farther away. At a distance of 0.5 an unlinked
            // piece scores about 0.50 and one with two links about 1.77, so a loose piece wins
            // even when it lies somewhat farther off.
            d = d * (n + 1.2f) * 0.8333f + n * 0.2172f;
        }
        if (d < best) {
            best = d;
            bestId = id;
            // A hit shrinks the radius, which spares FindPieceNear cells that cannot hold anything
            // nearer.
            radius = std::min(radius, d);
        }
    }
    return best;
}

// Returns the id of the best piece, or -1. The radius chooses which cells are searched and does
// not limit the pieces in them: with a radius of 0.2 around 5.5, a piece at 5.9 in the same cell
// is still found.
int32_t TrackDB::FindPieceNear(float x, float y, int32_t excluded, float radius, int32_t, int32_t preferOpenEnds,
                               int32_t skipNearExcluded)
{
    // Written as a negated comparison so that a NaN radius is refused too.
    if (!(radius >= 0.0f) || !std::isfinite(x) || !std::isfinite(y))
        return -1;
    float best = kNoDistance;
    int32_t bestId = -1;
    const int32_t cx = Truncate(x), cy = Truncate(y);
    // The point's own cell goes first so that a hit narrows the bounds taken next. Around 5.5 a
    // radius of 0.905 covers columns 4 to 6, but after a hit at 0.3 only column 5 remains.
    FindNearestInCell(cx, cy, x, y, excluded, preferOpenEnds != 0, skipNearExcluded != 0, best, radius, bestId);
    const int32_t x0 = std::max(Truncate(x - radius), 0), x1 = std::min(Truncate(x + radius), mCellsX - 1);
    for (int32_t gx = x0; gx <= x1; ++gx) {
        // Taken anew for each column, since the radius may have shrunk in the one before.
        const int32_t y0 = std::max(Truncate(y - radius), 0), y1 = std::min(Truncate(y + radius), mCellsY - 1);
        for (int32_t gy = y0; gy <= y1; ++gy) {
            if (gx == cx && gy == cy)
                continue;
            FindNearestInCell(gx, gy, x, y, excluded, preferOpenEnds != 0, skipNearExcluded != 0, best, radius,
                              bestId);
        }
    }
    return bestId;
}

// Finds the piece whose centre lies in the given quarter cell, four to a cell along each axis: a
// centre at 10.6 becomes 42.4, which is quarter cell 42 of cell 10. The map's layer is asked
// first, and without a map the answer is -1.
int32_t TrackDB::FindPieceAtQuarterCell(int32_t qx, int32_t qy, int32_t excludedA, int32_t excludedB,
                                        bool plainOnly)
{
    if (!gptGameMap || !gptGameMap->IsSubCellBlocked(qx, qy, WorldMap::kLayerB))
        return -1;
    // Needed before the division, which rounds toward zero and would turn -3 into cell 0.
    if (qx < 0 || qy < 0)
        return -1;
    CellEntry* entry = FindCellEntry(qx / 4, qy / 4);
    if (!entry)
        return -1;
    float best = kNoDistance;
    int32_t bestId = -1;
    for (int32_t id : entry->ids) {
        const TrackPiece* piece = GetPiece(id);
        if (!piece || id == excludedA || id == excludedB || (plainOnly && piece->structureKind != kTrackPlain))
            continue;
        const float px = piece->GetCenterX() * 4.0f, py = piece->GetCenterY() * 4.0f;
        if (Truncate(px) != qx || Truncate(py) != qy)
            continue;
        // Measured from the low corner of the quarter cell, not from its middle.
        const float d = std::sqrt((px - float(qx)) * (px - float(qx)) + (py - float(qy)) * (py - float(qy)));
        if (d < best) {
            best = d;
            bestId = id;
        }
    }
    return bestId;
}

// The first id left in the list speaks for the whole cell, even if pieces of other owners share
// it. The outputs are untouched when the result is false.
bool TrackDB::GetCellTrackInfo(int32_t x, int32_t y, int32_t& owner, int32_t& electrified)
{
    CellEntry* entry = FindCellEntry(x, y);
    if (!entry)
        return false;
    DropDead(*this, *entry);
    if (entry->ids.empty())
        return false;
    const TrackPiece* piece = GetPiece(entry->ids.front());
    owner = piece->owner;
    electrified = piece->IsElectrified() ? 1 : 0;
    return true;
}

// Both corners are included. An area wholly off the map leaves nothing to loop over and counts as
// free.
bool TrackDB::IsAreaFreeOfStructures(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool allowRamps)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, mCellsX - 1);
    y1 = std::min(y1, mCellsY - 1);
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            const CellEntry* entry = FindCellEntry(x, y);
            for (int32_t id : entry ? entry->ids : std::vector<int32_t>{}) {
                const TrackPiece* piece = GetPiece(id);
                if (!piece || piece->structureKind == kTrackPlain)
                    continue;
                const bool ramp = piece->structureKind == kTrackRampLanding || piece->structureKind == kTrackRampPiece;
                if (!(allowRamps && ramp))
                    return false;
            }
        }
    }
    return true;
}

// Marks the pieces again in each cell touched by the quarter cell and its neighbours. For qx 8
// these are columns 1 and 2, for qx 9 only column 2.
void TrackDB::RemarkCells(int32_t qx, int32_t qy)
{
    const int32_t x0 = std::max((qx - 1) / 4, 0), x1 = std::min((qx + 1) / 4, mCellsX - 1);
    const int32_t y0 = std::max((qy - 1) / 4, 0), y1 = std::min((qy + 1) / 4, mCellsY - 1);
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            CellEntry* entry = FindCellEntry(x, y);
            if (!entry)
                continue;
            // Must come before the loop, which uses GetPiece without a null check.
            DropDead(*this, *entry);
            for (int32_t id : entry->ids)
                GetPiece(id)->MarkWorldCells();
        }
    }
}

// Sweeps dead ids out of the whole index when the option is on. It does not add pieces that are
// missing from it.
void TrackDB::VerifyCellIndex()
{
    if (!GetGameHost().ReadGameOption(kTrackCheckOption))
        return;
    for (std::vector<CellEntry>& column : mColumns)
        for (CellEntry& entry : column)
            DropDead(*this, entry);
}
