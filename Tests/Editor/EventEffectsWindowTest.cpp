// The effect editor: the area's clamps and the amount shown as at least 5, the value-type radio
// fitted to the chosen effect, adding, subtracting, setting and switching, the timing values,
// the remembered basic-effects box and the effect list's rows.
#include "EventEditorFixture.h"

#include "Editor/EditorDetail.h"
#include "Editor/EventEffectsWindow.h"
#include "Editor/EventTableColumns.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/WindowManager.h"
#include "World/WorldMap.h"

#include <algorithm>

namespace {

enum : int32_t {
    kEffectList = 20402,
    kBasicOnly = 20531,
    kOn = 20410,
    kOff = 20411,
    kSet = 20415,
    kAdd = 20416,
    kSubtract = 20417,
    kAddAmount = 20423,
    kSetAmount = 20430,
    kAreaSize = 20542,
    kAreaX = 20545,
    kAreaY = 20548,
    kAreaAmount = 20551,
    kTiming = 20470,
    kFirstTiming = 20473,
    kSecondTiming = 20476,
};

// Effects of the table the cases use: company cash (add and set, money), access (on and off).
constexpr int32_t kCompanyCash = 2;
constexpr int32_t kAccess = 3;
// Placement rows follow the industry types by number, so first + 1 belongs to type 1, the one
// SetUp names Sawmill.
constexpr int32_t kSawmillPlacement = kFirstPlacementEffect + 1;

// The first offered effect whose value types are exactly `operations`.
int32_t EffectOfTypes(uint8_t operations)
{
    // Equality, not a bit test: an effect that can both set and add is passed over when the caller
    // asks for kEffectSet. Callers must check for the -1 given when no row fits.
    for (int32_t row : EffectsByOrder([](const EventEffectDef& def) { return IsEffectOffered(def); }))
        if (GetEventEffect(row)->operations == operations)
            return row;
    return -1;
}

class EventEffectsWindowTest : public EventEditorFixture {
protected:
    void SetUp() override
    {
        EventEditorFixture::SetUp();
        // A placement whose type has no name is not offered, so type 1 gets its name here, after
        // the base has set up the session and the tables.
        NameIndustryEventRow(1, "Sawmill");
    }
    void TearDown() override
    {
        CloseDialog();
        EventEditorFixture::TearDown();
    }
    EventEffectsWindow& Open(EventEffectFields& node)
    {
        CloseDialog();
        mDialog = CreateObject<EventEffectsWindow>();
        mDialog->Build(node);
        ShowForTest(mDialog);
        Pump();
        return *mDialog;
    }
    void CloseDialog()
    {
        if (mDialog) {
            RemoveAfterTest(mDialog);
            DestroyObject(mDialog);
        }
    }
    void Enter(int32_t id, const char* text)
    {
        // SetText alone applies nothing to the node; the press, sent with 0 as for an ended edit,
        // makes the dialog read its fields.
        mDialog->SetText(id, text);
        SendPress(id, 0);
    }
    void PressOn(int32_t id)
    {
        mDialog->Check(id, true);
        SendPress(id, 1);
    }
    void SendPress(int32_t id, intptr_t value)
    {
        UIEvent press = UIEvent::Make(kEventControlPressed, id, value, 0, 0);
        gptWindowManager->SendEvent(press);
        Pump();
    }
    std::vector<int32_t> Listed() const
    {
        std::vector<int32_t> values;
        for (int32_t n = 0; n < mDialog->GetList(kEffectList)->GetItemCount(); ++n)
            values.push_back(mDialog->GetList(kEffectList)->GetItemData(n));
        return values;
    }

    EventEffectsWindow* mDialog = nullptr;
};

EventEffectFields NewEffect(int32_t effect)
{
    EventEffectFields node{};
    node.effect = effect;
    return node;
}

TEST_F(EventEffectsWindowTest, AreaValuesAreClampedToTheirRangesAndTheMap)
{
    ASSERT_NE(gptGameMap, nullptr);
    const int32_t lastX = gptGameMap->GetCellsX() - 1, lastY = gptGameMap->GetCellsY() - 1;
    struct Case {
        const char *size, *x, *y, *amount;
        int32_t count, cellX, cellY, radius;
    };
    // Sizes are held to 1 to 100 and amounts to 1 to 1000: size 0 becomes 1, 250 becomes 100,
    // amount 5000 becomes 1000. Coordinates stop at the last cell, so 99999 gives lastX, and text
    // without digits gives 0.
    const Case cases[] = {
        {"0", "3", "4", "5000", 1, 3, 4, 1000},
        {"250", "99999", "99999", "0", 100, lastX, lastY, 1},
        {"12", "abc", "7", "40", 12, 0, 7, 40},
    };
    EventEffectFields node = NewEffect(kSawmillPlacement);
    Open(node);
    for (const Case& c : cases) {
        // These three are just put into their fields; the press that Enter sends for the size
        // applies all four together.
        mDialog->SetText(kAreaX, c.x);
        mDialog->SetText(kAreaY, c.y);
        mDialog->SetText(kAreaAmount, c.amount);
        Enter(kAreaSize, c.size);
        EXPECT_EQ(int32_t{node.operation}, kEffectPlacement) << c.size;
        EXPECT_EQ(int32_t{node.count}, c.count) << c.size;
        EXPECT_EQ(int32_t{node.x}, c.cellX) << c.x;
        EXPECT_EQ(int32_t{node.y}, c.cellY) << c.y;
        EXPECT_EQ(int32_t{node.radius}, c.radius) << c.amount;
    }

    // A stored amount below 5 is shown as 5, and the next apply stores what is shown.
    node.count = 0;
    // The 5 is a floor for showing, not for typing: the cases above store 1 for a typed 0, yet a
    // stored 2 comes back as 5 once a dialog is built over it.
    node.radius = 2;
    node.operation = kEffectPlacement;
    Open(node);
    EXPECT_EQ(mDialog->GetText(kAreaAmount), "5");
    EXPECT_EQ(mDialog->GetText(kAreaSize), "1");
    // Entering the x coordinate applies the whole area, so count and radius take over the shown 1
    // and 5 although neither was typed.
    Enter(kAreaX, "1");
    EXPECT_EQ(int32_t{node.radius}, 5);
    EXPECT_EQ(int32_t{node.count}, 1);
}

TEST_F(EventEffectsWindowTest, ValuesFollowTheCheckedTypeAndTheRadioFitsTheEffect)
{
    const int32_t setOnly = EffectOfTypes(kEffectSet);
    ASSERT_GE(setOnly, 0);
    struct Case {
        const char* what;
        int32_t effect;
        int32_t radio;
        int32_t field;
        const char* typed;
        uint8_t operation;
        int32_t value;
        const char* shown;
    };
    // Subtracting has no operation of its own: it is stored as kEffectAdd with a negative value,
    // so a typed 250 becomes -250 while the field goes on showing 250. A switch stores 1 or 0 and
    // has no field, hence the 0 and the null texts.
    const Case cases[] = {
        {"add", kCompanyCash, kAdd, kAddAmount, "1500", kEffectAdd, 1500, "1500"},
        {"subtract", kCompanyCash, kSubtract, kAddAmount, "250", kEffectAdd, -250, "250"},
        {"set", kCompanyCash, kSet, kSetAmount, "40", kEffectSet, 40, "40"},
        {"a set-only effect takes set whatever was checked", setOnly, kAdd, kSetAmount, "7", kEffectSet, 7, "7"},
        {"switch on", kAccess, kOn, 0, nullptr, kEffectSwitch, 1, nullptr},
        {"switch off", kAccess, kOff, 0, nullptr, kEffectSwitch, 0, nullptr},
    };
    for (const Case& c : cases) {
        EventEffectFields node = NewEffect(c.effect);
        Open(node);
        PressOn(c.radio);
        if (c.field)
            Enter(c.field, c.typed);
        // The switch's radios apply with OK.
        ASSERT_TRUE(mDialog->Apply()) << c.what;
        EXPECT_EQ(int32_t{node.effect}, c.effect) << c.what;
        EXPECT_EQ(int32_t{node.operation}, int32_t{c.operation}) << c.what;
        EXPECT_EQ(int32_t{node.value}, c.value) << c.what;
        if (c.shown) {
            EXPECT_EQ(mDialog->GetText(c.field), c.shown) << c.what;
        }
    }

    // Choosing a set-only effect after one that adds moves the radio to set.
    EventEffectFields node = NewEffect(kCompanyCash);
    Open(node);
    PressOn(kAdd);
    mDialog->ChooseEffect(setOnly);
    Pump();
    EXPECT_TRUE(mDialog->IsChecked(kSet));
    EXPECT_EQ(int32_t{node.effect}, setOnly);
    EXPECT_EQ(int32_t{node.operation}, int32_t{kEffectSet});
}

TEST_F(EventEffectsWindowTest, TimingValuesAreKeptOnlyWhileTheBoxIsTicked)
{
    // The bit test accepts effects with further operations besides adding, since the test just
    // needs the amount field that belongs to adding.
    const int32_t timed = [] {
        for (int32_t row : EffectsByOrder([](const EventEffectDef& def) { return IsEffectOffered(def); }))
            if (GetEventEffect(row)->timed && (GetEventEffect(row)->operations & kEffectAdd))
                return row;
        return -1;
    }();
    ASSERT_GE(timed, 0);
    EventEffectFields node = NewEffect(timed);
    node.operation = kEffectAdd;
    node.value = 3;
    // Delays of 2 and 6 tick the box when the dialog opens; -1 in both stands for no timing, as
    // the unticked step below shows.
    node.delayYears = 2;
    node.delayMonths = 6;
    Open(node);
    EXPECT_TRUE(mDialog->IsChecked(kTiming));
    EXPECT_EQ(mDialog->GetText(kFirstTiming), "2");
    EXPECT_EQ(mDialog->GetText(kSecondTiming), "6");
    EXPECT_EQ(int32_t{node.delayYears}, 2);
    EXPECT_EQ(int32_t{node.delayMonths}, 6);
    EXPECT_EQ(int32_t{node.value}, 3) << "the node's own value came back after the list applied";

    mDialog->Check(kTiming, false);
    SendPress(kTiming, 0);
    // An amount is entered so that the node is written with the box unticked; both delays then
    // read -1, not the 0 that a ticked box can store.
    Enter(kAddAmount, "4");
    EXPECT_EQ(int32_t{node.delayYears}, -1);
    EXPECT_EQ(int32_t{node.delayMonths}, -1);

    mDialog->Check(kTiming, true);
    SendPress(kTiming, 1);
    // 0 years with 9 months is a valid timing, so 0 has to be kept apart from the -1 of no timing.
    mDialog->SetText(kFirstTiming, "0");
    mDialog->SetText(kSecondTiming, "9");
    Enter(kAddAmount, "4");
    EXPECT_EQ(int32_t{node.delayYears}, 0);
    EXPECT_EQ(int32_t{node.delayMonths}, 9);
}

TEST_F(EventEffectsWindowTest, TheListOffersBoundVisibleRowsAndTheBasicBoxStartsOffForOthers)
{
    EventEffectFields node = NewEffect(kCompanyCash);
    Open(node);
    const std::vector<int32_t> all = Listed();
    // Comparing whole vectors checks the order of the rows as well as their presence.
    EXPECT_EQ(all, EffectsByOrder([](const EventEffectDef& def) { return IsEffectOffered(def); }));
    const auto offered = [&](int32_t row) { return std::find(all.begin(), all.end(), row) != all.end(); };
    EXPECT_TRUE(offered(kSawmillPlacement)) << "a placement named after its type";
    EXPECT_FALSE(offered(kFirstPlacementEffect + 2)) << "a placement of a type the game lacks";

    int32_t basic = -1, other = -1;
    for (int32_t row : all)
        (IsBasicEffect(*GetEventEffect(row)) ? basic : other) = row;
    ASSERT_GE(basic, 0);
    ASSERT_GE(other, 0);
    GetEditorDetailMemory().basicEffectsOnly = 1;
    node = NewEffect(basic);
    Open(node);
    EXPECT_TRUE(mDialog->IsChecked(kBasicOnly));
    const std::vector<int32_t> basics = Listed();
    EXPECT_EQ(std::find(basics.begin(), basics.end(), other), basics.end());
    // A ticked box would filter out the node's own effect, so the dialog starts with it off and
    // the list can show that row.
    node = NewEffect(other);
    Open(node);
    EXPECT_FALSE(mDialog->IsChecked(kBasicOnly));
    const std::vector<int32_t> again = Listed();
    EXPECT_NE(std::find(again.begin(), again.end(), other), again.end());
}

TEST_F(EventEffectsWindowTest, OkClosesWithTheAppliedNodeAndCancelReportsItself)
{
    EventEffectFields node = NewEffect(kCompanyCash);
    // The radio is queued before the amount, so the 90 is read as a subtraction and stored as -90
    // under kEffectAdd. The click comes last, since it ends the editor's loop.
    QueueRadio(kSubtract);
    QueueType(kAddAmount, "90");
    QueueClick(EventEffectsWindow::kOk);
    EXPECT_EQ(EditEffect(node), EventEffectsWindow::kOk);
    EXPECT_EQ(int32_t{node.value}, -90);
    EXPECT_EQ(int32_t{node.operation}, int32_t{kEffectAdd});
    // The first editor has taken its events, so the second needs a closing click of its own to
    // report kCancel.
    QueueClick(EventEffectsWindow::kCancel);
    EXPECT_EQ(EditEffect(node), EventEffectsWindow::kCancel);
}

} // namespace
