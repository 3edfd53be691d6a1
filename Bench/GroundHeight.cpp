// The terrain's height query, asked by nearly every part of the game many times a frame.
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Fills a height field with pseudo-random heights from a fixed seed, then times one GetHeightAt
// per iteration at scattered points; the step that draws each point is timed too.
void HeightQueries(benchmark::State& state)
{
    World world;
    Ground ground;
    const int32_t size = int32_t(state.range(0));
    ground.Create(size, size, nullptr);
    float* heights = ground.GetHeightField()[0];
    uint32_t seed = 12345;
    for (int32_t i = 0; i < (size + 1) * (size + 1); ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The top 12 bits give whole heights from 0 to 4095.
        heights[i] = float(seed >> 20);
    }
    const float extent = float(size) * 92.0f;
    float sum = 0.0f;
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        // One draw serves both axes; dividing by 65536 keeps x and z below extent.
        float x = float(seed & 0xFFFF) / 65536.0f * extent;
        float z = float(seed >> 16) / 65536.0f * extent;
        sum += ground.GetHeightAt(x, z);
    }
    // Without a use of the sum the compiler could drop the queries.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(HeightQueries)->Arg(33)->Arg(257)->Arg(769);
