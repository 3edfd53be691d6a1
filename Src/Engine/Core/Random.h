#pragma once
// The three random generators.
//
// The synchronised generator drives everything that changes the game: every machine of a
// multiplayer game draws the same sequence from the same seed, so its formula and the order of
// draws are part of the lock-step protocol. The seeded generator depends only on the caller's seed.
// The free generator serves cosmetic choices that may differ between machines. Main thread only.

#include <cstdint>

int32_t GetSyncRandom(int32_t low, int32_t high);
int32_t GetSyncRandomSeed();
void SetSyncRandomSeed(int32_t seed);
// Brackets draws that must not change the game's sequence; only the outermost pair saves and
// restores the seed. An unpaired pop does nothing.
void PushSyncRandomSeed();
void PopSyncRandomSeed();

int32_t GetSeededRandom(int32_t seed, int32_t low, int32_t high);

void SeedFreeRandom();
int32_t GetFreeRandom(int32_t low, int32_t high);
int32_t GetFreeRandomState();
void SetFreeRandomState(int32_t state);
