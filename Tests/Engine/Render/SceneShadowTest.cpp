// The shadows: when the shadow texture is drawn (on the recording device, frame by frame) and what
// the shadow grid does to the terrain under a flagged object (on OpenGL, read back).
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Scene/TrackSectionBase.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCells = 65;
constexpr float kCell = 92.0f;
constexpr float kLand = 40.0f;

// Dry land at one height: no water, so no reflection frame takes a render target.
Ground* MakeLand()
{
    auto* ground = CreateObject<Ground>();
    ground->Create(kCells, kCells, "ColorMap");
    const int32_t stride = kCells + 1;
    float* heights = ground->GetHeightField()[0];
    uint8_t* types = ground->GetGroundTypeMap();
    for (int32_t j = 0; j <= kCells; ++j) {
        for (int32_t i = 0; i <= kCells; ++i) {
            heights[i + j * stride] = kLand;
            types[i + j * stride] = 2;
        }
    }
    ground->RecomputeRect(0, 0, kCells, kCells);
    return ground;
}

int32_t Count(const std::vector<std::string>& calls, const std::string& text)
{
    int32_t n = 0;
    for (const std::string& call : calls)
        n += call.rfind(text, 0) == 0 ? 1 : 0;
    return n;
}

// The grid is one list of 27 x 27 quads.
int32_t GridDraws(const std::vector<std::string>& calls)
{
    int32_t n = 0;
    const std::string triangles = " " + std::to_string(27 * 27 * 2);
    for (const std::string& call : calls)
        n += call.rfind("DrawPrimitive 4 ", 0) == 0 && call.size() > triangles.size() &&
                     call.compare(call.size() - triangles.size(), triangles.size(), triangles) == 0
                 ? 1
                 : 0;
    return n;
}

class SceneShadowRecordingTest : public ::testing::Test {
protected:
    SceneShadowRecordingTest() : ground(MakeLand()) { scene().SetTimeOfDay(12, 0, 0); }
    ~SceneShadowRecordingTest() override { DestroyObject(ground); }
    Scene& scene() { return recorded.scene(); }
    // One frame from a camera 600 units over the land at column x; the calls it made.
    std::vector<std::string> Frame(float x)
    {
        camera.SetTarget(x * kCell, kLand, 32.0f * kCell);
        camera.SetEye(x * kCell, 640.0f, 28.0f * kCell);
        recorded.device().ClearCalls();
        scene().RenderFrame(&camera, ground);
        return recorded.device().calls;
    }

    RecordedWorld recorded;
    Ground* ground;
    OrbitCamera camera;
};

TEST_F(SceneShadowRecordingTest, AStillCameraDrawsTheShadowTextureOneFrameInTheIntervalAndAMoveAtOnce)
{
    scene().SetRedrawInterval(4);
    EXPECT_EQ(Count(Frame(30.0f), "SetRenderTarget texture"), 0) << "never on the first frame";
    ASSERT_GT(scene().GetShadowStrength(), 7);
    std::vector<int32_t> drawn;
    for (int32_t frame = 0; frame < 8; ++frame)
        drawn.push_back(Count(Frame(30.0f), "SetRenderTarget texture"));
    // The first frame's light turns the sun's view, so the second frame draws; then one in four.
    EXPECT_EQ(drawn, (std::vector<int32_t>{1, 0, 0, 0, 1, 0, 0, 0}));
    // A moved camera needs a new one on the very next frame, and the interval starts again.
    EXPECT_EQ(Count(Frame(34.0f), "SetRenderTarget texture"), 1);
    EXPECT_EQ(Count(Frame(34.0f), "SetRenderTarget texture"), 0);
    // The texture is drawn into before the frame's own target and the terrain's grid comes after.
    const auto calls = Frame(38.0f);
    const auto at = [&](const std::string& text) {
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind(text, 0) == 0)
                return i;
        return calls.size();
    };
    EXPECT_LT(at("SetRenderTarget texture"), at("SetRenderTarget back buffer"));
    EXPECT_EQ(GridDraws(calls), 1);
    EXPECT_LT(at("SetRenderTarget back buffer"), at("SetRenderState SrcBlend " + std::to_string(kGfxBlendZero)));
}

TEST_F(SceneShadowRecordingTest, WeakShadowsOrTheSwitchesDrawNeitherTextureNorGrid)
{
    Frame(30.0f);
    // Midnight: no sun, no shadow (from the frame after the one that moves the sun).
    scene().SetTimeOfDay(0, 0, 0);
    Frame(31.0f);
    for (float x : {32.0f, 34.0f}) {
        const auto calls = Frame(x);
        EXPECT_LE(scene().GetShadowStrength(), 7);
        EXPECT_EQ(Count(calls, "SetRenderTarget texture"), 0);
        EXPECT_EQ(GridDraws(calls), 0);
    }
    // Noon again, but switched off by the World or by both shadow-map settings.
    scene().SetTimeOfDay(12, 0, 0);
    Frame(35.0f);
    recorded.world().noShadowTexture = 1;
    auto calls = Frame(36.0f);
    EXPECT_EQ(Count(calls, "SetRenderTarget texture") + GridDraws(calls), 0);
    recorded.world().noShadowTexture = 0;
    recorded.world().Settings().objectShadowMaps = 0;
    recorded.world().Settings().treeShadowMaps = 0;
    calls = Frame(38.0f);
    EXPECT_EQ(Count(calls, "SetRenderTarget texture") + GridDraws(calls), 0);
    recorded.world().Settings().objectShadowMaps = 1;
    calls = Frame(40.0f);
    EXPECT_EQ(Count(calls, "SetRenderTarget texture"), 1);
    EXPECT_EQ(GridDraws(calls), 1);
}

TEST_F(SceneShadowRecordingTest, WithTheShadowDepthByteTheTerrainsDepthGoesInFirst)
{
    for (float x : {26.0f, 27.0f, 28.0f, 29.0f, 30.0f})
        Frame(x);
    recorded.world().shadowDepth = 1;
    const auto calls = Frame(32.0f);
    size_t into = calls.size(), back = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (into == calls.size() && calls[i] == "SetRenderTarget texture")
            into = i;
        if (into < calls.size() && back == calls.size() && calls[i] == "SetRenderTarget back buffer")
            back = i;
    }
    ASSERT_LT(back, calls.size());
    const std::vector<std::string> side(calls.begin() + long(into), calls.begin() + long(back));
    EXPECT_EQ(GridDraws(side), 1) << "the grid's depth inside the shadow texture";
    EXPECT_EQ(Count(side, "SetRenderState ColourWriteEnable 0"), 1);
    EXPECT_EQ(GridDraws(calls), 2) << "and the grid over the terrain";
}

// The calls made into the shadow texture, and those of the frame itself after it.
struct SplitFrame {
    std::vector<std::string> side, frame;
};

SplitFrame Split(const std::vector<std::string>& calls)
{
    SplitFrame split;
    size_t into = calls.size(), back = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (into == calls.size() && calls[i] == "SetRenderTarget texture")
            into = i;
        if (into < calls.size() && back == calls.size() && calls[i] == "SetRenderTarget back buffer")
            back = i;
    }
    if (back < calls.size())
        split.side.assign(calls.begin() + long(into), calls.begin() + long(back));
    split.frame.assign(calls.begin() + long(std::min(back, calls.size())), calls.end());
    return split;
}

// The draws of a call list: primitive type and count (where in the buffer they start may differ).
std::vector<std::string> Draws(const std::vector<std::string>& calls)
{
    std::vector<std::string> draws;
    for (const std::string& call : calls) {
        if (call.rfind("DrawPrimitive ", 0) != 0)
            continue;
        const size_t type = call.find(' '), start = call.find(' ', type + 1), count = call.find(' ', start + 1);
        draws.push_back(call.substr(0, start) + call.substr(count));
    }
    return draws;
}

TEST_F(SceneShadowRecordingTest, TreesAndTrackAreDrawnIntoTheShadowTextureAndTheFrameStaysAsItWas)
{
    TrackSectionBase section;
    const float c0[3] = {30 * kCell, kLand, 31 * kCell - 10}, c1[3] = {30 * kCell, kLand, 31 * kCell + 10},
                c2[3] = {31 * kCell, kLand, 31 * kCell + 10}, c3[3] = {31 * kCell, kLand, 31 * kCell - 10};
    section.Init(c0, c1, c2, c3, ground, 1);
    recorded.started->folder.Write("Data/3D/Tree.3dv", TreeModel());
    gptPackSystem->RegisterNewFile("Data/3D/Tree.3dv");
    for (int32_t i = 0; i < 6; ++i)
        ground->AddTreeModel(CreateObject<ModelInstance>(nullptr, "Tree.3dv", nullptr), 'A', 1.0f);
    for (int32_t x = 29; x < 32; ++x)
        for (int32_t z = 30; z < 33; ++z)
            ground->AddTrees(x, z, 1, 1);
    const int32_t terrainDistance = ground->GetTerrainDrawDistance();
    EngineSettings& settings = recorded.world().Settings();
    // Each frame moves the camera a little, so that each draws the shadow texture.
    float x = 30.0f;
    const auto frame = [&](bool trees, bool objects) {
        settings.treeShadowMaps = trees ? 1 : 0;
        settings.objectShadowMaps = objects ? 1 : 0;
        Frame(x += 0.05f);
        const SplitFrame split = Split(Frame(x += 0.05f));
        EXPECT_EQ(ground->GetTerrainDrawDistance(), terrainDistance) << "restored after the shadow texture";
        return split;
    };
    for (int32_t n = 0; n < 5; ++n)
        frame(true, true);
    const SplitFrame both = frame(true, true);
    const SplitFrame treesOnly = frame(true, false);
    const SplitFrame trackOnly = frame(false, true);
    ASSERT_FALSE(both.side.empty());
    ASSERT_FALSE(treesOnly.side.empty());
    ASSERT_FALSE(trackOnly.side.empty());
    // On bare land without objects the shadow texture holds just what the switches let in.
    EXPECT_EQ(Draws(treesOnly.side).size() + Draws(trackOnly.side).size(), Draws(both.side).size());
    EXPECT_FALSE(Draws(treesOnly.side).empty()) << "the trees";
    EXPECT_FALSE(Draws(trackOnly.side).empty()) << "the track";
    // The track goes into the texture without alpha test; the frame's own track tests at 63.
    EXPECT_EQ(Count(trackOnly.side, "SetRenderState AlphaRef 63"), 0);
    // The frame itself draws the same, whatever the shadow texture held.
    EXPECT_EQ(Draws(both.frame), Draws(treesOnly.frame));
    EXPECT_EQ(Draws(both.frame), Draws(trackOnly.frame));
    EXPECT_GT(scene().treesDrawn, 0);
    EXPECT_GT(scene().stripVerticesDrawn[1], 0);
    ground->DestroyTreeModels();
}

int32_t Brightness(uint32_t c)
{
    return int32_t((c >> 16) & 0xFF) + int32_t((c >> 8) & 0xFF) + int32_t(c & 0xFF);
}

// On OpenGL a plate flagged for the secondary pass darkens the land under it; without the flag,
// the frame is the same as without shadows.
TEST(SceneShadowPixelsTest, AFlaggedObjectDarkensTheGroundUnderIt)
{
    const auto frame = [](bool flagged, bool shadows) {
        GlWorld gl;
        gl.started.folder.Write("Data/3D/Plate.3dv", PlateModel(300.0f));
        gptPackSystem->RescanLooseFiles();
        Ground* ground = MakeLand();
        Scene& scene = *gl.world().GetScene();
        for (int32_t row = 0; row < Scene::kLightSteps; ++row)
            scene.SetLightTableAmbient(row, 1.0f, 0.8f);
        scene.SetTimeOfDay(12, 0, 0);
        gl.world().noShadowTexture = shadows ? 0 : 1;
        auto* plate = CreateObject<ModelInstance>(ground, "Plate.3dv", nullptr);
        plate->SetPosition(30.0f * kCell - 150.0f, 300.0f, 31.0f * kCell - 150.0f);
        // Objects are flagged for the secondary pass when made.
        if (!flagged)
            plate->SetFlags(uint8_t(plate->GetFlags() & ~ModelInstance::kFlagSecondaryPass));
        OrbitCamera camera;
        camera.SetTarget(30.0f * kCell, kLand, 32.0f * kCell);
        // The grid lies over the terrain from the fifth frame on (earlier only when forced).
        for (const float z : {26.0f, 26.1f, 26.2f, 26.3f, 26.4f, 26.5f}) {
            camera.SetEye(30.0f * kCell, 800.0f, z * kCell);
            scene.RenderFrame(&camera, ground);
        }
        std::vector<uint32_t> pixels = ReadPresentedFrame();
        plate->Release();
        DestroyObject(plate);
        DestroyObject(ground);
        return pixels;
    };
    const auto plain = frame(true, false);
    const auto shadowed = frame(true, true);
    const auto unflagged = frame(false, true);
    ASSERT_EQ(plain.size(), shadowed.size());
    int32_t darker = 0, brighter = 0, changed = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        const int32_t d = Brightness(shadowed[i]) - Brightness(plain[i]);
        darker += d < -30 ? 1 : 0;
        brighter += d > 6 ? 1 : 0;
        changed += Brightness(unflagged[i]) != Brightness(plain[i]) ? 1 : 0;
    }
    EXPECT_GT(darker, 100) << "the plate's shadow on the land";
    EXPECT_EQ(brighter, 0) << "shadows only darken";
    EXPECT_LT(changed, 10) << "an unflagged object casts no shadow";
}

} // namespace
