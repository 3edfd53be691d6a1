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

// Shows the closing demo screen modally and returns when it closes.
void RunDemoExitScreen();
