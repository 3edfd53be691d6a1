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
    if (!(length > 0.0f))
        return -1;
    const float nx = -dy / length * kEdgeWidth, ny = dx / length * kEdgeWidth;
    const float corners[4][2] = {{a.x, a.y}, {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x, b.y}};
    return db.AddPieceCorners(corners, state, company, kTrackStyleSingle);
}

std::vector<int32_t> LayTrackPath(TrackDB& db, TrackMapPoint a, TrackMapPoint b, int32_t n, int32_t company)
{
    std::vector<int32_t> ids;
    for (int32_t k = 0; k < n; ++k) {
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
    if (chain.size() > 1)
        line->AddEndPiece(chain.back());
    return id;
}
