#pragma once
// A window of the interface: made from its layout file, owning its controls.

#include <cstdint>

class Control;

class Window {
public:
    explicit Window(const char* layoutName);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const char* GetLayoutName() const { return mLayoutName; }
    // Attaches the control; the window owns it from then on.
    void AddControl(Control* control);
    Control* FindControl(int32_t id) const;

private:
    static constexpr int32_t kMaxControls = 16;
    char mLayoutName[64];
    Control* mControls[kMaxControls] = {};
    int32_t mControlCount = 0;
};
