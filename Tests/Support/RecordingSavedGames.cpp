#include "Support/RecordingSavedGames.h"

#include "World/GameSession.h"

RecordingSavedGames::RecordingSavedGames()
{
    SetSavedGameWriter(this);
}

RecordingSavedGames::~RecordingSavedGames()
{
    SetSavedGameWriter(nullptr);
}

int32_t RecordingSavedGames::Save(GameSession& session, const char*, int32_t flags)
{
    ++saveCount;
    lastFlags = flags;
    lastSaveYear = session.block.date.year;
    return 0;
}
