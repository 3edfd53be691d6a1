#pragma once
// The lines the events page shows for an event: one per condition (grouped from the left with
// parentheses where AND and OR mix), one per effect of a list, the line of how many cases the
// event applies to, and the references to condition variables that the event texts take.

#include "World/ScenarioEvent.h"

#include <cstdint>
#include <string>
#include <vector>

// One text per node of the list, in list order.
std::vector<std::string> ConditionRowTexts(const EventCondition* first);
std::vector<std::string> EffectRowTexts(const EventEffect* first);

// What the count line is built from besides the event's condition scope: the checked company
// radio (20160..20164) and player radio (20150..20154), 0 when none is checked; the territory
// choice (0 the flagged territories, 99 none, else one); the seats in use and the territories
// flagged for events.
struct EventCountChoice {
    int32_t companyRadio = 0;
    int32_t playerRadio = 0;
    int32_t territoryChoice = 0;
    int32_t seatsInUse = 1;
    int32_t flaggedTerritories = 0;
};
std::string EventCountLine(uint8_t conditionScope, const EventCountChoice& choice);

// Asks the designer for a condition variable that texts may name (and for its display format
// when it has a choice of them); its reference "[name]" or "[name~~format]", or an empty text.
std::string MakeVariableReference();
