#pragma once
// Scenario text files, "MAPS\<map name>.lng": the texts a player sees in a scenario map (its
// description, both briefings, the names of territories, cities, labels, stations and companies,
// and the texts of its events), written out for translation and read back. Each text is one line:
// the record number (section × 1,000,000 + id × 10 + part), three blanks and the text in double
// quotes, a line break written as backslash and n. Every other line is a comment. Main thread only;
// all three operations need the map editor open.

#include <cstdint>
#include <string>
#include <vector>

// Sections of the record numbers.
enum ScenarioTextSection : int32_t {
    kScenarioTextDescription = 2,
    kScenarioTextBriefingSingle = 3,
    kScenarioTextBriefingMulti = 4,
    kScenarioTextTerritory = 5,
    kScenarioTextCity = 6,
    kScenarioTextEvent = 7,
    kScenarioTextCompany = 8,
    kScenarioTextStation = 9,
    kScenarioTextLabel = 10,
};

// The largest file the import reads.
constexpr int32_t kScenarioTextMaxFile = 8 * 1024 * 1024;

// "MAPS\<name>.lng" into `fileName` (capacity bytes). False, with `fileName` empty, for a name that
// is empty, too long, or could reach outside the maps folder (a path separator, a drive colon, a
// name of dots only, or control characters).
bool FormScenarioTextFileName(const char* mapName, char* fileName, int32_t capacity);

// Writes the map's text file; the number of words written (0 also when it cannot be written). With
// `showMessage` the result is shown in the message dialog.
int32_t ExportScenarioText(const char* mapName, int32_t showMessage);
// Reads the map's text file into the running game; 1 when it was read and applied.
int32_t ImportScenarioText(const char* mapName, int32_t showMessage);
// Exports (mode 0) or imports (any other mode) the text files of every map of the maps folder,
// loading each map and, after an import, saving it; shows a summary.
void ScenarioTextBatch(int32_t mode);
// Set while the batch runs.
extern int32_t giScenarioTextBatchRunning;

struct ScenarioTextRecord {
    int64_t number = 0;
    std::string text;
};

// The next record line of the bytes from `cursor` on, with the line break escapes undone; false at
// the end. Lines without a number or quotes, and texts shorter than 2 characters, are skipped.
bool ReadScenarioTextRecord(const std::vector<char>& bytes, size_t& cursor, ScenarioTextRecord& record);
// Applies the records of the file's bytes (as read, before the quote characters are mapped) to the
// running game; the number of records that found a text field.
int32_t ApplyScenarioTextBytes(std::vector<char>& bytes);
