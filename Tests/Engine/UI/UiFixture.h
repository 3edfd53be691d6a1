#pragma once
// The window manager and the input queue for the interface tests, windows made of small layouts,
// and a window that records what reaches its own handler.

#include "Engine/Core/Memory.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Support/WindowLayoutWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A window whose handler notes every event code it sees (and passes them on, or consumes the codes
// it is told to).
class RecordingWindow : public Window {
public:
    int32_t HandleEvent(UIEvent& event) override
    {
        seen.push_back(event.code);
        seenEvents.push_back(event);
        for (int32_t code : consume) {
            if (event.code == code)
                return 0;
        }
        if (closeOn != 0 && event.code == closeOn) {
            event.code = kEventCloseModal;
            event.id = closeId;
            return 1;
        }
        return 1;
    }
    int32_t PreviewEvent(UIEvent& event) override
    {
        previewed.push_back(event.code);
        return 1;
    }
    bool Saw(int32_t code) const
    {
        for (int32_t c : seen) {
            if (c == code)
                return true;
        }
        return false;
    }
    std::vector<int32_t> seen;
    std::vector<UIEvent> seenEvents;
    std::vector<int32_t> previewed;
    std::vector<int32_t> consume;
    int32_t closeOn = 0;
    int32_t closeId = 0;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gptInputManager = CreateObject<InputManager>();
        gptWindowManager = CreateObject<WindowManager>();
    }
    void TearDown() override
    {
        for (Window*& window : windows) {
            gptWindowManager->RemoveWindow(window);
            DestroyObject(window);
        }
        DestroyObject(gptWindowManager);
        DestroyObject(gptInputManager);
    }
    // A recording window of the layout, read from its bytes at (x, y) with that layer, not added.
    RecordingWindow& Make(const WindowLayoutFile& layout, int32_t layer = 10, float x = 0.0f, float y = 0.0f)
    {
        auto* window = CreateObject<RecordingWindow>();
        const std::vector<uint8_t> bytes = layout.Bytes();
        EXPECT_TRUE(window->ReadLayout(bytes.data(), int32_t(bytes.size()), x, y, "Test.win"));
        window->header.layer = layer;
        windows.push_back(window);
        return *window;
    }
    // The same, added shown.
    RecordingWindow& Add(const WindowLayoutFile& layout, int32_t layer = 10, float x = 0.0f, float y = 0.0f)
    {
        RecordingWindow& window = Make(layout, layer, x, y);
        gptWindowManager->AddWindow(&window, 1);
        return window;
    }
    static UIEvent Pointer(int32_t code, float x, float y)
    {
        UIEvent event = UIEvent::Make(code, 0, 0, 0, 0);
        event.pointerX = x;
        event.pointerY = y;
        return event;
    }
    std::vector<Window*> windows;
};
