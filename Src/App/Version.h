#pragma once
// The program's version and the developer overlay's system report.

// major + minor * 0.01, read once and cached.
float GetProgramVersion();
// The version as shown to the user (text 3924, or 4005 when the language file has it), composed once.
const char* GetVersionText();
// Recomposed on every call from texts 753, 754 and 755.
const char* GetSystemReportText();
