// Lock-step execution: the host stamps every accepted command with the next day, every machine
// keeps the stamped copies in its tick map until its day tick reaches their tick and runs them
// there, and the host then sends the record of the executed tick (message 103), which paces the
// clients and re-aligns the seed and the money. Also the area reservations of pending track
// builds and the cancellation of commands that failed on the host (message 110).
#include "Network/MultiplayerSession.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/MessageRules.h"
#include "Network/SessionHost.h"

#include <algorithm>
#include <cstring>

namespace {

// Size of a sweep's key array; once it is full CollectTicks walks on without storing further keys.
constexpr int32_t kTickNodes = 512;

int32_t NextDayStart(int32_t minutes)
{
    // The result lies strictly after the given time: with D minutes in a day, 2D - 1 gives 2D, but
    // 2D itself gives 3D.
    return (minutes / kMinutesPerDay + 1) * kMinutesPerDay;
}

// The bytes of a command's payload that a cancellation names, by its id (0: none).
int32_t CancelBytesOf(int32_t id)
{
    // The cases are perform ids (19, 21 and 23), because the tick map holds the host's stamped
    // answers and not the requests.
    switch (id) {
    case PerformOf(kMessagePlaceBuilding): return kCancelBytesBuilding;
    case PerformOf(kMessageLayTrack): return kCancelBytesTrack;
    case PerformOf(kMessageBuyTrain): return kCancelBytesTrain;
    default: return 0;
    }
}

} // namespace

// A queued copy: the 12-byte header and the payload follow the record.
struct QueuedCopy {
    QueuedCopy* next;
    int32_t length; // of the payload
    // Owned by the record from the moment it is queued, and freed together with it.
    uint8_t* copy;  // the session buffer with header and payload
};

// The commands of one day tick, in a list that keeps their order of arrival.
struct MultiplayerSession::TickEntry {
    int32_t tick;
    // Raised by GetStampDate and compared with `count` in IsTickComplete, so the host can tell
    // whether a command it stamped is still on its way.
    int32_t expected; // stamps handed out for this tick
    QueuedCopy* first;
    QueuedCopy* last;
    int32_t count;
};

// Lives until the next day tick, where ExecuteDueMessages clears the whole list.
struct MultiplayerSession::Reservation {
    Reservation* next;
    SCellArea area;
    int32_t company;
};

// Finds the entry of a tick, or makes an empty one when `create` is set. Null means no entry, a
// failed allocation or a full map, so callers have to check it.
MultiplayerSession::TickEntry* MultiplayerSession::TickEntryOf(int32_t tick, bool create)
{
    // Tick 0 means "not stamped" and has no entry.
    if (tick == 0)
        return nullptr;
    if (auto* entry = static_cast<TickEntry*>(mTickMap.Find(uint32_t(tick))))
        return entry;
    if (!create)
        return nullptr;
    auto* entry = static_cast<TickEntry*>(AllocBuffer(int32_t(sizeof(TickEntry))));
    if (!entry)
        return nullptr;
    *entry = TickEntry{tick, 0, nullptr, nullptr, 0};
    mTickMap.Insert(uint32_t(tick), entry);
    // A second lookup tells whether the map took the entry; without it an entry the map refused
    // would be filled and then lost.
    if (mTickMap.Find(uint32_t(tick)) != entry) {
        LogLine("Multiplayer: the tick map is full, a tick is not kept", tick);
        FreeBuffer(entry);
        return nullptr;
    }
    return entry;
}

// Frees the entry with its queued copies. The entry must be out of the map already, as the callers
// see to by passing what Remove returns.
void MultiplayerSession::FreeTickEntry(TickEntry* entry)
{
    while (QueuedCopy* queued = entry->first) {
        entry->first = queued->next;
        FreeBuffer(queued->copy);
        FreeBuffer(queued);
    }
    FreeBuffer(entry);
}

namespace {

// Collects the keys during the walk, so that entries are removed after ForEach has returned and
// the map does not change under it.
struct TickSweep {
    int32_t below = 0;    // entries before this tick go
    int32_t above = 0;    // entries after this tick go (when `upper`)
    bool upper = false;
    int32_t found = 0;
    uint32_t keys[kTickNodes];
};

int32_t CollectTicks(HashMap::Node* node, void* user)
{
    auto& sweep = *static_cast<TickSweep*>(user);
    // Keys are stored unsigned; the cast back makes the comparisons below signed, like the ticks
    // themselves.
    const int32_t tick = int32_t(node->key);
    const bool goes = sweep.upper ? tick > sweep.above : tick < sweep.below;
    if (goes && sweep.found < kTickNodes)
        sweep.keys[sweep.found++] = node->key;
    return 0;
}

} // namespace

void MultiplayerSession::FlushTickMap()
{
    TickSweep sweep;
    sweep.upper = true;
    // Every day tick is greater than this limit, so the sweep selects without regard to the tick.
    sweep.above = INT32_MIN;
    mTickMap.ForEach(0, CollectTicks, &sweep);
    for (int32_t i = 0; i < sweep.found; ++i)
        FreeTickEntry(static_cast<TickEntry*>(mTickMap.Remove(sweep.keys[i])));
}

// After a change of host only the ticks the old host announced are sure to be complete on every
// machine: later ones may have reached some machines and not others, so every machine drops them.
void MultiplayerSession::DropTicksAfter(int32_t tick)
{
    TickSweep sweep;
    sweep.upper = true;
    // The limit itself stays: with 2880 given, the entry of 2880 is kept and that of 4320 goes.
    sweep.above = tick;
    mTickMap.ForEach(0, CollectTicks, &sweep);
    for (int32_t i = 0; i < sweep.found; ++i) {
        LogLine("Multiplayer: the commands of a tick the old host never announced are dropped", int32_t(sweep.keys[i]));
        FreeTickEntry(static_cast<TickEntry*>(mTickMap.Remove(sweep.keys[i])));
    }
}

void MultiplayerSession::OnGameStarted(int32_t worldMinutes)
{
    mGameStarted = 1;
    // The first stamps go to the first day tick: a stamp of the world's own minute would be older
    // than that tick and dropped unrun there.
    mStampMinutes = NextDayStart(worldMinutes);
}

// The tick for the next accepted command, or 0 while no game runs or the game speed is 0. A count
// of 1 also books one expected command on that tick; other values just ask for the date.
int32_t MultiplayerSession::GetStampDate(int32_t count)
{
    if (!mGameStarted || !InGame() || Upper().GetGameSpeed() == 0)
        return 0;
    // A new host never stamps a tick the old one announced: some machines may have run it.
    const int32_t stamp = std::max(mStampMinutes, mHighestAnnounced + kMinutesPerDay);
    // The booking has to come before the command is sent, otherwise IsTickComplete could call the
    // tick complete while the command is still under way.
    if (count == 1) {
        if (TickEntry* entry = TickEntryOf(stamp, true))
            ++entry->expected;
    }
    return stamp;
}

// Tells the caller who owns the copy afterwards: 1 means it was taken here, whether queued or
// freed, and 0 means it is still the caller's to handle at once.
int32_t MultiplayerSession::QueueForTick(int32_t tick, uint8_t* copy, int32_t copyLength, const NetPlayerInfo&)
{
    SGameMessageHeader header;
    std::memcpy(&header, copy, sizeof header);
    if (!InGame()) {
        FreeBuffer(copy);
        return 1;
    }
    // A cancellation must act on commands still waiting for their tick, so it is not queued behind
    // them.
    if (header.id == kMessageCancel || tick == 0)
        return 0;
    const int32_t length = copyLength - kGameHeaderBytes;
    if (header.id == kMessageHostTick) {
        SHostTickHead head;
        std::memcpy(&head, copy + kGameHeaderBytes, sizeof head);
        // The record carries its tick a second time in its payload. One that disagrees with its
        // stamp would set the seed and money of another day.
        if (head.tick != tick) {
            LogLine("Multiplayer: a tick record stamped for another tick is dropped", tick, head.tick);
            FreeBuffer(copy);
            return 1;
        }
    }
    TickEntry* entry = TickEntryOf(tick, true);
    auto* queued = entry ? static_cast<QueuedCopy*>(AllocBuffer(int32_t(sizeof(QueuedCopy)))) : nullptr;
    if (!queued) {
        LogLine("Multiplayer: a stamped command cannot be kept for its tick", header.id, tick);
        FreeBuffer(copy);
        return 1;
    }
    *queued = QueuedCopy{nullptr, length, copy};
    // Appending at the tail keeps the order of arrival, which is the order ExecuteDueMessages runs
    // the commands in.
    if (entry->last)
        entry->last->next = queued;
    else
        entry->first = queued;
    entry->last = queued;
    ++entry->count;
    // Rises only, so that after a change of host GetStampDate starts beyond the last tick the old
    // host announced.
    if (header.id == kMessageHostTick && tick > mHighestAnnounced)
        mHighestAnnounced = tick;
    return 1;
}

// Checks the tick that stamps currently go to. A tick without an entry had no command booked and
// counts as complete.
bool MultiplayerSession::IsTickComplete()
{
    const TickEntry* entry = TickEntryOf(mStampMinutes, false);
    return !entry || entry->count >= entry->expected;
}

// Runs one day tick: moves the stamp date on, drops what is overdue, runs the queued commands in
// order and, on the host, sends the tick record. Handlers rely on the counters and the dispatch
// tick being set before the first of them runs.
void MultiplayerSession::ExecuteDueMessages()
{
    if (!mStarted || !mTransport)
        return;
    const int32_t c = Upper().GetGameMinutes();
    // Moved on before the handlers run, so a command accepted during this tick is stamped for a
    // later one: at the start of day 2 the stamp becomes the start of day 3.
    mStampMinutes = NextDayStart(c);

    TickSweep sweep;
    // Entries of exactly this minute stay for the run below. Older ones are not made up for, since
    // running them now would put them on a different tick than on machines that ran them in time.
    sweep.below = c;
    mTickMap.ForEach(0, CollectTicks, &sweep);
    for (int32_t i = 0; i < sweep.found; ++i) {
        LogLine("Multiplayer: the commands of a tick that has passed are dropped", int32_t(sweep.keys[i]), c);
        FreeTickEntry(static_cast<TickEntry*>(mTickMap.Remove(sweep.keys[i])));
    }
    ClearReservations();

    const bool host = IsHost();
    mCountedCommands = 0;
    mFollowUps = 0;
    mTickValue = 0;
    mHostValue = 0;
    // The tick being executed: the host's follow-ups and its tick record are stamped with it, on a
    // day without commands too.
    mDispatchTick = c;

    // Taken out of the map before it runs, so the list belongs to this function and a copy queued
    // for the same tick meanwhile goes into a new entry.
    if (auto* entry = static_cast<TickEntry*>(mTickMap.Remove(uint32_t(c)))) {
        if (host) {
            // The commands are counted before the first one runs because CountFollowUp adds this
            // total to each follow-up's number.
            for (const QueuedCopy* queued = entry->first; queued; queued = queued->next) {
                SGameMessageHeader header;
                std::memcpy(&header, queued->copy, sizeof header);
                if (header.id != kMessageHostTick && !(header.flags & kHeaderUncounted))
                    ++mCountedCommands;
            }
        }
        NetPlayerInfo local;
        // Handlers get the local player as the sender, whoever sent the command; a command that
        // depends on its originator must carry that in its payload.
        mTransport->CopyPlayer(mTransport->GetLocalPlayerId(), local);
        Upper().SuspendToolPreviews();
        while (QueuedCopy* queued = entry->first) {
            // Unlinked before the handler runs, so the list holds just the commands still to come.
            entry->first = queued->next;
            SGameMessageHeader header;
            std::memcpy(&header, queued->copy, sizeof header);
            const HandlerSlot slot = mHandlers[header.id];
            if (slot.handler) {
                // The payload points into the queued copy, which is freed right after the handler
                // returns; a handler has to copy what it wants to keep.
                const ReceivedMessage message{header, queued->copy + kGameHeaderBytes, queued->length, local.id};
                slot.handler(*this, message, local, slot.context);
            }
            FreeBuffer(queued->copy);
            FreeBuffer(queued);
        }
        FreeBuffer(entry);
        Upper().ResumeToolPreviews();
    }

    // Sent after the commands have run, so the seed and the money figures are those the tick ended
    // with. It goes out on a day without commands too.
    if (host)
        SendHostTick(c);
    mRememberedSeed = GetSyncRandomSeed();
}

// Adds a follow-up to a value that depends on the order. With 2 counted commands, weights 10 and
// then 5 give 3 * 10 + 4 * 5 = 50, while 5 and then 10 give 3 * 5 + 4 * 10 = 55.
void MultiplayerSession::CountFollowUp(int32_t weight)
{
    ++mFollowUps;
    mTickValue += (mFollowUps + mCountedCommands) * weight;
}

void MultiplayerSession::SendHostTick(int32_t tick)
{
    constexpr int32_t kCompanies = 255;
    constexpr int32_t kPlayers = 16;
    SHostTickCompany companies[kCompanies];
    SHostTickPlayer players[kPlayers];
    int32_t companyCount = 0, playerCount = 0;
    Upper().WriteTickFigures(companies, companyCount, players, playerCount);
    // The counts must fit the arrays above and the one-byte fields of the head; 255 companies is
    // the most such a field can hold.
    companyCount = std::clamp(companyCount, 0, kCompanies);
    playerCount = std::clamp(playerCount, 0, kPlayers);

    SHostTickHead head = {};
    head.value = mTickValue;
    head.tick = tick;
    head.seed = GetSyncRandomSeed();
    // Stops at 255 instead of wrapping: 300 commands are reported as 255, not as 44.
    head.commandCount = uint8_t(std::min(mCountedCommands + mFollowUps, 255));
    head.companyCount = uint8_t(companyCount);
    head.playerCount = uint8_t(playerCount);
    // The record is the head, then the companies, then the players, without gaps; OnHostTick reads
    // it back in this order.
    const int32_t length = int32_t(sizeof head) + companyCount * int32_t(sizeof(SHostTickCompany)) +
                           playerCount * int32_t(sizeof(SHostTickPlayer));
    auto* record = static_cast<uint8_t*>(AllocBuffer(length));
    if (!record)
        return;
    std::memcpy(record, &head, sizeof head);
    std::memcpy(record + sizeof head, companies, size_t(companyCount) * sizeof(SHostTickCompany));
    std::memcpy(record + sizeof head + size_t(companyCount) * sizeof(SHostTickCompany), players,
                size_t(playerCount) * sizeof(SHostTickPlayer));
    SendFollowUp(kMessageHostTick, record, length);
    FreeBuffer(record);
}

void MultiplayerSession::SendFollowUp(int32_t id, const void* data, int32_t length)
{
    // Stamped with the tick being run, not with the next day as AcceptRequest does, because a
    // follow-up belongs to the commands that caused it.
    SetSendStamp(mDispatchTick);
    GameMessage message;
    message.id = id;
    message.length = length;
    message.data = data;
    // Not sent to the host itself, which has already run this tick.
    message.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf | kMessageFlagStamp;
    Send(message);
}

// Names a command by the CRC of the first bytes of its payload. `bytes` must be what CancelBytesOf
// gives for that command, or the clients compute a different CRC and find no match.
void MultiplayerSession::BroadcastCancel(const uint8_t* payload, int32_t bytes)
{
    SCancel cancel{Crc32Buffer(payload, bytes)};
    SendFollowUp(kMessageCancel, &cancel, int32_t(sizeof cancel));
}

// On a client the host's cancellation marks the queued command of its tick with that CRC.
void MultiplayerSession::MarkCancelled(int32_t tick, uint32_t crc)
{
    TickEntry* entry = TickEntryOf(tick, false);
    for (QueuedCopy* queued = entry ? entry->first : nullptr; queued; queued = queued->next) {
        SGameMessageHeader header;
        std::memcpy(&header, queued->copy, sizeof header);
        const int32_t bytes = CancelBytesOf(header.id);
        // Skips commands that cannot be cancelled, and payloads too short to compute the CRC from.
        if (bytes == 0 || queued->length < bytes)
            continue;
        if (Crc32Buffer(queued->copy + kGameHeaderBytes, bytes) == crc) {
            // The flag is written back into the queued header. The command stays in the list, and
            // its handler sees the flag in the message header when the tick runs.
            header.flags = uint8_t(header.flags | kHeaderCancelled);
            std::memcpy(queued->copy, &header, sizeof header);
            return;
        }
    }
    LogLine("Multiplayer: a cancellation names no queued command", tick, int32_t(crc));
}

int32_t MultiplayerSession::OnCancel(MultiplayerSession& session, const ReceivedMessage& message,
                                     const NetPlayerInfo&, void*)
{
    SCancel cancel;
    // The host sent the cancellation and has no queued command to mark.
    if (!CopyPayload(message.payload, message.length, cancel) || session.IsHost())
        return 1;
    session.MarkCancelled(session.GetDispatchTick(), cancel.crc);
    return 1;
}

// At its tick: the host's seed and money figures of that tick (the host sends it to the others
// only; a new host runs the records its predecessor sent).
int32_t MultiplayerSession::OnHostTick(MultiplayerSession& session, const ReceivedMessage& message,
                                       const NetPlayerInfo&, void*)
{
    MessageView view;
    // Decoded first, so that a malformed record changes neither the seed nor the money.
    if (!DecodeMessage(kMessageHostTick, message.payload, message.length, view))
        return 1;
    SHostTickHead head;
    std::memcpy(&head, message.payload, sizeof head);
    session.mHostValue = head.value;
    session.mRememberedSeed = head.seed;
    // From here on the random numbers drawn on this machine continue from the host's state.
    SetSyncRandomSeed(head.seed);
    SHostTickCompany companies[255];
    SHostTickPlayer players[16];
    const uint8_t* at = message.payload + sizeof head;
    std::memcpy(companies, at, size_t(head.companyCount) * sizeof(SHostTickCompany));
    at += size_t(head.companyCount) * sizeof(SHostTickCompany);
    std::memcpy(players, at, size_t(head.playerCount) * sizeof(SHostTickPlayer));
    session.Upper().ApplyTickFigures(companies, head.companyCount, players, head.playerCount);
    return 1;
}

bool MultiplayerSession::AllPlayersReady()
{
    if (!mTransport)
        return false;
    bool ready = true;
    int32_t count = 0;
    // The loop has no early return, because the player list must be unlocked again on every path.
    // An empty list counts as ready.
    for (const NetPlayer* player = mTransport->LockPlayers(count); player; player = player->next)
        if (!(player->flags & kNetPlayerStarted) && player->pendingEvents == 0)
            ready = false; // a player who left is waited for no longer
    mTransport->UnlockPlayers();
    return ready;
}

void MultiplayerSession::ReserveArea(const SCellArea& area, int32_t company)
{
    // An area whose minX is kNoArea covers no cells, so it is neither reserved here nor blocked in
    // IsAreaFree.
    if (area.minX == kNoArea)
        return;
    auto* reservation = static_cast<Reservation*>(AllocBuffer(int32_t(sizeof(Reservation))));
    if (!reservation)
        return;
    *reservation = Reservation{mReservations, area, company};
    mReservations = reservation;
}

bool MultiplayerSession::IsAreaFree(const SCellArea& area, int32_t company) const
{
    if (area.minX == kNoArea)
        return true;
    for (const Reservation* r = mReservations; r; r = r->next) {
        // A company's own reservations do not stand in its way.
        if (r->company == company)
            continue;
        // Both edges belong to the area: columns 1 to 5 and 5 to 9 meet in column 5, while 1 to 4
        // and 5 to 9 do not. Areas overlap when they meet on both axes.
        const bool xMeets = area.minX <= r->area.maxX && r->area.minX <= area.maxX;
        const bool yMeets = area.minY <= r->area.maxY && r->area.minY <= area.maxY;
        if (xMeets && yMeets)
            return false;
    }
    return true;
}

void MultiplayerSession::ClearReservations()
{
    while (Reservation* reservation = mReservations) {
        mReservations = reservation->next;
        FreeBuffer(reservation);
    }
}

// Keeps a private copy of the record under the key. An earlier vote of that key is dropped first,
// so it is gone even when the new one cannot be kept.
void MultiplayerSession::KeepVote(uint32_t key, const void* record, int32_t length)
{
    DropVote(key);
    void* copy = AllocBuffer(length);
    if (!copy)
        return;
    std::memcpy(copy, record, size_t(length));
    mVotes.Insert(key, copy);
    if (mVotes.Find(key) != copy) {
        LogLine("Multiplayer: the vote map is full, a vote is not kept");
        FreeBuffer(copy);
    }
}

// Does nothing for a key without a vote, which lets KeepVote call it unconditionally.
void MultiplayerSession::DropVote(uint32_t key)
{
    if (void* copy = mVotes.Remove(key))
        FreeBuffer(copy);
}

namespace {

int32_t CollectVote(HashMap::Node* node, void* user)
{
    auto& keys = *static_cast<std::pair<int32_t, uint32_t*>*>(user);
    keys.second[keys.first++] = node->key;
    // Ends the walk with the hundredth key, as the array in FreeVotes has no room for another.
    return keys.first >= 100 ? 1 : 0;
}

} // namespace

void MultiplayerSession::FreeVotes()
{
    uint32_t keys[100];
    // Works in batches of 100, since keys are removed after each walk: 250 votes take passes of
    // 100, 100 and 50, and a fourth that finds none ends the loop.
    for (;;) {
        std::pair<int32_t, uint32_t*> collected{0, keys};
        mVotes.ForEach(0, CollectVote, &collected);
        if (collected.first == 0)
            break;
        for (int32_t i = 0; i < collected.first; ++i)
            DropVote(keys[i]);
    }
    mVotes.Clear();
}

void MultiplayerSession::AskForSetups(bool fromHost)
{
    // Requests still open from an earlier call are forgotten, so a late answer to one counts only
    // if that player is asked again.
    std::memset(mSetupAsked, 0, sizeof mSetupAsked);
    if (!mTransport)
        return;
    int32_t count = 0, asked = 0;
    const uint32_t local = mTransport->GetLocalPlayerId();
    for (const NetPlayer* player = mTransport->LockPlayers(count); player && asked < NetTransport::kMaxPlayers;
         player = player->next)
        if (player->id != local && (fromHost || player->host))
            mSetupAsked[asked++] = player->id;
    mTransport->UnlockPlayers();
    GameMessage message;
    message.id = kMessageAskSetup;
    message.target = fromHost ? nullptr : mHostName;
    message.flags = fromHost ? kMessageFlagGuaranteed | kMessageFlagNotToSelf : kMessageFlagGuaranteed;
    Send(message);
}

// Each request admits one answer: the slot is zeroed when used, and a second setup from the same
// player is refused. Sender 0 is excluded because it would match the empty slots.
bool MultiplayerSession::TakeSetupAnswer(uint32_t sender)
{
    for (uint32_t& asked : mSetupAsked) {
        if (asked == sender && sender != 0) {
            asked = 0;
            return true;
        }
    }
    return false;
}

// Who may send a message of a game id; a setup from a client only answers this machine's 17.
bool MultiplayerSession::CheckSource(const ReceivedMessage& message, const NetPlayerInfo& sender)
{
    const int32_t id = message.header.id;
    const MessageSource source = GetMessageSource(id);
    // The host flag alone is enough while no host name is known; afterwards the name has to match
    // too, without regard to case.
    const bool fromHost = sender.host && (!mHostName[0] || CompareTextIgnoringCase(sender.name, mHostName) == 0);
    const bool local = mTransport && sender.id == mTransport->GetLocalPlayerId();
    bool allowed = true;
    switch (source) {
    case MessageSource::kAnyone:
    case MessageSource::kAnyPlayer: break;
    case MessageSource::kNobody: allowed = false; break;
    case MessageSource::kHost: allowed = fromHost; break;
    case MessageSource::kToHost: allowed = IsHost(); break;
    case MessageSource::kHostItself: allowed = IsHost() && local; break;
    }
    // Replaces the result of the table for setups. The host is tested first, so its setup does not
    // use up an open request.
    if (id == kMessageGameSetup)
        allowed = fromHost || TakeSetupAnswer(sender.id);
    if (!allowed)
        LogLine(id == kMessageGameSetup ? "Multiplayer: a setup that answers no request of this machine is dropped"
                                        : "Multiplayer: a message from a sender that may not send it is dropped",
                id, int32_t(sender.id));
    return allowed;
}

// Sends the request's payload back out unchanged as the perform message, for example 20 as 21.
// GetStampDate(1) books it on its tick, and the stamp has to be set before Send.
void MultiplayerSession::AcceptRequest(const ReceivedMessage& request, bool pack)
{
    SetSendStamp(GetStampDate(1));
    GameMessage message;
    message.id = request.header.id + 1;
    message.length = request.length;
    message.data = request.payload;
    message.flags = kMessageFlagGuaranteed | kMessageFlagStamp | (pack ? kMessageFlagPack : 0);
    Send(message);
}

// Answers with the same id as an accepted request, but to the requester alone, without a stamp and
// outside the command count, so the other machines' ticks are not affected.
void MultiplayerSession::RefuseRequest(const ReceivedMessage& request, const NetPlayerInfo& requester,
                                       const void* data, int32_t length)
{
    GameMessage message;
    message.target = requester.name;
    message.id = request.header.id + 1;
    message.length = length;
    message.data = data;
    message.flags = kMessageFlagGuaranteed | kMessageFlagUncounted;
    Send(message);
}

bool MultiplayerSession::HasHost()
{
    if (!mTransport)
        return false;
    bool found = false;
    int32_t count = 0;
    // A host with pending events does not count, in line with AllPlayersReady, which stops waiting
    // for such players.
    for (const NetPlayer* player = mTransport->LockPlayers(count); player; player = player->next)
        if (player->host && player->pendingEvents == 0)
            found = true;
    mTransport->UnlockPlayers();
    return found;
}

void MultiplayerSession::LeaveForSetup()
{
    Upper().ReturnToSetup();
    Stop();
}
