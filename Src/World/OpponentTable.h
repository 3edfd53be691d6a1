#pragma once
// The computer-opponent table of the new-game setup: 41 rows, indexed by row number 0..40, each
// with a working flag (taken while opponents are chosen and players created), seven trait
// percentages the computer players read (100 = neutral) and the texts of the opponent's name and
// biography.

#include <cstdint>

constexpr int32_t kOpponentRowCount = 41;
constexpr int32_t kOpponentTraitCount = 7;

#pragma pack(push, 1)
struct OpponentRow {
    uint8_t taken;
    uint8_t row;
    uint8_t flag;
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
