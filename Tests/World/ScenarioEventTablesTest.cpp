// The condition-variable and effect tables, the rows the type loaders name, and what an event
// record tells of itself: scopes, game-ending effects, copies and the editor's checks.
#include "EventFixture.h"

#include "Engine/Core/Language.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Built on the first call and kept for the whole run, so the fixture's constructor can be handed a
// reference. The texts with %1 are the patterns from which the type loaders make row names, and
// the last five are the complaints that Validate reports.
const LanguageEntries& TableTexts()
{
    static const LanguageEntries texts = [] {
        LanguageEntries all = EventTestTexts();
        all.insert(all.end(), {{199, "Production Of %1"}, {200, "Revenue Of %1"}, {2774, "%1 Delivered"},
                               {2785, "%1 Shipped"}, {435, "%1 Available"}, {2899, "Place %1"},
                               {214, "No condition."}, {215, "Nothing happens."}, {2918, "No company."},
                               {2920, "No territory."}, {2915, "No such territory."}});
        return all;
    }();
    return texts;
}

class ScenarioEventTablesTest : public EventFixture {
protected:
    ScenarioEventTablesTest() : EventFixture(TableTexts()) {}
};

TEST_F(ScenarioEventTablesTest, VariableRowsCarryTheirKindsScopesAndOrders)
{
    // The rows from 131 on come in twelve groups of 61, and the order of a group is 130 plus its
    // number: row 131 + 61 * 2 + 5 = 258 is in group 2 and has order 132. Group 11 starts at 802
    // and ends just before row 863.
    struct Case {
        int32_t row;
        float order;
        int32_t kind;
        uint8_t scope;
        uint8_t format;
        int32_t hidden;
    } const cases[] = {
        {0, 1.0f, 1, 0, 0, 1},       {4, 5.1f, 1, 2, 2, 0},         {26, 5.0f, 1, 2, 2, 0},
        {75, 25.2f, 2, 4, 0, 0},     {124, 0.1f, 1, 0, 4, 0},       {127, 4.5f, 0, 3, 0, 0},
        {131, 130.0f, 1, 0, 0, 1},   {131 + 61 * 2 + 5, 132.0f, 1, 1, 0, 1}, {131 + 61 * 11, 141.0f, 1, 5, 0, 1},
        {863, 25.1f, 3, 0, 0, 0},    {872, 27.9f, 1, 0, 0, 0},      {880, 149.0f, 1, 0, 0, 1},
        {99, 100.0f, 1, 4, 0, 0},
    };
    for (const Case& c : cases) {
        const EventVariableDef& row = *GetEventVariable(c.row);
        EXPECT_EQ(row.id, c.row);
        EXPECT_FLOAT_EQ(row.order, c.order) << "row " << c.row;
        EXPECT_EQ(row.kind, c.kind) << "row " << c.row;
        EXPECT_EQ(row.scope, c.scope) << "row " << c.row;
        EXPECT_EQ(row.displayFormat, c.format) << "row " << c.row;
        EXPECT_EQ(row.hidden, c.hidden) << "row " << c.row;
    }
    // Both ends of the range are checked: -1 and the count itself give null, so a caller can look
    // up an unchecked index and test the result.
    EXPECT_EQ(GetEventVariable(-1), nullptr);
    EXPECT_EQ(GetEventVariable(kEventVariableCount), nullptr);
    EXPECT_STREQ(GetEventVariable(7)->name, "Current Year");
}

TEST_F(ScenarioEventTablesTest, EffectRowsCarryTheirTargetsUnitsAndTimes)
{
    // The order is mostly the row plus 1, but some rows are sorted in elsewhere: row 453 has 55.5
    // and so comes just before row 55 with 56. A typeChoice of -1 marks a row that waits for a
    // loaded type, and 0 a row that needs none.
    struct Case {
        int32_t row;
        uint8_t targets;
        uint8_t unit;
        int32_t timed;
        int32_t typeChoice;
        float order;
    } const cases[] = {
        {1, 2, 2, 0, 0, 2.0f},     {8, 8, 3, 0, 0, 9.0f},       {23, 1, 0, 0, 0, 11.2f},   {39, 8, 0, 1, 0, 40.0f},
        {55, 11, 1, 1, 0, 56.0f},  {59, 15, 1, 1, 0, 60.0f},    {105, 8, 1, 1, 0, 106.0f}, {107, 8, 1, 1, -1, 108.0f},
        {200, 15, 1, 1, -1, 201.0f}, {300, 11, 0, 0, -1, 301.0f}, {400, 11, 1, 1, -1, 401.0f}, {453, 15, 1, 1, 0, 55.5f},
        {455, 11, 0, 0, 0, 251.2f}, {510, 8, 0, 0, -1, 504.0f},
    };
    for (const Case& c : cases) {
        const EventEffectDef& row = *GetEventEffect(c.row);
        EXPECT_EQ(row.targets, c.targets) << "row " << c.row;
        EXPECT_EQ(row.unit, c.unit) << "row " << c.row;
        EXPECT_EQ(row.timed, c.timed) << "row " << c.row;
        EXPECT_EQ(row.typeChoice, c.typeChoice) << "row " << c.row;
        EXPECT_FLOAT_EQ(row.order, c.order) << "row " << c.row;
    }
    // A row outside the table has no targets, so callers get 0 here and not a null pointer.
    EXPECT_EQ(GetEffectTargets(kEventEffectCount), 0);
}

TEST_F(ScenarioEventTablesTest, TypeLoadersNameTheirRowsWithinTheGroups)
{
    // One cargo names a row in several groups: id 3 gives effect rows 109 and 183 and, among
    // others, variable rows 134 and 805. Its id also replaces the -1 in typeChoice.
    NameCargoEventRows(3, "Coal");
    EXPECT_STREQ(GetEventEffect(106 + 3)->name, "Production Of Coal");
    EXPECT_STREQ(GetEventEffect(180 + 3)->name, "Revenue Of Coal");
    EXPECT_EQ(GetEventEffect(106 + 3)->typeChoice, 3);
    EXPECT_STREQ(GetEventVariable(131 + 3)->name, "Coal Delivered");
    EXPECT_STREQ(GetEventVariable(131 + 61 * 11 + 3)->name, "Coal Shipped");
    // Cargo 62 has effect rows, but a condition group ends at cargo 60.
    const std::string nextGroup = GetEventVariable(131 + 61 + 1)->name;
    // Counted from 131, cargo 62 would land on row 193, which is cargo 1 of the next group. That
    // name was copied beforehand and must be unchanged, while the effect row 168 is still within
    // its own group.
    NameCargoEventRows(62, "Salt");
    EXPECT_STREQ(GetEventEffect(106 + 62)->name, "Production Of Salt");
    EXPECT_EQ(GetEventVariable(131 + 61 + 1)->name, nextGroup);
    NameCargoEventRows(71, "Too Many");
    EXPECT_STRNE(GetEventEffect(176)->name, "Production Of Too Many");
    // Locomotive rows are counted from 251, so id 100 has row 351. Industry rows are counted from
    // 503, so id 110 has row 613.
    NameLocomotiveEventRows(100, "Rocket");
    EXPECT_STREQ(GetEventEffect(351)->name, "Rocket Available");
    NameIndustryEventRow(110, "Mine");
    EXPECT_STREQ(GetEventEffect(613)->name, "Place Mine");
    // A name is cut to 70 characters.
    const std::string longName(100, 'x');
    NameIndustryEventRow(5, longName.c_str());
    // The limit applies to the finished name, so "Place " uses up 6 of the 70 characters.
    EXPECT_EQ(std::strlen(GetEventEffect(508)->name), 70u);
}

TEST_F(ScenarioEventTablesTest, ScopesOfConditionsAndEffects)
{
    ScenarioEvent& event = AddEvent(1, 0, {Condition(14, 0, 1), Condition(61, 0, 1)});
    // Scopes are sums of bits: 5 is 1 for a company plus 4 for a territory. The player's bit, 2,
    // is missing, so NeedsPlayer says no.
    EXPECT_EQ(event.GetConditionScope(), 5);
    EXPECT_EQ(event.NeedsCompany(), 1);
    EXPECT_EQ(event.NeedsPlayer(), 0);
    EXPECT_EQ(event.NeedsTerritory(), 1);
    event.AddCondition(Condition(-2, 0, 0));
    event.AddCondition(Condition(46, 0, 1));
    // The nodes before the one with -2 no longer count either: the scope was 5 and is now 0.
    EXPECT_EQ(event.GetConditionScope(), 0) << "a node of another negative index ends the walk";
    ScenarioEvent& all = AddEvent(2, 0, {Condition(7, 0, 1), Condition(-1, 0, 0)});
    EXPECT_EQ(all.GetConditionScope(), kScopeAll);
    // Without the company filter the event needs no company, although its scope still holds every
    // bit; the need for a player is not affected.
    all.companyFilter = 0;
    EXPECT_EQ(all.NeedsCompany(), 0);
    EXPECT_EQ(all.NeedsPlayer(), 1);
    all.generated = 1;
    EXPECT_EQ(all.GetConditionScope(), kScopeAll);

    all.AddEffect(1, Effect(55, kEffectAdd, 1));
    all.AddEffect(1, Effect(2, kEffectAdd, 1));
    EXPECT_EQ(all.GetEffectScope(1, 0), 11);
    // Row 55 has targets 11, that is 8 for the game plus 2 and 1. With the second argument set,
    // the 2 drops out because the row can act on the game alone, and 9 is left.
    EXPECT_EQ(all.GetEffectScope(1, 1), 9) << "rows that also act on the game need no object";
    EXPECT_EQ(all.HasGameEndingEffect(), 0);
    // The effect goes into the last of the four lists, so the check has to look through all of
    // them.
    all.AddEffect(3, Effect(5, kEffectSwitch, 1));
    EXPECT_EQ(all.HasGameEndingEffect(), 1);
}

TEST_F(ScenarioEventTablesTest, ACopyTakesTheListsButKeepsItsIdentity)
{
    ScenarioEvent& source = AddEvent(5, kTriggerMonthEnd, {Condition(7, 4, 1900), Condition(8, 0, 2, 1)},
                                     {Effect(39, kEffectAdd, 2)});
    source.AddEffect(3, Effect(40, kEffectSet, 9));
    std::strcpy(source.mainText, "Copied");
    source.firingCount = 4;
    // The copy starts with a condition of its own, which must be gone afterwards: the list has the
    // source's two nodes and then ends.
    ScenarioEvent& copy = AddEvent(9, kTriggerYearStart, {Condition(1, 0, 1)});
    copy.CopyFrom(source);
    EXPECT_STREQ(copy.mainText, "Copied");
    EXPECT_EQ(+copy.trigger, kTriggerMonthEnd);
    // The order key and the firing count belong to the event itself, so the key stays 9 and the
    // source's count of 4 is not taken over.
    EXPECT_EQ(+copy.orderKey, 9);
    EXPECT_EQ(+copy.firingCount, 0);
    ASSERT_NE(copy.GetConditions(), nullptr);
    EXPECT_NE(copy.GetConditions(), source.GetConditions());
    EXPECT_EQ(+copy.GetConditions()->variable, 7);
    EXPECT_EQ(+copy.GetConditions()->next->join, 1);
    EXPECT_EQ(copy.GetConditions()->next->next, nullptr);
    ASSERT_NE(copy.GetEffects(3), nullptr);
    EXPECT_EQ(+copy.GetEffects(3)->value, 9);
    // Freeing the source leaves the copy's lists.
    gpdEventDB->RemoveRecord(gpdEventDB->IdAt(0, 0));
    EXPECT_EQ(+copy.GetEffects(0)->value, 2);
}

TEST_F(ScenarioEventTablesTest, ValidationReportsWhatTheEditorMustMend)
{
    ScenarioEvent& empty = AddEvent(1, 0, {});
    char report[256];
    // Validate returns 1 only when it has nothing to report. All complaints are joined into one
    // text, and a later call starts the report afresh.
    EXPECT_EQ(empty.Validate(report, int32_t(sizeof report)), 0);
    EXPECT_STREQ(report, "No condition.  Nothing happens.");
    ScenarioEvent& needs = AddEvent(2, 0, {Condition(7, 0, 1900)}, {Effect(2, kEffectAdd, 5), Effect(51, kEffectAdd, 1)});
    EXPECT_EQ(needs.Validate(report, int32_t(sizeof report)), 0);
    EXPECT_STREQ(report, "No company.No territory.");
    needs.listTargets[0] = 2;
    // A caller that wants only the verdict may pass a null report of size 0.
    EXPECT_EQ(needs.Validate(nullptr, 0), 0);
    ScenarioEvent& route = AddEvent(3, 0, {Condition(75, 0, 1)}, {Effect(39, kEffectAdd, 1)});
    // Parameter 1 of row 75 is a territory id, and no territory has 77. Setting the id of a real
    // one is enough to make the event valid and the report empty.
    route.GetConditions()->parameter1 = 77;
    EXPECT_EQ(route.Validate(report, int32_t(sizeof report)), 0);
    EXPECT_STREQ(report, "No such territory.");
    route.GetConditions()->parameter1 = AddTerritory().id;
    EXPECT_EQ(route.Validate(report, int32_t(sizeof report)), 1);
    EXPECT_STREQ(report, "");
}

TEST_F(ScenarioEventTablesTest, NodesAreUnlinkedOneByOneAndTheConditionsFreedAlone)
{
    ScenarioEvent& event = AddEvent(1, kTriggerMonthEnd, {Condition(7, 0, 1), Condition(8, 0, 2), Condition(9, 0, 3)},
                                    {Effect(39, kEffectAdd, 1), Effect(40, kEffectAdd, 2)});
    ScenarioEvent& other = AddEvent(2, kTriggerMonthEnd, {Condition(7, 0, 9)});
    // A node of another event's list is not this event's to free.
    event.RemoveCondition(other.GetConditions());
    ASSERT_NE(other.GetConditions(), nullptr);
    // The values run 1, 2, 3. Taking out the middle node must link 1 to 3, and taking out the
    // first must then make 3 the head.
    event.RemoveCondition(event.GetConditions()->next);
    ASSERT_NE(event.GetConditions()->next, nullptr);
    EXPECT_EQ(+event.GetConditions()->next->value, 3) << "the middle node is gone";
    EXPECT_EQ(event.GetConditions()->next->next, nullptr);
    event.RemoveCondition(event.GetConditions());
    EXPECT_EQ(+event.GetConditions()->value, 3) << "the first node is gone";
    event.RemoveEffect(0, event.GetEffects(0)->next);
    EXPECT_EQ(event.GetEffects(0)->next, nullptr);
    // Effect lists are numbered 0 to 3, so the call with 4 must do nothing, even with a node that
    // exists in list 0.
    event.RemoveEffect(4, event.GetEffects(0));
    EXPECT_NE(event.GetEffects(0), nullptr) << "no list 4";
    event.FreeConditions();
    EXPECT_EQ(event.GetConditions(), nullptr);
    EXPECT_EQ(+event.GetEffects(0)->value, 1) << "the effects stay";
    // Adding after FreeConditions must start a new list, which works only if the freed head was
    // reset to null.
    event.AddCondition(Condition(7, 0, 5));
    EXPECT_EQ(+event.GetConditions()->value, 5);
}

TEST_F(ScenarioEventTablesTest, AMoveSwapsNeighboursInTheEvaluationOrderAndRenumbersIt)
{
    // Keys as a file may hold them: apart by more than one, two of them equal.
    const int32_t a = gpdEventDB->AddEvent("A", 0);
    const int32_t b = gpdEventDB->AddEvent("B", 5);
    const int32_t c = gpdEventDB->AddEvent("C", 5);
    const int32_t d = gpdEventDB->AddEvent("D", 9);
    // Reads the names by index 2, the evaluation order sorted by order key, so "ACBD" means that A
    // is evaluated first.
    auto order = [] {
        std::string names;
        for (int32_t n = 0; n < gpdEventDB->Count(); ++n)
            names += gpdEventDB->GetAtPosition(n, 2)->name;
        return names;
    };
    struct Case {
        int32_t id;
        int32_t step;
        bool moved;
        const char* order;
    };
    // Each case starts from the order the last one left. B and C share key 5, so swapping their
    // keys alone would change nothing, and the first case depends on the renumbering. Moves past
    // either end, steps other than one place and unknown ids return false and leave the order as
    // it is.
    for (const Case c0 : {Case{c, -1, true, "ACBD"}, Case{b, 1, true, "ACDB"}, Case{a, -1, false, "ACDB"},
                          Case{b, 1, false, "ACDB"}, Case{a, 1, true, "CADB"}, Case{d, 2, false, "CADB"},
                          Case{99, 1, false, "CADB"}}) {
        EXPECT_EQ(gpdEventDB->MoveInOrder(c0.id, c0.step), c0.moved) << c0.order;
        EXPECT_EQ(order(), c0.order);
    }
    for (int32_t n = 0; n < gpdEventDB->Count(); ++n)
        EXPECT_EQ(+gpdEventDB->GetAtPosition(n, 2)->orderKey, n) << "the order keys follow the places";
}

} // namespace
