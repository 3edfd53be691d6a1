// Stand-in: the ticker keeps its messages; drawing them and hiding the older visible ones come
// with the player interface.
#include "World/MessageTicker.h"

#include "Engine/Core/TextHelpers.h"

#include <cstring>

MessageTicker* gptMessageTicker = nullptr;

MessageTicker::MessageTicker() : flexarray(1, kRecordSize, 10, 5, 0, 0, 0) {}

int32_t MessageTicker::FindEndId(bool newest)
{
    int32_t foundId = 0;
    int32_t foundSequence = 0;
    for (int32_t n = 0; n < Count(); ++n) {
        const int32_t id = IdAt(n, 0);
        const auto* message = static_cast<const TickerMessage*>(GetById(id));
        if (!message)
            continue;
        const bool beyond = newest ? message->sequence > foundSequence : message->sequence < foundSequence;
        if (!foundId || beyond) {
            foundId = id;
            foundSequence = message->sequence;
        }
    }
    return foundId;
}

void MessageTicker::Post(const char* text, int32_t kind, int32_t objectId, int32_t extra)
{
    while (Count() > kLimit) {
        const int32_t oldestId = FindEndId(false);
        if (!oldestId)
            break;
        RemoveRecord(oldestId);
    }
    auto* message = static_cast<TickerMessage*>(GetById(AddRecord(nullptr, 0, 0, 0)));
    if (!message)
        return;
    std::memset(message, 0, sizeof *message);
    message->sequence = ++mSequence;
    message->kind = kind;
    message->objectId = objectId;
    message->extra = extra;
    CopyTextBounded(message->text, text, int32_t(sizeof message->text) - 1);
}

const TickerMessage* MessageTicker::GetNewest()
{
    return static_cast<const TickerMessage*>(GetById(FindEndId(true)));
}

int32_t MessageTicker::LastKind()
{
    const TickerMessage* newest = GetNewest();
    return newest ? newest->kind : 0;
}
