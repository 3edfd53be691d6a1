// The start of a multiplayer game once every machine has built its world: each tells the others
// (message 101); a client waits for the seat the host gives it (message 85), the host for every
// machine's report. A player who leaves meanwhile is waited for no longer; a client whose host is
// gone goes back to the setup screen.
#include "World/GameSession.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/TickClock.h"
#include "Engine/UI/WindowManager.h"
#include "Network/MultiplayerSession.h"
#include "Platform/Os/Os.h"

namespace {

constexpr int32_t kHelpPriority = 3;
constexpr uint32_t kWaitStepMs = 5;
// A change of host leaves the table without one for a moment; only a longer absence ends the wait.
constexpr int32_t kNoHostMs = 3000;

} // namespace

void GameSession::WaitForMultiplayerSeats()
{
    MultiplayerSession& session = *gptMultiplayerSession;
    GameMessage started;
    started.id = kMessageStarted;
    started.flags = kMessageFlagGuaranteed;
    session.Send(started);
    int32_t hostSeenMs = GetTickMs();
    for (;;) {
        if (session.IsHost()) {
            if (session.AllPlayersReady())
                break;
            if (gptWindowManager)
                gptWindowManager->SetHelpText(GetText(3615), kHelpPriority, 0);
        } else {
            if (session.GetAssignedPlayer() >= 0)
                break;
            if (session.HasHost()) {
                hostSeenMs = GetTickMs();
            } else if (GetTickMs() - hostSeenMs > kNoHostMs) {
                LogLine("Multiplayer: the host is gone before it gave this machine its seat");
                session.LeaveForSetup();
                return;
            }
            if (gptWindowManager)
                gptWindowManager->SetHelpText(GetText(3614), kHelpPriority, 0);
        }
        RunLoadingPump();
        if (session.Tick() == 0)
            return; // the network is gone: the session goes back to the setup screen
        OsSleep(kWaitStepMs);
    }
}
