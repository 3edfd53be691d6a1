// What the overlay pass puts on the screen of a headless frame (llvmpipe): pictures read from TGA
// and from JPEG with the alpha trailer, frames plain and turned, lines, a wrapped text that ends
// in an ellipsis, and the engine-drawn cursor.
#include "TextureFixtures.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/SceneLabelCanvas.h"
#include "Engine/Scene/LabelCanvas.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/UI/ImageBag.h"
#include "Support/EngineContent.h"
#include "Support/ImageBagWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr uint32_t kBlack = 0x000000u;

class OverlayPixelsTest : public ::testing::Test {
protected:
    OverlayPixelsTest() : gl(true, 1024, 768) {}
    void SetUp() override
    {
        ASSERT_EQ(GfxFrameWidth(), 1024);
        ASSERT_EQ(GfxFrameHeight(), 768);
        gl.world().ClearDrawLists();
        gl.renderer().ClearAll();
        ResetDrawDepthWindows();
    }
    // A picture file and a bag "<name>.imb" over it with the frames given.
    ImageBag* Bag(const std::string& name, const std::string& file, const std::string& extension, int32_t width,
                  int32_t height, const std::vector<std::string>& frames)
    {
        gl.started.folder.Write("data/2D/" + name + "_A" + extension, file);
        ImageBagText bag;
        bag.textureName = name;
        bag.textureWidth = width;
        bag.textureHeight = height;
        for (const std::string& frame : frames)
            bag.Line(frame);
        gl.started.folder.Write("data/2D/" + name + ".imb", bag.Text());
        for (const std::string& file : {name + "_A" + extension, name + ".imb"})
            gptPackSystem->RegisterNewFile(("data\\2D\\" + file).c_str());
        return gptPackSystem->GetImageBag((name + ".imb").c_str());
    }
    std::vector<uint32_t> Present()
    {
        gl.world().PresentFrame();
        std::vector<uint32_t> pixels(size_t(GfxFrameWidth()) * size_t(GfxFrameHeight()));
        GfxReadPresentedFrame(pixels.data(), 0, 0, GfxFrameWidth());
        return pixels;
    }
    // The pass halves the colour into the vertices and the stage doubles it again, so a full
    // channel comes out one short.
    static ::testing::AssertionResult Near(uint32_t got, uint32_t expected)
    {
        if (ColourNear(got, expected, 2))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << ColourText(got) << " is not " << ColourText(expected);
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y)
    {
        return pixels[size_t(y) * 1024u + size_t(x)] & 0xFFFFFFu;
    }
    static FrameDrawRequest At(int32_t x, int32_t y)
    {
        FrameDrawRequest request;
        request.x = float(x) / 1024.0f;
        request.y = float(y) / 768.0f;
        request.snap = kSnapPixels;
        return request;
    }
    GlWorld gl;
};

TEST_F(OverlayPixelsTest, PicturesFramesLinesTurnedFramesAndAWrappedTextEndingInAnEllipsis)
{
    ImageBag* tga = Bag("PixTga", TgaFile(Plain(64, 64, 0xFFFF0000u), 64, 64), ".tga", 64, 64,
                        {"ImageWH 0 0 64 64", "ImageWH 0 0 64 16"});
    // Left half transparent, right half opaque green.
    std::vector<uint32_t> halves(64 * 64);
    for (int32_t i = 0; i < 64 * 64; ++i)
        halves[size_t(i)] = (i % 64) < 32 ? 0x000000FFu : 0xFF00FF00u;
    ImageBag* jpeg = Bag("PixJpg", JpegFile(halves, 64, 64, true), ".jpg", 64, 64, {"ImageWH 0 0 64 64"});
    ASSERT_NE(tga->GetTexture(), nullptr);
    ASSERT_NE(jpeg->GetTexture(), nullptr);

    tga->GetFrame(0)->Draw(At(64, 64));
    jpeg->GetFrame(0)->Draw(At(192, 64));
    FrameTurnRequest turn;
    turn.x = 700.0f / 1024.0f;
    turn.y = 64.0f / 768.0f;
    turn.angle = kPi / 2.0f; // the wide frame stands up, to the left of its corner
    tga->GetFrame(1)->DrawRotated(turn);
    DrawLine(0xFFFFFFFFu, 0, 300.0f / 1024.0f, 80.0f / 768.0f, 500.0f / 1024.0f, 80.0f / 768.0f, 2.0f);
    DrawLine(0xFFFFFFFFu, 0, 300.0f / 1024.0f, 100.0f / 768.0f, 500.0f / 1024.0f, 200.0f / 768.0f, 3.0f);
    // Ten characters a line, two lines high: the third line does not fit, so the second ends in "...".
    Font* font = gptPackSystem->GetFont(3);
    font->DrawText("AAAA BBBB CCCC DDDD EEEE", 100.0f / 1024.0f, 300.0f / 768.0f, 80.0f / 1024.0f, 40.0f / 768.0f,
                   0xFFFFFFFFu, kAlignLeft, kAlignTop, kTextNoShadow, 1.0f);

    const std::vector<uint32_t> pixels = Present();
    EXPECT_TRUE(Near(At(pixels, 64, 64), 0xFF0000u)) << "the TGA's first pixel";
    EXPECT_TRUE(Near(At(pixels, 127, 127), 0xFF0000u)) << "and its last";
    EXPECT_EQ(At(pixels, 63, 96), kBlack);
    EXPECT_EQ(At(pixels, 128, 96), kBlack);
    EXPECT_EQ(At(pixels, 200, 96), kBlack) << "the JPEG's transparent half";
    EXPECT_TRUE(ColourNear(At(pixels, 240, 96), 0x00FF00u, 16)) << ColourText(At(pixels, 240, 96));
    EXPECT_TRUE(Near(At(pixels, 692, 110), 0xFF0000u)) << "the turned frame";
    EXPECT_EQ(At(pixels, 730, 68), kBlack) << "where it stood unturned";
    EXPECT_TRUE(Near(At(pixels, 400, 80), 0xFFFFFFu)) << "the straight line";
    EXPECT_TRUE(Near(At(pixels, 400, 150), 0xFFFFFFu)) << "the slanted line";
    EXPECT_EQ(At(pixels, 400, 170), kBlack);

    // The text: line one "AAAA BBBB", line two "CCCC..." with three full stops; the rest is gone.
    const int32_t left = 100, top = 300, second = 316;
    EXPECT_TRUE(Near(At(pixels, left + 4, top + 5), 0xFFFFFFu)) << "A";
    EXPECT_EQ(At(pixels, left + 4 * 8 + 4, top + 5), kBlack) << "the space";
    EXPECT_TRUE(Near(At(pixels, left + 8 * 8 + 4, top + 5), 0xFFFFFFu)) << "the last B";
    EXPECT_TRUE(Near(At(pixels, left + 3 * 8 + 4, second + 5), 0xFFFFFFu)) << "the last C";
    for (int32_t dot = 4; dot < 7; ++dot) {
        EXPECT_TRUE(Near(At(pixels, left + dot * 8 + 3, second + 12), 0xFFFFFFu)) << "full stop " << dot;
        EXPECT_EQ(At(pixels, left + dot * 8 + 3, second + 5), kBlack) << "full stop " << dot;
    }
    EXPECT_EQ(At(pixels, left + 7 * 8 + 4, second + 5), kBlack) << "nothing after the ellipsis";
    EXPECT_EQ(At(pixels, left + 4, 332 + 5), kBlack) << "no third line";

    gptPackSystem->ReleaseResource(font);
    gptPackSystem->ReleaseResource(tga);
    gptPackSystem->ReleaseResource(jpeg);
}

TEST_F(OverlayPixelsTest, TheEngineDrawnCursorIsDrawnOverTheFrameAtThePointer)
{
    gptMouseCursor->UseSoftwareCursor();
    gptMouseCursor->SetKind(1, 1, 1);
    float x = 0, y = 0;
    gl.world().GetMouseDevice()->GetPosition(x, y);
    const int32_t px = int32_t(std::lround(x * 1024.0f)), py = int32_t(std::lround(y * 768.0f));
    const std::vector<uint32_t> pixels = Present();
    // The test cursor's frames are white squares of 16 pixels with the pointer at their corner.
    EXPECT_TRUE(Near(At(pixels, px + 8, py + 8), 0xFFFFFFu));
    EXPECT_EQ(At(pixels, px + 20, py + 8), kBlack);
    EXPECT_EQ(At(pixels, px - 4, py - 4), kBlack);
}

// The scene's label canvas lays its texts out as asked: a right-aligned text ends at its box's
// right edge, a left-aligned one starts at its left edge, and a text drawn at half scale takes half
// the width, centred.
TEST_F(OverlayPixelsTest, TheLabelCanvasAlignsItsTextsAndScalesTheFont)
{
    LabelCanvas* canvas = GetSceneLabelCanvas();
    ASSERT_NE(canvas, nullptr);
    Font* font = gptPackSystem->GetFont(3);
    const float boxWidth = 200.0f / 1024.0f, boxHeight = 40.0f / 768.0f;
    canvas->DrawText(font, "AAAA", 100.0f / 1024.0f, 300.0f / 768.0f, boxWidth, boxHeight, 1.0f, 0xFFFFFFFFu,
                     kAlignRight, kAlignCentre);
    canvas->DrawText(font, "BBBB", 400.0f / 1024.0f, 300.0f / 768.0f, boxWidth, boxHeight, 1.0f, 0xFFFFFFFFu,
                     kAlignLeft, kAlignCentre);
    canvas->DrawText(font, "CCCCCCCC", 100.0f / 1024.0f, 400.0f / 768.0f, boxWidth, boxHeight, 0.5f, 0xFFFFFFFFu,
                     kAlignCentre, kAlignCentre);
    const std::vector<uint32_t> pixels = Present();
    // Whether a column of the box's rows shows any of the text.
    const auto lit = [&](int32_t x, int32_t top) {
        for (int32_t y = top; y < top + 40; ++y)
            if ((At(pixels, x, y) & 0xFFu) > 0x40u)
                return true;
        return false;
    };
    // Characters of eight pixels: "AAAA" takes 268..300, "BBBB" 400..432, the half-size text 184..216.
    const struct {
        int32_t x, top;
        bool text;
        const char* what;
    } probes[] = {
        {296, 300, true, "the last A at the right edge"},   {272, 300, true, "the first A"},
        {262, 300, false, "left of the right-aligned text"}, {200, 300, false, "no A in the middle of its box"},
        {404, 300, true, "the first B at the left edge"},    {428, 300, true, "the last B"},
        {438, 300, false, "right of the left-aligned text"}, {186, 400, true, "the first small C"},
        {214, 400, true, "the last small C"},                {178, 400, false, "left of the small text"},
        {222, 400, false, "right of the small text, where a full-size one would reach"},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(lit(probe.x, probe.top), probe.text) << probe.what;
    gptPackSystem->ReleaseResource(font);
}

} // namespace
