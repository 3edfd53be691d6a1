// What one share of a company is worth (the fundamental value, cached for a game minute), what it
// trades at under the players' trading pressure, and the shareholders' average return.
#include "Economy/Company.h"

#include "Economy/EconomySession.h"

#include <cmath>

namespace {

// Values a share in two layers. ComputeShareValue weighs four estimates, from earnings, revenue,
// dividends and book value, into a fundamental value and caches it for the minute.
// ComputeSharePrice starts from that value, eases young companies in from their initial price, and
// applies the trading pressure, which LimitPressureFactor keeps within bounds. Figures come from
// GetStatistic, so anything that changes per-share values within a minute must clear the cache
// first, as SplitStock does.
constexpr int32_t kModifierSharePrice = 55;
// In the order of x in ComputeShareValue: earnings, revenue, dividends, book value.
constexpr double kEstimateWeights[4] = {40.0, 10.0, 20.0, 30.0};
// Percent of each weight by company age 0..4.
constexpr double kAgeScaling[5][4] = {
    {0, 0, 0, 100}, {25, 25, 35, 100}, {50, 50, 65, 100}, {75, 75, 85, 100}, {100, 100, 100, 100},
};

// The first index of the largest and of the smallest of the four estimates.
void FindExtremes(const double (&x)[4], int32_t& largest, int32_t& smallest)
{
    // When all four are equal both indexes stay 0, and the later factors 1.25 and 0.8 cancel out.
    largest = smallest = 0;
    for (int32_t i = 1; i < 4; ++i) {
        if (x[i] > x[largest])
            largest = i;
        if (x[i] < x[smallest])
            smallest = i;
    }
}

} // namespace

double LimitPressureFactor(double f)
{
    if (f < 0.6) {
        // Each bend halves only the part beyond it, so the curve has no jumps: 0.3 gives 0.45, and
        // 0 gives 0.3 and then 0.375.
        f = 0.6 + (f - 0.6) / 2.0;
        if (f < 0.45)
            f = 0.45 + (f - 0.45) / 2.0;
        if (f < 0.3)
            f = 0.3;
        return f;
    }
    if (f > 1.7)
        f = 1.7 + (f - 1.7) / 2.0;
    if (f > 2.5)
        f = 2.5 + (f - 2.5) / 2.0;
    if (f > 4.0)
        f = 4.0 + (f - 4.0) / 2.0;
    if (f > 6.0)
        f = 6.0;
    return f;
}

float Company::ModifierFactor(int32_t index) const
{
    return EconomySession::ModifierFactor(index, id, chairman);
}

int32_t Company::ModifierSum(int32_t index) const
{
    return EconomySession::ModifierSum(index, id, chairman);
}

double Company::ComputeShareValue()
{
    if (!active)
        return 0.0;
    const int32_t minute = EconomySession::CurrentMinute();
    if (shareValueMinute == minute)
        return shareValue;
    const GameDate date = EconomySession::CurrentDate();
    const int32_t year = date.year;
    const int32_t founded = foundingDate.year;

    // Earnings and revenue per share of five years, this year weighted by the months passed.
    double W = 0.0, A = 0.0, B = 0.0;
    for (int32_t k = 0; k <= 4 && year - k >= founded; ++k) {
        // The current year weighs 0 in January and 55 in December, against 48, 36, 24 and 12 for
        // the years before. A company in its first January therefore has W = 0, which is why the
        // division below is guarded.
        const double w = k == 0 ? 5.0 * date.month - 5.0 : (5.0 - k) * 12.0;
        W += w;
        A += w * GetStatistic(kStatEarningsPerShare, year - k);
        B += w * GetStatistic(kStatRevenuePerShare, year - k);
    }
    // Dividends of eight years, and the weight of the years they held or rose.
    double V = 0.0, D = 0.0, S = 0.0;
    for (int32_t k = 1; k <= 8 && year - k >= founded; ++k) {
        const double v = 10.0 - k;
        const double dividend = GetStatistic(kStatDividend, year - k);
        V += v;
        D += v * dividend;
        // A year counts only when the year before it exists, so a company's first year never adds
        // to S.
        if (year - k - 1 >= founded && GetStatistic(kStatDividend, year - k - 1) <= dividend)
            S += v;
    }

    double x[4] = {};
    if (W != 0.0) {
        x[0] = 10.0 * A / W;
        x[1] = B / W;
    }
    if (V != 0.0) {
        float g = float(D / V);
        const float h = (g + 2.0f * float(GetStatistic(kStatDividend, year - 1))) / 3.0f;
        // The lower figure wins, so a recent cut shows at once and a recent rise does not: with an
        // average of 1.0, a last dividend of 0.4 gives 0.6, while 1.6 leaves 1.0.
        g = std::fmin(g, h);
        x[2] = 30.0 * double(g) * (0.6 + 0.5 * S / V);
    }
    x[3] = GetStatistic(kStatBookValuePerShare, year);
    const double m = std::fmax(1.0, std::fmax(x[0], std::fmax(x[1], x[3])));
    // Keeps a high dividend from lifting its estimate far above what the other three support.
    x[2] = std::fmin(x[2], 1.13 * m);
    for (double& estimate : x)
        estimate = estimate < 0.0 ? 0.0 : estimate;

    double weights[4];
    const int32_t age = year - founded;
    // At age 0 only the book value has weight. It never drops out, so the weight sums below cannot
    // be zero.
    for (int32_t i = 0; i < 4; ++i)
        weights[i] = kEstimateWeights[i] * (age >= 0 && age < 5 ? kAgeScaling[age][i] / 100.0 : 1.0);
    int32_t largest, smallest;
    FindExtremes(x, largest, smallest);
    weights[largest] *= 1.25;
    weights[smallest] *= 0.8;

    const double economy = EconomySession::EconomyFactor();
    // Leaves the dividends out and takes only half the swing of the economy: a factor of 1.2
    // counts as 1.1.
    double fair = (weights[0] * x[0] + weights[1] * x[1] + weights[3] * x[3]) / (weights[0] + weights[1] + weights[3]) *
                  (economy + 1.0) / 2.0;
    fairShareValue = float(fair < 0.5 ? 0.5 : fair);

    double sum = 0.0, weightSum = 0.0;
    for (int32_t i = 0; i < 4; ++i) {
        sum += weights[i] * x[i];
        weightSum += weights[i];
    }
    double value = economy * sum / weightSum;
    // Subtracted in 64 bits so that a very low year cannot overflow. The value is cut by 25
    // percent in the year of a bankruptcy and by 15 percent four years later.
    const int64_t sinceBankruptcy = int64_t(year) - lastBankruptcyYear;
    if (sinceBankruptcy < 10)
        value *= 0.75 + 0.025 * sinceBankruptcy;
    value = value < 1.0 ? 1.0 : value;
    shareValue = value;
    shareValueMinute = minute;
    return value;
}

double Company::ComputeSharePrice(int32_t sharesTraded, int32_t store)
{
    if (!active)
        return 0.001;
    double base = ComputeShareValue();
    if (double(initialSharePrice) < base && GetAge() <= 5) {
        const int64_t since = int64_t(EconomySession::CurrentMinute()) - foundingMinute;
        int64_t months = since > 0 ? since / kMinutesPerMonth : 0;
        months = months > 50 ? 50 : months;
        // Moves from an even mix to the full value over 50 months: an initial price of 10 and a
        // value of 20 give 16 after 10 months.
        base = ((50.0 - double(months)) * double(initialSharePrice) + (50.0 + double(months)) * base) / 100.0;
    }

    // Without shares outstanding nothing presses on the price.
    const int32_t n = sharesOutstanding;
    double factor = 1.0;
    if (n > 0) {
        double r = double(sharesTraded) / double(n);
        r = r < -0.2 ? -0.2 : (r > 0.2 ? 0.2 : r);
        double pressure = double(tradingPressure);
        if (sharesTraded != 0) {
            // The old pressure shrinks by the traded part before the trade is added: with 100,000
            // shares and pressure 5,000, buying 10,000 gives 4,500 + 10,000 = 14,500. A caller
            // with store 0 gets this price without leaving a trace in the pressure.
            pressure = (1.0 - r) * pressure + double(sharesTraded);
            if (store)
                tradingPressure = float(pressure);
        }
        // Pressure works more strongly in larger companies; the example above gives a factor of
        // about 1.35.
        factor = (1.4 * pressure * std::pow(double(n) * 0.00005, 0.33) + double(n)) / double(n);
    }
    factor = LimitPressureFactor(factor);

    double price = std::trunc(double(ModifierFactor(kModifierSharePrice)) * factor * base + 0.5);
    if (price < 0.0001)
        price = 0.0001;
    if (store)
        sharePrice = float(price);
    return price;
}

double Company::GetAverageReturn()
{
    if (!active)
        return 0.0;
    const GameDate date = EconomySession::CurrentDate();
    const int32_t year = date.year;
    const int32_t founded = foundingDate.year;
    double returns = 0.0, weights = 0.0;
    for (int32_t k = 0; k <= 4 && year - k >= founded; ++k) {
        const double n = 5.0 - k;
        const double previous =
            year - k - 1 < founded ? double(initialSharePrice) : GetStatistic(kStatSharePrice, year - k - 1);
        // Dividends plus the price gain over the starting price: 20 rising to 24 with 1 paid gives
        // 0.25.
        const double ratio = previous <= 0.0 ? 1.0
                                             : (GetStatistic(kStatDividendsPaid, year - k) +
                                                GetStatistic(kStatSharePrice, year - k) - previous) /
                                                   std::fmax(previous, 0.0001);
        returns += n * ratio;
        // Only the divisor is cut by the months passed, which projects the running year: 10
        // percent by month 6 alone gives 0.5 / 2.5, or 20 percent.
        weights += n * (k == 0 ? date.month / 12.0 : 1.0);
    }
    return returns / (weights < 0.0001 ? 0.0001 : weights);
}
