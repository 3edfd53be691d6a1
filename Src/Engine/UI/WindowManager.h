#pragma once
// The window manager: windows in layers, the capture window, modal loops and the help text.

#include "Engine/UI/UIEvent.h"

#include <cstdint>
#include <vector>

class ImageBag;
class Window;

class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Offers the event to the capture window, then the windows from the top layer down.
    // 0 consumed, 1 not consumed.
    int32_t SendEvent(UIEvent& event);
    // Builds an event and sends it through SendEvent at once.
    int32_t PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // The windows' preview of an event before the application handles it; 1 passes it on.
    int32_t PreviewEvent(UIEvent& event);
    // True while no text field holds the keyboard.
    bool IsKeyboardFree() const;
    void Draw();
    void ShowInfoText(const char* text);
    // The registry of the image bags that exist: each loads its texture again after a change of
    // display or of a texture-memory override.
    void RegisterImageBag(ImageBag* bag);
    void UnregisterImageBag(ImageBag* bag);
    int32_t ImageBagCount() const { return int32_t(mImageBags.size()); }
    void ReloadImageBags();

    // Inserts the window by its layer and shows it when `show` is set; the caller keeps owning it.
    void AddWindow(Window* window, int32_t show);
    // Unlinks the window; the caller then destroys it.
    void RemoveWindow(Window* window);
    bool HasWindow(const Window* window) const;
    int32_t WindowCount() const { return mWindowCount; }
    // The share 0..1 of the interface texture memory that image bags may use.
    void SetUiScale(float share) { mUiScale = share; }
    float GetUiScale() const { return mUiScale; }
    // Frames drawn so far.
    int32_t DrawCount() const { return mDrawCount; }
    // The status line's text for the time (0: it stays).
    void SetStatusText(const char* text, int32_t timeoutMs);
    const char* GetStatusText() const { return mStatusText; }
    // While the capture count is above 0, hot keys and window previews skip key events.
    void CaptureKeyboard() { ++mKeyboardCaptures; }
    void ReleaseKeyboard()
    {
        if (mKeyboardCaptures > 0)
            --mKeyboardCaptures;
    }
    int32_t GetKeyboardCaptures() const { return mKeyboardCaptures; }
    // The depth of the running modal loops.
    int32_t GetModalDepth() const { return modalDepth; }

    int32_t modalDepth = 0;

    // While set, Draw draws no windows (screenshots without the interface).
    uint8_t hideWindows = 0;

private:
    static constexpr int32_t kMaxWindows = 32;
    Window* mWindows[kMaxWindows] = {};
    int32_t mWindowCount = 0;
    float mUiScale = 0.95f;
    int32_t mDrawCount = 0;
    char mStatusText[256] = {};
    int32_t mKeyboardCaptures = 0;
    std::vector<ImageBag*> mImageBags;
};

extern WindowManager* gptWindowManager;

// Makes a window of the layout and adds it shown, unless `window` already holds one.
void OpenLayoutWindow(Window*& window, const char* layoutName);
// Takes the window out of the window manager and destroys it; the pointer becomes null.
void CloseLayoutWindow(Window*& window);
