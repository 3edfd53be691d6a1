#include "Platform/Os/Os.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

namespace {

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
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

// The program's name split into components, with "." dropped and ".." taking the previous
// component back (kept at the front of a relative name, dropped at the root of an absolute one).
std::vector<std::string_view> CleanComponents(std::string_view text, bool absolute)
{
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
    return parts;
}

std::string Join(const std::string& path, std::string_view part)
{
    std::string joined = path;
    if (!joined.empty() && joined.back() != '/')
        joined += '/';
    joined += part;
    return joined;
}

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The other spellings of `component` in `dir` that match it ignoring case, in byte order.
std::vector<std::string> OtherSpellings(const std::string& dir, std::string_view component)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return names;
    while (dirent* e = readdir(d)) {
        std::string_view name(e->d_name);
        if (name.size() == component.size() && name != component &&
            strncasecmp(name.data(), component.data(), name.size()) == 0)
            names.emplace_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Walks every host path the components match, the given spelling first, then the others in byte
// order, depth first; `found` is called with each whole path that exists and stops the walk by
// returning true. A case-sensitive disk can hold "Data/2D" and "data/2D", which the program sees
// as one folder, so a name is looked for under each of them.
template <typename Found>
bool WalkSpellings(const std::string& path, const std::vector<std::string_view>& parts, size_t index,
                   const Found& found)
{
    if (index == parts.size())
        return Exists(path) && found(path);
    const std::string_view part = parts[index];
    const std::string exact = Join(path, part);
    if (part == "..")
        return WalkSpellings(exact, parts, index + 1, found);
    if (Exists(exact) && WalkSpellings(exact, parts, index + 1, found))
        return true;
    for (const std::string& other : OtherSpellings(path, part)) {
        if (WalkSpellings(Join(path, other), parts, index + 1, found))
            return true;
    }
    return false;
}

} // namespace

std::string OsResolvePath(const char* name)
{
    if (!name || !*name)
        return ".";
    std::string_view text(name);
    const bool absolute = text.front() == '/';
    const std::vector<std::string_view> parts = CleanComponents(text, absolute);
    const std::string root = absolute ? "/" : "";
    if (parts.empty())
        return absolute ? "/" : ".";

    // A file that exists under some spelling of its folders is that file.
    std::string existing;
    if (WalkSpellings(root, parts, 0, [&](const std::string& path) {
            existing = path;
            return true;
        }))
        return existing;

    // Otherwise the deepest folder of the name that exists under some spelling is followed and the
    // rest keeps the spelling it was given, so that the file can be made there: where the folder
    // was found, as OsCreateFolders finds it.
    for (size_t depth = parts.size() - 1; depth > 0; --depth) {
        const std::vector<std::string_view> folder(parts.begin(), parts.begin() + ptrdiff_t(depth));
        std::string found;
        if (WalkSpellings(root, folder, 0, [&](const std::string& path) {
                if (!IsFolder(path))
                    return false;
                found = path;
                return true;
            })) {
            for (size_t i = depth; i < parts.size(); ++i)
                found = Join(found, parts[i]);
            return found;
        }
    }
    std::string path = root;
    for (std::string_view part : parts)
        path = Join(path, part);
    return path.empty() ? "." : path;
}

std::vector<std::string> OsResolveFolders(const char* name)
{
    std::vector<std::string> folders;
    std::string_view text(name ? name : "");
    const bool absolute = !text.empty() && text.front() == '/';
    const std::vector<std::string_view> parts = CleanComponents(text, absolute);
    if (parts.empty()) {
        folders.push_back(absolute ? "/" : ".");
        return folders;
    }
    WalkSpellings(absolute ? "/" : "", parts, 0, [&](const std::string& path) {
        if (IsFolder(path))
            folders.push_back(path);
        return false;
    });
    return folders;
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
        // Another process may make the same folder between the look and the make.
        if (mkdir(host.c_str(), 0755) != 0 && !(errno == EEXIST && IsFolder(host)))
            return false;
    }
    return true;
}
