#pragma once
// The built-in tables of the building classes: how many buildings of a class a city may hold
// (`CityLimitTable`, by class-name prefix) and the sounds of each class (`BuildingSoundTable`, by
// class name). The sound layer plays "amb_%1_01.wav" and "rnd_%1_%2.wav" with %1 the sound key.

#include <cstdint>

struct CityLimitRow {
    const char* prefix;
    int32_t limit;
};

constexpr int32_t kCityLimitRowCount = 15;
extern const CityLimitRow CityLimitTable[kCityLimitRowCount];

struct BuildingSoundRow {
    const char* className;
    const char* key;         // empty: no sound of its own
    uint8_t ambient;         // the class has an ambient loop
    float ambientRange;
    float ambientVolume;
    int32_t randomCount;     // numbered random sounds: 0, 1 or 2
    float randomVolume;
    float randomRange;
    float randomChance;
};

constexpr int32_t kBuildingSoundRowCount = 67;
extern const BuildingSoundRow BuildingSoundTable[kBuildingSoundRowCount];

// The row of a class name (ignoring case; a name beginning "port" or "warehouse" finds that row);
// -1 when there is none.
int32_t FindBuildingSoundRow(const char* className);
