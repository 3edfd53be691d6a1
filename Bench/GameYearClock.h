#pragma once
// A game year of the running clock at the top game speed: frames of 16 ms of real time, each worth
// speed factor x 16 x 2 game minutes; and the real time a game year lasts at a speed.

#include "World/GameSession.h"

#include <chrono>
#include <cstdint>

inline constexpr int32_t kMinutesPerGameYear = 336 * 1440;

inline double RealSecondsOfGameYear(int32_t speed)
{
    return double(kMinutesPerGameYear) / (double(kGameSpeedFactors[speed]) * 2.0) / 1000.0;
}

// The seconds it took to run the year.
inline double RunGameYearOfFrames(GameSession& session)
{
    constexpr int32_t kFrameMs = 16;
    const int32_t minutesPerFrame = int32_t(kGameSpeedFactors[kMaxGameSpeed] * float(kFrameMs) * 2.0f);
    const auto start = std::chrono::steady_clock::now();
    for (int32_t minutes = 0; minutes < kMinutesPerGameYear; minutes += minutesPerFrame)
        session.AdvanceTime(minutesPerFrame, 0);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
