// The state layer on the recording device: the stage cache and its sets, the tracked switches, the
// buffers with their locks and draws, viewports and the clip rectangle, projections and views.
#include "RenderFixtures.h"

#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/OrbitCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The recorded world is built before SetUp runs, so clearing the call list there drops the calls
// of the device's creation. Each test can then compare the whole list, order included, or expect
// it to be empty.
class StateLayerTest : public ::testing::Test {
protected:
    void SetUp() override { device().ClearCalls(); }
    Renderer& r() { return w.renderer(); }
    RecordingDevice& device() { return w.device(); }
    // Counts what was recorded of any kind, so an expectation of 0 also catches a call that a
    // search by name would miss.
    int32_t Calls() const { return int32_t(LastRecordingDevice()->calls.size()); }
    RecordedWorld w;
};

TEST_F(StateLayerTest, AppliedStageValuesReachTheDeviceOnlyWhereTheyDiffer)
{
    // The cache starts with every stage disabled, texture and current as arguments.
    r().SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    // Three values are asked for but two are sent: the first argument is texture already, while
    // the operation and the second argument differ from the cached ones.
    EXPECT_EQ(device().calls, (std::vector<std::string>{"SetTextureStageState 0 ColourOp 4",
                                                        "SetTextureStageState 0 ColourArg2 0"}));
    device().ClearCalls();
    r().SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    // Disabled with texture and current is what the cache started with, so this sends nothing
    // although the alpha half of the stage was not set before.
    r().SetAlphaStage(0, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);
    EXPECT_EQ(Calls(), 0) << "the cache holds these values";
    // Without applying, only the cache changes: a later application of the same values sends nothing.
    r().SetAlphaStage(1, kGfxArgFactor, kGfxOpSelectArg1, kGfxArgCurrent, 0);
    r().SetAlphaStage(1, kGfxArgFactor, kGfxOpSelectArg1, kGfxArgCurrent, 1);
    EXPECT_EQ(Calls(), 0);
    // Shows that the silence above comes from the cache having taken the values, not from the
    // calls having been ignored.
    EXPECT_EQ(r().GetStageStates()[1].alphaOp, int32_t(kGfxOpSelectArg1));
    // Stages count from 0, so the stage count itself is the first index out of range and the call
    // has to be dropped.
    r().SetColorStage(r().GetStageCount(), kGfxArgTexture, kGfxOpModulate, kGfxArgCurrent, 1);
    EXPECT_EQ(Calls(), 0) << "beyond the stage count";
}

TEST_F(StateLayerTest, PushedSetsArePoppedBackAndAppliedAsTheyWere)
{
    StageState set[kGfxMaxStages];
    // Fills the whole array with the defaults first. The push takes the full set, so the stages
    // not named below need defined values too.
    r().ResetStageStates(set);
    set[0] = {kGfxOpModulate, kGfxArgTexture, kGfxArgDiffuse, kGfxOpSelectArg1, kGfxArgTexture, kGfxArgCurrent};
    // Pushing saves the states in force and applies the given set at once. The saved list now
    // holds one entry, the set with stage 0 disabled.
    r().PushStageStates(set);
    EXPECT_EQ(device().StageState(0, GfxStageState::ColourOp), kGfxOpModulate);
    EXPECT_EQ(r().GetPushedStageSetCount(), 1);
    StageState* copy = r().CopyStageStates();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[0].colourOp, int32_t(kGfxOpModulate));

    set[0].colourOp = kGfxOpAdd;
    // The list is now disabled, then modulate, with add on the device. Popping two takes modulate
    // first and disabled second, which is why stage 0 ends up disabled.
    r().PushStageStates(set);
    EXPECT_EQ(device().StageState(0, GfxStageState::ColourOp), kGfxOpAdd);
    // Popping two keeps the last one popped: the state before the first push.
    r().PopStageStates(2);
    EXPECT_EQ(r().GetPushedStageSetCount(), 0);
    EXPECT_EQ(device().StageState(0, GfxStageState::ColourOp), kGfxOpDisable);

    // Two asked of a list of one: that one.
    r().PushStageStates(set);
    // The count is limited to what the list holds, so asking for too many is allowed and ends at
    // the oldest entry.
    r().PopStageStates(2);
    EXPECT_EQ(device().StageState(0, GfxStageState::ColourOp), kGfxOpDisable);
    device().ClearCalls();
    r().PopStageStates(1);
    EXPECT_EQ(Calls(), 0) << "an empty list pops nothing";
}

TEST_F(StateLayerTest, AStageSetIsValidInOnePassWithoutError)
{
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28};
    // The texture is written into the started world's folder and registered under the same path,
    // spelt with backslashes and a capital D.
    w.started->folder.Write("data/2D/TextureForTests_A.tga", std::string(reinterpret_cast<const char*>(header), 18) +
                                                              std::string(4, '\xFF'));
    gptPackSystem->RegisterNewFile("Data\\2D\\TextureForTests_A.tga");
    StageState set[kGfxMaxStages];
    r().ResetStageStates(set);
    set[0] = {kGfxOpModulate, kGfxArgTexture, kGfxArgDiffuse, kGfxOpModulate, kGfxArgTexture, kGfxArgDiffuse};
    struct Case {
        GfxResult result;
        uint32_t passes;
        bool valid;
    };
    // Both answers of the device count: success with two passes is refused, and so is a single
    // pass reported along with an error.
    for (const Case& c : {Case{kGfxOk, 1, true}, Case{kGfxOk, 2, false}, Case{kGfxUnsupported, 1, false}}) {
        LastRecordingAdapter()->config.validation = c.result;
        LastRecordingAdapter()->config.validationPasses = c.passes;
        EXPECT_EQ(r().ValidateStageStates(set), c.valid) << c.passes;
        // Validation has to leave no trace, whatever its result: nothing stays on the pushed list
        // and stage 0 is disabled again, not left at the modulate of the tested set.
        EXPECT_EQ(r().GetPushedStageSetCount(), 0);
        EXPECT_EQ(device().StageState(0, GfxStageState::ColourOp), kGfxOpDisable) << "the states before";
    }
}

TEST_F(StateLayerTest, ABoundTextureIsNotBoundAgainUnlessTheDisplayChanged)
{
    TestTexture picture(r().GetDevice(), 2, 2, {0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu});
    r().BeginFrame(0);
    r().SetTexture(0, picture.get());
    r().SetTexture(0, picture.get());
    // The second request for the same texture is dropped before the device, and the change count
    // moves only with the bind that was sent.
    EXPECT_EQ(device().Count("SetTexture 0"), 1);
    EXPECT_EQ(r().GetTextureChangeCount(), 1);
    // Made under another display: made again and bound, though it is the bound one.
    picture.texture.displayKey = w.world().GetDisplayStamp() + 1;
    // A display key that differs from the world's stamp overrides the check for the texture
    // already bound. Without that, a texture of an earlier display would stay in use.
    r().SetTexture(0, picture.get());
    EXPECT_EQ(device().Count("SetTexture 0"), 2);
    EXPECT_EQ(r().GetTextureChangeCount(), 2);
    r().SetTexture(0, nullptr);
    r().SetTexture(0, nullptr);
    // The two null calls raise the change count by one, from 2 to 3, and all binds together come
    // to 3 below, so the second null is not sent. One of the two recorded as none is therefore
    // from a bind before them.
    EXPECT_EQ(device().Count("SetTexture 0 none"), 2);
    EXPECT_EQ(r().GetTextureChangeCount(), 3);
    r().SetTexture(r().GetStageCount(), picture.get());
    EXPECT_EQ(device().Count("SetTexture"), 3) << "beyond the stage count";
    r().EndFrame(1);
}

TEST_F(StateLayerTest, TrackedSwitchesMakeNoCallForTheStateTheyHold)
{
    struct Case {
        const char* what;
        // Holds a single switch call; the loop runs it twice to see that the repeat is silent.
        std::function<void(Renderer&)> twice;
        const char* call;
        int32_t count;
    };
    // The order matters: every entry asks for a state other than the one left by the entries
    // before it. Two equal culling modes in a row would record no call for the second.
    const Case cases[] = {
        {"fog on", [](Renderer& r) { r.FogOn(); }, "SetRenderState FogEnable 1", 1},
        {"cull counter-clockwise", [](Renderer& r) { r.CullCounterClockwise(); }, "SetRenderState CullMode 3", 1},
        {"cull clockwise", [](Renderer& r) { r.CullClockwise(); }, "SetRenderState CullMode 2", 1},
    };
    for (const Case& c : cases) {
        device().ClearCalls();
        c.twice(r());
        c.twice(r());
        EXPECT_EQ(device().Count(c.call), c.count) << c.what;
    }
    device().ClearCalls();
    r().CullNone();
    r().CullNone();
    r().FogOff();
    r().FogOff();
    // Starts from what the table left behind, clockwise culling and fog on, so both switches have
    // something to undo. Comparing the full list shows that the repeats add nothing.
    EXPECT_EQ(device().calls,
              (std::vector<std::string>{"SetRenderState CullMode 1", "SetRenderState FogEnable 0"}));
}

TEST_F(StateLayerTest, SwitchesFollowTheSettingsAndTheDevice)
{
    // The settings are read when a switch is called, so they can be changed here on a running
    // renderer.
    w.world().Settings().distanceFog = 0;
    w.world().Settings().backFaceCulling = 0;
    r().FogOn();
    r().CullClockwise();
    EXPECT_EQ(Calls(), 0) << "fog and culling are off in the settings";
    // Without the device's greater-or-equal comparison the alpha test is left alone in both
    // directions: switching it off sends nothing either.
    w.world().deviceFacts.alphaTestGreaterEqual = 0;
    r().AlphaTestOn(128);
    r().AlphaTestOff();
    EXPECT_EQ(Calls(), 0) << "no greater-or-equal alpha test";
    w.world().deviceFacts.alphaTestGreaterEqual = 1;
    r().AlphaTestOn(128);
    EXPECT_EQ(device().RenderState(GfxRenderState::AlphaRef), 128u);
    EXPECT_EQ(device().RenderState(GfxRenderState::AlphaFunc), kGfxCompareGreaterEqual);
    r().SetShadeMode(0);
    EXPECT_EQ(device().RenderState(GfxRenderState::ShadeMode), kGfxShadeFlat);
    r().SetDepthGreaterEqual();
    EXPECT_EQ(device().RenderState(GfxRenderState::DepthFunc), kGfxCompareGreaterEqual);
    // With these factors the source colour drops out and the picture keeps one minus the source
    // alpha of itself: an alpha of 0.25 leaves 75 percent of what was there.
    r().BlendDarken();
    EXPECT_EQ(device().RenderState(GfxRenderState::SrcBlend), kGfxBlendZero);
    EXPECT_EQ(device().RenderState(GfxRenderState::DestBlend), kGfxBlendInvSrcAlpha);
    // With light shading off in the settings, the call that otherwise lights the scene has to
    // leave both the lighting state and the light itself off.
    w.world().Settings().lightShading = 0;
    r().LightingAndSun();
    EXPECT_EQ(device().RenderState(GfxRenderState::Lighting), 0u);
    EXPECT_FALSE(device().lightOn);
}

TEST_F(StateLayerTest, TheTextureMatrixOfZeroesSwitchesTheTransformOff)
{
    r().SetTextureMatrix(0.0f, 0.0f, 0.0f, 0.0f);
    // The list is compared whole: with all zeroes the flag is cleared and no matrix is sent.
    EXPECT_EQ(device().calls, (std::vector<std::string>{"SetTextureStageState 0 TextureTransformFlags 0"}));
    // The offsets come first and the scales after them. The point (0.25, 0.5) goes to u' = 2 *
    // 0.25 + 0.5 = 1 and v' = 3 * 0.5 + 0.25 = 1.75. The offsets sit in row 2, not in row 3 as in
    // a world matrix, because the third coordinate is the 1.
    r().SetTextureMatrix(0.5f, 0.25f, 2.0f, 3.0f);
    EXPECT_EQ(device().StageState(0, GfxStageState::TextureTransformFlags), kGfxTexTransformCount2);
    const GfxMatrix& m = device().transforms[int32_t(GfxTransform::Texture0)];
    // u' = c u + a, v' = d v + b for (u, v, 1, 0).
    EXPECT_EQ(m.m[0][0], 2.0f);
    EXPECT_EQ(m.m[1][1], 3.0f);
    EXPECT_EQ(m.m[2][0], 0.5f);
    EXPECT_EQ(m.m[2][1], 0.25f);
    EXPECT_EQ(m.m[0][1], 0.0f);
}

TEST_F(StateLayerTest, FilteringAndMipMappingFollowTheSettings)
{
    w.world().Settings().rendererDetailSwitch = 1; // anisotropic
    // A stage of -1 means all stages, and the 1 asks for the filter that the settings choose.
    r().SetFiltering(1, -1);
    for (int32_t stage = 0; stage < r().GetStageCount(); ++stage) {
        EXPECT_EQ(device().StageState(stage, GfxStageState::MinFilter), kGfxFilterAnisotropic);
        EXPECT_EQ(device().StageState(stage, GfxStageState::MaxAnisotropy), 2u);
    }
    EXPECT_EQ(device().RenderState(GfxRenderState::DitherEnable), 1u);
    // Given a stage number, the call touches that stage alone: stage 2 falls back to point
    // filtering while stage 1 keeps the anisotropic filter.
    r().SetFiltering(0, 2);
    EXPECT_EQ(device().StageState(2, GfxStageState::MagFilter), kGfxFilterPoint);
    EXPECT_EQ(device().StageState(1, GfxStageState::MagFilter), kGfxFilterAnisotropic);

    w.world().Settings().rendererQuality = 2;
    w.world().Settings().rendererDetailValue = 0.5f;
    r().ApplyDefaultStates();
    EXPECT_EQ(device().StageState(3, GfxStageState::MipFilter), kGfxFilterLinear);
    // The device takes states as 32-bit integers, so the bias travels as the bit pattern of the
    // float 1.0 and not as the integer 1. A detail value of 0.5 gives this bias.
    EXPECT_EQ(device().StageState(3, GfxStageState::MipMapLodBias), FloatBits(1.0f));
    w.world().Settings().rendererQuality = 0;
    r().ApplyDefaultStates();
    EXPECT_EQ(device().StageState(0, GfxStageState::MipFilter), kGfxFilterNone);
}

TEST_F(StateLayerTest, BuffersAreMadeAsTheTableGivesThemAndAddUpToTheBufferMemory)
{
    // The calls of the creation were cleared by SetUp: make the buffers of a fresh device again.
    w.scene().DestroyRenderer();
    w.scene().CreateRenderer();
    // Taken after the renderer is made again, because the buffers are recorded by the device of
    // that creation and not by the one the fixture started with.
    RecordingDevice& fresh = *LastRecordingDevice();
    std::vector<std::string> buffers;
    for (const std::string& call : fresh.calls) {
        // Keeps the creation of vertex and index buffers and drops other calls, such as the
        // creation of textures.
        if (call.rfind("Create", 0) == 0 && call.find("Buffer") != std::string::npos)
            buffers.push_back(call);
    }
    constexpr uint32_t kDynamic = kGfxUsageWriteOnly | kGfxUsageDynamic;
    auto vb = [](uint32_t bytes, uint32_t usage, uint32_t fvf) {
        return "CreateVertexBuffer " + std::to_string(bytes) + " " + std::to_string(usage) + " " + std::to_string(fvf) +
               " 0";
    };
    auto ib = [](uint32_t bytes) { return "CreateIndexBuffer " + std::to_string(bytes) + " 520 101 0"; };
    const uint32_t coloured = kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1;
    const uint32_t lit = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfTex1;
    // The sizes are vertex counts times strides, 24 bytes for a coloured vertex and 32 for a lit
    // one: 65,000 * 24 = 1,560,000, 65,535 * 32 = 2,097,120 and 65,535 * 24 = 1,572,840. The
    // static buffer of 192,000 bytes has room for 6,000 lit vertices and is the one without the
    // dynamic flag.
    std::vector<std::string> expected = {vb(1560000, kDynamic, coloured), ib(16000),
                                         vb(2097120, kDynamic, lit),      vb(2097120, kDynamic, lit),
                                         vb(1572840, kDynamic, coloured), vb(192000, kGfxUsageWriteOnly, lit)};
    for (int32_t i = 0; i < 64; ++i)
        expected.push_back(ib(42000));
    expected.push_back(ib(16000));
    expected.push_back(vb(30720, kDynamic, coloured));
    // Compares order as well as contents, so moving a creation in the renderer needs the same move
    // in this list.
    EXPECT_EQ(buffers, expected);
    // The sum is 10,269,800 bytes. A buffer whose size is changed or that is added has to be
    // counted there too.
    EXPECT_EQ(w.renderer().GetBufferMemory(), 1560000 + 16000 + 2 * 2097120 + 1572840 + 192000 + 64 * 42000 + 16000 + 30720);
}

TEST_F(StateLayerTest, LocksTakeTheirRangesAndTheObjectBufferRefusesASecondLock)
{
    // Discard gives up the old contents so that the driver can hand out fresh memory. No-overwrite
    // keeps them and promises to leave alone what the device may still be reading, which suits
    // appending behind earlier vertices.
    const uint32_t discard = kGfxLockDiscard | kGfxLockNoSysLock;
    const uint32_t noOverwrite = kGfxLockNoOverwrite | kGfxLockNoSysLock;
    ASSERT_NE(r().LockColouredVertices(), nullptr);
    r().UnlockColouredVertices();
    // Locks from vertex 100 to the end of the buffer: the offset is 100 * 24 = 2,400 bytes and the
    // size is the remaining 64,900 vertices. A lock of the whole buffer is recorded with offset
    // and size 0.
    ASSERT_NE(r().LockColouredVertexRange(100), nullptr);
    r().UnlockColouredVertices();
    ASSERT_NE(r().LockObjectVertexRange(10, 0), nullptr);
    // Both refusals return null before reaching the device, so the list below has five locks and
    // no sixth or seventh.
    EXPECT_EQ(r().LockObjectVertices(5), nullptr) << "locked already";
    EXPECT_EQ(r().LockObjectVertexRange(0, 1), nullptr);
    r().UnlockObjectVertices();
    r().UnlockObjectVertices(); // nothing: not locked
    ASSERT_NE(r().LockObjectVertices(5), nullptr);
    r().UnlockObjectVertices();
    ASSERT_NE(r().LockStaticVertices(), nullptr);
    r().UnlockStaticVertices();
    EXPECT_EQ(device().calls,
              (std::vector<std::string>{
                  "Lock vertices 0 0 " + std::to_string(discard),
                  "Lock vertices 2400 " + std::to_string((65000 - 100) * 24) + " " + std::to_string(noOverwrite),
                  "Lock vertices 320 " + std::to_string((65535 - 10) * 32) + " " + std::to_string(noOverwrite),
                  "Lock vertices 0 160 " + std::to_string(discard),
                  "Lock vertices 0 0 " + std::to_string(kGfxLockNoSysLock),
              }));
    // Every lock that was granted has been released again, and the refused ones and the extra
    // unlock have not upset the count.
    EXPECT_EQ(GetLockedBufferCount(), 0);
}

TEST_F(StateLayerTest, DrawsCountTheirTrianglesAndStreamsAreBoundOnce)
{
    r().BindColouredStream();
    r().BindColouredStream();
    EXPECT_EQ(device().Count("SetStreamSource 0 24"), 1);
    EXPECT_EQ(device().Count("SetVertexFormat " + std::to_string(kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1)), 1);
    r().BindQuadStreams();
    // The quads use the coloured vertices that are bound already, so what remains to be sent is
    // the index buffer.
    EXPECT_EQ(device().Count("SetIndices"), 1) << "same vertices, new indices";
    r().BindObjectStream();
    EXPECT_EQ(device().Count("SetVertexFormat " + std::to_string(kGfxFvfXyz | kGfxFvfNormal | kGfxFvfTex1)), 1);
    r().BeginFrame(1);
    // The arguments are the first vertex and the one past the last: 5 - 3 leaves two vertices,
    // which make no triangle, so the draw is skipped.
    r().DrawTriangles(3, 5);
    EXPECT_EQ(device().Count("DrawPrimitive"), 0) << "no whole triangle";
    r().DrawTriangles(0, 9);
    // Twelve indices over eight vertices make 12 / 3 = 4 triangles, the last number in the
    // recorded call.
    r().DrawIndexedTriangles(12, 0, 8);
    r().DrawPoints(0, 9);
    EXPECT_EQ(device().Count("DrawPrimitive 4 0 3"), 1);
    EXPECT_EQ(device().Count("DrawIndexedPrimitive 4 0 8 0 4"), 1);
    EXPECT_EQ(device().Count("DrawPrimitive 1 0 9"), 1);
    EXPECT_EQ(device().RenderState(GfxRenderState::PointScaleA), FloatBits(-100.0f));
    // Points are sent as nine primitives but counted as 9 / 3 = 3 triangles, which gives 10 in
    // all. The empty draw adds nothing.
    EXPECT_EQ(r().GetTriangleCount(), 3 + 4 + 3);
    r().EndFrame(1);
    r().BeginFrame(0);
    // The count starts afresh when a frame begins, so it has to be read before the next
    // BeginFrame.
    EXPECT_EQ(r().GetTriangleCount(), 0);
    r().EndFrame(1);
}

TEST_F(StateLayerTest, ARectangleNarrowerThanTwoPixelsFallsBackToTheFullViewport)
{
    struct Case {
        int32_t x1, y1, x2, y2;
        uint32_t x, y, width, height;
        float xScale, yScale, xOffset, yOffset;
    };
    // For the first rectangle the scales are 640 / 200 = 3.2 and 480 / 200 = 2.4. The offsets tell
    // how far its centre (200, 150) lies from the screen's, in half screens: (320 - 200) / 320 and
    // (240 - 150) / 240 are both 0.375.
    const Case cases[] = {
        {100, 50, 300, 250, 100, 50, 200, 200, 3.2f, 2.4f, 0.375f, 0.375f},
        {10, 10, 11, 200, 0, 0, 640, 480, 1.0f, 1.0f, 0.0f, 0.0f},  // one pixel wide
        {10, 10, 300, 10, 0, 0, 640, 480, 1.0f, 1.0f, 0.0f, 0.0f},  // no height
        {0, 0, 640, 480, 0, 0, 640, 480, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        r().SetViewportPixels(c.x1, c.y1, c.x2, c.y2);
        const GfxViewport& v = device().viewport;
        EXPECT_EQ(v.x, c.x) << c.x2;
        EXPECT_EQ(v.y, c.y) << c.x2;
        EXPECT_EQ(v.width, c.width) << c.x2;
        EXPECT_EQ(v.height, c.height) << c.x2;
        float xScale, yScale, xOffset, yOffset;
        r().GetScreenMapping(&xScale, &yScale, &xOffset, &yOffset);
        EXPECT_FLOAT_EQ(xScale, c.xScale) << c.x2;
        EXPECT_FLOAT_EQ(yScale, c.yScale) << c.x2;
        EXPECT_FLOAT_EQ(xOffset, c.xOffset) << c.x2;
        EXPECT_FLOAT_EQ(yOffset, c.yOffset) << c.x2;
        // The projection follows the viewport's shape.
        const GfxMatrix& p = device().transforms[int32_t(GfxTransform::Projection)];
        // The ratio of the two scales equals width over height: 1 for the square viewport and 4 /
        // 3 for the full one. A projection left over from the previous viewport would stretch the
        // picture.
        EXPECT_NEAR(p.m[1][1] / p.m[0][0], float(c.width) / float(c.height), 1e-4) << c.x2;
    }
}

TEST_F(StateLayerTest, ClipRectanglesNestOneLevelDeep)
{
    r().SetViewportPixels(0, 0, 640, 480);
    // The corners are fractions of the screen: 0.25 * 640 = 160 and 0.5 * 480 = 240 give the
    // origin, and the spans of one half give 320 by 240.
    r().BeginClipRect(0.25f, 0.5f, 0.75f, 1.0f);
    GfxViewport v = device().viewport;
    EXPECT_EQ(v.x, 160u);
    EXPECT_EQ(v.y, 240u);
    EXPECT_EQ(v.width, 320u);
    EXPECT_EQ(v.height, 240u);
    // A reference, so the later checks see the new matrix, while the viewport is a copy and has to
    // be read again. The matrix maps the rectangle to the full clip range: x from 0.25 to 0.75
    // becomes 4x - 2, from -1 to 1, and y from 0.5 to 1 becomes -4y + 3, from 1 down to -1.
    const GfxMatrix& world = device().transforms[int32_t(GfxTransform::World)];
    EXPECT_FLOAT_EQ(world.m[0][0], 4.0f);
    EXPECT_FLOAT_EQ(world.m[1][1], -4.0f);
    EXPECT_FLOAT_EQ(world.m[3][0], -2.0f);
    EXPECT_FLOAT_EQ(world.m[3][1], 3.0f);
    // The second rectangle is measured against the screen and not within the first, or its width
    // would be 160. It must not replace the saved viewport either, since the single end below goes
    // back to 640.
    r().BeginClipRect(0.0f, 0.0f, 0.5f, 0.5f);
    EXPECT_EQ(device().viewport.width, 320u);
    r().EndClipRect();
    v = device().viewport;
    EXPECT_EQ(v.width, 640u) << "the outermost viewport comes back";
    EXPECT_EQ(v.x, 0u);
    EXPECT_FLOAT_EQ(world.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(world.m[1][1], -2.0f);
    EXPECT_FLOAT_EQ(world.m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(world.m[3][1], 1.0f);
}

TEST_F(StateLayerTest, TheProjectionWindowAndThePointsThroughIt)
{
    r().SetProjection(640, 480);
    const GfxMatrix& p = device().transforms[int32_t(GfxTransform::Projection)];
    // A window 18 units wide at the near plane 8, 3:4 as high, depth 8 to 65535.
    EXPECT_FLOAT_EQ(p.m[0][0], 16.0f / 18.0f);
    // The entries are twice the near distance over the window's size: 2 * 8 / 18 across and 2 * 8
    // / 13.5 down, where 13.5 is 18 * 3 / 4.
    EXPECT_FLOAT_EQ(p.m[1][1], 16.0f / 13.5f);
    EXPECT_FLOAT_EQ(p.m[2][2], 65535.0f / (65535.0f - 8.0f));
    EXPECT_FLOAT_EQ(r().GetProjectionTop(), 6.75f * float(w.world().Settings().fieldOfView));
    // The tiled screenshot's window: a third of the picture, shifted.
    r().SetProjectionWindow(0.3f, 18.0f, 0.0f);
    r().SetProjection(640, 480);
    // The window shrinks to 0.3 * 18 = 5.4 units and is moved sideways, so its edges lie at 0.3 *
    // 9 = 2.7 and 0.3 * 27 = 8.1. The shift entry is then -(2.7 + 8.1) / 5.4 = -2.
    EXPECT_FLOAT_EQ(p.m[0][0], 16.0f / (18.0f * 0.3f));
    EXPECT_FLOAT_EQ(p.m[2][0], -(0.3f * 9.0f + 0.3f * 27.0f) / (0.3f * 18.0f));
    // Back to the full, unshifted window, because the points projected below rely on its half
    // width of 9.
    r().SetProjectionWindow(1.0f, 0.0f, 0.0f);
    r().SetProjection(640, 480);

    OrbitCamera camera;
    camera.SetTarget(0.0f, 0.0f, 0.0f);
    camera.SetEye(0.0f, 0.0f, -500.0f);
    r().SetCameraView(&camera, 0);
    r().ApplyCameraTransforms();
    float sx = 0, sy = 0, depth = 0;
    EXPECT_EQ(r().ProjectPoint(0.0f, 0.0f, 0.0f, sx, sy, &depth), 0);
    EXPECT_NEAR(sx, 0.0f, 1e-6);
    EXPECT_NEAR(sy, 0.0f, 1e-6);
    EXPECT_GT(depth, 0.0f);
    // A result of 1 reports a point behind the eye, here z = -600 with the eye at -500. The depth
    // pointer may be null.
    EXPECT_EQ(r().ProjectPoint(0.0f, 0.0f, -600.0f, sx, sy, nullptr), 1) << "behind the eye";
    // A point on the screen's right edge lies where the window's edge points.
    EXPECT_EQ(r().ProjectPoint(500.0f * 9.0f / 8.0f, 0.0f, 0.0f, sx, sy, nullptr), 0);
    EXPECT_NEAR(sx, 1.0f, 1e-4);
    Vector3 inView{};
    EXPECT_EQ(r().IsPointInView(100.0f, 0.0f, 0.0f, 1.0f, 1.0f, &inView), 1);
    EXPECT_EQ(r().IsPointInView(5000.0f, 0.0f, 0.0f, 1.0f, 1.0f, nullptr), 0);
    // The screen centre unprojects onto the line of sight.
    r().SetViewportPixels(0, 0, 640, 480);
    float x, y, z;
    r().UnprojectScreenPoint(0.0f, 0.0f, x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-2);
    EXPECT_NEAR(y, 0.0f, 1e-2);
    EXPECT_GT(z, -500.0f);
}

TEST_F(StateLayerTest, TheShadowExtentGrowsWithTheEyesHeightToItsCap)
{
    struct Case {
        float eyeHeight;
        float extent;
    };
    // The extent jumps between the heights 91 and 92 from 512 to 1536 and has no values between
    // them in these cases. The first projection entry is 2 / extent, as for a parallel projection.
    for (const Case& c : {Case{50.0f, 512.0f}, Case{91.0f, 512.0f}, Case{92.0f, 1536.0f}, Case{400.0f, 1536.0f}}) {
        OrbitCamera camera;
        camera.SetTarget(0.0f, 0.0f, 0.0f);
        camera.SetEye(0.0f, c.eyeHeight, -300.0f);
        r().SetCameraView(&camera, 0);
        r().ApplyShadowTransforms();
        EXPECT_FLOAT_EQ(device().transforms[int32_t(GfxTransform::Projection)].m[0][0], 2.0f / c.extent)
            << c.eyeHeight;
    }
    // The same camera again leaves the shadow view unchanged.
    OrbitCamera camera;
    camera.SetTarget(0.0f, 0.0f, 0.0f);
    camera.SetEye(0.0f, 400.0f, -300.0f);
    // Reading the flag with true clears it. This drops the change left by the loop, whose last
    // camera is the one set here, so what follows reports on the next calls alone.
    r().TakeShadowViewChanged(true);
    r().SetCameraView(&camera, 0);
    EXPECT_FALSE(r().TakeShadowViewChanged(true));
    camera.SetEye(0.0f, 10.0f, -300.0f);
    r().SetCameraView(&camera, 0);
    EXPECT_TRUE(r().TakeShadowViewChanged(true));
}

TEST_F(StateLayerTest, AMirroredViewLooksFromBelowTheMirrorPlane)
{
    OrbitCamera camera;
    camera.SetTarget(0.0f, 0.0f, 0.0f);
    camera.SetEye(0.0f, 100.0f, -300.0f);
    r().SetReflectionPlane(0.0f, 20.0f, 0.0f);
    r().SetCameraView(&camera, 1);
    const Matrix mirrored = r().GetCameraView();
    // Heights are mirrored at y = 20 by 2 * 20 - y: the eye goes from 100 to -60 and the target
    // from 0 to 40. The up vector still points upwards.
    const Matrix expected = MatrixLookAtLH({0.0f, -60.0f, -300.0f}, {0.0f, 40.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            EXPECT_NEAR(mirrored.m[row][column], expected.m[row][column], 1e-4) << row << column;
}

} // namespace
