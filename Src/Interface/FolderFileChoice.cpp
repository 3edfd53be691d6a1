/*
 * Lists a program folder's files by extension and lets the player pick one in a message dialog.
 * ChooseFolderFile shows the names in the order ListFolderFiles gives them, so the dialog's index
 * leads straight back to a name.
 */
#include "Interface/FolderFileChoice.h"

#include "Engine/UI/MessageDialog.h"
#include "Platform/Os/Os.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

std::vector<std::string> ListFolderFiles(const char* folder, const char* extension)
{
    std::vector<std::string> names;
    const size_t length = std::strlen(extension);
    for (const OsFolderEntry& entry : OsListProgramFolder(folder)) {
        const std::string& name = entry.name;
        // The length test keeps the tail's start inside the name: "hill.bmp" with ".bmp" compares
        // from 8 - 4 = 4.
        if (name.size() >= length && strcasecmp(name.c_str() + name.size() - length, extension) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

std::string ChooseFolderFile(const char* folder, const char* extension, const char* question)
{
    const std::vector<std::string> names = ListFolderFiles(folder, extension);
    if (names.empty())
        return "";
    // Holds pointers into names, which must stay unchanged until the dialog has closed.
    std::vector<const char*> items;
    for (const std::string& name : names)
        items.push_back(name.c_str());
    int32_t chosen = -1;
    MessageDialogRequest request;
    request.text = question;
    request.kind = 2;
    request.itemCount = int32_t(items.size());
    request.items = items.data();
    request.resultIndex = &chosen;
    // An index still at -1 or out of range counts as no choice, even after the first button.
    if (ShowMessageDialog(request) != kDialogButtonFirst || chosen < 0 || chosen >= int32_t(names.size()))
        return "";
    return std::string(folder) + "\\" + names[size_t(chosen)];
}
