#pragma once
// What the fuzz targets share: one temporary game folder per process, entered as the working
// directory, so that a reader opens its fuzzed file by the program's own name; the trap that turns
// FatalError into a counted refusal; and the check that ends the run when a reader breaks a rule.

#include <cstddef>
#include <cstdint>
#include <string>

// Headless drivers, then the temporary game folder (made on the first call, removed at exit; in
// /dev/shm unless TMPDIR names another place).
void EnterFuzzFolder();

// Writes the bytes to a file below the game folder, making its folders; returns the host path.
std::string WriteFuzzFile(const std::string& relative, const uint8_t* data, size_t size);
std::string WriteFuzzFile(const std::string& relative, const std::string& bytes);
void RemoveFuzzFile(const std::string& relative);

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
