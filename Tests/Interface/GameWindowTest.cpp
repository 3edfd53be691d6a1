// The game window over a running session: the mode buttons toggling their panels and latching, the
// guards that keep the mode, a repeated mode keeping its panel and refreshing it only for a new
// argument, the order in which the panels change, Esc, the speed boxes, the camera buttons, the
// cash and date displays in their modes, the lighting toggle and its setting, control group 2041 and
// the tutorial's refusals, and the presses on the 3D view.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FileMenu.h"
#include "Interface/GameWindow.h"
#include "Interface/ViewHoverText.h"
#include "Support/EngineContent.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameCamera.h"
#include "World/GameObject3D.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// "Game.win" in small: the bar's buttons, the speed boxes and the displays.
WindowLayoutFile GameLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 1.0f;
    layout.header.height = 1.0f;
    layout.header.layer = 20;
    // Twenty buttons 0.045 apart put the last one at 0.855, so with a width of 0.04 they neither
    // overlap nor leave the screen.
    float x = 0.0f;
    for (uint16_t id : {2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019, 2021, 2031, 2032, 2033, 2034, 2035,
                        2043, 2044, 2045, 2046, 2101}) {
        layout.Add(kControlButton, id, x, 0.9f, 0.04f, 0.05f).ownText = "B";
        x += 0.045f;
    }
    // Box 2060 + n stands for speed n. The mouse test computes its pointer position from these
    // numbers, so the two have to change together.
    for (uint16_t n = 0; n < 6; ++n)
        layout.Add(kControlCheckBox, uint16_t(2060 + n), 0.1f * n, 0.85f, 0.03f, 0.03f);
    layout.Add(kControlButton, 2052, 0.8f, 0.8f, 0.1f, 0.03f).ownText = " ";
    LayoutControl& cash = layout.Add(kControlButton, 2053, 0.8f, 0.84f, 0.1f, 0.03f);
    cash.ownText = " ";
    // The help text that the sandbox and day clock games have to empty.
    cash.helpText = "Your cash.";
    layout.Add(kControlImage, 2006, 0.0f, 0.0f, 1.0f, 0.8f);
    // The lighting group's picture, and control group 2041 with the map overview in it.
    layout.Add(kControlImage, 2103, 0.9f, 0.9f, 0.02f, 0.02f).record.group = 2099;
    layout.Add(kControlImage, 2056, 0.85f, 0.0f, 0.15f, 0.15f).record.group = 2041;
    layout.Add(kControlImage, 2057, 0.85f, 0.15f, 0.15f, 0.02f).record.group = 2041;
    return layout;
}

// Session options with the packs on, the texts that the tests compare and a callback that writes
// the layouts. A test that expects a new text or month name needs its entry here.
SessionOptions WithGameLayout()
{
    SessionOptions options;
    options.packs = true;
    // Of the month names only those the date cases reach are given: Jan, Feb and Dec.
    options.texts = {{334, "No."}, {335, "No company."}, {336, "No."}, {337, "No."}, {338, "No."},
                     {3021, "Start a company?"}, {528, "Started in %1."}, {3587, "Follow the tutorial."},
                     {40, "Jan"}, {41, "Feb"}, {51, "Dec"}};
    // Captures nothing, so it can still run after this function has returned, when the fixture is
    // built from the options.
    options.content = [](const TempFolder& folder) {
        // The scene's textures and models, for the tests that read the scene's time of day.
        WriteEngineContent(folder);
        const std::vector<uint8_t> bytes = GameLayout().Bytes();
        folder.Write("data/2D/Game.win", std::string(bytes.begin(), bytes.end()));
        // The file menu with its close button alone.
        WindowLayoutFile menu;
        menu.Add(kControlButton, FileMenu::kCloseButton, 0.04f, 0.4f, 0.25f, 0.04f).ownText = "Back";
        const std::vector<uint8_t> menuBytes = menu.Bytes();
        folder.Write("data/2D/fileopt.win", std::string(menuBytes.begin(), menuBytes.end()));
    };
    return options;
}

// Puts a GameWindow over a fresh session for each test. The fixture owns the window and has to
// take it out of the window manager before destroying it, here as in Reopen.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the window reads the session's settings while it is constructed; the
        // managers follow for the same reason, before the window is added to them.
        session = std::make_unique<SessionFixture>(WithGameLayout());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        window = CreateObject<GameWindow>();
        gptWindowManager->AddWindow(window, 1);
    }
    void TearDown() override
    {
        gptWindowManager->RemoveWindow(window);
        DestroyObject(window);
        // Nothing in the fixture clears this global, so the window has to do it when it is
        // destroyed.
        EXPECT_EQ(gptGameWindow, nullptr);
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    // A press (202) or click (203) of the control, through the window manager.
    int32_t Send(int32_t code, int32_t id)
    {
        // Fills in the id alone and leaves the value and the pointer at zero, so the window has to
        // go by the id. The result is the manager's answer, consumed or passed on.
        UIEvent event = UIEvent::Make(code, 0, id, 0, 0);
        return gptWindowManager->SendEvent(event);
    }
    // The key code travels in the same place of the event as a control's id does in Send.
    int32_t Key(int32_t key)
    {
        UIEvent event = UIEvent::Make(kEventKeyDown, 0, key, 0, 0);
        return gptWindowManager->SendEvent(event);
    }
    bool Latched(int32_t id) const
    {
        // A control that does not exist counts as not latched, so a false result alone does not
        // prove that the button is there.
        const Control* control = window->FindControl(id);
        return control && (control->GetState() & GameWindow::kLatched) != 0;
    }
    // Empty when no panel is open, which differs from any layout name.
    std::string PanelLayout() const { return window->GetPanel() ? window->GetPanel()->GetLayoutName() : ""; }
    // The window made again, as on entering the game screen with the current settings.
    void Reopen()
    {
        gptWindowManager->RemoveWindow(window);
        DestroyObject(window);
        window = CreateObject<GameWindow>();
        gptWindowManager->AddWindow(window, 1);
    }
    bool GroupShown(int32_t id) const
    {
        // Bit 0 of the mask decides whether the control's group is shown; a missing control counts
        // as hidden.
        const Control* control = window->FindControl(id);
        return control && (control->GetGroupMask() & 1) != 0;
    }
    std::string Caption(int32_t id) const
    {
        // Gives an empty text for a missing control, one that is not a button and a button without
        // a caption alike.
        const auto* button = dynamic_cast<const Button*>(window->FindControl(id));
        return button && button->GetCaption() ? button->GetCaption() : "";
    }
    // Creates a player, founds a company for it with 500000 and makes it current again once the
    // company exists, so that GetCurrentCompany finds it.
    void GiveCompany()
    {
        const int32_t player = session->CreatePlayer(1);
        session->Session().SetCurrentPlayer(player);
        session->FoundCompany(player, 500000);
        session->Session().SetCurrentPlayer(player);
    }

    std::unique_ptr<SessionFixture> session;
    GameWindow* window = nullptr;
};

TEST_F(GameWindowTest, ModeButtonsToggleTheirPanelsAndLatch)
{
    // Buttons 2011 and 2012 are refused without a company, so the whole table needs one.
    GiveCompany();
    ASSERT_NE(session->Session().GetCurrentCompany(), nullptr);
    struct Case {
        int32_t button;
        int32_t mode;
        const char* layout;
        // The cursor kind expected while the panel is open, or -1 where it is not checked.
        int32_t cursor;
    };
    const Case cases[] = {
        {2011, 12, "TrackLay.win", -1},      {2012, 6, "StationPlace.win", 2}, {2014, 11, "StockBuy.win", 1},
        {2016, 9, "Overview.win", 1},        {2017, 7, "CompanyList.win", 1},  {2018, 4, "StationList.win", 1},
        {2019, 1, "TrainList.win", 1},       {2031, 13, "Bulldoze.win", 21},   {2032, 14, "ChangeHeight.win", 9},
        {2033, 20, "ChangeTrees.win", 22},   {2034, 21, "PaintTerrain.win", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(Send(kEventControlPressed, c.button), kEventConsumed);
        EXPECT_EQ(window->GetMode(), c.mode);
        EXPECT_EQ(PanelLayout(), c.layout);
        EXPECT_TRUE(gptWindowManager->HasWindow(window->GetPanel())) << "the panel is shown above the window";
        EXPECT_TRUE(Latched(c.button));
        if (c.cursor >= 0) {
            EXPECT_EQ(gptMouseCursor->GetKind(), c.cursor);
        }
        // The same press that opened the panel has to undo everything: mode, panel, latch and
        // cursor, so each case starts from mode 0 again.
        EXPECT_EQ(Send(kEventControlPressed, c.button), kEventConsumed);
        EXPECT_EQ(window->GetMode(), 0) << "the second press goes back";
        EXPECT_EQ(window->GetPanel(), nullptr);
        EXPECT_FALSE(Latched(c.button));
        EXPECT_EQ(gptMouseCursor->GetKind(), 1);
    }
    // The one window left is the game window itself; a panel that stayed in the manager would
    // raise the count.
    EXPECT_EQ(gptWindowManager->WindowCount(), 1) << "every panel was taken away";
}

TEST_F(GameWindowTest, AnyHeightToolGoesBackAndTheOwnCompanyButtonShowsTheCompany)
{
    // Button 2032 opens mode 14, yet it is latched for mode 17 as well. Its press then goes back
    // to mode 0 and does not switch to 14.
    window->SetMode(17, -1);
    EXPECT_TRUE(Latched(2032));
    Send(kEventControlPressed, 2032);
    EXPECT_EQ(window->GetMode(), 0);

    GiveCompany();
    const int32_t own = session->Session().GetCurrentCompanyId();
    Send(kEventControlPressed, 2035);
    EXPECT_EQ(window->GetMode(), 8);
    // Entering mode 8 through the button takes the current company's id as the object of that
    // mode.
    EXPECT_EQ(window->GetObjectId(8), own);
    EXPECT_TRUE(Latched(2035));
    Send(kEventControlPressed, 2035);
    EXPECT_EQ(window->GetMode(), 0);
}

TEST_F(GameWindowTest, RefusedToolsKeepTheModeAndShowTheGuardsText)
{
    // No company: no track and no stations.
    window->SetMode(9, -1);
    for (int32_t button : {2011, 2012}) {
        // The count starts again for each button, so the 1 below belongs to this press.
        session->Dialog().Reset();
        EXPECT_EQ(Send(kEventControlPressed, button), kEventConsumed);
        EXPECT_EQ(window->GetMode(), 9);
        EXPECT_EQ(PanelLayout(), "Overview.win") << "the panel stays";
        EXPECT_EQ(session->Dialog().shownCount, 1);
    }
    // Without a company the own-company button asks about starting one; "no" keeps the mode.
    session->Dialog().Reset();
    // Closing the question without choosing counts as a "no".
    session->Dialog().answer = kDialogButtonClosed;
    Send(kEventControlPressed, 2035);
    EXPECT_EQ(window->GetMode(), 9);
}

TEST_F(GameWindowTest, TheSameModeKeepsItsPanelAndRefreshesItOnlyForANewArgument)
{
    // The argument goes from 3 over -1, which keeps 3, to 7, while the object id stays at the 3 of
    // the first call.
    window->SetMode(5, 3);
    Window* panel = window->GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(window->GetObjectId(5), 3);
    window->SetMode(5, -1);
    EXPECT_EQ(window->GetPanel(), panel) << "not rebuilt";
    EXPECT_EQ(window->GetModeArgument(), 3) << "-1 keeps the argument";
    window->SetMode(5, 7);
    EXPECT_EQ(window->GetPanel(), panel) << "a new argument refreshes the panel, it is not rebuilt";
    EXPECT_EQ(window->GetModeArgument(), 7);
    EXPECT_EQ(window->GetObjectId(5), 3) << "the object id is only taken on entering the mode";
}

TEST_F(GameWindowTest, EscLeavesAModeAndPassesOnInModeZero)
{
    window->SetMode(13, -1);
    EXPECT_EQ(Key(27), kEventConsumed);
    EXPECT_EQ(window->GetMode(), 0);
    // Posted before the key, because the file menu runs its own loop inside the call below.
    // Without a click waiting in the queue, that call would not come back.
    gptInputManager->PostEvent(kEventControlClicked, 0, FileMenu::kCloseButton, 0, 0);
    EXPECT_EQ(Key(27), kEventConsumed) << "in mode 0 with no modal loop it opens the file menu";
    EXPECT_EQ(gptInputManager->Count(), 0) << "the menu ran and its close button ended it";
    EXPECT_EQ(Key('A'), kEventPassOn) << "other keys pass on";
}

TEST_F(GameWindowTest, SpeedBoxesSetTheSpeedAndCheckTheBoxOfTheSpeedInForce)
{
    // Box ids follow the speed, so speed 5 is read from box 2065. A missing box counts as not
    // checked.
    auto checked = [this](int32_t speed) {
        auto* box = dynamic_cast<CheckBox*>(window->FindControl(2060 + speed));
        return box && box->IsChecked();
    };
    EXPECT_TRUE(checked(session->Session().GetSpeed())) << "the box of the speed at construction";
    for (int32_t speed : {2, 5, 0}) {
        EXPECT_EQ(Send(kEventControlPressed, 2060 + speed), kEventConsumed);
        EXPECT_EQ(session->Session().GetSpeed(), speed);
        EXPECT_TRUE(checked(speed)) << speed;
    }
}

TEST_F(GameWindowTest, TheCamerasViewReachesTheLowerEdgeOfThe3DView)
{
    ASSERT_NE(gptGameCamera, nullptr);
    float left, top, right, bottom;
    gptGameCamera->GetScreenRect(left, top, right, bottom);
    // Control 2006 starts at 0 and is 0.8 high, and the window hands that edge to the camera.
    EXPECT_FLOAT_EQ(bottom, 0.8f) << "the layout's view ends at 0.8";
    EXPECT_FLOAT_EQ(top, 0.0f);
    // Layout 1 hides the interface and 0 shows it again; the 0.8 has to survive the change.
    gptGameCamera->SetScreenLayout(1);
    gptGameCamera->SetScreenLayout(0);
    gptGameCamera->GetScreenRect(left, top, right, bottom);
    EXPECT_FLOAT_EQ(bottom, 0.8f) << "the interface shown again gives the view back its edge";
}

// A box pressed with the mouse: its press carries the box's id in the id and its new state in the
// value, and the window goes by the id.
TEST_F(GameWindowTest, ASpeedBoxPressedWithTheMouseSetsItsSpeed)
{
    for (int32_t speed : {3, 5, 1}) {
        // Carries no id, so the manager has to find the box from the pointer. For speed 3 that is
        // x 0.315 and y 0.865, the middle of a box from 0.3 to 0.33 and from 0.85 to 0.88.
        UIEvent press = UIEvent::Make(kEventLeftDown, 0, 0, 0, 0);
        press.pointerX = 0.1f * float(speed) + 0.015f;
        press.pointerY = 0.865f;
        gptWindowManager->SendEvent(press);
        EXPECT_EQ(session->Session().GetSpeed(), speed);
    }
}

TEST_F(GameWindowTest, ToolModesLeaveViewPressesToTheirPanel)
{
    // The game window itself passes the press on (the editor's panels consume one that hits no
    // terrain).
    for (int32_t mode : {6, 12, 13, 14, 19, 20, 21, 22, 23, 26}) {
        // SetMode enters modes 6 and 12 without a company; the refusal belongs to the button
        // presses.
        window->SetMode(mode, -1);
        UIEvent press = UIEvent::Make(kEventControlPressed, 0, GameWindow::kViewId, 0, 0);
        EXPECT_EQ(window->DispatchEvent(press), kEventPassOn) << mode;
    }
    window->SetMode(0, -1);
    EXPECT_EQ(Send(kEventControlPressed, GameWindow::kViewId), kEventPassOn) << "nothing under the pointer: passed on";
}

// A game object that counts the clicks it gets.
class ClickedHouse final : public GameObject3D {
public:
    void OnClick() override { ++clicks; }
    int32_t clicks = 0;
};

TEST_F(GameWindowTest, APressOnTheViewClicksTheObjectUnderItUnlessAToolIsOpen)
{
    ASSERT_NE(gptWorld, nullptr);
    Scene scene;
    auto* house = CreateObject<ClickedHouse>();
    scene.AddPickCandidate(house, 100.0f);
    struct Case {
        int32_t mode;
        bool tool;
    };
    // The second value tells whether the mode keeps the press from the object. Modes 1 and 9 have
    // a panel open too, but the house is still clicked.
    const Case cases[] = {{0, false}, {1, false}, {9, false}, {6, true},  {12, true}, {13, true},
                          {14, true}, {20, true}, {21, true}, {22, true}, {26, true}};
    // The game window's own answer (an editor's panel may take the press itself).
    for (const Case& c : cases) {
        window->SetMode(c.mode, -1);
        // The counter runs on through the cases, so each one looks at the difference.
        const int32_t before = house->clicks;
        UIEvent press = UIEvent::Make(kEventControlPressed, 0, GameWindow::kViewId, 0, 0);
        EXPECT_EQ(window->DispatchEvent(press), c.tool ? kEventPassOn : kEventConsumed) << c.mode;
        EXPECT_EQ(house->clicks - before, c.tool ? 0 : 1) << c.mode;
    }
    window->SetMode(0, -1);
    // The list is emptied before the house is destroyed, so that it does not keep a pointer to it.
    scene.pickCandidateCount = 0;
    DestroyObject(house);
    gptWorld->SetScene(nullptr);
}

// An object the last frame listed under the pointer can be destroyed before the press reads the
// list: the press then takes the nearest one left, or passes on.
TEST_F(GameWindowTest, APressOnTheViewClicksTheNearestPickedObjectStillThere)
{
    World* world = gptWorld;
    ASSERT_NE(world, nullptr);
    Scene scene;
    world->SetScene(&scene);
    auto* farther = CreateObject<ClickedHouse>();
    auto* nearer = CreateObject<ClickedHouse>();
    // The farther house is added first, so the nearer one can only be chosen by its distance and
    // not by its place in the list.
    scene.AddPickCandidate(farther, 20.0f);
    scene.AddPickCandidate(nearer, 10.0f);
    EXPECT_EQ(Send(kEventControlPressed, GameWindow::kViewId), 0);
    EXPECT_EQ(nearer->clicks, 1);

    // The list is left as it is: the press has to skip the entry of the destroyed house and reach
    // the one at 20.
    DestroyObject(nearer);
    EXPECT_EQ(Send(kEventControlPressed, GameWindow::kViewId), 0);
    EXPECT_EQ(farther->clicks, 1);

    DestroyObject(farther);
    EXPECT_EQ(Send(kEventControlPressed, GameWindow::kViewId), 1) << "nothing left under the pointer";
    // The scene is a local variable, so the world has to let go of it before the test returns.
    world->SetScene(nullptr);
}

TEST_F(GameWindowTest, CashBelowMinus500IsShownRed)
{
    GiveCompany();
    Company* company = session->Session().GetCurrentCompany();
    ASSERT_NE(company, nullptr);
    const Control* cash = window->FindControl(GameWindow::kCashDisplay);
    ASSERT_NE(cash, nullptr);
    struct Case {
        double cash;
        uint32_t colour;
    };
    // The limit itself is not red: -500 keeps the normal colour and -500.5 is the first value here
    // to change it.
    for (const Case& c : {Case{1000.0, 0xFF2CBA24u}, Case{-500.0, 0xFF2CBA24u}, Case{-500.5, 0xFFFF6565u}}) {
        // Written straight into the ledger, which tells no window, so the display has to be
        // refreshed by hand.
        company->ledger[kStatCash][0] = c.cash;
        window->RefreshStatusField();
        EXPECT_EQ(cash->record.colour, c.colour) << c.cash;
    }
}

TEST_F(GameWindowTest, TheDateHoverShowsTheStartYear)
{
    GameWindow::ShowDateHover(GameWindow::kDateDisplay, 0.5f, 0.5f);
    // The year takes the place of %1 in text 528.
    const std::string expected = "Started in " + std::to_string(session->Session().GetStartDate().year) + ".";
    EXPECT_EQ(gptWindowManager->GetHelpText(), expected);
}

TEST_F(GameWindowTest, LeavingTheEditorLeavesOnlyTheEditorModes)
{
    struct Case {
        int32_t mode;
        int32_t after;
    };
    // Mode 12 is a tool as well, but not one of the editor's, so it stays like mode 9.
    for (const Case& c : {Case{13, 0}, Case{18, 0}, Case{23, 0}, Case{26, 0}, Case{9, 9}, Case{12, 12}}) {
        window->SetMode(c.mode, -1);
        window->LeaveEditorModes();
        EXPECT_EQ(window->GetMode(), c.after) << c.mode;
    }
}

} // namespace

namespace {

TEST_F(GameWindowTest, TheLightingFlagFollowsTheSettingAndTheToggleStoresItsFlip)
{
    EXPECT_EQ(window->GetLightingFlag(), 0);
    EXPECT_FALSE(GroupShown(GameWindow::kLightingImage));

    // The window reads the setting only while it is constructed, which is why it is made again
    // here.
    session->SetOption(GameOption::kLightingScheme, 1);
    Reopen();
    EXPECT_EQ(window->GetLightingFlag(), 1) << "read from the setting at construction";
    EXPECT_TRUE(GroupShown(GameWindow::kLightingImage));
    EXPECT_EQ(session->Host().lightingStores, 0) << "reading it stores nothing";

    // The click flips the flag from 1 to 0, hides the picture and stores the new value once.
    EXPECT_EQ(Send(kEventControlClicked, GameWindow::kLightingToggle), kEventPassOn) << "the click passes on";
    EXPECT_EQ(window->GetLightingFlag(), 0);
    EXPECT_FALSE(GroupShown(GameWindow::kLightingImage));
    EXPECT_EQ(session->Host().lightingStores, 1);
    EXPECT_EQ(session->Host().ReadGameOption(GameOption::kLightingScheme), 0) << "the flipped flag is stored";

    // The settings window changes the setting itself and only has the window follow it.
    window->SetLightingScheme(1, 0);
    EXPECT_TRUE(GroupShown(GameWindow::kLightingImage));
    // The second argument, 0, keeps the call from storing, so the count stays at the one store of
    // the click.
    EXPECT_EQ(session->Host().lightingStores, 1);
}

TEST_F(GameWindowTest, ControlGroup2041FollowsItsSettingAndItsSetterGivesTheMapOverview)
{
    EXPECT_FALSE(GroupShown(2056)) << "hidden with the setting off";
    EXPECT_FALSE(GroupShown(2057));
    session->SetOption(GameOption::kBarControlGroup, 1);
    Reopen();
    EXPECT_TRUE(GroupShown(2056));
    EXPECT_TRUE(GroupShown(2057));

    // Returns the map overview whether the group is being hidden or shown, so a caller gets the
    // control in both cases.
    Control* overview = window->ShowControlGroup2041(0);
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->GetId(), GameWindow::kMapOverview);
    EXPECT_FALSE(GroupShown(2057));
    EXPECT_EQ(window->ShowControlGroup2041(1), overview);
    EXPECT_TRUE(GroupShown(2057));
}

TEST_F(GameWindowTest, TheDateDisplayFollowsItsSettingAndCountsTheDayClocksDays)
{
    World* world = gptWorld;
    ASSERT_NE(world, nullptr);
    Scene scene;
    world->SetScene(&scene);
    const int32_t start = session->Session().GetStartDate().year;
    const std::string y0 = std::to_string(start), y1 = std::to_string(start + 1);
    struct Case {
        int32_t setting;
        bool dayClock;
        // Counted from 0 in months of 28 days: day 27 is Jan 28, day 28 is Feb 1, and day 335,
        // which is 11 * 28 + 27, is Dec 28.
        int32_t startDay;
        // Under the day clock two years make one day, rounded down: 5 years on is day 2, Jan 3. At
        // 05:30 the next day already counts, which gives Jan 4.
        int32_t yearsOn;
        int32_t hour;
        std::string text;
    };
    // Without the day clock, setting 0 gives month and year, 1 adds the day and 2 gives the time.
    // With it, setting 0 gives the counted date, while 2 still gives the time.
    const Case cases[] = {
        {0, false, 0, 4, 12, "Jan " + std::to_string(start + 4)},
        {1, false, 0, 4, 12, "Jan 1, " + std::to_string(start + 4)},
        {2, false, 0, 4, 5, "05:30:00"},
        {2, true, 0, 4, 17, "17:30:00"},
        // One day for every two years, the next one already before 06:00.
        {0, true, 0, 0, 12, "Jan 1, " + y0},
        {0, true, 0, 5, 12, "Jan 3, " + y0},
        {0, true, 0, 5, 5, "Jan 4, " + y0},
        {0, true, 27, 0, 12, "Jan 28, " + y0},
        {0, true, 27, 0, 2, "Feb 1, " + y0},
        {0, true, 335, 0, 12, "Dec 28, " + y0},
        {0, true, 335, 0, 0, "Jan 1, " + y1},
        // A year before the start counts from day 0.
        {0, true, 0, -3, 12, "Jan 1, " + y0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        session->SetOption(GameOption::kDateDisplay, c.setting);
        session->Session().block.flags[kFlagDayClock] = c.dayClock ? 1 : 0;
        session->Session().dayClockStartDay = c.startDay;
        // Only the date the display reads: a clock step would have the scene load its weather.
        session->Session().block.date = GameDate::Make(start + c.yearsOn, 1, 1, 0, 0);
        // In seconds since midnight, always at half past: hour 17 gives 63000, shown as 17:30:00.
        scene.timeOfDay = c.hour * 3600 + 30 * 60;
        window->RefreshDateField();
        EXPECT_EQ(Caption(GameWindow::kDateDisplay), c.text);
    }
    world->SetScene(nullptr);
}

TEST_F(GameWindowTest, TheCashDisplayShowsTheClockInTheDayClockAndSandboxGamesAndNoCashUnderFreeBuilding)
{
    World* world = gptWorld;
    ASSERT_NE(world, nullptr);
    Scene scene;
    world->SetScene(&scene);
    GiveCompany();
    // Far enough below -500 to be red, so the colour tells whether the display shows cash or
    // something else.
    session->Session().GetCurrentCompany()->ledger[kStatCash][0] = -2000.0;
    GameSetup setup;
    setup.Reset();
    // The global points at a local variable, so it has to be cleared before the test ends.
    gptGameSetup = &setup;
    struct Case {
        bool dayClock;
        bool sandbox;
        bool freeBuild;
        int32_t hour;
        const char* text; // null: the company's cash, shown red
    };
    // The day clock gives a twelve-hour time and comes before the sandbox when both are on. The
    // sandbox alone gives the full time, free building an empty text, and with none of them the
    // cash is shown.
    const Case cases[] = {
        {true, false, false, 0, "12:30 am"}, {true, false, false, 13, "1:30 pm"}, {true, true, false, 9, "9:30 am"},
        {false, true, false, 9, "09:30:00"}, {false, false, true, 9, ""},       {false, false, false, 9, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "cash");
        session->Session().block.flags[kFlagDayClock] = c.dayClock ? 1 : 0;
        session->Session().block.flags[kFlagFreeBuild] = c.freeBuild ? 1 : 0;
        setup.SetSandbox(c.sandbox);
        scene.timeOfDay = c.hour * 3600 + 30 * 60;
        session->Dialog().Reset();
        window->RefreshStatusField();
        const Control* cash = window->FindControl(GameWindow::kCashDisplay);
        ASSERT_NE(cash, nullptr);
        if (c.text) {
            EXPECT_EQ(Caption(GameWindow::kCashDisplay), c.text);
            EXPECT_EQ(cash->record.colour, 0xFF2CBA24u);
        } else {
            // Looks just for the digit of the 2000, so the test does not depend on how the amount
            // is formatted.
            EXPECT_NE(Caption(GameWindow::kCashDisplay).find('2'), std::string::npos);
            EXPECT_EQ(cash->record.colour, 0xFFFF6565u);
        }
        EXPECT_EQ(session->Dialog().shownCount, 0) << "a display refresh asks nothing";
    }
    gptGameSetup = nullptr;
    world->SetScene(nullptr);
}

TEST_F(GameWindowTest, TheCashDisplaysHelpTextIsEmptiedInSandboxAndDayClockGames)
{
    // Looks the control up on every call, because Reopen replaces the window and an older pointer
    // would be left dangling.
    auto help = [this]() {
        const Control* cash = window->FindControl(GameWindow::kCashDisplay);
        return cash && cash->GetHelpText() ? std::string(cash->GetHelpText()) : std::string();
    };
    EXPECT_EQ(help(), "Your cash.");
    session->Session().block.flags[kFlagDayClock] = 1;
    Reopen();
    EXPECT_EQ(help(), "");
    // Cleared again so that the second empty text can come from the sandbox alone.
    session->Session().block.flags[kFlagDayClock] = 0;
    GameSetup setup;
    setup.Reset();
    setup.SetSandbox(1);
    gptGameSetup = &setup;
    Reopen();
    EXPECT_EQ(help(), "");
    gptGameSetup = nullptr;
}

TEST_F(GameWindowTest, WhileTheTutorialRunsTheBarsButtonsAreRefused)
{
    // With a company in place the refusals below cannot come from the guards that ask for one.
    GiveCompany();
    // Button 2016 would leave this mode and the others would change it, so staying in 9 shows a
    // refusal for each of them.
    window->SetMode(9, -1);
    const int32_t speed = session->Session().GetSpeed();
    gbTutorialRunning = 1;
    struct Case {
        int32_t code;
        int32_t id;
    };
    // Button 2013 is tried with a click and the rest with a press. Boxes 2060 and 2065 stand for
    // the lowest and the highest speed.
    const Case refused[] = {{kEventControlPressed, 2011}, {kEventControlPressed, 2012}, {kEventControlPressed, 2014},
                            {kEventControlPressed, 2016}, {kEventControlPressed, 2017}, {kEventControlPressed, 2018},
                            {kEventControlPressed, 2019}, {kEventControlPressed, 2035}, {kEventControlPressed, 2060},
                            {kEventControlPressed, 2065}, {kEventControlClicked, 2013}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.id);
        session->Dialog().Reset();
        EXPECT_EQ(Send(c.code, c.id), kEventConsumed);
        EXPECT_EQ(window->GetMode(), 9);
        EXPECT_EQ(PanelLayout(), "Overview.win");
        EXPECT_EQ(session->Session().GetSpeed(), speed);
        EXPECT_EQ(session->Dialog().shownCount, 1);
        // The text shows that it was the tutorial that refused, and not another guard with a
        // message of its own.
        EXPECT_STREQ(session->Dialog().lastText, "Follow the tutorial.");
    }
    // The editor tools are not the tutorial's.
    session->Dialog().Reset();
    Send(kEventControlPressed, 2031);
    EXPECT_EQ(window->GetMode(), 13);
    EXPECT_EQ(session->Dialog().shownCount, 0);

    gbTutorialRunning = 0;
    // The first press leaves mode 13, which the editor tool opened above, and the second then
    // opens the track panel.
    Send(kEventControlPressed, 2031);
    Send(kEventControlPressed, 2011);
    EXPECT_EQ(window->GetMode(), 12) << "without the tutorial the press goes through";
}

} // namespace

namespace {

TEST_F(GameWindowTest, TheTerritoryUnderThePointerIsNotNamedWhileTheTrackOrPlacingPanelIsOpen)
{
    WorldMap& map = *gptGameMap;
    const int32_t west = gpdTerritoryDB->AddTerritory("Westmark");
    const int32_t east = gpdTerritoryDB->AddTerritory("Eastmark");
    // Splits the map at column 16, so the point asked for below, in column 3, lies in Westmark.
    for (int32_t y = 0; y < map.GetCellsY(); ++y)
        for (int32_t x = 0; x < map.GetCellsX(); ++x)
            map.SetTerritoryIdAt(x, y, x < 16 ? west : east);
    // The cells were written one by one, so the database has to count them again before the names
    // are used.
    gpdTerritoryDB->RecountCells();
    struct Case {
        int32_t mode;
        const char* text;
    };
    // Only the modes of the track and placing panels, 12 and 6, empty the text. Mode 13 is a tool
    // too, but keeps the name.
    for (const Case& c : {Case{0, "Westmark"}, Case{12, ""}, Case{6, ""}, Case{13, "Westmark"}, Case{7, "Westmark"}}) {
        window->SetMode(c.mode, -1);
        EXPECT_EQ(ComposeViewHoverText(map, 3.5f, 7.5f), c.text) << c.mode;
    }
}

} // namespace
