#pragma once
// The track test world with track lines: lines made over joined pieces as the laying makes them
// (a new line, its pieces counted, the first and last piece offered as its ends), pieces laid
// between two map points so that any network can be joined through the track database, and a
// check that every line is a whole chain from end A to end B.

#include "Rail/TrackLineDB.h"

#include "TrackTestWorld.h"

#include <cmath>
#include <set>
#include <string>

class TrackLineWorld : public TrackTestWorld {
protected:
    struct Point {
        float x, y;
    };

    TrackLineDB& Lines() { return *gpdTrackLineDB; }
    TrackLine& L(int32_t id) { return *gpdTrackLineDB->GetLine(id); }
    int32_t LineOf(int32_t piece) { return P(piece).line; }

    // A new line over the pieces of a chain, in chain order.
    int32_t MakeLine(const std::vector<int32_t>& ids)
    {
        const int32_t id = Lines().CreateLine();
        for (int32_t piece : ids)
            P(piece).SetLine(id);
        Lines().AddPieceCount(id, int32_t(ids.size()));
        L(id).AddEndPiece(ids.front());
        if (ids.size() > 1)
            L(id).AddEndPiece(ids.back());
        return id;
    }

    // A piece from map point a to map point b with a corner on each point, so that every piece
    // that starts or ends at a point is joined there when asked.
    int32_t Edge(Point a, Point b, int32_t company = 0, int32_t state = kTrackCommitted)
    {
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        const float nx = -dy / length * 0.1f, ny = dx / length * 0.1f;
        const float corners[4][2] = {{a.x, a.y}, {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x, b.y}};
        return Db().AddPieceCorners(corners, state, company, kTrackStyleSingle);
    }
    // A joined chain of n pieces from a to b.
    std::vector<int32_t> Path(Point a, Point b, int32_t n, int32_t company = 0)
    {
        std::vector<int32_t> ids;
        for (int32_t k = 0; k < n; ++k) {
            const float t0 = float(k) / float(n), t1 = float(k + 1) / float(n);
            ids.push_back(Edge({a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
                               {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}, company));
            if (k > 0) {
                EXPECT_TRUE(Db().ConnectPieces(ids[size_t(k) - 1], ids.back(), false, false));
            }
        }
        return ids;
    }
    // A chain of pieces through several points, n pieces between each two.
    std::vector<int32_t> Polyline(const std::vector<Point>& points, int32_t n, int32_t company = 0)
    {
        std::vector<int32_t> ids;
        for (size_t k = 1; k < points.size(); ++k) {
            const std::vector<int32_t> part = Path(points[k - 1], points[k], n, company);
            if (!ids.empty()) {
                EXPECT_TRUE(Db().ConnectPieces(ids.back(), part.front(), false, false));
            }
            ids.insert(ids.end(), part.begin(), part.end());
        }
        return ids;
    }
    void Join(int32_t a, int32_t b) { ASSERT_TRUE(Db().ConnectPieces(a, b, false, false)) << a << "-" << b; }

    // Every line is a chain from end A to end B whose pieces carry its id, as many as it counts;
    // every laid piece belongs to a line.
    void ExpectLinesWhole(const std::string& what)
    {
        std::set<int32_t> seen;
        for (int32_t n = 0; n < Lines().Count(); ++n) {
            const int32_t id = Lines().IdAt(n, 0);
            const TrackLine& line = L(id);
            EXPECT_EQ(+line.pieceCount, +line.length) << what << ": line " << id;
            int32_t count = 0, previous = -1, at = line.endA;
            while (at != -1 && count <= line.pieceCount) {
                const TrackPiece* piece = Db().GetPiece(at);
                if (!piece || piece->line != id)
                    break;
                ++count;
                seen.insert(at);
                if (at == line.endB)
                    break;
                const int32_t next = previous == -1 ? FirstStep(*piece, line)
                                                    : (piece->end0 == previous ? piece->end1 : piece->end0);
                previous = at;
                at = next;
            }
            EXPECT_EQ(at, +line.endB) << what << ": line " << id << " does not reach its end B";
            EXPECT_EQ(count, +line.pieceCount) << what << ": line " << id;
        }
        for (int32_t n = 0; n < Db().Count(); ++n) {
            const TrackPiece* piece = Db().GetPiece(Db().IdAt(n, 0));
            if (piece && piece->buildState != kTrackProvisional) {
                const int32_t pieceId = piece->id;
                EXPECT_NE(gpdTrackLineDB->GetLine(piece->line), nullptr) << what << ": piece " << pieceId;
                EXPECT_EQ(seen.count(pieceId), 1u) << what << ": piece " << pieceId << " on no line's chain";
            }
        }
    }

private:
    // From end A: its neighbour inside the line, away from end B where the line is a loop.
    int32_t FirstStep(const TrackPiece& piece, const TrackLine& line)
    {
        int32_t found = -1;
        for (int32_t link : {piece.end0, piece.end1}) {
            const TrackPiece* next = link == -1 ? nullptr : Db().GetPiece(link);
            if (next && next->line == line.id && (found == -1 || found == line.endB))
                found = link;
        }
        return found;
    }
};
