/*
 * Plays the program through queued input and reports through a log file. RunScripted starts a
 * child whose observer is called each frame; the observer calls ScriptFrame first, which counts
 * the frame and works through steps 0 to 3 before the caller's own steps. The parent's memory does
 * not see the child's `gScript`, so everything a test learns comes from the wait status and the
 * files in the folder.
 */
#include "Support/ScriptedPlay.h"

#include "App/Application.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/DemoWindows.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Support/FileBytes.h"
#include "Support/ProgramDriver.h"

#include <sys/wait.h>

#include <cstring>
#include <vector>

ScriptState gScript;

namespace {

constexpr int32_t kKeyEscape = 0x1B;

} // namespace

void ScriptNote(const std::string& text)
{
    if (gScript.log) {
        std::fprintf(gScript.log, "%s\n", text.c_str());
        // Flushed line by line so the notes survive when the child is ended before it can close
        // the file.
        std::fflush(gScript.log);
    }
}

void ScriptShot(const char* name)
{
    const int32_t width = GfxFrameWidth(), height = GfxFrameHeight();
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    // The size test keeps an empty frame from being read; the name is noted below whether or not a
    // picture was written.
    if (width > 0 && height > 0 && GfxReadPresentedFrame(pixels.data(), 0, 0, width))
        WriteTgaFile((gScript.folder + "/" + name + ".tga").c_str(), pixels.data(), width, height);
    ScriptNote(name);
}

void NextStep()
{
    ++gScript.step;
    gScript.frames = 0;
}

void FinishScript()
{
    ScriptNote("done");
    PlatformQueueWindowEvent(PlatformEventKind::Quit);
    // Moving on keeps the step that finished from queueing another quit on the next frame.
    NextStep();
}

bool ControlPoint(int32_t id, float fx, float fy, int32_t& px, int32_t& py)
{
    return ControlPoint(gptApplication ? gptApplication->screenWindow : nullptr, id, fx, fy, px, py);
}

bool ControlPoint(Window* window, int32_t id, float fx, float fy, int32_t& px, int32_t& py)
{
    Control* control = window ? window->FindControl(id) : nullptr;
    if (!control || !control->IsVisible())
        return false;
    // Control positions and sizes are fractions of the frame. With ScreenX 0.25, width 0.5, fx 0.5
    // and a frame 800 wide, px is (0.25 + 0.25) * 800 = 400.
    px = int32_t((control->ScreenX() + control->record.width * fx) * float(GfxFrameWidth()));
    py = int32_t((control->ScreenY() + control->record.height * fy) * float(GfxFrameHeight()));
    return true;
}

void ClickAt(int32_t px, int32_t py)
{
    // The motion goes first so that the pointer is already at the point when the button goes down.
    PlatformQueuePointerMotion(px, py, 0, 0);
    PlatformQueueButton(true, kPlatformButtonLeft, px, py);
    PlatformQueueButton(false, kPlatformButtonLeft, px, py);
}

bool ClickControlOf(Window* window, int32_t id)
{
    int32_t px = 0, py = 0;
    if (!window || !ControlPoint(window, id, 0.5f, 0.5f, px, py))
        return false;
    ClickAt(px, py);
    return true;
}

MessageDialog* DialogShowing(int32_t text)
{
    // Walks from the top window downwards, so the uppermost match wins. Comparing with the
    // language text of the id keeps the scripts free of wording.
    for (Window* window = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; window; window = window->below)
        if (auto* dialog = dynamic_cast<MessageDialog*>(window); dialog && std::strcmp(dialog->GetText(), GetText(text)) == 0)
            return dialog;
    return nullptr;
}

std::string OpenDialogs()
{
    std::string texts;
    for (Window* window = gptWindowManager ? gptWindowManager->GetTopWindow() : nullptr; window; window = window->below)
        if (auto* dialog = dynamic_cast<MessageDialog*>(window))
            texts += std::string(" <") + dialog->GetText() + ">";
    return texts;
}

void FailScript(const char* what)
{
    // The log then holds both the reason and "done", so RanToItsEnd accepts it and a test has to
    // look for the reason itself.
    ScriptNote(what);
    FinishScript();
}

std::string NotedValue(const std::string& log, const std::string& what)
{
    // The first note with this label wins. In "cash [500]" with "cash", `at` is 0, `start` is 6
    // and the bracket closes at 9, which gives "500".
    const size_t at = log.find(what + " [");
    if (at == std::string::npos)
        return "";
    const size_t start = at + what.size() + 2;
    return log.substr(start, log.find(']', start) - start);
}

void TapKey(int32_t key)
{
    PlatformQueueKey(true, key, 0);
    PlatformQueueKey(false, key, 0);
}

void DriveToFirstScenario()
{
    ScriptState& s = gScript;
    // Without an application the screen is 0, which matches none of the script's screens.
    const int32_t screen = gptApplication ? gptApplication->currentScreen : 0;
    switch (s.step) {
    case 0: // the intro plays; a key skips it once the rating picture is gone
        if (screen == kScriptScreenIntro && s.frames >= 5) {
            ScriptShot("intro");
            TapKey(kKeyEscape);
            NextStep();
        }
        break;
    case 1: // the demo start window over the first setup screen closes at a key
        if (IsDemoStartScreenOpen() && s.frames >= 5) {
            ScriptNote("demo start");
            s.demoStartSeen = true;
            TapKey(kKeyEscape);
            // Starting the count again gives the window five frames to close before the key is
            // repeated, and holds back the setup click below.
            s.frames = 0;
        }
        // The setup screen can be current before the demo window has opened over it, so the click
        // waits until that window has been seen and is gone.
        if (screen == kScriptScreenSetup && s.frames >= 10 && s.demoStartSeen && !IsDemoStartScreenOpen()) {
            ScriptShot("setup");
            ClickControl(3101); // play
            NextStep();
        }
        break;
    case 2:
        if (SetupPage() == 2 && s.frames >= 3) {
            ClickControl(3202); // scenario
            NextStep();
        }
        break;
    case 3:
        if (SetupPage() == 3 && s.frames >= 3) {
            ScriptNote("scenario page");
            ClickControl(3318); // start
            NextStep();
        }
        break;
    default:
        break;
    }
}

bool ScriptFrame()
{
    // Counting comes first, so the first call after NextStep sees 1 and a test for `frames >= 5`
    // passes on the fifth.
    ++gScript.frames;
    if (!gptApplication)
        return false;
    // The frame that completes step 3 still returns false; the caller's step 4 begins on the next
    // one.
    if (gScript.step < 4) {
        DriveToFirstScenario();
        return false;
    }
    return true;
}

ScriptedRun RunScripted(const std::string& folder, void (*drive)())
{
    ScriptedRun run;
    run.status = RunChildToItsEnd([&] {
        // Set inside the child, so each run starts from step 0 with its own folder and log.
        gScript = ScriptState{};
        gScript.folder = folder;
        gScript.log = std::fopen((folder + "/path.txt").c_str(), "w");
        RunProgramInChild(folder, 400, drive); // a program that never gets there ends the child
    });
    run.log = ReadFileBytes(folder + "/path.txt");
    return run;
}

::testing::AssertionResult RanToItsEnd(const ScriptedRun& run)
{
    // A child ended by a signal fails here, and so does the status -1. The exit code is not looked
    // at; the log decides next.
    if (!WIFEXITED(run.status))
        return ::testing::AssertionFailure() << "status " << run.status << "\n" << run.log;
    if (run.log.find("done") == std::string::npos)
        return ::testing::AssertionFailure() << "the path stopped after:\n" << run.log;
    return ::testing::AssertionSuccess();
}
