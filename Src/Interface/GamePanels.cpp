// The panels of the game window's modes. The bulldoze panel is built; stand-in: the others come
// with their own windows. Each is a window showing its layout as read (an empty window when the
// game folder has no such layout), with no behaviour of its own; the file menu and the
// start-company dialog open nothing.
#include "Interface/GamePanels.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/UI/Window.h"
#include "Interface/BulldozeWindow.h"
#include "Interface/GameWindow.h"

Window* CreateModePanel(int32_t mode, int32_t)
{
    constexpr int32_t kBulldozeMode = 13;
    if (mode == kBulldozeMode)
        return CreateObject<BulldozeWindow>();
    const char* layout = GetModePanelLayout(mode);
    if (!layout)
        return nullptr;
    Window* panel = CreateObject<Window>(layout);
    if (panel && gptPackSystem && gptPackSystem->HasFile(layout, 0, nullptr))
        panel->LoadLayout(0.0f, 0.0f, layout);
    return panel;
}

void OpenFileMenu() {}

void OpenStartCompanyDialog() {}
