#pragma once
// Read-only text values of a registry in the manner of a desktop system's, answered from the host
// desktop: the shell "open" commands of web addresses ("http\shell\open") and of rich-text files
// ("rtffile\shell\open") are the desktop's own opener, `xdg-open`, found on the PATH. Nothing is
// ever created or written. Keys that the host does not answer count as missing.

#include <cstdint>

enum class RegistryRoot : int32_t {
    ClassesRoot,
    CurrentUser,
    LocalMachine,
};

class RegistryKey {
public:
    // Opens the key for reading; a missing key sets the error flag.
    RegistryKey(RegistryRoot root, const char* subkey);
    virtual ~RegistryKey() = default;

    // Opens the subkey below this key and reads the value (an empty name: the key's default value).
    // Returns the text in the buffer shared by all keys when the value exists, is text and fits the
    // buffer (at most 1,023 characters); else the default text.
    const char* ReadString(const char* subkey, const char* valueName, const char* defaultText);

    int32_t HasError() const { return mError; }

    static constexpr int32_t kBufferSize = 1024;

private:
    RegistryRoot mRoot;
    char mPath[512];
    int32_t mError = 0;
};

// The default value of "<kind>\shell\open\command" below the classes root (kind "http" or
// "rtffile"): the command line that opens such an address or file, or the empty text.
const char* ReadShellOpenCommand(const char* kind);
