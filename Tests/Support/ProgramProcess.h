#pragma once
// Runs the built game program as a process for the tests that check it as a whole.

#include <functional>
#include <string>

struct ProgramRun {
    int status = -1;    // the wait status; -1 when the program had to be killed
    bool ready = false; // the state waited for was reached
};

// Starts velmora in `folder` with one argument (or none when empty) on the offscreen video driver,
// waits until `ready` holds (polled every 20 ms, at most `timeoutMs`), then asks it to quit the way
// the system does (SIGTERM, which it takes as its quit event) and waits for its end.
ProgramRun RunProgramUntil(const std::string& folder, const std::string& argument, const std::function<bool()>& ready,
                           int timeoutMs = 30000);
