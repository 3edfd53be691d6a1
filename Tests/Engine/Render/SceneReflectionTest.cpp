// The water's reflection frame: drawn into the terrain's water texture before the normal frame
// when the trigger asks for it (on the recording device, in order), and what it gives the water
// (on OpenGL, read back).
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/SoundSystem.h"
#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kCells = 65;
constexpr float kCell = 92.0f;

// Land at height 40 on the right, a lake at 0 on the left of column `shore`.
Ground* MakeLakeTerrain(int32_t shore = 24)
{
    return ::MakeLakeTerrain(kCells, shore);
}

size_t Find(const std::vector<std::string>& calls, const std::string& text, size_t from = 0)
{
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].rfind(text, 0) == 0)
            return i;
    return calls.size();
}

class SceneReflectionTest : public ::testing::Test {
protected:
    // The shadow texture is a render target too: kept out, so that every texture target seen
    // here is the reflection's.
    SceneReflectionTest() : ground(MakeLakeTerrain()) { recorded.world().noShadowTexture = 1; }
    ~SceneReflectionTest() override { DestroyObject(ground); }
    Scene& scene() { return recorded.scene(); }
    std::vector<std::string> Frame(float x)
    {
        camera.SetTarget(x, 0.0f, 32.0f * kCell);
        camera.SetEye(x, 1500.0f, 28.0f * kCell);
        recorded.device().ClearCalls();
        scene().RenderFrame(&camera, ground);
        return recorded.device().calls;
    }

    RecordedWorld recorded;
    Ground* ground;
    OrbitCamera camera;
};

TEST_F(SceneReflectionTest, AMovedCameraOverWaterDrawsTheReflectionIntoTheWaterTextureFirst)
{
    // The first frame finds the water; it never draws a reflection itself.
    const std::string projected = "SetTextureStageState 0 TexCoordIndex " + std::to_string(kGfxTexCoordCameraSpacePosition);
    const auto first = Frame(10.0f * kCell);
    EXPECT_EQ(Find(first, "SetRenderTarget texture"), first.size());
    EXPECT_EQ(Find(first, projected), first.size()) << "no reflection to lay on the water yet";
    ASSERT_GT(scene().waterCount, 0);
    const int32_t stamp = scene().frameStamp;

    const auto second = Frame(12.0f * kCell);
    const size_t into = Find(second, "SetRenderTarget texture");
    ASSERT_LT(into, second.size());
    const size_t back = Find(second, "SetRenderTarget back buffer", into);
    ASSERT_LT(back, second.size());
    // Sky and terrain drawn into the texture, then the normal frame, presented once at its end.
    EXPECT_LT(Find(second, "DrawPrimitive", into), back);
    EXPECT_LT(Find(second, "DrawIndexedPrimitive", into), back);
    EXPECT_EQ(Find(second, "Present", into), Find(second, "Present"));
    EXPECT_GT(Find(second, "Present"), back);
    // The normal frame's water takes the reflection through the camera-space projection.
    EXPECT_LT(Find(second, projected, back), Find(second, "Present"));
    EXPECT_LT(Find(second, "Present"), second.size());
    EXPECT_GT(scene().reflectionPolygons, 0);
    EXPECT_EQ(scene().frameStamp, stamp + 2) << "both frames counted";
    EXPECT_GT(scene().reflectionRate, 0.0f);
    EXPECT_EQ(scene().reflectionFrame, 0);

    // A still camera a moment later needs none; nor does a moved one without ground texturing.
    const auto still = Frame(12.0f * kCell);
    EXPECT_EQ(Find(still, "SetRenderTarget texture"), still.size());
    scene().groundTypeTexturing = 0;
    const auto untextured = Frame(14.0f * kCell);
    EXPECT_EQ(Find(untextured, "SetRenderTarget texture"), untextured.size());
}

TEST_F(SceneReflectionTest, DryLandNeverDrawsAReflection)
{
    DestroyObject(ground);
    ground = MakeLakeTerrain(0);
    for (float x : {50.0f, 52.0f, 54.0f}) {
        const auto calls = Frame(x * kCell);
        EXPECT_EQ(Find(calls, "SetRenderTarget texture"), calls.size()) << x;
    }
    EXPECT_EQ(scene().waterCount, 0);
}

uint32_t Pixel(const std::vector<uint32_t>& frame, float fx, float fy)
{
    const int32_t x = int32_t(fx * float(GfxFrameWidth() - 1));
    const int32_t y = int32_t(fy * float(GfxFrameHeight() - 1));
    return frame[size_t(y) * size_t(GfxFrameWidth()) + size_t(x)] & 0xFFFFFFu;
}

int32_t Brightness(uint32_t c) { return int32_t((c >> 16) & 0xFF) + int32_t((c >> 8) & 0xFF) + int32_t(c & 0xFF); }

// On OpenGL the water takes the reflection: the lake under a drawn reflection of the bright sky
// is brighter than under the empty texture of a scene that never drew one.
TEST_F(SceneReflectionTest, OnlyObjectsFlaggedForTheSecondaryPassAreSeenInTheMirror)
{
    recorded.started->folder.Write("Data/3D/Plate.3dv", PlateModel(300.0f, 40));
    gptPackSystem->RescanLooseFiles();
    auto* plate = CreateObject<ModelInstance>(ground, "Plate.3dv", nullptr);
    plate->SetPosition(12.0f * kCell, 20.0f, 31.0f * kCell);
    // The same moved camera twice over the lake, the plate flagged the first time only.
    Frame(10.0f * kCell);
    Frame(12.0f * kCell);
    const int32_t flagged = scene().reflectionPolygons;
    Frame(10.0f * kCell);
    plate->SetFlags(uint8_t(plate->GetFlags() & ~ModelInstance::kFlagSecondaryPass));
    Frame(12.0f * kCell);
    const int32_t unflagged = scene().reflectionPolygons;
    EXPECT_EQ(flagged - unflagged, 40) << "the plate's triangles, and nothing else";
    plate->Release();
    DestroyObject(plate);
}

// A storm is seen in the mirror too: a bolt that struck in the last normal frame adds to the
// reflection frame.
TEST_F(SceneReflectionTest, LightningIsSeenInTheMirrorToo)
{
    Frame(10.0f * kCell);
    Frame(12.0f * kCell);
    const int32_t clear = scene().reflectionPolygons;
    scene().SetWeatherLevel(255);
    scene().strikeRequest = 1;
    Frame(10.0f * kCell);
    ASSERT_GT(scene().bolts[0].brightness, 0) << "a bolt struck";
    // Held bright, part of the way down: a bolt that far is drawn in every frame (one further
    // down flickers from one millisecond to the next, and a finished one fades).
    scene().bolts[0].brightness = 255;
    scene().bolts[0].step = 40;
    const auto calls = Frame(12.0f * kCell);
    ASSERT_NE(Find(calls, "SetRenderTarget texture"), calls.size());
    EXPECT_GT(scene().reflectionPolygons, clear);
    scene().SetWeatherLevel(0);
}

// The fog of a frame is the camera's: it thins out as the eye climbs and is gone high above the
// map; the mirror's fog is thicker and bluer.
TEST_F(SceneReflectionTest, TheFogFollowsTheCamerasHeightAndTheMirrorsIsBluer)
{
    OrbitCamera high;
    high.Init(nullptr, 0.0f, 0.0f, 0.0f, 1000.0f); // bounded by the scene's ceiling
    const auto fogEnd = [&](float eyeY) {
        high.SetTarget(50.0f * kCell, 0.0f, 32.0f * kCell);
        high.SetEye(50.0f * kCell, eyeY, 28.0f * kCell);
        scene().RenderFrame(&high, ground);
        float end = 0.0f;
        const uint32_t bits = recorded.device().RenderState(GfxRenderState::FogEnd);
        std::memcpy(&end, &bits, 4);
        return end;
    };
    const float low = fogEnd(1500.0f);
    EXPECT_EQ(recorded.device().RenderState(GfxRenderState::FogEnable), 1u);
    const float higher = fogEnd(9000.0f);
    EXPECT_EQ(recorded.device().RenderState(GfxRenderState::FogEnable), 1u);
    EXPECT_GT(higher, low) << "thinner fog higher up";
    fogEnd(20000.0f);
    EXPECT_EQ(recorded.device().RenderState(GfxRenderState::FogEnable), 0u) << "no fog high above the map";

    // Over the lake, a moved camera draws the mirror first, in its own fog colour.
    Frame(10.0f * kCell);
    const auto calls = Frame(12.0f * kCell);
    const size_t into = Find(calls, "SetRenderTarget texture");
    const size_t back = Find(calls, "SetRenderTarget back buffer", into);
    ASSERT_LT(back, calls.size());
    const size_t fog = Find(calls, "SetRenderState FogColour", into);
    ASSERT_LT(fog, back);
    const uint32_t mirror = uint32_t(std::stoul(calls[fog].substr(std::string("SetRenderState FogColour ").size())));
    LightRecord light{};
    recorded.renderer().GetCurrentLight(light);
    EXPECT_EQ((mirror >> 16) & 0xFFu, uint32_t(float(light.fogRed) * 0.75f));
    EXPECT_EQ(mirror & 0xFFu, uint32_t(float(light.fogBlue) * 0.9f));
}

// An object with a texture transform of its own (an animated texture) draws with it; the next
// object without one, and whatever the frame draws after the objects, draws without.
TEST_F(SceneReflectionTest, AnObjectsTextureTransformHoldsForItsOwnMeshOnly)
{
    recorded.started->folder.Write("Data/3D/Plate.3dv", PlateModel(100.0f));
    gptPackSystem->RescanLooseFiles();
    auto* moving = CreateObject<ModelInstance>(ground, "Plate.3dv", nullptr);
    auto* still = CreateObject<ModelInstance>(ground, "Plate.3dv", nullptr);
    moving->SetPosition(50.0f * kCell, 45.0f, 31.0f * kCell);
    still->SetPosition(51.0f * kCell, 45.0f, 31.0f * kCell);
    const std::string on = "SetTextureStageState 0 TextureTransformFlags 2";
    const std::string off = "SetTextureStageState 0 TextureTransformFlags 0";
    const auto count = [](const std::vector<std::string>& calls, const std::string& text) {
        return std::count(calls.begin(), calls.end(), text);
    };
    // Without the sky's clouds and the terrain's layers, which slide their textures too.
    recorded.world().Settings().drawSky = 0;
    recorded.world().Settings().drawLand = 0;
    const auto plain = Frame(50.0f * kCell);
    ASSERT_EQ(scene().objectsDrawn, 2);
    EXPECT_EQ(count(plain, on), 0);
    moving->SetTextureTransform(0.25f, 0.5f, 1.0f, 1.0f);
    const auto moved = Frame(50.0f * kCell);
    EXPECT_EQ(count(moved, on), 1) << "once, for the moving plate";
    // After the moving plate's draw the transform is switched off before the next draw.
    size_t at = 0;
    for (size_t i = 0; i < moved.size(); ++i)
        if (moved[i] == on)
            at = i;
    const size_t draw = Find(moved, "DrawPrimitive", at);
    ASSERT_LT(draw, moved.size());
    EXPECT_LT(Find(moved, off, draw), Find(moved, "DrawPrimitive", draw + 1));
    recorded.world().Settings().drawSky = 1;
    recorded.world().Settings().drawLand = 1;
    moving->Release();
    still->Release();
    DestroyObject(moving);
    DestroyObject(still);
}

// The sound system hears from the view of the normal frame, reflection frame or not.
TEST_F(SceneReflectionTest, TheNormalFramesViewIsHandedToTheSoundSystem)
{
    ASSERT_NE(gptSoundSystem, nullptr);
    ASSERT_EQ(gptSoundSystem->IsViewChanged(), 0) << "no view before the first frame";
    scene().RenderFrame(nullptr, nullptr);
    EXPECT_EQ(gptSoundSystem->IsViewChanged(), 0) << "a frame without a camera has no view";
    Frame(10.0f * kCell);
    EXPECT_EQ(gptSoundSystem->IsViewChanged(), 1);
}

// Counts its ticks; leaves the scene's tick list from its own tick when told to.
class TickingObject final : public ModelInstance {
public:
    void Tick() override
    {
        ++ticks;
        if (leaveOnTick)
            scene->RemoveTickObject(node);
    }
    int32_t ticks = 0;
    bool leaveOnTick = false;
    Scene* scene = nullptr;
    PtrList::Node* node = nullptr;
};

// The tick list runs once in every normal frame: not again for the frame's reflection, nor in a
// frame without a terrain, and no more for an object that left it.
TEST_F(SceneReflectionTest, ListedObjectsTickOnceInEveryNormalFrame)
{
    TickingObject a, b;
    a.scene = b.scene = &scene();
    a.node = scene().AddTickObject(&a);
    b.node = scene().AddTickObject(&b);
    EXPECT_EQ(scene().AddTickObject(nullptr), nullptr);
    Frame(10.0f * kCell);
    EXPECT_EQ(a.ticks, 1);
    const auto calls = Frame(12.0f * kCell);
    ASSERT_NE(Find(calls, "SetRenderTarget texture"), calls.size()) << "a reflection frame came first";
    EXPECT_EQ(a.ticks, 2) << "one tick for the two frames drawn";
    scene().RenderFrame(nullptr, nullptr);
    EXPECT_EQ(a.ticks, 2) << "nothing is drawn of the world without a camera and a terrain";
    // One leaves from its own tick, the other is taken out from outside.
    b.leaveOnTick = true;
    Frame(12.0f * kCell);
    EXPECT_EQ(a.ticks, 3);
    EXPECT_EQ(b.ticks, 3);
    scene().RemoveTickObject(a.node);
    Frame(12.0f * kCell);
    EXPECT_EQ(a.ticks, 3);
    EXPECT_EQ(b.ticks, 3);
    EXPECT_TRUE(scene().tickObjects.IsEmpty());
}

TEST(SceneReflectionPixelsTest, TheLakeShowsTheReflectedSky)
{
    const auto lakeBrightness = [](bool reflections) {
        GlWorld gl;
        Ground* ground = MakeLakeTerrain();
        Scene& scene = *gl.world().GetScene();
        scene.groundTypeTexturing = reflections ? 1 : 0;
        for (int32_t row = 0; row < Scene::kLightSteps; ++row)
            scene.SetLightTableAmbient(row, 1.0f, 0.8f);
        scene.SetTimeOfDay(12, 0, 0);
        OrbitCamera camera;
        std::vector<uint32_t> pixels(size_t(GfxFrameWidth()) * size_t(GfxFrameHeight()));
        for (const float z : {28.0f, 29.0f}) {
            camera.SetTarget(10.0f * kCell, 0.0f, 32.0f * kCell);
            camera.SetEye(10.0f * kCell, 600.0f, z * kCell);
            scene.RenderFrame(&camera, ground);
        }
        GfxReadPresentedFrame(pixels.data(), 0, 0, GfxFrameWidth());
        const uint32_t lake = Pixel(pixels, 0.5f, 0.6f);
        DestroyObject(ground);
        return Brightness(lake);
    };
    const int32_t without = lakeBrightness(false);
    const int32_t with = lakeBrightness(true);
    EXPECT_GT(with, without + 30) << with << " " << without;
}

} // namespace
