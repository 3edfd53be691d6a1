#pragma once
// The new-game choices: made by the program entry for the whole run, filled by the setup screen and
// the lobby, stored whole in every saved game.

#include <cstdint>

#pragma pack(push, 1)
struct GameSetup {
    uint8_t bytes[264];
};
#pragma pack(pop)
static_assert(sizeof(GameSetup) == 264);

extern GameSetup* gptGameSetup;
