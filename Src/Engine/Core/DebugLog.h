#pragma once
// The debug log: text entries in ".\data\log\<name>", written only while logging is switched on.
// The file is opened and closed for every entry, so it survives a crash up to the last entry. Entries
// are written as a Windows text-mode file would hold them: each newline as CR LF.

#include <cstdint>

constexpr int32_t kLogNoValue = -1234;

void SetLoggingEnabled(int32_t enabled);
int32_t IsLoggingEnabled();

// Copies at most 100 characters of the name and re-arms StartLogFile for it.
void SetLogFileName(const char* name);
const char* GetLogFileName();

// Once per name: creates or empties the file ("kvx_debug.txt" when no name is set) and writes the
// header of 18 minus signs, a newline and one zero byte.
void StartLogFile();

// Appends a newline, the text and each value other than -1234 as "% 12d". Never creates the file:
// before StartLogFile has made it, the entry is dropped.
void LogLine(const char* text, int32_t v1 = kLogNoValue, int32_t v2 = kLogNoValue,
             int32_t v3 = kLogNoValue, int32_t v4 = kLogNoValue, int32_t v5 = kLogNoValue,
             int32_t v6 = kLogNoValue, int32_t v7 = kLogNoValue, int32_t v8 = kLogNoValue,
             int32_t v9 = kLogNoValue);
