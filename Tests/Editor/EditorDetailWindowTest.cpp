// The editor's detail window driven as a player would: opened from the palette, its pages
// switched, their controls pressed and clicked, and every change written into the session at once,
// so that an editor map written and read again keeps it. Damaged map values that index the pages'
// tables are held to them.
#include "CellLayout.h"
#include "ListChoice.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/PlayerDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorPanel.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/WindowManager.h"
#include "Support/SessionFixture.h"
#include "Support/TypeFileWriter.h"
#include "Support/TypeFolder.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSession.h"
#include "World/OpponentTable.h"
#include "World/TerritoryDB.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr CellKind kButton = kCellButton, kEdit = kCellEdit, kImage = kCellImage, kList = kCellList,
                   kCheck = kCellCheck, kSlider = kCellSlider;
using Placed = CellControl;

// The controls that stand in for the window's layout, each with its kind, id and group. Group
// 20000 + n belongs to page n, so 23501 in group 20005 shows on page 5. Group 0 belongs to no page
// and holds the close button, the page list and the message field 19004. The tests press and read
// these ids, so a control missing here is simply not found.
std::vector<Placed> DetailControls()
{
    std::vector<Placed> c{{kButton, 19001, 0}, {kList, 19002, 0, 20}, {kEdit, 19004, 0}, {kEdit, 19012, 20001}};
    for (int32_t id : {23401, 23402, 23403, 23404, 23405, 23407, 23411})
        c.push_back({kEdit, id, 20000});
    c.push_back({kCheck, 23406, 20000});
    c.push_back({kCheck, 23412, 20000});
    c.push_back({kCheck, 23409, 20000, 1});
    c.push_back({kCheck, 23410, 20000, 1});
    for (int32_t id : {20600, 20615, 20617})
        c.push_back({kEdit, id, 20001});
    c.push_back({kList, 20601, 20001, 6});
    c.push_back({kList, 20606, 20001, 10});
    c.push_back({kList, 20611, 20001, 6});
    c.push_back({kList, 20618, 20001, 12});
    for (int32_t id : {20602, 20603, 20604, 20607, 20612, 20613})
        c.push_back({kButton, id, 20001});
    c.push_back({kSlider, 20614, 20001, 401});
    c.push_back({kImage, 20616, 20001});
    c.push_back({kList, 20700, 20002, 10});
    c.push_back({kList, 20709, 20002, 10});
    for (int32_t id : {20701, 20702, 20703})
        c.push_back({kButton, id, 20002});
    c.push_back({kCheck, 20704, 20002});
    c.push_back({kCheck, 20705, 20002});
    for (int32_t id : {20706, 20707, 20708, 20710, 20711})
        c.push_back({kEdit, id, 20002});
    c.push_back({kList, 23150, 20003, 16});
    for (int32_t id : {23151, 23152, 23153, 23164, 23165, 23167})
        c.push_back({kEdit, id, 20003});
    for (int32_t id : {23154, 23155, 23156, 23168})
        c.push_back({kButton, id, 20003});
    c.push_back({kCheck, 23159, 20003, 2});
    c.push_back({kCheck, 23160, 20003, 2});
    for (int32_t id : {23161, 23162, 23163})
        c.push_back({kCheck, id, 20003, 3});
    c.push_back({kImage, 23166, 20003});
    c.push_back({kList, 23200, 20004, 40});
    for (int32_t id : {23201, 23202, 23203})
        c.push_back({kButton, id, 20004});
    c.push_back({kEdit, 23204, 20004});
    c.push_back({kSlider, 23501, 20005, 301});
    // Sliders take the odd ids from 23503 and each text field the even id after its slider. Slider
    // 23505 thus has its text in 23506, just as 23501 has its own in 23502.
    for (int32_t n = 0; n < 5; ++n)
        c.push_back({kSlider, 23503 + 2 * n, 20005, 101});
    for (int32_t id = 23502; id <= 23512; id += 2)
        c.push_back({kEdit, id, 20005});
    c.push_back({kImage, 23521, 20005});
    c.push_back({kEdit, 23300, 20006});
    c.push_back({kList, 23301, 20006, 20});
    for (int32_t id : {23302, 23303, 23304, 23308})
        c.push_back({kButton, id, 20006});
    for (int32_t id : {23305, 23306, 23307})
        c.push_back({kCheck, id, 20006});
    c.push_back({kEdit, 40001, 20007});
    c.push_back({kList, 40002, 20007, 20});
    c.push_back({kButton, 40003, 20007});
    c.push_back({kButton, 40004, 20007});
    for (int32_t id : {43000, 43005, 43006, 43007})
        c.push_back({kEdit, id, 20008});
    c.push_back({kList, 43002, 20008, 40});
    c.push_back({kButton, 43003, 20008});
    c.push_back({kButton, 43004, 20008});
    c.push_back({kList, 23000, 20009, 12});
    for (int32_t id : {23001, 23002, 23003})
        c.push_back({kButton, id, 20009});
    for (int32_t id : {23004, 23005, 23006})
        c.push_back({kEdit, id, 20009});
    // The five trade rows of a port use the same base ids with the row added. Row 2 has its kind
    // in 23052, its two choices in 23072 and 23092 and its amount in 23122, and they edit
    // trades[2].
    for (int32_t k = 0; k < 5; ++k) {
        c.push_back({kList, 23050 + k, 20009, 4});
        c.push_back({kList, 23070 + k, 20009, 8});
        c.push_back({kList, 23090 + k, 20009, 8});
        for (int32_t id : {23060, 23080, 23100, 23120})
            c.push_back({kEdit, id + k, 20009});
        c.push_back({kImage, 23110 + k, 20009});
    }
    for (int32_t n = 0; n < 3; ++n) {
        c.push_back({kCheck, 23610 + n, 20010, 4});
        c.push_back({kCheck, 23620 + n, 20010, 5});
    }
    // The position in this table decides the page, not the size of the id: the first belongs to
    // page 12, and 20801 at index 5 to page 17.
    const int32_t reports[] = {19011, 19010, 19009, 19006, 19003, 20801, 19007, 19008};
    for (int32_t n = 0; n < 8; ++n)
        c.push_back({kImage, reports[n], 20012 + n});
    c.push_back({kButton, 20802, 20017});
    c.push_back({kButton, 20803, 20017});
    return c;
}

// Each control in a cell of its own, so that a pointer lands on one control only.
void WriteDetailLayout(const TempFolder& folder)
{
    const std::vector<uint8_t> bytes = CellLayoutBytes(DetailControls(), 1.0f, 20);
    folder.Write("data/2D/EditorDetail.win", std::string(bytes.begin(), bytes.end()));
    // An industry of the type files, which a map read again still knows.
    BuildingClassDef sawmill;
    sawmill.name = "Sawmill";
    sawmill.displayKey = "Sawmill";
    sawmill.category = 2;
    folder.Write(BuildingPath("Sawmill.bca"), WriteBuildingClassFile(sawmill));
}

LanguageEntries DetailTexts()
{
    return {{1045, "No city."},         {1058, "Seat one is the scenario's."}, {1056, "%1 is a part."},
            {1057, "%1 parts, %2 first."}, {3004, "Held by a region."},        {505, "Figure high."},
            {506, "Amount high."},        {1053, "%1 of %2"},                  {1035, "%1/%2"},
            {3901, "Sandbox too"},        {1491, "Single:"},                   {3586, "Multi:"},
            {2731, "Amelia"},             {2732, "Bertram"},                   {2733, "Cornelius"},
            {2535, "No stock trading"},   {2562, "Day clock"},                 {992, "Description"},
            {1050, "%1 of %2 models"},    {1052, "%1 of %2 industries"},       {507, "Port name:"}};
}

// Runs a real window in a real window manager but without the modal loop, so a test can look at
// the session between two inputs. Input goes in through Press, Click, Type, Choose or PointAt.
// Each of them pumps the queue before it returns, so its effects can be checked on the next line.
class EditorDetailWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last page, port, city and territory are kept outside the window so that they outlive
        // it. They would outlive a test too, so they are reset here, as are the language and the
        // opponents taken.
        GetEditorDetailMemory() = EditorDetailMemory{};
        giInterfaceLanguage = kLanguageEnglish;
        ClearOpponentRowsTaken();
        SessionOptions options;
        options.packs = true;
        options.texts = DetailTexts();
        // Must be set before the fixture is made, since its constructor gets the options and the
        // session needs the files from the start.
        options.content = WriteDetailLayout;
        mGame = std::make_unique<SessionFixture>(options);
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
    }
    void TearDown() override
    {
        // The window goes first, while the manager that holds it still exists. The managers then
        // go in the reverse order of their making, and the session last.
        Close();
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        mGame.reset();
        giInterfaceLanguage = kLanguageEnglish;
        ClearOpponentRowsTaken();
    }

    // The window as OpenEditorDetail builds it, in the window manager without its modal loop.
    EditorDetailWindow& Open(int32_t page, int32_t argument = 0)
    {
        Close();
        mWindow = CreateObject<EditorDetailWindow>();
        mWindow->Build(page, argument);
        gptWindowManager->AddWindow(mWindow, 1);
        Pump();
        return *mWindow;
    }
    void Close()
    {
        if (!mWindow)
            return;
        // The manager must let go of the window before it is destroyed, or it would keep a pointer
        // to freed memory.
        gptWindowManager->RemoveWindow(mWindow);
        DestroyObject(mWindow);
    }
    // What the controls queued (list selections, edits) is handled as the main loop would.
    void Pump()
    {
        for (int32_t n = 0; n < 200; ++n) {
            UIEvent event = gptInputManager->TakeEvent();
            if (event.code == kEventIdle)
                break;
            gptWindowManager->SendEvent(event);
        }
        UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
        gptWindowManager->SendEvent(idle);
    }
    // Gives back the result of the event itself, not of those that Pump handles after it.
    int32_t Send(int32_t code, int32_t id, intptr_t value)
    {
        UIEvent event = UIEvent::Make(code, id, value, 0, 0);
        const int32_t result = gptWindowManager->SendEvent(event);
        Pump();
        return result;
    }
    // A press of a check box (its new state) or an ended edit.
    int32_t Press(int32_t id, intptr_t value = 0) { return Send(kEventControlPressed, id, value); }
    int32_t Click(int32_t id) { return Send(kEventControlClicked, id, id); }
    // Setting the text does not by itself tell the window of an edit. The press that follows does,
    // and the page then reads the field and stores it.
    void Type(int32_t id, const char* text)
    {
        mWindow->SetText(id, text);
        Press(id);
    }
    // The left button pressed and let go over the control, as the pointer does.
    void PointAt(int32_t id)
    {
        const Control* control = mWindow->FindControl(id);
        ASSERT_NE(control, nullptr) << id;
        for (int32_t code : {kEventLeftDown, kEventLeftUp}) {
            UIEvent event = UIEvent::Make(code, 0, 0, 0, 0);
            event.pointerX = control->ScreenX() + control->record.width * 0.5f;
            event.pointerY = control->ScreenY() + control->record.height * 0.5f;
            event.flags = code == kEventLeftDown ? uint32_t(kFlagLeftButton) : 0u;
            gptWindowManager->SendEvent(event);
            Pump();
        }
    }
    // The list's item of the value chosen as a click on it would choose it.
    void Choose(int32_t listId, int32_t value)
    {
        ListBox* list = mWindow->GetList(listId);
        ASSERT_NE(list, nullptr) << listId;
        EXPECT_TRUE(ChooseListValue(*list, value)) << "no item " << value << " in " << listId;
        Pump();
    }
    // A control that does not exist counts as not shown, so a false result does not prove that the
    // control is there but hidden.
    bool Shown(int32_t id) const
    {
        const Control* control = mWindow->FindControl(id);
        return control && control->IsVisible();
    }
    std::string Text(int32_t id) const { return mWindow->GetText(id); }
    // The data values in the order of the rows, which lets one check cover both what is listed and
    // how it is sorted. A list that does not exist gives an empty result.
    std::vector<int32_t> Items(int32_t listId) const
    {
        std::vector<int32_t> values;
        if (const ListBox* list = mWindow->GetList(listId))
            for (int32_t n = 0; n < list->GetItemCount(); ++n)
                values.push_back(list->GetItemData(n));
        return values;
    }
    SGameHeader& Header() { return mGame->Session().scenarioArea.header; }
    RecordingDialog& Dialog() { return mGame->Dialog(); }
    // Adds an industry in memory only. Cities keep their wishes by this name, so the tests pass
    // the same word to GetBuildingWeight. It is made available here because a new class need not
    // be.
    int32_t AddIndustry(const char* name)
    {
        const int32_t id = mGame->AddBuildingClass(2, 0);
        BuildingClass& type = *gptBuildingClassDB->GetClass(id);
        std::strcpy(type.name, name);
        std::strcpy(type.displayKey, name);
        type.available = 1;
        return id;
    }

    std::unique_ptr<SessionFixture> mGame;
    // Owned by the fixture: Open creates it and Close destroys it. It is null while no window is
    // open.
    EditorDetailWindow* mWindow = nullptr;
};

} // namespace

TEST_F(EditorDetailWindowTest, ThePaletteOpensTheLastPageAndTheCloseButtonEndsTheWindow)
{
    EXPECT_EQ(GetEditorDetailPage(), 0) << "page 0 after the start";
    // The modal loop takes the close button's click queued before it.
    gptInputManager->PushEvent(UIEvent::Make(kEventControlClicked, 19001, 19001, 0, 0));
    OpenEditorPanel();
    UIEvent click = UIEvent::Make(kEventControlClicked, 9008, 9008, 0, 0);
    // The palette's button opens the window and runs its modal loop inside this call. The call
    // returns only because the close click was queued beforehand; without it the test would wait
    // here.
    EXPECT_EQ(gptWindowManager->SendEvent(click), kEventConsumed);
    EXPECT_FALSE(IsEditorDetailOpen()) << "closed and freed";
    EXPECT_EQ(GetEditorDetailPage(), 0);
    CloseEditorPanel();

    EditorDetailWindow& window = Open(-1);
    EXPECT_EQ(window.GetPage(), 0);
    EXPECT_TRUE(Shown(23401));
    EXPECT_FALSE(Shown(23501));
    UIEvent close = UIEvent::Make(kEventControlClicked, 19001, 19001, 0, 0);
    gptWindowManager->SendEvent(close);
    // SendEvent takes the event by reference and the window rewrites its code. That is why the
    // event is a named variable here and is read again after the call.
    EXPECT_EQ(close.code, kEventCloseModal) << "the modal loop ends on it";
    EXPECT_STREQ(window.GetText(23412).c_str(), "Sandbox too");
}

TEST_F(EditorDetailWindowTest, ThePageListSwitchesPagesAndEachPageShowsOnlyItsGroup)
{
    EditorDetailWindow& window = Open(0);
    EXPECT_EQ(Items(19002).size(), 20u);
    const ListItem* first = window.GetList(19002)->GetItem(0);
    // Row 12 is the first report page, in line with the layout, where the reports start at group
    // 20012.
    const ListItem* report = window.GetList(19002)->GetItem(12);
    EXPECT_STREQ(first->text, "Description");
    EXPECT_EQ(first->colour, 0xFFFFFFFFu);
    EXPECT_EQ(report->colour, 0xFFDFDF9Fu) << "report pages are yellowish";
    struct Case {
        int32_t page;
        int32_t shown;
        int32_t hidden;
    };
    // Each case hides a control of the page before it, so what is checked is that the old group
    // goes away and not just that the new one appears.
    for (const Case c : {Case{5, 23501, 23401}, Case{9, 23000, 23501}, Case{17, 20801, 23000}, Case{0, 23401, 20801}}) {
        window.GetList(19002)->Select(c.page, 1, 0);
        Pump();
        EXPECT_EQ(window.GetPage(), c.page);
        EXPECT_EQ(GetEditorDetailPage(), c.page);
        EXPECT_TRUE(Shown(c.shown)) << c.page;
        EXPECT_FALSE(Shown(c.hidden)) << c.page;
    }
    Close();
    EXPECT_EQ(Open(-1).GetPage(), 0) << "the last page shown";
    EXPECT_EQ(Open(8).GetPage(), 8);
    Close();
    // Page 8 was asked for by number and not picked from the list, yet it is remembered all the
    // same.
    EXPECT_EQ(Open(-1).GetPage(), 8);
}

TEST_F(EditorDetailWindowTest, TheDescriptionPageWritesTextsYearsAndFlags)
{
    Header().firstYear = 1860;
    Header().startYear = 1870;
    Header().lastYear = 2000;
    Open(0);
    struct Case {
        int32_t field;
        const char* typed;
        int32_t first, start, last;
    };
    // The cases run on from one another. A start of 1850 pulls the first year down from 1860. A
    // last year of 1900 lies before the start of 1950 and is raised to it. "abc" is no number and
    // ends at the lowest year, 1829, and a number too large to hold ends at the highest, 2100.
    for (const Case c : {Case{23404, "1850", 1850, 1850, 2000}, Case{23404, "1950", 1850, 1950, 2000},
                         Case{23403, "1900", 1850, 1950, 1950}, Case{23402, "abc", 1829, 1950, 1950},
                         Case{23403, "99999999999999", 1829, 1950, 2100}}) {
        Type(c.field, c.typed);
        // The unary plus turns the field into a plain int value, so that a small field is compared
        // and printed as a number and not as a character.
        EXPECT_EQ(+Header().firstYear, c.first) << c.typed;
        EXPECT_EQ(+Header().startYear, c.start) << c.typed;
        EXPECT_EQ(+Header().lastYear, c.last) << c.typed;
        EXPECT_EQ(Text(23402), std::to_string(c.first)) << "the page is shown again";
    }
    const std::string longText(700, 'x');
    Type(23401, longText.c_str());
    // The 700 typed characters are cut to the 600 that the description keeps.
    EXPECT_EQ(std::strlen(Header().description), 600u);
    Type(23405, "Reach the coast.");
    EXPECT_STREQ(mGame->Session().singleplayerBriefing, "Reach the coast.");
    Press(23406, 1);
    EXPECT_EQ(+Header().scenarioStart, 1);
    Press(23412, 0);
    EXPECT_EQ(+Header().listFlag, 1) << "shown inverted";
    EXPECT_TRUE(Shown(23405));
    EXPECT_FALSE(Shown(23407));
    // A real pointer press is needed here, because the page picks the briefing to show by which of
    // the two boxes is set. From then on typing goes to the multiplayer text.
    PointAt(23410);
    EXPECT_FALSE(Shown(23405));
    EXPECT_TRUE(Shown(23407));
    EXPECT_EQ(Text(23411), "Multi:");
    Type(23407, "Together.");
    EXPECT_STREQ(mGame->Session().multiplayerBriefing, "Together.");
}

TEST_F(EditorDetailWindowTest, ThePriceSlidersStoreTheFactorAndTheRates)
{
    mGame->Session().block.startPriceFactor = 1.0f;
    EditorDetailWindow& window = Open(5);
    auto* factor = dynamic_cast<Slider*>(window.FindControl(23501));
    auto* rate = dynamic_cast<Slider*>(window.FindControl(23505));
    ASSERT_NE(factor, nullptr);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(factor->GetPosition(), 100);
    EXPECT_EQ(Text(23502), "100%");
    // The values are read right after SetPosition with no Pump between, so a slider has to store
    // at once and not through the queue.
    factor->SetPosition(150, 0, 0);
    rate->SetPosition(70, 0, 0);
    const SGameSessionBlock& block = mGame->Session().block;
    EXPECT_FLOAT_EQ(block.startPriceFactor, 1.5f);
    EXPECT_FLOAT_EQ(block.priceFactor, 1.5f) << "the current factor follows";
    // A rate slider has its zero at 50, and one step is a tenth of a percent: 70 gives (70 - 50) /
    // 1000 = 0.02, shown as 2.0%. The factor slider counts in whole percent, so 150 gives 1.5. The
    // first rate slider is 23503, which makes 23505 the one for index 1.
    EXPECT_NEAR(block.inflationRates[1], 0.02f, 1e-6f);
    EXPECT_EQ(Text(23502), "150%");
    EXPECT_EQ(Text(23506), "2.0%");
    rate->SetPosition(50, 0, 0);
    EXPECT_FLOAT_EQ(block.inflationRates[1], 0.0f);
}

TEST_F(EditorDetailWindowTest, OptionsAreCountedAndOptionTwentySevenShowsItsNumber)
{
    Open(8);
    // Switches the options off first, so that the counts below start from 0 whatever the session
    // began with.
    Click(43004);
    EXPECT_EQ(Text(43000), "0 of 34");
    EXPECT_FALSE(Shown(43007));
    EXPECT_EQ(Items(43002).size(), 34u) << "hidden options are not listed";
    // The check box of an option has the id 44000 plus its number, not its row. The two drift
    // apart because hidden options have no row.
    Press(44027, 1);
    EXPECT_EQ(+mGame->Session().block.flags[27], 1);
    EXPECT_TRUE(Shown(43007));
    EXPECT_EQ(Text(43000), "1 of 34");
    Type(43007, "12");
    EXPECT_EQ(+mGame->Session().block.scenarioNumber, 12);
    Press(44000, 1);
    EXPECT_EQ(+mGame->Session().block.flags[0], 1) << "a row's check box";
    Click(43003);
    // The count covers just the listed options. It stays at 34 of 34 although the click also sets
    // hidden flags such as number 15.
    EXPECT_EQ(Text(43000), "34 of 34");
    EXPECT_EQ(+mGame->Session().block.flags[15], 1) << "all on includes the hidden ones";
}

TEST_F(EditorDetailWindowTest, PortsWrapAndTheirRowsShowTheFieldsOfTheirKind)
{
    SGameSessionBlock& block = mGame->Session().block;
    // Clears the twelve ports, so that the trade kinds and names seen below come from this test.
    std::memset(block.ports, 0, sizeof block.ports);
    std::strcpy(block.ports[11].name, "Eleven");
    Open(9);
    EXPECT_EQ(GetEditorDetailMemory().currentPort, 0);
    Click(23002);
    EXPECT_EQ(GetEditorDetailMemory().currentPort, 11) << "before the first is the last";
    Click(23003);
    EXPECT_EQ(GetEditorDetailMemory().currentPort, 0);
    struct Case {
        int32_t kind;
        bool first, second, amount, figure;
    };
    // Kind 1 needs the second choice and kind 2 the first, each with an amount. Kind 3 needs both
    // choices and uses the figure field 23006 in place of the amount. Kind 0 comes last, so it
    // must hide what kind 3 left showing.
    for (const Case c : {Case{1, false, true, true, false}, Case{2, true, false, true, false},
                         Case{3, true, true, false, true}, Case{0, false, false, false, false}}) {
        Choose(23052, c.kind);
        EXPECT_EQ(+block.ports[0].trades[2].kind, c.kind);
        EXPECT_EQ(Shown(23072), c.first) << c.kind;
        EXPECT_EQ(Shown(23092), c.second) << c.kind;
        EXPECT_EQ(Shown(23122), c.amount) << c.kind;
        EXPECT_EQ(Shown(23006), c.figure) << c.kind;
    }
    Choose(23052, 1);
    Type(23122, "9");
    // A high amount is kept as typed; the message field gives a warning and does not refuse it.
    EXPECT_FLOAT_EQ(block.ports[0].trades[2].amount, 9.0f) << "stored after the warning";
    EXPECT_EQ(Text(19004), "Amount high.");
    Dialog().inputAnswer = "Harbour";
    Click(23001);
    EXPECT_STREQ(block.ports[0].name, "Harbour");
    EXPECT_EQ(Dialog().lastKind, 9);
    // A damaged current port is held to the twelve.
    GetEditorDetailMemory().currentPort = 40;
    Open(9);
    EXPECT_EQ(GetEditorDetailMemory().currentPort, 0);
}

TEST_F(EditorDetailWindowTest, SeatsAreAddedRemovedAndTheFirstIsTheScenarios)
{
    // Starts from one seat in use, the first, open to a human. IsSeatInUse and the counts work on
    // these bytes, so leftovers from the session would change the totals.
    std::memset(Header().seats, 0, sizeof Header().seats);
    Header().seats[0].humanAllowed = 1;
    mGame->CreatePlayer(1);
    Open(3);
    EXPECT_EQ(Items(23150), (std::vector<int32_t>{0}));
    // A refused press must leave the header as it was, so the field is checked as well as the
    // message.
    Press(23161, 1);
    EXPECT_EQ(Dialog().lastText, std::string("Seat one is the scenario's."));
    EXPECT_EQ(+Header().seats[0].computerAllowed, 0) << "unchanged";
    Click(23156);
    EXPECT_EQ(+Header().seats[0].opponentRow, 0) << "nor its opponent";
    Type(23164, "250000");
    EXPECT_EQ(+Header().seats[0].startCash, 250000) << "its cash may change";
    for (int32_t n = 0; n < 3; ++n)
        Click(23154);
    EXPECT_EQ(Items(23150), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Text(23151), "1/4") << "the added seats are optional";
    Choose(23150, 2);
    Click(23156);
    EXPECT_EQ(+Header().seats[2].opponentRow, 1);
    // Switching the computer off is not enough to count the seat as one for humans only, since it
    // is still optional. Press 23160 ends that, and the count goes from 1/4 to 2/4.
    Press(23162, 1);
    EXPECT_EQ(+Header().seats[2].computerAllowed, 0);
    EXPECT_EQ(Text(23152), "1/4") << "optional seats are no human-only seats";
    Press(23160, 1);
    EXPECT_EQ(Text(23152), "2/4");
    Click(23168);
    // Seats are not moved up when one is removed. Seat 3 keeps its number and seat 2 stays as a
    // gap, so code that goes through the seats must test each one and not stop at the first empty
    // one.
    EXPECT_EQ(Items(23150), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(mWindow->currentSeat, 3) << "the row of the removed seat shows the next";
    EXPECT_EQ(Text(23151), "1/3") << "seat 3 counts after the gap";
    Click(23168);
    EXPECT_EQ(Items(23150), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(mWindow->currentSeat, 1) << "the last row removed: the one before it";
    // Seats 0 and 1 remain of the four, and the stored number follows the removals.
    EXPECT_EQ(+Header().seatsInUse, 2);
    EXPECT_FALSE(Shown(23168) && mWindow->currentSeat == 0);
    Choose(23150, 0);
    EXPECT_FALSE(Shown(23168)) << "the first seat cannot be removed";
}

TEST_F(EditorDetailWindowTest, OpponentsAreAllowedOneByOneOrByGroup)
{
    std::memset(Header().opponentsAllowed, 0, sizeof Header().opponentsAllowed);
    Open(4);
    EXPECT_EQ(Items(23200).size(), 40u);
    EXPECT_EQ(Text(23204), "0/40");
    // A row's check box has the id 23210 plus the row of the opponent table, so this one is row 5
    // and 23212 below is row 2.
    Press(23215, 1);
    EXPECT_EQ(+Header().opponentsAllowed[5], 1);
    EXPECT_EQ(Text(23204), "1/40");
    // The group button sets the whole choice anew. Row 5, allowed by hand above, stays allowed
    // only if it belongs to group 1.
    Click(23202);
    for (int32_t row = 1; row < kOpponentRowCount; ++row)
        EXPECT_EQ(Header().opponentsAllowed[row] != 0, GetOpponentRow(row)->group == 1) << row;
    // Looked up after the click, since the list is filled again and a pointer taken earlier would
    // point to a destroyed box.
    const CheckBox* box = dynamic_cast<const CheckBox*>(mWindow->FindControl(23212));
    ASSERT_NE(box, nullptr) << "the rows' check boxes are made again";
    EXPECT_EQ(box->IsChecked(), GetOpponentRow(2)->group == 1);
}

TEST_F(EditorDetailWindowTest, TheCityPageEditsWishesAndStepsThroughTheCities)
{
    Open(1);
    EXPECT_EQ(Text(19004), "No city.") << "a map without cities";
    // The window was built for a map without cities, so it is closed before the industries and
    // cities are added and opened anew on Dale.
    Close();
    const int32_t mill = AddIndustry("Mill");
    const int32_t farm = AddIndustry("Farm");
    const int32_t mine = AddIndustry("Mine");
    const int32_t dale = gpdCityDB->CreateCity(1.0f, 1.0f, "Dale", 0);
    const int32_t vale = gpdCityDB->CreateCity(2.0f, 1.0f, "Vale", 0);
    const int32_t brook = gpdCityDB->CreateCity(3.0f, 1.0f, "Brook", 0);
    City& city = *gpdCityDB->GetCity(dale);
    city.SetBuildingWeight("Mine", 0.5f);
    city.style = 9; // damaged: held to the six choices
    city.portNumber = 40;
    gpdCityDB->GetCity(vale)->SetBuildingWeight("Farm", 0.3f);
    EditorDetailWindow& window = Open(1, dale);
    // Mine comes first with its weight of 0.5. Farm and Mill have no weight in this city and so
    // follow by name. Farm's 0.3 belongs to Vale and must not count here.
    EXPECT_EQ(Items(20601), (std::vector<int32_t>{mine, farm, mill})) << "by weight, then by name";
    EXPECT_EQ(Items(20606), (std::vector<int32_t>{brook, dale, vale})) << "cities by name";
    EXPECT_EQ(window.GetList(20611)->GetSelectedData(), 5);
    EXPECT_EQ(window.GetList(20618)->GetSelectedData(), 0);
    // A wish's slider has the id 22000 plus the class id. It therefore stays with its industry
    // when the rows change their order.
    auto* slider = dynamic_cast<Slider*>(window.FindControl(22000 + mill));
    ASSERT_NE(slider, nullptr) << "each row has its slider";
    EXPECT_EQ(slider->GetPosition(), 0);
    // Position 40 is stored as 0.4, and the name Mill is entered among the city's wishes, where it
    // was not before.
    slider->SetPosition(40, 0, 0);
    EXPECT_FLOAT_EQ(city.GetBuildingWeight("Mill"), 0.4f);
    dynamic_cast<Slider*>(window.FindControl(22000 + mine))->SetPosition(0, 0, 0);
    EXPECT_FALSE(city.ListsClass("Mine")) << "a weight of 0 removes the wish";
    Choose(20611, 2);
    EXPECT_EQ(+city.style, 2);
    auto* economy = dynamic_cast<Slider*>(window.FindControl(20614));
    economy->SetPosition(250, 0, 0);
    // The slider sets the size to grow from and the present size together, so the city does not
    // start out away from its new base.
    EXPECT_FLOAT_EQ(city.baseSize, 250.0f);
    EXPECT_FLOAT_EQ(city.size, 250.0f);
    // The list offered leaves out the current city. Of Brook and Vale, index 1 is Vale; with Dale
    // still in the list it would be Dale.
    Dialog().listChoice = 1; // of Brook and Vale
    Dialog().answer = kDialogButtonFirst;
    Click(20604);
    EXPECT_FLOAT_EQ(city.GetBuildingWeight("Farm"), 0.3f) << "the wishes of Vale";
    // The copy replaces the wishes and does not add to them, so the weight given to Mill above is
    // gone.
    EXPECT_FALSE(city.ListsClass("Mill"));
    Dialog().inputAnswer = "Dalesford";
    Click(20607);
    EXPECT_STREQ(city.name, "Dalesford");
    // By name the cities are now Brook, Dalesford and Vale. One step on from Dalesford is Vale,
    // the next goes round to Brook, and a step back from there returns to Vale.
    Click(20613);
    EXPECT_EQ(GetEditorDetailMemory().currentCity, vale);
    Click(20613);
    EXPECT_EQ(GetEditorDetailMemory().currentCity, brook) << "after the last, the first";
    Click(20612);
    EXPECT_EQ(GetEditorDetailMemory().currentCity, vale);
}

TEST_F(EditorDetailWindowTest, TheTerritoryPageKeepsATerritoryWithPartsOnItsOwn)
{
    gpdTerritoryDB->ClearAll();
    for (const char* name : {"North", "South", "Isle"})
        gpdTerritoryDB->AddTerritory(name);
    gpdTerritoryDB->GetTerritory(3)->topLevel = 0;
    // Isle, number 3, becomes a part of South, number 2. The list is sorted by name, so the
    // numbers appear as 3, 1, 2.
    gpdTerritoryDB->GetTerritory(3)->parent = 2;
    Open(2, 2);
    EXPECT_EQ(Items(20700), (std::vector<int32_t>{3, 1, 2}));
    // Tries to make South a part of something while Isle belongs to it. This is refused, so parts
    // stay one level deep and no territory is a part of a part.
    Press(20704, 0);
    EXPECT_EQ(Dialog().lastText, std::string("Isle is a part."));
    EXPECT_EQ(+gpdTerritoryDB->GetTerritory(2)->topLevel, 1);
    Open(2, 3);
    // These are the possible owners of Isle. Isle is missing from them, as it is not a territory
    // of its own, so it cannot be made a part of itself.
    EXPECT_EQ(Items(20709), (std::vector<int32_t>{1, 2})) << "the territories of their own";
    EXPECT_TRUE(Shown(20709));
    EXPECT_FALSE(Shown(20705));
    Choose(20709, 1);
    EXPECT_EQ(+gpdTerritoryDB->GetTerritory(3)->parent, 1);
    Open(2, 1);
    Press(20705, 1);
    EXPECT_TRUE(Shown(20706)) << "a restricted territory shows its price";
    // The sign is dropped and the price is stored as 250000. A number beyond the range below ends
    // at INT32_MAX and does not wrap to some other value.
    Type(20706, "-250000");
    EXPECT_EQ(+gpdTerritoryDB->GetTerritory(1)->priceFactor, 250000);
    Type(20706, "-99999999999999");
    EXPECT_EQ(+gpdTerritoryDB->GetTerritory(1)->priceFactor, INT32_MAX);
    Click(20702);
    EXPECT_EQ(GetEditorDetailMemory().currentTerritory, 3) << "before North comes Isle";
}

TEST_F(EditorDetailWindowTest, ALocomotiveOfARegionSwitchedOnCannotBeTakenOut)
{
    // Both tables are emptied so that Atlantic is the one model there is, which makes the "1 of 1
    // models" below exact.
    gptLocomotiveTypeDB->ClearAll();
    gptEngineTypeDB->ClearAll();
    EngineType engine{};
    std::strcpy(engine.modelName, "Atlantic");
    std::strcpy(engine.displayName, "Atlantic");
    engine.firstYear = 1840;
    engine.lastYear = 1900;
    gptEngineTypeDB->AddRecord(&engine, 0, 0, 0);
    LocomotiveType type{};
    std::strcpy(type.name, "Atlantic");
    type.regionFlags[0] = 1;
    // The engine record was added first because AddType is given the engine table, and the two
    // records carry the same name.
    const int32_t id = gptLocomotiveTypeDB->AddType(type, gptEngineTypeDB);
    // The model belongs to region 0, and that region starts switched off, so the press below has
    // something to bring in.
    mGame->Session().block.regionFlags[0] = 0;
    Open(6);
    PointAt(23305);
    EXPECT_EQ(+mGame->Session().block.regionFlags[0], 1);
    EXPECT_EQ(mGame->Session().GetLocomotiveAvailability("Atlantic"), 1) << "the region's models come in";
    EXPECT_EQ(Text(23300), "1 of 1 models");
    // The pointer turns the box off before the page hears of it. The page then has to refuse the
    // change and also set the box again, or the row would disagree with the session.
    PointAt(42000 + id);
    EXPECT_EQ(Dialog().lastText, std::string("Held by a region."));
    EXPECT_EQ(mGame->Session().GetLocomotiveAvailability("Atlantic"), 1);
    const auto* box = dynamic_cast<const CheckBox*>(mWindow->FindControl(42000 + id));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked()) << "set back on";
    Click(23308);
    // The button takes the region out together with its models. With the region still on, the
    // model could not be taken out, as the refusal above shows.
    EXPECT_EQ(mGame->Session().GetLocomotiveAvailability("Atlantic"), 0);
    EXPECT_EQ(+mGame->Session().block.regionFlags[0], 0);
}

TEST_F(EditorDetailWindowTest, GermanGivesThreeButtonsTheNarrowFontAndEnglishKeepsTheLayouts)
{
    struct Case {
        int32_t language;
        int32_t id;
        int32_t font;
    };
    // The exception is 23308 in French, which keeps the layout's font 3, while 40003 gets the
    // narrow 18 there. The button texts are thus handled by language and not by one rule for the
    // whole page.
    for (const Case c : {Case{kLanguageGerman, 23308, 18}, Case{kLanguageGerman, 40004, 18},
                         Case{kLanguageFrench, 40003, 18}, Case{kLanguageFrench, 23308, 3},
                         Case{kLanguageEnglish, 40003, 3}}) {
        giInterfaceLanguage = c.language;
        // The font is set when the window is built, so the language has to be chosen before Open;
        // a window already open would not be looked at again.
        Open(0);
        EXPECT_EQ(+mWindow->FindControl(c.id)->record.font, c.font) << c.language << " " << c.id;
    }
}

TEST_F(EditorDetailWindowTest, WhatThePagesChangeIsKeptByTheEditorMap)
{
    // One seat in use at the start makes the seat added on page 3 the second, which is what
    // seatsInUse is held to after reading.
    std::memset(Header().seats, 0, sizeof Header().seats);
    Header().seats[0].humanAllowed = 1;
    mGame->CreatePlayer(1);
    gpdTerritoryDB->ClearAll();
    gpdTerritoryDB->AddTerritory("North");
    const int32_t dale = gpdCityDB->CreateCity(4.0f, 4.0f, "Dale", 0);
    Open(0);
    Type(23401, "Hills and rivers.");
    Type(23404, "1880");
    Type(23405, "Win it.");
    Open(3);
    Click(23154);
    Open(5);
    dynamic_cast<Slider*>(mWindow->FindControl(23501))->SetPosition(120, 0, 0);
    Open(8);
    Press(44004, 1);
    Open(9);
    Choose(23050, 2);
    Open(10);
    // The id is 23620 plus the value, so 23622 stores 2 in settingB.
    Press(23622, 1);
    Open(2, 1);
    Press(20705, 1);
    Open(7);
    Click(40003);
    Open(1, dale);
    // Sawmill comes from the type files and not from AddIndustry, so the class is still known once
    // the map has been read back and the weight can be checked by its name.
    auto* mill = dynamic_cast<Slider*>(mWindow->FindControl(22000 + gptBuildingClassDB->FindIdByName("Sawmill")));
    ASSERT_NE(mill, nullptr) << "an industry that exists is listed";
    mill->SetPosition(60, 0, 0);
    Close();

    GameSession& session = mGame->Session();
    ASSERT_EQ(session.WriteEditorMap("Details.smp"), 1);
    // The header and the flag are wiped between writing and reading. Without this the checks would
    // pass on the old values even if the map had kept nothing.
    std::memset(&Header(), 0, sizeof(SGameHeader));
    session.block.flags[4] = 0;
    ASSERT_EQ(session.ReadEditorMap("Details.smp"), 1);
    // Taken afresh from the session after reading, so the checks see what came back from the map.
    SGameHeader& header = session.scenarioArea.header;
    EXPECT_STREQ(header.description, "Hills and rivers.");
    EXPECT_EQ(+header.startYear, 1880);
    EXPECT_TRUE(IsSeatInUse(header.seats[1])) << "the added seat";
    EXPECT_EQ(+header.seatsInUse, 2);
    EXPECT_STREQ(session.singleplayerBriefing, "Win it.");
    const float factor = session.block.startPriceFactor;
    EXPECT_FLOAT_EQ(factor, 1.2f);
    EXPECT_EQ(+session.block.flags[4], 1);
    EXPECT_EQ(+session.block.ports[0].trades[0].kind, 2);
    EXPECT_EQ(+session.block.settingB, 2);
    EXPECT_EQ(+gpdTerritoryDB->GetTerritory(1)->restricted, 1);
    ASSERT_EQ(gpdCityDB->Count(), 1);
    // The city is found by its place and not by the id it had before, since reading the map makes
    // it anew. The count of 1 above makes sure that it is Dale.
    EXPECT_FLOAT_EQ(gpdCityDB->GetCity(gpdCityDB->IdAt(0, 0))->GetBuildingWeight("Sawmill"), 0.6f);
    EXPECT_EQ(session.GetBuildingAvailability("Sawmill"), 1);
}
