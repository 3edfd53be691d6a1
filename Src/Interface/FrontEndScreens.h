#pragma once
// Entry points of the front-end screens that the application shell opens, and the values they
// share.

#include <cstdint>

// The page the setup screen selects when it opens; -1 = none.
extern int32_t giSetupPendingPage;

// The movie the next movie screen plays (intro, campaign and win/lose screens); -1 = none.
constexpr int32_t kNoMovie = -1;
constexpr int32_t kIntroMovie = 1;
constexpr int32_t kLostMovie = 2;
constexpr int32_t kWonMovie = 3;
extern int32_t giPendingMovie;
// The campaign slot + 1 of the scenario the player last left or finished; 0 when none. The
// campaign screen's narration answers it and clears it.
extern int32_t giCampaignLastLeft;

// Shows the closing demo screen modally and returns when it closes.
void RunDemoExitScreen();
