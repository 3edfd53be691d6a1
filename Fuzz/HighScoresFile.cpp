// "data\other\highscores.dat" as the high scores read it: whatever the file holds, the table read
// has counts of 0..10 and every text ended within its field, and a result added to it (without
// the name prompt) is written back as a table that reads again.
#include "Interface/HighScores.h"

#include "Support/FuzzSupport.h"

#include <cstddef>
#include <cstring>

FUZZ_TARGET_READS_FILES()

namespace {

void CheckTable(const SHighScoreTable& table)
{
    for (int32_t list = 0; list < 2; ++list) {
        FUZZ_CHECK(table.counts[list] >= 0 && table.counts[list] <= kHighScoreRows);
        for (const SHighScoreEntry& entry : table.lists[list]) {
            FUZZ_CHECK(std::memchr(entry.name, 0, sizeof entry.name) != nullptr);
            FUZZ_CHECK(std::memchr(entry.second, 0, sizeof entry.second) != nullptr);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return -1;
    WriteFuzzFile("data/other/highscores.dat", data, size);
    SHighScoreTable table;
    const HighScoreFileState state = ReadHighScoreFile(kHighScoreFile, table);
    FUZZ_CHECK(state != HighScoreFileState::Missing);
    CheckTable(table);
    if (state == HighScoreFileState::Damaged) {
        const SHighScoreTable zero{};
        FUZZ_CHECK(std::memcmp(&table, &zero, sizeof table) == 0);
    }

    const int32_t list = size > 0 && (data[0] & 1) ? kCampaignList : kScenarioList;
    const int32_t row = HighScores::Add(list, "Fuzz", "Scenario", size > 1 ? data[1] % 4 : 1, 3, 2, 1, 2, true);
    FUZZ_CHECK(row >= 0 && row <= kHighScoreRows);
    CheckTable(HighScores::Table());
    if (row > 0) {
        FUZZ_CHECK(ReadHighScoreFile(kHighScoreFile, table) == HighScoreFileState::Read);
        CheckTable(table);
    }
    return 0;
}
