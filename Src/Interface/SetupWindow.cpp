// The new-game setup screen: its pages with their lists of scenarios, saved games and maps, the
// chosen file's header (title, description, size, seats), the choices of the next game
// (difficulty, opponents, start year) and the roads out of it: a tutorial, a scenario or saved game,
// a new editor map of a chosen size, an editor map from a grayscale picture, the credits, web pages
// and quitting. The sandbox page keeps its options (fixed hour and weather, rules) in the game
// settings; the editor pages switch the editor mode on.
#include "Interface/ScreenWindows.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/DemoWindows.h"
#include "Interface/FrontEndScreens.h"
#include "Interface/HighScores.h"
#include "Interface/InGameWindows.h"
#include "Interface/SettingsWindow.h"
#include "Interface/SetupCommands.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/OpponentTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// SetPage walks this whole list, showing the groups of the new page and hiding the rest. A group
// named in kPages but missing here would never be shown.
constexpr int32_t kGroups[] = {3001, 3002, 3003, 3004, 3005, 3006, 3007, 3008,
                               3009, 3010, 3013, 3014, 3701, 3950};

// One page and the control groups it shows. A 0 in the second place means the page has one group;
// no group has the id 0, so it matches nothing.
struct PageRow {
    int32_t page;
    int32_t groups[2];
};

// Page numbers have gaps (11, 13 and 14 have no row), and SetPage ignores a number that is not
// here. Pages 6 and 12 share group 3007 and differ only in the list put into it.
const PageRow kPages[] = {
    {1, {3001, 0}},    {2, {3002, 0}},  {3, {3003, 3004}}, {4, {3004, 3005}}, {5, {3004, 3006}},
    {6, {3007, 0}},    {7, {3008, 0}},  {8, {3009, 0}},    {9, {3010, 0}},    {10, {3701, 0}},
    {12, {3007, 0}},   {15, {3013, 0}}, {16, {3014, 0}},   {17, {3950, 0}},
};

constexpr int32_t kNotAvailableText = 4003;
constexpr int32_t kEditorNoticeText = 4004;
constexpr int32_t kMoreOpponentsText = 696;
constexpr int32_t kFewerOpponentsText = 697;
constexpr int32_t kNoFileText = 698;
constexpr int32_t kBadPictureText = 3603;
// The sandbox page holds the start year within these two years; scenario pages use the range in
// the file's header instead.
constexpr int32_t kSandboxFirstYear = 1805;
constexpr int32_t kSandboxLastYear = 2100;
constexpr int32_t kSandboxStartYear = 1930;
constexpr int32_t kSeatList = 3304;
constexpr int32_t kThumbnailControl = 3405;
constexpr int32_t kSizeText = 3406;
constexpr int32_t kVersionText = 3107;
constexpr int32_t kHourList = 3718;
constexpr int32_t kWeatherList = 3719;
constexpr int32_t kFirstHourText = 2694;  // "changing", then the 24 hours
constexpr int32_t kHourRows = 25;
constexpr int32_t kFirstWeatherText = 2719; // "changing", then the 9 weather levels
constexpr int32_t kWeatherRows = 10;
constexpr int32_t kComputerSeatFrame = 24;
constexpr int32_t kHumanSeatFrame = 25;
constexpr int32_t kSeatFont = 3;

// The game settings' sandbox options (byte offsets of the block).
constexpr int32_t kFixedHourOnOption = 451;
constexpr int32_t kFixedHourOption = 455;
constexpr int32_t kFixedWeatherOnOption = 459;
constexpr int32_t kFixedWeatherOption = 463;
// Unlike the other two rule options, this one is shown inverted: its check box is ticked while the
// option is 0.
constexpr int32_t kNoBreakdownsOption = 467;
constexpr int32_t kAllLocomotivesOption = 471;
constexpr int32_t kNoCityGrowthOption = 475;

// The pages that show the chosen file's thumbnail and size, and where those go on them.
bool ShowsThumbnail(int32_t page)
{
    return page == 4 || page == 6 || page == 9 || page == 10 || page == 12;
}

// The file list each page shows and the list control it goes into (0: none).
struct PageList {
    int32_t page;
    int32_t kind;
    int32_t control;
};
// Pages 3 and 5 name a list without a control: the files are still gathered and the first one
// chosen, but no list box is filled. Pages 3, 4 and 5 share one kind, so moving between them keeps
// the chosen scenario.
const PageList kPageLists[] = {
    {3, kListScenarios, 0},     {4, kListScenarios, 3403}, {5, kListScenarios, 0},
    {6, kListSavedGames, 3570}, {9, kListEditorMaps, 3560}, {10, kListSandboxMaps, 3717},
    {12, kListSandboxSaves, 3570},
};

const PageList* FindPageList(int32_t page)
{
    for (const PageList& row : kPageLists)
        if (row.page == page)
            return &row;
    return nullptr;
}

// Pages whose files are maps: the scenario pages, the sandbox page and the editor maps.
bool IsMapPage(int32_t page)
{
    return page == 3 || page == 4 || page == 5 || page == 9 || page == 10;
}

// The pages of the map editor: the application runs in its editor mode while they show.
bool IsEditorPage(int32_t page)
{
    return page == 7 || page == 8 || page == 9;
}

// Kept outside the window, so the editor notice appears once per run of the program and not again
// when a new setup window is made.
int32_t gbEditorNoticeShown = 0;

// The list callbacks are plain functions without a pointer to their window, so they find it
// through GetOpen and do nothing when none is open.
void SandboxHourCallback(int32_t index, int32_t)
{
    if (SetupWindow* window = SetupWindow::GetOpen())
        window->ChooseSandboxHour(index);
}

void SandboxWeatherCallback(int32_t index, int32_t)
{
    if (SetupWindow* window = SetupWindow::GetOpen())
        window->ChooseSandboxWeather(index);
}

// The row's value, not its index, is passed on, because RefreshScenarioOptions stores the seat
// number there. Optional seats can be skipped, so row 1 may stand for seat 3.
void SeatRowCallback(int32_t, int32_t value, float x, float y, float width, float height, int32_t selected)
{
    if (SetupWindow* window = SetupWindow::GetOpen())
        window->DrawSeatRow(value, x, y, width, height, selected);
}

// Fills a list with consecutive texts and selects the row.
void FillTextList(ListBox* list, int32_t firstText, int32_t rows, int32_t selected)
{
    if (!list)
        return;
    list->RemoveAll();
    for (int32_t row = 0; row < rows; ++row) {
        ListItem item;
        item.text = const_cast<char*>(GetText(firstText + row));
        item.value = row;
        list->AddItem(item);
    }
    // The counter is raised just around the selection made by the program and lowered again by the
    // same amount, so nested uses stay balanced.
    ++giUiSoundSuppress;
    // A stored setting can lie outside the list, so the row is clamped: with 25 rows, a request
    // for row 31 selects row 24.
    list->Select(std::clamp(selected, 0, rows - 1), 0, 0);
    --giUiSoundSuppress;
}

// The row of a fixed-value list: 0 when the value is not fixed, else the value + 1.
int32_t FixedRow(int32_t onOption, int32_t valueOption)
{
    // The reverse of StoreFixedRow. With the switch on and a stored value of 4 the result is row
    // 5; with the switch off it is row 0, whatever value is still stored.
    GameHost& host = GetGameHost();
    return host.ReadGameOption(onOption) ? host.ReadGameOption(valueOption) + 1 : 0;
}

void PostScreen(int32_t screen)
{
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, screen, 0, 0);
}

void Refuse(int32_t text)
{
    ShowMessageDialog(GetText(text), kDialogOk);
}

void SetKind(int32_t kind)
{
    if (gptGameSetup)
        gptGameSetup->SetGameKind(kind);
}

} // namespace

// Set by the constructor and cleared by the destructor; the list callbacks reach the window
// through it.
SetupWindow* SetupWindow::openWindow = nullptr;

// The order matters: the layout comes first because the later steps look up its controls, then the
// fresh setup, then the page, whose file selection writes into that setup.
SetupWindow::SetupWindow() : Window("Setup.win")
{
    openWindow = this;
    // The program cannot go on without its setup screen: a missing layout ends it naming the file.
    if (gptPackSystem)
        LoadLayout(0.0f, 0.0f, "Setup.win");
    SetSyncRandomSeed(GetFreeRandom(100, 500000) + int32_t(GetTickMs()));
    if (gptPackSystem) {
        // The window holds these two resources until its destructor gives them back to the pack
        // system; DrawSeatRow checks both for null before using them.
        mSeatBag = gptPackSystem->GetImageBag("Setup_New_Game_Buttons.imb");
        mSeatFont = gptPackSystem->GetFont(kSeatFont);
    }
    // One 32-bit pixel per cell of a square picture. The window owns the buffer, SelectMap clears
    // and refills it, and the destructor releases it.
    mThumbnail = static_cast<uint32_t*>(AllocateMemory(int32_t(sizeof(uint32_t)) * kThumbnailSide * kThumbnailSide));
    // Every visit to the setup screen starts from a fresh setup (of difficulty 1).
    if (gptGameSetup) {
        // This must come before SetPage: a page with files selects the first one and writes its
        // name, title and options into the setup, which a later reset would wipe out.
        gptGameSetup->Reset();
        mStartYear = gptGameSetup->GetStartYear();
    }
    RefreshScenarioOptions();
    RefreshSandboxOptions();
    SetPage(giSetupPendingPage > 0 ? giSetupPendingPage : 1);
    // The requested page counts for one visit. Once used it is set to -1, so the next setup window
    // opens on page 1 unless another page is asked for.
    giSetupPendingPage = -1;
    // The static_cast makes the compiler check the function's signature before the pointer travels
    // as a plain integer, where a mismatch would go unnoticed. The two selection callbacks below
    // are installed after the first fill of their lists.
    SendControl(kListSetRowDrawCallback, kSeatList,
                reinterpret_cast<intptr_t>(static_cast<ListRowDrawCallback>(&SeatRowCallback)), 0, 0);
    SendControl(kListSetSelectionCallback, kHourList,
                reinterpret_cast<intptr_t>(static_cast<ListSelectionCallback>(&SandboxHourCallback)), 0, 0);
    SendControl(kListSetSelectionCallback, kWeatherList,
                reinterpret_cast<intptr_t>(static_cast<ListSelectionCallback>(&SandboxWeatherCallback)), 0, 0);
    // The end of the last campaign scenario recorded its result: the table shows it highlighted.
    if (gbCampaignFinished) {
        // Cleared before the table is shown, so the next visit to the setup screen does not show
        // it again.
        gbCampaignFinished = 0;
        HighScores::SetHighlighted(true);
        // The depth is checked first, so a level is taken off the busy cursor only when there is
        // one.
        if (gptMouseCursor && gptMouseCursor->GetBusyDepth() > 0)
            gptMouseCursor->PopBusy();
        HighScores::Show(-1, 0, 1);
    }
    if (!IsEnglish())
        SetLanguageFonts();
    // The demo start window shows over the first setup screen of a run, once the screen is shown.
    mDemoStartPending = 1;
}

void SetupWindow::RunPendingDemoStart()
{
    // Cleared before the screen runs, so an idle tick that arrives meanwhile cannot start it a
    // second time.
    mDemoStartPending = 0;
    // Without the busy cursor.
    const bool busy = gptMouseCursor && gptMouseCursor->GetBusyDepth() > 0;
    // One busy level is taken off for the length of the screen and put back afterwards, leaving
    // the depth as the caller had it.
    if (busy)
        gptMouseCursor->PopBusy();
    RunDemoStartScreen();
    if (busy)
        gptMouseCursor->PushBusy();
}

SetupWindow::~SetupWindow()
{
    if (gptPackSystem) {
        if (mSeatBag)
            gptPackSystem->ReleaseResource(mSeatBag);
        if (mSeatFont)
            gptPackSystem->ReleaseResource(mSeatFont);
    }
    mSeatBag = nullptr;
    mSeatFont = nullptr;
    ReleaseMemory(mThumbnail);
    mThumbnail = nullptr;
    // Cleared only if it still points here, so destroying an older window does not unregister a
    // newer one.
    if (openWindow == this)
        openWindow = nullptr;
}

// The languages with longer words take smaller fonts on the buttons of the play and tutorial
// pages, the sandbox rules' first check box (its label on two lines) and the description.
void SetupWindow::SetLanguageFonts()
{
    for (int32_t id = 3200; id <= 3206; ++id)
        SendControl(kCommandSetFont, id, 10, 0, 0);
    for (int32_t id = 3951; id <= 3953; ++id)
        SendControl(kCommandSetFont, id, 10, 0, 0);
    SendControl(kCommandSetFont, 3720, 1, 0, 0);
    if (auto* box = dynamic_cast<CheckBox*>(FindControl(3720))) {
        // This shift is relative to the loaded layout, so the method may run only once per window;
        // a second call would move the label up again. The constructor makes the one call, after
        // loading the layout.
        box->fields.labelY -= 0.008333334f;
        box->fields.labelHeight = 0.058333f;
    }
    if (giInterfaceLanguage == 2)
        SendControl(kCommandSetFont, 3551, 11, 0, 0);
    SendControl(kCommandSetFont, 3404, 1, 0, 0);
}

// Switches the window to a page: first its control groups, then the editor mode and the flags of
// the game setup, and last the page's file list, which selects a file and so refreshes the
// options.
void SetupWindow::SetPage(int32_t page)
{
    const PageRow* row = nullptr;
    for (const PageRow& candidate : kPages)
        if (candidate.page == page)
            row = &candidate;
    // An unknown page number changes nothing; the current page stays up.
    if (!row)
        return;
    // Set before the list is built, because SelectMap asks for the current page when it decides
    // which start year to keep.
    mPage = page;
    for (int32_t group : kGroups) {
        const bool shown = group == row->groups[0] || group == row->groups[1];
        SendControl(shown ? kCommandSetGroupBits : kCommandClearGroupBits, group, 3, 0, 0);
    }
    // Written on every change of page, so leaving the editor pages also switches the editor mode
    // off.
    GetGameHost().SetEditorMode(IsEditorPage(page) ? 1 : 0);
    if (page == 1) {
        std::string version = GetGameHost().GetVersionText();
        while (!version.empty() && version.back() == ' ')
            version.pop_back();
        SetControlText(kVersionText, version.c_str());
    }
    // The thumbnail and the size text show on the pages of a list with pictures.
    const bool thumbnail = ShowsThumbnail(page);
    const bool near = page == 4 || page == 10;
    // Both controls get the same treatment and the same position. Pages 4 and 10 use one place,
    // the other thumbnail pages a slightly higher one further left.
    for (int32_t id : {kThumbnailControl, kSizeText}) {
        SendControl(thumbnail ? kCommandSetState : kCommandClearState, id, 3, 0, 0);
        if (thumbnail)
            SendControlRect(kCommandSetPosition, id, near ? 0.323125f : 0.30875f, near ? 0.693333f : 0.680833f);
    }
    // Pages 6, 9 and 12 open files that already exist (saved games, editor maps, sandbox saves),
    // so they do not count as a new game. Start hands the same value to the setup again.
    mNewGame = page == 6 || page == 9 || page == 12 ? 0 : 1;
    if (gptGameSetup)
        gptGameSetup->SetNewGame(mNewGame);
    GetGameHost().SetFileKind(IsMapPage(page) ? 1 : 0);
    // Going back to page 2 drops the chosen file, so a later Start is refused until a list has
    // selected one again.
    if (page == 2)
        SelectMap(nullptr, nullptr, true);
    const PageList* list = FindPageList(page);
    // A page without files passes kind 0, which empties the list. Returning to a file page then
    // builds its list anew instead of reusing the old one.
    BuildList(list ? list->kind : 0);
    if (list && list->control)
        FillFileList(list->control);
    if (page == 3)
        RefreshScenarioOptions();
    if (page == 4) {
        // Buttons 3300 and 3301 latch with state bit 0x20. Pages 4 and 5 each set their own button
        // and release the other, so the two never look pressed together; HandleEvent reads the
        // same bit.
        SendControl(kCommandSetState, 3300, 0x20, 0, 0);
        SendControl(kCommandClearState, 3301, 0x20, 0, 0);
    } else if (page == 5) {
        SendControl(kCommandSetState, 3301, 0x20, 0, 0);
        SendControl(kCommandClearState, 3300, 0x20, 0, 0);
    }
}

void SetupWindow::BuildList(int32_t kind)
{
    // With the same kind the list and the chosen file stay as they are, along with the opponents
    // and year the player has set.
    if (kind == mListKind)
        return;
    // The kind must be stored before SelectMap runs, because SelectMap passes mListKind on when it
    // reads the file's header.
    mListKind = kind;
    mList = kind ? BuildSavedGameList(kind) : std::vector<SavedGameListEntry>{};
    if (!mList.empty())
        SelectMap(mList[0].fileName.c_str(), mList[0].displayName.c_str(), true);
    else
        SelectMap(nullptr, nullptr, true);
}

void SetupWindow::FillFileList(int32_t listControl)
{
    ListBox* list = dynamic_cast<ListBox*>(FindControl(listControl));
    if (!list)
        return;
    // Stays -1 when no file is chosen or no name matches. The loop does not stop at a match, so of
    // two equal display names the later row is marked.
    int32_t chosen = -1;
    for (size_t n = 0; n < mList.size(); ++n)
        if (mFileChosen && strcasecmp(mList[n].displayName.c_str(), mTitle.c_str()) == 0)
            chosen = int32_t(n);
    FillSavedGameListBox(*list, mList, chosen);
}

void SetupWindow::SetControlText(int32_t id, const char* text)
{
    if (EditField* field = dynamic_cast<EditField*>(FindControl(id)))
        field->SetText(text ? text : "");
}

// Makes a file the chosen one, or none when the name is null or empty. It clears what the previous
// file left, reads the new header, takes the start year and opponent limits from it and refreshes
// the controls. With force the work is done even if the choice is unchanged.
void SetupWindow::SelectMap(const char* fileName, const char* displayName, bool force)
{
    if (fileName && *fileName) {
        // Selecting the chosen row again returns here, so it does not reset the opponents and the
        // year the player has already set.
        if (!force && mFileChosen && strcasecmp(mFileName.c_str(), fileName) == 0)
            return;
        mFileChosen = 1;
        mFileName.assign(fileName, strnlen(fileName, 50));
        // A null display name gives an empty title, and at most 50 characters are kept.
        mTitle.assign(displayName ? displayName : "", displayName ? strnlen(displayName, 50) : 0);
    } else {
        if (!force && !mFileChosen)
            return;
        mFileChosen = 0;
        mFileName.clear();
        mTitle.clear();
    }
    // Everything derived from the old file is cleared before the new one is read. If reading
    // fails, the zeroed header yields no seats and an empty description, and the limits of 0 let
    // no opponent be added.
    mHeaderValid = 0;
    mLowestAi = mHighestAi = 0;
    std::memset(&mHeader, 0, sizeof mHeader);
    if (mThumbnail)
        std::memset(mThumbnail, 0, sizeof(uint32_t) * kThumbnailSide * kThumbnailSide);
    // With no file the texts and the picture are blanked and the setup is not told. It may still
    // hold an earlier file name, which is why Start tests mFileChosen and not the setup.
    if (!mFileChosen) {
        for (int32_t id : {3317, 3711, 3404, 3406})
            SetControlText(id, "");
        ShowThumbnail();
        RefreshScenarioOptions();
        return;
    }
    if (gptGameSetup) {
        gptGameSetup->SetFileName(mFileName.c_str());
        gptGameSetup->SetTitle(mTitle.c_str());
        gptGameSetup->SetHumanPlayers(mHumanCount);
    }
    if (ReadListedGameHeader(mListKind, mFileName.c_str(), mHeader, mThumbnail) && mHeader.valid) {
        mHeaderValid = 1;
        // CopyFromScenario brings the file's own start year into the setup. The sandbox page keeps
        // the player's year instead: with 1950 set, choosing a map that starts in 1900 leaves 1950
        // in both the window and the setup.
        const int32_t pageYear = mStartYear;
        if (gptGameSetup) {
            gptGameSetup->CopyFromScenario(mHeader, false);
            mStartYear = gptGameSetup->GetStartYear();
            if (mPage == 10) {
                mStartYear = pageYear;
                gptGameSetup->SetStartYear(mStartYear);
            }
        } else {
            mStartYear = mHeader.startYear & 0xFFFF;
        }
        // Header limits are made consistent: a negative minimum becomes 0 and a maximum below the
        // minimum is raised to it, so 3 and 1 give 3 to 3. The count then starts at the lowest
        // allowed.
        const int32_t lowest = mHeader.minimumOpponents, highest = mHeader.maximumOpponents;
        mLowestAi = std::max(0, lowest);
        mHighestAi = std::max(mLowestAi, highest);
        mAiCount = mLowestAi;
    }
    char line[256];
    std::snprintf(line, sizeof line, "%d", mStartYear);
    SetControlText(3407, line);
    SetControlText(3317, mTitle.c_str());
    SetControlText(3711, mTitle.c_str());
    // One byte longer than the header's field and zeroed, so the text ends properly even when the
    // description fills the field without a terminator.
    char description[sizeof mHeader.description + 1] = {};
    std::memcpy(description, mHeader.description, sizeof mHeader.description);
    SetControlText(3404, description);
    SetControlText(3406, MapSizeText(mHeader).c_str());
    ShowThumbnail();
    // Runs last, because it builds the seats from the header and opponent count set above.
    RefreshScenarioOptions();
}

// The picture control shows the thumbnail buffer: the chosen file's picture, or clear pixels when
// there is none.
void SetupWindow::ShowThumbnail()
{
    if (auto* picture = dynamic_cast<ImageControl*>(FindControl(kThumbnailControl)); picture && mThumbnail)
        picture->SetBitmap(mThumbnail, kThumbnailSide, kThumbnailSide);
}

void SetupWindow::RefreshSandboxOptions()
{
    // Filling the lists selects rows, which can call the list callbacks. While this is set
    // ChooseSandboxHour and ChooseSandboxWeather return at once, so a refresh does not write and
    // save the settings it is showing.
    mRefreshing = 1;
    SetControlText(3711, mTitle.c_str());
    char line[16];
    std::snprintf(line, sizeof line, "%d", mStartYear);
    SetControlText(3716, line);
    FillTextList(dynamic_cast<ListBox*>(FindControl(kHourList)), kFirstHourText, kHourRows,
                 FixedRow(kFixedHourOnOption, kFixedHourOption));
    FillTextList(dynamic_cast<ListBox*>(FindControl(kWeatherList)), kFirstWeatherText, kWeatherRows,
                 FixedRow(kFixedWeatherOnOption, kFixedWeatherOption));
    GameHost& host = GetGameHost();
    SendControl(kCheckBoxSetChecked, 3720, host.ReadGameOption(kAllLocomotivesOption) ? 1 : 0, 0, 0);
    SendControl(kCheckBoxSetChecked, 3721, host.ReadGameOption(kNoCityGrowthOption) ? 1 : 0, 0, 0);
    // Inverted against its option: the box is ticked when the option is 0.
    SendControl(kCheckBoxSetChecked, 3722, host.ReadGameOption(kNoBreakdownsOption) ? 0 : 1, 0, 0);
    mRefreshing = 0;
}

namespace {

// Row 0 of a fixed-value list leaves the value changing; row n fixes it at n - 1.
void StoreFixedRow(int32_t row, int32_t onOption, int32_t valueOption)
{
    GameHost& host = GetGameHost();
    // Row 13 sets the switch to 1 and stores 12. Row 0 clears the switch only and leaves the old
    // value stored, which FixedRow then ignores.
    host.WriteGameOption(onOption, row > 0 ? 1 : 0);
    if (row > 0)
        host.WriteGameOption(valueOption, row - 1);
    host.SaveSettings(1);
}

void ToggleOption(int32_t option)
{
    GameHost& host = GetGameHost();
    // The stored option is flipped without looking at the box's tick. That works for the inverted
    // box as well, but it relies on RefreshSandboxOptions having brought box and option into step
    // beforehand.
    host.WriteGameOption(option, host.ReadGameOption(option) ? 0 : 1);
    host.SaveSettings(0);
}

} // namespace

void SetupWindow::ChooseSandboxHour(int32_t row)
{
    if (row < 0 || row >= kHourRows || mRefreshing)
        return;
    StoreFixedRow(row, kFixedHourOnOption, kFixedHourOption);
}

void SetupWindow::ChooseSandboxWeather(int32_t row)
{
    if (row < 0 || row >= kWeatherRows || mRefreshing)
        return;
    StoreFixedRow(row, kFixedWeatherOnOption, kFixedWeatherOption);
}

void SetupWindow::DrawSeatRow(int32_t seat, float x, float y, float width, float height, int32_t selected)
{
    // The seat comes from a list item's value and indexes the header's table below, so it is
    // checked against the table's size first.
    if (seat < 0 || seat >= kHeaderSeatCount)
        return;
    if (mSeatBag) {
        // Seats numbered below the human count get the human picture: with one human, seat 0 gets
        // frame 25 and the others frame 24.
        if (const ImageFrame* frame = mSeatBag->GetFrame(seat < mHumanCount ? kHumanSeatFrame : kComputerSeatFrame)) {
            FrameDrawRequest request;
            request.x = x + 0.005f;
            request.y = y + 0.008f;
            frame->Draw(request);
        }
    }
    // A seat whose opponent is unknown or has no name text keeps its picture but gets no text.
    const OpponentRow* opponent = GetOpponentRow(mHeader.seats[seat].opponentRow);
    if (!mSeatFont || !opponent || !opponent->nameText)
        return;
    const auto* list = dynamic_cast<const ListBox*>(FindControl(kSeatList));
    // Without a list control the text is opaque white. A selection colour of 0 counts as not set,
    // so a selected row then keeps the list's normal colour.
    uint32_t colour = list ? list->record.colour : 0xFFFFFFFFu;
    if (selected && list && list->fields.selectionColour)
        colour = list->fields.selectionColour;
    // The text starts 0.018 to the right to leave room for the seat picture, and its width shrinks
    // by the same amount so that it still ends at the row's edge.
    mSeatFont->DrawText(GetText(opponent->nameText), x + 0.018f, y, width - 0.018f, height, colour, kAlignLeft, kAlignTop,
                        0, 1.0f);
}

// Brings the scenario controls, the setup's difficulty and the seats into line with the window's
// fields. Code that changes the opponent count or the difficulty calls this afterwards instead of
// touching the controls itself.
void SetupWindow::RefreshScenarioOptions()
{
    char line[16];
    // The clamp affects only the number shown; mAiCount itself is not changed.
    std::snprintf(line, sizeof line, "%d", std::clamp(mAiCount, 0, 9));
    SetControlText(3315, line);
    SetControlText(3316, "");
    SetControlText(3317, mTitle.c_str());
    std::snprintf(line, sizeof line, "%d", mStartYear);
    SetControlText(3407, line);
    // The five buttons act as one choice: the one at 3305 plus the difficulty is latched and the
    // others are released.
    for (int32_t button = 3305; button <= 3309; ++button)
        SendControl(button - 3305 == mDifficulty ? kCommandSetState : kCommandClearState, button, 0x20, 0, 0);
    if (gptGameSetup)
        gptGameSetup->SetDifficulty(mDifficulty);

    // The seat rows: the seats the chosen map opens for this many players, each named after its
    // opponent. Without a chosen map the setup keeps its own seats (the tutorials' and new maps').
    const std::vector<SeatRow> rows = BuildSeatList(mHeader, mHumanCount, mAiCount, mSeatState);
    if (gptGameSetup && mHeaderValid) {
        gptGameSetup->SetComputerOpponents(mAiCount);
        // All seats are written, including the closed ones with 0, so seats opened for an earlier
        // map or a higher count are closed again. With one human and two computers, seat 0 gets 1,
        // and if seats 3 and 5 are opened they get 103 and 105.
        for (int32_t seat = 0; seat < kHeaderSeatCount; ++seat)
            gptGameSetup->SetSeatValue(seat, mSeatState[seat]);
    }
    ListBox* list = dynamic_cast<ListBox*>(FindControl(kSeatList));
    if (!list)
        return;
    // Rebuilding the list loses its selection, so the row is remembered here and selected again at
    // the end, provided it still exists.
    const int32_t selected = list->GetSelected();
    list->RemoveAll();
    for (const SeatRow& row : rows) {
        const OpponentRow* opponent = GetOpponentRow(mHeader.seats[row.seat].opponentRow);
        ListItem item;
        item.text = const_cast<char*>(opponent && opponent->nameText ? GetText(opponent->nameText) : "");
        item.value = row.seat;
        list->AddItem(item);
    }
    if (selected >= 0 && selected < mHumanCount + mAiCount && selected < list->GetItemCount())
        list->Select(selected, 0, 0);
}

void SetupWindow::StepAiCount(int32_t step)
{
    // This tests whether the limit is already reached, not where the step would land, so it suits
    // the steps of 1 and -1 that HandleEvent passes. A refused step shows a message and leaves the
    // count alone.
    if (step > 0 && mAiCount >= mHighestAi) {
        Refuse(kMoreOpponentsText);
        return;
    }
    if (step < 0 && mAiCount <= mLowestAi) {
        Refuse(kFewerOpponentsText);
        return;
    }
    mAiCount += step;
    RefreshScenarioOptions();
}

void SetupWindow::StepStartYear(int32_t step)
{
    mStartYear += step;
    if (mPage == 10) {
        // The year stops at the ends of the range: 2098 plus 5 gives 2100, not 2103.
        mStartYear = std::clamp(mStartYear, kSandboxFirstYear, kSandboxLastYear);
    } else if (mHeaderValid) {
        const int32_t first = mHeader.firstYear, last = mHeader.lastYear;
        // std::clamp requires the lower bound not to exceed the upper one, so a header with
        // reversed years is not applied.
        if (first <= last)
            mStartYear = std::clamp(mStartYear, first, last);
    }
    if (gptGameSetup)
        gptGameSetup->SetStartYear(mStartYear);
    if (mPage == 10)
        RefreshSandboxOptions();
    else
        RefreshScenarioOptions();
}

// Hands the window's choices to the game setup and posts the switch to the next screen. The
// control's id tells the cases apart: 3318 and 3713 start a scenario (kind 5), 3713 as a sandbox
// game; the other ids open an existing file (kind 3).
void SetupWindow::Start(int32_t control)
{
    if (!mFileChosen) {
        Refuse(kNoFileText);
        return;
    }
    const bool scenario = control == 3318 || control == 3713;
    if (gptGameSetup) {
        GameSetup& setup = *gptGameSetup;
        setup.SetGameKind(scenario ? 5 : 3);
        setup.SetSandbox(control == 3713);
        setup.SetFileName(mFileName.c_str());
        setup.SetTitle(mTitle.c_str());
        setup.SetStartYear(mStartYear);
        setup.SetDifficulty(mDifficulty);
        setup.SetHumanPlayers(mHumanCount);
        setup.SetComputerOpponents(mAiCount);
        setup.SetNewGame(mNewGame);
        // A campaign's start file carries its position, results and difficulty into the setup.
        if (mHeaderValid && mHeader.campaignScenario && mHeader.scenarioStart) {
            setup.SetCampaign(1);
            setup.SetCampaignPosition(mHeader.campaignPosition);
            std::memcpy(setup.CampaignResults(), mHeader.campaignResults, sizeof mHeader.campaignResults);
            // Comes after the general SetDifficulty above on purpose: in a campaign the file's
            // difficulty replaces the one chosen in the window. This branch then goes to screen 7
            // and returns, so screen 1 is not posted as well.
            setup.SetDifficulty(mHeader.difficulty);
            PostScreen(7);
            return;
        }
    }
    PostScreen(1);
}

void SetupWindow::StartFromGrayscaleMap()
{
    const std::string file = ChooseGrayscaleMap();
    // An empty name means no picture was chosen. The setup is changed only after this test and the
    // picture check, so cancelling or a refused file leaves it as it was.
    if (file.empty())
        return;
    if (!IsTrueColourTga(file.c_str())) {
        Refuse(kBadPictureText);
        return;
    }
    if (gptGameSetup)
        gptGameSetup->SetFileName(file.c_str());
    SetKind(2);
    PostScreen(1);
}

int32_t SetupWindow::PreviewEvent(UIEvent& event)
{
    // Idle ticks reach the windows only through their preview.
    if (event.code == kEventIdle && mDemoStartPending)
        RunPendingDemoStart();
    return kEventPassOn;
}

// Handles three kinds of event in turn: selections in the file lists, presses on check boxes and
// list rows, and button clicks. Anything it does not know is passed on, including selections in
// other lists.
int32_t SetupWindow::HandleEvent(UIEvent& event)
{
    if (event.code == kEventListSelectionChanged) {
        const int32_t list = event.id, row = int32_t(event.value);
        if (list != 3403 && list != 3560 && list != 3570 && list != 3717)
            return kEventPassOn;
        // A row outside the list selects nothing, yet the event still counts as handled. Passing
        // false keeps the player's options when the same file is selected again.
        if (row >= 0 && row < int32_t(mList.size()))
            SelectMap(mList[size_t(row)].fileName.c_str(), mList[size_t(row)].displayName.c_str(), false);
        return kEventConsumed;
    }
    // A check box's press carries its id and, as its value, whether it is ticked now.
    if (event.code == kEventControlPressed) {
        // The check boxes are matched by the event's own id; the presses and clicks further down
        // go by the id that SourceControlId returns.
        switch (event.id) {
        case 3720: ToggleOption(kAllLocomotivesOption); return kEventConsumed;
        case 3721: ToggleOption(kNoCityGrowthOption); return kEventConsumed;
        case 3722: ToggleOption(kNoBreakdownsOption); return kEventConsumed;
        default: break;
        }
    }
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed) {
        switch (id) {
        case 3560: case 3570: // a press on a row of the editor maps or the saved games
            Start(id);
            return kEventConsumed;
        case 3403:
            // Page 3 uses the same list kind as page 4, so the scenario just picked stays chosen.
            SetPage(3);
            return kEventConsumed;
        default:
            return kEventPassOn;
        }
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    switch (id) {
    case 3318: case 3561: case 3571: case 3713: Start(id); return kEventConsumed;
    case 3012: case 3206: case 3953: SetPage(1); return kEventConsumed;
    case 3101: case 3319: case 3572: case 3712: case 3904: SetPage(2); return kEventConsumed;
    case 3202: case 3400: case 3510: SetPage(3); return kEventConsumed;
    case 3300:
    case 3301: {
        const Control* button = FindControl(id);
        // The latch bit decides the direction: a set bit opens the button's page (4 or 5), a clear
        // one returns to page 3.
        const bool latched = button && (button->GetState() & 0x20);
        SetPage(latched ? (id == 3300 ? 4 : 5) : 3);
        return kEventConsumed;
    }
    case 3203: SetPage(6); return kEventConsumed;
    case 3103:
        if (!gbEditorNoticeShown) {
            gbEditorNoticeShown = 1;
            Refuse(kEditorNoticeText);
        }
        SetPage(7);
        return kEventConsumed;
    case 3552: case 3562: SetPage(7); return kEventConsumed;
    case 3530: SetKind(4); SetPage(8); return kEventConsumed;
    case 3531: SetKind(3); SetPage(9); return kEventConsumed;
    case 3204:
        SetPage(10);
        // Entering from the menu restarts the year at 1930. Choosing other maps on the page
        // afterwards keeps the player's year, because SelectMap restores it there.
        mStartYear = kSandboxStartYear;
        if (gptGameSetup)
            gptGameSetup->SetStartYear(mStartYear);
        RefreshSandboxOptions();
        return kEventConsumed;
    case 3205: SetPage(12); return kEventConsumed;
    case 3009: case 3016: case 3532: SetPage(15); return kEventConsumed;
    case 3011: SetPage(16); return kEventConsumed;
    case 3100: SetPage(17); return kEventConsumed;
    case 3102: case 3200: case 3201: Refuse(kNotAvailableText); return kEventConsumed;
    case 3104: HighScores::Show(-1, 0, 0); return kEventConsumed;
    case 3105: PostScreen(6); return kEventConsumed;
    case 3106:
        if (gptInputManager)
            gptInputManager->PostEvent(kEventQuit, 0, 0, 0, 0);
        return kEventConsumed;
    case 3108:
        if (!IsSettingsWindowOpen())
            OpenSettingsWindow();
        return kEventConsumed;
    case 3010: OpenDocument("readme.rtf"); return kEventConsumed;
    // The three buttons map to consecutive texts holding the addresses: 3013 to text 3066, 3014 to
    // 3067 and 3015 to 3068.
    case 3013: case 3014: case 3015: OpenWebPage(GetText(3066 + id - 3013)); return kEventConsumed;
    case 3302: StepAiCount(1); return kEventConsumed;
    case 3303: StepAiCount(-1); return kEventConsumed;
    case 3305: case 3306: case 3307: case 3308: case 3309:
        mDifficulty = id - 3305;
        RefreshScenarioOptions();
        return kEventConsumed;
    case 3401: StepStartYear(5); return kEventConsumed;
    case 3402: StepStartYear(-5); return kEventConsumed;
    case 3714: StepStartYear(5); return kEventConsumed;
    case 3715: StepStartYear(-5); return kEventConsumed;
    case 3540: {
        int32_t width = 0, height = 0;
        // The dialog fills in both sizes even when it is cancelled, so its return value, not the
        // sizes, decides whether a new map is started.
        if (RunMapSizeDialog(width, height)) {
            SetNewEditorMapSize(width, height);
            SetKind(4);
            PostScreen(1);
        }
        return kEventConsumed;
    }
    case 3551: StartFromGrayscaleMap(); return kEventConsumed;
    // This button and the next start a game without a file from a list, so they set the kind
    // directly and bypass Start, which would refuse.
    case 3951: SetKind(1); PostScreen(1); return kEventConsumed;
    case 3952: SetKind(7); PostScreen(1); return kEventConsumed;
    case 3901: case 3902: case 3903:
        mDifficulty = id - 3901;
        PostScreen(7);
        return kEventConsumed;
    default:
        return kEventPassOn;
    }
}
