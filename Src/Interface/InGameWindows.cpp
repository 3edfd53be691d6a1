// Stand-in: the in-game windows come with the player interface. These open nothing: the newspaper
// marks the item read, the ledger and the train purchase count their calls, and a window counts as
// open while its flag in gInGameWindowsStandIn is set; closing clears the flag.
#include "Interface/InGameWindows.h"

#include "World/MessageHistory.h"

InGameWindowsStandIn gInGameWindowsStandIn;

void ShowNewspaper(NewsItem* item)
{
    if (!gptMessageHistory || gInGameWindowsStandIn.newspaperOpen || !item)
        return;
    ++gInGameWindowsStandIn.newspapersShown;
    item->read = 1;
}

bool IsNewspaperOpen()
{
    return gInGameWindowsStandIn.newspaperOpen != 0;
}

void CloseNewspaper()
{
    gInGameWindowsStandIn.newspaperOpen = 0;
}

void LedgerWindow::Open(int32_t)
{
    ++gInGameWindowsStandIn.ledgersOpened;
}

bool IsLedgerOpen()
{
    return gInGameWindowsStandIn.ledgerOpen != 0;
}

void CloseLedger()
{
    gInGameWindowsStandIn.ledgerOpen = 0;
}

bool IsSettingsWindowOpen()
{
    return gInGameWindowsStandIn.settingsOpen != 0;
}

void OpenSettingsWindow()
{
    gInGameWindowsStandIn.settingsOpen = 1;
}

void CloseSettingsWindow()
{
    gInGameWindowsStandIn.settingsOpen = 0;
}

bool IsFileOptionsOpen()
{
    return gInGameWindowsStandIn.fileOptionsOpen != 0;
}

void CloseFileOptions()
{
    gInGameWindowsStandIn.fileOptionsOpen = 0;
}

bool IsCargoWindowOpen()
{
    return gInGameWindowsStandIn.cargoOpen != 0;
}

void CloseCargoWindow()
{
    gInGameWindowsStandIn.cargoOpen = 0;
}

void ShowTrainBuy(int32_t trainId)
{
    if (gInGameWindowsStandIn.trainBuyOpen)
        return;
    ++gInGameWindowsStandIn.trainBuysShown;
    gInGameWindowsStandIn.lastTrainBuyId = trainId;
}

bool IsTrainBuyOpen()
{
    return gInGameWindowsStandIn.trainBuyOpen != 0;
}

void CloseTrainBuy()
{
    gInGameWindowsStandIn.trainBuyOpen = 0;
}

void RefreshGameMessageWindow() {}

void RefreshCompanyList() {}

void RefreshStockBuyWindow() {}

void RefreshStationList() {}

void RefreshTrainList(int32_t) {}

void CloseTutorialWindow() {}

bool TrackLayPanelIsDragging()
{
    return gInGameWindowsStandIn.trackLayDragging != 0;
}

bool StationPlaceWindowIsPlacing()
{
    return gInGameWindowsStandIn.stationPlacing != 0;
}

void SuspendToolPreviews() {}

void ResumeToolPreviews() {}
