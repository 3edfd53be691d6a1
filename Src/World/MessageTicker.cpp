/*
 * Keeps the ticker's messages in a flexarray and decides which are visible. Post trims old
 * records, adds the new one and hides those that fall out of the newest seven; Tick hides messages
 * by age. Hiding only sets a flag: the record stays and can still be found until a later Post
 * removes it. Order rests on the sequence number, which comes from a counter shared by all tickers
 * of the run.
 */
#include "World/MessageTicker.h"

#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"

#include <cstring>

MessageTicker* gptMessageTicker = nullptr;

namespace {

// The sequence numbers of the whole run: a new game's messages follow the last game's.
int32_t gMessageSequence = 0;

} // namespace

MessageTicker::MessageTicker() : flexarray(1, kRecordSize, 10, 5, 0, 0, 0) {}

TickerMessage* MessageTicker::At(int32_t position)
{
    return static_cast<TickerMessage*>(GetById(IdAt(position, 0)));
}

TickerMessage* MessageTicker::GetOldest(int32_t includeHidden)
{
    TickerMessage* oldest = nullptr;
    for (int32_t n = 0; n < Count(); ++n) {
        TickerMessage* message = At(n);
        if (message && (includeHidden || !message->hidden) && (!oldest || message->sequence < oldest->sequence))
            oldest = message;
    }
    return oldest;
}

TickerMessage* MessageTicker::GetNewest()
{
    TickerMessage* newest = nullptr;
    for (int32_t n = 0; n < Count(); ++n) {
        TickerMessage* message = At(n);
        if (message && (!newest || message->sequence > newest->sequence))
            newest = message;
    }
    return newest;
}

TickerMessage* MessageTicker::FindBySequence(int32_t sequence)
{
    for (int32_t n = 0; n < Count(); ++n) {
        TickerMessage* message = At(n);
        if (message && message->sequence == sequence)
            return message;
    }
    return nullptr;
}

TickerMessage* MessageTicker::GetPrevious(int32_t sequence)
{
    return FindBySequence(sequence - 1);
}

TickerMessage* MessageTicker::GetNext(int32_t sequence)
{
    return FindBySequence(sequence + 1);
}

int32_t MessageTicker::Post(const char* text, int32_t kind, int32_t objectId, int32_t extra)
{
    while (Count() > kLimit) {
        // Hidden messages count here, as they fill the store just like visible ones.
        const TickerMessage* oldest = GetOldest(1);
        if (!oldest)
            break;
        RemoveRecord(oldest->id);
    }
    const int32_t id = AddRecord(nullptr, 0, 0, 0);
    auto* message = static_cast<TickerMessage*>(GetById(id));
    if (!message)
        return 0;
    std::memset(message, 0, sizeof *message);
    message->id = id;
    CopyTextBounded(message->text, text ? text : "", int32_t(sizeof message->text) - 1);
    message->kind = kind;
    message->objectId = objectId;
    message->extra = extra;
    message->sequence = ++gMessageSequence;
    ++mPosted;

    // Only the newest seven stay visible.
    for (;;) {
        // Distance in sequence decides: after message 20, message 14 is 6 back and stays, while 13
        // is 7 back and is hidden. Each pass hides one message, and the new one, at distance 0,
        // ends the loop at the latest.
        TickerMessage* oldestVisible = GetOldest(0);
        if (!oldestVisible || message->sequence - oldestVisible->sequence <= kVisibleCount - 1)
            break;
        oldestVisible->hidden = 1;
    }
    return id;
}

void MessageTicker::Tick(uint32_t now)
{
    for (int32_t n = 0; n < Count(); ++n) {
        TickerMessage* message = At(n);
        if (!message)
            continue;
        // The time runs from the first Tick that sees the message, not from Post. Stamped at 5000,
        // it is still visible at 15000 and hidden at 15001. The unsigned difference stays right
        // when the clock wraps.
        if (message->firstShown == 0)
            message->firstShown = now;
        else if (now - message->firstShown > kShownMs)
            message->hidden = 1;
    }
}

void MessageTicker::Tick()
{
    Tick(uint32_t(GetTickMs()));
}

int32_t MessageTicker::LastKind()
{
    const TickerMessage* newest = GetNewest();
    return newest ? newest->kind : 0;
}
