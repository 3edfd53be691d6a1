// The writer seam of the saves, and a stand-in: the loading steps of the world that is not read
// yet are counted, so the loading bar fills as it will.
#include "World/GameSession.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "World/GameHost.h"
#include "World/SavedGameWriter.h"

int32_t giGameLoadDepth = 0;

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


void GameSession::CountPendingLoadSteps()
{
    // The steps of a new game: the build so far (the session's own step and one per type file) has
    // counted some of them; the world's, which is not read yet, are counted here.
    const int32_t steps = GetGameHost().ExpectedLoadingSteps(0, 0);
    for (int32_t counted = giLoadProgressCounter - mLoadStepsAtStart; counted < steps; ++counted) {
        ++giLoadProgressCounter;
        RunLoadingPump();
    }
}
