#pragma once
// The reference counts of the extra drawing the map overlay asks of the renderer: each switch of
// the overlay steps one up or down by one, so that they return to where they were when the overlay
// goes. No renderer pass reads them yet, so the steps go to the one listener installed here (tests
// record them); without one they go nowhere.

#include <cstdint>

enum class OverlayDrawCount : int32_t {
    kCargoViewA,     // one each while overlay mode 3 (the cargo view) is shown
    kCargoViewB,
    kOverlayTexture, // one while a mode whose table flag is set (modes 2 to 5) is shown
    kFarGridC,       // one each while the price grid is shown and the camera is far
    kFarGridD,
};

class OverlayDrawCountListener {
public:
    virtual ~OverlayDrawCountListener() = default;
    virtual void Step(OverlayDrawCount count, int32_t step) = 0;
};

// The listener, or null.
extern OverlayDrawCountListener* gpOverlayDrawCountListener;
