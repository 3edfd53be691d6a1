#pragma once
// What the tests that run the whole program in a child process share: the copy of the assembled
// game folder it runs in, the child's run to its end, and the clicks of a driver inside the child.

#include <cstdint>
#include <functional>
#include <string>

class TempFolder;

// Copies the assembled game folder into `copy`, without its logs and settings (a first start).
void CopyGameFolder(const TempFolder& copy);
// Forks a child that runs `child` (which ends the process itself) and returns its wait status;
// -1 when no child could be made.
int32_t RunChildToItsEnd(const std::function<void()>& child);
// In the child: runs the program headless in `folder` with `observer` called after every frame, and
// ends the child with the program (SIGALRM ends it after `alarmSeconds`, should it never end).
// The command line is the program's own (switches such as "-H -N name").
[[noreturn]] void RunProgramInChild(const std::string& folder, unsigned alarmSeconds, void (*observer)(),
                                    const char* commandLine = "");
// In the child: a left click in the middle of the control of the screen window, in the pixels of
// the frame, as synthetic window-system input. False when the screen has no such control.
bool ClickControl(int32_t id);
// In the child: the page the setup screen shows, or 0 when another screen is up.
int32_t SetupPage();
