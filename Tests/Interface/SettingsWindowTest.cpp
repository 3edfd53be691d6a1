// The settings window: the tabs it offers, what each check box, list and slider stores and which
// settings file it writes, the detail presets, the linked sliders, the cursor's pause, the key
// tab's rebinding and the display modes offered.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/DisplayMode.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/Hotkeys.h"
#include "Interface/SettingsChoices.h"
#include "Interface/SettingsHost.h"
#include "Interface/SettingsWindow.h"
#include "Support/HotkeyTexts.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The application's side, recorded.
class RecordingSettingsHost : public SettingsHost {
public:
    // A channel that was never set reads as 0, because operator[] adds the missing entry. A test
    // that needs another starting level has to write it into levels before it makes the window.
    int32_t GetDetailLevel(int32_t channel) override { return levels[channel]; }
    void SetDetailLevel(int32_t channel, int32_t level) override
    {
        // The level is stored and the call counted, so a test can tell that nothing was set even
        // when the level would have stayed the same.
        levels[channel] = level;
        ++detailSets;
    }
    void SetCameraMode(int32_t mode) override { cameraMode = mode; }
    void BuildDaylightTable() override { ++daylightBuilds; }
    void ToggleFullscreen() override { ++fullscreenToggles; }
    std::map<int32_t, int32_t> levels;
    int32_t detailSets = 0;
    // Starts at -1 so that a call with mode 0 could be told from no call at all.
    int32_t cameraMode = -1;
    int32_t daylightBuilds = 0;
    int32_t fullscreenToggles = 0;
};

constexpr int32_t kTabGroup = SettingsWindow::kFirstTabGroup;

// The controls of the layout by tab: check boxes, lists and sliders (each slider with its label).
struct TabControls {
    // The tab's number counted from 0. It is added to kTabGroup to give the control group that the
    // tab's controls share.
    int32_t tab;
    std::vector<int32_t> boxes, lists, sliders;
};
// One table serves the whole layout, so a control that a test looks up must be listed here under
// the tab it expects. The static local is built at the first call and shared by the later ones.
const std::vector<TabControls>& Controls()
{
    static const std::vector<TabControls> controls = {
        {0, {30098, 30105, 30108, 30020, 30107}, {30024, 30097}, {}},
        {1, {30032}, {30033, 30031}, {30025, 30027, 30029}},
        {2, {30036, 30076, 30106, 30101, 30038, 30037, 30072}, {30035, 30039}, {}},
        {3, {}, {30057}, {30062, 30058, 30060, 30064}},
        {4, {30056}, {30047}, {30048, 30050, 30054, 30052, 30102}},
        {5, {30069, 30070, 30071, 30086}, {30067, 30068}, {}},
        {6, {30044, 30045, 30046}, {30042, 30043}, {30040}},
        {7, {}, {30074}, {}},
        {8, {30084, 30085}, {}, {30077, 30079, 30081}},
        {9, {30023, 30099, 30100}, {30022}, {}},
        {10, {30021, 30092, 30093, 30094, 30095, 30096}, {}, {}},
        {11, {30089, 30091, 30090}, {30087, 30088}, {}},
    };
    return controls;
}

// Builds the window file in memory. The close button, the tab list and the reset button get no tab
// group here, while every control of the table gets its tab's group. Controls of one kind overlap
// at one position, since the tests reach them by id and not by place.
WindowLayoutFile SettingsLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.75f;
    layout.header.height = 0.8f;
    layout.Add(kControlButton, SettingsWindow::kCloseButton, 0.5f, 0.7f, 0.2f, 0.04f).ownText = "Close";
    layout.Add(kControlListBox, SettingsWindow::kTabList, 0.02f, 0.05f, 0.2f, 0.6f).As<SListBoxFields>().rows = 15;
    layout.Add(kControlButton, SettingsWindow::kHotkeyResetButton, 0.3f, 0.7f, 0.2f, 0.04f).ownText = "Reset";
    for (const TabControls& tab : Controls()) {
        // Tab 3, for example, gives kTabGroup + 3 to its list, its four sliders and their labels.
        const auto group = uint16_t(kTabGroup + tab.tab);
        for (int32_t id : tab.boxes)
            layout.Add(kControlCheckBox, uint16_t(id), 0.3f, 0.1f, 0.4f, 0.03f).record.group = group;
        for (int32_t id : tab.lists) {
            LayoutControl& list = layout.Add(kControlListBox, uint16_t(id), 0.3f, 0.1f, 0.3f, 0.3f);
            list.record.group = group;
            list.As<SListBoxFields>().rows = 10;
        }
        for (int32_t id : tab.sliders) {
            LayoutControl& slider = layout.Add(kControlSlider, uint16_t(id), 0.3f, 0.1f, 0.2f, 0.02f);
            slider.record.group = group;
            slider.As<SSliderFields>().count = 21;
            // The label follows its slider by one: 30025 gives 30026, 30040 gives 30041 and 30102
            // gives 30103. The tests that read a slider's text count on this pairing.
            const int32_t label = id == 30040 ? 30041 : (id == 30102 ? 30103 : id + 1);
            LayoutControl& text = layout.Add(kControlEditField, uint16_t(label), 0.5f, 0.1f, 0.1f, 0.02f);
            text.record.group = group;
            text.ownText = " ";
        }
    }
    return layout;
}

// The hotkey names come from the shared table. Added are text 8, which the volume label shows at
// position 0, text 2878, which the key tab shows for an action without a key, and the twelve texts
// 1362 to 1373, one for each tab of the table.
LanguageEntries SettingsTexts()
{
    LanguageEntries texts = HotkeyBindingTexts();
    texts.push_back({8, "Off"});
    texts.push_back({2878, "(no key)"});
    for (int32_t t = 1362; t <= 1373; ++t)
        texts.push_back({t, "Tab " + std::to_string(t)});
    return texts;
}

SessionOptions WithSettingsLayout()
{
    SessionOptions options;
    options.packs = true;
    options.texts = SettingsTexts();
    // The callback captures nothing and builds the layout itself, so it stays valid after this
    // function has returned its options.
    options.content = [](const TempFolder& folder) {
        const std::vector<uint8_t> bytes = SettingsLayout().Bytes();
        folder.Write("data/2D/SettingsWindow.win", std::string(bytes.begin(), bytes.end()));
        // The empty file puts a hotkeys folder into the game folder, the folder in which the key
        // tab's test later looks for hotkeys.txt.
        folder.Write("hotkeys/keep", "");
    };
    return options;
}

// Each test gets a fresh session, managers, game setup and recording host, but no window: a test
// makes one with Make() or runs SettingsWindow::Open(). Options and levels that the window should
// show must be in place before that.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session comes first and goes last, so that everything made after it lives inside a
        // running session.
        session = std::make_unique<SessionFixture>(WithSettingsLayout());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        // The global points at a member of the fixture, so TearDown only clears it and must not
        // destroy the object.
        gptGameSetup = &setup;
        setup.Reset();
        SetSettingsHost(&host);
        Hotkeys::Init(0);
    }
    void TearDown() override
    {
        // Several tests destroy their windows themselves, so this relies on the pointer being null
        // after DestroyObject. The window goes before the host, the hotkeys and the managers it
        // was made with.
        if (window)
            DestroyObject(window);
        Hotkeys::Shutdown();
        SetSettingsHost(nullptr);
        gptGameSetup = nullptr;
        // Only the cursor's test creates a cursor; in the others the pointer is null here.
        if (gptMouseCursor)
            DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    // Replaces the pointer without destroying an earlier window, so a test that calls this in a
    // loop must destroy its window at the end of each round.
    SettingsWindow& Make(int32_t tab)
    {
        window = CreateObject<SettingsWindow>();
        window->SelectTab(tab);
        return *window;
    }
    // The box is pressed: it changes its state and reports it, as a click does.
    void Toggle(int32_t box)
    {
        const auto* check = dynamic_cast<const CheckBox*>(window->FindControl(box));
        // A failed assertion leaves only this helper. The test goes on and fails at its own
        // expectations, with the box's id in the message.
        ASSERT_NE(check, nullptr) << box;
        // The state has to change before the event is sent, because the event carries the new
        // state as its value. Sending the event alone would report the old one.
        window->SendControl(kCheckBoxSetChecked, box, check->IsChecked() ? 0 : 1, 0, 0);
        UIEvent event = UIEvent::Make(kEventControlPressed, box, check->IsChecked(), 0, 0);
        window->HandleEvent(event);
    }
    // A missing box reads as unchecked, so an expectation of false does not prove that the box
    // exists.
    bool Checked(int32_t box) const
    {
        const auto* check = dynamic_cast<const CheckBox*>(window->FindControl(box));
        return check && check->IsChecked();
    }
    int32_t Selected(int32_t list) const
    {
        const auto* box = dynamic_cast<const ListBox*>(window->FindControl(list));
        // A missing list gives -2, which cannot be mistaken for a row number.
        return box ? box->GetSelected() : -2;
    }
    int32_t ItemCount(int32_t list) const
    {
        const auto* box = dynamic_cast<const ListBox*>(window->FindControl(list));
        return box ? box->GetItemCount() : -1;
    }
    int32_t Position(int32_t slider) const
    {
        const auto* control = dynamic_cast<const Slider*>(window->FindControl(slider));
        return control ? control->GetPosition() : -1;
    }
    std::string Label(int32_t id) const
    {
        const auto* field = dynamic_cast<const EditField*>(window->FindControl(id));
        return field ? field->GetText() : "";
    }
    // The notifying command is used so that the window hears of the choice and stores it, just as
    // Move() does for sliders.
    void Choose(int32_t list, int32_t row) { window->SendControl(kListSelectAndNotify, list, row, 0, 0); }
    void Move(int32_t slider, int32_t position) { window->SendControl(kSliderSetPositionAndNotify, slider, position, 0, 0); }
    // The host's list of saves, returned by reference so that a test can clear it after making the
    // window and count only what its own action wrote.
    std::vector<int32_t>& Saves() { return session->Host().savedSettings; }
    EngineSettings& Engine() { return gptWorld->Settings(); }

    std::unique_ptr<SessionFixture> session;
    RecordingSettingsHost host;
    GameSetup setup{};
    SettingsWindow* window = nullptr;
};

TEST_F(SettingsWindowTest, OpensOnTheDisplayTabAndClosesByItsButton)
{
    // Full screen's box belongs to the display tab: pressing it there shows which tab was filled.
    gptInputManager->PostEvent(kEventControlPressed, 0, 30036, 0, 0);
    // Both events are queued before the window opens, because Open() comes back only when the
    // window has closed. The press must stand before the close click, or the window would be gone
    // when it arrives.
    gptInputManager->PostEvent(kEventControlClicked, 0, SettingsWindow::kCloseButton, 0, 0);
    SettingsWindow::Open();
    EXPECT_EQ(host.fullscreenToggles, 1);
    EXPECT_FALSE(IsSettingsWindowOpen());
    EXPECT_EQ(gptWindowManager->WindowCount(), 0);
}

TEST_F(SettingsWindowTest, TheSandboxTabIsOfferedOnlyInSandboxGames)
{
    for (bool sandbox : {false, true}) {
        SCOPED_TRACE(sandbox ? "sandbox" : "normal game");
        setup.Reset();
        // Byte 130 of the game setup marks a sandbox game. It is set before the window is made,
        // since the tab list is filled then: eleven rows without it, twelve with it.
        setup.bytes[130] = sandbox ? 1 : 0;
        SettingsWindow& settings = Make(SettingsWindow::kFirstTab);
        EXPECT_EQ(ItemCount(SettingsWindow::kTabList), sandbox ? 12 : 11);
        EXPECT_EQ(settings.GetTab(), SettingsWindow::kFirstTab);
        DestroyObject(window);
    }
}

TEST_F(SettingsWindowTest, EachCheckBoxStoresItsSettingAndWritesItsFile)
{
    // Where a setting lives: a game option read through the host, one byte of the engine's
    // settings, or a four-byte integer in them. The offset of a case counts within that place.
    enum Where { kGame, kEngineByte, kEngineInt };
    struct Case {
        int32_t box;
        int32_t tab;
        Where where;
        int32_t offset;
        // True where the box shows the opposite of the stored value, as 30090 does: option 467 at
        // 0 shows a checked box, and at 1 an unchecked one.
        bool inverted;
        int32_t saved; // 1 game.cfg with engine.cfg, 0 engine.cfg alone
    };
    const Case cases[] = {
        {30098, 0, kGame, 499, false, 1},       {30108, 0, kGame, 665, false, 1},
        {30020, 0, kGame, 56, false, 1},        {30107, 0, kEngineInt, 184, false, 1},
        {30101, 2, kGame, 595, false, 1},       {30056, 4, kEngineByte, 46, false, 0},
        {30070, 5, kEngineByte, 30, false, 0},  {30071, 5, kEngineByte, 89, false, 0},
        {30044, 6, kEngineByte, 97, false, 0},  {30045, 6, kEngineByte, 95, false, 0},
        {30046, 6, kEngineInt, 13, false, 0},   {30023, 9, kEngineByte, 77, false, 0},
        {30099, 9, kGame, 531, false, 1},       {30100, 9, kGame, 539, false, 1},
        {30021, 10, kGame, 136, false, 1},      {30089, 11, kGame, 471, false, 1},
        {30091, 11, kGame, 475, false, 1},      {30090, 11, kGame, 467, true, 1},
    };
    // The table includes boxes of tab 11, the one offered only in sandbox games.
    setup.bytes[130] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Make(c.tab);
        // Reads the setting afresh at each call, so the same lambda gives the value before and
        // after the toggle.
        auto stored = [&]() -> int32_t {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&Engine());
            int32_t value = 0;
            switch (c.where) {
            case kGame: return session->Host().ReadGameOption(c.offset);
            case kEngineByte: return bytes[c.offset];
            // Copied byte by byte because an offset need not be a multiple of four: box 30046
            // keeps its integer at offset 13.
            case kEngineInt: std::memcpy(&value, bytes + c.offset, 4); return value;
            }
            return value;
        };
        const int32_t before = stored();
        // With inverted set, a stored 0 gives false != true, so the box must be checked; without
        // it, a stored 0 gives an unchecked box.
        EXPECT_EQ(Checked(c.box), (before != 0) != c.inverted) << "the box shows the stored value";
        Saves().clear();
        Toggle(c.box);
        // Compared as zero or not zero, so this holds whatever nonzero value stands for on, and
        // for inverted boxes too.
        EXPECT_EQ(stored() != 0, (before == 0)) << "toggled";
        EXPECT_EQ(Checked(c.box), (stored() != 0) != c.inverted);
        if (c.saved)
            EXPECT_EQ(Saves(), std::vector<int32_t>{1});
        else
            EXPECT_TRUE(Saves().empty() && session->Folder().Exists("data/configuration/engine.cfg"));
        DestroyObject(window);
    }
}

TEST_F(SettingsWindowTest, MessageBoxesShowNotTheSettingAndAppearOnceThePopUpIsOff)
{
    // Set before the window is made, because the boxes' visibility and state are taken from the
    // options as the tab is filled.
    session->Host().options[507] = 1; // new-locomotive offers switched off
    Make(10);
    const Control* offers = window->FindControl(30092);
    const Control* sites = window->FindControl(30093);
    ASSERT_TRUE(offers && sites);
    EXPECT_TRUE(offers->GetState() & kStateVisible);
    EXPECT_FALSE(sites->GetState() & kStateVisible);
    EXPECT_FALSE(Checked(30092));
    // The box was unchecked while the option was 1. Checking it clears the option, so this box
    // runs opposite to its stored value.
    Toggle(30092);
    EXPECT_EQ(session->Host().ReadGameOption(507), 0) << "the offers show again";
}

TEST_F(SettingsWindowTest, EachListStoresItsRow)
{
    struct Case {
        int32_t list;
        int32_t tab;
        int32_t row;
        // The options a row must leave behind. Lists 30087 and 30088 write a pair, an on flag and
        // a value, where row n above 0 stores 1 and n - 1: row 8 gives 451 = 1 and 455 = 7. Row 0
        // stores 0 in both.
        std::vector<std::pair<int32_t, int32_t>> options; // offset, value
    };
    const Case cases[] = {
        {30024, 0, 3, {{132, 3}}},
        {30097, 0, 2, {{447, 2}}},
        {30022, 9, 2, {{156, 2}}},
        {30087, 11, 0, {{451, 0}, {455, 0}}},
        {30087, 11, 8, {{451, 1}, {455, 7}}},
        {30088, 11, 4, {{459, 1}, {463, 3}}},
    };
    setup.bytes[130] = 1;
    for (const Case& c : cases) {
        // List and row make one number, 3008700 or 3008708 for example, so that the two cases of
        // list 30087 differ in a failure message.
        SCOPED_TRACE(c.list * 100 + c.row);
        // Starting from 1 and 20 makes row 0 prove itself, since both options have to be rewritten
        // to 0.
        session->Host().options[451] = 1;
        session->Host().options[455] = 20;
        Make(c.tab);
        Saves().clear();
        Choose(c.list, c.row);
        for (const auto& [offset, value] : c.options)
            EXPECT_EQ(session->Host().ReadGameOption(offset), value) << offset;
        EXPECT_EQ(Saves(), std::vector<int32_t>{1});
        DestroyObject(window);
    }
    // Left by the case of list 30022 with row 2; the sandbox lists after it must not have changed
    // the camera mode.
    EXPECT_EQ(host.cameraMode, 2);
}

TEST_F(SettingsWindowTest, AStoredValueTheListDoesNotHoldShowsRowZeroAndChangesNothing)
{
    session->Host().options[132] = 77;
    session->Host().options[447] = -3;
    session->Host().options[156] = 4; // the second free camera shows as the last row
    Make(0);
    EXPECT_EQ(Selected(30024), 0);
    EXPECT_EQ(Selected(30097), 0);
    // Showing row 0 for an unknown value must not count as a choice, or merely opening the tab
    // would overwrite the setting.
    EXPECT_EQ(session->Host().ReadGameOption(132), 77);
    EXPECT_TRUE(Saves().empty());
    DestroyObject(window);
    Make(9);
    EXPECT_EQ(Selected(30022), 3);
    EXPECT_EQ(session->Host().ReadGameOption(156), 4);
}

TEST_F(SettingsWindowTest, PresetRowsSetTheirChannelAndShowTheChannelsAgain)
{
    struct Case {
        int32_t list;
        int32_t tab;
        int32_t channel;
    };
    for (const Case& c : {Case{30039, 2, 0}, Case{30057, 3, 2}, Case{30047, 4, 1}}) {
        SCOPED_TRACE(c.list);
        host.levels.clear();
        Make(c.tab);
        // Row 4 has to reach the host as the value the preset table gives for it, on the channel
        // of this list alone.
        Choose(c.list, 4);
        EXPECT_EQ(host.levels[c.channel], DetailValueOfPresetRow(4));
        // Cleared after the preset's own calls, so that only calls caused by row 0 would be
        // counted.
        host.detailSets = 0;
        Choose(c.list, 0);
        EXPECT_EQ(host.detailSets, 0) << "the custom row sets nothing";
        DestroyObject(window);
    }
}

TEST_F(SettingsWindowTest, ASliderValueWithoutAPresetShowsTheCustomRow)
{
    host.levels[2] = 10;
    Make(3);
    EXPECT_EQ(Selected(30057), PresetRowOfDetailValue(10));
    Move(30064, 5);
    EXPECT_EQ(host.levels[3], 5);
    // The recording host has no link between its channels, so the test writes the -1 itself. The
    // next slider move makes the window read the levels again, and a value without a preset
    // selects row 0.
    host.levels[2] = -1; // the application unties the group
    Move(30064, 6);
    EXPECT_EQ(Selected(30057), 0);
    EXPECT_EQ(Label(30065), "6");
}

TEST_F(SettingsWindowTest, TheTwoObjectDistanceSlidersMoveTogether)
{
    Make(4);
    for (const auto& [moved, other] : {std::pair{30048, 30050}, std::pair{30050, 30048}}) {
        Move(moved, 13 + (moved & 1));
        EXPECT_EQ(Position(other), Position(moved));
        // Both sliders write the same channel 7, which is why moving one has to carry the other
        // along.
        EXPECT_EQ(host.levels[7], Position(moved));
    }
    Move(30102, 1);
    EXPECT_EQ(host.levels[13], 3) << "tree distance is 4 - position";
    EXPECT_EQ(Label(30103), "55%");
}

TEST_F(SettingsWindowTest, VolumeAndSpeedSlidersStoreTheirPositions)
{
    Make(1);
    Move(30027, 4);
    EXPECT_FLOAT_EQ(Engine().musicVolume, 0.4f);
    EXPECT_EQ(Label(30028), "40%");
    Move(30025, 0);
    EXPECT_EQ(Label(30026), "Off");
    DestroyObject(window);
    Make(8);
    // The volume sliders may have saved too, so the list is emptied to leave just the speed
    // slider's save.
    Saves().clear();
    Move(30079, 9);
    EXPECT_EQ(session->Host().ReadGameOption(168), 9);
    // The label counts from one step: position 9 gives (9 + 1) * 10 = 100 percent.
    EXPECT_EQ(Label(30080), "100%");
    EXPECT_EQ(Saves(), std::vector<int32_t>{1});
    Toggle(30085);
    EXPECT_EQ(session->Host().ReadGameOption(176), 0);
    EXPECT_FALSE(Checked(30084));
}

TEST_F(SettingsWindowTest, TheCursorChangesAtMostOnceASecond)
{
    // The cursor must exist and be in its captured mode before the window is made, as box 30076
    // shows that mode as checked.
    gptMouseCursor = CreateObject<MouseCursor>();
    gptMouseCursor->UseCapturedCursor();
    Make(2);
    ASSERT_TRUE(Checked(30076));
    Toggle(30076);
    EXPECT_TRUE(gptMouseCursor->IsWindowsMode());
    // The helper checks the box first and then sends the event. The change is refused, so the
    // window has to set the box back to unchecked.
    Toggle(30076);
    EXPECT_TRUE(gptMouseCursor->IsWindowsMode()) << "too soon";
    EXPECT_FALSE(Checked(30076)) << "the box shows the cursor in use";
    // The session's clock is moved on by more than a second, so the test does not wait in real
    // time.
    session->AdvanceMs(1100);
    Toggle(30076);
    EXPECT_FALSE(gptMouseCursor->IsWindowsMode());
}

TEST_F(SettingsWindowTest, TheKeyTabRebindsTheSelectedAction)
{
    Make(7);
    const auto& rows = window->GetHotkeyRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(ItemCount(SettingsWindow::kHotkeyList), int32_t(rows.size()));
    int32_t row = 0;
    // Looks for an action that already has a key. Starting from one without a key, the refused
    // cases and the reset would have no real text to compare with.
    while (row < int32_t(rows.size()) && std::strcmp(rows[size_t(row)].keyText, "(no key)") == 0)
        ++row;
    ASSERT_LT(row, int32_t(rows.size()));
    // Name and key text are copied because rows refers to the window's own list, whose entries
    // change with the rebinding.
    const std::string name = rows[size_t(row)].name;
    const std::string before = rows[size_t(row)].keyText;
    window->SendControl(kListSelect, SettingsWindow::kHotkeyList, row, 0, 0);
    struct Case {
        const char* what;
        int32_t key;
        uint32_t flags;
        int32_t result;
        bool changes;
    };
    // The order matters: the four cases that change nothing come first and are compared with the
    // text from the start, and the one that rebinds comes last.
    const Case cases[] = {
        {"two modifiers", 'K', kFlagCtrl | kFlagAlt, kEventPassOn, false},
        {"Enter", 13, 0, kEventConsumed, false},
        {"Escape", 27, 0, kEventConsumed, false},
        {"Ctrl on its own", 17, kFlagCtrl, kEventPassOn, false},
        {"Ctrl+K", 'K', kFlagCtrl, kEventConsumed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIEvent event = UIEvent::Make(kEventKeyDown, 0, c.key, 0, 0);
        // The modifiers travel in the event's flags, which are set separately from the arguments
        // of Make().
        event.flags = c.flags;
        EXPECT_EQ(window->HandleEvent(event), c.result);
        char text[128] = {};
        Hotkeys::GetKeyText(name.c_str(), text);
        if (c.changes)
            EXPECT_STREQ(text, "Ctrl+K");
        else
            EXPECT_EQ(std::string(text), before);
    }
    EXPECT_NE(session->Folder().Read("hotkeys/hotkeys.txt").find("Ctrl+K"), std::string::npos) << "written after the change";
    // The rows are fetched from the window again, which shows that its list follows the change and
    // not only the hotkey table.
    EXPECT_STREQ(window->GetHotkeyRows()[size_t(row)].keyText, "Ctrl+K");
    UIEvent reset = UIEvent::Make(kEventControlClicked, 0, SettingsWindow::kHotkeyResetButton, 0, 0);
    window->HandleEvent(reset);
    char text[128] = {};
    Hotkeys::GetKeyText(name.c_str(), text);
    EXPECT_EQ(std::string(text), before) << "the defaults are back";
}

TEST(SettingsChoicesTest, DisplayModesOfferedByTheList)
{
    const DisplayMode modes[] = {
        {512, 384, 32, 60, 22, 0},  {640, 480, 16, 60, 23, 0},   {640, 480, 32, 60, 22, 0},
        {800, 600, 16, 60, 23, 0},  {800, 600, 16, 75, 24, 0},   {1600, 1200, 32, 60, 22, 0},
        {1680, 1050, 32, 60, 22, 0}, {1920, 1080, 32, 60, 22, 0},
    };
    struct Case {
        const char* what;
        bool windowed;
        std::vector<int32_t> widths;
    };
    // In full screen 512 x 384 and the two wide modes drop out. 640 x 480 stays twice, once with
    // 16 and once with 32 as its third value, while 800 x 600 stays once although its fourth value
    // is 60 and 75. In a window 1600 drops out too, being wider than the desktop's 1280.
    const Case cases[] = {
        {"full screen", false, {640, 640, 800, 1600}},
        {"in a window below a 1280 x 1024 desktop", true, {640, 640, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> widths;
        for (const OfferedDisplayMode& mode : OfferedDisplayModes(modes, int32_t(std::size(modes)), c.windowed, 1280, 1024))
            widths.push_back(mode.width);
        EXPECT_EQ(widths, c.widths);
    }
    // The width goes into the upper 16 bits and the height into the lower: 1024 * 65536 + 768 =
    // 67109632.
    EXPECT_EQ((OfferedDisplayMode{1024, 768}.Value()), 1024 * 65536 + 768);
}

TEST(SettingsChoicesTest, PresetRowsAndLabels)
{
    // Starts at 1 because row 0 is the custom row, which stands for every value without a preset
    // and so cannot be turned back into one value.
    for (int32_t row = 1; row < kDetailPresetRowCount; ++row)
        EXPECT_EQ(PresetRowOfDetailValue(DetailValueOfPresetRow(row)), row);
    for (int32_t value : {-1, 1, 5, 21, 99})
        EXPECT_EQ(PresetRowOfDetailValue(value), 0) << value;
    EXPECT_EQ(VolumeLabel(0, "Off"), "Off");
    EXPECT_EQ(VolumeLabel(7, "Off"), "70%");
    // The speed label has no off text: position 0 already gives (0 + 1) * 10 = 10 percent, so a
    // null text is accepted.
    EXPECT_EQ(CameraSpeedLabel(0, nullptr), "10%");
    EXPECT_EQ(CameraSpeedLabel(15, "Off"), "160%");
    EXPECT_EQ(GammaLabel(10), "+1.00");
    EXPECT_STREQ(TreeDistanceLabel(4), "100%");
    // A position beyond the table gives an empty text, not a null pointer, which EXPECT_STREQ
    // would tell apart.
    EXPECT_STREQ(TreeDistanceLabel(9), "");
}

} // namespace
