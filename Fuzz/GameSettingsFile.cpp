// "data\configuration\game.cfg" with fuzzed bytes, read as the application reads it at start-up.
// Whatever the file held, the block that comes out is clamped (clamping it again changes nothing),
// its player name is terminated, and the file left behind reads back to the same block.
#include "App/Application.h"
#include "App/CommandLine.h"

#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gCommandLine = CommandLineOptions{};
    WriteFuzzFile("data/configuration/game.cfg", data, size);
    Application app;
    app.LoadSettings(0);

    GameSettings clamped = app.settings;
    ClampGameSettings(clamped);
    FUZZ_CHECK(std::memcmp(&clamped, &app.settings, sizeof clamped) == 0);
    FUZZ_CHECK(strnlen(app.settings.playerName, kPlayerNameBytes) < size_t(kPlayerNameBytes));
    for (int32_t channel = 0; channel < kDetailChannelCount; ++channel)
        FUZZ_CHECK(app.GetDetailLevel(channel) >= -1 && app.GetDetailLevel(channel) <= 20);

    // A good file is kept as it is, a bad one replaced by the defaults: either way it reads back.
    FUZZ_CHECK(app.SaveSettings(0));
    Application again;
    again.LoadSettings(0);
    FUZZ_CHECK(std::memcmp(&again.settings, &app.settings, sizeof app.settings) == 0);
    return 0;
}
