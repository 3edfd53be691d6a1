// The 2D primitives as they reach the World's queue: the depth counter, the snapped rectangle's
// soft edges, the outlines, lines and triangles.
#include "RenderFixtures.h"

#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Shell/DrawQueue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The queue keeps float values as raw int32 bits. Copying the bytes reads them back unchanged,
// where a cast would convert the integer's numeric value; colours sit in the same array and are
// cast directly instead.
float F(int32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A queued quad as its corners, colour and depth.
struct Quad {
    float x1, y1, x2, y2;
    uint32_t colour;
    float depth;
};

class Draw2DTest : public ::testing::Test {
protected:
    // The depth counter is reached through free functions rather than through w, so it is put back
    // here; otherwise a test's depths would depend on what was drawn before it.
    void SetUp() override
    {
        queue().Clear();
        ResetDrawDepthWindows();
    }
    DrawQueue& queue() { return *w.world().GetDrawQueue(); }
    // Turns position and size into corners: x 0.25 with width 0.125 gives x2 = 0.375. Other
    // command kinds are skipped, so indices into the result follow the order of drawing but are
    // not queue indices.
    std::vector<Quad> Quads()
    {
        std::vector<Quad> quads;
        for (int32_t i = 0; i < queue().Count(); ++i) {
            const DrawCommand& c = queue().Command(i);
            if (c.kind != kDrawQuad)
                continue;
            const float x = F(c.values[0]), y = F(c.values[1]);
            quads.push_back({x, y, x + F(c.values[2]), y + F(c.values[3]), uint32_t(c.values[4]), F(c.values[7])});
        }
        return quads;
    }
    float W() const { return 640.0f; }
    float H() const { return 480.0f; }
    RecordedWorld w;
};

TEST_F(Draw2DTest, EachPrimitiveLiesInFrontOfTheOneBeforeUntilTheCounterRunsOut)
{
    const float first = NextDrawDepth();
    const float second = NextDrawDepth();
    EXPECT_FLOAT_EQ(first, kWindowsDrawDepth - kDrawDepthStep);
    EXPECT_LT(second, first);
    // 27,000 steps from the windows' start take the counter to 0 (give or take the float's
    // rounding), below it the front depth from then on.
    ResetDrawDepthWindows();
    float depth = 0.0f;
    // Stops ten steps short of the 27,000, where the depth is tiny but still above 0.
    for (int32_t i = 0; i < 26990; ++i)
        depth = NextDrawDepth();
    EXPECT_LT(depth, 0.000002f);
    EXPECT_GT(depth, 0.0f);
    // Twenty more steps pass 0 by about ten, so the rounding gathered by repeated subtraction
    // cannot decide the outcome.
    for (int32_t i = 0; i < 20; ++i)
        depth = NextDrawDepth();
    EXPECT_FLOAT_EQ(NextDrawDepth(), kFrontDrawDepth);
    EXPECT_FLOAT_EQ(NextDrawDepth(), kFrontDrawDepth) << "everything further overlaps at one depth";

    // Above 0.01 only while a value is remembered.
    SetDrawDepth(0.5f);
    // The counter steps even though the front depth is returned: it now stands at 0.5 less one
    // step. SaveDrawDepth remembers that value, the next call gives 0.5 less two steps, and
    // RestoreDrawDepth returns the remembered one.
    EXPECT_FLOAT_EQ(NextDrawDepth(), kFrontDrawDepth);
    SaveDrawDepth();
    EXPECT_FLOAT_EQ(NextDrawDepth(), 0.5f - 2 * kDrawDepthStep);
    EXPECT_FLOAT_EQ(RestoreDrawDepth(), 0.5f - kDrawDepthStep) << "the remembered value comes back";
    EXPECT_FLOAT_EQ(NextDrawDepth(), kFrontDrawDepth) << "and is forgotten";
    ResetDrawDepthScene();
    EXPECT_FLOAT_EQ(NextDrawDepth(), kSceneDrawDepth - kDrawDepthStep);
    ResetDrawDepthCursor();
    EXPECT_FLOAT_EQ(NextDrawDepth(), kFrontDrawDepth - kDrawDepthStep);
}

TEST_F(Draw2DTest, ASnappedRectangleDrawsItsLeftoverPartOfAPixelAsATranslucentColumn)
{
    // The drawn width carries 0.001 pixel beyond the whole number. The column's alpha is the
    // leftover share of 255: 0.5 x 255 = 127.5, cut to 127. Where one quad is expected, the alpha
    // entry is not read.
    const struct {
        float pixels;
        size_t quads;
        float drawnPixels;
        uint32_t columnAlpha;
    } cases[] = {
        {10.5f, 2, 10.001f, 127}, // 10 pixels and a column at half alpha
        {10.95f, 1, 11.001f, 0},  // rounded up to 11
        {10.05f, 1, 10.001f, 0},  // the sliver is dropped
    };
    for (const auto& c : cases) {
        queue().Clear();
        // At 640 x 480 the left edge lies at pixel 64 and the top at 48, and the height is 48
        // pixels, so the width alone has a fraction to deal with.
        DrawRect(0xFFFF0000u, 1, 0.1f, 0.1f, c.pixels / W(), 0.1f, kSoftRightEdge);
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(quads.size(), c.quads) << c.pixels;
        // The column is queued before the body, so the last quad is the body in the one-quad cases
        // as well.
        const Quad& body = quads.back();
        EXPECT_NEAR((body.x2 - body.x1) * W(), c.drawnPixels, 1e-3) << c.pixels;
        EXPECT_EQ(body.colour, 0xFFFF0000u);
        if (c.quads == 2) {
            const Quad& column = quads.front();
            EXPECT_NEAR(column.x1, body.x2, 1e-6);
            EXPECT_NEAR((column.x2 - column.x1) * W(), 1.01f, 1e-3);
            EXPECT_EQ(column.colour >> 24, c.columnAlpha) << c.pixels;
            EXPECT_GT(body.depth, 0.0f);
            EXPECT_LT(body.depth, column.depth) << "each quad takes its own, nearer depth";
        }
    }
    // Unsnapped, the rectangle is one quad of the size asked.
    queue().Clear();
    // With 0 as the second argument the soft-edge flags add no quad. The corners are exact sums,
    // 0.25 + 0.125 and 0.5 + 0.0625; the float comparison would not let the extra 0.001 pixel of a
    // snapped rectangle pass.
    DrawRect(0xFF00FF00u, 0, 0.25f, 0.5f, 0.125f, 0.0625f, kSoftRightEdge | kSoftBottomEdge);
    const std::vector<Quad> plain = Quads();
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_FLOAT_EQ(plain[0].x2, 0.375f);
    EXPECT_FLOAT_EQ(plain[0].y2, 0.5625f);
}

TEST_F(Draw2DTest, OpaqueFramesOverlapAtTheCornersAndTranslucentOnesDoNot)
{
    for (const uint32_t colour : {0xFFFFFFFFu, 0x80FFFFFFu}) {
        queue().Clear();
        DrawFrame(colour, 0, 0.1f, 0.2f, 0.5f, 0.25f, 2.0f, 0);
        const std::vector<Quad> quads = Quads();
        ASSERT_EQ(quads.size(), 4u);
        // A thickness of 2 pixels is drawn as 2.02, here as a fraction of the screen's height.
        const float th = 2.02f / H();
        // The checks rely on the queue order: horizontal strips first, with the bottom one at
        // index 1, then left and right.
        const Quad& left = quads[2];
        const Quad& right = quads[3];
        // Alpha 0xFF is 255 and takes the first branch, 0x80 is 128 and takes the second.
        // Overlapping translucent strips would blend twice at the corners and show there.
        if (colour >> 24 > 200) {
            EXPECT_FLOAT_EQ(left.y1, 0.2f) << "full height";
            EXPECT_FLOAT_EQ(left.y2, 0.45f);
        } else {
            EXPECT_FLOAT_EQ(left.y1, 0.2f + th) << "between the top and bottom strips";
            EXPECT_NEAR(left.y2, 0.45f - th, 1e-6);
        }
        EXPECT_NEAR(right.x2, 0.6f, 1e-6);
        EXPECT_NEAR((left.x2 - left.x1) * W(), 2.02f, 1e-3);
        EXPECT_NEAR(quads[1].y1, 0.45f - th + 0.05f / H(), 1e-6) << "the bottom strip";
    }
}

TEST_F(Draw2DTest, LinesAreRectanglesWhenStraightAndTwoTrianglesOtherwise)
{
    DrawLine(0xFF0000FFu, 0, 0.5f, 0.1f, 0.5f, 0.4f, 1.0f);
    ASSERT_FALSE(Quads().empty()) << "a vertical line";
    // The line is centred on its x: 1 pixel is drawn as 1.02, so the left edge lies 0.51 pixel
    // before pixel 320.
    EXPECT_NEAR(Quads().back().x1, 0.5f - 1.02f / W() / 2.0f, 1e-6);
    queue().Clear();
    DrawLine(0xFF0000FFu, 0, 0.1f, 0.1f, 0.4f, 0.4f, 2.0f);
    ASSERT_EQ(queue().Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const DrawCommand& c = queue().Command(i);
        EXPECT_EQ(c.kind, kDrawFreeQuad);
        // A free quad keeps its first colour in values[7], the slot that holds the depth of a
        // kDrawQuad.
        EXPECT_EQ(uint32_t(c.values[7]), 0xFF0000FFu);
        EXPECT_EQ(c.blend & 0xF0, kDrawDepthTested);
    }
    // Across the line the two points of one end lie the thickness apart.
    const DrawCommand& first = queue().Command(0);
    // Coordinates are fractions of the screen, so each axis is scaled by its own size before the
    // distance is taken in pixels.
    const float dx = (F(first.values[0]) - F(first.values[2])) * W();
    const float dy = (F(first.values[1]) - F(first.values[3])) * H();
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 2.02f, 1e-3);
    queue().Clear();
    DrawLine(0x80FFFFFFu, 1, 0.1f, 0.1f, 0.4f, 0.2f, 2.0f);
    ASSERT_EQ(queue().Count(), 4) << "a soft line: a thinner one and a wider one at half the alpha";
    // Commands 0 and 1 are the thinner line, 2 and 3 the wider one; 0x80 halved is 0x40.
    EXPECT_EQ(uint32_t(queue().Command(2).values[7]) >> 24, 0x40u);
    queue().Clear();
    DrawLine(0xFFFFFFFFu, 1, 0.1f, 0.1f, 0.4f, 0.2f, 0.0f);
    EXPECT_EQ(queue().Count(), 0);
}

TEST_F(Draw2DTest, ClippedTrianglesAreEnclosedInAClipRectangle)
{
    const float clip[4] = {0.1f, 0.2f, 0.6f, 0.7f};
    // The clip array holds left, top, right and bottom, while the queued command holds a width:
    // 0.6 - 0.1 = 0.5. The 1 before the array turns clipping on, which brackets the two triangles
    // with a push and a pop.
    DrawGradientQuad(1, 2, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 3, 4, 1, clip);
    ASSERT_EQ(queue().Count(), 4);
    EXPECT_EQ(queue().Command(0).kind, kDrawPushClip);
    EXPECT_FLOAT_EQ(F(queue().Command(0).values[2]), 0.5f) << "its width";
    EXPECT_EQ(queue().Command(3).kind, kDrawPopClip);
    const DrawCommand& second = queue().Command(2);
    EXPECT_EQ(uint32_t(second.values[7]), 3u) << "(p3, p4, p1) with colours 3, 4, 1";
    EXPECT_EQ(uint32_t(second.values[8]), 4u);
    EXPECT_EQ(uint32_t(second.values[9]), 1u);
    // Point p4 is (0, 1), the second point of this triangle, so it fills values 2 and 3.
    EXPECT_FLOAT_EQ(F(second.values[2]), 0.0f);
    EXPECT_FLOAT_EQ(F(second.values[3]), 1.0f);
    queue().Clear();
    // The same array is passed, but with 0 before it no clip commands are queued.
    DrawTriangle(5, 6, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 1.0f, 7, 0, clip);
    ASSERT_EQ(queue().Count(), 1);
    EXPECT_EQ(queue().Command(0).kind, kDrawFreeQuad);
}

} // namespace
