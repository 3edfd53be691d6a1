#pragma once
// The scenario events (gpdEventDB): variable records (heap copies), initial capacity 10, growth 20,
// order 2 kept. Owned by the world map.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

// Triggers that the clock fires.
constexpr int32_t kTriggerYearStart = 0;
constexpr int32_t kTriggerYearEnd = 1;
constexpr int32_t kTriggerMonthStart = 2;
constexpr int32_t kTriggerMonthEnd = 3;
constexpr int32_t kTriggerWeekStart = 4;
constexpr int32_t kTriggerWeekEnd = 5;

class EventDB : public flexarray {
public:
    EventDB();

    // Evaluates and runs every event of the trigger.
    void FireTrigger(int32_t trigger);
    // The trigger kind of the event, -1 when there is no such event.
    int32_t GetTriggerKind(int32_t id) const;
};

extern EventDB* gpdEventDB;
