// Stand-in for the editor panel: an empty window named after its layout. The map editor replaces it.
#include "Editor/EditorPanel.h"

#include "Engine/Core/Memory.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

namespace {
Window* gpEditorPanel = nullptr;
}

void OpenEditorPanel()
{
    if (gpEditorPanel)
        return;
    gpEditorPanel = CreateObject<Window>("EditorPanel.win");
    if (gpEditorPanel && gptWindowManager)
        gptWindowManager->AddWindow(gpEditorPanel, 1);
}

void CloseEditorPanel()
{
    if (!gpEditorPanel)
        return;
    if (gptWindowManager)
        gptWindowManager->RemoveWindow(gpEditorPanel);
    DestroyObject(gpEditorPanel);
}

bool IsEditorPanelOpen()
{
    return gpEditorPanel != nullptr;
}
