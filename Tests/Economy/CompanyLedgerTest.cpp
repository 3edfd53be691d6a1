// The company ledger: statistics by number and year code, derived figures, the annualized value,
// booking, deliveries and counters, territory blocks, track tallies and the year roll.
#include "Economy/CompanyDB.h"
#include "Rail/TrackDB.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"

#include "Support/DebugLogCapture.h"
#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class CompanyLedgerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the pointer
    // without checking it. The company has no chairman, and its founding year is the current year
    // 1871.
    void SetUp() override
    {
        fixture.SetDate(1871, 3, 10);
        company = gpdCompanyDB->GetCompany(fixture.FoundCompany(0, 500000));
        ASSERT_NE(company, nullptr);
    }

    // The company as if founded `years` years before the current year.
    void Backdate(int32_t years) { company->foundingDate.year = uint16_t(1871 - years); }

    SessionFixture fixture;
    // Points into the company collection, which owns the record; the tests change its fields
    // directly to set up a state.
    Company* company = nullptr;
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct YearCodeCase {
    const char* name;
    int32_t yearCode;
    double expected;
};

// The ledger fixture already derives from the test base class, so only the parameter interface is
// added here.
class CompanyYearCodeTest : public CompanyLedgerTest, public ::testing::WithParamInterface<YearCodeCase> {};

TEST_P(CompanyYearCodeTest, ReadsTheColumnOfTheYear)
{
    // Column c gets 100 * c + 1, so the value read back names its column: 1 is the current year,
    // 101 last year and 1001 ten years back.
    for (int32_t column = 0; column < kLedgerColumns; ++column)
        company->ledger[kStatOtherIncome][column] = 100.0 * column + 1.0;
    // A value the columns can't produce, so that reading a column in place of the lifetime total
    // would show.
    company->lifetime[kStatOtherIncome] = 7777.0;
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatOtherIncome, GetParam().yearCode), GetParam().expected);
}

// Years from 1871 back to 1861 have a column of their own. A year outside that range, such as 1860
// or 1872, falls back to the current column instead of reading past the table.
INSTANTIATE_TEST_SUITE_P(YearCodes, CompanyYearCodeTest,
                         ::testing::Values(YearCodeCase{"current", kYearCurrent, 1.0},
                                           YearCodeCase{"lifetime", kYearLifetime, 7777.0},
                                           YearCodeCase{"thisYear", 1871, 1.0},
                                           YearCodeCase{"lastYear", 1870, 101.0},
                                           YearCodeCase{"tenYearsBack", 1861, 1001.0},
                                           YearCodeCase{"elevenYearsBackIsCurrent", 1860, 1.0},
                                           YearCodeCase{"nextYearIsCurrent", 1872, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompanyLedgerTest, StatisticTwentyOneAndLifetimeSharePriceReadZero)
{
    // The last two years lie before the founding but still within the ledger's columns.
    for (int32_t year : {kYearCurrent, kYearLifetime, 1870, 1865})
        EXPECT_EQ(company->GetStatistic(kStatCounter21, year), 0.0) << year;
    EXPECT_GT(company->GetStatistic(kStatSharePrice, kYearCurrent), 0.0);
    EXPECT_EQ(company->GetStatistic(kStatSharePrice, kYearLifetime), 0.0);
    // The two ends differ: a number just past the last derived statistic reads 1, while a negative
    // number reads 0.
    EXPECT_EQ(company->GetStatistic(kStatLastDerived + 1, kYearCurrent), 1.0);
    EXPECT_EQ(company->GetStatistic(-1, kYearCurrent), 0.0);
}

TEST_F(CompanyLedgerTest, RatiosCutTheirDivisorToWholeNumbers)
{
    company->ledger[kStatSpecialRevenue][1] = 1000.0;
    // 0.6 trains are cut to 0, and a zero divisor gives 0 instead of a division. Further down 2.7
    // is cut to 2, so 1000 / 2 = 500.
    company->ledger[kStatTrains][1] = 0.6;
    EXPECT_EQ(company->GetStatistic(kStatRevenuePerTrain, 1870), 0.0);
    company->ledger[kStatTrains][1] = 2.7;
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatRevenuePerTrain, 1870), 500.0);
    company->ledger[kStatSpecialUnits][1] = 4.0;
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatSpecialRevenuePerUnit, 1870), 250.0);
}

TEST_F(CompanyLedgerTest, DerivedStatisticsAreSumsOfTheRows)
{
    const double cash = company->GetCash();
    // With 1 as the last argument the amount also goes to cash, so these three bookings raise it
    // by 3000 - 500 - 200 = 2300. Expenses are booked as negative amounts.
    company->AddToStatisticAndCash(kStatFreightRevenue, 3000.0f, 1);
    company->AddToStatisticAndCash(kStatTrackUpkeep, -500.0f, 1);
    company->AddToStatisticAndCash(kStatInterest, -200.0f, 1);
    // Track value and bonds are booked without touching cash. Assets add the 10000 of track, and
    // net worth also takes off the 4000 of bonds, which leaves 6000 beside the cash.
    company->AddToStatistic(kStatTrackValue, 10000.0f);
    company->AddToStatistic(kStatBonds, -4000.0f);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatRevenue, kYearCurrent), 3000.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatOperatingExpenses, kYearCurrent), -500.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatExpenses, kYearCurrent), -700.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatNetProfit, kYearCurrent), 2300.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatAssets, kYearCurrent), cash + 2300.0 + 10000.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatNetWorth, kYearCurrent), cash + 2300.0 + 6000.0);
}

TEST_F(CompanyLedgerTest, BookingCashAloneOrAnExpenseWithoutCash)
{
    const double cash = company->GetCash();
    // Cash booked on its own row changes the balance but isn't income, so the net profit stays at
    // 0.
    company->AddToStatistic(kStatCash, 1234.0f);
    EXPECT_DOUBLE_EQ(company->GetCash(), cash + 1234.0);
    EXPECT_EQ(company->GetStatistic(kStatNetProfit, kYearCurrent), 0.0);
    // With 0 as the last argument the expense reaches the current year and the lifetime total, but
    // cash stays as it was.
    company->AddToStatisticAndCash(kStatTrackUpkeep, -100.0f, 0);
    EXPECT_DOUBLE_EQ(company->GetCash(), cash + 1234.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatOperatingExpenses, kYearCurrent), -100.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatTrackUpkeep, kYearLifetime), -100.0);
}

TEST_F(CompanyLedgerTest, AmountsAreBookedInSinglePrecision)
{
    company->AddToStatisticAndCash(kStatOtherIncome, 0.1f, 1);
    // The comparison is exact on purpose: the row must hold the float widened to double, which
    // differs from the double 0.1. Booking in double precision throughout would change stored
    // figures.
    EXPECT_EQ(company->GetStatistic(kStatOtherIncome, kYearCurrent), double(0.1f));
    EXPECT_NE(company->GetStatistic(kStatOtherIncome, kYearCurrent), 0.1);
}

TEST_F(CompanyLedgerTest, AStatisticOutsideTheLedgerIsLoggedAndIgnored)
{
    DebugLogCapture log;
    std::vector<uint8_t> before(sizeof(Company));
    // The whole record is copied and compared byte by byte, so a stray write to any field of the
    // company is noticed, not just one to the ledger.
    std::memcpy(before.data(), company, sizeof(Company));
    // The numbers lie below the rows and above them, some just past the table and one far beyond.
    for (int32_t number : {-1, 43, 56, 100000})
        company->AddToStatisticAndCash(number, 5000.0f, 1);
    EXPECT_EQ(std::memcmp(before.data(), company, sizeof(Company)), 0);
    EXPECT_NE(log.Text().find("outside the ledger"), std::string::npos);
}

TEST_F(CompanyLedgerTest, LifetimeCountersAddTheCurrentYear)
{
    for (int32_t breakdowns : {3, 4}) {
        for (int32_t n = 0; n < breakdowns; ++n)
            company->CountBreakdown();
        // The snapshot has to come before the roll: it carries the live counter into the ledger,
        // and the roll then clears the counter for the next year.
        company->SnapshotLiveStatistics();
        company->RollLedger();
    }
    company->CountBreakdown();
    // The two closed years hold 3 + 4 = 7, and the breakdown of the running year is added on
    // reading, although no snapshot has been taken since.
    EXPECT_EQ(company->GetStatistic(kStatBreakdowns, kYearLifetime), 8.0);
    EXPECT_EQ(company->GetStatistic(kStatBreakdowns, kYearCurrent), 1.0);
}

TEST_F(CompanyLedgerTest, AnnualizedValueInTheFoundingYear)
{
    fixture.SetDate(1871, 6, 15);
    // In the founding year the figure is divided by the part of the year that has passed. Months
    // count 28 days and the year 336, so 15 June gives 155 / 336 and about 216774. The count runs
    // from 1 January even though the company was founded in March.
    company->ledger[kStatSpecialRevenue][0] = 100000.0;
    EXPECT_DOUBLE_EQ(company->GetAnnualizedStatistic(kStatSpecialRevenue),
                     100000.0 / ((28.0 * 6 + 15 - 28) / 336.0));
    // On 28 December the fraction is exactly 1, so the value is returned unchanged.
    fixture.SetDate(1871, 12, 28);
    EXPECT_DOUBLE_EQ(company->GetAnnualizedStatistic(kStatSpecialRevenue), 100000.0);
}

TEST_F(CompanyLedgerTest, AnnualizedValueLaterBlendsLastYear)
{
    // The company must be older than the current year, otherwise last year's column wouldn't enter
    // the estimate.
    Backdate(2);
    fixture.SetDate(1871, 1, 1);
    company->ledger[kStatSpecialRevenue][0] = 1000.0;
    company->ledger[kStatSpecialRevenue][1] = 50000.0;
    // Early in the year the fraction passed is held at 0.05.
    EXPECT_DOUBLE_EQ(company->GetAnnualizedStatistic(kStatSpecialRevenue), 50000.0 * 0.95 + 1000.0 * 0.05);
    // Industry income has nothing booked this year, so the estimate uses 0.05 of last year's 2000,
    // which is 100. Revenue is then 52000 * 0.95 + 1100 * 0.05 = 49455.
    company->ledger[kStatIndustryIncome][1] = 2000.0;
    const double e = 0.05;
    const double revenue = (50000.0 + 2000.0) * (1 - e) + (1000.0 + e * 2000.0) * e;
    EXPECT_DOUBLE_EQ(company->GetAnnualizedStatistic(kStatRevenue), revenue);
}

TEST_F(CompanyLedgerTest, DeliveriesCountByKindAndACargoOutsideTheTableOnlyInTheTotals)
{
    // The fourth argument separates special cargo from freight, and the fifth is the cargo's slot.
    // The last two calls use slots just past the end and below the start.
    company->AddDelivery(10.0f, 50.0f, 30.0f, 1, 1);
    company->AddDelivery(4.0f, 20.0f, 10.0f, 0, 7);
    company->AddDelivery(2.0f, 6.0f, 10.0f, 0, kCompanyCargoSlots);
    company->AddDelivery(1.0f, 1.0f, 10.0f, 0, -1);
    EXPECT_EQ(+company->deliveredThisYear[1], 10.0f);
    EXPECT_EQ(+company->deliveredThisYear[7], 4.0f);
    // The units of all four deliveries count, 10 + 4 + 2 + 1 = 17, even where the cargo has no
    // slot.
    EXPECT_EQ(company->GetStatistic(kStatUnitsDelivered, kYearCurrent), 17.0);
    EXPECT_EQ(company->GetStatistic(kStatSpecialUnits, kYearCurrent), 10.0);
    EXPECT_EQ(company->GetStatistic(kStatFreightUnitDistance, kYearCurrent), 27.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatSpecialTripSpeed, kYearCurrent), 30.0);
    // Trip speeds are weighted by unit distance: 50 * 30 + 20 * 10 + 6 * 10 + 1 * 10 = 1770 over
    // 77, about 23.
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatTripSpeed, kYearCurrent), (1500.0 + 200 + 60 + 10) / 77.0);
    // Neither bad slot may spill into the table of earlier deliveries.
    EXPECT_EQ(+company->deliveredEarlier[kCompanyCargoSlots - 1], 0.0f);
}

TEST_F(CompanyLedgerTest, TerritoryBlocksOutsideTheTableAreNeitherReadNorWritten)
{
    // 24 is the last valid territory; 25 and -1 lie just outside the table.
    company->SetTerritoryAccess(24, 0);
    company->SetTerritoryAccess(25, 1);
    company->SetTerritoryAccess(-1, 1);
    EXPECT_FALSE(company->CanBuildInTerritory(24));
    EXPECT_TRUE(company->CanBuildInTerritory(3));
    // A territory outside the table counts as closed, even after the attempt to open it.
    EXPECT_FALSE(company->CanBuildInTerritory(25));
    EXPECT_FALSE(company->CanBuildInTerritory(-1));
    // A write outside the table could hit another field, which this counter would show.
    EXPECT_EQ(+company->trackSingle, 0);
}

TEST_F(CompanyLedgerTest, RestrictedTerritoriesAreClosedAtFounding)
{
    const int32_t open = fixture.AddTerritory();
    const int32_t restricted = fixture.AddTerritory();
    // The flag must be set before the founding, since that is when a company's closed territories
    // are worked out. The company from SetUp is older than both territories, so a second one is
    // founded.
    gpdTerritoryDB->GetTerritory(restricted)->restricted = 1;
    Company* later = gpdCompanyDB->GetCompany(fixture.FoundCompany(0, 500000));
    EXPECT_TRUE(later->CanBuildInTerritory(open));
    EXPECT_FALSE(later->CanBuildInTerritory(restricted));
    EXPECT_TRUE(later->IsTerritoryRestricted(restricted));
    EXPECT_FALSE(later->IsTerritoryRestricted(open));
    // Granting access opens the territory to this company; the territory's own flag isn't touched.
    later->SetTerritoryAccess(restricted, 1);
    EXPECT_FALSE(later->IsTerritoryRestricted(restricted));
}

// Fills in only the fields that tallies and length depend on. The company's counters don't change,
// so the caller tallies the piece itself. The reference points into the track collection and is
// kept while more pieces are added.
TrackPiece& AddPiece(SessionFixture& fixture, int32_t owner, uint8_t style, int32_t kind, uint8_t state)
{
    TrackPiece& piece = *gpdTrackDB->GetPiece(fixture.AddTrackPiece());
    piece.owner = uint16_t(owner);
    piece.style = style;
    piece.structureKind = kind;
    piece.buildState = state;
    return piece;
}

TEST_F(CompanyLedgerTest, TrackTalliesAndLengthCountCommittedPiecesByStyle)
{
    const TrackPiece& single = AddPiece(fixture, company->id, kTrackStyleSingle, 1, kTrackCommitted);
    const TrackPiece& doubled = AddPiece(fixture, company->id, kTrackStyleDouble, 2, kTrackCommitted);
    const TrackPiece& transition = AddPiece(fixture, company->id, kTrackStyleTransition, 12, kTrackCommitted);
    // These two must not add to the length: the first belongs to the company but isn't committed,
    // the second is committed but has no owner.
    AddPiece(fixture, company->id, kTrackStyleDouble, 0, 1);
    AddPiece(fixture, 0, kTrackStyleDouble, 0, kTrackCommitted);
    for (const TrackPiece* piece : {&single, &doubled, &transition})
        company->TallyTrackPiece(*piece, 1);
    EXPECT_EQ(+company->trackSingle, 1);
    EXPECT_EQ(+company->trackDouble, 1);
    EXPECT_EQ(+company->trackTransition, 1);
    EXPECT_EQ(+company->trackKind1, 1);
    EXPECT_EQ(+company->trackKind2, 1);
    // The transition piece has kind 12, which counts by style but in none of the three kind
    // counters.
    EXPECT_EQ(+company->trackKind3, 0);
    EXPECT_DOUBLE_EQ(company->GetTrackLength(), 2.0);
    EXPECT_DOUBLE_EQ(company->GetStatistic(kStatTrackLength, kYearCurrent), 2.0);
    // With 0 the tally is taken back, and both the style and the kind counter must drop. A piece
    // therefore has to be taken out with the same style and kind it was added with.
    company->TallyTrackPiece(doubled, 0);
    EXPECT_EQ(+company->trackDouble, 0);
    EXPECT_EQ(+company->trackKind2, 0);
}

TEST_F(CompanyLedgerTest, YearRollShiftsTheColumnsAndClearsTheIncomeStatement)
{
    company->ledger[kStatOtherIncome][0] = 40.0;
    // Columns 9 and 10 are filled to show the far end of the shift: 90 moves into the last column
    // and the old 100 drops out.
    company->ledger[kStatOtherIncome][9] = 90.0;
    company->ledger[kStatOtherIncome][10] = 100.0;
    const double cash = company->GetCash();
    company->dividendsPaidThisYear = 0.5f;
    company->deliveredThisYear[3] = 6.0f;
    company->deliveredEarlier[3] = 1.0f;
    company->territories[2].tallies[1][0] = 5.0f;
    // Index 0 of the middle dimension is this year and index 1 the earlier years, so the roll must
    // give 5 + 2 = 7.
    company->territories[2].tallies[1][1] = 2.0f;
    company->territories[2].cargoTallies[1][0][4] = 3.0f;
    company->CountFire();
    company->AddDelivery(3.0f, 9.0f, 1.0f, 0, 3);
    company->powerThisYear = 8.0f;

    company->RollLedger();
    EXPECT_EQ(+company->ledger[kStatOtherIncome][0], 0.0);
    EXPECT_EQ(+company->ledger[kStatOtherIncome][1], 40.0);
    EXPECT_EQ(+company->ledger[kStatOtherIncome][10], 90.0);
    EXPECT_EQ(+company->ledger[kStatCash][0], cash);
    // Cash is a balance, not a yearly sum, so the new year opens with it while last year's column
    // keeps a copy.
    EXPECT_EQ(+company->ledger[kStatCash][1], cash);
    EXPECT_EQ(+company->dividendsPaidThisYear, 0.0f);
    EXPECT_EQ(+company->deliveredThisYear[3], 0.0f);
    // 1 from before, 6 set directly and 3 from the delivery make 10; the roll adds to the earlier
    // total instead of replacing it.
    EXPECT_EQ(+company->deliveredEarlier[3], 10.0f);
    EXPECT_EQ(+company->territories[2].tallies[1][0], 0.0f);
    EXPECT_EQ(+company->territories[2].tallies[1][1], 7.0f);
    EXPECT_EQ(+company->territories[2].cargoTallies[1][1][4], 3.0f);
    EXPECT_EQ(+company->fires, 0);
    EXPECT_EQ(+company->unitsDelivered, 0.0f);
    EXPECT_EQ(+company->powerThisYear, 0.0f);
    EXPECT_EQ(+company->powerEarlier, 8.0f);
}

TEST_F(CompanyLedgerTest, TripSpeedLifetimeIsARunningAverage)
{
    // The age of three years is the weight the earlier average gets in the snapshots below.
    Backdate(3);
    company->AddDelivery(1.0f, 10.0f, 40.0f, 0, 2);
    company->SnapshotLiveStatistics();
    // There is no earlier average yet, so the first year's speed is taken as it is and not diluted
    // by the three years.
    EXPECT_DOUBLE_EQ(+company->lifetime[kStatTripSpeed], 40.0);
    company->RollLedger();
    company->AddDelivery(1.0f, 10.0f, 80.0f, 0, 2);
    company->SnapshotLiveStatistics();
    // The new year counts once and the old average three times: (80 + 120) / 4 = 50. The roll has
    // cleared the delivery sums, so this year's own speed is 80 and not a mix with the earlier 40.
    EXPECT_DOUBLE_EQ(+company->lifetime[kStatTripSpeed], (80.0 + 3 * 40.0) / 4.0);
    EXPECT_DOUBLE_EQ(+company->ledger[kStatTripSpeed][0], 80.0);
    company->RollLedger();
    // A year without deliveries leaves the average alone.
    company->SnapshotLiveStatistics();
    EXPECT_DOUBLE_EQ(+company->lifetime[kStatTripSpeed], 50.0);
}

} // namespace
