// The network transport: hosting, joining, sending with the game header, the player table.
#include "Network/NetTransport.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/SystemInfo.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/LanDiscovery.h"

#include <cstring>
#include <thread>

// Runs one network node at a time, as host or as a joining client, and keeps the table of players
// that goes with it. Host and Connect both go through Init and refuse while a node is open;
// Shutdown takes everything down, after which Init can run again. SendTo puts the game header in
// front of each payload before the node gets it. Players are slots of a fixed pool linked into a
// list under the recursive mPlayerLock, so a method holding it may call the lookups. Where the
// player and channel locks are both taken, the player lock comes first.
NetTransport* gptNetTransport = nullptr;

NetTransport::NetTransport()
{
    StartLanListener();
}

NetTransport::~NetTransport()
{
    Shutdown();
}

// Returns 0 both when already initialised and when the record pool cannot be allocated. Host and
// Connect therefore ignore the result and test mInitialised afterwards.
int32_t NetTransport::Init()
{
    if (mInitialised)
        return 0;
    NetReadSettings(mSettings);
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    std::lock_guard<std::recursive_mutex> channels(mChannelLock);
    mRecordPool = static_cast<NetReceiveRecord*>(AllocateMemory(int32_t(sizeof(NetReceiveRecord)) * kRecordPool));
    if (!mRecordPool)
        return 0;
    mFreeRecords = nullptr;
    // Counting down leaves record 0 at the head, so the free list follows the order of the array.
    for (int32_t i = kRecordPool - 1; i >= 0; --i) {
        mRecordPool[i] = NetReceiveRecord{};
        mRecordPool[i].next = mFreeRecords;
        mFreeRecords = &mRecordPool[i];
    }
    for (Channel& channel : mChannels)
        channel = Channel{};
    mChannels[kGameChannel].id = uint8_t(kGameChannel);
    mChannels[kGameChannel].exists = true;
    for (Waiting& waiting : mWaiting)
        waiting = Waiting{};
    mPlayers = nullptr;
    mPassword[0] = 0;
    mCallbacks.store(0);
    // Shutdown leaves this at 1, so it has to be cleared for the next run.
    mRefuse.store(0);
    mInitialised = true;
    ClearLanGames();
    return 1;
}

// A name that does not fit with its terminator is refused, not cut. An empty or null one is
// refused too, and the previous name then stays.
int32_t NetTransport::SetLocalName(const char* name)
{
    if (!name || !*name || std::strlen(name) >= sizeof mLocalName)
        return 0;
    CopyTextBounded(mLocalName, name, int32_t(sizeof mLocalName) - 1);
    return 1;
}

uint32_t NetTransport::OwnBuild() const
{
    // The version travels as whole hundredths. Adding 0.5 rounds to the nearest: 1.05 times 100
    // comes out just below 105 in a float and would be cut to 104. AddPlayer divides by 100 to get
    // the version back.
    return uint32_t(mOwnVersion * 100.0f + 0.5f);
}

bool NetTransport::OpenNode(int32_t port)
{
    NetNodeOptions options = {};
    options.address = mSettings.ownAddress;
    options.port = port;
    options.peerTimeoutMs = mSettings.peerTimeoutMs;
    options.handler = &NetTransport::OnNetNotice;
    // The handler is a plain function without an object, so the node is given this pointer to hand
    // along with each notice.
    options.user = this;
    mNode = NetNodeOpen(options);
    if (!mNode)
        LogLine("Network: the own address cannot be bound", port);
    return mNode != nullptr;
}

int32_t NetTransport::Host(const char* sessionName, const char* playerName, const char* password, int32_t port,
                           int32_t maxPlayers)
{
    Init();
    if (mNode || !mInitialised)
        return 0;
    const bool hasPassword = password && *password;
    FormatText(mSessionName, int32_t(sizeof mSessionName), "%1%2", sessionName ? sessionName : "",
               hasPassword ? GetText(3514) : "");
    if (!SetLocalName(playerName))
        return 0;
    mPort = port ? port : mSettings.gamePort;
    // Zero, a negative number or anything from kMaxPlayers up gives kMaxPlayers; only a smaller
    // positive limit is taken as asked.
    mMaxPlayers = maxPlayers > 0 && maxPlayers < kMaxPlayers ? maxPlayers : kMaxPlayers;
    CopyTextBounded(mPassword, hasPassword ? password : "", int32_t(sizeof mPassword) - 1);
    if (!OpenNode(mPort))
        return 0;
    mPort = NetNodePort(mNode);
    if (!NetNodeHost(mNode, mLocalName, OwnBuild(), mPassword, mMaxPlayers)) {
        NetNodeClose(mNode, 0);
        return 0;
    }
    mHostFlag.store(1);
    // The lock spans the lookup and the post, so FreePlayer cannot take the record away in
    // between. AddPlayer sets mLocalId when it adds the local player; without a matching record
    // the event carries null.
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    PostEvent(kNetEventHost, FindPlayerById(mLocalId.load()));
    return 1;
}

// The result 1 means that the join was begun, not that the host has accepted it. The address must
// be a numeric IPv4 address. This machine binds its own join port, while the port argument, or the
// game port when it is 0, is the host's.
int32_t NetTransport::Connect(const char* address, const char* playerName, const char* password, int32_t port)
{
    Init();
    if (mNode || !mInitialised || mHostFlag.load() || !SetLocalName(playerName) || !NetIsIpv4Address(address))
        return 0;
    const int32_t hostPort = port ? port : mSettings.gamePort;
    CopyTextBounded(mPassword, password ? password : "", int32_t(sizeof mPassword) - 1);
    if (!OpenNode(mSettings.joinPort))
        return 0;
    mPort = NetNodePort(mNode); // where this machine is reached, should it become the host
    if (!NetNodeJoin(mNode, address, hostPort, mLocalName, OwnBuild(), mPassword)) {
        NetNodeClose(mNode, 0);
        return 0;
    }
    PostEvent(kNetEventConnectStarted, nullptr);
    return 1;
}

void NetTransport::KickPlayer(uint32_t id)
{
    if (mHostFlag.load() && mNode && id != mLocalId.load())
        NetNodeKick(mNode, id);
}

bool NetTransport::CheckHeader(const uint8_t* data, int32_t length)
{
    // The length is tested before bytes 8 and 10, the channel and the header length, are read.
    return data && length >= kGameHeaderBytes && data[10] == kGameHeaderBytes && data[8] == kGameChannel;
}

SGameMessageHeader NetTransport::MakeHeader(int32_t id, int32_t channel, uint32_t sendFlags, int32_t sequence)
{
    SGameMessageHeader header = {};
    header.sequence = uint32_t(sequence);
    header.channel = uint8_t(channel);
    header.id = uint8_t(id);
    header.headerLength = kGameHeaderBytes;
    // Three of the send flags travel in the header, as bits 1, 2 and 4: packed and stamped
    // together give 3. The guaranteed and no-loopback flags are not among them; SendTo passes
    // those to the node.
    header.flags = uint8_t(((sendFlags & kNetSendPacked) ? 1 : 0) | ((sendFlags & kNetSendStamped) ? 2 : 0) |
                           ((sendFlags & kNetSendUncounted) ? 4 : 0));
    return header;
}

// Sends to the named player, or with a null target to member 0. Only a send to a named player
// returns 1; without a target the result is 0 even when the message was passed to the node, so it
// does not tell failure there.
int32_t NetTransport::SendTo(const void* data, int32_t length, int32_t id, int32_t channel, const char* target,
                             uint32_t sendFlags, int32_t timeoutMs, int32_t sequence)
{
    (void)timeoutMs; // unguaranteed data is the layer's to drop
    if (!mNode || length < 0 || (length > 0 && !data))
        return 0;
    if (length > kGameMaxPayload) {
        LogLine("Network: a message longer than 65,535 bytes is not sent", id, length);
        return 0;
    }
    uint32_t member = 0;
    if (target) {
        // Only the id leaves this block, so the record is not touched once the lock is released.
        std::lock_guard<std::recursive_mutex> players(mPlayerLock);
        const NetPlayer* player = FindPlayerByName(target);
        if (!player)
            return 0;
        member = player->id;
    }
    const SGameMessageHeader header = MakeHeader(id, channel, sendFlags, sequence);
    // Messages of up to 4,096 bytes, header included, are built on the stack; longer ones need an
    // allocation, released below.
    uint8_t local[4096];
    uint8_t* buffer = local;
    const int32_t total = kGameHeaderBytes + length;
    if (total > int32_t(sizeof local)) {
        buffer = static_cast<uint8_t*>(AllocateMemory(total));
        if (!buffer)
            return 0;
    }
    std::memcpy(buffer, &header, sizeof header);
    if (length > 0)
        std::memcpy(buffer + kGameHeaderBytes, data, size_t(length));
    // A message with a sequence number is guaranteed even when the caller did not set the flag.
    const int32_t guaranteed = (sequence != 0 || (sendFlags & kNetSendGuaranteed)) ? 1 : 0;
    NetNodeSend(mNode, member, buffer, total, guaranteed, (sendFlags & kNetSendNoLoopback) ? 1 : 0);
    if (buffer != local)
        ReleaseMemory(buffer);
    return target ? 1 : 0;
}

// With lock 0 the write to the record is covered only by a player lock the caller already holds. A
// negative round trip counts as no answer: the last value stays and the result is 0.
int32_t NetTransport::GetConnectionInfo(uint32_t id, int32_t lock)
{
    const int32_t roundTrip = NetNodeRoundTrip(mNode, id);
    if (lock)
        mPlayerLock.lock();
    NetPlayer* player = FindPlayerById(id);
    if (player && roundTrip >= 0)
        player->roundTripMs = roundTrip;
    if (lock)
        mPlayerLock.unlock();
    return player && roundTrip >= 0 ? 1 : 0;
}

int32_t NetTransport::Shutdown(int32_t farewell)
{
    if (!mInitialised)
        return 0;
    mRefuse.store(1);
    // Closing the node ends its I/O thread, so no notice runs once it returns.
    NetNodeClose(mNode, farewell);
    // Callbacks still counted must finish before the records and players are freed. The locks are
    // taken only after this wait, since a callback needing one of them could otherwise never end.
    while (mCallbacks.load() != 0)
        std::this_thread::yield();
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    std::lock_guard<std::recursive_mutex> channels(mChannelLock);
    for (Channel& channel : mChannels) {
        for (NetReceiveRecord* record = channel.first; record;) {
            NetReceiveRecord* next = record->next;
            NetReturnBuffer(record->buffer);
            // Records from the pool go with mRecordPool below; only those allocated singly are
            // released here.
            if (record->fromHeap)
                ReleaseMemory(record);
            record = next;
        }
        channel = Channel{};
    }
    // FreePlayer unlinks the head each time, which is what moves this loop on.
    while (mPlayers)
        FreePlayer(mPlayers);
    FreeAndNull(mRecordPool);
    mFreeRecords = nullptr;
    mPlayerCount.store(0);
    mHostFlag.store(0);
    mLocalId.store(0);
    mMaxPlayers = 0;
    mPort = 0;
    std::memset(mPassword, 0, sizeof mPassword);
    mInitialised = false;
    return 1;
}

int32_t NetTransport::GetOwnAddress(char* buffer, int32_t capacity) const
{
    if (!buffer || capacity <= 0)
        return 0;
    CopyTextBounded(buffer, mSettings.ownAddress, capacity - 1);
    return buffer[0] != 0;
}

// Returns with the player lock held, even when the list is empty, so each call needs its
// UnlockPlayers.
NetPlayer* NetTransport::LockPlayers(int32_t& count)
{
    mPlayerLock.lock();
    count = mPlayerCount.load();
    return mPlayers;
}

void NetTransport::UnlockPlayers()
{
    mPlayerLock.unlock();
}

// The lock is released on return unless the caller holds it too. A caller that keeps using the
// pointer must hold it, as the slot can be freed and given to another player; CopyPlayer avoids
// this.
NetPlayer* NetTransport::FindPlayerById(uint32_t id)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    for (NetPlayer* player = mPlayers; player; player = player->next)
        if (player->id == id)
            return player;
    return nullptr;
}

NetPlayer* NetTransport::FindPlayerByName(const char* name)
{
    if (!name)
        return nullptr;
    // Names are matched by checksum alone, computed with the same second argument as in AddPlayer.
    // That one covers the name as cut to the table's length, so a longer name passed here does not
    // match its cut form.
    const uint32_t crc = Crc32String(name, 1);
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    for (NetPlayer* player = mPlayers; player; player = player->next)
        if (player->nameCrc == crc)
            return player;
    return nullptr;
}

// Compares the text itself without regard to case, unlike FindPlayerByName. The result 0 means no
// such player.
uint32_t NetTransport::GetPlayerIdByName(const char* name)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    for (NetPlayer* player = mPlayers; player; player = player->next)
        if (name && CompareTextIgnoringCase(player->name, name) == 0)
            return player->id;
    return 0;
}

// The lock stays held only when a player is returned; the caller then releases it with
// UnlockPlayers. On null it is already released.
NetPlayer* NetTransport::LockPlayerById(uint32_t id)
{
    mPlayerLock.lock();
    NetPlayer* player = FindPlayerById(id);
    if (!player)
        mPlayerLock.unlock();
    return player;
}

// Copies the NetPlayerInfo part only, without the queues and maps, so the copy can be used after
// the lock is gone. When the id is unknown, out is left as it was.
bool NetTransport::CopyPlayer(uint32_t id, NetPlayerInfo& out)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    const NetPlayer* player = FindPlayerById(id);
    if (player)
        out = *player;
    return player != nullptr;
}

bool NetTransport::CopyHost(NetPlayerInfo& out)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    for (const NetPlayer* player = mPlayers; player; player = player->next) {
        if (player->host) {
            out = *player;
            return true;
        }
    }
    return false;
}

NetPlayer* NetTransport::GetFirstPlayer()
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    return mPlayers;
}

NetPlayer* NetTransport::AddPlayer(uint32_t id, const char* name, const char* address, int32_t local, int32_t host,
                                   uint32_t build)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    NetPlayer* player = nullptr;
    for (NetPlayer& slot : mPlayerPool) {
        if (!slot.inUse) {
            player = &slot;
            break;
        }
    }
    if (!player)
        return nullptr; // the table holds four
    // This resets only the NetPlayerInfo part of a reused slot; the remaining fields are set one
    // by one below.
    static_cast<NetPlayerInfo&>(*player) = NetPlayerInfo{};
    player->inUse = true;
    player->closed = false;
    player->next = nullptr;
    player->id = id;
    CopyTextBounded(player->name, name, int32_t(sizeof player->name) - 1);
    player->nameCrc = Crc32String(player->name, 1);
    CopyTextBounded(player->address, address ? address : "", int32_t(sizeof player->address) - 1);
    player->echoes.Init(101, 512);
    player->keptRequests = nullptr;
    player->orderedQueue.Init(1024);
    player->nextExpectedSequence = kFirstRequestSequence;
    player->nextSequenceToHand = kFirstRequestSequence;
    player->tickMap.Init(31, 512);
    player->programVersion = float(build) / 100.0f;
    player->host = host ? 1 : 0;
    if (local) {
        mLocalId.store(id);
        player->cpuMhz = GetCpuMhz();
        // The local player takes the exact version instead of the one rounded to hundredths.
        player->programVersion = mOwnVersion;
        if (host)
            mHostFlag.store(1);
    }
    // New players go to the end, so the list keeps the order in which they were added.
    NetPlayer** tail = &mPlayers;
    while (*tail)
        tail = &(*tail)->next;
    *tail = player;
    mPlayerCount.fetch_add(1);
    return player;
}

void NetTransport::FreePlayer(NetPlayer* player)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    for (NetPlayer** link = &mPlayers; *link; link = &(*link)->next) {
        if (*link == player) {
            *link = player->next;
            break;
        }
    }
    player->echoes.Clear();
    player->orderedQueue.Free();
    player->tickMap.Clear();
    player->keptRequests = nullptr;
    player->next = nullptr;
    // Makes the slot available to AddPlayer again; the record itself is part of the pool and is
    // not released.
    player->inUse = false;
}
