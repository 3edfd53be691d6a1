// The condition editor: what OK writes into the node for each kind of variable, what Cancel and a
// refused OK leave, which controls a variable shows, the special conditions, the remembered
// basic-variables box and a node whose row the tables lack.
#include "EventEditorFixture.h"

#include "Editor/EditorDetail.h"
#include "Editor/EventConditionsWindow.h"
#include "Editor/EventTableColumns.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>
#include <cstring>

namespace {

// The ids must agree with ConditionControls in the fixture, which lays out the same controls.
// kEqual to kLowest have to stay one unbroken run, 20311 to 20318, because a test below walks it
// with a loop.
enum : int32_t {
    kSpecialTrue = 20300,
    kSpecialFalse = 20301,
    kVariableRadio = 20302,
    kVariableList = 20310,
    kBasicOnly = 20532,
    kEqual = 20311,
    kGreater = 20313,
    kAtLeast = 20315,
    kHighest = 20317,
    kLowest = 20318,
    kYes = 20320,
    kNo = 20321,
    kWithNumber = 20521,
    kWithModifier = 20522,
    kNumber = 20330,
    kMoneySign = 20336,
    kModifierList = 20530,
    kFirstParameter = 20342,
    kFirstParameterLabel = 20340,
    kSecondParameter = 20345,
    kSecondParameterLabel = 20343,
    kAnd = 20360,
    kOr = 20361,
};

// Rows of the condition table the cases use: company cash (a number of the company scope, in
// money), the year (a number of no scope), a bridge built (yes or no), a territory owned (one
// parameter) and two cities joined (two).
constexpr int32_t kCash = 14;
constexpr int32_t kYear = 6;
constexpr int32_t kBridge = 3;
constexpr int32_t kOwnsTerritory = 75;
constexpr int32_t kCitiesJoined = 863;
constexpr int32_t kCounterModifier = 39;

// The empty braces initialize the fields not set below, so no case starts from leftover bytes. A
// case that picks no comparison expects op 4 back, the one set here; picking kGreater expects 2,
// which is 20313 - 20311.
EventConditionFields NewNode()
{
    EventConditionFields node{};
    node.variable = kCash;
    node.op = 4;
    return node;
}

// What the designer does in the dialog before OK: a radio, a typed text, a list's item.
struct Step {
    enum { kRadio, kType, kChoose } what;
    int32_t id;
    int32_t value;
    const char* text;
};
Step Pick(int32_t id) { return {Step::kRadio, id, 0, nullptr}; }
Step Write(int32_t id, const char* text) { return {Step::kType, id, 0, text}; }
Step Select(int32_t id, int32_t value) { return {Step::kChoose, id, value, nullptr}; }

class EventConditionsWindowTest : public EventEditorFixture {
protected:
    // Queueing runs nothing: the events wait in order until the modal loop of EditCondition takes
    // them. A test must queue its steps, then the closing click, and call the editor last.
    void QueueSteps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            if (step.what == Step::kRadio)
                QueueRadio(step.id);
            else if (step.what == Step::kType)
                QueueType(step.id, step.text);
            else
                QueueChoose(step.id, step.value);
        }
    }
    // The dialog built over the node and shown, for tests of its controls.
    EventConditionsWindow& Open(EventConditionFields& node, int32_t first)
    {
        // Open does not release an earlier dialog, so a test that opens twice must remove and
        // destroy the first one itself before the second call.
        mDialog = CreateObject<EventConditionsWindow>();
        mDialog->Build(node, first);
        ShowForTest(mDialog);
        Pump();
        return *mDialog;
    }
    // The dialog has to leave the window manager while that still exists, and the base TearDown
    // destroys it. The null check covers tests that open no dialog or have released it already,
    // which relies on DestroyObject clearing the pointer it is given.
    void TearDown() override
    {
        if (mDialog) {
            RemoveAfterTest(mDialog);
            DestroyObject(mDialog);
        }
        EventEditorFixture::TearDown();
    }
    // The box gets its new state first and the press that reports it follows, so the handler reads
    // the controls as they stand after the press.
    void PressOn(int32_t id, bool check)
    {
        mDialog->Check(id, check);
        UIEvent press = UIEvent::Make(kEventControlPressed, id, check ? 1 : 0, 0, 0);
        gptWindowManager->SendEvent(press);
        Pump();
    }
    void ChooseVariable(int32_t variable)
    {
        mDialog->SelectValue(kVariableList, variable);
        Pump();
    }

    EventConditionsWindow* mDialog = nullptr;
};

TEST_F(EventConditionsWindowTest, OkWritesTheNodeByTheVariablesValueKind)
{
    struct Case {
        const char* what;
        // 1 makes the node the first condition, which gets join 2. 0 makes it a later one, where
        // AND stores 0 and OR stores 1; a special condition gets 2 there as well.
        int32_t first;
        std::vector<Step> steps;
        int32_t variable;
        uint8_t op, join, operandSource;
        int32_t value, parameter1, parameter2;
    };
    // Yes or no is stored as value 1 or 0, and the parameter cases expect 1 without picking a
    // radio, so yes is where the dialog starts. Parameter text is read up to its first non-digit:
    // 12abc gives 12 and x gives 0.
    const Case cases[] = {
        {"a number compared with a typed amount", 1, {Pick(kGreater), Pick(kWithNumber), Write(kNumber, "750")},
         kCash, 2, 2, 0, 750, 0, 0},
        {"a number compared with a modifier", 1, {Pick(kWithModifier), Select(kModifierList, kCounterModifier)},
         kCash, 4, 2, 1, kCounterModifier, 0, 0},
        {"yes or no without parameters", 1, {Select(kVariableList, kBridge), Pick(kNo)}, kBridge, 4, 2, 0, 0, 0, 0},
        {"one parameter", 1, {Select(kVariableList, kOwnsTerritory), Write(kFirstParameter, "7")}, kOwnsTerritory, 4,
         2, 0, 1, 7, 0},
        {"two parameters, the second without digits", 1,
         {Select(kVariableList, kCitiesJoined), Write(kFirstParameter, "12abc"), Write(kSecondParameter, "x")},
         kCitiesJoined, 4, 2, 0, 1, 12, 0},
        {"a later condition joined by OR", 0, {Pick(kOr)}, kCash, 4, 1, 0, 0, 0, 0},
        {"a later condition joined by AND", 0, {Pick(kAnd)}, kCash, 4, 0, 0, 0, 0, 0},
        {"the special condition that always holds", 0, {Pick(kSpecialTrue)}, -1, 4, 2, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EventConditionFields node = NewNode();
        QueueSteps(c.steps);
        QueueClick(EventConditionsWindow::kOk);
        EXPECT_EQ(EditCondition(node, c.first), EventConditionsWindow::kOk) << c.what;
        EXPECT_EQ(int32_t{node.variable}, c.variable) << c.what;
        EXPECT_EQ(int32_t{node.op}, c.op) << c.what;
        EXPECT_EQ(int32_t{node.join}, c.join) << c.what;
        EXPECT_EQ(int32_t{node.operandSource}, c.operandSource) << c.what;
        EXPECT_EQ(int32_t{node.value}, c.value) << c.what;
        EXPECT_EQ(int32_t{node.parameter1}, c.parameter1) << c.what;
        EXPECT_EQ(int32_t{node.parameter2}, c.parameter2) << c.what;
    }
}

TEST_F(EventConditionsWindowTest, CancelAndARefusedOkLeaveTheNodeAsItWas)
{
    EventConditionFields node = NewNode();
    node.value = 300;
    node.join = 0;
    // The copy is taken after the fields are set and is compared byte for byte below, so a change
    // to a field this test does not name counts too.
    const EventConditionFields before = node;
    QueueChoose(kVariableList, kBridge);
    QueueRadio(kNo);
    QueueClick(EventConditionsWindow::kCancel);
    EXPECT_EQ(EditCondition(node, 0), EventConditionsWindow::kCancel);
    EXPECT_EQ(std::memcmp(&node, &before, sizeof node), 0) << "Cancel wrote the node";

    // With no comparison checked OK is refused: the dialog stays and the node keeps its variable.
    EventConditionsWindow& dialog = Open(node, 0);
    ChooseVariable(kYear);
    for (int32_t id = kEqual; id <= kLowest; ++id)
        dialog.Check(id, false);
    // The click goes straight to the dialog instead of through the window manager, because the
    // test reads the answer from the event: closing would change its code to kEventCloseModal.
    UIEvent ok = UIEvent::Make(kEventControlClicked, EventConditionsWindow::kOk, EventConditionsWindow::kOk, 0, 0);
    dialog.HandleEvent(ok);
    EXPECT_NE(ok.code, kEventCloseModal) << "the dialog closed";
    EXPECT_FALSE(dialog.Apply());
    // The node still holds cash although the dialog has moved to the year, since the choice lives
    // in the controls until an OK is accepted.
    EXPECT_EQ(std::memcmp(&node, &before, sizeof node), 0) << "a refused OK wrote the node";
}

TEST_F(EventConditionsWindowTest, AVariableShowsTheControlsOfItsKindAndScope)
{
    struct Case {
        const char* what;
        int32_t variable;
        std::vector<int32_t> shown, hidden;
    };
    const Case cases[] = {
        {"a number of the company scope in money", kCash,
         {kEqual, kHighest, kLowest, kWithNumber, kNumber, kMoneySign},
         {kYes, kNo, kFirstParameter, kSecondParameter, kModifierList}},
        {"a number of no scope", kYear, {kEqual, kWithNumber, kNumber}, {kHighest, kLowest, kMoneySign, kYes}},
        {"yes or no", kBridge, {kYes, kNo}, {kEqual, kNumber, kWithNumber, kFirstParameter, kSecondParameter}},
        {"one parameter", kOwnsTerritory, {kYes, kFirstParameter, kFirstParameterLabel}, {kSecondParameter, kEqual}},
        {"two parameters", kCitiesJoined,
         {kFirstParameter, kFirstParameterLabel, kSecondParameter, kSecondParameterLabel}, {kNumber}},
    };
    EventConditionFields node = NewNode();
    // One dialog serves all cases, so the hidden lists also check that a variable's controls go
    // away when one of another kind is chosen after it.
    Open(node, 1);
    for (const Case& c : cases) {
        ChooseVariable(c.variable);
        EXPECT_EQ(mDialog->GetVariable(), c.variable) << c.what;
        for (int32_t id : c.shown)
            EXPECT_TRUE(mDialog->IsShown(id)) << c.what << ": " << id;
        for (int32_t id : c.hidden)
            EXPECT_FALSE(mDialog->IsShown(id)) << c.what << ": " << id;
    }
    // The parameter captions are the row's own label texts.
    EXPECT_EQ(mDialog->GetText(kFirstParameterLabel), "First city");
    // Both captions belong to the last case of the loop, the two cities, so that case must stay
    // last.
    EXPECT_EQ(mDialog->GetText(kSecondParameterLabel), "Second city");
    // The first condition asks no joiner.
    EXPECT_FALSE(mDialog->IsShown(kAnd));
    EXPECT_FALSE(mDialog->IsShown(kOr));

    // Highest and lowest take no value.
    ChooseVariable(kCash);
    // Cash had to be chosen again because the loop ended on the two cities, and highest and lowest
    // belong to a number of the company scope.
    PressOn(kHighest, true);
    for (int32_t id : {kWithNumber, kWithModifier, kNumber, kModifierList})
        EXPECT_FALSE(mDialog->IsShown(id)) << id;
    PressOn(kAtLeast, true);
    EXPECT_TRUE(mDialog->IsShown(kNumber));
}

TEST_F(EventConditionsWindowTest, SpecialConditionsHideTheVariableAndAVariableStartsOnCompanyCash)
{
    EventConditionFields node = NewNode();
    // A negative variable stands for a special condition instead of a table row: -1 goes with
    // kSpecialTrue and -2 with kSpecialFalse.
    node.variable = -2;
    EventConditionsWindow& dialog = Open(node, 0);
    EXPECT_TRUE(dialog.IsChecked(kSpecialFalse));
    for (int32_t id : {kVariableList, kEqual, kYes, kNumber, kAnd, kBasicOnly})
        EXPECT_FALSE(dialog.IsShown(id)) << id;
    EXPECT_EQ(dialog.GetVariable(), -2);
    // -2 names no row the list could select, so the switch to a variable falls back to company
    // cash. The joiners appear with it because first is 0.
    PressOn(kVariableRadio, true);
    EXPECT_EQ(dialog.GetVariable(), kCash);
    EXPECT_TRUE(dialog.IsShown(kVariableList));
    EXPECT_TRUE(dialog.IsShown(kAnd));
    PressOn(kSpecialTrue, true);
    EXPECT_EQ(dialog.GetVariable(), -1);
    EXPECT_FALSE(dialog.IsShown(kVariableList));
}

TEST_F(EventConditionsWindowTest, TheRememberedBasicBoxStartsOffForAVariableNotBasic)
{
    const std::vector<int32_t> listed = VariablesByOrder(
        [](const EventVariableDef& row) { return IsVariableInUse(row) && IsConditionVariable(row); });
    // The conditional below picks which of the two to assign, so each ends as the last listed row
    // of its sort and stays -1 if there is none, which the asserts catch.
    int32_t basic = -1, other = -1;
    for (int32_t row : listed)
        (IsBasicVariable(*GetEventVariable(row)) ? basic : other) = row;
    ASSERT_GE(basic, 0);
    ASSERT_GE(other, 0);

    // Set before Open, since the dialog takes the box's state from this memory when it is built.
    // The fixture's SetUp resets it for the next test.
    GetEditorDetailMemory().basicVariablesOnly = 1;
    EventConditionFields node = NewNode();
    node.variable = basic;
    Open(node, 1);
    EXPECT_TRUE(mDialog->IsChecked(kBasicOnly));
    std::vector<int32_t> offered;
    for (int32_t n = 0; n < mDialog->GetList(kVariableList)->GetItemCount(); ++n)
        offered.push_back(mDialog->GetList(kVariableList)->GetItemData(n));
    EXPECT_EQ(std::find(offered.begin(), offered.end(), other), offered.end());
    RemoveAfterTest(mDialog);
    DestroyObject(mDialog);

    // With the box ticked the list would lack this row and could not select the node's variable,
    // so the dialog unticks it and the memory goes from 1 to 0.
    node.variable = other;
    Open(node, 1);
    EXPECT_FALSE(mDialog->IsChecked(kBasicOnly));
    EXPECT_EQ(mDialog->GetVariable(), other);
    EXPECT_EQ(GetEditorDetailMemory().basicVariablesOnly, 0) << "the box's state is remembered as it is shown";
}

TEST_F(EventConditionsWindowTest, ANodeOfAnUnknownRowOpensOnTheFirstListedRow)
{
    EventConditionFields node = NewNode();
    node.variable = 950;
    Open(node, 1);
    ListBox* list = mDialog->GetList(kVariableList);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetItemCount(), 0);
    EXPECT_EQ(mDialog->GetVariable(), list->GetItemData(0));
    EXPECT_TRUE(mDialog->IsShown(kVariableList));
    // EditCondition builds a dialog of its own, so the one opened here is taken away first. No OK
    // has been given yet, so the second opening meets the same unknown row 950.
    RemoveAfterTest(mDialog);
    DestroyObject(mDialog);

    QueueClick(EventConditionsWindow::kOk);
    EXPECT_EQ(EditCondition(node, 1), EventConditionsWindow::kOk);
    EXPECT_NE(GetEventVariable(int32_t{node.variable}), nullptr) << "OK stored a row the tables lack";
}

} // namespace
