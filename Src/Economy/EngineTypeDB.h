#pragma once
// The rail-vehicle models (gptEngineTypeDB): fixed 406-byte records filled from
// "Data/EngineTypes/*.car", with one sorted order. Not saved.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

class EngineTypeDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 406;

    EngineTypeDB();

    // When month 6 begins: the models that become available this year are announced.
    void MidYearStep();
};

extern EngineTypeDB* gptEngineTypeDB;
