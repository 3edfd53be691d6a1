#pragma once
// Starts another program, such as the desktop's opener for a web address, from a command line of
// the registry's form ("\"/usr/bin/xdg-open\" \"%1\""). The command line is split into an argument
// vector and run directly, never through a shell: the address or file name is one argument
// whatever characters it holds.

#include <cstdint>
#include <string>
#include <vector>

// Splits the command line at blanks outside double quotes (the quotes are dropped) and puts the
// argument in place of "%1" in every word; without a "%1" the argument becomes the last word.
// False for an empty command line or an unterminated quote.
bool OsSplitLaunchCommand(const char* commandLine, const char* argument, std::vector<std::string>& words);

// Starts the program of the command line with the argument, without waiting for it. Returns the
// process id, or -1 when the command line is empty or the program cannot be started. Finished
// programs are reaped on later calls.
int32_t OsLaunchCommand(const char* commandLine, const char* argument);
