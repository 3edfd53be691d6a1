#pragma once
// The memory tracker's report at the end of the program: "Memory Leaked = %1\n" with the bytes
// still allocated, to the debugger output and the debug log.

// Writes the report now.
void ReportMemoryLeaks();
// Writes the report when tracking was on, and switches tracking off.
void ShutdownLeakTracking();
