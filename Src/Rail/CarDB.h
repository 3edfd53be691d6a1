#pragma once
// The rail cars (gpdCarDB): variable records, each a 980-byte car; no sorted order. Owned by the
// world map.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct RailCar {
    uint8_t bytes[980];

    // One day of ageing of the cargo's value.
    void AgeCargo();
};
#pragma pack(pop)
static_assert(sizeof(RailCar) == 980);

class CarDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 980;

    CarDB();
};

extern CarDB* gpdCarDB;
