// The track queries of the laying preview, asked for every piece while the player drags: the cost
// of a piece against the terrain height queries it stands beside (one GetCost should take no more
// than three GetHeightAt), and the nearest piece to a point against a scan of every piece (the
// per-cell index should be at least 200 times faster). A game session on a 769 x 769 map of hills
// with 50,000 committed pieces in straight runs of 100.
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Rail/TrackDB.h"
#include "Support/SeededSequence.h"
#include "Support/SessionFixture.h"
#include "World/WorldMap.h"

#include "HillyTerrain.h"
#include "Stopwatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kMapSize = 769;
constexpr int32_t kPieces = 50000;
constexpr int32_t kRunLength = 100;
constexpr int32_t kCostedPieces = 10000;
constexpr int32_t kHeightsPerCost = 3;
constexpr float kSearchRadius = 1.0f;
constexpr int32_t kSearchPoints = 1000;

float Uniform(uint32_t& seed, float low, float high)
{
    return low + (high - low) * float(NextInSequence(seed) & 0xFFFF) / 65535.0f;
}

struct TrackGame {
    SessionFixture fixture;
    std::vector<int32_t> ids;

    TrackGame()
    {
        SetSyncRandomSeed(7);
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(kMapSize, kMapSize);
        ShapeHillyTerrain(*gptGameMap);
        // Runs of pieces at random places and angles, each piece 0.362 cells beyond the last.
        uint32_t seed = 2024;
        const float edge = float(gpdTrackDB->GetCellsX()) - 40.0f;
        while (int32_t(ids.size()) < kPieces) {
            const float angle = Uniform(seed, 0.0f, 6.2831853f);
            const float x0 = Uniform(seed, 40.0f, edge), y0 = Uniform(seed, 40.0f, edge);
            for (int32_t n = 0; n < kRunLength && int32_t(ids.size()) < kPieces; ++n) {
                const float along = 0.362f * float(n);
                const int32_t id = gpdTrackDB->AddPiece(x0 + along * std::cos(angle), y0 + along * std::sin(angle),
                                                        -angle, kTrackCommitted, 0, n % 7 == 0 ? 4 : 1, 1);
                if (id != -1)
                    ids.push_back(id);
            }
        }
    }

    // The nearest piece whose cell lies in the square the radius spans, found by looking at every
    // piece.
    static int32_t ScanEveryPiece(float x, float y, float radius)
    {
        TrackDB& db = *gpdTrackDB;
        const int32_t x0 = int32_t(x - radius), x1 = int32_t(x + radius);
        const int32_t y0 = int32_t(y - radius), y1 = int32_t(y + radius);
        float best = 999999.0f;
        int32_t bestId = -1;
        for (int32_t n = 0; n < db.Count(); ++n) {
            const int32_t id = db.IdAt(n, 0);
            const TrackPiece* piece = db.GetPiece(id);
            const float px = piece->GetCenterX(), py = piece->GetCenterY();
            if (int32_t(px) < x0 || int32_t(px) > x1 || int32_t(py) < y0 || int32_t(py) > y1)
                continue;
            const float dx = x - px, dy = y - py;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < best) {
                best = d;
                bestId = id;
            }
        }
        return bestId;
    }
};

// Made once for both benchmarks and kept to the end of the program.
TrackGame& Game()
{
    static TrackGame game;
    return game;
}

// One iteration prices 10,000 pieces; the counter compares it with 30,000 height queries at the
// same pieces' centres.
void TrackCostOf10000Pieces(benchmark::State& state)
{
    TrackGame& game = Game();
    const Ground& ground = *gptGameMap;
    int64_t total = 0;
    double costSeconds = 0.0, heightSeconds = 0.0;
    float heights = 0.0f;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kCostedPieces; ++n)
            total += gpdTrackDB->GetPiece(game.ids[size_t(n)])->GetCostFor(0);
        costSeconds += Seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kCostedPieces; ++n) {
            const TrackSectionRecord& section = gpdTrackDB->GetPiece(game.ids[size_t(n)])->section;
            for (int32_t k = 0; k < kHeightsPerCost; ++k)
                heights += ground.GetHeightAt(section.corners[k][0], section.corners[k][2]);
        }
        heightSeconds += Seconds(start);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(heights);
    state.SetItemsProcessed(state.iterations() * kCostedPieces);
    state.counters["ratio_to_3x_heights"] = costSeconds / heightSeconds;
}

// One iteration finds the nearest piece to 1,000 points among the 50,000; the counter is the
// speed-up over scanning every piece for the same points.
void TrackFindPieceNear(benchmark::State& state)
{
    Game();
    uint32_t seed = 99;
    std::vector<float> points;
    for (int32_t n = 0; n < kSearchPoints; ++n) {
        points.push_back(Uniform(seed, 40.0f, float(gpdTrackDB->GetCellsX()) - 40.0f));
        points.push_back(Uniform(seed, 40.0f, float(gpdTrackDB->GetCellsY()) - 40.0f));
    }
    int64_t found = 0;
    double indexSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kSearchPoints; ++n)
            found += gpdTrackDB->FindPieceNear(points[2 * n], points[2 * n + 1], -1, kSearchRadius, 0, 0, 0);
        indexSeconds += Seconds(start);
    }
    // The same points by a scan of every piece, once; the two must agree.
    int64_t scanned = 0, disagreements = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t n = 0; n < kSearchPoints; ++n) {
        const int32_t id = TrackGame::ScanEveryPiece(points[2 * n], points[2 * n + 1], kSearchRadius);
        scanned += id;
        disagreements += id != gpdTrackDB->FindPieceNear(points[2 * n], points[2 * n + 1], -1, kSearchRadius, 0, 0, 0);
    }
    const double scanSeconds = Seconds(start);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(scanned);
    state.SetItemsProcessed(state.iterations() * kSearchPoints);
    state.counters["speedup_over_scan"] = scanSeconds / (indexSeconds / double(state.iterations()));
    state.counters["disagreements"] = double(disagreements);
}

} // namespace

BENCHMARK(TrackCostOf10000Pieces)->Unit(benchmark::kMillisecond);
BENCHMARK(TrackFindPieceNear)->Unit(benchmark::kMicrosecond);
