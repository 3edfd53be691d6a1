// Stand-in: the lock-step execution comes with its own work. Until then a tick-stamped command runs
// when it arrives, no stamp is taken, and the answers the world's clock reads come from plain
// fields.
#include "Network/MultiplayerSession.h"

int32_t MultiplayerSession::QueueForTick(int32_t, uint8_t*, int32_t, const NetPlayerInfo&)
{
    return 0;
}

int32_t MultiplayerSession::TakeStamp()
{
    return 0;
}

void MultiplayerSession::FlushTickMap(uint32_t) {}

bool MultiplayerSession::AllPlayersReady()
{
    return true;
}

bool MultiplayerSession::CanHostAdvanceDay()
{
    return hostDayConfirmed != 0;
}

void MultiplayerSession::ExecuteDueMessages()
{
    ++dueMessageRuns;
}

void MultiplayerSession::SendSyncChecksums() {}

void MultiplayerSession::SendCityGrowth() {}
