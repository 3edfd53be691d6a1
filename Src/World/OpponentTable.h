#pragma once
// The computer-opponent table of the new-game setup: 41 rows, indexed by row number 0..40, each
// with a working flag (taken while opponents are chosen and players created), its portrait, its
// group (0..2: the scenario editor allows the opponents of one group at once), seven trait
// percentages the computer players read (100 = neutral) and the texts of the opponent's name and
// biography. Row 0 is the empty opponent.

#include <cstdint>

constexpr int32_t kOpponentRowCount = 41;
constexpr int32_t kOpponentTraitCount = 7;
constexpr int32_t kOpponentGroupCount = 3;

#pragma pack(push, 1)
struct OpponentRow {
    uint8_t taken;
    uint8_t row; // the row number, which is also the number of its portrait
    uint8_t group;
    int32_t traits[kOpponentTraitCount];
    int32_t nameText;
    int32_t profileText;
};
#pragma pack(pop)
static_assert(sizeof(OpponentRow) == 39);

// The row of that number, null outside 0..40.
OpponentRow* GetOpponentRow(int32_t row);
// Every row becomes free again.
void ClearOpponentRowsTaken();
