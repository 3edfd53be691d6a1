// The panels of the game window's modes. The company list and detail, the stock market, the
// station and building details, the placing, overview, track-laying and bulldoze panels and the
// editor's height, tree, terrain painting and area tools are their own windows; stand-in: the
// other panels come with their own windows. Each is a window showing its layout as read (an empty
// window when the game folder has no such layout), with no behaviour of its own.
#include "Interface/GamePanels.h"

#include "Editor/ChangeHeightWindow.h"
#include "Editor/ChangeTreesWindow.h"
#include "Editor/PaintAreaWindow.h"
#include "Editor/PaintTerrainWindow.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/UI/Window.h"
#include "Interface/BuildingDetailWindow.h"
#include "Interface/BulldozeWindow.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/CompanyListWindow.h"
#include "Interface/GameWindow.h"
#include "Interface/OverviewWindow.h"
#include "Interface/StartCompanyDialog.h"
#include "Interface/StationDetailWindow.h"
#include "Interface/StationPlaceWindow.h"
#include "Interface/StockBuyWindow.h"
#include "Interface/TrackLayWindow.h"

Window* CreateModePanel(int32_t mode, int32_t argument)
{
    if (mode >= ChangeHeightWindow::kFirstMode && mode <= ChangeHeightWindow::kLastMode)
        return CreateObject<ChangeHeightWindow>(mode);
    switch (mode) {
    case CompanyListWindow::kMode: return CreateObject<CompanyListWindow>();
    case CompanyDetailWindow::kMode: return CreateObject<CompanyDetailWindow>();
    case OverviewWindow::kMode:
        // An argument names the page the overview opens on.
        if (argument != -1)
            OverviewWindow::RememberPage(argument);
        return CreateObject<OverviewWindow>();
    case StationPlaceWindow::kMode: return CreateObject<StationPlaceWindow>();
    case TrackLayWindow::kMode: return CreateObject<TrackLayWindow>();
    case StationDetailWindow::kMode: return CreateObject<StationDetailWindow>();
    case BuildingDetailWindow::kMode: return CreateObject<BuildingDetailWindow>();
    case StockBuyWindow::kMode: return CreateObject<StockBuyWindow>();
    case 13: return CreateObject<BulldozeWindow>();
    case 20: return CreateObject<ChangeTreesWindow>();
    case 21: return PaintTerrainWindow::Open();
    case 22: return CreateObject<PaintAreaWindow>(AreaKind::kTerritory);
    case 23: return CreateObject<PaintAreaWindow>(AreaKind::kRegion);
    case 26: return CreateObject<PaintAreaWindow>(AreaKind::kSound);
    default: break;
    }
    const char* layout = GetModePanelLayout(mode);
    if (!layout)
        return nullptr;
    Window* panel = CreateObject<Window>(layout);
    if (panel && gptPackSystem && gptPackSystem->HasFile(layout, 0, nullptr))
        panel->LoadLayout(0.0f, 0.0f, layout);
    return panel;
}

void OpenStartCompanyDialog()
{
    StartCompanyDialog::Open();
}
