#pragma once
// The news history (gptMessageHistory): the newspaper articles of the running game, fixed 391-byte
// records, initial capacity 10, growth 5. It keeps at most 26 items after an add.

#include "Engine/Core/FlexArray.h"
#include "Engine/Core/GameDate.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct NewsItem {
    int32_t id;
    int32_t kind; // 0 or 1; only unread items of kind 1 count as unread news
    int32_t minute;
    GameDate date; // year, month and day; the other parts 0
    int32_t sequence;
    uint8_t read;
    char headline[121];
    char text[241];
    int32_t value;

    void Init(int32_t id, int32_t kind, const char* headline, const char* text, int32_t value);
};
#pragma pack(pop)
static_assert(sizeof(NewsItem) == 391);
static_assert(offsetof(NewsItem, sequence) == 20);
static_assert(offsetof(NewsItem, headline) == 25);
static_assert(offsetof(NewsItem, value) == 387);

class MessageHistory : public flexarray {
public:
    static constexpr int32_t kRecordSize = 391;
    static constexpr int32_t kKeptBeforeAdd = 25;

    MessageHistory();

    NewsItem* GetItem(int32_t id) const { return static_cast<NewsItem*>(GetById(id)); }
    // Trims to 25 items (oldest first, read or not), then adds the item; its id, 0 when it could
    // not be stored.
    int32_t AddItem(const char* headline, const char* text, int32_t kind, int32_t value);
    NewsItem* GetNewest();
    // The item with the lowest sequence number, among unread ones unless `includeRead`.
    NewsItem* GetOldest(int32_t includeRead);
    // 1 when an unread item of kind 1 exists.
    int32_t HasUnread();
    // The item made just before item n (sequence n - 1), and the one just after (n + 1).
    NewsItem* FindBySequence(int32_t n);
    NewsItem* FindNext(int32_t n);

private:
    NewsItem* FindSequence(int32_t sequence);
};

extern MessageHistory* gptMessageHistory;
