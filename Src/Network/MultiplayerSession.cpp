// The session's life (start, stop, hosting, joining), its handler table, its queries and the
// per-frame tick.
#include "Network/MultiplayerSession.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/AudioStream.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Network/InternetLobby.h"
#include "Network/SessionHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Sets up a network session, drives it once per frame and takes it down again. Start prepares the
// transport, buffers, queues and handlers that Host, Join and Tick rely on, and Stop releases them
// in an order that lets each part still use what it needs. Tick takes one time stamp and runs
// housekeeping, the check for the game's start, receiving and the flush of the ordered queue, then
// shows a waiting dialog. The connected players live in the transport's list, which is walked here
// between LockPlayers and UnlockPlayers.
MultiplayerSession* gptMultiplayerSession = nullptr;

namespace {

constexpr int32_t kOrderedQueueNodes = 1024;
constexpr int32_t kHoldMs = 1000;
constexpr int32_t kLatencyRefreshMs = 5000;
constexpr int32_t kListRefreshMs = 1000;
constexpr int32_t kAnnounceMs = 1000;
constexpr int32_t kDesyncStatusMs = 3000;
constexpr int32_t kWaitingHelpPriority = 3;
constexpr int32_t kTickMapBuckets = 31;
constexpr int32_t kTickMapNodes = 512;
constexpr int32_t kVoteBuckets = 17;
constexpr int32_t kVoteNodes = 100;

// The sync diagnostics are asked for by the environment (nothing in the game sets them): every
// machine then keeps the host's checksums and compares them week after week.
bool SyncDiagnosticsWanted()
{
    // Unset, empty or beginning with '0' means off. "1" and "yes" turn it on, while "01" counts as
    // off because only the first character is read.
    const char* value = std::getenv("VELMORA_SYNC_DIAGNOSTICS");
    return value && value[0] && value[0] != '0';
}

} // namespace

MultiplayerSession::MultiplayerSession()
{
    // memset repeats one byte, so each entry gets kNoDeparture only while entries are single bytes
    // or the value has the same bits in each of its bytes.
    std::memset(mDeparted, kNoDeparture, sizeof mDeparted);
}

MultiplayerSession::~MultiplayerSession()
{
    Shutdown();
}

SessionHost& MultiplayerSession::Upper() const
{
    // Falls back to the default host, so callers use the reference without a null test.
    return mUpper ? *mUpper : GetDefaultSessionHost();
}

bool MultiplayerSession::InGame()
{
    return Upper().IsGameRunning();
}

// Returns 1 for a session ready to use and 0 otherwise. A running session is stopped first, so
// calling this twice begins afresh instead of stacking state.
int32_t MultiplayerSession::Start(int32_t mode, const char* playerName)
{
    Stop();
    if (mStarted)
        return 0;
    mLowestVersion = 0.0f;
    mNetworkPauseCount = 0;
    mGameLaunched = 0;
    mDesync = false;
    mSendStamp = 0;
    mDispatchTick = 0;
    mSyncCheckOn = true;
    mSyncDiagnostics = SyncDiagnosticsWanted();
    mStepsAdvanced = 0;
    mHighestAnnounced = 0;
    mStampMinutes = 0;
    mRememberedSeed = 7;
    mHostValue = mCountedCommands = mFollowUps = mTickValue = 0;
    mLastCheckedTick = 0;
    mLocalSyncCount = mHostSyncCount = 0;
    mPendingEdits = 0;
    mRememberedPortrait = mRememberedLogo = -1;
    std::memset(mSetupAsked, 0, sizeof mSetupAsked);

    // Stop shuts the transport down but keeps the object, so a later Start finds it here and only
    // initialises it again. Shutdown is what destroys it.
    if (!mTransport)
        mTransport = CreateObject<NetTransport>();
    if (!mTransport || !mTransport->Init()) {
        LogLine("Multiplayer: the network transport cannot be set up");
        return 0;
    }
    // From here on Stop has something to undo. If the lobby fails below, 0 is returned with this
    // still set, and the next Start or Stop clears up.
    mStarted = true;
    mOwnVersion = Upper().GetProgramVersion();
    mTransport->SetOwnVersion(mOwnVersion);

    // The slots must be empty before RegisterAllHandlers runs, since RegisterHandler refuses an id
    // that already has a handler.
    for (HandlerSlot& slot : mHandlers)
        slot = HandlerSlot{};
    std::memset(mGameList, 0, sizeof mGameList);
    if (!mPool.Init())
        LogLine("Multiplayer: no memory for the message buffers; they come from the heap");
    mOrdered.Init(kOrderedQueueNodes);
    mNextExpected = mNextToHand = kFirstRequestSequence;
    mHandedCount = 0;
    mHostName[0] = 0;
    mHostTakenOver = false;
    std::memset(mDeparted, kNoDeparture, sizeof mDeparted);
    mAssignedPlayer = -1;
    mHoldSet = false;
    mHoldMs = mLatencyRefreshMs = mListRefreshMs = mAnnounceMs = 0;
    mGameStarted = 0;
    mBans.Clear();
    // Taken from the pack system and given back in Stop. Without a pack system it stays null, and
    // DrawLatencyOverlay then draws nothing.
    mOverlayFont = gptPackSystem ? gptPackSystem->GetFont(1) : nullptr;
    mTickMap.Init(kTickMapBuckets, kTickMapNodes);
    mVotes.Init(kVoteBuckets, kVoteNodes);

    RegisterSyncCategories();
    RegisterAllHandlers();

    mInternetMode = 0;
    if (mode == 1) {
        // The lobby object outlives Stop and is made only once. It is given the same list the LAN
        // search fills, and Housekeeping does not copy LAN games into it while mInternetMode is
        // set.
        if (!mLobby)
            mLobby = std::make_unique<InternetLobby>(*this, mGameList, kGameListEntries);
        if (!mLobby->Start(playerName, mLauncherMode))
            return 0;
        mInternetMode = 1;
    }
    return 1;
}

// Does nothing when no session is started, so Start, Shutdown and the destructor may call it
// freely.
void MultiplayerSession::Stop()
{
    if (!mStarted)
        return;
    if (mOverlayFont && gptPackSystem)
        gptPackSystem->ReleaseResource(mOverlayFont);
    mOverlayFont = nullptr;
    FlushTickMap();
    mTickMap.Clear();
    ClearReservations();
    FreeVotes();
    if (mLobby)
        mLobby->Stop();
    mInternetMode = 0;
    if (mTransport)
        mTransport->Shutdown();
    FreeDialogs();
    DropKeptRequests();
    DropOrderedQueue();
    mOrdered.Free();
    mHandedCount = 0;
    // Comes after the dialogs, kept requests and ordered queue are dropped, as a buffer still held
    // there would be reported as lost. Once everything is back, the free blocks equal the pool's
    // full count.
    if (mPool.FreeBlocks() != MessageBufferPool::kBlockCount)
        LogLine("Multiplayer: message buffers were not given back", mPool.FreeBlocks());
    mPool.Free();
    for (HandlerSlot& slot : mHandlers)
        slot = HandlerSlot{};
    mStarted = false;
    ++mStopCount;
    mConnectStatus = kConnectNone;
    mListing = 0;
    mGameStarted = 0;
    mHoldSet = false;
    mHoldMs = 0;
    if (mJokeStream) {
        mJokeStream->Close();
        DestroyObject(mJokeStream);
    }
}

void MultiplayerSession::Shutdown()
{
    // Stop still shuts the transport down, so the object may be destroyed only afterwards.
    Stop();
    DestroyObject(mTransport);
}

int32_t MultiplayerSession::Host(const char* gameName, const char* playerName, const char* password)
{
    if (!mStarted || !mTransport)
        return 0;
    // Already hosting counts as success, and the names and password of the running game stay as
    // they are.
    if (mTransport->IsHost())
        return 1;
    mListing = 0;
    CopyTextBounded(mGameName, gameName ? gameName : "", int32_t(sizeof mGameName) - 1);
    CopyTextBounded(mHostName, playerName ? playerName : "", int32_t(sizeof mHostName) - 1);
    // A null password and an empty one are treated alike: both give "" and leave mHasPassword
    // false.
    const char* word = password && password[0] ? password : "";
    mHasPassword = word[0] != 0;
    const int32_t result = mTransport->Host(mGameName, playerName, word, 0, 0);
    mHostTakenOver = result == 1;
    // Reporting to the lobby begins only once the transport really hosts; any other result goes
    // back to the caller unchanged.
    if (result == 1 && mInternetMode && mLobby)
        mLobby->StartReporting();
    return result;
}

int32_t MultiplayerSession::Join(const char* address, const char* playerName, const char* password)
{
    if (!mStarted || !mTransport || !address)
        return 0;
    int32_t port = 0;
    for (const LanGameEntry& entry : mGameList) {
        // Port 0 marks an unused entry, so it is skipped. If no entry has the address, `port`
        // stays 0 for Connect and mGameName keeps its former text.
        if (entry.port != 0 && CompareTextIgnoringCase(entry.address, address) == 0) {
            CopyTextBounded(mGameName, entry.name, int32_t(sizeof mGameName) - 1);
            port = entry.port;
            break;
        }
    }
    // A refused or failed join leaves its node behind, which would refuse every later join of
    // this session (a password asked after a refusal): the transport starts afresh, settings kept.
    if (mConnectStatus == kConnectFailed || mConnectStatus == kConnectWrongPassword ||
        mConnectStatus == kConnectNameInUse || mConnectStatus == kConnectSessionFull) {
        // Taken as a copy, because a reference would show whatever Shutdown and Init leave in the
        // settings.
        const NetSettings kept = mTransport->Settings();
        mTransport->Shutdown();
        mTransport->Init();
        mTransport->Settings() = kept;
    }
    // Set before Connect, so a status that arrives during the call is not overwritten afterwards.
    // Only a start that fails at once is turned into kConnectFailed here.
    mConnectStatus = kConnecting;
    const int32_t started = mTransport->Connect(address, playerName, password ? password : "", port);
    if (!started)
        mConnectStatus = kConnectFailed;
    return started;
}

const LanGameEntry* MultiplayerSession::GetGameList()
{
    // The first call opens the search: it empties the shown list and the collected LAN games, so
    // the caller sees no stale entries, and sets the flag that lets Housekeeping refill the list
    // each second. Host and Stop clear the flag, so the next call begins anew.
    if (!mListing) {
        mListing = 1;
        std::memset(mGameList, 0, sizeof mGameList);
        ClearLanGames();
    }
    return mGameList;
}

int32_t MultiplayerSession::RegisterHandler(int32_t id, MessageHandler handler, void* context)
{
    // The first handler for an id wins; a second registration returns 0 and changes nothing. Ids
    // run from 1 to 255, so 0 is refused too.
    if (id < 1 || id > 255 || !handler || mHandlers[id].handler)
        return 0;
    mHandlers[id] = HandlerSlot{handler, context};
    return 1;
}

void MultiplayerSession::RegisterAllHandlers()
{
    RegisterHandler(kMessageChat, &MultiplayerSession::OnChatLine);
    RegisterHandler(kMessageAskSequence, &MultiplayerSession::OnAskSequence);
    RegisterHandler(kMessageGiveSequence, &MultiplayerSession::OnGiveSequence);
    RegisterHandler(kMessageCancel, &MultiplayerSession::OnCancel);
    RegisterHandler(kMessageHostTick, &MultiplayerSession::OnHostTick);
    RegisterHandler(kMessageSyncChecksums, &MultiplayerSession::OnSyncChecksums);
    RegisterHandler(kMessageSyncMismatch, &MultiplayerSession::OnSyncMismatch);
    RegisterHandler(kMessageDesync, &MultiplayerSession::OnDesync);
    RegisterSessionHandlers();
    // Registered last, so the game's handlers can fill free ids but cannot replace the session's
    // own.
    Upper().RegisterGameHandlers(*this);
}

float MultiplayerSession::GetLowestProgramVersion()
{
    // 0 stands for "not worked out yet", and Start resets it to that. Later calls return the kept
    // value without walking the players again.
    if (mLowestVersion != 0.0f)
        return mLowestVersion;
    float lowest = 0.0f;
    if (mTransport) {
        int32_t count = 0;
        // Players whose version is 0 are passed over, as it would otherwise always be the lowest.
        // Versions 1.2, 0 and 1.1 give 1.1; if nobody has one, the own version is used.
        for (const NetPlayer* player = mTransport->LockPlayers(count); player; player = player->next)
            if (player->programVersion > 0.0f && (lowest == 0.0f || player->programVersion < lowest))
                lowest = player->programVersion;
        mTransport->UnlockPlayers();
    }
    mLowestVersion = lowest != 0.0f ? lowest : mOwnVersion;
    return mLowestVersion;
}

bool MultiplayerSession::IsPlayerConnected(const char* name)
{
    return mTransport && name && mTransport->GetPlayerIdByName(name) != 0;
}

int32_t MultiplayerSession::GetPlayerTablePosition(const char* name)
{
    if (!mTransport || !name)
        return -1;
    int32_t count = 0;
    int32_t position = 0;
    int32_t found = -1;
    // The position counts from 0 in list order, and -1 means not found. The loop leaves by break
    // and not by return, so that the unlock below is always reached.
    for (const NetPlayer* player = mTransport->LockPlayers(count); player; player = player->next, ++position) {
        if (CompareTextIgnoringCase(player->name, name) == 0) {
            found = position;
            break;
        }
    }
    mTransport->UnlockPlayers();
    return found;
}

void MultiplayerSession::HoldHostClock(int32_t nowMs)
{
    mHoldSet = true;
    mHoldMs = nowMs;
}

bool MultiplayerSession::IsHostHeld(int32_t nowMs) const
{
    // The unsigned difference stays right when the millisecond clock wraps: a hold set 256 ms
    // before the wrap and tested 100 ms after it gives 356, still below 1000. mHoldSet is needed
    // because no time value can mean "no hold".
    return mHoldSet && uint32_t(nowMs) - uint32_t(mHoldMs) < uint32_t(kHoldMs);
}

// Edits are counted, as several may wait for an answer at once. A negative portrait or logo leaves
// the remembered one alone.
void MultiplayerSession::BeginPendingEdit(int32_t portrait, int32_t logo)
{
    ++mPendingEdits;
    if (portrait >= 0)
        mRememberedPortrait = portrait;
    if (logo >= 0)
        mRememberedLogo = logo;
}

void MultiplayerSession::EndPendingEdit()
{
    if (mPendingEdits > 0)
        --mPendingEdits;
    // The remembered pictures and the cursor are reset only when the last edit has ended; with two
    // open, the first answer changes neither.
    if (mPendingEdits == 0) {
        mRememberedPortrait = mRememberedLogo = -1;
        if (gptMouseCursor)
            gptMouseCursor->SetKind(1, 0, 0);
    }
}

void MultiplayerSession::RenameConnectedPlayer(const char* oldName, const char* newName)
{
    if (!mTransport || !oldName || !newName)
        return;
    bool host = false;
    int32_t count = 0;
    mTransport->LockPlayers(count);
    if (NetPlayer* player = mTransport->FindPlayerByName(oldName)) {
        CopyTextBounded(player->name, newName, int32_t(sizeof player->name) - 1);
        // Computed from the stored copy and not from newName, which may have been cut. Name and
        // checksum change under one lock, so they are never seen out of step.
        player->nameCrc = Crc32String(player->name, 1);
        host = player->host != 0;
    }
    mTransport->UnlockPlayers();
    if (host)
        CopyTextBounded(mHostName, newName, int32_t(sizeof mHostName) - 1);
}

void MultiplayerSession::ClearDepartedPlayers()
{
    std::memset(mDeparted, kNoDeparture, sizeof mDeparted);
}

// Returns 0 only when the game was sent back to the setup, and 1 in all other cases, even when the
// session is inactive.
int32_t MultiplayerSession::Tick()
{
    if (mDesync && gptWindowManager)
        gptWindowManager->SetStatusText(GetText(3879), kDesyncStatusMs);
    if (!mActive)
        return 1;
    if (InGame() && (!mStarted || !mTransport || mTransport->GetPlayerCount() == 0)) {
        // The network is gone. A dialog shown further up this call's stack closes first, so that
        // the session is not ended under it.
        if (mDialogShowing) {
            RequestDialogClose();
            return 1;
        }
        Upper().ReturnToSetup();
        return 0;
    }
    mFrameMs = GetTickMs();
    if (mStarted && mInternetMode && mLobby)
        mLobby->Think();
    // While mStarted is set the transport exists, as Start sets it only after Init and Shutdown
    // stops the session first. The steps below use mTransport without a test for that reason.
    if (mStarted) {
        Housekeeping(mFrameMs);
        CheckGameStart();
        Receive(mFrameMs);
        FlushOrdered(mFrameMs);
    }
    ShowNextDialog();
    return 1;
}

void MultiplayerSession::Housekeeping(int32_t now)
{
    // Dropping the flag once the hold has run out matters: the difference in IsHostHeld comes
    // round to small values again after the clock's full 32-bit range, and an old hold would seem
    // fresh.
    if (mHoldSet && !IsHostHeld(now))
        mHoldSet = false;
    const bool inGame = InGame();
    if (uint32_t(now) - uint32_t(mLatencyRefreshMs) >= uint32_t(kLatencyRefreshMs)) {
        mLatencyRefreshMs = now;
        // Before the game the figures are refreshed each time; in a running game only while the
        // overlay is on. The timer restarts in either case.
        if (!inGame || (mGameStarted && mOverlayOn))
            RefreshLatencies();
    }
    if (!mTransport->IsHost() && mListing && !mInternetMode &&
        uint32_t(now) - uint32_t(mListRefreshMs) >= uint32_t(kListRefreshMs)) {
        mListRefreshMs = now;
        CopyLanGames(mGameList, kGameListEntries, now);
    }
    // The host announces its game on the LAN only until it is launched, so a game that can no
    // longer be joined drops out of the announcements.
    if (mTransport->IsHost() && !inGame && !mGameLaunched &&
        uint32_t(now) - uint32_t(mAnnounceMs) >= uint32_t(kAnnounceMs)) {
        mAnnounceMs = now;
        BroadcastLanAnnounce(*mTransport, mGameName);
    }
}

// The host starts the game once every player has loaded it: the players' names go out, then the
// start. Until then every machine shows whom it waits for.
void MultiplayerSession::CheckGameStart()
{
    if (!InGame() || mGameStarted)
        return;
    char waiting[512] = {};
    int32_t count = 0;
    for (const NetPlayer* player = mTransport->LockPlayers(count); player; player = player->next) {
        if ((player->flags & kNetPlayerLoaded) || player->pendingEvents > 0)
            continue; // a player who left is waited for no longer
        if (waiting[0])
            AppendTextBounded(waiting, ", ", int32_t(sizeof waiting) - 1);
        AppendTextBounded(waiting, player->name, int32_t(sizeof waiting) - 1);
    }
    mTransport->UnlockPlayers();
    // Only the host goes on to start the game. A client with nobody left to wait for carries on
    // below and shows the second text until the start reaches it.
    if (mTransport->IsHost() && !waiting[0]) {
        NetPlayerInfo local;
        const bool haveLocal = mTransport->CopyPlayer(mTransport->GetLocalPlayerId(), local);
        SessionPlayer players[64];
        const int32_t humans = Upper().ListHumanPlayers(players, int32_t(std::size(players)));
        for (int32_t i = 0; i < humans; ++i) {
#pragma pack(push, 1)
            // Packed and zeroed because it is sent as raw bytes: 4 + 4 + 128 gives the 136
            // asserted below, and the bytes behind a short name go out as zeros.
            struct {
                int32_t zero;
                int32_t position;
                char name[128];
            } record = {};
#pragma pack(pop)
            static_assert(sizeof record == 136);
            record.position = players[i].position;
            // Position 0 gets the name the transport knows for the local player, and the game's
            // own record is brought in line with it. The others keep the names the game lists.
            if (players[i].position == 0 && haveLocal) {
                Upper().SetPlayerName(0, local.name);
                CopyTextBounded(record.name, local.name, int32_t(sizeof record.name) - 1);
            } else {
                CopyTextBounded(record.name, players[i].name, int32_t(sizeof record.name) - 1);
            }
            SendPayload(&record, int32_t(sizeof record), kMessagePlayerName, nullptr,
                        kMessageFlagGuaranteed | kMessageFlagNotToSelf | kMessageFlagPack, 0, 0);
        }
        // Makes the test at the top return from now on, so the names and the start go out once.
        mGameStarted = 1;
        SendPayload(nullptr, 0, kMessageGameStart, nullptr, kMessageFlagGuaranteed, 0, 0);
        return;
    }
    if (!gptWindowManager)
        return;
    char text[768];
    if (waiting[0])
        FormatText(text, int32_t(sizeof text), GetText(2929), waiting);
    else
        CopyTextBounded(text, GetText(2930), int32_t(sizeof text) - 1);
    gptWindowManager->SetHelpText(text, kWaitingHelpPriority, 0);
}

void MultiplayerSession::RefreshLatencies()
{
    if (!mTransport || mTransport->GetPlayerCount() < 2)
        return;
    // Only ids are kept past the unlock, since player pointers may not be used after it. Each
    // player is looked up again below and may have left by then.
    uint32_t ids[NetTransport::kMaxPlayers] = {};
    int32_t count = 0;
    int32_t listed = 0;
    const uint32_t local = mTransport->GetLocalPlayerId();
    for (const NetPlayer* player = mTransport->LockPlayers(count); player && listed < NetTransport::kMaxPlayers;
         player = player->next)
        if (player->id != local)
            ids[listed++] = player->id;
    mTransport->UnlockPlayers();
    for (int32_t i = 0; i < listed; ++i) {
        if (mTransport->GetConnectionInfo(ids[i], 1))
            continue;
        // Unlocked only when a player came back; a null result is taken to hold no lock.
        if (NetPlayer* player = mTransport->LockPlayerById(ids[i])) {
            player->roundTripMs = 0;
            mTransport->UnlockPlayers();
        }
    }
}

void MultiplayerSession::DrawLatencyOverlay()
{
    if (!mOverlayOn || !mOverlayFont || !mTransport)
        return;
    char text[1024] = {};
    int32_t count = 0;
    const uint32_t local = mTransport->GetLocalPlayerId();
    for (const NetPlayer* player = mTransport->LockPlayers(count); player; player = player->next) {
        if (player->id == local)
            continue;
        char line[128];
        // A line over 127 characters is cut, and its line break is lost with the end.
        std::snprintf(line, sizeof line, "%s = %dms\n", player->name, player->roundTripMs);
        AppendTextBounded(text, line, int32_t(sizeof text) - 1);
    }
    mTransport->UnlockPlayers();
    mOverlayFont->DrawText(text, 0.05f, 0.0f, 0.9f, 1.0f, 0xFFFFFF00u, 3, 1, 0, 1.0f);
}
