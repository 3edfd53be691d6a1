#pragma once
// The rail cars (gpdCarDB): variable records, each a 980-byte car; no sorted order. Owned by the
// world map.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct RailCar {
    uint8_t bytes[980];

    static constexpr int32_t kPieceOffset = 854;
    static constexpr int32_t kTrainOffset = 912;

    // One day of ageing of the cargo's value.
    void AgeCargo();
    // The track piece the car stands on and its train; -1 none.
    int32_t GetPieceId() const;
    int32_t GetTrainId() const;
    // The car held in the car's first (0) or second (1) follow slot; -1 none.
    int32_t GetFollowCar(int32_t slot) const;
};
#pragma pack(pop)
static_assert(sizeof(RailCar) == 980);

class CarDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 980;

    CarDB();
};

extern CarDB* gpdCarDB;
