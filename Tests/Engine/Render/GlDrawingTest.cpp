// What the OpenGL device draws (Mesa's llvmpipe, headless), read back from the presented frame:
// the fixed-function stages, alpha test, fog, depth, culling, the screen's origin and pixel centres.
#include "RenderFixtures.h"

#include "Engine/Core/MatrixMath.h"
#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Tests draw simple shapes through the device or the renderer and compare single pixels of the
// presented frame with colours worked out by hand. The fixture opens a frame cleared to this
// colour and set up for 2D, so a pixel that still shows it was not drawn on. Reading a pixel
// presents the frame, which is why the table-driven tests begin a new frame for each case. Render
// and stage states carry over from one case to the next, so a loop sets the states its cases vary,
// and the order of the cases can matter.
constexpr uint32_t kBackground = 0xFF203040u;

// gtest builds a new fixture for each test, so each one starts with its own GlWorld. Locals of a
// test body are destroyed before the fixture, which is why the tests unbind their textures and
// streams while the device is still there.
class GlDrawingTest : public ::testing::Test {
protected:
    // The device check is an ASSERT because the calls below go through it: a fatal failure here
    // makes gtest skip the test body. Depth is cleared to 1.0, the far end, so nothing nearer is
    // hidden by what an earlier frame left.
    void SetUp() override
    {
        ASSERT_NE(gl.device(), nullptr);
        renderer().BeginFrame(1);
        device()->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, kBackground, 1.0f, 0);
        gl.Begin2D();
    }
    Renderer& renderer() { return gl.renderer(); }
    GfxDevice* device() { return gl.device(); }
    int32_t Width() const { return GfxFrameWidth(); }
    int32_t Height() const { return GfxFrameHeight(); }
    // Pixels are stored row by row with row 0 at the top, so (x, y) is at y * Width() + x. The
    // mask drops the alpha byte, leaving 0xRRGGBB; expected values taken from 0xAARRGGBB colours
    // have to be masked in the same way.
    uint32_t Rgb(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[size_t(y * Width() + x)] & 0xFFFFFFu;
    }
    void Stage(int32_t stage, GfxStageState state, uint32_t value) { device()->SetTextureStageState(stage, state, value); }
    void State(GfxRenderState state, uint32_t value) { device()->SetRenderState(state, value); }
    GlWorld gl;
};

// Nothing is drawn, so this checks the clear, the present and the reading on their own. If it
// fails, the background comparisons in the other tests mean nothing.
TEST_F(GlDrawingTest, AClearedFrameReadsBackInItsColour)
{
    EXPECT_EQ(gl.PresentAndRead(5, 5) & 0xFFFFFFu, kBackground & 0xFFFFFFu);
}

TEST_F(GlDrawingTest, AQuadInScreenFractionsCoversItsPixelsFromTheTopLeft)
{
    TestTexture white(device(), 1, 1, {0xFFFFFFFFu});
    renderer().SetTexture(0, white.get());
    // Half the width and height: the last covered pixel is (Width / 2 - 1, Height / 2 - 1) and the
    // one diagonally after it is background. An image flipped vertically would leave the top left
    // corner uncovered.
    gl.Quad(0.0f, 0.0f, 0.5f, 0.5f, 0xFFFF0000u);
    const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
    EXPECT_EQ(Rgb(pixels, 0, 0), 0xFF0000u) << "the top left corner";
    EXPECT_EQ(Rgb(pixels, Width() / 2 - 1, Height() / 2 - 1), 0xFF0000u);
    EXPECT_EQ(Rgb(pixels, Width() / 2, Height() / 2), kBackground & 0xFFFFFFu);
    EXPECT_EQ(Rgb(pixels, Width() - 1, Height() - 1), kBackground & 0xFFFFFFu);
    renderer().SetTexture(0, nullptr);
}

// Pixel centres lie on whole screen coordinates: a square from 0.5 to 10.5 covers pixels 1 to 10.
TEST_F(GlDrawingTest, PreTransformedVerticesHitThePixelsWhoseCentresTheyCover)
{
    // The member order is the layout the vertex format below describes: position with rhw, then
    // the diffuse colour. A member added or moved here would make the device read the wrong bytes.
    struct Vertex {
        float x, y, z, rhw;
        uint32_t colour;
    };
    GfxVertexBuffer* buffer = nullptr;
    ASSERT_EQ(device()->CreateVertexBuffer(6 * sizeof(Vertex), kGfxUsageWriteOnly, 0, kGfxPoolDefault, &buffer), kGfxOk);
    Vertex* v = nullptr;
    // An offset and a size of 0 lock the whole buffer; all six vertices are copied through this
    // pointer in one go.
    ASSERT_EQ(buffer->Lock(0, 0, reinterpret_cast<void**>(&v), 0), kGfxOk);
    const float a = 0.5f, b = 10.5f;
    const Vertex square[6] = {{a, a, 0, 1, 0xFF00FF00u}, {b, a, 0, 1, 0xFF00FF00u}, {a, b, 0, 1, 0xFF00FF00u},
                              {b, a, 0, 1, 0xFF00FF00u}, {b, b, 0, 1, 0xFF00FF00u}, {a, b, 0, 1, 0xFF00FF00u}};
    std::memcpy(v, square, sizeof square);
    buffer->Unlock();
    // No texture is bound in this test, so the stage passes its second argument, the vertex
    // colour, instead of combining it with a texture.
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    // Positions with rhw are already in pixels and skip the matrices, so the 2D set-up of the
    // fixture has no part in where the square lands.
    device()->SetVertexFormat(kGfxFvfXyzRhw | kGfxFvfDiffuse);
    device()->SetStreamSource(0, buffer, sizeof(Vertex));
    ASSERT_EQ(device()->DrawPrimitive(kGfxTriangleList, 0, 2), kGfxOk);
    const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
    EXPECT_EQ(Rgb(pixels, 0, 0), kBackground & 0xFFFFFFu);
    EXPECT_EQ(Rgb(pixels, 1, 1), 0x00FF00u);
    EXPECT_EQ(Rgb(pixels, 10, 10), 0x00FF00u);
    EXPECT_EQ(Rgb(pixels, 11, 11), kBackground & 0xFFFFFFu);
    // Column 10 is covered but row 0 is not, so this catches a shift in y alone that the diagonal
    // samples could miss.
    EXPECT_EQ(Rgb(pixels, 10, 0), kBackground & 0xFFFFFFu);
    // The stream lets go of the buffer before the test gives up its own reference.
    device()->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}

// The texture (a 192, 64, 32 with alpha 128), the diffuse colour (64, 128, 32, opaque) and the factor
// (255, 0, 0 with alpha 64) through one stage's operation.
TEST_F(GlDrawingTest, StageOperationsCombineTextureDiffuseAndFactor)
{
    TestTexture texture(device(), 1, 1, {0x80C04020u});
    renderer().SetTexture(0, texture.get());
    struct Case {
        const char* what;
        // arg0 is the third operand. In this table only multiply-and-add and lerp depend on it;
        // the other rows fill it with the current colour, which does not affect their result.
        uint32_t op, arg1, arg2, arg0;
        uint32_t expected;
    };
    const uint32_t T = kGfxArgTexture, D = kGfxArgDiffuse, F = kGfxArgFactor, C = kGfxArgCurrent;
    // Worked per channel on 0 to 255. Modulate: 192 * 64 / 255 = 48 (0x30). Add signed: 192 + 64 -
    // 127.5 = 128.5 in red, while blue, 32 + 32 - 127.5, stops at 0. Texture alpha blend: 192 *
    // 0.502 + 64 * 0.498 = 128 (0x80). Lerp takes the factor per channel: red 1 gives the
    // texture's 0xC0, green 0 the diffuse 0x80. Multiply and add is arg0 + arg1 * arg2: red is
    // capped at 0xFF and green is 0 + 32.
    const Case cases[] = {
        {"select the texture", kGfxOpSelectArg1, T, D, C, 0xC04020},
        {"select the diffuse colour", kGfxOpSelectArg2, T, D, C, 0x408020},
        {"modulate", kGfxOpModulate, T, D, C, 0x302004},
        {"modulate twice", kGfxOpModulate2x, T, D, C, 0x604008},
        {"add, capped", kGfxOpAdd, T, D, C, 0xFFC040},
        {"subtract, not below 0", kGfxOpSubtract, T, D, C, 0x800000},
        {"add signed", kGfxOpAddSigned, T, D, C, 0x804100},
        {"blend by the diffuse alpha", kGfxOpBlendDiffuseAlpha, T, D, C, 0xC04020},
        {"blend by the texture alpha", kGfxOpBlendTextureAlpha, T, D, C, 0x806020},
        {"blend by the factor's alpha", kGfxOpBlendFactorAlpha, T, D, C, 0x607020},
        {"the complement", kGfxOpSelectArg1, T | kGfxArgComplement, D, C, 0x3FBFDF},
        {"the alpha in every channel", kGfxOpSelectArg1, T | kGfxArgAlphaReplicate, D, C, 0x808080},
        {"the factor", kGfxOpSelectArg1, F, D, C, 0xFF0000},
        {"the dot product", kGfxOpDotProduct3, T, D, C, 0x4F4F4F},
        {"multiply and add", kGfxOpMultiplyAdd, T, D, F, 0xFF2004},
        {"lerp by the factor", kGfxOpLerp, T, D, F, 0xC08020},
    };
    device()->SetRenderState(GfxRenderState::TextureFactor, 0x40FF0000u);
    for (const Case& c : cases) {
        // The read at the end of the previous case presented its frame, so each case opens and
        // clears another. A draw that did nothing then shows the background and not the last
        // case's colour.
        renderer().BeginFrame(0);
        device()->Clear(0, nullptr, kGfxClearTarget, kBackground, 1.0f, 0);
        Stage(0, GfxStageState::ColourOp, c.op);
        Stage(0, GfxStageState::ColourArg1, c.arg1);
        Stage(0, GfxStageState::ColourArg2, c.arg2);
        Stage(0, GfxStageState::ColourArg0, c.arg0);
        gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFF408020u);
        const uint32_t got = gl.PresentAndRead(Width() / 2, Height() / 2) & 0xFFFFFFu;
        // The tolerance of 2 per channel absorbs rounding. The dot product, 4 times the sum of the
        // products of the channels less 0.5, comes to about 78.3, where the table has 0x4F (79);
        // add signed ends on a half that may round either way.
        EXPECT_TRUE(ColourNear(got, c.expected, 2)) << c.what << ": " << ColourText(got);
    }
    renderer().BeginFrame(0);
    // The texture is a local that goes out of scope here, so the renderer must not keep it bound.
    renderer().SetTexture(0, nullptr);
}

// The alpha operation's result, shown as grey by a second stage.
TEST_F(GlDrawingTest, AlphaOperationsAndAFollowingStageSeeTheFirstStagesResult)
{
    TestTexture texture(device(), 1, 1, {0x80C04020u});
    renderer().SetTexture(0, texture.get());
    device()->SetRenderState(GfxRenderState::TextureFactor, 0x40FF0000u);
    struct Case {
        const char* what;
        uint32_t op, arg1, arg2;
        // A single byte. Multiplying it by 0x010101 repeats it in red, green and blue, so 0x20
        // becomes 0x202020, the grey the second stage shows.
        uint32_t grey;
    };
    const uint32_t T = kGfxArgTexture, D = kGfxArgDiffuse, F = kGfxArgFactor;
    // With the texture's alpha at 128, the factor's at 64 and an opaque diffuse colour: 128 * 255
    // / 255 = 128 (0x80), 128 * 64 / 255 = 32 (0x20) and 128 + 64 = 192 (0xC0). A disabled alpha
    // operation ignores both arguments, so the quad's own 0xFF arrives.
    const Case cases[] = {
        {"select the texture's alpha", kGfxOpSelectArg1, T, D, 0x80},
        {"modulate with the diffuse alpha", kGfxOpModulate, T, D, 0x80},
        {"modulate with the factor's alpha", kGfxOpModulate, T, F, 0x20},
        {"add", kGfxOpAdd, T, F, 0xC0},
        {"disabled: the diffuse alpha passes", kGfxOpDisable, T, F, 0xFF},
    };
    // Stage 0 needs an active colour operation even though its colour is thrown away: in the
    // fixed-function pipeline a disabled colour operation ends the chain, and stage 1 would not
    // run.
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg1);
    Stage(0, GfxStageState::ColourArg1, T);
    Stage(1, GfxStageState::ColourOp, kGfxOpSelectArg1);
    // The current value is what stage 0 handed on. Replicating its alpha turns the otherwise
    // invisible alpha into a colour that can be read back from the frame.
    Stage(1, GfxStageState::ColourArg1, kGfxArgCurrent | kGfxArgAlphaReplicate);
    Stage(1, GfxStageState::AlphaOp, kGfxOpSelectArg1);
    Stage(1, GfxStageState::AlphaArg1, kGfxArgCurrent);
    for (const Case& c : cases) {
        renderer().BeginFrame(0);
        device()->Clear(0, nullptr, kGfxClearTarget, kBackground, 1.0f, 0);
        Stage(0, GfxStageState::AlphaOp, c.op);
        Stage(0, GfxStageState::AlphaArg1, c.arg1);
        Stage(0, GfxStageState::AlphaArg2, c.arg2);
        gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFF408020u);
        const uint32_t got = gl.PresentAndRead(Width() / 2, Height() / 2) & 0xFFFFFFu;
        EXPECT_TRUE(ColourNear(got, c.grey * 0x010101u, 2)) << c.what << ": " << ColourText(got);
    }
    renderer().BeginFrame(0);
    // Stage 1 is switched off again, because as long as it is active it replaces the colour of
    // whatever is drawn with a grey.
    Stage(1, GfxStageState::ColourOp, kGfxOpDisable);
    renderer().SetTexture(0, nullptr);
}

TEST_F(GlDrawingTest, TheAlphaTestKeepsThePixelsItsComparisonPasses)
{
    struct Case {
        const char* what;
        uint32_t func;
        uint32_t reference;
        // Whether the left half (alpha 100) and the right half (alpha 200) stay on the screen.
        // Testing both in one frame shows that a comparison separates them and does not just pass
        // or drop everything.
        bool keeps100, keeps200;
    };
    const Case cases[] = {
        {"greater or equal 128", kGfxCompareGreaterEqual, 128, false, true},
        {"less than 128", kGfxCompareLess, 128, true, false},
        {"equal to 200", kGfxCompareEqual, 200, false, true},
        {"greater or equal 200: equal passes", kGfxCompareGreaterEqual, 200, false, true},
        {"never", kGfxCompareNever, 0, false, false},
        {"always", kGfxCompareAlways, 0, true, true},
    };
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    // The alpha test looks at the alpha that leaves the stages, so the alpha operation has to pass
    // on the quad's own alpha, as the colour operation does with its white.
    Stage(0, GfxStageState::AlphaOp, kGfxOpSelectArg2);
    for (const Case& c : cases) {
        renderer().BeginFrame(0);
        device()->Clear(0, nullptr, kGfxClearTarget, kBackground, 1.0f, 0);
        State(GfxRenderState::AlphaTestEnable, 1);
        State(GfxRenderState::AlphaFunc, c.func);
        State(GfxRenderState::AlphaRef, c.reference);
        gl.Quad(0.0f, 0.0f, 0.5f, 1.0f, 0x64FFFFFFu); // alpha 100
        gl.Quad(0.5f, 0.0f, 1.0f, 1.0f, 0xC8FFFFFFu); // alpha 200
        const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
        // Each check compares two booleans: whether the pixel is white, and whether it should be.
        // Each sample lies in the middle of its own half, well away from the shared edge.
        EXPECT_EQ(Rgb(pixels, Width() / 4, Height() / 2) == 0xFFFFFFu, c.keeps100) << c.what;
        EXPECT_EQ(Rgb(pixels, 3 * Width() / 4, Height() / 2) == 0xFFFFFFu, c.keeps200) << c.what;
    }
    renderer().BeginFrame(0);
    State(GfxRenderState::AlphaTestEnable, 0);
}

// A white square 1000 units ahead in blue fog.
TEST_F(GlDrawingTest, FogBlendsTheFogColourInByTheDistance)
{
    struct Case {
        const char* what;
        // Fog is worked out per pixel (table) or per vertex. Each case sets one mode and leaves
        // the other at none, so the two ways are tested apart.
        uint32_t table, vertex;
        float start, end, density;
        float factor; // of the colour left
    };
    // Linear fog leaves (end - distance) / (end - start) of the colour: (2000 - 1000) / 2000 = 0.5
    // and (1500 - 1000) / 1000 = 0.5. With an end of 800 the result is negative and is held at 0,
    // pure fog. Exponential fog leaves exp(-1000 * 0.001) = exp(-1), and the squared form
    // exp(-(1000 * 0.0005)^2) = exp(-0.25).
    const Case cases[] = {
        {"linear per pixel", kGfxFogLinear, kGfxFogNone, 0.0f, 2000.0f, 0.0f, 0.5f},
        {"linear per vertex", kGfxFogNone, kGfxFogLinear, 500.0f, 1500.0f, 0.0f, 0.5f},
        {"exponential per pixel", kGfxFogExp, kGfxFogNone, 0.0f, 0.0f, 0.001f, std::exp(-1.0f)},
        {"exponential squared per vertex", kGfxFogNone, kGfxFogExp2, 0.0f, 0.0f, 0.0005f, std::exp(-0.25f)},
        {"beyond the end", kGfxFogLinear, kGfxFogNone, 0.0f, 800.0f, 0.0f, 0.0f},
    };
    const Matrix identity = MatrixIdentity();
    renderer().SetWorldMatrix(identity);
    // This replaces the 2D set-up of the fixture with a projection for camera space, so the quad's
    // last argument, 1000, is a depth in front of the camera.
    renderer().SetProjection(Width(), Height());
    renderer().ApplyCameraStates(); // the camera view is the identity
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    for (const Case& c : cases) {
        renderer().BeginFrame(0);
        device()->Clear(0, nullptr, kGfxClearTarget, kBackground, 1.0f, 0);
        State(GfxRenderState::FogEnable, 1);
        State(GfxRenderState::FogColour, 0xFF0000FFu);
        State(GfxRenderState::FogTableMode, c.table);
        State(GfxRenderState::FogVertexMode, c.vertex);
        // Without range fog the distance is the depth alone, 1000 over the whole quad. Measured
        // from the eye, the corners at (2000, 2000, 1000) would be 3000 away, and the per-vertex
        // cases would fog the centre far too much.
        State(GfxRenderState::RangeFogEnable, 0);
        // Render states are 32-bit integers, so the floats are handed over as their bit patterns.
        // A plain conversion to an integer would turn a density of 0.001 into 0.
        State(GfxRenderState::FogStart, FloatBits(c.start));
        State(GfxRenderState::FogEnd, FloatBits(c.end));
        State(GfxRenderState::FogDensity, FloatBits(c.density));
        gl.Quad(-2000.0f, -2000.0f, 2000.0f, 2000.0f, 0xFFFFFFFFu, 1000.0f);
        const uint32_t got = gl.PresentAndRead(Width() / 2, Height() / 2) & 0xFFFFFFu;
        // White over blue fog: red and green keep the factor's share of 255, while blue is 255 in
        // both colours and stays full. A factor of 0.5 gives lround(127.5) = 128, so 0x8080FF is
        // expected.
        const uint32_t level = uint32_t(std::lround(255.0f * c.factor));
        const uint32_t expected = level << 16 | level << 8 | 0xFF;
        EXPECT_TRUE(ColourNear(got, expected, 3)) << c.what << ": " << ColourText(got) << " for "
                                                  << ColourText(expected);
    }
    renderer().BeginFrame(0);
    State(GfxRenderState::FogEnable, 0);
}

// Depth runs 0 at the near plane to 1 at the far one, as it is stored: a square at depth 0.3 lies
// in front of a depth buffer cleared to 0.5.
TEST_F(GlDrawingTest, DepthIsTestedInTheZeroToOneRange)
{
    renderer().SetDepthEnable(1);
    renderer().SetDepthLessEqual();
    renderer().DepthWriteOn();
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    // Only the depth is cleared again; the background colour from the fixture stays. If depths
    // were squeezed from a range of -1 to 1, 0.3 would be stored as 0.65 and fail against this
    // 0.5.
    device()->Clear(0, nullptr, kGfxClearDepth, 0, 0.5f, 0);
    gl.Quad(0.0f, 0.0f, 0.5f, 1.0f, 0xFFFF0000u, 0.3f);
    // Farther than the cleared 0.5, so the right half must stay background at half the height.
    gl.Quad(0.5f, 0.0f, 1.0f, 1.0f, 0xFFFF0000u, 0.55f);
    // The nearer one wins whatever the order.
    gl.Quad(0.0f, 0.0f, 1.0f, 0.25f, 0xFF00FF00u, 0.4f);
    // On the right half the green strip at 0.4 is already stored, so this later one at 0.45 fails.
    // On the left both strips lie behind the red square at 0.3.
    gl.Quad(0.0f, 0.0f, 1.0f, 0.25f, 0xFF0000FFu, 0.45f);
    const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
    EXPECT_EQ(Rgb(pixels, Width() / 4, Height() / 2), 0xFF0000u);
    EXPECT_EQ(Rgb(pixels, 3 * Width() / 4, Height() / 2), kBackground & 0xFFFFFFu);
    // An eighth of the height lies within the strips, which end at a quarter; the two samples
    // above, at half the height, lie below them.
    EXPECT_EQ(Rgb(pixels, 3 * Width() / 4, Height() / 8), 0x00FF00u);
    renderer().SetDepthEnable(0);
}

// Faces are culled by their turn on the screen: counter-clockwise ones by default.
TEST_F(GlDrawingTest, CullingTakesTheFacesTurningTheOtherWay)
{
    // It has to match the layout of the renderer's coloured stream, since the locked memory is
    // written through this type.
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    renderer().BindColouredStream();
    // Writes one triangle and draws it. With y running down the screen, a (top left), b (top
    // right), c (bottom left) turns clockwise; swapping the last two vertices covers the same
    // pixels but turns the other way, so only culling can change the result.
    auto draw = [this](bool clockwise) {
        auto* v = static_cast<Vertex*>(renderer().LockColouredVertices());
        const Vertex a = {0.1f, 0.1f, 0, 0xFFFFFFFFu, 0, 0}, b = {0.9f, 0.1f, 0, 0xFFFFFFFFu, 0, 0},
                     c = {0.1f, 0.9f, 0, 0xFFFFFFFFu, 0, 0};
        v[0] = a;
        v[1] = clockwise ? b : c;
        v[2] = clockwise ? c : b;
        renderer().UnlockColouredVertices();
        renderer().DrawTriangles(0, 3);
    };
    struct Case {
        const char* what;
        std::function<void(Renderer&)> cull;
        bool clockwise;
        bool drawn;
    };
    // The first case has to stay first: it sets no cull mode and so sees the one the renderer
    // started with. The later ones set their own.
    const Case cases[] = {
        // The renderer starts without culling, and the device with it.
        {"at the start nothing is culled", [](Renderer&) {}, false, true},
        {"counter-clockwise culled, clockwise drawn", [](Renderer& r) { r.CullCounterClockwise(); }, true, true},
        {"counter-clockwise culled", [](Renderer& r) { r.CullCounterClockwise(); }, false, false},
        {"clockwise culled", [](Renderer& r) { r.CullClockwise(); }, true, false},
        {"no culling", [](Renderer& r) { r.CullNone(); }, false, true},
    };
    for (const Case& c : cases) {
        renderer().BeginFrame(0);
        device()->Clear(0, nullptr, kGfxClearTarget, kBackground, 1.0f, 0);
        c.cull(renderer());
        draw(c.clockwise);
        // A quarter across and down is inside the triangle: its long edge runs where the two
        // fractions add up to 1, and here they add up to 0.5.
        EXPECT_EQ((gl.PresentAndRead(Width() / 4, Height() / 4) & 0xFFFFFFu) == 0xFFFFFFu, c.drawn) << c.what;
    }
    renderer().BeginFrame(0);
    renderer().CullNone();
}

// A texture of 3 x 2 texels in 16 bits, read texel by texel: rows from the top, no padding.
TEST_F(GlDrawingTest, TextureRowsRunFromTheTopAndArePackedTightly)
{
    // Each channel is either 0x00 or 0xFF, which four bits hold exactly, so the colours can be
    // compared without a tolerance.
    const std::vector<uint32_t> texels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                          0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
    // A row takes 3 * 2 = 6 bytes. OpenGL by default expects rows to start on multiples of 4
    // bytes, which would be 8 here, so an upload with that setting would read the second row from
    // the wrong place.
    TestTexture texture(device(), 3, 2, texels, kGfxFormatA4R4G4B4);
    ASSERT_NE(texture.texture.deviceTexture, nullptr);
    renderer().SetTexture(0, texture.get());
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg1);
    gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
            // The middle of each texel on the screen: for i = 1 it is 1.5 / 3, half the width, and
            // for j = 1 it is 1.5 / 2, three quarters of the height. Staying off the texel borders
            // keeps rounding from picking a neighbour.
            const int32_t x = int32_t((i + 0.5f) / 3.0f * float(Width()));
            const int32_t y = int32_t((j + 0.5f) / 2.0f * float(Height()));
            EXPECT_EQ(Rgb(pixels, x, y), texels[size_t(j * 3 + i)] & 0xFFFFFFu) << i << "," << j;
        }
    }
    renderer().SetTexture(0, nullptr);
}

} // namespace

// A quad drawn again at the same depth with a strict depth test: only a depth bias lets it win.
TEST_F(GlDrawingTest, ADepthBiasDrawsOverCoplanarFaces)
{
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    Stage(0, GfxStageState::AlphaOp, kGfxOpSelectArg2);
    // With 0 the second quad has the same depth as the first, fails the strict comparison and
    // leaves red. With 1, the smallest step, and with 4 it must come out nearer and turn the pixel
    // green.
    for (const int32_t bias : {0, 1, 4}) {
        renderer().BeginFrame(0);
        device()->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, kBackground, 1.0f, 0);
        State(GfxRenderState::DepthEnable, 1);
        State(GfxRenderState::DepthWriteEnable, 1);
        State(GfxRenderState::DepthFunc, kGfxCompareLess);
        renderer().SetDepthBias(0);
        gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFF0000u, 0.5f);
        // Only the second quad gets the bias. Given to both, it would move them by the same amount
        // and leave them coplanar.
        renderer().SetDepthBias(bias);
        gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFF00FF00u, 0.5f);
        renderer().SetDepthBias(0);
        EXPECT_EQ(gl.PresentAndRead(Width() / 2, Height() / 2) & 0xFFFFFFu, bias > 0 ? 0x00FF00u : 0xFF0000u) << bias;
    }
    renderer().BeginFrame(0);
    State(GfxRenderState::DepthEnable, 0);
    State(GfxRenderState::DepthFunc, kGfxCompareLessEqual);
}

// A stage reading the camera-space position through a projected three-coordinate transform: the
// coordinates are divided by the third, so the quad at depth 0.5 takes u = x and v = y.
TEST_F(GlDrawingTest, ProjectedCameraSpaceCoordinatesAreDividedByTheirThird)
{
    TestTexture texture(device(), 2, 1, {0xFFFF0000u, 0xFF00FF00u});
    renderer().SetTexture(0, texture.get());
    Stage(0, GfxStageState::ColourOp, kGfxOpSelectArg1);
    Stage(0, GfxStageState::AddressU, kGfxAddressClamp);
    Stage(0, GfxStageState::AddressV, kGfxAddressClamp);
    GfxMatrix m{};
    m.m[0][0] = 0.5f; // u' = x / 2
    m.m[1][1] = 0.5f; // v' = y / 2
    m.m[2][2] = 1.0f; // w' = z
    // At the right sample x is 0.75 and z is 0.5. Projected, u = 0.375 / 0.5 = 0.75, the green
    // texel; without the division u stays 0.375, the red one. At the left sample x is 0.25, and
    // both ways stay below 0.5, so red.
    device()->SetTransform(GfxTransform::Texture0, m);
    struct Case {
        uint32_t source, flags;
        uint32_t left, right;
    };
    const Case cases[] = {
        {kGfxTexCoordCameraSpacePosition, kGfxTexTransformCount3 | kGfxTexTransformProjected, 0xFF0000u, 0x00FF00u},
        // Not projected: u = x / 2 stays in the red half.
        {kGfxTexCoordCameraSpacePosition, kGfxTexTransformCount2, 0xFF0000u, 0xFF0000u},
    };
    for (const Case& c : cases) {
        // No clear is needed here: the quad covers the whole screen and replaces what the previous
        // case drew.
        renderer().BeginFrame(0);
        Stage(0, GfxStageState::TexCoordIndex, c.source);
        Stage(0, GfxStageState::TextureTransformFlags, c.flags);
        gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu, 0.5f);
        const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
        EXPECT_EQ(Rgb(pixels, Width() / 4, Height() / 2), c.left) << c.flags;
        EXPECT_EQ(Rgb(pixels, 3 * Width() / 4, Height() / 2), c.right) << c.flags;
    }
    // The texture coordinates come from the vertices again and the transform is off, so later
    // draws are not affected by the last case.
    Stage(0, GfxStageState::TexCoordIndex, 0);
    Stage(0, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
    renderer().SetTexture(0, nullptr);
}

namespace {

// The device's own vertex transform: untransformed vertices through world, view, projection and
// the viewport into pre-transformed ones, each texture pair through its stage's transform; then
// drawn from there. A bad count or a missing stream is refused.
TEST_F(GlDrawingTest, VerticesTransformedByTheDeviceDrawWhereTheTransformPutsThem)
{
    struct Lit {
        float x, y, z, nx, ny, nz, u, v;
    };
    constexpr uint32_t kLitFvf = kGfxFvfXyz | kGfxFvfNormal | kGfxFvfTex1;
    // 32 bytes for each vertex: 16 for the position with rhw, 4 each for diffuse and specular, 8
    // for one texture pair. The buffer size and the stream stride below rely on this number and
    // must change with the format.
    constexpr uint32_t kOutFvf = kGfxFvfXyzRhw | kGfxFvfDiffuse | kGfxFvfSpecular | kGfxFvfTex1;
    GfxVertexBuffer* source = nullptr;
    GfxVertexBuffer* out = nullptr;
    ASSERT_EQ(device()->CreateVertexBuffer(3 * sizeof(Lit), kGfxUsageWriteOnly, kLitFvf, kGfxPoolDefault, &source),
              kGfxOk);
    ASSERT_EQ(device()->CreateVertexBuffer(3 * 32, kGfxUsageWriteOnly, kOutFvf, kGfxPoolDefault, &out), kGfxOk);
    Lit* v = nullptr;
    ASSERT_EQ(source->Lock(0, 0, reinterpret_cast<void**>(&v), 0), kGfxOk);
    // The top left quarter of the screen in clip space, a texture pair on the texture's left half.
    const Lit triangle[3] = {{-1, 1, 0.5f, 0, 1, 0, 0.25f, 0.5f},
                             {1, 1, 0.5f, 0, 1, 0, 0.25f, 0.5f},
                             {-1, -1, 0.5f, 0, 1, 0, 0.25f, 0.5f}};
    std::memcpy(v, triangle, sizeof triangle);
    source->Unlock();
    GfxMatrix identity{};
    identity.m[0][0] = identity.m[1][1] = identity.m[2][2] = identity.m[3][3] = 1.0f;
    device()->SetTransform(GfxTransform::World, identity);
    device()->SetTransform(GfxTransform::View, identity);
    device()->SetTransform(GfxTransform::Projection, identity);
    // The viewport completes the way to pixels: clip-space (-1, 1) becomes (0, 0), (1, 1) becomes
    // (Width, 0) and (-1, -1) becomes (0, Height).
    GfxViewport viewport{0, 0, uint32_t(Width()), uint32_t(Height()), 0.0f, 1.0f};
    device()->SetViewport(viewport);
    // Stage 0 moves u by a half: the right (green) texel.
    GfxMatrix shift = identity;
    // The pair is taken as the row (u, v, 1), so the third row of the matrix is the offset: 0.25 +
    // 0.5 = 0.75, in the right half of the texture.
    shift.m[2][0] = 0.5f;
    device()->SetTransform(GfxTransform::Texture0, shift);
    Stage(0, GfxStageState::TextureTransformFlags, kGfxTexTransformCount2);
    device()->SetVertexFormat(kLitFvf);
    device()->SetStreamSource(0, source, sizeof(Lit));
    // The source stream and its format are set before these calls, so each is refused for the one
    // argument that is wrong. Both buffers hold three vertices, and a count of 4 runs past them.
    EXPECT_EQ(device()->ProcessVertices(0, 0, 4, out, kOutFvf), kGfxInvalidCall) << "past the end of the buffers";
    EXPECT_EQ(device()->ProcessVertices(0, 0, 0, out, kOutFvf), kGfxInvalidCall) << "no vertices";
    EXPECT_EQ(device()->ProcessVertices(0, 0, 3, nullptr, kOutFvf), kGfxInvalidCall) << "no destination";
    EXPECT_EQ(device()->ProcessVertices(0, 0, 3, out, kLitFvf), kGfxInvalidCall) << "not a transformed format";

    // Unlit the vertices are white; lit, a half-bright light straight onto their normal halves them.
    TestTexture texture(device(), 2, 1, {0xFFFF0000u, 0xFF00FF00u});
    struct Case {
        const char* what;
        bool lit;
        uint32_t expected;
    };
    // The light shines straight down onto normals that point up, so their cosine is 1 and the
    // diffuse colour is 0.5 * 1.0 with no ambient part. Multiplied with the green texel, 255 * 0.5
    // gives about 0x80.
    const Case cases[] = {{"unlit", false, 0x00FF00u}, {"lit from above", true, 0x008000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer().BeginFrame(1);
        device()->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, kBackground, 1.0f, 0);
        State(GfxRenderState::Lighting, c.lit ? 1 : 0);
        State(GfxRenderState::Ambient, 0);
        GfxMaterial material{};
        material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        device()->SetMaterial(material);
        GfxLight light{};
        light.type = kGfxLightDirectional;
        light.diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
        light.direction[1] = -1.0f;
        device()->SetLight(0, light);
        device()->LightEnable(0, true);
        renderer().SetTexture(0, nullptr);
        // The previous case left the transform off for its draw. Without turning it on again, the
        // pair would stay at u = 0.25 and pick the red texel.
        Stage(0, GfxStageState::TextureTransformFlags, kGfxTexTransformCount2);
        device()->SetVertexFormat(kLitFvf);
        device()->SetStreamSource(0, source, sizeof(Lit));
        ASSERT_EQ(device()->ProcessVertices(0, 0, 3, out, kOutFvf), kGfxOk);
        // Drawn unlit, as transformed vertices are, with the texel the shifted pair picks.
        State(GfxRenderState::Lighting, 0);
        renderer().SetTexture(0, texture.get());
        // The processed vertices already carry the shifted pair. Shifting it a second time would
        // give 0.75 + 0.5 = 1.25, past the texture's edge.
        Stage(0, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
        device()->SetVertexFormat(kOutFvf);
        // The draw now reads the output of ProcessVertices, so the next case has to bind the
        // source buffer again before it processes.
        device()->SetStreamSource(0, out, 32);
        ASSERT_EQ(device()->DrawPrimitive(kGfxTriangleList, 0, 1), kGfxOk);
        const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
        // The triangle fills the screen above the line from the top right to the bottom left
        // corner. An eighth across and down is well inside it, and the pixel near the bottom right
        // corner is outside.
        const uint32_t inside = Rgb(pixels, Width() / 8, Height() / 8);
        EXPECT_TRUE(ColourNear(inside, c.expected, 3)) << ColourText(inside);
        EXPECT_EQ(Rgb(pixels, Width() - 4, Height() - 4), kBackground & 0xFFFFFFu) << "outside the triangle";
    }
    device()->LightEnable(0, false);
    // The stream still points to the output buffer, so it is unbound before both buffers are
    // released.
    device()->SetStreamSource(0, nullptr, 0);
    renderer().SetTexture(0, nullptr);
    source->Release();
    out->Release();
}

} // namespace
