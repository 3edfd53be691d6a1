#pragma once
// The window manager: every open window of the interface in an order of layers, the routing of
// events through them, modal loops inside the main loop, the drawing of the windows once a frame,
// and the interface's small shared state: the hovered, pressed and capture controls, the pool of
// control ids handed out at run time, the info, status and help texts, the registry of the image
// bags, the interface scale, the keyboard capture and the modal depth. It does not own the
// windows: whoever made a window adds, removes and frees it.

#include "Engine/Core/Memory.h"
#include "Engine/UI/UIEvent.h"

#include <cstdint>
#include <vector>

class Control;
class Font;
class ImageBag;
class Window;

class WindowManager {
public:
    static constexpr int32_t kFirstPoolId = 60000;
    static constexpr int32_t kPoolSize = 1000;

    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Shows the window first when makeVisible is set, then links it in above every window of its
    // layer or lower.
    void AddWindow(Window* window, int32_t makeVisible);
    // Removes the window's own controls and unlinks it; the window stays with its owner.
    void RemoveWindow(Window* window);
    bool HasWindow(const Window* window) const;
    int32_t WindowCount() const;
    Window* GetTopWindow() const { return mTop; }
    Window* GetBottomWindow() const { return mBottom; }
    // The first control of that id, from the top window down.
    Control* FindControl(int32_t id) const;

    // The capture control, then the windows from the top down; a handler that changes the event
    // and passes it on restarts the walk with the changed event. A left press is followed by its
    // copy as 183. 0 consumed, else the last handler's result.
    int32_t SendEvent(UIEvent& event);
    int32_t PostEvent(int32_t code, int32_t id, intptr_t value, int32_t value2, intptr_t data);
    // The windows' previews from the top down; 0 at the first that consumes.
    int32_t PreviewEvent(UIEvent& event);
    // Runs the window modally (at the layer) until an event 201 ends it (its id is the result), a
    // quit (0, the quit is queued again) or the time-out (0; a key or press cancels it).
    int32_t RunModal(Window* window, int32_t modalFlag, int32_t timeOutMs, int32_t layer, int32_t focusId);

    // The lowest free id of the pool (60000..60999) for the owner; 0 when all are used.
    int32_t AllocControlId(int32_t ownerTag);
    // Frees an id of the pool; an id outside it is refused (false).
    bool FreeControlId(int32_t id);
    void FreeControlIds(int32_t ownerTag);

    void SetStatusText(const char* text, int32_t timeOutMs);
    const char* GetStatusText() const { return mStatusText ? mStatusText : ""; }
    void ShowInfoText(const char* text);
    const char* GetInfoText() const { return mInfoText ? mInfoText : ""; }
    // The font of the info line (font 3), taken when first asked; null without a pack system.
    Font* GetInfoFont();
    // 1 when the text was taken, 0 when refused or only refreshed.
    int32_t SetHelpText(const char* text, int32_t priority, int32_t sticky);
    const char* GetHelpText() const { return mHelpText ? mHelpText : ""; }
    int32_t GetHelpPriority() const { return mHelpPriority; }
    int32_t GetHelpExpiry() const { return mHelpExpiry; }

    // While the capture count is above 0, hot keys and window previews skip key events.
    void CaptureKeyboard() { ++mKeyboardCaptures; }
    void ReleaseKeyboard()
    {
        if (mKeyboardCaptures > 0)
            --mKeyboardCaptures;
    }
    bool IsKeyboardFree() const { return mKeyboardCaptures == 0; }
    int32_t GetKeyboardCaptures() const { return mKeyboardCaptures; }
    // The depth of the running modal loops.
    int32_t GetModalDepth() const { return modalDepth; }

    // The factor image bags read when they choose their texture size.
    void SetUiScale(float scale) { mUiScale = scale; }
    float GetUiScale() const { return mUiScale; }
    // The registry of the image bags that exist: each loads its texture again after a change of
    // display or of a texture-memory override.
    void RegisterImageBag(ImageBag* bag);
    void UnregisterImageBag(ImageBag* bag);
    int32_t ImageBagCount() const { return int32_t(mImageBags.size()); }
    void ReloadImageBags();

    // Once a frame: the windows from the bottom up, then the info and status texts.
    void Draw();
    // Frames drawn so far.
    int32_t DrawCount() const { return mDrawCount; }

    int32_t modalDepth = 0;
    // While set, Draw draws nothing (screenshots without the interface).
    uint8_t hideWindows = 0;
    Control* hoveredControl = nullptr;
    Control* pressedControl = nullptr;
    Control* captureControl = nullptr;
    // Control type codes whose controls draw outlines of their rectangles.
    uint32_t debugOutlineMask = 0;

private:
    void Unlink(Window* window);

    Window* mTop = nullptr;
    Window* mBottom = nullptr;
    int32_t mInfoExpiry = 0;
    Font* mInfoFont = nullptr;
    char* mInfoText = nullptr;
    char* mStatusText = nullptr;
    Font* mStatusFont = nullptr;
    int32_t mStatusExpiry = 0;
    uint8_t mPoolUsed[kPoolSize] = {};
    uint16_t mPoolOwner[kPoolSize] = {};
    char* mHelpText = nullptr;
    int32_t mHelpPriority = 0;
    int32_t mHelpExpiry = 0;
    int32_t mHelpHeld = 0;
    float mUiScale = 0.25f;
    int32_t mKeyboardCaptures = 0;
    int32_t mSettingStatus = 0;
    int32_t mSettingInfo = 0;
    int32_t mDrawCount = 0;
    std::vector<ImageBag*> mImageBags;
};

extern WindowManager* gptWindowManager;

// A window its owner keeps by one pointer: made and added (shown) when there is none yet; removed
// and destroyed, with the pointer cleared, when there is one. The window's type must be complete.
template <typename T>
void OpenOwnedWindow(T*& window)
{
    if (window)
        return;
    window = CreateObject<T>();
    if (window && gptWindowManager)
        gptWindowManager->AddWindow(window, 1);
}

template <typename T>
void CloseOwnedWindow(T*& window)
{
    if (!window)
        return;
    if (gptWindowManager)
        gptWindowManager->RemoveWindow(window);
    DestroyObject(window);
}
