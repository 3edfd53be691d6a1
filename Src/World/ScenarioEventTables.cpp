// The condition-variable and effect tables, built on first use.
#include "World/ScenarioEventTables.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"

#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
// The text number for rows without a name or suffix of their own, so a name lookup has a number
// for every row.
constexpr int32_t kNoText = 3;

// Flags of a variable row.
enum : uint8_t { S = 1, T = 2, F = 4, L = 8, H = 16 };

// Compact source form of one variable row. It carries its own index because the list has gaps,
// such as the one from 78 to 119, which the piece counters fill.
struct VariableRow {
    int32_t index;
    int32_t nameText;
    // In this list the rows of kind 2 have one parameter label, those of kind 3 have two, and the
    // other kinds have none.
    int32_t kind;
    uint8_t format;
    int32_t minimum;
    int32_t maximum;
    // A bit mask of the objects the variable is read for: 1 company, 2 player, 4 territory. A
    // value of 5 needs a company and a territory together, and 0 needs neither.
    uint8_t scope;
    uint8_t flags;
    int32_t label1;
    int32_t label2;
};

// The single variables, 0..130 and 863..872.
constexpr VariableRow kVariableRows[] = {
    {0, 1200, 1, 0, 0, kMax, 0, H, 0, 0},
    {1, 2215, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {2, 2216, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {3, 2217, 0, 0, 0, 1, 2, S | T | F | L, 0, 0},
    {4, 2218, 1, 2, 0, kMax, 2, S | T | L, 0, 0},
    {5, 2219, 1, 0, 0, kMax, 0, S | T | L, 0, 0},
    {6, 2220, 1, 0, 1800, 2299, 0, S | T | L, 0, 0},
    {7, 2221, 1, 0, 1800, kMax, 0, S | T | L, 0, 0},
    {8, 2222, 1, 0, 1, 12, 0, S | T | L, 0, 0},
    {9, 2223, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {10, 2224, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {11, 2225, 1, 2, 0, kMax, 0, T | L, 0, 0},
    {12, 2226, 1, 2, 0, kMax, 0, T | L, 0, 0},
    {13, 2227, 1, 0, 0, 4, 0, T | L, 0, 0},
    {14, 2228, 1, 2, 0, kMax, 1, S | T | L, 0, 0},
    {15, 2229, 1, 2, 0, kMax, 1, T | L, 0, 0},
    {16, 2230, 1, 2, 0, kMax, 1, T | L, 0, 0},
    {17, 2231, 1, 2, 0, kMax, 1, S | T | L, 0, 0},
    {18, 2232, 1, 2, 0, kMax, 1, S | T | L, 0, 0},
    {19, 2233, 1, 2, 0, kMax, 1, S | T | L, 0, 0},
    {20, 2234, 1, 2, -kMax, kMax, 1, S | T | L, 0, 0},
    {21, 2235, 1, 2, -kMax, kMax, 1, S | T | L, 0, 0},
    {22, 2236, 1, 0, 0, kMax, 1, S | T | L, 0, 0},
    {23, 2237, 1, 0, 0, kMax, 1, S | T | L, 0, 0},
    {24, 2238, 1, 0, 0, kMax, 1, S | T | L, 0, 0},
    {25, 2239, 1, 2, 0, kMax, 2, S | T | L, 0, 0},
    {26, 2240, 1, 2, -kMax, kMax, 2, S | T | L, 0, 0},
    {27, 2241, 1, 0, -kMax, kMax, 0, S | T | F | L, 0, 0},
    {28, 2242, 1, 0, -kMax, kMax, 0, S | T | F | L, 0, 0},
    {29, 2243, 1, 0, -kMax, kMax, 0, T | F | L, 0, 0},
    {30, 2244, 1, 0, -kMax, kMax, 0, T | F | L, 0, 0},
    {31, 2245, 1, 0, -kMax, kMax, 1, S | T | F | L, 0, 0},
    {32, 2246, 1, 0, -kMax, kMax, 1, S | T | F | L, 0, 0},
    {33, 2247, 1, 0, -kMax, kMax, 1, T | F | L, 0, 0},
    {34, 2248, 1, 0, -kMax, kMax, 1, T | F | L, 0, 0},
    {35, 2249, 1, 0, -kMax, kMax, 2, T | F | L, 0, 0},
    {36, 2250, 1, 0, -kMax, kMax, 2, T | F | L, 0, 0},
    {37, 2251, 1, 0, -kMax, kMax, 2, T | F | L, 0, 0},
    {38, 2252, 1, 0, -kMax, kMax, 2, T | F | L, 0, 0},
    {39, 2253, 1, 0, -kMax, kMax, 4, T | F | L, 0, 0},
    {40, 2254, 1, 0, -kMax, kMax, 4, T | F | L, 0, 0},
    {41, 2255, 1, 0, -kMax, kMax, 4, T | F | L, 0, 0},
    {42, 2256, 1, 0, -kMax, kMax, 4, T | F | L, 0, 0},
    {43, 2257, 1, 0, 1, 100, 0, S | T | L, 0, 0},
    {44, 2258, 1, 0, 1, 10000, 0, T | L, 0, 0},
    {45, 2259, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {46, 2260, 1, 0, 0, kMax, 2, T | L, 0, 0},
    {47, 2261, 1, 0, 0, kMax, 4, T | L, 0, 0},
    {48, 2262, 0, 0, 1, kMax, 0, T | F | L, 0, 0},
    {49, 2263, 0, 0, 1, kMax, 0, T | F | L, 0, 0},
    {50, 2264, 1, 0, 0, kMax, 2, T | L, 0, 0},
    {51, 2265, 1, 2, 0, kMax, 1, T | L, 0, 0},
    {52, 2266, 1, 2, 0, kMax, 1, T | L, 0, 0},
    {53, 2267, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {54, 2268, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {55, 2269, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {56, 2270, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {57, 2271, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {58, 2272, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {59, 2273, 1, 0, 0, 4, 0, T | L, 0, 0},
    {60, 2274, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {61, 2275, 1, 0, 0, kMax, 4, T | L, 0, 0},
    {62, 2276, 1, 0, 0, kMax, 4, T | L, 0, 0},
    {63, 2277, 0, 0, 0, 1, 0, T | F | L, 0, 0},
    {64, 2278, 1, 0, 0, kMax, 4, T | L, 0, 0},
    {65, 2279, 1, 0, 0, kMax, 4, T | L, 0, 0},
    {66, 2280, 1, 0, 0, kMax, 5, T | L, 0, 0},
    {67, 2281, 1, 0, 0, kMax, 5, S | T | L, 0, 0},
    {68, 2282, 1, 0, 0, kMax, 5, T | L, 0, 0},
    {69, 2283, 1, 0, 0, kMax, 5, S | T | L, 0, 0},
    {70, 2284, 1, 2, 0, kMax, 5, T | L, 0, 0},
    {71, 2285, 1, 2, 0, kMax, 5, T | L, 0, 0},
    {72, 2286, 1, 2, 0, kMax, 5, T | L, 0, 0},
    {73, 2287, 1, 2, 0, kMax, 5, T | L, 0, 0},
    {74, 2288, 0, 0, 0, 1, 5, T | F | L, 0, 0},
    {75, 2289, 2, 0, 0, kMax, 4, L, 2827, 0},
    {76, 2290, 2, 0, 0, kMax, 4, L, 2826, 0},
    {77, 2830, 2, 0, 1, kMax, 5, L, 2827, 0},
    {78, 2831, 2, 0, 1, kMax, 5, L, 2826, 0},
    {119, 2333, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {120, 2334, 1, 0, 0, 100, 0, T | L, 0, 0},
    {121, 2335, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {122, 2336, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {123, 2337, 1, 0, 0, 100, 0, T | L, 0, 0},
    {124, 2338, 1, 4, 0, kMax, 0, T, 0, 0},
    {125, 2339, 1, 4, 0, kMax, 0, T, 0, 0},
    {126, 2340, 1, 4, 0, kMax, 0, T, 0, 0},
    {127, 2341, 0, 0, 0, kMax, 3, T | F | L, 0, 0},
    {128, 2342, 0, 0, 0, kMax, 1, L, 0, 0},
    {129, 2343, 0, 0, 0, kMax, 2, L, 0, 0},
    {130, 2344, 0, 0, 0, kMax, 4, L, 0, 0},
    {863, 2824, 3, 0, 0, kMax, 0, L, 2828, 2829},
    {864, 2825, 3, 0, 0, kMax, 1, L, 2828, 2829},
    {865, 2358, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {866, 3177, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {867, 3180, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {868, 3191, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {869, 3192, 1, 0, 0, kMax, 0, T | L, 0, 0},
    {870, 3193, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {871, 3194, 1, 0, 0, kMax, 1, T | L, 0, 0},
    {872, 3721, 1, 0, 0, kMax, 0, T | L, 0, 0},
};

// The four blocks of ten piece counters: the track database's, a company's, a territory's and a
// company's within a territory.
constexpr int32_t kPieceCounterBlocks[4][3] = {{79, 2293, 0}, {89, 2303, 1}, {99, 2313, 4}, {109, 2323, 5}};
// One scope for each cargo group, in group order: two without an object, two per company, four per
// territory and four per company within a territory. A change in the number of groups needs a
// matching entry here.
constexpr uint8_t kCargoGroupScopes[kCargoVariableGroups] = {0, 0, 1, 1, 4, 4, 4, 4, 5, 5, 5, 5};

// A sort position for a row that should not stand at its default place, which is its index plus
// one. Fractions put a row between two others without renumbering them.
struct OrderKey {
    int32_t index;
    float order;
};
// Row 3 stands at 4 and row 5 at 6, so the keys 4.5, 5.0, 5.1 and 5.2 place rows 127, 26, 4 and 25
// between them in that order.
constexpr OrderKey kVariableOrders[] = {
    {4, 5.1f},    {25, 5.2f},   {26, 5.0f},   {60, 9.5f},   {75, 25.2f},  {76, 25.3f},  {77, 25.6f},
    {78, 25.7f},  {124, 0.1f},  {125, 0.2f},  {126, 0.3f},  {127, 4.5f},  {128, 1.1f},  {129, 1.2f},
    {130, 1.3f},  {863, 25.1f}, {864, 25.5f}, {865, 99.5f}, {866, 25.7f}, {867, 25.6f}, {868, 59.1f},
    {869, 59.2f}, {870, 59.3f}, {871, 59.4f}, {872, 27.9f},
};
// Row 453 at 55.5 falls between rows 54 and 55, whose defaults are 55 and 56. Rows 25 to 28 share
// 23 with row 22, so this key alone does not order those five.
constexpr OrderKey kEffectOrders[] = {
    {23, 11.2f}, {24, 15.5f}, {25, 23.0f}, {26, 23.0f}, {27, 23.0f}, {28, 23.0f}, {453, 55.5f}, {454, 251.1f},
    {455, 251.2f}, {456, 251.3f},
};

// Static storage, so the row pointers handed out by the getters stay valid. The naming functions
// change names and type bindings in place, and a holder of such a pointer sees the new values.
EventVariableDef gVariables[kEventVariableCount];
EventEffectDef gEffects[kEventEffectCount];
bool gTablesBuilt = false;

// Sets the descriptive fields and spreads the flag bits over separate members. The id, order, name
// and parameter labels are not touched, so callers set those themselves.
void SetVariable(EventVariableDef& row, int32_t nameText, int32_t kind, uint8_t format, int32_t minimum,
                 int32_t maximum, uint8_t scope, uint8_t flags)
{
    row.nameText = nameText;
    row.kind = kind;
    row.displayFormat = format;
    row.minimum = minimum;
    row.maximum = maximum;
    row.scope = scope;
    row.shortList = (flags & S) ? 1 : 0;
    row.textFlag = (flags & T) ? 1 : 0;
    row.formatChoice = (flags & F) ? 1 : 0;
    row.listed = (flags & L) ? 1 : 0;
    row.hidden = (flags & H) ? 1 : 0;
}

// Builds in layers, each overwriting the one before: spare defaults for every row, the listed
// rows, the piece counters, the cargo groups and last the special sort keys. Changing the sequence
// would let defaults replace real values.
void BuildVariables()
{
    for (int32_t index = 0; index < kEventVariableCount; ++index) {
        EventVariableDef& row = gVariables[index];
        std::memset(&row, 0, sizeof row);
        row.id = index;
        row.order = float(index + 1);
        // Spare rows unless a block below says otherwise.
        SetVariable(row, kNoText, kVariableNumber, kDisplayByKind, 0, kMax, 0, H);
        // Cargo rows share one position per group, 130 to 141, so the numbering resumes behind
        // them: index 873 would come to 142. Rows 863 to 872 get their own keys further down.
        if (index > kLastCargoVariable)
            row.order = float(index - 731);
    }
    for (const VariableRow& r : kVariableRows) {
        EventVariableDef& row = gVariables[r.index];
        SetVariable(row, r.nameText, r.kind, r.format, r.minimum, r.maximum, r.scope, r.flags);
        row.parameterLabel1 = r.label1;
        row.parameterLabel2 = r.label2;
        row.order = float(r.index + 1);
    }
    // Each block has ten consecutive rows with ten consecutive texts. In the block {89, 2303, 1},
    // the fourth counter is row 92 with text 2306 and company scope. The sort order stays at the
    // default from the first loop.
    for (const auto& block : kPieceCounterBlocks) {
        for (int32_t n = 0; n < 10; ++n) {
            EventVariableDef& row = gVariables[block[0] + n];
            SetVariable(row, block[1] + n, kVariableNumber, kDisplayByKind, 0, kMax, uint8_t(block[2]), T | L);
        }
    }
    // All rows of a group share one text and one position, since they differ only in the cargo.
    // Group 2, cargo 7 is row 131 + 122 + 7 = 260, with text 2776, company scope and order 132.
    for (int32_t g = 0; g < kCargoVariableGroups; ++g) {
        for (int32_t c = 0; c < kCargoVariableGroupSize; ++c) {
            EventVariableDef& row = gVariables[kFirstCargoVariable + kCargoVariableGroupSize * g + c];
            SetVariable(row, 2774 + g, kVariableNumber, kDisplayByKind, 0, kMax, kCargoGroupScopes[g], T | L | H);
            row.order = float(130 + g);
        }
    }
    // Has to come last, because the loops above also write the order.
    for (const OrderKey& key : kVariableOrders)
        gVariables[key.index].order = key.order;
}

// Covers first to last, both included. With sameText the whole range uses one text; otherwise the
// texts count up with the rows, so the call for rows 4 to 7 from 2346 gives row 6 text 2348.
void SetEffect(int32_t first, int32_t last, int32_t firstText, bool sameText, uint8_t operations, uint8_t targets)
{
    for (int32_t index = first; index <= last; ++index) {
        EventEffectDef& row = gEffects[index];
        row.nameText = sameText ? firstText : firstText + (index - first);
        row.operations = operations;
        row.targets = targets;
    }
}

// Applies one change to a range of effect rows, both ends included. It serves properties whose
// ranges do not match those of the SetEffect calls.
template <typename Step>
void ForRows(int32_t first, int32_t last, Step step)
{
    for (int32_t index = first; index <= last; ++index)
        step(gEffects[index]);
}

// Gives every row defaults, then names, operations and targets by range, and finally the remaining
// properties in separate passes. Where ranges overlap, the later call wins.
void BuildEffects()
{
    constexpr uint8_t kAddSet = kEffectAdd | kEffectSet;
    constexpr uint8_t kCompanyPlayerGame = kScopeCompany | kScopePlayer | kScopeGame;
    constexpr uint8_t kAll = kCompanyPlayerGame | kScopeTerritory;
    constexpr uint8_t kCompanyTerritoryGame = kScopeCompany | kScopeTerritory | kScopeGame;
    for (int32_t index = 0; index < kEventEffectCount; ++index) {
        EventEffectDef& row = gEffects[index];
        std::memset(&row, 0, sizeof row);
        row.id = index;
        row.order = float(index + 1);
        row.suffixText = kNoText;
        row.nameText = kNoText;
    }
    SetEffect(0, 0, 1200, true, kAddSet, kScopePlayer);
    SetEffect(1, 1, 2218, true, kAddSet, kScopePlayer);
    SetEffect(2, 2, 2228, true, kAddSet, kScopeCompany);
    SetEffect(3, 3, 2345, true, kEffectSwitch, kScopeCompany | kScopeTerritory);
    SetEffect(4, 7, 2346, false, kEffectSwitch, kScopePlayer);
    SetEffect(8, 8, 2350, true, kEffectSet, kScopeGame);
    SetEffect(9, 12, 2351, false, kEffectSwitch, kScopeCompany);
    SetEffect(13, 13, 2355, true, kEffectSwitch, kScopeCompany);
    SetEffect(14, 14, 2356, true, kEffectSwitch, kScopePlayer);
    SetEffect(15, 15, 2357, true, kEffectSwitch, kCompanyTerritoryGame);
    SetEffect(16, 16, 2358, true, kAddSet, kScopeCompany);
    SetEffect(17, 21, 2359, false, kEffectSwitch, kCompanyTerritoryGame);
    SetEffect(22, 22, 2364, true, kEffectSwitch, kScopeGame);
    SetEffect(23, 23, 2365, true, kEffectSwitch, kScopeCompany);
    SetEffect(24, 24, 3178, true, kEffectSwitch, kScopePlayer);
    SetEffect(25, 28, 3186, false, kEffectSwitch, kScopeGame);
    // These rows and 457 to 502 have no text of their own; the hiding pass below covers both
    // ranges.
    SetEffect(29, 37, kNoText, true, kAddSet, kCompanyPlayerGame);
    SetEffect(457, 502, kNoText, true, kAddSet, kCompanyPlayerGame);
    SetEffect(38, 38, 1200, true, kAddSet, kScopePlayer);
    SetEffect(39, 42, 2241, false, kAddSet, kScopeGame);
    SetEffect(43, 46, 2245, false, kAddSet, kScopeCompany);
    SetEffect(47, 50, 2249, false, kAddSet, kScopePlayer);
    SetEffect(51, 54, 2253, false, kAddSet, kScopeTerritory);
    SetEffect(55, 105, 2366, false, kEffectAdd, kAll);
    auto companyPlayerGame = [](EventEffectDef& row) { row.targets = kCompanyPlayerGame; };
    // Narrows part of the range just filled with all targets: rows 55 to 58 and 66 to 72 lose the
    // territory, and row 105 keeps only the game. Moving this above the SetEffect call for 55 to
    // 105 would undo it.
    ForRows(55, 58, companyPlayerGame);
    ForRows(66, 72, companyPlayerGame);
    gEffects[105].targets = kScopeGame;
    SetEffect(106, 176, 2417, true, kEffectAdd, kScopeGame);
    SetEffect(177, 179, 2418, false, kEffectAdd, kAll);
    SetEffect(180, 250, 2421, true, kEffectAdd, kAll);
    SetEffect(251, 351, 2422, true, kEffectSwitch, kCompanyPlayerGame);
    SetEffect(352, 452, 2423, true, kEffectAdd, kCompanyPlayerGame);
    SetEffect(453, 453, 2862, true, kEffectAdd, kAll);
    SetEffect(454, 456, 2863, false, kEffectSwitch, kCompanyPlayerGame);
    SetEffect(503, 613, 2786, true, kEffectPlacement, kScopeGame);

    auto hide = [](EventEffectDef& row) { row.hidden = 1; };
    // Besides the spare rows this hides rows 0 and 38, which both carry text 1200.
    ForRows(0, 0, hide);
    ForRows(29, 38, hide);
    ForRows(457, 502, hide);
    auto typeChoice = [](EventEffectDef& row) { row.typeChoice = -1; };
    // The value -1 marks a row that belongs to a type not yet loaded. A positive value is the
    // bound type's id, and 0, left by the clearing above, means that the row does not depend on a
    // type.
    ForRows(kFirstCargoEffectA, kLastCargoEffectA, typeChoice);
    ForRows(kFirstCargoEffectB, kLastLocomotiveEffectB, typeChoice);
    ForRows(kFirstPlacementEffect, kLastPlacementEffect, typeChoice);

    // Units: percent, then the rows in another unit and the money rows.
    auto percent = [](EventEffectDef& row) { row.unit = 1; };
    // From row 55 to 250 the percent ranges and the other-unit ranges below interlock without
    // overlap: 55, then 56 to 57, then 58 to 72, then 73 to 76 and so on. Rows that no unit pass
    // names keep unit 0.
    ForRows(55, 55, percent);
    ForRows(58, 72, percent);
    ForRows(77, 84, percent);
    ForRows(89, 92, percent);
    ForRows(97, 250, percent);
    ForRows(352, 453, percent);
    auto otherUnit = [](EventEffectDef& row) { row.unit = 3; };
    ForRows(56, 57, otherUnit);
    ForRows(73, 76, otherUnit);
    ForRows(85, 88, otherUnit);
    ForRows(93, 96, otherUnit);
    ForRows(8, 8, otherUnit);
    auto money = [](EventEffectDef& row) { row.unit = 2; };
    ForRows(0, 2, money);
    ForRows(38, 38, money);

    auto shortList = [](EventEffectDef& row) { row.shortList = 1; };
    ForRows(1, 7, shortList);
    for (int32_t index : {16, 39, 40, 43, 44, 105})
        gEffects[index].shortList = 1;
    ForRows(59, 61, shortList);
    ForRows(177, 179, shortList);

    auto timed = [](EventEffectDef& row) { row.timed = 1; };
    // The gap between the two ranges, rows 251 to 351, is a switch range and stays untimed.
    ForRows(39, 250, timed);
    ForRows(352, 453, timed);

    // Two runs of four rows with consecutive suffix texts: for n = 2, row 11 gets 2426 and row 57
    // gets 2432.
    for (int32_t n = 0; n < 4; ++n) {
        gEffects[9 + n].suffixText = 2424 + n;
        gEffects[55 + n].suffixText = 2430 + n;
    }
    gEffects[22].suffixText = 2428;
    gEffects[23].suffixText = 2429;
    gEffects[24].suffixText = 3179;
    ForRows(25, 28, [](EventEffectDef& row) { row.suffixText = 3190; });
    ForRows(59, 80, [](EventEffectDef& row) { row.suffixText = 2434; });
    ForRows(81, 96, [](EventEffectDef& row) { row.suffixText = 2435; });
    ForRows(97, 100, [](EventEffectDef& row) { row.suffixText = 2436; });
    gEffects[101].suffixText = 2437;
    gEffects[177].suffixText = 2438;

    for (const OrderKey& key : kEffectOrders)
        gEffects[key.index].order = key.order;
    // Row 503 already stands at 504 by default, so giving the others the same key puts all 111
    // placement rows in one position, and none is ranked by its class id.
    ForRows(kFirstPlacementEffect + 1, kLastPlacementEffect, [](EventEffectDef& row) { row.order = 504.0f; });
}

// Each public function of the tables calls this first, so no start-up call is needed. The flag is
// set before the building starts, so a call made during the build would return at once.
void BuildTables()
{
    if (gTablesBuilt)
        return;
    gTablesBuilt = true;
    BuildVariables();
    BuildEffects();
}

// The name field takes the text cut to 70 characters.
void SetName(char (&name)[kEventNameLength + 1], const char* text)
{
    // A null text becomes an empty name.
    CopyTextBounded(name, text ? text : "", kEventNameLength);
}

// The effect row of a type: its name, and the type's id as the bound type that makes it offered.
void NameTypeEffect(EventEffectDef& row, int32_t textNumber, const char* typeName, int32_t typeId);

// Inserts the type's name into the language text. The composition has 256 bytes of room and is cut
// only when SetName stores it, so the limit applies to the finished name, not to its parts.
void SetFormattedName(char (&name)[kEventNameLength + 1], int32_t textNumber, const char* typeName)
{
    char composed[256];
    FormatText(composed, int32_t(sizeof composed), GetText(textNumber), typeName ? typeName : "");
    SetName(name, composed);
}

// Leaves nameText alone, so FillScenarioEventDisplayNames can later put the general text back.
void NameTypeEffect(EventEffectDef& row, int32_t textNumber, const char* typeName, int32_t typeId)
{
    SetFormattedName(row.name, textNumber, typeName);
    row.typeChoice = typeId;
}

} // namespace

// Returns null for an index outside the table, so callers have to check before using the row.
const EventVariableDef* GetEventVariable(int32_t index)
{
    BuildTables();
    return index >= 0 && index < kEventVariableCount ? &gVariables[index] : nullptr;
}

// Has the same contract as GetEventVariable: the first call builds the tables, and a bad index
// gives null.
const EventEffectDef* GetEventEffect(int32_t index)
{
    BuildTables();
    return index >= 0 && index < kEventEffectCount ? &gEffects[index] : nullptr;
}

// An index outside the table yields 0, which reads as an effect without targets.
uint8_t GetEffectTargets(int32_t index)
{
    const EventEffectDef* row = GetEventEffect(index);
    return row ? row->targets : 0;
}

// Resets every row to its general text, including rows already named for a cargo, locomotive or
// building class. It therefore has to run before the three naming functions, and they have to be
// called again after each later run.
void FillScenarioEventDisplayNames()
{
    BuildTables();
    for (EventVariableDef& row : gVariables)
        SetName(row.name, GetText(row.nameText));
    // The rows of types wait for their loaders again.
    for (EventEffectDef& row : gEffects) {
        SetName(row.name, GetText(row.nameText));
        // Only bound rows go back to -1; rows that depend on no type hold 0 and keep it.
        if (row.typeChoice > 0)
            row.typeChoice = -1;
    }
}

// Names two effect rows and one variable row in each of the twelve groups. For cargo 7 the
// variable rows run from 138 in group 0 to 809 in group 11, in steps of 61.
void NameCargoEventRows(int32_t cargoId, const char* cargoName)
{
    BuildTables();
    // Id 0 is refused as well, so the first row of each range keeps its general text.
    if (cargoId < 1 || cargoId > kLastEffectCargoId)
        return;
    NameTypeEffect(gEffects[kFirstCargoEffectA + cargoId], 199, cargoName, cargoId);
    NameTypeEffect(gEffects[kFirstCargoEffectB + cargoId], 200, cargoName, cargoId);
    // A group has rows for the ids 0..60 only; a higher id would name a row of the next group.
    if (cargoId > kLastVariableCargoId)
        return;
    for (int32_t g = 0; g < kCargoVariableGroups; ++g) {
        EventVariableDef& row = gVariables[kFirstCargoVariable + kCargoVariableGroupSize * g + cargoId];
        // The row's own text number serves as the pattern, so each group words the cargo's name in
        // its own way.
        SetFormattedName(row.name, row.nameText, cargoName);
    }
}

// A building class has a single row, in the placement range. Ids outside 1 to kLastEffectClassId
// are ignored, which keeps the write inside that range.
void NameIndustryEventRow(int32_t classId, const char* className)
{
    BuildTables();
    if (classId >= 1 && classId <= kLastEffectClassId)
        NameTypeEffect(gEffects[kFirstPlacementEffect + classId], 2899, className, classId);
}

// A locomotive type has one row in each of the two locomotive ranges and no condition variables.
// Both rows get the same id, so both become bound to the type together.
void NameLocomotiveEventRows(int32_t typeId, const char* displayName)
{
    BuildTables();
    if (typeId < 1 || typeId > kLastEffectLocomotiveId)
        return;
    NameTypeEffect(gEffects[kFirstLocomotiveEffectA + typeId], 435, displayName, typeId);
    NameTypeEffect(gEffects[kFirstLocomotiveEffectB + typeId], 436, displayName, typeId);
}
