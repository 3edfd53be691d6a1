// Placing rail cars from their truck points: 1,000 cars placed once each (two walks along the
// track, the blend of the truck headings, the model's place and turn) against as many pairs of
// plain walks along the track three times over (it should take no longer), and a frame's placement
// of 500 trains of 8 cars (it should take under 2 ms).
#include "Economy/EngineTypeDB.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "Support/RailTypes.h"
#include "Support/SessionFixture.h"

#include "Stopwatch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int32_t kPieces = 80;

struct CarGame {
    SessionFixture fixture;
    std::vector<int32_t> row;
    int32_t wagon = 0;

    CarGame()
    {
        for (int32_t n = 0; n < kPieces; ++n) {
            row.push_back(gpdTrackDB->AddPiece(2.0f + 0.362f * float(n), 12.0f, 0.0f, kTrackCommitted, 0,
                                               n % 10 == 5 ? kTrackStyleDouble : kTrackStyleSingle, 1));
            if (n > 0)
                gpdTrackDB->ConnectPieces(row[size_t(n) - 1], row[size_t(n)], true, true);
        }
        wagon = AddBareEngineType("Wagon", kEngineKindCargoCar, 0.45f);
    }

    // A car on piece n of the row, with truck points 15 units either side of its centre.
    int32_t Car(int32_t n, float offset)
    {
        const int32_t id = gpdCarDB->AddCar(wagon, 0, 5.0f, 12.0f, 1);
        RailCar& car = *gpdCarDB->GetCar(id);
        car.model.frontTrackPoint = car.model.backTrackPoint = 15.0f;
        car.direction = 1;
        car.piece = row[size_t(n)];
        car.offset = offset;
        return id;
    }
};

void RailCarPlacementAgainstPlainWalks(benchmark::State& state)
{
    CarGame game;
    std::vector<int32_t> cars;
    for (int32_t n = 0; n < 1000; ++n)
        cars.push_back(game.Car(2 + n % (kPieces - 4), 0.02f + 0.0003f * float(n)));
    double placeSeconds = 0.0, walkSeconds = 0.0;
    int64_t rounds = 0;
    for (auto _ : state) {
        auto since = std::chrono::steady_clock::now();
        for (int32_t id : cars)
            gpdCarDB->GetCar(id)->PlaceFromBogies(1);
        placeSeconds += Seconds(since);
        state.PauseTiming();
        since = std::chrono::steady_clock::now();
        float sink = 0.0f;
        for (int32_t pass = 0; pass < 3; ++pass) {
            for (int32_t id : cars) {
                const RailCar& car = *gpdCarDB->GetCar(id);
                TrackPiece* piece = gpdTrackDB->GetPiece(car.piece);
                float x, y, offset;
                int32_t forward = 1, backward = 0;
                piece->AdvanceAlong(car.offset, 0.163f, x, y, offset, forward, nullptr, nullptr, -1, false);
                sink += x;
                piece->AdvanceAlong(car.offset, 0.163f, x, y, offset, backward, nullptr, nullptr, -1, false);
                sink += x;
            }
        }
        benchmark::DoNotOptimize(sink);
        walkSeconds += Seconds(since);
        state.ResumeTiming();
        ++rounds;
    }
    state.counters["ms_per_1000_cars"] = placeSeconds * 1000.0 / double(rounds);
    state.counters["ratio_to_3x_walk_pairs"] = placeSeconds / walkSeconds;
}

void FramePlacementOf500TrainsOf8Cars(benchmark::State& state)
{
    CarGame game;
    for (int32_t t = 0; t < 500; ++t) {
        const int32_t id = gpdTrainDB->AddTrain(0);
        Train& train = *gpdTrainDB->GetTrain(id);
        for (int32_t c = 0; c < 8; ++c)
            train.AppendCar(*gpdCarDB->GetCar(game.Car(10 + (t * 3 + c) % (kPieces - 20), 0.05f + 0.03f * float(c))));
    }
    double seconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto since = std::chrono::steady_clock::now();
        for (int32_t id = 1; id < gpdTrainDB->Capacity(); ++id)
            if (Train* train = gpdTrainDB->GetTrain(id))
                train->PlaceCarsForDrawing();
        seconds += Seconds(since);
        ++frames;
    }
    state.counters["ms_per_frame"] = seconds * 1000.0 / double(frames);
}

} // namespace

BENCHMARK(RailCarPlacementAgainstPlainWalks)->Unit(benchmark::kMillisecond);
BENCHMARK(FramePlacementOf500TrainsOf8Cars)->Unit(benchmark::kMillisecond);
