#pragma once
// The cargo loads in transit (gpdMicroLoadDB): fixed 25-byte records; no sorted order. Owned by the
// world map.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

class MicroLoadDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 25;

    MicroLoadDB();

    // Removes the finished loads; the others advance.
    void WeekTick();
    // Zeroes the special cargo levels of every zone and re-attaches every load.
    void RebuildSpecialCargoLevels();
    // The loads of the special cargo kind that wait and are on no train.
    int32_t CountWaitingOffTrain(int32_t kind) const;
    // Every load plans its route again after the track changed; the number of loads.
    int32_t ReplanRoutes();
};

extern MicroLoadDB* gpdMicroLoadDB;
