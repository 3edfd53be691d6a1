// The compiled window layouts of the game folder, read with the game's own layout reader: the
// screens' controls are there and every image bag they name is in the game folder.
#include "Engine/UI/Button.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/Window.h"
#include "Support/FileBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kPictures = VELMORA_GAME_DIR "/Data/2D/";

} // namespace

TEST(LayoutContentTest, TheScreensLayoutsReadWithTheirControlsAndBags)
{
    const struct {
        const char* file;
        std::vector<int32_t> ids;
    } kLayouts[] = {
        {"LoadScreen.win", {34001, 34002}},
        {"Setup.win", {3100, 3101, 3102, 3103}},
        {"DefaultDialog.win", {1010, 1011, 1012, 1005, 1013, 1014, 1015, 1016}},
    };
    for (const auto& layout : kLayouts) {
        const std::string bytes = ReadFileBytes(kPictures + layout.file);
        ASSERT_FALSE(bytes.empty()) << layout.file;
        Window window;
        ASSERT_TRUE(window.ReadLayout(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 0, 0,
                                      layout.file))
            << layout.file;
        for (const int32_t id : layout.ids)
            EXPECT_NE(window.FindControl(id), nullptr) << layout.file << " " << id;
        for (const Control* control = window.GetBottomControl(); control; control = control->above) {
            const char* bag = control->GetImageBagName();
            if (!bag)
                continue;
            const std::string text = ReadFileBytes(kPictures + bag);
            ASSERT_FALSE(text.empty()) << layout.file << " names " << bag;
            ImageBag read;
            read.ReadText(text.data(), int32_t(text.size()), bag);
            EXPECT_GT(read.GetFrameCount(), 0) << bag;
            EXPECT_TRUE(std::filesystem::exists(kPictures + read.GetTextureName() + "_A.tga") ||
                        std::filesystem::exists(kPictures + read.GetTextureName() + "_A.jpg"))
                << bag;
        }
        if (auto* button = dynamic_cast<Button*>(window.FindControl(layout.ids[0]))) {
            EXPECT_NE(button->GetCaption(), nullptr) << layout.file;
        }
    }
}
