// What the OpenGL device draws (Mesa's llvmpipe, headless), read back from the presented frame:
// the fixed-function stages, alpha test, fog, depth, culling, the screen's origin and pixel
// centres, render targets and the gamma ramp.
#include "RenderFixtures.h"

#include "Engine/Core/MatrixMath.h"
#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kBackground = 0xFF203040u;

class GlDrawingTest : public ::testing::Test {
protected:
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
    GlWorld gl;
};

TEST_F(GlDrawingTest, AClearedFrameReadsBackInItsColour)
{
    EXPECT_EQ(gl.PresentAndRead(5, 5) & 0xFFFFFFu, kBackground & 0xFFFFFFu);
}

TEST_F(GlDrawingTest, AQuadInScreenFractionsCoversItsPixelsFromTheTopLeft)
{
    TestTexture white(device(), 1, 1, {0xFFFFFFFFu});
    renderer().SetTexture(0, white.get());
    gl.Quad(0.0f, 0.0f, 0.5f, 0.5f, 0xFFFF0000u);
    const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
    auto at = [&](int32_t x, int32_t y) { return pixels[size_t(y * Width() + x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), 0xFF0000u) << "the top left corner";
    EXPECT_EQ(at(Width() / 2 - 1, Height() / 2 - 1), 0xFF0000u);
    EXPECT_EQ(at(Width() / 2, Height() / 2), kBackground & 0xFFFFFFu);
    EXPECT_EQ(at(Width() - 1, Height() - 1), kBackground & 0xFFFFFFu);
    renderer().SetTexture(0, nullptr);
}

} // namespace
