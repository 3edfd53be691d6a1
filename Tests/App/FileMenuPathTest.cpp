// The whole program on a copy of the assembled game folder, run headless in a child process and
// driven only by synthetic window-system input, through the windows of the game screen: Esc opens
// the file menu, Save opens the requester, a typed name (with a full stop) and OK write the saved
// game; F8 opens the requester again, its row and OK load the game; F6 opens the settings window
// on the display tab, and a resolution row changes the frame size.
#include "App/Application.h"
#include "Engine/Core/FileStream.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/FileMenu.h"
#include "Interface/FileRequester.h"
#include "Interface/SettingsWindow.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Support/ProgramDriver.h"
#include "Support/ScriptedPlay.h"
#include "Support/TempFolder.h"
#include "Support/TgaPicture.h"
#include "World/GameSession.h"
#include "World/SavedGameFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kKeyEnter = 0x0D, kKeyEscape = 0x1B, kKeyF6 = 0x75, kKeyF8 = 0x77, kKeyPeriod = 0xBE;
constexpr const char* kTypedName = "week.2";
constexpr int32_t kGiveUpFrames = 900;
// A value of the session block the load must bring back.
constexpr float kMarkedSunOffset = 99.0f;

struct Path {
    int32_t frameWidth = 0;
    float sunOffset = 0.0f;
};
Path gPath;

void ClickAt(int32_t px, int32_t py)
{
    PlatformQueuePointerMotion(px, py, 0, 0);
    PlatformQueueButton(true, kPlatformButtonLeft, px, py);
    PlatformQueueButton(false, kPlatformButtonLeft, px, py);
}

// The open window of that layout (the message list lies above the modal ones), or null.
Window* FindWindow(const char* layout)
{
    for (Window* window = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; window; window = window->below)
        if (std::strcmp(window->GetLayoutName(), layout) == 0)
            return window;
    return nullptr;
}

// A click in the middle of a control of the window; false when it has none on show.
bool ClickIn(const char* layout, int32_t id)
{
    int32_t px = 0, py = 0;
    if (!ControlPoint(FindWindow(layout), id, 0.5f, 0.5f, px, py))
        return false;
    ClickAt(px, py);
    return true;
}

// A click on the window's list's row of that text, or on its first row whose value differs from `notValue`
// (text null); false when the list has no such row on show.
bool ClickListRow(const char* layout, int32_t listId, const char* text, int32_t notValue)
{
    Window* window = FindWindow(layout);
    const auto* list = dynamic_cast<const ListBox*>(window ? window->FindControl(listId) : nullptr);
    if (!list)
        return false;
    for (int32_t i = list->GetTop(); i < list->GetItemCount() && i < list->GetTop() + list->GetRowsShown(); ++i) {
        const ListItem* item = list->GetItem(i);
        const bool match = text ? item && item->text && std::strcmp(item->text, text) == 0 : item && item->value != notValue;
        if (!match)
            continue;
        const float pitch = list->fields.rowHeight + list->fields.rowGap;
        const float x = list->ScreenX() + list->fields.rowAreaX + list->fields.rowAreaWidth * 0.5f;
        const float y = list->ScreenY() + list->fields.rowAreaY + pitch * (float(i - list->GetTop()) + 0.5f);
        ClickAt(int32_t(x * float(GfxFrameWidth())), int32_t(y * float(GfxFrameHeight())));
        return true;
    }
    return false;
}

void TypeName()
{
    for (const char* c = kTypedName; *c; ++c) {
        const int32_t key = *c == '.' ? kKeyPeriod : (*c >= 'a' && *c <= 'z' ? *c - 'a' + 'A' : *c);
        TapKey(key);
    }
    TapKey(kKeyEnter);
}

bool GaveUp(const char* waitingFor)
{
    if (gScript.frames < kGiveUpFrames)
        return false;
    ScriptNote(std::string("gave up waiting for ") + waitingFor);
    FinishScript();
    return true;
}

void NoteFrameWidth(const char* label)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s %d", label, GfxFrameWidth());
    ScriptNote(line);
}

void DriveFrame()
{
    if (!ScriptFrame())
        return;
    const ScriptState& d = gScript;
    switch (d.step) {
    case 4: // in the game: Esc opens the file menu
        if (gptApplication->currentScreen == kScriptScreenGame && gptGameSession && gptGameSession->IsReady() &&
            d.frames >= 40) {
            ScriptShot("game");
            TapKey(kKeyEscape);
            NextStep();
        }
        break;
    case 5: // the file menu (Esc first closes an open panel): Save
        if (IsFileMenuOpen() && d.frames >= 5) {
            ScriptNote("file menu");
            ScriptShot("file menu");
            ClickIn("fileopt.win", FileMenu::kSaveButton);
            NextStep();
        } else if (!IsFileMenuOpen() && d.frames % 60 == 0) {
            ScriptNote("Esc again");
            TapKey(kKeyEscape);
        } else {
            GaveUp("the file menu");
        }
        break;
    case 6: // the requester: a typed name
        if (IsFileRequesterOpen() && d.frames >= 5) {
            TypeName();
            NextStep();
        } else {
            GaveUp("the save requester");
        }
        break;
    case 7: // then OK
        if (d.frames == 10) {
            ScriptShot("typed");
            Window* requester = FindWindow("filerqst.win");
            if (const auto* field = dynamic_cast<const EditField*>(requester ? requester->FindControl(8004) : nullptr))
                ScriptNote(std::string("typed \"") + field->GetText() + "\"");
            ClickIn("filerqst.win", 8002);
            NextStep();
        }
        break;
    case 8: // the saved game is there; F8 opens the load requester
        if (!IsFileRequesterOpen() && d.frames >= 5) {
            const std::string file = std::string(kTypedName) + ".gms";
            if (FileLayerExists(SavedGamePath(file.c_str()).c_str()))
                ScriptNote("saved " + file);
            gptGameSession->block.sunOffset = kMarkedSunOffset;
            TapKey(kKeyF8);
            NextStep();
        } else {
            GaveUp("the save");
        }
        break;
    case 9: // its row, then OK
        if (IsFileRequesterOpen() && d.frames >= 5) {
            ScriptShot("load requester");
            if (!ClickListRow("filerqst.win", 8005, kTypedName, 0))
                ScriptNote("no row of the saved game");
            NextStep();
        } else {
            GaveUp("the load requester");
        }
        break;
    case 10:
        if (d.frames == 5) {
            ClickIn("filerqst.win", 8002);
            NextStep();
        }
        break;
    case 11: // the game loaded; F6 opens the settings window
        if (!IsFileRequesterOpen() && gptGameSession && gptGameSession->IsReady() && d.frames >= 30) {
            const float offset = gptGameSession->block.sunOffset;
            if (offset != kMarkedSunOffset)
                ScriptNote("loaded");
            TapKey(kKeyF6);
            NextStep();
        } else {
            if (d.frames % 200 == 0) {
                std::string line = "waiting:";
                for (Window* w = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; w; w = w->below)
                    line += std::string(" ") + w->GetLayoutName();
                Window* dialog = FindWindow("DefaultDialog.win");
                if (const auto* shown = dynamic_cast<const MessageDialog*>(dialog))
                    line += std::string(" asking \"") + shown->GetText() + "\"";
                ScriptNote(line);
            }
            GaveUp("the load");
        }
        break;
    case 12: // the display tab: a resolution row of another size
        if (IsSettingsWindowOpen() && d.frames >= 5) {
            const SettingsWindow* settings = GetOpenSettingsWindow();
            if (settings && settings->GetTab() == SettingsWindow::kFirstTab)
                ScriptNote("display tab");
            ScriptShot("settings");
            gPath.frameWidth = GfxFrameWidth();
            NoteFrameWidth("width before");
            const int32_t current = GfxFrameWidth() * 65536 + GfxFrameHeight();
            if (!ClickListRow("SettingsWindow.win", 30035, nullptr, current))
                ScriptNote("no other resolution offered");
            NextStep();
        } else {
            GaveUp("the settings window");
        }
        break;
    case 13:
        if (d.frames >= 40) {
            NoteFrameWidth("width after");
            ScriptShot("resolution");
            ClickIn("SettingsWindow.win", SettingsWindow::kCloseButton);
            NextStep();
        }
        break;
    case 14:
        if (!IsSettingsWindowOpen() && d.frames >= 5)
            FinishScript();
        else
            GaveUp("the settings window to close");
        break;
    default:
        break;
    }
}

int32_t NotedNumber(const std::string& log, const std::string& label)
{
    const size_t at = log.find(label + " ");
    int32_t value = -1;
    if (at != std::string::npos)
        std::sscanf(log.c_str() + at + label.size(), "%d", &value);
    return value;
}

TEST(FileMenuPathTest, EscSavesByATypedNameF8LoadsItAndF6ChangesTheResolution)
{
    TempFolder copy(false);
    CopyGameFolder(copy);
    const ScriptedRun run = RunScripted(copy.Path(), DriveFrame);
    const std::string& log = run.log;
    EXPECT_TRUE(RanToItsEnd(run));
    EXPECT_NE(log.find("file menu"), std::string::npos) << "Esc opened no file menu:\n" << log;
    EXPECT_NE(log.find("saved week.2.gms"), std::string::npos) << "the typed name was not saved:\n" << log;
    EXPECT_NE(log.find("loaded"), std::string::npos) << "the listed game did not load:\n" << log;
    EXPECT_NE(log.find("display tab"), std::string::npos) << "F6 did not open the display tab:\n" << log;
    const int32_t before = NotedNumber(log, "width before"), after = NotedNumber(log, "width after");
    EXPECT_GT(before, 0) << log;
    EXPECT_NE(after, before) << "the resolution row left the frame size:\n" << log;
    for (const char* name : {"file menu", "typed", "load requester", "settings"}) {
        const TgaPicture shot = ReadTgaPicture(copy.Read(std::string(name) + ".tga"));
        EXPECT_GT(CountDistinctColours(shot), 8u) << name << " is blank\n" << log;
    }
}

} // namespace
