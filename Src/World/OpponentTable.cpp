// Stand-in for the traits: rows 0 and 3 carry their own, every other row is neutral (100) until the
// setup brings the whole table. Row numbers and texts are final; the sample opponents fall into
// the three groups in turn (rows 1, 4, 7 ... group 0).
#include "World/OpponentTable.h"

namespace {

OpponentRow* Table()
{
    static OpponentRow rows[kOpponentRowCount];
    static bool made = false;
    if (!made) {
        made = true;
        for (int32_t n = 0; n < kOpponentRowCount; ++n) {
            OpponentRow& row = rows[n];
            row = OpponentRow{};
            row.row = uint8_t(n);
            row.group = n == 0 ? 0 : uint8_t((n - 1) % kOpponentGroupCount);
            for (int32_t t = 0; t < kOpponentTraitCount; ++t)
                row.traits[t] = 100;
            row.nameText = n == 26 ? 2787 : (n == 40 ? 2770 : 2730 + n);
            row.profileText = n == 0 ? 1200 : 2494 + n;
        }
        const int32_t rowThree[kOpponentTraitCount] = {200, 25, 25, 100, 175, 200, 80};
        for (int32_t t = 0; t < kOpponentTraitCount; ++t)
            rows[3].traits[t] = rowThree[t];
    }
    return rows;
}

} // namespace

OpponentRow* GetOpponentRow(int32_t row)
{
    return row >= 0 && row < kOpponentRowCount ? &Table()[row] : nullptr;
}

void ClearOpponentRowsTaken()
{
    for (int32_t n = 0; n < kOpponentRowCount; ++n)
        Table()[n].taken = 0;
}
