// The overlay pass on the recording device: what it draws of the queue, in which order and batches,
// with which states, and how it treats a lost device.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/DrawQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A memory bitmap of one colour, uploaded on its first bind.
Texture* Picture(uint32_t argb)
{
    uint32_t* pixels = static_cast<uint32_t*>(AllocateMemory(4 * 4 * 4));
    for (int32_t i = 0; i < 16; ++i)
        pixels[i] = argb;
    return Texture::CreateMemoryBitmap(pixels, 4, 4, true);
}

void Quad(float x, const Texture* texture)
{
    QueueQuad(x, 0.1f, x + 0.05f, 0.2f, NextDrawDepth(), 0xFFFFFFFFu, texture, 0, 0, 1, 1);
}

// The calls of the pass that say what was drawn: the textures bound on stage 0 and the draws.
std::vector<std::string> Drawing(const RecordingDevice& device)
{
    std::vector<std::string> calls;
    for (const std::string& call : device.calls) {
        if (call.rfind("SetTexture 0", 0) == 0 || call.rfind("DrawPrimitive", 0) == 0 ||
            call.rfind("SetRenderState AlphaBlendEnable", 0) == 0 || call.rfind("SetRenderState DepthEnable", 0) == 0)
            calls.push_back(call);
    }
    return calls;
}

class OverlayPassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.world().ClearDrawLists();
        w.device().ClearCalls();
    }
    RecordedWorld w;
};

TEST_F(OverlayPassTest, AFrameWithoutAnythingQueuedIsStillBegunAndPresented)
{
    w.scene().RenderOverlay(1);
    EXPECT_EQ(w.device().Count("BeginScene"), 1);
    EXPECT_EQ(w.device().Count("EndScene"), 1);
    EXPECT_EQ(w.device().Count("Present"), 1);
    EXPECT_EQ(w.device().Count("DrawPrimitive"), 0);
}

TEST_F(OverlayPassTest, CommandsAreDrawnTextureByTextureLayerByLayerThenTheUntexturedOnes)
{
    Texture* a = Picture(0xFFFF0000u);
    Texture* b = Picture(0xFF00FF00u);
    Quad(0.0f, a);
    Quad(0.1f, a);
    Quad(0.2f, b);
    DrawRect(0xFF0000FFu, 0, 0.5f, 0.5f, 0.1f, 0.1f, 0);
    w.world().MarkDrawLayer();
    Quad(0.3f, a);
    w.scene().RenderOverlay(1);
    const std::vector<std::string> expected = {
        "SetTexture 0 texture", "DrawPrimitive 4 0 4", // a's first layer: two quads in one batch
        "SetTexture 0 texture", "DrawPrimitive 4 12 2", // b
        "SetTexture 0 texture", "DrawPrimitive 4 18 2", // a's second layer
        "SetTexture 0 texture", "DrawPrimitive 4 24 2", // untextured, over the white texture
        "SetTexture 0 none",
    };
    std::vector<std::string> drawing = Drawing(w.device());
    std::erase_if(drawing, [](const std::string& call) { return call.rfind("SetRenderState", 0) == 0; });
    EXPECT_EQ(drawing, expected);
    DestroyObject(a);
    DestroyObject(b);
}

TEST_F(OverlayPassTest, StatesChangeOnlyWhereACommandsStateByteDiffers)
{
    Texture* a = Picture(0xFFFFFFFFu);
    Quad(0.0f, a);
    w.world().SetBlendMode(0); // the next ones without alpha test and blending
    Quad(0.1f, a);
    Quad(0.2f, a);
    w.world().SetBlendMode(1);
    DrawCommand* flat = w.world().AddQuad(0.3f, 0.1f, 0.05f, 0.1f, 0xFFFFFFFFu, 0, a, 0, 0, 1, 1, 0);
    ASSERT_NE(flat, nullptr); // blended, without depth testing
    w.scene().RenderOverlay(1);
    std::vector<std::string> drawing = Drawing(w.device());
    std::erase_if(drawing, [](const std::string& call) { return call.rfind("SetTexture", 0) == 0; });
    // The pass starts with blending and depth on (the 2D states), then follows the commands.
    const auto first = std::find(drawing.begin(), drawing.end(), "DrawPrimitive 4 0 2");
    ASSERT_NE(first, drawing.end());
    const std::vector<std::string> after(first, drawing.end());
    const std::vector<std::string> expected = {
        "DrawPrimitive 4 0 2",
        "SetRenderState AlphaBlendEnable 0", "DrawPrimitive 4 6 4",
        "SetRenderState AlphaBlendEnable 1", "SetRenderState DepthEnable 0", "DrawPrimitive 4 18 2",
        "SetRenderState DepthEnable 1",
    };
    ASSERT_GE(after.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + std::ptrdiff_t(expected.size())), expected);
    DestroyObject(a);
}

TEST_F(OverlayPassTest, ABatchIsDrawnOnceItPasses64488Vertices)
{
    for (int32_t i = 0; i < 11000; ++i)
        DrawRect(0xFFFFFFFFu, 0, 0.0f, 0.0f, 0.01f, 0.01f, 0);
    w.scene().RenderOverlay(1);
    // 10,749 quads make 64,494 vertices, the first batch; the other 251 quads follow.
    EXPECT_EQ(w.device().Count("DrawPrimitive 4 0 21498"), 1);
    EXPECT_EQ(w.device().Count("DrawPrimitive 4 0 502"), 1) << "the second batch starts the buffer afresh";
}

TEST_F(OverlayPassTest, ATextureThatGoesTakesItsQueuedCommandsWithIt)
{
    Texture* gone = Picture(0xFFFF00FFu);
    Quad(0.0f, gone);
    Quad(0.5f, nullptr);
    DestroyObject(gone);
    w.scene().RenderOverlay(1);
    EXPECT_EQ(w.device().Count("DrawPrimitive"), 1) << "only the untextured quad";
    EXPECT_EQ(w.world().GetDrawQueue()->TextureListCount(), 0) << "and its list's place is free";
}

TEST(OverlayPassDeviceTest, ALostDeviceSkipsThePassAndOneThatCanBeResetIsMadeAgain)
{
    for (const bool resettable : {false, true}) {
        RecordingConfig config = RecordedWorld::DefaultConfig();
        if (resettable)
            config.cooperativeLevels = {kGfxDeviceNotReset, kGfxOk};
        else
            config.lostForMs = 120;
        RecordedWorld w(config);
        const int32_t first = LastRecordingDevice()->serial;
        DrawRect(0xFFFFFFFFu, 0, 0.0f, 0.0f, 0.5f, 0.5f, 0);
        w.device().ClearCalls();
        w.scene().RenderOverlay(1);
        RecordingDevice& device = *LastRecordingDevice();
        if (resettable) {
            EXPECT_GT(device.serial, first) << "a new device";
            EXPECT_GE(device.Count("Present"), 1) << "drawn on the new device";
            EXPECT_EQ(device.Count("DrawPrimitive"), 1);
        } else {
            EXPECT_EQ(device.serial, first) << "no new device while it cannot be reset";
            EXPECT_EQ(device.Count("BeginScene"), 0) << "skipped";
            EXPECT_EQ(device.Count("DrawPrimitive"), 0);
        }
    }
}

} // namespace
