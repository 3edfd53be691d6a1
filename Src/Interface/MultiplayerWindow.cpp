// The multiplayer lobby window: its pages, its events, the outcome of the lobby's jobs as
// messages, and the launcher's own course (-C joins, -H hosts, with three attempts).
#include "Interface/MultiplayerWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/UIEvent.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/LobbyMessages.h"
#include "Interface/LobbyWorker.h"
#include "Network/InternetLobby.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "Platform/Os/Os.h"
#include "World/GameHost.h"
#include "World/GameSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Each page is a group of controls with the page's own id. SetPage walks this list, so a page left
// out of it would never be switched on or off.
constexpr int32_t kPages[] = {3600, 3601, 3602, 3603};
// RunFrame tests for this count with equality, so the switch to the game is posted once even if
// more frames are counted before the screen changes.
constexpr int32_t kLaunchFrames = 5;
constexpr int32_t kSetupScreen = 2;
constexpr int32_t kGameScreen = 1;
constexpr int32_t kGameModeMultiplayer = 3;

// Text ids and control ids are separate sets whose numbers overlap: 3677 is the lost-lobby text
// here and the internet page's name field elsewhere.
constexpr int32_t kNoSelectionText = 716;
constexpr int32_t kConnectFailedText = 717;
constexpr int32_t kGameNameText = 718;
constexpr int32_t kHostOnlyText = 3617;
constexpr int32_t kNoSessionText = 3663;
constexpr int32_t kNoInternetText = 3664;
constexpr int32_t kWrongPasswordText = 3665;
constexpr int32_t kNameInUseText = 3666;
constexpr int32_t kSessionFullText = 3667;
constexpr int32_t kRestartText = 3668;
constexpr int32_t kMapMissingHereText = 3669;
constexpr int32_t kBannedText = 3670;
constexpr int32_t kGameFullText = 3671;
constexpr int32_t kNameRefusedText = 3672;
constexpr int32_t kRefusedText = 3673;
constexpr int32_t kRenameFailedText = 3674;
constexpr int32_t kNickInUseText = 3675;
constexpr int32_t kNickRefusedText = 3676;
constexpr int32_t kLobbyLostText = 3677;
constexpr int32_t kMapLackedText = 3678;
constexpr int32_t kMapMisfitText = 3679;
constexpr int32_t kPasswordText = 3688;
constexpr int32_t kTooOldText = 3730;
constexpr int32_t kIncompatibleText = 3923;
constexpr int32_t kLauncherInternetText = 3919;
constexpr int32_t kShortestAddress = 6;
// Bounds game names as well as passwords. It leaves out the closing zero, so buffers made for it
// hold kPasswordLength + 1 bytes.
constexpr int32_t kPasswordLength = 27;

// Without an input manager the request is dropped silently.
void PostScreen(int32_t screen)
{
    if (gptInputManager)
        gptInputManager->PostEvent(kEventSwitchScreen, 0, screen, 0, 0);
}

void Say(int32_t text)
{
    ShowMessageDialog(GetText(text), kDialogOk);
}

// A null pointer, an empty text and a text of only spaces and tabs all count as blank; a line
// break does not.
bool IsBlank(const char* text)
{
    for (; text && *text; ++text)
        if (*text != ' ' && *text != '\t')
            return false;
    return true;
}

} // namespace

// Set by the constructor. The destructor clears it only while it still points at the window being
// destroyed, so a newer window's entry survives.
MultiplayerWindow* MultiplayerWindow::openWindow = nullptr;

MultiplayerWindow::MultiplayerWindow() : Window("Multiplayer.win")
{
    openWindow = this;
    // A worker left from before must end first, or it could write its result into the state after
    // the reset below.
    JoinLobbyWorker();
    LobbyState& state = GetLobbyState();
    {
        std::lock_guard<std::mutex> lock(state.lock);
        state.job = state.resultPending = state.result = state.resultCode = state.mapAnswers = 0;
        // -1 means no launch is under way; from 0 upwards RunFrame counts frames towards the start
        // of the game.
        state.launchFrames = -1;
        state.recountSeats = state.refreshWindow = 0;
        state.requestedPage = state.requestRefreshing = state.requestClearChat = 0;
        state.requestStateChanged = state.requestActive = state.requestSendSetup = 0;
    }
    // The session is global and can be older than this window, so one that already exists is taken
    // up again instead of being replaced.
    if (gptMultiplayerSession) {
        gptMultiplayerSession->SetGameLaunched(false);
        gptMultiplayerSession->SetActive(true);
    }
    mHeader = static_cast<SGameHeader*>(AllocateMemory(int32_t(sizeof(SGameHeader))));
    mThumbnail = static_cast<uint32_t*>(AllocateMemory(int32_t(sizeof(uint32_t)) * kThumbnailSide * kThumbnailSide));
    if (mHeader)
        std::memset(mHeader, 0, sizeof *mHeader);
    // Due at once: the first idle frame that gets as far as the refresh step fills the lists
    // without waiting a full interval.
    mNextRefreshMs = int32_t(GetTickMs());
    mPortrait = GetLobbyHost().GetPortrait();
    // Valid portraits run from 1 to kLobbyPortraits. A stored value above the range becomes 1, and
    // zero or less becomes the last one.
    if (mPortrait > kLobbyPortraits)
        mPortrait = 1;
    if (mPortrait <= 0)
        mPortrait = kLobbyPortraits;
    if (gptGameSetup)
        ResetSetupForMultiplayer(*gptGameSetup);
    if (gptPackSystem && gptPackSystem->HasFile("Multiplayer.win", 0, nullptr))
        LoadLayout(0.0f, 0.0f, "Multiplayer.win");
    GetLobbyHost().SetInLobby(true);
    SetPage(kPageChoose);
    if (!IsEnglish()) {
        SendControl(kCommandClearState, 3660, 1 | 2, 0, 0);
        SendControl(kCommandClearGroupBits, 3660, 3, 0, 0);
    }
    mLauncher = GetLobbyHost().GetLauncherOptions();
    if (mLauncher.active) {
        // State 1 has RunFrame apply the launcher's name and open a session on its first free
        // frame. The saved name below may overwrite the name copied here, which is why RunFrame
        // applies it again.
        mLauncherState = 1;
        CopyTextBounded(mPlayerName, mLauncher.playerName, int32_t(sizeof mPlayerName) - 1);
    }
    // The host's saved name comes first, then the computer's name cut to 16 characters. If neither
    // gives anything, mPlayerName stays as it is.
    char saved[64] = {};
    GetLobbyHost().GetPlayerName(saved, int32_t(sizeof saved));
    if (saved[0])
        CopyTextBounded(mPlayerName, saved, int32_t(sizeof mPlayerName) - 1);
    else if (OsGetComputerName(saved, 17) && saved[0])
        CopyTextBounded(mPlayerName, saved, 16);
    // The direct page and the internet page each have their own name field, and both must show the
    // same name because Host and Join read the one in view.
    SetFieldText(3656, mPlayerName);
    SetFieldText(3677, mPlayerName);
}

MultiplayerWindow::~MultiplayerWindow()
{
    // No job may still be running while the window and its buffers go away. The session is not
    // destroyed here and outlives the window.
    JoinLobbyWorker();
    GetLobbyHost().SetPortrait(mPortrait);
    GetLobbyHost().SetInLobby(false);
    ReleaseMemory(mHeader);
    ReleaseMemory(mThumbnail);
    mHeader = nullptr;
    mThumbnail = nullptr;
    if (openWindow == this)
        openWindow = nullptr;
}

// Null when no session exists, so callers test the result before using it.
MultiplayerSession* MultiplayerWindow::Session() const
{
    return gptMultiplayerSession;
}

void MultiplayerWindow::SetFieldText(int32_t id, const char* text)
{
    // The cast gives null both for a missing control and for one that is no edit field, so an
    // unknown id is ignored.
    if (EditField* field = dynamic_cast<EditField*>(FindControl(id)))
        field->SetText(text ? text : "");
}

// A missing field reads as empty text, which callers treat like a field left blank.
std::string MultiplayerWindow::FieldText(int32_t id)
{
    const EditField* field = dynamic_cast<const EditField*>(FindControl(id));
    return field ? field->GetText() : "";
}

// Turns on one page group and turns off the others. The sub-pages belong to the room, so on other
// pages their groups are cleared, but mSubPage is kept and the room opens with it again.
void MultiplayerWindow::SetPage(int32_t page)
{
    mPage = page;
    for (int32_t group : kPages)
        SendControl(group == page ? kCommandSetGroupBits : kCommandClearGroupBits, group, 3, 0, 0);
    // This group follows mInternet and not the page, so mInternet has to be set before SetPage is
    // called.
    SendControl(mInternet ? kCommandSetGroupBits : kCommandClearGroupBits, 3669, 3, 0, 0);
    if (page == kPageRoom)
        SetSubPage(mSubPage);
    else
        for (int32_t group : {kSubPageMaps, kSubPageOptions, 3604})
            SendControl(kCommandClearGroupBits, group, 3, 0, 0);
    // Brings the next refresh forward, so the new page's lists are not left stale for an interval.
    mNextRefreshMs = int32_t(GetTickMs());
}

// Keeps the four places of the name in step: the member, the host's saved name and both name
// fields.
void MultiplayerWindow::ApplyName(const char* name)
{
    CopyTextBounded(mPlayerName, name, int32_t(sizeof mPlayerName) - 1);
    GetLobbyHost().SetPlayerName(mPlayerName);
    SetFieldText(3656, mPlayerName);
    SetFieldText(3677, mPlayerName);
}

void MultiplayerWindow::TakeNameField(int32_t id)
{
    const std::string name = FieldText(id);
    // Pressing the field without a change must not start a rename job.
    if (name == mPlayerName)
        return;
    // With an internet session the service has a say in the name, so a job asks for it. A failure
    // comes back through ShowResult, and the nick to be shown arrives in RunFrame.
    if (mInternet) {
        CopyTextBounded(mPlayerName, name.c_str(), int32_t(sizeof mPlayerName) - 1);
        GetLobbyHost().SetPlayerName(mPlayerName);
        StartLobbyJob(kLobbyJobRename, JobInputs());
        return;
    }
    ApplyName(name.c_str());
}

// Gathers the job's inputs as copies of the window's texts, so what the player edits later does
// not alter them. Members such as mAddress must be set before this is called.
LobbyJobInputs MultiplayerWindow::JobInputs() const
{
    LobbyJobInputs inputs;
    CopyTextBounded(inputs.playerName, mPlayerName, int32_t(sizeof inputs.playerName) - 1);
    CopyTextBounded(inputs.address, mAddress, int32_t(sizeof inputs.address) - 1);
    CopyTextBounded(inputs.gameName, mGameName, kPasswordLength);
    CopyTextBounded(inputs.password, mPassword, kPasswordLength);
    inputs.portrait = mPortrait;
    inputs.internet = mInternet;
    return inputs;
}

// Replaces the session and starts the job that sets it up. The session is not ready on return: the
// launcher's course waits for IsStarted before it hosts or joins.
void MultiplayerWindow::NewSession(bool internet)
{
    // The running job may be using the old session, so it has to end before that session is
    // destroyed.
    JoinLobbyWorker();
    if (gptMultiplayerSession) {
        gptMultiplayerSession->Shutdown();
        DestroyObject(gptMultiplayerSession);
    }
    gptMultiplayerSession = CreateObject<MultiplayerSession>();
    if (gptMultiplayerSession)
        gptMultiplayerSession->SetLauncherMode(mLauncher.active);
    mInternet = internet;
    mReady = false;
    mAddress[0] = 0;
    SetFieldText(3655, "");
    StartLobbyJob(internet ? kLobbyJobInternetSession : kLobbyJobDirectSession, JobInputs());
}

void MultiplayerWindow::Host()
{
    // The name field of the page in view wins; if it is empty, the name already held is kept.
    const std::string field = FieldText(mPage == kPageInternet ? 3677 : 3656);
    if (!field.empty())
        CopyTextBounded(mPlayerName, field.c_str(), int32_t(sizeof mPlayerName) - 1);
    GetLobbyHost().SetPlayerName(mPlayerName);
    char gameName[128];
    FormatText(gameName, int32_t(sizeof gameName), GetText(kGameNameText), mPlayerName);
    CopyTextBounded(mGameName, gameName, kPasswordLength);
    // A password left from an earlier join must not end up on the hosted game.
    mPassword[0] = 0;
    // The launcher's course asks nothing: it keeps the name formed from the player's name and an
    // empty password.
    if (!mLauncher.active) {
        char edited[kPasswordLength + 1];
        CopyTextBounded(edited, mGameName, kPasswordLength);
        MessageDialogRequest request;
        request.text = GetText(3683);
        request.kind = kDialogInput;
        // The dialog writes into this buffer, so it has to live until the dialog returns. Clearing
        // the text keeps the default name, as only a non-empty entry is copied back.
        request.input = edited;
        request.inputLength = kPasswordLength;
        ShowMessageDialog(request);
        if (edited[0])
            CopyTextBounded(mGameName, edited, kPasswordLength);
        char password[kPasswordLength + 1] = {};
        // The same request serves again: only the text and the buffer change, while the kind and
        // the length limit carry over.
        request.text = GetText(3684);
        request.input = password;
        ShowMessageDialog(request);
        CopyTextBounded(mPassword, password, kPasswordLength);
    }
    StartLobbyJob(kLobbyJobHost, JobInputs());
}

void MultiplayerWindow::Join(const char* address)
{
    const std::string field = FieldText(mPage == kPageInternet ? 3677 : 3656);
    if (!field.empty())
        CopyTextBounded(mPlayerName, field.c_str(), int32_t(sizeof mPlayerName) - 1);
    GetLobbyHost().SetPlayerName(mPlayerName);
    // The address comes from the first source that has one: the argument, then the typed address
    // on the direct page, then the selected row of the game list.
    if (address && address[0]) {
        CopyTextBounded(mAddress, address, int32_t(sizeof mAddress) - 1);
    } else if (const std::string typed = FieldText(3655); mPage == kPageDirect && !IsBlank(typed.c_str())) {
        CopyTextBounded(mAddress, typed.c_str(), int32_t(sizeof mAddress) - 1);
    } else {
        const ListBox* list = dynamic_cast<const ListBox*>(FindControl(mPage == kPageInternet ? 3670 : 3618));
        const LanGameEntry* games = Session() ? Session()->GetGameList() : nullptr;
        const int32_t row = list ? list->GetSelected() : -1;
        // The row's item data, not its position, indexes the game list: a first row with data 4
        // means games[4]. A port of 0 marks an entry with no game.
        const int32_t entry = row >= 0 ? list->GetItemData(row) : -1;
        if (!games || entry < 0 || entry >= MultiplayerSession::kGameListEntries || games[entry].port == 0) {
            Say(kNoSelectionText);
            return;
        }
        CopyTextBounded(mAddress, games[entry].address, int32_t(sizeof mAddress) - 1);
    }
    // Until a password has been asked for, one entered for another game must not go along to this
    // address.
    if (!mPasswordAsked)
        mPassword[0] = 0;
    // RunFrame raises the count before it calls Join, so the first attempt sees 1 and takes the
    // launcher's password; later attempts do not.
    if (mLauncher.active && mLauncherAttempts <= 1 && !mPasswordAsked)
        CopyTextBounded(mPassword, mLauncher.password, kPasswordLength);
    if (int32_t(std::strlen(mAddress)) < kShortestAddress) {
        mAddress[0] = 0;
        SetFieldText(3655, "");
        return;
    }
    StartLobbyJob(kLobbyJobJoin, JobInputs());
}

void MultiplayerWindow::LeaveForSetup(int32_t text)
{
    if (gptMultiplayerSession) {
        gptMultiplayerSession->Shutdown();
        DestroyObject(gptMultiplayerSession);
    }
    Say(text);
    PostScreen(kSetupScreen);
}

// Host and Join read the name from the visible field, so ApplyName has to fill the fields before
// state 2 lets RunFrame try again.
void MultiplayerWindow::RetryLauncherWithRandomName()
{
    char name[32];
    std::snprintf(name, sizeof name, "KVXPlayer%d", GetFreeRandom(0, 999));
    ApplyName(name);
    mLauncherState = 2;
}

void MultiplayerWindow::ShowResult(int32_t result, int32_t code)
{
    // Attempts are counted as they start. With a limit of three, failures of the first and second
    // are retried quietly and the third shows its message.
    const bool retry = mLauncher.active && mLauncherAttempts < kLauncherAttempts;
    switch (result) {
    case kLobbyResultNoSession: LeaveForSetup(kNoSessionText); break;
    case kLobbyResultConnectFailed:
        if (retry)
            mLauncherState = 2;
        else
            Say(kConnectFailedText);
        break;
    case kLobbyResultRefused: {
        // A refused session is not used again. A launcher retry then waits in state 2 until this
        // new session has started.
        NewSession(mInternet);
        int32_t text = kRefusedText;
        switch (code) {
        case kConnectAnswerMapMissingHere: text = kMapMissingHereText; break;
        case kConnectAnswerBanned: text = kBannedText; break;
        case kConnectAnswerFull: text = kGameFullText; break;
        case 4:
            if (retry) {
                RetryLauncherWithRandomName();
                return;
            }
            text = kNameRefusedText;
            break;
        case 5: case 6: case kConnectAnswerTooOld: text = kTooOldText; break;
        case kConnectAnswerIncompatible: text = kIncompatibleText; break;
        default: break;
        }
        // The new session's job runs; the message shows meanwhile.
        Say(text);
        break;
    }
    case kLobbyResultNoInternet:
        // Ends the launcher's course, so RunFrame makes no further attempt while the screen
        // changes.
        mLauncher.active = false;
        LeaveForSetup(kNoInternetText);
        break;
    case kLobbyResultInternetStatus: {
        // The cause is read from the lobby's status, not from the code passed in. Three statuses
        // leave the player on the internet page; any other ends the session and returns to setup.
        InternetLobby* lobby = Session() ? Session()->GetInternetLobby() : nullptr;
        const int32_t status = lobby ? lobby->GetStatus() : 0;
        if (status == kLobbyStatusRenameFailed) {
            Say(kRenameFailedText);
        } else if (status == kLobbyStatusNickInUse) {
            if (retry) {
                ApplyName(mLauncher.playerName);
                mLauncherState = 2;
            } else {
                Say(kNickInUseText);
            }
        } else if (status == kLobbyStatusNickRefused) {
            Say(kNickRefusedText);
        } else {
            LeaveForSetup(kLobbyLostText);
            return;
        }
        if (lobby)
            lobby->ClearStatus();
        SetPage(kPageInternet);
        if (Session())
            Session()->SetActive(true);
        break;
    }
    case kLobbyResultRestart:
        Say(kRestartText);
        NewSession(mInternet);
        break;
    case kLobbyResultMapMissing: Say(kMapLackedText); break;
    case kLobbyResultPasswordNeeded:
        // The first request asks for the password and joins again with the address still in
        // mAddress. If the game asks once more, the password was wrong; clearing the flag makes
        // the next join ask afresh.
        if (!mPasswordAsked) {
            char password[kPasswordLength + 1] = {};
            MessageDialogRequest request;
            request.text = GetText(kPasswordText);
            request.kind = 5;
            request.input = password;
            request.inputLength = kPasswordLength;
            ShowMessageDialog(request);
            CopyTextBounded(mPassword, password, kPasswordLength);
            mPasswordAsked = true;
            StartLobbyJob(kLobbyJobJoin, JobInputs());
        } else {
            mPasswordAsked = false;
            Say(kWrongPasswordText);
        }
        break;
    case kLobbyResultNameInUse:
        if (retry)
            RetryLauncherWithRandomName();
        else
            Say(kNameInUseText);
        break;
    case kLobbyResultSessionFull: Say(kSessionFullText); break;
    case kLobbyResultMapTooSmall: Say(kMapMisfitText); break;
    default: break;
    }
    if (result == kLobbyResultConnectFailed) {
        // The failed address is dropped so it is not offered again. A launcher retry loses
        // nothing, as it passes its own address to Join each time.
        mAddress[0] = 0;
        SetFieldText(3655, "");
    }
}

// What a finished job asked of the window, under the lobby lock, then carried out here.
void MultiplayerWindow::ApplyJobRequests()
{
    LobbyState& state = GetLobbyState();
    // Swapping with zeros takes each request and clears it in one step. The lock covers only the
    // swaps, so the calls below run without it.
    int32_t page = 0, refreshing = 0, clearChat = 0, stateChanged = 0, active = 0, sendSetup = 0;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        std::swap(page, state.requestedPage);
        std::swap(refreshing, state.requestRefreshing);
        std::swap(clearChat, state.requestClearChat);
        std::swap(stateChanged, state.requestStateChanged);
        std::swap(active, state.requestActive);
        std::swap(sendSetup, state.requestSendSetup);
    }
    if (active && Session())
        Session()->SetActive(true);
    if (clearChat)
        ClearChat();
    if (page) {
        // Reaching the room settles the password question, so the next game joined may ask again.
        if (page == kPageRoom)
            mPasswordAsked = false;
        // Set only for the length of the SetPage call.
        mRefreshing = refreshing != 0;
        SetPage(page);
        mRefreshing = false;
    }
    if (sendSetup) {
        CountSeats();
        if (Session())
            SendGameSetup(*Session(), nullptr);
    }
    if (stateChanged)
        TellLobbyService();
}

// Does nothing without an internet lobby, so callers need not check the kind of session.
void MultiplayerWindow::TellLobbyService()
{
    if (InternetLobby* lobby = Session() ? Session()->GetInternetLobby() : nullptr)
        lobby->StateChanged();
}

// One idle frame's work, in order: a launch under way, a finished job, flags left for the window,
// the launcher's course, then the timed refresh. Several steps return early, so later ones wait
// for a later frame.
void MultiplayerWindow::RunFrame()
{
    LobbyState& state = GetLobbyState();
    int32_t launchFrames = -1;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        if (state.launchFrames >= 0)
            launchFrames = ++state.launchFrames;
    }
    if (launchFrames >= 0) {
        if (launchFrames == kLaunchFrames) {
            giLobbyLaunchMs = int32_t(GetTickMs());
            if (gptGameSetup)
                gptGameSetup->SetGameKind(kGameModeMultiplayer);
            // The setup's file is a map of the maps folder.
            GetGameHost().SetFileKind(1);
            if (Session()) {
                if (InternetLobby* lobby = Session()->GetInternetLobby())
                    lobby->GameStarted();
            }
            PostScreen(kGameScreen);
        }
        // From the moment a launch is counted, no job is collected, no list refreshed and no
        // launcher step taken.
        return;
    }
    // A worker that exists but no longer runs has finished and is waiting to be collected. Its
    // page requests are applied before its result, so a message appears over the page the job
    // asked for.
    if (HasLobbyWorker() && !IsLobbyJobRunning()) {
        FinishLobbyJob();
        ApplyJobRequests();
        int32_t result = 0, code = 0;
        {
            std::lock_guard<std::mutex> lock(state.lock);
            if (state.resultPending) {
                result = state.result;
                code = state.resultCode;
                state.resultPending = 0;
            }
        }
        if (result)
            ShowResult(result, code);
    }
    // ShowResult may have started another job, such as a join with a password, and the steps below
    // must not run beside it.
    if (IsLobbyJobRunning())
        return;
    int32_t recount = 0, refresh = 0;
    {
        std::lock_guard<std::mutex> lock(state.lock);
        std::swap(recount, state.recountSeats);
        std::swap(refresh, state.refreshWindow);
    }
    if (refresh)
        Rebuild(true);
    if (recount)
        CountSeats();
    // The service may give another nick than the one asked for. It is shown in both fields but,
    // unlike in ApplyName, not saved with the host.
    if (InternetLobby* lobby = Session() ? Session()->GetInternetLobby() : nullptr) {
        char nick[kLobbyNickBytes];
        if (lobby->TakeShownNick(nick, int32_t(sizeof nick))) {
            CopyTextBounded(mPlayerName, nick, int32_t(sizeof mPlayerName) - 1);
            SetFieldText(3656, mPlayerName);
            SetFieldText(3677, mPlayerName);
        }
    }
    // State 1 opens a session, state 2 waits for it to start and then hosts or joins, and state 3
    // waits for the outcome. ShowResult goes back to state 2 for another attempt.
    if (mLauncher.active) {
        if (mLauncherState == 1) {
            ApplyName(mLauncher.playerName[0] ? mLauncher.playerName : mPlayerName);
            mLauncherState = 2;
            NewSession(mInternet);
            return;
        }
        if (mLauncherState == 2 && Session() && Session()->IsStarted()) {
            if (mLauncher.host) {
                mLauncherState = 3;
                Host();
            } else if (mLauncherAttempts < kLauncherAttempts) {
                mLauncherState = 3;
                ++mLauncherAttempts;
                Join(mLauncher.address);
            }
            return;
        }
    }
    const int32_t now = int32_t(GetTickMs());
    // The room refreshes players, the direct page games, and the internet page both; the choice
    // page refreshes neither.
    if (now - mNextRefreshMs >= 0) {
        if (mPage == kPageRoom || mPage == kPageInternet)
            RefreshPlayers();
        if (mPage == kPageDirect || mPage == kPageInternet)
            RefreshGames();
        mNextRefreshMs = now + kRefreshMs;
        ShowComputerCount();
        // Only the host of an internet game reports to the service, at most once per refresh
        // interval.
        if (mInternet && Session() && Session()->IsHost())
            TellLobbyService();
    }
}

int32_t MultiplayerWindow::PreviewEvent(UIEvent& event)
{
    // The frame's work runs before the check below, so a job it starts already blocks the next
    // input event.
    if (event.code == kEventIdle)
        RunFrame();
    // While a job runs the window draws and ticks but takes no input.
    if (IsLobbyJobRunning() && event.code != kEventIdle)
        return kEventConsumed;
    return kEventPassOn;
}

void MultiplayerWindow::SendChat(int32_t field)
{
    const std::string text = FieldText(field);
    if (text.empty() || !Session())
        return;
    GameMessage message;
    message.id = kMessageChat;
    // The closing zero is sent too: "hi" has length 3. The data points into the local text, which
    // must live until Send returns.
    message.length = int32_t(text.size()) + 1;
    message.data = text.c_str();
    message.flags = kMessageFlagGuaranteed;
    Session()->Send(message);
    SetFieldText(field, "");
}

// Guards the host's controls: a guest, or a player without a session, gets a message and the
// caller does nothing.
bool MultiplayerWindow::HostOnly()
{
    if (Session() && Session()->IsHost())
        return true;
    Say(kHostOnlyText);
    return false;
}

// Steps round in a ring: one past kLobbyPortraits gives 1, and one below 1 gives the last.
void MultiplayerWindow::StepPortrait(int32_t step)
{
    mPortrait += step;
    if (mPortrait > kLobbyPortraits)
        mPortrait = 1;
    if (mPortrait < 1)
        mPortrait = kLobbyPortraits;
}

void MultiplayerWindow::ChooseNameAndPortrait()
{
    char name[64];
    CopyTextBounded(name, mPlayerName, int32_t(sizeof name) - 1);
    MessageDialogRequest request;
    request.text = GetText(3682);
    request.kind = kDialogInput;
    request.input = name;
    request.inputLength = 30;
    ShowMessageDialog(request);
    // An empty or unchanged name is ignored. The new one goes into the field first because
    // TakeNameField reads it from there.
    if (name[0] && std::strcmp(name, mPlayerName) != 0) {
        SetFieldText(mPage == kPageInternet ? 3677 : 3656, name);
        TakeNameField(mPage == kPageInternet ? 3677 : 3656);
    }
}

int32_t MultiplayerWindow::HandleEvent(UIEvent& event)
{
    if (IsLobbyJobRunning())
        return kEventConsumed;
    if (event.code == kEventKeyDown && event.value == 32) {
        // The press is handed to the chat field in view, and the key goes no further even if that
        // field is missing.
        if (EditField* field = dynamic_cast<EditField*>(FindControl(mPage == kPageInternet ? 3675 : 3657)))
            field->PostPressed(event);
        return kEventConsumed;
    }
    if (event.code == kEventListSelectionChanged) {
        if (event.id == 3632) {
            SelectListedMap(int32_t(event.value));
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed) {
        switch (id) {
        case 3655: {
            const std::string typed = FieldText(3655);
            CopyTextBounded(mAddress, typed.c_str(), int32_t(sizeof mAddress) - 1);
            Join(mAddress);
            return kEventConsumed;
        }
        case 3656: case 3677: TakeNameField(id); return kEventConsumed;
        case 3657: case 3675: SendChat(id); return kEventConsumed;
        default:
            // The ten ready boxes have consecutive ids, and PressReadyBox gets the id itself, not
            // an index.
            if (id >= 3681 && id <= 3690) {
                PressReadyBox(id);
                return kEventConsumed;
            }
            return kEventPassOn;
        }
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    switch (id) {
    case 3611:
        if (mLauncher.active)
            Say(kLauncherInternetText);
        else
            NewSession(true);
        return kEventConsumed;
    case 3612: NewSession(false); return kEventConsumed;
    case 3613:
        PostScreen(kSetupScreen);
        // The worker has to end before the session it may be using is destroyed.
        JoinLobbyWorker();
        if (gptMultiplayerSession) {
            gptMultiplayerSession->Shutdown();
            DestroyObject(gptMultiplayerSession);
        }
        return kEventConsumed;
    case 3614: case 3672: Join(nullptr); return kEventConsumed;
    case 3615: case 3673: Host(); return kEventConsumed;
    case 3616: case 3674: SetPage(kPageChoose); return kEventConsumed;
    case 3617: case 3678: ChooseNameAndPortrait(); return kEventConsumed;
    case 3620: case 3621:
        if (HostOnly()) {
            const int32_t sub = id == 3620 ? kSubPageMaps : kSubPageOptions;
            // Pressing the button of the open sub-page closes it; -1 means none is open.
            SetSubPage(mSubPage == sub ? -1 : sub);
        }
        return kEventConsumed;
    case 3622: case 3623: case 3624: case 3625: case 3626:
        if (HostOnly())
            SetOption(id - 3622);
        return kEventConsumed;
    case 3627:
        // A chosen map is shown and then checked by a job; without one, ShowMap gets null names.
        // Both ways go on into the next case, which closes the sub-page and sends the message to
        // clear the ready marks.
        if (mMapChosen) {
            ShowMap(mMapFile.c_str(), mMapTitle.c_str(), true);
            StartLobbyJob(kLobbyJobMapCheck, JobInputs());
        } else {
            ShowMap(nullptr, nullptr, true);
        }
        [[fallthrough]];
    case 3633:
        SetSubPage(-1);
        if (Session()) {
            GameMessage clear;
            clear.id = kMessageClearReady;
            clear.flags = kMessageFlagGuaranteed;
            Session()->Send(clear);
        }
        return kEventConsumed;
    case 3628: StepStartYear(5); return kEventConsumed;
    case 3629: StepStartYear(-5); return kEventConsumed;
    case 3635: Start(); return kEventConsumed;
    // Leaves the current game by replacing the session with a fresh one of the same kind, direct
    // or internet.
    case 3636: NewSession(mInternet); return kEventConsumed;
    case 3639: if (HostOnly()) AddComputer(); return kEventConsumed;
    case 3640: if (HostOnly()) RemoveComputer(); return kEventConsumed;
    case 16160: StepPortrait(1); return kEventConsumed;
    case 16161: StepPortrait(-1); return kEventConsumed;
    default: return kEventPassOn;
    }
}
