#pragma once
// The control type of the layouts that the player interface makes: the map overview (type 4096).
// The interface fills the slot at start-up; while it is empty the layout reader makes a plain
// control of the common record, so that every layout still reads.

#include <cstdint>

class Control;

// Makes the control from its layout record (96 bytes); null when it cannot be made.
using LayoutControlMaker = Control* (*)(const uint8_t* record);
extern LayoutControlMaker gpfnMakeMapOverviewControl;
