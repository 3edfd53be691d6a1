// The compiled window layouts of the game folder, read with the game's own layout reader: the
// screens' controls are there and every image bag they name is in the game folder; the game
// window's lower bar can be used as laid out.
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/Window.h"
#include "Engine/Render/ImageFrame.h"
#include "Support/FileBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kPictures = VELMORA_GAME_DIR "/Data/2D/";

struct Box {
    float x, y, width, height;
};

bool Overlap(const Box& a, const Box& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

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

// Game.win's bar as a player meets it: no two controls that take a click lie over each other (as
// drawn: a button's frame of its bag may be larger than its rectangle), the speed boxes are one
// radio group, the mode buttons toggle (only a toggle's press reaches the window; a plain button
// reports its click), and a help display shows the help text of the control under the pointer.
TEST(LayoutContentTest, TheGameBarsControlsLieApartAndTellWhatTheyDo)
{
    const std::string bytes = ReadFileBytes(kPictures + "Game.win");
    ASSERT_FALSE(bytes.empty());
    Window window;
    ASSERT_TRUE(window.ReadLayout(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 0, 0,
                                  "Game.win"));
    struct Clickable {
        int32_t id;
        Box box;
    };
    std::vector<Clickable> clickables;
    bool helpDisplay = false;
    for (const Control* control = window.GetBottomControl(); control; control = control->above) {
        const ControlRecord& r = control->record;
        if (dynamic_cast<const EditField*>(control) && (r.style & kStyleHelpDisplay))
            helpDisplay = true;
        if (!dynamic_cast<const Button*>(control) && !dynamic_cast<const CheckBox*>(control))
            continue;
        Box box{r.x, r.y, r.width, r.height};
        if (const char* name = control->GetImageBagName()) {
            const std::string text = ReadFileBytes(kPictures + name);
            ImageBag bag;
            bag.ReadText(text.data(), int32_t(text.size()), name);
            if (const ImageFrame* frame = bag.GetFrame(0)) {
                box.width = std::max(box.width, frame->GetWidth());
                box.height = std::max(box.height, frame->GetHeight());
            }
        }
        clickables.push_back({r.id, box});
    }
    EXPECT_TRUE(helpDisplay) << "no help display in the game window";
    for (size_t a = 0; a < clickables.size(); ++a)
        for (size_t b = a + 1; b < clickables.size(); ++b)
            EXPECT_FALSE(Overlap(clickables[a].box, clickables[b].box))
                << clickables[a].id << " lies over " << clickables[b].id;

    int32_t group = 0;
    for (int32_t id = 2060; id <= 2065; ++id) {
        const auto* box = dynamic_cast<const CheckBox*>(window.FindControl(id));
        ASSERT_NE(box, nullptr) << id;
        if (id == 2060)
            group = box->fields.radioGroup;
        EXPECT_NE(+box->fields.radioGroup, 0) << id;
        EXPECT_EQ(+box->fields.radioGroup, group) << id;
    }
    for (int32_t id : {2011, 2012, 2014, 2016, 2017, 2018, 2019, 2031, 2032, 2033, 2034, 2035}) {
        const auto* button = dynamic_cast<const Button*>(window.FindControl(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_NE(+button->GetFields().toggle, 0) << id << " is a plain button: its press never reaches the window";
    }
}

// A list with more items than rows must be steppable: every list of the compiled layouts but the
// drop-downs and those styled without a bar has a scroll bar whose arrows, as its bag draws them,
// lie inside the list's rectangle, with a thumb between them.
TEST(LayoutContentTest, EveryListHasAScrollBarInsideItsRectangle)
{
    int32_t lists = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kPictures)) {
        if (entry.path().extension() != ".win")
            continue;
        const std::string file = entry.path().filename().string();
        const std::string bytes = ReadFileBytes(entry.path().string());
        Window window;
        ASSERT_TRUE(window.ReadLayout(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()), 0, 0,
                                      file.c_str()))
            << file;
        for (Control* control = window.GetBottomControl(); control; control = control->above) {
            auto* list = dynamic_cast<ListBox*>(control);
            if (!list || list->fields.dropDown || (list->record.style & kStyleNoScrollBar))
                continue;
            ++lists;
            const std::string where = file + " list " + std::to_string(list->GetId());
            const Slider* bar = list->GetScrollBar();
            ASSERT_NE(bar, nullptr) << where;
            const char* bagName = list->GetImageBagName();
            ASSERT_NE(bagName, nullptr) << where;
            const std::string text = ReadFileBytes(kPictures + bagName);
            ImageBag read;
            read.ReadText(text.data(), int32_t(text.size()), bagName);
            const SListBoxFields& f = list->fields;
            const ImageFrame* arrow = read.GetFrame(f.arrowFrames[2]);
            ASSERT_NE(arrow, nullptr) << where;
            ASSERT_NE(read.GetFrame(f.thumbFrame), nullptr) << where;
            const float arrowWidth = arrow->GetWidth(), arrowHeight = arrow->GetHeight();
            EXPECT_GT(arrowWidth, 0.0f) << where;
            EXPECT_GT(f.barArrow2Y, f.barArrow1Y) << where;
            EXPECT_LE(f.barArrow1X + arrowWidth, list->record.width + 1e-5f) << where;
            EXPECT_LE(f.barArrow2Y + arrowHeight, list->record.height + 1e-5f) << where;
            EXPECT_GT(f.barTrackEndY, f.barTrackStartY) << where;
            EXPECT_EQ(f.barOnlyWhenNeeded, 1) << where << ": a list whose items fit shows no bar";
        }
        window.RemoveAllControls();
    }
    EXPECT_GT(lists, 10);
}
