#pragma once
// What a game message may be, by its id: who may send it and what its payload must hold. The
// session checks both before a message reaches its handler or the lock-step queue, so that a
// handler sees only a payload of its record's size, with its count, texts and ranges in bounds,
// from a sender that may send it. Ids beyond the game's (119 and up) have no rules.

#include <cstdint>
#include <cstring>

// Who may send a message of an id.
enum class MessageSource : uint8_t {
    kAnyone,      // no rule (ids beyond the game's)
    kNobody,      // nothing in the game sends it: logged and dropped
    kAnyPlayer,   // any connected player
    kHost,        // the current host only
    kToHost,      // a request: handled on the host only, from any player
    kHostItself,  // the host to itself only
};

// A checked payload: its bytes, and for a head followed by items the items.
struct MessageView {
    const uint8_t* data = nullptr;
    int32_t length = 0;
    bool refusal = false; // a perform message without data: the host refused the request
    const uint8_t* items = nullptr;
    int32_t count = 0;
    int32_t itemSize = 0;
    const char* text = nullptr; // a message that is one zero-terminated text
};

MessageSource GetMessageSource(int32_t id);
const char* DescribeMessageSource(MessageSource source);
// Checks the plain payload (unpacked, its stamp taken off) of a message of the id and fills the
// view; false for a payload the id's record does not allow.
bool DecodeMessage(int32_t id, const uint8_t* data, int32_t length, MessageView& view);

// Copies a payload of exactly the record's size into the record; false otherwise.
template <typename Record>
bool CopyPayload(const uint8_t* data, int32_t length, Record& out)
{
    if (!data || length != int32_t(sizeof(Record)))
        return false;
    std::memcpy(&out, data, sizeof(Record));
    return true;
}

// The item at an index of a checked view, copied out.
template <typename Record>
Record ViewItem(const MessageView& view, int32_t index)
{
    Record item{};
    if (index >= 0 && index < view.count && view.itemSize == int32_t(sizeof(Record)))
        std::memcpy(&item, view.items + size_t(index) * sizeof(Record), sizeof(Record));
    return item;
}
