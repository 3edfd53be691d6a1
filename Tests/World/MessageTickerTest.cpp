// The message ticker: the 51 messages it keeps, the seven it shows, the ten seconds each is shown,
// the walk by sequence number, and the record it posts.
#include "World/MessageTicker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The texts of the visible messages, oldest first.
std::vector<std::string> VisibleTexts(MessageTicker& ticker)
{
    // Starts at the oldest visible message and follows the sequence numbers; messages hidden
    // further on are skipped rather than ending the walk.
    std::vector<std::string> texts;
    for (TickerMessage* m = ticker.GetOldest(0); m; m = ticker.GetNext(m->sequence)) {
        if (!m->hidden)
            texts.push_back(m->text);
    }
    return texts;
}

// The texts run from m1 to the count, so a text tells its place in the order. The kind is n % 19
// and stays within 0 to 18; the object id is n.
void PostNumbered(MessageTicker& ticker, int32_t count)
{
    for (int32_t n = 1; n <= count; ++n)
        ticker.Post(("m" + std::to_string(n)).c_str(), n % 19, n, 0);
}

TEST(MessageTickerTest, PostingPastTheLimitRemovesTheOldestFirst)
{
    struct Case {
        int32_t posts;
        int32_t kept;
        const char* oldest;
    };
    // At most 51 messages are kept: the 52nd post drops m1, and 60 posts drop nine, leaving m10 as
    // the oldest. PostCount still counts the dropped ones.
    const Case cases[] = {{1, 1, "m1"}, {50, 50, "m1"}, {51, 51, "m1"}, {52, 51, "m2"}, {60, 51, "m10"}};
    for (const Case& c : cases) {
        MessageTicker ticker;
        PostNumbered(ticker, c.posts);
        EXPECT_EQ(ticker.Count(), c.kept) << c.posts;
        ASSERT_NE(ticker.GetOldest(1), nullptr);
        EXPECT_STREQ(ticker.GetOldest(1)->text, c.oldest) << c.posts;
        EXPECT_STREQ(ticker.GetNewest()->text, ("m" + std::to_string(c.posts)).c_str());
        EXPECT_EQ(ticker.PostCount(), c.posts);
    }
}

// Hiding is separate from removal: the eighth post hides m1 but keeps it in the list, where
// GetOldest(1) finds it and GetOldest(0) passes over it.
TEST(MessageTickerTest, OnlyTheNewestSevenStayVisible)
{
    struct Case {
        int32_t posts;
        std::vector<std::string> visible;
    };
    // The first visible message is number posts - 7 + 1: for 20 posts, m14.
    const Case cases[] = {
        {1, {"m1"}},
        {7, {"m1", "m2", "m3", "m4", "m5", "m6", "m7"}},
        {8, {"m2", "m3", "m4", "m5", "m6", "m7", "m8"}},
        {20, {"m14", "m15", "m16", "m17", "m18", "m19", "m20"}},
    };
    for (const Case& c : cases) {
        MessageTicker ticker;
        PostNumbered(ticker, c.posts);
        EXPECT_EQ(VisibleTexts(ticker), c.visible) << c.posts;
        // Hidden messages stay for the history walk.
        EXPECT_EQ(ticker.Count(), c.posts);
        EXPECT_STREQ(ticker.GetOldest(1)->text, "m1");
    }
}

TEST(MessageTickerTest, AMessageIsShownTenSecondsFromItsFirstTick)
{
    struct Case {
        uint32_t after;
        bool hidden;
    };
    // The limit is inclusive: after exactly 10000 ms the message is still shown, and one
    // millisecond later it is hidden.
    const Case cases[] = {{0, false}, {1, false}, {9999, false}, {10000, false}, {10001, true}, {60000, true}};
    constexpr uint32_t kShownAt = 5000;
    for (const Case& c : cases) {
        MessageTicker ticker;
        const int32_t id = ticker.Post("hello", 0, 0, 0);
        auto* message = static_cast<TickerMessage*>(ticker.GetById(id));
        ASSERT_NE(message, nullptr);
        // 0 means not yet shown. The ten seconds start at the first Tick, not at the post. The
        // unary plus passes a copy of the value, so the macro binds no reference to the field.
        EXPECT_EQ(+message->firstShown, 0u);
        ticker.Tick(kShownAt);
        EXPECT_EQ(+message->firstShown, kShownAt);
        ticker.Tick(kShownAt + c.after);
        EXPECT_EQ(message->hidden != 0, c.hidden) << c.after;
    }
}

TEST(MessageTickerTest, TheExpiryCountsAcrossTheClockWrapping)
{
    MessageTicker ticker;
    const int32_t id = ticker.Post("late", 0, 0, 0);
    auto* message = static_cast<TickerMessage*>(ticker.GetById(id));
    // The clock starts 4096 ms before it wraps. After 9000 ms it reads 4904, less than at the
    // start, yet the unsigned difference is still 9000; comparing the readings directly would go
    // wrong here.
    ticker.Tick(0xFFFFF000u);
    ticker.Tick(0xFFFFF000u + 9000u); // past the wrap, 9 s later
    EXPECT_EQ(+message->hidden, 0);
    ticker.Tick(0xFFFFF000u + 10001u);
    EXPECT_EQ(+message->hidden, 1);
}

TEST(MessageTickerTest, APostIsARecordOfItsOwnWithItsFieldsAndId)
{
    MessageTicker ticker;
    // Longer than a message can hold: of the 700 characters, the first 512 are kept.
    const std::string longText(700, 'x');
    const int32_t first = ticker.Post("first", 14, 3, 7);
    const int32_t second = ticker.Post(longText.c_str(), 5, -1, 0);
    ASSERT_NE(first, second);
    const auto* a = static_cast<const TickerMessage*>(ticker.GetById(first));
    const auto* b = static_cast<const TickerMessage*>(ticker.GetById(second));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(+a->id, first);
    EXPECT_EQ(+a->kind, 14);
    EXPECT_EQ(+a->objectId, 3);
    EXPECT_EQ(+a->extra, 7);
    EXPECT_EQ(+a->hidden, 0);
    // Consecutive posts get consecutive sequence numbers, on which the walk in both directions
    // relies.
    EXPECT_EQ(+b->sequence, a->sequence + 1);
    EXPECT_EQ(std::string(b->text), std::string(512, 'x')) << "cut to 512 characters";
    // The kind of the latest post, not of the first; an empty ticker gives 0.
    EXPECT_EQ(ticker.LastKind(), 5);
}

TEST(MessageTickerTest, TheWalkBySequenceStopsAtBothEnds)
{
    MessageTicker ticker;
    // An empty ticker answers null even when hidden messages are included.
    EXPECT_EQ(ticker.GetOldest(1), nullptr);
    EXPECT_EQ(ticker.GetNewest(), nullptr);
    EXPECT_EQ(ticker.LastKind(), 0);
    PostNumbered(ticker, 9);
    TickerMessage* oldest = ticker.GetOldest(1);
    TickerMessage* newest = ticker.GetNewest();
    ASSERT_TRUE(oldest && newest);
    EXPECT_EQ(ticker.GetPrevious(oldest->sequence), nullptr);
    EXPECT_EQ(ticker.GetNext(newest->sequence), nullptr);
    EXPECT_STREQ(ticker.GetNext(oldest->sequence)->text, "m2");
    EXPECT_STREQ(ticker.GetPrevious(newest->sequence)->text, "m8");
    // The first two are hidden by the seven newer ones; the oldest visible is the third.
    EXPECT_STREQ(ticker.GetOldest(0)->text, "m3");
}

// The sequence runs on from one ticker to the next, so a number from an earlier game is never met
// again in this run, while PostCount starts afresh with each ticker.
TEST(MessageTickerTest, SequencesRunOnAcrossTickersOfOneRun)
{
    MessageTicker before;
    before.Post("old game", 0, 0, 0);
    const int32_t last = before.GetNewest()->sequence;
    MessageTicker after;
    after.Post("new game", 0, 0, 0);
    EXPECT_GT(+after.GetNewest()->sequence, last);
    EXPECT_EQ(after.PostCount(), 1);
}

} // namespace
