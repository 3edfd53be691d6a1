#include "Platform/Os/Os.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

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
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        entries.push_back({e->d_name, int64_t(status.st_size)});
    }
    closedir(folder);
    std::sort(entries.begin(), entries.end(), [](const OsFolderEntry& a, const OsFolderEntry& b) {
        const int folded = strcasecmp(a.name.c_str(), b.name.c_str());
        return folded != 0 ? folded < 0 : a.name < b.name;
    });
    return entries;
}
