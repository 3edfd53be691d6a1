// The company's finance ledger: reading statistics by number and year code, booking amounts, the
// deliveries and counters of the year, the track tallies and the roll at the year end.
#include "Economy/Company.h"

#include "Economy/EconomySession.h"
#include "Engine/Core/DebugLog.h"
#include "Rail/TrackDB.h"
#include "World/TerritoryDB.h"

#include <cmath>
#include <initializer_list>

namespace {

// Keeps a company's books as a table of rows by year column, with lifetime sums beside it and live
// counters for the running year. GetStatistic picks the lifetime sum, a past column or the live
// value, and hands numbers beyond the table to GetDerivedStatistic, which builds totals and ratios
// from further GetStatistic calls with the same year code. Bookings raise column 0 and the
// lifetime sum together, with costs as negative amounts, so totals are plain sums. At the year end
// SnapshotLiveStatistics has to run before RollLedger, which shifts the columns and clears the
// counters.
bool IsLedgerRow(int32_t number)
{
    return number >= 0 && number < kLedgerRows;
}

// A ratio of two statistics of one year code; the divisor is cut to a whole number first, and a
// whole divisor of 0 gives 0.
double Ratio(Company& company, int32_t numerator, int32_t divisor, int32_t yearCode)
{
    const double whole = std::trunc(company.GetStatistic(divisor, yearCode));
    return whole == 0.0 ? 0.0 : company.GetStatistic(numerator, yearCode) / whole;
}

// The live value per share, 0 while no share is outstanding.
double PerShare(double value, int32_t shares)
{
    return shares > 0 ? value / double(shares) : 0.0;
}

// Any nonzero argument means adding, so -1 would also add a piece; removal has to be passed as 0.
int32_t TrackDelta(int32_t add)
{
    return add ? 1 : -1;
}

} // namespace

double Company::GetStatistic(int32_t number, int32_t yearCode)
{
    if (number >= kLedgerRows)
        return GetDerivedStatistic(number, yearCode);
    if (number < 0)
        return 0.0;
    if (yearCode == kYearLifetime) {
        // These counters reach the lifetime array only at the year-end snapshot, so the running
        // year is added here. Booked rows need no such step, because AddToStatistic raises both
        // places at once.
        if (number >= kStatBreakdowns && number <= kStatFreightUnitDistance)
            return double(float(GetCurrentStatistic(number) + lifetime[number]));
        return lifetime[number];
    }
    if (yearCode == kYearCurrent)
        return GetCurrentStatistic(number);
    // The code is taken as a calendar year from here on, so the two special codes must be handled
    // first. In 1905, code 1903 gives 2 and reads column 2. The current year gives 0 and falls
    // through to the live value, as does a year outside the kept columns.
    const int32_t back = EconomySession::CurrentYear() - yearCode;
    if (back >= 1 && back < kLedgerColumns)
        return ledger[number][back];
    return GetCurrentStatistic(number);
}

double Company::GetCurrentStatistic(int32_t number)
{
    switch (number) {
    case kStatBreakdowns: return double(breakdowns);
    case kStatFires: return double(fires);
    case kStatCounter21: return double(counter21);
    case kStatUnitsDelivered: return double(unitsDelivered);
    case kStatUnitDistance: return double(unitDistance);
    case kStatSpecialUnits: return double(specialUnits);
    case kStatSpecialUnitDistance: return double(specialUnitDistance);
    case kStatFreightUnits: return double(freightUnits);
    case kStatFreightUnitDistance: return double(freightUnitDistance);
    // Both arguments are 0 so that reading the statistic changes neither the trading pressure nor
    // the stored price. ComputeShareValue reads the per-share figures below, so none of those may
    // depend on the share price, or the calls would never end.
    case kStatSharePrice: return ComputeSharePrice(0, 0);
    case kStatBookValuePerShare: return PerShare(GetStatistic(kStatNetWorth, kYearCurrent), sharesOutstanding);
    case kStatRevenuePerShare: return PerShare(GetAnnualizedStatistic(kStatRevenue), sharesOutstanding);
    case kStatEarningsPerShare: return PerShare(GetAnnualizedStatistic(kStatNetProfit), sharesOutstanding);
    case kStatDividend: return double(dividendPerShare);
    case kStatAverageReturn: return GetAverageReturn();
    case kStatCreditRating: return GetCreditRating(0.0);
    case kStatDividendsPaid: return double(dividendsPaidThisYear);
    case kStatTrains: return double(CountTrains());
    case kStatTrackLength: return GetTrackLength();
    // The sum holds distance times speed, so this is an average weighted by distance: 100 at speed
    // 30 and 300 at speed 50 give 18000 / 400 = 45. The floor of 1 avoids dividing by zero before
    // the first delivery.
    case kStatTripSpeed: return double(unitDistanceSpeed) / double(std::fmax(unitDistance, 1.0f));
    case kStatSpecialTripSpeed:
        return double(specialUnitDistanceSpeed) / double(std::fmax(specialUnitDistance, 1.0f));
    case kStatFreightTripSpeed:
        return double(freightUnitDistanceSpeed) / double(std::fmax(freightUnitDistance, 1.0f));
    case kStatChairmanRating: return double(chairmanRating);
    case kStatSalaryRate: return double(salary);
    default: return IsLedgerRow(number) ? ledger[number][0] : 0.0;
    }
}

double Company::GetDerivedStatistic(int32_t number, int32_t yearCode)
{
    auto sum = [this, yearCode](std::initializer_list<int32_t> numbers) {
        double total = 0.0;
        for (int32_t n : numbers)
            total += GetStatistic(n, yearCode);
        return total;
    };
    switch (number) {
    case kStatNetProfit: return sum({kStatRevenue, kStatExpenses});
    case kStatRevenue: return sum({kStatSpecialRevenue, kStatFreightRevenue, kStatIndustryIncome, kStatOtherIncome});
    case kStatExpenses: return sum({kStatOperatingExpenses, kStatInterestExpense});
    case kStatOperatingExpenses:
        return sum({kStatTrackUpkeep, kStatStationUpkeep, kStatOperatingCosts, kStatMaintenance, kStatOverhead, kStatSalary,
                    kStatFees});
    case kStatInterestExpense: return GetStatistic(kStatInterest, yearCode);
    case kStatAssets:
        return sum({kStatCash, kStatStationValue, kStatTrackValue, kStatRollingStockValue, kStatIndustryValue});
    // Bonds are added, not subtracted, so the row has to carry debt as a negative amount.
    case kStatNetWorth: return sum({kStatBonds, kStatAssets});
    case kStatRevenuePerTrain: return Ratio(*this, kStatRevenue, kStatTrains, yearCode);
    case kStatRevenuePerUnit: return Ratio(*this, kStatRevenue, kStatUnitsDelivered, yearCode);
    case kStatRevenuePerUnitDistance: return Ratio(*this, kStatRevenue, kStatUnitDistance, yearCode);
    case kStatSpecialRevenuePerUnit: return Ratio(*this, kStatSpecialRevenue, kStatSpecialUnits, yearCode);
    case kStatSpecialRevenuePerUnitDistance: return Ratio(*this, kStatSpecialRevenue, kStatSpecialUnitDistance, yearCode);
    case kStatFreightRevenuePerUnit: return Ratio(*this, kStatFreightRevenue, kStatFreightUnits, yearCode);
    case kStatFreightRevenuePerUnitDistance: return Ratio(*this, kStatFreightRevenue, kStatFreightUnitDistance, yearCode);
    default: return number > kStatLastDerived ? 1.0 : GetStatistic(number, yearCode);
    }
}

double Company::GetAnnualizedStatistic(int32_t number)
{
    double value = GetStatistic(number, kYearCurrent);
    const GameDate date = EconomySession::CurrentDate();
    // On the last day the year's total is complete; without this exit the 0.95 limit below would
    // still mix in last year.
    if (date.month == 12 && date.day == 28)
        return value;
    // The calendar has 12 months of 28 days. Day 1 of month 7 gives (196 + 1 - 28) / 336, about
    // 0.50.
    double part = double(28 * date.month + date.day - 28) / 336.0;
    part = part < 0.05 ? 0.05 : (part > 0.95 ? 0.95 : part);
    const int32_t lastYear = date.year - 1;
    // A founding year has no year before it to mix with, so the figure is projected: 30 earned at
    // part 0.25 gives 120. The lower limit of 0.05 keeps the first days from being multiplied more
    // than twentyfold.
    if (date.year <= foundingDate.year)
        return value / part;
    if (number == kStatIndustryIncome || number == kStatNetProfit || number == kStatRevenue)
        value += part * GetStatistic(kStatIndustryIncome, lastYear);
    // The further the year has gone, the more it counts: with 100 last year, a value of 40 and
    // part 0.5 the result is 70.
    return GetStatistic(number, lastYear) * (1.0 - part) + value * part;
}

void Company::AddToStatistic(int32_t number, float amount)
{
    // Derived numbers have no row of their own; they change only through the rows they are summed
    // from.
    if (!IsLedgerRow(number)) {
        LogLine("Company statistic outside the ledger ignored", id, number);
        return;
    }
    ledger[number][0] += double(amount);
    lifetime[number] += double(amount);
}

void Company::AddToStatisticAndCash(int32_t number, float amount, int32_t withCash)
{
    AddToStatistic(number, amount);
    // The row is tested again so that cash does not move for an amount that AddToStatistic has
    // just refused. Passing kStatCash itself with withCash set would book the amount twice.
    if (withCash && IsLedgerRow(number))
        AddToStatistic(kStatCash, amount);
}

void Company::AddDelivery(float units, float distance, float tripSpeed, int32_t isSpecial, int32_t cargoId)
{
    // An unknown cargo loses only its per-cargo entry; the totals below still count the delivery.
    if (cargoId >= 0 && cargoId < kCompanyCargoSlots)
        deliveredThisYear[cargoId] += units;
    else
        LogLine("Delivery of a cargo outside the cargo table", id, cargoId);
    const float speedSum = distance * tripSpeed;
    unitsDelivered += units;
    unitDistance += distance;
    unitDistanceSpeed += speedSum;
    if (isSpecial) {
        specialUnits += units;
        specialUnitDistance += distance;
        specialUnitDistanceSpeed += speedSum;
    } else {
        freightUnits += units;
        freightUnitDistance += distance;
        freightUnitDistanceSpeed += speedSum;
    }
}

void Company::TallyTrackPiece(const TrackPiece& piece, int32_t add)
{
    const int32_t delta = TrackDelta(add);
    const int32_t single = piece.style == kTrackStyleSingle ? delta : 0;
    const int32_t transition = piece.style == kTrackStyleTransition ? delta : 0;
    // Every style other than single and transition counts as double. The test against 0 works for
    // adding and removing alike, since a match leaves +1 or -1.
    const int32_t doubled = single == 0 && transition == 0 ? delta : 0;
    const int32_t kind3 = piece.structureKind == 3 ? delta : 0;
    const int32_t kind1 = piece.structureKind == 1 ? delta : 0;
    const int32_t kind2 = piece.structureKind == 2 ? delta : 0;
    trackSingle += single;
    trackTransition += transition;
    trackDouble += doubled;
    trackKind3 += kind3;
    trackKind1 += kind1;
    trackKind2 += kind2;
    if (!gpdTerritoryDB || gpdTerritoryDB->Count() == 0)
        return;
    // The company totals are already updated here, so a piece outside the territory range is
    // missing only from the territory blocks. Adding and removing must see the same style, kind
    // and cell, or the tallies drift apart.
    const int32_t territory = piece.GetCellCode();
    if (territory < 0 || territory >= kCompanyTerritoryBlocks)
        return;
    CompanyTerritoryStats& block = territories[territory];
    block.trackSingle += single;
    block.trackTransition += transition;
    block.trackDouble += doubled;
    block.trackKind3 += kind3;
    block.trackKind1 += kind1;
    block.trackKind2 += kind2;
}

void Company::RollLedger()
{
    for (int32_t row = 0; row < kLedgerRows; ++row) {
        // Copies from the oldest column down; the other direction would spread column 0 over the
        // whole row.
        for (int32_t column = kLedgerColumns - 1; column > 0; --column)
            ledger[row][column] = ledger[row][column - 1];
    }
    // Only these rows start the year at zero. The rest keep column 0, so balances carry over as
    // opening values.
    for (int32_t row = kStatSpecialRevenue; row <= kStatFees; ++row)
        ledger[row][0] = 0.0;
    dividendsPaidThisYear = 0.0f;
    for (CompanyTerritoryStats& block : territories) {
        for (int32_t tally = 0; tally < 4; ++tally) {
            // Index 0 holds the running year and index 1 all earlier years, so the two together
            // stay unchanged by the roll.
            block.tallies[tally][1] += block.tallies[tally][0];
            block.tallies[tally][0] = 0.0f;
        }
        for (int32_t tally = 0; tally < 2; ++tally) {
            for (int32_t cargo = 0; cargo < kCompanyCargoSlots; ++cargo) {
                block.cargoTallies[tally][1][cargo] += block.cargoTallies[tally][0][cargo];
                block.cargoTallies[tally][0][cargo] = 0.0f;
            }
        }
    }
    breakdowns = fires = counter21 = 0;
    unitsDelivered = unitDistance = unitDistanceSpeed = 0.0f;
    specialUnits = specialUnitDistance = specialUnitDistanceSpeed = 0.0f;
    freightUnits = freightUnitDistance = freightUnitDistanceSpeed = 0.0f;
    for (int32_t cargo = 0; cargo < kCompanyCargoSlots; ++cargo) {
        deliveredEarlier[cargo] += deliveredThisYear[cargo];
        deliveredThisYear[cargo] = 0.0f;
    }
    powerEarlier += powerThisYear;
    powerThisYear = 0.0f;
}

void Company::SnapshotLiveStatistics()
{
    const int32_t years = EconomySession::CurrentYear() - foundingDate.year;
    const double n = years > 1 ? double(years) : 1.0;
    for (int32_t number = kFirstLiveStatistic; number < kLedgerRows; ++number) {
        const double value = GetCurrentStatistic(number);
        ledger[number][0] = value;
        if (number <= kStatFreightUnitDistance) {
            // From here until RollLedger clears the counters, a lifetime read would count this
            // year twice, so the roll has to follow.
            lifetime[number] += value;
        } else if (number >= kStatTripSpeed && number <= kStatFreightTripSpeed && value >= 0.1) {
            const double previous = lifetime[number];
            // A running average in which the past weighs n years: 40 before, 50 now and n = 4 give
            // (50 + 160) / 5 = 42. A past value of at most 0.1 counts as not yet set, and years
            // without a speed are skipped above.
            lifetime[number] = previous <= 0.1 ? value : (value + n * previous) / (n + 1.0);
        }
    }
}

void Company::ClearIncomeHistory()
{
    for (int32_t row = kStatSpecialRevenue; row <= kStatFees; ++row) {
        // Column 0 is included, so this year's bookings in these rows go as well as the past.
        for (int32_t column = 0; column < kLedgerColumns; ++column)
            ledger[row][column] = 0.0;
    }
    ClearLifetimeIncome();
}

void Company::ClearLifetimeIncome()
{
    for (int32_t row = kStatSpecialRevenue; row <= kStatFees; ++row)
        lifetime[row] = 0.0;
}
