/*
 * Forwards what the game state asks for to the application object, the open windows and the
 * interface's free functions, and hands their answers back. Nothing is kept here: the targets are
 * reached through globals such as gptApplication, gptGameWindow and gptInputManager. Those
 * pointers are tested before use, so a call made while the target does not exist does nothing or
 * returns a neutral value such as 0 or false. Where a method has the same name as the free
 * function behind it, the leading :: is essential, because without it the method would call itself
 * without end.
 */
#include "App/AppGameHost.h"

#include "App/Application.h"
#include "App/Daylight.h"
#include "App/MusicPlayer.h"
#include "App/Version.h"
#include "Editor/ChangeHeightWindow.h"
#include "Editor/EditorPanel.h"
#include "Editor/PaintTerrainWindow.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BuildingDetailWindow.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/DeveloperHotkeys.h"
#include "Interface/FileMenu.h"
#include "Interface/FileRequester.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/GameUppermostWindow.h"
#include "Interface/GameWindow.h"
#include "Interface/HighScores.h"
#include "Interface/Hotkeys.h"
#include "Interface/InGameWindows.h"
#include "Interface/StockBuyWindow.h"
#include "Interface/MessageListWindow.h"
#include "Interface/NoticeWindows.h"
#include "Interface/SettingsWindow.h"
#include "Interface/WinLoseWindow.h"

// A result of 0 can mean an option stored as 0 or no application at all; the caller cannot tell
// the two apart.
int32_t AppGameHost::ReadGameOption(int32_t offset)
{
    return gptApplication ? gptApplication->settings.GetInt(offset) : 0;
}

// Sets the value in the application's settings block and does not call SaveSettings, unlike
// StoreLightingScheme and StoreLastLoadPicture. A caller that wants the change saved asks for that
// separately.
void AppGameHost::WriteGameOption(int32_t offset, int32_t value)
{
    if (gptApplication)
        gptApplication->settings.SetInt(offset, value);
}

void AppGameHost::SaveSettings(int32_t withEngineSettings)
{
    if (gptApplication)
        gptApplication->SaveSettings(withEngineSettings);
}

const char* AppGameHost::GetVersionText()
{
    return ::GetVersionText();
}

void AppGameHost::SetFileKind(int32_t kind)
{
    if (gptApplication)
        gptApplication->fileKind = kind;
}

// Without an application the result is a string literal, so the caller must neither write to it
// nor free it.
const char* AppGameHost::GetFileFolder()
{
    return gptApplication ? gptApplication->GetGameFolder() : "saved games";
}

void AppGameHost::ShowLoadingText(const char* text)
{
    if (gptWindowManager)
        gptWindowManager->SetHelpText(text, 3, 0);
}

void AppGameHost::SwitchScreen(int32_t screen)
{
    // Carried out by the main loop, never inside the session that asks (switching may destroy it);
    // the world goes with the switch, as a session that asks to leave holds nothing to keep.
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, screen, 0, 0);
}

int32_t AppGameHost::ExpectedLoadingSteps(int32_t gameKind, int32_t editorMode)
{
    return int32_t(::ExpectedLoadingSteps(gameKind, editorMode));
}

void AppGameHost::ApplyDetailSettings()
{
    if (gptApplication)
        gptApplication->ApplyDetailSettings(-2, 1);
}

// Any nonzero value is stored as 1. BuildDaylightTable is given no argument, so the setting has to
// be written before it is called. Without an application nothing is stored, saved or rebuilt.
void AppGameHost::StoreLightingScheme(uint8_t on)
{
    if (!gptApplication)
        return;
    gptApplication->settings.brighterNights = on ? 1 : 0;
    gptApplication->SaveSettings(0);
    gptApplication->BuildDaylightTable();
}

bool AppGameHost::HasGameWindow()
{
    return gptGameWindow != nullptr;
}

// Gives 0 when there is no game window; a caller that must know whether one exists asks
// HasGameWindow.
int32_t AppGameHost::GetGameWindowMode()
{
    return gptGameWindow ? gptGameWindow->GetMode() : 0;
}

void AppGameHost::SetGameWindowMode(int32_t mode, int32_t recordId)
{
    if (gptGameWindow)
        gptGameWindow->SetMode(mode, recordId);
}

int32_t AppGameHost::SendGameWindowControl(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    return gptGameWindow ? gptGameWindow->SendControl(code, id, value, value2, data) : 0;
}

void AppGameHost::RefreshStatusField()
{
    if (gptGameWindow)
        gptGameWindow->RefreshStatusField();
}

void AppGameHost::RefreshDateField()
{
    if (gptGameWindow)
        gptGameWindow->RefreshDateField();
}

// The requester takes the buffer and its size first and the kind last, the reverse of the order
// here. The kind and the size are both integers, so swapping them would still compile.
int32_t AppGameHost::ChooseGameFile(int32_t kind, char* name, int32_t size)
{
    return int32_t(RunFileRequester(name, size, kind));
}

void AppGameHost::ReleasePlacedObjects()
{
    ReleaseDeveloperObjects();
}

bool AppGameHost::IsFileRequesterOpen()
{
    return ::IsFileRequesterOpen();
}

// Each window has its own test, so a new InGameWindow value needs a case here and one in
// CloseWindow. Until it has one, this reports it as closed.
bool AppGameHost::IsWindowOpen(InGameWindow window)
{
    switch (window) {
    case InGameWindow::kNewspaper:
        return IsNewspaperOpen();
    case InGameWindow::kLedger:
        return IsLedgerOpen();
    case InGameWindow::kSettings:
        return IsSettingsWindowOpen();
    case InGameWindow::kFileOptions:
        return IsFileMenuOpen();
    case InGameWindow::kCargo:
        return IsCargoWindowOpen();
    case InGameWindow::kTrainBuy:
        return IsTrainBuyOpen();
    case InGameWindow::kUppermost:
        return GameUppermostWindow::IsOpen();
    }
    return false;
}

// The ledger and the file menu are closed through request functions, so a caller should not count
// on them being gone when this returns. A value without a case is ignored.
void AppGameHost::CloseWindow(InGameWindow window)
{
    switch (window) {
    case InGameWindow::kNewspaper:
        CloseNewspaper();
        break;
    case InGameWindow::kLedger:
        RequestLedgerClose();
        break;
    case InGameWindow::kSettings:
        CloseSettingsWindow();
        break;
    case InGameWindow::kFileOptions:
        FileMenu::RequestClose();
        break;
    case InGameWindow::kCargo:
        CloseCargoWindow();
        break;
    case InGameWindow::kTrainBuy:
        CloseTrainBuy();
        break;
    case InGameWindow::kUppermost:
        GameUppermostWindow::Close();
        break;
    }
}

void AppGameHost::ShowNewspaper(NewsItem* item)
{
    ::ShowNewspaper(item);
}

void AppGameHost::OpenLedger(int32_t page)
{
    LedgerWindow::Open(page);
}

void AppGameHost::ShowTrainBuy(int32_t trainId)
{
    ::ShowTrainBuy(trainId);
}

// Calls the function that applies the trade directly, with the player before the company in both
// cases; this method sends no message itself.
void AppGameHost::ApplyShareTrade(int32_t playerId, int32_t companyId, bool buying)
{
    if (buying)
        ApplyBuySharesMessage(playerId, companyId);
    else
        ApplySellSharesMessage(playerId, companyId);
}

// The meaning of the argument depends on the list. For kTrains it is passed on to
// RefreshTrainList, for kCompanyDetail it is compared with 1, and for the other lists it is
// ignored.
void AppGameHost::RefreshList(InGameList list, int32_t argument)
{
    switch (list) {
    case InGameList::kGameMessages:
        MessageListWindow::Refresh();
        break;
    case InGameList::kCompanies:
        RefreshCompanyList();
        break;
    case InGameList::kStockBuy:
        RefreshStockBuyWindow();
        break;
    case InGameList::kStations:
        RefreshStationList();
        break;
    case InGameList::kTrains:
        RefreshTrainList(argument);
        break;
    case InGameList::kCompanyDetail:
        CompanyDetailWindow::Refresh();
        // With argument 1 the window is refreshed and then ForgetMapTerritory is called; with 0 or
        // 2 it is only refreshed.
        if (argument == 1)
            CompanyDetailWindow::ForgetMapTerritory();
        break;
    case InGameList::kBuildingDetail:
        // This refresh works on an instance, and GetOpen may return null, in which case there is
        // nothing to do.
        if (BuildingDetailWindow* panel = BuildingDetailWindow::GetOpen())
            panel->Refresh();
        break;
    }
}

void AppGameHost::SuspendToolPreviews()
{
    ::SuspendToolPreviews();
}

void AppGameHost::ResumeToolPreviews()
{
    ::ResumeToolPreviews();
}

bool AppGameHost::IsTrackLayDragging()
{
    return TrackLayPanelIsDragging();
}

bool AppGameHost::IsStationPlacing()
{
    return StationPlaceWindowIsPlacing();
}

void AppGameHost::EndTrackRequestWait()
{
    ::EndTrackRequestWait();
}

void AppGameHost::EndPlaceRequestWait()
{
    ::EndPlaceRequestWait();
}

void AppGameHost::ShowTrainNameNotice(int32_t trainId, int32_t extra)
{
    ::ShowTrainNameNotice(trainId, extra);
}

void AppGameHost::ShowNoticeDialog(int32_t recordId, uint8_t flag)
{
    ::ShowNoticeDialog(recordId, flag);
}

void AppGameHost::ShowCityNotice(int32_t cityId)
{
    ::ShowCityNotice(cityId);
}

// The notice value comes first and the building id second, whereas the train and city notices
// start with the id. Both are plain integers, so the compiler will not catch a swap.
void AppGameHost::ShowBuildingNotice(int32_t noticeValue, int32_t buildingId)
{
    ::ShowBuildingNotice(noticeValue, buildingId);
}

bool AppGameHost::IsInGameScreen()
{
    // Must agree with the number the application keeps in currentScreen; the setup screen that
    // AppSessionHost posts, for example, is 2 and gives false here.
    constexpr int32_t kInGameScreen = 1;
    return gptApplication && gptApplication->currentScreen == kInGameScreen;
}

// Callers should read key and flags only after a true result.
bool AppGameHost::FindHotkeyByCallback(int32_t (*handler)(), int32_t& key, int32_t& flags)
{
    return Hotkeys::FindByCallback(handler, key, flags) != 0;
}

void AppGameHost::SuppressEdgeHover()
{
    if (gptGameUppermostWindow)
        gptGameUppermostWindow->SuppressEdgeHover();
}

void AppGameHost::ShowStopFollowingButton(bool on)
{
    if (gptGameUppermostWindow)
        gptGameUppermostWindow->ShowStopFollowing(on);
}

bool AppGameHost::IsTutorialRunning()
{
    return gbTutorialRunning != 0;
}

void AppGameHost::CloseTutorialWindow()
{
    ::CloseTutorialWindow();
}

bool AppGameHost::IsMapEditorOpen()
{
    return IsEditorPanelOpen();
}

// The three outputs are meaningful only when this returns true.
bool AppGameHost::GetEditorBrush(float& x, float& z, float& radius)
{
    return ChangeHeightWindow::GetOpenBrush(x, z, radius);
}

bool AppGameHost::TakeRiverStartCell(int32_t& x, int32_t& y)
{
    return PaintTerrainWindow::TakeLastRiverCell(x, y);
}

// Reads the application's flag, while IsMapEditorOpen asks about the editor panel. They are
// separate pieces of state, so one should not be used in place of the other.
bool AppGameHost::IsEditorMode()
{
    return gptApplication && gptApplication->editorMode;
}

void AppGameHost::SetEditorMode(int32_t on)
{
    if (gptApplication)
        gptApplication->SetEditorMode(on);
}

void AppGameHost::SetWeatherOverride(int32_t on, int32_t level)
{
    if (gptApplication)
        gptApplication->SetWeatherOverride(on, level);
}

float AppGameHost::GetDarknessFactor()
{
    return ::GetDarknessFactor();
}

float AppGameHost::GetMinutesSinceDawn()
{
    return ::GetMinutesSinceDawn();
}

void AppGameHost::ShowWinLose(int32_t level)
{
    ::ShowWinLose(level);
}

void AppGameHost::ShowHighScores(int32_t difficulty, int32_t medal, int32_t keepHighlight)
{
    HighScores::Show(difficulty, medal, keepHighlight);
}

// There is a single pending value, so a second call before the first is used replaces it.
void AppGameHost::SetPendingMovie(int32_t movie)
{
    giPendingMovie = movie;
}

void AppGameHost::ResetMusicInGameCounter()
{
    // The player is tested as well as the application, since the application can exist without
    // one.
    if (gptApplication && gptApplication->musicPlayer)
        gptApplication->musicPlayer->inGame = 0;
}

int32_t AppGameHost::GetLastLoadPicture()
{
    return gptApplication ? gptApplication->settings.lastLoadPicture : 0;
}

void AppGameHost::StoreLastLoadPicture(int32_t picture)
{
    if (!gptApplication)
        return;
    // The cast keeps the low eight bits: 0 to 255 survive, while 256 becomes 0 and 300 becomes 44.
    // GetLastLoadPicture would then return the reduced number.
    gptApplication->settings.lastLoadPicture = uint8_t(picture);
    gptApplication->SaveSettings(0);
}
