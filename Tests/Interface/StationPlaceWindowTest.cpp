// The placing panel and the station picker over a small building world: the style cycle, a kind
// whose building type does not exist, the ghost that follows the pointer only beyond 0.1 cells,
// the price against cash + 500, a refused spot, and the picker's order.
#include "Economy/Building.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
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
#include "Interface/StationPick.h"
#include "Interface/StationPlaceWindow.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "Support/BuildingWorldContent.h"
#include "Support/SessionFixture.h"
#include "Support/TestWindows.h"
#include "Support/SessionMesh.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kView = GameWindow::kViewId;

// The building world without packs: the panel has no layout and its controls are not looked at;
// the world's buildings stand without models.
SessionOptions PlacingWorld()
{
    // Adds the panel's own texts to those of the building world. The texts 3183 and 3185 are the
    // ones by which the price test later recognises the refusal.
    SessionOptions options = BuildingWorldOptions();
    options.texts.push_back({669, "Price %1"});
    options.texts.push_back({666, "Auto (%1)"});
    options.texts.push_back({667, "Fits."});
    options.texts.push_back({3183, "Costs %1, you have %2."});
    options.texts.push_back({3185, " Borrow."});
    // The six styles have the consecutive ids 2667 to 2672.
    for (int32_t n = 0; n < 6; ++n)
        options.texts.push_back({2667 + n, "Style " + std::to_string(n)});
    return options;
}

// Opens the placing panel on a scene whose picked point the tests set by hand, and sends events
// straight to the panel. The game view is a control of a separate window, which serves as the
// target of pointer events.
class StationPlaceWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup.Reset();
        // The global setup has to be in place before the session is created below, and it stays
        // until the session is gone.
        gptGameSetup = &setup;
        session = std::make_unique<SessionFixture>(PlacingWorld());
        session->Session().MarkIndustryClassesAvailable();
        CreateUiGlobals();
        scene = std::make_unique<Scene>();
        gptWorld->SetScene(scene.get());
        // The chosen kind and style are static and outlive a panel, so they are set here to keep
        // one test from influencing the next.
        StationPlaceWindow::SetChosenKind(1);
        StationPlaceWindow::SetChosenStyle(StationPlaceWindow::kAutomaticStyle);
        WindowLayoutFile game;
        game.header.width = game.header.height = 1.0f;
        game.Add(kControlImage, kView, 0.0f, 0.0f, 1.0f, 0.9f);
        viewWindow = CreateObject<Window>("View");
        // Kept in a variable because ReadLayout takes a bare pointer, and the bytes must live
        // until the call is over.
        const std::vector<uint8_t> bytes = game.Bytes();
        viewWindow->ReadLayout(bytes.data(), int32_t(bytes.size()), 0.0f, 0.0f, "View");
        view = viewWindow->FindControl(kView);
    }
    void TearDown() override
    {
        // The panel closes first, while the session, the scene and the UI globals it works with
        // still exist.
        Close();
        DestroyObject(viewWindow);
        // The world must let go of the scene before the scene is destroyed, or it would keep a
        // dangling pointer.
        gptWorld->SetScene(nullptr);
        scene.reset();
        DestroyUiGlobals();
        session.reset();
        gptGameSetup = nullptr;
    }
    void Open() { panel = ShowTestWindow<StationPlaceWindow>(); }
    void Close() { CloseTestWindow(panel); }
    // Makes a player with a company and puts both into the session as the current ones. The
    // company id has to be stored before SetCash, which looks the company up by it.
    void OwnCompany(double cash)
    {
        const int32_t player = session->CreatePlayer(1);
        company = session->FoundCompany(player, 1000000);
        session->Session().SetCurrentPlayer(player);
        session->Session().SetCurrentCompanyId(company);
        SetCash(cash);
    }
    // Writes the cash straight into the ledger, so a test can set it to the exact unit. The lookup
    // is dereferenced, so OwnCompany must have run.
    void SetCash(double cash) { FindCompany(company)->ledger[kStatCash][0] = cash; }
    // Takes a position in cells and hands the scene the same point in world units, 92 to a cell: x
    // = 10 becomes 920. Index 2 is the second ground axis; the height at index 1 is left alone.
    int32_t MoveTo(float x, float y)
    {
        scene->pickedPoint[0] = x * 92.0f;
        scene->pickedPoint[2] = y * 92.0f;
        scene->pickState = 1;
        UIEvent move = UIEvent::Make(kEventPointerMoved, 0, 0, 0, 0);
        // The event names the view as its control, which tells the panel that the pointer is over
        // the map.
        move.control = view;
        return panel->HandleEvent(move);
    }
    // The view and the kind buttons are driven by pressed events, the style buttons by clicked
    // ones through Click().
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
    int32_t TypeNamed(const char* name) const { return gpdBuildingTypeDB->FindTypeIdByName(name); }
    // Gives -1 when there is no ghost. Two missing ghosts would compare as equal, so a test must
    // first make sure that one exists.
    float GhostX() const
    {
        const Building* ghost = gpdBuildingDB->GetBuilding(panel->GetGhostBuilding());
        return ghost ? ghost->GetTileX() : -1.0f;
    }

    GameSetup setup;
    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<Scene> scene;
    // TearDown destroys this window explicitly, as no smart pointer owns it. The view below
    // belongs to the window and goes with it.
    Window* viewWindow = nullptr;
    Control* view = nullptr;
    StationPlaceWindow* panel = nullptr;
    int32_t company = 0;
};

TEST_F(StationPlaceWindowTest, TheStyleButtonsStepThroughTheCycleAndNeverChooseStylesOneAndTwo)
{
    struct Case {
        int32_t style, step, next;
    };
    // The cycle runs -1, 0, 3, 4, 5 and back to -1. The styles 1 and 2 are not in it, and a step
    // from them works as if from -1: forward to 0, backward to 5.
    const Case cases[] = {{-1, 1, 0}, {0, 1, 3}, {3, 1, 4}, {4, 1, 5}, {5, 1, -1},
                          {-1, -1, 5}, {0, -1, -1}, {3, -1, 0}, {1, 1, 0}, {2, -1, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(StationPlaceWindow::StepStyle(c.style, c.step), c.next) << c.style << " by " << c.step;

    OwnCompany(1e6);
    Open();
    std::vector<int32_t> seen;
    // Five steps forward from the automatic style lead once round the cycle, and five steps back
    // retrace it, so the list ends at -1 as the first half did.
    for (int32_t n = 0; n < 10; ++n) {
        EXPECT_EQ(Click(n < 5 ? StationPlaceWindow::kNextStyle : StationPlaceWindow::kPreviousStyle), kEventConsumed);
        seen.push_back(StationPlaceWindow::GetChosenStyle());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 3, 4, 5, -1, 5, 4, 3, 0, -1}));
}

TEST_F(StationPlaceWindowTest, AKindWithoutAMatchingBuildingTypePlacesNothing)
{
    OwnCompany(1e6);
    Open();
    // The sample world has no "<style>StationMed" type.
    EXPECT_EQ(StationPlaceWindow::GetKind(), 1);
    EXPECT_EQ(panel->GetType(), -1);
    MoveTo(6.0f, 6.0f);
    // Without a type there is nothing to show, so moving over the view makes no ghost.
    EXPECT_EQ(panel->GetGhostBuilding(), -1);
    const int32_t before = gpdBuildingDB->Count();
    // The press counts as handled even though nothing is built, and the count below proves that no
    // record was added.
    EXPECT_EQ(Press(kView), kEventConsumed);
    EXPECT_EQ(gpdBuildingDB->Count(), before);
}

TEST_F(StationPlaceWindowTest, WithoutACompanyTheKindButtonsGiveOtherBuildings)
{
    Open();
    // No company was made in this test, so the panel falls back to the other buildings although
    // SetUp chose kind 1.
    EXPECT_EQ(StationPlaceWindow::GetKind(), StationPlaceWindow::kOtherKind);
    // Clears the count of shown dialogs, so that the check below sees just the one caused by the
    // press.
    session->Dialog().Reset();
    EXPECT_EQ(Press(StationPlaceWindow::kFirstKindButton + 2), kEventConsumed);
    EXPECT_EQ(StationPlaceWindow::GetKind(), StationPlaceWindow::kOtherKind);
    EXPECT_EQ(session->Dialog().shownCount, 1) << "the refusal is told";
}

TEST_F(StationPlaceWindowTest, TheGhostFollowsThePointerOnlyBeyondATenthOfACell)
{
    OwnCompany(1e7);
    Open();
    panel->SetKind(StationPlaceWindow::kOtherKind);
    // Showing a type's details also selects it as the one to be placed.
    panel->ShowTypeInfo(TypeNamed("House1"));
    EXPECT_EQ(MoveTo(10.0f, 10.0f), 0) << "over the view";
    ASSERT_NE(panel->GetGhostBuilding(), -1);
    const float start = GhostX();
    struct Case {
        float x;
        bool moves;
    };
    // The small moves, 0.05 and 0.09 of a cell, come before the large one of 0.5. The ghost leaves
    // its start just in the last row, so start remains the right value to compare with throughout.
    const Case cases[] = {{10.05f, false}, {10.09f, false}, {10.5f, true}};
    for (const Case& c : cases) {
        MoveTo(c.x, 10.0f);
        if (c.moves)
            EXPECT_NE(GhostX(), start) << c.x;
        else
            EXPECT_EQ(GhostX(), start) << c.x;
    }
}

TEST_F(StationPlaceWindowTest, APressBuildsWhileCashAndFiveHundredCoverThePrice)
{
    struct Case {
        const char* what;
        double cashLessPrice;
        bool builds;
    };
    // The limit itself still builds: with cash at price - 500, cash + 500 equals the price. At
    // price - 501 it falls one unit short.
    const Case cases[] = {{"cash + 500 equal to the price", -500.0, true},
                          {"one unit less", -501.0, false},
                          {"plenty", 1e6, true}};
    for (const Case& c : cases) {
        if (&c != cases) {
            // A case needs a world without the buildings and cash of the one before. The test
            // framework has already run SetUp for the first case, so that one skips this.
            TearDown();
            SetUp();
        }
        // The cash starts at 0 because the price is not known until the type and the point are
        // chosen; SetCash puts in the real sum further down.
        OwnCompany(0.0);
        Open();
        panel->SetKind(StationPlaceWindow::kOtherKind);
        const int32_t type = TypeNamed("Mine2");
        panel->ShowTypeInfo(type);
        // A new point for each case: the last point is kept across openings of the panel.
        const float x = 12.0f + 3.0f * float(&c - cases);
        MoveTo(x, 12.0f);
        const int32_t ghost = panel->GetGhostBuilding();
        ASSERT_NE(ghost, -1) << c.what;
        // The price is asked for the same point as the ghost, since it takes the position as well
        // as the type.
        const double price = StationPlaceWindow::PriceOf(type, x, 12.0f);
        ASSERT_GT(price, 0.0);
        SetCash(price + c.cashLessPrice);
        session->Dialog().Reset();
        EXPECT_EQ(Press(kView), kEventConsumed) << c.what;
        // The ghost's id is looked up in both outcomes, because building turns the ghost's own
        // record into the building and adds no second one.
        const Building* building = gpdBuildingDB->GetBuilding(ghost);
        ASSERT_NE(building, nullptr) << c.what;
        if (c.builds) {
            EXPECT_TRUE(building->IsBuilt()) << c.what;
            EXPECT_EQ(panel->GetGhostBuilding(), -1) << "the ghost became the building: " << c.what;
            EXPECT_EQ(session->Dialog().shownCount, 0) << c.what;
        } else {
            EXPECT_FALSE(building->IsBuilt()) << c.what;
            // After a refusal the ghost stays in place and unbuilt, so the player can try again.
            EXPECT_EQ(panel->GetGhostBuilding(), ghost) << c.what;
            ASSERT_EQ(session->Dialog().shownCount, 1) << c.what;
            const std::string text = session->Dialog().lastText;
            // Searching backwards from position 0 can match at the very start alone, so this
            // checks that the text begins with these words.
            EXPECT_EQ(text.rfind("Costs $", 0), 0u) << text;
            EXPECT_NE(text.find("Borrow."), std::string::npos) << text;
        }
    }
}

TEST_F(StationPlaceWindowTest, TheGhostsGoAroundASaveAndComeBack)
{
    OwnCompany(1e7);
    Open();
    panel->SetKind(StationPlaceWindow::kOtherKind);
    panel->ShowTypeInfo(TypeNamed("House1"));
    // ResumePreview receives no event, so the view is entered as the hovered control by hand to
    // say where the pointer is.
    gptWindowManager->hoveredControl = view;
    MoveTo(18.0f, 8.0f);
    ASSERT_NE(panel->GetGhostBuilding(), -1);
    const int32_t before = gpdBuildingDB->Count();
    panel->SuspendPreview();
    EXPECT_EQ(panel->GetGhostBuilding(), -1);
    // The suspended ghost is really removed from the database, not just hidden.
    EXPECT_EQ(gpdBuildingDB->Count(), before - 1) << "no ghost is saved";
    panel->ResumePreview();
    // The test asks for a ghost, not for the same id, as the record is made anew.
    EXPECT_NE(panel->GetGhostBuilding(), -1);
    // The view is destroyed in TearDown, so the window manager must not keep a pointer to it.
    gptWindowManager->hoveredControl = nullptr;
}

TEST_F(StationPlaceWindowTest, ThePickerListsTrainStationsFirstEachGroupByNameWithoutCase)
{
    // This has to come before the stations are added below, while the list is still empty.
    EXPECT_EQ(StationPick::Open(false), -1) << "no station: nothing opens";
    struct Made {
        const char* name;
        uint8_t size;
    };
    // The sizes 0 to 2 form the train group and 3 and 4 the other one. Bravo therefore comes after
    // delta in spite of its name. The two spellings of alpha are equal without case, and the one
    // made later, ALPHA, leads.
    const Made made[] = {{"delta", 0}, {"Bravo", 3}, {"alpha", 2}, {"Charlie", 1}, {"ALPHA", 0}, {"echo", 4}};
    std::vector<int32_t> ids;
    const int32_t city = session->AddCity("Town", 10.0f);
    for (const Made& m : made) {
        const int32_t id = session->AddStation(0, city, m.size, 1900);
        std::strncpy(gpdStationDB->GetStation(id)->name, m.name, kStationNameBytes - 1);
        ids.push_back(id);
    }
    const std::vector<StationPick::Row> rows = StationPick::BuildRows();
    std::vector<std::string> names;
    for (const StationPick::Row& row : rows)
        names.push_back(gpdStationDB->GetStation(row.stationId)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"ALPHA", "alpha", "Charlie", "delta", "Bravo", "echo"}))
        << "the later of two equal names first";
    // The checks below use the indexes 0 and 5, so a shorter list has to end the test here.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].colour, StationPick::kTrainStationColour);
    EXPECT_EQ(rows[5].colour, StationPick::kOtherStationColour);
}

} // namespace

namespace {

TEST_F(StationPlaceWindowTest, InMultiplayerAPressAsksTheHostAndThePanelWaitsForTheAnswer)
{
    SessionMesh mesh;
    SessionPeer& host = mesh.Host(1, "Host", [](SessionPeer& peer) {
        // The host just records the request and sends no answer, which keeps the panel waiting for
        // as long as the test needs.
        peer.host.registerHandlers = [&peer](MultiplayerSession& s) { peer.log.Listen(s, kMessagePlaceBuilding); };
    });
    SessionPeer& me = mesh.Add(2, "Me");
    ASSERT_TRUE(mesh.Join(me));
    for (SessionPeer* peer : {&host, &me}) {
        peer->host.gameRunning = true;
        peer->session->OnGameStarted(session->Session().GetMinutes());
    }
    // From here on the panel acts as the joined player's machine and not as the host, so it must
    // be set before the press.
    gptMultiplayerSession = me.session;
    OwnCompany(1e7);
    Open();
    panel->SetKind(StationPlaceWindow::kOtherKind);
    const int32_t type = TypeNamed("House1");
    panel->ShowTypeInfo(type);
    MoveTo(20.0f, 20.0f);
    ASSERT_NE(panel->GetGhostBuilding(), -1);
    // Taken after the ghost has appeared, so the ghost is already part of the count.
    const int32_t before = gpdBuildingDB->Count();
    EXPECT_EQ(Press(kView), kEventConsumed);
    ASSERT_TRUE(mesh.TickUntil([&] { return host.log.Count(kMessagePlaceBuilding) == 1; }));
    const std::string payload = host.log.Payloads(kMessagePlaceBuilding).back();
    // The size is checked before the bytes are copied, so the copy cannot read past the payload.
    ASSERT_EQ(payload.size(), sizeof(SPlaceBuildingRequest));
    SPlaceBuildingRequest request;
    std::memcpy(&request, payload.data(), sizeof request);
    EXPECT_FLOAT_EQ(+request.x, 20.0f);
    EXPECT_FLOAT_EQ(+request.y, 20.0f);
    EXPECT_EQ(+request.companyId, company);
    EXPECT_EQ(+request.buildingTypeId, type);
    EXPECT_EQ(+request.stationFlag, 0);
    EXPECT_EQ(+request.requester, me.Id());
    EXPECT_EQ(gpdBuildingDB->Count(), before) << "nothing is built before the answer";
    EXPECT_TRUE(panel->IsAwaitingReply());
    EXPECT_EQ(Press(kView), kEventPassOn) << "events pass through while waiting";
    // Ends the wait without a reply, so the panel can be used again.
    EndPlaceRequestWait();
    EXPECT_FALSE(panel->IsAwaitingReply());
    Close();
    // The mesh is local and is destroyed at the end of this test, before TearDown runs. The global
    // must not point to its session any longer by then.
    gptMultiplayerSession = nullptr;
}

} // namespace
