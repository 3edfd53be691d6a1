// The whole program on a copy of the assembled game folder, run headless in a child process and
// driven only by synthetic window-system input: in the first sample scenario a company is founded
// through the own-company button, the stock button opens the stock market panel, a press on the
// company's buy link raises the player's holding, the ledger button opens the ledger on the
// company overview, and a press on its second tab turns the page to the list of companies.
#include "App/Application.h"
#include "Economy/Company.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/GameWindow.h"
#include "Interface/LedgerWindow.h"
#include "Interface/StockBuyWindow.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kMarginQuestionText = 658;

int32_t OwnHolding()
{
    const Company* company = gptGameSession ? gptGameSession->GetCurrentCompany() : nullptr;
    const Player* player = gpdPlayerDB && gptGameSession ? gpdPlayerDB->GetPlayer(gptGameSession->GetCurrentPlayerId())
                                                         : nullptr;
    return company && player ? player->GetHolding(company->id) : -1;
}

void NoteHolding(const char* what)
{
    ScriptNote(std::string(what) + " [" + std::to_string(OwnHolding()) + "]");
}

void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    if (d.step <= 6)
        return DriveCompanyFounding();
    switch (d.step) {
    case 7: // the company's panel: on to the stock market
        if (CompanyDetailWindow::GetOpen() && gptGameSession->GetCurrentCompany() && d.frames >= 20) {
            if (!ClickControlOf(gptGameWindow, GameWindow::kStockButton))
                return FailScript("no stock button");
            NextStep();
        } else if (d.frames > 300) {
            FailScript("no company founded");
        }
        break;
    case 8: { // the stock panel with the company's buy link
        StockBuyWindow* panel = StockBuyWindow::GetOpen();
        const int32_t link = StockBuyWindow::kFirstBuyLink + gptGameSession->GetCurrentCompany()->id;
        if (panel && panel->FindControl(link) && d.frames >= 20) {
            NoteHolding("holding before");
            ScriptShot("stock");
            ClickControlOf(panel, link);
            NextStep();
        } else if (d.frames > 300) {
            FailScript("no buy link");
        }
        break;
    }
    case 9: // a margin purchase asks first
        if (MessageDialog* dialog = DialogShowing(kMarginQuestionText)) {
            ClickControlOf(dialog, kDialogButtonFirst);
        } else if (d.frames >= 30) {
            NoteHolding("holding after");
            if (!ClickControlOf(gptGameWindow, GameWindow::kLedgerButton))
                return FailScript("no ledger button");
            NextStep();
        }
        break;
    case 10: // the ledger on the company overview
        if (LedgerWindow* ledger = LedgerWindow::GetOpen(); ledger && d.frames >= 20) {
            ScriptNote("ledger page " + std::to_string(ledger->GetPage()));
            ScriptShot("ledger");
            if (!ClickControlOf(ledger, LedgerWindow::kFirstTab + 1))
                return FailScript("no ledger tab");
            NextStep();
        } else if (d.frames > 300) {
            FailScript("no ledger");
        }
        break;
    case 11:
        if (d.frames >= 20) {
            if (LedgerWindow* ledger = LedgerWindow::GetOpen())
                ScriptNote("turned to page " + std::to_string(ledger->GetPage()));
            ScriptShot("ledger tab");
            TapKey(27);
            NextStep();
        }
        break;
    case 12:
        if (!LedgerWindow::GetOpen()) {
            ScriptNote("ledger closed");
            FinishScript();
        } else if (d.frames > 300) {
            FailScript("the ledger stays open");
        }
        break;
    default:
        break;
    }
}

TEST(LedgerPathTest, ABuyRaisesTheHoldingAndTheLedgersTabTurnsThePage)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    EXPECT_TRUE(RanToItsEnd(run));
    for (const char* failure : {"no own-company button", "no company founded", "no stock button", "no buy link",
                                "no ledger button", "no ledger", "no ledger tab", "the ledger stays open"})
        ASSERT_EQ(log.find(failure), std::string::npos) << log;
    const std::string before = NotedValue(log, "holding before");
    const std::string after = NotedValue(log, "holding after");
    ASSERT_FALSE(before.empty()) << log;
    EXPECT_NE(before, after) << "the buy link bought no shares\n" << log;
    EXPECT_NE(log.find("ledger page 1"), std::string::npos) << "the ledger opens on the company overview\n" << log;
    EXPECT_NE(log.find("turned to page 2"), std::string::npos) << log;
    EXPECT_GT(ChangedShare(ReadTgaPicture(copy.Read("ledger.tga")), ReadTgaPicture(copy.Read("ledger tab.tga"))), 0.01)
        << "the tab did not change the page";
    EXPECT_GT(ChangedShare(ReadTgaPicture(copy.Read("stock.tga")), ReadTgaPicture(copy.Read("ledger.tga"))), 0.05)
        << "the ledger does not show over the game";
}

} // namespace
