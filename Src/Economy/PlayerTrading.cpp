// A player's wealth and trades: stock values at stored or live prices, margin and short selling,
// the block sizes of a trade, buying and selling, and the test before founding a company.
#include "Economy/Player.h"

#include "Economy/Company.h"
#include "Economy/EconomySession.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/UI/MessageDialog.h"
#include "World/GameSessionBlock.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Values a player's shares, decides which trades are allowed, and carries them out. CanBuyShares
// and CanSellShares judge a trade by margin net worth, where long positions count half and short
// ones one and a half times; GetTradeLotSize uses them to find a size the player can afford, and
// they call it in turn when given a count of 0. BuyShares and SellShares change holdings and cash
// together, then let EconomySession run margin calls and refresh the stock rows. Short positions
// are negative holdings throughout.
constexpr double kBuyFee = 1.02;
constexpr double kSaleShare = 0.98;
constexpr double kFoundingWorth = 80000.0;

bool IsHoldingSlot(int32_t companyId)
{
    return companyId >= 0 && companyId < kHoldingSlots;
}

// Whether a holding can take `change` more shares (fewer when negative) and stay an int32.
bool HoldingTakes(int32_t holding, int32_t change)
{
    // The sum is made in 64 bits, since adding in int32 could overflow before the range test sees
    // it.
    const int64_t after = int64_t(holding) + change;
    return after >= INT32_MIN && after <= INT32_MAX;
}

// An active company whose shares the holdings can hold.
Company* TradableCompany(int32_t companyId)
{
    // The id is checked before the lookup, and BuyShares and SellShares rely on this when they
    // index holdings directly.
    Company* company = companyId > 0 && companyId <= kMaxCompanyId ? FindCompany(companyId) : nullptr;
    return company && company->active ? company : nullptr;
}

double SharePrice(Company& company, int32_t useStored)
{
    // A nonzero useStored takes the price kept in the company; zero has it computed now.
    return useStored ? double(company.GetSharePrice()) : company.ComputeSharePrice(0, 0);
}

bool MarginTradingForbidden()
{
    return EconomySession::ScenarioFlag(kFlagNoMarginTrading);
}

int32_t RoundToBlocks(int32_t n)
{
    // Rounds to the nearest block but never to zero. If a block is 1000, 1499 gives 1000, 1500
    // gives 2000 and 400 is raised to 1000.
    const int32_t rounded = (n + 500) / kTradeBlock * kTradeBlock;
    return rounded > 0 ? rounded : kTradeBlock;
}

// The first block size tried for a holding: 4 % of it plus one block, in whole blocks.
int32_t StartingLot(int32_t holding)
{
    // A holding of 50,000 gives 2000 + 1000 = 3000, and an empty one gives 1000, before rounding
    // down to whole blocks.
    const int32_t units = int32_t(std::trunc(0.04 * double(holding) + 1000.0));
    return kTradeBlock * (units / kTradeBlock);
}

} // namespace

int32_t Player::GetHolding(int32_t companyId) const
{
    return IsHoldingSlot(companyId) ? holdings[companyId] : 0;
}

void Player::SetHolding(int32_t companyId, int32_t count)
{
    if (IsHoldingSlot(companyId))
        holdings[companyId] = count;
}

double Player::GetStockValue(int32_t useStored) const
{
    double value = 0.0;
    for (int32_t companyId = 0; companyId < kHoldingSlots; ++companyId) {
        Company* company = holdings[companyId] != 0 ? FindCompany(companyId) : nullptr;
        // Short holdings are negative and so reduce the total; a company that cannot be found adds
        // nothing.
        if (company)
            value += double(holdings[companyId]) * SharePrice(*company, useStored);
    }
    return value;
}

double Player::GetMarginStockValue(int32_t useStored) const
{
    double value = 0.0;
    for (int32_t companyId = 0; companyId < kHoldingSlots; ++companyId) {
        Company* company = holdings[companyId] != 0 ? FindCompany(companyId) : nullptr;
        if (!company)
            continue;
        const double v = double(holdings[companyId]) * SharePrice(*company, useStored);
        // 1000 shares at 20 add 10,000, while 1000 shares sold short at 20 take off 30,000.
        value += v >= 0.0 ? v * 0.5 : v * 1.5;
    }
    return value;
}

double Player::GetWealthPart(int32_t kind) const
{
    switch (kind) {
    case 0: return cash;
    case 1: return GetStockValue(0);
    case 3: return cash + GetStockValue(0);
    default: return 0.0;
    }
}

bool Player::OwnsAllShares(int32_t companyId) const
{
    // Id 0 is refused before the lookup, and ownership means the holding equals the outstanding
    // shares exactly.
    const Company* company = companyId != 0 ? FindCompany(companyId) : nullptr;
    return company && GetHolding(companyId) == company->sharesOutstanding;
}

int32_t Player::GetTenurePenalty() const
{
    const Company* company = FindCompany(chairedCompany);
    if (!company)
        return 0;
    int64_t years = int64_t(EconomySession::CurrentYear()) - company->chairmanStartYear;
    // Years in the chair are held to 0..10, so the result runs from -70 for a new chairman through
    // -42 after four years to 0 from the tenth year on.
    years = years < 0 ? 0 : (years > 10 ? 10 : years);
    return 7 * (int32_t(years) - 10);
}

double Player::GetInfluenceFactor() const
{
    if (!human)
        return 10.0;
    // With influence 0 and a new chairman this is (0 - 70 + 100) * 0.1 = 3.0. The result is kept
    // within 0.5..15, and players who are not human have a fixed 10.
    const double factor = (double(influence) + GetTenurePenalty() + 100) * 0.1;
    return factor < 0.5 ? 0.5 : (factor > 15.0 ? 15.0 : factor);
}

bool Player::IsTradingRestricted() const
{
    if (EconomySession::ScenarioFlag(kFlagNoTradingAsChairman) && EconomySession::LocalCompanyId() != 0)
        return true;
    // The founding count is taken from the local player's record, and a missing record leaves this
    // rule out.
    const Player* local = FindPlayer(EconomySession::LocalPlayerId());
    if (EconomySession::ScenarioFlag(kFlagNoTradingAfterFounding) && local && local->companiesFounded >= 1)
        return true;
    return EconomySession::ScenarioFlag(kFlagNoStockTrading);
}

bool Player::CanBuyShares(int32_t companyId, int32_t allowMargin, int32_t count)
{
    Company* company = TradableCompany(companyId);
    if (!company)
        return false;
    // GetTradeLotSize calls back with a nonzero count only, so the two methods do not recurse
    // further.
    if (count == 0)
        count = GetTradeLotSize(companyId, 1);
    if (company->GetUnownedShares() < (count > 1 ? count : 1))
        return false;
    const int32_t holding = GetHolding(companyId);
    // Buying back part or all of a short position needs no cash test: with a holding of -5000,
    // 3000 shares pass here, while 6000 go on to the cost checks.
    if (-count >= holding)
        return true;
    const double cost = company->ComputeSharePrice(0, 0) * count;
    const double worth = GetMarginNetWorth(1);
    // Without margin the cost must fit both cash and margin net worth; with margin allowed, only
    // the net worth limits it.
    if (cost <= cash && cost <= worth)
        return true;
    if (MarginTradingForbidden() || !allowMargin)
        return false;
    return cost <= worth;
}

bool Player::CanSellShares(int32_t companyId, int32_t allowShort, int32_t count, int32_t strict)
{
    Company* company = TradableCompany(companyId);
    if (!company)
        return false;
    if (count == 0)
        count = GetTradeLotSize(companyId, 0);
    // Shares already owned can be sold without further tests; everything below concerns selling
    // short.
    if (GetHolding(companyId) >= count)
        return true;
    // A chairman may not go short in the chaired company.
    if (MarginTradingForbidden() || !allowShort || chairedCompany == companyId)
        return false;
    // The count must stay strictly below the shortable number, so an equal count is refused.
    if (count >= company->GetShortableShares(strict))
        return false;
    const double price = company->ComputeSharePrice(0, 0);
    if (price < 5.0)
        return false;
    return price * count <= GetMarginNetWorth(1);
}

int32_t Player::GetTradeLotSize(int32_t companyId, int32_t buying)
{
    if (!human)
        return kTradeBlock;
    const int32_t holding = GetHolding(companyId);
    int32_t n;
    if (buying) {
        n = StartingLot(holding);
        // Margin is tried for larger lots only if even a single block cannot be bought without it.
        const int32_t margin = CanBuyShares(companyId, 0, kTradeBlock) ? 0 : 1;
        bool failed = true;
        while (n > kTradeBlock && failed) {
            // The size drops by a block before each test, so a start of 3000 is tested at 2000 and
            // then 1000. A single block is the smallest result, whether or not it passed.
            n -= kTradeBlock;
            failed = !CanBuyShares(companyId, margin, n);
        }
        const Company* company = TradableCompany(companyId);
        const int32_t unowned = company ? company->GetUnownedShares() : 0;
        if (unowned < n)
            n = unowned < kTradeBlock ? kTradeBlock : unowned;
    } else {
        n = StartingLot(holding < 0 ? -holding : holding);
        // Going short is considered only when the holding is less than one block.
        const int32_t allowShort = holding < kTradeBlock ? 1 : 0;
        bool failed = true;
        while (n > kTradeBlock && failed) {
            n -= kTradeBlock;
            failed = !CanSellShares(companyId, allowShort, n, 0);
        }
    }
    return RoundToBlocks(n);
}

int32_t Player::BuyShares(int32_t companyId, int32_t count, int32_t allowMargin, int32_t skipCheck)
{
    Company* company = TradableCompany(companyId);
    if (!company || count <= 0 || !HoldingTakes(holdings[companyId], count))
        return 0;
    if (!skipCheck && !CanBuyShares(companyId, allowMargin, 0))
        return 0;
    // The company takes in the purchase first and the price is read afterwards, so the buyer pays
    // the price after the trade. The fee adds 2 %: a cost of 10,000 takes 10,200 from cash.
    company->ComputeSharePrice(count, 1);
    const double price = company->ComputeSharePrice(0, 0);
    const double cost = std::trunc(price * count);
    holdings[companyId] += count;
    cash -= std::trunc(cost * kBuyFee);
    // Runs after both holding and cash have changed, since margin net worth depends on the two
    // together.
    EconomySession::RunMarginCalls();
    EconomySession::RefreshStockRows();
    return 1;
}

void Player::SellShares(int32_t companyId, int32_t count)
{
    Company* company = TradableCompany(companyId);
    if (!company)
        return;
    const int32_t holding = holdings[companyId];
    // A sale from a long position stops at 0 and never turns short within one call: a holding of
    // 300 with a count of 1000 sells 300. From zero or below, the shortable shares are the limit.
    if (holding > 0) {
        count = count < holding ? count : holding;
    } else {
        const int32_t shortable = company->GetShortableShares(0);
        count = count < shortable ? count : shortable;
    }
    if (count <= 0 || !HoldingTakes(holding, -count))
        return;
    // The price is cut to a whole number before it is multiplied: at 25.7, 1000 shares bring
    // 25,000, less 2 %, so 24,500 in cash.
    const double price = std::trunc(company->ComputeSharePrice(-count, 1));
    const double proceeds = price * count;
    holdings[companyId] -= count;
    cash += std::trunc(proceeds * kSaleShare);
    EconomySession::RunMarginCalls();
    EconomySession::RefreshStockRows();
}

bool Player::CanStartCompany()
{
    // The refusals open a dialog, so this is a test for a user's action and not for silent
    // polling.
    if (IsTradingRestricted()) {
        ShowMessageDialog(GetText(2952), kDialogOk);
        return false;
    }
    if (GetMarginNetWorth(1) >= kFoundingWorth)
        return true;
    const Player* local = FindPlayer(EconomySession::LocalPlayerId());
    char needed[40];
    char worth[40];
    char text[512];
    FormatNumberDefault(needed, int32_t(sizeof needed), 9, kFoundingWorth, 11);
    FormatNumberDefault(worth, int32_t(sizeof worth), 9, local ? local->GetMarginNetWorth(1) : 0.0, 11);
    FormatText(text, int32_t(sizeof text), GetText(271), needed, worth);
    ShowMessageDialog(text, kDialogOk);
    return false;
}

bool Player::IsFoundingRestricted()
{
    if (EconomySession::ScenarioFlag(kFlagNoNewCompanies))
        return true;
    const Player* local = FindPlayer(EconomySession::LocalPlayerId());
    // A missing local player counts as having founded nothing.
    if (EconomySession::ScenarioFlag(kFlagOneCompany) && local && local->companiesFounded >= 1)
        return true;
    return EconomySession::ScenarioFlag(kFlagNoResigning) && EconomySession::LocalCompanyId() != 0;
}
