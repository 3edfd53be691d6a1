// Seeds of the scenario events' block: two events with conditions, effects in several lists (one
// with placement fields and a type row) and marked-up texts, as the database saves them, and the
// damaged forms the tests refuse.
#include "Seeds/Seeds.h"

#include "Engine/Core/Memory.h"
#include "World/EventDB.h"

#include <cstring>

namespace {

std::string SavedEvents()
{
    auto* events = CreateObject<EventDB>();
    gpdEventDB = events;
    ScenarioEvent& first = *events->GetEvent(events->AddEvent("Boom", 1));
    first.trigger = 2;
    first.once = 1;
    std::strcpy(first.mainText, "Year [10007] ~~20001]");
    EventConditionFields year = {};
    year.variable = 7;
    year.op = 4;
    year.value = 1900;
    first.AddCondition(year);
    EventConditionFields cargo = year;
    cargo.variable = 131 + 61 * 2 + 3;
    cargo.join = 1;
    cargo.parameter1 = 2;
    first.AddCondition(cargo);
    EventEffectFields counter = {};
    counter.effect = 39;
    counter.operation = 2;
    counter.value = 25;
    counter.delayYears = -1;
    counter.delayMonths = 2;
    first.AddEffect(0, counter);
    EventEffectFields place = counter;
    place.effect = 503 + 4;
    place.count = 3;
    place.x = 12;
    place.y = 20;
    place.radius = 2;
    first.AddEffect(2, place);
    ScenarioEvent& second = *events->GetEvent(events->AddEvent("Choice", 2));
    second.presentation = 1;
    std::strcpy(second.texts[1], "North");
    std::strcpy(second.texts[2], "South");
    EventConditionFields always = {};
    always.variable = -1;
    second.AddCondition(always);
    const std::string bytes = WrittenThroughStream([events](int32_t slot) { events->Save(slot); });
    gpdEventDB = nullptr;
    DestroyObject(events);
    return bytes;
}

} // namespace

SeedSet ScenarioEventBlockSeeds()
{
    const std::string good = SavedEvents();
    // The first list block starts after the records and tag 20122: its condition count follows
    // its version.
    const size_t lists = good.find(std::string("\x9a\x4e\x00\x00\x6f\x52\x00\x00", 8));
    return {
        {"two-events", good},
        {"damaged-condition-count", lists == std::string::npos ? good : WithInt(good, lists + 8, 0x7FFFFFFF)},
        {"damaged-version-21100", lists == std::string::npos ? good : WithInt(good, lists + 4, 21100)},
        {"damaged-truncated", Truncated(good, good.size() - 5)},
    };
}
