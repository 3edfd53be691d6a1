// A game year of the clock on a 769 x 769 map, with the world map's quarter-day market steps,
// its daily step and its year step, at the top game speed: the clock advances in frames of 16 ms
// of real time, each worth speed factor x 16 x 2 game minutes. The figure is the ratio of the
// time the year takes to compute to the real time it lasts at that speed (below 1 the game keeps
// up).
#include "Economy/CargoTypeDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/World.h"
#include "World/EconomyZone.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "GameYearClock.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kMapSize = 769;
constexpr int32_t kCargoTypes = 30;

// A session on a 769 x 769 map of hills and a sea, with 30 cargo types in use, each made in some
// zones and asked for in others, and the zones linked over the ground.
struct BigGame {
    World world;
    GameSession* session = nullptr;

    BigGame()
    {
        SetSyncRandomSeed(11);
        session = CreateObject<GameSession>();
        gptGameSession = session;
        session->Create(0, 1);
        for (int32_t n = 0; n < kCargoTypes; ++n) {
            CargoType type = {};
            std::snprintf(type.name, sizeof type.name, "Cargo%02d", int(n));
            type.basePrice = 2000.0f + 1500.0f * float(n);
            type.decayRate = 0.1f + 0.03f * float(n % 10);
            type.turnoverFactor = 1.0f + type.decayRate * 1.24f;
            GetCargoPriceBand(type.basePrice, type.highestPriceFactor, type.lowestPriceFactor);
            type.inUse = 1;
            const int32_t id = gpdCargoTypeDB->AddRecord(&type, 0, 0, 0);
            gpdCargoTypeDB->GetType(id)->id = id;
        }
        gpdCargoTypeDB->RefreshAvailability();

        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(kMapSize, kMapSize);
        WorldMap& map = *gptGameMap;
        float* heights = map.GetHeightField()[0];
        for (int32_t j = 0; j <= kMapSize; ++j) {
            for (int32_t i = 0; i <= kMapSize; ++i) {
                const int32_t v = i + j * (kMapSize + 1);
                heights[v] = 120.0f * std::sin(float(i) * 0.05f) * std::cos(float(j) * 0.043f) + 30.0f;
                map.GetVertexRecords()[v].SetWaterCode(heights[v] < 0.0f ? 1 : 0);
            }
        }
        for (int32_t n = 0; n < map.GetZonesX() * map.GetZonesY(); ++n) {
            EconomyZone& zone = *map.GetZoneAt(n);
            zone.Init(zone.zoneX, zone.zoneY);
            const int32_t cargo = 1 + n % kCargoTypes;
            if (n % 3 == 0)
                zone.supply[cargo] = 20.0f;
            else if (n % 3 == 1)
                zone.demand[cargo] = 4096;
        }
        map.RefreshZoneWaterFlags();
        map.LinkEconomyZones();
    }
    ~BigGame()
    {
        gptGameSession->Destroy();
        DestroyObject(gptGameSession);
    }
};

void WorldMapYear(benchmark::State& state)
{
    BigGame game;
    const double realSeconds = RealSecondsOfGameYear(kMaxGameSpeed);
    double computed = 0.0;
    for (auto _ : state)
        computed += RunGameYearOfFrames(*game.session);
    benchmark::DoNotOptimize(gptGameMap->GetEconomyChecksum(1));
    state.counters["real_seconds"] = realSeconds;
    state.counters["ratio_to_real_time"] = computed / double(state.iterations()) / realSeconds;
    // The top speed without the extra-fast speeds, for comparison.
    const double normalTop = RealSecondsOfGameYear(kMaxNormalGameSpeed);
    state.counters["ratio_at_speed_5"] = computed / double(state.iterations()) / normalTop;
    state.counters["zones"] = double(gptGameMap->GetZonesX() * gptGameMap->GetZonesY());
}

} // namespace

BENCHMARK(WorldMapYear)->Iterations(3)->Unit(benchmark::kMillisecond);
