#pragma once
// The control commands the detail window's pages send.

#include <cstdint>

enum : int32_t {
    kCommandFrame = 108,           // image control: the frame shown
    kCommandSetHelp = 110,
    kCommandSelectionCallback = 121,
    kCommandDrawCallback = 122,    // image control's draw callback; a list's row draw callback
    kCommandUserValue = 124,
    kCommandRowCreate = 126,
    kCommandRowRemove = 127,
    kCommandSliderCallback = 132,
    kCommandClearList = 139,
    kCommandItemColour = 175,
    kCommandResetList = 176,
};
