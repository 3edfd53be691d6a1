#include "Support/FuzzSupport.h"

#include "Engine/Core/Misc.h"

#include "Support/TempFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

int32_t gTrappedFatalErrors = 0;

void CountFatalError(const char*)
{
    ++gTrappedFatalErrors;
}

const TempFolder& Folder()
{
    static TempFolder folder(true);
    return folder;
}

} // namespace

void EnterFuzzFolder()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The targets write a file or two per input: a folder in memory keeps that cheap.
    if (!getenv("TMPDIR") && access("/dev/shm", W_OK | X_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    Folder();
}

std::string WriteFuzzFile(const std::string& relative, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = std::filesystem::path(Folder().Path()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    FUZZ_CHECK(out.good());
    return path.string();
}

std::string WriteFuzzFile(const std::string& relative, const std::string& bytes)
{
    return WriteFuzzFile(relative, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void RemoveFuzzFile(const std::string& relative)
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(Folder().Path()) / relative, ignored);
}

FatalErrorTrap::FatalErrorTrap()
{
    gTrappedFatalErrors = 0;
    gpfnFatalErrorHook = CountFatalError;
}

FatalErrorTrap::~FatalErrorTrap()
{
    gpfnFatalErrorHook = nullptr;
}

int32_t FatalErrorTrap::Count() const
{
    return gTrappedFatalErrors;
}

void FuzzFailure(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}
