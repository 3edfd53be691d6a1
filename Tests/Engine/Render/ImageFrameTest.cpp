// Image frames: the turned flag and the sizes it gives, snapping, clipping and turning, as the
// quads and triangles reach the World's queue.
#include "RenderFixtures.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/UI/ImageBag.h"
#include "Support/ImageBagWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

float F(int32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A bag of a 256 x 128 texture made for a 1024 x 768 screen, read from its text.
class ImageFrameTest : public ::testing::Test {
protected:
    ImageFrameTest() : w(RecordedWorld::DefaultConfig(), true, 1024, 768)
    {
        ImageBagText text;
        text.textureName = "None";
        text.textureWidth = 256;
        text.textureHeight = 128;
        text.Frame(16, 32, 64, 16);
        const std::string bytes = text.Text();
        bag.ReadText(bytes.data(), int32_t(bytes.size()), "Frames.imb");
    }
    void SetUp() override { w.world().ClearDrawLists(); }
    const DrawCommand& Last() { return queue().Command(queue().Count() - 1); }
    DrawQueue& queue() { return *w.world().GetDrawQueue(); }
    RecordedWorld w;
    ImageBag bag;
};

TEST_F(ImageFrameTest, AFrameIsTurnedWhenItsTextureRectangleRunsUAndVOppositeWays)
{
    const struct {
        float uA, vA, uB, vB;
        bool turned;
    } cases[] = {
        {0.1f, 0.1f, 0.2f, 0.3f, false},
        {0.2f, 0.3f, 0.1f, 0.1f, false}, // right to left and bottom to top together
        {0.1f, 0.3f, 0.2f, 0.1f, true},  // left to right, bottom to top
        {0.2f, 0.1f, 0.1f, 0.3f, true},
    };
    for (const auto& c : cases) {
        const ImageFrame frame(c.uA, c.vA, c.uB, c.vB, c.uA, c.vA, 1.0f, 1.0f, &bag);
        EXPECT_EQ(frame.turned, c.turned) << c.uA << " " << c.vA << " " << c.uB << " " << c.vB;
    }
    // 0.25 of the width is 64 pixels of the texture, 0.125 of the height 16: a quarter-turned
    // frame measures its width from v and its height from u, corrected for 4:3.
    const ImageFrame plain(0.0f, 0.0f, 0.25f, 0.125f, 0, 0, 1.0f, 1.0f, &bag);
    EXPECT_FLOAT_EQ(plain.GetWidth(), 64.0f / 1024.0f);
    EXPECT_FLOAT_EQ(plain.GetHeight(), 16.0f / 768.0f);
    const ImageFrame turned(0.0f, 0.125f, 0.25f, 0.0f, 0, 0, 1.0f, 2.0f, &bag);
    EXPECT_FLOAT_EQ(turned.GetWidth(), 16.0f / 768.0f * 0.75f);
    EXPECT_FLOAT_EQ(turned.GetHeight(), 64.0f / 1024.0f * 4.0f / 3.0f * 2.0f);
}

TEST_F(ImageFrameTest, AtOneTexelAPixelTheFrameLandsOnWholePixelsAndAtOneAndAHalfNot)
{
    for (const float scale : {1.0f, 1.5f}) {
        ImageFrame frame = *bag.GetFrame(0);
        frame.scaleX = frame.scaleY = scale;
        float x = 100.3f / 1024.0f, y = 50.7f / 768.0f, u = 0, v = 0;
        frame.SnapToPixels(kSnapPixels, x, y, u, v);
        if (scale == 1.0f) {
            EXPECT_FLOAT_EQ(x, 100.0f / 1024.0f);
            EXPECT_FLOAT_EQ(y, 50.0f / 768.0f);
            EXPECT_NEAR(u, 0.0f, 1e-6) << "16 / 256 lies on a whole texel already";
        } else {
            EXPECT_FLOAT_EQ(x, 100.3f / 1024.0f);
            EXPECT_FLOAT_EQ(y, 50.7f / 768.0f);
        }
    }
    float x = 100.3f / 1024.0f, y = 50.7f / 768.0f, u = 0, v = 0;
    bag.GetFrame(0)->SnapToPixels(kSnapPixelCentres, x, y, u, v);
    EXPECT_FLOAT_EQ(x, 100.0f / 1024.0f - 0.5f / 1024.0f);
    EXPECT_FLOAT_EQ(y, 51.0f / 768.0f - 0.5f / 768.0f);
}

TEST_F(ImageFrameTest, AFrameInsideItsClipDrawsAsWithoutOneAndOneOutsideDrawsNothing)
{
    const ImageFrame& frame = *bag.GetFrame(0);
    FrameDrawRequest request;
    request.x = 0.2f;
    request.y = 0.3f;
    auto corners = [&](const FrameDrawRequest& r) {
        frame.Draw(r);
        const DrawCommand& c = Last();
        return std::vector<float>{F(c.values[0]), F(c.values[1]), F(c.values[2]), F(c.values[3]),
                                  F(c.texCoords[0]), F(c.texCoords[1]), F(c.texCoords[2]), F(c.texCoords[3])};
    };
    const std::vector<float> plain = corners(request);
    EXPECT_FLOAT_EQ(plain[2], 64.0f / 1024.0f) << "the width";
    FrameDrawRequest inside = request;
    inside.clip = 1;
    const float wide[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(inside.clipRect, wide, sizeof wide);
    EXPECT_EQ(corners(inside), plain);

    // Clipped at its middle: half the width and half the texture rectangle.
    FrameDrawRequest half = inside;
    half.clipRect[2] = plain[0] + plain[2] / 2.0f;
    const std::vector<float> cut = corners(half);
    EXPECT_NEAR(cut[2], plain[2] / 2.0f, 1e-6);
    EXPECT_NEAR(cut[6] - cut[4], (plain[6] - plain[4]) / 2.0f, 1e-6);

    // Wholly to the left of the clip: an empty quad, not one reaching back to the clip's edge.
    FrameDrawRequest outside = inside;
    outside.clipRect[0] = 0.5f;
    outside.clipRect[2] = 0.9f;
    const std::vector<float> none = corners(outside);
    EXPECT_FLOAT_EQ(none[2], 0.0f);
}

TEST_F(ImageFrameTest, ATurnOfNothingDrawsTheFrameWhereDrawPutsIt)
{
    const ImageFrame& frame = *bag.GetFrame(0);
    FrameDrawRequest request;
    request.x = 0.2f;
    request.y = 0.3f;
    request.snap = kSnapPixels;
    frame.Draw(request);
    const DrawCommand quad = Last();
    FrameTurnRequest turn;
    turn.x = 0.2f;
    turn.y = 0.3f;
    frame.DrawRotated(turn);
    ASSERT_EQ(queue().Count(), 3);
    const DrawCommand& first = queue().Command(1);
    const DrawCommand& second = queue().Command(2);
    EXPECT_EQ(first.kind, kDrawFreeQuad);
    EXPECT_FLOAT_EQ(F(first.values[0]), F(quad.values[0])) << "top left";
    EXPECT_FLOAT_EQ(F(first.values[1]), F(quad.values[1]));
    EXPECT_NEAR(F(first.values[4]), F(quad.values[0]) + F(quad.values[2]), 1e-6) << "bottom right";
    EXPECT_NEAR(F(first.values[5]), F(quad.values[1]) + F(quad.values[3]), 1e-6);
    EXPECT_FLOAT_EQ(F(second.texCoords[4]), F(quad.texCoords[0])) << "bottom left takes (uA, vB)";
    EXPECT_FLOAT_EQ(F(second.texCoords[5]), F(quad.texCoords[3]));
    EXPECT_LT(F(second.values[6]), F(first.values[6])) << "each triangle at its own depth";

    // A quarter turn about the top left stands the frame up on a 4:3 screen.
    turn.angle = 3.14159265f / 2.0f;
    frame.DrawRotated(turn);
    const DrawCommand& up = Last();
    const float height = F(up.values[3]) - F(up.values[1]);
    EXPECT_NEAR(height * 768.0f, 64.0f, 0.6f) << "the 64 pixels of width now run down";
}

} // namespace
