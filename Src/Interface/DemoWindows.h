#pragma once
// The demo's two modal windows: the start window over the first setup screen of a run and the exit
// window at shut-down, and the rating-picture flag the start window shares with the intro screen.

#include "Engine/UI/Window.h"

#include <cstdint>

class ImageBag;

// Set for the whole run until the intro screen shows the rating picture; while set (and the
// language is English and the packs have "ESRB.imb") the start window stays at least 4.5 s.
extern int32_t gbRatingPictureFlag;
// Set once the intro screen has shown the rating picture in this run.
extern int32_t gbRatingPictureShown;

// "DemoStart.win": closes by itself after 45 s, or once the player has acted.
class DemoStartWindow : public Window {
public:
    static constexpr int32_t kLongestMs = 45000;
    static constexpr int32_t kRatingShortestMs = 4500;

    DemoStartWindow();
    int32_t HandleEvent(UIEvent& event) override;
    // Whether the rating picture keeps the window open for its shortest time.
    bool KeepsRatingTime() const { return mRatingTime != 0; }

private:
    int32_t mOpenedMs = 0;
    int32_t mActed = 0;
    int32_t mRatingTime = 0;
};

// "DemoExit.win": a close button (51000) and five links (51001..51005) that open the web pages of
// texts 3985..3989; a key closes it too. Hovered links are drawn with their frame of "DemoExit.imb".
class DemoExitWindow : public Window {
public:
    static constexpr int32_t kCloseButton = 51000;
    static constexpr int32_t kFirstLink = 51001;
    static constexpr int32_t kLastLink = 51005;
    static constexpr int32_t kFirstAddressText = 3985;

    DemoExitWindow();
    ~DemoExitWindow() override;
    int32_t HandleEvent(UIEvent& event) override;
    ImageBag* GetBag() const { return mBag; }

private:
    ImageBag* mBag = nullptr;
};

// Shows the start window modally when this is the first call of the run and the packs hold
// "DemoStart.win" and "DemoStart.imb"; true when it was shown.
bool RunDemoStartScreen();
// True while the start window runs.
bool IsDemoStartScreenOpen();
// Forgets that the start window was shown (for a new run in tests).
void ResetDemoStartScreenForTesting();
