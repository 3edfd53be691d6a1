#pragma once
// Entry points of the front-end screens that the application shell opens.

#include <cstdint>

// The page the setup screen selects when it opens; -1 = none.
extern int32_t giSetupPendingPage;

// Shows the closing demo screen modally and returns when it closes.
void RunDemoExitScreen();
