#pragma once
// The fixed tables of scenario events: the 901 condition variables (every value a condition or an
// event text can name) and the 614 effects (each row also a scenario modifier number). The rows are
// built once; their display names come from the language file and, for the rows that stand for a
// cargo, locomotive type or building class, from the type loaders.

#include <cstdint>

constexpr int32_t kEventVariableCount = 901;
constexpr int32_t kEventEffectCount = 614;
constexpr int32_t kEventNameLength = 70;

// Variable kinds.
constexpr int32_t kVariableYesNo = 0;
constexpr int32_t kVariableNumber = 1;
constexpr int32_t kVariableOneParameter = 2;
constexpr int32_t kVariableTwoParameters = 3;

// Display formats of a variable.
constexpr uint8_t kDisplayByKind = 0;
constexpr uint8_t kDisplayHundredths = 1;
constexpr uint8_t kDisplayMoney = 2;
constexpr uint8_t kDisplayText = 4; // the value is a text (a name)

// Scope bits: the objects a variable needs, and the targets an effect can act on.
constexpr uint8_t kScopeCompany = 1;
constexpr uint8_t kScopePlayer = 2;
constexpr uint8_t kScopeTerritory = 4;
constexpr uint8_t kScopeGame = 8;

// The per-cargo variables: twelve groups of 61 rows from 131, row 131 + 61 g + c for cargo id c.
constexpr int32_t kFirstCargoVariable = 131;
constexpr int32_t kLastCargoVariable = 862;
constexpr int32_t kCargoVariableGroupSize = 61;
constexpr int32_t kCargoVariableGroups = 12;
// The highest cargo id a group can name (row c = 0 is never chosen).
constexpr int32_t kLastVariableCargoId = kCargoVariableGroupSize - 1;

// Effect operations.
constexpr uint8_t kEffectSwitch = 1;
constexpr uint8_t kEffectAdd = 2;
constexpr uint8_t kEffectSet = 4;
constexpr uint8_t kEffectPlacement = 8;

// Effect rows bound to a type.
constexpr int32_t kFirstCargoEffectA = 106; // + cargo id 1..70
constexpr int32_t kLastCargoEffectA = 176;
constexpr int32_t kFirstCargoEffectB = 180; // + cargo id 1..70
constexpr int32_t kLastCargoEffectB = 250;
constexpr int32_t kFirstLocomotiveEffectA = 251; // + locomotive type id 1..100
constexpr int32_t kLastLocomotiveEffectA = 351;
constexpr int32_t kFirstLocomotiveEffectB = 352; // + locomotive type id 1..100
constexpr int32_t kLastLocomotiveEffectB = 452;
constexpr int32_t kFirstPlacementEffect = 503; // + building class id 1..110
constexpr int32_t kLastPlacementEffect = 613;
constexpr int32_t kLastEffectCargoId = 70;
constexpr int32_t kLastEffectLocomotiveId = 100;
constexpr int32_t kLastEffectClassId = 110;

struct EventVariableDef {
    float order; // position in the editor's lists
    int32_t id;  // the row index
    char name[kEventNameLength + 1];
    uint8_t displayFormat;
    int32_t kind;
    int32_t shortList;
    int32_t textFlag;     // may be inserted into event texts
    int32_t formatChoice; // the editor asks for one of the six formats
    int32_t listed;
    int32_t hidden;
    int32_t minimum;
    int32_t maximum;
    uint8_t scope;
    int32_t nameText;
    int32_t parameterLabel1;
    int32_t parameterLabel2;
};

struct EventEffectDef {
    float order;
    int32_t id; // the row index and the modifier number
    char name[kEventNameLength + 1];
    // -1: reached through a choice of cargo, locomotive type or building class and not offered
    // until a loader names the row after its type, which stores the type's id here; else 0.
    int32_t typeChoice;
    int32_t timed;      // the editor offers a delay after which the effect is reverted
    int32_t shortList;
    int32_t hidden;
    uint8_t unit;       // 0 plain, 1 percent, 2 money, 3 another unit
    uint8_t operations; // kEffectSwitch | kEffectAdd | kEffectSet | kEffectPlacement
    uint8_t targets;    // kScope* bits
    int32_t suffixText; // 3: none
    int32_t nameText;
};

// The row of the index, or null outside the table.
const EventVariableDef* GetEventVariable(int32_t index);
const EventEffectDef* GetEventEffect(int32_t index);
// The target bits of an effect row, 0 outside the table.
uint8_t GetEffectTargets(int32_t index);

// Each row's display name becomes the language text whose number the row holds; the rows of types
// are unbound until their loaders name them.
void FillScenarioEventDisplayNames();

// The rows the type loaders name after their types (the name given translated): the two effects
// of a cargo (ids up to 70) and its twelve condition variables (ids up to 60, the last row of a
// group), the effect of an industry class (ids up to 110), the two effects of a locomotive type
// (ids up to 100).
void NameCargoEventRows(int32_t cargoId, const char* cargoName);
void NameIndustryEventRow(int32_t classId, const char* className);
void NameLocomotiveEventRows(int32_t typeId, const char* displayName);
