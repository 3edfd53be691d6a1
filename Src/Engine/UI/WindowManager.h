#pragma once
// The window manager: windows in layers, the capture window, modal loops and the help text.

#include "Engine/Shell/UIEvent.h"

#include <cstdint>

class WindowManager {
public:
    // Offers the event to the capture window, then the windows from the top layer down.
    // 0 consumed, 1 not consumed.
    int32_t SendEvent(UIEvent& event);
    // Builds an event of these five words and sends it at once.
    int32_t PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // The windows' preview of an event before the application handles it; 1 passes it on.
    int32_t PreviewEvent(UIEvent& event);
    // True while no text field holds the keyboard.
    bool IsKeyboardFree() const;
    void Draw();
    void ShowInfoText(const char* text);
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

private:
    char mStatusText[256] = {};
    int32_t mKeyboardCaptures = 0;
};

extern WindowManager* gptWindowManager;
