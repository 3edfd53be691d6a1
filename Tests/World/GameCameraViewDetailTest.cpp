// The view detail that follows the game camera's height: the scene's height bias and alpha
// cut-off, the terrain's object and sub-pass draw distances, the level-of-detail factors and the
// night light.
#include "World/GameCameraFixture.h"

#include "Engine/Render/Scene.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int32_t kDetail = GameOption::kDetailLevels;

class GameCameraViewDetailTest : public ::testing::Test {
protected:
    GameCamera& camera() { return f.Camera(); }
    Scene& scene() { return f.GetScene(); }
    void SetDetail(int32_t channel, int32_t level) { f.SetOption(kDetail + 4 * channel, level); }
    // The eye at a height over the flat ground, looking at a pitch.
    void Look(float height, float pitch)
    {
        camera().SetEye(1000.0f, height, 1000.0f);
        float heading, p;
        camera().GetAngles(heading, p);
        camera().SetAngles(heading, pitch);
    }
    // A check of the view: the level-of-detail step and the night light follow it.
    void CheckView()
    {
        camera().SetViewChanged(0);
        camera().RotateBy(0.0f);
    }

    GameCameraFixture f;
};

TEST_F(GameCameraViewDetailTest, TheHeightBiasGrowsWithTheEyeHeightByTheTerrainDetail)
{
    struct Case {
        float height, bias;
    };
    // The bias before the detail factor; the bands meet with a step at 1200.
    const Case heights[] = {{100, 0},    {150, 0},     {1199, 10.49f}, {1200, 10},
                            {3200, 50},  {4100, 60},   {5000, 70},     {6000, 70}};
    struct Detail {
        int32_t level;
        float factor;
    };
    const Detail details[] = {{2, 3.3f}, {5, 2.4f}, {8, 1.7f}, {10, 1.2f}, {15, 1.0f}};
    for (const Detail& d : details) {
        SetDetail(3, d.level);
        for (const Case& c : heights) {
            SCOPED_TRACE(testing::Message() << "detail " << d.level << " at " << c.height);
            Look(c.height, 0.7f);
            camera().UpdateRenderDetail();
            EXPECT_NEAR(scene().heightBias, -(c.bias * d.factor), 1e-3);
        }
    }
}

TEST_F(GameCameraViewDetailTest, ObjectsAreDrawnFartherFromHigherUp)
{
    f.Map().SetTerrainDrawDistance(30); // the far distance: 60 cells x 40.48
    const float farDistance = 60 * 40.48f;
    struct Case {
        int32_t terrainDetail, objectDetail;
        float height, pitch;
        float eyeAboveGround; // beyond the far distance the view is far
        float factor;
    };
    const float lifted = 10000.0f + 60.0f; // detail 3 at 2 lifts the height by up to 60
    const Case cases[] = {
        {12, 10, 1000, 0.5f, 0, 1.0f},
        {12, 15, 1000, 0.5f, 0, (0.85f * 0.2f * 1.1764705882352942f + 0.15f) * 0.842f + 1.0f},
        {12, 15, 1000, 1.4f, 0, 1.842f}, // looking down: the full factor
        {12, 5, 1000, 0.5f, 0, 0.437f},  // below 1: the table's factor
        {12, 15, 1000, 0.5f, 1e6f, 1.842f},
        {12, 15, 10000, 0.5f, 1e6f, (10000.0f - farDistance) * 0.82f * 0.00008695652173913044f + 1.842f},
        {2, 15, 10000, 0.5f, 1e6f, (lifted - farDistance) * 0.82f * 0.00008695652173913044f + 1.842f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.terrainDetail << " " << c.objectDetail << " " << c.height << " "
                                        << c.pitch << " " << c.eyeAboveGround);
        SetDetail(3, c.terrainDetail);
        SetDetail(7, c.objectDetail);
        scene().eyeAboveGround = c.eyeAboveGround;
        Look(c.height, c.pitch);
        camera().UpdateRenderDetail();
        EXPECT_EQ(f.Map().GetObjectDrawDistance(), int32_t(c.factor * 125.0f));
    }
    scene().eyeAboveGround = 0.0f;
}

TEST_F(GameCameraViewDetailTest, ThePitchSetsTheSubPassDistanceAndTheAlphaCutOff)
{
    struct Case {
        float pitch;
        int32_t alphaDetail;
        int32_t subPass, cutoff;
    };
    const Case cases[] = {
        {1.470795f, 15, 24, 20}, // straight down
        {1.470795f, 12, 24, 24}, {1.470795f, 5, 24, 32},
        {0.1f, 15, 16, 40},      // looking flat
        {0.35f, 15, 21, 30},     {0.29f, 15, 20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.alphaDetail);
        SetDetail(8, c.alphaDetail);
        Look(500.0f, c.pitch);
        camera().UpdateRenderDetail();
        EXPECT_EQ(f.Map().GetSubPassDrawDistance(), c.subPass);
        EXPECT_EQ(scene().alphaCutoff, c.cutoff);
    }
}

TEST_F(GameCameraViewDetailTest, TheRenderDetailFollowsWhenTheHeightLeavesItsBand)
{
    f.SetCameraMode(3); // the target's height stays where it is put
    SetDetail(3, 15);
    camera().SetView(1.0f, 0.5f, 1000.0f);
    camera().MoveTargetTo(1500.0f, 200.0f, 1500.0f);
    camera().UpdateRenderDetail();
    const float bias = scene().heightBias;
    struct Step {
        float targetHeight;
        bool follows;
    };
    // Below 1,500 units the band is 160 units: 100 up stays, 200 up follows.
    for (const Step s : {Step{300, false}, Step{400, true}}) {
        camera().SetViewChanged(0);
        camera().MoveTargetTo(1500.0f, s.targetHeight, 1500.0f);
        EXPECT_EQ(scene().heightBias != bias, s.follows) << s.targetHeight;
    }
}

TEST_F(GameCameraViewDetailTest, TheLevelOfDetailCoarsensWithTheEyeHeight)
{
    SetDetail(4, 7);  // table value 1.0
    SetDetail(5, 10); // 1.953
    struct Case {
        float distance;
    };
    for (const Case c : {Case{300}, Case{1000}, Case{9000}, Case{30000}}) {
        SCOPED_TRACE(c.distance);
        camera().SetDistance(c.distance);
        CheckView();
        const float h = camera().GetEyeHeightAboveGround();
        float s = std::pow(h, 0.4f) / 17.0f;
        s = s < 1.0f ? 1.0f : (s > 5.0f ? 5.0f : s);
        if (h < 1191.0f) {
            EXPECT_FLOAT_EQ(s, 1.0f);
        }
        EXPECT_NEAR(f.Map().GetLodFactor(0), 1.0f * s * 1.5f, 1e-4);
        EXPECT_NEAR(f.Map().GetLodFactor(10), 1.953f * s * 1.5f, 1e-4) << "the rail vehicles' class";
    }
}

class GameCameraNightLightTest : public GameCameraViewDetailTest {
protected:
    void SetUp() override
    {
        // The day's brightness: 0 at midnight rising to 1 at noon and back.
        for (int32_t slot = 0; slot < Scene::kLightSteps; ++slot) {
            const float v = slot <= 72 ? float(slot) / 72.0f : float(144 - slot) / 72.0f;
            scene().SetLightTableColour(slot, v, 0.0f);
        }
    }
    float Scale() { return scene().lightScales[0][0]; }
};

TEST_F(GameCameraNightLightTest, TheNightSceneBrightensWithTheEyeHeight)
{
    struct Case {
        int32_t hour;
        float height;
        float scale;
    };
    const Case cases[] = {
        {12, 20000, 1.0f},   // noon: no boost at any height
        {0, 8766, 1.57f},    // midnight from high up: the full boost
        {0, 100, 1.0f},      // from low down: none
        {0, 2000, 1.0f + 0.57f * (std::sqrt(2000.0f) - 13.0f) / std::sqrt(6500.0f)},
        {3, 20000, 1.0f + 0.57f * (1.0f - 18.0f / 72.0f - 0.4f) * 1.6666666666666667f},
        {8, 20000, 1.0f},    // e = 48 / 72 is above 0.6: day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << " h at " << c.height);
        scene().SetTimeOfDay(c.hour, 0, 0);
        camera().UpdateRenderDetail(); // forgets the cached value
        camera().UpdateNightLight(c.height);
        EXPECT_NEAR(Scale(), c.scale, 1e-4);
        EXPECT_FLOAT_EQ(scene().lightScales[1][0], Scale()) << "both light channels";
        EXPECT_FLOAT_EQ(scene().lightScales[0][1], 1.0f);
    }
}

TEST_F(GameCameraNightLightTest, TheSameLightIsHandedToTheSceneOnce)
{
    scene().SetTimeOfDay(0, 0, 0);
    camera().UpdateNightLight(9000.0f);
    ASSERT_NEAR(Scale(), 1.57f, 1e-4);
    scene().lightScales[0][0] = 0.0f;
    camera().UpdateNightLight(9000.0f);
    EXPECT_EQ(Scale(), 0.0f) << "the same value: the scene is left alone";
    camera().UpdateNightLight(1500.0f);
    EXPECT_GT(Scale(), 1.0f);
}

TEST_F(GameCameraNightLightTest, TheNightBoostComesBackAfterTheRenderDetailResetTheScales)
{
    scene().SetTimeOfDay(0, 0, 0);
    camera().SetDistance(30000.0f); // the eye far above the ground
    CheckView();
    const float boosted = Scale();
    ASSERT_GT(boosted, 1.5f);
    camera().UpdateRenderDetail(); // as when the eye leaves its band or the map changes
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    CheckView();
    EXPECT_FLOAT_EQ(Scale(), boosted);
}

TEST_F(GameCameraNightLightTest, TheClockOfTheSceneChoosesTheSlotOfTheDay)
{
    // 18:30 is slot 111 of the 10-minute slots: e = 33 / 72.
    scene().SetTimeOfDay(18, 30, 0);
    camera().UpdateRenderDetail();
    camera().UpdateNightLight(20000.0f);
    EXPECT_NEAR(Scale(), 1.0f + 0.57f * (1.0f - 33.0f / 72.0f - 0.4f) * 1.6666666666666667f, 1e-4);
}

} // namespace
