// The lobby's jobs. Each runs on the worker thread against the multiplayer session; what it asks
// of the window (a page, the chat list emptied, the seats counted, the lobby service told) goes
// into the lobby state under its lock. The session's connect status and the results set by the
// lobby's message handlers are polled under the same lock; every wait ends on a time-out or when
// the awaited peer is gone.
#include "Interface/LobbyWorker.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/LobbyMessages.h"
#include "Network/InternetLobby.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "Network/SessionHost.h"
#include "Network/SessionRecords.h"
#include "World/GameSetup.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Runs one lobby job at a time on a worker thread. StartLobbyJob collects the previous worker,
// takes the busy cursor and the keyboard, clears the old results and starts RunJob, which picks
// the job by its kind. While a job waits, TakeResult fetches what the message handlers left; the
// outcome meant for the window goes back through the same slot with SetResult. Once
// IsLobbyJobRunning turns false, FinishLobbyJob joins the thread and gives the cursor and keyboard
// back.
constexpr int32_t kPollMs = 5;
constexpr int32_t kAskAgainMs = 500;
constexpr int32_t kDefaultAnswerTimeoutMs = 15000;

// Stays joinable after its job ended until FinishLobbyJob joins it. A std::thread destroyed or
// assigned over while joinable ends the program, so it must be joined before either.
std::thread gWorker;
std::atomic<bool> gRunning{false};
// Atomic because it can be changed while a job waits: RunMapCheck reads it in each round, RunJoin
// once at its start.
std::atomic<int32_t> gAnswerTimeoutMs{kDefaultAnswerTimeoutMs};

void Pause(int32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Takes the state lock through SetLobbyResult, so it must not be called with that lock held.
void SetResult(int32_t result, int32_t code = 0)
{
    SetLobbyResult(result, code);
}

void RequestPage(int32_t page, bool refreshing)
{
    // Page and flag change under one lock, so the window cannot pair a new page with an old flag.
    LobbyState& state = GetLobbyState();
    std::lock_guard<std::mutex> lock(state.lock);
    state.requestedPage = page;
    state.requestRefreshing = refreshing ? 1 : 0;
}

template <typename Change>
void Request(Change change)
{
    // The change runs with the lock held and the mutex is not recursive: a change that called
    // SetResult or RequestPage would hang.
    LobbyState& state = GetLobbyState();
    std::lock_guard<std::mutex> lock(state.lock);
    change(state);
}

// The result the lobby's handlers left, taken (pending cleared); 0 while none is there.
int32_t TakeResult(int32_t& code)
{
    LobbyState& state = GetLobbyState();
    std::lock_guard<std::mutex> lock(state.lock);
    // Zero can stand for "nothing yet" because the results are numbered from 1. The code is left
    // untouched in that case.
    if (!state.resultPending)
        return 0;
    state.resultPending = 0;
    code = state.resultCode;
    return state.result;
}

// The id of the player who hosts, 0 when none is connected.
uint32_t FindHostId(MultiplayerSession& session)
{
    NetTransport* transport = session.GetTransport();
    if (!transport)
        return 0;
    uint32_t id = 0;
    int32_t count = 0;
    // The player list stays locked during the walk, so the loop has no early return that would
    // skip UnlockPlayers; if several players matched, the last would win.
    for (const NetPlayer* player = transport->LockPlayers(count); player; player = player->next)
        if (player->host && player->id != transport->GetLocalPlayerId() && player->pendingEvents == 0)
            id = player->id;
    transport->UnlockPlayers();
    return id;
}

// The player is still connected.
bool IsConnected(MultiplayerSession& session, uint32_t id)
{
    NetTransport* transport = session.GetTransport();
    NetPlayerInfo info;
    // Id 0, which FindHostId gives when it finds no host, counts as gone, so a join without a host
    // fails at its first poll.
    return id != 0 && transport && transport->CopyPlayer(id, info) && info.pendingEvents == 0;
}

int32_t InternetStatus(MultiplayerSession& session)
{
    InternetLobby* lobby = session.GetInternetLobby();
    const int32_t status = lobby ? lobby->GetStatus() : 0;
    // Of the lobby's statuses, these three count as a failed name; the rest, and a session without
    // an Internet lobby, give 0.
    return status == kLobbyStatusNickInUse || status == kLobbyStatusNickRefused || status == kLobbyStatusRenameFailed
               ? status
               : 0;
}

void SetLocalPortrait(MultiplayerSession& session, int32_t portrait)
{
    NetTransport* transport = session.GetTransport();
    if (!transport)
        return;
    // The record is changed in place, so the list stays locked until the portrait is written.
    if (NetPlayer* local = transport->LockPlayerById(transport->GetLocalPlayerId())) {
        local->portrait = portrait;
        transport->UnlockPlayers();
    }
}

void RunDirectSession(MultiplayerSession& session, const LobbyJobInputs& inputs)
{
    if (!session.Start(0, inputs.playerName)) {
        SetResult(kLobbyResultNoSession);
        return;
    }
    Request([](LobbyState& state) { state.requestActive = 1; });
    RequestPage(3601, false);
}

void RunInternetSession(MultiplayerSession& session, const LobbyJobInputs& inputs)
{
    if (!session.Start(1, inputs.playerName)) {
        SetResult(kLobbyResultNoInternet);
        return;
    }
    // Start can succeed while the nick was refused, so the status is checked before the page is
    // requested.
    if (InternetStatus(session)) {
        SetResult(kLobbyResultInternetStatus);
        return;
    }
    Request([](LobbyState& state) { state.requestActive = 1; });
    RequestPage(3603, false);
}

void RunHost(MultiplayerSession& session, const LobbyJobInputs& inputs)
{
    // Done before hosting, so that seats and map title of an earlier game are gone when players
    // can connect.
    if (gptGameSetup)
        ResetSetupForMultiplayer(*gptGameSetup);
    if (session.Host(inputs.gameName, inputs.playerName, inputs.password) != 1) {
        LogLine("Multiplayer: the game cannot be hosted");
        SetResult(kLobbyResultConnectFailed);
        return;
    }
    SetLocalPortrait(session, inputs.portrait);
    // The host takes seat 0 and counts as the first human, once hosting has succeeded; after a
    // failure the setup keeps its empty seats.
    if (gptGameSetup) {
        gptGameSetup->SetSeatValue(0, 1);
        gptGameSetup->SetHumanPlayers(1);
    }
    Request([](LobbyState& state) {
        state.requestClearChat = 1;
        state.recountSeats = 1;
        state.requestStateChanged = 1;
    });
    RequestPage(3602, true);
}

void SendConnectInfo(MultiplayerSession& session)
{
    // Zeroed first, so the address is empty when there is no transport.
    SConnectInfo info = {};
    if (NetTransport* transport = session.GetTransport())
        transport->GetOwnAddress(info.address, int32_t(sizeof info.address));
    info.build = kBuildNumber;
    info.version = session.GetSessionHost().GetProgramVersion();
    GameMessage message;
    message.target = session.GetHostName();
    message.id = kMessageConnectInfo;
    message.length = int32_t(sizeof info);
    message.data = &info;
    message.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf;
    session.Send(message);
}

void RunJoin(MultiplayerSession& session, const LobbyJobInputs& inputs)
{
    const int32_t timeout = gAnswerTimeoutMs.load();
    session.Join(inputs.address, inputs.playerName, inputs.password);
    const int32_t connectStart = int32_t(GetTickMs());
    while (session.GetConnectStatus() == kConnecting) {
        if (int32_t(GetTickMs()) - connectStart > timeout) {
            LogLine("Multiplayer: the connect timed out");
            SetResult(kLobbyResultConnectFailed);
            return;
        }
        Pause(kPollMs);
    }
    // Each refusal with a reason of its own gets its own result for the window; what is left
    // counts as a failed connect.
    switch (session.GetConnectStatus()) {
    case kConnected: break;
    case kConnectWrongPassword: SetResult(kLobbyResultPasswordNeeded); return;
    case kConnectNameInUse: SetResult(kLobbyResultNameInUse); return;
    case kConnectSessionFull: SetResult(kLobbyResultSessionFull); return;
    default: SetResult(kLobbyResultConnectFailed); return;
    }
    RequestPage(3602, true);
    SetLocalPortrait(session, inputs.portrait);
    const uint32_t hostId = FindHostId(session);
    // One round sends the connect info and waits for one answer. The asking time is taken anew in
    // each round, so the time limit covers a single answer.
    for (;;) {
        SendConnectInfo(session);
        int32_t result = 0, code = 0;
        const int32_t asked = int32_t(GetTickMs());
        // The result is looked for before the connection, so an answer that came just before the
        // host left still counts.
        while (!(result = TakeResult(code))) {
            if (!IsConnected(session, hostId)) {
                LogLine("Multiplayer: the host left while its answer was awaited");
                SetResult(kLobbyResultConnectFailed);
                return;
            }
            if (int32_t(GetTickMs()) - asked > timeout) {
                LogLine("Multiplayer: the host did not answer the join");
                SetResult(kLobbyResultConnectFailed);
                return;
            }
            Pause(kPollMs);
        }
        // The host has no map chosen yet, which is no final refusal: wait 500 ms and ask again.
        if (result == kLobbyResultRefused && code == kConnectAnswerNoMap) {
            Pause(kAskAgainMs);
            continue;
        }
        if (result == kLobbyResultRefused) {
            // TakeResult cleared the pending mark, so the refusal is set again for the window to
            // see.
            SetResult(result, code);
            return;
        }
        break;
    }
    Request([&](LobbyState& state) {
        state.requestClearChat = 1;
        state.requestStateChanged = inputs.internet ? 1 : 0;
    });
}

void RunMapCheck(MultiplayerSession& session)
{
    char name[51] = {};
    if (gptGameSetup)
        gptGameSetup->CopyFileName(name);
    GameMessage message;
    message.id = kMessageMapCheck;
    // The closing zero is sent too: a name of 8 characters makes 9 bytes, an empty one makes 1.
    message.length = int32_t(std::strlen(name)) + 1;
    message.data = name;
    message.flags = kMessageFlagGuaranteed;
    session.Send(message);
    const int32_t asked = int32_t(GetTickMs());
    int32_t result = 0, code = 0;
    while (!(result = TakeResult(code))) {
        // A player who left answers no more: the answers of those still there decide.
        LobbyState& state = GetLobbyState();
        // Read again in each round and before the state lock is taken, so the transport is not
        // called with that lock held.
        const int32_t players = session.GetTransport() ? session.GetTransport()->GetPlayerCount() : 0;
        {
            std::lock_guard<std::mutex> lock(state.lock);
            // With four players and three answers, the fourth leaving makes it 3 of 3 and the
            // check ends. Zero players is excluded, or a missing transport would pass with 0 of 0.
            if (state.mapAnswers >= players && players > 0) {
                result = kLobbyResultMapChecked;
                break;
            }
        }
        if (int32_t(GetTickMs()) - asked > gAnswerTimeoutMs.load()) {
            LogLine("Multiplayer: a player did not answer the map check");
            // Silence is treated like a missing map, so the setup is not sent out on an
            // unconfirmed map.
            result = kLobbyResultMapMissing;
            break;
        }
        Pause(kPollMs);
    }
    if (result == kLobbyResultMapMissing || result == kLobbyResultMapTooSmall) {
        SetResult(result);
        session.AskForSetups(session.IsHost());
        return;
    }
    Request([](LobbyState& state) {
        state.recountSeats = 1;
        state.requestStateChanged = 1;
        state.requestSendSetup = 1;
    });
}

void RunRename(MultiplayerSession& session, const LobbyJobInputs& inputs)
{
    if (InternetLobby* lobby = session.GetInternetLobby())
        lobby->Rename(inputs.playerName);
    // Success leaves neither a result nor a page request.
    if (InternetStatus(session))
        SetResult(kLobbyResultInternetStatus);
}

// The inputs come by value: the thread works on its own copy, and the caller's may go at once.
void RunJob(int32_t kind, LobbyJobInputs inputs)
{
    if (MultiplayerSession* session = gptMultiplayerSession) {
        switch (kind) {
        case kLobbyJobDirectSession: RunDirectSession(*session, inputs); break;
        case kLobbyJobHost: RunHost(*session, inputs); break;
        case kLobbyJobJoin: RunJoin(*session, inputs); break;
        case kLobbyJobInternetSession: RunInternetSession(*session, inputs); break;
        case kLobbyJobMapCheck: RunMapCheck(*session); break;
        case kLobbyJobRename: RunRename(*session, inputs); break;
        default: break;
        }
    }
    LobbyState& state = GetLobbyState();
    {
        std::lock_guard<std::mutex> lock(state.lock);
        // Cleared before gRunning, so whoever sees the job finished also finds no job in the
        // state. This is reached without a session too.
        state.job = 0;
    }
    gRunning = false;
}

} // namespace

void ResetSetupForMultiplayer(GameSetup& setup)
{
    setup.bytes[0] = 1;
    setup.SetHumanPlayers(0);
    setup.SetComputerOpponents(0);
    for (int32_t seat = 0; seat < GameSetup::kSeatCount; ++seat)
        setup.SetSeatValue(seat, 0);
    std::memset(setup.bytes + 68, 0, 50);
}

void StartLobbyJob(int32_t kind, const LobbyJobInputs& inputs)
{
    // Must come first: assigning to a joinable std::thread ends the program, and the old job's
    // busy cursor has to be popped before a new one is pushed.
    JoinLobbyWorker();
    if (gptMouseCursor)
        gptMouseCursor->PushBusy();
    if (gptWindowManager)
        gptWindowManager->CaptureKeyboard();
    LobbyState& state = GetLobbyState();
    {
        // Cleared before the thread starts, or a late answer to the previous job would be taken
        // for this one's.
        std::lock_guard<std::mutex> lock(state.lock);
        state.job = kind;
        state.resultPending = 0;
        state.result = 0;
        state.resultCode = 0;
        state.mapAnswers = 0;
    }
    // An old nick refusal would otherwise be read by InternetStatus as the new job's failure.
    if (InternetLobby* lobby = gptMultiplayerSession ? gptMultiplayerSession->GetInternetLobby() : nullptr)
        lobby->ClearStatus();
    if ((kind == kLobbyJobDirectSession || kind == kLobbyJobInternetSession) && gptMultiplayerSession)
        gptMultiplayerSession->SetActive(false);
    // Set before the thread exists: a quick job could otherwise clear the flag first and then seem
    // to run for good.
    gRunning = true;
    gWorker = std::thread(RunJob, kind, inputs);
}

bool IsLobbyJobRunning()
{
    return gRunning.load();
}

void FinishLobbyJob()
{
    // Blocks until the job ends, so a caller that must not stall checks IsLobbyJobRunning first.
    if (gWorker.joinable())
        gWorker.join();
    if (gptMouseCursor && gptMouseCursor->GetBusyDepth() > 0)
        gptMouseCursor->PopBusy();
    if (gptWindowManager)
        gptWindowManager->ReleaseKeyboard();
}

bool HasLobbyWorker()
{
    return gWorker.joinable();
}

void JoinLobbyWorker()
{
    // Without a worker nothing is done, so the cursor and keyboard are not released a second time.
    if (gWorker.joinable())
        FinishLobbyJob();
}

void SetLobbyAnswerTimeout(int32_t ms)
{
    // Zero or a negative time brings back the default of 15000 ms.
    gAnswerTimeoutMs = ms > 0 ? ms : kDefaultAnswerTimeoutMs;
}

int32_t GetLobbyAnswerTimeout()
{
    return gAnswerTimeoutMs.load();
}
