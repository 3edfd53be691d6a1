#pragma once
// What the scripted program paths (Support/ScriptedPlay.h) ask of the running game: the open
// message dialog of a text, clicks at a pixel or on a control of any window, the cash display
// noted in the log and read back from it afterwards, and a failure that ends the script.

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
