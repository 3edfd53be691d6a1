#pragma once
// The newspaper ("Newspaper.win"): one news item of the message history as a front page, its
// paper name, price, columns, filler story and pictures laid out from the item's own seed, so an
// item always looks the same. It runs modally over the game; two buttons page through the history.

#include "Engine/UI/Window.h"

#include <cstdint>

struct NewsItem;

// What the item's seed chooses.
struct NewspaperLayout {
    int32_t paperText = 0;   // 450..454
    int32_t fillerText = 0;  // 455..493
    int32_t storyColumn = 0; // 1600ths of the screen width
    int32_t fillerColumn = 0;
    int32_t storyFrames[3] = {};
    int32_t fillerFrames[2] = {};
};
NewspaperLayout LayOutNewspaper(int32_t seed);
// The price of the paper in the year.
int32_t NewspaperPrice(int32_t year);

class NewspaperWindow : public Window {
public:
    static constexpr int32_t kClose = 35001;
    static constexpr int32_t kPaperName = 35002;
    static constexpr int32_t kPrice = 35003;
    static constexpr int32_t kDate = 35004;
    static constexpr int32_t kOlder = 35005;
    static constexpr int32_t kNewer = 35006;
    static constexpr int32_t kLines = 35007;
    static constexpr int32_t kCloseB = 35008;
    static constexpr int32_t kHeadline = 35048;
    static constexpr int32_t kStory = 35049;
    static constexpr int32_t kFiller = 35050;
    static constexpr int32_t kFirstPicture = 35051;
    static constexpr int32_t kLastItemControl = 35060;

    NewspaperWindow();
    ~NewspaperWindow() override;
    int32_t HandleEvent(UIEvent& event) override;

    // Marks the item read and lays out its page.
    void ShowItem(NewsItem& item);
    int32_t GetShownSequence() const { return mSequence; }
    // The top of the story area in 1200ths of the screen height.
    int32_t GetStoryTop() const { return mStoryTop; }
    bool IsStoryOnLeft() const { return mStoryLeft; }

    // Opens the newspaper on the item and returns when it is closed (nothing without a message
    // history or while a newspaper is open).
    static void Open(NewsItem* item);
    static bool IsOpen();
    static NewspaperWindow* GetOpen();
    // The next idle tick closes the open newspaper.
    static void RequestClose();

private:
    void Page(int32_t step);

    int32_t mSequence = 0;
    int32_t mStoryTop = 0;
    bool mStoryLeft = true;
};
