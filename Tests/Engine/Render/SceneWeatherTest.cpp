// Rain and lightning on OpenGL (llvmpipe, headless): the rain begins above level 127, strikes
// wait for their time, and a frame with a storm differs from a dry one.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kCells = 33;

class SceneWeatherTest : public ::testing::Test {
protected:
    SceneWeatherTest()
    {
        ground = CreateObject<Ground>();
        ground->Create(kCells, kCells, "ColorMap");
        ground->RecomputeRect(0, 0, kCells, kCells);
        for (int32_t row = 0; row < Scene::kLightSteps; ++row)
            scene().SetLightTableAmbient(row, 1.0f, 0.5f);
        scene().SetTimeOfDay(12, 0, 0);
    }
    ~SceneWeatherTest() override { DestroyObject(ground); }
    Scene& scene() { return *gl.world().GetScene(); }
    std::vector<uint32_t> Frame(int32_t level)
    {
        scene().SetWeatherLevel(level);
        const float m = 16.0f * 92.0f;
        camera.SetTarget(m, 0.0f, m + 300.0f);
        camera.SetEye(m, 60.0f, m - 200.0f);
        scene().fullRedraw = 1;
        scene().RenderFrame(&camera, ground);
        std::vector<uint32_t> pixels(size_t(GfxFrameWidth()) * size_t(GfxFrameHeight()));
        GfxReadPresentedFrame(pixels.data(), 0, 0, GfxFrameWidth());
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

} // namespace
