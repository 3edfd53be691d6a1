// The cell information grid of a frame: the ground's overlay grid points in the view, within its
// radius of the eye's cell, handed to the ground at their screen points.
#include "RenderFixtures.h"

#include "Engine/Core/MathHelpers.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kCells = 65;
constexpr float kCell = 92.0f;

struct GridPoint {
    float x, y, depth;
    int32_t cellX, cellY;
};

class RecordingGround final : public Ground {
public:
    void GetOverlayText(float x, float y, float depth, int32_t cellX, int32_t cellY) override
    {
        points.push_back({x, y, depth, cellX, cellY});
    }
    std::vector<GridPoint> points;
};

class SceneCellInfoTest : public ::testing::Test {
protected:
    SceneCellInfoTest()
    {
        ground = CreateObject<RecordingGround>();
        ground->Create(kCells, kCells, "ColorMap");
    }
    ~SceneCellInfoTest() override { DestroyObject(ground); }
    Scene& scene() { return *gl.world().GetScene(); }
    // A frame seen from above the middle of the map; the points handed over, each checked against
    // the scene's own projection while the camera is still current.
    void Frame()
    {
        camera.SetTarget(32.0f * kCell, 0.0f, 32.0f * kCell);
        camera.SetEye(32.0f * kCell, 2500.0f, 28.0f * kCell);
        gl.world().SetCurrentCamera(&camera);
        ground->points.clear();
        scene().RenderFrame(&camera, ground);
        for (const GridPoint& p : ground->points) {
            float x = -1.0f, y = -1.0f, depth = -1.0f;
            const float wx = float(p.cellX) * kCell, wz = float(p.cellY) * kCell;
            ASSERT_EQ(scene().WorldToScreen(wx, ground->GetHeightAt(wx, wz), wz, x, y, &depth), 1);
            EXPECT_NEAR(p.x, x, 1e-4f);
            EXPECT_NEAR(p.y, y, 1e-4f);
            EXPECT_NEAR(p.depth, depth, 1e-5f);
        }
        gl.world().SetCurrentCamera(nullptr);
    }

    GlWorld gl;
    RecordingGround* ground = nullptr;
    OrbitCamera camera;
};

TEST_F(SceneCellInfoTest, OnlyTheGridsPointsInViewReachTheGround)
{
    Frame();
    EXPECT_TRUE(ground->points.empty()) << "no grid";

    ground->SetOverlayGrid(2, 2, kCells - 1, kCells - 1, 4, 4, 9999);
    Frame();
    ASSERT_FALSE(ground->points.empty());
    for (const GridPoint& p : ground->points) {
        EXPECT_EQ(p.cellX % 4, 2) << p.cellX;
        EXPECT_EQ(p.cellY % 4, 2) << p.cellY;
        EXPECT_LT(p.cellX, kCells - 1);
        EXPECT_LT(p.cellY, kCells - 1);
    }
    const size_t unlimited = ground->points.size();

    // A radius below 1,000 keeps to the eye's cell's surroundings.
    ground->SetOverlayGrid(2, 2, kCells - 1, kCells - 1, 4, 4, 6);
    Frame();
    ASSERT_FALSE(ground->points.empty());
    EXPECT_LT(ground->points.size(), unlimited);
    for (const GridPoint& p : ground->points)
        EXPECT_LE(GetGridDistance(p.cellX, p.cellY, 32, 28), 6) << p.cellX << "," << p.cellY;

    ground->ClearOverlayGrid();
    Frame();
    EXPECT_TRUE(ground->points.empty());
}

} // namespace
