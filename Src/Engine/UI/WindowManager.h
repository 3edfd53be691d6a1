#pragma once
// The window manager: windows in layers, the capture window, modal loops and the help text.

#include "Engine/Shell/UIEvent.h"

#include <cstdint>

class WindowManager {
public:
    // Offers the event to the capture window, then the windows from the top layer down.
    // 0 consumed, 1 not consumed.
    int32_t SendEvent(UIEvent& event);
    // The windows' preview of an event before the application handles it; 1 passes it on.
    int32_t PreviewEvent(UIEvent& event);
    // True while no text field holds the keyboard.
    bool IsKeyboardFree() const;
    void Draw();
    void ShowInfoText(const char* text);
    // Builds an event and sends it through SendEvent at once.
    int32_t PostEvent(int32_t code, int32_t id, int32_t value, int32_t value2, intptr_t data);
    // Reloads every registered image bag (after a texture-memory override changed).
    void ReloadImageBags();
};

extern WindowManager* gptWindowManager;
