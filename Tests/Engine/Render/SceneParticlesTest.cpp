// The particle pass on OpenGL (llvmpipe, headless): an object's emitter draws its particles as
// camera-facing quads lit by the scene's light; density 0 and the drawing switch hide them.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int32_t kCells = 33;

Ground* MakeFlatTerrain()
{
    auto* ground = CreateObject<Ground>();
    ground->Create(kCells, kCells, "ColorMap");
    // The height and type maps hold a value for each cell corner, not each cell: 33 cells need 34
    // corners a side, so the loop below fills 34 * 34 = 1156 entries.
    const int32_t stride = kCells + 1;
    float* heights = ground->GetHeightField()[0];
    uint8_t* types = ground->GetGroundTypeMap();
    for (int32_t i = 0; i < stride * stride; ++i) {
        heights[i] = 40.0f;
        types[i] = 2;
    }
    // The loop wrote straight into the ground's arrays, so the whole map is recomputed before
    // anyone uses it.
    ground->RecomputeRect(0, 0, kCells, kCells);
    return ground;
}

// A single triangle with legs of one unit. Seen from about 1500 units away it adds next to nothing
// to the picture, so the middle pixel shows particles or bare terrain.
std::string TinyPlate()
{
    FileMesh mesh;
    mesh.points = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.triangles.push_back(FileTriangle{{0, 1, 2}});
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// The top byte is masked off, so comparisons see colour alone.
uint32_t Centre(const std::vector<uint32_t>& frame)
{
    const int32_t x = GfxFrameWidth() / 2, y = GfxFrameHeight() / 2;
    return frame[size_t(y) * size_t(GfxFrameWidth()) + size_t(x)] & 0xFFFFFFu;
}

class SceneParticlesTest : public ::testing::Test {
protected:
    SceneParticlesTest() : ground(MakeFlatTerrain())
    {
        for (int32_t row = 0; row < Scene::kLightSteps; ++row)
            scene().SetLightTableAmbient(row, 1.0f, 0.0f);
        scene().SetTimeOfDay(12, 0, 0);
        gl.started.folder.Write("Data/3D/Tiny.3dv", TinyPlate());
        gptPackSystem->RescanLooseFiles();
        carrier = CreateObject<ModelInstance>(ground, "Tiny.3dv", nullptr);
        carrier->SetPosition(centre, 40.0f, centre);
        emitter = CreateObject<ParticleEmitter>(nullptr, 0xFFFFFFu, 4, nullptr, carrier,
                                                EmitterFlag::FixedPoint | EmitterFlag::PoolPriority);
        // 60 units above the terrain, on the camera's x. The line from the eye to its target
        // passes this height about 16 units nearer in z, so the particles cover the middle pixel.
        emitter->fixedPoint = {centre, 100.0f, centre};
        // The clock stops at 100, far short of this lifetime, so no particle expires during a
        // test.
        emitter->SetLifetime(100000, 0, 300.0f, 0, 300.0f, 0);
        // From clock 0 to 100 there is time for ten emissions, more than the four the emitter is
        // created for, so all four are live afterwards.
        emitter->SetEmitInterval(10);
        carrier->AttachEmitter(emitter);
        Tick(0);
        Tick(100);
    }
    ~SceneParticlesTest() override
    {
        carrier->Release();
        DestroyObject(carrier);
        DestroyObject(ground);
    }
    Scene& scene() { return *gl.world().GetScene(); }
    // The clock is set by hand before the updates, which keeps the particles independent of real
    // time.
    void Tick(int32_t clock)
    {
        gl.world().gameTimeCounter = clock;
        gptParticleManager->UpdateAll(0);
        emitter->Update(nullptr);
    }
    // Neither moves the clock nor updates the emitter, so frames taken in one test show the same
    // particles and their pixels can be compared exactly.
    std::vector<uint32_t> Frame()
    {
        camera.SetTarget(centre, 40.0f, centre);
        camera.SetEye(centre, 1500.0f, centre - 400.0f);
        gptParticleManager->UpdateAll(0); // as the main loop does before each frame
        scene().fullRedraw = 1;
        scene().RenderFrame(&camera, ground);
        std::vector<uint32_t> pixels = ReadPresentedFrame();
        return pixels;
    }

    // Declared before the ground because members are built in this order: the world must exist
    // when the terrain is made, and it outlives the objects destroyed in the destructor.
    GlWorld gl;
    Ground* ground;
    OrbitCamera camera;
    const float centre = 16.0f * 92.0f;
    ModelInstance* carrier = nullptr;
    ParticleEmitter* emitter = nullptr;
};

TEST_F(SceneParticlesTest, ParticlesAreDrawnInTheSceneLight)
{
    ASSERT_EQ(emitter->GetLiveCount(), 4);
    const uint32_t c = Centre(Frame());
    // White particles lit at 0.75 of the light: an even grey near 191.
    for (int32_t shift : {0, 8, 16})
        EXPECT_NEAR(int32_t((c >> shift) & 0xFF), 191, 12) << ColourText(c);
    EXPECT_EQ(gptParticleManager->particlesDrawn, 4);
}

TEST_F(SceneParticlesTest, DensityZeroAndTheSwitchDrawNothing)
{
    const uint32_t with = Centre(Frame());
    gptParticleManager->density = 0.0f;
    const uint32_t without = Centre(Frame());
    EXPECT_NE(with, without) << ColourText(with);
    EXPECT_EQ(gptParticleManager->particlesDrawn, 0);
    EXPECT_EQ(emitter->GetLiveCount(), 4); // still alive and updated
    // Full density again, so that the switch alone accounts for the missing particles in the last
    // frame.
    gptParticleManager->density = 1.0f;
    gl.world().Settings().drawParticles = 0;
    EXPECT_EQ(Centre(Frame()), without);
}

} // namespace
