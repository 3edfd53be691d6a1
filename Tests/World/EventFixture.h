#pragma once
// Scenario events built for tests on a running session: conditions and effects from a few
// fields, events added with their trigger, and the saved block written to and read from memory.

#include "Support/SessionFixture.h"

#include "World/EventDB.h"
#include "World/ScenarioEvent.h"
#include "World/ScenarioEventTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

EventConditionFields Condition(int32_t variable, uint8_t op, int32_t value, uint8_t join = 0);
EventEffectFields Effect(int32_t row, uint8_t operation, int32_t value, int32_t delayYears = -1,
                         int32_t delayMonths = -1);

class EventFixture : public ::testing::Test {
protected:
    EventFixture();
    explicit EventFixture(const LanguageEntries& texts);

    // An event of the trigger with its conditions and the effects of list 0.
    ScenarioEvent& AddEvent(int32_t key, uint8_t trigger, std::initializer_list<EventConditionFields> conditions,
                            std::initializer_list<EventEffectFields> effects = {});
    // A territory with land cells.
    Territory& AddTerritory();
    // The saved block as bytes, and a block read into the events (the load result).
    std::string SaveBlock() const;
    int32_t LoadBlock(const std::string& bytes);

    SessionFixture fixture;
    GameSession& session;
};

// The texts the event tests name: the variable and format names, the reversal name.
const LanguageEntries& EventTestTexts();
