// Stand-in for the editor panel: an empty window named after its layout. The map editor replaces it.
#include "Editor/EditorPanel.h"

#include "Engine/UI/WindowManager.h"

namespace {
Window* gpEditorPanel = nullptr;
}

void OpenEditorPanel()
{
    OpenLayoutWindow(gpEditorPanel, "EditorPanel.win");
}

void CloseEditorPanel()
{
    CloseLayoutWindow(gpEditorPanel);
}

bool IsEditorPanelOpen()
{
    return gpEditorPanel != nullptr;
}
