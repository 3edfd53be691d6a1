#pragma once
// Choosing one file of a folder of the game folder in the message dialog's list: the developer's
// model files and the setup's grayscale height maps.

#include <string>
#include <vector>

// The names of the files of the folder that end in the extension (case ignored), sorted by name
// ignoring case.
std::vector<std::string> ListFolderFiles(const char* folder, const char* extension);
// Lets the player pick one of those files in a list under the question; "<folder>\<name>" of the
// chosen file, or an empty text when the folder has none or none was chosen.
std::string ChooseFolderFile(const char* folder, const char* extension, const char* question);
