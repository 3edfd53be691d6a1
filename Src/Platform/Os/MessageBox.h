#pragma once
// A message box without owner window. Without a display (no X11 or Wayland, or SDL's offscreen or
// dummy video driver) the caption and text go to standard error instead, so that headless runs
// never wait for a click.

enum class OsMessageIcon { Information, Warning, Stop };

void OsMessageBox(const char* caption, const char* text, OsMessageIcon icon);

// True when a message box can be shown on a display.
bool OsHasDisplay();
