#pragma once
// The track test world with track lines: lines made over joined pieces as the laying makes them
// (a new line, its pieces counted, the first and last piece offered as its ends), pieces laid
// between two map points so that any network can be joined through the track database, and a
// check that every line is a whole chain from end A to end B.

#include "Engine/Core/FileStream.h"
#include "Rail/TrackLineDB.h"
#include "Support/TrackNetworkBuilder.h"

#include "TrackTestWorld.h"

#include <set>
#include <string>
#include <vector>

class TrackLineWorld : public TrackTestWorld {
protected:
    // The saved block of a database (the track or its lines) as a saved game would hold it.
    template <typename Database>
    std::vector<uint8_t> SavedBlockOf(Database& database, const char* name)
    {
        const int32_t slot = OpenStream(name, kStreamWriteMemory, 1 << 20, 0);
        EXPECT_GE(slot, 0);
        database.Save(slot);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TakeWrittenBytes(slot, bytes));
        return bytes;
    }
    using Point = TrackMapPoint;

    TrackLineDB& Lines() { return *gpdTrackLineDB; }
    TrackLine& L(int32_t id) { return *gpdTrackLineDB->GetLine(id); }
    int32_t LineOf(int32_t piece) { return P(piece).line; }

    // A new line over the pieces of a chain, in chain order.
    int32_t MakeLine(const std::vector<int32_t>& ids) { return MakeTrackLine(ids); }

    // A piece from map point a to map point b with a corner on each point, so that every piece
    // that starts or ends at a point is joined there when asked.
    int32_t Edge(Point a, Point b, int32_t company = 0, int32_t state = kTrackCommitted)
    {
        return LayTrackEdge(Db(), a, b, company, state);
    }
    // A joined chain of n pieces from a to b.
    std::vector<int32_t> Path(Point a, Point b, int32_t n, int32_t company = 0)
    {
        std::vector<int32_t> ids = LayTrackPath(Db(), a, b, n, company);
        EXPECT_EQ(ids.size(), size_t(n));
        return ids;
    }
    // A chain of pieces through several points, n pieces between each two.
    std::vector<int32_t> Polyline(const std::vector<Point>& points, int32_t n, int32_t company = 0)
    {
        std::vector<int32_t> ids = LayTrackPolyline(Db(), points, n, company);
        EXPECT_EQ(ids.size(), size_t(n) * (points.size() - 1));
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
