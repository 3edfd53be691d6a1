#pragma once
// Stand-in: the pack system reduced to what the sound system reads through it: loose files of the
// data directories found by name hash, opened and read whole. Packs and the resource cache come
// with the real pack system.

#include <cstdint>
#include <cstdio>

class PackSystem {
public:
    PackSystem();
    ~PackSystem();
    PackSystem(const PackSystem&) = delete;
    PackSystem& operator=(const PackSystem&) = delete;

    static int32_t HashName(const char* name);
    // 1 when the hash of name + extension (extension may be null) is a known file.
    int32_t HasFile(const char* name, int32_t fatal, const char* extension);
    int32_t GetEntrySize(int32_t id);
    void OpenEntry(int32_t id, int32_t offset);
    int32_t Read(void* destination, int32_t count);

private:
    struct LooseFile;
    LooseFile* Find(int32_t id) const;

    LooseFile* mFiles = nullptr;
    FILE* mCurrent = nullptr;
};

extern PackSystem* gptPackSystem;
