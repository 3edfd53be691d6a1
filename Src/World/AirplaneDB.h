#pragma once
// The flying objects (gpdAirplaneDB): variable records of 918-byte flying vehicles, initial capacity
// 5, growth 10; no sorted order. Owned by the game session.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

class AirplaneDB : public flexarray {
public:
    static constexpr int32_t kRecordSize = 918;

    AirplaneDB();

    // The continuous step of the flying objects over that many game minutes.
    void SpawnAirplanes(float minutes);
    void SpawnGooseFlock(float minutes, int32_t force);
    void Update(float minutes);
};

extern AirplaneDB* gpdAirplaneDB;
