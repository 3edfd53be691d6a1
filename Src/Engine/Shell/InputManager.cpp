// Stand-in for the input manager: the event queue and the quit message only. Keys, mouse, double
// clicks and the key table come with the input manager proper.
#include "Engine/Shell/InputManager.h"

#include "Platform/Window/MainWindow.h"

InputManager* gptInputManager = nullptr;

InputManager::InputManager() = default;

void InputManager::PushEvent(const UIEvent& event)
{
    if (mCount < kQueueCapacity)
        mQueue[mCount++] = event;
    else
        mQueue[kQueueCapacity - 1] = event;
}

void InputManager::PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    UIEvent event;
    event.code = code;
    event.id = id;
    event.value = value;
    event.value2 = value2;
    event.data = data;
    PushEvent(event);
}

UIEvent InputManager::PopEvent()
{
    if (mCount == 0)
        return UIEvent{};
    UIEvent event = mQueue[0];
    for (int32_t i = 1; i < mCount; ++i)
        mQueue[i - 1] = mQueue[i];
    --mCount;
    return event;
}

void InputManager::PumpMessages()
{
    PlatformEvent event;
    while (PlatformPollEvent(event)) {
        if (event.kind == PlatformEventKind::Quit)
            PostEvent(kEventQuit, 0, 0, 0, 0);
    }
}
