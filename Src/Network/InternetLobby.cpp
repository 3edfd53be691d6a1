// The session's side of the internet lobby. Everything the service hands over is untrusted: texts
// come bounded and terminated from the layer and are bounded again where they are kept; a game
// whose keys lie outside their ranges is left out of the list (and the fact logged).
#include "Network/InternetLobby.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/MultiplayerSession.h"
#include "Network/SessionHost.h"
#include "Platform/Net/Net.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kTitleName = "velmor3";
constexpr int32_t kMostListUpdates = 30;
constexpr int32_t kRoomLineLimit = 500;
constexpr int32_t kJoinNickLimit = 220;
constexpr int32_t kLeaveLineLimit = 490;
constexpr int32_t kJoinedText = 2931;
constexpr int32_t kLeftText = 2932;
constexpr int32_t kLeftWithReasonText = 3636;

// strchr also matches the terminating zero, so a zero character would pass here; MakeNickSafe ends
// its loop at the zero before it asks.
bool NickCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || std::strchr("`[]\\_^{|}-", c);
}

} // namespace

const int32_t InternetLobby::kListedKeys[8] = {kLobbyKeyGameVersion, kLobbyKeyHostName,    kLobbyKeyHostPort,
                                               kLobbyKeyPlayerCount, kLobbyKeyMaxPlayers,  kLobbyKeyGameMode,
                                               kLobbyKeyPassword,    kLobbyKeyMapName};
// The same eight keys as kListedKeys in another order, handed out by ServerKeyList. A key put here
// also needs a case in ServerKey, or its value stays empty.
const int32_t InternetLobby::kReportedKeys[8] = {kLobbyKeyGameVersion, kLobbyKeyHostName, kLobbyKeyPlayerCount,
                                                 kLobbyKeyMaxPlayers,  kLobbyKeyGameMode, kLobbyKeyPassword,
                                                 kLobbyKeyHostPort,    kLobbyKeyMapName};

// The game list is borrowed: the lobby writes into it but does not free it, so it must outlive the
// lobby. The name block takes 500 * 256 = 128000 bytes, zeroed by the trailing parentheses.
InternetLobby::InternetLobby(MultiplayerSession& session, LanGameEntry* gameList, int32_t entries)
    : mSession(session), mGameList(gameList), mEntries(entries),
      mNames(new char[size_t(kRoomNames) * kRoomNameBytes]())
{
}

InternetLobby::~InternetLobby()
{
    // Disconnects while the lock, the names and the flags still exist, since events that arrive
    // during the disconnect write to them.
    Stop();
}

// "7 Up!" becomes "_7_Up_": the digit gets its prefix, then the space and the '!' are replaced.
// With a capacity of 4 the result is "_7_", as one byte is kept for the terminator. A null name
// gives an empty nick.
void InternetLobby::MakeNickSafe(const char* name, char* nick, int32_t capacity)
{
    if (capacity <= 0)
        return;
    int32_t out = 0;
    if (name && ((name[0] >= '0' && name[0] <= '9') || name[0] == '-') && out < capacity - 1)
        nick[out++] = '_';
    for (const char* c = name ? name : ""; *c && out < capacity - 1; ++c)
        nick[out++] = NickCharacter(*c) ? *c : '_';
    nick[out] = 0;
}

void InternetLobby::RandomNick(char* nick, int32_t capacity)
{
    char name[32];
    std::snprintf(name, sizeof name, "KVXPlayer%d", GetFreeRandom(0, 999));
    // The generated name holds only permitted characters, so this call serves to bound it to the
    // caller's capacity.
    MakeNickSafe(name, nick, capacity);
}

bool InternetLobby::Start(const char* playerName, bool launcherMode)
{
    Stop();
    mLauncherMode = launcherMode;
    mNickRetries = 0;
    {
        // Cleared before the lobby is created, so that the checks after Connect and JoinRoom see
        // what this attempt's events wrote and not an earlier login. The failure paths below leave
        // the status alone, so the window can still read why a nick was refused.
        std::lock_guard<std::mutex> lock(mLock);
        mConnected = mJoined = false;
        mStatus = 0;
        mNameCount = 0;
    }
    mLobby = CreateLobby(*this);
    if (!mLobby) {
        LogLine("Multiplayer: the internet lobby cannot be set up");
        return false;
    }
    LobbyTitle title;
    title.gameName = kTitleName;
    title.gameVersion = 0;
    title.maxListUpdates = kMostListUpdates;
    if (!mLobby->SetTitle(title)) {
        LogLine("Multiplayer: no internet lobby service is set or it refuses the game");
        mLobby.reset();
        return false;
    }
    // Launcher mode ends here with a lobby but no login: the flags stay false, so room chat and
    // renaming are turned down, while GameStarted is passed on.
    if (launcherMode)
        return true;
    char nick[kLobbyNickBytes];
    if (playerName && playerName[0])
        MakeNickSafe(playerName, nick, int32_t(sizeof nick));
    else
        RandomNick(nick, int32_t(sizeof nick));
    // The outcome comes back through OnConnected, not as a return value, hence the flag check that
    // follows. A refused nick goes through OnNickError, which may offer another. JoinRoom works
    // the same way with OnRoomJoined.
    mLobby->Connect(nick);
    if (!IsConnected()) {
        LogLine("Multiplayer: the internet lobby cannot be reached");
        Stop();
        return false;
    }
    mLobby->JoinRoom();
    if (!IsJoined()) {
        LogLine("Multiplayer: the internet lobby's room cannot be joined");
        Stop();
        return false;
    }
    mLobby->StartListing(kListedKeys, 8);
    return true;
}

void InternetLobby::Stop()
{
    if (!mLobby)
        return;
    // The lock is not held across this call: the mutex is not recursive and OnDisconnected takes
    // it. The flags are cleared afterwards, so they end up false whatever the events wrote.
    mLobby->Disconnect();
    mLobby.reset();
    std::lock_guard<std::mutex> lock(mLock);
    mConnected = mJoined = false;
}

bool InternetLobby::IsConnected()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mConnected;
}

bool InternetLobby::IsJoined()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mJoined;
}

int32_t InternetLobby::GetStatus()
{
    std::lock_guard<std::mutex> lock(mLock);
    return mStatus;
}

void InternetLobby::ClearStatus()
{
    std::lock_guard<std::mutex> lock(mLock);
    mStatus = 0;
}

void InternetLobby::SetStatus(int32_t status)
{
    std::lock_guard<std::mutex> lock(mLock);
    mStatus = status;
}

// Hands over the nick left by OnNickError or OnNickChanged. Flag and text are read under one lock,
// so a new nick cannot arrive between them; if two came since the last call, the later one is
// seen.
bool InternetLobby::TakeShownNick(char* nick, int32_t capacity)
{
    std::lock_guard<std::mutex> lock(mLock);
    if (!mNickToShow)
        return false;
    mNickToShow = false;
    CopyTextBounded(nick, mShownNick, capacity - 1);
    return true;
}

void InternetLobby::RefreshRoomNames()
{
    {
        // This scope ends before the enumeration because IsJoined and OnRoomPlayer take the same
        // lock. Until OnRoomPlayer has added names again, ReadRoomName gives an empty text for
        // every index.
        std::lock_guard<std::mutex> lock(mLock);
        mNameCount = 0;
        std::memset(mNames.get(), 0, size_t(kRoomNames) * kRoomNameBytes);
    }
    if (mLobby && IsJoined())
        mLobby->EnumerateRoomPlayers();
}

void InternetLobby::ReadRoomName(int32_t index, char* name, int32_t capacity)
{
    if (capacity <= 0)
        return;
    // An index outside the list leaves this empty text, which tells the window to stop reading.
    // OnRoomPlayer skips empty nicks, so none can end the list early.
    name[0] = 0;
    std::lock_guard<std::mutex> lock(mLock);
    if (index >= 0 && index < mNameCount)
        CopyTextBounded(name, mNames.get() + size_t(index) * kRoomNameBytes, capacity - 1);
}

// Room chat and game chat share the session's chat lines, so this gates both sending and showing
// room lines. Having no transport counts as having no players.
bool InternetLobby::NoGamePlayers()
{
    const NetTransport* transport = mSession.GetTransport();
    return !transport || transport->GetPlayerCount() == 0;
}

bool InternetLobby::SendRoomChat(const char* text)
{
    if (!mLobby || !IsJoined() || !text || !text[0] || !NoGamePlayers())
        return false;
    mLobby->SendRoomMessage(text);
    return true;
}

// Success is not known here: OnNickChanged brings the answer, either a nick to show or the
// rename-failed status. Without a connection that same status is set at once.
void InternetLobby::Rename(const char* name)
{
    if (!mLobby || !IsConnected()) {
        SetStatus(kLobbyStatusRenameFailed);
        return;
    }
    char nick[kLobbyNickBytes];
    MakeNickSafe(name, nick, int32_t(sizeof nick));
    mLobby->ChangeNick(nick);
}

void InternetLobby::StateChanged()
{
    if (mLobby)
        mLobby->StateChanged();
}

void InternetLobby::StartReporting()
{
    const NetTransport* transport = mSession.GetTransport();
    if (!mLobby || !transport)
        return;
    char address[kLobbyAddressBytes] = {};
    transport->GetOwnAddress(address, int32_t(sizeof address));
    mLobby->StartReporting(address, transport->GetPort());
}

void InternetLobby::Think()
{
    if (mLobby)
        mLobby->Think();
}

void InternetLobby::GameStarted()
{
    if (mLobby && mLauncherMode)
        mLobby->GameStarted();
}

// ---- Events

void InternetLobby::OnDisconnected(const char* reason)
{
    char line[kLobbyTextBytes + 64];
    std::snprintf(line, sizeof line, "Multiplayer: the internet lobby ended the connection: %s", reason ? reason : "");
    LogLine(line);
    std::lock_guard<std::mutex> lock(mLock);
    mConnected = mJoined = false;
    mStatus = kLobbyStatusDisconnected;
}

void InternetLobby::OnRoomMessage(const char* nick, const char* text, int32_t type)
{
    if (!nick || !text || !NoGamePlayers())
        return;
    // The limit keeps the line whole: at most 499 characters of nick and text, 3 for " > " and the
    // terminator make 503, within the 508 bytes of the buffer. Longer messages are dropped, not
    // cut.
    if (int32_t(std::strlen(nick) + std::strlen(text)) >= kRoomLineLimit)
        return;
    const char* form = type == kLobbyMessageAction ? "%s %s" : type == kLobbyMessageNotice ? "%s* %s" : "%s > %s";
    char line[kRoomLineLimit + 8];
    std::snprintf(line, sizeof line, form, nick, text);
    mSession.ShowChatLine(line);
}

void InternetLobby::OnPlayerJoinedRoom(const char* nick)
{
    if (nick && NoGamePlayers() && std::strlen(nick) < size_t(kJoinNickLimit)) {
        char line[kRoomLineLimit];
        FormatText(line, int32_t(sizeof line), GetText(kJoinedText), nick);
        mSession.ShowChatLine(line);
    }
    // Set even when no line was shown, since the room's members have changed whether or not a game
    // hides the chat.
    SetStatus(kLobbyStatusRoomChanged);
}

void InternetLobby::OnPlayerLeftRoom(const char* nick, const char* reason)
{
    if (nick && NoGamePlayers()) {
        const bool withReason = reason && reason[0];
        const size_t length = std::strlen(nick) + (withReason ? std::strlen(reason) : 0);
        if (length < size_t(kLeaveLineLimit)) {
            char line[kRoomLineLimit];
            if (withReason)
                FormatText(line, int32_t(sizeof line), GetText(kLeftWithReasonText), nick, reason);
            else
                FormatText(line, int32_t(sizeof line), GetText(kLeftText), nick);
            mSession.ShowChatLine(line);
        }
    }
    SetStatus(kLobbyStatusRoomChanged);
}

void InternetLobby::OnNotification(const char*)
{
    SetStatus(kLobbyStatusNotified);
}

bool InternetLobby::OnNickError(int32_t error, char* retry, int32_t capacity)
{
    // The counter allows 24 random nicks; the next error ends the attempts and resets it, so a
    // later login starts with a full count.
    if (mNickRetries >= kNickRetries) {
        mNickRetries = 0;
        return false;
    }
    // Only the first error sets the status, as it concerns the nick first asked for; errors about
    // the random ones that follow would otherwise replace the reason. SetStatus takes the lock
    // itself, so it must run before the guard below.
    if (mNickRetries == 0)
        SetStatus(error == kLobbyNickInUse ? kLobbyStatusNickInUse : kLobbyStatusNickRefused);
    ++mNickRetries;
    RandomNick(retry, capacity);
    std::lock_guard<std::mutex> lock(mLock);
    CopyTextBounded(mShownNick, retry, int32_t(sizeof mShownNick) - 1);
    mNickToShow = true;
    return true;
}

void InternetLobby::OnConnected(bool connected)
{
    std::lock_guard<std::mutex> lock(mLock);
    mConnected = connected;
}

void InternetLobby::OnRoomJoined(bool joined)
{
    {
        // The lock must be released before RefreshRoomNames, which takes it again; holding it
        // would block this thread on itself.
        std::lock_guard<std::mutex> lock(mLock);
        mJoined = joined;
    }
    if (joined)
        RefreshRoomNames();
}

void InternetLobby::OnRoomPlayer(const char* nick, uint32_t flags)
{
    if (!nick || !nick[0] || (flags & (kLobbyPlayerAway | kLobbyPlayerService)))
        return;
    std::lock_guard<std::mutex> lock(mLock);
    // With 500 names stored, further players are left out of the list.
    if (mNameCount >= kRoomNames)
        return;
    CopyTextBounded(mNames.get() + size_t(mNameCount) * kRoomNameBytes, nick, kRoomNameBytes - 1);
    ++mNameCount;
}

// A port of 0 marks a free entry. The port is tested as well because a removed game's entry keeps
// its old handle, which must not match again.
LanGameEntry* InternetLobby::FindServer(int32_t handle)
{
    for (int32_t n = 0; n < mEntries; ++n)
        if (mGameList[n].port != 0 && mGameList[n].serverHandle == handle)
            return &mGameList[n];
    return nullptr;
}

bool InternetLobby::FillEntry(LanGameEntry& entry, const LobbyServer& server)
{
    // Defaults for keys the server leaves out: no port key gives 9000 and no player keys give 0. A
    // key that is present must parse within its range, so a player count of "5" turns the whole
    // game down. The entry is not touched until all checks pass.
    int32_t port = kDefaultGamePort, players = 0, most = 0;
    const char* portText = server.Value(kLobbyKeyHostPort);
    const char* playersText = server.Value(kLobbyKeyPlayerCount);
    const char* mostText = server.Value(kLobbyKeyMaxPlayers);
    if ((portText && !LobbyParseNumber(portText, 1, 65535, port)) ||
        (playersText && !LobbyParseNumber(playersText, 0, kMostPlayers, players)) ||
        (mostText && !LobbyParseNumber(mostText, 0, kMostPlayers, most)) || !NetIsIpv4Address(server.address))
        return false;
    std::memset(&entry, 0, sizeof entry);
    const char* name = server.Value(kLobbyKeyHostName);
    CopyTextBounded(entry.name, name ? name : "", int32_t(sizeof entry.name) - 1);
    CopyTextBounded(entry.address, server.address, int32_t(sizeof entry.address) - 1);
    entry.serverHandle = server.handle;
    entry.port = port;
    entry.playerCount = players;
    entry.maxPlayers = most;
    // For a lobby game this field carries the ping, not a clock time as in the LAN list.
    entry.lastHeardMs = server.pingMs;
    return true;
}

void InternetLobby::OnServerList(int32_t change, const LobbyServer& server)
{
    LanGameEntry* entry = FindServer(server.handle);
    if (change == kLobbyServerRemoved) {
        if (entry)
            entry->port = 0;
        return;
    }
    // An added game whose handle is already listed is ignored; a new one takes the first free
    // entry. If none is free, or a change names an unknown handle, entry stays null and the report
    // is dropped.
    if (change == kLobbyServerAdded) {
        if (entry)
            return;
        for (int32_t n = 0; n < mEntries && !entry; ++n)
            if (mGameList[n].port == 0)
                entry = &mGameList[n];
    }
    if (!entry)
        return;
    // Filled aside, so the listed game is replaced in one step. If an update brings bad keys, the
    // game already listed is taken out by setting its port to 0.
    LanGameEntry filled;
    if (!FillEntry(filled, server)) {
        LogLine("Multiplayer: a game of the internet lobby with keys out of range is left out", server.handle);
        entry->port = 0;
        return;
    }
    *entry = filled;
}

void InternetLobby::OnNickChanged(bool changed, const char* nick)
{
    if (!changed) {
        SetStatus(kLobbyStatusRenameFailed);
        return;
    }
    std::lock_guard<std::mutex> lock(mLock);
    CopyTextBounded(mShownNick, nick ? nick : "", int32_t(sizeof mShownNick) - 1);
    mNickToShow = true;
}

void InternetLobby::ServerKey(int32_t key, char* value, int32_t capacity)
{
    if (capacity <= 0)
        return;
    // Set first, so a key without a case below gives an empty text and not whatever the buffer
    // held.
    value[0] = 0;
    const NetTransport* transport = mSession.GetTransport();
    const int32_t players = transport ? transport->GetPlayerCount() : 0;
    SessionHost& upper = mSession.GetSessionHost();
    switch (key) {
    case kLobbyKeyHostName: CopyTextBounded(value, mSession.GetGameName(), capacity - 1); break;
    case kLobbyKeyGameVersion: upper.GetVersionText(value, capacity); break;
    case kLobbyKeyHostPort: std::snprintf(value, size_t(capacity), "%d", transport ? transport->GetPort() : 0); break;
    case kLobbyKeyMapName:
        if (!upper.GetChosenMapTitle(value, capacity))
            CopyTextBounded(value, "Initializing...", capacity - 1);
        break;
    case kLobbyKeyPlayerCount: std::snprintf(value, size_t(capacity), "%d", players); break;
    case kLobbyKeyMaxPlayers: std::snprintf(value, size_t(capacity), "%d", upper.GetChosenMapMaxPlayers()); break;
    case kLobbyKeyGameMode:
        CopyTextBounded(value, mSession.IsGameLaunched() ? "closedplaying" : "openstaging", capacity - 1);
        break;
    case kLobbyKeyPassword:
        // "1" needs both hosting and a password; a session that merely joined a game with a
        // password reports "0".
        CopyTextBounded(value, transport && transport->IsHost() && mSession.HasPassword() ? "1" : "0", capacity - 1);
        break;
    default: break;
    }
}

int32_t InternetLobby::ServerKeyList(int32_t* keys, int32_t capacity)
{
    int32_t count = 0;
    for (int32_t key : kReportedKeys)
        if (count < capacity)
            keys[count++] = key;
    return count;
}

void InternetLobby::OnBadInput(const char* what)
{
    char line[kLobbyTextBytes + 64];
    std::snprintf(line, sizeof line, "Multiplayer: the internet lobby sent what does not parse: %s", what ? what : "");
    LogLine(line);
}
