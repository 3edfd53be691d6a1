#pragma once
// The new-game choices: made by the program entry for the whole run, filled by the setup screen and
// the lobby, stored whole in every saved game.

#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct GameSetup {
    uint8_t bytes[264];

    // The game kind at offset 1: 0 none, 1 first tutorial, 2 map from a picture, 3 and 5 open a
    // file, 4 new editor map, 6 open a file of the maps folder, 7 second tutorial.
    int32_t GetGameKind() const
    {
        int32_t kind;
        std::memcpy(&kind, bytes + 1, sizeof kind);
        return kind;
    }
    void SetGameKind(int32_t kind) { std::memcpy(bytes + 1, &kind, sizeof kind); }
    // The setup holds the company choice back: entering the game does not open the company list.
    int32_t HoldsCompanyChoiceBack() const;
};
#pragma pack(pop)
static_assert(sizeof(GameSetup) == 264);

extern GameSetup* gptGameSetup;
