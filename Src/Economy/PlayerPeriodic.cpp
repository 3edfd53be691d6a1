// A player's creation, monthly interest, yearly history and margin calls.
#include "Economy/Player.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/DepositRate.h"
#include "Economy/EconomySession.h"
#include "Economy/PlayerDB.h"
#include "Economy/TypeFiles.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/OpponentTable.h"

#include <cmath>
#include <cstring>

namespace {

// Sets up a new player, pays or charges interest on cash, shifts the yearly wealth history and
// enforces margin rules. MarginCall is the centre: while margin net worth is negative, a human
// player first gets a deadline, and after it holdings are sold through SellShares and short
// positions bought back through CoverShort. It then covers shorts in companies that have more
// shares lent than allowed, whatever the player's net worth. Notices go to the local player only.
constexpr int32_t kModifierInterestRate = 57;
constexpr double kBuyFee = 1.02;
constexpr int32_t kFirstMonthName = 52; // January .. December: 52..63
// One minute less than 28 days of 1440 minutes; it is added to 23:59 on the 28th of the month in
// which the warning is given.
constexpr int32_t kMarginGraceMinutes = 40319;
constexpr int32_t kMarginWarningSpeed = 4;

bool IsLocal(const Player& player)
{
    return player.id == EconomySession::LocalPlayerId();
}

// The amountFirst flag must match the order of the two placeholders in the chosen text, because
// the arguments are passed by position.
void PostWithNumberAndName(int32_t textNumber, int32_t amount, const char* companyName, bool amountFirst)
{
    char number[32];
    char text[512];
    FormatNumberDefault(number, int32_t(sizeof number), 1, double(amount), 12);
    if (amountFirst)
        FormatText(text, int32_t(sizeof text), GetText(textNumber), number, companyName);
    else
        FormatText(text, int32_t(sizeof text), GetText(textNumber), companyName, number);
    EconomySession::PostMessageNotice(text);
}

} // namespace

void Player::Init(int32_t newId, int32_t value, const char* givenName, const char* profileText, int32_t row)
{
    // Clears the whole record, so it has to stay ahead of the assignments below; fields not set
    // here, such as holdings, history and marginDeadline, start at zero.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    const bool alone = gpdPlayerDB && gpdPlayerDB->Count() == 1;
    severalPlayersFlags[0] = severalPlayersFlags[1] = alone ? 0 : 1;
    creationFlags[0] = creationFlags[1] = 1;
    opponentRow = uint8_t(row);
    id = newId;
    active = 1;
    cash = 100000.0;
    human = newId == 1 ? 1 : 0;
    MarkOpponentRowUsed();
    creationValue = uint8_t(value);
    // A null or empty name is replaced by text 2951 filled with the player id.
    if (givenName && givenName[0]) {
        CopyTextBounded(name, givenName, kPlayerNameLength);
    } else {
        char number[32];
        FormatNumberDefault(number, int32_t(sizeof number), 1, double(newId), 12);
        FormatText(name, int32_t(sizeof name), GetText(2951), number);
    }
    CopyTextBounded(profile, profileText ? profileText : "", kPlayerProfileLength);
    // The first decision falls 1 to 3 days in with fast opponents, otherwise 45 to 270 days in,
    // stored as minutes.
    const int32_t days =
        ReadGameOption(GameOption::kFastOpponents) ? GetSyncRandom(1, 3) : GetSyncRandom(45, 270);
    nextDecisionTime = days * kMinutesPerDay;
    modifierStamp = 1;
}

void Player::MarkOpponentRowUsed()
{
    int32_t row = GetSyncRandom(0, kOpponentRowCount - 1);
    // Starts at a random row and steps forward, wrapping at the end, until a free row turns up.
    // The limit of 100 steps ends the search when the rows are all taken; the row reached then is
    // simply marked again.
    for (int32_t tried = 0; tried < 100 && GetOpponentRow(row)->taken; ++tried)
        row = (row + 1) % kOpponentRowCount;
    GetOpponentRow(row)->taken = 1;
}

int32_t Player::MonthlyInterest()
{
    if (EconomySession::IsPreStart())
        return 0;
    double rate = double(EconomySession::InterestRate()) + EconomySession::ModifierSum(kModifierInterestRate, 0, id) * 0.01;
    // Debt is charged the full rate, while positive cash earns four points less, never below 0,
    // and is then capped by amount. At a rate of 0.07, a debt of 120,000 costs 700 per call, and
    // savings start from 0.03 before the cap.
    if (cash > 0.0) {
        rate = CapDepositRateByCash(rate - 0.04 > 0.0 ? rate - 0.04 : 0.0, cash);
    }
    const double interest = std::trunc(cash * rate / 12.0);
    cash += interest;
    return TruncateToInt(interest);
}

void Player::YearTick()
{
    // Runs from the oldest row down so that each row is copied before it is overwritten; the
    // oldest year drops out and row 0 is free for the current values.
    for (int32_t year = kPlayerHistoryYears - 1; year > 0; --year) {
        history[year][0] = history[year - 1][0];
        history[year][1] = history[year - 1][1];
    }
    history[0][0] = cash;
    history[0][1] = GetStockValue(0);
}

int32_t Player::CoverShort(Company& company, int32_t count)
{
    const int32_t holding = GetHolding(company.id);
    if (holding >= 0 || count <= 0)
        return 0;
    // Never more than the short position: the holding stops at 0.
    count = count < -holding ? count : -holding;
    // This call comes before the price is read, so the cost uses the price that holds after the
    // purchase has been passed to the company. Unlike BuyShares, the method starts no margin calls
    // of its own.
    company.ComputeSharePrice(count, 1);
    const double cost = std::trunc(company.ComputeSharePrice(0, 0) * count);
    cash -= std::trunc(cost * kBuyFee);
    SetHolding(company.id, holding + count);
    return count;
}

int32_t Player::MarginCall()
{
    if (!active)
        return 0;
    int32_t changed = 0;
    // Recovering to zero or more cancels a running deadline, so a later shortfall starts with a
    // new warning and a full grace period.
    if (GetMarginNetWorth(1) >= 0.0) {
        marginDeadline = 0;
    } else {
        bool holdsAny = false;
        for (int32_t companyId = 0; companyId < kHoldingSlots; ++companyId)
            holdsAny = holdsAny || holdings[companyId] != 0;
        if (!holdsAny)
            return 0;
        const int32_t now = EconomySession::CurrentMinute();
        // Only human players get a delay; others go straight to the forced sales. Until the
        // deadline passes, this branch returns early and also skips the over-shorting check at the
        // end.
        if (human && (marginDeadline == 0 || now < marginDeadline)) {
            if (marginDeadline == 0) {
                const GameDate date = EconomySession::CurrentDate();
                if (IsLocal(*this)) {
                    char text[512];
                    // The modulo keeps the text number within the twelve month names: month 12
                    // gives 52, the January text.
                    FormatText(text, int32_t(sizeof text), GetText(287),
                               GetText(kFirstMonthName + date.month % 12));
                    EconomySession::PostMessageNotice(text);
                    if (!EconomySession::IsMultiplayer() && gptGameSession &&
                        gptGameSession->GetSpeed() > kMarginWarningSpeed)
                        gptGameSession->SetGameSpeed(kMarginWarningSpeed, 0, 1);
                }
                marginDeadline = GetGameMinutes(date.year, date.month, 28, 23, 59) + kMarginGraceMinutes;
                changed = 1;
            }
            return changed;
        }
        // Forced sales, the chaired company last, then buy-backs of short positions.
        for (int32_t pass = 0; pass < 2; ++pass) {
            for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n) {
                Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0));
                // Pass 0 leaves the chaired company alone and pass 1 takes in every active
                // company, so chaired shares go only if the other positions did not restore the
                // net worth.
                if (!company || !company->active || (pass == 0 && company->id == chairedCompany))
                    continue;
                int32_t sold = 0;
                int32_t covered = 0;
                // SellShares can return without selling, so the loop stops when the holding has
                // not fallen; otherwise it would never end. Worth and holding are read afresh each
                // turn because a sale changes both.
                while (GetMarginNetWorth(1) < 0.0 && GetHolding(company->id) > 0) {
                    const int32_t before = GetHolding(company->id);
                    SellShares(company->id, kTradeBlock);
                    if (GetHolding(company->id) >= before)
                        break;
                    sold += before - GetHolding(company->id);
                }
                // Needs no such stop: with a negative holding and a positive block, CoverShort
                // buys at least one share each time.
                while (GetMarginNetWorth(1) < 0.0 && GetHolding(company->id) < 0)
                    covered += CoverShort(*company, kTradeBlock);
                changed |= sold != 0 || covered != 0;
                if (IsLocal(*this) && sold > 0)
                    PostWithNumberAndName(288, sold, company->name, true);
                if (IsLocal(*this) && covered > 0)
                    PostWithNumberAndName(289, covered, company->name, true);
            }
        }
        marginDeadline = 0;
    }

    // Over-shorting: more shares are sold short than the market lends.
    for (int32_t companyId = 0; companyId < kHoldingSlots; ++companyId) {
        Company* company = holdings[companyId] < 0 ? FindCompany(companyId) : nullptr;
        if (!company)
            continue;
        int32_t covered = 0;
        // GetShortableShares below 0 means too many shares are lent out; blocks are bought back
        // until it is 0 or the player's short position is gone.
        while (GetHolding(companyId) < 0 && company->GetShortableShares(0) < 0)
            covered += CoverShort(*company, kTradeBlock);
        changed |= covered != 0;
        if (covered > 0 && IsLocal(*this))
            PostWithNumberAndName(290, covered, company->name, false);
    }
    return changed;
}
