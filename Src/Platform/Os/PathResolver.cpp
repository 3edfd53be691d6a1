#include "Platform/Os/Os.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Among the entries of `dir`, the one whose name equals `component` ignoring case. When several do
// (a case-sensitive file system can hold "a" and "A"), the smallest by byte order wins, so the
// answer never depends on the order the directory lists them in.
bool FindCaseInsensitive(const std::string& dir, std::string_view component, std::string& found)
{
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        std::string_view name(e->d_name);
        if (name.size() != component.size())
            continue;
        if (strncasecmp(name.data(), component.data(), name.size()) != 0)
            continue;
        if (!any || name < std::string_view(found)) {
            found.assign(name);
            any = true;
        }
    }
    closedir(d);
    return any;
}

std::vector<std::string_view> SplitComponents(std::string_view name)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            if (i > start)
                parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

std::string OsResolvePath(const char* name)
{
    if (!name || !*name)
        return ".";
    std::string_view text(name);
    const bool absolute = text.front() == '/';

    // Lexical clean-up first: "." dropped, ".." takes the previous component back.
    std::vector<std::string_view> parts;
    for (std::string_view part : SplitComponents(text)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
            continue;
        }
        parts.push_back(part);
    }

    std::string path = absolute ? "/" : "";
    bool matching = true; // once a component is missing, the rest cannot exist either
    for (std::string_view part : parts) {
        std::string candidate = path;
        if (!candidate.empty() && candidate.back() != '/')
            candidate += '/';
        std::string exact = candidate + std::string(part);
        if (matching && part != ".." && !Exists(exact)) {
            std::string found;
            if (FindCaseInsensitive(path, part, found)) {
                path = candidate + found;
                continue;
            }
            matching = false;
        }
        path = exact;
    }
    return path.empty() ? "." : path;
}

bool OsCreateFolders(const char* name)
{
    std::string_view text(name ? name : "");
    const bool absolute = !text.empty() && text.front() == '/';
    std::string prefix = absolute ? "/" : "";
    for (std::string_view part : SplitComponents(text)) {
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        prefix += part;
        std::string host = OsResolvePath(prefix.c_str());
        struct stat st;
        if (stat(host.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        if (mkdir(host.c_str(), 0755) != 0)
            return false;
    }
    return true;
}
