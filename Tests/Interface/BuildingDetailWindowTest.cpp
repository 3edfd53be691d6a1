// The building detail panel in the game window's mode 10: the kind of a class name, the income
// table's columns and rows, purchases and improvements at the cash + 500 limit and one above it,
// a sale at half the invested value, a building gone before the answer, a panel whose building
// disappears, the editor number typed in, and stepping through the owner's buildings.
#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BuildingDetailTables.h"
#include "Interface/BuildingDetailWindow.h"
#include "Interface/GameWindow.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "Support/EngineContent.h"
#include "Support/GamePanelHarness.h"
#include "Support/SessionMesh.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using W = BuildingDetailWindow;

// Schoolhouse and CustomsHouse both end in "house" yet give 10 and 17, so a match on House must
// not win over the longer names. A name outside the table, an empty one and null all give 0.
TEST(BuildingDetailRulesTest, AClassNameGivesItsKindIgnoringCase)
{
    const struct {
        const char* name;
        int32_t kind;
    } cases[] = {{"House", 1},          {"house", 1},          {"Church", 3},          {"Schoolhouse", 10},
                 {"service tower", 11}, {"Hotel", 13},         {"CustomsHouse", 17},   {"Bakery", 18},
                 {"Electric Plant", 20}, {"Windmill", 22},     {"Coal Mine", 0},       {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(W::KindOfClassName(c.name), c.kind) << c.name;
    EXPECT_EQ(W::KindOfClassName(nullptr), 0);
}

// The count is the age in years plus one, held between 1 and 4: age 2 gives 3 columns, age 12
// stays at 4, and a build year after the current one still gives 1. The service table has one
// column more at both ages tried, 2 and 5.
TEST(BuildingDetailRulesTest, TheIncomeTableGrowsAColumnAYearUpToTheTotal)
{
    const struct {
        int32_t age;
        int32_t columns;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {12, 4}, {-1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(W::IncomeYearColumns(1900 + c.age, 1900), c.columns) << "age " << c.age;
    EXPECT_EQ(ServiceTableColumns(1900, 1900), 2);
    EXPECT_EQ(ServiceTableColumns(1903, 1900), 5);
}

// The limit is inclusive: a price passes while it is no more than cash + 500. With 500 in cash
// 1000 passes and 1001 does not; at -500 only a deal that costs nothing is left.
TEST(BuildingDetailRulesTest, ADealMayLeaveTheCompanyFiveHundredBelowZero)
{
    const struct {
        double price, cash;
        bool affordable;
    } cases[] = {{1000, 500, true}, {1001, 500, false}, {500, 0, true}, {501, 0, false}, {0, -500, true},
                 {1, -500, false}};
    for (const auto& c : cases)
        EXPECT_EQ(W::IsAffordable(c.price, c.cash), c.affordable) << c.price << " with " << c.cash;
}

// The second argument, 42 here, comes back whenever the text is refused. Blanks around a number
// are accepted, but text after it, a fraction, a value outside 0 to 255 or one too long for an
// integer is not; the twenty nines must not wrap round into the range.
TEST(BuildingDetailRulesTest, TheEditorNumberTakesOnlyAWholeNumberInRange)
{
    const struct {
        const char* text;
        int32_t result;
    } cases[] = {{"12", 12}, {" 7 ", 7}, {"0", 0}, {"255", 255}, {"256", 42}, {"-1", 42}, {"", 42},
                 {"3x", 42}, {"1.5", 42}, {"99999999999999999999", 42}, {"abc", 42}};
    for (const auto& c : cases)
        EXPECT_EQ(W::ParseEditorNumber(c.text, 42), c.result) << '"' << c.text << '"';
    EXPECT_EQ(W::ParseEditorNumber(nullptr, 42), 42);
}

TEST(BuildingDetailRulesTest, TheIncomeMoneyRowsAreLeftOutForHousesBakeriesAndDepots)
{
    for (int32_t kind : {1, 18, 21})
        EXPECT_FALSE(IncomeTableShowsMoney(kind)) << kind;
    for (int32_t kind : {0, 19, 20})
        EXPECT_TRUE(IncomeTableShowsMoney(kind)) << kind;
    // With true as the second argument -499 keeps the plain colour and -500 loses it, in step with
    // the 500 a company may owe. With false any amount below zero loses it, and zero itself keeps
    // it.
    EXPECT_EQ(IncomeValueColour(-499.0, true), 0xFFFFFFFFu);
    EXPECT_NE(IncomeValueColour(-500.0, true), 0xFFFFFFFFu);
    EXPECT_NE(IncomeValueColour(-0.1, false), 0xFFFFFFFFu);
    EXPECT_EQ(IncomeValueColour(0.0, false), 0xFFFFFFFFu);
}

// The panel's layout with just the controls that the tests ask about.
WindowLayoutFile DetailLayout()
{
    WindowLayoutFile layout;
    layout.header.width = 0.5f;
    layout.header.height = 0.3f;
    layout.header.layer = 30;
    layout.Add(kControlImage, W::kPanelAreaA, 0.0f, 0.0f, 0.5f, 0.3f).record.group = W::kViewGroupA;
    uint16_t n = 0;
    // n steps the buttons 0.05 apart with a width of 0.04, so the six stand side by side without
    // overlap and end at 0.29, inside the panel's width of 0.5.
    for (int32_t id : {W::kBuy, W::kSell, W::kInvest, W::kClose, W::kProductionView, W::kEditorNumber})
        layout.Add(kControlButton, uint16_t(id), 0.05f * n++, 0.25f, 0.04f, 0.03f);
    return layout;
}

// Session options with short texts whose wording the tests recognise: "Buy " and "Improve " open a
// question, "you have" appears in a refusal. In "(%3%)" the last percent sign is literal, so a
// bonus of 0.5 reads "(50%)".
SessionOptions WithLayouts()
{
    SessionOptions options;
    options.packs = true;
    options.texts = {{892, "Buy %1 for %2?"},       {893, "Take %1?"},           {894, "%1 costs %2; you have %3."},
                     {895, "Sell %1 for %2?"},      {896, "Improve %1 for %2 (%3%)?"}, {897, "Improve %1?"},
                     {898, "%1 costs %2 to improve by %3%; you have %4."}, {3885, "Number:"}};
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        WriteLayoutFile(folder, "BuildingDetail.win", DetailLayout());
        // The game window needs no more than its view for the detail panel to open over it.
        WindowLayoutFile game;
        game.header.width = game.header.height = 1.0f;
        game.Add(kControlImage, GameWindow::kViewId, 0.0f, 0.0f, 1.0f, 0.9f);
        WriteLayoutFile(folder, "Game.win", game);
    };
    return options;
}

// A running session with one local player, that player's company and one industry class that can
// be bought and improved. gameWindow is borrowed from the harness and is valid only until panels
// is reset.
class BuildingDetailWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithLayouts());
        panels = std::make_unique<GamePanelHarness>();
        gameWindow = &panels->Game();
        // The same year as the buildYear that AddMine sets, so the buildings are in their first
        // year.
        session->SetDate(1900, 6, 1);
        local = session->CreatePlayer(1, 1000000.0);
        session->Session().SetCurrentPlayer(local);
        own = session->FoundCompany(local, 1000000, "Own Lines");
        session->Session().SetCurrentCompanyId(own);
        mineClass = session->AddBuildingClass(kBuildingCategoryIndustry, 0);
        BuildingClass& type = *gptBuildingClassDB->GetClass(mineClass);
        // "Coal Mine" has kind 0, so the panel treats the building as one of no special kind.
        std::strcpy(type.name, "Coal Mine");
        type.baseCost = 200000;
        type.purchasable = 1;
        type.upgradable = 1;
        type.upgradeCost = 80000;
        // The share by which an improvement raises the building; the question shows it as 50%.
        type.upgradeBonus = 0.5f;
    }
    void TearDown() override
    {
        // The reverse of SetUp: the panels go first, while the session they work on still exists.
        panels.reset();
        session.reset();
    }
    // Adds a building of the fixture's class and returns its id. An owner of 0 means that nobody
    // owns it.
    int32_t AddMine(int32_t owner)
    {
        const int32_t id = session->AddBuilding(mineClass, owner);
        gpdBuildingDB->GetBuilding(id)->buildYear = 1900;
        return id;
    }
    void Open(int32_t building) { gameWindow->SetMode(W::kMode, building); }
    // Null when no panel is open or when the open one is of another kind, so the tests read null
    // as closed. It asks the harness each time, so no pointer is kept past a panel's end.
    W* Panel() { return dynamic_cast<W*>(panels->Panel()); }
    bool Shown(int32_t id) { return panels->Shown(id); }
    void Click(int32_t id) { panels->Click(id); }
    Company& Own() { return *gpdCompanyDB->GetCompany(own); }
    // Overwrites the ledger entry that GetCash reads, so what the founding left in the company
    // does not matter.
    void SetCash(double cash) { Own().ledger[kStatCash][0] = cash; }
    std::string LastText() { return session->Dialog().lastText; }

    std::unique_ptr<SessionFixture> session;
    std::unique_ptr<GamePanelHarness> panels;
    GameWindow* gameWindow = nullptr;
    int32_t local = 0, own = 0, mineClass = 0;
};

// Each round sets the cash to the price less `over`. At 500 the deal goes through and leaves -500;
// at 501 it is refused and the cash stays at the price less 501.
TEST_F(BuildingDetailWindowTest, BuyingAsksUpToCashPlusFiveHundredAndRefusesBeyond)
{
    for (const double over : {500.0, 501.0}) {
        SCOPED_TRACE(over);
        // A new building for each round, because the first round's now belongs to the company.
        const int32_t mine = AddMine(0);
        Open(mine);
        ASSERT_NE(Panel(), nullptr);
        EXPECT_TRUE(Shown(W::kBuy));
        EXPECT_FALSE(Shown(W::kSell)) << "a building of nobody is not for sale";
        const double price = gpdBuildingDB->GetBuilding(mine)->GetPurchasePrice(own);
        // Keeps the cash set below positive in both rounds, so that only the 500 limit decides.
        ASSERT_GT(price, 1000.0);
        SetCash(price - over);
        // Clears the last text, so that the checks cannot match the dialog of the round before.
        session->Dialog().Reset();
        Click(W::kBuy);
        const Building& building = *gpdBuildingDB->GetBuilding(mine);
        if (over <= 500.0) {
            // rfind with position 0 looks only at the start, so 0 means that the text begins with
            // "Buy ".
            EXPECT_EQ(LastText().rfind("Buy ", 0), 0u) << LastText();
            // The unary plus yields a temporary value, so the macro's reference parameters do not
            // bind to the record's field itself.
            EXPECT_EQ(+building.ownerCompany, own);
            EXPECT_NEAR(Own().GetCash(), -over, 1.0);
            EXPECT_FLOAT_EQ(+building.investedValue, float(price));
            EXPECT_FALSE(Shown(W::kBuy));
            EXPECT_TRUE(Shown(W::kSell));
        } else {
            EXPECT_NE(LastText().find("you have"), std::string::npos) << LastText();
            EXPECT_EQ(+building.ownerCompany, 0);
            EXPECT_NEAR(Own().GetCash(), price - over, 1.0);
        }
        // Closes the panel, so the next round opens it afresh on its own building.
        gameWindow->SetMode(0, -1);
    }
}

TEST_F(BuildingDetailWindowTest, ACancelledPurchaseMovesNoMoney)
{
    const int32_t mine = AddMine(0);
    Open(mine);
    SetCash(1.0e7);
    // Picks the dialog's second button instead of its first, which here declines the deal.
    session->Dialog().answer = kDialogButtonFirst + 1;
    Click(W::kBuy);
    // Shows that the question really came up; without this the unchanged owner and cash could also
    // mean that the click did nothing.
    EXPECT_EQ(session->Dialog().shownCount, 1);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(mine)->ownerCompany, 0);
    EXPECT_DOUBLE_EQ(Own().GetCash(), 1.0e7);
}

// Half of 150,000 is offered as "75,000"; the cash goes from 1,000 to 76,000 and the building
// belongs to nobody again.
TEST_F(BuildingDetailWindowTest, SellingOffersHalfTheInvestedValue)
{
    const int32_t mine = AddMine(own);
    gpdBuildingDB->GetBuilding(mine)->investedValue = 150000.0f;
    Open(mine);
    EXPECT_TRUE(Shown(W::kSell));
    SetCash(1000.0);
    Click(W::kSell);
    EXPECT_NE(LastText().find("75,000"), std::string::npos) << LastText();
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(mine)->ownerCompany, 0);
    EXPECT_NEAR(Own().GetCash(), 1000.0 + 75000.0, 1.0);
}

// The same boundary as for buying, with the improvement's cost in place of the price. The accepted
// round also adds the cost to the invested value, which starts at 0 for a new building; the
// refused round leaves the cash alone.
TEST_F(BuildingDetailWindowTest, ImprovingAsksUpToCashPlusFiveHundredAndRefusesBeyond)
{
    for (const double over : {500.0, 501.0}) {
        SCOPED_TRACE(over);
        const int32_t mine = AddMine(own);
        Open(mine);
        ASSERT_TRUE(Shown(W::kInvest));
        const double cost = W::ImprovementCost(*gpdBuildingDB->GetBuilding(mine));
        ASSERT_GT(cost, 0.0);
        SetCash(cost - over);
        session->Dialog().Reset();
        Click(W::kInvest);
        if (over <= 500.0) {
            EXPECT_EQ(LastText().rfind("Improve ", 0), 0u) << LastText();
            EXPECT_NE(LastText().find("(50%)"), std::string::npos) << LastText();
            EXPECT_NEAR(Own().GetCash(), -over, 1.0);
            EXPECT_FLOAT_EQ(+gpdBuildingDB->GetBuilding(mine)->investedValue, float(cost));
        } else {
            EXPECT_NE(LastText().find("you have"), std::string::npos) << LastText();
            EXPECT_NEAR(Own().GetCash(), cost - over, 1.0);
        }
        gameWindow->SetMode(0, -1);
    }
}

TEST_F(BuildingDetailWindowTest, AnotherCompanysBuildingOffersNoDeal)
{
    const int32_t rivalPlayer = session->CreatePlayer(1, 1000000.0);
    const int32_t rival = session->FoundCompany(rivalPlayer, 1000000, "Rival Lines");
    // Set again after the rival is founded, so the panel judges the building from the local
    // player's company.
    session->Session().SetCurrentCompanyId(own);
    const int32_t mine = AddMine(rival);
    Open(mine);
    for (int32_t id : {W::kBuy, W::kSell, W::kInvest})
        EXPECT_FALSE(Shown(id)) << id;
}

// Removing a building does not close its panel; the panel notices on its next idle event and sends
// the game window back to mode 0.
TEST_F(BuildingDetailWindowTest, ABuildingThatDisappearsClosesThePanelOnTheNextIdleTick)
{
    const int32_t mine = AddMine(0);
    Open(mine);
    ASSERT_NE(Panel(), nullptr);
    gpdBuildingDB->RemoveBuilding(mine);
    EXPECT_NE(Panel(), nullptr);
    UIEvent idle = UIEvent::Make(kEventIdle, 0, 0, 0, 0);
    // The panel goes away while it handles this event, so the lines after it ask the game window
    // and the harness again and hold no old pointer.
    Panel()->HandleEvent(idle);
    EXPECT_EQ(gameWindow->GetMode(), 0);
    EXPECT_EQ(Panel(), nullptr);
}

// Column 0 is this year, column 1 the year before and column 3 the total. The total is the
// lifetime figure plus this year's only: 100 + 12.5 = 112.5. The 4.0 of the year before is not
// added, so the lifetime figure must already hold the closed years.
TEST_F(BuildingDetailWindowTest, TheIncomeRowsTotalThisYearAndTheLifetime)
{
    const int32_t mine = AddMine(own);
    Building& building = *gpdBuildingDB->GetBuilding(mine);
    building.history[kFigureProduced][0] = 12.5f;
    building.history[kFigureProduced][1] = 4.0f;
    building.lifetime[kFigureProduced] = 100.0f;
    building.history[kFigureRevenue][0] = 3000.0f;
    building.history[kFigureUpkeep][0] = 1000.0f;
    building.lifetime[kFigureRevenue] = 20000.0f;
    building.lifetime[kFigureUpkeep] = 5000.0f;
    const std::vector<IncomeRow> rows = BuildIncomeRows(building, 0, true);
    // The rows are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].label, 767);
    EXPECT_DOUBLE_EQ(rows[0].values[0], 12.5);
    EXPECT_DOUBLE_EQ(rows[0].values[1], 4.0);
    EXPECT_DOUBLE_EQ(rows[0].values[3], 112.5);
    EXPECT_EQ(rows[4].label, 770);
    EXPECT_DOUBLE_EQ(rows[4].values[0], -1000.0) << "upkeep is shown negated";
    EXPECT_EQ(rows[5].label, 610);
    EXPECT_DOUBLE_EQ(rows[5].values[0], 2000.0);
    // 2,000 for this year plus a lifetime of 20,000 less 5,000 makes 17,000.
    EXPECT_DOUBLE_EQ(rows[5].values[3], 2000.0 + 20000.0 - 5000.0);
    EXPECT_EQ(BuildIncomeRows(building, 18, false).size(), 1u) << "a bakery shows what it consumed only";
    // Kind 20 changes the label of the first row, which is 767 for kind 0.
    EXPECT_EQ(BuildIncomeRows(building, 20, true)[0].label, 3582);
}

// The walk starts among four buildings: the company's, nobody's, the company's again and the one
// that comes with its station. Only the first and third are stops, so one step forward from the
// third wraps to the first, and one step back from the first wraps to the third.
TEST_F(BuildingDetailWindowTest, SteppingVisitsTheOwnersOtherBuildingsAndWraps)
{
    const int32_t first = AddMine(own);
    AddMine(0);
    const int32_t third = AddMine(own);
    session->AddStation(own, 0, 0, 1900);
    Open(first);
    W::StepBuilding(1);
    EXPECT_EQ(gameWindow->GetModeArgument(), third);
    W::StepBuilding(1);
    EXPECT_EQ(gameWindow->GetModeArgument(), first) << "the station building is passed over and the walk wraps";
    W::StepBuilding(-1);
    EXPECT_EQ(gameWindow->GetModeArgument(), third);
}

// mesh[0] is the host and mesh[1] the client that the panel acts for. The host only logs the three
// requests and carries none out, so each click must leave the owner and the cash as they were.
TEST_F(BuildingDetailWindowTest, AMultiplayerGameSendsTheDealsToTheHostWithTheirPayloads)
{
    SessionMesh mesh;
    const int32_t requests[] = {kMessageAcquireBuilding, kMessageSellBuilding, kMessageInvestInBuilding};
    ASSERT_TRUE(mesh.Start({"Hana", "Bert"}, [&](SessionPeer& peer) {
        peer.host.registerHandlers = [&peer, &requests](MultiplayerSession& session) {
            for (int32_t id : requests)
                peer.log.Listen(session, id);
        };
    }));
    const int32_t mine = AddMine(0);
    // The sale is offered at half of this, which gives the 45,000 expected in the second payload.
    gpdBuildingDB->GetBuilding(mine)->investedValue = 90000.0f;
    SetCash(1.0e7);
    Open(mine);
    // From here until the pointer is cleared the panel's deals go out through the client's session
    // and are not carried out on the spot.
    gptMultiplayerSession = mesh[1].session;
    const float price = gpdBuildingDB->GetBuilding(mine)->GetPurchasePrice(own);
    Click(W::kBuy);
    EXPECT_EQ(+gpdBuildingDB->GetBuilding(mine)->ownerCompany, 0) << "the host's perform buys it, not the request";
    // Plays the part of the host's perform by hand: Sell and Invest are offered only for an own
    // building, and Refresh makes the open panel see the new owner.
    gpdBuildingDB->GetBuilding(mine)->ownerCompany = own;
    Panel()->Refresh();
    Click(W::kSell);
    const double cost = W::ImprovementCost(*gpdBuildingDB->GetBuilding(mine));
    Click(W::kInvest);
    EXPECT_EQ(gptMouseCursor->GetKind(), MouseCursor::kBusyKind);
    // Cleared before the first ASSERT that follows, because the mesh is local to this test and the
    // global must not outlast it.
    gptMultiplayerSession = nullptr;
    EXPECT_DOUBLE_EQ(Own().GetCash(), 1.0e7) << "no money moves before the performs";

    SessionPeer& host = mesh[0];
    // The requests reach the host only as the peers tick, so this waits until each of the three
    // has been logged once.
    ASSERT_TRUE(mesh.TickUntil([&] {
        return host.log.Count(requests[0]) == 1 && host.log.Count(requests[1]) == 1 && host.log.Count(requests[2]) == 1;
    }));
    // The record carries whole amounts, so the price and the cost are rounded as the panel rounds
    // them. The order matches requests.
    const int32_t amounts[] = {int32_t(std::lround(price)), 45000, int32_t(std::lround(cost))};
    for (int32_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(requests[n]);
        const std::vector<std::string> payloads = host.log.Payloads(requests[n]);
        ASSERT_EQ(payloads.size(), 1u);
        // The size is checked before the bytes are copied into the record, or a short payload
        // would be read past its end.
        ASSERT_EQ(payloads[0].size(), sizeof(SBuildingDealRequest));
        SBuildingDealRequest record;
        std::memcpy(&record, payloads[0].data(), sizeof record);
        EXPECT_EQ(+record.playerId, local);
        EXPECT_EQ(+record.companyId, own);
        EXPECT_EQ(+record.buildingId, mine);
        EXPECT_EQ(+record.amount, amounts[n]);
    }
}

} // namespace
