// Stand-in: the in-game windows come with the player interface (the company list refreshes, the
// newspaper opens). The others open nothing and no other window counts as open.
#include "Interface/InGameWindows.h"

#include "Interface/CompanyListWindow.h"
#include "Interface/Newspaper.h"
#include "Interface/StationPlaceWindow.h"
#include "Interface/TrackLayWindow.h"

// Gives other code free functions for the newspaper, the company list and the track and station
// tool windows, so callers need no window class. The tool functions look up the open window on
// each call and do nothing when there is none, so they may be called at any time.
void ShowNewspaper(NewsItem* item)
{
    NewspaperWindow::Open(item);
}

bool IsNewspaperOpen()
{
    return NewspaperWindow::IsOpen();
}

void CloseNewspaper()
{
    NewspaperWindow::RequestClose();
}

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

void RefreshStationList() {}

void RefreshTrainList(int32_t) {}

void CloseTutorialWindow() {}

bool TrackLayPanelIsDragging()
{
    const TrackLayWindow* panel = TrackLayWindow::GetOpen();
    return panel && panel->IsDragging();
}

bool StationPlaceWindowIsPlacing()
{
    // An open window counts as placing, with no further state consulted, whereas the track panel
    // must also report a drag.
    return StationPlaceWindow::GetOpen() != nullptr;
}

void SuspendToolPreviews()
{
    // Each tool window is tested on its own, so one, both or neither may be open.
    if (TrackLayWindow* panel = TrackLayWindow::GetOpen())
        panel->SuspendPreview();
    if (StationPlaceWindow* panel = StationPlaceWindow::GetOpen())
        panel->SuspendPreview();
}

void ResumeToolPreviews()
{
    if (TrackLayWindow* panel = TrackLayWindow::GetOpen())
        panel->ResumePreview();
    if (StationPlaceWindow* panel = StationPlaceWindow::GetOpen())
        panel->ResumePreview();
}

void EndTrackRequestWait()
{
    if (TrackLayWindow* panel = TrackLayWindow::GetOpen())
        panel->EndAwaitingReply();
}

void EndPlaceRequestWait()
{
    if (StationPlaceWindow* panel = StationPlaceWindow::GetOpen())
        panel->SetAwaitingReply(0);
}
