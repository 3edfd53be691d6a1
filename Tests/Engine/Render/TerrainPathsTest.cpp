// The terrain's draw paths besides the two-stage one, on the recording device with the
// capabilities each needs: the shader path (its stages per chain, its states and constants), the
// path of a device without transform in hardware (the device's vertex transform, the transformed
// streams, the failure branch) and the map overlay (its state order), and which path a frame takes.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The texture flag is left out because it depends on the case: the software test adds kGfxFvfTex1
// or kGfxFvfTex2. The position with its rhw takes 16 bytes and the two colours 4 each, so one pair
// of coordinates gives a stride of 32 and two give 40.
constexpr uint32_t kTransformedFvf = kGfxFvfXyzRhw | kGfxFvfDiffuse | kGfxFvfSpecular;
// The format each path must leave set on the device once it has drawn with one of its own.
constexpr uint32_t kFullFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfDiffuse | kGfxFvfTex1;
// The handles the recording device gives, in the order the renderer makes the shaders.
constexpr uint32_t kWaterPixelShader = 1, kLayerPixelShader = 2;
// Pixel and vertex shaders draw their handles from one run of numbers, so making one more shader,
// or making them in another order, shifts these constants. Handle 0 stands for the fixed pipeline.
constexpr uint32_t kWaterVertexShader = 3, kLayerVertexShader = 4, kOverlayVertexShader = 5;

// The two switches are independent: one clears a single bit of the default capabilities, the other
// raises the shader limits and also lets the recording device hand out shader handles.
RecordingConfig Config(bool hardware, bool shaders)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    if (!hardware)
        config.caps.devCaps &= ~kGfxDevCapsHardwareTransformAndLight;
    if (shaders) {
        config.caps.vertexShaderVersion = 0x101;
        config.caps.maxPixelShaderValue = 1.0f;
        config.makesShaders = true;
    }
    return config;
}

// A world on the recording device; with shaders the five shader files lie in the game folder
// and the renderer is made again to take them.
class PathWorld {
public:
    // The RecordedWorld is complete, renderer included, before this body runs. The layer setting
    // and the shader files therefore come too late for that first renderer.
    PathWorld(bool hardware, bool shaders, bool twoLayers = true) : w(Config(hardware, shaders))
    {
        world().twoLayerTerrain = twoLayers ? 1 : 0;
        if (shaders) {
            for (const char* name : {"PShader.g", "PShader1.g", "VShader.g", "VShader1.g", "VShader2.g"})
                w.started->folder.Write(std::string("data/Shaders/") + name, "; shader text\n");
        }
        // Only a renderer made after the changes above can see them. With two layers and no
        // shaders the first renderer is kept.
        if (shaders || !twoLayers) {
            w.scene().DestroyRenderer();
            w.scene().CreateRenderer();
        }
    }
    World& world() { return w.world(); }
    Renderer& r() { return w.renderer(); }
    Scene& scene() { return w.scene(); }
    RecordingDevice& device() { return w.device(); }

    RecordedWorld w;
};

// Puts triangle (first, first + 1, first + 2) into a new slot of the pair.
void AddSlot(Renderer& r, Texture* a, Texture* b, int32_t kind, uint16_t first)
{
    // The assertion leaves only this helper, not the test that called it, so a missing slot shows
    // up again as missing draws in the caller.
    BatchSlot* slot = r.GetBatchSlot(a, b, kind);
    ASSERT_NE(slot, nullptr);
    for (uint16_t k = 0; k < 3; ++k) {
        *slot->write++ = uint16_t(first + k);
        // The slot keeps the range of vertices its indices use, and whoever writes indices by hand
        // has to widen it. With first = 3 the indices 3, 4 and 5 stretch the range to take in 3 to
        // 5.
        slot->lowestVertex = std::min<uint16_t>(slot->lowestVertex, uint16_t(first + k));
        slot->highestVertex = std::max<uint16_t>(slot->highestVertex, uint16_t(first + k));
    }
    // Capacity is counted in indices, so a triangle takes 3 of it, while triangleCount goes up by
    // 1.
    slot->capacity -= 3;
    ++slot->triangleCount;
}

// The position of the first call at or after `from` that begins with the text; -1 when none.
int32_t Find(const std::vector<std::string>& calls, const std::string& text, int32_t from = 0)
{
    // A start of -1, the result of an earlier search that failed, is raised to 0, so a chained
    // search then covers the whole list. Matching is by prefix: the text may leave off trailing
    // arguments, but one that ends in "1" also matches a call ending in "10".
    for (int32_t i = std::max(0, from); i < int32_t(calls.size()); ++i)
        if (calls[size_t(i)].rfind(text, 0) == 0)
            return i;
    return -1;
}

// Builds the text in the form the recording device logs, so that Find can look it up or a whole
// entry can be compared with it.
std::string StageCall(int32_t stage, const char* state, uint32_t value)
{
    return "SetTextureStageState " + std::to_string(stage) + " " + state + " " + std::to_string(value);
}

// Four textures made on the world's device: two colour-map tiles, a ground layer and another.
struct PathTextures {
    // One texel each is enough, since the tests tell the textures apart by their device pointers
    // and not by their colours.
    explicit PathTextures(GfxDevice* device)
        : tile1(device, 1, 1, {0xFFFF0000u}), tile2(device, 1, 1, {0xFF00FF00u}), layer(device, 1, 1, {0xFF0000FFu}),
          other(device, 1, 1, {0xFFFFFFFFu})
    {
    }
    TestTexture tile1, tile2, layer, other;
};

// Two slots with different first textures and the same second one are linked once and then drawn
// under five settings. Each case lists the textures expected per draw and stage, so stages[1][0]
// is stage 0 of the second chain's draw.
TEST(TerrainPathsTest, TheShaderPathBindsEachChainsStagesByTheWaterFlagAndTheThirdTexture)
{
    PathWorld p(true, true);
    ASSERT_EQ(p.world().hasShaders, 1);
    ASSERT_TRUE(p.r().ShadersOn());
    PathTextures t(p.r().GetDevice());
    GfxTexture* tile1 = t.tile1.get()->GetD3DTexture();
    GfxTexture* tile2 = t.tile2.get()->GetD3DTexture();
    GfxTexture* layer = t.layer.get()->GetD3DTexture();
    GfxTexture* other = t.other.get()->GetD3DTexture();
    p.r().ResetBatchSlots();
    AddSlot(p.r(), t.tile1.get(), t.layer.get(), 2, 0);
    AddSlot(p.r(), t.tile2.get(), t.layer.get(), 0, 3);
    // The slots are filled after the reset and linked before any draw. Drawing does not use them
    // up, so this one link serves all the cases.
    p.r().LinkBatchSlots();

    struct Case {
        const char* what;
        int32_t water;
        Texture* third;
        Texture* b;
        int32_t bMode;
        int32_t filter;
        // Stages 0..2 of each of the two chains' draws (empty: no draws).
        std::vector<std::vector<GfxTexture*>> stages;
    };
    // In the last two cases the given texture is compared with a chain's second texture. Both
    // chains have the layer there, so giving the layer skips both. Giving tile1 skips neither,
    // although it is the first chain's first texture, and the third texture then fills stage 1 as
    // well as stage 2.
    const Case cases[] = {
        {"two layers", 0, nullptr, nullptr, 0, 0, {{tile1, layer}, {tile2, layer}}},
        {"a third texture on stage 2", 0, t.other.get(), nullptr, 0, 0, {{tile1, layer, other}, {tile2, layer, other}}},
        {"water: B, the third, A", 1, t.other.get(), nullptr, 0, 0, {{layer, other, tile1}, {layer, other, tile2}}},
        {"mode 2 with the filter skips the given texture", 0, t.other.get(), t.layer.get(), 2, 1, {}},
        {"mode 2 with the filter takes the others, the third in their place", 0, t.other.get(), t.tile1.get(), 2, 1,
         {{tile1, other, other}, {tile2, other, other}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.r().BeginFrame(1);
        // The log is emptied after BeginFrame, so the draws and calls examined below come from the
        // terrain pass alone.
        p.device().ClearCalls();
        p.r().DrawTerrainMultiPass(nullptr, 0, c.b, c.bMode, c.water, c.third, c.filter);
        const auto& draws = p.device().draws;
        ASSERT_EQ(draws.size(), c.stages.size());
        for (size_t d = 0; d < draws.size(); ++d) {
            for (size_t s = 0; s < c.stages[d].size(); ++s)
                EXPECT_EQ(draws[d].textures[s], c.stages[d][s]) << "draw " << d << " stage " << s;
            EXPECT_EQ(draws[d].vertexShader, c.water ? kWaterVertexShader : kLayerVertexShader);
            EXPECT_EQ(draws[d].pixelShader, c.water ? kWaterPixelShader : kLayerPixelShader);
            EXPECT_EQ(draws[d].stride, 32u) << "the terrain's own vertices";
        }
        // Afterwards the fixed pipeline, solid fill and stages 1-3 empty.
        EXPECT_EQ(p.device().vertexShader, 0u);
        // These end states are checked for the case without draws too: the pass has to restore
        // them even when every chain was skipped.
        EXPECT_EQ(p.device().pixelShader, 0u);
        EXPECT_EQ(p.device().RenderState(GfxRenderState::FillMode), kGfxFillSolid);
        for (int32_t s = 1; s < 4; ++s)
            EXPECT_EQ(p.device().textures[s], nullptr) << s;
        const auto& calls = p.device().calls;
        const int32_t draw = Find(calls, "DrawIndexedPrimitive");
        if (c.water) {
            // Stage states are 32-bit integers, so a float such as 0.09 is stored as its bit
            // pattern and has to be compared in that form.
            EXPECT_EQ(p.device().StageState(2, GfxStageState::BumpEnvMat01), FloatBits(0.09f));
            EXPECT_EQ(p.device().StageState(2, GfxStageState::BumpEnvMat10), FloatBits(0.09f));
            EXPECT_EQ(p.device().StageState(3, GfxStageState::BumpEnvMat01), FloatBits(-0.018f));
            EXPECT_EQ(p.device().StageState(3, GfxStageState::BumpEnvMat11), 0u);
            EXPECT_LT(Find(calls, StageCall(2, "AddressU", kGfxAddressClamp)), draw) << "stage 2 clamped for the draw";
            EXPECT_EQ(p.device().StageState(2, GfxStageState::AddressU), kGfxAddressWrap) << "and wrapped after";
        } else if (draw >= 0) {
            EXPECT_LT(Find(calls, StageCall(1, "AddressU", kGfxAddressMirror)), draw) << "stage 1 mirrored";
            EXPECT_EQ(p.device().StageState(1, GfxStageState::AddressU), kGfxAddressWrap) << "and wrapped after";
        }
        p.r().EndFrame(1);
    }
    // The slots were filled with textures owned by t, which is destroyed before p at the end of
    // the test. They are emptied while those textures still exist.
    p.r().ResetBatchSlots();
}

// The constants the shaders read, from the light of the time of day, the boosts, the map size and
// the vertex fog.
TEST(TerrainPathsTest, TheShaderConstantsFollowTheLightTheMapAndTheVertexFog)
{
    PathWorld p(true, true);
    p.r().SetTimeOfDay(13 * 3600, 0);
    p.r().SetLightBoost(0, 2.0f, 3.0f);
    p.r().SetTerrainMapSize(64, 32);
    p.r().SetFog(0.5f, 1.0f, 1.0f, 1.0f);
    LightRecord light{};
    p.r().GetCurrentLight(light);
    // With the first boost at 2 the ambient term is 2 x 0.45 = 0.9 times shaderAmbient; with the
    // second at 3 the sun term is 3 x 18 = 54 times shaderSun. Both are computed from the light
    // read back above, so the test does not depend on the values of that hour.
    const float d = 2.0f * light.shaderAmbient * 0.45f;
    const float k = 3.0f * light.shaderSun * 18.0f;
    for (const int32_t vertexFog : {0, 1}) {
        SCOPED_TRACE(vertexFog);
        p.world().Settings().forceVertexFog = uint8_t(vertexFog);
        p.r().SetTerrainShaderConstants();
        const auto& c = p.device().vertexConstants;
        // Registers 0 to 3 hold the shadow matrix and the 11 rows listed below fill 4 to 14, which
        // makes 15.
        ASSERT_GE(c.size(), 15u);
        const Matrix& shadow = p.r().GetShadowTextureMatrix();
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 4; ++column)
                EXPECT_FLOAT_EQ(c[size_t(row)][size_t(column)], shadow.m[row][column]);
        // Entry i belongs to register 4 + i. The map size enters in c12: 46 is half a cell of 92,
        // so 64 cells across give 46 / 5888 = 1/128 and 32 give 1/64. The sun's x and z are
        // negated and its y is not, both in c7 and in the tinted c13. Only c14 changes with the
        // vertex fog.
        const std::vector<std::array<float, 4>> expected = {
            {0.5f, 0.5f, 0.0f, 0.0f},
            {0.5f, 0.5f, 0.0f, 0.0f},
            {0.95f, 100.0f, 0.1f, 0.0f},
            {-light.sunX, light.sunY, -light.sunZ, d},
            {k, k, k, 1.0f},
            {1.0f, 1.0f, 0.0f, 1.0f},
            {46.0f, 46.0f, 0.0f, 1.0f},
            {d, d, d, 0.0f},
            {46.0f / (64.0f * 92.0f), 46.0f / (32.0f * 92.0f), 0.0f, 0.0f},
            {-k * light.redTint * light.sunX, k * light.greenTint * light.sunY, -k * light.blueTint * light.sunZ, 0.0f},
            vertexFog ? std::array<float, 4>{p.r().GetFogDensity() * light.fogFactor * -0.0000101727f, 1.0f, 0.0f, 0.0f}
                      : std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.0f},
        };
        for (size_t i = 0; i < expected.size(); ++i)
            for (size_t j = 0; j < 4; ++j)
                EXPECT_FLOAT_EQ(c[4 + i][j], expected[i][j]) << "c" << 4 + i << "[" << j << "]";
        const auto& pc = p.device().pixelConstants;
        ASSERT_GE(pc.size(), 4u);
        EXPECT_FLOAT_EQ(pc[0][1], 0.85f);
        EXPECT_FLOAT_EQ(pc[1][3], 0.5f);
        EXPECT_FLOAT_EQ(pc[3][3], 1.0f);
    }
    EXPECT_GT(k, 0.0f) << "a lit hour, so that the sun's terms are not all zero";
}

// Without transform in hardware the device transforms the terrain vertices into the transformed
// buffer, and the slots draw from there; a count the buffer cannot take draws nothing and puts
// the default format back.
TEST(TerrainPathsTest, WithoutHardwareTransformTheDeviceTransformsTheTerrainFirst)
{
    // The stride follows the number of texture pairs and not the outcome, so the two cases that
    // draw nothing still expect 40.
    struct Case {
        const char* what;
        bool twoLayers;
        int32_t count;
        bool drawn;
        uint32_t stride;
    };
    const Case cases[] = {
        {"two texture pairs", true, 100, true, 40},
        {"one texture pair", false, 100, true, 32},
        {"more than the buffer holds", true, 70000, false, 40},
        {"no vertices", true, 0, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathWorld p(false, false, c.twoLayers);
        ASSERT_EQ(p.r().GetTransformedStride(), int32_t(c.stride));
        PathTextures t(p.r().GetDevice());
        p.r().ResetBatchSlots();
        AddSlot(p.r(), t.tile1.get(), t.layer.get(), 2, 0);
        p.r().LinkBatchSlots();
        p.r().BeginFrame(1);
        p.device().ClearCalls();
        EXPECT_EQ(p.r().DrawTerrainSoftware(c.count, nullptr, 0, nullptr, 0), c.drawn);
        const uint32_t fvf = kTransformedFvf | (c.twoLayers ? kGfxFvfTex2 : kGfxFvfTex1);
        const auto& calls = p.device().calls;
        if (c.count > 0) {
            // The call is expected for 70000 vertices as well: the device is asked first, and it
            // is the failed transform that stops the draws. With a count of 0 the test makes no
            // demand on this call.
            EXPECT_GE(Find(calls, "ProcessVertices 0 0 " + std::to_string(c.count) + " " + std::to_string(fvf)), 0);
        }
        const auto& draws = p.device().draws;
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_EQ(draws[0].stride, c.stride);
            EXPECT_EQ(draws[0].fvf, fvf);
            EXPECT_EQ(draws[0].textures[0], t.tile1.get()->GetD3DTexture());
            EXPECT_EQ(draws[0].textures[1], c.twoLayers ? t.layer.get()->GetD3DTexture() : nullptr);
            if (c.twoLayers) {
                // The search starts at the transform, so only a coordinate index set after it
                // counts. Stage 1 has to read pair 1 of the transformed vertices.
                EXPECT_GT(Find(calls, StageCall(1, "TexCoordIndex", 1), Find(calls, "ProcessVertices")), 0)
                    << "the second layer reads the pair the device wrote";
            }
        }
        // Checked in every case, so the branches that draw nothing have to restore the format and
        // the stage 1 transform too.
        EXPECT_EQ(p.device().vertexFormat, kFullFvf) << "the default format afterwards";
        EXPECT_EQ(p.device().StageState(1, GfxStageState::TextureTransformFlags), kGfxTexTransformOff);
        p.r().EndFrame(1);
        p.r().ResetBatchSlots();
    }
}

// The overlay: unlit, unfogged, without depth writes, alpha tested at 1, the overlay texture on
// stage 0, the overlay's own vertices drawn by every slot, then depth writes again.
TEST(TerrainPathsTest, TheMapOverlayDrawsItsVerticesWithItsStatesInOrder)
{
    PathWorld p(true, false);
    PathTextures t(p.r().GetDevice());
    p.r().ResetBatchSlots();
    AddSlot(p.r(), t.tile1.get(), t.layer.get(), 2, 0);
    AddSlot(p.r(), t.tile2.get(), t.layer.get(), 0, 3);
    p.r().LinkBatchSlots();
    // Six vertices cover the indices 0 to 5 of the two slots. Their positions can all be zero,
    // because only the recorded calls are examined.
    const float positions[6 * 3] = {};
    p.r().BeginFrame(1);
    p.device().ClearCalls();
    p.r().DrawTerrainOverlay(6, positions, nullptr);
    EXPECT_TRUE(p.device().draws.empty()) << "no overlay texture, nothing drawn";
    p.r().DrawTerrainOverlay(6, positions, t.other.get());
    const auto& calls = p.device().calls;
    int32_t at = 0;
    for (const char* step : {"SetRenderState Lighting 0", "SetRenderState DepthWriteEnable 0",
                             "SetRenderState AlphaTestEnable 1", "SetRenderState AlphaRef 1", "SetTexture 0 texture",
                             "SetStreamSource 0 24", "DrawIndexedPrimitive", "DrawIndexedPrimitive",
                             "SetRenderState DepthWriteEnable 1"}) {
        // Each search begins just past the previous match, so the steps have to come in this
        // order, though other calls may lie between them. The repeated draw entry needs a second
        // draw of its own. When a step is missing the position stays put, and the later steps are
        // still tested from the last match.
        const int32_t next = Find(calls, step, at);
        EXPECT_GE(next, at) << step;
        at = next < 0 ? at : next + 1;
    }
    ASSERT_EQ(p.device().draws.size(), 2u) << "every slot";
    EXPECT_EQ(p.device().draws[0].textures[0], t.other.get()->GetD3DTexture());
    // Position, colour and one texture pair take 12 + 4 + 8 = 24 bytes, the stride named in the
    // steps above.
    EXPECT_EQ(p.device().draws[0].fvf, uint32_t(kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1));
    EXPECT_EQ(p.device().vertexFormat, kFullFvf);
    p.r().EndFrame(1);
    p.r().ResetBatchSlots();
}

TEST(TerrainPathsTest, TheOverlayOffsetsReachTheShadersAndZeroMeansNone)
{
    PathWorld p(true, true);
    struct Case {
        float a, b, c, d;
        std::array<float, 4> constant;
    };
    // The first two values reach the shader negated and the last two unchanged, so -0.5 becomes
    // 0.5 and 2 stays 2. With all four at zero the last two become 1, which leaves the coordinates
    // unscaled.
    const Case cases[] = {
        {-0.5f, -0.25f, 2.0f, 4.0f, {0.5f, 0.25f, 2.0f, 4.0f}},
        {0.0f, 0.0f, 0.0f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        p.r().SetOverlayTexOffsets(c.a, c.b, c.c, c.d);
        // This is register c7, which SetTerrainShaderConstants fills with the sun's direction and
        // the ambient term. The two calls overwrite each other, so the one made last before a draw
        // decides what the shader reads.
        ASSERT_GE(p.device().vertexConstants.size(), 8u);
        for (size_t j = 0; j < 4; ++j)
            EXPECT_FLOAT_EQ(p.device().vertexConstants[7][j], c.constant[j]) << c.a << " " << j;
    }
}

// A frame chooses the terrain's path by the device: the shader passes (the layers, then the water
// with its own shaders), two stages without shaders, or the device's transform without hardware.
TEST(TerrainPathsTest, AFrameTakesTheTerrainPathTheDeviceOffers)
{
    struct Case {
        const char* what;
        bool hardware;
        bool shaders;
        bool layerShader;
        bool waterShader;
        bool transformed;
    };
    const Case cases[] = {
        {"shaders", true, true, true, true, false},
        {"two stages", true, false, false, false, false},
        {"software", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathWorld p(c.hardware, c.shaders);
        // The terrain has a lake so that the frame has water to draw, which the shader case needs
        // for its second pair of shaders.
        Ground* ground = MakeLakeTerrain(65, 24);
        p.scene().SetTimeOfDay(12, 0, 0);
        OrbitCamera camera;
        camera.SetTarget(24.0f * 92.0f, 0.0f, 32.0f * 92.0f);
        camera.SetEye(24.0f * 92.0f, 1500.0f, 28.0f * 92.0f);
        p.scene().RenderFrame(&camera, ground);
        // Only the second frame is examined. It is drawn with the eye one cell further back, at 27
        // instead of 28 cells.
        p.device().ClearCalls();
        camera.SetEye(24.0f * 92.0f, 1500.0f, 27.0f * 92.0f);
        p.scene().RenderFrame(&camera, ground);
        const auto& calls = p.device().calls;
        EXPECT_EQ(Find(calls, "SetVertexShader " + std::to_string(kLayerVertexShader)) >= 0, c.layerShader);
        EXPECT_EQ(Find(calls, "SetVertexShader " + std::to_string(kWaterVertexShader)) >= 0, c.waterShader);
        EXPECT_EQ(Find(calls, "ProcessVertices") >= 0, c.transformed);
        if (c.layerShader) {
            EXPECT_LT(Find(calls, "SetVertexShader " + std::to_string(kLayerVertexShader)),
                      Find(calls, "SetVertexShader " + std::to_string(kWaterVertexShader)))
                << "the layers before the water";
        }
        EXPECT_GT(p.r().GetTerrainDrawCalls(), 0);
        DestroyObject(ground);
    }
}

// The frame's overlay step: point filtering unless the overlay is smooth, depth bias 1 around the
// overlay's draws, then the filter and the bias back; nothing while the overlay is hidden.
TEST(TerrainPathsTest, TheFrameLaysTheOverlayWithItsFilterAndDepthBias)
{
    struct Case {
        const char* what;
        bool shown;
        uint8_t mode;
        bool point;
    };
    const Case cases[] = {
        {"sharp", true, 0, true},
        {"smooth", true, 1, false},
        {"hidden", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathWorld p(true, false);
        Ground* ground = MakeLakeTerrain(65, 24);
        // The 4 x 4 overlay gives 16 pixels to fill. They are written before UploadOverlay, and
        // the mode and the rectangle are set before the overlay is shown.
        uint32_t* pixels = ground->GetOverlayPixels(4, 4);
        ASSERT_NE(pixels, nullptr);
        std::fill(pixels, pixels + 16, 0xFFFF0000u);
        ground->UploadOverlay();
        ground->SetOverlayMode(c.mode);
        ground->SetOverlayRect(0, 0, 65, 65);
        if (c.shown)
            ground->ShowOverlay();
        OrbitCamera camera;
        camera.SetTarget(40.0f * 92.0f, 40.0f, 32.0f * 92.0f);
        camera.SetEye(40.0f * 92.0f, 1500.0f, 28.0f * 92.0f);
        p.device().ClearCalls();
        p.scene().RenderFrame(&camera, ground);
        const auto& calls = p.device().calls;
        // A stride of 24 on stream 0 marks the overlay's own vertices, so the first indexed draw
        // after it belongs to the overlay.
        const int32_t overlay = Find(calls, "SetStreamSource 0 24");
        int32_t draw = -1;
        // Written out instead of calling Find, which would raise a start of -1 to 0 and return a
        // draw of the terrain. Here a hidden overlay leaves the loop unentered and draw at -1.
        for (int32_t i = overlay; i >= 0 && i < int32_t(calls.size()); ++i) {
            if (calls[size_t(i)].rfind("DrawIndexedPrimitive", 0) == 0) {
                draw = i;
                break;
            }
        }
        if (!c.shown) {
            EXPECT_EQ(draw, -1) << "no overlay draw";
        } else {
            ASSERT_GE(draw, 0);
            // The last filter and bias set before the overlay's draw, and the first after it.
            int32_t bias = -1, filter = -1;
            // A state stays in force until it is set again, so the last setting before the draw is
            // the one the overlay was drawn with.
            for (int32_t i = 0; i < draw; ++i) {
                if (calls[size_t(i)].rfind("SetRenderState DepthBias ", 0) == 0)
                    bias = i;
                if (calls[size_t(i)].rfind("SetTextureStageState 0 MagFilter ", 0) == 0)
                    filter = i;
            }
            ASSERT_GE(bias, 0);
            EXPECT_EQ(calls[size_t(bias)], "SetRenderState DepthBias 1");
            ASSERT_GE(filter, 0);
            EXPECT_EQ(calls[size_t(filter)], StageCall(0, "MagFilter", c.point ? kGfxFilterPoint : kGfxFilterLinear));
            EXPECT_GT(Find(calls, "SetRenderState DepthBias 0", draw), draw);
            EXPECT_EQ(p.device().StageState(0, GfxStageState::MagFilter), uint32_t(kGfxFilterLinear))
                << "linear again";
            EXPECT_EQ(p.device().StageState(0, GfxStageState::AddressU), kGfxAddressWrap);
        }
        float offsets[4];
        p.r().GetOverlayTexOffsets(offsets);
        // Checked in all three cases, so a frame with the overlay hidden also has to end with this
        // value at 1.
        EXPECT_EQ(offsets[2], 1.0f) << "the offsets reset";
        DestroyObject(ground);
    }
}

} // namespace
