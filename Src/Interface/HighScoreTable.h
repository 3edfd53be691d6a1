#pragma once
// The high-score table as "data\other\highscores.dat" stores it: the ten best single scenarios and
// the best whole campaigns, each list sorted by score, highest first. 2128 bytes, little-endian,
// no padding.

#include <cstddef>
#include <cstdint>

constexpr int32_t kScenarioList = 0;
constexpr int32_t kCampaignList = 1;
constexpr int32_t kHighScoreRows = 10;
// The campaign list keeps (and shows) five entries.
constexpr int32_t kCampaignRowsKept = 5;
constexpr int32_t kHighScoreNameLength = 30;
constexpr const char* kHighScoreFile = "data\\other\\highscores.dat";

#pragma pack(push, 1)
struct SHighScoreEntry {
    char name[31];
    char second[31]; // the scenario's title in the scenario list
    int32_t difficulty;
    int32_t medal; // 0, 1 or 2
    int32_t count2; // campaign scenarios finished with progress 2, 3 and 4
    int32_t count3;
    int32_t count4;
    int32_t score;
    uint8_t unused[20];
};
static_assert(sizeof(SHighScoreEntry) == 106);
static_assert(offsetof(SHighScoreEntry, difficulty) == 62);
static_assert(offsetof(SHighScoreEntry, score) == 82);

struct SHighScoreTable {
    int32_t counts[2]; // scenario list, campaign list: 0..10
    SHighScoreEntry lists[2][kHighScoreRows];
};
static_assert(sizeof(SHighScoreTable) == 2128);
static_assert(offsetof(SHighScoreTable, lists) == 8);
#pragma pack(pop)

// What reading the file gave.
enum class HighScoreFileState : int32_t {
    Read,    // the table holds the file's entries
    Missing, // no file: the table is zeroed
    Damaged, // short, or a count outside 0..10: the table is zeroed (and the reason logged)
};

// The score of a result. Scenario list: 10 x (medal + 4 x difficulty + 1); campaign list:
// 5 x (40 x difficulty + count2 + 2 x count3 + 4 x count4).
int32_t HighScoreOf(int32_t list, int32_t difficulty, int32_t medal, int32_t count2, int32_t count3, int32_t count4);

// Reads the file's 2128 bytes into the table. The names of an entry read are cut to their 30
// characters, so every text of the table ends within its field.
HighScoreFileState ReadHighScoreFile(const char* fileName, SHighScoreTable& table);
// Writes the whole table (to a temporary name, renamed over the old file), making the folder when
// missing; false when it could not be written.
bool WriteHighScoreFile(const char* fileName, const SHighScoreTable& table);

// The row (0-based) a new score takes: the first row below the count whose score is not higher
// (an equal older score goes below the new one), else the count.
int32_t FindHighScorePlace(const SHighScoreTable& table, int32_t list, int32_t score);
// Moves the rows from the place down by one (the last row is lost) and writes the entry at it;
// the list's count rises by one up to 10. Names are cut to 30 characters.
void InsertHighScore(SHighScoreTable& table, int32_t list, int32_t row, const char* name, const char* second,
                     int32_t difficulty, int32_t medal, int32_t count2, int32_t count3, int32_t count4);
