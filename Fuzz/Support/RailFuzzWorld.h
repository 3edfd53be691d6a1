#pragma once
// The engine types the rail cars' and trains' blocks need, for their fuzz targets and seeds: a
// locomotive "Engine", a tender "Tender" and a cargo car "Wagon", without model files (the cars'
// models are then built without parts).

#include <cstdint>
#include <string>

struct RailFuzzTypes {
    int32_t engine = 0, tender = 0, wagon = 0;
};

// Makes the engine-type collection with the three types when there is none; the fuzz targets keep
// it, the seeds release it when they are done.
const RailFuzzTypes& EnsureRailFuzzTypes();
void ReleaseRailFuzzTypes();

// The cars' block of a locomotive with its tender and two cargo cars, chained as one train (id 1).
std::string RailFuzzCarBlock();
// The trains' block of the train of those cars, named with 30 characters and holding eight stops,
// and a second train without cars or stops.
std::string RailFuzzTrainBlock();
