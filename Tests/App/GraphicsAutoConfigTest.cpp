/*
 * Checks how a display adapter's name is matched to a row of the card table, and how
 * AutoConfigureGraphics turns a speed score, that name and the command line into detail levels,
 * resolution, gamma and cursor. The fixture starts a world on a temporary folder. Its tests write
 * their input into the world's settings and the global adapter name, run the configuration and
 * read the result from the same settings and from the application's detail levels. The adapter
 * name and gCommandLine outlive a test, so they are reset before and after each one.
 */
#include "App/Application.h"
#include "App/CommandLine.h"
#include "App/GraphicsAutoConfig.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Shell/World.h"
#include "Support/EngineContent.h"
#include "Support/LanguageFixture.h"
#include "Support/StartedWorld.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Row order decides when a name fits several rows: "Mirage" contains "rage", so "SiS Mirage" gives
// 2 and not a SiS row. Moving a row in the table changes these results.
TEST(DisplayCardTest, FirstMatchingRowIgnoringCase)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"NVIDIA nForce2 IGP", 28},     // nforce comes before nvidia
        {"nvidia GeForce4 Ti", 14},
        {"ATI RADEON 9700", 13},
        {"Trident Blade3D", 0},
        {"3D Blade", 1},
        {"SiS 315", 19},                // "30" does not occur, "3" does
        {"SiS 305", 16},
        {"SiS 650", 17},
        {"SiS 740", 18},
        {"SiS Mirage", 2},              // "rage" comes first
        {"SiS Xabre", 22},
        {"PowerVR KYRO II", 36},        // kyro before power + vr
        {"PowerVR Series", 37},
        {"3dfx Voodoo3 3000", 6},
        {"3Dfx Voodoo Banshee", 38},    // the "3" of 3dfx
        {"Voodoo Banshee", 41},
        {"Matrox G400", 23},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", -1},
        {"", -1},
    };
    for (auto [name, row] : cases)
        EXPECT_EQ(MatchDisplayCard(name), row) << name;
    EXPECT_EQ(MatchDisplayCard(nullptr), -1);
    // Only the first 100 characters count.
    const std::string longName = std::string(100, 'x') + "radeon";
    // "radeon" starts at index 100, just past the part that is compared, so nothing matches.
    EXPECT_EQ(MatchDisplayCard(longName.c_str()), -1);
    // The same factor lowers the nForce2 case further down: 1.0 * 0.75 = 0.75, class 3 instead of
    // 4.
    EXPECT_FLOAT_EQ(GetDisplayCardRow(28).speedFactor, 0.75f);
}

class AutoConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCommandLine = CommandLineOptions{};
        giEngineSettingsPreset = 0;
        SetDisplayAdapterName("");
        WriteLanguageFile(folder, {{3867, "File error opening '%1'"}});
        WriteEngineContent(folder);
        WriteDefaultEngineSettings();
        world = CreateObject<World>();
        world->Startup(-1, -1);
        app.ResetSettings(0);
    }
    void TearDown() override
    {
        world->Shutdown();
        DestroyObject(world);
        SetDisplayAdapterName("");
        gCommandLine = CommandLineOptions{};
    }
    EngineSettings& Engine() { return world->Settings(); }

    TempFolder folder;
    Application app;
    // Owned by the fixture: null until SetUp creates it, shut down and destroyed in TearDown.
    World* world = nullptr;
};

TEST_F(AutoConfigTest, TheSpeedScoreChoosesPresetAndResolution)
{
    struct Case {
        float score;
        const char* adapter;
        int32_t preset, width;
        float gamma;
    };
    const Case cases[] = {
        {0.0f, "", 3, 800, 1.0f},                   // no score: class 2
        {1.0f, "", 8, 800, 1.0f},                   // class 4
        {5.0f, "", 14, 1024, 1.0f},                 // class 7
        {20.0f, "", 20, 1024, 1.0f},                // class 9
        {1.0f, "NVIDIA nForce2", 6, 800, 1.0f},     // 0.75: class 3
        {1.0f, "Voodoo3 2000", 8, 800, 1.9f},       // the card's gamma
        {0.0f, "Voodoo3 2000", 3, 800, 1.0f},       // without a score the card is not used
    };
    for (const Case& c : cases) {
        Engine().hardwareSpeedScore = c.score;
        // Set anew in each round, because a card's gamma is written into these settings: the 1.9
        // of the Voodoo3 case would otherwise still stand in the last case, which expects 1.0.
        Engine().gamma = 1.0f;
        SetDisplayAdapterName(c.adapter);
        app.AutoConfigureGraphics();
        EXPECT_EQ(app.GetDetailLevel(0), c.preset) << c.score << ' ' << c.adapter;
        EXPECT_EQ(app.GetDetailLevel(7), c.preset) << c.score << ' ' << c.adapter;
        EXPECT_EQ(+Engine().screenWidth, c.width) << c.score << ' ' << c.adapter;
        EXPECT_EQ(+Engine().gamma, c.gamma) << c.score << ' ' << c.adapter;
        EXPECT_EQ(+Engine().engineCursor, 0);
    }
}

TEST_F(AutoConfigTest, CursorAndQuirkOfTheCard)
{
    Engine().hardwareSpeedScore = 1.0f;
    SetDisplayAdapterName("SiS 315");
    app.AutoConfigureGraphics();
    EXPECT_EQ(+Engine().capturedCursor, 0);
    EXPECT_EQ(+Engine().cardQuirk, 1);
    SetDisplayAdapterName("unknown card");
    // Cleared by hand, so the last check shows that an unknown card does not set the quirk, not
    // that the run clears an old one.
    Engine().cardQuirk = 0;
    app.AutoConfigureGraphics();
    EXPECT_EQ(+Engine().capturedCursor, 1);
    EXPECT_EQ(+Engine().cardQuirk, 0);
}

TEST_F(AutoConfigTest, ACommandLinePresetLowersTheClassAndKeepsTheResolution)
{
    ParseCommandLine("-S3", gCommandLine);
    gCommandLine.settingsBypass = 0;
    Engine().hardwareSpeedScore = 20.0f;
    Engine().screenWidth = 640;
    app.AutoConfigureGraphics();
    EXPECT_EQ(app.GetDetailLevel(0), 8) << "class 9 - 1 is limited to 4";
    EXPECT_EQ(+Engine().screenWidth, 640);

    // Builds on the run above: the 8 expected in level 7 was written there, while level 0 alone
    // drops to -1.
    Engine().hardwareSpeedScore = 0.1f;
    app.AutoConfigureGraphics();
    EXPECT_EQ(app.GetDetailLevel(0), -1) << "class 0 has no preset";
    EXPECT_EQ(app.GetDetailLevel(7), 8) << "the channels stay";
}

TEST_F(AutoConfigTest, TextureClassByMemoryAndCompression)
{
    world->hasTextureCompression = 1;
    app.AutoConfigureGraphics();
    EXPECT_EQ(+Engine().textureClass, 0);
    world->hasTextureCompression = 0;
    app.AutoConfigureGraphics();
    // Follows the memory of the machine that runs the test; exactly 180 MiB (188743680 bytes)
    // already counts as roomy.
    const bool roomy = GetTotalPhysicalMemory() >= 180ull * 1024 * 1024;
    EXPECT_EQ(+Engine().textureClass, roomy ? 1 : 0) << "no texture memory figure yet";
}

// No save is called here, so AutoConfigureGraphics must store both parts itself. The detail levels
// and the screen size are read back through fresh objects, which cannot see the values held in
// memory by app and world.
TEST_F(AutoConfigTest, TheResultIsSaved)
{
    Engine().hardwareSpeedScore = 5.0f;
    app.AutoConfigureGraphics();
    Application other;
    other.LoadSettings(0);
    EXPECT_EQ(other.GetDetailLevel(0), 14);
    World reader;
    reader.LoadSettings();
    EXPECT_EQ(+reader.Settings().screenWidth, 1024);
}

} // namespace
