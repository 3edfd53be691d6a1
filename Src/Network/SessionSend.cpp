// Sending game messages: the stamp in front, packing, and requests through the host, which are
// kept until the host hands out their sequence (message 14 asks, message 15 answers).
#include "Network/MultiplayerSession.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/InternetLobby.h"
#include "Network/WireForm.h"

#include <cstring>

// A request waiting for its sequence; its payload (stamp included) follows the record.
struct MultiplayerSession::KeptRequest {
    KeptRequest* next;
    // Counts the stamp too: a stamped body of 10 bytes is held as 14.
    int32_t length;
    int32_t flags; // to send with
    int32_t id;
    uint8_t headerBits;

    uint8_t* Payload() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Checks the arguments before locking, then calls SendLocked with mSendLock held. It returns 0 for
// a refused message. For a request through the host, a nonzero result says that the question for a
// sequence went out, not the request itself.
int32_t MultiplayerSession::Send(const GameMessage& message)
{
    if (message.id == kMessageChat && (!message.data || message.length <= 0))
        return 0;
    // Lobby chat goes to the internet lobby's room while no game has players.
    if (message.id == kMessageChat && mInternetMode && mLobby && mTransport && mTransport->GetPlayerCount() == 0) {
        const char* text = static_cast<const char*>(message.data);
        // The lobby gets the text without a length, so its closing zero must lie within the
        // message.
        if (::memchr(text, 0, size_t(message.length)))
            return mLobby->SendRoomChat(text) ? 1 : 0;
        return 0;
    }
    if (message.length < 0 || (message.length > 0 && !message.data) || message.length > kGameMaxPayload)
        return 0;
    std::lock_guard<std::mutex> lock(mSendLock);
    if (!mStarted || !mTransport)
        return 0;
    return SendLocked(message);
}

int32_t MultiplayerSession::SendToHost(int32_t id, int32_t length, const void* data)
{
    GameMessage message;
    message.target = mHostName;
    message.id = id;
    message.length = length;
    message.data = data;
    message.flags = kMessageFlagGuaranteed | kMessageFlagThroughHost;
    return Send(message);
}

int32_t MultiplayerSession::SendLocked(const GameMessage& message)
{
    const uint8_t* data = static_cast<const uint8_t*>(message.data);
    int32_t length = message.length;
    uint8_t bits = 0;
    uint8_t* stamped = nullptr;
    if (message.flags & kMessageFlagStamp) {
        // The stamp takes four bytes of the limit, so a stamped body may be at most
        // kGameMaxPayload - 4 bytes long.
        if (length + 4 > kGameMaxPayload)
            return 0;
        stamped = static_cast<uint8_t*>(AllocBuffer(length + 4));
        if (!stamped)
            return 0;
        std::memcpy(stamped, &mSendStamp, 4);
        if (length > 0)
            std::memcpy(stamped + 4, data, size_t(length));
        data = stamped;
        length += 4;
        bits |= kHeaderStamped;
    }

    int32_t sent = 0;
    if (message.flags & kMessageFlagThroughHost) {
        int32_t keptFlags = message.flags & ~(kMessageFlagThroughHost | kMessageFlagStamp);
        // The host asks itself for a sequence and sends the request to itself, so the not-to-self
        // flag has to go there; on other machines it is set. Both kinds are sent guaranteed.
        keptFlags = mTransport->IsHost() ? (keptFlags & ~kMessageFlagNotToSelf) | kMessageFlagGuaranteed
                                         : keptFlags | kMessageFlagGuaranteed | kMessageFlagNotToSelf;
        auto* kept = static_cast<KeptRequest*>(AllocBuffer(int32_t(sizeof(KeptRequest)) + length));
        if (kept) {
            *kept = KeptRequest{nullptr, length, keptFlags, message.id, bits};
            if (length > 0)
                std::memcpy(kept->Payload(), data, size_t(length));
            // Requests are appended at the end and released from the front, so they leave in the
            // order in which their sequences were asked for.
            if (mKeptLast)
                mKeptLast->next = kept;
            else
                mKeptFirst = kept;
            mKeptLast = kept;
            // The question carries no data, since OnAskSequence refuses any. The request is
            // already in the list, so an answer will find it there.
            sent = SendPayload(nullptr, 0, kMessageAskSequence, message.target, keptFlags & ~kMessageFlagPack, 0, 0);
            if (!sent) {
                // No 15 will come for it: the kept list must stay in step with the 14s asked.
                LogLine("Multiplayer: a request is not sent, the host is not connected", message.id);
                // The list is linked one way, so the entry before is found by walking. The new
                // request is still the last, as mSendLock keeps others from appending; with no
                // entry before it, the list becomes empty.
                KeptRequest* previous = nullptr;
                for (KeptRequest* k = mKeptFirst; k != kept; k = k->next)
                    previous = k;
                if (previous)
                    previous->next = nullptr;
                else
                    mKeptFirst = nullptr;
                mKeptLast = previous;
                FreeBuffer(kept);
            }
        }
    } else {
        sent = SendPayload(data, length, message.id, message.target, message.flags, bits, message.sequence);
    }
    FreeBuffer(stamped);
    return sent;
}

int32_t MultiplayerSession::SendPayload(const void* data, int32_t length, int32_t id, const char* target,
                                        int32_t flags, uint8_t headerBits, int32_t sequence)
{
    WireForm form = MakeWireForm(data, length, flags, headerBits);
    const int32_t sent =
        mTransport->SendTo(form.data, form.length, id, kGameChannel, target, form.sendFlags, form.timeoutMs, sequence);
    FreeWireForm(form);
    // A message without a target reports 1 whatever the transport returned; with a target the
    // caller gets the transport's own result.
    return target ? sent : 1;
}

// An answer names no request, so the first answer belongs to the oldest kept request, the second
// to the next. The request goes out through SendPayload, not Send: Send would lock mSendLock a
// second time, and std::mutex is not recursive.
void MultiplayerSession::SendKeptRequest(int32_t sequence)
{
    std::lock_guard<std::mutex> lock(mSendLock);
    KeptRequest* kept = mKeptFirst;
    if (!kept) {
        LogLine("Multiplayer: a sequence came for no kept request", sequence);
        return;
    }
    mKeptFirst = kept->next;
    if (!mKeptFirst)
        mKeptLast = nullptr;
    if (mTransport)
        SendPayload(kept->length > 0 ? kept->Payload() : nullptr, kept->length, kept->id, mHostName, kept->flags,
                    kept->headerBits, sequence);
    FreeBuffer(kept);
}

// Takes mSendLock itself, so it must not be called by code that already holds it. Both ends of the
// list are reset, or the next request would be linked to a freed one.
void MultiplayerSession::DropKeptRequests()
{
    std::lock_guard<std::mutex> lock(mSendLock);
    while (KeptRequest* kept = mKeptFirst) {
        mKeptFirst = kept->next;
        FreeBuffer(kept);
    }
    mKeptLast = nullptr;
}

// On the host: a requester asks for the next sequence. It is remembered for the requester, so that
// the host's order skips it should he leave before sending his request.
int32_t MultiplayerSession::OnAskSequence(MultiplayerSession& session, const ReceivedMessage& message,
                                          const NetPlayerInfo& sender, void*)
{
    if (message.length != 0) {
        LogLine("Multiplayer: a sequence request with data is refused", int32_t(sender.id), message.length);
        return 1;
    }
    if (!session.IsHost()) {
        LogLine("Multiplayer: a sequence request reached a machine that is not the host", int32_t(sender.id));
        return 1;
    }
    // Checked before a number is taken: a refused question must not use one up, as FlushOrdered
    // would then wait for a sequence nobody holds.
    if (session.mHandedCount >= kMaxHandedSequences) {
        LogLine("Multiplayer: a requester asks for too many sequences at once", int32_t(sender.id));
        return 1;
    }
    // Numbers go downwards, such as 50, then 49, then 48. The entry stays in mHanded until
    // TakeMessage holds the request, FlushOrdered passes the number or DropOrderedQueue empties
    // the list.
    const int32_t sequence = session.mNextToHand--;
    session.mHanded[session.mHandedCount++] = HandedSequence{sequence, sender.id, 0};
    GameMessage answer;
    answer.target = sender.name;
    answer.id = kMessageGiveSequence;
    answer.length = 4;
    answer.data = &sequence;
    answer.flags = kMessageFlagGuaranteed;
    session.Send(answer);
    return 1;
}

// On a requester: the host's sequence releases the oldest kept request.
int32_t MultiplayerSession::OnGiveSequence(MultiplayerSession& session, const ReceivedMessage& message,
                                           const NetPlayerInfo& sender, void*)
{
    if (message.length != 4) {
        LogLine("Multiplayer: a sequence answer of the wrong size is refused", int32_t(sender.id), message.length);
        return 1;
    }
    // Both the flag and the name must fit: a former host who is leaving can still carry the flag,
    // but mHostName already names the new one.
    if (!sender.host || CompareTextIgnoringCase(sender.name, session.mHostName) != 0) {
        LogLine("Multiplayer: a sequence answer from a player who is not the host is refused", int32_t(sender.id));
        return 1;
    }
    int32_t sequence = 0;
    std::memcpy(&sequence, message.payload, 4);
    // 0 marks a message outside the host's order, so it cannot be a request's number. Numbers
    // count down from the first one, so a larger value is refused as well.
    if (sequence == 0 || sequence > kFirstRequestSequence) {
        LogLine("Multiplayer: a sequence answer out of range is refused", sequence);
        return 1;
    }
    session.SendKeptRequest(sequence);
    return 1;
}
