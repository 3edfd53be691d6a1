// The whole program on a copy of the assembled game folder, run headless in a child process and
// driven only by synthetic window-system input: in the first sample scenario the own-company
// button asks whether to start a company, OK opens the start-company dialog, OK there founds the
// company and its panel opens with the cash display showing its cash; on the finance pane "Issue
// bond" asks with the amount, and OK raises the cash the display shows.
#include "App/Application.h"
#include "Economy/Company.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/GameWindow.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Interface/Tutorial.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kAskToStartText = 3021;
constexpr int32_t kStartDialogText = 574;
constexpr int32_t kBondQuestionText = 968;

// The texts of the open message dialogs.
std::string OpenDialogs()
{
    std::string texts;
    for (Window* window = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; window; window = window->below)
        if (auto* dialog = dynamic_cast<MessageDialog*>(window))
            texts += std::string(" <") + dialog->GetText() + ">";
    return texts;
}

void NoteCash(const char* what)
{
    const auto* cash = gptGameWindow ? dynamic_cast<const Button*>(gptGameWindow->FindControl(GameWindow::kCashDisplay))
                                     : nullptr;
    ScriptNote(std::string(what) + " [" + (cash && cash->GetCaption() ? cash->GetCaption() : "none") + "]");
}

void Fail(const char* what)
{
    ScriptNote(what);
    FinishScript();
}

void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    switch (d.step) {
    case 4: // the game; no company yet
        if (gptApplication->currentScreen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady() &&
            d.frames >= 40) {
            if (gptGameSession->GetCurrentCompany())
                return Fail("a company at the start");
            ScriptNote("mode at start " + std::to_string(gptGameWindow->GetMode()));
            if (!ClickControlOf(gptGameWindow, GameWindow::kOwnCompanyButton))
                return Fail("no own-company button");
            NextStep();
        }
        break;
    case 5: // the question whether to start one
        if (d.frames == 2 || d.frames == 60)
            ScriptNote("frame " + std::to_string(d.frames) + " mode " + std::to_string(gptGameWindow->GetMode()) +
                       " dialog " + std::to_string(IsMessageDialogOpen() ? 1 : 0));
        if (MessageDialog* dialog = DialogShowing(kAskToStartText); dialog && d.frames >= 5) {
            ScriptShot("question");
            ClickControlOf(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
 ScriptNote("dialogs:" + OpenDialogs());
            ScriptNote("mode " + std::to_string(gptGameWindow ? gptGameWindow->GetMode() : -1));
            Fail("no question");
        }
        break;
    case 6: // the start-company dialog with its sliders
        if (MessageDialog* dialog = DialogShowing(kStartDialogText); dialog && d.frames >= 10) {
            ScriptShot("start dialog");
            ClickControlOf(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
            Fail("no start dialog");
        }
        break;
    case 7: // the company's panel; the finance pane
        if (CompanyDetailWindow::GetOpen() && gptGameSession->GetCurrentCompany() && d.frames >= 20) {
            ScriptNote(std::string("tutorial ") + (IsTutorialActive() ? "on" : "off"));
            ScriptNote("founded " + std::string(gptGameSession->GetCurrentCompany()->name));
            NoteCash("cash before");
            ScriptShot("panel");
            if (!ClickControlOf(CompanyDetailWindow::GetOpen(), CompanyDetailWindow::kFirstTab + 1))
                return Fail("no finance tab");
            NextStep();
        } else if (d.frames > 300) {
            Fail("no panel");
        }
        break;
    case 8:
        if (d.frames == 20) {
            ScriptNote("pane " + std::to_string(CompanyDetailWindow::GetPane()));
            ScriptShot("finance");
            if (!ClickControlOf(CompanyDetailWindow::GetOpen(), CompanyDetailWindow::kIssueBond))
                return Fail("no bond button");
            NextStep();
        }
        break;
    case 9: // the bond's question with its amount
        if (MessageDialog* dialog = DialogShowing(kBondQuestionText); dialog && d.frames >= 10) {
            ScriptShot("bond question");
            ClickControlOf(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
            ScriptNote("dialogs:" + OpenDialogs());
            Fail("no bond question");
        }
        break;
    case 10:
        if (d.frames >= 30) {
            NoteCash("cash after");
            ScriptShot("after bond");
            FinishScript();
        }
        break;
    default:
        break;
    }
}

std::string Noted(const std::string& log, const std::string& what)
{
    const size_t at = log.find(what + " [");
    if (at == std::string::npos)
        return "";
    const size_t start = at + what.size() + 2;
    return log.substr(start, log.find(']', start) - start);
}

TEST(CompanyPathTest, AFoundedCompanysCashDisplayRisesWithABond)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    EXPECT_TRUE(WIFEXITED(run.status)) << "status " << run.status << "\n" << log;
    ASSERT_NE(log.find("done"), std::string::npos) << "the path stopped after:\n" << log;
    for (const char* failure : {"a company at the start", "no own-company button", "no question", "no start dialog",
                                "no panel", "no finance tab", "no bond button", "no bond question"})
        ASSERT_EQ(log.find(failure), std::string::npos) << log;
    ASSERT_NE(log.find("founded "), std::string::npos) << log;
    const std::string before = Noted(log, "cash before");
    const std::string after = Noted(log, "cash after");
    EXPECT_FALSE(before.empty()) << log;
    EXPECT_NE(before, "none") << log;
    EXPECT_NE(before, after) << "the bond's money shows in the cash display\n" << log;
}

} // namespace
