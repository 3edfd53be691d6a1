#pragma once
// The system mouse used while the engine draws the cursor in full screen: held exclusively by the
// main window (the window system's relative pointer) and polled once per presented frame for
// relative motion, wheel and buttons, which become input events.

#include <cstdint>

class MouseDevice {
public:
    // For the main window: not acquired, pointer in the middle.
    MouseDevice();

    // Takes the mouse exclusively; the pointer starts where the input manager has it.
    void Acquire();
    // Gives the mouse back and puts the system pointer where this one was.
    void Unacquire();
    int32_t IsAcquired() const { return mAcquired; }
    // Once per presented frame while acquired: motion, wheel and buttons into input events.
    void Poll();
    // Its own pointer while acquired, else the input manager's.
    void GetPosition(float& x, float& y) const;
    // The motion totals while acquired, else the input manager's pointer and wheel total.
    void GetPositionAndWheel(float& x, float& y, float* z) const;
    int32_t IsLeftButtonDown() const;
    int32_t IsMiddleButtonDown() const;
    int32_t IsRightButtonDown() const;
    // Gives the device back to the system.
    void Release();

private:
    uint8_t mAcquired;
    float mX;
    float mY;
    float mTotalX;
    float mTotalY;
    float mTotalZ;
    int32_t mButtons; // left 1, middle 2, right 4 (as last polled)
};
