/*
 * Runs the ledger as a modal window and keeps what it shows: page, sub-page, company, player, year
 * and sort order. Open creates the window, whose constructor loads the pictures and goes to the
 * first page, and destroys it when the modal run returns. HandleEvent sends presses to HandlePress
 * and clicks to HandleClick, and most of these end in GoTo, which changes the state, then the
 * layout, then the controls. The page itself is painted from that state by a draw callback. The
 * callbacks are plain functions and reach the window through gOpen.
 */
#include "Interface/LedgerWindow.h"

#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/TextLink.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BagFrame.h"
#include "Interface/CompanyRequests.h"
#include "Interface/GameWindow.h"
#include "Interface/PausingModal.h"
#include "Interface/StockSummary.h"
#include "World/GameSetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using L = LedgerWindow;

constexpr const char* kLayout = "Ledger.win";
constexpr int32_t kShownBits = 3;
// Large portraits are numbered 0 to 40.
constexpr int32_t kLargePortraits = 41;
// Top of the list, height of one row and height of the whole list area, shared out by
// PlaceListRows.
constexpr float kRowTop = 0.17833f, kRowStep = 0.042f, kListHeight = 0.32083f;

// Set by the constructor and cleared by the destructor. The callbacks test it because they are
// given no window.
LedgerWindow* gOpen = nullptr;
// Raised by RequestClose and acted on at the next idle event, so a handler can ask for the close
// while it is still using the window.
bool gCloseRequested = false;
// Set while a history step runs, so that GoTo does not record the step as a new visit.
bool gNavigatingHistory = false;
bool gMuted = false;
// Kept outside the window, so the chosen chart series are still chosen when the ledger is opened
// again.
uint8_t gChartToggles[kStockSeriesCount] = {1, 0, 0, 0, 0, 0};

// A true result also means that gpdCompanyDB is there, and callers then use it without testing it
// again.
bool ValidCompany(int32_t id)
{
    const Company* company = gpdCompanyDB && id > 0 ? gpdCompanyDB->GetCompany(id) : nullptr;
    return company && company->active;
}

// Used for the page sounds in GoTo, which Build mutes. The opening, closing and sorting sounds are
// played directly.
void Sound(int32_t number)
{
    if (!gMuted)
        PlayUiSound(number, 0.0f);
}


// The left and right halves are frames 0 and 1 of one bag, so SetLayoutKind changes both by
// replacing that bag.
void DrawLeftBackground(int32_t, int32_t, float x, float y, float, float, int32_t)
{
    if (gOpen)
        DrawBagFrame(gOpen->GetBackgroundBag(), 0, x, y);
}

void DrawRightBackground(int32_t, int32_t, float x, float y, float, float, int32_t)
{
    if (gOpen)
        DrawBagFrame(gOpen->GetBackgroundBag(), 1, x, y);
}

void DrawContent(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    if (gOpen)
        DrawLedgerPage(*gOpen, x, y, width, height);
}

// A row is cleared only if it is still the hovered one. If the pointer's entry into the next row
// is reported before its exit from the last, the new row stays marked.
void OnRowHover(int32_t id, int32_t, int32_t entering, float, float, int32_t, int32_t)
{
    if (!gOpen)
        return;
    if (entering)
        gOpen->SetHoveredRow(id);
    else if (gOpen->GetHoveredRow() == id)
        gOpen->SetHoveredRow(-1);
}


} // namespace

LedgerWindow* LedgerWindow::GetOpen()
{
    return gOpen;
}

uint8_t* LedgerWindow::GetChartToggles()
{
    return gChartToggles;
}

bool IsLedgerOpen()
{
    return gOpen != nullptr;
}

void LedgerWindow::RequestClose()
{
    gCloseRequested = true;
}

void RequestLedgerClose()
{
    LedgerWindow::RequestClose();
}

// Returns only after the ledger has closed, unless it was already open or the game is a sandbox. A
// second call while it is open turns to the given page, and page 0 then leaves it as it is.
void LedgerWindow::Open(int32_t page)
{
    if (gptGameSetup && gptGameSetup->IsSandbox()) {
        ShowMessageDialog(GetText(3899), kDialogOk);
        return;
    }
    if (gOpen) {
        if (page != 0)
            gOpen->GoTo(page, 0, -1);
        return;
    }
    // A request left over from a time when no ledger was open would otherwise close this one at
    // its first idle event.
    gCloseRequested = false;
    PlayUiSound(49, 0.0f);
    // Mode and cursor are remembered before the modal run, to be compared and restored after it.
    const int32_t mode = gptGameWindow ? gptGameWindow->GetMode() : 0;
    const int32_t cursor = gptMouseCursor ? gptMouseCursor->GetKind() : 1;
    if (gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 0);
    auto* ledger = CreateObject<LedgerWindow>(page);
    if (ledger) {
        // Above the game window's panels, which stand at the panel layer.
        RunPausingModal(ledger, 0, kPanelDialogLayer);
        DestroyObject(ledger);
    }
    // The old cursor comes back only if the game mode is the same as before and the cursor is not
    // the busy one. Pressing a row in some lists sets a new mode, and the old cursor must not be
    // put over that.
    if (gptMouseCursor && (!gptGameWindow || gptGameWindow->GetMode() == mode) &&
        gptMouseCursor->GetKind() != MouseCursor::kBusyKind)
        gptMouseCursor->SetKind(cursor, 0, 0);
    PlayUiSound(50, 0.0f);
}

LedgerWindow::LedgerWindow(int32_t page) : Window(kLayout)
{
    // Set before Build, so the callbacks installed there find the window from their first call.
    gOpen = this;
    Build(page);
}

LedgerWindow::~LedgerWindow()
{
    RemoveControls(kFirstMadeLink, kLastMadeLink, nullptr);
    if (gptPackSystem) {
        std::vector<const void*> held = {mFont, mLogoBag, mExtraBag, mPortraitBag, mBackgroundBag};
        for (const ImageBag* bag : mLargePortraits)
            held.push_back(bag);
        for (const ImageBag* bag : mCargoBags)
            held.push_back(bag);
        // One release for each bag or font obtained. Several cargo types can share the default
        // bag, which is then in the list once for each of them. Entries are null where a file was
        // absent.
        for (const void* resource : held)
            if (resource)
                gptPackSystem->ReleaseResource(resource);
    }
    if (gOpen == this)
        gOpen = nullptr;
}

const ImageBag* LedgerWindow::GetLargePortrait(int32_t number) const
{
    return number >= 0 && number < kLargePortraits ? mLargePortraits[number] : nullptr;
}

// mCargoIds and mCargoBags run in step, so the position of the id is the position of its bag. The
// result can be null for a known cargo too, when neither its own file nor the default exists.
const ImageBag* LedgerWindow::GetCargoBag(int32_t cargoId) const
{
    for (size_t n = 0; n < mCargoIds.size(); ++n)
        if (mCargoIds[n] == cargoId)
            return mCargoBags[n];
    return nullptr;
}

void LedgerWindow::Build(int32_t page)
{
    // -1 matches no page and no layout kind, so the first GoTo and SetLayoutKind treat everything
    // as changed and do the full setup.
    mPage = -1;
    mSubPage = 0;
    mLayoutKind = -1;
    mHoveredRow = -1;
    mHistory.Clear();
    mSortColumn = 0;
    // Opening at the cover shows the last full year, so in 1900 the ledger starts at 1899. Opening
    // at another page stores 0, which GetShownYear reads as the current year.
    mShownYear = page == 0 ? EconomySession::CurrentYear() - 1 : 0;
    mShownCompany = EconomySession::LocalCompanyId();
    mShownPlayer = LocalPlayerId();
    if (gptPackSystem) {
        mFont = gptPackSystem->GetFont(8);
        mLogoBag = gptPackSystem->GetImageBag("CompanyLogo.imb");
        mExtraBag = gptPackSystem->GetImageBag("Ledger_Extra.imb");
        mPortraitBag = gptPackSystem->GetImageBag("Portrait.imb");
        for (int32_t n = 0; n < kLargePortraits; ++n) {
            char name[32];
            // Number 7 gives portraitL0701.imb. Numbers without a file are passed over.
            std::snprintf(name, sizeof name, "portraitL%02d01.imb", n);
            if (gptPackSystem->HasFile(name, 0, nullptr))
                mLargePortraits[n] = gptPackSystem->GetImageBag(name);
        }
        for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n) {
            const CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n);
            if (!cargo)
                continue;
            char name[40];
            std::snprintf(name, sizeof name, "%.20s.imb", cargo->name);
            // A cargo without a picture file of its own uses the default bag.
            const char* bag = gptPackSystem->HasFile(name, 0, nullptr) ? name : "default.imb";
            const int32_t cargoId = cargo->id; // a copy: the record is packed
            mCargoIds.push_back(cargoId);
            // Something is pushed even when no file is found, because the two lists must keep the
            // same length.
            mCargoBags.push_back(gptPackSystem->HasFile(bag, 0, nullptr) ? gptPackSystem->GetImageBag(bag) : nullptr);
        }
    }
    // The controls come from the layout, so it has to be loaded before anything is looked up or
    // sent below.
    LoadLayoutIfPresent(0.115625f, 0.0175f, kLayout);
    // The size from the layout is kept here because SetLayoutKind scales the tabs from it each
    // time. Scaling the current size would add up from one change to the next.
    if (const Control* tab = FindControl(kFirstTab)) {
        mTabSize[0] = tab->record.width;
        mTabSize[1] = tab->record.height;
    }
    SendControl(kImageSetDrawCallback, kLeftBackground, reinterpret_cast<intptr_t>(&DrawLeftBackground), 0, 0);
    SendControl(kImageSetDrawCallback, kRightBackground, reinterpret_cast<intptr_t>(&DrawRightBackground), 0, 0);
    SendControl(kImageSetDrawCallback, kContent, reinterpret_cast<intptr_t>(&DrawContent), 0, 0);
    for (int32_t row = 0; row < kLedgerRowsPerSubPage; ++row)
        SendControl(kCommandSetHoverCallback, kFirstRow + row, reinterpret_cast<intptr_t>(&OnRowHover), 0, 0);
    for (int32_t n = 0; n < kStockSeriesCount; ++n)
        SendControl(kCheckBoxSetChecked, kFirstToggle + n, gChartToggles[n], 0, 0);
    // Muted so that the first page makes no turning sound on top of the opening sound.
    gMuted = true;
    GoTo(page, 0, mShownCompany);
    gMuted = false;
    if (page == 0) {
        const int32_t year = GetShownYear();
        // The cover shows the year digit by digit, with digit 0 at frame 2: 1899 gives the frames
        // 3, 10, 11 and 11.
        const int32_t digits[4] = {year / 1000 % 10, year / 100 % 10, year / 10 % 10, year % 10};
        for (int32_t d = 0; d < 4; ++d)
            SendControl(kImageSetFrame, kFirstCoverDigit + d, digits[d] + 2, 0, 0);
    }
}

int32_t LedgerWindow::GetShownYear() const
{
    return mShownYear == 0 ? EconomySession::CurrentYear() : mShownYear;
}

// A new column starts unreversed, and pressing the same column again turns the order round. The
// links made for the old order are removed.
void LedgerWindow::SortBy(int32_t column)
{
    PlayUiSound(53, 0.0f);
    if (column == mSortColumn)
        mSortReversed = mSortReversed ? 0 : 1;
    else
        mSortReversed = 0;
    mSortColumn = column;
    ResetLinkHighlight();
    RemoveControls(kFirstMadeLink, kLastMadeLink, nullptr);
}

// The one place where the page changes. For page and subPage -1 keeps the present one, and for
// companyArgument it means none given. On page 8 that argument is a player id, elsewhere a company
// id.
void LedgerWindow::GoTo(int32_t page, int32_t subPage, int32_t companyArgument)
{
    const int32_t newPage = page == -1 ? mPage : page;
    const int32_t newSubPage = subPage == -1 ? mSubPage : subPage;
    // Nothing would change. Giving a company or player always goes on, even on the same page.
    if (newPage == mPage && newSubPage == mSubPage && companyArgument == -1)
        return;
    const LedgerPageInfo* oldInfo = GetLedgerPageInfo(mPage);
    const LedgerPageInfo* newInfo = GetLedgerPageInfo(newPage);
    // Sound 51 marks a change to another layout kind, 52 a turn within the same one.
    if (mPage >= 0 && (newPage != mPage || newSubPage != mSubPage || companyArgument > 0))
        Sound(oldInfo && newInfo && oldInfo->kind != newInfo->kind ? 51 : 52);

    if (newPage == 8) {
        if (const Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(mShownPlayer) : nullptr;
            player && player->chairedCompany)
            mShownCompany = player->chairedCompany;
        if (companyArgument != -1)
            mShownPlayer = companyArgument;
    } else if (companyArgument != -1) {
        // Taken without a test, since the painters check the company themselves and show a message
        // if it does not hold.
        mShownCompany = companyArgument;
    } else if (!ValidCompany(mShownCompany)) {
        // The company may have gone since it was last shown, and the local company then takes its
        // place.
        mShownCompany = EconomySession::LocalCompanyId();
    }

    ResetLinkHighlight();
    RemoveControls(kFirstMadeLink, kLastMadeLink, nullptr);
    if (newPage != mPage)
        mSortColumn = 0;
    // Worked out before mPage is overwritten, because the sort direction below depends on where
    // the reader came from.
    const bool entering7 = newPage == 7 && mPage != 7;
    mPage = newPage;
    mSubPage = newSubPage;
    mLastSubPage = -1;

    if (IsLedgerListPage(mPage)) {
        // Only the number of records is used here, so it does not matter that the sort direction
        // may still change below. The count is capped at kLedgerMaxListed before the sub-pages are
        // worked out.
        const int32_t count =
            int32_t(std::min<size_t>(CollectLedgerRecords(mPage, mShownCompany, mSortColumn).size(), kLedgerMaxListed));
        mLastSubPage = LedgerLastSubPage(count);
        const int32_t rows = LedgerRowsOnSubPage(count, mSubPage);
        // Page 14 counts as a list page but does not use the row controls.
        if (mPage != 14)
            PlaceListRows(rows);
        if (entering7)
            mSortReversed = 1;
        if ((mPage == 10 || mPage == 12 || mPage == 15) && !ValidCompany(mShownCompany))
            mLastSubPage = 1;
    }

    // The cover and steps through the history are not recorded. The argument is stored as given,
    // so replaying an entry with -1 does not choose a company.
    if (!gNavigatingHistory && mPage != 0)
        mHistory.Record({mPage, mSubPage, companyArgument});

    if (newInfo)
        SetLayoutKind(newInfo->kind);
    // Comes last, because SetLayoutKind switches whole groups and the history has just changed.
    // The single controls are settled after both.
    UpdateControlStates();
}

// The plain background fills what the rows leave free. With 3 rows it starts at 0.30433 and is
// 0.19483 high, so its lower edge stays in place. From 8 rows on the height would be negative and
// is held at 0.
void LedgerWindow::PlaceListRows(int32_t rows)
{
    SendControlRect(kCommandSetY, kListBackground, kRowTop + float(rows) * kRowStep, 0.0f);
    SendControlRect(kCommandSetHeight, kListBackground, std::max(0.0f, kListHeight - float(rows) * kRowStep), 0.0f);
    for (int32_t i = 0; i < kLedgerRowsPerSubPage; ++i)
        SendControl(i < rows ? kCommandSetState : kCommandClearState, kFirstRow + i, kShownBits, 0, 0);
}

void LedgerWindow::SetLayoutKind(int32_t kind)
{
    if (kind == mLayoutKind)
        return;
    // True for the cover and for a window that has no layout yet. The bag is replaced only on the
    // way to or from the cover, as the inside kinds share one picture.
    const bool fromCover = mLayoutKind <= 0;
    if (gptPackSystem && (kind == 0 || fromCover)) {
        if (mBackgroundBag)
            gptPackSystem->ReleaseResource(mBackgroundBag);
        const char* name = kind == 0 ? "Ledger_Front.imb" : "Ledger_Inside.imb";
        mBackgroundBag = gptPackSystem->HasFile(name, 0, nullptr) ? gptPackSystem->GetImageBag(name) : nullptr;
    }
    SendControl(kind == 0 ? kCommandSetGroupBits : kCommandClearGroupBits, kCoverGroup, kShownBits, 0, 0);
    SendControl(kind == 0 ? kCommandClearGroupBits : kCommandSetGroupBits, kInsideGroup, kShownBits, 0, 0);
    mLayoutKind = kind;
    for (int32_t tab = 0; tab < 4; ++tab) {
        const int32_t slot = LedgerTabSlot(tab, kind);
        const float scale = LedgerTabScale(slot, kind == 0);
        if (!FindControl(kFirstTab + tab))
            continue;
        // Positions are counted in 1600ths across and about 1200ths down. Tab 1 in slot 2 lies at
        // 1121 * 0.000625 = 0.700625 and 199 * 0.000833 = 0.165767.
        const float x = float(1115 + 3 * slot) * 0.000625f;
        const float y = float(73 + 126 * tab) * 0.000833f;
        SendControlRect(kCommandSetPosition, kFirstTab + tab, x, y);
        SendControlRect(kCommandSetSize, kFirstTab + tab, mTabSize[0] * scale, mTabSize[1] * scale);
    }
}

// Derives the state of the controls from the page, company and history, so it has to run again
// whenever one of these changes.
void LedgerWindow::UpdateControlStates()
{
    auto state = [this](int32_t id, bool on) { SendControl(on ? kCommandSetState : kCommandClearState, id, kShownBits, 0, 0); };
    auto group = [this](int32_t id, bool on) {
        SendControl(on ? kCommandSetGroupBits : kCommandClearGroupBits, id, kShownBits, 0, 0);
    };
    const LedgerPageInfo* info = GetLedgerPageInfo(mPage);
    const bool list = mPage == 2 || mPage == 7 || mPage == 10 || mPage == 12 || mPage == 15;
    state(kListBackground, list);
    // On the cover these controls are left alone, since SetLayoutKind has switched the whole
    // inside group off.
    if (info && info->kind != 0) {
        state(kUp, info->parent != 0);
        state(kNextSubPage, mSubPage < mLastSubPage);
        state(kPreviousSubPage, mSubPage >= 1);
        state(kHistoryBack, mHistory.CanGoBack());
        state(kHistoryForward, mHistory.CanGoForward());
        if (mPage == 10 || mPage == 12 || mPage == 15)
            state(kShareholderLink, false);
    }
    group(kChartGroup, mPage == 6 && ValidCompany(mShownCompany));
    group(kOverviewGroup, mPage == 1);
    group(kPlayerGroup, mPage == 8);
    group(kCargoGroup, mPage == 14);
    group(kListGroup, mPage == 7 || mPage == 10 || mPage == 12 || mPage == 15);
    group(kFinanceGroup, mPage == 3 || mPage == 5);
    group(kBalanceGroup, mPage == 4);
    group(kHeaderGroup, info && info->companyHeader);
    const Company* company = ValidCompany(mShownCompany) ? gpdCompanyDB->GetCompany(mShownCompany) : nullptr;
    // The year arrows need some years to move through: for a company founded in 1890 they appear
    // from 1893.
    const bool years = company && company->foundingDate.year + 2 < EconomySession::CurrentYear();
    for (int32_t id : {+kYearBack, +kYearForward, +kYearBackB, +kYearForwardB})
        state(id, years);
    const bool anyCompany = gpdCompanyDB && gpdCompanyDB->CountCompanies() > 0;
    for (int32_t id : {+kPreviousCompany, +kNextCompany, +kPreviousCompanyB, +kNextCompanyB, +kHeaderLink})
        state(id, anyCompany);
}

// Steps by position in the company database and wraps at both ends. The page is kept, the sub-page
// goes back to the first, and without a valid company the count starts at position 0.
void LedgerWindow::StepCompany(int32_t direction)
{
    const int32_t count = gpdCompanyDB ? gpdCompanyDB->CountCompanies() : 0;
    if (count <= 0)
        return;
    const int32_t position = ValidCompany(mShownCompany) ? gpdCompanyDB->GetCompanyIndex(mShownCompany) : 0;
    // Adding count keeps the remainder from being negative: with 5 companies, a step of -1 from
    // position 0 gives 4.
    const int32_t next = gpdCompanyDB->GetNthCompanyId(((count + position + direction) % count + count) % count);
    GoTo(mPage, 0, next);
}

void LedgerWindow::StepPlayer(int32_t direction)
{
    const int32_t count = gpdPlayerDB ? gpdPlayerDB->Count() : 0;
    if (count <= 0)
        return;
    const int32_t position = gpdPlayerDB->PositionOf(mShownPlayer, 0);
    const int32_t next = gpdPlayerDB->IdAt(((position + direction) % count + count) % count, 0);
    // GoTo reads this argument as a player on page 8, which is the page where UpdateControlStates
    // shows the player controls.
    GoTo(mPage, 0, next);
}

// True means the press was dealt with. The closing buttons and unknown ids give false, and
// HandleEvent then passes the event on.
bool LedgerWindow::HandlePress(int32_t id)
{
    struct PageLink {
        int32_t id, page, subPage;
    };
    // -1 keeps the sub-page.
    constexpr PageLink kLinks[] = {{16110, 1, -1}, {16111, 2, 0},  {16112, 7, 0},  {16113, 9, -1}, {16301, 3, -1},
                                   {16302, 4, -1}, {16303, 5, -1}, {16308, 5, -1}, {16304, 6, -1}, {16311, 6, -1},
                                   {16309, 15, -1}, {16305, 10, 0}, {16306, 12, 0}, {16307, 14, 0}};
    for (const PageLink& link : kLinks)
        if (link.id == id) {
            GoTo(link.page, link.subPage, -1);
            return true;
        }
    if (id == kClose || id == kCloseOther)
        return false;
    if (id >= kFirstToggle && id < kFirstToggle + kStockSeriesCount) {
        // The box holds the new state and is copied into the shared toggles, which the stock page
        // reads at its next draw.
        if (const auto* box = dynamic_cast<const CheckBox*>(FindControl(id)))
            gChartToggles[id - kFirstToggle] = box->IsChecked() ? 1 : 0;
        return true;
    }
    if (id >= kShareholderLink + 1 && id <= kShareholderLink + 4) {
        const Company* company = ValidCompany(mShownCompany) ? gpdCompanyDB->GetCompany(mShownCompany) : nullptr;
        // The result is a position in the player database and not a player id, hence GetNthPlayer.
        // Below zero there is no such shareholder, and the press does nothing.
        const int32_t position = company ? company->GetNthLargestShareholder(id - kShareholderLink) : -1;
        if (const Player* player = position >= 0 && gpdPlayerDB ? gpdPlayerDB->GetNthPlayer(position) : nullptr) {
            // Set before GoTo, which looks up the company chaired by mShownPlayer on its way to
            // page 8.
            mShownPlayer = player->id;
            GoTo(8, -1, player->id);
        }
        return true;
    }
    if (id == kHeaderLink) {
        GoTo(1, -1, mShownCompany);
        return true;
    }
    if (id == 16312) {
        EditPlayer();
        return true;
    }
    if (id == 16313) {
        EditCompany();
        return true;
    }
    if (id == 16314) {
        const char* text = GetText(254);
        // A briefing shorter than two characters counts as absent. A multiplayer game without one
        // falls back to the single-player briefing, and then to text 254.
        if (IsMultiplayerGame() && gptGameSession && std::strlen(gptGameSession->multiplayerBriefing) >= 2)
            text = gptGameSession->multiplayerBriefing;
        else if (gptGameSession && std::strlen(gptGameSession->singleplayerBriefing) >= 2)
            text = gptGameSession->singleplayerBriefing;
        ShowMessageDialog(text, kDialogOk);
        return true;
    }
    if (id >= 16500 && id < 16550) {
        GoTo(1, -1, id - 16500);
        return true;
    }
    struct CompanyLink {
        int32_t first, page;
    };
    // Each range holds 50 ids, one for each company id from 0 to 49: 16853 opens page 5 for
    // company 3.
    constexpr CompanyLink kCompanyLinks[] = {{16700, 3}, {16750, 3}, {16800, 4}, {16850, 5}};
    for (const CompanyLink& link : kCompanyLinks)
        if (id >= link.first && id < link.first + 50) {
            GoTo(link.page, 0, id - link.first);
            return true;
        }
    int32_t column = 0;
    // Which ids are column headers depends on the page, so the page is passed along with the id.
    if (LedgerHeaderColumn(mPage, id, column)) {
        SortBy(column);
        return true;
    }
    if (id >= kFirstRow && id < kFirstRow + kLedgerRowsPerSubPage) {
        // Turns a row on the screen into a place in the whole list by skipping the rows of the
        // earlier sub-pages. A press on a row past the end is taken and ignored.
        const size_t index = size_t(mSubPage) * kLedgerRowsPerSubPage + size_t(id - kFirstRow);
        if (index >= mRowIds.size())
            return true;
        const int32_t record = mRowIds[index];
        switch (mPage) {
        case 7: GoTo(8, 0, record); break;
        case 10:
        case 12:
        case 15:
            if (gptGameWindow) {
                // Pages 10, 12 and 15 lead to the game modes 2, 5 and 10 with the record as
                // target. The ledger then closes at the next idle event.
                gptGameWindow->SetMode(mPage == 10 ? 2 : mPage == 12 ? 5 : 10, record);
                RequestClose();
            }
            break;
        default: break;
        }
        return true;
    }
    return false;
}

bool LedgerWindow::HandleClick(int32_t id)
{
    switch (id) {
    case 9999: return true;
    case kHistoryBack:
    case kHistoryForward: {
        const LedgerHistoryEntry entry = id == kHistoryBack ? mHistory.Back() : mHistory.Forward();
        // The flag is raised only around this call, so that later visits are recorded again.
        gNavigatingHistory = true;
        GoTo(entry.page, entry.subPage, entry.company);
        gNavigatingHistory = false;
        // GoTo returns early if the entry matches the present page and names no company, and the
        // back and forward buttons would then keep their old state.
        UpdateControlStates();
        return true;
    }
    case kUp:
        if (const LedgerPageInfo* info = GetLedgerPageInfo(mPage); info && info->parent)
            GoTo(info->parent, 0, -1);
        return true;
    // The upper end is not tested here. UpdateControlStates turns this control off on the last
    // sub-page.
    case kNextSubPage: GoTo(-1, mSubPage + 1, -1); return true;
    case kPreviousSubPage: GoTo(-1, std::max(0, mSubPage - 1), -1); return true;
    case kPreviousCompany:
    case kPreviousCompanyB: StepCompany(-1); return true;
    case kNextCompany:
    case kNextCompanyB: StepCompany(1); return true;
    case kPreviousPlayer: StepPlayer(-1); return true;
    case kNextPlayer: StepPlayer(1); return true;
    case kYearBack:
    case kYearBackB:
    case kYearForward:
    case kYearForwardB: {
        const bool back = id == kYearBack || id == kYearBackB;
        const Company* company = ValidCompany(mShownCompany) ? gpdCompanyDB->GetCompany(mShownCompany) : nullptr;
        const int32_t current = EconomySession::CurrentYear();
        // Without a valid company the current year serves as the founding year.
        mShownYear = back ? LedgerYearBack(mShownYear, company ? company->foundingDate.year : current, current,
                                           company != nullptr)
                          : LedgerYearForward(mShownYear, current);
        // The page stays the same, so GoTo is not needed. The links made for the old year go, and
        // the next draw reads the new one.
        RemoveControls(kFirstMadeLink, kLastMadeLink, nullptr);
        return true;
    }
    default: return false;
    }
}

// Closing is done by rewriting the event to kEventCloseModal and passing it on. Consumed events go
// no further.
int32_t LedgerWindow::HandleEvent(UIEvent& event)
{
    if (event.code == kEventIdle) {
        if (gCloseRequested) {
            gCloseRequested = false;
            event.code = kEventCloseModal;
        }
        return kEventPassOn;
    }
    if (event.code == kEventKeyDown) {
        if (event.value == 27) {
            event.code = kEventCloseModal;
            return kEventPassOn;
        }
        // The Enter key leafs through the ledger: from the cover to page 1, from kind 1 to page 2,
        // from kind 2 to page 7 and from kind 3 to page 9. From any other kind it closes the
        // window.
        if (event.value == 13) {
            switch (mLayoutKind) {
            case 0: GoTo(1, -1, -1); break;
            case 1: GoTo(2, -1, -1); break;
            case 3: GoTo(9, -1, -1); break;
            case 2: GoTo(7, 0, -1); break;
            default: event.code = kEventCloseModal; return kEventPassOn;
            }
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    const int32_t id = SourceControlId(event);
    // A tab that runs its own press loop brings its click instead of its press.
    const bool tab = id >= kFirstTab && id < kFirstTab + 4;
    if (event.code == kEventControlPressed || (tab && event.code == kEventControlClicked)) {
        if (id == kClose || id == kCloseOther) {
            event.code = kEventCloseModal;
            return kEventPassOn;
        }
        return HandlePress(id) ? kEventConsumed : kEventPassOn;
    }
    if (event.code == kEventControlClicked)
        return HandleClick(id) ? kEventConsumed : kEventPassOn;
    return kEventPassOn;
}
