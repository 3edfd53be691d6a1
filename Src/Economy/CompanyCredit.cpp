// A company's credit: its rating 0..10, the rates it borrows and deposits at, and its bonds.
#include "Economy/Company.h"

#include "Economy/DepositRate.h"
#include "Economy/EconomySession.h"
#include "World/GameSessionBlock.h"

#include <cmath>

namespace {

// Turns a company's books into a credit rating and derives its borrowing rates from that. Profit
// against interest and debt against assets give two scores that blend into the rating; each point
// below 10 then adds one percentage point to what bonds and overdrafts cost. Bonds fill the first
// bondCount slots of an array, while the bond statistic holds debt as a negative sum, so issuing
// and repaying have to change both together.
constexpr int32_t kModifierCreditRating = 56;
constexpr int32_t kModifierInterestRate = 57;
constexpr double kBondFee = 0.02;

// Joins straight pieces that meet at 1 (5 points) and 2 (7 points); a coverage of 1.5 gives 3 + 3
// = 6. Just above 0 the score starts at 1, and without a positive result it is 0.
double CoverageScore(double c)
{
    if (c >= 5.0)
        return 10.0;
    if (c > 2.0)
        return 5.0 + c;
    if (c > 1.0)
        return 3.0 + 2.0 * c;
    if (c > 0.0)
        return 1.0 + 4.0 * c;
    return 0.0;
}

// The pieces get steeper as debt grows: 9 points at a quarter of the assets, 7 at half, 4 at three
// quarters and 0 at all of them.
double DebtScore(double q)
{
    if (q <= 0.1)
        return 10.0;
    if (q < 0.25)
        return 10.0 - 4.0 * q;
    if (q < 0.5)
        return 9.0 - 8.0 * (q - 0.25);
    if (q < 0.75)
        return 7.0 - 12.0 * (q - 0.5);
    if (q < 1.0)
        return 4.0 - 16.0 * (q - 0.75);
    return 0.0;
}

} // namespace

double Company::GetCreditRating(double extraDebt)
{
    if (!active)
        return 0.0;
    const int32_t year = EconomySession::CurrentYear();
    const int32_t founded = foundingDate.year;
    const int32_t age = year - founded;

    // Operating result of the four years before, older years weighing less.
    double result = 0.0;
    for (int32_t k = 1; k <= 4; ++k) {
        if (year - k < founded)
            continue;
        result += (5.0 - k) * (GetStatistic(kStatNetProfit, year - k) - GetStatistic(kStatInterest, year - k));
    }
    // The weights 4, 3, 2 and 1 sum to 10, and years before the founding add nothing, so a company
    // founded two years ago is weighed at 7 tenths.
    const double a = result / 10.0;

    // Interest load (negative).
    double load = (GetStatistic(kStatBonds, kYearCurrent) - extraDebt) * GetAverageBondRate();
    const double cash = GetCash();
    if (cash < 0.0)
        load += cash * (GetBaseBorrowingRate() + 0.03);
    const double coverage = load == 0.0 ? 10.0 : a / -load;
    double b1 = CoverageScore(coverage);
    if (age < 5)
        b1 += (5 - age) * 0.1 * (10.0 - b1);

    const double assets = GetStatistic(kStatAssets, kYearCurrent);
    const double q = assets > 0.0 ? (extraDebt - GetStatistic(kStatBonds, kYearCurrent)) / assets : 1.0;
    const double b2 = DebtScore(q);

    // Two scores of 10 give (20 + 10) / 3 = 10 before the economy factor; 10 and 0 give only 1.67,
    // as the product rewards strength in both.
    double rating = EconomySession::EconomyFactor() * (0.2 * b1 * b2 + 0.5 * (b1 + b2)) / 3.0;
    const double netWorth = GetStatistic(kStatNetWorth, kYearCurrent);
    if (netWorth < 1000000.0)
        rating -= 10.0 - netWorth * 0.00001;
    const int32_t years = age > 1 ? age : 1;
    if (years < 5) {
        rating -= (5 - years) * 0.5;
        rating = std::fmin(rating, double(years + 5));
    }
    const int64_t sinceBankruptcy = int64_t(year) - lastBankruptcyYear;
    // Scales the rating from 0 in the year of the bankruptcy to about 0.93 of itself after 14
    // years.
    if (sinceBankruptcy < 15)
        rating = rating * double(sinceBankruptcy) * 0.0666;
    rating = std::trunc(double(ModifierSum(kModifierCreditRating)) + rating + 0.5);
    return rating < 0.0 ? 0.0 : (rating > 10.0 ? 10.0 : rating);
}

double Company::GetBaseBorrowingRate()
{
    return double(EconomySession::InterestRate()) + ModifierSum(kModifierInterestRate) * 0.01;
}

float Company::GetBondInterestRate(double amount)
{
    if (!active)
        return 0.0f;
    return float((10.0 - GetCreditRating(amount)) * 0.01 + GetBaseBorrowingRate());
}

double Company::GetOverdraftRate()
{
    return (10.0 - GetStatistic(kStatCreditRating, kYearCurrent)) * 0.01 + GetBaseBorrowingRate() + 0.02;
}

double Company::GetDepositRate()
{
    const double rate = CapDepositRateByCash(GetBaseBorrowingRate() - 0.04, GetCash());
    return rate < 0.01 ? 0.01 : rate;
}

double Company::GetCashInterestRate()
{
    if (!active)
        return 0.0;
    return GetCash() < 0.0 ? GetOverdraftRate() : GetDepositRate();
}

bool Company::CanIssueBond()
{
    return !EconomySession::ScenarioFlag(kFlagNoBonds) && bondCount < kMaxBonds &&
           std::trunc(GetCreditRating(0.0)) >= 5.0;
}

bool Company::IssueBond(int32_t amount, int32_t years, int32_t withFee, float rate)
{
    if (bondCount < 0 || bondCount >= kMaxBonds)
        return false;
    // The rate is worked out before the bond enters the statistics, since GetBondInterestRate adds
    // the amount to the debt itself; afterwards it would count twice.
    if (rate == 0.0f)
        rate = GetBondInterestRate(double(amount));
    if (withFee)
        AddToStatisticAndCash(kStatFees, float(-kBondFee * amount), 1);
    AddToStatistic(kStatBonds, float(-amount));
    AddToStatistic(kStatCash, float(amount));
    bonds[bondCount++] = CompanyBond{amount, EconomySession::CurrentYear() + years, rate};
    return true;
}

void Company::RepayBond(int32_t index, int32_t withFee)
{
    if (index < 0 || index >= bondCount || bondCount > kMaxBonds)
        return;
    const int32_t principal = bonds[index].principal;
    AddToStatistic(kStatBonds, float(principal));
    AddToStatistic(kStatCash, float(-principal));
    if (withFee)
        AddToStatisticAndCash(kStatFees, float(-kBondFee * principal), 1);
    // Closing the gap keeps the order, so the index of each later bond drops by one.
    for (int32_t n = index; n + 1 < bondCount; ++n)
        bonds[n] = bonds[n + 1];
    bonds[--bondCount] = CompanyBond{};
}

double Company::GetAverageBondRate() const
{
    if (!active || bondCount <= 0)
        return 0.0;
    double principal = 0.0, interest = 0.0;
    for (int32_t n = 0; n < bondCount && n < kMaxBonds; ++n) {
        principal += double(bonds[n].principal);
        interest += double(bonds[n].principal) * double(bonds[n].rate);
    }
    return principal > 0.0 ? interest / principal : 0.0;
}

int32_t Company::GetCostliestBondIndex() const
{
    int32_t costliest = -1;
    for (int32_t n = 0; n < bondCount && n < kMaxBonds; ++n) {
        // Strictly greater, so equal rates keep the lowest index.
        if (costliest < 0 || bonds[n].rate > bonds[costliest].rate)
            costliest = n;
    }
    return costliest;
}
