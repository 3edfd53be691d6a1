/*
 * Creates the three UI globals in a fixed order and destroys them in reverse, so the input manager
 * outlives the other two.
 */
#include "Support/TestWindows.h"

#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"

void CreateUiGlobals()
{
    gptInputManager = CreateObject<InputManager>();
    gptWindowManager = CreateObject<WindowManager>();
    gptMouseCursor = CreateObject<MouseCursor>();
}

void DestroyUiGlobals()
{
    DestroyObject(gptMouseCursor);
    DestroyObject(gptWindowManager);
    DestroyObject(gptInputManager);
}
