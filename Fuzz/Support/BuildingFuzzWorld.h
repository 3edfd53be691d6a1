#pragma once
// The world a buildings' block is read in by the fuzz target and written in by its seeds: the
// engine with its terrain, a 33 x 33 world map with its databases, and three building classes
// (a house, a mine, a small station) with one building type each, every sub-cell a body.

#include <cstdint>

// Made once; later calls change nothing until it is torn down.
void SetUpBuildingFuzzWorld();
void TearDownBuildingFuzzWorld();
// The type of the building fuzz world by name ("House1", "Mine2", "Halt2"), 0 when none.
int32_t BuildingFuzzType(const char* name);
