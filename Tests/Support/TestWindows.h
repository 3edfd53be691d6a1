#pragma once
// What a window test runs over: the input queue, the window manager and the mouse cursor, made
// and freed in order; and a window of the test shown at layer 1 and taken away again.

#include "Engine/Core/Memory.h"
#include "Engine/UI/WindowManager.h"

#include <utility>

void CreateUiGlobals();
void DestroyUiGlobals();

template <typename T, typename... Args>
T* ShowTestWindow(Args&&... args)
{
    T* window = CreateObject<T>(std::forward<Args>(args)...);
    gptWindowManager->AddWindow(window, 1);
    return window;
}

// Removes and frees the window (nothing when it is null) and clears the pointer.
template <typename T>
void CloseTestWindow(T*& window)
{
    if (!window)
        return;
    gptWindowManager->RemoveWindow(window);
    DestroyObject(window);
    window = nullptr;
}
