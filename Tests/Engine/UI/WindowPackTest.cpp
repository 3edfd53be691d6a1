// Windows read from the game folder through the packs: their controls take their image bags, an
// image control of no size takes its frame's, and a damaged layout file ends the program with the
// message naming it.
#include "Engine/Core/Language.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Support/ImageBagWriter.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"
#include "Support/WindowLayoutWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<std::string> gFatal;

void KeepFatal(const char* message)
{
    gFatal.push_back(message ? message : "");
}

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
        bag.Frame(0, 0, 128, 64).Frame(0, 0, 64, 32);
        world->folder.Write("data/2D/Panel.imb", bag.Text());
        WindowLayoutFile layout;
        LayoutControl& sized = layout.Add(kControlImage, 1, 0.1f, 0.1f, 0.0f, 0.0f);
        sized.imageBagName = "Panel.imb";
        sized.As<SImageFields>().frame = 1;
        LayoutControl& stretched = layout.Add(kControlImage, 2, 0.0f, 0.0f, 0.25f, 0.25f);
        stretched.imageBagName = "Panel.imb";
        stretched.record.style = 0x800000;
        const std::vector<uint8_t> bytes = layout.Bytes();
        world->folder.Write("data/2D/Panels.win", std::string(bytes.begin(), bytes.end()));
        std::vector<uint8_t> damaged = bytes;
        damaged[0] = 0;
        world->folder.Write("data/2D/Damaged.win", std::string(damaged.begin(), damaged.end()));
        gptPackSystem->RescanLooseFiles();
    }
    void TearDown() override
    {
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
    auto* sized = static_cast<ImageControl*>(window.FindControl(1));
    ASSERT_NE(sized, nullptr);
    ASSERT_NE(sized->GetImageBag(), nullptr);
    // 64 x 32 pixels of a texture made for 1024 x 768.
    EXPECT_FLOAT_EQ(sized->record.width, 64.0f / 1024.0f);
    EXPECT_FLOAT_EQ(sized->record.height, 32.0f / 768.0f);
    window.SendControl(108, 1, 0, 0, 0);
    EXPECT_FLOAT_EQ(sized->record.width, 128.0f / 1024.0f) << "another frame re-sizes it";
    auto* stretched = static_cast<ImageControl*>(window.FindControl(2));
    EXPECT_FLOAT_EQ(stretched->record.width, 0.25f) << "stretched, not sized";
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
    ASSERT_EQ(gFatal.size(), 1u);
    EXPECT_EQ(gFatal[0], "The window layout 'Damaged.win' is damaged.");
    EXPECT_EQ(window.GetBottomControl(), nullptr);
}
