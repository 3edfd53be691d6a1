#pragma once
// The message ticker (gptMessageTicker): the short messages the game posts during play, fixed
// 538-byte records, initial capacity 10, growth 5. It keeps at most 51 messages, of which the
// newest 7 are visible; a visible message is hidden 10,000 ms after it was first shown. The
// session makes it with the game and frees it with the game; the message list window shows it.

#include "Engine/Core/FlexArray.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TickerMessage {
    int32_t id;
    int32_t sequence;    // posting order, from a counter of the whole run
    uint32_t firstShown; // ms when first shown; 0 not yet
    uint8_t hidden;
    char text[513];      // at most 512 characters, terminated
    int32_t kind;        // 0..18
    int32_t objectId;
    int32_t extra;
};
#pragma pack(pop)
static_assert(sizeof(TickerMessage) == 538);
static_assert(offsetof(TickerMessage, hidden) == 12);
static_assert(offsetof(TickerMessage, text) == 13);
static_assert(offsetof(TickerMessage, kind) == 526);

class MessageTicker : public flexarray {
public:
    static constexpr int32_t kRecordSize = 538;
    // Before a message is added the oldest are removed while more than this many exist.
    static constexpr int32_t kLimit = 50;
    static constexpr int32_t kVisibleCount = 7;
    static constexpr uint32_t kShownMs = 10000;

    MessageTicker();

    // Adds a message (the text cut to 512 characters) and returns its id; the oldest messages go
    // first while more than 50 exist, and only the newest seven stay visible.
    int32_t Post(const char* text, int32_t kind, int32_t objectId, int32_t extra);
    // The per-frame expiry at `now` ms: a message not shown yet is stamped, one shown longer than
    // 10,000 ms is hidden. Without an argument the program's clock is read.
    void Tick(uint32_t now);
    void Tick();

    // The message of the lowest sequence (with `includeHidden`, counting hidden ones too), of the
    // highest, and of the sequence one below and one above; null when there is none.
    TickerMessage* GetOldest(int32_t includeHidden);
    TickerMessage* GetNewest();
    TickerMessage* GetPrevious(int32_t sequence);
    TickerMessage* GetNext(int32_t sequence);
    // The message of that sequence, or null.
    TickerMessage* FindBySequence(int32_t sequence);

    // The newest message's kind (0 without one), and how many this ticker was given.
    int32_t LastKind();
    int32_t PostCount() const { return mPosted; }

private:
    TickerMessage* At(int32_t position);

    int32_t mPosted = 0;
};

extern MessageTicker* gptMessageTicker;
