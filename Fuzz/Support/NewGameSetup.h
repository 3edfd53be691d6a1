#pragma once
// The game setup the whole-file fuzz targets read their files under: a reset setup of a new game,
// made once and installed as the current one for each input.

#include "World/GameSetup.h"

inline GameSetup& InstallNewGameSetup()
{
    static GameSetup setup = [] {
        GameSetup s{};
        s.Reset();
        s.SetNewGame(0);
        return s;
    }();
    gptGameSetup = &setup;
    return setup;
}
