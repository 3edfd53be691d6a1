/*
 * Accepts each save with result 0 and copies the header and year at that moment, so later changes
 * to the session do not alter them.
 */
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

int32_t RecordingSavedGames::Save(GameSession& session, const char* name, int32_t flags)
{
    ++saveCount;
    lastName = name ? name : "";
    lastHeader = session.scenarioArea.header;
    lastFlags = flags;
    lastSaveYear = session.block.date.year;
    return 0;
}
