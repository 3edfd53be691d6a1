// A fuzzed saved game loaded by the session as the player loads one: the file is refused whole
// (the running game kept), refused inside a block (an empty game stands in), or read. A game that
// was read saves a file that loads back, and from then on saves to the same bytes.
#include "Engine/Shell/World.h"
#include "World/GameSession.h"
#include "World/SavedGameWriter.h"
#include "World/WorldMap.h"

#include "Support/FuzzSupport.h"
#include "Support/NewGameSetup.h"
#include "Support/SessionFixture.h"

#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return -1;
    static SessionFixture fixture{{{310, "A new scenario"}, {3867, "File error opening '%1'"}}};
    SetSavedGameWriter(nullptr);
    InstallNewGameSetup();
    gptWorld->Settings().jpegMapFormat = 0;
    gptWorld->Settings().singleSavedGameFile = 1;
    gptWorld->Settings().compressSavedGames = 0;

    GameSession& session = fixture.Session();
    fixture.Folder().Write("saved games/fuzzed.gms", std::string(reinterpret_cast<const char*>(data), size));
    int32_t result = 0;
    const WorldMap* before = gptGameMap;
    const int32_t read = session.LoadGameFile("fuzzed.gms", 4, &result);
    FUZZ_CHECK(read == 0 || read == 1);
    FUZZ_CHECK(gptGameMap != nullptr);
    if (read == 0 && fixture.Host().lastScreen != 2)
        FUZZ_CHECK(gptGameMap == before);
    fixture.Host().lastScreen = -1;
    if (read == 1) {
        // The first load normalises the camera's heading by a rounding step; from the second the
        // game goes round unchanged. A save that comes back from its load as it was already is
        // round (loading the same bytes again gives the same game), so the third pass is made
        // only when the second changed something.
        FUZZ_CHECK(session.SaveGameFile("again.gms", 0) == 1);
        const std::string first = fixture.Folder().Read("saved games/again.gms");
        FUZZ_CHECK(session.LoadGameFile("again.gms", 4, &result) == 1);
        FUZZ_CHECK(session.SaveGameFile("again.gms", 0) == 1);
        const std::string again = fixture.Folder().Read("saved games/again.gms");
        if (again != first) {
            FUZZ_CHECK(session.LoadGameFile("again.gms", 4, &result) == 1);
            FUZZ_CHECK(session.SaveGameFile("again.gms", 0) == 1);
            FUZZ_CHECK(fixture.Folder().Read("saved games/again.gms") == again);
        }
    }
    gptGameSetup = nullptr;
    return 0;
}
