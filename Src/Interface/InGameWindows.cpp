// Stand-in: the in-game windows come with the player interface (the company list refreshes). These open nothing and no window
// counts as open; the newspaper only marks the item read, so that it is not offered again.
#include "Interface/InGameWindows.h"

#include "Interface/CompanyListWindow.h"
#include "World/MessageHistory.h"

void ShowNewspaper(NewsItem* item)
{
    if (gptMessageHistory && item)
        item->read = 1;
}

bool IsNewspaperOpen()
{
    return false;
}

void CloseNewspaper() {}

void LedgerWindow::Open(int32_t) {}

bool IsLedgerOpen()
{
    return false;
}

void CloseLedger() {}

bool IsCargoWindowOpen()
{
    return false;
}

void CloseCargoWindow() {}

void ShowTrainBuy(int32_t) {}

bool IsTrainBuyOpen()
{
    return false;
}

void CloseTrainBuy() {}

void RefreshCompanyList()
{
    CompanyListWindow::Refresh();
}

void RefreshStockBuyWindow() {}

bool StockWindowHasChosenCompany()
{
    return false;
}

void RefreshStationList() {}

void RefreshTrainList(int32_t) {}

bool TrackLayPanelIsDragging()
{
    return false;
}

bool StationPlaceWindowIsPlacing()
{
    return false;
}

void SuspendToolPreviews() {}

void ResumeToolPreviews() {}
