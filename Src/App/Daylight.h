#pragma once
// The day-light table: 144 light steps, one per 10 minutes of the day, interpolated from 17 key
// points (two key sets, the second with brighter nights), and the two time-of-day queries derived
// from the scene's time of day.

#include <cstdint>

constexpr int32_t kDaylightSteps = 144;

// What one step stores into the scene's three light tables.
struct DaylightStep {
    float entry0[2]; // table 0: level, scaled brightness
    float entry1[2]; // table 1: level with offset, brightness with offset
    float entry2;    // the third value
};

// Step 0..143 of key set 0 or 1.
DaylightStep ComputeDaylightStep(int32_t keySet, int32_t step);

// For a time of day in hours, minutes and seconds: minutes since 5:15 (0..1440), and how dark it
// is, 0 by day to 1 at night.
float MinutesSinceDawnAt(float hours, float minutes, float seconds);
float DarknessFactorAt(float hours, float minutes, float seconds);

// The same for the scene's time of day; 0 without a scene.
float GetMinutesSinceDawn();
float GetDarknessFactor();
