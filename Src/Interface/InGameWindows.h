#pragma once
// The in-game windows that the game state opens, closes and refreshes: newspaper, ledger, cargo,
// train purchase, the lists of the game window's panels and the tool panels.

// The ledger is LedgerWindow.h (LedgerWindow::Open, IsLedgerOpen, RequestLedgerClose).
#include "Interface/LedgerWindow.h"

#include <cstdint>

struct NewsItem;

// Shows the item modally in the newspaper window (when no newspaper is open).
void ShowNewspaper(NewsItem* item);
bool IsNewspaperOpen();
void CloseNewspaper();


bool IsCargoWindowOpen();
void CloseCargoWindow();

// Opens the train purchase window modally to replace the train.
void ShowTrainBuy(int32_t trainId);
bool IsTrainBuyOpen();
void CloseTrainBuy();

void RefreshCompanyList();
void RefreshStockBuyWindow();
void RefreshStationList();
void RefreshTrainList(int32_t leaveOutTrainId);
void CloseTutorialWindow();

// Take back the provisional track and station ghosts around a lock-step week, and put them back.
void SuspendToolPreviews();
void ResumeToolPreviews();

// A drag-build of the track-laying panel, or the left button held over it.
bool TrackLayPanelIsDragging();
// The station-placing window is placing a station.
bool StationPlaceWindowIsPlacing();
// The host answered (or refused) this machine's track or placing request: the tool is usable again.
void EndTrackRequestWait();
void EndPlaceRequestWait();
