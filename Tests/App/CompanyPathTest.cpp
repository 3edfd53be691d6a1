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
#include "Support/ScriptedDialogs.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Interface/Tutorial.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kBondQuestionText = 968;

void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    if (d.step <= 6)
        return DriveCompanyFounding();
    switch (d.step) {
    case 7: // the company's panel; the finance pane
        if (CompanyDetailWindow::GetOpen() && gptGameSession->GetCurrentCompany() && d.frames >= 20) {
            ScriptNote(std::string("tutorial ") + (IsTutorialActive() ? "on" : "off"));
            ScriptNote("founded " + std::string(gptGameSession->GetCurrentCompany()->name));
            NoteCash("cash before");
            ScriptShot("panel");
            if (!ClickControlOf(CompanyDetailWindow::GetOpen(), CompanyDetailWindow::kFirstTab + 1))
                return FailScript("no finance tab");
            NextStep();
        } else if (d.frames > 300) {
            FailScript("no panel");
        }
        break;
    case 8:
        if (d.frames == 20) {
            ScriptNote("pane " + std::to_string(CompanyDetailWindow::GetPane()));
            ScriptShot("finance");
            if (!ClickControlOf(CompanyDetailWindow::GetOpen(), CompanyDetailWindow::kIssueBond))
                return FailScript("no bond button");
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
            FailScript("no bond question");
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

TEST(CompanyPathTest, AFoundedCompanysCashDisplayRisesWithABond)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    ASSERT_TRUE(RanToItsEnd(run));
    for (const char* failure : {"a company at the start", "no own-company button", "no question", "no start dialog",
                                "no panel", "no finance tab", "no bond button", "no bond question"})
        ASSERT_EQ(log.find(failure), std::string::npos) << log;
    ASSERT_NE(log.find("founded "), std::string::npos) << log;
    const std::string before = NotedValue(log, "cash before");
    const std::string after = NotedValue(log, "cash after");
    EXPECT_FALSE(before.empty()) << log;
    EXPECT_NE(before, "none") << log;
    EXPECT_NE(before, after) << "the bond's money shows in the cash display\n" << log;
}

} // namespace
