/*
 * The editor's palette window, whose buttons switch the game window's mode or open the detail
 * window. A click is looked up in a table of buttons and mode ranges, and the mode is set on the
 * game window. The latches are derived from that mode by UpdateButtons, so RefreshEditorPanel has
 * to be called after a mode change for them to follow. One panel exists at a time, held in
 * gptEditorPanel.
 */
#include "Editor/EditorPanel.h"

#include "Editor/EditorDetail.h"
#include "Editor/EditorToolPanel.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"

namespace {

constexpr int32_t kNotAvailableButton = 9006;
constexpr int32_t kDetailButton = 9008;

// A tool button and the modes it stands for: it enters the first, and is latched in any of them.
struct PaletteButton {
    int32_t id;
    int32_t firstMode;
    int32_t lastMode;
};

// The mode ranges do not overlap, so at most one of these buttons is latched at a time.
constexpr PaletteButton kButtons[] = {
    {9001, 14, 19}, // the six height tools
    {9002, 20, 20}, // trees
    {9003, 21, 21}, // terrain painting
    {9004, 23, 23}, // regions
    {9005, 13, 13}, // bulldozing
    {9007, 22, 22}, // territories
    {9009, 26, 26}, // sounds
};

EditorPanelWindow* gptEditorPanel = nullptr;

// Without a game window the mode reads as 0, which lies in no button's range.
int32_t CurrentMode()
{
    return gptGameWindow ? gptGameWindow->GetMode() : 0;
}

void SetGameMode(int32_t mode)
{
    if (gptGameWindow)
        gptGameWindow->SetMode(mode, -1);
}

} // namespace

EditorPanelWindow::EditorPanelWindow() : Window("EditorPanel.win") {}

void EditorPanelWindow::UpdateButtons()
{
    const int32_t mode = CurrentMode();
    for (const PaletteButton& button : kButtons) {
        const bool latched = mode >= button.firstMode && mode <= button.lastMode;
        SendControl(latched ? kCommandSetState : kCommandClearState, button.id, GameWindow::kLatched, 0, 0);
    }
    // This button stands for no mode and is not in the table, so a latch left by a click is
    // cleared separately.
    SendControl(kCommandClearState, kNotAvailableButton, GameWindow::kLatched, 0, 0);
}

int32_t EditorPanelWindow::HandleEvent(UIEvent& event)
{
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    const int32_t id = SourceControlId(event);
    if (id == kNotAvailableButton) {
        ShowMessageDialog(GetText(260), kDialogOk);
        SetGameMode(0);
        return kEventConsumed;
    }
    if (id == kDetailButton) {
        OpenEditorDetail(-1, 0);
        return kEventConsumed;
    }
    for (const PaletteButton& button : kButtons) {
        if (button.id != id)
            continue;
        const int32_t mode = CurrentMode();
        // A second click on a latched button leaves its tool. In mode 16, button 9001 returns to
        // mode 0, while button 9002 goes to mode 20.
        SetGameMode(mode >= button.firstMode && mode <= button.lastMode ? 0 : button.firstMode);
        return kEventConsumed;
    }
    return kEventPassOn;
}

void OpenEditorPanel()
{
    if (gptEditorPanel)
        return;
    gptEditorPanel = CreateObject<EditorPanelWindow>();
    if (!gptEditorPanel)
        return;
    // The layout comes first, since the latches can be set only on buttons that exist, and the
    // window joins the manager with them already right.
    LoadEditorLayout(*gptEditorPanel, 0.0f, 0.0f, "EditorPanel.win", EditorToolPanel::kPanelLayer);
    gptEditorPanel->UpdateButtons();
    if (gptWindowManager)
        gptWindowManager->AddWindow(gptEditorPanel, 1);
}

void CloseEditorPanel()
{
    if (!gptEditorPanel)
        return;
    // Taken out of the window manager before it is destroyed, so the manager does not keep a
    // pointer to a freed window.
    if (gptWindowManager)
        gptWindowManager->RemoveWindow(gptEditorPanel);
    DestroyObject(gptEditorPanel);
}

void RefreshEditorPanel()
{
    if (gptEditorPanel)
        gptEditorPanel->UpdateButtons();
}

bool IsEditorPanelOpen()
{
    return gptEditorPanel != nullptr;
}
