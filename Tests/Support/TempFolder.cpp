#include "Support/TempFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempFolder::TempFolder(bool enter)
{
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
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
    std::error_code ignored;
    if (mEntered)
        fs::current_path(mPrevious, ignored);
    fs::remove_all(mPath, ignored);
}

std::string TempFolder::Write(const std::string& relative, const std::string& bytes) const
{
    const fs::path path = fs::path(mPath) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return path.string();
}

std::string TempFolder::Read(const std::string& relative) const
{
    std::ifstream in(fs::path(mPath) / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempFolder::Exists(const std::string& relative) const
{
    return fs::exists(fs::path(mPath) / relative);
}
