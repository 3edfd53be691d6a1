#pragma once
// The building types (gpdBuildingTypeDB): fixed 423-byte records filled from the ".bty" files, with
// one sorted order.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

class BuildingTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 423;

    BuildingTypeDB();
};

extern BuildingTypeDB* gpdBuildingTypeDB;
