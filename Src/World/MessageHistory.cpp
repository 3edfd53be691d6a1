/*
 * Stores news items as records of a flexarray and finds them again by sequence number. Each new
 * item takes the next number of a counter shared by the whole run, so age is judged by that number
 * and not by position or id. Adding trims the oldest items first, then creates a record and fills
 * it through Init. Lookups are plain scans that turn each position into an id and the id into a
 * record.
 */
#include "World/MessageHistory.h"

#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"

#include <cstring>

MessageHistory* gptMessageHistory = nullptr;

namespace {
// Keeps counting across sessions for the whole run.
int32_t gNewsSequence = 0;
} // namespace

void NewsItem::Init(int32_t newId, int32_t newKind, const char* newHeadline, const char* newText,
                    int32_t newValue)
{
    // Without a session the minute and date keep the zeros set here.
    std::memset(this, 0, sizeof *this);
    id = newId;
    kind = newKind;
    if (gptGameSession) {
        const GameDate& now = gptGameSession->GetDate();
        minute = GameDate::ToMinutes(now);
        date.year = now.year;
        date.month = now.month;
        date.day = now.day;
    }
    sequence = ++gNewsSequence;
    read = 0;
    CopyTextBounded(headline, newHeadline, 120);
    CopyTextBounded(text, newText, 240);
    value = newValue;
}

MessageHistory::MessageHistory() : flexarray(1, kRecordSize, 10, 5, 0, 0, 0) {}

int32_t MessageHistory::AddItem(const char* headline, const char* text, int32_t kind, int32_t value)
{
    // With 26 items stored one is removed, and the new one brings the count back to 26.
    while (Count() > kKeptBeforeAdd) {
        // Read items must be included: with unread ones only, a history of read news would give
        // null and end the trimming early.
        NewsItem* oldest = GetOldest(1);
        if (!oldest)
            break;
        RemoveRecord(oldest->id);
    }
    const int32_t id = AddRecord(nullptr, 0, 0, 0);
    NewsItem* item = GetItem(id);
    // Leaves before Init, so a failed add uses up no sequence number.
    if (!item)
        return 0;
    item->Init(id, kind, headline, text, value);
    return id;
}

NewsItem* MessageHistory::GetNewest()
{
    NewsItem* newest = nullptr;
    for (int32_t n = 0; n < Count(); ++n) {
        NewsItem* item = GetItem(IdAt(n, 0));
        if (item && (!newest || item->sequence > newest->sequence))
            newest = item;
    }
    return newest;
}

NewsItem* MessageHistory::GetOldest(int32_t includeRead)
{
    NewsItem* oldest = nullptr;
    for (int32_t n = 0; n < Count(); ++n) {
        NewsItem* item = GetItem(IdAt(n, 0));
        if (!item || (!includeRead && item->read))
            continue;
        if (!oldest || item->sequence < oldest->sequence)
            oldest = item;
    }
    return oldest;
}

int32_t MessageHistory::HasUnread()
{
    for (int32_t n = 0; n < Count(); ++n) {
        const NewsItem* item = GetItem(IdAt(n, 0));
        if (item && !item->read && item->kind == 1)
            return 1;
    }
    return 0;
}

NewsItem* MessageHistory::FindSequence(int32_t sequence)
{
    for (int32_t position = 0; position < Count(); ++position) {
        NewsItem* item = GetItem(IdAt(position, 0));
        if (item && item->sequence == sequence)
            return item;
    }
    return nullptr;
}

NewsItem* MessageHistory::FindBySequence(int32_t n)
{
    return FindSequence(n - 1);
}

NewsItem* MessageHistory::FindNext(int32_t n)
{
    return FindSequence(n + 1);
}
