#pragma once
// Runs the built game program as a process for the tests that check it as a whole.

#include <string>

// Starts velmora in `folder` with one argument (or none when empty) on the offscreen video driver,
// lets it run for `runMs`, asks it to quit the way the window system does (SIGTERM arrives as the
// quit event) and returns its wait status; -1 when it had to be killed.
int RunProgramAndQuit(const std::string& folder, const std::string& argument, int runMs);
