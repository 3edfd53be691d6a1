#pragma once
// The system mouse used while the engine draws the cursor in full screen: relative motion, wheel
// and buttons, polled once per presented frame.

class MouseDevice {
public:
    // Gives the device back to the system.
    void Release();
};
