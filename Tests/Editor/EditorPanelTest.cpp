// The editor's tool palette: its buttons by id and mode (entering, leaving and switching tools, the
// latched button following the game window's mode), the tool that is not available, the detail
// window's button and a single palette (what the map editor's being active answers; the
// application's host asks it, Tests/App/ScreensTest.cpp).
#include "Editor/EditorDetail.h"
#include "Editor/EditorPanel.h"
#include "EditorFixture.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"

#include <string>

namespace {

// Finds the palette by walking the window list, as the fixture keeps no pointer to it, and reads
// the latch bit from a button's state. Latched is also false when the palette or the button is
// missing, so a check that a button is not latched means something only with the palette open.
class EditorPanelTest : public EditorFixture {
protected:
    // The text that the test of the unavailable tool expects in the dialog.
    LanguageEntries Texts() const override { return {{260, "Not in the demo."}}; }

    Window* Palette() const
    {
        for (Window* window = gptWindowManager->GetTopWindow(); window; window = window->below)
            if (std::string(window->GetLayoutName()) == "EditorPanel.win")
                return window;
        return nullptr;
    }
    bool Latched(int32_t id) const
    {
        const Control* button = Palette() ? Palette()->FindControl(id) : nullptr;
        return button && (button->GetState() & GameWindow::kLatched) != 0;
    }
};

// The palette's buttons and the modes they latch in.
struct Latch {
    int32_t id;
    int32_t first;
    int32_t last;
};
constexpr Latch kLatches[] = {{9001, 14, 19}, {9002, 20, 20}, {9003, 21, 21}, {9004, 23, 23},
                              {9005, 13, 13}, {9007, 22, 22}, {9009, 26, 26}};

TEST_F(EditorPanelTest, ClicksSwitchTheToolsAndTheButtonOfTheModeIsLatched)
{
    OpenEditorPanel();
    ASSERT_NE(Palette(), nullptr);
    struct Case {
        int32_t mode;   // before the click
        int32_t button;
        int32_t after;
    };
    // A button pressed in a mode of its own range leads back to 0, so 17 with 9001 gives 0; from
    // another tool it switches directly, so 20 with 9001 gives 14. Modes 9 and 12 lie in no range
    // and act like 0 here.
    const Case cases[] = {
        {0, 9001, 14},  {14, 9001, 0},  {17, 9001, 0},  {19, 9001, 0},  {20, 9001, 14}, {0, 9002, 20},
        {20, 9002, 0},  {20, 9003, 21}, {21, 9003, 0},  {0, 9004, 23},  {23, 9004, 0},  {0, 9005, 13},
        {13, 9005, 0},  {0, 9007, 22},  {22, 9007, 0},  {23, 9007, 22}, {0, 9009, 26},  {26, 9009, 0},
        {12, 9009, 26}, {9, 9002, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.button));
        // Each case sets its own starting mode, so it does not depend on where the case before it
        // ended.
        GameWin().SetMode(c.mode, -1);
        EXPECT_EQ(Click(c.button), kEventConsumed);
        EXPECT_EQ(GameWin().GetMode(), c.after);
        // Checks the whole table, so a button left latched from the previous tool is caught as
        // well as one that failed to latch.
        for (const Latch& latch : kLatches)
            EXPECT_EQ(Latched(latch.id), c.after >= latch.first && c.after <= latch.last) << latch.id;
        EXPECT_FALSE(Latched(9006));
    }
}

TEST_F(EditorPanelTest, EveryModeChangeLatchesItsButtonWhoeverMakesIt)
{
    OpenEditorPanel();
    // The modes are set on the game window without a click, which shows that latching follows the
    // mode itself. 15 and 18 fall inside the range of 9001; 9 and 0 must leave all the listed
    // buttons unlatched.
    for (int32_t mode : {15, 18, 20, 13, 26, 9, 0}) {
        GameWin().SetMode(mode, -1);
        for (const Latch& latch : kLatches)
            EXPECT_EQ(Latched(latch.id), mode >= latch.first && mode <= latch.last) << mode << " " << latch.id;
    }
}

TEST_F(EditorPanelTest, TheUnavailableToolShowsItsTextAndLeavesNoToolOpen)
{
    OpenEditorPanel();
    // Starts with no tool, with a tool of a single mode and with one inside the range of 9001; all
    // three must end in mode 0 without a panel.
    for (int32_t mode : {0, 20, 16}) {
        GameWin().SetMode(mode, -1);
        // Clears the record of the previous round, so that the count of 1 below belongs to this
        // click.
        Game().Dialog().Reset();
        EXPECT_EQ(Click(9006), kEventConsumed);
        EXPECT_EQ(Game().Dialog().shownCount, 1);
        EXPECT_STREQ(Game().Dialog().lastText, "Not in the demo.");
        EXPECT_EQ(Game().Dialog().lastKind, kDialogOk);
        EXPECT_EQ(GameWin().GetMode(), 0) << mode;
        EXPECT_EQ(Panel(), nullptr);
        EXPECT_FALSE(Latched(9006));
    }
}

TEST_F(EditorPanelTest, TheDetailButtonOpensTheDetailWindowOnItsLastPageAndKeepsTheMode)
{
    OpenEditorPanel();
    // Makes 7 the last page shown before the click, which itself names no page.
    OpenEditorDetail(7, 0);
    GameWin().SetMode(20, -1);
    EXPECT_EQ(Click(9008), kEventConsumed);
    EXPECT_EQ(GetEditorDetailPage(), 7) << "the page shown last";
    EXPECT_EQ(GameWin().GetMode(), 20);
    EXPECT_FALSE(Latched(9008));
}

TEST_F(EditorPanelTest, OnlyClicksOfItsButtonsAreTaken)
{
    OpenEditorPanel();
    EXPECT_EQ(Press(9002), kEventPassOn) << "a press passes on";
    EXPECT_EQ(GameWin().GetMode(), 0);
    // The layout's buttons end at 9009.
    EXPECT_EQ(Click(9010), kEventPassOn) << "an id of no button";
}

TEST_F(EditorPanelTest, OneAtMostAtThePanelLayerUntilItCloses)
{
    EXPECT_FALSE(IsEditorPanelOpen());
    // Counted before opening, so the checks are relative and do not depend on which windows the
    // fixture adds.
    const int32_t windows = gptWindowManager->WindowCount();
    OpenEditorPanel();
    Window* palette = Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetLayer(), 30);
    EXPECT_TRUE(IsEditorPanelOpen());
    OpenEditorPanel();
    EXPECT_EQ(Palette(), palette);
    EXPECT_EQ(gptWindowManager->WindowCount(), windows + 1);
    CloseEditorPanel();
    EXPECT_FALSE(IsEditorPanelOpen());
    EXPECT_EQ(gptWindowManager->WindowCount(), windows);
    // A second close must be harmless, since TearDown closes the palette whether or not a test
    // has.
    CloseEditorPanel();
    EXPECT_FALSE(IsEditorPanelOpen());
}

} // namespace

namespace {

// The value -1 means that nothing was noted, which keeps a frame that did not run apart from a
// panel noted as hidden, 0.
struct DetailOpenState {
    int32_t toolPanelVisible = -1;
    int32_t markerShowCount = -1;
};
// Global because the frame hook is a plain function pointer and cannot carry a test's state.
DetailOpenState gWhileOpen;

// A frame of the main loop while the detail window runs: notes what shows, then closes it.
int32_t NoteAndCloseDetail()
{
    Window* panel = gptGameWindow ? gptGameWindow->GetPanel() : nullptr;
    gWhileOpen.toolPanelVisible = panel ? panel->visible : -1;
    gWhileOpen.markerShowCount = GetWorldScene() ? GetWorldScene()->markerShowCount : -1;
    // Queues the click that closes the detail window, so that OpenEditorDetail can return to the
    // test.
    gptInputManager->PushEvent(UIEvent::Make(kEventControlClicked, 19001, 19001, 0, 0));
    return 1;
}

} // namespace

// The tool panels lie above the detail window's layer: while it is open the tool's panel and its
// brush marker are hidden, and both come back when it closes.
TEST_F(EditorPanelTest, TheDetailWindowHidesTheToolPanelAndItsMarkerWhileOpen)
{
    GameWin().SetMode(14, -1);
    ASSERT_NE(Panel(), nullptr);
    // The baseline is taken with the tool already open, so hiding its marker must lower the count
    // by exactly one.
    const int32_t markers = GetScene().markerShowCount;
    ASSERT_GT(markers, 0) << "the height tool shows its marker";
    gWhileOpen = {};
    auto* const frame = gpfnAppFrame;
    gpfnAppFrame = &NoteAndCloseDetail;
    gptInputManager->PushEvent(UIEvent::Make(kEventIdle, 0, 0, 0, 0));
    OpenEditorDetail(0, 0);
    // Put back before the checks, so the second opening below and later tests do not run the
    // noting frame.
    gpfnAppFrame = frame;
    EXPECT_EQ(gWhileOpen.toolPanelVisible, 0);
    EXPECT_EQ(gWhileOpen.markerShowCount, markers - 1);
    EXPECT_FALSE(IsEditorDetailOpen());
    EXPECT_EQ(Panel()->visible, 1);
    EXPECT_EQ(GetScene().markerShowCount, markers);

    GameWin().SetMode(0, -1);
    EXPECT_EQ(GetScene().markerShowCount, markers - 1) << "no marker is left shown without its tool";
    // With no tool open there is no marker to hide or bring back, so opening the detail window
    // must leave the count as it was; an unmatched show on closing would raise it to markers.
    OpenEditorDetail(0, 0);
    EXPECT_EQ(GetScene().markerShowCount, markers - 1);
}
