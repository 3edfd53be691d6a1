#pragma once
// A World started on the headless display in a fresh game folder, with its engine settings
// written beforehand: the display opens in the mode nearest the asked size, full screen or not.
// The settings ask for no fill-rate measurement (two seconds of drawing at the scene's start)
// unless `measureFillRate` is set.

#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"

#include <cstdint>

class World;

// Writes the engine settings of a first start into the current game folder, except that they ask
// for no fill-rate measurement unless `measureFillRate` is set.
void WriteDefaultEngineSettings(bool measureFillRate = false);

class StartedWorld {
public:
    StartedWorld(int32_t width, int32_t height, bool fullscreen, const LanguageEntries& texts = {},
                 bool measureFillRate = false);
    ~StartedWorld();
    StartedWorld(const StartedWorld&) = delete;
    StartedWorld& operator=(const StartedWorld&) = delete;

    World& Get() { return *mWorld; }
    TempFolder folder;

private:
    World* mWorld = nullptr;
};
