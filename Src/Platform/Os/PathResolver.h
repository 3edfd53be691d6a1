#pragma once
// The one place that turns the program's file names into host paths.
//
// The program names files Windows-style: backslashes (or slashes), any letter case, relative to the
// game folder, which is the working directory. Each component is matched case-insensitively against
// what is on disk; a component that does not exist yet keeps the spelling it was given, so that a
// file can be created under it.

#include <string>

// Host path for a program file name. Leading ".\" and "." components are dropped, ".." climbs one
// level; a name that starts with "/" is an absolute host path (test folders), resolved the same way
// below the root. An empty name resolves to ".".
std::string OsResolvePath(const char* name);

// Creates every missing folder of a program folder name ("data\log"). Returns true when the folder
// exists afterwards.
bool OsCreateFolders(const char* name);
