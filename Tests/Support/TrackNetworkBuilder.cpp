/*
 * Lays test track from small to large: an edge is one piece, a path is a chain of joined edges,
 * and polylines and lattices are made of paths. The piece ids handed back are what later calls
 * join or put on a line. A refused piece or join makes a chain come back empty, but the pieces
 * laid before it are not taken out again here. MakeTrackLine stands apart: it works on the global
 * line database and on pieces found by id.
 */
#include "Support/TrackNetworkBuilder.h"

#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"

#include <cmath>

namespace {

constexpr float kEdgeWidth = 0.1f;

} // namespace

int32_t LayTrackEdge(TrackDB& db, TrackMapPoint a, TrackMapPoint b, int32_t company, int32_t state)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Equal points give no direction to build the side from; the negated test also turns away NaN.
    if (!(length > 0.0f))
        return -1;
    // The side is the unit normal times kEdgeWidth: from (0, 0) to (4, 0) it is (0, 0.1), so the
    // corners are (0, 0), (0, 0.1), (4, 0.1) and (4, 0).
    const float nx = -dy / length * kEdgeWidth, ny = dx / length * kEdgeWidth;
    const float corners[4][2] = {{a.x, a.y}, {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x, b.y}};
    return db.AddPieceCorners(corners, state, company, kTrackStyleSingle);
}

std::vector<int32_t> LayTrackPath(TrackDB& db, TrackMapPoint a, TrackMapPoint b, int32_t n, int32_t company)
{
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < n; ++k) {
        // With n 4, piece 1 runs from 0.25 to 0.5 of the way; its end and the next piece's start
        // come from the same fraction, so they coincide.
        const float t0 = float(k) / float(n), t1 = float(k + 1) / float(n);
        const int32_t id = LayTrackEdge(db, {a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
                                        {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}, company, kTrackCommitted);
        if (id == -1 || (!ids.empty() && !db.ConnectPieces(ids.back(), id, false, false)))
            return {};
        ids.push_back(id);
    }
    return ids;
}

std::vector<int32_t> LayTrackPolyline(TrackDB& db, const std::vector<TrackMapPoint>& points, int32_t n,
                                      int32_t company)
{
    std::vector<int32_t> ids;
    for (size_t k = 1; k < points.size(); ++k) {
        const std::vector<int32_t> part = LayTrackPath(db, points[k - 1], points[k], n, company);
        if (part.empty() || (!ids.empty() && !db.ConnectPieces(ids.back(), part.front(), false, false)))
            return {};
        ids.insert(ids.end(), part.begin(), part.end());
    }
    return ids;
}

std::vector<std::vector<int32_t>> LayTrackLattice(TrackDB& db, TrackMapPoint origin, int32_t columns, int32_t rows,
                                                  float spacing, const std::function<int32_t(int32_t)>& pieces,
                                                  const std::function<int32_t(int32_t)>& owner)
{
    const auto node = [&](int32_t c, int32_t r) {
        return TrackMapPoint{origin.x + spacing * float(c), origin.y + spacing * float(r)};
    };
    const auto at = [columns](int32_t c, int32_t r) { return size_t(r * columns + c); };
    // Per junction: the last piece of the chain from the left, the first of the chain to the
    // right, and the vertical chain's piece there.
    std::vector<int32_t> left(size_t(columns * rows), -1), right(left), vertical(left);
    std::vector<std::vector<int32_t>> chains;
    const auto lay = [&](TrackMapPoint a, TrackMapPoint b) {
        // Failed chains are stored too, as empty vectors, so k counts attempts; a junction's chain
        // to the right comes before its vertical one.
        const int32_t k = int32_t(chains.size());
        chains.push_back(LayTrackPath(db, a, b, pieces(k), owner(k)));
        return chains.back();
    };
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            if (c + 1 < columns) {
                const std::vector<int32_t> chain = lay(node(c, r), node(c + 1, r));
                if (!chain.empty()) {
                    right[at(c, r)] = chain.front();
                    left[at(c + 1, r)] = chain.back();
                }
            }
            // Verticals start where c + r is even and so end where it is odd, which gives a
            // junction at most one and keeps its slot from being written twice.
            if (r + 1 < rows && (c + r) % 2 == 0) {
                const std::vector<int32_t> chain = lay(node(c, r), node(c, r + 1));
                if (!chain.empty()) {
                    vertical[at(c, r)] = chain.front();
                    vertical[at(c, r + 1)] = chain.back();
                }
            }
        }
    }
    for (size_t n = 0; n < left.size(); ++n) {
        // Where nothing comes from the left, as in the first column, the branch joins the chain to
        // the right instead.
        const int32_t through = left[n] != -1 ? left[n] : right[n];
        if (left[n] != -1 && right[n] != -1)
            db.ConnectPieces(left[n], right[n], false, false);
        if (vertical[n] != -1 && through != -1)
            db.ConnectPieces(through, vertical[n], false, false);
    }
    return chains;
}

int32_t MakeTrackLine(const std::vector<int32_t>& chain)
{
    if (!gpdTrackLineDB || chain.empty())
        return -1;
    const int32_t id = gpdTrackLineDB->CreateLine();
    for (int32_t piece : chain)
        if (TrackPiece* p = FindTrackPiece(piece))
            p->SetLine(id);
    gpdTrackLineDB->AddPieceCount(id, int32_t(chain.size()));
    TrackLine* line = gpdTrackLineDB->GetLine(id);
    if (!line)
        return -1;
    line->AddEndPiece(chain.front());
    // A one-piece chain has the same piece at both ends, so it is offered once.
    if (chain.size() > 1)
        line->AddEndPiece(chain.back());
    return id;
}
