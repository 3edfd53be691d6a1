#pragma once
// The clipboard, with the program's 8-bit texts in the ANSI code page.

#include <cstdint>

// Puts the text on the clipboard; 1 on success.
int32_t CopyTextToClipboard(const char* text);

// Copies the clipboard's text, at most n - 2 characters, zero-terminated (position n - 1 is zero
// too); 1 on success, 0 when there is no text (the destination then holds the empty text).
int32_t PasteTextFromClipboard(char* destination, int32_t n);
