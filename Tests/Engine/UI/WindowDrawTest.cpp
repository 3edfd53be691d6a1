// A window drawn by the window manager into a presented frame on OpenGL: its panel and its
// button's frame are on screen where the layout puts them, the button darker while disabled.
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Platform/Gfx/Gfx.h"
#include "Support/ImageBagWriter.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"
#include "Support/WindowLayoutWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int32_t kWidth = 320, kHeight = 240;

// Draws and presents one whole frame, then reads it back. The buffer is sized from the frame that
// Gfx reports, and the frame's width is also passed as the row length, which is the layout that At
// relies on.
std::vector<uint32_t> DrawAndRead()
{
    gptWindowManager->Draw();
    gptWorld->PresentFrame();
    std::vector<uint32_t> pixels(size_t(GfxFrameWidth()) * size_t(GfxFrameHeight()));
    GfxReadPresentedFrame(pixels.data(), 0, 0, GfxFrameWidth());
    return pixels;
}

// Picks a pixel by fractions of the frame, the unit the layouts use. In a frame of 320 by 240,
// (0.25, 0.5) is column 80 of row 120, index 120 * 320 + 80 = 38480. Both fractions must stay
// below 1, as 1.0 would land one column or row too far.
uint32_t At(const std::vector<uint32_t>& pixels, float x, float y)
{
    return pixels[size_t(int32_t(y * float(GfxFrameHeight()))) * size_t(GfxFrameWidth()) +
                  size_t(int32_t(x * float(GfxFrameWidth())))];
}

// Green alone tells the test colours apart: the white texture has it in full, while the panel's
// 0xFF0000FF has none.
int32_t Green(uint32_t argb)
{
    return int32_t((argb >> 8) & 0xFF);
}

} // namespace

TEST(WindowDrawTest, APanelAndAButtonAreDrawnWhereTheLayoutPutsThem)
{
    RecordingConfig config;
    config.caps = CapableCaps();
    ScopedGraphicsSystem system(config, ScopedGraphicsSystem::Kind::OpenGlWithCaps);
    StartedWorld started(kWidth, kHeight, true);
    ImageBagText bag;
    bag.textureName = "TextureForTestsWhite";
    bag.textureWidth = bag.textureHeight = 16;
    // The bag's target size turns texture pixels into screen fractions. The button is placed with
    // no size of its own and takes 16 / 160 = 0.1 as its width from the frame.
    bag.targetWidth = 160;
    bag.targetHeight = 120;
    bag.Frame(0, 0, 16, 16);
    started.folder.Write("data/2D/White.imb", bag.Text());
    WindowLayoutFile layout;
    LayoutControl& panel = layout.Add(kControlImage, 1, 0.0f, 0.0f, 0.5f, 1.0f);
    panel.As<SImageFields>().panelKind = 5;
    panel.As<SImageFields>().panelColour = 0xFF0000FFu;
    LayoutControl& button = layout.Add(kControlButton, 2, 0.6f, 0.2f, 0.0f, 0.0f);
    button.imageBagName = "White.imb";
    button.record.style = kStyleHitAnywhere;
    const std::vector<uint8_t> bytes = layout.Bytes();
    started.folder.Write("data/2D/Drawn.win", std::string(bytes.begin(), bytes.end()));
    // Both files were written after the world started, so the loose files are scanned again before
    // LoadLayout asks for one by name.
    gptPackSystem->RescanLooseFiles();

    Window window;
    window.LoadLayout(0.0f, 0.0f, "Drawn.win");
    gptWindowManager->AddWindow(&window, 1);
    auto* pressable = static_cast<Button*>(window.FindControl(2));
    ASSERT_FLOAT_EQ(pressable->record.width, 0.1f) << "16 of 160 pixels";

    const std::vector<uint32_t> frame = DrawAndRead();
    const uint32_t panelPixel = At(frame, 0.25f, 0.5f);
    EXPECT_TRUE((panelPixel & 0xFF) > 240 && Green(panelPixel) < 16 && ((panelPixel >> 16) & 0xFF) < 16)
        << "the panel's blue: " << std::hex << panelPixel;
    // The button starts at (0.6, 0.2) and is 0.1 wide, so this point is the middle of its width
    // and a little below its top edge.
    const uint32_t face = At(frame, 0.65f, 0.25f);
    EXPECT_GT(Green(face), 200) << "the button's white frame";
    EXPECT_LT(Green(At(frame, 0.8f, 0.8f)), 100) << "nothing drawn there";

    // Only the state changes between the two frames. White at 0.65 * 255 is 165.75, so a green of
    // 158 to 173 passes.
    pressable->ClearState(kStateEnabled);
    EXPECT_NEAR(Green(At(DrawAndRead(), 0.65f, 0.25f)), 0.65 * 255, 8) << "a disabled button is darker";
    // The window lives on the stack, so it must leave the manager's list before the test returns.
    gptWindowManager->RemoveWindow(&window);
}
