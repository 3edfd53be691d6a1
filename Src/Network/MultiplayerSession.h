#pragma once
// The multiplayer session: the game-side owner of a multiplayer game. It owns the network
// transport, the message handlers (ids 1 to 255; the game's 1 to 118), the message buffers, the
// requests sent through the host in the host's order, the queue of message boxes for the main
// thread, the ban list and the per-frame tick that drains the network. All of its state is in the
// object, so several sessions can run in one process; where it reaches up it asks its
// SessionHost.
//
// Threads: the lobby worker starts the session and sends while the main thread ticks. The send
// path and the buffer pool each have a lock (the pool's is taken inside the send lock); the rest
// is the main thread's.

#include "Engine/Core/GameDate.h"
#include "Engine/Core/HashMap.h"
#include "Engine/Core/PriorityQueue.h"
#include "Network/CommandRecords.h"
#include "Network/SessionRecords.h"
#include "Network/BanList.h"
#include "Network/GameMessage.h"
#include "Network/LanDiscovery.h"
#include "Network/MessageBufferPool.h"
#include "Network/NetTransport.h"

#include <cstdint>
#include <memory>
#include <mutex>

class AudioStream;
class InternetLobby;
enum class ChatCommand : int32_t;
class Font;
class SessionHost;

// Connect status, from the transport's events.
enum SessionConnectStatus : int32_t {
    kConnectNone = 0,
    kConnecting = 1,
    kConnectFailed = 2,
    kConnected = 3,
    kConnectWrongPassword = 4,
    kConnectNameInUse = 5,
    kConnectSessionFull = 6,
};

struct PendingDialog;
// Called when a queued dialog closes, with its record and the pressed button's id.
using DialogCallback = void (*)(PendingDialog* dialog, int32_t button);

// A message box waiting for the main thread.
struct PendingDialog {
    PendingDialog* next;
    int32_t userData;
    int32_t queuedMs;
    int32_t kind;      // as ShowMessageDialog takes it
    int32_t timeoutMs; // 0: none
    DialogCallback callback;
    void* userPointer; // the caller's, freed by the callback
    char text[1];      // zero-terminated, as long as it was queued
};

class MultiplayerSession {
public:
    static constexpr int32_t kGameListEntries = 128;
    static constexpr int32_t kDepartedSlots = 16;
    static constexpr int32_t kNoDeparture = 255;
    static constexpr int32_t kMaxHandedSequences = 256;

    MultiplayerSession();
    ~MultiplayerSession();
    MultiplayerSession(const MultiplayerSession&) = delete;
    MultiplayerSession& operator=(const MultiplayerSession&) = delete;

    // ---- Life
    // Starts the session: mode 0 direct or LAN play, 1 through the internet lobby. A started
    // session is stopped first. 1 on success; on failure the session is not started.
    int32_t Start(int32_t mode, const char* playerName);
    // Leaves the game and frees what Start made; nothing on a session not started.
    void Stop();
    // Stop, then the transport is deleted.
    void Shutdown();
    bool IsStarted() const { return mStarted; }
    // The session is inactive while a lobby job starts it; its tick then does no network work.
    void SetActive(bool active) { mActive = active; }
    // The host the session asks (null: the installed default).
    void SetSessionHost(SessionHost* host) { mUpper = host; }
    SessionHost& GetSessionHost() const { return Upper(); }
    // Started by an outside launcher: the internet lobby only reports a hosted game.
    void SetLauncherMode(bool on) { mLauncherMode = on; }
    // The internet lobby of a session started for it, else null.
    InternetLobby* GetInternetLobby() const { return mInternetMode ? mLobby.get() : nullptr; }
    bool IsInternetMode() const { return mInternetMode != 0; }

    // ---- Hosting and joining
    // Hosts a game on the game port; nothing when hosting already. 1 when hosting.
    int32_t Host(const char* gameName, const char* playerName, const char* password);
    // Joins the game at the address; the connect status follows the transport's events.
    int32_t Join(const char* address, const char* playerName, const char* password);
    int32_t GetConnectStatus() const { return mConnectStatus; }
    // The games found; the first call after listing stopped starts listing anew.
    const LanGameEntry* GetGameList();
    const char* GetGameName() const { return mGameName; }
    // The hosted game asks a password.
    bool HasPassword() const { return mHasPassword; }

    // ---- Handlers
    // 0 when the id (1..255) has a handler already or is out of range; the first one stays.
    int32_t RegisterHandler(int32_t id, MessageHandler handler, void* context = nullptr);
    // The session's own handlers (chat, the host's sequences), then the game's, from the host.
    void RegisterAllHandlers();

    // ---- Sending (any thread)
    int32_t Send(const GameMessage& message);
    // A request to the host, released in the host's order (flags 0x5).
    int32_t SendToHost(int32_t id, int32_t length, const void* data);
    // The game minutes written in front of tick-stamped messages.
    void SetSendStamp(int32_t minutes) { mSendStamp = minutes; }
    int32_t GetSendStamp() const { return mSendStamp; }

    // ---- Receiving (main thread)
    void Receive(int32_t frameTime);
    void FlushOrdered(int32_t frameTime);
    // Runs a received message: unpacked, its stamp taken off and offered to the lock-step queue.
    // The handler's result; 0 when the id has no handler or the message is refused.
    int32_t Dispatch(const ReceivedMessage& message, const NetPlayerInfo& sender);
    // The stamp of the tick-stamped message being dispatched.
    int32_t GetDispatchTick() const { return mDispatchTick; }

    // ---- Buffers (any thread)
    void* AllocBuffer(int32_t size) { return mPool.Alloc(size); }
    void FreeBuffer(void* buffer) { mPool.Release(buffer); }

    // ---- Dialogs: handlers never open one, they queue it; the tick shows one at a time.
    PendingDialog* QueueDialog(const char* text, int32_t kind, int32_t timeoutMs, int32_t userData = 0,
                               DialogCallback callback = nullptr);

    // ---- Per frame
    // The main loop's, the loading pump's and the start waits' call; 0 when the network is gone
    // during a game (the session is then to be ended).
    int32_t Tick();
    // The round trips of the other players into their records (not with fewer than 2 players).
    void RefreshLatencies();
    // The timing overlay of the players' round trips (a hot key), drawn with the interface.
    void ToggleLatencyOverlay() { mOverlayOn = !mOverlayOn; }
    bool IsLatencyOverlayOn() const { return mOverlayOn; }
    void DrawLatencyOverlay();

    // ---- Chat
    // 1 for an ordinary line (to be shown), 0 for a command, executed or not.
    int32_t ExecuteChatCommand(const char* line, const NetPlayerInfo& sender);
    // In a game into the message ticker, else into the lobby's chat list.
    void ShowChatLine(const char* text);
    bool IsBanned(const char* address) const { return mBans.Contains(address); }
    void SetBanned(const char* address, bool add);
    const char* GetBanListText() const { return mBans.Text(); }

    // ---- State the game's handlers read and change
    NetTransport* GetTransport() const { return mTransport; }
    // The transport names this machine the host and the session has taken the change in: between
    // the two the machine still acts as a client, so that it stamps nothing its own change of host
    // would drop, and runs no request the others' change has not reached yet.
    bool IsHost() const { return mTransport && mTransport->IsHost() && mHostTakenOver; }
    const char* GetHostName() const { return mHostName; }
    // The local player's position in the player database, -1 until the host gives it.
    int32_t GetAssignedPlayer() const { return mAssignedPlayer; }
    void SetAssignedPlayer(int32_t position) { mAssignedPlayer = position; }
    bool IsGameStarted() const { return mGameStarted != 0; }
    void SetGameStarted(bool started) { mGameStarted = started ? 1 : 0; }
    void SetGameLaunched(bool launched) { mGameLaunched = launched ? 1 : 0; }
    bool IsGameLaunched() const { return mGameLaunched != 0; }
    // The smallest program version among the players (the own one when none is known), kept
    // until the session starts again or this is called.
    float GetLowestProgramVersion();
    void ForgetLowestProgramVersion() { mLowestVersion = 0.0f; }
    bool IsPlayerConnected(const char* name);
    // The player's place in the transport's table, -1 for none.
    int32_t GetPlayerTablePosition(const char* name);
    // The network holds the game while its pause count is not 0 (the game window then refuses its
    // building tools).
    bool IsNetworkPaused() const { return mNetworkPauseCount != 0; }
    int32_t GetNetworkPauseCount() const { return mNetworkPauseCount; }
    void SetNetworkPauseCount(int32_t count) { mNetworkPauseCount = count < 0 ? 0 : count; }
    // The host was asked to hold its clock; the hold lasts 1,000 ms.
    void HoldHostClock(int32_t nowMs);
    bool IsHostHeld(int32_t nowMs) const;
    // Positions of players who left during the game (255: a free slot), taken by the message that
    // hands them to the computer.
    const uint8_t* GetDepartedPlayers() const { return mDeparted; }
    void ClearDepartedPlayers();
    void SetDesync(bool on) { mDesync = on; }

    // ---- Lock-step: every command runs at the same tick everywhere
    // The tick newly stamped commands run at (the next day at 00:00, never at or below the highest
    // announced tick), 0 while no game runs or the game is paused. With count 1 the local entry of
    // that tick expects one more message.
    int32_t GetStampDate(int32_t count);
    // 1 when the lock-step queue kept the copy (header and payload in a buffer of this session),
    // 0 when the caller runs it now (id 110, tick 0); a copy while no game runs is released.
    int32_t QueueForTick(int32_t tick, uint8_t* copy, int32_t copyLength, const NetPlayerInfo& sender);
    // Once per day tick: runs the commands due at this tick; the host then sends its tick record.
    void ExecuteDueMessages();
    // The host's gate before its clock enters a new day: every message stamped for that day is back.
    bool IsTickComplete();
    // The largest tick of any host tick record received: a client's clock never passes it.
    int32_t GetHighestAnnouncedTick() const { return mHighestAnnounced; }
    // The seed of the sync generator the next day tick starts from.
    int32_t GetRememberedSeed() const { return mRememberedSeed; }
    // A connected player is the host.
    bool HasHost();
    // The game cannot start (its host is gone): back to the setup screen, the session stopped.
    void LeaveForSetup();
    // Every player has reported the world built (message 101), or has left.
    bool AllPlayersReady();
    // Area reservations of pending track builds; an area whose min x is kNoArea is always free.
    void ReserveArea(const SCellArea& area, int32_t company);
    bool IsAreaFree(const SCellArea& area, int32_t company) const;
    void ClearReservations();
    // The host's figures of the tick being executed: a follow-up counted, a command's value added.
    void CountFollowUp(int32_t weight);
    // The message 110 that cancels a command which failed on the host: the CRC of its first bytes.
    void BroadcastCancel(const uint8_t* payload, int32_t bytes);
    // A follow-up of the host while it executes a tick: stamped with that tick, not to self.
    void SendFollowUp(int32_t id, const void* data, int32_t length);
    // On the host, the answer to a checked request N: accepted, N + 1 with the request's payload
    // goes to everybody stamped with the next day (packed when asked); refused, N + 1 goes to the
    // requester alone with the refusal's data (none for most).
    void AcceptRequest(const ReceivedMessage& request, bool pack);
    void RefuseRequest(const ReceivedMessage& request, const NetPlayerInfo& requester, const void* data = nullptr,
                       int32_t length = 0);
    // The number of 60-minute steps the clock advanced since the start.
    void CountTimeStep() { ++mStepsAdvanced; }
    int32_t GetStepsAdvanced() const { return mStepsAdvanced; }
    // The message of the tick being executed was cancelled by the host (message 110).
    static bool IsCancelled(const ReceivedMessage& message) { return (message.header.flags & kHeaderCancelled) != 0; }

    // ---- Sync checks: weekly checksums of the game's categories compared with the host's
    using SyncProvider = bool (*)(int32_t& checksum);
    // The ten categories in their order, each without a provider until the game sets it.
    void RegisterSyncCategories();
    void SetSyncProvider(int32_t category, SyncProvider provider);
    // Weekly while the game runs and the check or the diagnostics are on.
    void RunSyncCheck();
    bool IsSyncCheckOn() const { return mSyncCheckOn; }
    bool IsDesynced() const { return mDesync; }
    int32_t GetLastCheckedTick() const { return mLastCheckedTick; }
    // A category's checksum now; false when it has no data.
    bool ComputeSyncChecksum(int32_t category, int32_t& checksum) const;
    int32_t GetSyncCategoryCount() const { return mSyncCategoryCount; }
    bool HasSyncMismatch(int32_t category) const;

    // ---- Edits of names and pictures waiting for the host's answer: the count, and the portrait and
    // logo to put back on a refusal (-1: none). The sync checks read the remembered ones meanwhile.
    void BeginPendingEdit(int32_t portrait, int32_t logo);
    void EndPendingEdit();
    int32_t GetPendingEdits() const { return mPendingEdits; }
    int32_t GetRememberedPortrait() const { return mRememberedPortrait; }
    int32_t GetRememberedLogo() const { return mRememberedLogo; }
    // The connected player of that name takes the new one (cut to the table's length); the host's
    // name follows when he is the host.
    void RenameConnectedPlayer(const char* oldName, const char* newName);

    // ---- Votes on the host: a proposal's copy, keyed by the CRC of the request with no votes
    void KeepVote(uint32_t key, const void* record, int32_t length);
    void* FindVote(uint32_t key) const { return mVotes.Find(key); }
    void DropVote(uint32_t key);

    // ---- Setups asked of the others (message 17): a client's setup is taken only in answer.
    void AskForSetups(bool fromHost);
    bool TakeSetupAnswer(uint32_t sender);
    // Sent when the game starts: the stamp date and the game-started flag.
    void OnGameStarted(int32_t worldMinutes);
    // The host's sync seed of the last tick record, set by it.
    void SetRememberedSeed(int32_t seed) { mRememberedSeed = seed; }
    void SetHostTickValue(int32_t value) { mHostValue = value; }
    int32_t GetHostTickValue() const { return mHostValue; }

private:
    struct HandedSequence {
        int32_t sequence;
        uint32_t player;
        int32_t skipped; // its player left before sending it
    };
    struct KeptRequest;
    struct OrderedCopy;

    SessionHost& Upper() const;
    bool InGame();
    // Lock-step.
    struct TickEntry;
    struct Reservation;
    struct SyncCategory;
    void FlushTickMap();
    void DropTicksAfter(int32_t tick);
    TickEntry* TickEntryOf(int32_t tick, bool create);
    void FreeTickEntry(TickEntry* entry);
    void SendHostTick(int32_t tick);
    void MarkCancelled(int32_t tick, uint32_t crc);
    bool CheckSource(const ReceivedMessage& message, const NetPlayerInfo& sender);
    void FreeVotes();
    static int32_t OnCancel(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender,
                            void* context);
    static int32_t OnHostTick(MultiplayerSession& session, const ReceivedMessage& message,
                              const NetPlayerInfo& sender, void* context);
    static int32_t OnSyncChecksums(MultiplayerSession& session, const ReceivedMessage& message,
                                   const NetPlayerInfo& sender, void* context);
    static int32_t OnSyncMismatch(MultiplayerSession& session, const ReceivedMessage& message,
                                  const NetPlayerInfo& sender, void* context);
    static int32_t OnDesync(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender,
                            void* context);
    void StoreSyncRecord(bool host, const SSyncRecord& record);

    // Sending.
    int32_t SendLocked(const GameMessage& message);
    int32_t SendPayload(const void* data, int32_t length, int32_t id, const char* target, int32_t flags,
                        uint8_t headerBits, int32_t sequence);
    void SendKeptRequest(int32_t sequence);
    void DropKeptRequests();
    static int32_t OnAskSequence(MultiplayerSession& session, const ReceivedMessage& message,
                                 const NetPlayerInfo& sender, void* context);
    static int32_t OnGiveSequence(MultiplayerSession& session, const ReceivedMessage& message,
                                  const NetPlayerInfo& sender, void* context);
    // The handlers of the session's own messages (latency, readiness, players' descriptions,
    // start waits, the host's hold) and of those nothing sends.
    void RegisterSessionHandlers();
    static int32_t OnChatLine(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender,
                              void* context);

    // Receiving.
    void TakeMessage(const NetReceiveRecord& record);
    bool TakeHandedSequence(int32_t sequence, uint32_t player);
    void SkipSequencesOf(uint32_t player);
    void DropOrderedQueue();
    int32_t RunHandler(const ReceivedMessage& message, const NetPlayerInfo& sender);

    // Transport events and the game's course.
    void OnTransportEvent(const NetReceiveRecord& record);
    void OnHostChanged(const NetPlayer* player);
    void OnPlayerDestroyed(const NetPlayer* player);
    void ShowSessionText(const char* text);
    void BroadcastDepartures();
    void CheckGameStart();
    void Housekeeping(int32_t now);
    void ShowNextDialog();
    void FreeDialogs();

    // Chat.
    void RunKick(const char* argument);
    void RunWhois(const char* argument);
    void RunBan(const char* argument, bool add);
    void PlayVoiceJoke(ChatCommand command);

    SessionHost* mUpper = nullptr;
    NetTransport* mTransport = nullptr;
    bool mStarted = false;
    bool mActive = true;
    int32_t mInternetMode = 0;
    bool mLauncherMode = false;
    bool mHasPassword = false;
    std::unique_ptr<InternetLobby> mLobby;

    struct HandlerSlot {
        MessageHandler handler;
        void* context;
    };
    HandlerSlot mHandlers[256] = {};

    int32_t mConnectStatus = kConnectNone;
    LanGameEntry mGameList[kGameListEntries] = {};
    char mGameName[256] = {};
    int32_t mListRefreshMs = 0;
    int32_t mLatencyRefreshMs = 0;
    int32_t mAnnounceMs = 0;
    int32_t mListing = 0;

    PendingDialog* mDialogs = nullptr;
    bool mDialogShowing = false;
    int32_t mStopCount = 0; // a dialog shown across a stop finds its buffer gone

    int32_t mGameStarted = 0;
    int32_t mGameLaunched = 0;
    int32_t mSendStamp = 0;
    MessageBufferPool mPool;
    char mHostName[64] = {};
    bool mHostTakenOver = false; // this machine hosts, or took the host's place in OnHostChanged
    bool mHoldSet = false;
    int32_t mHoldMs = 0;
    int32_t mFrameMs = 0;
    BanList mBans;
    int32_t mAssignedPlayer = -1;
    uint8_t mDeparted[kDepartedSlots] = {};
    Font* mOverlayFont = nullptr;
    bool mOverlayOn = false;
    int32_t mDispatchTick = 0;
    bool mDesync = false;
    float mOwnVersion = 0.0f;
    float mLowestVersion = 0.0f;
    int32_t mNetworkPauseCount = 0;

    // Requests through the host: the local machine's kept requests (under the send lock), and on
    // the host the ordered queue with its counters and the sequences handed out.
    std::mutex mSendLock;
    KeptRequest* mKeptFirst = nullptr;
    KeptRequest* mKeptLast = nullptr;
    PriorityQueue mOrdered;
    int32_t mNextExpected = kFirstRequestSequence;
    int32_t mNextToHand = kFirstRequestSequence;
    HandedSequence mHanded[kMaxHandedSequences] = {};
    int32_t mHandedCount = 0;

    AudioStream* mJokeStream = nullptr;

    // Lock-step (main thread): the tick map of the local machine, the highest tick announced,
    // the stamp date and the host's figures of the executed tick.
    HashMap mTickMap;
    int32_t mHighestAnnounced = 0;
    int32_t mStampMinutes = 0;
    int32_t mRememberedSeed = 7;
    int32_t mHostValue = 0;
    int32_t mCountedCommands = 0;
    int32_t mFollowUps = 0;
    int32_t mTickValue = 0;
    int32_t mStepsAdvanced = 0;
    Reservation* mReservations = nullptr;

    // Sync checks.
    static constexpr int32_t kSyncCategories = 64;
    static constexpr int32_t kSyncRecords = 512;
    struct SyncCategorySlot {
        int32_t id;
        char name[128];
        SyncProvider provider;
        int32_t mismatch;
        GameDate lastCheck;
    };
    SyncCategorySlot mSyncCategories[kSyncCategories] = {};
    int32_t mSyncCategoryCount = 0;
    bool mSyncCheckOn = true;
    bool mSyncDiagnostics = false;
    int32_t mLastCheckedTick = 0;
    uint64_t mCategoriesWithData = 0;
    SSyncRecord mLocalSync[kSyncRecords] = {};
    int32_t mLocalSyncCount = 0;
    SSyncRecord mHostSync[kSyncRecords] = {};
    int32_t mHostSyncCount = 0;

    int32_t mPendingEdits = 0;
    int32_t mRememberedPortrait = -1;
    int32_t mRememberedLogo = -1;

    // Votes the host collects, and the players asked for their setups.
    HashMap mVotes;
    uint32_t mSetupAsked[NetTransport::kMaxPlayers] = {};
};

extern MultiplayerSession* gptMultiplayerSession;
