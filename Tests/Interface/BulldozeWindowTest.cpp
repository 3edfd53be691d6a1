// The bulldoze panel over a running session: the size it opens with and keeps, its marked size
// button, the ground marker, the price it shows while the pointer moves, the clearing of a drag at
// its press and then only beyond 0.18 cells, and the presses it refuses.
#include "Economy/Company.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BulldozeWindow.h"
#include "Interface/GameWindow.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Support/EngineContent.h"
#include "Support/SessionFixture.h"
#include "Support/TestWindows.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A size's button has this id plus the size, counted from 0.
constexpr int32_t kFirstSize = BulldozeWindow::kFirstSizeButton;

// "Bulldoze.win": each size button twice, the marked copy (layer 1) above the plain one.
WindowLayoutFile BulldozeLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.24f;
    layout.header.height = 0.06f;
    layout.header.layer = 30;
    // Both layers use the same ids, so a search by id from the top meets the marked copy first;
    // Marked() relies on that.
    for (int32_t layer : {0, 1}) {
        for (uint16_t n = 0; n < BulldozeWindow::kSizeCount; ++n) {
            LayoutControl& button = layout.Add(kControlButton, uint16_t(kFirstSize + n), 0.03f * n, 0.01f, 0.03f, 0.03f);
            button.record.layer = int8_t(layer);
            // The captions count from 1 while the sizes count from 0, so size 2 reads "3".
            button.ownText = std::to_string(n + 1);
        }
    }
    return layout;
}

// Only the two texts that the tests compare are given, short enough to check whole or by their
// start.
SessionOptions WithBulldozeLayout()
{
    SessionOptions options;
    options.packs = true;
    options.texts = {{419, "No company."}, {216, "Costs %1."}};
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        const std::vector<uint8_t> bytes = BulldozeLayout().Bytes();
        folder.Write("data/2D/Bulldoze.win", std::string(bytes.begin(), bytes.end()));
        // The game window with its 3D view alone.
        WindowLayoutFile game;
        game.header.width = game.header.height = 1.0f;
        game.Add(kControlImage, GameWindow::kViewId, 0.0f, 0.0f, 1.0f, 0.9f);
        const std::vector<uint8_t> gameBytes = game.Bytes();
        folder.Write("data/2D/Game.win", std::string(gameBytes.begin(), gameBytes.end()));
    };
    return options;
}

// The scene of the running test, whose picked point the tests set.
Scene* gScene = nullptr;

// The panel over a session, with a scene whose picked point the tests set by hand in place of a
// real pointer.
class BulldozeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup.Reset();
        // Set before the session starts and cleared after it has gone, so the session never runs
        // without a game setup.
        gptGameSetup = &setup;
        session = std::make_unique<SessionFixture>(WithBulldozeLayout());
        CreateUiGlobals();
        scene = std::make_unique<Scene>(); // beside the session's World
        gScene = scene.get();
        gptWorld->SetScene(gScene); // the scene the game draws and picks in
        // The chosen size is static and outlives the panel, so without this a test would open with
        // the size that the one before it left.
        BulldozeWindow::SetChosenSize(2);
    }
    void TearDown() override
    {
        // The panel closes first, while the scene with its marker and the window manager are still
        // there.
        Close();
        // Only the test that goes through the game window creates one.
        if (gameWindow) {
            gptWindowManager->RemoveWindow(gameWindow);
            DestroyObject(gameWindow);
        }
        // The world has to let go of the scene before the scene is destroyed.
        gptWorld->SetScene(nullptr);
        gScene = nullptr;
        scene.reset();
        DestroyUiGlobals();
        session.reset();
        gptGameSetup = nullptr;
    }
    void Open() { panel = ShowTestWindow<BulldozeWindow>(); }
    // TearDown calls this after every test, also when panel is null because the test let the game
    // window own the panel.
    void Close() { CloseTestWindow(panel); }
    // A company of the local player with cash, and its track piece at a cell.
    int32_t OwnCompany()
    {
        const int32_t player = session->CreatePlayer(1);
        const int32_t company = session->FoundCompany(player, 1000000);
        session->Session().SetCurrentPlayer(player);
        session->Session().SetCurrentCompanyId(company);
        // Ample cash, so that a clearing does not fail for lack of money.
        FindCompany(company)->ledger[kStatCash][0] = 1000000.0;
        return company;
    }
    int32_t Track(float cx, float cy, int32_t owner)
    {
        // A committed piece at the point, in the track database's cell index.
        return gpdTrackDB->AddPiece(cx, cy, 0.0f, kTrackCommitted, owner, kTrackStyleSingle, 1);
    }
    // The pointer over the map point (x, y) cells; off the map with `onMap` false.
    static void PointAt(float x, float y, bool onMap = true)
    {
        // The scene's point is in world units, 92 to a cell, with the map's second axis at index
        // 2: cell 10 lies at 920.
        gScene->pickedPoint[0] = x * 92.0f;
        gScene->pickedPoint[2] = y * 92.0f;
        gScene->pickState = onMap ? 1 : 0;
    }
    // Sends an event through the window manager, as real input would go, and returns whether it
    // was consumed or passed on. A click also carries the id in its third argument; the flags are
    // set afterwards because Make is not given them.
    int32_t Send(int32_t code, int32_t id, uint32_t flags = 0)
    {
        UIEvent event = UIEvent::Make(code, id, code == kEventControlClicked ? id : 0, 0, 0);
        event.flags = flags;
        return gptWindowManager->SendEvent(event);
    }
    bool Marked(int32_t size) const
    {
        // Commands reach the marked copy: the first control of the id from the top.
        for (Control* c = panel->GetTopControl(); c; c = c->below) {
            // Stops at the first match, even a hidden one: the plain copy below it stays visible
            // and would make every size look marked.
            if (c->GetId() == kFirstSize + size)
                return c->IsVisible();
        }
        return false;
    }
    int32_t VisibleButtons() const
    {
        int32_t n = 0;
        for (Control* c = panel->GetTopControl(); c; c = c->below)
            n += c->IsVisible() ? 1 : 0;
        return n;
    }
    static std::string Help() { return gptWindowManager->GetHelpText(); }

    GameSetup setup;
    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<Scene> scene;
    BulldozeWindow* panel = nullptr;
    GameWindow* gameWindow = nullptr;
};

// The marker's scale is the brush radius times 5.5: size 2 gives 3.5 * 5.5 = 19.25 and size 5
// gives 140.25. Choosing another size hides the old marked copy as it shows the new one, so the
// visible count stays at eight.
TEST_F(BulldozeWindowTest, TheFirstOpeningShowsSizeTwoAndAChosenSizeIsKept)
{
    Open();
    EXPECT_EQ(panel->GetSize(), 2);
    EXPECT_FLOAT_EQ(gScene->markerScale, 3.5f * 5.5f) << "the marker's radius is the base radius + 0.5";
    EXPECT_EQ(gScene->markerShowCount, 1);
    EXPECT_TRUE(Marked(2));
    EXPECT_EQ(VisibleButtons(), 8) << "seven plain buttons and the marked one";

    EXPECT_EQ(Send(kEventControlPressed, kFirstSize + 5), kEventConsumed);
    EXPECT_EQ(panel->GetSize(), 5);
    EXPECT_FLOAT_EQ(gScene->markerScale, 25.5f * 5.5f);
    EXPECT_TRUE(Marked(5));
    EXPECT_FALSE(Marked(2));
    EXPECT_EQ(VisibleButtons(), 8);

    Close();
    // The count falls back to 0, so showing and hiding the marker are balanced.
    EXPECT_EQ(gScene->markerShowCount, 0) << "the marker goes with the panel";
    Open();
    EXPECT_EQ(panel->GetSize(), 5) << "kept for the next opening";
    EXPECT_TRUE(Marked(5));
}

// The radii are in cells, as the drag test shows: with size 0 a piece 0.45 cells away is cleared
// and one 0.7 away is not.
TEST_F(BulldozeWindowTest, TheBrushRadiiOfTheSizes)
{
    const float radii[] = {0.5f, 2.0f, 3.5f, 7.5f, 15.5f, 25.5f, 38.5f};
    for (int32_t size = 0; size < BulldozeWindow::kSizeCount; ++size)
        EXPECT_FLOAT_EQ(BulldozeWindow::BrushRadius(size), radii[size]) << size;
}

// Three answers to the same move: a refusal while the player has no company, a price once there is
// one, and an empty text in a sandbox game.
TEST_F(BulldozeWindowTest, MovingThePointerShowsThePriceOrTheRefusal)
{
    Open();
    PointAt(10.0f, 10.0f);
    EXPECT_EQ(Send(kEventPointerMoved, 0), kEventPassOn) << "moves pass on";
    EXPECT_EQ(Help(), "No company.");

    const int32_t company = OwnCompany();
    const int32_t piece = Track(10.0f, 10.0f, company);
    PointAt(10.0f, 10.2f);
    Send(kEventPointerMoved, 0);
    // Only the start is compared, because the amount depends on what the clearing costs.
    EXPECT_EQ(Help().rfind("Costs $", 0), 0u) << Help();
    EXPECT_NE(gpdTrackDB->GetPiece(piece), nullptr) << "an estimate clears nothing";

    setup.SetSandbox(1);
    PointAt(10.0f, 10.4f);
    Send(kEventPointerMoved, 0);
    EXPECT_EQ(Help(), "") << "no price in a sandbox game";
}

TEST_F(BulldozeWindowTest, ADragClearsAtItsPressThenOnlyBeyond018Cells)
{
    const int32_t company = OwnCompany();
    // Chosen before Open, which takes the size over. The smallest brush, 0.5 cells, lets the test
    // tell the three pieces apart.
    BulldozeWindow::SetChosenSize(0);
    Open();
    const int32_t atPress = Track(10.0f, 10.0f, company);
    const int32_t near = Track(10.7f, 10.0f, company); // 0.7 from the press, 0.45 from 10.25
    const int32_t beyond = Track(12.0f, 10.0f, company);

    PointAt(10.0f, 10.0f);
    EXPECT_EQ(Send(kEventControlPressed, GameWindow::kViewId), kEventPassOn) << "the press is passed on";
    EXPECT_TRUE(panel->IsDragging());
    EXPECT_EQ(gpdTrackDB->GetPiece(atPress), nullptr) << "cleared at the press";
    EXPECT_NE(gpdTrackDB->GetPiece(near), nullptr) << "beyond the brush of the press";

    struct Step {
        float x;
        int32_t result; // consumed within 0.18 cells of the last clearing
    };
    // The distance counts from the last clearing, not from the press. 10.17 is 0.17 away and does
    // nothing; 10.25 is 0.25 away and clears; 10.3 is then only 0.05 from that clearing and is
    // consumed, though it is 0.3 from the press.
    const Step steps[] = {{10.1f, kEventConsumed}, {10.17f, kEventConsumed}, {10.25f, kEventPassOn},
                          {10.3f, kEventConsumed}, {12.0f, kEventPassOn}};
    for (const Step& s : steps) {
        PointAt(s.x, 10.0f);
        EXPECT_EQ(Send(kEventPointerMoved, 0), s.result) << s.x;
    }
    EXPECT_EQ(gpdTrackDB->GetPiece(near), nullptr) << "cleared by the move to 10.25";
    EXPECT_EQ(gpdTrackDB->GetPiece(beyond), nullptr);

    // Only a release on the 3D view ends the drag; one on another control leaves it running.
    EXPECT_EQ(Send(kEventControlClicked, 2000), kEventPassOn) << "another release passes on";
    EXPECT_TRUE(panel->IsDragging());
    EXPECT_EQ(Send(kEventControlClicked, GameWindow::kViewId), kEventConsumed);
    EXPECT_FALSE(panel->IsDragging());
    // A new piece where the last clearing took place, straight under the pointer, so a drag still
    // running would be able to remove it.
    const int32_t later = Track(12.0f, 10.0f, company);
    PointAt(12.0f, 10.0f);
    Send(kEventPointerMoved, 0);
    EXPECT_NE(gpdTrackDB->GetPiece(later), nullptr) << "after the drag the moves only price";
}

// A refused press is consumed, while one that starts a drag is passed on. The piece lies right at
// the pointer in both cases, so any clearing would take it away.
TEST_F(BulldozeWindowTest, APressOffTheMapOrWithTheRightButtonDoesNothing)
{
    const int32_t company = OwnCompany();
    Open();
    const int32_t piece = Track(10.0f, 10.0f, company);
    struct Case {
        const char* what;
        bool onMap;
        uint32_t flags;
    };
    const Case cases[] = {{"off the map", false, 0}, {"with the right button", true, kFlagRightButton}};
    for (const Case& c : cases) {
        PointAt(10.0f, 10.0f, c.onMap);
        EXPECT_EQ(Send(kEventControlPressed, GameWindow::kViewId, c.flags), kEventConsumed) << c.what;
        EXPECT_FALSE(panel->IsDragging()) << c.what;
        EXPECT_NE(gpdTrackDB->GetPiece(piece), nullptr) << c.what;
    }
}

TEST_F(BulldozeWindowTest, TheGameWindowLeavesThePanelsHelpWhereTheMapHasNothingToTell)
{
    gameWindow = CreateObject<GameWindow>();
    gptWindowManager->AddWindow(gameWindow, 1);
    // Mode 13 makes the game window open the bulldoze panel itself.
    gameWindow->SetMode(13, -1);
    ASSERT_NE(dynamic_cast<BulldozeWindow*>(gameWindow->GetPanel()), nullptr);
    PointAt(8.0f, 8.0f);
    UIEvent move = UIEvent::Make(kEventPointerMoved, 0, 0, 0, 0);
    move.pointerX = 0.5f;
    move.pointerY = 0.4f;
    gptWindowManager->SendEvent(move); // entering the view: its own (empty) help text
    UIEvent again = move;
    // The pointer stays on the same control, so this move is no entry and the text set by the
    // panel remains. With no company founded, that text is the refusal.
    again.pointerX = 0.51f;
    gptWindowManager->SendEvent(again);
    ASSERT_EQ(gptWindowManager->hoveredControl, gameWindow->FindControl(GameWindow::kViewId)) << "over the 3D view";
    EXPECT_EQ(Help(), "No company.");
    panel = nullptr; // the game window owns its panel
}

} // namespace
