// The route search and the network labels of the track lines, as trains and stations ask them.
// A game session with a network of about 2,000 lines of 20 pieces each (40,000 pieces): a brick
// lattice of junctions 0.85 cells apart, every junction a switch with three lines meeting.
// FindNextPieceToward between random pieces is compared with a breadth-first walk of the same
// line graph between the same pieces' lines (it should take no more than 4 times as long), and
// the first connection query after one piece was removed with the labelling alone (no more than
// 2 times as long).
#include "Engine/Core/Random.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Support/SeededSequence.h"
#include "Support/SessionFixture.h"
#include "Support/TrackNetworkBuilder.h"

#include "Stopwatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kColumns = 36;
constexpr int32_t kRows = 37;
constexpr float kSpacing = 0.85f;
constexpr int32_t kPiecesPerLine = 20;
constexpr int32_t kPairs = 200;
constexpr int32_t kRemovals = 100;

struct RouteGame {
    SessionFixture fixture;
    std::vector<int32_t> pieces;
    std::vector<uint8_t> seen;
    std::vector<int32_t> queue;

    RouteGame()
    {
        SetSyncRandomSeed(7);
        const auto chains = LayTrackLattice(
            *gpdTrackDB, {0.5f, 0.5f}, kColumns, kRows, kSpacing, [](int32_t) { return kPiecesPerLine; },
            [](int32_t) { return 0; });
        for (const std::vector<int32_t>& chain : chains) {
            MakeTrackLine(chain);
            pieces.insert(pieces.end(), chain.begin(), chain.end());
        }
        gpdTrackLineDB->LabelNetworks();
    }

    // The number of lines crossed from one line to another, breadth first over the lines joined
    // at their end pieces; -1 when the other cannot be reached.
    int32_t WalkLines(int32_t fromLine, int32_t toLine)
    {
        TrackLineDB& lines = *gpdTrackLineDB;
        seen.assign(size_t(lines.Capacity()), 0);
        queue.clear();
        queue.push_back(fromLine);
        seen[size_t(fromLine)] = 1;
        for (size_t head = 0, depth = 0, levelEnd = 1; head < queue.size(); ++head) {
            if (head == levelEnd) {
                ++depth;
                levelEnd = queue.size();
            }
            const int32_t current = queue[head];
            if (current == toLine)
                return int32_t(depth);
            const TrackLine* line = lines.GetLine(current);
            for (int32_t end : {line->endA, line->endB}) {
                const TrackPiece* piece = FindTrackPiece(end);
                if (!piece)
                    continue;
                for (int32_t link : {piece->branch, piece->end0, piece->end1}) {
                    const TrackPiece* linked = link == -1 ? nullptr : FindTrackPiece(link);
                    if (linked && lines.GetLine(linked->line) && !seen[size_t(linked->line)]) {
                        seen[size_t(linked->line)] = 1;
                        queue.push_back(linked->line);
                    }
                }
            }
        }
        return -1;
    }
};

RouteGame& Game()
{
    static RouteGame game;
    return game;
}

// One iteration asks the next piece toward the target for 200 random pairs; the counter compares
// it with walking the line graph breadth first between the same pairs' lines.
void TrackFindNextPieceToward(benchmark::State& state)
{
    RouteGame& game = Game();
    uint32_t seed = 2024;
    std::vector<int32_t> pairs;
    for (int32_t n = 0; n < 2 * kPairs; ++n)
        pairs.push_back(game.pieces[NextInSequence(seed) % game.pieces.size()]);
    int64_t found = 0, walked = 0;
    double searchSeconds = 0.0, walkSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kPairs; ++n) {
            RouteCost cost = 0;
            found += gpdTrackLineDB->FindNextPieceToward(pairs[size_t(2 * n)], pairs[size_t(2 * n + 1)], cost, false,
                                                         nullptr, nullptr, false);
        }
        searchSeconds += Seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kPairs; ++n)
            walked += game.WalkLines(FindTrackPiece(pairs[size_t(2 * n)])->line,
                                     FindTrackPiece(pairs[size_t(2 * n + 1)])->line);
        walkSeconds += Seconds(start);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(walked);
    state.SetItemsProcessed(state.iterations() * kPairs);
    state.counters["lines"] = double(gpdTrackLineDB->Count());
    state.counters["pieces"] = double(gpdTrackDB->Count());
    state.counters["ratio_to_walk"] = searchSeconds / walkSeconds;
}

// One iteration removes one piece and asks whether two lines are connected (which labels the
// networks anew); the counters compare that query, and the removal with it, with labelling the
// unchanged network alone.
void TrackFirstQueryAfterRemoval(benchmark::State& state)
{
    RouteGame& game = Game();
    // Distinct pieces to remove, none of the two whose lines are asked about.
    uint32_t seed = 77;
    std::vector<int32_t> victims;
    std::vector<uint8_t> taken(game.pieces.size(), 0);
    taken.front() = taken.back() = 1;
    while (victims.size() < size_t(kRemovals) * 2) {
        const size_t n = NextInSequence(seed) % game.pieces.size();
        if (!taken[n]) {
            taken[n] = 1;
            victims.push_back(game.pieces[n]);
        }
    }
    const int32_t first = game.pieces.front(), last = game.pieces.back();
    double querySeconds = 0.0, removalSeconds = 0.0, labelSeconds = 0.0;
    int64_t connected = 0;
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        gpdTrackLineDB->LabelNetworks();
        labelSeconds += Seconds(start);
        const int32_t a = FindTrackPiece(first)->line, b = FindTrackPiece(last)->line;
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        gpdTrackDB->RemovePiece(victims[next++ % victims.size()], 1);
        const auto query = std::chrono::steady_clock::now();
        connected += gpdTrackLineDB->AreLinesConnected(a, b);
        querySeconds += Seconds(query);
        removalSeconds += Seconds(start);
    }
    benchmark::DoNotOptimize(connected);
    state.counters["query_ratio_to_labelling"] = querySeconds / labelSeconds;
    state.counters["removal_and_query_ratio"] = removalSeconds / labelSeconds;
}

} // namespace

BENCHMARK(TrackFindNextPieceToward)->Unit(benchmark::kMillisecond);
BENCHMARK(TrackFirstQueryAfterRemoval)->Unit(benchmark::kMillisecond)->Iterations(kRemovals);
