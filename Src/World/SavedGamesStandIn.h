#pragma once
// What the stand-in of the saved games was asked to save.

#include <cstdint>

struct SavedGamesStandIn {
    int32_t saveCount = 0;
    int32_t lastFlags = 0;
    int32_t lastSaveYear = 0;
};
extern SavedGamesStandIn gSavedGamesStandIn;
