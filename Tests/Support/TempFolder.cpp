/*
 * Owns a folder on disk and resolves relative names against it. Entering it changes the working
 * directory of the whole process, so nested folders must be destroyed in reverse order for each to
 * restore the right one.
 */
#include "Support/TempFolder.h"

#include "Support/FileBytes.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder(bool enter)
{
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so `pattern` holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    mPath = pattern;
    if (enter) {
        mPrevious = fs::current_path().string();
        fs::current_path(mPath);
        mEntered = true;
    }
}

TempFolder::~TempFolder()
{
    // The overloads taking an error code report failures without throwing, which matters in a
    // destructor. The old working directory comes back first, so that the process is not inside
    // the folder being removed.
    std::error_code ignored;
    if (mEntered)
        fs::current_path(mPrevious, ignored);
    fs::remove_all(mPath, ignored);
}

std::string TempFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const std::string path = (fs::path(mPath) / relative).string();
    WriteFileBytes(path, bytes);
    return path;
}

std::string TempFolder::Read(const std::string& relative) const
{
    return ReadFileBytes((fs::path(mPath) / relative).string());
}

bool TempFolder::Exists(const std::string& relative) const
{
    return fs::exists(fs::path(mPath) / relative);
}
