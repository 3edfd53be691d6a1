// The scenario events page: its list buttons and moves, the kinds that triggers and questions
// allow, the filters' radios and territory choice, storing the page on every switch and on
// closing, the main text in its three fields, and conditions and effects edited through their
// dialogs.
#include "EventEditorFixture.h"

#include "Editor/DetailEventsPage.h"
#include "Editor/EditorDetail.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ListBox.h"
#include "World/EventDB.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <cstring>

namespace {

// The enum has a fixed int32_t base, so an id can go straight to Click, QueueClick or Shown, and
// an offset such as kFirstSlotRadio + 1 stays a plain number.
enum : int32_t {
    kCloseButton = 19001,
    kConditionVariableList = 20310,
    kComparisonAtLeast = 20315,
    kComparisonGreater = 20313,
    kConditionNumber = 20330,
    kConditionOr = 20361,
    kSpecialTrueRadio = 20300,
    kConditionOk = 20339,
    kConditionCancel = 20433,
    kEffectSubtract = 20417,
    kEffectAddAmount = 20423,
    kEffectOk = 20401,
    kEffectCancel = 20436,
};
constexpr int32_t kCash = 14;      // a number of the company scope
constexpr int32_t kBridge = 3;     // yes or no, of no scope
constexpr int32_t kCashEffect = 2; // company cash, added or set

// Builds the fields of one condition node; what is not named stays zero. Left alone, the defaults
// mean "at least 0, joined to nothing": op 4 is the one shown as >= and join 2 is what a first
// condition carries. Condition(kCash, 2, 1000) therefore changes the operator and the value but
// still joins nothing.
EventConditionFields Condition(int32_t variable, uint8_t op = 4, int32_t value = 0, uint8_t join = 2)
{
    EventConditionFields node{};
    node.variable = variable;
    node.op = op;
    node.value = value;
    node.join = join;
    return node;
}

// Walks the linked list from its head. An event without conditions has a null head and gives 0.
int32_t CountConditions(const ScenarioEvent& event)
{
    int32_t count = 0;
    for (const EventCondition* node = event.GetConditions(); node; node = node->next)
        ++count;
    return count;
}

// Tests add their events first and call OpenPage afterwards, so the page finds them when it builds
// its list. Later checks compare the page's controls with the event in gpdEventDB, because a radio
// can look right before its value is stored.
class DetailEventsPageTest : public EventEditorFixture {
protected:
    // Events added to the database in order, before the page opens; their ids.
    int32_t Add(const char* name)
    {
        // The count before the call is passed as the position, so the new event goes behind those
        // already there and the order of the Add calls is the order on the page.
        return gpdEventDB->AddEvent(name, gpdEventDB->Count());
    }
    // A control that the page does not have counts as disabled. A wrong id therefore passes an
    // EXPECT_FALSE unnoticed, which is why ids checked for false here are also checked for true
    // elsewhere where possible.
    bool Enabled(int32_t id)
    {
        const Control* control = Page().FindControl(id);
        return control && control->IsEnabled();
    }
    // Needs a chosen event, as the pointer is followed after the check. Where the list may be
    // empty, as after the last delete, the tests ask CurrentEvent itself and compare with null.
    ScenarioEvent& Current()
    {
        ScenarioEvent* event = CurrentEvent(Page());
        EXPECT_NE(event, nullptr);
        return *event;
    }
};

TEST_F(DetailEventsPageTest, NewCopyRenameAndDeleteEvents)
{
    RecordingDialog& dialog = Dialog();
    OpenPage();
    EXPECT_TRUE(Rows(kEventList).empty());
    EXPECT_TRUE(Enabled(kEventNew));
    EXPECT_FALSE(Enabled(kEventCopy)) << "no event to copy";

    // The recording dialog answers at once with inputAnswer. It also keeps what it was asked:
    // lastInput is the name suggested in the field, which need not be the name given back.
    dialog.inputAnswer = "Harvest";
    Click(kEventNew);
    EXPECT_EQ(dialog.lastKind, 13);
    EXPECT_STREQ(dialog.lastText, "Name?");
    EXPECT_STREQ(dialog.lastInput, "Event 01");
    EXPECT_EQ(Rows(kEventList), std::vector<std::string>{"Harvest"});
    ASSERT_STREQ(Current().name, "Harvest");
    EXPECT_FALSE(Enabled(kEventUp)) << "one event cannot move";
    EXPECT_FALSE(Enabled(kEventDown));

    // An empty name adds nothing and leaves the current event.
    dialog.inputAnswer = "";
    Click(kEventNew);
    // With one event in the database the suggestion moves on to 02, though that event was named
    // Harvest and not Event 01.
    EXPECT_STREQ(dialog.lastInput, "Event 02");
    EXPECT_EQ(gpdEventDB->Count(), 1);
    EXPECT_STREQ(Current().name, "Harvest");

    // A copy takes the texts, trigger and conditions of the event it copies.
    Type(kMainText, "Fields are ripe.");
    ChooseRadio(kFirstTriggerRadio + 2);
    Current().AddCondition(Condition(kBridge, 0, 1));
    // The id is kept now because the copy becomes the current event, and from then on Current() no
    // longer means Harvest.
    const int32_t harvest = Page().currentEvent;
    dialog.inputAnswer = "Late harvest";
    Click(kEventCopy);
    EXPECT_STREQ(dialog.lastInput, "Copy of Harvest");
    EXPECT_EQ(Rows(kEventList), (std::vector<std::string>{"Harvest", "Late harvest"}));
    ScenarioEvent& copy = Current();
    EXPECT_STREQ(copy.name, "Late harvest");
    EXPECT_NE(Page().currentEvent, harvest);
    EXPECT_STREQ(copy.mainText, "Fields are ripe.");
    EXPECT_EQ(int32_t{copy.trigger}, 2);
    EXPECT_EQ(CountConditions(copy), 1);
    // The heads of the two lists must be different nodes. With a shared list, an edit or a delete
    // in one event would change the other as well.
    EXPECT_NE(copy.GetConditions(), gpdEventDB->GetEvent(harvest)->GetConditions()) << "the copy shares a list";
    EXPECT_TRUE(Checked(kFirstTriggerRadio + 2)) << "the copy is shown";
    // The copy stands second of two, so it has a neighbour above to change places with.
    EXPECT_TRUE(Enabled(kEventUp));

    // Rename asks with the current name; an empty answer keeps it.
    dialog.inputAnswer = "Autumn";
    Click(kEventRename);
    EXPECT_EQ(dialog.lastKind, 9);
    EXPECT_STREQ(dialog.lastText, "New name?");
    EXPECT_STREQ(dialog.lastInput, "Late harvest");
    EXPECT_EQ(Rows(kEventList), (std::vector<std::string>{"Harvest", "Autumn"}));
    EXPECT_STREQ(Current().name, "Autumn");
    dialog.inputAnswer = "";
    Click(kEventRename);
    EXPECT_STREQ(Current().name, "Autumn");

    // Delete removes the current event at once.
    Click(kEventDelete);
    EXPECT_EQ(Rows(kEventList), std::vector<std::string>{"Harvest"});
    // With Autumn deleted, the page falls back to the event that remains, so the next Delete has
    // something to act on.
    EXPECT_EQ(gpdEventDB->GetEvent(harvest), CurrentEvent(Page()));
    Click(kEventDelete);
    EXPECT_TRUE(Rows(kEventList).empty());
    EXPECT_EQ(CurrentEvent(Page()), nullptr);
    EXPECT_FALSE(Enabled(kMainText)) << "the page is off without an event";
    EXPECT_TRUE(Enabled(kEventNew));
}

TEST_F(DetailEventsPageTest, MovesSwapNeighboursAndStopAtBothEnds)
{
    const int32_t a = Add("A"), b = Add("B"), c = Add("C");
    OpenPage();
    struct Case {
        int32_t event;
        int32_t button;
        const char* order;
    };
    // The steps build on each other, each starting from the order the last one left. A goes down
    // twice, from A,B,C over B,A,C to B,C,A, and a third press changes nothing. B is then first
    // and cannot go up, and C going up gives C,B,A.
    const Case cases[] = {
        {a, kEventUp, "A,B,C"},   {a, kEventDown, "B,A,C"}, {a, kEventDown, "B,C,A"},
        {a, kEventDown, "B,C,A"}, {b, kEventUp, "B,C,A"},   {c, kEventUp, "C,B,A"},
    };
    for (const Case& step : cases) {
        // Events are chosen by id, not by row, so the same event is found again after its row has
        // moved.
        Choose(kEventList, step.event);
        Click(step.button);
        EXPECT_EQ(EventOrder(), step.order);
        // Joins the shown rows in the form of the expected order, such as "B,A,C", so that the
        // database and the list are held to the same string.
        std::string listed;
        for (const std::string& row : Rows(kEventList))
            listed += (listed.empty() ? "" : ",") + row;
        EXPECT_EQ(listed, step.order) << "the list follows the order";
        EXPECT_EQ(Page().currentEvent, step.event) << "the moved event stays chosen";
    }
}

TEST_F(DetailEventsPageTest, TheLedgerTriggerDecidesTheLedgerKind)
{
    Add("Books");
    OpenPage();
    struct Case {
        int32_t trigger;
        uint8_t kind;
    };
    // The result depends on the kind before it, so the order of the cases matters. Week start
    // follows the ledger trigger once and keeps the ledger kind; after year start has brought back
    // the dialog kind, the same trigger keeps the dialog.
    const Case cases[] = {
        {kTriggerLedger, kPresentLedger},     {kTriggerWeekStart, kPresentLedger}, {kTriggerWeekEnd, kPresentLedger},
        {kTriggerYearStart, kPresentDialog},  {kTriggerWeekStart, kPresentDialog}, {kTriggerLedger, kPresentLedger},
        {kTriggerRecheck, kPresentDialog},
    };
    for (const Case& c : cases) {
        ChooseRadio(kFirstTriggerRadio + c.trigger);
        // Writes the controls into the event, so that the checks below read the stored trigger and
        // kind and not just the radios.
        StoreEvent(Page());
        EXPECT_EQ(int32_t{Current().presentation}, int32_t{c.kind}) << c.trigger;
        EXPECT_EQ(int32_t{Current().trigger}, c.trigger);
        const bool ledger = c.kind == kPresentLedger;
        EXPECT_TRUE(Checked(kFirstKindRadio + c.kind)) << c.trigger;
        // The ledger radio and the first of the other kinds are enabled in turn, so a kind the
        // trigger does not allow cannot be pressed.
        EXPECT_EQ(Enabled(kLedgerKindRadio), ledger) << c.trigger;
        EXPECT_EQ(Enabled(kFirstKindRadio), !ledger) << c.trigger;
    }
}

TEST_F(DetailEventsPageTest, AQuestionRefusesEveryEventModeButSinglePlayer)
{
    Add("Offer");
    OpenPage();
    // While the event is not yet a question, another mode is taken without a message. This shows
    // that the refusals below come from the kind and not from the mode.
    ChooseRadio(kFirstModeRadio + 2);
    EXPECT_EQ(Dialog().shownCount, 0);
    ChooseRadio(kQuestionKindRadio);
    EXPECT_TRUE(Checked(kFirstModeRadio)) << "choosing a question sets single player";
    // The casts give both elements the same type, which a braced list in a range-based for needs.
    for (int32_t mode : {int32_t(kFirstModeRadio + 1), int32_t(kLastModeRadio)}) {
        // Clears the record, so that the message checked below belongs to this press and not to
        // the mode before it.
        Dialog().Reset();
        ChooseRadio(mode);
        EXPECT_TRUE(Checked(kFirstModeRadio)) << mode;
        EXPECT_FALSE(Checked(mode)) << mode;
        EXPECT_EQ(Dialog().lastKind, 1) << mode;
        EXPECT_STREQ(Dialog().lastText, "Questions are single-player only.");
    }
    StoreEvent(Page());
    EXPECT_EQ(int32_t{Current().gameMode}, 0);
    EXPECT_EQ(int32_t{Current().presentation}, int32_t{kPresentChoice});
}

TEST_F(DetailEventsPageTest, ThePageIsStoredOnEverySwitchAndOnClosing)
{
    const int32_t a = Add("A"), b = Add("B");
    OpenPage();
    Type(kMainText, "First text");
    Choose(kEventList, b);
    EXPECT_STREQ(gpdEventDB->GetEvent(a)->mainText, "First text") << "choosing another event";

    Type(kMainText, "Second text");
    ChooseRadio(kEffectsView);
    EXPECT_STREQ(gpdEventDB->GetEvent(b)->mainText, "Second text") << "the view";
    ChooseRadio(kFiltersView);

    // The text is put straight into the field, without Type and the edit it stands for. If it
    // reaches the event, leaving the page has stored it. The close button is tested the same way
    // further down.
    Page().SetText(kMainText, "Third text");
    Page().ShowPage(2, 0);
    EXPECT_STREQ(gpdEventDB->GetEvent(b)->mainText, "Third text") << "the page";

    // The window opens again on the event chosen last.
    OpenPage();
    EXPECT_EQ(Page().currentEvent, b);
    EXPECT_EQ(Text(kMainText), "Third text");
    Page().SetText(kMainText, "Fourth text");
    Click(kCloseButton);
    EXPECT_STREQ(gpdEventDB->GetEvent(b)->mainText, "Fourth text") << "closing";
}

TEST_F(DetailEventsPageTest, TheMainTextIsOneTextInItsThreeFieldsAndTheKindDecidesWhichShows)
{
    Add("Notice");
    OpenPage();
    Type(kMainText, "Rails reach the coast.");
    EXPECT_EQ(Text(kQuestionText), "Rails reach the coast.");
    EXPECT_EQ(Text(kNewspaperText), "Rails reach the coast.");
    struct Case {
        int32_t kind;
        int32_t shown, hidden;
    };
    // Each row names one field that the kind shows and one that it hides. The kinds follow one
    // another on the same event, so a field left over from the kind before would be found.
    const Case cases[] = {
        {kPresentChoice, kQuestionText, kMainText},
        {kPresentNewspaper, kHeadlineText, kQuestionText},
        {kPresentTicker, kMainText, kNewspaperText},
        {kPresentDialog, kMainText, kFirstAnswerText},
    };
    for (const Case& c : cases) {
        ChooseRadio(kFirstKindRadio + c.kind);
        EXPECT_TRUE(Shown(c.shown)) << c.kind;
        EXPECT_FALSE(Shown(c.hidden)) << c.kind;
    }
    ChooseRadio(kQuestionKindRadio);
    Type(kQuestionText, "Buy the line?");
    // The answers are stored one place further on than their fields: kFirstAnswerText goes to
    // texts[1] and the field after it to texts[2].
    Page().SetText(kFirstAnswerText, "Yes");
    Page().SetText(kFirstAnswerText + 1, "No");
    StoreEvent(Page());
    EXPECT_STREQ(Current().mainText, "Buy the line?");
    EXPECT_STREQ(Current().texts[1], "Yes");
    EXPECT_STREQ(Current().texts[2], "No");
    EXPECT_EQ(Text(kMainText), "Buy the line?");
}

TEST_F(DetailEventsPageTest, FiltersFollowTheConditionScopeAndTheEventMode)
{
    const int32_t coast = AddTerritory("Coast");
    const int32_t id = Add("Rich");
    gpdEventDB->GetEvent(id)->AddCondition(Condition(kCash, 2, 1000));
    OpenPage();
    // The event's own territory list begins with the two special values 99 and 0. The target list
    // below has 0 but not 99, so a loop that fills both must treat them apart.
    EXPECT_EQ(Items(kTerritoryList), (std::vector<int32_t>{99, 0, coast}));
    EXPECT_EQ(Items(kTargetTerritoryList), (std::vector<int32_t>{0, coast}));
    // A company condition: the company radios show, value 2 on 20162 in single player.
    EXPECT_TRUE(Shown(kFirstCompanyRadio + 2));
    EXPECT_FALSE(Shown(kFirstCompanyRadio + 3));
    EXPECT_FALSE(Shown(kFirstPlayerRadio + 1)) << "no player condition";
    EXPECT_FALSE(Shown(kTerritoryList)) << "no territory condition";
    ChooseRadio(kFirstModeRadio + 1);
    EXPECT_TRUE(Shown(kFirstCompanyRadio + 3));
    // Two radios stand for the same stored value 2: +3 while the second mode is chosen, +2 in
    // single player. Going back to single player has to move the mark, or the value would sit on a
    // hidden radio.
    ChooseRadio(kFirstCompanyRadio + 3);
    ChooseRadio(kFirstModeRadio);
    EXPECT_TRUE(Checked(kFirstCompanyRadio + 2)) << "value 2 moves to the single-player radio";
    StoreEvent(Page());
    EXPECT_EQ(int32_t{Current().companyFilter}, 2);

    // Territory 99 needs the whole scope.
    Choose(kTerritoryList, 99);
    // The event has just a company condition here, so the choice of 99 is turned down and falls
    // back to 0.
    EXPECT_EQ(Page().eventTerritoryChoice, 0);
    Current().FreeConditions();
    // Variable -1 is a special condition, tied to no company, player or territory. With it as the
    // sole condition, 99 is accepted below.
    Current().AddCondition(Condition(-1));
    // The conditions were changed on the event itself, behind the page, so the event is shown
    // again before the list is used.
    ShowCurrentEvent(Page());
    Choose(kTerritoryList, 99);
    EXPECT_EQ(Page().eventTerritoryChoice, 99);
    StoreEvent(Page());
    EXPECT_EQ(Current().territoryFilter, 99);
}

TEST_F(DetailEventsPageTest, ConditionsAreAddedEditedAndReplacedThroughTheirDialog)
{
    const int32_t id = Add("Test");
    OpenPage();
    ScenarioEvent& event = *gpdEventDB->GetEvent(id);

    // The dialog runs inside the Click that opens it and takes its input from the queue. Its
    // answers must therefore be queued first, in the order in which they are to happen.
    QueueClick(kConditionOk);
    Click(kConditionAdd);
    ASSERT_EQ(CountConditions(event), 1);
    EXPECT_EQ(int32_t{event.GetConditions()->variable}, kCash) << "a new condition starts on company cash";
    EXPECT_EQ(int32_t{event.GetConditions()->join}, 2) << "the first joins nothing";

    QueueChoose(kConditionVariableList, kBridge);
    QueueRadio(kConditionOr);
    QueueClick(kConditionOk);
    Click(kConditionAdd);
    // The OR chosen while adding the second condition appears at the end of the row before it. The
    // last row has nothing to join and ends in a blank.
    EXPECT_EQ(Rows(kConditionRows), (std::vector<std::string>{"Company Cash >= $0 OR", "Bridge Built so "}));

    // Cancel leaves the edited node; OK writes it in its place.
    Page().GetList(kConditionRows)->Select(0, 1, 0);
    // The selection reaches the page as a queued event, so without the Pump the edit would still
    // work on the row chosen before.
    Pump();
    QueueRadio(kComparisonGreater);
    QueueClick(kConditionCancel);
    Click(kConditionEdit);
    EXPECT_EQ(int32_t{event.GetConditions()->op}, 4);
    QueueRadio(kComparisonGreater);
    QueueType(kConditionNumber, "500");
    QueueClick(kConditionOk);
    DoubleClick(kConditionRows);
    EXPECT_EQ(Rows(kConditionRows), (std::vector<std::string>{"Company Cash > $500 OR", "Bridge Built so "}));

    Page().GetList(kConditionRows)->Select(1, 1, 0);
    Pump();
    Click(kConditionDelete);
    // With the second condition gone, the first row drops its OR, since nothing follows it.
    EXPECT_EQ(Rows(kConditionRows), std::vector<std::string>{"Company Cash > $500 "});

    // A special condition replaces the list, and nothing is added after it.
    QueueRadio(kSpecialTrueRadio);
    QueueClick(kConditionOk);
    Click(kConditionAdd);
    EXPECT_EQ(Rows(kConditionRows), std::vector<std::string>{"Always"});
    QueueClick(kConditionOk);
    Click(kConditionAdd);
    // The list still holds its one node with variable -1, so the second OK neither added a
    // condition nor replaced the special one.
    EXPECT_EQ(CountConditions(event), 1);
    EXPECT_EQ(int32_t{event.GetConditions()->variable}, -1);
}

TEST_F(DetailEventsPageTest, EffectsAreEditedInTheShownListAndRestoredOnCancel)
{
    const int32_t id = Add("Gift");
    OpenPage();
    ScenarioEvent& event = *gpdEventDB->GetEvent(id);
    ChooseRadio(kEffectsView);
    EXPECT_FALSE(Shown(kFirstSlotRadio)) << "only a question has four effect lists";
    ChooseRadio(kQuestionKindRadio);
    EXPECT_TRUE(Shown(kFirstSlotRadio + 1));

    // The amount is typed without a sign and the radio gives it one: 90 with subtract is stored as
    // -90. The second list below leaves the radio alone and gets +5.
    QueueRadio(kEffectSubtract);
    QueueType(kEffectAddAmount, "90");
    QueueClick(kEffectOk);
    Click(kEffectAddButton);
    EXPECT_EQ(Rows(kEffectRows), std::vector<std::string>{"Company Cash $-90"});

    // The second list of the question holds its own effects.
    ChooseRadio(kFirstSlotRadio + 1);
    EXPECT_TRUE(Rows(kEffectRows).empty());
    QueueType(kEffectAddAmount, "5");
    QueueClick(kEffectOk);
    Click(kEffectAddButton);
    EXPECT_EQ(Rows(kEffectRows), std::vector<std::string>{"Company Cash +$5"});
    ASSERT_NE(event.GetEffects(1), nullptr);
    EXPECT_EQ(int32_t{event.GetEffects(0)->value}, -90);

    // An edit cancelled puts every field back, though the dialog wrote them as they changed.
    ChooseRadio(kFirstSlotRadio);
    QueueType(kEffectAddAmount, "4000");
    QueueClick(kEffectCancel);
    Click(kEffectEditButton);
    EXPECT_EQ(int32_t{event.GetEffects(0)->value}, -90);
    EXPECT_EQ(int32_t{event.GetEffects(0)->effect}, kCashEffect);
    // Subtract is not pressed again. The dialog opens with the direction of the stored -90, so
    // 4000 becomes -4000.
    QueueType(kEffectAddAmount, "4000");
    QueueClick(kEffectOk);
    DoubleClick(kEffectRows);
    EXPECT_EQ(int32_t{event.GetEffects(0)->value}, -4000);
    Click(kEffectDeleteButton);
    // Deleting the last effect leaves a null head, which is how an empty list looks.
    EXPECT_EQ(event.GetEffects(0), nullptr);
}

TEST_F(DetailEventsPageTest, ANodeOfAnUnknownRowShowsItsNumber)
{
    const int32_t id = Add("Old map");
    // Both nodes are put into the event directly with numbers that have no row in the tables, as a
    // map could bring them. The lists must then show the number and not look up a name that does
    // not exist.
    gpdEventDB->GetEvent(id)->AddCondition(Condition(950));
    EventEffectFields effect{};
    effect.effect = 9999;
    effect.operation = kEffectAdd;
    gpdEventDB->GetEvent(id)->AddEffect(0, effect);
    OpenPage();
    EXPECT_EQ(Rows(kConditionRows), std::vector<std::string>{"950"});
    ChooseRadio(kEffectsView);
    EXPECT_EQ(Rows(kEffectRows), std::vector<std::string>{"9999"});
    // Its dialog opens on a listed row; OK stores that row.
    ChooseRadio(kFiltersView);
    QueueClick(kConditionOk);
    Click(kConditionEdit);
    // The lookup finds the stored variable now, so the unknown 950 has been replaced by a row of
    // the table.
    EXPECT_NE(GetEventVariable(gpdEventDB->GetEvent(id)->GetConditions()->variable), nullptr);
}

} // namespace
