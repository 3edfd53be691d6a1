#pragma once
// A saved game of a 769 x 769 map of hills, saved packed in one file by a running session in a
// temporary game folder: the file for the saved-game benchmarks and its unpacked body for the
// block codec's.

#include "Support/SessionFixture.h"

#include <cstdint>
#include <vector>

struct BigSavedGame {
    static constexpr int32_t kMapSize = 769;
    static constexpr const char* kName = "Bench.gms";

    SessionFixture fixture;
    std::vector<uint8_t> body; // the body as the file holds it unpacked

    BigSavedGame();
    ~BigSavedGame();
    BigSavedGame(const BigSavedGame&) = delete;
    BigSavedGame& operator=(const BigSavedGame&) = delete;

    // Saves the game again under kName; the writer's result.
    int32_t Save();
};
