// The whole program on a copy of the assembled game folder, run headless in a child process: on
// the first sample scenario a company is founded, the track button opens the track-laying panel,
// a drag over the 3D view lays a run and the cash display falls, and the station button's panel
// places a station beside the run. The child notes what it saw and writes a screenshot at each
// step; the run must change the picture.
#include "App/Application.h"
#include "Economy/Building.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingTypeDB.h"
#include "World/WorldMap.h"
#include "Economy/Company.h"
#include "Economy/Player.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/StationPlaceWindow.h"
#include "Interface/TrackLayWindow.h"
#include "Network/CommandRecords.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Rail/TrackDB.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameCamera.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Path {
    std::string cashBefore;
    int32_t buildingsBefore = 0;
    int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
    double cashBeforeValue = 0.0;
    bool placed = false;
};
Path gPath;

std::string CashDisplay()
{
    Window* window = gptApplication ? gptApplication->screenWindow : nullptr;
    const auto* cash = dynamic_cast<const Button*>(window ? window->FindControl(GameWindow::kCashDisplay) : nullptr);
    return cash && cash->GetCaption() ? cash->GetCaption() : "";
}

int32_t BuiltTrackPieces()
{
    int32_t count = 0;
    for (int32_t n = 0; gpdTrackDB && n < gpdTrackDB->Count(); ++n) {
        const TrackPiece* piece = gpdTrackDB->GetPiece(gpdTrackDB->IdAt(n, 0));
        count += piece && piece->buildState != kTrackProvisional ? 1 : 0;
    }
    return count;
}

// The built buildings of the local company (a placing ghost is not built).
int32_t OwnBuiltBuildings()
{
    int32_t count = 0;
    const int32_t company = gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
    for (int32_t n = 0; gpdBuildingDB && n < gpdBuildingDB->Count(); ++n) {
        const Building* building = gpdBuildingDB->GetBuilding(gpdBuildingDB->IdAt(n, 0));
        count += building && building->IsBuilt() && building->ownerCompany == company ? 1 : 0;
    }
    return count;
}

// The local player founds a company as the start-company dialog has it founded.
bool FoundOwnCompany()
{
    Player* player = gptGameSession ? gptGameSession->GetCurrentPlayer() : nullptr;
    if (!player)
        return false;
    SStartCompanyRequest request = {};
    request.founderId = player->id;
    request.logo = 3;
    request.investment = 200000;
    request.capital = 2000000;
    std::strncpy(request.name, "Path Lines", sizeof request.name - 1);
    const int32_t id = GameCommands::FoundCompany(request, *player);
    gptGameSession->SetCurrentPlayer(player->id);

    return id != 0 && gptGameSession->GetCurrentCompanyId() == id;
}

// The camera over a dry, gently rising strip of land (16 x 7 cells without water or a steep rise), looking straight along it from close by; false when the map has none.
bool LookAtOpenLand()
{
    const WorldMap* map = gptGameMap;
    if (!map || !gptGameCamera)
        return false;
    for (int32_t y = 8; y + 8 < map->GetCellsY(); y += 3)
        for (int32_t x = 8; x + 20 < map->GetCellsX(); x += 3) {
            bool open = true;
            const float base = map->GetVertexHeight(x, y);
            for (int32_t dy = -3; dy <= 3 && open; ++dy)
                for (int32_t dx = 0; dx < 16 && open; ++dx) {
                    open = !map->IsWaterCell(x + dx, y + dy) && std::fabs(map->GetVertexHeight(x + dx, y + dy) - base) < 30.0f;
                }
            if (!open)
                continue;
            float heading = 0.0f, pitch = 0.0f;
            gptGameCamera->GetAngles(heading, pitch);
            gptGameCamera->SetView(heading, pitch, 900.0f);
            gptGameCamera->MoveTargetTo(float(x + 8) * 92.0f, base, float(y) * 92.0f);
            char line[64];
            std::snprintf(line, sizeof line, "open land at %d %d", x, y);
            ScriptNote(line);
            return true;
        }
    return false;
}

// The pixel of a point of the 3D view (fractions of its size).
void ViewPoint(float fx, float fy, int32_t& x, int32_t& y)
{
    if (!ControlPoint(GameWindow::kViewId, fx, fy, x, y)) {
        x = int32_t(fx * float(GfxFrameWidth()));
        y = int32_t(fy * float(GfxFrameHeight()) * 0.8f);
    }
}

// A drag with the left button from one pixel to another over `frames` frames, the pointer first
// resting at the start; true when the button is let go.
bool DriveDrag(const ScriptState& d, const Path& p)
{
    if (d.frames <= 10) {
        PlatformQueuePointerMotion(p.fromX + (d.frames & 1), p.fromY, 1, 0);
        return false;
    }
    if (d.frames == 12) {
        if (const TrackLayWindow* panel = TrackLayWindow::GetOpen())
            ScriptNote("hovered piece " + std::to_string(panel->GetHoveredPiece()));
        PlatformQueueButton(true, kPlatformButtonLeft, p.fromX, p.fromY);
        return false;
    }
    if (d.frames > 12 && d.frames <= 32) {
        const int32_t t = d.frames - 12;
        PlatformQueuePointerMotion(p.fromX + (p.toX - p.fromX) * t / 20, p.fromY + (p.toY - p.fromY) * t / 20,
                                   (p.toX - p.fromX) / 20, 0);
        return false;
    }
    if (d.frames == 34) {
        if (const TrackLayWindow* panel = TrackLayWindow::GetOpen()) {
            char line[200];
            std::snprintf(line, sizeof line, "dragging %s, %d pieces, run cost %.0f, help [%s]", panel->IsDragging() ? "yes" : "no",
                          gpdTrackDB->Count(), double(gpdTrackDB->laying.runCost),
                          gptWindowManager ? gptWindowManager->GetHelpText() : "");
            ScriptNote(line);
        }
        PlatformQueueButton(false, kPlatformButtonLeft, p.toX, p.toY);
        return true;
    }
    return false;
}

void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    Path& p = gPath;
    char line[400];
    switch (d.step) {
    case 4:
        if (gptApplication->currentScreen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady() &&
            d.frames >= 40) {
            gptGameSession->SetGameSpeed(0, 0, 0);
            ScriptNote(FoundOwnCompany() ? "company founded" : "no company");
            NextStep();
        }
        break;
    case 5:
        if (d.frames == 1 && !LookAtOpenLand())
            ScriptNote("no open land");
        if (d.frames == 10) {
            ScriptShot("before");
            p.cashBefore = CashDisplay();
            if (const Company* company = gptGameSession->GetCurrentCompany())
                p.cashBeforeValue = company->GetCash();
            ClickControl(2011);
        }
        if (d.frames == 20) {
            ScriptNote(TrackLayWindow::GetOpen() ? "track panel" : "no track panel");
            ViewPoint(0.38f, 0.50f, p.fromX, p.fromY);
            ViewPoint(0.62f, 0.50f, p.toX, p.toY);
            NextStep();
        }
        break;
    case 6:
        if (DriveDrag(d, p))
            NextStep();
        break;
    case 7:
        if (d.frames == 30) {
            ScriptShot("track");
            std::snprintf(line, sizeof line, "track laid %d", BuiltTrackPieces());
            ScriptNote(line);
            ScriptNote("cash from [" + p.cashBefore + "] to [" + CashDisplay() + "]");
            if (const Company* company = gptGameSession->GetCurrentCompany()) {
                std::snprintf(line, sizeof line, "cash value %.0f to %.0f", p.cashBeforeValue, company->GetCash());
                ScriptNote(line);
            }
            ClickControl(2012);
        }
        if (d.frames == 40) {
            ScriptNote(StationPlaceWindow::GetOpen() ? "station panel" : "no station panel");
            p.buildingsBefore = OwnBuiltBuildings();
            // Beside the middle of the run.
            ViewPoint(0.51f, 0.59f, p.fromX, p.fromY);
            NextStep();
        }
        break;
    case 8: {
        // The player tries spots beside the run until the ghost says it can stand there.
        constexpr int32_t kFramesPerSpot = 12, kColumns = 6, kRows = 5;
        const int32_t spot = d.frames / kFramesPerSpot, frame = d.frames % kFramesPerSpot;
        if (spot >= kColumns * kRows || p.placed) {
            if (frame == 0 && p.placed) {
                ScriptShot("station");
                std::snprintf(line, sizeof line, "buildings %d to %d", p.buildingsBefore, OwnBuiltBuildings());
                ScriptNote(line);
                NextStep();
            } else if (!p.placed) {
                ScriptNote("no spot for the station");
                NextStep();
            }
            break;
        }
        // Near the run first (the middle rows), then further out.
        static const float kRowY[kRows] = {0.58f, 0.50f, 0.66f, 0.42f, 0.74f};
        ViewPoint(0.15f + 0.14f * float(spot % kColumns), kRowY[spot / kColumns], p.fromX, p.fromY);
        if (frame < 8)
            PlatformQueuePointerMotion(p.fromX + (frame & 1), p.fromY, 1, 0);
        if (frame == 9) {
            const std::string help = gptWindowManager ? gptWindowManager->GetHelpText() : "";
            ScriptNote("spot " + std::to_string(spot) + ": " + help);
            if (help == GetText(667)) {
                PlatformQueueButton(true, kPlatformButtonLeft, p.fromX, p.fromY);
                PlatformQueueButton(false, kPlatformButtonLeft, p.fromX, p.fromY);
                p.placed = true;
            }
        }
        break;
    }
    case 9: FinishScript(); break;
    default: break;
    }
}

TgaPicture ReadShot(const TempFolder& folder, const char* name)
{
    return ReadTgaPicture(folder.Read(std::string(name) + ".tga"));
}

TEST(TrackLayPathTest, ACompanyLaysARunWithTheMouseAndPaysForItThenPlacesAStation)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    EXPECT_TRUE(RanToItsEnd(run));
    ASSERT_NE(log.find("company founded"), std::string::npos) << log;
    EXPECT_NE(log.find("track panel"), std::string::npos) << log;
    int32_t laid = 0;
    const size_t at = log.find("track laid ");
    ASSERT_NE(at, std::string::npos) << log;
    std::sscanf(log.c_str() + at, "track laid %d", &laid);
    EXPECT_GT(laid, 2) << log;
    const size_t cash = log.find("cash from [");
    ASSERT_NE(cash, std::string::npos) << log;
    const std::string cashLine = log.substr(cash, log.find('\n', cash) - cash);
    const size_t middle = cashLine.find("] to [");
    EXPECT_NE(cashLine.substr(11, middle - 11), cashLine.substr(middle + 6, cashLine.size() - middle - 7))
        << "the cash display did not change: " << cashLine;
    EXPECT_GT(ChangedShare(ReadShot(copy, "before"), ReadShot(copy, "track")), 0.001) << "the run is not seen";
    EXPECT_NE(log.find("station panel"), std::string::npos) << log;
    int32_t before = 0, after = 0;
    const size_t b = log.find("buildings ");
    ASSERT_NE(b, std::string::npos) << log;
    std::sscanf(log.c_str() + b, "buildings %d to %d", &before, &after);
    EXPECT_GT(after, before) << "no station was placed\n" << log;
}

} // namespace
