#pragma once
// Track networks for the tests, the fuzz seeds and the benchmarks, laid through the track
// database: pieces from one map point to another with a corner on each point (so any pieces
// meeting at a point can be joined there), joined chains of them, and track lines over chains as
// the laying makes them.

#include <cstdint>
#include <functional>
#include <vector>

class TrackDB;

struct TrackMapPoint {
    float x, y; // cells
};

// A piece from a to b; its id, or -1 when the database refused it.
int32_t LayTrackEdge(TrackDB& db, TrackMapPoint a, TrackMapPoint b, int32_t company, int32_t state);
// A chain of n pieces from a to b, each joined to the one before; empty when a piece or a join
// was refused.
std::vector<int32_t> LayTrackPath(TrackDB& db, TrackMapPoint a, TrackMapPoint b, int32_t n, int32_t company);
// A chain through several points, n pieces between each two.
std::vector<int32_t> LayTrackPolyline(TrackDB& db, const std::vector<TrackMapPoint>& points, int32_t n,
                                      int32_t company);
// A brick lattice of junctions `spacing` cells apart from `origin`: a chain from each junction to
// the next on its right, and one up from every other junction, the k-th chain laid of
// `pieces(k)` pieces owned by `owner(k)`. At each junction the chain from the left goes on to the
// right and takes the vertical one as its branch. The chains in the order laid (no lines made).
std::vector<std::vector<int32_t>> LayTrackLattice(TrackDB& db, TrackMapPoint origin, int32_t columns, int32_t rows,
                                                  float spacing, const std::function<int32_t(int32_t)>& pieces,
                                                  const std::function<int32_t(int32_t)>& owner);
// A new line of gpdTrackLineDB over a chain in chain order: its pieces counted, its first and last
// piece offered as its ends. Its id.
int32_t MakeTrackLine(const std::vector<int32_t>& chain);
