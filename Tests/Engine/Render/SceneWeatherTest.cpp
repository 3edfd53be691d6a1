// Rain and lightning on OpenGL (llvmpipe, headless): the rain begins above level 127, strikes
// wait for their time, and a frame with a storm differs from a dry one.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Engine/Shell/SoundSystem.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Os/Os.h"
#include "Support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCells = 33;

// The weather's clock: each frame of a test is kFrameMs after the one before, however long it took.
constexpr uint32_t kFrameMs = 16;
uint32_t gNow = 0;
uint32_t FakeClock()
{
    return gNow;
}

class SceneWeatherTest : public ::testing::Test {
protected:
    SceneWeatherTest()
    {
        gNow = 1000;
        OsSetTickSource(FakeClock);
        ResetTickMsForTesting();
        InitTickMs();
        ground = CreateObject<Ground>();
        ground->Create(kCells, kCells, "ColorMap");
        ground->RecomputeRect(0, 0, kCells, kCells);
        for (int32_t row = 0; row < Scene::kLightSteps; ++row)
            scene().SetLightTableAmbient(row, 1.0f, 0.5f);
        scene().SetTimeOfDay(12, 0, 0);
    }
    ~SceneWeatherTest() override
    {
        DestroyObject(ground);
        OsSetTickSource(nullptr);
        ResetTickMsForTesting();
        InitTickMs();
    }
    Scene& scene() { return *gl.world().GetScene(); }
    std::vector<uint32_t> Frame(int32_t level)
    {
        gNow += kFrameMs;
        scene().SetWeatherLevel(level);
        const float m = 16.0f * 92.0f;
        camera.SetTarget(m, 0.0f, m + 300.0f);
        camera.SetEye(m, 60.0f, m - 200.0f);
        scene().fullRedraw = 1;
        scene().RenderFrame(&camera, ground);
        std::vector<uint32_t> pixels = ReadPresentedFrame();
        return pixels;
    }

    GlWorld gl;
    Ground* ground = nullptr;
    OrbitCamera camera;
};

TEST_F(SceneWeatherTest, RainBeginsAboveLevel127)
{
    const auto dry = Frame(127);
    EXPECT_EQ(scene().rainDropsDrawn, 0);
    Frame(128); // intensity 0: no drops yet
    EXPECT_EQ(scene().rainDropsDrawn, 0);
    const auto wet = Frame(200);
    EXPECT_EQ(scene().rainDropsDrawn, 1152); // ceil(72 / 128 x 2,048)
    EXPECT_NE(dry, wet);
}

TEST_F(SceneWeatherTest, StrikesWaitLongerInALighterStorm)
{
    struct Case {
        int32_t level;
        int32_t sinceLast;
        int32_t roll;
        bool strikes;
    };
    const Case cases[] = {
        {224, 10240, 10240, false}, // the roll cannot exceed the time since the last strike
        {224, 10241, 10241, true},  {224, 20000, 5000, false},
        {255, 2304, 2304, false},   {255, 2305, 2305, true},
        {255, 0, 32767, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scene::StrikeStarts(c.roll, c.sinceLast, c.level), c.strikes) << c.level << " " << c.sinceLast;
}

TEST_F(SceneWeatherTest, AForcedStrikeWaitsForRainAndTheSeventhReusesTheFirstThunder)
{
    scene().strikeRequest = 1;
    Frame(100);
    EXPECT_EQ(scene().strikeRequest, 1u);
    for (const auto& bolt : scene().bolts)
        EXPECT_EQ(bolt.brightness, 0);
    int32_t first = 0;
    for (int32_t k = 0; k < 7; ++k) {
        scene().strikeRequest = 1;
        Frame(255);
        EXPECT_EQ(scene().strikeRequest, 0u);
        const auto& bolt = scene().bolts[0];
        EXPECT_EQ(bolt.brightness, 255);
        EXPECT_GT(bolt.flash, 0);
        EXPECT_LT(bolt.points[0][1], bolt.points[63][1]) << "grown down from the sky";
        if (k == 0)
            first = bolt.thunderSlot;
        else
            EXPECT_EQ(bolt.thunderSlot, (first - 1 + k) % 6 + 1);
    }
}

// The same frames with the terrain's weather sounds in the game folder, played by the World's sound
// system on the null output: the rain loop and the thunder claps are read back from their samples.
class SceneWeatherSoundTest : public SceneWeatherTest {
protected:
    SceneWeatherSoundTest()
    {
        const std::string tone = MakeWavPcm16(SineFrames(22050 / 2, 1, 220.0, 22050, 8000.0), 1, 22050);
        std::vector<std::string> names = {"Data/Sound/kvx_wea_rain.wav"};
        for (int32_t n = 1; n <= 6; ++n)
            names.push_back("Data/Sound/kvx_wea_thunder_0" + std::to_string(n) + ".wav");
        for (const std::string& name : names) {
            gl.started.folder.Write(name, tone);
            gptPackSystem->RegisterNewFile(name.c_str());
        }
    }
    SoundEmitter& Sound(int32_t slot) { return *static_cast<SoundEmitter*>(ground->GetWeatherSound(slot)); }
    SoundSample* Sample(int32_t slot) { return gptSoundSystem->FindSample(Sound(slot).sample, 1); }
};

TEST_F(SceneWeatherSoundTest, TheRainLoopFollowsTheEyeWithTheRainAndPausesWhenItStops)
{
    ASSERT_TRUE(gptSoundSystem->IsEnabled());
    Frame(127);
    EXPECT_EQ(Sample(0), nullptr) << "no rain, no loop";

    struct Case {
        int32_t level;
        float volume;
    };
    // Level 128 rains with intensity 0: the loop plays at volume 0.
    for (const Case& c : {Case{128, 0.0f}, Case{200, 72.0f / 128.0f * 0.43f}, Case{255, 127.0f / 128.0f * 0.43f}}) {
        Frame(c.level);
        SoundSample* rain = Sample(0);
        ASSERT_NE(rain, nullptr) << c.level;
        EXPECT_EQ(rain->looping, 1);
        EXPECT_EQ(rain->paused, 0) << c.level;
        EXPECT_FLOAT_EQ(rain->volume, c.volume) << c.level;
        EXPECT_FLOAT_EQ(rain->x, scene().eye[0]);
        EXPECT_FLOAT_EQ(rain->y, scene().eye[1]);
        EXPECT_FLOAT_EQ(rain->z, scene().eye[2]);
    }
    const int32_t loop = Sound(0).sample;
    Frame(127);
    ASSERT_NE(Sample(0), nullptr);
    EXPECT_EQ(Sample(0)->paused, 1) << "paused, not stopped";
    Frame(200);
    EXPECT_EQ(Sound(0).sample, loop) << "the same loop goes on";
    EXPECT_EQ(Sample(0)->paused, 0);
}

TEST_F(SceneWeatherSoundTest, AStrikesClapIsPlacedDelayedByItsDistanceAndStopsWithTheStorm)
{
    ASSERT_TRUE(gptSoundSystem->IsEnabled());
    Frame(200);
    Scene::LightningBolt& bolt = scene().bolts[0];
    bolt.thunderSlot = 3;
    bolt.points[63][0] = scene().eye[0] + 3000.0f;
    bolt.points[63][1] = 3000.0f;
    bolt.points[63][2] = scene().eye[2] - 4000.0f;
    scene().StartThunder(ground, bolt);
    SoundSample* clap = Sample(3);
    ASSERT_NE(clap, nullptr);
    EXPECT_EQ(clap->looping, 0) << "a clap plays once";
    EXPECT_EQ(clap->paused, 0);
    EXPECT_FLOAT_EQ(clap->x, scene().eye[0] + 3000.0f);
    EXPECT_FLOAT_EQ(clap->y, scene().eye[1]) << "at the eye's height";
    EXPECT_FLOAT_EQ(clap->z, scene().eye[2] - 4000.0f);
    EXPECT_FLOAT_EQ(clap->minDistance, 3000.0f);
    EXPECT_FLOAT_EQ(clap->maxDistance, 128000.0f);
    EXPECT_GE(clap->playbackRate, 16000);
    EXPECT_LE(clap->playbackRate, 16000 + 16383);
    // Heard 0.4 ms per unit of the way from the eye to the strike's start in the sky.
    const float up = 3000.0f - scene().eye[1];
    EXPECT_EQ(clap->resumeDelay, int32_t(std::sqrt(3000.0f * 3000.0f + up * up + 4000.0f * 4000.0f) * 0.4f));
    // Only this one clap sounds.
    for (int32_t slot = 1; slot <= 6; ++slot)
        EXPECT_EQ(Sample(slot) != nullptr, slot == 3) << slot;

    Frame(127);
    EXPECT_EQ(Sound(3).sample, 0) << "the storm's end stops the clap";
    for (const auto& b : scene().bolts)
        EXPECT_EQ(b.thunderSlot, -1);
}

TEST_F(SceneWeatherSoundTest, ARequestedStrikeComesDownInFrontOfTheCameraAndItsClapFollowsTheBolt)
{
    Frame(224); // the growth clock starts, so the next frame grows the bolt a few steps only
    scene().strikeRequest = 1;
    Frame(255);
    const Scene::LightningBolt& bolt = scene().bolts[0];
    ASSERT_GT(bolt.step, 0) << "one frame of the weather's clock grows the bolt a few steps only";
    ASSERT_GE(bolt.thunderSlot, 1);
    // The camera looks along +z: the strike starts 20..60 cells ahead, within 0.2 rad of it.
    const float* start = bolt.points[63];
    const float* eye = scene().eye;
    EXPECT_GE(start[2] - eye[2], 20 * 92.0f * std::cos(0.2f) - 1.0f);
    EXPECT_LE(start[2] - eye[2], 60 * 92.0f + 1.0f);
    EXPECT_LE(std::fabs(start[0] - eye[0]), 60 * 92.0f * std::sin(0.2f) + 1.0f);
    SoundSample* clap = Sample(bolt.thunderSlot);
    ASSERT_NE(clap, nullptr);
    const float* tip = bolt.points[bolt.step];
    EXPECT_FLOAT_EQ(clap->x, tip[0]);
    EXPECT_FLOAT_EQ(clap->y, eye[1]);
    EXPECT_FLOAT_EQ(clap->z, tip[2]);
}

} // namespace
