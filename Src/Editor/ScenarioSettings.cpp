/*
 * Turns scenario settings into values the editor can show and back again, and holds them to their
 * ranges. SetScenarioYear changes the header, while the other functions work from their arguments
 * alone. The slider functions form pairs that must share scale and offset, or a setting would
 * shift when shown and stored again.
 */
#include "Editor/ScenarioSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// Captions and help texts of the options 29..34; 35..48 are hidden spares.
constexpr int32_t kLaterCaptions[] = {2874, 3722, 3835, 3850, 3852, 3920};
// Entry n of both tables belongs to option 29 + n, so each needs one entry for every option before
// kFirstSpareOption, here six.
constexpr int32_t kLaterHelps[] = {2875, 3723, 3836, 3851, 3853, 3921};
constexpr int32_t kFirstCaption = 2535;
constexpr int32_t kFirstHelp = 2564;
constexpr int32_t kFirstLaterOption = 29;
constexpr int32_t kFirstSpareOption = 35;
constexpr int32_t kHiddenOption = 15;
constexpr int32_t kEmptyText = 3;

constexpr int32_t kProjectionStep = 10;
constexpr int32_t kLastProjectedYear = 81;
constexpr int32_t kLastListedYear = 51;
constexpr int32_t kLastDecadeYear = 41;

} // namespace

void SetScenarioYear(SGameHeader& header, ScenarioYear which, int32_t year)
{
    year = std::clamp(year, kEarliestScenarioYear, kLatestScenarioYear);
    switch (which) {
    case ScenarioYear::kFirst: header.firstYear = year; break;
    case ScenarioYear::kLast: header.lastYear = year; break;
    case ScenarioYear::kStart: header.startYear = year; break;
    }
    const int32_t first = header.firstYear, last = header.lastYear, start = header.startYear;
    // The start year wins over the other two. With 1850 to 1900 stored, a start of 1920 moves the
    // last year to 1920; a first year of 1930 is then pulled back to 1920.
    header.firstYear = std::min(first, start);
    header.lastYear = std::max(last, start);
}

int32_t PriceFactorToSlider(float factor)
{
    const float position = std::round(factor * 100.0f);
    // Clamped before the cast, because converting a float outside the integer's range is
    // undefined; infinities and NaN become 0.
    return std::isfinite(position) ? int32_t(std::clamp(position, -1.0e6f, 1.0e6f)) : 0;
}

float SliderToPriceFactor(int32_t position)
{
    return float(position) * 0.01f;
}

int32_t PriceRateToSlider(float rate)
{
    // The offset puts a rate of zero at position 50, so 0.03 gives 80 and -0.05 gives 0.
    const float position = std::round(rate * 1000.0f + 50.0f);
    return std::isfinite(position) ? int32_t(std::clamp(position, -1.0e6f, 1.0e6f)) : 0;
}

float SliderToPriceRate(int32_t position)
{
    return float(position - 50) * 0.001f;
}

std::vector<PriceProjectionRow> ProjectPrices(float factor, const float (&rates)[kInflationRateCount])
{
    std::vector<PriceProjectionRow> rows;
    for (int32_t year = 1; year <= kLastProjectedYear; year += kProjectionStep) {
        // Years 61 and 71 get no row, but their growth is still applied below so that year 81 is
        // right.
        if (year <= kLastListedYear || year == kLastProjectedYear) {
            // The 0.1 keeps a product that falls just short of a whole percent from being cut to
            // the one below. The row is stored before the growth, so year 1 shows the starting
            // factor.
            const float percent = std::trunc(factor * 100.0f + 0.1f);
            rows.push_back({year, std::isfinite(percent) ? int32_t(std::clamp(percent, -2.0e9f, 2.0e9f)) : 0});
        }
        // Years 1, 11, 21 and 31 use rates 0 to 3; from 41 on the last rate applies.
        const int32_t decade = year < kLastDecadeYear ? (year - 1) / kProjectionStep : kInflationRateCount - 1;
        for (int32_t n = 0; n < kProjectionStep; ++n)
            factor *= 1.0f + rates[decade];
    }
    return rows;
}

float GrowthOfDemand(const float (&rates)[kInflationRateCount])
{
    return std::pow(1.0f + rates[0], 10.0f) * std::pow(1.0f + rates[1], 10.0f) * std::pow(1.0f + rates[2], 5.0f);
}

ScenarioOptionTexts GetScenarioOptionTexts(int32_t option)
{
    if (option < 0 || option >= kFirstSpareOption)
        return {kEmptyText, kEmptyText, true};
    if (option >= kFirstLaterOption)
        return {kLaterCaptions[option - kFirstLaterOption], kLaterHelps[option - kFirstLaterOption], false};
    // Option 27 gives caption 2562 and help 2591. Option 15 keeps its texts but is marked hidden.
    return {kFirstCaption + option, kFirstHelp + option, option == kHiddenOption};
}

int32_t TradeKind(const SPortTradeEntry& trade)
{
    const int32_t kind = trade.kind;
    return kind >= 0 && kind < kTradeKinds ? kind : 0;
}

bool TradeUsesFirstCargo(int32_t kind)
{
    return kind == 2 || kind == 3;
}

bool TradeUsesSecondCargo(int32_t kind)
{
    return kind == 1 || kind == 3;
}

bool TradeUsesAmount(int32_t kind)
{
    // A conversion, kind 3, names both cargoes but has no amount.
    return kind == 1 || kind == 2;
}

int32_t StepPortRecord(int32_t current, int32_t step)
{
    // The count is added before the remainder so that stepping back from record 0 gives 11. A
    // current number out of range steps as if it were 0.
    return (BoundedPortRecord(current) + (step < 0 ? -1 : 1) + kPortRecordCount) % kPortRecordCount;
}

int32_t BoundedPortRecord(int32_t number)
{
    return number >= 0 && number < kPortRecordCount ? number : 0;
}
