// The newspaper: the page laid out from the item's seed (the same item twice gives the same page),
// the price by year, paging through the history with a message at either end, empty texts, and
// the modal window that a press on its close button ends.
#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ImageControl.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/InGameWindows.h"
#include "Interface/Newspaper.h"
#include "Support/EngineContent.h"
#include "Support/SessionFixture.h"
#include "Support/WindowLayoutWriter.h"
#include "World/MessageHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using W = NewspaperWindow;

// Calls LayOutNewspaper twice for each seed and compares the two results, then holds every field
// to its range, so a layout that drew on the clock or a shared random generator would be likely to
// fail at the first comparisons.
TEST(NewspaperLayoutTest, TheSeedAloneChoosesThePage)
{
    // The seeds take in zero, a negative number and the largest int32_t. A plain remainder of a
    // negative seed is zero or negative in C++ and could fall below the ranges checked here, and
    // adding to 2147483647 would overflow.
    for (const int32_t seed : {0, 1, 7, 12345, -99, 2147483647}) {
        SCOPED_TRACE(seed);
        const NewspaperLayout a = LayOutNewspaper(seed);
        const NewspaperLayout b = LayOutNewspaper(seed);
        EXPECT_EQ(a.paperText, b.paperText);
        EXPECT_EQ(a.fillerText, b.fillerText);
        EXPECT_EQ(a.storyColumn, b.storyColumn);
        EXPECT_GE(a.paperText, 450);
        EXPECT_LE(a.paperText, 454);
        EXPECT_GE(a.fillerText, 455);
        EXPECT_LE(a.fillerText, 493);
        // The two columns are chosen as a pair. A story at 286 has its filler at 914, and a story
        // at 714 has its filler at 286, so a mixture such as 286 and 286 would fail.
        EXPECT_TRUE((a.storyColumn == 286 && a.fillerColumn == 914) || (a.storyColumn == 714 && a.fillerColumn == 286));
        for (int32_t frame : a.storyFrames)
            EXPECT_TRUE(frame >= 0 && frame <= 7) << frame;
        EXPECT_GE(a.storyFrames[1], 5);
        EXPECT_NE(a.storyFrames[1], a.storyFrames[2]) << "s + 1 wraps within 5..7";
        EXPECT_GE(a.storyFrames[2], 5);
        EXPECT_LE(a.fillerFrames[0], 4);
        // The filler's first picture is the one after the story's first, counted round within
        // 0..4: story frame 2 gives filler frame 3, and story frame 4 gives filler frame 0.
        EXPECT_EQ(a.fillerFrames[0], (a.storyFrames[0] + 1) % 5);
        EXPECT_GE(a.fillerFrames[1], 5);
    }
}

TEST(NewspaperLayoutTest, ThePriceFollowsTheYear)
{
    // The years stand on both sides of each change of price. 1904 still costs 5 and 1905 already
    // costs 10, so a comparison that is off by one year fails.
    const struct {
        int32_t year, price;
    } cases[] = {{1830, 5}, {1904, 5}, {1905, 10}, {1949, 10}, {1950, 15}, {1959, 15}, {1960, 25}, {1984, 25}, {1985, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(NewspaperPrice(c.year), c.price) << c.year;
}

SessionOptions WithLayout()
{
    SessionOptions options;
    options.packs = true;
    options.texts = {{232, "No older news."}, {233, "No newer news."}, {234, "%1 cents"}};
    options.content = [](const TempFolder& folder) {
        WriteEngineContent(folder);
        WindowLayoutFile paper;
        paper.header.width = 1.0f;
        paper.header.height = 1.0f;
        // The buttons' places follow from their ids: an id one above kClose lies at 0.05, two
        // above at 0.10. With a width of 0.04 each leaves a gap before the next.
        for (int32_t id : {W::kClose, W::kOlder, W::kNewer})
            paper.Add(kControlButton, uint16_t(id), 0.05f * float(id - W::kClose), 0.9f, 0.04f, 0.03f);
        WriteLayoutFile(folder, "Newspaper.win", paper);
    };
    return options;
}

class NewspaperTest : public ::testing::Test {
protected:
    // The session is made before the three managers and released after them, and TearDown destroys
    // the managers in the reverse of this order. A failed ASSERT_NE ends SetUp and skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        session = std::make_unique<SessionFixture>(WithLayout());
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
        gptMouseCursor = CreateObject<MouseCursor>();
        ASSERT_NE(gptMessageHistory, nullptr);
        // The argument ids.size() is read before the new id is pushed, so the last values passed
        // are 5, 36 and 67, which makes the first item the oldest. The third item has an empty
        // headline, and the test of headline[0] gives it an empty story too.
        for (const char* headline : {"Rails reach Alder", "Bridge opens", ""})
            ids.push_back(gptMessageHistory->AddItem(headline, headline[0] ? "A long story of the day." : "", 1,
                                                     int32_t(ids.size()) * 31 + 5));
    }
    void TearDown() override
    {
        DestroyObject(gptMouseCursor);
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
        session.reset();
    }
    // Takes the position in the order of adding, 0 to 2, not the item's id, and looks the item up
    // afresh at each call.
    NewsItem& Item(size_t n) { return *gptMessageHistory->GetItem(ids[n]); }
    void Click(W& window, int32_t id)
    {
        UIEvent click = UIEvent::Make(kEventControlClicked, id, 0, 0, 0);
        window.HandleEvent(click);
    }
    struct Placed {
        float x, y, height;
        int32_t frame;
    };
    // Walks the ids in rising order and skips those without a control, so the size of the result
    // counts the controls placed, and two results can be compared position by position. A control
    // that is no ImageControl gets frame -1.
    std::vector<Placed> ItemControls(W& window)
    {
        std::vector<Placed> placed;
        for (int32_t id = W::kHeadline; id <= W::kLastItemControl; ++id)
            if (const Control* control = window.FindControl(id)) {
                const auto* image = dynamic_cast<const ImageControl*>(control);
                placed.push_back({control->record.x, control->record.y, control->record.height,
                                  image ? int32_t(image->GetFields().frame) : -1});
            }
        return placed;
    }

    std::unique_ptr<SessionFixture> session;
    std::vector<int32_t> ids;
};

TEST_F(NewspaperTest, TheSameItemShowsTheSamePageTwice)
{
    W* window = CreateObject<W>();
    window->ShowItem(Item(0));
    // The unary plus makes a temporary copy of the value, because EXPECT_EQ takes its arguments by
    // reference and would otherwise bind to the field itself.
    EXPECT_EQ(+Item(0).read, 1);
    const std::vector<Placed> first = ItemControls(*window);
    ASSERT_EQ(first.size(), 8u) << "headline, story, filler and five pictures";
    // Another item is shown in between, so that the page of the first has to be laid out again
    // over a different one and is not merely left standing.
    window->ShowItem(Item(1));
    window->ShowItem(Item(0));
    const std::vector<Placed> again = ItemControls(*window);
    ASSERT_EQ(again.size(), first.size()) << "the previous item's controls went";
    for (size_t n = 0; n < first.size(); ++n) {
        EXPECT_FLOAT_EQ(again[n].x, first[n].x) << n;
        EXPECT_FLOAT_EQ(again[n].y, first[n].y) << n;
        EXPECT_EQ(again[n].frame, first[n].frame) << n;
    }
    DestroyObject(window);
}

TEST_F(NewspaperTest, PagingPastEitherEndSaysSoAndKeepsThePage)
{
    W* window = CreateObject<W>();
    window->ShowItem(Item(0));
    Click(*window, W::kOlder);
    EXPECT_EQ(session->Dialog().lastText, std::string("No older news."));
    EXPECT_EQ(window->GetShownSequence(), +Item(0).sequence);
    Click(*window, W::kNewer);
    EXPECT_EQ(window->GetShownSequence(), +Item(1).sequence);
    Click(*window, W::kNewer);
    EXPECT_EQ(window->GetShownSequence(), +Item(2).sequence);
    // The count is taken after the two successful steps, so the check below proves that the last
    // click alone showed exactly one dialog.
    const int32_t shown = session->Dialog().shownCount;
    Click(*window, W::kNewer);
    EXPECT_EQ(session->Dialog().shownCount, shown + 1);
    EXPECT_EQ(session->Dialog().lastText, std::string("No newer news."));
    EXPECT_EQ(window->GetShownSequence(), +Item(2).sequence);
    DestroyObject(window);
}

TEST_F(NewspaperTest, AnEmptyHeadlineAndStoryStillLayOut)
{
    W* window = CreateObject<W>();
    window->ShowItem(Item(2));
    EXPECT_GT(window->GetStoryTop(), 401) << "at least one headline line";
    EXPECT_EQ(ItemControls(*window).size(), 8u);
    DestroyObject(window);
}

TEST_F(NewspaperTest, ThePaperRunsModallyUntilItsCloseButtonIsPressed)
{
    // The press must be queued before ShowNewspaper, which does not return until the window has
    // closed. Posted afterwards, it would never be reached.
    gptInputManager->PostEvent(kEventControlPressed, 0, W::kClose, 0, 0);
    ShowNewspaper(&Item(1));
    EXPECT_FALSE(IsNewspaperOpen());
    EXPECT_EQ(gptWindowManager->WindowCount(), 0);
    EXPECT_EQ(+Item(1).read, 1);
    // With no item the call must return at once and leave no window behind; no close press is
    // queued here to end a modal run.
    ShowNewspaper(nullptr);
    EXPECT_EQ(gptWindowManager->WindowCount(), 0);
}

} // namespace
