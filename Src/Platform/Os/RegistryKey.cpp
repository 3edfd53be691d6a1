#include "Platform/Os/Os.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

char gValueBuffer[RegistryKey::kBufferSize];

// The full path of the desktop's opener, or the empty text when no PATH folder holds one that can
// be run. Only absolute PATH folders count: a relative one would depend on the working folder.
std::string FindOpener()
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string folders(path);
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder[0] == '/') {
            const std::string candidate = folder + "/xdg-open";
            struct stat st;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Keys are compared without regard to letter case, with either slash.
std::string Normalise(const char* path)
{
    std::string out;
    for (const char* p = path ? path : ""; *p; ++p) {
        const char c = *p == '/' ? '\\' : *p;
        if (c == '\\' && (out.empty() || out.back() == '\\'))
            continue;
        out += char((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    while (!out.empty() && out.back() == '\\')
        out.pop_back();
    return out;
}

// The keys the host answers: the open commands of web addresses and rich-text files.
constexpr const char* kOpenCommandKeys[] = {"http\\shell\\open\\command", "rtffile\\shell\\open\\command"};

// `opener` is FindOpener's answer: without an opener the host answers no key.
bool KeyExists(RegistryRoot root, const std::string& key, const std::string& opener)
{
    if (root != RegistryRoot::ClassesRoot || opener.empty())
        return false;
    if (key.empty())
        return true;
    for (const char* known : kOpenCommandKeys) {
        const std::string full(known);
        if (full == key || (full.size() > key.size() && full.compare(0, key.size(), key) == 0 && full[key.size()] == '\\'))
            return true;
    }
    return false;
}

// The value text, or false when the key or value does not exist.
bool LookUpValue(RegistryRoot root, const std::string& key, const std::string& opener, const char* valueName,
                 std::string& value)
{
    if (valueName && *valueName)
        return false; // only default values exist
    if (root != RegistryRoot::ClassesRoot)
        return false;
    for (const char* known : kOpenCommandKeys) {
        if (key == known) {
            if (opener.empty())
                return false;
            value = "\"" + opener + "\" \"%1\"";
            return true;
        }
    }
    return false;
}

} // namespace

RegistryKey::RegistryKey(RegistryRoot root, const char* subkey) : mRoot(root)
{
    std::snprintf(mPath, sizeof mPath, "%s", Normalise(subkey).c_str());
    mError = KeyExists(root, mPath, FindOpener()) ? 0 : 1;
}

const char* RegistryKey::ReadString(const char* subkey, const char* valueName, const char* defaultText)
{
    if (mError)
        return defaultText;
    std::string key = mPath;
    const std::string below = Normalise(subkey);
    if (!below.empty())
        key = key.empty() ? below : key + "\\" + below;
    const std::string opener = FindOpener();
    std::string value;
    if (!KeyExists(mRoot, key, opener) || !LookUpValue(mRoot, key, opener, valueName, value))
        return defaultText;
    if (value.size() > size_t(kBufferSize - 1))
        return defaultText;
    std::memcpy(gValueBuffer, value.c_str(), value.size() + 1);
    return gValueBuffer;
}

const char* ReadShellOpenCommand(const char* kind)
{
    char path[128];
    std::snprintf(path, sizeof path, "%s\\shell\\open", kind ? kind : "");
    RegistryKey key(RegistryRoot::ClassesRoot, path);
    return key.ReadString("command", "", "");
}
