// The station detail panel in the game window's mode 5 and its cargo-flow graph: the grid's rows
// by cargo count, the enlarge buttons by size, renaming, locking and unlocking a cargo with the
// flow selection it sets, hovering another cargo while one is locked, a vanished station, and the
// graph's sections.
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CargoFlowGraph.h"
#include "Interface/GameWindow.h"
#include "Interface/OverviewWindow.h"
#include "Interface/StationDetailWindow.h"
#include "Support/EngineContent.h"
#include "Support/GamePanelHarness.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/CargoFlowSelection.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using W = StationDetailWindow;

// Five cargos fill a row, a started row counts as a whole one, one more is added, and there are
// never fewer than two. So 6 cargos need 2 + 1 = 3 rows, and 53 need 11 + 1 = 12.
TEST(StationDetailRulesTest, TheGridHasOneRowMoreThanItsCargosFill)
{
    const struct {
        int32_t cargos, rows;
    } cases[] = {{0, 2}, {1, 2}, {5, 2}, {6, 3}, {10, 3}, {11, 4}, {53, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(W::GridRows(c.cargos), c.rows) << c.cargos;
}

TEST(StationDetailRulesTest, TheEnlargeButtonsFollowTheSize)
{
    // The order matters: the flags in each row of the table below belong to these buttons by
    // position.
    const int32_t buttons[] = {W::kSmallLabel, W::kMediumLabel, W::kToMediumFromSmall, W::kToLargeFromSmall,
                               W::kToLargeFromMedium};
    // A small station (0) shows its label and both ways to grow, a medium one (1) its label and
    // the single step to large. The largest size and the invalid -1 show none of the five.
    const struct {
        int32_t size;
        bool shown[5];
    } cases[] = {{0, {true, false, true, true, false}},
                 {1, {false, true, false, false, true}},
                 {2, {false, false, false, false, false}},
                 {-1, {false, false, false, false, false}}};
    for (const auto& c : cases)
        for (int32_t n = 0; n < 5; ++n)
            EXPECT_EQ(W::SizeShows(c.size, buttons[n]), c.shown[n]) << "size " << c.size << " button " << buttons[n];
}

TEST(StationDetailRulesTest, ATypedNameIsCutToSixtyAndAnEmptyOneKeepsTheOld)
{
    Station station{};
    std::strcpy(station.name, "Alder Halt");
    W::RenameStation(station, "");
    EXPECT_STREQ(station.name, "Alder Halt");
    // A null name is treated like an empty one: the station keeps what it has.
    W::RenameStation(station, nullptr);
    EXPECT_STREQ(station.name, "Alder Halt");
    const std::string longName(100, 'x');
    W::RenameStation(station, longName.c_str());
    EXPECT_EQ(std::string(station.name), std::string(60, 'x'));
    // A short name after the sixty characters shows that nothing of the longer one is left behind
    // it.
    W::RenameStation(station, "Birch Junction");
    EXPECT_STREQ(station.name, "Birch Junction");
}

// Fills just the fields that the ordinary ranking reads. The loads and values used for special
// cargo keep their defaults.
FlowStation Ordinary(int32_t id, double amount, double level)
{
    FlowStation s;
    s.id = id;
    s.name = "S" + std::to_string(id);
    s.amount = amount;
    s.level = level;
    return s;
}

TEST(CargoFlowSectionsTest, OrdinaryCargoSplitsIntoCheaperAndDearerStations)
{
    const FlowStation selected = Ordinary(1, 10.0, 1.0);
    // Against the selected 10.0, station 3 is 1.6 lower and counts, while station 4 is 1.4 lower
    // and does not. Station 5 is far cheaper, but its level of 0.4 is under 0.5. Station 6 has a
    // level of 0.0 and still counts as dearer, so the level limit holds for the cheaper side
    // alone. Station 7 is just 1.4 higher.
    const std::vector<FlowStation> others = {Ordinary(2, 5.0, 1.0),  Ordinary(3, 8.4, 1.0),  Ordinary(4, 8.6, 1.0),
                                             Ordinary(5, 2.0, 0.4),  Ordinary(6, 12.0, 0.0), Ordinary(7, 11.4, 1.0),
                                             Ordinary(8, 20.0, 1.0), Ordinary(9, 3.0, 2.0)};
    const FlowSections sections = BuildFlowSections(selected, others, false);
    // Section 0 holds the selected station itself, section 1 the cheaper and section 2 the dearer
    // ones.
    ASSERT_EQ(sections.rows[0].size(), 1u);
    EXPECT_EQ(sections.rows[0][0].stationId, 1);
    std::vector<int32_t> cheaper, dearer;
    for (const FlowRow& row : sections.rows[1])
        cheaper.push_back(row.stationId);
    for (const FlowRow& row : sections.rows[2])
        dearer.push_back(row.stationId);
    EXPECT_EQ(cheaper, (std::vector<int32_t>{9, 2, 3})) << "lowest first, level at least 0.5, more than 1.5 below";
    EXPECT_EQ(dearer, (std::vector<int32_t>{8, 6})) << "highest first, more than 1.5 above";
    // The difference is the other station's amount less the selected one's, so 3.0 - 10.0 gives
    // -7.0 and cheaper stations carry a negative sign.
    EXPECT_DOUBLE_EQ(sections.rows[1][0].difference, -7.0);
    EXPECT_DOUBLE_EQ(sections.rows[2][0].difference, 10.0);
}

TEST(CargoFlowSectionsTest, SectionsStayEmptyOrStopAtNineRows)
{
    const FlowStation selected = Ordinary(1, 10.0, 1.0);
    // Both neighbours differ by 1.0, which is inside the margin of 1.5.
    EXPECT_TRUE(BuildFlowSections(selected, {Ordinary(2, 9.0, 1.0), Ordinary(3, 11.0, 1.0)}, false).rows[1].empty());
    std::vector<FlowStation> many;
    // The amounts run from 50 to 69 with the ids 10 to 29, all of them far above the selected
    // 10.0.
    for (int32_t n = 0; n < 20; ++n)
        many.push_back(Ordinary(10 + n, 50.0 + n, 1.0));
    const FlowSections sections = BuildFlowSections(selected, many, false);
    EXPECT_TRUE(sections.rows[1].empty());
    ASSERT_EQ(sections.rows[2].size(), 9u);
    // The cut to nine comes after the sorting: the dearest station, id 29 with 69.0, leads,
    // although it was added last.
    EXPECT_EQ(sections.rows[2][0].stationId, 29);
}

TEST(CargoFlowSectionsTest, SpecialCargoRanksByTheValueOfItsLoads)
{
    FlowStation selected;
    selected.id = 1;
    // Each station is judged twice, by its From fields for section 1 and by its To fields for
    // section 2, so it can appear in one section and fail the other. Station a does so: its 2.0
    // passes, its 1.4 does not.
    FlowStation a, b, c;
    a.id = 2;
    a.loadsFrom = 3.0;
    a.valueFrom = 2.0;
    a.loadsTo = 2.0;
    a.valueTo = 1.4; // too cheap to go to
    b.id = 3;
    b.loadsFrom = 0.4; // too few to come from
    b.valueFrom = 9.0;
    b.loadsTo = 4.0;
    b.valueTo = 3.0;
    c.id = 4;
    c.loadsFrom = 1.0;
    c.valueFrom = 5.0;
    const FlowSections sections = BuildFlowSections(selected, {a, b, c}, true);
    ASSERT_EQ(sections.rows[1].size(), 2u);
    EXPECT_EQ(sections.rows[1][0].stationId, 4);
    // Special cargo shows the value itself as the difference, negated in section 1, so 5.0 becomes
    // -5.0 and c comes before a with its 2.0. The level shown is the number of loads.
    EXPECT_DOUBLE_EQ(sections.rows[1][0].difference, -5.0);
    EXPECT_DOUBLE_EQ(sections.rows[1][0].level, 1.0);
    ASSERT_EQ(sections.rows[2].size(), 1u);
    EXPECT_EQ(sections.rows[2][0].stationId, 3);
    EXPECT_DOUBLE_EQ(SpecialLoadValue(4.0, 2000.0), 1.0);
    // Without loads the result must be a plain 0.0.
    EXPECT_DOUBLE_EQ(SpecialLoadValue(0.0, 2000.0), 0.0);
}

// Builds a session whose content folder holds two small layouts: the detail panel with its five
// size buttons, and the game window with its view.
SessionOptions WithLayouts()
{
    SessionOptions options;
    options.packs = true;
    // The lambda captures nothing, so it can be called safely after this function has returned.
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        WindowLayoutFile detail;
        detail.header.width = 0.3f;
        detail.header.height = 0.5f;
        detail.Add(kControlImage, W::kAreaA, 0.0f, 0.0f, 0.3f, 0.5f).record.group = W::kLayoutA;
        // The loop relies on the five button ids being consecutive. Each button is 0.02 wide and
        // starts 0.02 after the one before, so they stand side by side.
        for (int32_t id = W::kSmallLabel; id <= W::kToLargeFromMedium; ++id)
            detail.Add(kControlButton, uint16_t(id), 0.02f * float(id - W::kSmallLabel), 0.45f, 0.02f, 0.02f);
        WriteLayoutFile(folder, "StationDetail.win", detail);
        WindowLayoutFile game;
        game.header.width = game.header.height = 1.0f;
        game.Add(kControlImage, GameWindow::kViewId, 0.0f, 0.0f, 1.0f, 0.9f);
        WriteLayoutFile(folder, "Game.win", game);
    };
    return options;
}

// Holds a session and the game window's panels on top of it. The tests switch the window to
// W::kMode and then drive the panel directly.
class StationDetailWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session comes first, since its options write the layouts that the windows read.
        session = std::make_unique<SessionFixture>(WithLayouts());
        panels = std::make_unique<GamePanelHarness>();
        gameWindow = &panels->Game();
    }
    void TearDown() override
    {
        // The panels go before the session they were built on. After this gameWindow points to
        // nothing valid.
        panels.reset();
        session.reset();
    }
    // Gives null when the open panel is of another kind or there is none. The tests ask again each
    // time because SetMode and some presses replace the panel.
    W* Panel() { return dynamic_cast<W*>(panels->Panel()); }
    bool Shown(int32_t id) { return panels->Shown(id); }
    // Packs the two results into one pair, so that a single check compares station and cargo
    // together. A hidden flow reads as (-1, -1).
    std::pair<int32_t, int32_t> Selection()
    {
        int32_t station = 0, cargo = 0;
        GetCargoFlowSelection(station, cargo);
        return {station, cargo};
    }

    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<GamePanelHarness> panels;
    GameWindow* gameWindow = nullptr;
};

TEST_F(StationDetailWindowTest, OnlySmallerStationsOfferToGrow)
{
    for (const uint8_t size : {0, 1, 2}) {
        SCOPED_TRACE(int(size));
        gameWindow->SetMode(W::kMode, session->AddStation(0, 0, size, 1900));
        ASSERT_NE(Panel(), nullptr);
        for (int32_t id = W::kSmallLabel; id <= W::kToLargeFromMedium; ++id)
            EXPECT_EQ(Shown(id), W::SizeShows(size, id)) << id;
        // Mode 0 closes the panel, so the next size starts with a newly opened one.
        gameWindow->SetMode(0, -1);
    }
}

TEST_F(StationDetailWindowTest, PressingALockedCargoAgainUnlocksItAndClearsTheFlow)
{
    const int32_t station = session->AddStation(0, 0, 1, 1900);
    gameWindow->SetMode(W::kMode, station);
    ASSERT_NE(Panel(), nullptr);
    // The second argument carries the modifier keys; 0 is a plain press.
    Panel()->PressCargo(4, 0);
    EXPECT_EQ(W::GetLockedCargo(), 4);
    EXPECT_EQ(Selection(), std::make_pair(station, 4));
    // Another cargo takes over the lock at once, without unlocking the first. Pressing that same
    // cargo again below is what releases it.
    Panel()->PressCargo(6, 0);
    EXPECT_EQ(W::GetLockedCargo(), 6);
    EXPECT_EQ(Selection(), std::make_pair(station, 6));
    Panel()->PressCargo(6, 0);
    // 0 stands for no locked cargo, whereas the flow selection uses -1 for none.
    EXPECT_EQ(W::GetLockedCargo(), 0);
    EXPECT_EQ(Selection(), std::make_pair(-1, -1));
}

TEST_F(StationDetailWindowTest, HoveringAnotherCargoShowsItAndLeavingReturnsToTheLockedOne)
{
    const int32_t station = session->AddStation(0, 0, 1, 1900);
    gameWindow->SetMode(W::kMode, station);
    Panel()->PressCargo(4, 0);
    UIEvent pointer;
    // The second argument tells entering (1) from leaving (0). Hovering changes the flow shown but
    // leaves the lock on cargo 4, which is why leaving can return to it.
    Panel()->HoverCargo(7, 1, pointer);
    EXPECT_EQ(W::GetHoveredCargo(), 7);
    EXPECT_EQ(Selection(), std::make_pair(station, 7));
    Panel()->HoverCargo(7, 0, pointer);
    EXPECT_EQ(W::GetHoveredCargo(), 0);
    EXPECT_EQ(Selection(), std::make_pair(station, 4));
    // Cargo 4 is still locked here, so this press releases it and prepares the case with nothing
    // to return to.
    Panel()->PressCargo(4, 0);
    Panel()->HoverCargo(7, 1, pointer);
    Panel()->HoverCargo(7, 0, pointer);
    EXPECT_EQ(Selection(), std::make_pair(-1, -1)) << "nothing locked: leaving hides the flow";
}

TEST_F(StationDetailWindowTest, ADragOntoACargoLocksItOnTheIdleTick)
{
    const int32_t station = session->AddStation(0, 0, 1, 1900);
    gameWindow->SetMode(W::kMode, station);
    // Another cargo is locked beforehand, so the end of the test also shows that a drag replaces
    // an existing lock.
    Panel()->PressCargo(3, 0);
    // A press beside the cargos starts the drag.
    UIEvent press = UIEvent::Make(kEventControlPressed, W::kAreaA, 0, 0, 0);
    press.pointerX = 0.1f;
    press.pointerY = 0.1f;
    Panel()->HandleEvent(press);
    UIEvent drag;
    drag.flags = kFlagLeftButton;
    drag.pointerY = 0.1f;
    // This is 0.005 from the press at 0.1 and still counts as a click that trembled. The later 0.2
    // is 0.1 away and counts as a drag.
    drag.pointerX = 0.105f;
    Panel()->HoverCargo(5, 1, drag);
    EXPECT_EQ(Panel()->GetPendingCargo(), -1) << "too near the press";
    drag.pointerX = 0.2f;
    Panel()->HoverCargo(5, 1, drag);
    // The hover merely notes the cargo. The lock changes when the next idle event reaches the
    // panel, which also sets the pending cargo back to -1.
    EXPECT_EQ(Panel()->GetPendingCargo(), 5);
    UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
    Panel()->HandleEvent(idle);
    EXPECT_EQ(W::GetLockedCargo(), 5);
    EXPECT_EQ(Panel()->GetPendingCargo(), -1);
    EXPECT_EQ(Selection(), std::make_pair(station, 5));
}

TEST_F(StationDetailWindowTest, AVanishedStationClosesThePanelAndItsFlow)
{
    const int32_t station = session->AddStation(0, 0, 1, 1900);
    gameWindow->SetMode(W::kMode, station);
    Panel()->PressCargo(4, 0);
    // The record goes without the panel being told. The panel has to find out by itself on its
    // next idle event.
    gpdStationDB->RemoveRecord(station);
    UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
    // The panel closes during this call, so the checks below ask the game window and the global
    // selection, not the panel.
    Panel()->HandleEvent(idle);
    EXPECT_EQ(gameWindow->GetMode(), 0);
    EXPECT_EQ(Selection(), std::make_pair(-1, -1));
}

} // namespace

TEST_F(StationDetailWindowTest, CtrlAndAPressOnACargoOpenTheOverviewOnThatCargo)
{
    const int32_t station = session->AddStation(0, 0, 1, 1900);
    gameWindow->SetMode(W::kMode, station);
    ASSERT_NE(Panel(), nullptr);
    // The press replaces the detail panel with the overview, so Panel() no longer finds a station
    // panel after it.
    Panel()->PressCargo(5, kFlagCtrl);
    EXPECT_EQ(gameWindow->GetMode(), OverviewWindow::kMode);
    const OverviewWindow* overview = OverviewWindow::GetOpen();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(overview->GetPage(), OverviewWindow::kCargoPage);
    EXPECT_EQ(overview->GetSelection(), 5);
    // The locked cargo is read through a static method and stays readable although the station
    // panel is gone.
    EXPECT_EQ(W::GetLockedCargo(), 0) << "the Ctrl press locks nothing";
}
