#pragma once
// A script for the whole program run headless in a child (Support/ProgramDriver.h), driven a
// frame at a time by synthetic window-system input. The script notes what it saw in a log and
// writes screenshots by name into the game folder, which the test reads afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

class MessageDialog;

class Window;

// The script's state in the child: its step, the frames spent in that step, and its folder.
struct ScriptState {
    int32_t step = 0;
    int32_t frames = 0;
    bool demoStartSeen = false;
    std::string folder;
    FILE* log = nullptr;
};
extern ScriptState gScript;

constexpr int32_t kScriptScreenGame = 1, kScriptScreenSetup = 2, kScriptScreenIntro = 3;

// A line of the log.
void ScriptNote(const std::string& text);
// The presented frame as "<name>.tga", noted by its name.
void ScriptShot(const char* name);
// The next step, with its frames counted from zero.
void NextStep();

// The end of the script: noted "done", the program asked to quit, the step passed.
void FinishScript();

// The frame pixel of a point of a visible control of the screen window (fractions of its size).
bool ControlPoint(int32_t id, float fx, float fy, int32_t& px, int32_t& py);
// The same of a visible control of another window.
bool ControlPoint(Window* window, int32_t id, float fx, float fy, int32_t& px, int32_t& py);
// A key pressed and let go with no modifiers.
void TapKey(int32_t key);
// A left click at the frame pixel.
void ClickAt(int32_t px, int32_t py);
// A left click at the middle of a visible control of the window; false when there is none.
bool ClickControlOf(Window* window, int32_t id);
// The open message dialog that shows the language text, or null.
MessageDialog* DialogShowing(int32_t text);
// The texts of the open message dialogs, for a failure's note.
std::string OpenDialogs();
// The failure noted and the script ended.
void FailScript(const char* what);
// The value a note "<what> [value]" of the log holds, empty without one.
std::string NotedValue(const std::string& log, const std::string& what);

// Counts the frame and runs steps 0 to 3 (below); true when the caller's own steps, from 4 on, are
// due. The first call of a frame observer.
bool ScriptFrame();

// Steps 0 to 3: the intro skipped with a key (shot "intro"), the demo start window closed with a
// key (noted "demo start"), the setup screen (shot "setup") clicked through to the first sample
// scenario (noted "scenario page") and started.
void DriveToFirstScenario();

struct ScriptedRun {
    int32_t status = -1; // the child's wait status, -1 when none could be made
    std::string log;     // its notes
};
// Runs the program in `folder` in a child calling `drive` after each frame, and waits for its end.
// The child gives up after 400 seconds.
ScriptedRun RunScripted(const std::string& folder, void (*drive)());
// The child ended by itself with its script done; else a failure that says how, with the log.
::testing::AssertionResult RanToItsEnd(const ScriptedRun& run);
