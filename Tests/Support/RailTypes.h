#pragma once
// Engine types added straight to the engine-type collection, for tests, fuzz targets and
// benchmarks of rail cars that need no type files: the model name, kind, length and weight 10.

#include <cstdint>

// The new type's id (0 without a collection).
int32_t AddBareEngineType(const char* modelName, int32_t kind, float length);
