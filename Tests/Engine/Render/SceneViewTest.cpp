// The scene's view of a camera: world points to the screen and screen points down to a plane, the
// projection scale, the terrain pick's result and the far distance of the map.
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SceneViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera.SetAngles(0.7f, 0.6f);
        camera.UpdateEye();
        camera.SetScreenRect(0.0f, 0.0f, 1.0f, 0.7f);
        world.SetCurrentCamera(&camera);
    }
    void TearDown() override { world.SetCurrentCamera(nullptr); }

    World world; // no display: the view takes a 640 x 480 back buffer
    Scene scene;
    OrbitCamera camera{nullptr, 1000.0f, 50.0f, 2000.0f, 800.0f};
};

TEST_F(SceneViewTest, TheTargetIsInTheMiddleOfTheCamerasRectangle)
{
    float x = 0, y = 0, depth = 0;
    ASSERT_EQ(scene.WorldToScreen(1000.0f, 50.0f, 2000.0f, x, y, &depth), 1);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    EXPECT_NEAR(y, 0.35f, 1e-4);
    EXPECT_GT(depth, 0.0f);
    EXPECT_LT(depth, 1.0f);

    float point[3] = {};
    ASSERT_TRUE(scene.PickGroundPlane(camera, 0.5f, 0.35f, 50.0f, point));
    EXPECT_NEAR(point[0], 1000.0f, 0.05f);
    EXPECT_NEAR(point[1], 50.0f, 1e-4);
    EXPECT_NEAR(point[2], 2000.0f, 0.05f);
}

TEST_F(SceneViewTest, APickedPointProjectsBackToItsScreenPoint)
{
    const float points[][2] = {{0.1f, 0.1f}, {0.9f, 0.2f}, {0.3f, 0.65f}, {0.75f, 0.5f}, {0.5f, 0.05f}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        float point[3];
        ASSERT_TRUE(scene.PickGroundPlane(camera, p[0], p[1], -30.0f, point));
        float x, y;
        ASSERT_EQ(scene.WorldToScreen(point[0], point[1], point[2], x, y, nullptr), 1);
        EXPECT_NEAR(x, p[0], 1e-4);
        EXPECT_NEAR(y, p[1], 1e-4);
    }
}

TEST_F(SceneViewTest, ARayThatDoesNotGoDownEnoughMeetsNoPlane)
{
    camera.SetAngles(0.7f, 0.02f); // almost level: the top of the view looks up
    camera.UpdateEye();
    float point[3] = {7, 7, 7};
    EXPECT_FALSE(scene.PickGroundPlane(camera, 0.5f, 0.0f, 0.0f, point));
    EXPECT_FALSE(scene.PickGroundPlane(camera, 0.5f, 0.35f, 0.0f, point)) << "level is not down";
    EXPECT_EQ(point[0], 7.0f);
    EXPECT_EQ(point[2], 7.0f);
    EXPECT_TRUE(scene.PickGroundPlane(camera, 0.5f, 0.69f, 0.0f, point));
}

TEST_F(SceneViewTest, PointsBehindTheEyeOrWithoutACameraAreNotVisible)
{
    float ex, ey, ez, tx, ty, tz, x = -1, y = -1;
    camera.GetEye(ex, ey, ez);
    camera.GetTarget(tx, ty, tz);
    EXPECT_EQ(scene.WorldToScreen(2 * ex - tx, 2 * ey - ty, 2 * ez - tz, x, y, nullptr), 0);
    EXPECT_EQ(scene.WorldToScreen(ex, ey, ez, x, y, nullptr), 0) << "at the eye, within the near plane";
    world.SetCurrentCamera(nullptr);
    EXPECT_EQ(scene.WorldToScreen(tx, ty, tz, x, y, nullptr), 0);
}

TEST_F(SceneViewTest, TheProjectionScaleIsHalfTheViewsHeightAsAnAngle)
{
    // The view is 9 units wide on each side at the near plane 8, as high as the viewport's shape.
    EXPECT_NEAR(scene.GetProjectionScale(), std::atan(9.0f * (336.0f / 640.0f) / 8.0f), 1e-6);
    camera.SetScreenRect(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(scene.GetProjectionScale(), std::atan(9.0f * 0.75f / 8.0f), 1e-6);
    // The bottom edge of the view: the pitch plus the scale, as the game camera reckons a ray.
    float point[3];
    float ex, ey, ez;
    camera.GetEye(ex, ey, ez);
    ASSERT_TRUE(scene.PickGroundPlane(camera, 0.5f, 1.0f, 0.0f, point));
    const float down = std::atan2(ey, std::hypot(point[0] - ex, point[2] - ez));
    EXPECT_NEAR(down, 0.6f + scene.GetProjectionScale(), 1e-3);
}

TEST_F(SceneViewTest, ThePickedTileIsThePickedPointInCells)
{
    scene.pickedPoint[0] = 920.0f;
    scene.pickedPoint[2] = 46.0f;
    scene.pickState = 2;
    float x = 0, z = 0;
    EXPECT_EQ(scene.GetPickedTile(x, z), 2);
    EXPECT_NEAR(x, 10.0f, 1e-4);
    EXPECT_NEAR(z, 0.5f, 1e-4);
}

TEST_F(SceneViewTest, TheFarViewFollowsTheTerrainDrawDistance)
{
    Ground ground;
    ground.SetTerrainDrawDistance(96);
    EXPECT_FLOAT_EQ(scene.GetTreeFadeHeight(&ground), 96 * 40.48f);
    ground.SetTerrainDrawDistance(30);
    const float c = 60 * 40.48f; // at least 60 cells
    EXPECT_FLOAT_EQ(scene.GetTreeFadeHeight(&ground), c);
    struct Case {
        float view, factor;
    };
    for (const Case k : {Case{0, 1}, Case{0.3f * c, 1}, Case{0.65f * c, 0.5f}, Case{c, 0}, Case{5 * c, 0}}) {
        scene.eyeAboveGround = k.view;
        EXPECT_NEAR(scene.GetTreeFade(&ground), k.factor, 1e-5) << k.view;
    }
}

TEST_F(SceneViewTest, LightScalesAreKeptPerChannel)
{
    scene.SetSkyScales1(1.3f, 0.5f);
    EXPECT_FLOAT_EQ(scene.lightScales[0][0], 1.0f);
    EXPECT_FLOAT_EQ(scene.lightScales[1][0], 1.3f);
    EXPECT_FLOAT_EQ(scene.lightScales[1][1], 0.5f);
}

} // namespace
