#pragma once
// Switches the debug log on in the current game folder for one test and reads back what was
// logged; the log is switched off again at the end.

#include <string>

class DebugLogCapture {
public:
    DebugLogCapture();
    ~DebugLogCapture();
    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    // The log's text so far.
    std::string Text() const;
};
