// The ledger book: its history of ten pages, sub-pages of nine rows, the tabs' rotation, the year
// limits of a young company, the list order with every record once, stepping through players,
// the cover of the yearly report and the editing of names and pictures.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/LedgerEditing.h"
#include "Interface/LedgerWindow.h"
#include "Support/EngineContent.h"
#include "Support/SessionFixture.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Twelve records go into ten entries, so pages 1 and 2 fall off the front and the rest move down:
// index 0 holds page 3 and index 9 page 12.
TEST(LedgerHistoryTest, TheHistoryKeepsTheLastTenPagesAndANewPageDropsTheForwardOnes)
{
    LedgerHistory history;
    for (int32_t page = 1; page <= 12; ++page)
        history.Record({page, 0, -1});
    EXPECT_EQ(history.GetCursor(), LedgerHistory::kSize - 1);
    EXPECT_EQ(history.At(0).page, 3) << "the two oldest entries went";
    EXPECT_EQ(history.At(9).page, 12);
    EXPECT_FALSE(history.CanGoForward());

    // Back and Forward return the entry they move to, not the one they leave. The cursor goes 9,
    // 8, 7 and then 8 again, so it stands on page 11 when the next page is recorded.
    EXPECT_EQ(history.Back().page, 11);
    EXPECT_EQ(history.Back().page, 10);
    EXPECT_TRUE(history.CanGoForward());
    EXPECT_EQ(history.Forward().page, 11);
    // With the cursor on index 8 the new entry lands on index 9, where page 12 was. The entry
    // before the cursor is therefore still page 11.
    history.Record({5, 2, 7});
    EXPECT_FALSE(history.CanGoForward()) << "going to a new page drops what lay ahead";
    EXPECT_EQ(history.At(history.GetCursor()).subPage, 2);
    EXPECT_EQ(history.At(history.GetCursor() - 1).page, 11);
    EXPECT_EQ(history.At(LedgerHistory::kSize).page, -1) << "outside the ten entries: none";

    LedgerHistory empty;
    EXPECT_FALSE(empty.CanGoBack());
    // A step back with nothing recorded answers the same page -1 as an index outside the entries,
    // so a caller can test for it instead of asking CanGoBack first.
    EXPECT_EQ(empty.Back().page, -1);
}

TEST(LedgerSubPageTest, ListsShowNineRowsASubPageAndTheRestOnTheLast)
{
    // The last sub-page is an index, not a count: 19 rows fill three sub-pages, so it is 2. An
    // empty list gives -1, which tells it from a list of one row.
    struct Case {
        int32_t count;
        int32_t last;
        int32_t rows[3]; // sub-pages 0, 1, 2
    } cases[] = {
        {0, -1, {0, 0, 0}}, {1, 0, {1, 0, 0}},  {9, 0, {9, 0, 0}},
        {10, 1, {9, 1, 0}}, {18, 1, {9, 9, 0}}, {19, 2, {9, 9, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LedgerLastSubPage(c.count), c.last) << c.count;
        // The loop also asks for sub-pages past the last one. They must give zero rows and not a
        // negative number, as for one row on sub-page 1.
        for (int32_t sub = 0; sub < 3; ++sub)
            EXPECT_EQ(LedgerRowsOnSubPage(c.count, sub), c.rows[sub]) << c.count << " sub-page " << sub;
    }
}

TEST(LedgerTabTest, TheTabOfThePagesKindComesToTheFront)
{
    // Slots of tabs 0..3 for the layout kinds 0 (the cover counts as the first tab) to 4.
    const int32_t expected[5][4] = {{0, 1, 2, 3}, {0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}, {1, 2, 3, 0}};
    // The slot is the tab's distance from the front tab, counted round the four. For kind 3 the
    // front tab is 2, so tab 2 takes slot 0, tab 3 slot 1, tab 0 slot 2 and tab 1 slot 3.
    for (int32_t kind = 0; kind <= 4; ++kind)
        for (int32_t tab = 0; tab < 4; ++tab)
            EXPECT_EQ(LedgerTabSlot(tab, kind), expected[kind][tab]) << "kind " << kind << " tab " << tab;
    EXPECT_FLOAT_EQ(LedgerTabScale(0, false), 1.2f);
    EXPECT_FLOAT_EQ(LedgerTabScale(0, true), 1.03f);
    EXPECT_FLOAT_EQ(LedgerTabScale(3, true), 0.8f);
}

TEST(LedgerYearTest, AYoungCompanyCannotStepBackAndNoYearPassesTheCurrent)
{
    // A shown year of 0 stands for the current year, so stepping back from 0 in 1900 gives 1899
    // once the company is old enough. A refused step returns the year already shown, with 0 turned
    // into the real year.
    struct Case {
        int32_t shown, founded, current;
        bool exists;
        int32_t back, forward;
    } cases[] = {
        {0, 1900, 1900, true, 1900, 1900},    // founded this year
        {0, 1898, 1900, true, 1900, 1900},    // two years are not enough
        {0, 1897, 1900, true, 1899, 1900},
        {1899, 1897, 1900, true, 1899, 1900}, // the founding year + 2 is the earliest
        {1893, 1850, 1900, true, 1892, 1894},
        {1892, 1850, 1900, true, 1892, 1893}, // at most eight years back
        {1895, 1850, 1900, false, 1895, 1896},
    };
    // Two lower limits apply to the step back, and the later one wins. For a company of 1850 seen
    // in 1900 it is 1900 - 8 = 1892; for one of 1897 it is 1897 + 2 = 1899. The step forward takes
    // neither the founding year nor the existence flag, so without a company 1895 still goes on to
    // 1896 while the step back stays put.
    for (const Case& c : cases) {
        EXPECT_EQ(LedgerYearBack(c.shown, c.founded, c.current, c.exists), c.back) << c.shown << " " << c.founded;
        EXPECT_EQ(LedgerYearForward(c.shown, c.current), c.forward) << c.shown;
    }
}

TEST(LedgerFinanceColumnsTest, AYoungCompanyHasOnlyItsOwnYearsColumns)
{
    // The first argument picks the kind of table: 3 and 5 give the same count, while 4 has one
    // column less. Ten years after the founding both kinds gain two columns, from 3 to 5 and from
    // 2 to 4.
    EXPECT_EQ(LedgerFinanceColumns(3, 1900, 1900), 3) << "label, the year and the lifetime";
    EXPECT_EQ(LedgerFinanceColumns(5, 1900, 1900), 3);
    EXPECT_EQ(LedgerFinanceColumns(4, 1900, 1900), 2) << "label and one year";
    EXPECT_EQ(LedgerFinanceColumns(3, 1910, 1900), 5);
    EXPECT_EQ(LedgerFinanceColumns(4, 1910, 1900), 4);
}

TEST(LedgerOrderTest, EveryRecordIsListedOnceInEitherOrder)
{
    // The records are built to tie. The values repeat every four ids, and the texts use three
    // letters in both cases: id 5 gets "d" and id 2 gets "D". A comparison that mishandles equal
    // records could drop or repeat one here.
    std::vector<LedgerListRecord> records;
    for (int32_t id = 1; id <= 30; ++id)
        records.push_back({id, double(id % 4), std::string(1, char(id % 2 ? 'b' + id % 3 : 'B' + id % 3))});
    for (const bool byText : {false, true})
        for (const bool reversed : {false, true}) {
            const std::vector<int32_t> order = OrderLedgerRecords(records, byText, reversed);
            // Sorting a copy of the returned ids must give 1 to 30 without a gap, which shows that
            // nothing was lost or doubled whatever the order was.
            std::vector<int32_t> sorted = order;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted.size(), records.size());
            for (size_t n = 0; n < sorted.size(); ++n)
                EXPECT_EQ(sorted[n], int32_t(n + 1)) << "each id once";
            // Only neighbours are compared, which is enough for the whole order. Equal neighbours
            // pass either way, so the order among ties is left open. Ids start at 1, hence the
            // index id - 1.
            for (size_t n = 1; n < order.size(); ++n) {
                const LedgerListRecord& a = records[size_t(order[n - 1] - 1)];
                const LedgerListRecord& b = records[size_t(order[n] - 1)];
                // The two orders have opposite normal directions: texts run upwards and values run
                // downwards. The reversed flag turns each one round, so a reversed list of values
                // is ascending. Texts are compared without regard to case.
                if (byText) {
                    const int c = std::tolower(a.text[0]) - std::tolower(b.text[0]);
                    EXPECT_TRUE(reversed ? c >= 0 : c <= 0) << a.text << " " << b.text;
                } else {
                    EXPECT_TRUE(reversed ? a.value <= b.value : a.value >= b.value) << a.value << " " << b.value;
                }
            }
        }
    // A list longer than the limit is cut to kLedgerMaxListed entries, so the rule of listing each
    // record once holds only up to that number.
    std::vector<LedgerListRecord> many(250);
    for (int32_t n = 0; n < 250; ++n)
        many[size_t(n)] = {n + 1, double(n), {}};
    EXPECT_EQ(OrderLedgerRecords(many, false, false).size(), size_t(kLedgerMaxListed));
}

TEST(LedgerEditingTest, ATypedNameChangesNothingWhenEmptyTheSameOrTooLong)
{
    // The table keeps a bare pointer to this text, so the string has to stay alive until the loop
    // below is done.
    const std::string longest(30, 'x');
    struct Case {
        const char* typed;
        int32_t max;
        bool accepted;
    } cases[] = {
        {"", 30, false},        {"old name", 30, false},  {"OLD NAME", 30, false},
        {"New Name", 30, true}, {longest.c_str(), 30, true},
    };
    // The limit counts characters and is inclusive: 30 pass and 31 do not. The comparison with the
    // present name ignores case, so a name typed again in capitals counts as unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptedNewName(c.typed, "Old Name", c.max), c.accepted) << c.typed;
    const std::string tooLong(31, 'x');
    EXPECT_FALSE(IsAcceptedNewName(tooLong.c_str(), "Old Name", 30));
    const std::string company(50, 'y');
    // The limit belongs to the caller. These 50 characters pass because 50 is given here, and
    // would fail under the 30 used above.
    EXPECT_TRUE(IsAcceptedNewName(company.c_str(), "Old Name", 50));
    EXPECT_FALSE(IsAcceptedNewName((company + "y").c_str(), "Old Name", 50));
}

// The used numbers cover two situations: 2 and 3 are neighbours, so one step must skip a run, and
// 40 is the top of the range, so a step must also skip while wrapping.
bool UsedPictures(int32_t picture)
{
    return picture == 2 || picture == 3 || picture == 40;
}

TEST(LedgerEditingTest, ThePictureStepsSkipUsedOnesAndWrapRound)
{
    // From 39 upwards, 40 is used and the search wraps to 1, which is free. From 1 downwards it
    // wraps to 40, finds it used and ends on 39.
    struct Case {
        int32_t current, direction, next;
    } cases[] = {{1, 1, 4}, {4, -1, 1}, {39, 1, 1}, {1, -1, 39}, {5, 1, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(NextFreePicture(c.current, c.direction, 1, 40, UsedPictures), c.next) << c.current;
    // Both ends of the range belong to it, and it may start at 0. A null predicate means that no
    // picture is used, so each step goes straight to the neighbour.
    EXPECT_EQ(NextFreePicture(35, 1, 0, 35, nullptr), 0);
    EXPECT_EQ(NextFreePicture(0, -1, 0, 35, nullptr), 35);
    // With every picture used the search has to end after one round and give back the current
    // picture; otherwise it would never stop.
    EXPECT_EQ(NextFreePicture(7, 1, 1, 40, [](int32_t) { return true; }), 7) << "none free: stays";
}

class LedgerWindowTest : public ::testing::Test {
protected:
    // The session comes first, then the three managers. The company is founded while the date is
    // 1890 and the date then moves to 1895, so it is five years old in the tests and has earlier
    // years to step back to.
    void SetUp() override
    {
        SessionOptions options;
        options.packs = true;
        options.content = [](const TempFolder& folder) { WriteEngineContent(folder); };
        session = std::make_unique<SessionFixture>(options);
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        session->SetDate(1890, 3, 10);
        // The players are made in this order because the list and wrap tests rely on it: local is
        // the first player and third the last.
        local = session->CreatePlayer(1, 1000000.0);
        second = session->CreatePlayer(1, 1000000.0);
        third = session->CreatePlayer(1, 1000000.0);
        session->Session().SetCurrentPlayer(local);
        own = session->FoundCompany(local, 1000000, "Own Lines");
        session->Session().SetCurrentCompanyId(own);
        session->SetDate(1895, 6, 10);
    }
    // The steps undo SetUp in reverse. The window goes before the managers, and the session goes
    // last because the others were made while it existed.
    void TearDown() override
    {
        if (ledger)
            DestroyObject(ledger);
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    // The fixture owns the window and destroys it in TearDown. The pointer holds one window, so a
    // test opens the ledger once and then moves about with GoTo.
    LedgerWindow& Open(int32_t page)
    {
        ledger = CreateObject<LedgerWindow>(page);
        return *ledger;
    }
    // The event goes straight to the window and does not pass through the input queue, so the
    // result can be checked right after the call. Open has to come first, as the pointer is null
    // until then.
    void Click(int32_t id)
    {
        UIEvent click = UIEvent::Make(kEventControlClicked, id, 0, 0, 0);
        ledger->HandleEvent(click);
    }

    std::unique_ptr<SessionFixture> session;
    LedgerWindow* ledger = nullptr;
    int32_t local = 0, second = 0, third = 0, own = 0;
};

TEST_F(LedgerWindowTest, TheYearlyReportOpensOnTheCoverOfThePastYear)
{
    // The date is June 1895, so the cover shows 1895 - 1 = 1894. A cursor of -1 is that of an
    // empty history.
    LedgerWindow& book = Open(0);
    EXPECT_EQ(book.GetPage(), 0);
    EXPECT_EQ(book.GetLayoutKind(), 0);
    EXPECT_EQ(book.GetShownYear(), 1894);
    EXPECT_EQ(book.GetHistory().GetCursor(), -1) << "the cover is not recorded";
}

TEST_F(LedgerWindowTest, TheButtonOpensOnTheOwnCompanysOverview)
{
    // Opened on page 1 the book shows the current year, unlike the cover, and takes its company
    // and player from the session's current ones.
    LedgerWindow& book = Open(1);
    EXPECT_EQ(book.GetPage(), 1);
    EXPECT_EQ(book.GetShownCompany(), own);
    EXPECT_EQ(book.GetShownPlayer(), local);
    EXPECT_EQ(book.GetShownYear(), 1895);
}

TEST_F(LedgerWindowTest, TheTrainListHasOneSubPageForNineTrainsAndTwoForTen)
{
    LedgerWindow& book = Open(1);
    for (int32_t n = 0; n < 9; ++n)
        session->AddTrain(own);
    book.GoTo(10, 0, own);
    EXPECT_EQ(book.GetLastSubPage(), 0);
    session->AddTrain(own);
    // Going to page 2 and back enters the train page anew after the tenth train was added, so its
    // last sub-page is worked out from ten trains: nine on sub-page 0 and one on sub-page 1.
    book.GoTo(2, 0, -1);
    book.GoTo(10, 0, own);
    EXPECT_EQ(book.GetLastSubPage(), 1);
    Click(LedgerWindow::kNextSubPage);
    EXPECT_EQ(book.GetSubPage(), 1);
    EXPECT_EQ(LedgerRowsOnSubPage(10, book.GetSubPage()), 1);
    // The collected records are the whole list of ten; the division into sub-pages comes later,
    // through LedgerRowsOnSubPage.
    const std::vector<LedgerListRecord> trains = CollectLedgerRecords(10, own, 0);
    EXPECT_EQ(trains.size(), size_t(10));
}

TEST_F(LedgerWindowTest, HistoryButtonsGoBackAndForwardWithoutRecording)
{
    // Opening on page 1 records it, so after the two GoTo calls the history holds pages 1, 3 and 4
    // with the cursor on 2. The buttons move the cursor to 1, 0 and 1. Had they recorded their
    // pages, it would not end on 1.
    LedgerWindow& book = Open(1);
    book.GoTo(3, 0, -1);
    book.GoTo(4, 0, -1);
    Click(LedgerWindow::kHistoryBack);
    EXPECT_EQ(book.GetPage(), 3);
    Click(LedgerWindow::kHistoryBack);
    EXPECT_EQ(book.GetPage(), 1);
    Click(LedgerWindow::kHistoryForward);
    EXPECT_EQ(book.GetPage(), 3);
    EXPECT_EQ(book.GetHistory().GetCursor(), 1);
    // The cursor stands on index 1, so page 7 takes index 2 and page 4 is gone. The sub-page turn
    // then adds index 3, and one step back returns to sub-page 0 of the same page.
    book.GoTo(7, 0, -1);
    EXPECT_FALSE(book.GetHistory().CanGoForward());
    Click(LedgerWindow::kNextSubPage);
    const LedgerHistoryEntry turned = book.GetHistory().At(book.GetHistory().GetCursor());
    EXPECT_EQ(turned.page, 7) << "a sub-page turn records the page it stays on";
    EXPECT_EQ(turned.subPage, 1);
    Click(LedgerWindow::kHistoryBack);
    EXPECT_EQ(book.GetPage(), 7);
    EXPECT_EQ(book.GetSubPage(), 0);
}

TEST_F(LedgerWindowTest, ThePlayersListStartsAscendingAndAHeaderPressSorts)
{
    LedgerWindow& book = Open(1);
    book.GoTo(7, 0, -1);
    // Values run downwards in the normal order, so the ascending start of this page needs the
    // reversed flag.
    EXPECT_TRUE(book.IsSortReversed());
    const std::vector<int32_t> ascending =
        OrderLedgerRecords(CollectLedgerRecords(7, own, book.GetSortColumn()), false, book.IsSortReversed());
    EXPECT_EQ(ascending, (std::vector<int32_t>{local, second, third}));
    // The page starts on column 0, so the first press on header 1 changes the column and clears
    // the flag, and the second finds the same column and flips it.
    book.SortBy(1);
    EXPECT_FALSE(book.IsSortReversed()) << "another header sets the normal order";
    book.SortBy(1);
    EXPECT_TRUE(book.IsSortReversed()) << "the same header again reverses it";
    book.GoTo(2, 0, -1);
    EXPECT_EQ(book.GetSortColumn(), 0) << "a page change resets the column";
}

TEST_F(LedgerWindowTest, SteppingThroughPlayersWrapsRound)
{
    LedgerWindow& book = Open(1);
    // The last argument of GoTo depends on the page: here it names a player, on the train page a
    // company, and -1 names neither.
    book.GoTo(8, 0, third);
    EXPECT_EQ(book.GetShownPlayer(), third);
    Click(LedgerWindow::kNextPlayer);
    EXPECT_EQ(book.GetShownPlayer(), local) << "from the last to the first";
    Click(LedgerWindow::kPreviousPlayer);
    EXPECT_EQ(book.GetShownPlayer(), third);
}

TEST_F(LedgerWindowTest, AYoungCompanysYearsStayPut)
{
    // Founded in 1895, this company could step back no earlier than 1897, which lies beyond the
    // current year, so its year stays.
    const int32_t young = session->FoundCompany(second, 500000, "Young Lines");
    LedgerWindow& book = Open(3);
    book.GoTo(3, 0, young);
    Click(LedgerWindow::kYearBack);
    EXPECT_EQ(book.GetShownYear(), 1895);
    // The own company dates from 1890, so its earliest year is 1892 and one step to 1894 is
    // allowed. The second step forward is the one that tests the upper limit.
    book.GoTo(3, 0, own);
    Click(LedgerWindow::kYearBack);
    EXPECT_EQ(book.GetShownYear(), 1894);
    Click(LedgerWindow::kYearForward);
    Click(LedgerWindow::kYearForward);
    EXPECT_EQ(book.GetShownYear(), 1895);
}

TEST_F(LedgerWindowTest, RenamingTheCompanyInSinglePlayStoresTheNewName)
{
    // The dialog gives this prepared answer when the edit asks for a name, so it has to be set
    // before each edit call.
    session->Dialog().inputAnswer = "Renamed Lines";
    EditLedgerCompany(own);
    EXPECT_STREQ(gpdCompanyDB->GetCompany(own)->name, "Renamed Lines");
    // 51 characters are one more than the 50 a company name may have, so the name stored before
    // must survive.
    const std::string tooLong(51, 'z');
    session->Dialog().inputAnswer = tooLong.c_str();
    EditLedgerCompany(own);
    EXPECT_STREQ(gpdCompanyDB->GetCompany(own)->name, "Renamed Lines");
    // The name is copied into a string of its own. A pointer to the record's name would be
    // compared with itself after the edit and could not show a change.
    const std::string before = gpdPlayerDB->GetPlayer(local)->name;
    session->Dialog().inputAnswer = "";
    EditLedgerPlayer(local);
    EXPECT_EQ(before, gpdPlayerDB->GetPlayer(local)->name) << "an empty name changes nothing";
    session->Dialog().inputAnswer = "Newly Named";
    EditLedgerPlayer(local);
    EXPECT_STREQ(gpdPlayerDB->GetPlayer(local)->name, "Newly Named");
}

} // namespace
