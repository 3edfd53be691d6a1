#pragma once
// The host's clipboard text (UTF-8), through SDL2. It needs SDL's video subsystem, which the main
// window starts; without it both calls fail.

#include <cstdint>

bool OsSetClipboardText(const char* utf8);

// Copies at most capacity - 1 bytes of the clipboard text and zero-terminates. False when the
// clipboard holds no text.
bool OsGetClipboardText(char* utf8, int32_t capacity);
