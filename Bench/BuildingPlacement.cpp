// The placement check of a 3 x 3 building type at 10,000 points of a 769 x 769 map of hills,
// against a plain read of the sub-cells it covers at those points (the occupancy bitmaps, once
// each). The figure is the ratio of the two (the goal: at most 4).
#include "Economy/BuildingTypeDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Support/BuildingWorldContent.h"
#include "Support/SessionFixture.h"
#include "World/WorldMap.h"

#include "HillyTerrain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kMapSize = 769;
constexpr int32_t kPoints = 10000;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BuildingCanPlace3x3(benchmark::State& state)
{
    SessionFixture fixture{BuildingWorldOptions()};
    DestroyObject(gptGameMap);
    gptGameMap = CreateObject<WorldMap>(kMapSize, kMapSize);
    ShapeHillyTerrain(*gptGameMap);
    const int32_t type = gpdBuildingTypeDB->FindIdByName("Mill3");
    uint32_t seed = 5;
    std::vector<float> points;
    for (int32_t n = 0; n < kPoints; ++n) {
        seed = seed * 1664525u + 1013904223u;
        points.push_back(20.0f + float(seed >> 8 & 0xFFFF) / 65535.0f * float(kMapSize - 40));
        seed = seed * 1664525u + 1013904223u;
        points.push_back(20.0f + float(seed >> 8 & 0xFFFF) / 65535.0f * float(kMapSize - 40));
    }
    // The 144 sub-cells of a 3 x 3 type at angle 0 around its point: 12 columns, 12 rows.
    const WorldMap& map = *gptGameMap;
    char message[kPlacementMessageSize];
    std::vector<uint8_t> fits(size_t(kPoints), 0);
    int64_t blocked = 0;
    double checkSeconds = 0.0, readSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kPoints; ++n)
            fits[size_t(n)] = gpdBuildingTypeDB->CanPlaceBuilding(type, points[2 * n], points[2 * n + 1], 0.0f, 0, 0,
                                                                  message, 0, 0, -1, 0);
        checkSeconds += Seconds(start);
        start = std::chrono::steady_clock::now();
        for (int32_t n = 0; n < kPoints; ++n) {
            const int32_t cx = int32_t(4.0f * points[2 * n]), cy = int32_t(4.0f * points[2 * n + 1]);
            for (int32_t y = cy - 5; y <= cy + 6; ++y)
                for (int32_t x = cx - 6; x <= cx + 5; ++x)
                    blocked += map.IsSubCellBlocked(x, y, WorldMap::kLayersAandB);
        }
        readSeconds += Seconds(start);
    }
    benchmark::DoNotOptimize(blocked);
    int32_t fitting = 0;
    for (uint8_t fit : fits)
        fitting += fit;
    state.SetItemsProcessed(state.iterations() * kPoints);
    state.counters["points_that_fit"] = fitting;
    state.counters["ratio_to_plain_read"] = checkSeconds / readSeconds;
}

} // namespace

BENCHMARK(BuildingCanPlace3x3)->Unit(benchmark::kMillisecond);
