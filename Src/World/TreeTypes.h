#pragma once
// What a cell's tree type byte means (kind x 7 + stage) and the process-wide tables built from
// the tree types file: which model each of a cell's six trees shows, which trees each thinning
// level leaves out, and where in its cell each tree stands. Every random draw is made once here,
// in a fixed order from fixed seeds, so that every machine of a game places the same trees.

#include <cstdint>
#include <string>
#include <vector>

namespace trees {

constexpr int32_t kKinds = 28;
constexpr int32_t kStages = 7;
constexpr int32_t kTypes = kKinds * kStages; // 196 type bytes, 0..195
constexpr int32_t kSlots = 6;                // trees per cell
constexpr int32_t kHashes = 64;
constexpr int32_t kFamilies = 35;
constexpr int32_t kDigits = 7;               // size digits '1'..'7'
constexpr int32_t kTypesPerDigit = 3;
constexpr int32_t kMaxModels = 300;
constexpr int32_t kEntriesPerKind = 20;
constexpr int32_t kThinningLevels = 4;       // 1..4; 0 leaves every tree
constexpr int32_t kCategories = 4;
constexpr int32_t kChunkCells = 16;
constexpr int32_t kMaxNameLength = 63;       // longest model name the file may give
constexpr uint16_t kNoModel = 0xFFFF;        // the kind names a family without models

enum Category : int32_t { kWild = 0, kFieldCrop = 1, kPlantation = 2, kPaddy = 3 };

struct KindEntry {
    const char* family; // empty after the listed entries
    float weight;
};

struct TreeKind {
    float totalWeight; // sum of the entry weights, set by BuildTreeTypeTables
    int32_t category;
    int32_t nameText;
    int32_t descriptionText;
    KindEntry entries[kEntriesPerKind];
};

struct TreeFamily {
    const char* name;
    float thinningFactor;
    int32_t rock;
    int32_t typeCount;
    uint8_t digitCounts[kDigits];
    uint16_t typeNumbers[kDigits][kTypesPerDigit];
};

struct TreePlacement {
    float x, z;            // world units from the chunk's origin
    uint8_t quadrantFlags; // bit 0: x fraction >= 0.5, bit 1: z fraction >= 0.5
};

// One line of the tree types file: a model name, a letter code and a number.
struct TreeTypeLine {
    std::string name;
    char letter = 0;
    float value = 0.0f;
};

// The kinds and families; the families' counts are filled by RegisterTreeModel.
TreeKind* Kinds();
TreeFamily* Families();
// The family of that name (ignoring case); family 0 when it is not in the table.
int32_t FindFamily(const char* name);
// The category of a type byte; kWild for bytes past the last kind.
int32_t CategoryOfType(int32_t type);

// Splits the file's text into its lines' fields, at most kMaxModels of them. Blank lines are
// skipped; a line whose name is longer than kMaxNameLength is skipped with a log entry.
std::vector<TreeTypeLine> ReadTreeTypeLines(const char* text, int32_t length);

// Clears every family's registered models.
void ClearFamilies();
// Counts model `typeNumber` under the family and size digit its name gives. False (with a log
// entry) when the name has no '_' (`*noSize` set), a digit outside '1'..'7' or a digit that has
// its three models already; nothing is counted then.
bool RegisterTreeModel(const char* name, int32_t typeNumber, bool* noSize);

// The kind totals, the choice and the thinning tables (synchronised generator, seed 123, the
// caller's seed kept); nothing when they were drawn for the families' models already.
void BuildTreeTypeTables();
// The four placement tables (seed 17, pushed and popped); nothing when they are in use. They are
// drawn once per process, and a later build leaves the generator as the draws would.
void BuildTreePlacementTables();
// The placement tables are no longer in use: GetTreePlacement gives null until the next build.
void FreeTreePlacementTables();
bool HavePlacementTables();

// The model index of tree `slot` of a cell of that type and hash (kNoModel for none).
uint16_t GetTreeChoice(int32_t kind, int32_t stage, int32_t slot, int32_t hash);
// 1 when the tree is left out at thinning level 1..4.
uint8_t IsTreeThinned(int32_t level, int32_t kind, int32_t stage, int32_t slot, int32_t hash);
// The placement of tree `slot` of in-chunk cell (x, y) in the table of the category, or null
// without tables.
const TreePlacement* GetTreePlacement(int32_t category, int32_t slot, int32_t x, int32_t y);

} // namespace trees
