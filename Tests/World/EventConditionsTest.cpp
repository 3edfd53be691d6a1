// The conditions of scenario events: variable values for the objects given, the operators with
// highest and lowest, the joins, operands read from modifiers, the random variables on the
// synchronised generator, and event texts composed with their variables.
#include "EventFixture.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Random.h"
#include "World/EventConditions.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives the tests three shortcuts: a company with known cash, the result of a condition list, and
// a composed text. Each condition test builds its nodes with Condition(variable, operator,
// operand) and passes the objects they are evaluated for.
class EventConditionsTest : public EventFixture {
protected:
    Company& AddCompany(double cash)
    {
        Company& company = *gpdCompanyDB->GetCompany(fixture.FoundCompany(fixture.CreatePlayer(0), 100000));
        // Replaces whatever founding the company left as cash, so the tests can compare against
        // exact numbers.
        company.ledger[kStatCash][0] = cash;
        return company;
    }
    bool Holds(std::initializer_list<EventConditionFields> nodes, Territory* territory, Company* company,
               Player* player = nullptr)
    {
        ScenarioEvent& event = AddEvent(1, 0, nodes);
        // The result is stored before the events are cleared, because the condition nodes belong
        // to the event just added. Clearing then lets a test call this helper repeatedly without
        // events piling up.
        const bool holds = EvaluateConditionList(event.GetConditions(), territory, company, player,
                                                 EventRandom::Synchronised);
        gpdEventDB->ClearAll();
        return holds;
    }
    std::string Compose(const char* source, Company* company = nullptr, int32_t capacity = 800)
    {
        // Filled with a non-zero byte so that a missing terminator shows up as stray characters at
        // the end of the result. The string's own closing zero still stops the read at the
        // capacity.
        std::string out(size_t(capacity), '\x7f');
        ComposeEventText(source, out.data(), capacity, nullptr, company, nullptr);
        return out.c_str();
    }
};

TEST_F(EventConditionsTest, HighestAndLowestCompareEveryActiveCompanyAndTiesHold)
{
    // Variable 14 is the company's cash, operator 6 asks for the highest and 7 for the lowest.
    // Among 1000, 9000 and 5000, only the second company is highest and only the first is lowest.
    Company& poor = AddCompany(1000);
    Company& rich = AddCompany(9000);
    Company& middle = AddCompany(5000);
    EXPECT_TRUE(Holds({Condition(14, 6, 0)}, nullptr, &rich));
    EXPECT_FALSE(Holds({Condition(14, 6, 0)}, nullptr, &middle));
    EXPECT_TRUE(Holds({Condition(14, 7, 0)}, nullptr, &poor));
    // Now two companies share 9000. Neither is beaten by another, so the highest test holds for
    // both.
    middle.ledger[kStatCash][0] = 9000;
    EXPECT_TRUE(Holds({Condition(14, 6, 0)}, nullptr, &rich));
    EXPECT_TRUE(Holds({Condition(14, 6, 0)}, nullptr, &middle));
    // Without any object the node is false.
    EXPECT_FALSE(Holds({Condition(14, 6, 0)}, nullptr, nullptr));
}

TEST_F(EventConditionsTest, OperatorsOfNumbersAndEqualityOfYesNoVariables)
{
    // With a cash of 5000, operand 5000 satisfies operators 0 and 4 but not 1, while operand 4999
    // satisfies 2 but not 3 or 5. Operator 9 lies outside these and holds even against operand 1.
    Company& company = AddCompany(5000);
    struct Case {
        int32_t variable;
        uint8_t op;
        int32_t operand;
        bool holds;
    } const cases[] = {
        {14, 0, 5000, true}, {14, 1, 5000, false}, {14, 2, 4999, true}, {14, 3, 4999, false},
        {14, 4, 5000, true}, {14, 5, 4999, false}, {14, 9, 1, true},
        // A yes/no variable is tested for equality whatever its operator.
        {128, 2, 0, false},  {128, 2, 1, true},    {130, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds({Condition(c.variable, c.op, c.operand)}, nullptr, &company), c.holds)
            << "variable " << c.variable << " operator " << int(c.op) << " operand " << c.operand;
}

TEST_F(EventConditionsTest, JoinsCombineTheNodesInOrder)
{
    // Variables -1 and -2 serve as constants, a node that is true and one that is false, so the
    // results below depend on the joins alone.
    const EventConditionFields yes = Condition(-1, 0, 0);
    const EventConditionFields no = Condition(-2, 0, 0);
    // Takes the node by value, so yes and no keep their own join for the later lists.
    auto joined = [](EventConditionFields node, uint8_t join) {
        node.join = join;
        return node;
    };
    EXPECT_TRUE(Holds({yes}, nullptr, nullptr));
    EXPECT_FALSE(Holds({no}, nullptr, nullptr));
    // The join sits on the later node and says how it combines with the result so far: 0 needs
    // both to be true, 1 needs either.
    EXPECT_FALSE(Holds({yes, joined(no, 0)}, nullptr, nullptr));
    EXPECT_TRUE(Holds({no, joined(yes, 1)}, nullptr, nullptr));
    // The first two nodes give false under join 0, and the true node with join 2 still turns the
    // whole list true.
    EXPECT_TRUE(Holds({no, joined(no, 0), joined(yes, 2)}, nullptr, nullptr));
    EXPECT_FALSE(Holds({no, joined(yes, 7)}, nullptr, nullptr)) << "another join leaves the result";
}

TEST_F(EventConditionsTest, ValuesOfTheVariablesForTheirObjects)
{
    // Feeds variables 7 and 8 with the year and month, and variable 60 with both in one number:
    // 1903 * 100 + 6 = 190306.
    fixture.SetDate(1903, 6, 2);
    Company& company = AddCompany(2500);
    // Variable 15 reports the bonds as a debt, hence -700 in the table.
    company.ledger[kStatBonds][0] = 700;
    Player& player = *gpdPlayerDB->GetPlayer(company.chairman);
    player.cash = 1234;
    Territory& territory = AddTerritory();
    // Read back through variable 28, twelve below the entry's index. The next test pairs variable
    // 31 with entry 43 and variable 27 with entry 39 in the same way.
    session.block.modifiers[40] = 17;
    struct Case {
        int32_t variable;
        int32_t expected;
        bool withObjects;
    } const cases[] = {
        {7, 1903, false},  {8, 6, false},    {60, 190306, false}, {14, 2500, true},  {14, 0, false},
        {15, -700, true},  {4, 1234, true},  {4, 0, false},       {28, 17, false},   {45, company.id, true},
        {47, territory.id, true}, {120, 0, false}, {3, 1, true}, {127, 1, true}, {0, 0, true}, {880, 0, true},
        {-5, 0, true},     {901, 0, true},
    };
    // Rows without objects pass null for all three, which shows that a missing object yields 0:
    // variable 14 gives 2500 with the company and 0 without it.
    for (const Case& c : cases) {
        const int32_t value = c.withObjects
                                  ? EvaluateEventVariable(c.variable, &territory, &company, &player, 0, 0, 0, 0,
                                                          EventRandom::Synchronised)
                                  : EvaluateEventVariable(c.variable, nullptr, nullptr, nullptr, 0, 0, 0, 0,
                                                          EventRandom::Synchronised);
        EXPECT_EQ(value, c.expected) << "variable " << c.variable;
    }
    // Variable 48 asks whether a company of that id is in use.
    EXPECT_TRUE(Holds({Condition(48, 0, company.id)}, nullptr, nullptr));
    EXPECT_FALSE(Holds({Condition(48, 0, company.id + 1)}, nullptr, nullptr));
}

TEST_F(EventConditionsTest, AnOperandFromAModifierComesFromTheTableTheRowTargets)
{
    Company& company = AddCompany(0);
    company.modifiers[43] = 12;
    // A decoy: if the operand were read from the session's table, the company's 12 would be
    // compared with 99 and the condition would fail.
    session.block.modifiers[43] = 99;
    session.block.modifiers[39] = 5;
    EventConditionFields fromModifier = Condition(31, 0, 43);
    // With source 1 the operand 43 is the index of a modifier entry and no longer the number to
    // compare with.
    fromModifier.operandSource = 1;
    company.modifiers[43] = 12;
    EXPECT_TRUE(Holds({fromModifier}, nullptr, &company)) << "the company's entry 43 against its entry 43";
    // Row 39 targets the game: the session's entry is the operand.
    EventConditionFields counter = Condition(27, 0, 39);
    counter.operandSource = 1;
    EXPECT_TRUE(Holds({counter}, nullptr, &company));
}

TEST_F(EventConditionsTest, RandomVariablesDrawFromTheSynchronisedGeneratorInTheGame)
{
    SetSyncRandomSeed(4711);
    const int32_t first = EvaluateEventVariable(43, nullptr, nullptr, nullptr, 0, 0, 0, 0, EventRandom::Synchronised);
    SetSyncRandomSeed(4711);
    // Taken after the first draw and compared after the second, so a synchronised draw that
    // touched the free generator would be noticed.
    const int32_t state = GetFreeRandomState();
    EXPECT_EQ(EvaluateEventVariable(43, nullptr, nullptr, nullptr, 0, 0, 0, 0, EventRandom::Synchronised), first);
    EXPECT_EQ(GetFreeRandomState(), state) << "the free generator is left alone";
    // The exact number depends on the generator, so only the range is fixed: 1 to 100 for variable
    // 43 and 1 to 10000 for variable 44.
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 100);
    const int32_t big = EvaluateEventVariable(44, nullptr, nullptr, nullptr, 0, 0, 0, 0, EventRandom::Free);
    EXPECT_GE(big, 1);
    EXPECT_LE(big, 10000);
}

TEST_F(EventConditionsTest, TextsComposeTheirVariablesByFormat)
{
    fixture.SetDate(1905, 3, 1);
    Company& company = AddCompany(2500);
    std::strcpy(company.name, "Blue Line");
    // A variable is written in brackets with an optional format after two tildes. An unknown
    // variable leaves nothing behind, an unknown or empty format falls back to the plain value,
    // and a bracket that is never closed drops the rest of the text.
    struct Case {
        const char* source;
        const char* expected;
    } const cases[] = {
        {"In [Current Year]!", "In 1905!"},
        {"[Company Name] has [Company Cash~~Money]", "Blue Line has $2,500"},
        {"[Has Company~~YesNo] [Has Company~~OnOff] [Has Company]", "Yes On true"},
        {"[Misspelt] gone", " gone"},
        {"[Current Month~~Nonsense]", "3"},
        {"[Current Month~~]", "3"},
        {"Cut [Current Year", "Cut "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Compose(c.source, &company), c.expected) << c.source;
    // Without a company the name is empty.
    EXPECT_EQ(Compose("<[Company Name]>"), "<>");
}

TEST_F(EventConditionsTest, AComposedTextStopsBeforeItsCapacity)
{
    // The year supplies a value of four characters. In the last check a capacity of 8 leaves room
    // for seven, so after "abcd" the year does not fit, while "ef" still does.
    fixture.SetDate(1905, 3, 1);
    // Longer than the default capacity of 800, which holds 799 characters and the terminator.
    const std::string longText(900, 'a');
    const std::string composed = Compose(longText.c_str());
    EXPECT_EQ(composed.size(), 799u);
    // A value that no longer fits is left out and the copying goes on.
    EXPECT_EQ(Compose("abcd[Current Year]ef", nullptr, 8), "abcdef");
}

} // namespace
