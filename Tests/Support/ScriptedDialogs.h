#pragma once
// What the scripted program paths (Support/ScriptedPlay.h) ask of the running game: the open
// message dialog of a text, clicks at a pixel or on a control of any window, the cash display
// noted in the log and read back from it afterwards, a failure that ends the script, and the
// founding of a company.

#include <cstdint>
#include <string>

class MessageDialog;
class Window;

// The open message dialog that shows the text, or null; all open dialogs' texts, for the log.
MessageDialog* DialogShowing(int32_t text);
std::string OpenDialogs();
// A left click at the frame pixel, and at the centre of a visible control of the window.
void ClickAt(int32_t px, int32_t py);
bool Click(Window* window, int32_t id);
// Notes "<what> [<cash display's caption>]"; the caption noted so, read from the log.
void NoteCash(const char* what);
std::string Noted(const std::string& log, const std::string& what);
// Notes what went wrong and ends the script.
void Fail(const char* what);
// Steps 4 to 6 of a path in the first sample scenario: without a company yet, the own-company
// button, its question and the start-company dialog, each answered with OK; each failure is noted
// ("a company at the start", "no own-company button", "no question", "no start dialog").
void DriveCompanyFounding();
