// A company's capital: issuing and buying back shares, who holds them, the highest dividend it can
// afford, bankruptcy, its industries and the factors its costs are scaled by.
#include "Economy/Company.h"

#include "Economy/BuildingDB.h"
#include "Economy/EconomySession.h"
#include "Economy/PlayerDB.h"
#include "Economy/TypeFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Moves a company's capital and keeps its ledger in step: each deal changes the share count, the
// bonds or a building's owner and books the money by statistic number. The players' holdings are
// only read here, so whoever trades for a player must change the holding separately. Share deals
// ask for the price before the share count changes. The cost factors mix a human and a computer
// table, both indexed by difficulty, according to how far the computer runs the company.
constexpr double kHumanCostFactors[4] = {0.9, 1.0, 1.05, 1.1};
constexpr double kComputerCostFactors[4] = {1.0, 1.0, 0.95, 0.9};
constexpr double kHumanBuildFactors[4] = {0.9, 1.0, 1.05, 1.1};
constexpr double kComputerBuildFactors[4] = {1.0, 1.0, 0.95, 0.9};

// Inactive players are skipped, so a position counted during this walk is one among the active
// players only.
template <typename Visit>
void ForActivePlayers(Visit visit)
{
    if (!gpdPlayerDB)
        return;
    for (int32_t n = 0; n < gpdPlayerDB->Count(); ++n) {
        const Player* player = gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(n, 0));
        if (player && player->active)
            visit(*player);
    }
}

double BlendedFactor(const double (&human)[4], const double (&computer)[4], float weight)
{
    // Difficulty must be 0..3, as it is used as an index unchecked. At difficulty 3 with weight
    // 0.25 the cost factor is 1.1 * 0.75 + 0.9 * 0.25 = 1.05.
    const int32_t d = EconomySession::Difficulty();
    return human[d] * (1.0 - double(weight)) + computer[d] * double(weight);
}

} // namespace

void Company::IssueShares(int32_t count, int32_t priceGiven, double price)
{
    if (count <= 0)
        return;
    // With a given price there is no fee, no new market price and no change to the issue dates.
    if (!priceGiven) {
        // The issue is priced as if 70 % of it were sold on the market: 1000 shares count as -700
        // traded. The price is cut to a whole number.
        price = std::trunc(ComputeSharePrice(int32_t(std::trunc(-0.7 * count)), 1));
        AddToStatisticAndCash(kStatFees, float(-0.05 * count * price), 1);
        // The old date must be moved before the new one overwrites it.
        previousShareIssue = lastShareIssue;
        lastShareIssue = EconomySession::CurrentDate();
    }
    // A given price is cut to whole units here too: 1000 shares at 20.9 bring 20,000.
    const int64_t proceeds = int64_t(count) * int64_t(std::trunc(price));
    AddToStatistic(kStatCash, float(proceeds));
    const int64_t shares = int64_t(sharesOutstanding) + count;
    sharesOutstanding = shares > INT32_MAX ? INT32_MAX : int32_t(shares);
}

void Company::BuyBackShares(int32_t count)
{
    if (count <= 0)
        return;
    // The mirror of an issue: 70 % of the count is priced as bought. The price keeps its fraction,
    // and the fee is 2 %, so 1000 shares at 25 cost 25,000 plus 500.
    const double price = ComputeSharePrice(int32_t(std::trunc(0.7 * count)), 1);
    const double cost = double(count) * price;
    AddToStatisticAndCash(kStatFees, float(-0.02 * cost), 1);
    AddToStatistic(kStatCash, float(-cost));
    sharesOutstanding -= count;
}

// Only positive holdings are subtracted, so short positions do not add to the free shares. The
// result is negative when players hold more shares than there are.
int32_t Company::GetUnownedShares() const
{
    int64_t owned = 0;
    ForActivePlayers([this, &owned](const Player& player) {
        const int32_t holding = player.GetHolding(id);
        owned += holding > 0 ? holding : 0;
    });
    const int64_t unowned = int64_t(sharesOutstanding) - owned;
    return unowned < INT32_MIN ? INT32_MIN : (unowned > INT32_MAX ? INT32_MAX : int32_t(unowned));
}

int32_t Company::GetShortedShares() const
{
    int64_t shorted = 0;
    ForActivePlayers([this, &shorted](const Player& player) {
        const int32_t holding = player.GetHolding(id);
        // Short holdings are negative; subtracting them gives a positive total.
        shorted -= holding < 0 ? holding : 0;
    });
    return shorted > INT32_MAX ? INT32_MAX : int32_t(shorted);
}

int32_t Company::GetHumanHeldShares() const
{
    int64_t held = 0;
    ForActivePlayers([this, &held](const Player& player) {
        const int32_t holding = player.GetHolding(id);
        held += player.human && holding > 0 ? holding : 0;
    });
    return held > INT32_MAX ? INT32_MAX : int32_t(held);
}

int32_t Company::GetShortableShares(int32_t strict) const
{
    const int64_t unowned = GetUnownedShares();
    // Holdings past the shares there are (a damaged save) must not wrap into room to short.
    const int64_t shortable = (unowned >> (strict ? 2 : 1)) - GetShortedShares();
    return shortable < INT32_MIN ? INT32_MIN : int32_t(shortable);
}

int32_t Company::GetNthLargestShareholder(int32_t n) const
{
    if (!active || n < 1)
        return -1;
    struct Holder {
        int32_t holding;
        int32_t position; // among the active players
    };
    std::vector<Holder> holders;
    int32_t position = 0;
    ForActivePlayers([this, &holders, &position](const Player& player) {
        const int32_t holding = player.GetHolding(id);
        if (holding > 0)
            holders.push_back(Holder{holding, position});
        // Counted for players without shares too, since the result is a position among all active
        // players. With holdings 0, 500 and 300, n = 1 gives position 1 and n = 3 gives -1.
        ++position;
    });
    // The stable sort keeps equal holders in player order.
    std::stable_sort(holders.begin(), holders.end(),
                     [](const Holder& a, const Holder& b) { return a.holding > b.holding; });
    return n <= int32_t(holders.size()) ? holders[size_t(n - 1)].position : -1;
}

// The lowest of three limits applies. With 99,999 shares, cash of 300,000 allows 3.0, earnings of
// 160,000 allow 2.0 and a last price of 4 allows 1.4, so the answer is 1.4.
float Company::GetMaxDividend()
{
    // The added 1 prevents a division by zero, and the 64-bit sum keeps it from overflowing.
    const float perShareCash = float(GetCash() / double(int64_t(sharesOutstanding) + 1));
    const int32_t age = GetAge();
    const int32_t year = EconomySession::CurrentYear();
    // The current year counts only in December. Otherwise the search starts with last year, and a
    // company in its founding year finds no figures at all.
    const int32_t first = EconomySession::CurrentDate().month == 12 ? 0 : 1;
    const int32_t last = age < 3 ? age : 3;
    double earnings = 0.0, revenue = 0.0;
    for (int32_t i = first; i <= last; ++i) {
        earnings = std::fmax(earnings, GetStatistic(kStatNetProfit, year - i));
        revenue = std::fmax(revenue, GetStatistic(kStatRevenue, year - i));
    }
    revenue = std::fmax(revenue, earnings);
    // Earnings count up to half of the best revenue: 80 earned on 100 is taken as 50. The two
    // peaks may come from different years.
    earnings = std::fmin(earnings, revenue / 2.0);
    const double shares = double(sharesOutstanding);
    if (age <= 1)
        earnings = std::fmax(earnings, 0.05 * shares * double(initialSharePrice));
    double most = std::fmin(double(perShareCash), 1.25 * earnings / (shares + 1.0));
    const double lastPrice = age == 0 ? double(initialSharePrice) : GetStatistic(kStatSharePrice, year - 1);
    most = std::fmin(most, 0.35 * lastPrice);
    return float(most < 0.0 ? 0.0 : most);
}

void Company::DeclareBankruptcy()
{
    if (!active)
        return;
    int64_t principals = 0;
    // The second bound keeps the loop inside the bond array whatever bondCount says.
    for (int32_t n = 0; n < bondCount && n < kMaxBonds; ++n) {
        principals += bonds[n].principal;
        bonds[n].principal /= 2;
    }
    AddToStatistic(kStatBonds, float(principals / 2));
    const double cash = GetCash();
    if (cash > 0.0)
        AddToStatistic(kStatCash, float(-cash));
    else if (cash < 0.0)
        AddToStatistic(kStatCash, float(-cash / 2.0));
    // Half as many shares again, cut to whole thousands: 101,000 becomes 151,000. Holdings stay as
    // they are, so each holder's part shrinks.
    sharesOutstanding = TruncateToInt(std::trunc(double(sharesOutstanding) * 1.5 / 1000.0) * 1000.0);
    ComputeSharePrice(0, 0);
    lastBankruptcyYear = EconomySession::CurrentYear();
}

void Company::AcquireBuilding(int32_t buildingId, float price)
{
    Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    if (!building)
        return;
    building->ownerCompany = id;
    building->RefreshTint();
    // In the sandbox the owner still changes, but no money or value is booked.
    if (EconomySession::IsSandbox())
        return;
    // Remembered as the book value that SellBuilding later takes off again.
    building->investedValue = price;
    AddToStatistic(kStatIndustryValue, price);
    AddToStatistic(kStatCash, -price);
}

void Company::SellBuilding(int32_t buildingId, float price)
{
    Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    if (!building)
        return;
    building->ownerCompany = 0;
    building->RefreshTint();
    if (EconomySession::IsSandbox())
        return;
    const float bookValue = building->investedValue;
    AddToStatistic(kStatIndustryValue, -bookValue);
    AddToStatistic(kStatCash, price);
    // Only the gain or loss is income, and cash is left out because the full price was booked
    // above. Book value 300,000 sold for 350,000 gives income of 50,000.
    AddToStatisticAndCash(kStatIndustryIncome, price - bookValue, 0);
    building->investedValue = 0.0f;
}

void Company::InvestInBuilding(int32_t buildingId, float amount)
{
    Building* building = gpdBuildingDB ? gpdBuildingDB->GetBuilding(buildingId) : nullptr;
    if (!building)
        return;
    building->AddUpgrade();
    if (EconomySession::IsSandbox())
        return;
    // Added to the purchase price, so a later sale measures its gain against everything invested.
    building->investedValue += amount;
    AddToStatistic(kStatIndustryValue, amount);
    AddToStatistic(kStatCash, -amount);
}

double Company::GetOperatingCostFactor() const
{
    return BlendedFactor(kHumanCostFactors, kComputerCostFactors, computerWeight);
}

double Company::GetBuildCostFactor() const
{
    // Uses its own pair of tables, so build costs can be tuned without touching operating costs.
    return BlendedFactor(kHumanBuildFactors, kComputerBuildFactors, computerWeight);
}
