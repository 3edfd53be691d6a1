// Receiving game messages: the transport's records taken once a frame, requests held in the host's
// order until their turn, and the dispatch to the handlers (unpacked, the stamp taken off).
#include "Network/MultiplayerSession.h"

#include "Engine/Core/BlockCodec.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Memory.h"
#include "Network/MessageRules.h"

#include <cstring>

// A request held until the host's order reaches it; its payload follows the record.
struct MultiplayerSession::OrderedCopy {
    // Kept as an id because the sender may have left before the request's turn; FlushOrdered looks
    // him up again.
    uint32_t sender;
    int32_t length;
    SGameMessageHeader header;

    uint8_t* Payload() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// Events and messages are handled in list order. The list goes back only after the loop, which
// still reads next and the payloads; whatever must outlast it, TakeMessage copies.
void MultiplayerSession::Receive(int32_t)
{
    if (!mTransport)
        return;
    NetReceiveRecord* records = mTransport->TakeRecords(kGameChannel);
    for (const NetReceiveRecord* record = records; record; record = record->next) {
        if (record->kind != 0)
            OnTransportEvent(*record);
        else
            TakeMessage(*record);
    }
    mTransport->GiveBackRecords(records);
}

void MultiplayerSession::TakeMessage(const NetReceiveRecord& record)
{
    NetPlayerInfo sender;
    if (!mTransport->CopyPlayer(record.sender, sender))
        return; // no longer in the player table
    SGameMessageHeader header;
    std::memcpy(&header, record.header, sizeof header);
    if (header.id == 0)
        return;
    if (header.sequence == 0) {
        const ReceivedMessage message{header, record.payload, record.length, record.sender};
        Dispatch(message, sender);
        return;
    }
    // A request in the host's order: only a sequence this host handed to this sender is taken.
    const int32_t sequence = int32_t(header.sequence);
    // Off the host the loop body never runs, so handed stays -1 and a sequenced message is
    // dropped. Skipped entries do not match, since their turn is already given up.
    int32_t handed = -1;
    for (int32_t i = 0; IsHost() && i < mHandedCount; ++i)
        if (mHanded[i].sequence == sequence && mHanded[i].player == record.sender && !mHanded[i].skipped)
            handed = i;
    if (handed < 0) {
        LogLine("Multiplayer: a request with a sequence this host did not hand out is dropped", int32_t(record.sender),
                sequence);
        return;
    }
    auto* copy = static_cast<OrderedCopy*>(AllocBuffer(int32_t(sizeof(OrderedCopy)) + record.length));
    if (copy) {
        *copy = OrderedCopy{record.sender, record.length, header};
        if (record.length > 0)
            std::memcpy(copy->Payload(), record.payload, size_t(record.length));
        // The number passes from mHanded to mOrdered. The order within mHanded does not matter, so
        // the last entry fills the gap: of three entries, taking index 0 moves entry 2 there.
        if (mOrdered.Push(sequence, copy)) {
            mHanded[handed] = mHanded[--mHandedCount];
            return;
        }
        FreeBuffer(copy);
    }
    // It cannot be held: the order goes on without it.
    LogLine("Multiplayer: a request cannot be held and is dropped", sequence);
    // The entry stays listed as skipped so that FlushOrdered can step over the number; removing it
    // would leave the order waiting for a request that never comes.
    mHanded[handed].skipped = 1;
}

// Sequences count down, and each turn of the loop deals with mNextExpected alone: a held request
// is run, a skipped number is passed, and otherwise the loop ends until a later call. With 50
// skipped and 49 held, 50 is passed and 49 then runs; had 50 merely not arrived, 49 would wait.
void MultiplayerSession::FlushOrdered(int32_t)
{
    for (;;) {
        if (mOrdered.Count() > 0 && mOrdered.TopKey() == mNextExpected) {
            auto* copy = static_cast<OrderedCopy*>(mOrdered.Pop());
            // Lowered before the handler runs, so code called from it already finds the next
            // number due.
            --mNextExpected;
            NetPlayerInfo sender;
            if (mTransport && mTransport->CopyPlayer(copy->sender, sender)) {
                const ReceivedMessage message{copy->header, copy->Payload(), copy->length, copy->sender};
                Dispatch(message, sender);
            } else {
                LogLine("Multiplayer: the request of a player who left is dropped", int32_t(copy->sender));
            }
            FreeBuffer(copy);
            continue;
        }
        int32_t skipped = -1;
        for (int32_t i = 0; i < mHandedCount; ++i)
            if (mHanded[i].sequence == mNextExpected && mHanded[i].skipped)
                skipped = i;
        if (skipped < 0)
            return;
        mHanded[skipped] = mHanded[--mHandedCount];
        --mNextExpected;
    }
}

void MultiplayerSession::SkipSequencesOf(uint32_t player)
{
    // Only numbers whose request has not been taken are listed here. Requests already held stay in
    // mOrdered, and FlushOrdered drops them when it no longer finds the sender.
    for (int32_t i = 0; i < mHandedCount; ++i)
        if (mHanded[i].player == player)
            mHanded[i].skipped = 1;
}

void MultiplayerSession::DropOrderedQueue()
{
    while (mOrdered.Count() > 0)
        FreeBuffer(mOrdered.Pop());
    mHandedCount = 0;
    // Numbers handed out but not yet run are forgotten, so handing resumes at the expected one.
    // With 90 expected and 87 next to hand, 90 is handed again; going on with 87 would leave
    // FlushOrdered waiting for 90.
    mNextToHand = mNextExpected;
}

int32_t MultiplayerSession::Dispatch(const ReceivedMessage& message, const NetPlayerInfo& sender)
{
    if (!mHandlers[message.header.id].handler)
        return 0;
    if (!(message.header.flags & kHeaderPacked))
        return RunHandler(message, sender);
    const BlockCodec codec;
    void* unpacked = nullptr;
    int32_t unpackedLength = 0;
    if (codec.UnpackBlock(message.payload, message.length, message.length, &unpacked, &unpackedLength,
                          kGameMaxPayload) != kPackOk) {
        LogLine("Multiplayer: a packed message that does not unpack is dropped", message.header.id,
                int32_t(sender.id));
        if (unpacked)
            ReleaseMemory(unpacked);
        return 0;
    }
    ReceivedMessage plain = message;
    plain.header.flags = uint8_t(plain.header.flags & ~kHeaderPacked);
    plain.payload = static_cast<const uint8_t*>(unpacked);
    plain.length = unpackedLength;
    const int32_t result = RunHandler(plain, sender);
    // The unpacked block lives just as long as the handler call, so a handler that needs the
    // payload later must copy it.
    ReleaseMemory(unpacked);
    return result;
}

int32_t MultiplayerSession::RunHandler(const ReceivedMessage& received, const NetPlayerInfo& sender)
{
    // The cancelled bit is set only on a queued copy, by the host's message 110; never from the wire.
    ReceivedMessage message = received;
    message.header.flags = uint8_t(message.header.flags & ~kHeaderCancelled);
    const HandlerSlot slot = mHandlers[message.header.id];
    if (!CheckSource(message, sender))
        return 0;
    const bool stamped = (message.header.flags & kHeaderStamped) != 0;
    if (stamped && message.length < 4) {
        LogLine("Multiplayer: a tick-stamped message without its stamp is dropped", message.header.id,
                int32_t(sender.id));
        return 0;
    }
    MessageView view;
    // The check sees what lies behind the stamp: a stamped message of 10 bytes is checked as 6.
    // The view serves this check alone; the handler gets the message itself.
    if (!DecodeMessage(message.header.id, message.payload + (stamped ? 4 : 0),
                       message.length - (stamped ? 4 : 0), view)) {
        LogLine("Multiplayer: a message whose payload its record does not allow is dropped", message.header.id,
                int32_t(sender.id), message.length);
        return 0;
    }
    if (!stamped)
        return slot.handler(*this, message, sender, slot.context);
    int32_t stamp = 0;
    std::memcpy(&stamp, message.payload, 4);
    const int32_t bodyLength = message.length - 4;
    auto* copy = static_cast<uint8_t*>(AllocBuffer(kGameHeaderBytes + bodyLength));
    if (!copy)
        return 0;
    SGameMessageHeader header = message.header;
    // The copy leaves the stamp out, so its flag must go too, or a reader would take the first
    // four bytes of the body for a stamp.
    header.flags = uint8_t(header.flags & ~(kHeaderPacked | kHeaderStamped));
    std::memcpy(copy, &header, sizeof header);
    if (bodyLength > 0)
        std::memcpy(copy + kGameHeaderBytes, message.payload + 4, size_t(bodyLength));
    // On true the queue has taken over the copy and the handler does not run here. Otherwise it
    // runs now, with mDispatchTick set to the message's tick, and the copy is freed here.
    if (QueueForTick(stamp, copy, kGameHeaderBytes + bodyLength, sender))
        return 1;
    mDispatchTick = stamp;
    const ReceivedMessage run{header, copy + kGameHeaderBytes, bodyLength, message.sender};
    const int32_t result = slot.handler(*this, run, sender, slot.context);
    FreeBuffer(copy);
    return result;
}
