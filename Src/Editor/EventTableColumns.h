#pragma once
// What the event editors read of the condition-variable and effect tables, named once on the
// rows' own fields:
//   variable unit (1 percent, 2 money)   displayFormat      variable basic flag    shortList
//   variable in-text flag                textFlag           variable format flag   formatChoice
//   variable condition flag              listed             variable not in use    hidden
//   effect bound type (-1 not offered)   typeChoice         effect timing flag     timed
//   effect basic flag                    shortList          effect value types     operations
//   effect scope bits                    targets            effect description     suffixText
// An effect row may be compared with in a condition when it holds a number (it can be added to
// or set) and is offered.

#include "World/ScenarioEventTables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

constexpr uint8_t kUnitPercent = 1;
constexpr uint8_t kUnitMoney = 2;
constexpr uint8_t kUnitOther = 3;

inline uint8_t VariableUnit(const EventVariableDef& row)
{
    return row.displayFormat;
}
inline bool IsVariableInUse(const EventVariableDef& row)
{
    return row.hidden == 0;
}
inline bool IsConditionVariable(const EventVariableDef& row)
{
    return row.listed != 0;
}
inline bool IsBasicVariable(const EventVariableDef& row)
{
    return row.shortList != 0;
}
inline bool IsEffectOffered(const EventEffectDef& row)
{
    return row.hidden == 0 && row.typeChoice != -1;
}
inline bool IsBasicEffect(const EventEffectDef& row)
{
    return row.shortList != 0;
}
inline bool IsComparableModifier(const EventEffectDef& row)
{
    return IsEffectOffered(row) && (row.operations & (kEffectAdd | kEffectSet)) != 0;
}

// The rows the filter takes, lowest order key first; of equal keys the first in table order.
template <typename Take>
std::vector<int32_t> VariablesByOrder(Take take)
{
    std::vector<int32_t> rows;
    for (int32_t index = 0; index < kEventVariableCount; ++index)
        if (const EventVariableDef* row = GetEventVariable(index); row && take(*row))
            rows.push_back(index);
    std::stable_sort(rows.begin(), rows.end(),
                     [](int32_t a, int32_t b) { return GetEventVariable(a)->order < GetEventVariable(b)->order; });
    return rows;
}

template <typename Take>
std::vector<int32_t> EffectsByOrder(Take take)
{
    std::vector<int32_t> rows;
    for (int32_t index = 0; index < kEventEffectCount; ++index)
        if (const EventEffectDef* row = GetEventEffect(index); row && take(*row))
            rows.push_back(index);
    std::stable_sort(rows.begin(), rows.end(),
                     [](int32_t a, int32_t b) { return GetEventEffect(a)->order < GetEventEffect(b)->order; });
    return rows;
}
