/*
 * Draws one company's share facts into a window and works out the geometry of the chart beneath
 * them. The drawing routine runs from top to bottom: shareholders, this year's figures, then the
 * chart. For the chart it first fixes the span of years, then finds the largest absolute value of
 * each shown series over that span, turns those into scales and axes, and lastly has each series
 * cut into line segments. The Compute functions keep no state and draw nothing, so they must be
 * fed in that order, each with the previous one's result.
 */
#include "Interface/StockSummary.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/TextLink.h"
#include "Interface/BagFrame.h"
#include "Interface/CompanyRequests.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSeriesColours[kStockSeriesCount] = {0xFF12A019u, 0xFFF97908u, 0xFF0808C3u,
                                                        0xFFC2061Cu, 0xFF0ACBDCu, 0xFF9414C4u};
// Replaces the first series' colour on a dark page; the other five keep theirs on both pages.
constexpr uint32_t kBrightShareColour = 0xFF22C029u;
constexpr uint32_t kHoveredRowColour = 0xFF6D6B6Eu;
constexpr float kRowStep = 0.046667f;
constexpr int32_t kMaxShareholders = 4;
// The plot is slightly lower than its frame, so a value at the top of the scale ends 0.004 below
// the frame's upper edge.
constexpr float kChartWidth = 0.465f, kChartHeight = 0.2f, kPlotHeight = 0.196f;


// The number style follows the same split as ComputeStockSeriesRange: series 0 and 1, series 2 to
// 4, and series 5. A series moved to another scale there needs its style checked here too.
std::string SeriesValue(int32_t series, double value)
{
    if (series <= 1)
        return Amount(9, value);
    return Amount(series == 5 ? 5 : 1, value);
}

// The style changes at ten million shares either way, because the sign is dropped for the test:
// 9,999,999 uses style 1 and 10,000,000 uses style 13.
std::string ShareCount(double shares)
{
    return Amount(std::fabs(shares) >= 10000000.0 ? 13 : 1, shares);
}

// Fonts 1 and 2 for one drawing, given back at its end.
struct SummaryFonts {
    Font* small = nullptr;
    Font* normal = nullptr;
    // Without a pack system both pointers stay null, and the drawing routine then gives up before
    // it draws anything.
    SummaryFonts()
    {
        if (gptPackSystem) {
            small = gptPackSystem->GetFont(1);
            normal = gptPackSystem->GetFont(2);
        }
    }
    // Each font is released on its own, so if just one of the two was obtained, that one still
    // goes back.
    ~SummaryFonts()
    {
        for (Font* font : {small, normal})
            if (font && gptPackSystem)
                gptPackSystem->ReleaseResource(font);
    }
    // A copy would release the same two fonts a second time.
    SummaryFonts(const SummaryFonts&) = delete;
    SummaryFonts& operator=(const SummaryFonts&) = delete;
};

} // namespace

// Counts twelve months of 28 days, 336 in all. 1 January gives 28 + 1 - 29 = 0, 1 July gives 196 +
// 1 - 29 = 168, which is 0.5, and 28 December gives 335 / 336.
float YearFraction(GameDate date)
{
    return float(int32_t(date.month) * 28 + int32_t(date.day) - 29) / 336.0f;
}

StockChartYears ComputeStockChartYears(int32_t foundingYear, GameDate today)
{
    StockChartYears years;
    const int32_t current = today.year;
    // The span begins in the year before the founding, so that the founding year has a mark to its
    // left to start from, but goes back ten years at most. Founded in 1850 and seen in March 1870,
    // the chart runs from 1860 to 1870: eleven marks with a step of 0.0463.
    years.first = std::max(foundingYear - 1, current - 10);
    // On 1 January the new year has no width on the chart yet, so the span stops at the year
    // before.
    years.last = today.month == 1 && today.day == 1 ? current - 1 : current;
    years.last = std::max(years.last, years.first);
    const int32_t count = years.last - years.first + 1;
    // A single charted year has no gap between marks; the lower bound of 1 avoids dividing by
    // zero.
    years.step = 0.463f / float(std::max(1, count - 1));
    return years;
}

// Rounds up to the next whole step strictly above the largest value plus a tenth, so a line stays
// inside the plot. Series 0 and 1 go in steps of 20 from zero: 50 becomes 55 and the scale ends at
// 60. Series 2 to 4 go in steps of 2 on both sides of zero: 3 becomes 3.3 and gives -4 to 4.
// Series 5 goes in steps of 0.05: 0.12 gives -0.15 to 0.15.
StockSeriesRange ComputeStockSeriesRange(int32_t series, double largestAbsolute)
{
    // The floor of 0.01 makes a series that is zero throughout still get one full step, not an
    // empty scale.
    const double l = std::max(largestAbsolute * 1.1, 0.01);
    StockSeriesRange range;
    if (series <= 1) {
        range.maximum = 20.0 * (1.0 + std::floor(l / 20.0));
    } else if (series <= 4) {
        range.maximum = 2.0 * (1.0 + std::floor(l / 2.0));
        range.minimum = -range.maximum;
    } else {
        range.maximum = 0.05 * (1.0 + std::floor(20.0 * l));
        range.minimum = -range.maximum;
    }
    return range;
}

// Takes the shown series in ascending order. A series joins a related one that already holds an
// axis, otherwise it takes the first free axis, the primary before the secondary. With 0, 1, 2 and
// 5 shown, 0 is primary, 1 joins it, 2 is secondary, and 5 finds both taken: it is drawn to its
// own scale without labels.
StockChartAxes ComputeStockChartAxes(const uint8_t shown[kStockSeriesCount],
                                     const double largestAbsolute[kStockSeriesCount])
{
    StockChartAxes axes;
    auto holdsAxis = [&](int32_t series) { return series == axes.primary || series == axes.secondary; };
    for (int32_t s = 0; s < kStockSeriesCount; ++s) {
        if (!shown[s])
            continue;
        axes.ranges[s] = ComputeStockSeriesRange(s, largestAbsolute[s]);
        int32_t partner = -1;
        if (s == 1 && holdsAxis(0))
            partner = 0;
        else if (s == 3 && holdsAxis(2))
            partner = 2;
        else if (s == 4)
            partner = holdsAxis(2) ? 2 : holdsAxis(3) ? 3 : -1;
        if (partner >= 0) {
            // The partner holds an axis and is therefore the root of its own group, so a group is
            // never more than one link deep.
            axes.group[s] = axes.group[partner];
            continue;
        }
        axes.group[s] = s;
        if (axes.primary < 0)
            axes.primary = s;
        else if (axes.secondary < 0)
            axes.secondary = s;
    }
    // Sharing series take the lowest minimum and the highest maximum of their group.
    for (int32_t root = 0; root < kStockSeriesCount; ++root) {
        // Joining waits until the groups are complete, since a later member can widen the scale of
        // the axis holder. If series 2 needs -4 to 4 and series 3 needs -10 to 10, both end with
        // -10 to 10 and the axis labels fit both lines.
        StockSeriesRange joined;
        bool any = false;
        for (int32_t s = 0; s < kStockSeriesCount; ++s) {
            if (axes.group[s] != root)
                continue;
            joined.minimum = any ? std::min(joined.minimum, axes.ranges[s].minimum) : axes.ranges[s].minimum;
            joined.maximum = any ? std::max(joined.maximum, axes.ranges[s].maximum) : axes.ranges[s].maximum;
            any = true;
        }
        for (int32_t s = 0; s < kStockSeriesCount && any; ++s)
            if (axes.group[s] == root)
                axes.ranges[s] = joined;
    }
    return axes;
}

// The mark of a year stands for that year's end, so the line between two marks covers the later
// year. For a company founded on 1 July 1850 the first line starts half a step right of the 1849
// mark, and on 1 July 1870 the last line ends half a step right of the 1869 mark.
std::vector<StockChartSegment> ComputeStockChartSegments(Company& company, int32_t series, const StockChartYears& years,
                                                         const StockSeriesRange& range, GameDate today, float left,
                                                         float bottom)
{
    std::vector<StockChartSegment> lines;
    const double span = range.maximum - range.minimum;
    // A range left at its defaults has no span, and valueY would divide by zero.
    if (span <= 0.0)
        return lines;
    auto yearX = [&](int32_t year) { return left + float(year - years.first) * years.step; };
    // The running year's figure is read under its own code; finished years are read by number.
    auto yearCode = [&](int32_t year) { return year == today.year ? kYearCurrent : year; };
    auto valueY = [&](double value) { return bottom - float((value - range.minimum) * kPlotHeight / span); };
    const int32_t statistic = kFirstStockStatistic + series;
    for (int32_t year = years.first; year < years.last; ++year) {
        float startX = yearX(year), endX = yearX(year + 1);
        if (year + 1 == company.foundingDate.year)
            startX += YearFraction(company.foundingDate) * years.step;
        if (year + 1 == today.year)
            endX = yearX(year) + YearFraction(today) * years.step;
        lines.push_back({startX, valueY(company.GetStatistic(statistic, yearCode(year))), endX,
                         valueY(company.GetStatistic(statistic, yearCode(year + 1)))});
    }
    return lines;
}

void DrawCompanyStockSummary(Window* window, int32_t linkBase, float x, float y, int32_t light, int32_t companyId,
                             const ImageBag* portraitBag, const ImageBag* logoBag,
                             const uint8_t shown[kStockSeriesCount])
{
    // A missing or inactive company, absent toggles or a missing font leave the rectangle
    // untouched.
    Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    if (!company || !company->active || !shown)
        return;
    SummaryFonts fonts;
    if (!fonts.normal || !fonts.small)
        return;
    const uint32_t text = light ? 0xFF000000u : 0xFFFFFFFFu;
    const uint32_t frame = light ? 0xFF000000u : 0xFFAAA3A3u;
    const uint32_t grid = light ? 0xFFAAA3A3u : 0xFF8A8383u;
    const int32_t shadow = light ? kTextNoShadow : 0; // no shadow under dark text on a light page
    Font& font = *fonts.normal;

    if (!light)
        DrawBagFrame(logoBag, company->logo, x + 0.275f, y - 0.041f, 0.5f);
    font.DrawText(GetText(928), x + 0.31f, y + 0.01f, 0.26875f, 0.03f, text, kAlignLeft, kAlignTop, shadow, 1.0f);
    font.DrawText(GetText(929), x + 0.31f, y + 0.01f, 0.26875f, 0.03f, text, kAlignRight, kAlignTop, shadow, 1.0f);

    // The largest shareholders, then everyone else.
    double listed = 0.0;
    float rowY = y + 0.05f;
    // The list ends at the first rank that yields no player, so fewer than four rows may appear.
    for (int32_t rank = 1; rank <= kMaxShareholders && gpdPlayerDB; ++rank) {
        const int32_t position = company->GetNthLargestShareholder(rank);
        const Player* player = position >= 0 ? gpdPlayerDB->GetNthPlayer(position) : nullptr;
        if (!player)
            break;
        const int32_t shares = player->GetHolding(company->id);
        listed += shares;
        DrawBagFrame(portraitBag, player->creationValue, x + 0.31f, rowY, 0.56f);
        // Shareholder names are links on the light page alone, so the highlight is tested just
        // there. The row's colour is also used for its share count.
        const bool hovered = light && giHighlightedLink == kShareholderLinkBase + rank;
        const uint32_t colour = hovered ? kHoveredRowColour : text;
        if (light)
            DrawLinkText(window, &font, player->name, x + 0.345f, rowY, 0.23375f, kRowStep, kAlignLeft, kAlignTop,
                         kLinkWholeBox | kTextNoShadow, player->name, kShareholderLinkBase + rank, colour, colour);
        else
            font.DrawText(player->name, x + 0.345f, rowY, 0.23375f, kRowStep, colour, kAlignLeft, kAlignTop, shadow, 1.0f);
        font.DrawText(ShareCount(shares).c_str(), x + 0.31f, rowY, 0.26875f, kRowStep, colour, kAlignRight,
                      kAlignTop, shadow, 1.0f);
        rowY += kRowStep;
    }
    const float othersY = y + 0.191667f;
    DrawBagFrame(portraitBag, 0, x + 0.31f, othersY, 0.56f);
    font.DrawText(GetText(630), x + 0.345f, othersY, 0.23375f, kRowStep, text, kAlignLeft, kAlignTop, shadow, 1.0f);
    // Whatever the rows above did not list: with 1,000,000 shares outstanding and rows of 300,000
    // and 150,000, this shows 550,000.
    font.DrawText(ShareCount(double(company->sharesOutstanding) - listed).c_str(), x + 0.31f, othersY, 0.26875f,
                  kRowStep, text, kAlignRight, kAlignTop, shadow, 1.0f);

    // The six figures of this year.
    font.DrawText(GetText(930), x + 0.01f, y + 0.01f, 0.25f, 0.03f, text, kAlignLeft, kAlignTop, shadow, 1.0f);
    for (int32_t row = 0; row < kStockSeriesCount; ++row) {
        const float top = y + 0.05f + 0.03f * float(row);
        // The link ids run from linkBase to linkBase + 5 in series order, the order in which the
        // caller's toggles are indexed.
        DrawLinkText(window, &font, GetText(937 + row), x + 0.01f, top, 0.16f, 0.03f, kAlignLeft, kAlignTop,
                     light ? (kLinkWholeBox | kTextNoShadow) : kLinkWholeBox, GetText(931 + row), linkBase + row, text,
                     text);
        const double value = company->GetStatistic(kFirstStockStatistic + row, kYearCurrent);
        font.DrawText(SeriesValue(row, value).c_str(), x + 0.1725f, top, 0.1f, 0.03f, text, kAlignRight, kAlignTop,
                      shadow, 1.0f);
    }

    // The chart.
    const float boxX = x + 0.06f, boxY = y + 0.05f + 0.03f * kStockSeriesCount + 0.035f;
    const float bottom = boxY + kChartHeight;
    DrawFrame(frame, 0, boxX, boxY, kChartWidth, kChartHeight, 1.0f, 0);
    for (int32_t line = 1; line <= 3; ++line)
        DrawLine(grid, 0, boxX, boxY + 0.05f * float(line), boxX + kChartWidth, boxY + 0.05f * float(line), 2.0f);

    const GameDate today = EconomySession::CurrentDate();
    const StockChartYears years = ComputeStockChartYears(company->foundingDate.year, today);
    // The first mark lies 0.001 inside the frame; with a full span of 0.463 the last one lies
    // 0.001 inside the right edge.
    auto yearX = [&](int32_t year) { return x + 0.061f + float(year - years.first) * years.step; };
    auto yearCode = [&](int32_t year) { return year == today.year ? kYearCurrent : year; };
    double largest[kStockSeriesCount] = {};
    // Hidden series are not read and keep a largest value of zero.
    for (int32_t s = 0; s < kStockSeriesCount; ++s)
        for (int32_t year = years.first; shown[s] && year <= years.last; ++year)
            largest[s] = std::max(largest[s], std::fabs(company->GetStatistic(kFirstStockStatistic + s, yearCode(year))));
    const StockChartAxes axes = ComputeStockChartAxes(shown, largest);

    for (int32_t s = 0; s < kStockSeriesCount; ++s) {
        if (!shown[s])
            continue;
        const uint32_t colour = s == 0 && !light ? kBrightShareColour : kSeriesColours[s];
        for (const StockChartSegment& line :
             ComputeStockChartSegments(*company, s, years, axes.ranges[s], today, yearX(years.first), bottom))
            DrawLine(colour, 1, line.x1, line.y1, line.x2, line.y2, 2.0f);
    }

    // Year marks, with the years named short while the price series are shown.
    const bool fullYears = !shown[0] && !shown[1];
    for (int32_t year = years.first; year <= years.last; ++year) {
        const float markX = yearX(year);
        DrawLine(frame, 0, markX, bottom - 0.006f, markX, bottom, 1.0f);
        // The first and the running year get a mark but no label.
        if (year == years.first || year == today.year)
            continue;
        // The short form keeps the last two digits, so 1887 passes 87 into text 943.
        const std::string label = fullYears ? Amount(8, year) : CompanyText(943, Amount(8, year % 100));
        fonts.small->DrawText(label.c_str(), markX - 0.025f, bottom + 0.003f, 0.05f, 0.02f, text, kAlignLeft, kAlignTop,
                              shadow, 1.0f);
    }

    // Axis labels of the two axes.
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t series = side == 0 ? axes.primary : axes.secondary;
        if (series < 0)
            continue;
        const StockSeriesRange range = axes.ranges[series];
        // Five labels from minimum to maximum; a range of -4 to 4 gives -4, -2, 0, 2 and 4. The
        // spacing of 0.049 is a quarter of kPlotHeight, so it must change with it, and 0.01 is
        // half the label's height, which centres the label on its value.
        for (int32_t k = 0; k <= 4; ++k) {
            const double value = range.minimum + k * (range.maximum - range.minimum) / 4.0;
            const float labelY = bottom - 0.049f * float(k) - 0.01f;
            fonts.small->DrawText(SeriesValue(series, value).c_str(), side == 0 ? x + 0.005f : x + 0.53f, labelY,
                                  0.05f, 0.02f, text, side == 0 ? kAlignLeft : kAlignRight, kAlignTop, shadow, 1.0f);
        }
    }
}
