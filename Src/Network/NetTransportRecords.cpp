// The layer's notices turned into records for the main thread, the channel lists and the giving
// back of taken records.
#include "Network/NetTransport.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"

#include <cstring>

namespace {

// A record's flag: it counts among its sender's waiting records.
constexpr int32_t kWaitingCounted = 0x100;

// Maps the layer's reason to a language text that OnMemberOut then uses as a format with the
// player's name as its argument. A reason outside the four cases yields an empty text rather than
// a null pointer, so the formatting call still gets a valid string.
const char* LeaveText(int32_t reason)
{
    switch (reason) {
    case kNetLeftNormally: return GetText(88);
    case kNetLeftLinkLost: return GetText(89);
    case kNetLeftSessionEnded: return GetText(90);
    case kNetLeftKicked: return GetText(91);
    default: return "";
    }
}

// Counts a notice callback as running for its duration; shut-down waits for none to run.
struct RunningCallback {
    explicit RunningCallback(std::atomic<int32_t>& count) : count(count) { count.fetch_add(1); }
    ~RunningCallback() { count.fetch_sub(1); }
    std::atomic<int32_t>& count;
};

} // namespace

int32_t NetTransport::OnNetNotice(void* user, const NetNotice& notice)
{
    auto* transport = static_cast<NetTransport*>(user);
    // The flag is tested on both sides of the count. A callback that passes this test just before
    // the flag is set is either already counted, so the shut-down waits for it, or sees the flag
    // in the second test and leaves before touching the transport's tables.
    if (transport->mRefuse.load())
        return 0;
    RunningCallback running(transport->mCallbacks);
    if (transport->mRefuse.load())
        return 0;
    return transport->HandleNotice(notice);
}

int32_t NetTransport::HandleNotice(const NetNotice& notice)
{
    switch (notice.kind) {
    case kNetNoticeJoinDone: {
        // A result without a case of its own ends as the connect-failed event. A version refusal
        // is one of these, so only the log line below tells it from other failures.
        const int32_t kind = notice.result == kNetJoined            ? kNetEventConnected
                             : notice.result == kNetRefusedPassword ? kNetEventWrongPassword
                             : notice.result == kNetRefusedFull     ? kNetEventSessionFull
                             : notice.result == kNetRefusedName     ? kNetEventNameInUse
                                                                    : kNetEventConnectFailed;
        if (notice.result == kNetRefusedVersion)
            LogLine("Network: the host runs another version of the game");
        PostEvent(kind, nullptr);
        return 0;
    }
    case kNetNoticeAskJoin:
        // Answers 1 when a player already goes by the asked name, else 0.
        return FindPlayerByName(notice.name) ? 1 : 0;
    case kNetNoticeMemberIn: {
        // The lock spans both the table change and the event, so nobody who takes it sees the new
        // record before its event is queued. PostEvent takes the channel lock inside, which keeps
        // the order player lock first.
        std::lock_guard<std::recursive_mutex> players(mPlayerLock);
        NetPlayer* player = AddPlayer(notice.member, notice.name, notice.address, notice.local, notice.host,
                                      notice.build);
        if (player)
            PostEvent(kNetEventPlayerCreated, player);
        return 0;
    }
    case kNetNoticeMemberOut: OnMemberOut(notice); return 0;
    case kNetNoticeHostMoved: {
        std::lock_guard<std::recursive_mutex> players(mPlayerLock);
        NetPlayer* player = FindPlayerById(notice.member);
        if (!player)
            return 0;
        player->host = 1;
        if (notice.member == mLocalId.load())
            mHostFlag.store(1);
        PostEvent(kNetEventHost, player);
        return 0;
    }
    case kNetNoticeReceive: return OnReceive(notice);
    default: return 0;
    }
}

void NetTransport::OnMemberOut(const NetNotice& notice)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    NetPlayer* player = FindPlayerById(notice.member);
    // A count above 0 means the destroy event is already queued. A second notice for the same
    // member must not lower the player count or post again.
    if (!player || player->pendingEvents > 0)
        return;
    FormatText(player->leaveReason, int32_t(sizeof player->leaveReason), LeaveText(notice.result), player->name);
    // The count falls at once, but the record outlives it until its last destroy event is given
    // back, because those events point to it.
    mPlayerCount.fetch_sub(1);
    if (notice.member == mLocalId.load())
        mHostFlag.store(0);
    // With three channels PostEvent returns 3, and the third give-back frees the player. The main
    // thread may take an event before this assignment, but GiveBackRecords needs the player lock
    // held here, so it cannot count down before the number is stored.
    player->pendingEvents = PostEvent(kNetEventPlayerDestroyed, player);
}

// A received message: its header is checked first, and a sender that sends a damaged record or
// more than its bound of waiting records is closed as lost. No guaranteed message is dropped for
// want of a record.
int32_t NetTransport::OnReceive(const NetNotice& notice)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    NetPlayer* sender = FindPlayerById(notice.member);
    if (!sender || sender->closed || sender->pendingEvents > 0)
        return 0;
    if (!CheckHeader(notice.data, notice.length)) {
        CloseSender(sender, "Network: a damaged message closes its sender's link");
        return 0;
    }
    std::lock_guard<std::recursive_mutex> channels(mChannelLock);
    // Byte 8 is the header's channel field. It may be read only after CheckHeader has passed, and
    // an 8-bit value cannot leave the 256 entries.
    Channel& channel = mChannels[notice.data[8]];
    if (!channel.exists)
        return 0;
    // The pointer leads into mWaiting and holds only under the channel lock. A fresh entry still
    // counts 0 here, so leaving early without a record keeps it free for others.
    int32_t* waiting = WaitingOf(sender->id, true);
    // With 4096 records waiting the next message closes the link. Records already taken still
    // count until they are given back, so a slow main thread also uses up the bound.
    if (!waiting || *waiting >= kMostWaitingPerSender) {
        CloseSender(sender, "Network: a sender floods the transport and is closed");
        return 0;
    }
    NetReceiveRecord* record = TakeFreeRecord(notice.guaranteed != 0);
    if (!record) {
        LogLine("Network: an unguaranteed message is dropped, every record is in use");
        return 0;
    }
    // The pointers lead into the layer's buffer without a copy. Returning 1 goes with the record
    // holding that buffer until GiveBackRecords returns it; the paths returning 0 keep no pointer
    // to it.
    record->header = notice.data;
    record->payload = notice.data + kGameHeaderBytes;
    record->length = notice.length - kGameHeaderBytes;
    record->kind = 0;
    record->buffer = notice.buffer;
    record->sender = sender->id;
    record->player = nullptr;
    record->receivedMs = GetTickMs();
    record->flags = kWaitingCounted;
    ++*waiting;
    AppendRecord(channel, record);
    return 1;
}

void NetTransport::CloseSender(NetPlayer* sender, const char* why)
{
    LogLine(why, int32_t(sender->id));
    // Set under the caller's player lock, so OnReceive refuses whatever still arrives from this
    // sender. The record itself stays in the table until the member-out notice.
    sender->closed = true;
    NetNodeDropLink(mNode, sender->id);
}

// Finds the sender's counter with the channel lock held by the caller. An entry whose count is 0
// is free even though it still carries an old id: a sender back at 0 is not matched and gets the
// first free entry, which may be another one. Null means no entry, or no room when creating.
int32_t* NetTransport::WaitingOf(uint32_t sender, bool create)
{
    Waiting* free = nullptr;
    for (Waiting& waiting : mWaiting) {
        if (waiting.sender == sender && waiting.count > 0)
            return &waiting.count;
        if (!free && waiting.count == 0)
            free = &waiting;
    }
    if (!create || !free)
        return nullptr;
    free->sender = sender;
    return &free->count;
}

NetReceiveRecord* NetTransport::TakeFreeRecord(bool mustHave)
{
    NetReceiveRecord* record = mFreeRecords;
    if (record) {
        // The list head must move on before the record is cleared, since clearing wipes its next
        // pointer.
        mFreeRecords = record->next;
        *record = NetReceiveRecord{};
        return record;
    }
    if (!mustHave)
        return nullptr;
    record = static_cast<NetReceiveRecord*>(AllocateMemory(int32_t(sizeof(NetReceiveRecord))));
    if (record) {
        *record = NetReceiveRecord{};
        // ReleaseRecord goes by this mark; pool records have it at 0 after clearing.
        record->fromHeap = 1;
    }
    return record;
}

void NetTransport::AppendRecord(Channel& channel, NetReceiveRecord* record)
{
    record->next = nullptr;
    if (channel.last)
        channel.last->next = record;
    else
        channel.first = record;
    channel.last = record;
    ++channel.count;
}

// Returns how many channels really got the event, not how many exist. OnMemberOut stores that
// number as the count of give-backs to await, so a channel skipped for want of a record must not
// be counted, or the player would never be freed.
int32_t NetTransport::PostEvent(int32_t kind, NetPlayer* player)
{
    std::lock_guard<std::recursive_mutex> channels(mChannelLock);
    if (!mInitialised)
        return 0;
    int32_t posted = 0;
    for (Channel& channel : mChannels) {
        if (!channel.exists)
            continue;
        NetReceiveRecord* record = TakeFreeRecord(true);
        if (!record)
            continue;
        record->kind = kind;
        record->player = player;
        record->sender = mLocalId.load();
        record->receivedMs = GetTickMs();
        AppendRecord(channel, record);
        ++posted;
    }
    return posted;
}

// Detaches the whole list in one step, oldest record first, so the main thread can work through it
// without the lock. The caller owns the records until GiveBackRecords.
NetReceiveRecord* NetTransport::TakeRecords(int32_t channel)
{
    if (channel < 0 || channel > 255)
        return nullptr;
    std::lock_guard<std::recursive_mutex> channels(mChannelLock);
    Channel& taken = mChannels[channel];
    NetReceiveRecord* first = taken.first;
    taken.first = taken.last = nullptr;
    taken.count = 0;
    return first;
}

void NetTransport::ReleaseRecord(NetReceiveRecord* record)
{
    // Heap records are freed instead of joining the free list, so the pool does not grow after a
    // rush.
    if (record->fromHeap) {
        ReleaseMemory(record);
        return;
    }
    record->next = mFreeRecords;
    mFreeRecords = record;
}

void NetTransport::GiveBackRecords(NetReceiveRecord* first)
{
    std::lock_guard<std::recursive_mutex> players(mPlayerLock);
    std::lock_guard<std::recursive_mutex> channels(mChannelLock);
    for (NetReceiveRecord* record = first; record;) {
        // Read first, because releasing the record overwrites its next pointer or frees its
        // memory.
        NetReceiveRecord* next = record->next;
        if (record->kind == 0) {
            if (record->flags & kWaitingCounted) {
                if (int32_t* waiting = WaitingOf(record->sender, false))
                    --*waiting;
                // Cleared so that a kept record, which outlives this call, cannot lower its
                // sender's count twice.
                record->flags &= ~kWaitingCounted;
            }
            NetReturnBuffer(record->buffer);
            record->buffer = nullptr;
        } else if (record->kind == kNetEventPlayerDestroyed && record->player &&
                   --record->player->pendingEvents <= 0) {
            FreePlayer(record->player);
        }
        // A kept record stays out of the free list, since the session still holds it.
        if (!(record->flags & kNetRecordKept))
            ReleaseRecord(record);
        record = next;
    }
}
