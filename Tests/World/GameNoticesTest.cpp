// Notices held until the interface is free, the news history, and what the frame step shows: news,
// the yearly ledger and the closing of the windows at the end of a game.
#include "Support/SessionFixture.h"

#include "Engine/UI/MessageDialog.h"
#include "Rail/TrainDB.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The three references are bound to parts of the fixture, so it has to stay declared before them:
// members are initialised in the order of declaration.
class GameNoticesTest : public ::testing::Test {
protected:
    GameNoticesTest() { host.hasGameWindow = true; }

    // The two numbered texts are those the tests look for: 339 when there is nothing to repeat,
    // 342 as the question added to a train notice.
    SessionFixture fixture{{{339, "No message to repeat"}, {342, " Replace it?"}}};
    GameSession& session = fixture.Session();
    RecordingDialog& dialog = fixture.Dialog();
    RecordingGameHost& host = fixture.Host();
};

TEST_F(GameNoticesTest, ANoticeWaitsForTheDragToEndAndASecondAndAHalf)
{
    host.SetGameWindowMode(12, -1);
    host.trackLayDragging = true;
    // The third argument marks urgency: 0 waits for a free interface, 1 does not.
    session.PostNotice("held", kNoticeMessage, 0, 0, 0, 0, 0);
    session.PostNotice("urgent", kNoticeMessage, 1, 0, 0, 0, 0);
    // One frame is enough for the urgent notice, which overtakes the one queued before it; the
    // drag still holds that one back.
    fixture.RunFrames(16, 16);
    EXPECT_EQ(dialog.shownCount, 1);
    EXPECT_STREQ(dialog.lastText, "urgent");

    host.trackLayDragging = false;
    // Fourteen frames of 100 come to 1400, just short of the wait of 1500 that starts when the
    // drag ends. The 200 that follow bring it to 1600, and the held notice appears.
    fixture.RunFrames(100, 1400);
    EXPECT_EQ(dialog.shownCount, 1);
    fixture.RunFrames(100, 200);
    EXPECT_EQ(dialog.shownCount, 2);
    EXPECT_STREQ(dialog.lastText, "held");
    // Showing a notice also takes it off the queue.
    EXPECT_EQ(session.GetNoticeQueue(), nullptr);
}

TEST_F(GameNoticesTest, HeldNoticesKeepTheirOrder)
{
    // An open train purchase holds back train notices only; the plain message queued between the
    // two can still be shown.
    host.Open(InGameWindow::kTrainBuy) = true;
    session.PostNotice("train", kNoticeTrain, 0, 5, 0, 0, 0);
    session.PostNotice("after", kNoticeMessage, 0, 0, 0, 0, 0);
    session.PostNotice("train again", kNoticeTrain, 0, 6, 0, 0, 0);
    session.ShowPendingNotices();
    EXPECT_STREQ(dialog.lastText, "after");
    // The asserts stop the test before a null entry would be read. The list is expected to close
    // up around the removed middle entry: "train", "train again", end.
    ASSERT_NE(session.GetNoticeQueue(), nullptr);
    EXPECT_STREQ(session.GetNoticeQueue()->text, "train");
    ASSERT_NE(session.GetNoticeQueue()->next, nullptr);
    EXPECT_STREQ(session.GetNoticeQueue()->next->text, "train again");
    EXPECT_EQ(session.GetNoticeQueue()->next->next, nullptr);
}

struct KindCase {
    int32_t kind;
    int32_t dialogs;       // message boxes shown
    int32_t noticeWindow;  // the notice box asked for, 0 none
    bool kept;             // kept as the last notice
};

// Joins the notice fixture with a parameter, so each row of the table below runs against a fresh
// session.
class GameNoticeKindTest : public GameNoticesTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(GameNoticeKindTest, EachKindHasItsBoxAndIsKeptOrNot)
{
    const KindCase c = GetParam();
    // Posted as urgent, so nothing in the interface can delay it, with 9 as the value that has to
    // reach the notice box.
    session.PostNotice("text", c.kind, 1, 9, 4, 0, 0);
    session.ShowPendingNotices();
    EXPECT_EQ(dialog.shownCount, c.dialogs);
    EXPECT_EQ(host.lastNoticeKind, c.noticeWindow);
    if (c.noticeWindow) {
        EXPECT_EQ(host.lastNoticeValue, 9);
    }
    // Being kept does not depend on which box is shown: kind 3 has its own box and is dropped,
    // kind 6 has a message box and is dropped too.
    EXPECT_EQ(session.GetLastNotice() != nullptr, c.kept);
    EXPECT_EQ(session.GetNoticeQueue(), nullptr);
}

// Kinds 0, 4 and 6 use the message box, while 3, 5, 7 and 8 ask for a notice box of their own
// number. Kind 42 is unknown: it shows nothing, yet it still leaves the queue and becomes the last
// notice.
INSTANTIATE_TEST_SUITE_P(Kinds, GameNoticeKindTest,
                         ::testing::Values(KindCase{0, 1, 0, true}, KindCase{4, 1, 0, true}, KindCase{3, 0, 3, false},
                                           KindCase{5, 0, 5, true}, KindCase{6, 1, 0, false},
                                           KindCase{7, 0, 7, true}, KindCase{8, 0, 8, true},
                                           KindCase{42, 0, 0, true}));

TEST_F(GameNoticesTest, RepeatingShowsTheLastNoticeOrSaysThereIsNone)
{
    session.RepeatLastNotice();
    EXPECT_STREQ(dialog.lastText, "No message to repeat");
    session.PostNotice("first", kNoticeMessage, 1, 0, 0, 0, 0);
    session.PostNotice("second", kNoticeMessage, 1, 0, 0, 0, 0);
    session.ShowPendingNotices();
    session.RepeatLastNotice();
    EXPECT_STREQ(dialog.lastText, "second");
    // Four boxes: the one saying there is nothing to repeat, "first", "second", and "second"
    // again.
    EXPECT_EQ(dialog.shownCount, 4);
    // A reset drops the last notice, so the next repeat is back to the text for none.
    session.ResetDefaults(0);
    session.RepeatLastNotice();
    EXPECT_STREQ(dialog.lastText, "No message to repeat");
}

TEST_F(GameNoticesTest, ATrainNoticeAsksAndOpensTheTrainPurchase)
{
    const int32_t train = fixture.AddTrain(1);
    // The second button declines, so the question is asked but no purchase opens.
    dialog.answer = kDialogButtonSecond;
    session.ShowTrainNotice(train, "Train 1 is old.");
    EXPECT_EQ(dialog.lastKind, kDialogYesNo);
    // The question text brings its own leading space, so the two parts are joined as they are.
    EXPECT_STREQ(dialog.lastText, "Train 1 is old. Replace it?");
    EXPECT_EQ(host.trainBuysShown, 0);

    dialog.answer = kDialogButtonFirst;
    // The train's state changes between the two notices; accepting still opens the purchase for
    // the same train id.
    gpdTrainDB->GetTrain(train)->state = 13; // a wreck meanwhile
    session.ShowTrainNotice(train, "Train 1 is old.");
    EXPECT_EQ(host.trainBuysShown, 1);
    EXPECT_EQ(host.lastTrainBuyId, train);
    EXPECT_EQ(gpdTrainDB->GetTrain(train)->flags & 2, 2);

    // With buying barred, the notice becomes a plain OK box without the question. The answer is
    // still set to the first button, so it is the flag that keeps the purchase count at 1.
    session.block.flags[kFlagNoTrainBuying] = 1;
    session.ShowTrainNotice(train, "Train 1 is old.");
    EXPECT_EQ(dialog.lastKind, kDialogOk);
    EXPECT_STREQ(dialog.lastText, "Train 1 is old.");
    EXPECT_EQ(host.trainBuysShown, 1);
}

TEST_F(GameNoticesTest, TheHistoryKeepsTwentySixItemsDroppingTheOldestReadOrNot)
{
    MessageHistory& history = *gptMessageHistory;
    int32_t firstSequence = 0;
    // Four items more than the history holds: the count climbs to 26 and stays there while items 0
    // to 3 drop out.
    for (int32_t n = 0; n < 30; ++n) {
        const std::string headline = "news " + std::to_string(n);
        const int32_t id = history.AddItem(headline.c_str(), "text", 0, n);
        ASSERT_NE(id, 0);
        // The first sequence number has to be noted now, since this item is gone by the time the
        // numbers are compared.
        if (n == 0)
            firstSequence = history.GetItem(id)->sequence;
        if (n < 26)
            EXPECT_EQ(history.Count(), n + 1);
        else
            EXPECT_EQ(history.Count(), 26);
    }
    // 30 added less 26 kept leaves item 4 as the oldest. The unary plus passes a copied value, so
    // gtest does not bind a reference to the field itself.
    EXPECT_EQ(+history.GetOldest(1)->sequence, firstSequence + 4);
    EXPECT_STREQ(history.GetOldest(1)->headline, "news 4");
    EXPECT_STREQ(history.GetNewest()->headline, "news 29");
    // Both searches are strict: asked about number 10, one gives 9 and the other 11, never 10
    // itself. Past the newest, number 29, there is no next.
    EXPECT_EQ(+history.FindBySequence(firstSequence + 10)->sequence, firstSequence + 9);
    EXPECT_EQ(+history.FindNext(firstSequence + 10)->sequence, firstSequence + 11);
    EXPECT_EQ(history.FindNext(firstSequence + 29), nullptr);
}

TEST_F(GameNoticesTest, NewsItemsAreStampedAndCutToTheirFields)
{
    const std::string longHeadline(200, 'h');
    const std::string longText(400, 't');
    // Both texts are longer than their fields, 200 against 120 and 400 against 240, and have to be
    // cut rather than refused.
    NewsItem* item = gptMessageHistory->GetItem(gptMessageHistory->AddItem(longHeadline.c_str(), longText.c_str(), 1, 7));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(item->headline), longHeadline.substr(0, 120));
    EXPECT_EQ(std::string(item->text), longText.substr(0, 240));
    EXPECT_EQ(+item->minute, session.GetMinutes());
    EXPECT_EQ(int(item->date.year), int(session.GetDate().year));
    EXPECT_EQ(int(item->date.hour), 0);
    EXPECT_EQ(+item->value, 7);
    EXPECT_EQ(gptMessageHistory->HasUnread(), 1);
    // With the only item of kind 1 read, the unread "plain" item of kind 0 must not raise the
    // unread sign.
    item->read = 1;
    gptMessageHistory->AddItem("plain", "", 0, 0);
    EXPECT_EQ(gptMessageHistory->HasUnread(), 0); // only items of kind 1 count
}

TEST_F(GameNoticesTest, UnreadNewsIsShownWhenTheInterfaceIsFreeOrTheNewsIsUrgent)
{
    // A third argument of 0 makes an ordinary item, which waits while a station is being placed.
    gptMessageHistory->AddItem("quiet", "", 0, 0);
    host.stationPlacing = true;
    host.SetGameWindowMode(6, -1);
    fixture.RunFrames(16, 32);
    EXPECT_EQ(host.newspapersShown, 0);

    // An urgent item opens the way for the news but does not change its order, so the older
    // "quiet" is shown first and marked read.
    gptMessageHistory->AddItem("urgent", "", 1, 0);
    fixture.RunFrames(16, 16);
    EXPECT_EQ(host.newspapersShown, 1); // the oldest unread one: "quiet"
    EXPECT_TRUE(gptMessageHistory->GetOldest(1)->read);

    host.stationPlacing = false;
    fixture.RunFrames(100, 1600);
    EXPECT_EQ(host.newspapersShown, 2);
    // An argument of 0 looks at unread items only, and none is left; with 1, read items count as
    // well.
    EXPECT_EQ(gptMessageHistory->GetOldest(0), nullptr);
}

TEST_F(GameNoticesTest, TheDueLedgerPausesARunningGameAndLeavesAPausedOneAlone)
{
    session.SetGameSpeed(4, 0, 0);
    session.block.ledgerDue = 1;
    fixture.RunFrames(16, 16);
    EXPECT_EQ(host.ledgersOpened, 1);
    // Opening the ledger uses up the request, so it does not open again in the next frame.
    EXPECT_EQ(+session.block.ledgerDue, 0);
    EXPECT_EQ(session.GetSpeed(), 4);

    // A game already at speed 0 must still be at 0 afterwards: the ledger may not start it.
    session.SetGameSpeed(0, 0, 0);
    session.block.ledgerDue = 1;
    fixture.RunFrames(16, 16);
    EXPECT_EQ(host.ledgersOpened, 2);
    EXPECT_EQ(session.GetSpeed(), 0);

    // An open newspaper holds the ledger back. The request stays set, so the ledger is put off and
    // not lost.
    host.Open(InGameWindow::kNewspaper) = true;
    session.block.ledgerDue = 1;
    fixture.RunFrames(16, 16);
    EXPECT_EQ(host.ledgersOpened, 2);
    EXPECT_EQ(+session.block.ledgerDue, 1);
}

TEST_F(GameNoticesTest, AnEndedGameClosesOneWindowAFrameThenEnds)
{
    // An open dialog comes before the windows: the first frame only asks it to close and leaves
    // the ledger open.
    dialog.openDepth = 1;
    host.Open(InGameWindow::kLedger) = true;
    host.Open(InGameWindow::kCargo) = true;
    session.SetOutcome(2);
    fixture.RunFrames(16, 16);
    EXPECT_EQ(dialog.closeRequests, 1);
    EXPECT_TRUE(host.Open(InGameWindow::kLedger));
    fixture.RunFrames(16, 16);
    EXPECT_FALSE(host.Open(InGameWindow::kLedger));
    EXPECT_TRUE(host.Open(InGameWindow::kCargo));
    fixture.RunFrames(16, 16);
    EXPECT_FALSE(host.Open(InGameWindow::kCargo));
    // The frame that closes the last window does not end the game yet; the next one finds nothing
    // open and does.
    EXPECT_EQ(+session.block.outcomeHandled, 0);
    fixture.RunFrames(16, 16);
    EXPECT_EQ(+session.block.outcomeHandled, 1);
}

TEST_F(GameNoticesTest, AWindowThatWillNotCloseEndsTheGameOnTheFiftiethFrame)
{
    host.Open(InGameWindow::kTrainBuy) = true;
    session.SetOutcome(1);
    // The stand-in train purchase closes at once; keep it open as a window that ignores the request.
    for (int32_t frame = 1; frame < 50; ++frame) {
        host.Open(InGameWindow::kTrainBuy) = true;
        fixture.RunFrames(16, 16);
        ASSERT_EQ(+session.block.outcomeHandled, 0) << frame;
    }
    host.Open(InGameWindow::kTrainBuy) = true;
    fixture.RunFrames(16, 16);
    EXPECT_EQ(+session.block.outcomeHandled, 1);
}

} // namespace
