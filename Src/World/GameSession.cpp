// Stand-in for the game session: no game is built and there is no company; Create only reports the
// loading steps of a build, so the loading screen shows its bar, and the speed with its pause is
// kept. The game session proper replaces it.
#include "World/GameSession.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Shell/AppSlots.h"
#include "Network/MultiplayerSession.h"

GameSession* gptGameSession = nullptr;

namespace {
// The steps a new game's build reports.
constexpr int32_t kBuildSteps = 212;
}

void GameSession::Create(int32_t, int32_t)
{
    for (int32_t step = 0; step < kBuildSteps; ++step) {
        ++giLoadProgressCounter;
        if (gpfnLoadingPump)
            gpfnLoadingPump();
    }
}

void GameSession::Destroy() {}

int32_t GameSession::FrameStep()
{
    return 1;
}

bool GameSession::IsMultiplayer() const
{
    return gptMultiplayerSession != nullptr;
}

bool GameSession::IsLocalInputAllowed() const
{
    return !IsMultiplayer() || multiplayerStarted;
}

void GameSession::SetSpeed(int32_t speed)
{
    mSpeed = speed;
    if (speed > 0)
        mLastSpeed = speed;
}

void GameSession::UpdateWeatherLight() {}

void GameSession::RefreshClock() {}

void GameSession::TogglePause()
{
    if (mSpeed == 0) {
        mSpeed = mLastSpeed > 0 ? mLastSpeed : 1;
    } else {
        mLastSpeed = mSpeed;
        mSpeed = 0;
    }
}

Company* GameSession::GetCurrentCompany() const
{
    return nullptr;
}
