// The effects of scenario events: the target selectors, cash, modifier entries with their stamps,
// the special rows (economy, track allowance, end of the game, the local player), the rows that
// take 0 as -1, and the reversal events of timed effects.
#include "EventFixture.h"

#include "Economy/BuildingDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/GameDate.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "Rail/TrainDB.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Drives effect lists directly, mostly through Apply, and reads the changed objects back from the
// databases. The effects are written as Effect(row, operation, value), with optional years and
// months for effects that run out.
class EventEffectsTest : public EventFixture {
protected:
    // An event with one effect in list 0 under the selector; the list applied for the objects.
    ScenarioEvent& Apply(uint8_t selector, EventEffectFields effect, Territory* territory = nullptr,
                         Company* company = nullptr, Player* player = nullptr, int32_t stamped = 0)
    {
        // The trigger and condition play no part in the direct call below, since the list is
        // applied without firing the event. The event is handed back so that a test can apply
        // another of its lists.
        ScenarioEvent& event = AddEvent(50, kTriggerMonthStart, {Condition(-1, 0, 0)}, {effect});
        event.listTargets[0] = selector;
        event.listStamps[0] = stamped;
        event.ApplyEffectList(territory, company, player, 0);
        return event;
    }
    Company& AddCompany(int32_t human)
    {
        // The human argument goes to the chairman, which is what lets a selector tell companies of
        // human and computer players apart.
        return *gpdCompanyDB->GetCompany(fixture.FoundCompany(fixture.CreatePlayer(human), 100000));
    }
    // The territory over cells 4..6 x 4..6 of a 20 x 20 corner of the map, none elsewhere.
    void PaintTerritoryBlock(const Territory& territory)
    {
        // Cells outside the block are written too, with 0, so a position such as 9.5 is known to
        // lie in no territory while 6.5 falls into cell 6.
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                gptGameMap->SetTerritoryIdAt(x, y, x >= 4 && x < 7 && y >= 4 && y < 7 ? territory.id : 0);
    }
};

TEST_F(EventEffectsTest, EveryCompanySelectorPaysEachChairmanOnce)
{
    Company& a = AddCompany(1);
    Company& b = AddCompany(0);
    Player& chairA = *gpdPlayerDB->GetPlayer(a.chairman);
    Player& chairB = *gpdPlayerDB->GetPlayer(b.chairman);
    // One starting amount serves for both chairmen, which relies on new players being created with
    // equal cash.
    const double before = chairA.cash;
    // Selector 2 reaches both companies, and row 1 pays the chairman's own cash. Row 2, used
    // further down, changes the company's cash instead.
    Apply(2, Effect(1, kEffectAdd, 500));
    EXPECT_DOUBLE_EQ(chairA.cash, before + 500);
    EXPECT_DOUBLE_EQ(chairB.cash, before + 500);
    // Human and computer chairmen apart; set replaces the cash.
    Apply(3, Effect(1, kEffectSet, 7));
    EXPECT_DOUBLE_EQ(chairA.cash, 7);
    EXPECT_DOUBLE_EQ(chairB.cash, before + 500);
    // Selector 4 is the computer side, so the human chairman's company must not end up with 42.
    Apply(4, Effect(2, kEffectSet, 42));
    EXPECT_DOUBLE_EQ(b.GetCash(), 42);
    EXPECT_NE(a.GetCash(), 42);
}

TEST_F(EventEffectsTest, SelectorsChooseTheirObjects)
{
    Company& company = AddCompany(1);
    Player& chairman = *gpdPlayerDB->GetPlayer(company.chairman);
    // A player without a company, so that selector 8 is shown to reach players directly.
    Player& computer = *gpdPlayerDB->GetPlayer(fixture.CreatePlayer(0));
    Territory& first = AddTerritory();
    Territory& second = AddTerritory();
    // Row 51 is a territory counter, row 47 a player counter.
    Apply(5, Effect(51, kEffectAdd, 2));
    // With no territory named in the event, selector 5 covers both territories.
    EXPECT_EQ(+first.modifiers[51], 2);
    EXPECT_EQ(+second.modifiers[51], 2);
    ScenarioEvent& one = AddEvent(51, kTriggerMonthStart, {Condition(-1, 0, 0)}, {Effect(51, kEffectAdd, 3)});
    one.listTargets[0] = 5;
    // Naming a territory narrows selector 5 to it: the second goes from 2 to 5 and the first stays
    // at 2.
    one.listTerritories[0] = second.id;
    EXPECT_EQ(one.ApplyEffectList(nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(+first.modifiers[51], 2);
    EXPECT_EQ(+second.modifiers[51], 5);
    Apply(8, Effect(47, kEffectAdd, 4));
    EXPECT_EQ(+computer.modifiers[47], 4);
    // Selector 8 picks computer players, so the human chairman's counter is untouched until
    // selector 7 sets it to 9.
    EXPECT_EQ(+chairman.modifiers[47], 0);
    Apply(7, Effect(47, kEffectSet, 9));
    EXPECT_EQ(+chairman.modifiers[47], 9);
    // Selector 0 takes the firing objects: the company first where the row targets companies.
    Apply(0, Effect(43, kEffectAdd, 6), &first, &company, &chairman);
    EXPECT_EQ(+company.modifiers[43], 6);
    // Selectors above 8 choose nothing, and an empty list does nothing.
    ScenarioEvent& none = Apply(9, Effect(43, kEffectAdd, 6), nullptr, &company);
    // Still 6, where another application would have made it 12.
    EXPECT_EQ(+company.modifiers[43], 6);
    // Only list 0 was filled, so applying list 1 finds no effect and returns 0.
    EXPECT_EQ(none.ApplyEffectList(nullptr, &company, nullptr, 1), 0);
}

TEST_F(EventEffectsTest, AStampedEffectChangesAnEntryOncePerGameMinute)
{
    // Row 39 lives in the session, so selector 2 applies it to the same entry once for each of
    // these three companies. Stamped, that adds 5 in all; unstamped, it adds 3 * 5 and takes the
    // entry from 5 to 20.
    AddCompany(0);
    AddCompany(0);
    AddCompany(1);
    Apply(2, Effect(39, kEffectAdd, 5), nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(+session.block.modifiers[39], 5);
    Apply(2, Effect(39, kEffectAdd, 5));
    EXPECT_EQ(+session.block.modifiers[39], 20) << "without the stamp each company adds";
    // Moves to a new game minute, so the stamp left by the first application no longer blocks the
    // entry and 20 becomes 25.
    session.AdvanceMinutes(1);
    Apply(2, Effect(39, kEffectAdd, 5), nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(+session.block.modifiers[39], 25);
}

TEST_F(EventEffectsTest, SwitchRowsTakeZeroAsMinusOne)
{
    // A switch stores -1 for off, which keeps it apart from an entry that holds 0.
    Apply(1, Effect(251 + 4, kEffectSwitch, 0));
    EXPECT_EQ(+session.block.modifiers[255], -1);
    Apply(1, Effect(455, kEffectSwitch, 0));
    EXPECT_EQ(+session.block.modifiers[455], -1);
    // Row 108 is an ordinary addition, so its 0 stays 0.
    Apply(1, Effect(106 + 2, kEffectAdd, 0));
    EXPECT_EQ(+session.block.modifiers[108], 0);
}

TEST_F(EventEffectsTest, SpecialRowsOfTheGameAndTheCompany)
{
    Company& company = AddCompany(1);
    session.block.economyState = 2;
    Apply(1, Effect(8, kEffectAdd, 1));
    EXPECT_EQ(+session.block.economyState, 3);
    // 3 + 5 would be 8 and is cut to 4.
    Apply(1, Effect(8, kEffectAdd, 5));
    EXPECT_EQ(+session.block.economyState, 4) << "the state stays within 0..4";
    Apply(1, Effect(8, kEffectSet, -1));
    EXPECT_EQ(+session.block.economyState, 4) << "a negative state is not set";
    Apply(1, Effect(8, kEffectSet, 0));
    EXPECT_EQ(+session.block.economyState, 0);

    // Switched on before row 16 is tried, so the company's track allowance is in force for the
    // checks below.
    session.block.flags[kFlagTrackAllowance] = 1;
    Apply(2, Effect(16, kEffectSet, 30));
    EXPECT_EQ(+company.trackAllowance, 30);
    // 30 - 50 stops at 0. The shortfall is not remembered, which is why adding 8 next gives 8 and
    // not -12.
    Apply(2, Effect(16, kEffectAdd, -50));
    EXPECT_EQ(+company.trackAllowance, 0);
    Apply(2, Effect(16, kEffectAdd, 8));
    EXPECT_EQ(+company.trackAllowance, 8);

    Territory& territory = AddTerritory();
    // Row 3 needs both firing objects: the territory to open and the company that may then build
    // in it.
    Apply(0, Effect(3, kEffectSwitch, 1), &territory, &company);
    EXPECT_TRUE(company.CanBuildInTerritory(territory.id));
}

TEST_F(EventEffectsTest, EndOfGameRowsSetTheOutcomeOnce)
{
    struct Case {
        int32_t row;
        int32_t outcome;
    } const cases[] = {{4, 2}, {5, 3}, {6, 4}, {7, 1}};
    for (const Case& c : cases) {
        // An outcome already set is kept, so each row has to start again from 0.
        session.block.outcome = 0;
        // Leftover text that must be gone afterwards, which proves that setting the outcome clears
        // it.
        std::strcpy(session.block.resultText, "old");
        Apply(1, Effect(c.row, kEffectSwitch, 1));
        EXPECT_EQ(+session.block.outcome, c.outcome) << "row " << c.row;
        EXPECT_EQ(+session.block.outcomeMinute, session.GetMinutes());
        EXPECT_STREQ(session.block.resultText, "");
        // Picks a row that leads to a different outcome, 4 after row 7 and 7 after the others, so
        // that an overwrite would be seen.
        Apply(1, Effect(c.row == 7 ? 4 : 7, kEffectSwitch, 1));
        EXPECT_EQ(+session.block.outcome, c.outcome) << "an outcome stays";
    }
}

TEST_F(EventEffectsTest, APlayerBecomesTheLocalPlayer)
{
    const int32_t local = fixture.CreatePlayer(1);
    session.SetCurrentPlayer(local);
    Player& other = *gpdPlayerDB->GetPlayer(fixture.CreatePlayer(0));
    // Row 24 moves control as a whole: the current player id changes, the new player becomes human
    // and the former one stops being human.
    Apply(0, Effect(24, kEffectSwitch, 1), nullptr, nullptr, &other);
    EXPECT_EQ(session.GetCurrentPlayerId(), +other.id);
    EXPECT_EQ(+other.human, 1);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(local)->human, 0);
    // Row 14 takes the player out of the game by clearing the active mark, while the record can
    // still be read.
    Apply(0, Effect(14, kEffectSwitch, 1), nullptr, nullptr, &other);
    EXPECT_EQ(+other.active, 0);
}

TEST_F(EventEffectsTest, ATimedEffectIsRevertedByAGeneratedEvent)
{
    Company& company = AddCompany(1);
    // The delay is added to the current date in 1900 and whole years are carried over. November
    // plus 14 months is month 25, which gives January 1902; May plus one year and two months gives
    // July 1901. Day 20 leads to a reversal at a month end, day 3 to one at a month start.
    struct Case {
        int32_t day;
        int32_t month;
        int32_t years;
        int32_t months;
        uint8_t trigger;
        int32_t year;
        int32_t untilMonth;
    } const cases[] = {
        {20, 11, 0, 14, kTriggerMonthEnd, 1902, 1},
        {3, 5, 1, 2, kTriggerMonthStart, 1901, 7},
        {13, 12, -1, 1, kTriggerMonthStart, 1900, 1},
    };
    for (const Case& c : cases) {
        // Without this the events of the earlier rows would stay, and the count of 2 below would
        // not mean one event and its reversal.
        gpdEventDB->ClearAll();
        fixture.SetDate(1900, c.month, c.day);
        ScenarioEvent& event = Apply(0, Effect(43, kEffectAdd, 25, c.years, c.months), nullptr, &company);
        event.gameMode = 1;
        ASSERT_EQ(gpdEventDB->Count(), 2);
        const ScenarioEvent& reversal = *gpdEventDB->GetAtPosition(1, 0);
        EXPECT_EQ(+reversal.trigger, c.trigger) << "day " << c.day;
        EXPECT_EQ(+reversal.generated, 1);
        EXPECT_EQ(+reversal.once, 1);
        EXPECT_EQ(+reversal.orderKey, 2);
        // The reversal is tied to the very company the effect was applied to, and to its chairman,
        // so it cannot undo the change for anyone else.
        EXPECT_EQ(+reversal.companyFilter, kFilterOne);
        EXPECT_EQ(+reversal.companyId, +company.id);
        EXPECT_EQ(+reversal.playerFilter, kFilterOne);
        EXPECT_EQ(+reversal.playerId, +company.chairman);
        EXPECT_EQ(+reversal.territoryFilter, kTerritoryFilterNone);
        EXPECT_EQ(+reversal.listStamps[0], 1);
        const EventCondition* year = reversal.GetConditions();
        // These two stop the test before a missing node is dereferenced.
        ASSERT_NE(year, nullptr);
        ASSERT_NE(year->next, nullptr);
        // The first node compares the year and the second the month, using the variables 7 and 8.
        EXPECT_EQ(+year->variable, 7);
        EXPECT_EQ(+year->op, 4);
        EXPECT_EQ(+year->value, c.year);
        EXPECT_EQ(+year->join, 2);
        EXPECT_EQ(+year->next->variable, 8);
        EXPECT_EQ(+year->next->value, c.untilMonth);
        EXPECT_EQ(+year->next->join, 0);
        const EventEffect* undo = reversal.GetEffects(0);
        ASSERT_NE(undo, nullptr);
        // An addition is undone by adding the opposite, so 25 becomes -25.
        EXPECT_EQ(+undo->value, -25);
        // Minus one in both fields leaves the undo without a delay of its own.
        EXPECT_EQ(+undo->delayYears, -1);
        EXPECT_EQ(+undo->delayMonths, -1);
    }
    // A switch is reverted with 1 for a value that was not 0.
    gpdEventDB->ClearAll();
    Apply(1, Effect(454, kEffectSwitch, 5, 0, 1));
    EXPECT_EQ(+gpdEventDB->GetAtPosition(1, 0)->GetEffects(0)->value, 1);
}

TEST_F(EventEffectsTest, TheReversalAddsBackAtTheFirstMonthBoundaryAfterTheDelay)
{
    fixture.SetDate(1900, 2, 5);
    // Applied on 5 February with a delay of one month, so the reversal waits for March.
    Apply(1, Effect(40, kEffectAdd, 25, -1, 1));
    EXPECT_EQ(+session.block.modifiers[40], 25);
    // The date is still in February, so the reversal's date conditions fail and the entry keeps
    // its 25.
    gpdEventDB->FireTrigger(kTriggerMonthStart);
    EXPECT_EQ(+session.block.modifiers[40], 25) << "March has not come";
    fixture.SetDate(1900, 3, 1);
    gpdEventDB->FireTrigger(kTriggerMonthStart);
    EXPECT_EQ(+session.block.modifiers[40], 0);
    // The conditions still hold in March. A reversal that fired again would take the entry to -25.
    gpdEventDB->FireTrigger(kTriggerMonthStart);
    EXPECT_EQ(+session.block.modifiers[40], 0) << "the reversal fires once";
}

} // namespace

namespace {

TEST_F(EventEffectsTest, TransfersAndRemovalsOfBuildingsAndTrainsEverywhere)
{
    Company& taker = AddCompany(1);
    Company& loser = AddCompany(0);
    const int32_t station = fixture.AddBuilding(0, loser.id);
    // A station id is what marks this building as a station, which row 12 passes over and row 11
    // takes.
    gpdBuildingDB->GetBuilding(station)->stationId = 1;
    const int32_t plant = fixture.AddBuilding(0, loser.id);
    const int32_t site = fixture.AddBuilding(0, loser.id);
    // State 0 marks the site as not yet built, so it stays with its owner when the finished plant
    // changes hands.
    gpdBuildingDB->GetBuilding(site)->buildState = 0;
    // Row 12: every built building but the stations.
    Apply(0, Effect(12, kEffectSwitch, 1), nullptr, &taker);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(plant)->ownerCompany, +taker.id);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(station)->ownerCompany, +loser.id);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(site)->ownerCompany, +loser.id);
    Apply(0, Effect(11, kEffectSwitch, 1), nullptr, &taker);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(station)->ownerCompany, +taker.id);

    const int32_t train = fixture.AddTrain(loser.id);
    // Without a territory, row 23 hands over trains wherever they are.
    Apply(0, Effect(23, kEffectSwitch, 1), nullptr, &taker);
    EXPECT_EQ(+gpdTrainDB->GetTrain(train)->ownerCompany, +taker.id);
    // Row 15 removes the trains of the company given; row 19 too.
    const int32_t kept = fixture.AddTrain(loser.id);
    // The first train went to the taker through row 23 and is removed here; the second still
    // belongs to the loser and survives until row 19 is applied for that company.
    Apply(0, Effect(15, kEffectSwitch, 1), nullptr, &taker);
    EXPECT_EQ(gpdTrainDB->GetTrain(train), nullptr);
    EXPECT_NE(gpdTrainDB->GetTrain(kept), nullptr);
    Apply(0, Effect(19, kEffectSwitch, 1), nullptr, &loser);
    EXPECT_EQ(gpdTrainDB->GetTrain(kept), nullptr);
}

// With a territory the train effects take the trains whose head car (rows 23, 19: or tail car)
// stands in it.
TEST_F(EventEffectsTest, TrainEffectsInATerritoryTakeTheTrainsStandingThere)
{
    Territory& territory = AddTerritory();
    PaintTerritoryBlock(territory);
    Company& taker = AddCompany(1);
    Company& loser = AddCompany(0);
    // A train of two car records: its head at (hx, hy), its tail at (tx, ty).
    auto train = [&](float hx, float hy, float tx, float ty) {
        // The train is created first because both car records carry its id; their own ids are then
        // written back as its head and tail.
        const int32_t id = fixture.AddTrain(loser.id);
        RailCar car;
        std::memset(&car, 0, sizeof car);
        car.train = id;
        // Neither record is linked to a neighbour, so only headCar and tailCar tie the two to the
        // train.
        car.previousCar = car.nextCar = -1;
        car.x = hx;
        car.y = hy;
        const int32_t head = gpdCarDB->AddRecord(&car, CarDB::kRecordSize, 0, 0);
        car.x = tx;
        car.y = ty;
        const int32_t tail = gpdCarDB->AddRecord(&car, CarDB::kRecordSize, 0, 0);
        Train& t = *gpdTrainDB->GetTrain(id);
        t.headCar = head;
        t.tailCar = tail;
        return id;
    };
    const int32_t inside = train(5.5f, 5.5f, 5.2f, 5.5f);
    // Only the tail, in cell 6, lies in the block; the head at 9.5 is outside. This is the train
    // that tells the rows apart.
    const int32_t tailInside = train(9.5f, 5.5f, 6.5f, 5.5f);
    const int32_t outside = train(12.5f, 12.5f, 12.0f, 12.5f);
    // Row 23 accepts either end, so the train with only its tail inside changes hands too.
    Apply(0, Effect(23, kEffectSwitch, 1), &territory, &taker);
    EXPECT_EQ(+gpdTrainDB->GetTrain(inside)->ownerCompany, +taker.id);
    EXPECT_EQ(+gpdTrainDB->GetTrain(tailInside)->ownerCompany, +taker.id);
    EXPECT_EQ(+gpdTrainDB->GetTrain(outside)->ownerCompany, +loser.id);
    // Row 15 asks for the head car only.
    Apply(0, Effect(15, kEffectSwitch, 1), &territory, nullptr);
    // With no company given, row 15 removed this train although it already belonged to the taker.
    EXPECT_EQ(gpdTrainDB->GetTrain(inside), nullptr);
    EXPECT_NE(gpdTrainDB->GetTrain(tailInside), nullptr);
    // Row 19 looks at the tail as well and so removes the train that row 15 left standing.
    Apply(0, Effect(19, kEffectSwitch, 1), &territory, &taker);
    EXPECT_EQ(gpdTrainDB->GetTrain(tailInside), nullptr);
    EXPECT_NE(gpdTrainDB->GetTrain(outside), nullptr);
}

// Row 10 in a territory: the committed pieces there become the company's, and so do their lines;
// track elsewhere and provisional pieces stay.
TEST_F(EventEffectsTest, ATransferOfTrackHandsOverItsLines)
{
    Company& taker = AddCompany(1);
    Company& loser = AddCompany(0);
    Territory& territory = AddTerritory();
    PaintTerritoryBlock(territory);
    // The pieces start as the loser's single track, and only position and state vary between them.
    const auto lay = [&](float x, float y, int32_t state) {
        return gpdTrackDB->AddPiece(x, y, 0.0f, state, loser.id, kTrackStyleSingle, 1);
    };
    const int32_t inside = lay(5.0f, 5.0f, kTrackCommitted);
    const int32_t outside = lay(10.0f, 10.0f, kTrackCommitted);
    // Lies inside the block, so it is the provisional state alone that keeps it from being
    // transferred.
    const int32_t provisional = lay(5.5f, 5.5f, kTrackProvisional);
    for (int32_t piece : {inside, outside})
        ASSERT_GT(gpdTrackLineDB->BuildLineFrom(piece), 0);
    // Read only after the lines have been built, since building them is what gives the pieces
    // their line.
    const int32_t insideLine = gpdTrackDB->GetPiece(inside)->line;
    const int32_t outsideLine = gpdTrackDB->GetPiece(outside)->line;
    ASSERT_EQ(+gpdTrackLineDB->GetLine(insideLine)->owner, +loser.id);

    Apply(0, Effect(10, kEffectSwitch, 1), &territory, &taker);
    EXPECT_EQ(+gpdTrackDB->GetPiece(inside)->owner, +taker.id);
    // The line has an owner of its own, which has to follow its pieces or the two would disagree.
    EXPECT_EQ(+gpdTrackLineDB->GetLine(insideLine)->owner, +taker.id);
    EXPECT_EQ(+gpdTrackDB->GetPiece(outside)->owner, +loser.id);
    EXPECT_EQ(+gpdTrackLineDB->GetLine(outsideLine)->owner, +loser.id);
    EXPECT_EQ(+gpdTrackDB->GetPiece(provisional)->owner, +loser.id);
    // Everywhere: the rest follows.
    Apply(0, Effect(10, kEffectSwitch, 1), nullptr, &taker);
    EXPECT_EQ(+gpdTrackLineDB->GetLine(outsideLine)->owner, +taker.id);
}

TEST_F(EventEffectsTest, ADemolitionOfTrackTakesTheCompanysCommittedPiecesWithTheirStructureRuns)
{
    Company& owner = AddCompany(1);
    Company& other = AddCompany(0);
    Territory& territory = AddTerritory();
    PaintTerritoryBlock(territory);
    const auto lay = [&](float x, float y, int32_t state, const Company& company) {
        return gpdTrackDB->AddPiece(x, y, 0.0f, state, company.id, kTrackStyleSingle, 1);
    };
    const int32_t inside = lay(5.0f, 5.0f, kTrackCommitted, owner);
    // Inside the territory but owned by the other company, so it must survive.
    const int32_t foreign = lay(5.0f, 6.0f, kTrackCommitted, other);
    // Also inside and of the right company, but not committed, so it must survive as well.
    const int32_t provisional = lay(5.5f, 4.5f, kTrackProvisional, owner);
    const int32_t outside = lay(10.0f, 10.0f, kTrackCommitted, owner);
    // A bridge from inside the territory to beyond its border, with plain track after it.
    std::vector<int32_t> bridge;
    for (int32_t n = 0; n < 6; ++n) {
        // The pieces run east in steps of 0.362: the first two, at 6.3 and 6.662, lie in cell 6,
        // and from 7.024 on they are past the border.
        bridge.push_back(lay(6.3f + 0.362f * float(n), 5.5f, kTrackCommitted, owner));
        // Each piece is joined to the one before it, so the bridge can be followed as one run
        // across the border.
        if (n > 0) {
            ASSERT_TRUE(gpdTrackDB->ConnectPieces(bridge[size_t(n) - 1], bridge[size_t(n)], false, false));
        }
        // The sixth piece stays plain track and marks where the structure run ends.
        if (n < 5)
            gpdTrackDB->GetPiece(bridge.back())->structureKind = kTrackBridge;
    }
    // Confirms the layout before the demolition: the bridge has to begin inside the territory and
    // end outside, or the test would prove nothing.
    ASSERT_EQ(gpdTrackDB->GetPiece(bridge[0])->GetCellCode(), territory.id);
    ASSERT_NE(gpdTrackDB->GetPiece(bridge[4])->GetCellCode(), territory.id);

    Apply(0, Effect(18, kEffectSwitch, 1), &territory, &owner);
    // The last three bridge pieces stand outside the territory and go all the same, because a
    // structure is removed as a whole once part of it is taken.
    for (int32_t gone : {inside, bridge[0], bridge[1], bridge[2], bridge[3], bridge[4]})
        EXPECT_EQ(gpdTrackDB->GetPiece(gone), nullptr) << gone;
    for (int32_t kept : {foreign, provisional, outside, bridge[5]})
        EXPECT_NE(gpdTrackDB->GetPiece(kept), nullptr) << kept;
    // The plain piece next to the demolished bridge must not be left selected.
    EXPECT_FALSE(gpdTrackDB->GetPiece(bridge[5])->IsSelected());
}

} // namespace
