// A fuzzed editor map read by the session as the editor reads one: the map is refused whole (the
// running game kept) or read. A map that was read writes a file that reads back to the same bytes.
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
    static SessionFixture fixture{{{3867, "File error opening '%1'"}}};
    SetSavedGameWriter(nullptr);
    InstallNewGameSetup();

    GameSession& session = fixture.Session();
    fixture.Folder().Write("saved games/fuzzed.smp", std::string(reinterpret_cast<const char*>(data), size));
    const WorldMap* before = gptGameMap;
    const int32_t read = session.ReadEditorMap("fuzzed.smp");
    FUZZ_CHECK(read == 0 || read == 1);
    FUZZ_CHECK(gptGameMap != nullptr);
    if (read == 0 && fixture.Host().lastScreen != 2)
        FUZZ_CHECK(gptGameMap == before);
    fixture.Host().lastScreen = -1;
    if (read == 1) {
        FUZZ_CHECK(session.WriteEditorMap("again.smp") == 1);
        const std::string again = fixture.Folder().Read("saved games/again.smp");
        FUZZ_CHECK(session.ReadEditorMap("again.smp") == 1);
        FUZZ_CHECK(session.WriteEditorMap("again.smp") == 1);
        FUZZ_CHECK(fixture.Folder().Read("saved games/again.smp") == again);
    }
    gptGameSetup = nullptr;
    return 0;
}
