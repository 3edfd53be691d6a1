// Stand-in: saved games, editor maps, the new-map preparation and the win or lose screens come with
// their own parts. Loading and header reading find nothing; a save writes nothing; the end of the
// game is marked as handled without showing anything. The loading steps of the type files and the
// world that are not read yet are counted, so the loading bar fills as it will.
#include "World/GameSession.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "World/GameHost.h"
#include "World/SavedGameWriter.h"

namespace {
SavedGameWriter* gpSavedGameWriter = nullptr;
} // namespace

SavedGameWriter* GetSavedGameWriter()
{
    return gpSavedGameWriter;
}

void SetSavedGameWriter(SavedGameWriter* writer)
{
    gpSavedGameWriter = writer;
}

int32_t GameSession::SaveGameFile(const char* name, int32_t flags)
{
    if (gpSavedGameWriter)
        return gpSavedGameWriter->Save(*this, name, flags);
    return 0;
}

int32_t GameSession::LoadGameFile(const char*, int32_t, int32_t* result)
{
    if (result)
        *result = 0;
    return 0;
}

int32_t GameSession::ReadGameFileHeader(const char*, SGameHeader*)
{
    return 0;
}

void GameSession::PrepareNewMap(int32_t) {}

void GameSession::EndGame()
{
    block.outcomeHandled = 1;
}

void GameSession::CountPendingLoadSteps()
{
    // The steps of a new game; the session's own build counts one of them.
    const int32_t steps = GetGameHost().ExpectedLoadingSteps(0, 0);
    for (int32_t step = 1; step < steps; ++step) {
        ++giLoadProgressCounter;
        RunLoadingPump();
    }
}
