// The terrain pick by the marching ray and the object pick of the object pass, on OpenGL
// (llvmpipe, headless), and the brush marker's count and size.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Platform/Gfx/Gfx.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kCells = 33;

// A terrain rising from height 0 at x = 0 to 320 at its east edge.
Ground* MakeSlope()
{
    auto* ground = CreateObject<Ground>();
    ground->Create(kCells, kCells, "ColorMap");
    const int32_t stride = kCells + 1;
    float* heights = ground->GetHeightField()[0];
    uint8_t* types = ground->GetGroundTypeMap();
    for (int32_t j = 0; j < stride; ++j)
        for (int32_t i = 0; i < stride; ++i) {
            heights[i + j * stride] = float(i) * 10.0f;
            types[i + j * stride] = 2;
        }
    ground->RecomputeRect(0, 0, kCells, kCells);
    return ground;
}

std::string Plate(float s)
{
    FileMesh mesh;
    mesh.points = {{0, 0, 0}, {0, s, 0}, {s, 0, 0}, {s, s, 0}}; // the file's y runs across the ground
    mesh.triangles = {FileTriangle{{0, 1, 2}}, FileTriangle{{2, 1, 3}}, FileTriangle{{0, 2, 1}}, FileTriangle{{2, 3, 1}}};
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

class ScenePickingTest : public ::testing::Test {
protected:
    ScenePickingTest() : ground(MakeSlope()) {}
    ~ScenePickingTest() override { DestroyObject(ground); }
    Scene& scene() { return *gl.world().GetScene(); }
    void Frame(float tx, float tz, float ex, float ey, float ez, float mx = 0.5f, float my = 0.5f)
    {
        camera.SetTarget(tx, ground->GetHeightAt(tx, tz), tz);
        camera.SetEye(ex, ey, ez);
        scene().SetMousePosition(mx, my);
        scene().fullRedraw = 1;
        scene().RenderFrame(&camera, ground);
    }

    GlWorld gl;
    Ground* ground;
    OrbitCamera camera;
};

TEST_F(ScenePickingTest, TheRayHitsTheCellUnderTheCentreOfTheView)
{
    struct Case {
        float x, z;
    };
    for (const Case c : {Case{10.5f * 92.0f, 20.5f * 92.0f}, Case{25.5f * 92.0f, 4.5f * 92.0f}}) {
        Frame(c.x, c.z, c.x, 2500.0f, c.z - 300.0f);
        float x = 0.0f, z = 0.0f;
        ASSERT_EQ(scene().GetPickedTile(x, z), 1);
        EXPECT_EQ(int32_t(x), int32_t(c.x / 92.0f));
        EXPECT_EQ(int32_t(z), int32_t(c.z / 92.0f));
        EXPECT_NEAR(scene().pickedPoint[1], ground->GetHeightAt(scene().pickedPoint[0], scene().pickedPoint[2]), 0.01f);
    }
}

TEST_F(ScenePickingTest, APointerAboveTheHorizonNeverHitsAndStopsAfterEveryStep)
{
    const float m = 16.0f * 92.0f;
    // Low, looking along the map: the top edge of the view is above the horizon.
    Frame(m, m + 900.0f, m, 400.0f, m - 900.0f, 0.5f, 0.0f);
    float x = 0.0f, z = 0.0f;
    EXPECT_EQ(scene().GetPickedTile(x, z), 0);
    EXPECT_LE(scene().pickSteps, 278);
    EXPECT_TRUE(std::isfinite(scene().pickedPoint[0]) && std::isfinite(scene().pickedPoint[2]));
}

TEST_F(ScenePickingTest, AHitOnTheLastRowIsBeyondTheMap)
{
    const float x = 10.5f * 92.0f, z = 32.5f * 92.0f;
    Frame(x, z, x, 2500.0f, z - 300.0f);
    float px = 0.0f, pz = 0.0f;
    EXPECT_EQ(scene().GetPickedTile(px, pz), 2);
}

TEST_F(ScenePickingTest, TheObjectUnderThePointerIsPickedButNotOneBehindTheEye)
{
    gl.started.folder.Write("Data/3D/PickPlate.3dv", Plate(300.0f));
    gptPackSystem->RescanLooseFiles();
    const float cx = 12.0f * 92.0f, cz = 16.0f * 92.0f;
    auto* plate = CreateObject<ModelInstance>(ground, "PickPlate.3dv", nullptr);
    ASSERT_NE(plate->GetModel(), nullptr);
    plate->SetPosition(cx - 150.0f, ground->GetHeightAt(cx, cz) + 60.0f, cz - 150.0f);
    plate->SetFlags(uint8_t(plate->GetFlags() | ModelInstance::kFlagPickable));
    Frame(cx, cz, cx, 2500.0f, cz - 300.0f);
    EXPECT_EQ(scene().objectUnderPointer, plate);

    // The same plate far behind the eye, on the line of the pointer's ray extended backwards.
    plate->SetPosition(cx - 150.0f, 5000.0f, cz - 767.0f);
    Frame(cx, cz, cx, 2500.0f, cz - 300.0f);
    EXPECT_EQ(scene().objectUnderPointer, nullptr);

    // Nearer than 368 units on both axes it is not culled; the ray still only looks ahead.
    plate->SetPosition(cx - 150.0f, 2700.0f, cz - 475.0f);
    Frame(cx, cz, cx, 2500.0f, cz - 300.0f);
    EXPECT_EQ(scene().objectUnderPointer, nullptr);
    plate->Release();
    DestroyObject(plate);
}

TEST_F(ScenePickingTest, MarkerCountAndSize)
{
    scene().HideMarker();
    EXPECT_EQ(scene().markerShowCount, 0);
    scene().ShowMarker();
    scene().ShowMarker();
    scene().HideMarker();
    EXPECT_EQ(scene().markerShowCount, 1);
    scene().SetMarkerSize(2.0f);
    EXPECT_FLOAT_EQ(scene().markerScale, 11.0f);
    EXPECT_FLOAT_EQ(scene().markerOffset, 8.0f);
}

TEST_F(ScenePickingTest, TheShownMarkerLiesOnTheTerrainAtThePickedPoint)
{
    ASSERT_EQ(gl.world().GetGround(), ground) << "the marker lies on the engine's terrain";
    const float x = 12.5f * 92.0f, z = 16.5f * 92.0f;
    auto frame = [&] {
        Frame(x, z, x, 2500.0f, z - 300.0f);
        std::vector<uint32_t> pixels = ReadPresentedFrame();
        return pixels;
    };
    const auto hidden = frame();
    EXPECT_EQ(scene().markerVerticesDrawn, 0) << "not shown";

    scene().ShowMarker();
    scene().SetMarkerSize(2.0f);
    const auto shown = frame();
    ASSERT_EQ(scene().pickState, 1);
    const ModelMesh* mesh = scene().selectionModel->GetCurrentMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(scene().markerVerticesDrawn, 3 * mesh->triangleCount);
    EXPECT_NE(hidden, shown);
    // Every point lies 8 units (the offset of size 2) over the slope, the outer ring 30 x 11 units
    // from the picked point.
    float farthest = 0.0f;
    for (int32_t i = 0; i < mesh->pointCount; ++i) {
        const ModelPoint& p = mesh->points[i];
        EXPECT_NEAR(p.y, ground->GetHeightAt(p.x, p.z) + 8.0f, 0.05f) << i;
        farthest = std::max(farthest, std::hypot(p.x - scene().pickedPoint[0], p.z - scene().pickedPoint[2]));
    }
    EXPECT_NEAR(farthest, 330.0f, 1.0f);

    // A pick beyond the map's last cell hides it; so does the last hide.
    const float edge = 32.5f * 92.0f;
    Frame(x, edge, x, 2500.0f, edge - 300.0f);
    EXPECT_EQ(scene().pickState, 2);
    EXPECT_EQ(scene().markerVerticesDrawn, 0);
    scene().HideMarker();
    EXPECT_EQ(frame(), hidden);
    EXPECT_EQ(scene().markerVerticesDrawn, 0);
}

} // namespace
