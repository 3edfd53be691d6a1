/*
 * Runs the whole program inside a forked child of the test and drives it from a frame observer.
 * The parent calls RunChildToItsEnd and gets the wait status; the callback in the child can call
 * RunProgramInChild, which does not return, and the observer uses ClickControl and SetupPage on
 * the live screen window.
 */
#include "Support/ProgramDriver.h"

#include "App/Application.h"
#include "Engine/UI/Control.h"
#include "Interface/ScreenWindows.h"
#include "Platform/Gfx/Gfx.h"
#include "Platform/Window/Window.h"
#include "Support/HeadlessDrivers.h"
#include "Support/TempFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

void CopyGameFolder(const TempFolder& copy)
{
    namespace fs = std::filesystem;
    fs::copy(VELMORA_GAME_DIR, copy.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove_all(copy.File("data/log"));
    fs::remove_all(copy.File("data/configuration"));
}

int32_t RunChildToItsEnd(const std::function<void()>& child)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        child();
        // For a callback that returns: the child must not go on into the parent's test code.
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return status;
}

void RunProgramInChild(const std::string& folder, unsigned alarmSeconds, void (*observer)(), const char* commandLine)
{
    if (chdir(folder.c_str()) != 0)
        _exit(3);
    alarm(alarmSeconds);
    UseHeadlessDrivers();
    // Has to be set before ProgramEntry, since that call comes back only when the program is over.
    gpfnFrameObserver = observer;
    ProgramEntry(commandLine ? commandLine : "", 1);
    _exit(0);
}

bool ClickControl(int32_t id)
{
    Window* window = gptApplication ? gptApplication->screenWindow : nullptr;
    Control* control = window ? window->FindControl(id) : nullptr;
    if (!control)
        return false;
    const float x = control->ScreenX() + control->record.width * 0.5f;
    const float y = control->ScreenY() + control->record.height * 0.5f;
    // Positions are fractions of the screen: a left edge of 0.25 and a width of 0.5 give a centre
    // of 0.5, which is pixel 512 in a frame 1024 wide.
    const int32_t px = int32_t(x * float(GfxFrameWidth())), py = int32_t(y * float(GfxFrameHeight()));
    PlatformQueuePointerMotion(px, py, 0, 0);
    PlatformQueueButton(true, kPlatformButtonLeft, px, py);
    PlatformQueueButton(false, kPlatformButtonLeft, px, py);
    return true;
}

int32_t SetupPage()
{
    const auto* setup = dynamic_cast<const SetupWindow*>(gptApplication ? gptApplication->screenWindow : nullptr);
    return setup ? setup->GetPage() : 0;
}
