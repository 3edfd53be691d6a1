// The table of the locomotive types' chug and whistle sounds; also linked by the sound generator.
#include "Economy/LocomotiveType.h"

// The order matters: the nine chugs come first and the ten whistles follow, because a whistle
// index is offset by kChugSoundCount. Moving an entry changes what existing indices play.
const char* const kLocomotiveSounds[kLocomotiveSoundCount] = {
    "chug_steam_01.wav",          "chug_steam_02.wav",          "chug_steam_03.wav",
    "chug_steam_04.wav",          "chug_electric_01.wav",       "chug_electric_02.wav",
    "chug_diesel_01.wav",         "chug_diesel_02.wav",         "chug_diesel_03.wav",
    "whistle_small_steam_01.wav", "whistle_small_steam_02.wav", "whistle_big_steam_01.wav",
    "whistle_big_steam_02.wav",   "whistle_diesel_01.wav",      "whistle_diesel_02.wav",
    "whistle_diesel_03.wav",      "whistle_diesel_04.wav",      "whistle_electric_01.wav",
    "whistle_electric_02.wav",
};

const char* GetChugSoundName(int32_t chug)
{
    return kLocomotiveSounds[chug >= 0 && chug < kChugSoundCount ? chug : 0];
}

const char* GetWhistleSoundName(int32_t whistle)
{
    // Whistle 0 is entry 9 and whistle 9 is entry 18; an index out of range becomes whistle 0
    // before the offset counts.
    return kLocomotiveSounds[kChugSoundCount + (whistle >= 0 && whistle < kWhistleSoundCount ? whistle : 0)];
}
