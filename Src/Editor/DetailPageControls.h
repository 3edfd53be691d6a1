#pragma once
// The control commands the detail window's pages and the event editors send.

#include <cstdint>

enum : int32_t {
    kCommandSetState = 101,        // sets state bits of the control
    kCommandSelectIndex = 102,     // list: selects the row of the index
    kCommandFrame = 108,           // image control: the frame shown
    kCommandSetGroup = 109,        // sets state bits of every control of the group
    kCommandSetHelp = 110,
    kCommandFont = 120,
    kCommandSelectionCallback = 121,
    kCommandDrawCallback = 122,    // image control's draw callback; a list's row draw callback
    kCommandUserValue = 124,
    kCommandRowCreate = 126,
    kCommandRowRemove = 127,
    kCommandSliderCallback = 132,
    kCommandClearGroup = 134,      // clears state bits of every control of the group
    kCommandClearState = 135,      // clears state bits of the control
    kCommandClearList = 139,
    kCommandItemColour = 175,
    kCommandResetList = 176,
    kCommandInsertCallback = 185,  // edit field: the callback that gives the text to insert
};
