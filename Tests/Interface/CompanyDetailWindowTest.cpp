// The company detail panel in the game window's mode 8: the pane kept across openings with each
// pane's first sub-view on every visit, the own-company actions only on the local company, the
// takeover button only for a player who does not chair it, a bond row per bond, the overview's
// columns by the company's age, and stepping through the active companies.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/GameWindow.h"
#include "Support/EngineContent.h"
#include "Support/GamePanelHarness.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using W = CompanyDetailWindow;

// "CompanyDetail.win": the tabs twice (the marked copy above), the panes' controls in their groups.
WindowLayoutFile DetailLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.5f;
    layout.header.height = 0.4f;
    layout.header.layer = 30;
    // Both copies of a tab share id and rectangle, so the layer (0 or 1) is the only thing that
    // tells them apart. Tab i starts at 0.1 * i and is 0.09 wide, which leaves a gap of 0.01 to
    // the next one.
    for (int32_t marked : {0, 1})
        for (uint16_t i = 0; i < W::kPaneCount; ++i)
            layout.Add(kControlButton, uint16_t(W::kFirstTab + i), 0.1f * i, 0.05f, 0.09f, 0.03f).record.layer =
                int8_t(marked);
    // The grouped controls all get the same rectangle, because the tests ask which group is on
    // show and not where a control lies.
    auto grouped = [&](uint16_t type, int32_t id, int32_t group) {
        layout.Add(type, uint16_t(id), 0.01f, 0.1f, 0.2f, 0.1f).record.group = uint16_t(group);
    };
    grouped(kControlImage, W::kOverviewTable, W::kFirstPaneGroup);
    grouped(kControlEditField, W::kChairmanLine, W::kFirstPaneGroup);
    grouped(kControlButton, W::kTakeover, W::kFirstPaneGroup);
    grouped(kControlButton, W::kResign, W::kFirstPaneGroup);
    grouped(kControlButton, W::kIssueBond, W::kFirstPaneGroup + 1);
    // The bond lists sit in sub-view groups of their own, while the issue button sits in the
    // pane's group. That lets a test switch from list A to list B without losing the rest of the
    // pane.
    grouped(kControlListBox, W::kBondListA, W::kFinanceViewA);
    grouped(kControlListBox, W::kBondListB, W::kFinanceViewB);
    grouped(kControlButton, W::kDividend, W::kFirstPaneGroup + 2);
    grouped(kControlListBox, W::kTerritoryListA, W::kTerritoryViewA);
    grouped(kControlListBox, W::kTerritoryListB, W::kTerritoryViewB);
    return layout;
}

SessionOptions WithLayouts()
{
    SessionOptions options;
    options.packs = true;
    options.texts = {{958, "Chairman: %1"}, {959, "No chairman."}};
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        WriteLayoutFile(folder, "CompanyDetail.win", DetailLayout());
        // The game window gets only its view, over the full width and the upper nine tenths.
        WindowLayoutFile game;
        game.header.width = game.header.height = 1.0f;
        game.Add(kControlImage, GameWindow::kViewId, 0.0f, 0.0f, 1.0f, 0.9f);
        WriteLayoutFile(folder, "Game.win", game);
    };
    return options;
}

// Two players chair one company each, and the first player and his company are made the current
// ones. A test opens the panel by setting the game window's mode with a company id and then asks
// which controls are on show.
class CompanyDetailWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithLayouts());
        panels = std::make_unique<GamePanelHarness>();
        gameWindow = &panels->Game();
        local = session->CreatePlayer(1, 1000000.0);
        other = session->CreatePlayer(1, 1000000.0);
        session->Session().SetCurrentPlayer(local);
        own = session->FoundCompany(local, 1000000, "Own Lines");
        rival = session->FoundCompany(other, 1000000, "Rival Lines");
        session->Session().SetCurrentCompanyId(own);
        // The shown pane is static state of the window class and outlives a test. Without this
        // reset, a test that ends on pane 1 would decide where the next one opens.
        W::SetPane(0);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the harness was created on top of the running session and goes
        // before it.
        panels.reset();
        session.reset();
    }
    // Null when no panel is open or the open one is of another class.
    W* Panel() { return dynamic_cast<W*>(panels->Panel()); }
    bool Shown(int32_t id)
    {
        // The harness's answer is not enough: bit 0 of the control's group mask has to be set too.
        // The harness is asked first, because control is null while no detail panel is open.
        const Control* control = Panel() ? Panel()->FindControl(id) : nullptr;
        return panels->Shown(id) && (control->GetGroupMask() & 1);
    }
    void Press(int32_t id) { panels->Press(id); }
    void Click(int32_t id) { panels->Click(id); }

    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<GamePanelHarness> panels;
    GameWindow* gameWindow = nullptr;
    int32_t local = 0, other = 0, own = 0, rival = 0;
};

TEST_F(CompanyDetailWindowTest, OwnActionsShowOnlyOnTheLocalCompanyAndTheTakeoverOnlyToANonChairman)
{
    gameWindow->SetMode(W::kMode, own);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(W::GetShownCompanyId(), own);
    EXPECT_TRUE(Shown(W::kResign));
    EXPECT_FALSE(Shown(W::kTakeover)) << "he chairs his own company";

    // The mode is set again without leaving it, so this also checks that an open panel changes
    // over to another company.
    gameWindow->SetMode(W::kMode, rival);
    EXPECT_EQ(W::GetShownCompanyId(), rival);
    EXPECT_FALSE(Shown(W::kResign));
    EXPECT_TRUE(Shown(W::kTakeover));
}

TEST_F(CompanyDetailWindowTest, TheScenarioHidesTheActionsItForbids)
{
    // Set before the panel opens. On the own company the resign button would otherwise be shown,
    // as the test above proves, so the flag alone accounts for its absence.
    session->Session().block.flags[kFlagNoResigning] = 1;
    gameWindow->SetMode(W::kMode, own);
    EXPECT_FALSE(Shown(W::kResign));
}

TEST_F(CompanyDetailWindowTest, ThePaneIsKeptAcrossOpeningsAndEachVisitStartsOnItsFirstSubView)
{
    gameWindow->SetMode(W::kMode, own);
    // Tab ids count up from kFirstTab in pane order, so this one opens pane 1.
    Press(W::kFirstTab + 1);
    EXPECT_EQ(W::GetPane(), 1);
    EXPECT_TRUE(Shown(W::kIssueBond));
    EXPECT_TRUE(Shown(W::kBondListA));
    Click(W::kShowFinanceViewB);
    EXPECT_TRUE(Shown(W::kBondListB));
    EXPECT_FALSE(Shown(W::kBondListA));

    // Mode 0 takes the panel away in between. Pane 1 has to come back, but the sub-view B chosen
    // above has to fall back to A.
    gameWindow->SetMode(0, -1);
    gameWindow->SetMode(W::kMode, own);
    EXPECT_EQ(W::GetPane(), 1) << "the pane survives the panel";
    EXPECT_TRUE(Shown(W::kBondListA)) << "and starts on its first sub-view";
    EXPECT_FALSE(Shown(W::kBondListB));
    // The overview table belongs to pane 0. Its absence shows that pane 1 is really on display and
    // not just remembered as a number.
    EXPECT_FALSE(Shown(W::kOverviewTable));
}

TEST_F(CompanyDetailWindowTest, TheBondListsHoldARowPerBond)
{
    // The bonds are issued before the panel opens, so the lists are filled by the opening itself.
    // The ASSERT stops the test if a bond is refused, as the row counts below would then mean
    // nothing.
    Company& company = *gpdCompanyDB->GetCompany(own);
    for (int32_t n = 0; n < 3; ++n)
        ASSERT_TRUE(company.IssueBond(500000, 30, 0, 0.05f));
    W::SetPane(1);
    gameWindow->SetMode(W::kMode, own);
    // Only list A is on show after opening, yet both are checked: the hidden list must be filled
    // as well.
    for (int32_t id : {W::kBondListA, W::kBondListB}) {
        const auto* list = dynamic_cast<const ListBox*>(Panel()->FindControl(id));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 3);
        // Row n carries n as its item data in both lists, so the rows stand in the order 0, 1, 2.
        for (int32_t n = 0; n < 3; ++n)
            EXPECT_EQ(list->GetItemData(n), n);
    }
}

TEST_F(CompanyDetailWindowTest, SteppingGoesRoundTheActiveCompanies)
{
    gameWindow->SetMode(W::kMode, own);
    // With two active companies a step from the last one wraps to the first, and a step of -1 from
    // the first wraps to the last.
    W::StepCompany(1);
    EXPECT_EQ(W::GetShownCompanyId(), rival);
    W::StepCompany(1);
    EXPECT_EQ(W::GetShownCompanyId(), own);
    W::StepCompany(-1);
    EXPECT_EQ(W::GetShownCompanyId(), rival);
    // The rival is on show now. A step forward has to pass over the inactive company and come
    // round to the rival again.
    gpdCompanyDB->GetCompany(own)->active = 0;
    W::StepCompany(1);
    EXPECT_EQ(W::GetShownCompanyId(), rival) << "with one active company the same one again";
}

TEST(CompanyOverviewTest, TheTableShowsUpToThreeYearsByTheCompanysAge)
{
    // The expected count is 3 plus the age in years, with the age held to 0..2. Founded in 1899
    // gives 3 + 1 = 4, 1850 is held at 3 + 2 = 5, and a founding year after the current one counts
    // as age 0.
    const struct {
        int32_t current, founded, columns;
    } cases[] = {{1900, 1900, 3}, {1900, 1899, 4}, {1900, 1898, 5}, {1900, 1850, 5}, {1900, 1901, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(W::OverviewColumnCount(c.current, c.founded), c.columns) << c.founded;
}

} // namespace
