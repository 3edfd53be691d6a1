// The game's own answers to the tutorial's questions: the player's company, the track and
// stations laid, the camera, the map arrows and the windows the steps lead through.
#include "Interface/Tutorial.h"

#include "Economy/BuildingDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/LedgerWindow.h"
#include "Interface/StockBuyWindow.h"
#include "Rail/TrackDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/TutorialPointers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// File kind that LoadSecondMap sets on the game host just for the load; the kind goes back to 0
// afterwards.
constexpr int32_t kTutorialFileKind = 2;
constexpr int32_t kScreenSetup = 2;

Company* PlayerCompany()
{
    return gptGameSession ? gptGameSession->GetCurrentCompany() : nullptr;
}

// Position 1 is the second entry, so a database with fewer than two companies gives null before
// IdAt is asked for that position.
Company* SecondCompany()
{
    if (!gpdCompanyDB || gpdCompanyDB->Count() < 2)
        return nullptr;
    return gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(1, 0));
}

} // namespace

bool TutorialGame::HasCompany()
{
    return PlayerCompany() != nullptr;
}

std::string TutorialGame::CompanyName()
{
    const Company* company = PlayerCompany();
    // strnlen stops at the end of the array, so a name that fills it without a terminating zero is
    // not read past its end.
    return company ? std::string(company->name, strnlen(company->name, sizeof company->name)) : "";
}

// Without a company this gives 0, unlike SecondCompanyLogo with its -1, so HasCompany has to tell
// a missing company from logo 0.
int32_t TutorialGame::CompanyLogo()
{
    const Company* company = PlayerCompany();
    return company ? company->logo : 0;
}

void TutorialGame::SetCompanyNameAndLogo(const char* name, int32_t logo)
{
    Company* company = PlayerCompany();
    if (!company)
        return;
    // At most 50 bytes of the name are copied, fewer if the array is smaller, and snprintf always
    // ends the result with a zero. The name must not be null.
    std::snprintf(company->name, sizeof company->name, "%.50s", name);
    company->logo = logo;
}

int32_t TutorialGame::SecondCompanyLogo()
{
    const Company* company = SecondCompany();
    return company ? company->logo : -1;
}

void TutorialGame::SetSecondCompanyLogo(int32_t logo)
{
    if (Company* company = SecondCompany())
        company->logo = logo;
}

bool TutorialGame::IsLedgerOpen()
{
    // The leading :: picks the free function; without it the name would find this member and the
    // call would recurse without end.
    return ::IsLedgerOpen();
}

bool TutorialGame::StockWindowHasCompany()
{
    // Index 0 is a valid selection; only a negative index counts as no company.
    return StockBuyWindow::GetOpen() && StockBuyWindow::GetSelectedIndex() >= 0;
}

bool TutorialGame::ModalRunning()
{
    return gptWindowManager && gptWindowManager->GetModalDepth() > 0;
}

bool TutorialGame::TrackNear(float x, float y, float radius)
{
    return gpdTrackDB && gpdTrackDB->FindPieceNear(x, y, 0, radius, 0, 0, 0) > 0;
}

int32_t TutorialGame::StationBuildings()
{
    return gpdBuildingDB ? gpdBuildingDB->CountTrainStationBuildings() : 0;
}

int32_t TutorialGame::StationsOfKind3()
{
    return gpdBuildingDB ? gpdBuildingDB->CountStationKind3() : 0;
}

int32_t TutorialGame::StationsOfKind4()
{
    return gpdBuildingDB ? gpdBuildingDB->CountStationKind4() : 0;
}

int32_t TutorialGame::StationAddOns()
{
    return gpdBuildingDB ? gpdBuildingDB->CountPlainAddOns() : 0;
}

float TutorialGame::CameraDistance()
{
    return gptGameCamera ? gptGameCamera->GetDistance() : 0.0f;
}

void TutorialGame::MoveCamera(float x, float y)
{
    if (gptGameCamera)
        gptGameCamera->MoveToCell(x, y);
}

void TutorialGame::BoundCameraDistance(float minimum, float maximum)
{
    if (!gptGameCamera)
        return;
    const float distance = gptGameCamera->GetDistance();
    // Clamps the current distance: with bounds 10 and 20, 25 becomes 20, 5 becomes 10 and 15
    // stays. If the minimum exceeds the maximum, the maximum wins.
    gptGameCamera->SetDistance(std::min(std::max(distance, minimum), maximum));
}

void TutorialGame::PlaceArrow(int32_t slot, int32_t style, float x, float y, float height)
{
    PlaceTutorialPointer(slot, style, x, y, height);
}

void TutorialGame::RemoveArrows()
{
    RemoveTutorialPointers();
}

bool TutorialGame::LoadSecondMap()
{
    if (!gptGameSession)
        return false;
    GetGameHost().SetFileKind(kTutorialFileKind);
    int32_t result = 0;
    // The outcome is kept in a local so that the file kind is reset below whether the load
    // succeeded or failed.
    const bool loaded = gptGameSession->LoadGameFile("Tutorial_2.gmp", 4, &result) != 0;
    GetGameHost().SetFileKind(0);
    return loaded;
}

void TutorialGame::LeaveToSetup()
{
    if (gptGameWindow)
        gptGameWindow->SetMode(0, -1);
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, kScreenSetup, 0, 0);
}

void TutorialGame::SetTutorialWeather(bool)
{
    if (gptGameSession)
        gptGameSession->UpdateWeatherLight();
}
