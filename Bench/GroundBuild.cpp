// The terrain build (normals, level-of-detail errors and levels, water flags, flow and the
// shoreline strips) of a whole map, as a new game or a loaded map runs it; items are vertices.
#include "HillyTerrain.h"

#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// The whole map built anew, by its size.
void TerrainBuild(benchmark::State& state)
{
    World world;
    Ground ground;
    const int32_t size = int32_t(state.range(0));
    ground.Create(size, size, nullptr);
    ShapeHillyTerrain(ground);
    for (auto _ : state)
        ground.Build(1);
    benchmark::DoNotOptimize(ground.GetLodHeights(0)[size / 2]);
    const int64_t vertices = int64_t(size + 1) * (size + 1);
    state.SetItemsProcessed(state.iterations() * vertices);
    state.counters["time_per_vertex"] =
        benchmark::Counter(double(vertices), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// An edit: one 16 × 16-cell patch recomputed in the middle of the map.
void TerrainPatch(benchmark::State& state)
{
    World world;
    Ground ground;
    ground.Create(769, 769, nullptr);
    ShapeHillyTerrain(ground);
    ground.Build(1);
    for (auto _ : state)
        ground.RecomputeRect(376, 376, 392, 392);
    state.SetItemsProcessed(state.iterations() * 19 * 19);
}

} // namespace

BENCHMARK(TerrainBuild)->Arg(257)->Arg(769)->Unit(benchmark::kMillisecond);
BENCHMARK(TerrainPatch)->Unit(benchmark::kMicrosecond);
