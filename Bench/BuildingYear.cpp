// The buildings' production over a game year: 48 weekly sweeps, each running a quarter of 5,000
// buildings (houses, mines, mills and power plants) on a 769 x 769 map of hills. The figure is the
// ratio of the time the sweeps take to the real time a game year lasts at speed 9 (the goal: at
// most 1/10).
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Support/BuildingWorldContent.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "HillyTerrain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

constexpr int32_t kMapSize = 769;
constexpr int32_t kBuildings = 5000;
constexpr int32_t kMinutesPerYear = 336 * 1440;

struct BuildingGame {
    SessionFixture fixture{BuildingWorldOptions()};

    BuildingGame()
    {
        SetSyncRandomSeed(7);
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(kMapSize, kMapSize);
        ShapeHillyTerrain(*gptGameMap);
        fixture.Session().MarkIndustryClassesAvailable();
        fixture.SetDate(1860, 1, 1);
        const char* types[] = {"House1", "House1", "House1", "Mine2", "Mill3", "Plant2", "Farm2", "House1"};
        // A building every four cells along rows, where the ground lets it stand.
        char message[kPlacementMessageSize];
        int32_t n = 0;
        for (int32_t y = 20; y < kMapSize - 20 && gpdBuildingDB->Count() < kBuildings; y += 6)
            for (int32_t x = 20; x < kMapSize - 20 && gpdBuildingDB->Count() < kBuildings; x += 5) {
                const int32_t type = gpdBuildingTypeDB->FindIdByName(types[n++ % 8]);
                if (gpdBuildingTypeDB->CanPlaceBuilding(type, float(x) + 0.5f, float(y) + 0.5f, 0.0f, 0, 0, message, 0,
                                                        0, -1, 0))
                    gpdBuildingDB->CreateBuilding(type, float(x) + 0.5f, float(y) + 0.5f, 0.0f, 0, 1);
            }
    }
};

void BuildingYearOfSweeps(benchmark::State& state)
{
    BuildingGame game;
    const double realSeconds = double(kMinutesPerYear) / (double(kGameSpeedFactors[kMaxGameSpeed]) * 2.0) / 1000.0;
    double computed = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int32_t month = 1; month <= 12; ++month)
            for (int32_t week = 1; week <= 4; ++week) {
                game.fixture.SetDate(1860, month, 7 * week);
                gpdBuildingDB->WeekTick();
            }
        computed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["buildings"] = double(gpdBuildingDB->Count());
    state.counters["real_seconds"] = realSeconds;
    state.counters["ratio_to_real_time"] = computed / double(state.iterations()) / realSeconds;
}

} // namespace

BENCHMARK(BuildingYearOfSweeps)->Iterations(3)->Unit(benchmark::kMillisecond);
