#pragma once
// The actions of the company detail panel on the local player's own company: bonds, shares, the
// dividend, bankruptcy, a territory's access and resigning as chairman. Each checks its rules and
// explains a refusal in an OK box before any money moves, asks with the amounts first, and then
// changes the company at once (single play) or asks the host (requests 33 to 47) and waits for
// the stamped perform, which changes every machine's copy alike.

#include <cstdint>
#include <string>
#include <vector>

struct Company;

namespace CompanyActions {

constexpr int32_t kBondAmount = 500000;
constexpr int32_t kBondYears = 30;
constexpr int32_t kLeastBondRating = 5;
constexpr int32_t kBondLimitText = 973;
constexpr int32_t kBondRatingText = 974;
constexpr int32_t kLowPriceText = 979;
constexpr int32_t kIssuedThisYearText = 980;
constexpr int32_t kNoSharesToBuyText = 985;
constexpr int32_t kAllSharesText = 986;
constexpr int32_t kBuyBackCashText = 987;
constexpr int32_t kDividendLimitText = 991;
constexpr int32_t kRecentBankruptcyText = 965;
constexpr int32_t kNoBankruptcyText = 966;
constexpr int32_t kRepayCashText = 2990;
constexpr int32_t kHasAccessText = 960;
constexpr int32_t kBuyTerritoryText = 961;
constexpr int32_t kTerritoryCashText = 962;
constexpr int32_t kNotForSaleText = 963;
constexpr int32_t kTutorialText = 3724;
constexpr int32_t kRaiseDividend = 39400;
constexpr int32_t kLowerDividend = 49401;

// The credit rating's name (F .. AAA for 0 .. 10).
const char* RatingName(int32_t rating);

// A block of shares and the whole price of one share for it.
struct ShareOffer {
    int32_t count = 0;
    int32_t price = 0;
};

// The refusal text of a new bond for a company of that many bonds and that (truncated) credit
// rating (0: none); the map editor refuses no rating.
int32_t BondRefusal(int32_t bondCount, int32_t rating, bool editor);
// The block of shares an issue or a buy-back offers: a thousand for every 20,000 outstanding.
int32_t ShareBlock(int32_t sharesOutstanding);
// The refusal text of a share issue at that whole price, the later and the earlier of the last
// two issues that many minutes ago (0: none).
int32_t ShareIssueRefusal(int32_t price, int32_t minutesSinceLater, int32_t minutesSinceEarlier, bool editor);
// The block and price of a share issue.
ShareOffer ShareIssueOffer(Company& company);
// The block and price of a buy-back, cut to what the cash pays; its refusal text (0: none).
ShareOffer BuyBackOffer(Company& company, int32_t& refusal);
// The dividend one step up (within the limit; `refused` when at the limit already) or down.
float RaiseDividend(float dividend, float limit, bool& refused);
float LowerDividend(float dividend);
// The largest dividend the company may set: its maximum or its current dividend.
float DividendLimit(Company& company);
// The refusal text of a bankruptcy (0: none).
int32_t BankruptcyRefusal(Company& company);

// The actions; each does nothing without a company.
void IssueBond(Company* company);
void RepayBond(Company* company, int32_t index);
void IssueShares(Company* company);
void BuyBackShares(Company* company);
void SetDividend(Company* company);
void DeclareBankruptcy(Company* company);
void BuyTerritory(Company* company, int32_t territoryId);
void ResignChairman(Company* company);

// The rows of the question box now open (label and value), as its body shows them.
struct BodyLine {
    std::string label;
    std::string value;
};
const std::vector<BodyLine>& GetDialogBody();
// The dividend the dividend box shows while it is open.
float GetEditedDividend();

} // namespace CompanyActions
