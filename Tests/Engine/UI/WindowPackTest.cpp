// Windows read from the game folder through the packs: their controls take their image bags, an
// image control of no size takes its frame's, and a damaged layout file ends the program with the
// message naming it.
#include "Engine/Core/Language.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Support/ImageBagWriter.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"
#include "Support/WindowLayoutWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// KeepFatal can only reach state at namespace scope, and this list outlives each fixture, so a
// test that reads it clears it first.
std::vector<std::string> gFatal;

// Stands in for the program's end: it stores the message and returns, so LoadLayout comes back to
// the test. A null message is kept as an empty string, because building a std::string from null is
// undefined.
void KeepFatal(const char* message)
{
    gFatal.push_back(message ? message : "");
}

// Every test starts with one image bag and two layout files in the game folder. The members are
// destroyed in reverse order, so the world goes before the graphics system it was started on.
class WindowPackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingConfig config;
        config.caps = CapableCaps();
        system = std::make_unique<ScopedGraphicsSystem>(config);
        world = std::make_unique<StartedWorld>(1024, 768, false,
                                               LanguageEntries{{85, "The window layout '%1' is damaged."}});
        ImageBagText bag;
        bag.textureName = "TextureForTestsWhite"; // the bag measures in its own size
        bag.textureWidth = 128;
        bag.textureHeight = 64;
        // Frame 0 is the whole texture and frame 1 its corner of half the width and height, so a
        // size read back tells which frame was used.
        bag.Frame(0, 0, 128, 64).Frame(0, 0, 64, 32);
        world->folder.Write("data/2D/Panel.imb", bag.Text());
        WindowLayoutFile layout;
        // Width and height are 0 here, so the control must take them from frame 1: 64 / 1024 =
        // 0.0625 wide.
        LayoutControl& sized = layout.Add(kControlImage, 1, 0.1f, 0.1f, 0.0f, 0.0f);
        sized.imageBagName = "Panel.imb";
        sized.As<SImageFields>().frame = 1;
        LayoutControl& stretched = layout.Add(kControlImage, 2, 0.0f, 0.0f, 0.25f, 0.25f);
        stretched.imageBagName = "Panel.imb";
        stretched.record.style = 0x800000;
        LayoutControl& button = layout.Add(kControlButton, 3, 0.5f, 0.5f, 0.0f, 0.0f);
        button.imageBagName = "Panel.imb";
        // The two frames differ in size on purpose: a button sized by its up frame is 0.0625 wide,
        // one sized by its down frame would be 0.125.
        button.As<SButtonFields>().upFrame = 1;
        button.As<SButtonFields>().downFrame = 0;
        button.ownText = "Go";
        const std::vector<uint8_t> bytes = layout.Bytes();
        world->folder.Write("data/2D/Panels.win", std::string(bytes.begin(), bytes.end()));
        // Only the first byte differs from the good file, so a failure to load comes from that
        // byte alone.
        std::vector<uint8_t> damaged = bytes;
        damaged[0] = 0;
        world->folder.Write("data/2D/Damaged.win", std::string(damaged.begin(), damaged.end()));
        // The files were written after the world had started, so the pack system has to scan again
        // before LoadLayout can find them by name.
        gptPackSystem->RescanLooseFiles();
    }
    void TearDown() override
    {
        // The hook is global; taking it out here also covers a test that an ASSERT leaves early.
        gpfnFatalErrorHook = nullptr;
    }
    std::unique_ptr<ScopedGraphicsSystem> system;
    std::unique_ptr<StartedWorld> world;
};

} // namespace

TEST_F(WindowPackTest, ControlsTakeTheirBagsAndAnImageOfNoSizeTakesItsFrames)
{
    Window window;
    window.LoadLayout(0.0f, 0.0f, "Panels.win");
    // The cast is unchecked and relies on SetUp adding id 1 as an image control.
    auto* sized = static_cast<ImageControl*>(window.FindControl(1));
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(sized->GetImageBag(), nullptr);
    // 64 x 32 pixels of a texture made for 1024 x 768.
    EXPECT_FLOAT_EQ(sized->record.width, 64.0f / 1024.0f);
    EXPECT_FLOAT_EQ(sized->record.height, 32.0f / 768.0f);
    window.SendControl(kImageSetFrame, 1, 0, 0, 0);
    EXPECT_FLOAT_EQ(sized->record.width, 128.0f / 1024.0f) << "another frame re-sizes it";
    auto* stretched = static_cast<ImageControl*>(window.FindControl(2));
    EXPECT_FLOAT_EQ(stretched->record.width, 0.25f) << "stretched, not sized";
    // The bag's frame 0 measures 0.125 by 0.0833 of the screen, so a 0.25 square gives a scale of
    // 2 across and 3 down: each axis stretches on its own.
    EXPECT_FLOAT_EQ(stretched->GetFrameScaleX(), 0.25f / (128.0f / 1024.0f));
    EXPECT_FLOAT_EQ(stretched->GetFrameScaleY(), 0.25f / (64.0f / 768.0f));
    window.RemoveAllControls();
}

TEST_F(WindowPackTest, ADamagedLayoutFileEndsTheProgramNamingIt)
{
    gFatal.clear();
    gpfnFatalErrorHook = KeepFatal;
    Window window;
    window.LoadLayout(0.0f, 0.0f, "Damaged.win");
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_EQ(gFatal.size(), 1u);
    EXPECT_EQ(gFatal[0], "The window layout 'Damaged.win' is damaged.");
    EXPECT_EQ(window.GetBottomControl(), nullptr);
}

namespace {

// The brightness of the last quad queued with the bag's texture (the button lies above the images).
float FrameBrightness(const Texture* texture)
{
    const DrawQueue& queue = *gptWorld->GetDrawQueue();
    // -1 means that no quad used the texture; it matches none of the expected brightnesses, so a
    // button that is not drawn fails the check.
    float brightness = -1.0f;
    for (int32_t i = 0; i < queue.Count(); ++i) {
        const DrawCommand& command = queue.Command(i);
        if (command.texture == texture)
            std::memcpy(&brightness, &command.values[9], sizeof brightness);
    }
    return brightness;
}

} // namespace

TEST_F(WindowPackTest, AButtonIsDrawnWithItsFrameAndCaptionBrighterHoveredDarkerDisabled)
{
    Window window;
    window.LoadLayout(0.0f, 0.0f, "Panels.win");
    gptWindowManager->AddWindow(&window, 1);
    auto* button = static_cast<Button*>(window.FindControl(3));
    // 0.0625 wide and about 0.042 high from (0.5, 0.5), so the point (0.51, 0.51) used below lies
    // inside the button.
    EXPECT_FLOAT_EQ(button->record.width, 64.0f / 1024.0f) << "sized by its up frame";
    const Texture* texture = button->GetImageBag()->GetTexture();
    struct Case {
        const char* what;
        uint16_t set, clear;
        float brightness;
    };
    // A zero in set or clear leaves the state alone, so each case changes at most one bit.
    for (const Case& c : {Case{"plain", 0, 0, 1.0f}, Case{"hovered", kStateHovered, 0, 1.25f},
                          Case{"disabled", 0, kStateEnabled, 0.65f}}) {
        if (c.set)
            button->SetState(c.set, 0.51f, 0.51f);
        if (c.clear)
            button->ClearState(c.clear);
        // Emptied for each case, or FrameBrightness could read a quad of the case before.
        gptWorld->ClearDrawLists();
        const int32_t before = gptWorld->GetDrawCommandCount();
        window.Draw();
        EXPECT_GE(gptWorld->GetDrawCommandCount(), before + 3) << c.what << ": the frames and the caption's letters";
        EXPECT_FLOAT_EQ(FrameBrightness(texture), c.brightness) << c.what;
        // Both bits go back to the plain state whichever case ran, so the cases do not depend on
        // their order.
        button->ClearState(kStateHovered);
        button->SetState(kStateEnabled);
    }
    // The window lives on the stack, so the manager must let go of it before the test returns.
    gptWindowManager->RemoveWindow(&window);
}

TEST_F(WindowPackTest, AClippedImageDrawsNothingWhenItsClipRectangleIsEmpty)
{
    Window window;
    window.LoadLayout(0.0f, 0.0f, "Panels.win");
    gptWindowManager->AddWindow(&window, 1);
    auto* image = static_cast<ImageControl*>(window.FindControl(1));
    const Texture* texture = image->GetImageBag()->GetTexture();
    // Draws this one control into an empty queue and counts its quads. The other controls share
    // the texture but are not drawn here, so they cannot add to the count.
    auto queued = [&] {
        gptWorld->ClearDrawLists();
        image->Draw();
        int32_t count = 0;
        const DrawQueue& queue = *gptWorld->GetDrawQueue();
        for (int32_t i = 0; i < queue.Count(); ++i)
            count += queue.Command(i).texture == texture ? 1 : 0;
        return count;
    };
    EXPECT_EQ(queued(), 1);
    image->SetCustomRect(0.1f, 0.1f, 0.1f, 0.3f);
    EXPECT_EQ(queued(), 0) << "x1 = x2";
    // The image spans 0.1 to 0.1625 across, so this rectangle cuts off its right part and still
    // leaves something to draw.
    image->SetCustomRect(0.1f, 0.1f, 0.15f, 0.3f);
    EXPECT_EQ(queued(), 1) << "clipped to a real rectangle";
    // The clip rectangle is still the real one, so only the cleared state can stop the drawing.
    window.SendControl(kCommandClearState, 1, kStateVisible, 0, 0);
    EXPECT_EQ(queued(), 0) << "hidden";
    gptWindowManager->RemoveWindow(&window);
}
