// "data\Language\Credits.lng" as the credits screen reads it: whatever the file holds, at most 250
// lines are kept, each of style 1..3 with a terminated text of at most 999 characters.
#include "Interface/CreditsText.h"

#include "Support/FuzzSupport.h"

#include <cstddef>
#include <cstring>
#include <vector>

FUZZ_TARGET_READS_FILES()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return -1;
    WriteFuzzFile("data/Language/Credits.lng", data, size);
    std::vector<CreditLine> lines;
    FUZZ_CHECK(ReadCreditsFile(kCreditsFile, lines));
    FUZZ_CHECK(lines.size() <= size_t(kMaxCreditLines));
    for (const CreditLine& line : lines) {
        FUZZ_CHECK(line.style >= 1 && line.style <= 3);
        FUZZ_CHECK(std::memchr(line.text, 0, sizeof line.text) != nullptr);
    }
    return 0;
}
