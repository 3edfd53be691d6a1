// The tutorial's run over answers of a pretend game: the step table, the skips with and without a
// company and the ledger, the track and station steps, the controls it waits for, the stop rules
// of the schedule steps, the second tutorial with the company of the first, the panel's width
// and the end.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/TutorialSlot.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/Tutorial.h"
#include "Interface/TutorialSteps.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"
#include "Support/RecordingGameHost.h"
#include "Support/SessionFixture.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// Drives the tutorial against an in-memory game whose answers are plain public fields. A test sets
// a field, sends an idle event, a click or a direct advance, and reads the resulting step. State
// runs both ways: the tests write what the tutorial polls, and the tutorial's calls leave names,
// arrows and counters to check. The fixture installs the game, a recording host and the UI
// managers through global pointers and takes them away again in reverse order. The step table, the
// real TutorialGame and the panel width are tested without that fixture.
class PretendGame : public TutorialGame {
public:
    bool HasCompany() override { return company; }
    std::string CompanyName() override { return name; }
    int32_t CompanyLogo() override { return logo; }
    void SetCompanyNameAndLogo(const char* newName, int32_t newLogo) override
    {
        name = newName;
        logo = newLogo;
    }
    int32_t SecondCompanyLogo() override { return secondLogo; }
    void SetSecondCompanyLogo(int32_t newLogo) override { secondLogo = newLogo; }
    bool IsLedgerOpen() override { return ledger; }
    bool StockWindowHasCompany() override { return stockCompany; }
    bool ModalRunning() override { return modal; }
    // Compares squared distances, so no root is needed, and a piece exactly on the radius counts:
    // from (0, 0) with radius 5, a piece at (3, 4) gives 25 <= 25. An empty list gives false.
    bool TrackNear(float x, float y, float radius) override
    {
        for (const auto& [tx, ty] : track)
            if ((tx - x) * (tx - x) + (ty - y) * (ty - y) <= radius * radius)
                return true;
        return false;
    }
    int32_t StationBuildings() override { return stations; }
    int32_t StationsOfKind3() override { return kind3; }
    int32_t StationsOfKind4() override { return kind4; }
    int32_t StationAddOns() override { return addOns; }
    float CameraDistance() override { return distance; }
    void MoveCamera(float, float) override { ++cameraMoves; }
    // Changes the stored distance only when it lies outside the range: 10001 with a maximum of
    // 2500 becomes 2500, while the initial 2000 stays.
    void BoundCameraDistance(float minimum, float maximum) override
    {
        distance = distance < minimum ? minimum : distance > maximum ? maximum : distance;
    }
    // The slot is the key, so placing an arrow again in a used slot moves it and the map's size
    // stays the number of slots in use.
    void PlaceArrow(int32_t slot, int32_t, float x, float y, float) override { arrows[slot] = {x, y}; }
    void RemoveArrows() override { arrows.clear(); }
    // Reports success but leaves the company as it is. A test that wants the new map to bring
    // another company must set the name and logo itself before triggering the load.
    bool LoadSecondMap() override
    {
        ++secondMapLoads;
        return true;
    }
    void LeaveToSetup() override { ++leaves; }
    void SetTutorialWeather(bool) override {}

    bool company = false;
    std::string name;
    int32_t logo = 0;
    int32_t secondLogo = -1;
    bool ledger = false, stockCompany = false, modal = false;
    std::vector<std::pair<float, float>> track;
    int32_t stations = 0, kind3 = 0, kind4 = 0, addOns = 0;
    float distance = 2000.0f;
    int32_t cameraMoves = 0;
    std::map<int32_t, std::pair<float, float>> arrows;
    int32_t secondMapLoads = 0, leaves = 0;
};

// The host keeps the tutorial's company as the game settings would.
class CompanyHost : public RecordingGameHost {
public:
    // The array reference keeps the buffer's size in the type, so sizeof gives 51 and a longer
    // name is cut to 50 characters and a terminator.
    void GetTutorialCompany(char (&storedName)[51], int32_t& storedLogo) override
    {
        std::snprintf(storedName, sizeof storedName, "%s", name.c_str());
        storedLogo = logo;
    }
    // Counts every call, even one that stores the same values again, which is how a test notices a
    // needless store.
    void StoreTutorialCompany(const char* newName, int32_t newLogo) override
    {
        name = newName;
        logo = newLogo;
        ++stores;
    }
    std::string name;
    int32_t logo = 0;
    int32_t stores = 0;
};

// The host, setup and game members are handed out by address to globals, so TearDown has to clear
// those globals before the fixture object dies.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Text ids run with the table's rows from 3739, so 3748 is the text of row 9, step 100,
        // where %1 takes the company's name. 3587 is the text shown when a stop is refused.
        session = std::make_unique<SessionFixture>(
            LanguageEntries{{3587, "Follow the tutorial first."}, {3748, "Welcome, %1."}, {3739, "Hello."}});
        SetGameHost(&host);
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        setup.Reset();
        // Kind 1 makes StartTutorial begin at step 10; with kind 7 it begins at step 520.
        setup.SetGameKind(1);
        gptGameSetup = &setup;
        SetTutorialGame(&game);
    }
    void TearDown() override
    {
        // Runs while the game and the window manager still exist, because the tutorial owns a
        // window and talks to the game. Several tests have already ended the tutorial by now, so a
        // second call has to do nothing.
        EndTutorial();
        SetTutorialGame(nullptr);
        gptGameSetup = nullptr;
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        SetGameHost(nullptr);
        session.reset();
    }
    // Gives the tutorial one chance to poll the game. The assertion returns only from this helper,
    // so after a failure the calling test still goes on with its next line.
    static void Idle()
    {
        Window* window = GetTutorialWindow();
        ASSERT_NE(window, nullptr);
        UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
        window->DispatchEvent(idle);
    }
    // Sends the window the event a pressed control would send, with the control's id as the third
    // argument, so no mouse position or layout is involved.
    static void Click(int32_t id)
    {
        Window* window = GetTutorialWindow();
        ASSERT_NE(window, nullptr);
        UIEvent click = UIEvent::Make(kEventControlClicked, 0, id, 0, 0);
        window->DispatchEvent(click);
    }
    // Advances from the current step until the step is reached (at most the whole table).
    static void AdvanceTo(int32_t step)
    {
        // Advances directly, without meeting the conditions of the steps it passes. It only goes
        // forward; for a step that is already behind or is skipped, the loop stops at the row
        // count or at the tutorial's end, and the assertion below fails instead of the test
        // hanging.
        for (int32_t n = 0; n < kTutorialRowCount && GetTutorialStep() != step && IsTutorialActive(); ++n)
            AdvanceTutorial();
        ASSERT_EQ(GetTutorialStep(), step);
    }

    std::unique_ptr<SessionFixture> session;
    CompanyHost host;
    GameSetup setup;
    PretendGame game;
};

TEST(TutorialStepsTest, TheTableHoldsItsNinetyFiveStepsInRowOrder)
{
    ASSERT_NE(GetTutorialRow(94), nullptr);
    EXPECT_EQ(GetTutorialRow(95), nullptr);
    EXPECT_EQ(GetTutorialRow(-1), nullptr);
    std::set<int32_t> steps;
    for (int32_t row = 0; row < kTutorialRowCount; ++row) {
        const TutorialStep& s = *GetTutorialRow(row);
        // The insert reports false for a number already in the set. Numbers must be unique because
        // steps are looked up by number.
        EXPECT_TRUE(steps.insert(s.step).second) << "step " << s.step << " twice";
        EXPECT_EQ(s.text, 3739 + row) << "the texts follow the rows";
        // Rows 83 and 84 are left out because the numbers fall from 825 back to 820 there; their
        // exact values are checked after the loop. Row 85 is compared again, so it must exceed
        // 820.
        if (row > 0 && row != 83 && row != 84) {
            EXPECT_GT(s.step, GetTutorialRow(row - 1)->step) << row;
        }
    }
    EXPECT_EQ(GetTutorialRow(83)->step, 825);
    EXPECT_EQ(GetTutorialRow(84)->step, 820);
    // A row can't be computed from a step number: with even spacing of ten, step 510 would be row
    // 50, but it is row 52. A number without a row gives -1.
    EXPECT_EQ(FindTutorialRow(510), 52);
    EXPECT_EQ(FindTutorialRow(515), -1);
    const TutorialStep& s150 = *GetTutorialRow(FindTutorialRow(150));
    EXPECT_FLOAT_EQ(s150.cameraX, 30.5f);
    EXPECT_FLOAT_EQ(s150.distanceMax, 2500.0f);
    EXPECT_FLOAT_EQ(s150.arrow2X, 35.0f);
    const TutorialStep& s480 = *GetTutorialRow(FindTutorialRow(480));
    EXPECT_EQ(s480.flashId, 26032);
    EXPECT_EQ(s480.allowedId, 2063);
    EXPECT_EQ(s480.picture, 20);
}

TEST_F(TutorialTest, TheFirstTutorialStartsAtItsFirstStepAndNextAdvances)
{
    StartTutorial();
    ASSERT_TRUE(IsTutorialActive());
    EXPECT_TRUE(TutorialRunning()) << "the controls see it through their slot";
    EXPECT_EQ(GetTutorialStep(), 10);
    EXPECT_EQ(GetTutorialText(), "Hello.");
    EXPECT_EQ(GetTutorialPanelsShown(), 1);
    Click(51102);
    EXPECT_EQ(GetTutorialStep(), 20);
    StartTutorial();
    EXPECT_EQ(GetTutorialStep(), 20) << "nothing while the window exists";
}

TEST_F(TutorialTest, StepsEightyAndNinetyAreSkippedWithACompany)
{
    struct Case {
        bool company;
        int32_t afterSeventy;
    };
    // With a company one advance goes from 70 straight to 100, passing both 80 and 90.
    for (const Case& c : {Case{false, 80}, Case{true, 100}}) {
        SCOPED_TRACE(c.company);
        game.company = c.company;
        StartTutorial();
        AdvanceTo(70);
        AdvanceTutorial();
        EXPECT_EQ(GetTutorialStep(), c.afterSeventy);
        // Needed between cases: StartTutorial does nothing while the window exists, so the next
        // case would otherwise carry on from this one's step.
        EndTutorial();
    }
}

TEST_F(TutorialTest, TheLedgerAndStockStepsAreSkippedWhenTheirWindowsAreNot)
{
    struct Case {
        int32_t from;
        bool open;
        int32_t next;
    };
    // Each pair runs the same step with the window closed and open. Closed, 540 goes to 560 and
    // 680 to 700; open, the steps 550 and 690 between them are shown.
    for (const Case& c : {Case{540, false, 560}, Case{540, true, 550}, Case{680, false, 700}, Case{680, true, 690}}) {
        SCOPED_TRACE(c.from);
        game.ledger = game.stockCompany = c.open;
        StartTutorial();
        AdvanceTo(c.from);
        AdvanceTutorial();
        EXPECT_EQ(GetTutorialStep(), c.next);
        EndTutorial();
    }
}

TEST_F(TutorialTest, TheTrackAndStationStepsWaitForTheGame)
{
    StartTutorial();
    AdvanceTo(150);
    EXPECT_EQ(game.arrows.size(), 4u) << "both arrows, each a pointer and its shadow";
    EXPECT_GE(game.distance, 1450.0f);
    EXPECT_LE(game.distance, 2500.0f);
    struct Step {
        int32_t step;
        std::pair<float, float> laid; // track laid before the idle tick that advances
    };
    // Step 150 asks for track at two places. Only the first is laid here, so the idle tick must
    // not advance; the loop's first entry lays the second.
    game.track = {{28.5f, 388.0f}};
    Idle();
    EXPECT_EQ(GetTutorialStep(), 150) << "one end of the track is not enough";
    // Each round idles once before laying anything. Earlier pieces stay in the list, so that tick
    // also proves they don't satisfy the next step: (36, 389) is about 17.5 away from (51, 398).
    for (const Step& s : {Step{150, {36.0f, 389.0f}}, Step{160, {51.0f, 398.0f}}, Step{170, {66.0f, 405.0f}}}) {
        SCOPED_TRACE(s.step);
        EXPECT_EQ(GetTutorialStep(), s.step);
        Idle();
        EXPECT_EQ(GetTutorialStep(), s.step);
        game.track.push_back(s.laid);
        Idle();
        EXPECT_NE(GetTutorialStep(), s.step);
    }
    EXPECT_EQ(GetTutorialStep(), 180);
    AdvanceTo(220);
    Idle();
    EXPECT_EQ(GetTutorialStep(), 220);
    // The count is a running total, not the number built during the step: one building finishes
    // step 220, and the same one must not finish step 230, which needs two.
    game.stations = 1;
    Idle();
    EXPECT_EQ(GetTutorialStep(), 230);
    Idle();
    EXPECT_EQ(GetTutorialStep(), 230) << "the second station is still to come";
    game.stations = 2;
    Idle();
    EXPECT_EQ(GetTutorialStep(), 240);
}

TEST_F(TutorialTest, AStepWaitingForAControlAdvancesWhenItIsUsedAndNoOtherOne)
{
    StartTutorial();
    AdvanceTo(50);
    // The flashing and the allowed control are the same here but are separate values; step 480
    // flashes 26032 and allows 2063.
    EXPECT_EQ(GetTutorialFlashId(), 2017);
    EXPECT_EQ(GetTutorialAllowedId(), 2017);
    NotifyTutorialControlUsed(2011);
    EXPECT_EQ(GetTutorialStep(), 50);
    NotifyTutorialControlUsed(2017);
    EXPECT_EQ(GetTutorialStep(), 60);
    EXPECT_EQ(GetTutorialPreviousFlashId(), 2017) << "the press that advanced the step still goes through";
    EXPECT_EQ(GetTutorialAllowedId(), -1);
}

TEST_F(TutorialTest, TheStopRulesOfTheScheduleSteps)
{
    StartTutorial();
    AdvanceTo(300);
    EXPECT_FALSE(TutorialStopAdded(7)) << "a stop at step 300 is refused";
    EXPECT_STREQ(session->Dialog().lastText, "Follow the tutorial first.");
    EXPECT_EQ(GetTutorialStep(), 300);
    AdvanceTo(370);
    // The stop at step 370 sets the station that the next step compares with. At step 380 station
    // 7 is accepted without advancing, and the different station 9 advances to 390.
    EXPECT_TRUE(TutorialStopAdded(7));
    EXPECT_EQ(GetTutorialStep(), 380);
    EXPECT_TRUE(TutorialStopAdded(7)) << "the station of step 370 again";
    EXPECT_EQ(GetTutorialStep(), 380);
    EXPECT_TRUE(TutorialStopAdded(9));
    EXPECT_EQ(GetTutorialStep(), 390);
    EndTutorial();
    EXPECT_TRUE(TutorialStopAdded(9)) << "no rule without the tutorial";
}

TEST_F(TutorialTest, TheTrainAndCameraStepsAndTheEnd)
{
    StartTutorial();
    AdvanceTo(500);
    Idle();
    EXPECT_EQ(GetTutorialStep(), 500);
    // An idle tick alone left step 500 in place; the notice that the train stopped followed by a
    // tick moves it on.
    TutorialTrainStopped();
    Idle();
    EXPECT_EQ(GetTutorialStep(), 510);
    AdvanceTo(825);
    // Set after AdvanceTo, since entering a step can change this field through
    // BoundCameraDistance.
    game.distance = 10001.0f;
    Idle();
    EXPECT_EQ(GetTutorialStep(), 820) << "row 84 follows row 83";
    AdvanceTo(910);
    // Step 910 is the last, so advancing from it ends the tutorial and removes its window instead
    // of finding another row.
    AdvanceTutorial();
    EXPECT_FALSE(IsTutorialActive());
    EXPECT_EQ(GetTutorialWindow(), nullptr);
}

TEST_F(TutorialTest, StepFiveTenLoadsTheSecondMapAndTheSecondTutorialKeepsTheCompany)
{
    game.company = true;
    game.name = "Quill Lines";
    game.logo = 7;
    StartTutorial();
    AdvanceTo(100);
    EXPECT_EQ(GetTutorialText(), "Welcome, Quill Lines.");
    // The idle tick at step 100 passes the game's company to the host, which keeps it across the
    // change of map.
    Idle();
    EXPECT_EQ(host.stores, 1);
    EXPECT_EQ(host.name, "Quill Lines");
    Idle();
    EXPECT_EQ(host.stores, 1) << "stored only when it differs";
    AdvanceTo(510);
    // Stands in for the company a newly loaded map would bring. The click must then overwrite it
    // with the name and logo the host holds.
    game.name = "Second Map Railway";
    game.logo = 2;
    Click(51105);
    EXPECT_EQ(game.secondMapLoads, 1);
    EXPECT_EQ(GetTutorialStep(), 520);
    EXPECT_EQ(game.name, "Quill Lines") << "the second map's company is the first one's";
    EXPECT_EQ(game.logo, 7);
    EndTutorial();

    // The second tutorial from the setup screen: the stored company, and the rival's logo moved.
    setup.SetGameKind(7);
    // Restoring the stored logo 7 would give both companies the same one, as the second already
    // has 7. The second is therefore moved to 23, while the first gets its own back.
    game.name = "Another";
    game.logo = 1;
    game.secondLogo = 7;
    StartTutorial();
    EXPECT_EQ(GetTutorialStep(), 520);
    EXPECT_EQ(game.name, "Quill Lines");
    EXPECT_EQ(game.logo, 7);
    EXPECT_EQ(game.secondLogo, 23);
}

TEST_F(TutorialTest, TheLeaveButtonEndsTheTutorial)
{
    StartTutorial();
    AdvanceTo(510);
    Click(51104);
    EXPECT_FALSE(IsTutorialActive());
    EXPECT_EQ(game.leaves, 1);
    EXPECT_FALSE(TutorialRunning());
}

TEST_F(TutorialTest, TheFlashQueries)
{
    StartTutorial();
    AdvanceTo(840);
    // The answer depends on the step as well as the id: 350 flashes at step 840 and no longer at
    // 860, and its neighbour 349 is not caught with it.
    EXPECT_FALSE(TutorialFlashes(349));
    EXPECT_TRUE(TutorialFlashes(350));
    EXPECT_FALSE(TutorialFlashes(700));
    AdvanceTo(860);
    EXPECT_FALSE(TutorialFlashes(350));
    EXPECT_TRUE(TutorialAtStep(860));
    EXPECT_FALSE(TutorialAtStep(410));
}

// Uses the real TutorialGame, which reads the session's track database. The piece at (10.5, 10.5)
// is about 0.7 from (10, 10), inside the radius of 2.9, and about 13.4 from (20, 20).
TEST(TutorialGameTest, TrackCountsNearAPointOnlyWhenAPieceIsLaidThere)
{
    SessionFixture session;
    ASSERT_NE(gpdTrackDB, nullptr);
    TutorialGame game;
    EXPECT_FALSE(game.TrackNear(10.0f, 10.0f, 2.9f)) << "no track at all";
    ASSERT_GT(gpdTrackDB->AddPiece(10.5f, 10.5f, 0.0f, kTrackLaid, 0, kTrackStyleSingle, 1), 0);
    EXPECT_TRUE(game.TrackNear(10.0f, 10.0f, 2.9f));
    EXPECT_FALSE(game.TrackNear(20.0f, 20.0f, 2.9f)) << "too far from the piece";
}

TEST(TutorialPanelTest, ALongTextWidensThePanelUpToBelowThreeQuarters)
{
    // A text of a given area: its height at a width is the area over the width.
    struct Case {
        float area;
        float width;
    };
    // Widths grow from 0.3 in steps of 0.03125. The second area, 0.148, is about 0.493 high at
    // 0.3, 0.447 at 0.33125 and 0.408 at 0.3625, where it fits. The third ends at 0.7375, since
    // one more step would give 0.76875, beyond 0.75.
    const Case cases[] = {
        {0.1f, 0.3f},                // fits at once
        {0.4625f * 0.32f, 0.3625f},  // too tall at 0.3 and at 0.33125: two steps
        {10.0f, 0.7375f},            // never fits: the last step below 0.75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // A copy, because the context is a pointer to non-const and the case is const. The lambda
        // captures nothing and so gets the area only through that pointer.
        float area = c.area;
        const float width = TutorialPanelWidth(
            [](const char*, float w, void* context) { return *static_cast<float*>(context) / w; }, "", &area);
        EXPECT_NEAR(width, c.width, 1e-5f);
    }
}

} // namespace
