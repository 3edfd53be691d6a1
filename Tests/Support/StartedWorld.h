#pragma once
// A World started on the headless display in a fresh game folder, with its engine settings
// written beforehand: the display opens in the mode nearest the asked size, full screen or not.

#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"

#include <cstdint>

class World;

class StartedWorld {
public:
    StartedWorld(int32_t width, int32_t height, bool fullscreen, const LanguageEntries& texts = {});
    ~StartedWorld();
    StartedWorld(const StartedWorld&) = delete;
    StartedWorld& operator=(const StartedWorld&) = delete;

    World& Get() { return *mWorld; }
    TempFolder folder;

private:
    World* mWorld = nullptr;
};
