// The world's handlers of the multiplayer messages, registered for each session.
#include "World/GameMessages.h"

void RegisterWorldMessages(MultiplayerSession& session)
{
    RegisterGameCommandHandlers(session);
    RegisterTrackCommandHandlers(session);
    RegisterCityGrowthHandlers(session);
    RegisterGameCommandStandIns(session);
    RegisterGameStartHandlers(session);
    RegisterSyncProviders(session);
}
