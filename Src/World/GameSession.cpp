// Stand-in for the game session: no game can be started yet, so gptGameSession stays null.
#include "World/GameSession.h"

GameSession* gptGameSession = nullptr;

int32_t GameSession::FrameStep()
{
    return 1;
}

bool GameSession::IsLocalInputAllowed() const
{
    return true;
}
