// A game year of the running clock at speed 9 on a 769 x 769 map of hills with 36 grown cities
// and 200 stations: every quarter-day market step, daily step, weekly building sweep, month step
// of the cities and stations and the year's growth and size change, in frames of 16 ms of real
// time, each worth speed factor x 16 x 2 game minutes. The figure is the ratio of the time the
// year takes to compute to the real time it lasts at that speed (the goal: at most 1/20).
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Support/BuildingWorldContent.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "GameYearClock.h"
#include "HillyTerrain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr int32_t kMapSize = 769;
constexpr int32_t kCitiesPerRow = 6;
constexpr int32_t kStations = 200;

struct CityGame {
    SessionFixture fixture{BuildingWorldOptions()};

    CityGame()
    {
        SetSyncRandomSeed(5);
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(kMapSize, kMapSize);
        ShapeHillyTerrain(*gptGameMap);
        fixture.Session().MarkIndustryClassesAvailable();
        fixture.SetDate(1860, 1, 1);
        // Cities on a grid, grown for a few years before the measured one.
        const float spacing = float(kMapSize - 100) / float(kCitiesPerRow - 1);
        for (int32_t row = 0; row < kCitiesPerRow; ++row)
            for (int32_t column = 0; column < kCitiesPerRow; ++column) {
                char name[32];
                std::snprintf(name, sizeof name, "Town %d", int(row * kCitiesPerRow + column + 1));
                const int32_t id = gpdCityDB->CreateCity(50.0f + spacing * float(column), 50.0f + spacing * float(row),
                                                         name, 0);
                City& city = *gpdCityDB->GetCity(id);
                city.size = city.baseSize = 150.0f;
            }
        gpdCityDB->AssignZonesToCities();
        for (int32_t year = 0; year < 4; ++year)
            gpdCityDB->GrowAll(1.0f, 1);
        // Stations around the cities, where the ground lets them stand.
        const int32_t halt = gpdBuildingTypeDB->FindIdByName("Halt2");
        const int32_t tower = gpdBuildingTypeDB->FindIdByName("Tower1");
        char message[kPlacementMessageSize];
        int32_t placed = 0;
        // Four sides of rings around each town, a side a step.
        constexpr int32_t kSides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (int32_t ring = 6; ring < 60 && placed < kStations; ring += 5)
            for (int32_t n = 0; n < gpdCityDB->Count() && placed < kStations; ++n) {
                const City& city = *gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
                const int32_t* side = kSides[(ring + n) % 4];
                const float x = city.GetTileX() + float(side[0] * ring + side[1] * (ring % 7)) + 0.5f;
                const float y = city.GetTileY() + float(side[1] * ring + side[0] * (ring % 7)) + 0.5f;
                const int32_t type = placed % 4 == 3 ? tower : halt;
                if (!gpdBuildingTypeDB->CanPlaceBuilding(type, x, y, 0.0f, 0, 0, message, 0, 0, -1, 0))
                    continue;
                if (gpdBuildingDB->CreateBuilding(type, x, y, 0.0f, 0, 1))
                    ++placed;
            }
        fixture.Session().block.speed = kMaxGameSpeed;
    }
};

void GameYearWithCitiesAndStations(benchmark::State& state)
{
    CityGame game;
    const double realSeconds = RealSecondsOfGameYear(kMaxGameSpeed);
    double computed = 0.0;
    for (auto _ : state)
        computed += RunGameYearOfFrames(game.fixture.Session());
    state.counters["cities"] = double(gpdCityDB->Count());
    state.counters["stations"] = double(gpdStationDB->Count());
    state.counters["buildings"] = double(gpdBuildingDB->Count());
    state.counters["real_seconds"] = realSeconds;
    state.counters["ratio_to_real_time"] = computed / double(state.iterations()) / realSeconds;
}

} // namespace

BENCHMARK(GameYearWithCitiesAndStations)->Iterations(2)->Unit(benchmark::kMillisecond);
