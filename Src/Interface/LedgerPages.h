#pragma once
// The ledger's finance tables and page painters shared between its page files.

#include <cstdint>
#include <vector>

class LedgerWindow;

// One row of a finance table: statistic (-1 a heading), extra space after it, underlined values,
// whether the lifetime column shows a value, the label (3: the statistic's name), style and help.
struct LedgerFinanceRow {
    int32_t statistic;
    float extraSpace;
    bool underline;
    bool lifetime;
    int32_t label;
    int32_t style;
    int32_t help;
};

// The name text of a statistic (3, the empty text, for none).
int32_t LedgerStatisticName(int32_t statistic);
// The rows of pages 3, 4 and 5 (empty for other pages).
const std::vector<LedgerFinanceRow>& LedgerFinanceRows(int32_t page);
void DrawLedgerFinanceTable(LedgerWindow& ledger, int32_t page, float x, float y);
void DrawLedgerPlayerPage(LedgerWindow& ledger, float x, float y, float width);
