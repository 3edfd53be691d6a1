// The whole program on a copy of the assembled game folder, run headless in a child process and
// driven only by synthetic window-system input: from the setup screen into the campaign, whose
// current scenario pressed twice within 500 ms opens its map in the game window; and into the
// first tutorial, through its first panels by their "Next" link, the company list button it asks
// for (another button refused) and the company list's new-company row.
#include "App/Application.h"
#include "Engine/UI/Window.h"
#include "Interface/GameWindow.h"
#include "Interface/ScreenWindows.h"
#include "Interface/Tutorial.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kScreenCampaign = 7;

bool InGame()
{
    return gptApplication->currentScreen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady();
}

// A left click on a control of the tutorial's window.
bool ClickTutorialControl(int32_t id)
{
    int32_t px = 0, py = 0;
    if (!ControlPoint(GetTutorialWindow(), id, 0.5f, 0.5f, px, py))
        return false;
    PlatformQueuePointerMotion(px, py, 0, 0);
    PlatformQueueButton(true, kPlatformButtonLeft, px, py);
    PlatformQueueButton(false, kPlatformButtonLeft, px, py);
    return true;
}

void DriveCampaign()
{
    gScript.ownStepsFrom = 2;
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    switch (d.step) {
    case 2: // the play page: the campaign at the normal level
        if (SetupPage() == 2 && d.frames >= 3) {
            ClickControl(3902);
            NextStep();
        }
        break;
    case 3: // the rooms: the current scenario pressed, and again at the next frame
        if (gptApplication->currentScreen == kScreenCampaign && d.frames >= 10) {
            if (d.frames == 10) {
                ScriptShot("campaign");
                const CampaignWindow* campaign = CampaignWindow::GetOpen();
                ScriptNote("room " + std::to_string(campaign ? campaign->GetRoom() : -1));
                ClickControl(CampaignWindow::kFirstScenario + (gptGameSetup ? gptGameSetup->GetCampaignPosition() : 0));
            } else if (d.frames == 11) {
                ClickControl(CampaignWindow::kFirstScenario + (gptGameSetup ? gptGameSetup->GetCampaignPosition() : 0));
                NextStep();
            }
        }
        break;
    case 4: // the scenario's map in the game window
        if (InGame() && d.frames >= 20) {
            char name[51];
            gptGameSetup->CopyFileName(name);
            ScriptNote(std::string("in game ") + name);
            ScriptShot("game");
            FinishScript();
        }
        break;
    default:
        break;
    }
}

void DriveTutorial()
{
    gScript.ownStepsFrom = 2;
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    switch (d.step) {
    case 2: // back to the first page, on to the tutorials
        if (SetupPage() == 2 && d.frames >= 3) {
            ClickControl(3012);
            NextStep();
        }
        break;
    case 3:
        if (SetupPage() == 1 && d.frames >= 3) {
            ClickControl(3100);
            NextStep();
        }
        break;
    case 4:
        if (SetupPage() == 17 && d.frames >= 3) {
            ClickControl(3951);
            NextStep();
        }
        break;
    case 5: // the first panels: "Next" until the step that asks for the company list
        if (InGame() && IsTutorialActive() && d.frames >= 20 && d.frames % 10 == 0) {
            if (d.frames == 20) {
                ScriptNote("tutorial step " + std::to_string(GetTutorialStep()));
                ScriptShot("tutorial");
            }
            if (GetTutorialStep() == 50) {
                ScriptNote("at the company list step");
                ClickControl(GameWindow::kTrackButton);
                NextStep();
            } else if (!ClickTutorialControl(51102)) {
                ScriptNote("no next link at step " + std::to_string(GetTutorialStep()));
            }
        }
        if (d.frames > 600)
            FinishScript();
        break;
    case 6: // the track button was refused: the step stays; the dialog closes at a key
        if (d.frames == 20) {
            ScriptNote("after another button: step " + std::to_string(GetTutorialStep()));
            TapKey(0x0D);
        }
        if (d.frames == 40) {
            ClickControl(GameWindow::kCompanyListButton);
            NextStep();
        }
        break;
    case 7:
        if (d.frames == 30) {
            ScriptNote("after the company list button: step " + std::to_string(GetTutorialStep()));
            ScriptShot("company list");
            FinishScript();
        }
        break;
    default:
        break;
    }
}

TEST(CampaignPathTest, TheCurrentScenarioPressedTwiceOpensItsMap)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveCampaign);
    EXPECT_TRUE(RanToItsEnd(run));
    EXPECT_NE(run.log.find("room 0"), std::string::npos) << "the first visit shows the first room:\n" << run.log;
    EXPECT_NE(run.log.find("in game c Go West!.gmp"), std::string::npos) << run.log;
    const TgaPicture campaign = ReadTgaPicture(copy.Read("campaign.tga"));
    const TgaPicture game = ReadTgaPicture(copy.Read("game.tga"));
    ASSERT_GT(campaign.width, 0) << run.log;
    ASSERT_GT(game.width, 0) << run.log;
    EXPECT_GT(CountDistinctColours(campaign), 8u) << "the campaign screen is blank";
    EXPECT_EQ(campaign.width, 640) << "the campaign runs at 640 x 480";
    EXPECT_EQ(campaign.height, 480);
    EXPECT_NE(game.width, 640) << "the game's own display mode comes back";
    EXPECT_GT(CountDistinctColours(game), 8u) << "the game window is blank";
}

TEST(CampaignPathTest, TheFirstTutorialLeadsThroughItsPanelsAndRefusesOtherButtons)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveTutorial);
    EXPECT_TRUE(RanToItsEnd(run));
    EXPECT_NE(run.log.find("tutorial step 10"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("at the company list step"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("after another button: step 50"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("after the company list button: step 60"), std::string::npos) << run.log;
    const TgaPicture tutorial = ReadTgaPicture(copy.Read("tutorial.tga"));
    ASSERT_GT(tutorial.width, 0) << run.log;
    EXPECT_GT(CountDistinctColours(tutorial), 8u);
}

} // namespace
