#pragma once
// What the fuzz targets share: one temporary game folder per process, entered as the working
// directory, so that a reader opens its fuzzed file by the program's own name; the trap that turns
// FatalError into a counted refusal; and the check that ends the run when a reader breaks a rule.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Headless drivers, then the temporary game folder (removed at exit; in /dev/shm unless TMPDIR
// names another place) entered as the working directory. The paths on the fuzzer's command line
// are made absolute first, and crashing inputs go to the folder the run started in unless
// -artifact_prefix says otherwise, so that entering the game folder moves neither.
int EnterFuzzFolder(int* argc, char*** argv);

// At file scope in a target that reads its input from a file: the fuzzer's start-up hook enters
// the game folder.
#define FUZZ_TARGET_READS_FILES()                                                                  \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)                                   \
    {                                                                                              \
        return EnterFuzzFolder(argc, argv);                                                        \
    }

// Writes the bytes to a file below the game folder, making its folders; returns the host path.
std::string WriteFuzzFile(const std::string& relative, std::string_view bytes);
std::string WriteFuzzFile(const std::string& relative, const uint8_t* data, size_t size);
// An input of the saved game's blocks: its first four bytes are the saved game's version, the rest
// is written to the fuzz file. False (nothing written) for an input too short or above 1 MB.
bool TakeVersionedInput(const uint8_t* data, size_t size, const std::string& relative, int32_t& version);

// While it lives, FatalError counts and returns instead of ending the process.
class FatalErrorTrap {
public:
    FatalErrorTrap();
    ~FatalErrorTrap();
    FatalErrorTrap(const FatalErrorTrap&) = delete;
    FatalErrorTrap& operator=(const FatalErrorTrap&) = delete;

    int32_t Count() const;
};

// A broken rule: the message and the place go to stderr and the run ends as a crash, so the
// fuzzer keeps the input.
[[noreturn]] void FuzzFailure(const char* condition, const char* file, int line);
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzFailure(#condition, __FILE__, __LINE__))
