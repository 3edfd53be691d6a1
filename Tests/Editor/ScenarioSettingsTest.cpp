// The rules behind the detail window's settings pages: the scenario's years, the price sliders and
// the projection of prices, the option table, the port rows and the numbers typed into fields.
#include "Editor/EditorTexts.h"
#include "Editor/ScenarioSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Value-initialising the header zeroes the fields that are not years, so the cases below differ
// only in the three numbers given.
SGameHeader Years(int32_t first, int32_t start, int32_t last)
{
    SGameHeader header{};
    header.firstYear = first;
    header.startYear = start;
    header.lastYear = last;
    return header;
}

} // namespace

// SetScenarioYear holds the typed year to 1829..2100 and then restores first <= start <= last. The
// start year wins: moving it past a neighbour pulls that neighbour along (start 1850 turns first
// 1860 into 1850), while a first or last year typed beyond the start stops at the start (last 1900
// with start 1950 becomes 1950). The clamp comes before the dragging, so start 2300 becomes 2100
// and takes the last year 2000 to 2100, not 2300.
TEST(ScenarioYearsTest, AYearIsHeldToTheRangeAndTheStartStaysBetweenFirstAndLast)
{
    struct Case {
        const char* what;
        SGameHeader before;
        ScenarioYear which;
        int32_t year;
        int32_t first, start, last;
    };
    const Case cases[] = {
        {"a start before the first year moves it", Years(1860, 1870, 2000), ScenarioYear::kStart, 1850, 1850, 1850,
         2000},
        {"a last year before the start keeps the start", Years(1860, 1950, 2000), ScenarioYear::kLast, 1900, 1860, 1950,
         1950},
        {"a first year after the start is pulled back", Years(1860, 1950, 2000), ScenarioYear::kFirst, 1990, 1950, 1950,
         2000},
        {"too early", Years(1860, 1950, 2000), ScenarioYear::kFirst, 1700, 1829, 1950, 2000},
        {"too late", Years(1860, 1950, 2000), ScenarioYear::kLast, 2500, 1860, 1950, 2100},
        {"a late start drags the last year", Years(1860, 1870, 2000), ScenarioYear::kStart, 2300, 1860, 2100, 2100},
        {"nothing typed", Years(1860, 1870, 2000), ScenarioYear::kStart, 0, 1829, 1829, 2000},
        {"a start inside changes nothing else", Years(1860, 1870, 2000), ScenarioYear::kStart, 1900, 1860, 1900, 2000},
    };
    for (const Case& c : cases) {
        // SetScenarioYear changes the header in place, so a copy is edited and the table row stays
        // as written.
        SGameHeader header = c.before;
        SetScenarioYear(header, c.which, c.year);
        // gtest takes its arguments by reference; the unary plus hands it a temporary value
        // instead of the header's own field.
        EXPECT_EQ(+header.firstYear, c.first) << c.what;
        EXPECT_EQ(+header.startYear, c.start) << c.what;
        EXPECT_EQ(+header.lastYear, c.last) << c.what;
    }
}

TEST(PriceSlidersTest, PositionsAndValuesMapBothWays)
{
    struct Case {
        float rate;
        int32_t position;
    };
    for (const Case c : {Case{0.0f, 50}, Case{0.01f, 60}, Case{-0.05f, 0}, Case{0.05f, 100}, Case{0.0024f, 52}}) {
        EXPECT_EQ(PriceRateToSlider(c.rate), c.position) << c.rate;
        // The way back gives the rate rounded to a step, not the rate put in: 0.0024 goes to
        // position 52 and returns as 0.002.
        EXPECT_NEAR(SliderToPriceRate(c.position), std::round(c.rate * 1000.0f) * 0.001f, 1e-6f) << c.position;
    }
    EXPECT_FLOAT_EQ(SliderToPriceRate(50), 0.0f) << "the middle stores no rise";
    for (const Case c : {Case{1.0f, 100}, Case{0.5f, 50}, Case{2.504f, 250}, Case{0.0f, 0}}) {
        EXPECT_EQ(PriceFactorToSlider(c.rate), c.position) << c.rate;
        EXPECT_FLOAT_EQ(SliderToPriceFactor(c.position), float(c.position) * 0.01f);
    }
    // A value that is not finite has no position and gives 0. For the rate slider that is the left
    // end, not the neutral middle at 50.
    EXPECT_EQ(PriceFactorToSlider(std::numeric_limits<float>::quiet_NaN()), 0) << "a damaged factor";
    EXPECT_EQ(PriceRateToSlider(std::numeric_limits<float>::infinity()), 0);
}

// ProjectPrices is compared with a plain year-by-year calculation done here. With zero rates the
// rows stay at 100 percent, which checks the choice of years apart from the growth.
TEST(PriceProjectionTest, RowsCoverTheFirstFiftyYearsAndYearEightyOne)
{
    const float none[kInflationRateCount] = {};
    const std::vector<PriceProjectionRow> flat = ProjectPrices(1.0f, none);
    ASSERT_EQ(flat.size(), 7u);
    const int32_t years[] = {1, 11, 21, 31, 41, 51, 81};
    for (size_t n = 0; n < flat.size(); ++n) {
        EXPECT_EQ(flat[n].year, years[n]);
        EXPECT_EQ(flat[n].percent, 100);
    }
    // Each decade grows by its own rate; from year 41 on by the fifth.
    const float rates[kInflationRateCount] = {0.01f, 0.02f, 0.0f, -0.01f, 0.03f};
    const std::vector<PriceProjectionRow> rows = ProjectPrices(1.0f, rates);
    float factor = 1.0f;
    // Eight decades lead from year 1 to year 81, but only five rates are given, so the fifth fills
    // the last four places.
    const float used[] = {0.01f, 0.02f, 0.0f, -0.01f, 0.03f, 0.03f, 0.03f, 0.03f};
    std::vector<int32_t> expected{100};
    for (int32_t decade = 0; decade < 8; ++decade) {
        for (int32_t n = 0; n < 10; ++n)
            factor *= 1.0f + used[decade];
        // Decades 0 to 4 end in years 11 to 51 and decade 7 ends in year 81. The two between them
        // still multiply the factor but have no row, so dropping them from the loop would make the
        // last row too low.
        if (decade < 5 || decade == 7)
            expected.push_back(int32_t(std::trunc(factor * 100.0f + 0.1f)));
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t n = 0; n < rows.size(); ++n)
        EXPECT_EQ(rows[n].percent, expected[n]) << rows[n].year;
    // A fixed number beside the calculated ones: 1.01 to the tenth power is about 1.1046, or
    // 110.46 percent, and the fraction is cut off.
    EXPECT_EQ(rows[1].percent, 110) << "ten years of 1 percent";
}

// Captions and help texts run in step with the option number at first: option 27 has caption 2535
// + 27 = 2562 and help 2564 + 27 = 2591. The later ranges have other text numbers, so the rows sit
// at the edges of the ranges, where a shifted table would show. A hidden option can still have
// texts of its own, as option 15 does.
TEST(ScenarioOptionTableTest, CaptionsHelpTextsAndHiddenOptions)
{
    struct Case {
        int32_t option;
        int32_t caption;
        int32_t help;
        bool hidden;
    };
    const Case cases[] = {{0, 2535, 2564, false},  {15, 2550, 2579, true},  {27, 2562, 2591, false},
                          {28, 2563, 2592, false}, {29, 2874, 2875, false}, {34, 3920, 3921, false},
                          {35, 3, 3, true},        {48, 3, 3, true},        {49, 3, 3, true}};
    for (const Case& c : cases) {
        const ScenarioOptionTexts texts = GetScenarioOptionTexts(c.option);
        EXPECT_EQ(texts.caption, c.caption) << c.option;
        EXPECT_EQ(texts.help, c.help) << c.option;
        EXPECT_EQ(texts.hidden, c.hidden) << c.option;
    }
    int32_t shown = 0;
    for (int32_t option = 0; option < kScenarioFlagCount; ++option)
        shown += !GetScenarioOptionTexts(option).hidden;
    // Options 0 to 34 are 35 numbers; without the hidden option 15 that leaves 34.
    EXPECT_EQ(shown, 34);
}

// A stored kind outside 0..3 is read as 0, which uses none of the three fields. Kind 1 uses the
// second cargo and the amount, kind 2 the first cargo and the amount, and kind 3 both cargoes
// without an amount.
TEST(PortRowsTest, KindsDecideTheFieldsAndStoredKindsAreBounded)
{
    struct Case {
        int32_t stored;
        int32_t kind;
        bool first, second, amount;
    };
    for (const Case c : {Case{0, 0, false, false, false}, Case{1, 1, false, true, true}, Case{2, 2, true, false, true},
                         Case{3, 3, true, true, false}, Case{4, 0, false, false, false},
                         Case{-7, 0, false, false, false},
                         Case{INT_MAX, 0, false, false, false}}) {
        SPortTradeEntry trade{};
        trade.kind = c.stored;
        // The field rules are asked with the bounded kind, not the stored one; a caller has to go
        // through TradeKind first in the same way.
        const int32_t kind = TradeKind(trade);
        EXPECT_EQ(kind, c.kind) << c.stored;
        EXPECT_EQ(TradeUsesFirstCargo(kind), c.first) << c.stored;
        EXPECT_EQ(TradeUsesSecondCargo(kind), c.second) << c.stored;
        EXPECT_EQ(TradeUsesAmount(kind), c.amount) << c.stored;
    }
    struct Step {
        int32_t current, step, next;
    };
    // Record numbers run from 0 to 11 and wrap at both ends. A current number outside that range
    // counts as 0 before the step is taken, so 40 plus 1 gives 1 and -3 minus 1 gives 11.
    for (const Step s :
         {Step{0, -1, 11}, Step{11, 1, 0}, Step{5, 1, 6}, Step{5, -1, 4}, Step{40, 1, 1}, Step{-3, -1, 11}})
        EXPECT_EQ(StepPortRecord(s.current, s.step), s.next) << s.current << " " << s.step;
}

// Leading spaces and one sign are accepted, then digits up to the first other character. The sign
// must touch its digits, so "- 3" gives 0. Text without a number also gives 0, which a caller
// cannot tell from a typed zero; for a scenario year that 0 then ends up at 1829.
TEST(TypedNumbersTest, LeadingDigitsAreReadAndLongNumbersSaturate)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {{"1870", 1870},
                          {"  42abc", 42},
                          {"-15", -15},
                          {"+7", 7},
                          {"abc", 0},
                          {"", 0},
                          {"- 3", 0},
                          {"2147483647", INT_MAX},
                          {"2147483648", INT_MAX},
                          {"99999999999999999999", INT_MAX},
                          {"-2147483648", INT_MIN},
                          {"-99999999999999999999", INT_MIN},
                          {"12 34", 12}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadTypedNumber(c.text), c.value) << c.text;
    EXPECT_EQ(ReadTypedNumber(nullptr), 0);
}

// Names that differ only in case compare as equal and keep their input order, so the three
// spellings of alpha come out as 2, 3, 5. This needs a stable sort. The limit of 999 is larger
// than the list and has no effect here.
TEST(NameSortTest, RecordsGoByNameWithoutCaseAndEqualNamesKeepTheirOrder)
{
    const std::vector<NamedRecord> sorted =
        SortByName({{1, "beta"}, {2, "Alpha"}, {3, "alpha"}, {4, "Gamma"}, {5, "ALPHA"}}, 999);
    const int32_t order[] = {2, 3, 5, 1, 4};
    ASSERT_EQ(sorted.size(), 5u);
    for (size_t n = 0; n < sorted.size(); ++n)
        EXPECT_EQ(sorted[n].id, order[n]) << n;
    EXPECT_EQ(SortByName({{1, "b"}, {2, "a"}, {3, "c"}}, 2).size(), 2u) << "only the first records take part";
    EXPECT_EQ(SortByName({{1, "b"}, {2, "a"}, {3, "c"}}, 2)[0].id, 2);
}
