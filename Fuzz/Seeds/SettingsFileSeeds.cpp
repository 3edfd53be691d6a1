// Seeds of the two settings files, written by the game's own writers from each kind of defaults.
#include "Seeds/Seeds.h"

#include "App/Application.h"
#include "App/CommandLine.h"
#include "Engine/Shell/EngineSettings.h"
#include "Engine/Shell/World.h"

#include "Support/FileBytes.h"

SeedSet GameSettingsFileSeeds()
{
    // Reset before the first Application is made, so that options left by earlier code in the
    // process do not colour the defaults.
    gCommandLine = CommandLineOptions{};
    SeedSet seeds;
    // Each kind is saved to the same path, so the file has to be read back before the next pass
    // replaces it.
    for (int32_t kind = 0; kind < 3; ++kind) {
        Application app;
        app.ResetSettings(kind);
        app.SaveSettings(0);
        seeds.push_back({"defaults-kind-" + std::to_string(kind), ReadFileBytes("data/configuration/game.cfg")});
    }
    // A copy, not a reference: the push_back calls below may move the vector's elements.
    const std::string good = seeds.front().second;
    std::string unterminated = good;
    // Fills the whole name field, leaving no terminator in it. The 4 in these offsets skips the
    // version word at the start of the file.
    for (int32_t i = 0; i < kPlayerNameBytes; ++i)
        unterminated[4 + 383 + size_t(i)] = 'N';
    seeds.push_back({"damaged-other-version", WithInt(good, 0, kGameSettingsVersion - 1)});
    seeds.push_back({"damaged-truncated", Truncated(good, good.size() - 1)});
    seeds.push_back({"damaged-camera-mode", WithInt(good, 4 + 156, 99)});
    seeds.push_back({"damaged-detail-level", WithInt(good, 4 + 60 + 4 * 10, -7)});
    seeds.push_back({"damaged-player-name", unterminated});
    return seeds;
}

SeedSet EngineSettingsFileSeeds()
{
    SeedSet seeds;
    const int32_t presets[] = {0, 1, 4, 9};
    for (int32_t preset : presets) {
        // Preset 0 steps by 1 and gives kinds 0, 1 and 2; the other presets step by 3 and give
        // kind 0 only, so six files come out.
        for (int32_t kind = 0; kind < 3; kind += preset == 0 ? 1 : 3) {
            World world;
            giEngineSettingsPreset = preset;
            world.ResetSettings(kind);
            world.SaveSettings();
            seeds.push_back({"preset-" + std::to_string(preset) + "-kind-" + std::to_string(kind),
                             ReadFileBytes("data/configuration/engine.cfg")});
        }
    }
    // The preset is a global; without this, code that runs later would start with preset 9.
    giEngineSettingsPreset = 0;
    const std::string good = seeds.front().second;
    seeds.push_back({"damaged-other-version", WithInt(good, 0, kEngineSettingsVersion + 1)});
    seeds.push_back({"damaged-truncated-trailer", Truncated(good, good.size() - 10)});
    seeds.push_back({"damaged-memory-override", WithInt(good, 4 + 60, 1000)});
    seeds.push_back({"damaged-renderer-quality", WithInt(good, 4 + 41, -5)});
    return seeds;
}
