// The terrain build (normals, level-of-detail errors and levels, water flags, flow and the
// shoreline strips) of a whole map, as a new game or a loaded map runs it; items are vertices.
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

// Rolling hills with a sea wherever they dip below 0.
void ShapeTerrain(Ground& ground)
{
    const int32_t size = ground.GetSizeX();
    float* heights = ground.GetHeightField()[0];
    for (int32_t j = 0; j <= size; ++j) {
        for (int32_t i = 0; i <= size; ++i) {
            const int32_t v = i + j * (size + 1);
            const float h = 120.0f * std::sin(float(i) * 0.05f) * std::cos(float(j) * 0.043f) + 30.0f;
            heights[v] = h;
            const bool water = h < 0.0f;
            ground.GetVertexRecords()[v].SetWaterCode(water ? 1 : 0);
            ground.GetGroundTypeMap()[v] = water ? 0 : 2;
        }
    }
}

void TerrainBuild(benchmark::State& state)
{
    World world;
    Ground ground;
    const int32_t size = int32_t(state.range(0));
    ground.Create(size, size, nullptr);
    ShapeTerrain(ground);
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
    ShapeTerrain(ground);
    ground.Build(1);
    for (auto _ : state)
        ground.RecomputeRect(376, 376, 392, 392);
    state.SetItemsProcessed(state.iterations() * 19 * 19);
}

} // namespace

BENCHMARK(TerrainBuild)->Arg(257)->Arg(769)->Unit(benchmark::kMillisecond);
BENCHMARK(TerrainPatch)->Unit(benchmark::kMicrosecond);
