/*
 * Scores finished games and keeps the ranked lists both in a caller's SHighScoreTable and on disk
 * as one raw block of that struct's bytes. A caller reads the table, asks for the place of a new
 * score, inserts at that place and writes the table back; no state is held here between the calls.
 * The insertion does not check the order, so a list stays sorted only when the row comes from a
 * search with the same score on the unchanged table.
 */
#include "Interface/HighScoreTable.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/FileStream.h"
#include "Platform/Os/Os.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kTableBytes = int32_t(sizeof(SHighScoreTable));

// The whole field is zeroed first, so the text always ends within it and no old bytes follow it
// into the file. A null text gives an empty name.
void CopyName(char (&field)[31], const char* text)
{
    std::memset(field, 0, sizeof field);
    if (text)
        std::memcpy(field, text, strnlen(text, kHighScoreNameLength));
}

void LogDamaged(const char* what)
{
    std::string line = "High scores refused: ";
    line += what;
    LogLine(line.c_str());
}

} // namespace

// The campaign list ignores the medal and the scenario list ignores the counts. With medals 0..2,
// one step of difficulty outweighs every medal: difficulty 0 with medal 2 gives 30, difficulty 1
// with medal 0 gives 50.
int32_t HighScoreOf(int32_t list, int32_t difficulty, int32_t medal, int32_t count2, int32_t count3, int32_t count4)
{
    if (list == kCampaignList)
        return 5 * (40 * difficulty + count2 + 2 * count3 + 4 * count4);
    return 10 * (medal + 4 * difficulty + 1);
}

HighScoreFileState ReadHighScoreFile(const char* fileName, SHighScoreTable& table)
{
    std::memset(&table, 0, sizeof table);
    const int32_t slot = OpenStream(fileName, kStreamReadDisk, 0, 0);
    if (slot < 0)
        return HighScoreFileState::Missing;
    // Read into a local first, so a damaged file leaves the caller's table zeroed and never half
    // filled.
    SHighScoreTable read;
    const int32_t got = ReadStream(slot, &read, kTableBytes);
    CloseStream(slot);
    if (got != kTableBytes) {
        LogDamaged("the file is shorter than its table");
        return HighScoreFileState::Damaged;
    }
    // The counts bound the row loops over the lists, so they are checked before the table is
    // handed out.
    for (size_t n = 0; n < sizeof read.counts / sizeof read.counts[0]; ++n)
        if (read.counts[n] < 0 || read.counts[n] > kHighScoreRows) {
            LogDamaged("a list's count is outside 0..10");
            return HighScoreFileState::Damaged;
        }
    for (auto& list : read.lists)
        for (SHighScoreEntry& entry : list) {
            entry.name[kHighScoreNameLength] = '\0';
            entry.second[kHighScoreNameLength] = '\0';
        }
    table = read;
    return HighScoreFileState::Read;
}

bool WriteHighScoreFile(const char* fileName, const SHighScoreTable& table)
{
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    const std::string folder(fileName, size_t(base - fileName));
    if (!folder.empty())
        OsCreateFolders(folder.c_str());
    const int32_t slot = OpenStream(fileName, kStreamWriteMemory, kTableBytes, 0);
    if (slot < 0) {
        LogLine("The high scores cannot be written");
        return false;
    }
    // CloseStream stands left of the && so that the slot is closed even after a short write.
    const bool written = WriteStream(slot, &table, kTableBytes) == kTableBytes;
    return CloseStream(slot) == 1 && written;
}

// With scores 70, 30 and 10, a new 30 gets row 1 and a 5 gets row 3. A full list of higher scores
// gives 10, which InsertHighScore ignores.
int32_t FindHighScorePlace(const SHighScoreTable& table, int32_t list, int32_t score)
{
    const int32_t count = table.counts[list];
    for (int32_t row = 0; row < count && row < kHighScoreRows; ++row)
        if (table.lists[list][row].score <= score)
            return row;
    return count;
}

void InsertHighScore(SHighScoreTable& table, int32_t list, int32_t row, const char* name, const char* second,
                     int32_t difficulty, int32_t medal, int32_t count2, int32_t count3, int32_t count4)
{
    if (row < 0 || row >= kHighScoreRows)
        return;
    SHighScoreEntry* rows = table.lists[list];
    // The ranges overlap, hence memmove. For row 3 six entries move, rows 3..8 to 4..9; row 9 has
    // nothing below it to move.
    if (row < kHighScoreRows - 1)
        std::memmove(rows + row + 1, rows + row, sizeof(SHighScoreEntry) * size_t(kHighScoreRows - 1 - row));
    SHighScoreEntry& entry = rows[row];
    std::memset(&entry, 0, sizeof entry);
    CopyName(entry.name, name);
    CopyName(entry.second, second);
    entry.difficulty = difficulty;
    entry.medal = medal;
    entry.count2 = count2;
    entry.count3 = count3;
    entry.count4 = count4;
    entry.score = HighScoreOf(list, difficulty, medal, count2, count3, count4);
    if (table.counts[list] < kHighScoreRows)
        ++table.counts[list];
}
