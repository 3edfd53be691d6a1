#pragma once
// A company's share facts drawn into a rectangle of a window: its largest shareholders, six
// per-share figures of this year as text links, and a chart of those figures over the last years.
// The ledger and the stock market panel draw it; the six series are chosen by the caller's toggles.

#include "Engine/Core/GameDate.h"

#include <cstdint>
#include <vector>

class ImageBag;
struct Company;
class Window;

constexpr int32_t kStockSeriesCount = 6;
// The first of the six statistics charted (share price); the rest follow in order.
constexpr int32_t kFirstStockStatistic = 28;
// The ledger's shareholder links are this id + rank (1..4).
constexpr int32_t kShareholderLinkBase = 16142;

// The years the chart spans and the horizontal step between their marks.
struct StockChartYears {
    int32_t first = 0;
    int32_t last = 0;
    float step = 0.0f;
};
StockChartYears ComputeStockChartYears(int32_t foundingYear, GameDate today);

// Where in its year a date falls, 0 at the first day.
float YearFraction(GameDate date);

struct StockSeriesRange {
    double minimum = 0.0;
    double maximum = 0.0;
};
// The scale of one series from the largest absolute value it takes over the charted years.
StockSeriesRange ComputeStockSeriesRange(int32_t series, double largestAbsolute);

// Which shown series hold the two axes, which scale each series uses after sharing.
struct StockChartAxes {
    int32_t primary = -1;
    int32_t secondary = -1;
    int32_t group[kStockSeriesCount] = {-1, -1, -1, -1, -1, -1}; // the series whose scale it shares (itself)
    StockSeriesRange ranges[kStockSeriesCount];
};
StockChartAxes ComputeStockChartAxes(const uint8_t shown[kStockSeriesCount],
                                     const double largestAbsolute[kStockSeriesCount]);

// One line of the chart, in screen fractions.
struct StockChartSegment {
    float x1, y1, x2, y2;
};
// The lines of one series of the company: one per year from the first charted year to the one
// before the last, the founding year's starting at the founding date and the current year's
// ending today. `left` is the x of the first year's mark, `bottom` the chart's foot.
std::vector<StockChartSegment> ComputeStockChartSegments(Company& company, int32_t series, const StockChartYears& years,
                                                         const StockSeriesRange& range, GameDate today, float left,
                                                         float bottom);

// Draws the summary of the company at (x, y); dark text on a light page with `light`.
void DrawCompanyStockSummary(Window* window, int32_t linkBase, float x, float y, int32_t light, int32_t companyId,
                             const ImageBag* portraitBag, const ImageBag* logoBag,
                             const uint8_t shown[kStockSeriesCount]);
