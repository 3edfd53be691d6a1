#pragma once
// The message ticker (gptMessageTicker): the short in-game messages, fixed 538-byte records,
// initial capacity 10, growth 5. It keeps at most 51 messages.

#include "Engine/Core/FlexArray.h"

#include <cstdint>

#pragma pack(push, 1)
struct TickerMessage {
    int32_t sequence;
    int32_t kind;
    int32_t objectId;
    int32_t extra;
    int32_t hidden;
    char text[518];
};
#pragma pack(pop)
static_assert(sizeof(TickerMessage) == 538);

class MessageTicker : public flexarray {
public:
    static constexpr int32_t kRecordSize = 538;
    static constexpr int32_t kLimit = 50;

    MessageTicker();

    // Adds a message, dropping the oldest while more than 50 exist.
    void Post(const char* text, int32_t kind, int32_t objectId, int32_t extra);
    // The newest message, or null.
    const TickerMessage* GetNewest();
    // The newest message's kind, and how many were posted.
    int32_t LastKind();
    int32_t PostCount() const { return mSequence; }

private:
    // The id of the oldest (or newest) message by sequence number; 0 when there is none.
    int32_t FindEndId(bool newest);

    int32_t mSequence = 0;
};

extern MessageTicker* gptMessageTicker;
