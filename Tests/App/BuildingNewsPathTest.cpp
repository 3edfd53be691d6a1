// The whole program on a copy of the assembled game folder, run headless in a child process and
// driven by synthetic window-system input: in the first sample scenario a company is founded, the
// camera goes to an industry nobody owns, a click on it opens its detail panel, Buy asks its
// question and OK changes the cash the display shows; then a news item opens the newspaper, whose
// close button leads back to the game.
#include "App/Application.h"
#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Engine/Core/Language.h"
#include "Engine/Render/Scene.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BuildingDetailWindow.h"
#include "Interface/GameWindow.h"
#include "Interface/Newspaper.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedDialogs.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"

#include <gtest/gtest.h>


#include <cstring>
#include <string>

namespace {

constexpr int32_t kBuyQuestionText = 892;

int32_t gBuilding = 0;

// The question's text starts with the text's words before its first placeholder.
MessageDialog* DialogStartingLike(int32_t text)
{
    const std::string words = std::string(GetText(text)).substr(0, std::string(GetText(text)).find('%'));
    for (Window* window = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; window; window = window->below)
        if (auto* dialog = dynamic_cast<MessageDialog*>(window);
            dialog && !words.empty() && std::string(dialog->GetText()).rfind(words, 0) == 0)
            return dialog;
    return nullptr;
}

// A built industry nobody owns that a company may buy, with its world object; 0 none.
int32_t FindIndustry()
{
    for (int32_t n = 0; gpdBuildingDB && n < gpdBuildingDB->Count(); ++n) {
        Building* building = gpdBuildingDB->GetBuilding(gpdBuildingDB->IdAt(n, 0));
        const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
        if (building && type && type->IsIndustry() && type->purchasable && building->ownerCompany == 0 &&
            building->IsBuilt() && building->GetObject())
            return building->ownId;
    }
    return 0;
}

// The frame pixel of the building's middle; false when it is not on the screen.
bool BuildingPixel(int32_t& px, int32_t& py)
{
    Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(gBuilding) : nullptr;
    Scene* scene = GetWorldScene();
    if (!building || !building->GetObject() || !scene)
        return false;
    float x = 0, y = 0, z = 0, sx = 0, sy = 0;
    building->GetObject()->GetPosition(x, y, z);
    if (!scene->WorldToScreen(x, y + 20.0f, z, sx, sy, nullptr))
        return false;
    px = int32_t(sx * float(GfxFrameWidth()));
    py = int32_t(sy * float(GfxFrameHeight()));
    return true;
}

void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    if (d.step <= 6)
        return DriveCompanyFounding();
    switch (d.step) {
    case 7: // the company is founded: the camera goes to an industry
        if (gptGameSession->GetCurrentCompany() && d.frames >= 20) {
            gBuilding = FindIndustry();
            if (!gBuilding)
                return FailScript("no industry to buy");
            gptGameWindow->SetMode(0, -1);
            const Building* building = gpdBuildingDB->GetBuilding(gBuilding);
            gptGameCamera->MoveToCell(building->GetTileX(), building->GetTileY());
            NextStep();
        } else if (d.frames > 300) {
            FailScript("no company");
        }
        break;
    case 8: { // the pointer rests on the industry a moment before the click
        int32_t px = 0, py = 0;
        if (d.frames == 30 || d.frames == 40) {
            if (!BuildingPixel(px, py))
                return FailScript("the industry is not on the screen");
            PlatformQueuePointerMotion(px, py, 0, 0);
        }
        if (d.frames == 45) {
            ScriptShot("industry");
            BuildingPixel(px, py);
            ScriptNote("industry at " + std::to_string(px) + " " + std::to_string(py));
            ClickAt(px, py);
        } else if (BuildingDetailWindow::GetOpen() && d.frames > 45) {
            NextStep();
        } else if (d.frames > 200) {
            ScriptNote("mode " + std::to_string(gptGameWindow->GetMode()));
            FailScript("no building panel");
        }
        break;
    }
    case 9:
        if (d.frames == 20) {
            ScriptShot("building panel");
            NoteCash("cash before");
            if (!ClickControlOf(BuildingDetailWindow::GetOpen(), BuildingDetailWindow::kBuy))
                return FailScript("no buy button");
            NextStep();
        }
        break;
    case 10:
        if (MessageDialog* dialog = DialogStartingLike(kBuyQuestionText); dialog && d.frames >= 10) {
            ScriptShot("buy question");
            ClickControlOf(dialog, kDialogButtonFirst);
            NextStep();
        } else if (d.frames > 300) {
            FailScript("no buy question");
        }
        break;
    case 11:
        if (d.frames == 30) {
            NoteCash("cash after");
            const Building* building = gpdBuildingDB->GetBuilding(gBuilding);
            ScriptNote(building && building->ownerCompany == gptGameSession->GetCurrentCompanyId() ? "bought"
                                                                                                   : "not bought");
            ScriptShot("bought");
            gptMessageHistory->AddItem("Railroad buys an industry", "The company bought its first industry.", 1, 17);
            NextStep();
        }
        break;
    case 12:
        if (NewspaperWindow::IsOpen() && d.frames >= 10) {
            ScriptShot("newspaper");
            if (!ClickControlOf(NewspaperWindow::GetOpen(), NewspaperWindow::kClose))
                return FailScript("no close button");
            NextStep();
        } else if (d.frames > 600) {
            FailScript("no newspaper");
        }
        break;
    case 13:
        if (d.frames == 20) {
            ScriptNote(NewspaperWindow::IsOpen() ? "still open" : "back in the game");
            FinishScript();
        }
        break;
    default:
        break;
    }
}

TEST(BuildingNewsPathTest, ABoughtIndustryMovesTheCashAndTheNewspaperClosesBackToTheGame)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    ASSERT_TRUE(RanToItsEnd(run));
    for (const char* failure : {"no own-company button", "no question", "no start dialog", "no company",
                                "no industry to buy", "the industry is not on the screen", "no building panel",
                                "no buy button", "no buy question", "no newspaper", "no close button"})
        ASSERT_EQ(log.find(failure), std::string::npos) << log;
    EXPECT_NE(log.find("bought"), std::string::npos) << log;
    EXPECT_EQ(log.find("not bought"), std::string::npos) << log;
    const std::string before = NotedValue(log, "cash before");
    const std::string after = NotedValue(log, "cash after");
    EXPECT_FALSE(before.empty()) << log;
    EXPECT_NE(before, after) << "the price shows in the cash display\n" << log;
    EXPECT_NE(log.find("back in the game"), std::string::npos) << log;
}

} // namespace
