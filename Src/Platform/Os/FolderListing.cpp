/*
 * Lists regular files with their sizes and host paths in a repeatable order. OsListFiles reads one
 * host folder. OsListProgramFolder merges the listings of the folders that OsResolveFolders
 * returns, earlier folders winning, and sorts the result again with the same comparison.
 */
#include "Platform/Os/Os.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_set>

namespace {

bool ListedBefore(const OsFolderEntry& a, const OsFolderEntry& b)
{
    const int folded = strcasecmp(a.name.c_str(), b.name.c_str());
    // Names equal but for case fall back to byte order, so "B.txt" comes before "b.txt".
    return folded != 0 ? folded < 0 : a.name < b.name;
}

} // namespace

std::vector<OsFolderEntry> OsListFiles(const std::string& hostFolder)
{
    std::vector<OsFolderEntry> entries;
    DIR* folder = opendir(hostFolder.c_str());
    if (!folder)
        return entries;
    while (dirent* e = readdir(folder)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        struct stat status;
        const std::string path = hostFolder + "/" + e->d_name;
        // stat follows symbolic links, so a link to a regular file is listed with its target's
        // size, and a dangling link is skipped.
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        entries.push_back({e->d_name, int64_t(status.st_size), path});
    }
    closedir(folder);
    std::sort(entries.begin(), entries.end(), ListedBefore);
    return entries;
}

std::vector<OsFolderEntry> OsListProgramFolder(const char* name)
{
    std::vector<OsFolderEntry> entries;
    std::unordered_set<std::string> earlierFolders; // names folded to lower case
    for (const std::string& folder : OsResolveFolders(name)) {
        std::vector<std::string> thisFolder;
        for (OsFolderEntry& entry : OsListFiles(folder)) {
            std::string folded = entry.name;
            for (char& c : folded)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            if (earlierFolders.count(folded))
                continue;
            thisFolder.push_back(std::move(folded));
            entries.push_back(std::move(entry));
        }
        // Names join the set only after the whole folder is read, so "A.txt" and "a.txt" in one
        // folder both stay, while either hides an "a.txt" of a later folder.
        earlierFolders.insert(thisFolder.begin(), thisFolder.end());
    }
    std::stable_sort(entries.begin(), entries.end(), ListedBefore);
    return entries;
}
