// The periodic steps of a company: the month step (upkeep, overhead, interest, dividends, salary),
// the year-end review (chairman, salary and bonus, efficiency, shareholder revolt, failure) and the
// year step (ledger roll, overhead, matured bonds, stock split).
#include "Economy/Company.h"

#include "Economy/EconomySession.h"
#include "Economy/PlayerDB.h"
#include "Economy/TypeFiles.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/Random.h"
#include "World/ForEachRecord.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"

#include <cmath>

namespace {

// Moves a company through time by three entry points. MonthTick books running costs, interest,
// quarterly dividends and salary, then stores a new share price. YearEndReview judges the finished
// year while it is still the current one, and saves the live values to the ledger last. YearTick
// belongs after the calendar has moved on, since it rolls the ledger and then reads the year just
// ended as the current year minus one. The reviews hand results on through fields such as
// chairmanRating, salary and lastWarningYear.
constexpr int32_t kModifierTrackUpkeep = 66;
constexpr int32_t kModifierStationUpkeep = 67;
constexpr int32_t kModifierOverhead = 68;
constexpr double kCashInterestCap = 500000000.0;
constexpr int32_t kTickerCompanyEvents = 18;

// The square root that keeps the sign, for growth rates beyond ±1, then the clamp to ±2.
double DampGrowth(double t)
{
    // Growth of 3 becomes about 1.73, and 9 becomes 3 and is cut to 2. The negative branch takes
    // the root of the negated value, since the root of a negative number is not a number.
    if (t > 1.0)
        t = std::sqrt(t);
    else if (t < -1.0)
        t = -std::sqrt(-t);
    return t < -2.0 ? -2.0 : (t > 2.0 ? 2.0 : t);
}

float DampGrowth(float g)
{
    if (g > 1.0f)
        g = std::sqrt(g);
    else if (g < -1.0f)
        g = -std::sqrt(-g);
    return g < -2.0f ? -2.0f : (g > 2.0f ? 2.0f : g);
}

bool RemovalsSuspended()
{
    return EconomySession::IsEditorMode() || EconomySession::IsSandbox() || EconomySession::ChairmenProtectedByOption() ||
           EconomySession::ScenarioFlag(kFlagProtectChairmen);
}

bool ChargesRunning()
{
    return !EconomySession::IsSandbox() && !EconomySession::IsFreeBuild();
}

int32_t ScaledHolding(int32_t holding, int32_t factor)
{
    // Multiplied in 64 bits and held at the 32-bit limits: 1,500,000,000 times 2 gives
    // 2,147,483,647 instead of wrapping to a negative holding.
    const int64_t scaled = int64_t(holding) * factor;
    return scaled > INT32_MAX ? INT32_MAX : (scaled < INT32_MIN ? INT32_MIN : int32_t(scaled));
}

} // namespace

void Company::MonthTick()
{
    if (!active || EconomySession::IsPreStart())
        return;
    if (HasHumanChairman()) {
        computerWeight = 0.0f;
    } else {
        // The added 1 keeps the division valid with no shares outstanding.
        const double held = double(GetHumanHeldShares()) / (double(sharesOutstanding) + 1.0);
        // Moves 8 percent of the way each month toward a target that is 1 when humans hold nothing
        // and 0.75 when they hold half the shares.
        computerWeight = float(0.92 * computerWeight + 0.08 * (1.0 - held + 1.0) / 2.0);
    }

    if (ChargesRunning()) {
        const double costFactor = GetOperatingCostFactor();
        // One 240th a month is 5 percent a year: track worth 2,400,000 costs 10,000 a month before
        // the factors. The cut at 0 on the next line keeps a negative track value from turning
        // upkeep into income.
        double track = GetStatistic(kStatTrackValue, kYearCurrent) * (-1.0 / 240.0);
        track = track > 0.0 ? 0.0 : track;
        AddToStatisticAndCash(kStatTrackUpkeep, float(track * ModifierFactor(kModifierTrackUpkeep) * costFactor), 1);
        double stations = GetStatistic(kStatStationValue, kYearCurrent) * (-1.0 / 240.0);
        stations = stations > 0.0 ? 0.0 : stations;
        AddToStatisticAndCash(kStatStationUpkeep,
                              float(stations * ModifierFactor(kModifierStationUpkeep) * costFactor), 1);
        AddToStatisticAndCash(kStatOverhead, float(-double(overhead) / 12.0 * ModifierFactor(kModifierOverhead)), 1);
    }

    // The cap limits only the upper side, so a negative balance enters the interest in full.
    const double cash = GetCash() < kCashInterestCap ? GetCash() : kCashInterestCap;
    AddToStatisticAndCash(kStatInterest, float(cash * GetCashInterestRate() / 12.0), 1);

    const int32_t month = EconomySession::CurrentDate().month;
    const bool local = EconomySession::LocalCompanyId() == id;
    if (month % 3 == 0) {
        // Bonds stand in the ledger as a negative amount, so the quarter's interest comes out as a
        // cost without a sign change.
        AddToStatisticAndCash(kStatInterest, float(GetStatistic(kStatBonds, kYearCurrent) * GetAverageBondRate() * 0.25),
                              1);
        if (dividendPerShare > 0.0f) {
            // The dividend is a yearly rate per share, paid in four parts.
            const double after = GetCash() - double(sharesOutstanding) * dividendPerShare * 0.25;
            const float most = GetMaxDividend();
            // A shortfall is accepted up to a fifth of the net worth: at 1,000,000, ending at
            // -150,000 still pays and -250,000 cancels. With a negative net worth the limit turns
            // positive, so any shortfall cancels.
            if ((after < 0.0 && after < -0.2 * GetStatistic(kStatNetWorth, kYearCurrent)) || most <= 0.01f) {
                dividendPerShare = 0.0f;
                if (local && ChargesRunning())
                    EconomySession::PostMessageNotice(GetText(295));
            } else if (most < 0.75f * dividendPerShare) {
                dividendPerShare = most;
                if (local) {
                    char amount[40];
                    char text[512];
                    FormatNumberDefault(amount, int32_t(sizeof amount), 10, double(most), 0);
                    FormatText(text, int32_t(sizeof text), GetText(296), amount);
                    EconomySession::PostMessageNotice(text);
                }
            }
        }
        // Tested again because the step above may have cancelled the dividend.
        if (dividendPerShare > 0.0f) {
            const double quarter = double(dividendPerShare) * 0.25;
            // Booked to cash alone, since a dividend is no expense and must not lower the net
            // profit. The company pays for all outstanding shares, while the loop below credits
            // only active players.
            AddToStatistic(kStatCash, float(-(double(sharesOutstanding) * quarter)));
            dividendsPaidThisYear += float(quarter);
            ForEachRecord<Player>(gpdPlayerDB, [this, quarter](Player& player) {
                const int32_t holding = player.GetHolding(id);
                // A negative holding passes this test too, and that player is charged the
                // dividend.
                if (player.active && holding != 0)
                    player.cash += std::trunc(double(holding) * quarter);
            });
        }
    }

    AddToStatisticAndCash(kStatSalary, float(-double(salary) / 12.0), 1);
    if (Player* player = GetChairman())
        player->AddCash(salary / 12);

    // Past trading fades by a tenth each month, 100 to 90 to 81. It comes before the price call so
    // that the stored price already reflects it.
    tradingPressure *= 0.9f;
    ComputeSharePrice(0, 1);
}

void Company::YearEndReview()
{
    if (!active || EconomySession::IsPreStart())
        return;
    // The order matters: the revolt review reads the rating set here, the later profit figures
    // include the bonus booked here, and the snapshot must come last to keep the new rating and
    // salary.
    ReviewChairman();
    ReviewEfficiency();
    ReviewShareholderRevolt();
    ReviewFailure();
    SnapshotLiveStatistics();
}

void Company::ReviewChairman()
{
    const int32_t year = EconomySession::CurrentYear();
    const bool foundingYear = year == int32_t(foundingDate.year);
    const int32_t age = GetAge();

    // Growth of the share price and of the earnings per share.
    const double price = GetStatistic(kStatSharePrice, year);
    double lastPrice = foundingYear ? double(initialSharePrice) : GetStatistic(kStatSharePrice, year - 1);
    lastPrice = lastPrice < 0.01 ? 0.01 : lastPrice;
    const float g = DampGrowth(float(price / lastPrice - 1.0));
    double e = GetStatistic(kStatEarningsPerShare, year);
    double l = foundingYear ? 1.0 : GetStatistic(kStatEarningsPerShare, year - 1);
    // Zero is replaced by a small profit so that one of the sign cases below applies. The case
    // left over, a profit turned into a loss, keeps -1.
    e = e == 0.0 ? 0.01 : e;
    l = l == 0.0 ? 0.01 : l;
    double t = -1.0;
    // The added or subtracted 1 softens growth from tiny figures: earnings of 5 after 1 give 5 / 2
    // - 1 = 1.5. For two losses the quotient is turned round, so -1 after -3 gives +0.5, an
    // improvement.
    if (e > 0.0 && l > 0.0)
        t = e / (l + 1.0) - 1.0;
    else if (e < 0.0 && l < 0.0)
        t = l / (e - 1.0) - 1.0;
    else if (e > 0.0 && l < 0.0)
        t = e / (1.0 - l) - 1.0;
    const double earnings = DampGrowth(t) / 2.0;

    // The better of the two growth figures counts 60 percent and the worse 40. Earnings 0.5 and
    // price growth 0.2 give s = 19 and a performance of about 55.
    const double s = 5.0 * (6.0 * std::fmax(earnings, double(g)) + 4.0 * std::fmin(earnings, double(g)));
    double performance = s > 0.0 ? 1.8 * 7.07 * std::sqrt(s) : (s < 0.0 ? -1.8 * 7.07 * std::sqrt(-s) : 0.0);
    // Gains of a low-priced share count in part, 40 percent at a price of 4; losses count in full.
    if (price >= 0.5 && price < 10.0 && performance > 0.0)
        performance *= price * 0.1;

    // A young company's result weighs less: 0.225 at age 0, 0.2925 at age 1 and 0.45 from age 2.
    // At the full weight, rating 20 and performance 55 give 35.
    const double u = age >= 2 ? 0.45 : 0.225 + 0.0675 * age;
    chairmanRating = TruncateToInt((1.0 - u) * chairmanRating + u * performance);
    Player* player = GetChairman();
    if (player)
        player->influence = TruncateToInt(0.55 * player->influence + 0.45 * performance);

    // The salary follows revenue and rating; a low-rated chairman gets no rise and no bonus.
    const double revenue = GetStatistic(kStatRevenue, year);
    // Revenue of 1,000,000 and rating 20 give 1200 * 180 * 0.1 = 21,600.
    const int32_t target = TruncateToInt((std::sqrt(revenue > 0.0 ? revenue : 0.0) + 200.0) *
                                         (3.0 * chairmanRating + 120.0) * 0.1);
    const int32_t old = salary;
    lastYearSalary = old;
    int32_t next = TruncateToInt(0.65 * old + 0.35 * target);
    // Rounds to the nearest thousand; the division must stay a whole-number one. An old salary of
    // 20,000 and the target 21,600 give 20,560, rounded to 21,000.
    next = TruncateToInt((int64_t(next) + 500) / 1000 * 1000.0);
    next = next < 1000 ? 1000 : next;
    // Ratings up to 4 give level 6 or less and allow no rise, 5 to 13 give level 7 and leave the
    // salary free, and 14 or more allow no cut.
    int32_t level = (chairmanRating + 58) / 9;
    level = level < 0 ? 0 : level;
    if (level <= 6)
        next = next < old ? next : old;
    else if (level >= 8)
        next = next > old ? next : old;
    salary = next;

    // The random draw stands last, so it is taken only when the other conditions hold; moving it
    // would change the sequence of draws. At least one year has to lie between two bonuses.
    if (next >= old && level >= 7 && year - lastBonusYear > 1 && player &&
        GetSyncRandom(20, 110) < chairmanRating) {
        int64_t bonus = int64_t(chairmanRating) * next / 100000 + 1000;
        bonus = bonus < 5000 ? 5000 : bonus;
        player->AddCash(int32_t(bonus));
        AddToStatisticAndCash(kStatSalary, float(-bonus), 1);
        lastBonusYear = year;
        lastBonusAmount = int32_t(bonus);
    } else {
        lastBonusAmount = 0;
    }
    ComputeSharePrice(0, 1);
}

void Company::ReviewEfficiency()
{
    const int32_t year = EconomySession::CurrentYear();
    const int32_t age = GetAge();
    double revenue = GetStatistic(kStatRevenue, year);
    double profit = GetStatistic(kStatNetProfit, year);
    if (age >= 1) {
        // Earlier years fade with weights 1, 0.7 and 0.4, and the age tests keep years before the
        // founding out.
        revenue += 0.7 * GetStatistic(kStatRevenue, year - 1);
        profit += 0.7 * GetStatistic(kStatNetProfit, year - 1);
    }
    if (age >= 2) {
        revenue += 0.4 * GetStatistic(kStatRevenue, year - 2);
        profit += 0.4 * GetStatistic(kStatNetProfit, year - 2);
    }
    revenue = revenue < 1.0 ? 1.0 : revenue;
    // A margin of 20 percent is neutral and better margins lower the factor: 50 percent gives 0.9,
    // and -40 percent reaches the limit of 1.2.
    double x = 1.0 - (profit / revenue - 0.2) / 3.0;
    x = x < 0.8 ? 0.8 : (x > 1.2 ? 1.2 : x);
    if (age < 5)
        x = (age * x + 5.0 - age) * 0.2;
    if (HasHumanChairman())
        x = (x + 1.0) / 2.0;
    efficiencyFactor = float(x);
}

void Company::ReviewShareholderRevolt()
{
    Player* player = GetChairman();
    const int32_t unowned = GetUnownedShares();
    if (!player || double(unowned) <= 0.5 * sharesOutstanding)
        return;
    const int32_t year = EconomySession::CurrentYear();
    int32_t badYears = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = year - k;
        if (y < foundingDate.year || y < chairmanStartYear)
            break;
        // The rating limit loosens going back, -15, -10 and -5, and the first year that fails the
        // test ends the count, so bad years must be consecutive.
        if (!(GetStatistic(kStatChairmanRating, y) < -15.0 + 5.0 * k && GetStatistic(kStatEarningsPerShare, y) < 1.0))
            break;
        ++badYears;
    }
    if (badYears < 2)
        return;
    // The current year has passed the test here, so the rating is below -15 and the share of votes
    // above 26 percent. A rating of -40 makes 70 percent of the unowned shares vote against the
    // chairman.
    const double p = std::fmin(-1.75 * chairmanRating, 100.0);
    int64_t votes = TruncateToInt(double(unowned) * p / 100.0);
    // Computer players join only once more than half of the unowned shares are against, which
    // takes a rating of -29 or lower.
    if (p > 50.0) {
        ForEachRecord<Player>(gpdPlayerDB, [this, &votes](Player& other) {
            if (other.active && !other.human && other.id != chairman)
                votes += other.GetHolding(id);
        });
    }
    if (double(votes) <= 0.5 * sharesOutstanding || RemovalsSuspended())
        return;
    // Removal needs a warning from this year or the last; an older one has lapsed and the chairman
    // is warned anew.
    if (lastWarningYear == year || lastWarningYear == year - 1) {
        char text[512];
        FormatText(text, int32_t(sizeof text), GetText(299), player->name, name);
        EconomySession::AddNewsItem(GetText(300), text);
        SetChairman(0);
        return;
    }
    if (player->id == EconomySession::LocalPlayerId()) {
        char text[512];
        FormatText(text, int32_t(sizeof text), GetText(301), name);
        EconomySession::PostMessageNotice(text);
    }
    // Recorded for every chairman, although only the local player sees the notice.
    lastWarningYear = year;
}

void Company::ReviewFailure()
{
    const int32_t year = EconomySession::CurrentYear();
    int32_t badYears = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t y = year - k;
        if (y < foundingDate.year)
            break;
        // All four signs must coincide in a year; the price limit is 5, 7 and 9 going back.
        const bool failing = GetStatistic(kStatSharePrice, y) < 5.0 + 2.0 * k &&
                             GetStatistic(kStatNetWorth, y) < 0.0 && GetStatistic(kStatNetProfit, y) < -10000.0 &&
                             GetStatistic(kStatCash, y) < 0.0;
        if (!failing)
            break;
        ++badYears;
    }
    // Exactly two bad years in a row bring the warning, so the local player hears of it a year
    // before the third can end the company.
    if (badYears == 2 && EconomySession::LocalCompanyId() == id) {
        char text[512];
        FormatText(text, int32_t(sizeof text), GetText(302), name);
        EconomySession::PostMessageNotice(text);
    }
    if (badYears == 3 && !RemovalsSuspended()) {
        // The text is built before Dissolve so that it does not depend on what that call leaves of
        // the name.
        char text[512];
        FormatText(text, int32_t(sizeof text), GetText(303), name);
        Dissolve();
        EconomySession::AddNewsItem(GetText(304), text);
    }
}

void Company::YearTick()
{
    if (!active)
        return;
    RollLedger();
    if (EconomySession::IsPreStart())
        return;

    // Overhead from the three years before: revenue and 1.6 times the net profit, as whole money.
    const int32_t year = EconomySession::CurrentYear();
    int32_t sum = 0;
    int32_t years = 0;
    for (int32_t k = 1; k <= 3 && year - k >= foundingDate.year; ++k) {
        sum = TruncateToInt(double(sum) + GetStatistic(kStatRevenue, year - k));
        sum = TruncateToInt(double(sum) + 1.6 * GetStatistic(kStatNetProfit, year - k));
        ++years;
    }
    const int32_t average = sum / (years > 0 ? years : 1);
    // An average of 2,500,000 gives 25, root 5, and so an overhead of 5 percent, 125,000 a year.
    const int32_t thousands = average / 100000;
    double s = std::sqrt(double(thousands > 1 ? thousands : 1));
    // Each step halves the part above its bend: 30 becomes 20 and then 17.5. This slows the rise
    // of the rate for large companies.
    if (s > 10.0)
        s = 10.0 + (s - 10.0) / 2.0;
    if (s > 15.0)
        s = 15.0 + (s - 15.0) / 2.0;
    if (s > 20.0)
        s = 20.0 + (s - 20.0) / 2.0;
    s = std::fmin(s, 40.0);
    const int32_t next = TruncateToInt(s * average * 0.01);
    overhead = next < 1000 ? 1000 : next;

    const int32_t bondsHeld = bondCount;
    // Counts down so that the indexes still to be visited stay valid if a repaid bond is taken out
    // of the array.
    for (int32_t n = (bondsHeld < kMaxBonds ? bondsHeld : kMaxBonds) - 1; n >= 0; --n) {
        if (bonds[n].maturityYear == year)
            RepayBond(n, 0);
    }

    const double price = ComputeSharePrice(0, 1);
    if (price > 100.0)
        SplitStock(StockSplitFactor(price));
}

int32_t StockSplitFactor(double price)
{
    // The float constant lies just below 0.02, so exact multiples of 50 fall to the lower factor:
    // 150 gives 2, while 160 gives 3.
    return TruncateToInt(price * double(0.02f));
}

void Company::SplitStock(int32_t factor)
{
    if (factor < 2)
        return;
    ForEachRecord<Player>(gpdPlayerDB, [this, factor](Player& player) {
        player.SetHolding(id, ScaledHolding(player.GetHolding(id), factor));
    });
    sharesOutstanding = ScaledHolding(sharesOutstanding, factor);
    const double part = 1.0 / double(factor);
    dividendPerShare = float(dividendPerShare * part);
    tradingPressure = float(tradingPressure * part);
    dividendsPaidThisYear = float(dividendsPaidThisYear * part);
    initialSharePrice = float(initialSharePrice * part);
    // Past years are rescaled too; otherwise the next review would compare the new price with one
    // from before the split and see a collapse.
    for (int32_t row : {kStatSharePrice, kStatBookValuePerShare, kStatRevenuePerShare, kStatEarningsPerShare,
                        kStatDividend, kStatDividendsPaid}) {
        for (int32_t column = 0; column < kLedgerColumns; ++column)
            ledger[row][column] *= part;
    }
    // Without this the price call below would reuse the value cached earlier in the same minute,
    // which is still per old share.
    ClearShareValueCache();
    ComputeSharePrice(0, 1);

    if (!ChargesRunning())
        return;
    char number[32];
    char text[512];
    FormatNumberDefault(number, int32_t(sizeof number), 1, double(factor), 12);
    FormatText(text, int32_t(sizeof text), GetText(305), name, number);
    if (EconomySession::LocalCompanyId() == id && CountHumanPlayers() <= 1)
        EconomySession::AddNewsItem(GetText(306), text);
    else
        EconomySession::PostTicker(text, kTickerCompanyEvents, id);
}
