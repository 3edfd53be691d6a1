// A saved game of a 769 x 769 map: loading it (the file checked whole, the game torn down and read
// again) against only reading its bytes and unpacking its body in the same run; saving it (the
// blocks written, the body packed, the file written whole) against only packing the same body.
#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/FileHelpers.h"
#include "Engine/Core/Memory.h"
#include "World/GameSession.h"
#include "World/SavedGameFile.h"

#include "Support/BigSavedGame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr const char* kName = BigSavedGame::kName;
BigSavedGame& Game()
{
    static BigSavedGame game;
    return game;
}

void LoadSavedGame(benchmark::State& state)
{
    BigSavedGame& game = Game();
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
    BigSavedGame& game = Game();
    for (auto _ : state)
        benchmark::DoNotOptimize(game.Save());
    state.counters["file_bytes"] = double(GetFileLengthByName(SavedGamePath(kName).c_str()));
}

void PackSavedGameBody(benchmark::State& state)
{
    BigSavedGame& game = Game();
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
