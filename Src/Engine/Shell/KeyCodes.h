#pragma once
// The virtual-key codes the input manager delivers in a key event's value and answers key-state
// questions by (the window layer's numbering): those the controls and windows read by name.

#include <cstdint>

enum VirtualKey : int32_t {
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyEnter = 13,
    kKeyEscape = 27,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKeyC = 67,
    kKeyV = 86,
};
