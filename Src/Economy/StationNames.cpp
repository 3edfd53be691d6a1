/*
 * Holds the words that station type names are joined from, indexed by style and by kind, so the
 * order of the entries matters.
 */
#include "Economy/StationNames.h"

const char* const StationStyle[kStationStyleCount] = {"ClpBrd", "Victorian", "SoWest", "SoWest", "Tudor", "Victorian"};

const char* const StationKindName[kStationKindCount] = {"StationSml", "StationMed", "StationLrg", "ServiceTower",
                                                        "Maintenance"};
