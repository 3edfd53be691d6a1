#pragma once
// The scenario settings the editor's detail pages change, as rules on the session's records: the
// scenario's years, the price factor and rates as slider positions and the price projection, the
// table of the 49 scenario options, and the port definitions' rows.

#include "World/GameHeader.h"
#include "World/GameSessionBlock.h"

#include <cstdint>
#include <vector>

constexpr int32_t kEarliestScenarioYear = 1829;
constexpr int32_t kLatestScenarioYear = 2100;

enum class ScenarioYear { kFirst, kLast, kStart };

// Stores the year (held to 1829..2100); then the first year is at most and the last year at least
// the start year.
void SetScenarioYear(SGameHeader& header, ScenarioYear which, int32_t year);

// The starting price factor as a slider position (factor x 100) and back; a price rate as a
// position (rate x 1000 + 50) and back.
int32_t PriceFactorToSlider(float factor);
float SliderToPriceFactor(int32_t position);
int32_t PriceRateToSlider(float rate);
float SliderToPriceRate(int32_t position);

// One row of the price projection: the year of the scenario (1, 11, ...) and the price level in
// percent.
struct PriceProjectionRow {
    int32_t year;
    int32_t percent;
};
// From the starting factor, each decade growing by its rate (the fifth rate from year 41 on): the
// rows of years 1 to 51 and 81.
std::vector<PriceProjectionRow> ProjectPrices(float factor, const float (&rates)[kInflationRateCount]);
// The growth of the economy over 25 years: (1 + rate 0)^10 x (1 + rate 1)^10 x (1 + rate 2)^5.
float GrowthOfDemand(const float (&rates)[kInflationRateCount]);

// A scenario option's caption and help text; hidden options are not listed.
struct ScenarioOptionTexts {
    int32_t caption;
    int32_t help;
    bool hidden;
};
ScenarioOptionTexts GetScenarioOptionTexts(int32_t option);
// The option that shows the option number field while on.
constexpr int32_t kOptionWithNumber = 27;
// The options that change how track and buildings are tinted.
constexpr int32_t kOptionTrackTints = 25;
constexpr int32_t kOptionBuildingTints = 26;

// The kinds of a port's trade row: 0 none, 1 supplies the second cargo, 2 takes the first cargo,
// 3 turns the first into the second. A stored kind outside them counts as none.
constexpr int32_t kTradeKinds = 4;
int32_t TradeKind(const SPortTradeEntry& trade);
bool TradeUsesFirstCargo(int32_t kind);
bool TradeUsesSecondCargo(int32_t kind);
bool TradeUsesAmount(int32_t kind);
// The port record before or after the current one, wrapping round the twelve.
int32_t StepPortRecord(int32_t current, int32_t step);
// A port record of the session, 0 for a number outside them.
int32_t BoundedPortRecord(int32_t number);
// Warned of, but stored: a conversion figure above 8, an amount above 6.
constexpr int32_t kPortFigureWarning = 8;
constexpr int32_t kPortAmountWarning = 6;
