#pragma once
// The debugger output channel: on Linux, standard error.

void OsDebugOutput(const char* text);
