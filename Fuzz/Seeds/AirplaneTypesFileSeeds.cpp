/*
 * Supplies text forms of the airplane type table: the shared sample, comment and line-end
 * variants, and lines with cut, malformed or out-of-range fields.
 */
#include "Seeds/Seeds.h"

#include "Writers/SampleModels.h"

#include <string>

SeedSet AirplaneTypesFileSeeds()
{
    std::string crowded;
    // Years run from 1910 for Plane0 to 1949 for Plane39, so each line stays well formed and only
    // their number is unusual.
    for (int32_t i = 0; i < 40; ++i)
        crowded += "Plane" + std::to_string(i) + " 0 19" + std::to_string(10 + i) + " 2000 1 2 3 4 5 6 7 8 9 10 11\n";
    return {
        {"sample", SampleAirplaneTypesText()},
        {"comments", "; a comment 1 2 3\nA 0 1900 1950 1 2 3 4 5 6 7 8 9 10 11 ;tail\n;x\n"},
        {"no-final-break", "A 1 1800 2100 1 2 3 4 5 6 0 8 9 10 11"},
        {"damaged-cut-record", "A 0 1900 1950 1 2 3 4 5 6 7 8 9 10 11\nB 0 1900 1950 1 2"},
        {"damaged-bad-number", "A 0 19x0 1950 1 2 3\nB 0 1900 1950 1 2 nan 4 5 6 7 8 9 10 11\n"
                               "C 0 1900 1950 1 2 3 4 5 6 7 8 9 10 11\n"},
        {"damaged-long-name", std::string(80, 'q') + " 0 1900 1950 1 2 3 4 5 6 7 8 9 10 11\n"},
        {"damaged-huge-numbers", "A 0 99999999999 1950 1e39 2 3 4 5 6 1e-40 8 9 10 11\n"},
        {"too-many-types", crowded},
    };
}
