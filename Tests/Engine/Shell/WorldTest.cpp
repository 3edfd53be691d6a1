/*
 * Tests the World object from start-up to shutdown, along with its key table, sine tables,
 * settings reset and frame timing. WorldTest prepares the files and settings that a start-up
 * needs. FrameTimeTest needs none of these: it measures frames on a World that has not been
 * started, with a clock moved by hand. The World, its services, the preset and the tick source are
 * reached through globals, so the fixtures reset what they change.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Os/Os.h"
#include "Support/EngineContent.h"
#include "Support/LanguageFixture.h"
#include "Support/StartedWorld.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

uint32_t gFakeTicks = 0;

uint32_t FakeTicks()
{
    return gFakeTicks;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        giEngineSettingsPreset = 0;
        // The files have to exist before a test calls Startup, which reads from this folder.
        WriteLanguageFile(folder, {{3867, "File error opening '%1'"}});
        WriteEngineContent(folder);
        WriteDefaultEngineSettings();
    }
    // The preset is global and changes what the next settings reset does, so it must not pass to
    // another test.
    void TearDown() override { giEngineSettingsPreset = 0; }
    TempFolder folder;
};

TEST_F(WorldTest, StartupMakesEveryServiceAndShutdownRemovesThem)
{
    // Taken before the World itself is made, so the comparison at the end covers the object as
    // well as what Startup creates.
    const int64_t before = GetLiveMemoryBytes();
    World* world = CreateObject<World>();
    // The global is set by making the object, not by starting it.
    ASSERT_EQ(gptWorld, world);
    EXPECT_EQ(world->IsStarted(), 0);
    world->Startup(-1, -1);
    EXPECT_EQ(world->IsStarted(), 1);
    EXPECT_NE(gptPackSystem, nullptr);
    EXPECT_NE(gptInputManager, nullptr);
    EXPECT_NE(gptParticleManager, nullptr);
    EXPECT_NE(gptSoundSystem, nullptr);
    EXPECT_NE(gptWindowManager, nullptr);
    EXPECT_NE(gptMouseCursor, nullptr);
    // The unary + makes a temporary copy of the field, as the test macros take their arguments by
    // reference.
    EXPECT_EQ(world->GetDisplayWidth(), +world->Settings().screenWidth) << "-1 takes the settings' size";
    EXPECT_EQ(world->GetDisplayHeight(), +world->Settings().screenHeight);
    EXPECT_EQ(world->IsFullscreen(), +world->Settings().fullscreen);
    EXPECT_EQ(gptSoundSystem->GetProviderIndex(), +world->Settings().soundProvider);

    world->Shutdown();
    EXPECT_EQ(world->IsStarted(), 0);
    EXPECT_EQ(gptPackSystem, nullptr);
    EXPECT_EQ(gptInputManager, nullptr);
    EXPECT_EQ(gptParticleManager, nullptr);
    EXPECT_EQ(gptSoundSystem, nullptr);
    EXPECT_EQ(gptWindowManager, nullptr);
    EXPECT_EQ(gptMouseCursor, nullptr);
    // Shutdown clears the global while the object still exists; DestroyObject then only has to
    // free it.
    EXPECT_EQ(gptWorld, nullptr);
    DestroyObject(world);
    EXPECT_EQ(GetLiveMemoryBytes(), before) << "everything the engine made is freed";
}

TEST_F(WorldTest, StartupAtAGivenSize)
{
    World world;
    world.Startup(640, 480);
    EXPECT_EQ(world.GetDisplayWidth(), 640);
    EXPECT_EQ(world.GetDisplayHeight(), 480);
    world.Shutdown();
}

TEST_F(WorldTest, KeyTableUsesTheLowEightBits)
{
    World world;
    EXPECT_EQ(world.IsKeyDown(0x41), 0) << "no table before start-up";
    world.Startup(-1, -1);
    world.PressKey(0x41);
    // 0x141 and 0x241 both have 0x41 as their low byte, so they reach the same entry as the key
    // pressed above.
    EXPECT_EQ(world.IsKeyDown(0x141), 1);
    EXPECT_EQ(world.IsKeyDown(0x42), 0);
    world.ReleaseKey(0x241);
    EXPECT_EQ(world.IsKeyDown(0x41), 0);
    world.Shutdown();
}

TEST_F(WorldTest, SceneDrawIsRequestedOnlyWithAGround)
{
    World world;
    // This World was never started and has no ground, so the request leaves no trace.
    world.RequestSceneDraw();
    EXPECT_EQ(world.IsSceneDrawRequested(), 0);
}

TEST_F(WorldTest, SineAndCosineTables)
{
    World world;
    // The tables take whole degrees and can be built without a start-up.
    world.BuildSinCosTables();
    EXPECT_FLOAT_EQ(world.Sin(0), 0.0f);
    EXPECT_FLOAT_EQ(world.Cos(0), 1.0f);
    EXPECT_FLOAT_EQ(world.Sin(90), 1.0f);
    EXPECT_FLOAT_EQ(world.Sin(30), 0.5f);
    EXPECT_FLOAT_EQ(world.Cos(180), -1.0f);
    EXPECT_FLOAT_EQ(world.Sin(270), -1.0f);
    EXPECT_NEAR(world.Cos(359), 0.99984770f, 1e-6f);
}

TEST_F(WorldTest, ResetSettingsAppliesTheCommandLinePresetOnce)
{
    World world;
    giEngineSettingsPreset = 4;
    world.ResetSettings(0);
    EXPECT_EQ(+world.Settings().screenWidth, 640);
    EXPECT_EQ(+world.Settings().fullscreen, 0);
    EXPECT_EQ(+world.Settings().soundVolume, 0.0f);
    // The reset uses up the preset, so the second call brings back the default width of 1024
    // instead of 640.
    EXPECT_EQ(giEngineSettingsPreset, 0);
    world.ResetSettings(0);
    EXPECT_EQ(+world.Settings().screenWidth, 1024);
}

// Measures frames with gFakeTicks as the clock, so a frame lasts exactly as long as a test says.
class FrameTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFakeTicks = 1000;
        OsSetTickSource(FakeTicks);
        ResetTickMsForTesting();
        InitTickMs();
        // Moved on after InitTickMs, so the first measurement does not fall on the moment the
        // clock was started.
        gFakeTicks = 5000;
    }
    void TearDown() override
    {
        // The real clock has to be back before InitTickMs, which would otherwise start again from
        // the fake time.
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    void Frames(World& world, int32_t count, uint32_t ms)
    {
        for (int32_t i = 0; i < count; ++i) {
            gFakeTicks += ms;
            world.MeasureFrameTime();
        }
    }
    World world;
};

TEST_F(FrameTimeTest, AverageOnlyWhileTheMonitorIsOn)
{
    world.MeasureFrameTime();
    // These frames are recorded although the monitor is off. That is why one more frame with it on
    // gives 20 at once; a ring that began to fill only then would give 20 / 256.
    Frames(world, 300, 20);
    EXPECT_EQ(world.GetAverageFrameTime(), 0.0f);
    world.frameRateMonitor = 1;
    Frames(world, 1, 20);
    EXPECT_FLOAT_EQ(world.GetAverageFrameTime(), 20.0f) << "256 frames of 20 ms stay below 5000 ms";
}

TEST_F(FrameTimeTest, TheWalkStopsOnceFiveSecondsAreSummed)
{
    world.frameRateMonitor = 1;
    world.MeasureFrameTime(); // first frame: 0 ms
    Frames(world, 100, 100);
    // The newest 51 frames sum to 5100 ms, beyond 5000: they make the average.
    EXPECT_FLOAT_EQ(world.GetAverageFrameTime(), 100.0f);
    Frames(world, 1, 6000);
    EXPECT_FLOAT_EQ(world.GetAverageFrameTime(), 6000.0f) << "one long frame ends the walk at once";
    Frames(world, 1, 10);
    // The walk goes from the newest frame backwards: 10 is not enough, 10 + 6000 is, so two frames
    // give 3005.
    EXPECT_FLOAT_EQ(world.GetAverageFrameTime(), 6010.0f / 2.0f);
}

TEST_F(FrameTimeTest, EarlyFramesAverageOverTheClearedRing)
{
    world.frameRateMonitor = 1;
    world.MeasureFrameTime();
    Frames(world, 3, 30);
    // Four entries (0, 30, 30, 30) and 252 cleared ones: the walk takes all 256.
    EXPECT_FLOAT_EQ(world.GetAverageFrameTime(), 90.0f / 256.0f);
}

} // namespace
