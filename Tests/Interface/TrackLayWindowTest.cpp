// The track-laying panel over a small map, driven by synthetic input on the 3D view: the hover and
// its re-preview beyond 0.2 cells, the drag and its release against the company's cash, undo, a
// save in the middle of a drag, the sub-mode it keeps, and the bridge type it normalises.
#include "Economy/Company.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/InGameWindows.h"
#include "Interface/TrackLayWindow.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Support/EngineContent.h"
#include "Support/SessionFixture.h"
#include "Support/TestWindows.h"
#include "Support/SessionMesh.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the track-laying panel with hand-made events and reads the outcome from the track
// database, the company's cash and the recorded dialogs. The pointer works in two steps: a picked
// point is planted in the scene, then an event makes the panel look at it. A drag is a hover, a
// press on the view and a move, and a click on the view releases it. The second fixture adds a
// host and a client on a network mesh and checks the requests that reach the host. The sub-mode
// and several global pointers outlive a panel, so SetUp and TearDown set and clear them in a fixed
// order.
constexpr int32_t kView = GameWindow::kViewId;

// "TrackLay.win": every control the panel names, one of each.
WindowLayoutFile TrackLayLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.3f;
    layout.header.height = 0.2f;
    layout.header.layer = 30;
    // Ids 39000 to 39030 inclusive, set side by side. Those from 39021 to 39025 are edit fields
    // because TextOf reads only that type; the others are buttons.
    for (uint16_t id = 39000; id <= 39030; ++id) {
        const bool text = id >= 39021 && id <= 39025;
        layout.Add(text ? kControlEditField : kControlButton, id, 0.01f * float(id - 39000), 0.01f, 0.01f, 0.01f);
    }
    return layout;
}

SessionOptions WithTrackLayLayout()
{
    SessionOptions options;
    options.packs = true;
    // The tests compare against these strings. The refusal is built from text 3181 with the cost
    // as %1 and the cash as %2, and text 3185 is the hint about borrowing.
    options.texts = {{2840, "On"},         {8, "Off"},          {615, "Level 0"},       {616, "Level 1"},
                     {617, "Level 2"},  {618, "Level 3"},    {619, "Forbidden."},    {3181, "Costs %1, you have %2."},
                     {3182, "No run."}, {3185, " Borrow."}};
    // The callback captures nothing, so it stays valid in the returned options after this function
    // has ended.
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        const std::vector<uint8_t> bytes = TrackLayLayout().Bytes();
        folder.Write("data/2D/TrackLay.win", std::string(bytes.begin(), bytes.end()));
        WindowLayoutFile game;
        game.header.width = game.header.height = 1.0f;
        game.Add(kControlImage, kView, 0.0f, 0.0f, 1.0f, 0.9f);
        const std::vector<uint8_t> gameBytes = game.Bytes();
        folder.Write("data/2D/Game.win", std::string(gameBytes.begin(), gameBytes.end()));
    };
    return options;
}

// The tests call OwnCompany before Open, except the one that wants no company. The panel pointer
// is null until Open has run.
class TrackLayWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global points at a member of the fixture, so it is set before the session is built
        // and cleared at the end of TearDown, before the fixture itself dies.
        setup.Reset();
        gptGameSetup = &setup;
        session = std::make_unique<SessionFixture>(WithTrackLayLayout());
        session->SetDate(1900, 3, 1);
        gpdTrackDB->suspendModels = 1; // the test folder has no track models
        CreateUiGlobals();
        scene = std::make_unique<Scene>();
        // The world is given a plain pointer while the fixture owns the scene. TearDown therefore
        // passes null to the world before it frees the scene.
        gptWorld->SetScene(scene.get());
        // The sub-mode is static and survives the panel, so a test that ends in double track or
        // bulldozing would otherwise affect the next one.
        TrackLayWindow::SetSubMode(TrackLayWindow::kSingle);
        gameWindow = CreateObject<GameWindow>();
        gptWindowManager->AddWindow(gameWindow, 1);
        view = gameWindow->FindControl(kView);
    }
    void TearDown() override
    {
        // The panel closes first, while the game window, the scene and the track database still
        // exist.
        Close();
        gptWindowManager->RemoveWindow(gameWindow);
        DestroyObject(gameWindow);
        gptWorld->SetScene(nullptr);
        scene.reset();
        DestroyUiGlobals();
        session.reset();
        gptGameSetup = nullptr;
    }
    void Open() { panel = ShowTestWindow<TrackLayWindow>(); }
    // Runs again from TearDown after a test has closed the panel or never opened one, so
    // CloseTestWindow has to accept a null panel.
    void Close() { CloseTestWindow(panel); }
    int32_t OwnCompany(double cash = 1000000.0)
    {
        const int32_t player = session->CreatePlayer(1);
        company = session->FoundCompany(player, 1000000);
        session->Session().SetCurrentPlayer(player);
        session->Session().SetCurrentCompanyId(company);
        // Set last, so the amount holds whatever founding the company did to its cash.
        SetCash(cash);
        return company;
    }
    // Writes the ledger entry that GetCash reads back. The company is not checked for null, so
    // OwnCompany must have run before this or Cash.
    void SetCash(double cash) { FindCompany(company)->ledger[kStatCash][0] = cash; }
    double Cash() const { return FindCompany(company)->GetCash(); }

    // A cell is 92 world units, and the map's y goes into the third coordinate: cell (10, 16)
    // becomes 920 and 1472. No event is sent, so the panel notices the new point only at its next
    // event.
    void PointAt(float x, float y, bool onMap = true)
    {
        scene->pickedPoint[0] = x * 92.0f;
        scene->pickedPoint[2] = y * 92.0f;
        scene->pickState = onMap ? 1 : 0;
    }
    // The pointer moves over the 3D view to the map point.
    int32_t MoveTo(float x, float y)
    {
        PointAt(x, y);
        UIEvent move = UIEvent::Make(kEventPointerMoved, 0, 0, 0, 0);
        move.control = view;
        return panel->HandleEvent(move);
    }
    int32_t Idle()
    {
        UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
        return panel->HandleEvent(idle);
    }
    // Pressed and clicked are separate events. On the view a press starts the drag and a click
    // releases it; the sub-mode and bridge type buttons are driven by presses, the undo, level and
    // electrify buttons by clicks.
    int32_t Press(int32_t id)
    {
        UIEvent event = UIEvent::Make(kEventControlPressed, id, 0, 0, 0);
        return panel->HandleEvent(event);
    }
    int32_t Click(int32_t id)
    {
        UIEvent event = UIEvent::Make(kEventControlClicked, id, id, 0, 0);
        return panel->HandleEvent(event);
    }
    // A drag on the view from one map point to another, not yet released.
    void Drag(float x0, float y0, float x1, float y1)
    {
        // The hover has to come first, because the piece under the pointer marks the start of the
        // run. The second move stretches the run and leaves it provisional.
        MoveTo(x0, y0);
        ASSERT_NE(panel->GetHoveredPiece(), -1) << "the hover marks where the drag starts";
        EXPECT_EQ(Press(kView), kEventConsumed);
        ASSERT_TRUE(panel->IsDragging());
        MoveTo(x1, y1);
    }
    // Walks the database by position and turns each position into an id; an id that yields no
    // piece is skipped.
    std::vector<int32_t> PiecesIn(uint8_t state) const
    {
        std::vector<int32_t> ids;
        for (int32_t n = 0; n < gpdTrackDB->Count(); ++n) {
            const TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(n, 0));
            if (piece && piece->buildState == state) {
                const int32_t id = piece->id; // copied out of the packed record
                ids.push_back(id);
            }
        }
        return ids;
    }
    // Laid and committed pieces both count as built, provisional ones do not.
    size_t BuiltPieces() const { return PiecesIn(kTrackLaid).size() + PiecesIn(kTrackCommitted).size(); }
    std::string TextOf(int32_t id) const
    {
        const auto* field = dynamic_cast<const EditField*>(panel->FindControl(id));
        // A missing control or one of another type gives an empty text, so the comparison fails
        // without a crash.
        return field ? field->GetText() : "";
    }
    bool Shown(int32_t id) const
    {
        const Control* control = panel->FindControl(id);
        // A control that is not found counts as hidden.
        return control && control->IsVisible();
    }

    GameSetup setup;
    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<Scene> scene;
    GameWindow* gameWindow = nullptr;
    // Belongs to gameWindow, so it is valid only as long as that window.
    Control* view = nullptr;
    TrackLayWindow* panel = nullptr;
    int32_t company = 0;
};

TEST_F(TrackLayWindowTest, AnIdleTickPreviewsAgainOnlyBeyondTwoTenthsOfACell)
{
    OwnCompany();
    Open();
    struct Case {
        float dx;
        bool again;
    };
    // In float, 10 + 0.2 comes out just below 10.2, so that case lies on the near side of the
    // limit and 0.21 clearly beyond it.
    const Case cases[] = {{0.1f, false}, {0.2f, false}, {0.21f, true}, {0.5f, true}};
    for (const Case& c : cases) {
        // Each round previews at (10, 10) again, so the distance is measured from there. PointAt
        // then shifts the point without a move event, and the idle tick alone has to notice it.
        MoveTo(10.0f, 10.0f);
        const int32_t hovered = panel->GetHoveredPiece();
        ASSERT_NE(hovered, -1);
        const float before = gpdTrackDB->GetPiece(hovered)->GetCenterX();
        PointAt(10.0f + c.dx, 10.0f);
        EXPECT_EQ(Idle(), kEventPassOn) << c.dx;
        // The hovered id is asked for again, since a new preview may have put another piece in
        // place of the old one.
        const TrackPiece* now = gpdTrackDB->GetPiece(panel->GetHoveredPiece());
        ASSERT_NE(now, nullptr) << c.dx;
        if (c.again)
            EXPECT_NEAR(now->GetCenterX(), 10.0f + c.dx, 0.01f) << "the hover follows to " << c.dx;
        else
            EXPECT_FLOAT_EQ(now->GetCenterX(), before) << "no new preview at " << c.dx;
    }
}

TEST_F(TrackLayWindowTest, TheReleaseLaysTheRunWhenTheCashCoversItsCost)
{
    struct Case {
        const char* what;
        double cashLessCost;
        bool sandbox;
        bool noBonds;
        bool builds;
    };
    const Case cases[] = {
        {"cash equal to the cost", 0.0, false, false, true},
        {"one unit short", -1.0, false, false, false},
        {"one unit short, bonds forbidden", -1.0, false, true, false},
        {"one unit short in a sandbox", -1.0, true, false, true},
    };
    for (const Case& c : cases) {
        // The address tells whether this is the first case, which works only because the loop
        // takes the cases by reference. The later ones rebuild everything, so that track, cash and
        // flags of the case before do not carry over.
        if (&c != cases) { // each case on a fresh session
            TearDown();
            SetUp();
        }
        OwnCompany();
        setup.SetSandbox(c.sandbox ? 1 : 0);
        session->Session().block.flags[kFlagNoBonds] = c.noBonds ? 1 : 0;
        Open();
        Drag(10.0f, 10.0f, 16.0f, 10.0f);
        // The cost is read from the running drag and the cash is set relative to it, so the cases
        // hold whatever the run costs: with a cost of 5,000 they would test 5,000 and 4,999.
        const double cost = double(gpdTrackDB->laying.runCost);
        ASSERT_GT(cost, 0.0) << c.what;
        SetCash(cost + c.cashLessCost);
        // Clears the count, so that only dialogs raised by the release are counted.
        session->Dialog().Reset();
        EXPECT_EQ(Click(kView), kEventConsumed) << c.what;
        EXPECT_FALSE(panel->IsDragging()) << c.what;
        if (c.builds) {
            EXPECT_GT(BuiltPieces(), 1u) << c.what;
            EXPECT_EQ(session->Dialog().shownCount, 0) << c.what;
            if (!c.sandbox) {
                EXPECT_LT(Cash(), cost + c.cashLessCost) << "the run is paid: " << c.what;
            }
        } else {
            EXPECT_EQ(BuiltPieces(), 0u) << c.what;
            EXPECT_TRUE(PiecesIn(kTrackProvisional).empty()) << "the run is cancelled: " << c.what;
            ASSERT_EQ(session->Dialog().shownCount, 1) << c.what;
            const std::string text = session->Dialog().lastText;
            // A reverse search limited to position 0 finds the text only at the very start, so
            // this is a test for the prefix.
            EXPECT_EQ(text.rfind("Costs $", 0), 0u) << text;
            EXPECT_NE(text.find("you have $"), std::string::npos) << text;
            // The hint about borrowing must appear exactly when bonds are allowed.
            EXPECT_EQ(text.find("Borrow.") != std::string::npos, !c.noBonds) << text;
            EXPECT_DOUBLE_EQ(Cash(), cost + c.cashLessCost) << c.what;
        }
    }
}

TEST_F(TrackLayWindowTest, UndoTakesTheRunBackAndGivesTheMoneyBack)
{
    OwnCompany();
    Open();
    // Taken before the drag. The undo must restore this exact amount, not merely part of the cost.
    const double before = Cash();
    EXPECT_FALSE(panel->FindControl(TrackLayWindow::kUndoButton)->IsEnabled()) << "nothing to undo yet";
    Drag(10.0f, 10.0f, 16.0f, 12.0f);
    Click(kView);
    ASSERT_GT(BuiltPieces(), 1u);
    EXPECT_LT(Cash(), before);
    EXPECT_TRUE(panel->FindControl(TrackLayWindow::kUndoButton)->IsEnabled());
    EXPECT_EQ(Click(TrackLayWindow::kUndoButton), kEventConsumed);
    EXPECT_EQ(BuiltPieces(), 0u);
    EXPECT_DOUBLE_EQ(Cash(), before);
    EXPECT_FALSE(panel->FindControl(TrackLayWindow::kUndoButton)->IsEnabled());
}

TEST_F(TrackLayWindowTest, ASaveDuringADragHoldsNoProvisionalPieceAndTheDragComesBack)
{
    OwnCompany();
    Open();
    Drag(10.0f, 10.0f, 15.0f, 10.0f);
    ASSERT_GT(PiecesIn(kTrackProvisional).size(), 1u) << "the provisional run";
    // Remembered because the resumed drag must start from the same point and not from where the
    // pointer is now.
    const float startX = gpdTrackDB->laying.startX;

    // The calls count levels. The first suspend removes the run and the second changes nothing;
    // the first resume drops back to one level and still shows nothing, and only the second
    // rebuilds the drag.
    SuspendToolPreviews();
    EXPECT_TRUE(PiecesIn(kTrackProvisional).empty()) << "nothing provisional is saved";
    SuspendToolPreviews(); // nested: only the first level acts
    ResumeToolPreviews();
    EXPECT_TRUE(PiecesIn(kTrackProvisional).empty());
    ResumeToolPreviews();

    EXPECT_TRUE(panel->IsDragging()) << "the drag comes back";
    EXPECT_FLOAT_EQ(gpdTrackDB->laying.startX, startX);
    EXPECT_GT(PiecesIn(kTrackProvisional).size(), 1u) << "and its run to the pointer";
    Click(kView);
    EXPECT_GT(BuiltPieces(), 1u) << "the drag is laid after the save";
}

TEST_F(TrackLayWindowTest, EscapeOrAPressOnAnotherControlEndsTheDragWithoutBuilding)
{
    OwnCompany();
    Open();
    struct Case {
        const char* what;
        bool escape;
    };
    // Both rounds share one session, which works because each must end with no drag and nothing
    // built.
    for (const Case c : {Case{"Esc", true}, Case{"another control", false}}) {
        Drag(10.0f, 10.0f, 15.0f, 10.0f);
        if (c.escape) {
            UIEvent key = UIEvent::Make(kEventKeyDown, 0, 27, 0, 0);
            EXPECT_EQ(panel->HandleEvent(key), kEventConsumed) << c.what;
        } else {
            // The id lies outside the panel's 39000 to 39030. The click ends the drag but is
            // passed on, so its own control can still act on it, while Esc is consumed.
            EXPECT_EQ(Click(2099), kEventPassOn) << c.what;
        }
        EXPECT_FALSE(panel->IsDragging()) << c.what;
        EXPECT_EQ(BuiltPieces(), 0u) << c.what;
    }
}

TEST_F(TrackLayWindowTest, TheSubModeIsKeptAcrossOpeningsAndOneButtonOfItIsShown)
{
    OwnCompany();
    Open();
    EXPECT_TRUE(Shown(TrackLayWindow::kSingleButton));
    EXPECT_FALSE(Shown(TrackLayWindow::kDoubleButton));
    EXPECT_EQ(Press(TrackLayWindow::kDoubleButton), kEventConsumed);
    EXPECT_EQ(TrackLayWindow::GetSubMode(), TrackLayWindow::kDouble);
    EXPECT_TRUE(Shown(TrackLayWindow::kDoubleButton));
    EXPECT_FALSE(Shown(TrackLayWindow::kSingleButton));
    // Closing and reopening makes a new panel, so the double track button can be shown only if the
    // static sub-mode was read on opening.
    Close();
    Open();
    EXPECT_EQ(TrackLayWindow::GetSubMode(), TrackLayWindow::kDouble);
    EXPECT_TRUE(Shown(TrackLayWindow::kDoubleButton));

    // With flag 11 set the press is still consumed, but it raises the refusal text and leaves the
    // sub-mode at double. Once the flag is cleared the same press goes through.
    session->Session().block.flags[11] = 1;
    EXPECT_EQ(Press(TrackLayWindow::kBulldozeButton), kEventConsumed);
    EXPECT_EQ(TrackLayWindow::GetSubMode(), TrackLayWindow::kDouble) << "bulldozing forbidden";
    EXPECT_EQ(std::string(session->Dialog().lastText), "Forbidden.");
    session->Session().block.flags[11] = 0;
    Press(TrackLayWindow::kBulldozeButton);
    EXPECT_EQ(TrackLayWindow::GetSubMode(), TrackLayWindow::kBulldoze);
    EXPECT_FALSE(Shown(TrackLayWindow::kUndoButton)) << "no undo while bulldozing";
}

TEST_F(TrackLayWindowTest, TheOptionsShowTheirTextsAndStepTheLevelsRound)
{
    OwnCompany();
    session->SetOption(GameOption::kBridgeLevel, 1);
    session->SetOption(GameOption::kCuttingLevel, 9); // out of range: level 0
    session->SetOption(GameOption::kAllowOverpasses, 1);
    Open();
    EXPECT_EQ(TextOf(TrackLayWindow::kBridgeLevelText), "Level 1");
    EXPECT_EQ(TextOf(TrackLayWindow::kCuttingLevelText), "Level 0");
    EXPECT_EQ(TextOf(TrackLayWindow::kOverpassText), "On");
    EXPECT_EQ(TextOf(TrackLayWindow::kElectrifiedText), "Off");
    // Each click lowers the level by one and wraps below 0 to 3, so from 1 it goes 0, 3, 2.
    const int32_t steps[] = {0, 3, 2};
    for (int32_t expected : steps) {
        Click(TrackLayWindow::kBridgeLevelButton);
        EXPECT_EQ(ReadGameOption(GameOption::kBridgeLevel), expected);
        EXPECT_EQ(TextOf(TrackLayWindow::kBridgeLevelText), "Level " + std::to_string(expected));
        EXPECT_EQ(gpdTrackDB->laying.options.bridgeReadiness, expected) << "the track builder reads it";
    }
    Click(TrackLayWindow::kOverpassButton);
    EXPECT_EQ(TextOf(TrackLayWindow::kOverpassText), "Off");
    EXPECT_EQ(gpdTrackDB->laying.options.overpasses, 0);
    Click(TrackLayWindow::kElectrifiedButton);
    // This switch is kept in the session, unlike the levels, which are read back as game options.
    EXPECT_EQ(session->Session().electrifyNewTrack, 1);
    EXPECT_EQ(TextOf(TrackLayWindow::kElectrifiedText), "On");
    EXPECT_FALSE(session->Host().savedSettings.empty()) << "the settings are saved";
}

TEST_F(TrackLayWindowTest, TheBridgeTypeIsNormalisedForTheYear)
{
    struct Case {
        int32_t stored, year, shown;
    };
    // Type 3 is the fallback for a value out of range and for a type the year does not offer. Type
    // 0 is replaced in 1850 but kept in 1865, type 2 is replaced in both years, and type 1 is kept
    // in 1850 and 1900.
    const Case cases[] = {{0, 1850, 3}, {2, 1850, 3}, {1, 1850, 1}, {3, 1850, 3}, {0, 1865, 0},
                          {2, 1865, 3}, {1, 1900, 1}, {-4, 1900, 3}, {77, 1900, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(TrackLayWindow::NormaliseBridgeType(c.stored, c.year), c.shown) << c.stored << " in " << c.year;

    OwnCompany();
    session->SetDate(1850, 1, 1);
    // The date and the stored type are set before opening, because opening normalises the type and
    // writes it back. Button 39009 then stands for type 3 and 39010 for type 1.
    session->SetOption(GameOption::kBridgeType, 0);
    Open();
    EXPECT_EQ(ReadGameOption(GameOption::kBridgeType), 3) << "kept as shown";
    EXPECT_TRUE(Shown(39009));
    EXPECT_FALSE(Shown(39010));
    EXPECT_EQ(Press(39010), kEventConsumed);
    EXPECT_EQ(ReadGameOption(GameOption::kBridgeType), 1);
    EXPECT_TRUE(Shown(39010));
    EXPECT_FALSE(Shown(39009));
    EXPECT_EQ(gpdTrackDB->laying.options.bridgeKind, 1);
}

TEST_F(TrackLayWindowTest, WithoutACompanyThePanelClosesOnTheNextIdleTick)
{
    // Opened through the game window's mode and not by Open, because the panel closes by putting
    // that mode back to 0. The panel may be gone after the idle event, so the result is read from
    // the window.
    gameWindow->SetMode(TrackLayWindow::kMode, -1);
    ASSERT_NE(TrackLayWindow::GetOpen(), nullptr);
    UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
    TrackLayWindow::GetOpen()->HandleEvent(idle);
    EXPECT_EQ(gameWindow->GetMode(), 0);
}

} // namespace

// ---- In a multiplayer game the panel asks the host.

namespace {

// The host's session logs the requests that reach it.
void LogsToolRequests(SessionPeer& peer)
{
    // The handler keeps a reference to the peer, so the peer must live as long as its session.
    // Only the three message ids listed here are logged.
    peer.host.registerHandlers = [&peer](MultiplayerSession& session) {
        for (int32_t id : {kMessagePlaceBuilding, kMessageLayTrack, kMessageElectrify})
            peer.log.Listen(session, id);
    };
}

// The panel acts as the client, and the host peer exists to receive and log what it sends.
class TrackLayRequestTest : public TrackLayWindowTest {
protected:
    void SetUp() override
    {
        TrackLayWindowTest::SetUp();
        hostPeer = &mesh.Host(1, "Host", LogsToolRequests);
        me = &mesh.Add(2, "Me");
        ASSERT_TRUE(mesh.Join(*me));
        // Both peers are told that the game runs, with the same game time, before the panel can
        // use the session.
        for (SessionPeer* peer : {hostPeer, me}) {
            peer->host.gameRunning = true;
            peer->session->OnGameStarted(session->Session().GetMinutes());
        }
        // From here on the panel's code finds a multiplayer session and sends requests instead of
        // building.
        gptMultiplayerSession = me->session;
    }
    void TearDown() override
    {
        // The panel closes while its session is still set. The pointer is cleared before the base
        // class tears down, and the mesh dies later with the fixture.
        Close();
        gptMultiplayerSession = nullptr;
        TrackLayWindowTest::TearDown();
    }
    template <typename Record>
    Record Received(int32_t id)
    {
        // Starts zeroed, so a missing or short payload leaves zeros and no random bytes. EXPECT is
        // used throughout because the ASSERT macros cannot return from a function that gives back
        // a value.
        Record record{};
        const std::vector<std::string> payloads = hostPeer->log.Payloads(id);
        EXPECT_EQ(payloads.size(), 1u) << id;
        if (payloads.empty())
            return record;
        EXPECT_EQ(payloads.back().size(), sizeof record) << id;
        // The smaller of the two sizes is copied, so a payload of the wrong length overruns
        // neither side.
        std::memcpy(&record, payloads.back().data(), std::min(sizeof record, payloads.back().size()));
        return record;
    }
    bool Arrived(int32_t id)
    {
        // Waits for a count of exactly one, so a request sent twice in the same tick does not
        // pass.
        return mesh.TickUntil([&] { return hostPeer->log.Count(id) == 1; });
    }

    SessionMesh mesh;
    SessionPeer* hostPeer = nullptr;
    SessionPeer* me = nullptr;
};

TEST_F(TrackLayRequestTest, AReleaseSendsTheRunToTheHostAndWaitsForItsAnswer)
{
    OwnCompany();
    TrackLayWindow::SetSubMode(TrackLayWindow::kBulldoze); // chosen in single play
    Open();
    EXPECT_EQ(TrackLayWindow::GetSubMode(), TrackLayWindow::kSingle) << "no bulldozing in multiplayer";
    EXPECT_EQ(Press(TrackLayWindow::kBulldozeButton), kEventConsumed);
    EXPECT_EQ(TrackLayWindow::GetSubMode(), TrackLayWindow::kSingle) << "the button does nothing";

    session->SetOption(GameOption::kBridgeLevel, 3);
    Drag(10.0f, 10.0f, 16.0f, 10.0f);
    EXPECT_EQ(Click(kView), kEventConsumed);
    ASSERT_TRUE(Arrived(kMessageLayTrack));
    const STrackRequest request = Received<STrackRequest>(kMessageLayTrack);
    // The unary plus makes a temporary value of each field, since the test macros take their
    // arguments by reference.
    EXPECT_EQ(+request.requester, me->Id());
    EXPECT_EQ(+request.companyId, company);
    EXPECT_EQ(+request.layingMode, TrackLayWindow::kSingle);
    EXPECT_EQ(+request.startGiven, 1);
    // The start is allowed half a cell of difference, while the end has to be the pointer's own
    // position.
    EXPECT_NEAR(+request.startX, 10.0f, 0.5f);
    EXPECT_FLOAT_EQ(+request.endX, 16.0f);
    EXPECT_FLOAT_EQ(+request.endY, 10.0f);
    EXPECT_NE(+request.area.minX, kNoArea) << "the provisional run's area";
    EXPECT_LE(+request.area.minX, +request.area.maxX);
    EXPECT_EQ(+request.zero, 0);
    EXPECT_EQ(int32_t(request.layingOptions[0]), 3) << "the bridge level";
    EXPECT_EQ(BuiltPieces(), 0u) << "nothing is laid before the host answers";
    EXPECT_TRUE(PiecesIn(kTrackProvisional).empty()) << "the local preview is cancelled";

    EXPECT_TRUE(panel->IsAwaitingReply());
    EXPECT_EQ(MoveTo(11.0f, 11.0f), kEventConsumed) << "every event is swallowed while waiting";
    // The test ends the wait itself, with no reply from the host, to show that this call alone
    // lets events through again.
    EndTrackRequestWait();
    EXPECT_FALSE(panel->IsAwaitingReply());
    EXPECT_EQ(MoveTo(12.0f, 11.0f), kEventPassOn);
}

TEST_F(TrackLayRequestTest, ElectrifyingAllTrackAsksTheHostAfterAYes)
{
    OwnCompany();
    Open();
    // Three committed pieces of the company, 0.362 cells apart at x 10.0, 10.362 and 10.724, give
    // the request something to electrify.
    for (int32_t n = 0; n < 3; ++n)
        gpdTrackDB->AddPiece(10.0f + 0.362f * float(n), 14.0f, 0.0f, kTrackCommitted, company, kTrackStyleSingle, 1);
    // Set before the click, because the question is asked and answered while the click is handled.
    session->Dialog().answer = kDialogButtonFirst;
    EXPECT_EQ(Click(TrackLayWindow::kElectrifyAllButton), kEventConsumed);
    ASSERT_TRUE(Arrived(kMessageElectrify));
    EXPECT_EQ(+Received<SOneId>(kMessageElectrify).id, company);
    for (int32_t n = 0; n < gpdTrackDB->Count(); ++n)
        EXPECT_FALSE(gpdTrackDB->GetPiece(gpdTrackDB->IdAt(n, 0))->IsElectrified()) << "only the host's answer electrifies";
}

} // namespace
