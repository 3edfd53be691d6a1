// Scenario events on a running session: a scenario that fires on its ticks, changes modifiers and
// cash, reverts a timed effect and ends the game; the evaluation over territories, companies and
// players; the once flag, choice dialogs and their re-check pass; the ledger's texts.
#include "EventFixture.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Engine/Core/GameDate.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"
#include "World/MessageTicker.h"
#include "World/TerritoryDB.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The helpers act on the live session and on the global databases, so a test reads the state its
// own firings left behind.
class ScenarioEventTest : public EventFixture {
protected:
    // Runs the clock over the last minute of the month: its end-of-month and new-month triggers.
    void EndMonth(int32_t year, int32_t month)
    {
        // A month ends with day 28 here. Jumping to its last minute and advancing by one crosses
        // the boundary, so EndMonth(1900, 3) runs March's end and then April's start.
        session.SetClock(GetGameMinutes(year, month, 28, 23, 59));
        session.AdvanceTime(1, 0);
    }
    // An event whose always-true node brings no territory, company or player into play.
    static ScenarioEvent& Unscoped(ScenarioEvent& event)
    {
        // The value that selects nothing differs by filter: 0 leaves out every company, whereas
        // for territories 0 admits them all and 99 matches none.
        event.companyFilter = 0;
        event.playerFilter = 0;
        event.territoryFilter = 99;
        return event;
    }
    int32_t CountTickerKind(int32_t kind) const
    {
        int32_t count = 0;
        for (int32_t n = 0; n < gptMessageTicker->Count(); ++n) {
            // Positions are mapped to ids first, because the ticker looks its messages up by id.
            const auto* message = static_cast<const TickerMessage*>(gptMessageTicker->GetById(gptMessageTicker->IdAt(n, 0)));
            // The conditional covers the whole && expression, so a position without a message adds
            // 0 instead of being dereferenced.
            count += message && message->kind == kind ? 1 : 0;
        }
        return count;
    }
};

// Follows three linked events over two month changes. Event 1 raises the counter and creates its
// own reversal, event 2 pays one company, and event 3 watches the counter. The references to
// events are used across later additions, so the database has to keep its events in place.
TEST_F(ScenarioEventTest, AScenarioFiresChangesRevertsEndsTheGameAndSurvivesSaveAndLoad)
{
    const int32_t chairman = fixture.CreatePlayer(1);
    const int32_t companyId = fixture.FoundCompany(chairman, 100000);
    Company& company = *gpdCompanyDB->GetCompany(companyId);
    // A like company without the grant pays the same monthly costs.
    Company& other = *gpdCompanyDB->GetCompany(fixture.FoundCompany(fixture.CreatePlayer(0), 100000, "Other Lines"));
    session.SetCurrentPlayer(chairman);

    // In April the session's counter rises by 25 for a month.
    ScenarioEvent& counter = AddEvent(1, kTriggerMonthStart, {Condition(8, 0, 4)}, {Effect(39, kEffectAdd, 25, 0, 1)});
    // Target 1 sends effect list 0 to the session's own modifiers. The grant below leaves the
    // target as it is, and its changes land on the company.
    counter.listTargets[0] = 1;
    // Every company gets cash and its own counter once.
    ScenarioEvent& grant = AddEvent(2, kTriggerMonthStart, {Condition(128, 0, 1)},
                                    {Effect(2, kEffectAdd, 5000), Effect(43, kEffectAdd, 7)});
    grant.once = 1;
    // Filter 99 picks the single company named by companyId, which leaves the other company as the
    // control for the cash comparison.
    grant.companyFilter = 99;
    grant.companyId = companyId;
    // The game is won once the counter reaches 25 at a month's end.
    AddEvent(3, kTriggerMonthEnd, {Condition(27, 4, 25)}, {Effect(6, kEffectSwitch, 1)});

    fixture.SetDate(1900, 3, 5);
    // Cash is compared as a difference of differences. If both companies pay X in monthly costs,
    // (5000 - X) - (-X) leaves exactly 5000.
    const double cashBefore = company.GetCash();
    const double otherBefore = other.GetCash();
    // March's end is evaluated while the counter is still 0, so event 3 does not hold. April's
    // start then adds the 25, which is why the outcome is still 0 below.
    EndMonth(1900, 3);
    // The unary plus passes a promoted copy, so the macro's reference parameters do not bind to
    // the field itself and a byte-sized value prints as a number.
    EXPECT_EQ(+session.block.modifiers[39], 25);
    EXPECT_DOUBLE_EQ((company.GetCash() - cashBefore) - (other.GetCash() - otherBefore), 5000.0);
    EXPECT_EQ(+other.modifiers[43], 0);
    EXPECT_EQ(+company.modifiers[43], 7);
    EXPECT_EQ(+grant.done, 1);
    // Three events were added and the fourth is generated. The assertion stops the test before
    // position 3 is dereferenced in vain.
    ASSERT_EQ(gpdEventDB->Count(), 4) << "the timed effect has its reversal";
    const ScenarioEvent& reversal = *gpdEventDB->GetAtPosition(3, 0);
    EXPECT_EQ(+reversal.generated, 1);
    // Starting on the same kind of trigger as the counter event lets the reversal run at the
    // beginning of May, one month after the change.
    EXPECT_EQ(+reversal.trigger, kTriggerMonthStart);
    EXPECT_STREQ(reversal.name, "Undo Test event");
    EXPECT_EQ(+session.block.outcome, 0);

    // April's end wins the game; May's start reverts the counter, as the reversal is exempt from
    // the end of the game while the counter event is not evaluated any more.
    EndMonth(1900, 4);
    // The order within the month change matters: April's end sees 25 and sets the outcome, and
    // then May's start brings the counter back to 25 - 25 = 0.
    EXPECT_EQ(+session.block.outcome, 4) << "row 6 wins a single-player game";
    EXPECT_EQ(+session.block.modifiers[39], 0);
    EXPECT_EQ(+reversal.done, 1);
    // The single evaluation is April's. A second one in May would have added another 25 and hidden
    // the reversal.
    EXPECT_EQ(+counter.evaluationCount, 1);

    const std::string saved = SaveBlock();
    ASSERT_GT(LoadBlock(saved), 0);
    ASSERT_EQ(gpdEventDB->Count(), 4);
    // The event is fetched again after the load, and not read through the reference taken before
    // it.
    const ScenarioEvent& loaded = *gpdEventDB->GetAtPosition(3, 0);
    EXPECT_EQ(+loaded.done, 1);
    ASSERT_NE(loaded.GetConditions(), nullptr);
    EXPECT_EQ(+loaded.GetConditions()->variable, 7);
    ASSERT_NE(loaded.GetEffects(0), nullptr);
    // The reversal stores the change negated, so adding it undoes the original: 25 becomes -25.
    EXPECT_EQ(+loaded.GetEffects(0)->value, -25);
    // Saving the loaded state must give the same bytes, which also covers fields that are not
    // compared one by one.
    EXPECT_EQ(SaveBlock(), saved);
}

// An empty condition list does not count as true. The evaluation counter stays at 0, so such an
// event is passed over before any evaluation and not merely found false.
TEST_F(ScenarioEventTest, AnEventWithoutConditionsNeverFires)
{
    for (uint8_t trigger = 0; trigger <= kTriggerRecheck; ++trigger) {
        ScenarioEvent& event = AddEvent(trigger, trigger, {}, {Effect(39, kEffectAdd, 1)});
        event.listTargets[0] = 1;
        gpdEventDB->FireTrigger(trigger);
        EXPECT_EQ(+event.evaluationCount, 0) << "trigger " << int(trigger);
    }
    EXPECT_EQ(+session.block.modifiers[39], 0);
}

// Three companies give three combinations for one event. Without the once flag it fires for each
// of them, with the flag it stops after the first, and in both runs the ticker gets a single
// message.
TEST_F(ScenarioEventTest, OnceAppliesToTheFirstCombinationOnlyAndATextShowsOncePerEvaluation)
{
    int32_t companies[3];
    for (int32_t& id : companies)
        id = fixture.FoundCompany(fixture.CreatePlayer(0), 100000);
    for (const int32_t once : {0, 1}) {
        gpdEventDB->ClearAll();
        ScenarioEvent& event = AddEvent(1, kTriggerMonthStart, {Condition(128, 0, 1)}, {Effect(43, kEffectAdd, 1)});
        event.once = once;
        event.presentation = kPresentTicker;
        std::strcpy(event.mainText, "Paid");
        // The companies outlive ClearAll, so their counters are reset by hand. Otherwise the
        // second run would start from the first run's values.
        for (const int32_t id : companies)
            gpdCompanyDB->GetCompany(id)->modifiers[43] = 0;
        // The ticker keeps the messages of the previous run, so the test compares the growth and
        // not the total.
        const int32_t before = CountTickerKind(11);
        gpdEventDB->FireTrigger(kTriggerMonthStart);
        EXPECT_EQ(CountTickerKind(11) - before, 1) << "once " << once;
        EXPECT_EQ(+event.firingCount, once ? 1 : 3);
        // The companies are walked from the last to the first.
        EXPECT_EQ(+gpdCompanyDB->GetCompany(companies[2])->modifiers[43], 1);
        EXPECT_EQ(+gpdCompanyDB->GetCompany(companies[0])->modifiers[43], once ? 0 : 1);
        // The event is marked as done only when once is set; without the flag it stays ready for
        // the next trigger.
        EXPECT_EQ(+event.done, once);
    }
}

// With two territories, filter 0 fires for both, an id fires for that one, and -1 and 99 fire for
// none.
TEST_F(ScenarioEventTest, TerritoryFiltersChooseTheTerritoriesTheConditionsSee)
{
    Territory& first = AddTerritory();
    Territory& second = AddTerritory();
    struct Case {
        int32_t filter;
        int32_t firings;
    } const cases[] = {{-1, 0}, {0, 2}, {second.id, 1}, {99, 0}};
    for (const Case& c : cases) {
        gpdEventDB->ClearAll();
        // Variable 130: a territory is given.
        ScenarioEvent& event = AddEvent(1, kTriggerWeekStart, {Condition(130, 0, 1)});
        event.territoryFilter = c.filter;
        gpdEventDB->FireTrigger(kTriggerWeekStart);
        EXPECT_EQ(+event.firingCount, c.firings) << "filter " << c.filter;
    }
    // A territory without land cells is never chosen.
    first.cellCount = 0;
    gpdEventDB->ClearAll();
    ScenarioEvent& event = AddEvent(1, kTriggerWeekStart, {Condition(130, 0, 1)});
    gpdEventDB->FireTrigger(kTriggerWeekStart);
    // The filter is left at its default here. Of the two territories one has lost its cells, so
    // one firing remains.
    EXPECT_EQ(+event.firingCount, 1);
}

// One human and one computer player own a company each, so a firing count of 2 means no
// restriction and 1 means that the filter told them apart.
TEST_F(ScenarioEventTest, CompanyAndPlayerFiltersAndGameModes)
{
    const int32_t human = fixture.CreatePlayer(1);
    const int32_t computer = fixture.CreatePlayer(0);
    const int32_t humanCompany = fixture.FoundCompany(human, 100000);
    fixture.FoundCompany(computer, 100000);
    struct Case {
        uint8_t companyFilter;
        int32_t companyId;
        uint8_t gameMode;
        // Filters 2 and 3 each match one of the two companies. Game modes 0 and 2 admit this
        // session, while mode 1 blocks the event although filter 1 alone would give 2 firings.
        int32_t firings;
    } const cases[] = {{1, 0, 2, 2}, {2, 0, 2, 1}, {3, 0, 2, 1}, {99, humanCompany, 2, 1}, {0, 0, 2, 0},
                       {1, 0, 0, 2}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        gpdEventDB->ClearAll();
        ScenarioEvent& event = AddEvent(1, kTriggerWeekEnd, {Condition(128, 0, 1)});
        event.companyFilter = c.companyFilter;
        event.companyId = c.companyId;
        event.gameMode = c.gameMode;
        gpdEventDB->FireTrigger(kTriggerWeekEnd);
        EXPECT_EQ(+event.firingCount, c.firings) << "filter " << int(c.companyFilter) << " mode " << int(c.gameMode);
    }
    gpdEventDB->ClearAll();
    ScenarioEvent& players = AddEvent(1, kTriggerWeekEnd, {Condition(129, 0, 1)});
    // Variable 129 does for players what 128 does for companies. Filter 3 keeps one of the two
    // players.
    players.playerFilter = 3;
    gpdEventDB->FireTrigger(kTriggerWeekEnd);
    EXPECT_EQ(+players.firingCount, 1);
}

// With two humans there is no single player to ask, so effect list 0 is applied as if it had been
// chosen. The choice still requests the re-check pass.
TEST_F(ScenarioEventTest, ChoicesWithSeveralHumansApplyListZeroWithoutADialogAndRecheck)
{
    fixture.CreatePlayer(1);
    fixture.CreatePlayer(1);
    ScenarioEvent& choice = Unscoped(AddEvent(1, kTriggerMonthEnd, {Condition(-1, 0, 0)}, {Effect(39, kEffectAdd, 3)}));
    choice.presentation = kPresentChoice;
    choice.listTargets[0] = 1;
    choice.once = 1;
    std::strcpy(choice.mainText, "Which way?");
    std::strcpy(choice.texts[1], "North");
    std::strcpy(choice.texts[2], "South");
    ScenarioEvent& recheck = Unscoped(AddEvent(2, kTriggerRecheck, {Condition(-1, 0, 0)}));
    gpdEventDB->FireTrigger(kTriggerMonthEnd);
    EXPECT_EQ(+session.block.modifiers[39], 3);
    EXPECT_EQ(fixture.Dialog().shownCount, 0) << "no dialog with two human players";
    // The test never fires the re-check trigger itself. This evaluation comes from the pass that
    // follows within the same FireTrigger call, which also clears the flag.
    EXPECT_EQ(+recheck.evaluationCount, 1);
    EXPECT_EQ(+gpdEventDB->GetRecheck(), 0);
}

TEST_F(ScenarioEventTest, TheQuestionsButtonsPickTheFirstAndTheSecondChoice)
{
    fixture.CreatePlayer(1);
    // List 0 adds 4, list 1 adds 5: the sum tells which choice was applied.
    const struct {
        int32_t button;
        int32_t added;
    } cases[] = {{kDialogButtonFirst, 4}, {kDialogButtonClosed, 5}};
    for (const auto& c : cases) {
        gpdEventDB->ClearAll();
        // The session keeps its modifiers between the cases. Without the reset the second case
        // would read 4 + 5 = 9.
        session.block.modifiers[39] = 0;
        ScenarioEvent& choice = Unscoped(AddEvent(1, kTriggerMonthEnd, {Condition(-1, 0, 0)}, {Effect(39, kEffectAdd, 4)}));
        // Effect list 1 belongs to the second choice, whose label is texts[2], and needs a target
        // of its own in listTargets[1].
        choice.AddEffect(1, Effect(39, kEffectAdd, 5));
        choice.presentation = kPresentChoice;
        choice.listTargets[0] = 1;
        choice.listTargets[1] = 1;
        choice.once = 1;
        std::strcpy(choice.mainText, "Which way?");
        std::strcpy(choice.texts[1], "North");
        std::strcpy(choice.texts[2], "South");
        // The answer has to be in place before the trigger fires, because the dialog is answered
        // inside that call.
        fixture.Dialog().answer = c.button;
        gpdEventDB->FireTrigger(kTriggerMonthEnd);
        EXPECT_EQ(fixture.Dialog().lastKind, kDialogYesNo);
        EXPECT_EQ(+session.block.modifiers[39], c.added) << "button " << c.button;
    }
}

// The opener's choice requests a re-check, and the loop event answers with a choice that requests
// another. One pass per firing bounds this; without the limit the two would keep the call from
// returning.
TEST_F(ScenarioEventTest, ARepeatingChoiceOnTheRecheckTriggerRunsOnePassPerFiring)
{
    fixture.CreatePlayer(1);
    // The choice dialog sets the re-check flag again on every pass.
    ScenarioEvent& loop = Unscoped(AddEvent(1, kTriggerRecheck, {Condition(-1, 0, 0)}, {Effect(39, kEffectAdd, 1)}));
    loop.presentation = kPresentChoice;
    loop.listTargets[0] = 1;
    std::strcpy(loop.mainText, "Again?");
    std::strcpy(loop.texts[1], "Yes");
    std::strcpy(loop.texts[2], "No");
    ScenarioEvent& opener = Unscoped(AddEvent(2, kTriggerWeekStart, {Condition(-1, 0, 0)}));
    opener.presentation = kPresentChoice;
    std::strcpy(opener.mainText, "Start?");
    gpdEventDB->FireTrigger(kTriggerWeekStart);
    EXPECT_EQ(+loop.evaluationCount, 1);
    EXPECT_EQ(+session.block.modifiers[39], 1);
    EXPECT_EQ(+gpdEventDB->GetRecheck(), 0);
    // One dialog comes from the opener and one from the single re-check pass.
    EXPECT_EQ(fixture.Dialog().shownCount, 2);
}

// The ledger trigger only collects texts into the caller's buffer. Effects, the evaluation count
// and the once flag stay untouched, so the same events can be asked again, as the second call
// does.
TEST_F(ScenarioEventTest, TheLedgerGetsTheTextsThatHoldAndChangesNothing)
{
    fixture.SetDate(1901, 2, 3);
    ScenarioEvent& ledger = AddEvent(1, kTriggerLedger, {Condition(7, 4, 1900)}, {Effect(39, kEffectAdd, 1)});
    ledger.presentation = kPresentLedger;
    ledger.once = 1;
    ledger.listTargets[0] = 1;
    // The outer blanks are trimmed and the bracketed variable is replaced by its value, giving
    // "Year 1901".
    std::strcpy(ledger.mainText, "  Year [Current Year~~Plain]  ");
    ScenarioEvent& corner = AddEvent(2, kTriggerLedger, {Condition(8, 0, 2)});
    corner.presentation = kPresentTicker;
    std::strcpy(corner.mainText, "Second line");
    char text[1000];
    // The old content shows that the buffer is overwritten and not appended to.
    std::strcpy(text, "old");
    gpdEventDB->FireTrigger(kTriggerLedger, text, int32_t(sizeof text));
    EXPECT_STREQ(text, "Year 1901\nSecond line");
    EXPECT_EQ(+session.block.modifiers[39], 0);
    EXPECT_EQ(+ledger.evaluationCount, 0);
    EXPECT_EQ(+ledger.done, 0);
    // The buffer is cut to its capacity.
    char small[8];
    // Eight bytes hold seven characters and the terminator, so "Year 1901" is cut after "Year 19".
    gpdEventDB->FireTrigger(kTriggerLedger, small, int32_t(sizeof small));
    EXPECT_STREQ(small, "Year 19");
}

// The firing in the middle is the control: the same event is evaluated once when neither condition
// blocks it. The unchanged count afterwards shows that editor mode stops it before evaluation.
TEST_F(ScenarioEventTest, NothingFiresBeforeTheStartOrInASandboxGame)
{
    ScenarioEvent& event = AddEvent(1, kTriggerYearStart, {Condition(-1, 0, 0)});
    session.preStart = 1;
    gpdEventDB->FireTrigger(kTriggerYearStart);
    EXPECT_EQ(+event.evaluationCount, 0);
    session.preStart = 0;
    gpdEventDB->FireTrigger(kTriggerYearStart);
    EXPECT_EQ(+event.evaluationCount, 1);
    fixture.Host().editorMode = true;
    gpdEventDB->FireTrigger(kTriggerYearStart);
    EXPECT_EQ(+event.evaluationCount, 1);
}

// Where the main text goes depends on the effects: a plain event queues it as a notice, while one
// that ends the game stores it as the result text. A trailing line end is dropped from the notice.
TEST_F(ScenarioEventTest, AMainTextShowsAsANoticeOrAsTheResultOfTheGame)
{
    ScenarioEvent& notice = Unscoped(AddEvent(1, kTriggerWeekStart, {Condition(-1, 0, 0)}));
    std::strcpy(notice.mainText, "Hello\r\n");
    gpdEventDB->FireTrigger(kTriggerWeekStart);
    ASSERT_NE(session.GetNoticeQueue(), nullptr);
    EXPECT_STREQ(session.GetNoticeQueue()->text, "Hello");
    ScenarioEvent& ending = Unscoped(AddEvent(2, kTriggerWeekEnd, {Condition(-1, 0, 0)}, {Effect(7, kEffectSwitch, 1)}));
    std::strcpy(ending.mainText, "You lost.");
    gpdEventDB->FireTrigger(kTriggerWeekEnd);
    EXPECT_EQ(+session.block.outcome, 1);
    EXPECT_STREQ(session.block.resultText, "You lost.");
}

} // namespace

namespace {

TEST_F(ScenarioEventTest, NewspaperItemsAndTheDeveloperTraces)
{
    // Both trace options must be on before the trigger fires, as the ticker messages of kinds 12
    // and 13 are written during the firing.
    fixture.SetOption(296, 1);
    fixture.SetOption(297, 1);
    ScenarioEvent& news = Unscoped(AddEvent(1, kTriggerWeekStart, {Condition(-1, 0, 0)}));
    news.presentation = kPresentNewspaper;
    std::strcpy(news.mainText, "Gold found in the hills.");
    std::strcpy(news.texts[0], "Gold!");
    const int32_t before = gptMessageHistory->Count();
    gpdEventDB->FireTrigger(kTriggerWeekStart);
    ASSERT_EQ(gptMessageHistory->Count(), before + 1);
    // The newest item stands at the last position. Its headline comes from texts[0] and its body
    // from the main text.
    const NewsItem* item = gptMessageHistory->GetItem(gptMessageHistory->IdAt(gptMessageHistory->Count() - 1, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->headline, "Gold!");
    EXPECT_STREQ(item->text, "Gold found in the hills.");
    EXPECT_EQ(CountTickerKind(12), 1);
    EXPECT_EQ(CountTickerKind(13), 1);
}

// The start trigger empties the notice queue before it adds its own text. Otherwise the briefing
// would still be queued together with "Welcome".
TEST_F(ScenarioEventTest, TheScenarioStartShowsThePendingNoticesFirst)
{
    session.PostNotice("Briefing", kNoticeMessage, 1, -1, -1, -1, -1);
    ScenarioEvent& start = Unscoped(AddEvent(1, kTriggerScenarioStart, {Condition(-1, 0, 0)}));
    std::strcpy(start.mainText, "Welcome");
    gpdEventDB->FireTrigger(kTriggerScenarioStart);
    ASSERT_NE(session.GetNoticeQueue(), nullptr);
    EXPECT_STREQ(session.GetNoticeQueue()->text, "Welcome");
    EXPECT_EQ(session.GetNoticeQueue()->next, nullptr) << "the briefing was shown before";
}

} // namespace
