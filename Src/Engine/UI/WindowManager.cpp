// Stand-in for the window manager: no windows yet, so every event passes through; the status line
// only keeps its text. The UI framework replaces it.
#include "Engine/UI/WindowManager.h"

#include "Engine/Core/TextHelpers.h"

WindowManager* gptWindowManager = nullptr;

int32_t WindowManager::SendEvent(UIEvent&)
{
    return 1;
}

int32_t WindowManager::PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    UIEvent event;
    event.code = code;
    event.id = id;
    event.value = value;
    event.value2 = value2;
    event.data = data;
    return SendEvent(event);
}

int32_t WindowManager::PreviewEvent(UIEvent&)
{
    return 1;
}

bool WindowManager::IsKeyboardFree() const
{
    return true;
}

void WindowManager::Draw() {}

void WindowManager::ShowInfoText(const char*) {}

void WindowManager::SetStatusText(const char* text, int32_t)
{
    CopyTextBounded(mStatusText, text, int32_t(sizeof mStatusText) - 1);
}
