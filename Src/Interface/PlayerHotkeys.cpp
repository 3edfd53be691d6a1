/*
 * Holds the player's hotkey commands and the table that ties each one to its default key.
 * AddPlayerHotkeyActions hands the table to Hotkeys, which then has the handlers to call; they
 * take no arguments and reach the game through its global objects, so each checks the ones it
 * needs and quietly does nothing when they are missing. Most panel commands end in the game
 * window's SetMode. Hints look up the key text of an action by its name, so they show the key that
 * Hotkeys reports and not the table's default. Only Chat returns anything but 0.
 */
#include "Interface/PlayerHotkeys.h"

#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/InGameWindows.h"
#include "Network/GameMessage.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrackDB.h"
#include "Rail/TrainDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"
#include "World/MessageTicker.h"
#include "World/WorldMap.h"

#include <cstring>
#include <strings.h>

namespace {

using Hotkeys::kCtrl;
using Hotkeys::kShift;

constexpr int32_t kHintKind = 4;
constexpr int32_t kSpeedSound = 44;
constexpr int32_t kUndoTrackButton = 39000;
constexpr int32_t kChatMessage = 1;

// The game window's modes the commands open.
enum : int32_t {
    kModeTrainList = 1,
    kModeTrainDetail = 2,
    kModeStationList = 4,
    kModeStationDetail = 5,
    kModeStationPlace = 6,
    kModeCompanyList = 7,
    kModeCompanyDetail = 8,
    kModeOverview = 9,
    kModeStock = 11,
    kModeTrackLay = 12,
};

// These two flags record that the question was shown, whatever the answer, so each is asked once
// until ResetEditorSwitchQuestions clears them.
bool gLeaveEditorAsked = false;
bool gEnterEditorAsked = false;

bool SinglePlayer()
{
    // A count of 0 passes as single player too.
    return CountHumanPlayers() <= 1;
}

bool NoModalWindow()
{
    // Without a window manager no modal window can be open, so the answer is true.
    return !gptWindowManager || gptWindowManager->GetModalDepth() <= 0;
}

void SetMode(int32_t mode, int32_t argument)
{
    if (gptGameWindow)
        gptGameWindow->SetMode(mode, argument);
}

void Hint(const char* text)
{
    if (gptMessageTicker)
        gptMessageTicker->Post(text, kHintKind, 0, 0);
}

// The key text of the action named by the text (%1 = `value`); false when no action has that name.
bool KeyTextOfAction(int32_t nameText, const char* value, char (&keyText)[128])
{
    // Hotkeys finds the action by its finished name, so the text is filled in first; for a
    // bookmark the name includes its number.
    char name[256];
    FormatText(name, int32_t(sizeof name), GetText(nameText), value);
    return Hotkeys::GetKeyText(name, keyText) != 0;
}

// The hint of the text with %1 = the key text of the action named by `nameText`, when it exists.
void HintWithKey(int32_t nameText, int32_t hintText, const char* value = nullptr)
{
    char keyText[128];
    // Without a key text the hint would have nothing to tell, so none is posted.
    if (!KeyTextOfAction(nameText, value, keyText))
        return;
    char hint[512];
    FormatText(hint, int32_t(sizeof hint), GetText(hintText), keyText);
    Hint(hint);
}

// --- Panels of the game window

int32_t OpenPanel(int32_t mode, int32_t (GameSession::*allowed)())
{
    if (!gptGameWindow)
        return 0;
    // A null `allowed` means the panel has no condition. With a condition, a missing session
    // counts as a refusal.
    if (allowed && !(gptGameSession && (gptGameSession->*allowed)()))
        return 0;
    SetMode(mode, -1);
    return 0;
}

int32_t TrainList() { return OpenPanel(kModeTrainList, nullptr); }
int32_t StationList() { return OpenPanel(kModeStationList, nullptr); }
int32_t CompanyList() { return OpenPanel(kModeCompanyList, &GameSession::CanOpenCompanyList); }
int32_t StockMarket() { return OpenPanel(kModeStock, &GameSession::CanTradeStock); }
int32_t TrackLaying() { return OpenPanel(kModeTrackLay, &GameSession::CanLayTrack); }
int32_t StationPlacing() { return OpenPanel(kModeStationPlace, &GameSession::CanBuildStation); }

int32_t BuyTrain()
{
    if (gptGameWindow && gptGameSession && gptGameSession->CanBuyTrain())
        ShowTrainBuy(0);
    return 0;
}

int32_t OwnCompany()
{
    if (!gptGameWindow || !gptGameSession)
        return 0;
    // Having no company is explained to the player, while a refusal by CanOpenCompanyList below
    // stays silent.
    if (!gptGameSession->GetCurrentCompany()) {
        ShowMessageDialog(GetText(368), kDialogOk);
        return 0;
    }
    if (gptGameSession->CanOpenCompanyList())
        SetMode(kModeCompanyDetail, gptGameSession->GetCurrentCompanyId());
    return 0;
}

// The record the game window shows in a detail mode, 0 in another mode.
int32_t ShownRecord(int32_t mode)
{
    return gptGameWindow && gptGameWindow->GetMode() == mode ? gptGameWindow->GetModeArgument() : 0;
}

int32_t TrainDetail()
{
    if (!gptGameWindow || !gptGameSession)
        return 0;
    // Keeps the train already shown if it still exists; otherwise falls back to one of the
    // player's company. The id is looked up again before the panel opens, so a company without a
    // usable train opens nothing.
    int32_t train = ShownRecord(kModeTrainDetail);
    if (!(gpdTrainDB && gpdTrainDB->GetTrain(train))) {
        Company* company = gptGameSession->GetCurrentCompany();
        train = company ? company->GetNthTrainId(1) : 0;
    }
    if (gpdTrainDB && gpdTrainDB->GetTrain(train))
        SetMode(kModeTrainDetail, train);
    return 0;
}

int32_t StationDetail()
{
    if (!gptGameWindow || !gptGameSession)
        return 0;
    // Follows the same steps as TrainDetail, with the company's station as the fallback.
    int32_t station = ShownRecord(kModeStationDetail);
    if (!(gpdStationDB && gpdStationDB->GetStation(station))) {
        Company* company = gptGameSession->GetCurrentCompany();
        station = company ? company->GetNthStationId(1, 0) : 0;
    }
    if (gpdStationDB && gpdStationDB->GetStation(station))
        SetMode(kModeStationDetail, station);
    return 0;
}

// --- Overview and ledger pages

int32_t OverviewPage(int32_t page)
{
    if (!gptGameWindow)
        return 0;
    // Asking for the page that is already up closes the panel: with mode 9 and argument 1 showing,
    // the key of page 1 sets mode 0. Any other page replaces the one shown.
    if (gptGameWindow->GetMode() == kModeOverview && gptGameWindow->GetModeArgument() == page)
        SetMode(0, -1);
    else
        SetMode(kModeOverview, page);
    return 0;
}

int32_t Overview0() { return OverviewPage(0); }
int32_t Overview1() { return OverviewPage(1); }
int32_t Overview2() { return OverviewPage(2); }
int32_t Overview3() { return OverviewPage(3); }
int32_t Overview4() { return OverviewPage(4); }

// The table stores plain functions without arguments, so the page number is a template argument
// and each page gets a function of its own. The bookmark templates below do the same.
template <int32_t Page>
int32_t LedgerPage()
{
    if (gptGameSession)
        LedgerWindow::Open(Page);
    return 0;
}

// --- Detail stepping and station turning, whose panels come later: only their hints

int32_t NextDetail()
{
    if (gptGameSession)
        HintWithKey(378, 379);
    return 0;
}

int32_t PreviousDetail()
{
    if (gptGameSession)
        HintWithKey(380, 381);
    return 0;
}

int32_t TurnStationBack()
{
    // The hint is held back while the station placing panel is open.
    if (gptGameSession && !(gptGameWindow && gptGameWindow->GetMode() == kModeStationPlace))
        HintWithKey(374, 375);
    return 0;
}

int32_t TurnStationOn()
{
    if (gptGameSession && !(gptGameWindow && gptGameWindow->GetMode() == kModeStationPlace))
        HintWithKey(376, 377);
    return 0;
}

// --- Camera bookmarks

void BookmarkNumber(int32_t n, char (&text)[32])
{
    FormatNumber(text, int32_t(sizeof text), 1, double(n), 12, 0, 0);
}

int32_t StoreBookmark(int32_t n)
{
    if (!gptGameCamera)
        return 0;
    gptGameCamera->SetBookmark(n);
    char number[32];
    BookmarkNumber(n, number);
    // The number goes into the action's name, so storing bookmark 3 looks up the key of the action
    // named for 3.
    HintWithKey(369, 370, number);
    return 0;
}

int32_t GoToBookmark(int32_t n)
{
    // When the camera accepts the bookmark there is nothing more to do. A false result leads to a
    // hint naming the keys for storing and for going to this number, and it is posted only if both
    // keys are found.
    if (!gptGameCamera || gptGameCamera->GoToBookmark(n))
        return 0;
    char number[32];
    BookmarkNumber(n, number);
    char goKey[128], storeKey[128];
    if (!KeyTextOfAction(371, number, goKey) || !KeyTextOfAction(372, number, storeKey))
        return 0;
    char hint[512];
    FormatText(hint, int32_t(sizeof hint), GetText(373), storeKey, storeKey, goKey);
    Hint(hint);
    return 0;
}

template <int32_t N>
int32_t StoreBookmarkN()
{
    return StoreBookmark(N);
}

template <int32_t N>
int32_t GoToBookmarkN()
{
    return GoToBookmark(N);
}

// --- The camera's view mode and finding a city

int32_t ViewMode(int32_t variant)
{
    if (GetGameHost().IsTutorialRunning() || !gptGameSession || !gptGameCamera)
        return 0;
    // Modes other than 1 are passed on as 0, so SetCameraViewMode receives only 0 or 1 together
    // with the variant.
    SetCameraViewMode(gptGameCamera->GetViewMode() == 1 ? 1 : 0, variant);
    return 0;
}

int32_t ViewModeNext() { return ViewMode(0); }
int32_t ViewModeOther() { return ViewMode(1); }

int32_t FindCity()
{
    if (!gptGameSession)
        return 0;
    // One byte more than the 30 characters the dialog may enter, which leaves room for the closing
    // zero.
    char typed[31] = {};
    ShowMessageDialog(GetText(362), 5, typed, 30);
    const size_t length = std::strlen(typed);
    if (length == 0)
        return 0;
    const City* found = nullptr;
    // The typed text needs to match only the start of a name, in either case, and the first city
    // in database order wins: "ber" takes Bern if it is listed before Berlin. Placeholder records
    // are passed over. Without a database the loop ends at once and the player gets the not-found
    // message.
    for (int32_t n = 0; gpdCityDB && n < gpdCityDB->Count() && !found; ++n) {
        const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
        if (city && !city->IsPlaceholder() && strncasecmp(city->name, typed, length) == 0)
            found = city;
    }
    if (!found) {
        char text[256];
        FormatText(text, int32_t(sizeof text), GetText(363), typed);
        ShowMessageDialog(text, kDialogOk);
        return 0;
    }
    // The player asked for the move: the camera's own movement input does not undo it.
    if (gptGameCamera) {
        gptGameCamera->ClearInputTime();
        gptGameCamera->MoveToCell(found->GetTileX(), found->GetTileY());
        gptGameCamera->StampInputTime();
    }
    return 0;
}

// --- Speed, saving and loading

int32_t ChangeSpeed(int32_t delta)
{
    // The sound confirms a real change; when ChangeGameSpeed reports none, the key stays silent.
    if (gptGameSession && gptGameSession->ChangeGameSpeed(delta))
        PlayUiSound(kSpeedSound, 0.5f);
    return 0;
}

int32_t SpeedUp() { return ChangeSpeed(1); }
int32_t SpeedDown() { return ChangeSpeed(-1); }

int32_t Pause()
{
    if (!gptGameSession)
        return 0;
    gptGameSession->TogglePause();
    PlayUiSound(kSpeedSound, 0.5f);
    return 0;
}

int32_t Save(int32_t flags)
{
    // Both the dialog save and the quick save are refused while the map editor is open. The null
    // name leaves the choice of file to SaveGameFile.
    if (gptGameSession && !GetGameHost().IsMapEditorOpen())
        gptGameSession->SaveGameFile(nullptr, flags);
    return 0;
}

int32_t Load(int32_t flags)
{
    // Loading is refused while a modal window is open; saving has no such condition.
    if (gptGameSession && NoModalWindow()) {
        int32_t result = 0;
        gptGameSession->LoadGameFile(nullptr, flags, &result);
    }
    return 0;
}

int32_t SaveWithDialog() { return Save(0); }
int32_t QuickSave() { return Save(1); }
int32_t LoadWithDialog() { return Load(0); }
int32_t QuickLoad() { return Load(1); }

// --- Messages

int32_t ShowOlderMessages()
{
    if (!gptGameSession || !gptMessageTicker)
        return 0;
    // Brings back one more message with each press. If 4 and 5 are on show, the walk starts at 3
    // and goes forward, so 3, 4 and 5 are all made visible with their firstShown cleared. With
    // none on show it starts at the newest; with nothing older the loop does not run.
    const TickerMessage* oldestShown = gptMessageTicker->GetOldest(0);
    TickerMessage* message = oldestShown ? gptMessageTicker->GetPrevious(oldestShown->sequence)
                                         : gptMessageTicker->GetNewest();
    for (; message; message = gptMessageTicker->GetNext(message->sequence)) {
        message->hidden = 0;
        message->firstShown = 0;
    }
    return 0;
}

int32_t HideOldestMessage()
{
    if (!gptGameSession || !gptMessageTicker)
        return 0;
    // The counterpart of ShowOlderMessages: each press hides one message, starting with the
    // oldest.
    if (TickerMessage* message = gptMessageTicker->GetOldest(0))
        message->hidden = 1;
    return 0;
}

int32_t Newspaper()
{
    if (!gptGameSession || !gptMessageHistory)
        return 0;
    // Goes one item back from the oldest unread one: if that is 7, item 6 is opened. With nothing
    // unread the newest item opens, and if no such item exists nothing happens.
    const NewsItem* oldestUnread = gptMessageHistory->GetOldest(0);
    NewsItem* item = oldestUnread ? gptMessageHistory->FindBySequence(oldestUnread->sequence - 1)
                                  : gptMessageHistory->GetNewest();
    if (item)
        ShowNewspaper(item);
    return 0;
}

int32_t RepeatNotice()
{
    if (gptGameSession && NoModalWindow())
        gptGameSession->RepeatLastNotice();
    return 0;
}

int32_t Chat()
{
    // Chat needs a lock-step game with a session; otherwise it returns 1 where the other commands
    // return 0.
    if (!gptGameSession || !gptGameSession->IsLockStep() || !gptMultiplayerSession)
        return 1;
    // Capture and release enclose the dialog with no return between them; an early exit added here
    // would leave the keyboard captured.
    if (gptWindowManager)
        gptWindowManager->CaptureKeyboard();
    char line[64] = {};
    ShowMessageDialog(GetText(2925), 11, line, 63);
    if (line[0]) {
        GameMessage message;
        message.id = kChatMessage;
        // The closing zero is sent along, so "hi" has length 3. At most 63 characters are entered,
        // which fits the 64 bytes of `line`.
        message.length = int32_t(std::strlen(line)) + 1;
        message.data = line;
        message.flags = kMessageFlagGuaranteed;
        gptMultiplayerSession->Send(message);
    }
    if (gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
    return 0;
}

// --- World display switches

int32_t DefaultOverlay()
{
    if (!gptGameSession || !gptGameMap)
        return 0;
    if (gptGameMap->IsDefaultOverlayOn())
        gptGameMap->DisableDefaultOverlay();
    else
        gptGameMap->EnableDefaultOverlay();
    return 0;
}

// Trees drawn as stumps (H): the map's tree texture alternates with the one registered after it.
int32_t TreesAsStumps()
{
    if (!gptGameMap)
        return 0;
    // Any texture other than the normal one counts as switched, so the next press leads back to
    // the normal trees.
    if (gptGameMap->treeTextureInUse == gptGameMap->treesTextureSlot)
        gptGameMap->treeTextureInUse = gptGameMap->treesTextureSlot + 1;
    else
        gptGameMap->treeTextureInUse = gptGameMap->treesTextureSlot;
    return 0;
}

// Trees hidden (Shift+H): the world's switch under which the scene draws no trees.
int32_t HideTrees()
{
    if (gptWorld)
        gptWorld->treesHidden = !gptWorld->treesHidden;
    return 0;
}

// The track close view (Shift+G); ending it also switches off the option that starts it with the
// track-laying panel.
constexpr int32_t kCloseViewWithLayingOption = 665;

int32_t TrackCloseView()
{
    if (!gptGameSession || !gpdTrackDB)
        return 0;
    // This is the same close view that the overview panel begins on its grades page, so the key
    // can also end it there.
    if (gpdTrackDB->IsCloseViewActive()) {
        gpdTrackDB->EndCloseView();
        GetGameHost().WriteGameOption(kCloseViewWithLayingOption, 0);
    } else {
        gpdTrackDB->BeginCloseView();
    }
    return 0;
}

// --- The current train

Train* CurrentTrain()
{
    // The current train is the one in the open train detail panel. In any other mode, or when the
    // train belongs to another company, the result is null, so commands built on this reach only
    // the player's own trains.
    if (!gptGameSession || !gpdTrainDB)
        return nullptr;
    Train* train = gpdTrainDB->GetTrain(ShownRecord(kModeTrainDetail));
    const int32_t own = gptGameSession->GetCurrentCompanyId();
    if (!train)
        return nullptr;
    const int32_t owner = train->ownerCompany; // copied: the packed field has no alignment
    return owner == own ? train : nullptr;
}

int32_t SetOnFire()
{
    // With more than one human player the command does nothing and gives no message.
    if (!SinglePlayer())
        return 0;
    if (Train* train = CurrentTrain())
        train->CatchFire(1);
    else
        ShowMessageDialog(GetText(365), kDialogOk);
    return 0;
}

// --- The map editor, undoing track and typed codes

int32_t ToggleEditor()
{
    GameHost& host = GetGameHost();
    if (!gptGameSession || !gptGameWindow)
        return 0;
    // Leaving is handled before the players are counted, so only entering the editor is refused in
    // a game with several human players.
    if (host.IsEditorMode()) {
        if (!gLeaveEditorAsked) {
            // Set before the answer is known: after a No, the next press switches without asking
            // again.
            gLeaveEditorAsked = true;
            if (ShowMessageDialog(GetText(382), kDialogYesNo) != kDialogButtonFirst)
                return 0;
        }
        host.SetEditorMode(0);
        return 0;
    }
    if (CountHumanPlayers() > 1) {
        ShowMessageDialog(GetText(2926), kDialogOk);
        return 0;
    }
    if (!gEnterEditorAsked) {
        gEnterEditorAsked = true;
        if (ShowMessageDialog(GetText(2852), kDialogYesNo) != kDialogButtonFirst)
            return 0;
    }
    host.SetEditorMode(1);
    return 0;
}

int32_t UndoTrack()
{
    // Does not undo anything itself but posts a click of the undo button's id, so the key and the
    // button share one path.
    if (gptGameSession && SinglePlayer() && gptWindowManager)
        gptWindowManager->PostEvent(kEventControlClicked, kUndoTrackButton, 0, 0, 0);
    return 0;
}

int32_t TypedCode()
{
    if (gptGameSession)
        gptGameSession->EnterCheatCode();
    return 0;
}

constexpr int32_t kNoKey = Hotkeys::kNoKey;
// Keys are Windows virtual-key codes, in which the function keys follow one another: kF1 + 6 is
// F7.
constexpr int32_t kF1 = 0x70;

// Each row gives the handler, its default key and the modifier held with it. One key may serve
// several rows if the modifiers differ: T lists the trains, Shift+T shows one and Ctrl+T buys one.
// F1 to F5 open overview pages 0, 3, 4, 1 and 2, so the keys do not follow the page numbers. Rows
// with kNoKey start without a key. A row added here needs kPlayerHotkeyActionCount raised with it:
// too many rows do not compile, and too few leave empty entries at the end.
const HotkeyAction kActions[kPlayerHotkeyActionCount] = {
    {Overview0, kF1, 0, 3400, 0},
    {Overview3, kF1 + 1, 0, 3401, 0},
    {Overview4, kF1 + 2, 0, 3402, 0},
    {Overview1, kF1 + 3, 0, 3403, 0},
    {Overview2, kF1 + 4, 0, 3404, 0},
    {SaveWithDialog, kF1 + 6, 0, 3406, 0},
    {LoadWithDialog, kF1 + 7, 0, 3407, 0},
    {QuickSave, kF1 + 6, kShift, 3408, 0},
    {QuickLoad, kF1 + 7, kShift, 3409, 0},
    {Chat, 0x20, 0, 3415, 0},
    {ShowOlderMessages, 'M', 0, 3418, 0},
    {HideOldestMessage, 'M', kShift, 3419, 0},
    {Newspaper, 'N', 0, 3420, 0},
    {RepeatNotice, 'D', 0, 3421, 0},
    {FindCity, 'F', 0, 3422, 0},
    {CompanyList, 'C', 0, 3423, 0},
    {OwnCompany, 'C', kShift, 3424, 0},
    {TrainList, 'T', 0, 3425, 0},
    {TrainDetail, 'T', kShift, 3426, 0},
    {StationList, 'S', 0, 3427, 0},
    {StationDetail, 'S', kShift, 3428, 0},
    {NextDetail, 0x22, 0, 3429, 0},
    {PreviousDetail, 0x21, 0, 3430, 0},
    {TrackLaying, 'L', kCtrl, 3431, 0},
    {BuyTrain, 'T', kCtrl, 3432, 0},
    {StationPlacing, 'S', kCtrl, 3433, 0},
    {TurnStationBack, 0xDB, 0, 3434, 0},
    {TurnStationOn, 0xDD, 0, 3435, 0},
    {StockMarket, 'K', 0, 3436, 0},
    {SpeedUp, 0xBB, 0, 3437, 0},
    {SpeedDown, 0xBD, 0, 3438, 0},
    {Pause, 0x13, 0, 3439, 0},
    {ViewModeNext, 0x09, 0, 3440, 0},
    {ViewModeOther, 0x09, kShift, 3441, 0},
    {TreesAsStumps, 'H', 0, 3442, 0},
    {DefaultOverlay, 'G', 0, 3443, 0},
    {TrackCloseView, 'G', kShift, 3841, 0},
    {HideTrees, 'H', kShift, 3449, 0},
    {ToggleEditor, 'E', kShift, 3445, 0},
    {SetOnFire, 'C', kCtrl, 3447, 0},
    {UndoTrack, 'Z', kCtrl, 3451, 0},
    {TypedCode, 0xBE, 0, 3452, 0},
    {LedgerPage<1>, 'L', 0, 3454, 0},
    {LedgerPage<3>, 'I', 0, 3455, 0},
    {LedgerPage<4>, 'B', 0, 3456, 0},
    {LedgerPage<5>, kNoKey, 0, 3457, 0},
    {LedgerPage<6>, kNoKey, 0, 3458, 0},
    {LedgerPage<10>, kNoKey, 0, 3459, 0},
    {LedgerPage<12>, kNoKey, 0, 3460, 0},
    {LedgerPage<15>, kNoKey, 0, 3461, 0},
    {LedgerPage<14>, kNoKey, 0, 3462, 0},
    {LedgerPage<2>, kNoKey, 0, 3463, 0},
    {LedgerPage<7>, kNoKey, 0, 3464, 0},
    {LedgerPage<9>, 'A', 0, 3465, 0},
    {GoToBookmarkN<1>, '1', 0, 3474, 0},
    {StoreBookmarkN<1>, '1', kShift, 3475, 0},
    {GoToBookmarkN<2>, '2', 0, 3476, 0},
    {StoreBookmarkN<2>, '2', kShift, 3477, 0},
    {GoToBookmarkN<3>, '3', 0, 3478, 0},
    {StoreBookmarkN<3>, '3', kShift, 3479, 0},
    {GoToBookmarkN<4>, '4', 0, 3480, 0},
    {StoreBookmarkN<4>, '4', kShift, 3481, 0},
    {GoToBookmarkN<5>, '5', 0, 3482, 0},
    {StoreBookmarkN<5>, '5', kShift, 3483, 0},
    {GoToBookmarkN<6>, '6', 0, 3484, 0},
    {StoreBookmarkN<6>, '6', kShift, 3485, 0},
    {GoToBookmarkN<7>, '7', 0, 3486, 0},
    {StoreBookmarkN<7>, '7', kShift, 3487, 0},
    {GoToBookmarkN<8>, '8', 0, 3488, 0},
    {StoreBookmarkN<8>, '8', kShift, 3489, 0},
    {GoToBookmarkN<9>, '9', 0, 3490, 0},
    {StoreBookmarkN<9>, '9', kShift, 3491, 0},
    {GoToBookmarkN<0>, '0', 0, 3492, 0},
    {StoreBookmarkN<0>, '0', kShift, 3493, 0},
};

} // namespace

const HotkeyAction& GetPlayerHotkeyAction(int32_t index)
{
    // An index outside the table gives the first action, so -1 returns the row of Overview0 and
    // the reference is valid for any index.
    return kActions[index < 0 || index >= kPlayerHotkeyActionCount ? 0 : index];
}

void AddPlayerHotkeyActions()
{
    // The table is constant and lives as long as the program, so its rows can be referred to at
    // any time.
    Hotkeys::AddActions(kActions, kPlayerHotkeyActionCount);
}

void ResetEditorSwitchQuestions()
{
    // After this the next switch in either direction asks its question again.
    gLeaveEditorAsked = false;
    gEnterEditorAsked = false;
}
