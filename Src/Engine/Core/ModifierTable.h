#pragma once
// The scenario's modifier tables: 614 int32 entries that the session, every company, player and
// territory carry, each with the stamp of the change last applied to it.

#include <cstdint>

constexpr int32_t kScenarioModifierCount = 614;

// A scenario event's change of one entry of a modifier table (any record with `modifiers` and
// `modifierStamp`). Unless the stamp is the table's last one, the entry becomes the value (or
// entry + value with `add`) and a non-zero stamp becomes the table's stamp, so that an event
// applies a change once. Indices outside the table change nothing.
template <typename Record>
void ApplyModifierChange(Record& record, int32_t index, int32_t value, int32_t stamp, int32_t add)
{
    if (stamp == record.modifierStamp || index < 0 || index >= kScenarioModifierCount)
        return;
    record.modifiers[index] = add ? record.modifiers[index] + value : value;
    if (stamp != 0)
        record.modifierStamp = stamp;
}
