// "game.cfg" on disk: the first start writes the defaults, a file of another version or a
// truncated one is replaced, -S presets neither read nor keep it, damaged fields are clamped; the
// game window's lighting scheme is stored through the application.
#include "App/AppGameHost.h"
#include "App/Application.h"
#include "App/CommandLine.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/World.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how Application loads, replaces, clamps and saves its settings file by comparing whole
// byte images. The fixture keeps a copy of the defaults and zeroes the live block. A test then
// writes a file image built by FileOf, calls LoadSettings and compares both the block in memory
// and the file on disk. The command line and the engine preset are globals, so they are reset on
// both sides of a test.
constexpr const char* kGameFile = "data/configuration/game.cfg";
constexpr const char* kEngineFile = "data/configuration/engine.cfg";

// Builds the file image as a four-byte version followed by the raw block. A complete file has 1169
// bytes, so the block takes 1165 of them.
std::string FileOf(const GameSettings& block, int32_t version = kGameSettingsVersion)
{
    return std::string(reinterpret_cast<const char*>(&version), 4) +
           std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCommandLine = CommandLineOptions{};
        giEngineSettingsPreset = 0;
        app.ResetSettings(0);
        defaults = app.settings;
        // Zeroed after the copy is taken, so a test finds the defaults here only if the load put
        // them there.
        std::memset(&app.settings, 0, sizeof app.settings);
    }
    void TearDown() override
    {
        gCommandLine = CommandLineOptions{};
        giEngineSettingsPreset = 0;
    }
    bool HoldsDefaults() const { return std::memcmp(&app.settings, &defaults, sizeof defaults) == 0; }

    TempFolder folder;
    Application app;
    GameSettings defaults;
};

TEST_F(SettingsFileTest, AFirstStartWritesTheDefaults)
{
    app.LoadSettings(0);
    EXPECT_TRUE(HoldsDefaults());
    const std::string file = folder.Read(kGameFile);
    ASSERT_EQ(file.size(), 1169u);
    EXPECT_EQ(file, FileOf(defaults));
    // The unary plus yields a temporary value, so the macro's reference parameter does not bind to
    // the field itself.
    EXPECT_EQ(+defaults.detailLevels[0], 6) << "the default detail preset";
    EXPECT_EQ(app.engineSettingsRewritePending, 0);
}

TEST_F(SettingsFileTest, SavedSettingsAreReadBackByteForByte)
{
    GameSettings stored = defaults;
    stored.cameraMode = 2;
    stored.showTestingBuildings = 1;
    stored.lobbyOption = 0;
    stored.unused673[100] = 9; // bytes read by nothing survive
    std::snprintf(stored.playerName, sizeof stored.playerName, "Jane Doe");
    folder.Write(kGameFile, FileOf(stored));
    app.LoadSettings(0);
    EXPECT_EQ(std::memcmp(&app.settings, &stored, sizeof stored), 0);

    app.settings.autosaveInterval = 5;
    ASSERT_TRUE(app.SaveSettings(0));
    // A second Application has no memory of the first, so the 5 can reach it only through the
    // file.
    Application other;
    other.LoadSettings(0);
    EXPECT_EQ(+other.settings.autosaveInterval, 5);
    EXPECT_STREQ(other.settings.playerName, "Jane Doe");
}

TEST_F(SettingsFileTest, AnotherVersionOrATruncatedFileIsReplaced)
{
    GameSettings stored = defaults;
    stored.cameraMode = 3;
    const std::string good = FileOf(stored);
    // In turn: a full-length file with another version, three bytes that end inside the version
    // number, and a file one byte short of 1169.
    for (const std::string& bytes : {FileOf(stored, 1064), good.substr(0, 3), good.substr(0, 1168)}) {
        folder.Write(kGameFile, bytes);
        app.LoadSettings(0);
        EXPECT_TRUE(HoldsDefaults()) << bytes.size() << " bytes";
        EXPECT_EQ(folder.Read(kGameFile), FileOf(defaults)) << bytes.size() << " bytes";
        EXPECT_EQ(app.engineSettingsRewritePending, 1) << "engine.cfg follows once the World runs";
        // Cleared by hand so that the next bad file has to raise the flag itself.
        app.engineSettingsRewritePending = 0;
    }
}

TEST_F(SettingsFileTest, AnOutdatedFileRewritesTheEngineSettingsOfARunningWorld)
{
    World* world = CreateObject<World>();
    world->LoadSettings();
    // Trailer bytes are not kept: a rewrite puts zeros there.
    std::string engine = folder.Read(kEngineFile);
    ASSERT_EQ(engine.size(), 980u);
    // Index 979 is the last of the 980 bytes. The 7 is a marker: it survives if the file is left
    // alone and becomes 0 if it is rewritten.
    engine[979] = 7;
    folder.Write(kEngineFile, engine);
    folder.Write(kGameFile, FileOf(defaults, 1064));

    // With a World alive and the argument 1 the rewrite happens inside this call, so the flag ends
    // at 0, where the test above ends with 1.
    app.LoadSettings(1);
    EXPECT_EQ(folder.Read(kEngineFile)[979], 0) << "engine.cfg was rewritten";
    EXPECT_EQ(app.engineSettingsRewritePending, 0);
    DestroyObject(world);
}

TEST_F(SettingsFileTest, TheBypassWritesDefaultsWithoutReadingAndAppliesOnce)
{
    GameSettings stored = defaults;
    // Differs from the default, so reading the file would show up in HoldsDefaults.
    stored.cameraMode = 3;
    folder.Write(kGameFile, FileOf(stored));
    ParseCommandLine("-S2", gCommandLine);
    app.LoadSettings(0);
    EXPECT_TRUE(HoldsDefaults());
    EXPECT_EQ(folder.Read(kGameFile), FileOf(defaults));
    EXPECT_EQ(gCommandLine.settingsBypass, 0);
    EXPECT_EQ(gCommandLine.gameSettingsPreset, 2) << "the preset itself stays for the auto-configuration";
}

TEST_F(SettingsFileTest, DamagedFieldsAreClampedOnLoad)
{
    GameSettings stored = defaults;
    stored.detailLevels[10] = 12;
    stored.detailLevels[7] = 1000;
    stored.cameraSpeeds[0] = 500;
    // Fills the name to its last byte without a terminator; the length of 63 after loading shows
    // that the loader ended the string.
    std::memset(stored.playerName, 'A', sizeof stored.playerName);
    folder.Write(kGameFile, FileOf(stored));
    app.LoadSettings(0);
    EXPECT_EQ(app.GetDetailLevel(10), 4);
    EXPECT_EQ(app.GetDetailLevel(7), 20);
    EXPECT_EQ(+app.settings.cameraSpeeds[0], 19);
    EXPECT_EQ(std::strlen(app.settings.playerName), 63u);
}

TEST_F(SettingsFileTest, ResetKindsDiffer)
{
    app.ResetSettings(2);
    EXPECT_EQ(+app.settings.disableCargoEconomy, 1);
    EXPECT_EQ(+app.settings.setUpPrices, 0);
    EXPECT_EQ(app.GetDetailLevel(0), 6);
    // Runs on the block left by kind 2, so kind 1 has to set these fields back itself.
    app.ResetSettings(1);
    EXPECT_EQ(+app.settings.disableCargoEconomy, 0);
    EXPECT_EQ(+app.settings.setUpPrices, 1);
    EXPECT_EQ(+app.settings.skipIntro, 1);
}

} // namespace

namespace {

TEST_F(SettingsFileTest, TheGameWindowsLightingSchemeIsStoredInTheSavedSettings)
{
    app.LoadSettings(0);
    AppGameHost host;
    host.StoreLightingScheme(1);
    EXPECT_EQ(+app.settings.brighterNights, 0) << "nothing without an application";
    // Points at a fixture member, so it must be null again before the fixture is destroyed.
    gptApplication = &app;
    // On first, then off, so the 0 must be stored over a saved 1 and cannot pass as an untouched
    // default.
    for (const uint8_t on : {uint8_t(1), uint8_t(0)}) {
        host.StoreLightingScheme(on);
        EXPECT_EQ(+app.settings.brighterNights, on);
        Application other;
        other.LoadSettings(0);
        EXPECT_EQ(+other.settings.brighterNights, on) << "the settings were saved";
    }
    gptApplication = nullptr;
}

} // namespace
