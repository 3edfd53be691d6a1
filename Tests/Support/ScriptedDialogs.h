#pragma once
// What the scripted program paths (Support/ScriptedPlay.h) ask of the running game beyond its
// clicks and dialogs: the cash display noted in the log (read back with
// `NotedValue`), and the founding of a company.

#include <cstdint>
#include <string>

// Notes "<what> [<cash display's caption>]".
void NoteCash(const char* what);
// Steps 4 to 6 of a path in the first sample scenario: without a company yet, the own-company
// button, its question and the start-company dialog, each answered with OK; each failure is noted
// ("a company at the start", "no own-company button", "no question", "no start dialog").
void DriveCompanyFounding();
