#include "Support/FuzzSupport.h"

#include "Engine/Core/Misc.h"

#include "Support/FileBytes.h"
#include "Support/HeadlessDrivers.h"
#include "Support/TempFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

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

// The fuzzer's flags whose value is a path (or, for the artifact prefix, the start of one).
const char* const kPathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                  "-merge_control_file=", "-features_dir="};

// libFuzzer parses its command line after the start-up hook and then reads its inputs and writes
// its finds by those paths: they are made absolute while the start folder is still current. (The
// program's own path must stay as it was given.)
void AnchorArguments(int* argc, char*** argv)
{
    static std::vector<std::string> arguments;
    static std::vector<char*> pointers;
    const std::filesystem::path start = std::filesystem::current_path();
    const auto anchored = [&](const std::string& path) {
        return path.empty() || path[0] == '/' ? path : (start / path).string();
    };
    arguments.assign(*argv, *argv + *argc);
    bool artifactPrefix = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        std::string& argument = arguments[i];
        if (argument[0] != '-') {
            argument = anchored(argument);
            continue;
        }
        for (const char* flag : kPathFlags) {
            const size_t length = std::strlen(flag);
            if (argument.compare(0, length, flag) != 0)
                continue;
            argument = flag + anchored(argument.substr(length));
            artifactPrefix = artifactPrefix || flag == kPathFlags[0];
        }
    }
    if (!artifactPrefix)
        arguments.push_back(std::string(kPathFlags[0]) + start.string() + "/");
    pointers.clear();
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = int(arguments.size());
    *argv = pointers.data();
}

} // namespace

int EnterFuzzFolder(int* argc, char*** argv)
{
    UseHeadlessDrivers();
    // The targets write a file or two per input: a folder in memory keeps that cheap.
    if (!getenv("TMPDIR") && access("/dev/shm", W_OK | X_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    AnchorArguments(argc, argv);
    Folder();
    return 0;
}

std::string WriteFuzzFile(const std::string& relative, std::string_view bytes)
{
    const std::string path = (std::filesystem::path(Folder().Path()) / relative).string();
    FUZZ_CHECK(WriteFileBytes(path, bytes));
    return path;
}

std::string WriteFuzzFile(const std::string& relative, const uint8_t* data, size_t size)
{
    return WriteFuzzFile(relative, std::string_view(reinterpret_cast<const char*>(data), size));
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

bool TakeVersionedInput(const uint8_t* data, size_t size, const std::string& relative, int32_t& version)
{
    if (size < 4 || size > (1u << 20))
        return false;
    std::memcpy(&version, data, 4);
    WriteFuzzFile(relative, data + 4, size - 4);
    return true;
}
