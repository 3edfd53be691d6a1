// Stand-in for the window manager: it lists the windows added to it but draws nothing and offers
// them no events, so every event passes through; the status line only keeps its text. It keeps
// the registry of image bags. The UI framework replaces it.
#include "Engine/UI/WindowManager.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/Window.h"

WindowManager* gptWindowManager = nullptr;

WindowManager::WindowManager() = default;

WindowManager::~WindowManager()
{
    if (gptWindowManager == this)
        gptWindowManager = nullptr;
}

int32_t WindowManager::SendEvent(UIEvent&)
{
    return 1;
}

int32_t WindowManager::PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data)
{
    UIEvent event = UIEvent::Make(code, id, value, value2, data);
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

void WindowManager::Draw()
{
    if (hideWindows)
        return;
    ++mDrawCount;
}

void WindowManager::ShowInfoText(const char*) {}

void WindowManager::RegisterImageBag(ImageBag* bag)
{
    if (bag)
        mImageBags.push_back(bag);
}

void WindowManager::UnregisterImageBag(ImageBag* bag)
{
    for (auto it = mImageBags.begin(); it != mImageBags.end(); ++it) {
        if (*it == bag) {
            mImageBags.erase(it);
            return;
        }
    }
}

void WindowManager::ReloadImageBags()
{
    for (ImageBag* bag : mImageBags)
        bag->Reload();
}

void WindowManager::AddWindow(Window* window, int32_t)
{
    if (!window || HasWindow(window) || mWindowCount == kMaxWindows)
        return;
    mWindows[mWindowCount++] = window;
}

void WindowManager::RemoveWindow(Window* window)
{
    for (int32_t i = 0; i < mWindowCount; ++i) {
        if (mWindows[i] == window) {
            for (int32_t j = i + 1; j < mWindowCount; ++j)
                mWindows[j - 1] = mWindows[j];
            mWindows[--mWindowCount] = nullptr;
            return;
        }
    }
}

bool WindowManager::HasWindow(const Window* window) const
{
    for (int32_t i = 0; i < mWindowCount; ++i) {
        if (mWindows[i] == window)
            return true;
    }
    return false;
}

void WindowManager::SetStatusText(const char* text, int32_t)
{
    CopyTextBounded(mStatusText, text, int32_t(sizeof mStatusText) - 1);
}

void OpenLayoutWindow(Window*& window, const char* layoutName)
{
    if (window)
        return;
    window = CreateObject<Window>(layoutName);
    if (window && gptWindowManager)
        gptWindowManager->AddWindow(window, 1);
}

void CloseLayoutWindow(Window*& window)
{
    if (!window)
        return;
    if (gptWindowManager)
        gptWindowManager->RemoveWindow(window);
    DestroyObject(window);
}
