/*
 * Ends the program on a fatal error and keeps the counter behind the cursor's visibility. The
 * shell takes part through three slots, each tested for null before its call.
 */
#include "Engine/Core/Misc.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Platform/Os/Os.h"

#include <cstdio>
#include <cstdlib>

void (*gpfnApplyCursorVisibility)(int32_t visible) = nullptr;
void (*gpfnRestoreScrollLockState)() = nullptr;
void (*gpfnFatalErrorHook)(const char* message) = nullptr;

namespace {
int32_t gFatalErrorActive = 0;
int32_t gCursorShowCounter = 1;
} // namespace

int32_t IsFatalErrorActive()
{
    return gFatalErrorActive;
}

int32_t GetMouseCursorShowCounter()
{
    return gCursorShowCounter;
}

void ShowMouseCursor(int32_t show)
{
    gCursorShowCounter += show ? 1 : -1;
    // Hiding twice from 1 gives 0, then -1, which is put back to 1: the cursor is shown again.
    if (gCursorShowCounter != 0 && gCursorShowCounter != 1)
        gCursorShowCounter = 1;
    if (gpfnApplyCursorVisibility)
        gpfnApplyCursorVisibility(gCursorShowCounter > 0);
}

void FatalError(const char* message)
{
    if (gFatalErrorActive)
        return;
    if (gpfnFatalErrorHook) {
        gpfnFatalErrorHook(message ? message : GetText(69));
        return;
    }
    // Set before the steps below, so an error raised by one of them returns at the top.
    gFatalErrorActive = 1;

    // Ends at 1 from either state, since 1 + 1 is put back to 1.
    ShowMouseCursor(1);
    if (message) {
        char text[768];
        std::snprintf(text, sizeof text, "%s", message);
        LogLine(text);
        OsMessageBox(GetText(68), text, OsMessageIcon::Stop);
    } else {
        LogLine(GetText(69));
    }
    if (gpfnRestoreScrollLockState)
        gpfnRestoreScrollLockState();
    // A failure must not look like success to whoever started the program.
    std::exit(1);
}
