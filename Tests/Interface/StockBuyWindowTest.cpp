// The stock market panel of mode 11: the block a press trades by its modifier keys and the
// holding, holdings in millions, trades in single play, the first short sale's question, and the
// replies of a multiplayer game trading as the game's own handler does.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/UIEvent.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/StockBuyWindow.h"
#include "Support/EngineContent.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/GameHost.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using W = StockBuyWindow;

// Checks how many shares one press trades and what the trade does to the holding and the cash. Two
// tests call StockTradeBlock and FormatHolding directly; the others open the panel by switching a
// GameWindow to its mode, then hand it synthetic press events or call its static functions. A
// row's link id is a base plus the company id, so each press aims at one company. The block a row
// offers is stored, and the tests refresh it with UpdateTradeBlocks after setting a holding.
TEST(StockTradeBlockTest, APlainPressTradesOneThousandShiftAtMostFiveAndCtrlTheStoredBlock)
{
    // Shift wins over Ctrl and takes the smaller of 5,000 and the stored block, so 25,000 gives
    // 5,000 and 1,000 stays 1,000. Ctrl alone takes the stored block whole.
    struct Case {
        int32_t stored;
        bool shift, ctrl;
        int32_t block;
    } cases[] = {
        {25000, false, false, 1000}, {25000, true, false, 5000}, {25000, false, true, 25000},
        {25000, true, true, 5000},   {5000, false, true, 5000},  {1000, true, false, 1000},
        {1000, false, true, 1000},   {5000, true, false, 5000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StockTradeBlock(c.stored, c.shift, c.ctrl), c.block) << c.stored << c.shift << c.ctrl;
}

TEST(StockHoldingTextTest, HoldingsOfAMillionSharesAndMoreShowInMillions)
{
    // Text 642 supplies the suffix, so the M in the expected strings comes from the text table.
    SessionFixture session({{642, "M"}});
    struct Case {
        int32_t holding;
        const char* text; // null: not in millions
    } cases[] = {
        {999999, nullptr}, {1000000, "1.0M"}, {2550000, "2.5M"}, {-1500000, "-1.5M"}, {12400000, " 12M"},
        {-30000000, "-30M"},
    };
    // From ten million on the decimal goes and the number is padded to three characters, hence the
    // leading space of " 12M" and none in "-30M". A negative holding is judged by its size without
    // the sign.
    for (const Case& c : cases) {
        const std::string text = FormatHolding(c.holding);
        if (c.text)
            EXPECT_EQ(text, c.text) << c.holding;
        else
            EXPECT_EQ(text.find('M'), std::string::npos) << c.holding;
    }
}

// The game window gets a single control, the view image, over the top nine tenths of the screen.
void WriteGameLayout(const TempFolder& folder)
{
    WindowLayoutFile game;
    game.header.width = game.header.height = 1.0f;
    game.Add(kControlImage, GameWindow::kViewId, 0.0f, 0.0f, 1.0f, 0.9f);
    const std::vector<uint8_t> bytes = game.Bytes();
    folder.Write("data/2D/Game.win", std::string(bytes.begin(), bytes.end()));
}

// The other player founds the company, so the local player starts without shares in it and a first
// sale is a short one.
class StockBuyWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SessionOptions options;
        options.packs = true;
        options.content = [](const TempFolder& folder) {
            WriteEngineContent(folder);
            WriteGameLayout(folder);
        };
        // The session comes first, since the players and the company are made through it. The
        // current player is set before SetMode because the panel shows that player's portfolio.
        session = std::make_unique<SessionFixture>(options);
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        local = session->CreatePlayer(1, 50000000.0);
        other = session->CreatePlayer(1, 50000000.0);
        session->Session().SetCurrentPlayer(local);
        company = session->FoundCompany(other, 5000000, "Traded Lines");
        gameWindow = CreateObject<GameWindow>();
        gptWindowManager->AddWindow(gameWindow, 1);
        // The short sale question is remembered beyond one panel. Without this call the dialog
        // count would depend on which tests ran earlier.
        W::ForgetWarnings();
        gameWindow->SetMode(W::kMode, -1);
    }
    void TearDown() override
    {
        // Taken down in reverse order: the window leaves its manager before either is destroyed,
        // and the session goes last.
        gptWindowManager->RemoveWindow(gameWindow);
        DestroyObject(gameWindow);
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    // Null when no panel is open or the open one is of another type.
    W* Panel() { return dynamic_cast<W*>(gameWindow->GetPanel()); }
    Player& Local() { return *gpdPlayerDB->GetPlayer(local); }
    void Press(int32_t id, uint32_t flags = 0)
    {
        UIEvent press = UIEvent::Make(kEventControlPressed, id, 0, 0, 0);
        press.flags = flags;
        // A failed assertion returns from this helper only; the calling test runs on.
        ASSERT_NE(Panel(), nullptr);
        Panel()->HandleEvent(press);
    }

    std::unique_ptr<SessionFixture> session;
    GameWindow* gameWindow = nullptr;
    int32_t local = 0, other = 0, company = 0;
};

TEST_F(StockBuyWindowTest, ThePanelShowsTheLocalPlayersPortfolio)
{
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(W::GetOpen(), Panel());
    ASSERT_NE(W::GetShownPlayer(), nullptr);
    const int32_t shown = W::GetShownPlayer()->id;
    EXPECT_EQ(shown, local);
    gameWindow->SetMode(0, -1);
    EXPECT_EQ(W::GetOpen(), nullptr);
}

TEST_F(StockBuyWindowTest, TheSellBlockFollowsTheHolding)
{
    struct Case {
        int32_t holding;
        int32_t block;
    } cases[] = {{3000, 1000}, {6000, 5000}, {30000, 25000}};
    // The sell block is the largest of 1,000, 5,000 and 25,000 that the holding covers: 6,000
    // shares give 5,000.
    for (const Case& c : cases) {
        Local().SetHolding(company, c.holding);
        W::UpdateTradeBlocks(company);
        EXPECT_EQ(W::GetSellBlock(company), c.block) << c.holding;
    }
    EXPECT_EQ(W::GetSellBlock(40), 1000) << "an id without a slot trades 1,000";
    EXPECT_EQ(W::GetBuyBlock(-1), 1000);
}

TEST_F(StockBuyWindowTest, APressSellsTheBlockItsModifiersChoose)
{
    struct Case {
        uint32_t flags;
        int32_t sold;
    } cases[] = {{0, 1000}, {kFlagLeftShift, 5000}, {kFlagCtrl, 25000}};
    for (const Case& c : cases) {
        // The holding is put back each round, so every sale starts from 30,000 with a stored block
        // of 25,000. The rounds leave 29,000, 25,000 and 5,000.
        Local().SetHolding(company, 30000);
        W::UpdateTradeBlocks(company);
        Press(W::kFirstSellLink + company, c.flags);
        EXPECT_EQ(Local().GetHolding(company), 30000 - c.sold) << c.flags;
    }
}

TEST_F(StockBuyWindowTest, APressBuysAndTheCashPaysForIt)
{
    const double cash = Local().cash;
    W::UpdateTradeBlocks(company);
    Press(W::kFirstBuyLink + company);
    EXPECT_EQ(Local().GetHolding(company), 1000);
    const double after = Local().cash;
    EXPECT_LT(after, cash);
    // Read after the first purchase, so it is the block in force for the Ctrl press even if that
    // purchase changed it.
    const int32_t stored = W::GetBuyBlock(company);
    Press(W::kFirstBuyLink + company, kFlagCtrl);
    EXPECT_EQ(Local().GetHolding(company), 1000 + stored) << "Ctrl buys the block the row offered";
}

TEST_F(StockBuyWindowTest, TheFirstShortSaleAsksAndADeclineSellsNothing)
{
    // Without this check a holding of 0 below could mean a refused sale and not a declined
    // question.
    ASSERT_TRUE(Local().CanSellShares(company, 1, 1000, 0)) << "the fixture allows a short sale";
    session->Dialog().answer = kDialogButtonClosed;
    Press(W::kFirstSellLink + company);
    EXPECT_EQ(Local().GetHolding(company), 0);
    EXPECT_EQ(session->Dialog().shownCount, 1);
    Press(W::kFirstSellLink + company);
    EXPECT_EQ(session->Dialog().shownCount, 1) << "asked once a run, even when declined";
    EXPECT_EQ(Local().GetHolding(company), -1000);
}

TEST_F(StockBuyWindowTest, SelectingACompanyOpensItsDetailAndTheSameLinkClosesIt)
{
    W::SelectCompany(-1); // the selection outlives the panel
    Press(W::kFirstSelectLink + company);
    // The link carries the company id, while the selection is kept as an index into the company
    // database.
    EXPECT_EQ(W::GetSelectedIndex(), gpdCompanyDB->GetCompanyIndex(company));
    Press(W::kFirstSelectLink + company);
    EXPECT_EQ(W::GetSelectedIndex(), -1);
    W::SelectCompany(5);
    EXPECT_EQ(W::GetSelectedIndex(), -1) << "an index past the active companies selects none";
}

TEST_F(StockBuyWindowTest, ThePerformRepliesTradeAsTheGamesOwnHandlerDoes)
{
    // Two players in the same position: one trades through the panel's reply, the other through
    // the game's default handling of the same reply.
    const int32_t twin = session->CreatePlayer(1, 50000000.0);
    for (const bool buying : {true, false}) {
        Player& a = Local();
        Player& b = *gpdPlayerDB->GetPlayer(twin);
        a.SetHolding(company, 12000);
        b.SetHolding(company, 12000);
        // Both players are reset each round, since the purchase of the first round has changed
        // their holdings and cash.
        a.cash = b.cash = 50000000.0;
        // Taken before the trade, because the trade changes the holding.
        const int32_t lot = a.GetTradeLotSize(company, buying ? 1 : 0);
        if (buying)
            ApplyBuySharesMessage(local, company);
        else
            ApplySellSharesMessage(local, company);
        GameHost plain;
        plain.ApplyShareTrade(twin, company, buying);
        EXPECT_EQ(a.GetHolding(company), 12000 + (buying ? lot : -lot));
        // Guards against a lot of 0, with which the other two checks would pass although nothing
        // was traded.
        EXPECT_NE(a.GetHolding(company), 12000);
        EXPECT_EQ(a.GetHolding(company), b.GetHolding(company)) << buying;
    }
}

} // namespace
