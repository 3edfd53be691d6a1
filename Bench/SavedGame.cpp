// A saved game of a 769 x 769 map: loading it (the file checked whole, the game torn down and read
// again) against only reading its bytes and unpacking its body in the same run; saving it (the
// blocks written, the body packed, the file written whole) against only packing the same body.
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/FileHelpers.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Shell/World.h"
#include "World/GameSession.h"
#include "World/SavedGameFile.h"
#include "World/SavedGameWriter.h"
#include "World/WorldMap.h"

#include "Support/SessionFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kMapSize = 769;
constexpr const char* kName = "Bench.gms";

// A session on a 769 x 769 map of hills, saved packed in one file.
struct BigSave {
    SessionFixture fixture;
    std::vector<uint8_t> body;

    BigSave()
    {
        SetSavedGameWriter(nullptr);
        gptWorld->Settings().jpegMapFormat = 0;
        gptWorld->Settings().singleSavedGameFile = 1;
        gptWorld->Settings().compressSavedGames = 1;
        SetSyncRandomSeed(11);
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(kMapSize, kMapSize);
        float* heights = gptGameMap->GetHeightField()[0];
        for (int32_t j = 0; j <= kMapSize; ++j)
            for (int32_t i = 0; i <= kMapSize; ++i)
                heights[i + j * (kMapSize + 1)] =
                    120.0f * std::sin(float(i) * 0.05f) * std::cos(float(j) * 0.043f) + 30.0f;
        Save();
        std::vector<uint8_t> bytes;
        SavedGameImage image;
        const char* why = nullptr;
        if (ReadSavedGameFileBytes(SavedGamePath(kName).c_str(), bytes) &&
            ReadSavedGameImage(bytes.data(), bytes.size(), image, why))
            body = image.body;
    }
    ~BigSave() { SetSavedGameWriter(&fixture.Saves()); }

    int32_t Save() { return fixture.Session().SaveGameFile(kName, 0); }
};

BigSave& Game()
{
    static BigSave game;
    return game;
}

void LoadSavedGame(benchmark::State& state)
{
    BigSave& game = Game();
    int32_t result = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(game.fixture.Session().LoadGameFile(kName, 4, &result));
    state.counters["body_bytes"] = double(game.body.size());
}

void ReadAndUnpackSavedGame(benchmark::State& state)
{
    Game();
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        SavedGameImage image;
        const char* why = nullptr;
        ReadSavedGameFileBytes(SavedGamePath(kName).c_str(), bytes);
        benchmark::DoNotOptimize(ReadSavedGameImage(bytes.data(), bytes.size(), image, why));
    }
}

void SaveSavedGame(benchmark::State& state)
{
    BigSave& game = Game();
    for (auto _ : state)
        benchmark::DoNotOptimize(game.Save());
    state.counters["file_bytes"] = double(GetFileLengthByName(SavedGamePath(kName).c_str()));
}

void PackSavedGameBody(benchmark::State& state)
{
    BigSave& game = Game();
    const BlockCodec codec(kPackMethodLzss);
    int32_t packedLength = 0;
    for (auto _ : state) {
        void* block = nullptr;
        codec.PackBlock(game.body.data(), int32_t(game.body.size()), &block, &packedLength);
        ReleaseMemory(block);
    }
    state.counters["packed_bytes"] = double(packedLength);
}

} // namespace

BENCHMARK(LoadSavedGame)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndUnpackSavedGame)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveSavedGame)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PackSavedGameBody)->Iterations(5)->Unit(benchmark::kMillisecond);
