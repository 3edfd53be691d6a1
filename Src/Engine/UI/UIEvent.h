#pragma once
// The record of input events and of window and control messages alike: twelve words, copied by
// value. On 64-bit the value word, the data word and the producing control are native-width, as
// control commands carry texts and callbacks in them; an event never leaves the process. Two
// events are equal when every field is equal.

#include <cstdint>

class Control;

struct UIEvent {
    int32_t code = 0;      // UIEventCode
    int32_t id = 0;        // control id of a control message
    intptr_t value = 0;    // virtual key, command id, wheel steps, screen number, panel mode, or a pointer
    int32_t value2 = 0;    // character of a key event
    intptr_t data = 0;     // a number or a pointer
    int32_t spare = 0;
    float geometryX = 0;   // x or width of geometry messages
    float geometryY = 0;   // y or height
    uint32_t flags = 0;    // modifier and button flags at the time of the event
    float pointerX = 0;    // 0..1 of the screen width
    float pointerY = 0;    // 0..1 of the screen height
    Control* control = nullptr; // the producing control (filled by the window manager)

    friend bool operator==(const UIEvent&, const UIEvent&) = default;

    // A zeroed event with the five words that posted and sent events carry.
    static UIEvent Make(int32_t code, int32_t id, intptr_t value, int32_t value2, intptr_t data)
    {
        UIEvent event;
        event.code = code;
        event.id = id;
        event.value = value;
        event.value2 = value2;
        event.data = data;
        return event;
    }
};

// The control a press (202) or click (203) came from: the id the control claimed it with, else (an
// event posted by code) the id in the value. A check box's press carries its new state in the value.
inline int32_t SourceControlId(const UIEvent& event)
{
    return event.id ? event.id : int32_t(event.value);
}

// Modifier and button flags.
enum : uint32_t {
    kFlagRightShift = 0x1,
    kFlagLeftShift = 0x2,
    kFlagCtrl = 0x4,
    kFlagAlt = 0x20,
    kFlagLeftButton = 0x400,
    kFlagRightButton = 0x800,
    kFlagMiddleButton = 0x2000,
};

// What an event handler returns. A handler that passes on an event it changed (a press it turned
// into kEventControlPressed) makes the window manager offer the changed event again; any other
// value passes the event on unchanged.
enum EventResult : int32_t {
    kEventConsumed = 0, // the event goes no further
    kEventPassOn = 1,   // the next handler sees it
};

// Event codes: the input of the application shell, the broadcasts of the window manager, the
// results of the controls and the messages of the application and the game window. The commands
// of the controls are in ControlCommands.h.
enum UIEventCode : int32_t {
    kEventIdle = 0,
    kEventMenuCommand = 1,
    kEventPointerMoved = 2,
    kEventKeyDown = 3,
    kEventKeyUp = 4,
    kEventWheel = 5,
    kEventLeftDown = 6,
    kEventLeftUp = 7,
    kEventRightDown = 8,
    kEventRightUp = 9,
    kEventMiddleDown = 10,
    kEventMiddleUp = 11,
    kEventLeftDoubleClick = 30,
    kEventRightDoubleClick = 32,
    kEventMiddleDoubleClick = 34,
    kEventDisplayOpened = 172,
    kEventHelpTextChanged = 174,
    kEventPressHappened = 183,
    kEventCloseModal = 201,
    kEventControlPressed = 202,
    kEventControlClicked = 203,
    kEventListSelectionChanged = 206,
    kEventLeftDoubleClicked = 207,
    kEventRightDoubleClicked = 208,
    kEventMiddleDoubleClicked = 209,
    kEventSwitchScreen = 204,
    kEventQuit = 205,
    kEventOpenGamePanel = 1000,
    kEventRefreshPanel = 1002, // the game window's open panel shows the mode's argument (value) anew
};
