#pragma once
// The ledger: a modal book of pages about the companies, the players and the scenario, built from
// "Ledger.win" over the running game. It keeps the page, sub-page, company, player and year shown,
// a history of the last ten pages, and the list pages' sort order. The pages' painters are in
// LedgerPages.cpp and LedgerLists.cpp; the navigation's arithmetic in LedgerNavigation.cpp.

#include "Engine/UI/Window.h"

#include <cstdint>
#include <string>
#include <vector>

class Font;
class ImageBag;

constexpr int32_t kLedgerPageCount = 16;
constexpr int32_t kLedgerRowsPerSubPage = 9;
constexpr int32_t kLedgerMaxListed = 200;

struct LedgerPageInfo {
    int32_t kind;   // 0 the cover, 1..4 the four tabs of the inside
    int32_t title;  // text number
    int32_t parent; // 0 none
    bool companyHeader;
};
// The page's entry, null outside the table.
const LedgerPageInfo* GetLedgerPageInfo(int32_t page);
bool IsLedgerListPage(int32_t page);

struct LedgerHistoryEntry {
    int32_t page = -1;
    int32_t subPage = -1;
    int32_t company = -1;
};

// The last ten pages visited; going to a new page after going back drops the forward entries.
class LedgerHistory {
public:
    static constexpr int32_t kSize = 10;
    void Clear();
    void Record(const LedgerHistoryEntry& entry);
    bool CanGoBack() const { return mCursor >= 1; }
    bool CanGoForward() const { return mCursor >= 0 && mCursor < kSize - 1 && mEntries[mCursor + 1].page != -1; }
    // Moves the cursor and gives its entry (the current one when it cannot move).
    LedgerHistoryEntry Back();
    LedgerHistoryEntry Forward();
    int32_t GetCursor() const { return mCursor; }
    // The entry at the index; an empty one outside the ten.
    LedgerHistoryEntry At(int32_t index) const
    {
        return index >= 0 && index < kSize ? mEntries[index] : LedgerHistoryEntry{};
    }

private:
    LedgerHistoryEntry mEntries[kSize];
    int32_t mCursor = -1;
};

// The last sub-page of a list of `count` records (-1 for an empty list), and the rows a sub-page shows.
int32_t LedgerLastSubPage(int32_t count);
int32_t LedgerRowsOnSubPage(int32_t count, int32_t subPage);
// The slot (0 in front .. 3 at the back) of tab 0..3 for a layout kind, its x in 0.000625 units
// and its scale.
int32_t LedgerTabSlot(int32_t tab, int32_t kind);
float LedgerTabScale(int32_t slot, bool cover);
// The shown year after a press of year back or forward (a concrete year; 0 in means the current).
int32_t LedgerYearBack(int32_t shownYear, int32_t foundingYear, int32_t currentYear, bool companyExists);
int32_t LedgerYearForward(int32_t shownYear, int32_t currentYear);
// The columns of a finance table (the label column, the years, the lifetime on pages 3 and 5).
int32_t LedgerFinanceColumns(int32_t page, int32_t shownYear, int32_t foundingYear);

// One record of a list page with its sort key.
struct LedgerListRecord {
    int32_t id = 0;
    double value = 0.0;
    std::string text; // sorted by text, without regard to case, when the column sorts by name
};
// Orders at most 200 records: by value largest first, or by text from A; reversed the other way.
// Each record appears exactly once.
std::vector<int32_t> OrderLedgerRecords(const std::vector<LedgerListRecord>& records, bool byText, bool reversed);

class LedgerWindow : public Window {
public:
    // Control ids of "Ledger.win" the code uses.
    enum : int32_t {
        kInsideGroup = 16000, kCoverGroup = 16001, kLeftBackground = 16100, kContent = 16101, kClose = 16102,
        kCloseOther = 16103, kFirstTab = 16110, kRightBackground = 16116, kHeaderGroup = 16117, kHistoryBack = 16118,
        kHistoryForward = 16119, kUp = 16120, kNextSubPage = 16123, kPreviousSubPage = 16124, kChartGroup = 16125,
        kFirstToggle = 16126, kPreviousCompany = 16132, kNextCompany = 16133, kPreviousCompanyB = 16134,
        kNextCompanyB = 16135, kPreviousPlayer = 16136, kNextPlayer = 16137, kOverviewGroup = 16138,
        kPlayerGroup = 16139, kListBackground = 16140, kCargoGroup = 16141, kShareholderLink = 16142,
        kListGroup = 16146, kHeaderLink = 16147, kFirstCoverDigit = 16148, kFinanceGroup = 16153,
        kYearBack = 16154, kYearForward = 16155, kBalanceGroup = 16156, kYearBackB = 16157, kYearForwardB = 16158,
        kEditImage = 16159, kEditNext = 16160, kEditPrevious = 16161, kFirstRow = 16200, kFirstMadeLink = 16300,
        kLastMadeLink = 17999
    };

    // Opens the ledger modally on the page and returns when it is closed.
    static void Open(int32_t page);
    static LedgerWindow* GetOpen();
    // The six chart toggles of the shareholders' page; they outlive the ledger.
    static uint8_t* GetChartToggles();

    explicit LedgerWindow(int32_t page);
    ~LedgerWindow() override;
    int32_t HandleEvent(UIEvent& event) override;

    // Each -1 keeps the current value.
    void GoTo(int32_t page, int32_t subPage, int32_t companyArgument);
    void StepCompany(int32_t direction);
    void StepPlayer(int32_t direction);
    int32_t GetShownYear() const;
    void SetShownYear(int32_t year) { mShownYear = year; }

    int32_t GetPage() const { return mPage; }
    int32_t GetSubPage() const { return mSubPage; }
    int32_t GetLastSubPage() const { return mLastSubPage; }
    int32_t GetLayoutKind() const { return mLayoutKind; }
    int32_t GetShownCompany() const { return mShownCompany; }
    int32_t GetShownPlayer() const { return mShownPlayer; }
    void SetShownPlayer(int32_t id) { mShownPlayer = id; }
    int32_t GetHoveredRow() const { return mHoveredRow; }
    void SetHoveredRow(int32_t row) { mHoveredRow = row; }
    const LedgerHistory& GetHistory() const { return mHistory; }
    int32_t GetSortColumn() const { return mSortColumn; }
    bool IsSortReversed() const { return mSortReversed != 0; }
    // A press on a list header of the column.
    void SortBy(int32_t column);
    // The list rows in display order (the page's records, up to 200), as the last list drew them.
    const std::vector<int32_t>& GetRowIds() const { return mRowIds; }
    void SetRowIds(std::vector<int32_t> ids) { mRowIds = std::move(ids); }

    Font* GetFont() const { return mFont; }
    const ImageBag* GetLogoBag() const { return mLogoBag; }
    const ImageBag* GetExtraBag() const { return mExtraBag; }
    const ImageBag* GetPortraitBag() const { return mPortraitBag; }
    const ImageBag* GetLargePortrait(int32_t number) const;
    const ImageBag* GetCargoBag(int32_t cargoId) const;
    const ImageBag* GetBackgroundBag() const { return mBackgroundBag; }

    // The ledger is asked to close at its next idle event.
    static void RequestClose();

private:
    void Build(int32_t page);
    void SetLayoutKind(int32_t kind);
    void UpdateControlStates();
    void PlaceListRows(int32_t rows);
    bool HandlePress(int32_t id);
    bool HandleClick(int32_t id);
    void EditPlayer();
    void EditCompany();

    int32_t mPage = -1;
    int32_t mSubPage = 0;
    int32_t mLastSubPage = -1;
    int32_t mLayoutKind = -1;
    int32_t mShownCompany = 0;
    int32_t mShownPlayer = 0;
    int32_t mHoveredRow = -1;
    int32_t mShownYear = 0;
    LedgerHistory mHistory;
    int32_t mSortColumn = 0;
    uint8_t mSortReversed = 0;
    std::vector<int32_t> mRowIds;

    Font* mFont = nullptr;
    const ImageBag* mLogoBag = nullptr;
    const ImageBag* mExtraBag = nullptr;
    const ImageBag* mPortraitBag = nullptr;
    const ImageBag* mLargePortraits[41] = {};
    std::vector<const ImageBag*> mCargoBags; // by cargo record position
    std::vector<int32_t> mCargoIds;
    const ImageBag* mBackgroundBag = nullptr;
    float mTabSize[2] = {0.06f, 0.09f}; // the layout's size of a tab at scale 1
};

bool IsLedgerOpen();
void RequestLedgerClose();

// The page painter of control 16101 (LedgerPages.cpp) and the list pages (LedgerLists.cpp).
void DrawLedgerPage(LedgerWindow& ledger, float x, float y, float width, float height);
// The records of a list page for the shown company, with the keys of the sort column.
std::vector<LedgerListRecord> CollectLedgerRecords(int32_t page, int32_t companyId, int32_t sortColumn);
// Whether the list page's sort column orders by text.
bool LedgerColumnSortsByText(int32_t page, int32_t sortColumn);
void DrawLedgerList(LedgerWindow& ledger, float x, float y, float width);
// The list header's page and column for a link id; false when the id is no header of the page.
bool LedgerHeaderColumn(int32_t page, int32_t linkId, int32_t& column);
