// The sectioned text file reader over a fuzzed "hotkeys\hotkeys.txt", with the key-binding
// reader's capacities and with small ones that the fuzzer can overflow. What was read must stay
// within the capacities and every field must be a terminated, trimmed text.
#include "Engine/Core/SectionedTextFile.h"

#include "Support/FuzzSupport.h"

#include <cstring>

namespace {

void CheckField(const char (&field)[256])
{
    const size_t length = strnlen(field, sizeof field);
    FUZZ_CHECK(length < sizeof field);
    if (length > 0) {
        FUZZ_CHECK(!std::strchr(" \t\r\n", field[0]));
        FUZZ_CHECK(!std::strchr(" \t\r\n", field[length - 1]));
    }
}

void Read(int32_t sectionCapacity, int32_t entryCapacity)
{
    SectionedTextFile file(sectionCapacity, entryCapacity);
    const int32_t result = file.Load("hotkeys\\hotkeys.txt");
    FUZZ_CHECK(result == 1 || file.ErrorText()[0] != 0);
    FUZZ_CHECK(file.SectionCount() <= sectionCapacity);
    int32_t sections = 0;
    int32_t entries = 0;
    for (const SectionedTextSection* s = file.FirstSection(); s; s = s->next, ++sections) {
        CheckField(s->name);
        int32_t inSection = 0;
        for (const SectionedTextEntry* e = s->first; e; e = e->next, ++inSection) {
            CheckField(e->key);
            CheckField(e->value);
            FUZZ_CHECK(e->key[0] != 0);
        }
        FUZZ_CHECK(inSection == s->entryCount);
        entries += inSection;
    }
    FUZZ_CHECK(sections == file.SectionCount());
    FUZZ_CHECK(entries <= entryCapacity);
}

} // namespace

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("hotkeys/hotkeys.txt", data, size);
    Read(100, 300);
    Read(2, 3);
    return 0;
}
