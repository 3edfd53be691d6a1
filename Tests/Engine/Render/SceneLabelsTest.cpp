// The labels of the object pass: which objects draw theirs (through the label canvas slot, seen by
// a recording canvas) and the scene's own canvas projecting as the scene does.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/SceneLabelCanvas.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LabelCanvas.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Scene/TrackSectionBase.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCells = 65;
constexpr float kCell = 92.0f;

// Records the points asked for; draws nothing.
class RecordingCanvas final : public LabelCanvas {
public:
    bool Project(float x, float, float z, float& sx, float& sy, float& depth) override
    {
        projected.push_back({x, z});
        sx = sy = 0.5f;
        depth = 0.5f;
        return false;
    }
    float GetFontHeight(Font*) override { return 0.0f; }
    void DrawText(Font*, const char*, float, float, float, float, float, uint32_t, int32_t, int32_t) override {}
    void GetIconSize(ImageFrame*, float& w, float& h) override { w = h = 0.0f; }
    void DrawIcon(ImageFrame*, float, float, float, uint32_t) override {}
    std::vector<std::pair<float, float>> projected;
};

// An object with a name for its label, whether drawn or not.
class NamedObject final : public ModelInstance {
public:
    using ModelInstance::ModelInstance;
    int32_t GetLabel(char* text, int32_t size, uint32_t*, int32_t*, ImageFrame**) override
    {
        std::snprintf(text, size_t(size), "%s", "Station");
        return 1;
    }
};

// A section whose tooltip is a name.
class NamedSection final : public TrackSectionBase {
public:
    int32_t GetTooltip(char* text, int32_t size, int32_t*, float*, char*, int32_t) override
    {
        std::snprintf(text, size_t(size), "%s", "Junction");
        return 1;
    }
};

class SceneLabelsTest : public ::testing::Test {
protected:
    SceneLabelsTest()
    {
        gl.started.folder.Write("Data/3D/Plate.3dv", PlateModel(100.0f));
        // Registered alone: a rescan would lose the source of the scene's textures not yet uploaded.
        gptPackSystem->RegisterNewFile("Data/3D/Plate.3dv");
        ground = CreateObject<Ground>();
        ground->Create(kCells, kCells, "ColorMap");
        scene().SetLabelCanvas(&canvas);
    }
    ~SceneLabelsTest() override
    {
        scene().SetLabelCanvas(nullptr);
        for (ModelInstance*& object : objects) {
            object->Release();
            DestroyObject(object);
        }
        DestroyObject(ground);
    }
    Scene& scene() { return *gl.world().GetScene(); }
    ModelInstance* Place(float x, float z)
    {
        ModelInstance* object = CreateObject<NamedObject>(ground, "Plate.3dv", nullptr);
        object->SetPosition(x, 0.0f, z);
        objects.push_back(object);
        return object;
    }
    void Frame(float eyeY)
    {
        camera.SetTarget(32.0f * kCell, 0.0f, 32.0f * kCell);
        camera.SetEye(32.0f * kCell, eyeY, 28.0f * kCell);
        gl.world().SetCurrentCamera(&camera);
        canvas.projected.clear();
        scene().RenderFrame(&camera, ground);
        gl.world().SetCurrentCamera(nullptr);
    }
    bool Labelled(float x, float z) const
    {
        for (const auto& [px, pz] : canvas.projected)
            if (px == x && pz == z)
                return true;
        return false;
    }
    bool Labelled(const ModelInstance* object) const
    {
        float x, y, z;
        object->GetPosition(x, y, z);
        for (const auto& [px, pz] : canvas.projected)
            if (px == x && pz == z)
                return true;
        return false;
    }

    GlWorld gl;
    Ground* ground = nullptr;
    OrbitCamera camera;
    RecordingCanvas canvas;
    std::vector<ModelInstance*> objects;
};

TEST_F(SceneLabelsTest, ObjectsFlaggedForItDrawTheirLabelsWithThemAndOthersDoNot)
{
    ModelInstance* withLabel = Place(32.0f * kCell, 31.0f * kCell);
    ModelInstance* without = Place(33.0f * kCell, 31.0f * kCell);
    without->SetFlags(uint8_t(without->GetFlags() & ~ModelInstance::kFlagLabelWithObject));
    Frame(1500.0f);
    EXPECT_TRUE(Labelled(withLabel));
    EXPECT_FALSE(Labelled(without));
    // Labels are the world's: the label switch of the World hides them all.
    gl.world().showLabels = 0;
    Frame(1500.0f);
    EXPECT_TRUE(canvas.projected.empty());
}

TEST_F(SceneLabelsTest, AlwaysLabelledObjectsShowAboveTheTerrainsHeightLimitToo)
{
    ModelInstance* object = Place(32.0f * kCell, 31.0f * kCell);
    object->SetFlags(uint8_t(object->GetFlags() & ~ModelInstance::kFlagLabelWithObject));
    ModelInstance* flagged = Place(33.0f * kCell, 31.0f * kCell);
    PtrList::Node* node = ground->AddLabelObject(object);
    // So high that no object is drawn: only the always-labelled one is asked for its label.
    Frame(40000.0f);
    EXPECT_EQ(scene().objectsDrawn, 0);
    EXPECT_FALSE(Labelled(flagged));
    EXPECT_EQ(canvas.projected.size(), 1u);
    ground->RemoveLabelObject(node);
}

TEST_F(SceneLabelsTest, TheScenesCanvasProjectsAsTheSceneDoes)
{
    scene().SetLabelCanvas(nullptr);
    Frame(1500.0f);
    gl.world().SetCurrentCamera(&camera);
    LabelCanvas* sceneCanvas = GetSceneLabelCanvas();
    ASSERT_NE(sceneCanvas, nullptr);
    float sx = 0.0f, sy = 0.0f, depth = 0.0f, ex = 0.0f, ey = 0.0f, edepth = 0.0f;
    const float x = 32.0f * kCell, z = 32.0f * kCell;
    ASSERT_TRUE(sceneCanvas->Project(x, 0.0f, z, sx, sy, depth));
    ASSERT_EQ(scene().WorldToScreen(x, 0.0f, z, ex, ey, &edepth), 1);
    EXPECT_FLOAT_EQ(sx, ex);
    EXPECT_FLOAT_EQ(sy, ey);
    EXPECT_NEAR(sx, 0.5f, 0.05f) << "the camera's target lies in the middle";
    // Behind the eye nothing is in view.
    EXPECT_FALSE(sceneCanvas->Project(x, 3000.0f, 10.0f * kCell, sx, sy, depth));
    gl.world().SetCurrentCamera(nullptr);
}

TEST_F(SceneLabelsTest, TrackSectionsDrawnInTheFrameShowTheirTooltipsOverThem)
{
    // One section near the camera, one beyond the track distance, one without a tooltip.
    const auto lay = [&](TrackSectionBase& section, float x, float z) {
        const float c0[3] = {x, 0, z - 10}, c1[3] = {x, 0, z + 10}, c2[3] = {x + 92, 0, z + 10},
                    c3[3] = {x + 92, 0, z - 10};
        section.Init(c0, c1, c2, c3, ground, 1);
    };
    NamedSection near, far;
    TrackSectionBase plain;
    lay(near, 32.0f * kCell, 31.0f * kCell);
    lay(far, 32.0f * kCell, 31.0f * kCell + float(ground->GetObjectDrawDistance() + 4) * kCell);
    lay(plain, 34.0f * kCell, 31.0f * kCell);
    gl.world().Settings().showTrackMidpoints = 0;
    for (int32_t frame = 0; frame < 6; ++frame) {
        Frame(1500.0f + float(frame));
        ASSERT_GT(scene().stripVerticesDrawn[1], 0);
        EXPECT_TRUE(Labelled(near.Record().centerX, near.Record().centerZ)) << frame;
        EXPECT_FALSE(Labelled(far.Record().centerX, far.Record().centerZ)) << frame;
        EXPECT_FALSE(Labelled(plain.Record().centerX, plain.Record().centerZ)) << frame;
        // Once a frame: the shadow texture's track draws no labels.
        int32_t asked = 0;
        for (const auto& [px, pz] : canvas.projected)
            asked += px == near.Record().centerX && pz == near.Record().centerZ ? 1 : 0;
        EXPECT_EQ(asked, 1) << frame;
    }
    // Hidden track shows no labels either.
    gl.world().Settings().drawTrack = 0;
    Frame(1500.0f);
    EXPECT_FALSE(Labelled(near.Record().centerX, near.Record().centerZ));
    gl.world().Settings().drawTrack = 1;
}

} // namespace
