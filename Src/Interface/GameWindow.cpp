// The game window: its modes and their panels, the buttons of the lower bar, the speed boxes, the
// cash and date displays and the presses on the 3D view.
#include "Interface/GameWindow.h"

#include "Economy/Company.h"
#include "Economy/Player.h"
#include "Editor/EditorPanel.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/KeyCodes.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CargoFlowGraph.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/FileMenu.h"
#include "Interface/GamePanels.h"
#include "Interface/InGameWindows.h"
#include "Interface/ViewHoverText.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrackDB.h"
#include "World/GameCamera.h"
#include "World/GameObject3D.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cstdio>
#include <string>

GameWindow* gptGameWindow = nullptr;

namespace {

// Has to equal the number of rows in kModes, since the lookups check a mode against it before
// indexing.
constexpr int32_t kModeCount = 27;
constexpr uint32_t kCashColour = 0xFF2CBA24;
constexpr uint32_t kDebtColour = 0xFFFF6565;
// The comparison is strict: a balance of exactly -500 keeps the cash colour, -501 gets the debt
// colour.
constexpr double kDebtLimit = -500.0;
constexpr int32_t kQuestionKind = 3;
constexpr int32_t kStartYearText = 528;
constexpr int32_t kTutorialRefusalText = 3587;
constexpr float kTutorialRefusalX = 0.48f;
constexpr int32_t kPanelLayer = 30;
constexpr uint8_t kLightingAlpha = 196;
// The clock of the cash display in the day-clock mode is a time of this day.
constexpr int32_t kDayClockYear = 1830;
// The day-clock mode counts days of the calendar's year: twelve months of 28 days.
constexpr int32_t kDaysPerMonth = 28;
constexpr int32_t kDaysPerYear = 336;
constexpr int32_t kDayClockDawnHour = 6;

struct ModeRow {
    const char* layout;
    int32_t cursor; // -1: the panel sets its own
};

// The row number is the mode. A null layout marks a mode that has no panel (0, 3, 24, 25), which
// SetMode relies on to tell such a mode from a panel that failed to open.
const ModeRow kModes[kModeCount] = {
    {nullptr, 1},                 {"TrainList.win", 1},      {"TrainDetail.win", 1},   {nullptr, 1},
    {"StationList.win", 1},       {"StationDetail.win", 1},  {"StationPlace.win", 2},  {"CompanyList.win", 1},
    {"CompanyDetail.win", 1},     {"Overview.win", 1},       {"BuildingDetail.win", 1}, {"StockBuy.win", 1},
    {"TrackLay.win", -1},         {"Bulldoze.win", 21},      {"ChangeHeight.win", 9},  {"ChangeHeight.win", 9},
    {"ChangeHeight.win", 9},      {"ChangeHeight.win", 9},   {"ChangeHeight.win", 9},  {"ChangeHeight.win", 9},
    {"ChangeTrees.win", 22},      {"PaintTerrain.win", 8},   {"PaintTerritory.win", 12}, {"PaintRegion.win", 8},
    {nullptr, 1},                 {nullptr, 1},              {"PaintSound.win", 8},
};

bool IsHeightMode(int32_t mode)
{
    return mode >= 14 && mode <= 19;
}

// The panel of the old mode is closed before the new one is made for these; for the others the
// new panel comes first, so the screen never shows the bar without a panel between them.
bool ClosesFirst(int32_t previous, int32_t next)
{
    // Mode 14 to 15 closes first although both use the same layout, and so does 9 to 14; 9 to 7
    // makes the new panel first.
    return previous == 5 || previous == 6 || previous == 10 || previous == 12 || IsHeightMode(previous) ||
           IsHeightMode(next);
}

struct LatchRow {
    int32_t control;
    int32_t mode;
};

// Buttons that stand for exactly one mode. The height button (six modes) and the own-company
// button (depends on the company shown) are handled separately in UpdateModeButtons.
const LatchRow kLatches[] = {
    {GameWindow::kTrackButton, 12},      {GameWindow::kStationButton, 6},     {GameWindow::kStockButton, 11},
    {GameWindow::kOverviewButton, 9},    {GameWindow::kCompanyListButton, 7}, {GameWindow::kStationListButton, 4},
    {GameWindow::kTrainListButton, 1},   {GameWindow::kBulldozeButton, 13},   {GameWindow::kTreesButton, 20},
    {GameWindow::kPaintButton, 21},
};

bool NetworkHeld()
{
    return gptMultiplayerSession && gptMultiplayerSession->IsNetworkPaused();
}

int32_t CurrentSpeed()
{
    return gptGameSession ? gptGameSession->GetSpeed() : 0;
}

bool IsDayClock()
{
    return gptGameSession && gptGameSession->IsDayClockMode();
}

// The scene's time of day (the lighting's), midnight without a scene.
void GetSceneClock(int32_t& hours, int32_t& minutes, int32_t& seconds)
{
    // The scene gives fractions; the conversion below cuts them off, so the clock never runs
    // ahead.
    float h = 0.0f, m = 0.0f, sec = 0.0f;
    if (const Scene* scene = GetWorldScene())
        scene->GetTimeOfDay(h, m, sec);
    hours = int32_t(h);
    minutes = int32_t(m);
    seconds = int32_t(sec);
}

void FormatSceneClock(char* text, size_t capacity)
{
    int32_t hours, minutes, seconds;
    GetSceneClock(hours, minutes, seconds);
    std::snprintf(text, capacity, "%02d:%02d:%02d", hours, minutes, seconds);
}

// The day the day-clock display counts: one day in two game years from the session's start day,
// the next one already before dawn. A year before the start (the days run before it) counts as
// day 0, so the month stays within the calendar.
GameDate DayClockDate(const GameSession& session, int32_t sceneHour)
{
    // With start day 10 in 1830 and the date in 1835, the day is 10 + 5 / 2 = 12, or 13 before 6
    // o'clock, which gives day 14 of month 1. Day 340 passes the 336-day year and becomes day 5 of
    // month 1 in 1831.
    const int32_t startYear = session.GetStartDate().year;
    int32_t day = session.dayClockStartDay + (int32_t(session.GetDate().year) - startYear) / 2;
    if (sceneHour < kDayClockDawnHour)
        ++day;
    if (day < 0)
        day = 0;
    const int32_t year = startYear + day / kDaysPerYear;
    day %= kDaysPerYear;
    return GameDate::Make(year, day / kDaysPerMonth + 1, day % kDaysPerMonth + 1, 0, 0);
}

// The controls the tutorial lets through only when its step waits for them.
bool IsTutorialGatedPress(int32_t id)
{
    // Lists only controls that act on a press. The buy-train button acts on a click, so OnClick
    // makes the same check for it.
    return id == GameWindow::kTrackButton || id == GameWindow::kStationButton || id == GameWindow::kStockButton ||
           (id >= GameWindow::kOverviewButton && id <= GameWindow::kTrainListButton) ||
           id == GameWindow::kOwnCompanyButton || (id >= GameWindow::kFirstSpeedBox && id <= GameWindow::kFirstSpeedBox + 5);
}

} // namespace

const char* GetModePanelLayout(int32_t mode)
{
    // An unknown mode gets null, like a mode without a panel, so SetMode doesn't treat it as a
    // failed panel.
    return mode >= 0 && mode < kModeCount ? kModes[mode].layout : nullptr;
}

int32_t GetModeCursorKind(int32_t mode)
{
    return mode >= 0 && mode < kModeCount ? kModes[mode].cursor : 1;
}

bool IsToolMode(int32_t mode)
{
    // In these modes a press on the 3D view belongs to the open tool; OnViewPress passes it on
    // instead of clicking an object.
    return mode == 6 || (mode >= 12 && mode <= 23) || mode == 26;
}

GameWindow::GameWindow() : Window("Game.win")
{
    // Set before the layout loads, so code reached from the rest of the constructor already finds
    // the game window.
    gptGameWindow = this;
    if (gptPackSystem && gptPackSystem->HasFile("Game.win", 0, nullptr))
        LoadLayout(0.0f, 0.0f, "Game.win");
    SetSpeedBox(CurrentSpeed());
    const bool sandbox = gptGameSession && gptGameSession->IsSandbox();
    // The two displays swap places: exactly one of them is made visible, the other hidden.
    SendControl(sandbox ? kCommandSetState : kCommandClearState, kSandboxDisplay, kStateVisible, 0, 0);
    SendControl(sandbox ? kCommandClearState : kCommandSetState, kGameDisplay, kStateVisible, 0, 0);
    // The option is only shown here, so store is 0 and nothing is written back.
    SetLightingScheme(GetGameHost().ReadGameOption(GameOption::kLightingScheme) ? 1 : 0, 0);
    ShowControlGroup2041(GetGameHost().ReadGameOption(GameOption::kBarControlGroup) ? 1 : 0);
    // Pointers go through Window::SendControl by name. This class's own SendControl takes the
    // value as int32_t and would cut off the upper half of a 64-bit pointer.
    Window::SendControl(kCommandSetMoveCallback, kDateDisplay,
                        reinterpret_cast<intptr_t>(&GameWindow::ShowDateHover), 0, 0);
    Window::SendControl(kImageSetDrawCallback, kGraphArea, reinterpret_cast<intptr_t>(&DrawCargoFlowGraph), 0, 0);
    // In both cases RefreshStatusField puts a time of day into the cash display instead of an
    // amount.
    if (sandbox || IsDayClock())
        Window::SendControl(kCommandSetHelpText, kCashDisplay, reinterpret_cast<intptr_t>(""), 0, 0);
    // Must follow LoadLayout, because it reads the place of the 3D view from the layout.
    FitCameraToView();
}

void GameWindow::FitCameraToView()
{
    // The camera draws down to the lower edge of the 3D view the layout gives, so the view fills
    // every row above the bottom interface.
    const Control* view = FindControl(kViewId);
    // For a view at y 0.0 with height 0.8 the camera draws down to 0.8. Without the view control
    // or the camera nothing changes.
    if (view && gptGameCamera)
        gptGameCamera->SetViewBottom(view->ScreenY() + view->record.height);
}

GameWindow::~GameWindow()
{
    // Another game window may have taken over the pointer, and then it must stay. It is cleared
    // before the panel closes, so the panel's closing code doesn't reach a half-destroyed window.
    if (gptGameWindow == this)
        gptGameWindow = nullptr;
    ClosePanel();
}

int32_t GameWindow::GetObjectId(int32_t mode) const
{
    // Each of these modes keeps its own record, so the id of a mode can still be asked for after
    // another mode has opened.
    switch (mode) {
    case 2: return mTrainId;
    case 5: return mStationId;
    case 8: return mCompanyId;
    case 10: return mBuildingId;
    default: return 0;
    }
}

// The one way to change modes; buttons, panel, cursor and track tints all follow from here. An
// argument of -1 in the current mode means "keep the record": in mode 5 with argument 7,
// SetMode(5, -1) keeps 7 and only restores the buttons, while SetMode(5, 9) also refreshes the
// panel with 9. For a different mode, -1 is passed to the new panel as it is.
void GameWindow::SetMode(int32_t mode, int32_t argument)
{
    const int32_t previous = mMode;
    // Mode 25 comes with a changed camera view, so leaving it for any other mode puts view mode 0
    // back.
    if (previous == 25 && mode != 25)
        SetCameraViewMode(0, 0);

    const int32_t previousArgument = mModeArgument;
    const int32_t effective = mode == previous && argument == -1 ? previousArgument : argument;
    mModeArgument = effective;

    if (mode == previous) {
        // The same mode again: its panel stays and is told of a changed argument.
        UpdateModeButtons();
        RefreshEditorPanel();
        if (effective != previousArgument && mPanel)
            RefreshPanel(effective);
        return;
    }

    // Set before the panel is made, so a panel that asks for the mode or its record while it is
    // being built gets the new values.
    mMode = mode;
    switch (mode) {
    case 2: mTrainId = effective; break;
    case 5: mStationId = effective; break;
    case 8: mCompanyId = effective; break;
    case 10: mBuildingId = effective; break;
    default: break;
    }

    const bool closeFirst = ClosesFirst(previous, mode);
    if (closeFirst)
        ClosePanel();
    // CreateModePanel's result overwrites mPanel, so the old panel is held here until the new one
    // stands; after ClosePanel there is nothing left to hold.
    Window* oldPanel = closeFirst ? nullptr : mPanel;
    mPanel = CreateModePanel(mode, effective);
    // A mode whose panel could not be made (it said why) goes back to mode 0.
    if (!mPanel && GetModePanelLayout(mode)) {
        // Modes without a layout don't come here; having no panel is their normal state and they
        // are kept.
        mMode = 0;
        mModeArgument = 0;
    }
    RemoveSelectionPointer();
    if (mPanel && gptWindowManager)
        gptWindowManager->AddWindow(mPanel, 1);
    if (oldPanel) {
        // Taken out of the window manager before it is destroyed, so that the manager is not left
        // with a pointer to freed memory.
        if (gptWindowManager)
            gptWindowManager->RemoveWindow(oldPanel);
        DestroyObject(oldPanel);
    }
    // Runs after the possible return to mode 0, so the buttons show the mode that is really in
    // force.
    UpdateModeButtons();
    RefreshEditorPanel();
    // The track-colouring setting may tint track only while the track tool is current.
    if ((previous == 12 || mode == 12) && gpdTrackDB)
        gpdTrackDB->UpdateAllTints();
}

void GameWindow::ClosePanel()
{
    CloseOwnedWindow(mPanel);
}

void GameWindow::SetModeArgument(int32_t argument)
{
    // Unlike SetMode, this stores -1 as a real argument and refreshes the panel even when the
    // argument has not changed.
    mModeArgument = argument;
    if (mMode == CompanyDetailWindow::kMode)
        mCompanyId = argument;
    if (mPanel)
        RefreshPanel(argument);
}

void GameWindow::RefreshPanel(int32_t argument)
{
    // mPanel must exist; both callers test it first.
    mPanel->SendControl(kEventRefreshPanel, 0, argument, 0, 0);
    if (mMode == CompanyDetailWindow::kMode)
        CompanyDetailWindow::Refresh();
}

void GameWindow::LeaveEditorModes()
{
    // The playing modes 1 to 12 stay open, track laying included. In mode 0 the call only brings
    // the buttons and the editor panel up to date.
    if (mMode == 0 || (mMode >= 13 && mMode <= 23) || mMode == 26)
        SetMode(0, -1);
}

void GameWindow::UpdateModeButtons()
{
    // Every latch is written from mMode, whatever the press did to the button. That is why refused
    // presses call SetMode(mMode, -1): it changes no mode but puts the buttons right.
    for (const LatchRow& row : kLatches)
        SendControl(mMode == row.mode ? kCommandSetState : kCommandClearState, row.control, kLatched, 0, 0);
    SendControl(IsHeightMode(mMode) ? kCommandSetState : kCommandClearState, kHeightButton, kLatched, 0, 0);
    // Mode 8 shows any company, so the button latches only while the one shown is the current
    // company.
    const bool ownCompany = mMode == 8 && gptGameSession && mCompanyId == gptGameSession->GetCurrentCompanyId();
    SendControl(ownCompany ? kCommandSetState : kCommandClearState, kOwnCompanyButton, kLatched, 0, 0);
    const int32_t cursor = GetModeCursorKind(mMode);
    // A kind of -1 (track laying) leaves the cursor to the panel, which sets its own.
    if (cursor >= 0 && gptMouseCursor)
        gptMouseCursor->SetKind(cursor, 0, 0);
}

int32_t GameWindow::SendControl(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    return Window::SendControl(code, id, value, value2, data);
}

void GameWindow::SetSpeedBox(int32_t speed)
{
    // The boxes have consecutive ids, so speed 0 is the first box and speed 5 the last.
    SendControl(kCheckBoxSetChecked, kFirstSpeedBox + speed, 1, 0, 0);
}

void GameWindow::SetLightingScheme(uint8_t on, uint8_t store)
{
    mLighting = on;
    SendControl(on ? kCommandSetGroupBits : kCommandClearGroupBits, kLightingGroup, 1, 0, 0);
    SendControl(kImageSetAlpha, kLightingImage, kLightingAlpha, 0, 0);
    // Only a change made by the player is stored; the constructor passes 0 when it shows the
    // stored value.
    if (store)
        GetGameHost().StoreLightingScheme(on);
}

Control* GameWindow::ShowControlGroup2041(uint8_t on)
{
    SendControl(on ? kCommandSetGroupBits : kCommandClearGroupBits, kBarGroup, 1, 0, 0);
    return FindControl(kMapOverview);
}

bool GameWindow::IsViewVisible() const
{
    const Control* view = FindControl(kViewId);
    return view && view->IsVisible();
}

void GameWindow::RefreshStatusField()
{
    // Stays empty with no company or in free build, and is still sent below, so an earlier amount
    // doesn't remain on display. The day clock is tested before the sandbox and wins when both
    // apply.
    char text[64] = "";
    uint32_t colour = kCashColour;
    Company* company = gptGameSession ? gptGameSession->GetCurrentCompany() : nullptr;
    if (IsDayClock()) {
        int32_t hours, minutes, seconds;
        GetSceneClock(hours, minutes, seconds);
        // Only hours and minutes come from the scene; the fixed day just completes the date that
        // the formatter needs.
        FormatGameDate(text, sizeof text, GameDate::Make(kDayClockYear, 1, 1, hours, minutes), 4);
    } else if (gptGameSession && gptGameSession->IsSandbox()) {
        FormatSceneClock(text, sizeof text);
    } else if (company && !gptGameSession->GetScenarioFlag(kFlagFreeBuild)) {
        // The flag is read, not asked through the company-list guard, which would show its
        // refusal every frame.
        const double cash = company->GetStatistic(kStatCash, kYearCurrent);
        FormatNumber(text, sizeof text, 11, cash, 9, 0, 0);
        if (cash < kDebtLimit)
            colour = kDebtColour;
    }
    Window::SendControl(kButtonSetCaption, kCashDisplay, reinterpret_cast<intptr_t>(text), 0, 0);
    // The cast makes the colour a negative number but keeps its bits, alpha included.
    SendControl(kCommandSetColour, kCashDisplay, int32_t(colour), 0, 0);
}

void GameWindow::RefreshDateField()
{
    if (!gptGameSession)
        return;
    char text[64] = "";
    // Styles 1 and 2 override the day clock; any other value shows the counted day in day-clock
    // mode and the plain date otherwise.
    const int32_t style = GetGameHost().ReadGameOption(GameOption::kDateDisplay);
    if (style == 2) {
        FormatSceneClock(text, sizeof text);
    } else if (style == 1) {
        FormatGameDate(text, sizeof text, gptGameSession->GetDate(), 5);
    } else if (gptGameSession->IsDayClockMode()) {
        int32_t hours, minutes, seconds;
        GetSceneClock(hours, minutes, seconds);
        FormatGameDate(text, sizeof text, DayClockDate(*gptGameSession, hours), 5);
    } else {
        FormatGameDate(text, sizeof text, gptGameSession->GetDate(), 1);
    }
    Window::SendControl(kButtonSetCaption, kDateDisplay, reinterpret_cast<intptr_t>(text), 0, 0);
}

void GameWindow::ShowDateHover(int32_t, float, float)
{
    if (!gptWindowManager || !gptGameSession)
        return;
    char year[16] = "";
    FormatNumber(year, sizeof year, 8, double(gptGameSession->GetStartDate().year), 0, 0, 0);
    char text[256];
    // Copied first because the year is put in place of "%1" within the buffer itself.
    CopyTextBounded(text, GetText(kStartYearText), int32_t(sizeof text) - 1);
    ReplaceSubstring(text, int32_t(sizeof text), "%1", year, 1);
    gptWindowManager->SetHelpText(text, 1, 1);
}

int32_t GameWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventKeyDown:
        if (event.value != kKeyEscape)
            return kEventPassOn;
        // Escape works in two steps: the first leaves the open mode, and only in mode 0 does
        // another open the file menu, provided no modal window is up.
        if (mMode != 0) {
            SetMode(0, -1);
            return kEventConsumed;
        }
        if (gptWindowManager && gptWindowManager->GetModalDepth() == 0) {
            FileMenu::Open();
            return kEventConsumed;
        }
        return kEventPassOn;
    case kEventControlPressed:
        return OnPress(event);
    case kEventControlClicked:
        return OnClick(event);
    case kEventPointerMoved:
        // The event is passed on even after the hover text is set, so an open tool still sees the
        // pointer move.
        if (event.control && event.control->GetId() == kViewId)
            ShowViewHover();
        return kEventPassOn;
    default:
        return kEventPassOn;
    }
}

void GameWindow::ShowViewHover()
{
    if (!gptWindowManager)
        return;
    float x = 0.0f, y = 0.0f;
    const Scene* scene = GetWorldScene();
    // Three cases follow: off the map the help text is cleared, on the map with something to tell
    // it is replaced, and on the map with nothing to tell it is left alone.
    const bool picked = scene && scene->GetPickedTile(x, y) == 1;
    const std::string text = picked && gptGameMap ? ComposeViewHoverText(*gptGameMap, x, y) : std::string();
    // A point on the map that has nothing to tell leaves the help text to the open tool.
    if (!picked || !text.empty())
        gptWindowManager->SetHelpText(text.c_str(), 1, 0);
    // The map editor adds a second line: the cell and the first tree type around it.
    if (picked && gptGameMap && GetGameHost().IsEditorMode()) {
        const std::string info = ComposeEditorCellInfo(*gptGameMap, x, y);
        if (!info.empty())
            gptWindowManager->ShowInfoText(info.c_str());
    }
}

void GameWindow::ToggleMode(int32_t mode)
{
    // With mode 9 open, ToggleMode(9) gives mode 0; from mode 4 it gives mode 9.
    SetMode(mMode == mode ? 0 : mode, -1);
}

bool GameWindow::RefusedByTutorial(int32_t id)
{
    // The step a press of the allowed control has just advanced still lets that press through.
    if (!IsTutorialActive() || id == GetTutorialAllowedId() || id == GetTutorialPreviousFlashId())
        return false;
    // Buttons and speed box are put back before the message is shown, so the bar doesn't show the
    // refused choice behind it. The caller must consume the event when this returns true.
    SetMode(mMode, -1);
    SetSpeedBox(CurrentSpeed());
    MessageDialogRequest request;
    request.text = GetText(kTutorialRefusalText);
    request.kind = kDialogOk;
    request.x = kTutorialRefusalX;
    request.layer = kPanelLayer;
    ShowMessageDialog(request);
    return true;
}

int32_t GameWindow::OnPress(UIEvent& event)
{
    // The tutorial check comes before everything else, so a refused press can't change the mode or
    // the speed.
    const int32_t id = SourceControlId(event);
    if (IsTutorialGatedPress(id) && RefusedByTutorial(id))
        return kEventConsumed;
    switch (id) {
    case kViewId:
        return OnViewPress(event);
    case kTrackButton:
    case kStationButton: {
        const int32_t mode = id == kTrackButton ? 12 : 6;
        // Closing the tool is tested before the network pause and the permission, so neither can
        // keep the player in it.
        if (mMode == mode) {
            SetMode(0, -1);
            return kEventConsumed;
        }
        if (NetworkHeld()) {
            // The press has been refused, so the button's latch is set back to the mode in force.
            SetMode(mMode, -1);
            return kEventPassOn;
        }
        // Only the permission for the requested tool is asked; without a session neither tool
        // opens.
        const int32_t allowed = !gptGameSession ? 0
                                : mode == 12   ? gptGameSession->CanLayTrack()
                                               : gptGameSession->CanBuildStation();
        if (allowed)
            SetMode(mode, -1);
        return kEventConsumed;
    }
    case kStockButton:
        // Permission to trade is needed to open the panel, not to close it.
        if (mMode == 11)
            SetMode(0, -1);
        else if (gptGameSession && gptGameSession->CanTradeStock())
            SetMode(11, -1);
        return kEventConsumed;
    case kCompanyListButton:
        // Closing skips the guard, which would otherwise show its refusal to a player who only
        // wants to leave the list.
        if (mMode == 7)
            SetMode(0, -1);
        else if (gptGameSession && gptGameSession->CanOpenCompanyList())
            SetMode(7, -1);
        return kEventConsumed;
    case kOverviewButton: ToggleMode(9); return kEventConsumed;
    case kStationListButton: ToggleMode(4); return kEventConsumed;
    case kTrainListButton: ToggleMode(1); return kEventConsumed;
    case kBulldozeButton: ToggleMode(13); return kEventConsumed;
    // Any of the modes 14 to 19 counts as open: from 17 the button returns to 0, from 9 it opens
    // 14.
    case kHeightButton: SetMode(IsHeightMode(mMode) ? 0 : 14, -1); return kEventConsumed;
    case kTreesButton: ToggleMode(20); return kEventConsumed;
    case kPaintButton: ToggleMode(21); return kEventConsumed;
    case kOwnCompanyButton:
        OnOwnCompanyPress();
        return kEventConsumed;
    default:
        // Six boxes, so the speed handed on is 0 to 5.
        if (id >= kFirstSpeedBox && id <= kFirstSpeedBox + 5) {
            OnSpeedPress(id - kFirstSpeedBox);
            return kEventConsumed;
        }
        return kEventPassOn;
    }
}

namespace {

// The question stands above the open panel (the game window's panels are in layer 30).
int32_t AskAbovePanels(const char* text)
{
    MessageDialogRequest request;
    request.text = text;
    request.kind = kQuestionKind;
    request.layer = 30;
    return ShowMessageDialog(request);
}

} // namespace

void GameWindow::OnOwnCompanyPress()
{
    // Leads to one of three results: the player's company opens, its open panel closes, or the
    // button is merely put back. A player without a company is first asked whether to found one.
    if (!gptGameSession) {
        SetMode(mMode, -1);
        return;
    }
    const int32_t own = gptGameSession->GetCurrentCompanyId();
    // The test for 0 keeps "no company" from matching an empty record and closing the panel as if
    // it were the player's own.
    if (mMode == 8 && own != 0 && mCompanyId == own) {
        SetMode(0, -1);
        return;
    }
    if (gptGameSession->CanOpenCompanyList()) {
        if (gptGameSession->GetCurrentCompany()) {
            SetMode(8, own);
            return;
        }
        Player* player = gptGameSession->GetCurrentPlayer();
        // The question comes last in the condition, so it is asked only of a player who is able to
        // start a company.
        if (player && player->CanStartCompany() && AskAbovePanels(GetText(3021)) == kDialogButtonFirst) {
            OpenStartCompanyDialog();
            // The dialog may have been closed without founding a company, so this is asked again.
            // The id is read anew too, since own dates from before the founding.
            if (gptGameSession->GetCurrentCompany()) {
                SetMode(8, gptGameSession->GetCurrentCompanyId());
                return;
            }
        }
    }
    // Reached when the guard refuses, the player declines or no company was founded; the mode
    // stays and the button's latch is corrected.
    SetMode(mMode, -1);
}

void GameWindow::OnSpeedPress(int32_t speed)
{
    // The box of the speed in force is set: the new one, or the old one after a refused, bounded
    // or still pending change.
    if (gptGameSession)
        gptGameSession->SetGameSpeed(speed, 1, 1);
    // Read back from the session rather than taken from the pressed box, because the request may
    // not have taken effect.
    SetSpeedBox(CurrentSpeed());
}

int32_t GameWindow::OnClick(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    // Checked before the network pause and the permission, so during the tutorial its own message
    // is the one the player sees.
    if (id == kBuyTrainButton && RefusedByTutorial(id))
        return kEventConsumed;
    switch (id) {
    case kBuyTrainButton:
        // While the network holds the game no train can be bought; the buttons are restored and
        // the click is passed on.
        if (NetworkHeld()) {
            SetMode(mMode, -1);
            return kEventPassOn;
        }
        if (gptGameSession && gptGameSession->CanBuyTrain())
            ShowTrainBuy(0);
        return kEventConsumed;
    case kFileButton:
        FileMenu::Open();
        return kEventConsumed;
    case kLedgerButton:
        LedgerWindow::Open(1);
        return kEventConsumed;
    case 2043:
    case 2044:
        if (gptGameCamera)
            gptGameCamera->RotateQuarter(id == 2043 ? -1 : 1);
        return kEventConsumed;
    case 2045:
    case 2046:
        if (gptGameCamera)
            // "-" (2045) steps out along the zoom ladder (a larger distance), "+" (2046) in.
            gptGameCamera->ZoomStep(id == 2045 ? 1 : -1);
        return kEventConsumed;
    case kLightingToggle:
        // The player's own change, so store is 1 and the setting is written as well as shown.
        SetLightingScheme(mLighting ? 0 : 1, 1);
        return kEventPassOn;
    default:
        return kEventPassOn;
    }
}

int32_t GameWindow::OnViewPress(UIEvent&)
{
    // Tested before anything is picked, so building on a spot where an object stands doesn't also
    // click that object.
    if (IsToolMode(mMode))
        return kEventPassOn;
    Scene* scene = GetWorldScene();
    ModelInstance* picked = scene ? scene->ChoosePickedObject() : nullptr;
    if (!picked || !picked->IsInteractive())
        return kEventPassOn;
    // A picked model need not be a game object. One that isn't has no OnClick to call, and the
    // press is passed on as if nothing had been hit.
    if (auto* object = dynamic_cast<GameObject3D*>(picked)) {
        object->OnClick();
        return kEventConsumed;
    }
    return kEventPassOn;
}
