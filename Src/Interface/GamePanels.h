#pragma once
// The panels the game window opens for its modes, and the windows its buttons open that have no
// mode: the start-company dialog.

#include <cstdint>

class Window;

// The panel window of the mode for the record or page (null for modes 0, 3, 24, 25 and on an
// allocation failure); the caller adds it to the window manager and owns it.
Window* CreateModePanel(int32_t mode, int32_t argument);
// Asks for the name of a new company and founds it for the local player.
void OpenStartCompanyDialog();
