// The ledger's page table and the arithmetic of its navigation: the history, the sub-pages, the
// tabs' rotation, the years and the list order.
#include "Interface/LedgerWindow.h"

#include "Engine/Core/Language.h"

#include <algorithm>
#include <cctype>

namespace {

// Holds the ledger's fixed page table and the calculations for moving through pages, years and
// rows, none of which draw or touch the window. Only LedgerHistory keeps state: a fixed array of
// visited views and a cursor, -1 when empty. The other functions work from their arguments alone,
// so the caller supplies the current year, the counts and the records.
constexpr LedgerPageInfo kPages[kLedgerPageCount] = {
    {0, 1200, 0, false}, {1, 1185, 2, false}, {2, 1186, 0, false},  {1, 1187, 2, true},
    {1, 1188, 2, true},  {1, 1189, 2, true},  {1, 1190, 2, true},   {3, 1191, 0, false},
    {3, 1192, 7, false}, {4, 1193, 0, false}, {1, 1194, 0, true},   {1, 1195, 10, true},
    {1, 1196, 0, true},  {1, 1197, 12, true}, {1, 1198, 0, false},  {1, 1199, 2, true},
};

int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // std::tolower needs a non-negative value, hence the cast for bytes above 127.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text begins the other, the shorter comes first: "Oak" before "Oakland".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

const LedgerPageInfo* GetLedgerPageInfo(int32_t page)
{
    return page >= 0 && page < kLedgerPageCount ? &kPages[page] : nullptr;
}

bool IsLedgerListPage(int32_t page)
{
    // Has to name the same pages as the table in ListPageOf.
    return page == 2 || page == 7 || page == 10 || page == 12 || page == 14 || page == 15;
}

void LedgerHistory::Clear()
{
    for (LedgerHistoryEntry& entry : mEntries)
        entry = LedgerHistoryEntry{};
    mCursor = -1;
}

void LedgerHistory::Record(const LedgerHistoryEntry& entry)
{
    if (mCursor == kSize - 1) {
        // When full, the oldest entry moves to the end and is overwritten, so the cursor stays on
        // the last slot.
        std::rotate(std::begin(mEntries), std::begin(mEntries) + 1, std::end(mEntries));
        mEntries[kSize - 1] = LedgerHistoryEntry{};
    } else {
        ++mCursor;
    }
    mEntries[mCursor] = entry;
    // Recording after going back drops the views ahead of the cursor, so Forward cannot return to
    // them.
    for (int32_t n = mCursor + 1; n < kSize; ++n)
        mEntries[n] = LedgerHistoryEntry{};
}

LedgerHistoryEntry LedgerHistory::Back()
{
    if (CanGoBack())
        --mCursor;
    return mCursor >= 0 ? mEntries[mCursor] : LedgerHistoryEntry{};
}

LedgerHistoryEntry LedgerHistory::Forward()
{
    if (CanGoForward())
        ++mCursor;
    return mCursor >= 0 ? mEntries[mCursor] : LedgerHistoryEntry{};
}

int32_t LedgerLastSubPage(int32_t count)
{
    // An empty list gives -1, which makes LedgerRowsOnSubPage refuse even sub-page 0.
    return count <= 0 ? -1 : (count - 1) / kLedgerRowsPerSubPage;
}

int32_t LedgerRowsOnSubPage(int32_t count, int32_t subPage)
{
    const int32_t last = LedgerLastSubPage(count);
    if (subPage < 0 || subPage > last)
        return 0;
    if (subPage == last && count % kLedgerRowsPerSubPage != 0)
        return count % kLedgerRowsPerSubPage;
    return kLedgerRowsPerSubPage;
}

int32_t LedgerTabSlot(int32_t tab, int32_t kind)
{
    const int32_t counted = kind == 0 ? 1 : kind;
    // Kind 0 counts as 1. With kind 2, tab 1 lands in slot 0 and tab 0 wraps to slot 3.
    return ((tab + 4 - (counted - 1)) % 4 + 4) % 4;
}

float LedgerTabScale(int32_t slot, bool cover)
{
    constexpr float kScales[4] = {1.2f, 1.0f, 0.9f, 0.8f};
    if (slot == 0 && cover)
        return 1.03f;
    return slot >= 0 && slot < 4 ? kScales[slot] : 1.0f;
}

int32_t LedgerYearBack(int32_t shownYear, int32_t foundingYear, int32_t currentYear, bool companyExists)
{
    const int32_t year = shownYear == 0 ? currentYear : shownYear;
    // Stops two years after founding or eight years back, whichever is later. In 1950 the earliest
    // year is 1942 for a company founded in 1900, and 1947 for one founded in 1945.
    if (companyExists && year > foundingYear + 2 && year > currentYear - 8)
        return year - 1;
    return year;
}

int32_t LedgerYearForward(int32_t shownYear, int32_t currentYear)
{
    // A shown year of 0 stands for the current year, so stepping forward from it stays there.
    const int32_t year = shownYear == 0 ? currentYear : shownYear;
    return std::min(year + 1, currentYear);
}

int32_t LedgerFinanceColumns(int32_t page, int32_t shownYear, int32_t foundingYear)
{
    // In the founding year page 4 gets 2 columns, the year after 3, and from then on 4; other
    // pages get one more each time.
    if (page == 4)
        return std::clamp(shownYear - foundingYear + 2, 2, 4);
    return std::clamp(shownYear - foundingYear + 3, 3, 5);
}

std::vector<int32_t> OrderLedgerRecords(const std::vector<LedgerListRecord>& records, bool byText, bool reversed)
{
    // The limit cuts the list in collection order, before any sorting.
    const size_t count = std::min(records.size(), size_t(kLedgerMaxListed));
    std::vector<bool> taken(count, false);
    std::vector<int32_t> order;
    order.reserve(count);
    // Repeated selection: each pass takes the best remaining record; ties keep the collection's order.
    for (size_t pass = 0; pass < count; ++pass) {
        size_t best = count;
        for (size_t n = 0; n < count; ++n) {
            if (taken[n])
                continue;
            if (best == count) {
                best = n;
                continue;
            }
            bool better;
            if (byText) {
                const int c = CompareIgnoringCase(records[n].text, records[best].text);
                better = reversed ? c > 0 : c < 0;
            } else {
                // Numbers run from largest to smallest unless reversed, texts from A to Z. The
                // strict comparison keeps the earlier record on a tie in both directions.
                better = reversed ? records[n].value < records[best].value : records[n].value > records[best].value;
            }
            if (better)
                best = n;
        }
        taken[best] = true;
        order.push_back(records[best].id);
    }
    return order;
}
