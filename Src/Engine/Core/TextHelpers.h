#pragma once
// Routines on zero-terminated 8-bit strings that the engine uses instead of a string class. A routine
// that writes into a caller's buffer takes its size. "Ignoring case" folds the ASCII letters.

#include <cstdint>

// Frees the old heap string (the pointer becomes null); a non-null text is stored as a new heap copy.
void AssignText(char** target, const char* text);

// Copies at most n characters and always writes a zero at position n (the destination holds
// n + 1 bytes).
void CopyTextBounded(char* destination, const char* source, int32_t n);

// Appends at most n - current length characters and writes a zero at position n.
void AppendTextBounded(char* destination, const char* source, int32_t n);

// The first occurrence of the pattern (exact: 1, ignoring case: 0); null when the text is empty,
// shorter than the pattern, or holds no occurrence.
const char* FindSubstring(const char* text, const char* pattern, int32_t exact);

// Replaces the first occurrence of the pattern, found ignoring case (every occurrence with `all`;
// the search goes on after each replacement). The result is cut to bufferSize - 1 characters.
void ReplaceSubstring(char* buffer, int32_t bufferSize, const char* pattern, const char* replacement,
                      int32_t all);

// 1 for null or when every character is at most " " (control characters included).
int32_t IsBlankString(const char* text);
// 1 when the text holds only tab, line feed, carriage return and space (or nothing).
int32_t IsBlankText(const char* text);
// 1 for a non-empty text of "0" to "9" only; 0 for null.
int32_t IsAllDigits(const char* text);

// Removes trailing spaces (with `lineEnds`, trailing line feeds and carriage returns too), then
// leading spaces. Tabs stay.
void TrimText(char* buffer, int32_t lineEnds);
// Remove leading or trailing tab, line feed, carriage return and space characters.
void TrimLeft(char* buffer);
void TrimRight(char* buffer);

// Copies the name up to its first "." (whole when it has none), zero-terminated. The destination
// must hold the source.
void CopyWithoutExtension(const char* source, char* destination);
// Cuts the name at its last "." (a dot in the first position does not count).
void StripExtension(char* buffer);

// Sorts fixed-size records ascending by the text at `textOffset` inside each, ignoring case; stable.
void SortRecordsByText(void* records, int32_t count, int32_t recordSize, int32_t textOffset);

// Writes the 32-bit value count times; returns the value.
uint32_t FillWords(uint32_t* destination, uint32_t value, int32_t count);

// "a".."z" and the bytes 0xF0..0xFF minus 32; every other byte unchanged.
uint8_t ToUpperChar(uint8_t c);

// Compares ignoring case: 0 when equal, else the sign of the first difference.
int32_t CompareTextIgnoringCase(const char* a, const char* b);
