/*
 * Carries out the player's financial decisions for a company: bonds, shares, dividend, bankruptcy,
 * territory access and the chairman's resignation. An action typically tests whether it is
 * allowed, asks in a dialog, and then either sends a request in multiplayer or changes the company
 * directly and refreshes the detail panel. The refusal functions return 0 for allowed or the
 * number of the text that explains why not. Dialog painters and hooks get no context argument, so
 * the rows and the edited dividend live in file-level variables that must be filled before a
 * dialog opens.
 */
#include "Interface/CompanyActions.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/UIEvent.h"
#include "Interface/CompanyDetailWindow.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "Interface/Tutorial.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "World/TerritoryDB.h"

#include <algorithm>
#include <cmath>

namespace CompanyActions {
namespace {

constexpr int32_t kQuestionKind = 2; // OK and Cancel
constexpr int32_t kYesNoKind = 3;
constexpr float kBodyHeight = 0.25f;
constexpr float kBodyRow = 0.025f;
constexpr int32_t kBodyFont = 2;
constexpr double kBondFee = 0.02;
constexpr double kShareIssueFee = 0.05;
constexpr double kBuyBackFee = 0.02;
constexpr double kBuyBackMarkUp = 1.2;
constexpr int32_t kShareBlockDivisor = 20000;
constexpr int32_t kLeastBlock = 1000;
constexpr int32_t kLeastSharePrice = 5;
constexpr int32_t kBankruptcyYears = 5;
constexpr int32_t kTerritorySound = 32;

// Ordered from worst to best and indexed by the rating, so the clamp in RatingName must match the
// eleven entries.
const char* const kRatingNames[] = {"F", "D", "C", "CC", "CCC", "B", "BB", "BBB", "A", "AA", "AAA"};

std::vector<BodyLine> gBody;
// Holds the value being edited and outlives the dialog, since SetDividend applies it after the box
// closes. gDividendCompany, by contrast, is set only while that box is open.
float gDividend = 0.0f;
Company* gDividendCompany = nullptr;

bool EditorActive()
{
    return EconomySession::IsEditorMode();
}

void ShowOk(const std::string& text)
{
    ShowPanelDialog(text.c_str(), kDialogOk);
}

void ShowTutorialRefusal()
{
    ShowPanelDialog(GetText(kTutorialText), kDialogOk, kTutorialDialogX);
}

// The body painter of the question boxes: each row's label left and value right.
void PaintBody(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    Font* font = gptPackSystem ? gptPackSystem->GetFont(kBodyFont) : nullptr;
    if (!font)
        return;
    // Rows start one and a half row heights down. Label and value share one rectangle and are told
    // apart by alignment alone, so a long label can reach into its value.
    float top = y + kBodyRow * 1.5f;
    for (const BodyLine& line : gBody) {
        font->DrawText(line.label.c_str(), x, top, width, kBodyRow, 0xFFFFFFFFu, kAlignLeft, kAlignTop, 0, 1.0f);
        if (!line.value.empty())
            font->DrawText(line.value.c_str(), x, top, width, kBodyRow, 0xFFFFFFFFu, kAlignRight, kAlignTop, 0,
                           1.0f);
        top += kBodyRow;
    }
    gptPackSystem->ReleaseResource(font);
}

// In the tutorial the Cancel button of a question explains itself instead of closing it.
int32_t TutorialCancelHook(MessageDialog*, UIEvent& event)
{
    if (event.code == kEventControlClicked && SourceControlId(event) == kDialogButtonClosed && IsTutorialActive()) {
        ShowTutorialRefusal();
        return kEventConsumed;
    }
    return kEventPassOn;
}

// A question box whose heading is `heading` and whose body shows the rows; true on OK.
bool AskWithBody(int32_t heading, std::vector<BodyLine> rows, bool tutorialHook)
{
    // The rows must be in place before the dialog opens, because PaintBody reads them from gBody.
    // The title likewise stays a named local, as the request only points to its characters.
    gBody = std::move(rows);
    const std::string title = GetText(heading);
    MessageDialogRequest request;
    request.text = title.c_str();
    request.kind = kQuestionKind;
    request.extraHeight = kBodyHeight;
    request.picturePainter = PaintBody;
    if (tutorialHook) {
        request.eventHook = TutorialCancelHook;
        if (IsTutorialActive())
            request.x = kTutorialDialogX;
    }
    return ShowPanelDialog(request) == kDialogButtonFirst;
}

bool AskYesNo(const std::string& text)
{
    return ShowPanelDialog(text.c_str(), kYesNoKind) == kDialogButtonFirst;
}

// The panel shows what a single-play action changed.
void Applied()
{
    CompanyDetailWindow::Refresh();
}

int32_t Truncated(double value)
{
    // The fraction is dropped towards zero and the result held within 2e9, since converting a
    // double outside the int32_t range is undefined: 12.9 gives 12 and 3e12 gives 2000000000.
    return int32_t(std::clamp(std::trunc(value), -2.0e9, 2.0e9));
}

int32_t DividendButtonHook(MessageDialog*, UIEvent& event)
{
    if (event.code != kEventControlClicked || !gDividendCompany)
        return kEventPassOn;
    // The arrow clicks change only gDividend and are consumed here; PaintDividend picks up the new
    // value at its next paint. Other clicks, such as OK, pass on to the dialog.
    const int32_t id = SourceControlId(event);
    if (id == kRaiseDividend) {
        bool refused = false;
        gDividend = RaiseDividend(gDividend, DividendLimit(*gDividendCompany), refused);
        if (refused)
            ShowOk(GetText(kDividendLimitText));
        return kEventConsumed;
    }
    if (id == kLowerDividend) {
        gDividend = LowerDividend(gDividend);
        return kEventConsumed;
    }
    return kEventPassOn;
}

void AddDividendButtons(MessageDialog* dialog, float x, float y, float width, float height)
{
    const float size = 0.03f;
    // The buttons sit either side of the centre with a gap: raise covers -0.036 to -0.006 from the
    // middle and lower covers +0.006 to +0.036.
    const float top = y + height - size * 1.2f;
    AddDialogButton(dialog, kRaiseDividend, "Setup_Choose_Map_Buttons.imb", 2, 3, x + width * 0.5f - size * 1.2f, top,
                    size, size);
    AddDialogButton(dialog, kLowerDividend, "Setup_Choose_Map_Buttons.imb", 4, 5, x + width * 0.5f + size * 0.2f, top,
                    size, size);
}

void PaintDividend(int32_t tag, int32_t id, float x, float y, float width, float height, int32_t mode)
{
    if (!gDividendCompany)
        return;
    const int32_t shares = gDividendCompany->sharesOutstanding;
    // The rows are rebuilt at each paint so that they follow the edited value; the last is the
    // total, so 200000 shares at 0.25 show 50000.
    gBody = {{CompanyText(724), Amount(1, shares)},
             {CompanyText(989), Amount(10, gDividend)},
             {CompanyText(990), Amount(11, double(shares) * gDividend)}};
    PaintBody(tag, id, x, y, width, height, mode);
}

} // namespace

const char* RatingName(int32_t rating)
{
    return kRatingNames[std::clamp(rating, 0, 10)];
}

int32_t BondRefusal(int32_t bondCount, int32_t rating, bool editor)
{
    // The bond limit is tested first and holds in the editor too; the editor lifts only the rating
    // requirement.
    if (bondCount >= kMaxBonds)
        return kBondLimitText;
    if (rating < kLeastBondRating && !editor)
        return kBondRatingText;
    return 0;
}

int32_t ShareBlock(int32_t sharesOutstanding)
{
    // One twentieth of the shares in whole thousands. The integer division comes first and rounds
    // down: 150000 / 20000 = 7 gives 7000, while 15000 gives 0 and is lifted to 1000.
    return std::max(kLeastBlock, sharesOutstanding / kShareBlockDivisor * 1000);
}

ShareOffer ShareIssueOffer(Company& company)
{
    ShareOffer offer;
    offer.count = ShareBlock(company.sharesOutstanding);
    // The price is computed for 70% of the block, passed as a negative count for an issue and as a
    // positive one in BuyBackOffer. A block of 10000 passes -7000.
    offer.price = Truncated(company.ComputeSharePrice(-int32_t(offer.count * 0.7), 0));
    return offer;
}

int32_t ShareIssueRefusal(int32_t price, int32_t minutesSinceLater, int32_t minutesSinceEarlier, bool editor)
{
    if (editor)
        return 0;
    if (price < kLeastSharePrice)
        return kLowPriceText;
    // Both of the last two issues must lie within a year for a refusal, so two issues a year are
    // possible. Issues 2 and 5 months ago refuse a third; issues 2 and 13 months ago do not.
    if (minutesSinceLater < kMinutesPerYear && minutesSinceEarlier < kMinutesPerYear)
        return kIssuedThisYearText;
    return 0;
}

ShareOffer BuyBackOffer(Company& company, int32_t& refusal)
{
    refusal = 0;
    ShareOffer offer;
    offer.count = company.sharesOutstanding / kShareBlockDivisor * 1000;
    offer.price = Truncated(company.ComputeSharePrice(int32_t(offer.count * 0.7), 0));
    // A first estimate trims the block with a 20% reserve on the price. With 400000 shares the
    // block is 20000; at a price of 50 the factor is 60, so cash of 900000 affords 15000. The
    // floor of 1 keeps the division valid for a zero price.
    double factor = offer.price * kBuyBackMarkUp;
    if (factor < 1.0)
        factor = 1.0;
    const double cash = company.GetCash();
    const int32_t affordable = Truncated(cash / factor);
    if (affordable < offer.count)
        offer.count = affordable / 1000 * 1000;
    // The minimum comes before the cap, so the unowned shares have the last word and the count can
    // end below 1000. Negative cash makes the estimate negative; it is lifted to 1000 here and
    // left to the cash test below.
    offer.count = std::max(offer.count, kLeastBlock);
    offer.count = std::min(offer.count, company.GetUnownedShares());
    if (offer.count <= 0) {
        refusal = kNoSharesToBuyText;
        return offer;
    }
    if (offer.count >= company.sharesOutstanding) {
        refusal = kAllSharesText;
        return offer;
    }
    offer.price = Truncated(company.ComputeSharePrice(int32_t(offer.count * 0.7), 0));
    // Captures by reference, so the loop sees the cost fall as the count shrinks. The price stays
    // as computed for the larger count.
    auto cost = [&] { return double(offer.price) * offer.count * (1.0 + kBuyBackFee); };
    while (cash < cost() && offer.count > kLeastBlock)
        offer.count -= 1000;
    if (cash < cost() && !EditorActive())
        refusal = kBuyBackCashText;
    return offer;
}

float DividendLimit(Company& company)
{
    // Never below the current dividend, so raising cannot cut a dividend that already exceeds the
    // company's maximum.
    return std::max(company.GetMaxDividend(), float(company.dividendPerShare));
}

float RaiseDividend(float dividend, float limit, bool& refused)
{
    refused = limit <= dividend + 0.0099f;
    if (refused)
        return dividend;
    // The step is about a sixth of the dividend in cents, rounded to a multiple of 5 and at least
    // 5. For 2.00, 200 / 6 + 2.5 = 35.8, times 0.2 is 7 whole, so the step is 35 and the result
    // 2.35. Adding 0.5 before the cast guards against float error.
    const int32_t step = std::max(5, 5 * int32_t((dividend * 100.0f / 6.0f + 2.5f) * 0.2f));
    return std::min(float(int32_t(dividend * 100.0f + float(step) + 0.5f)) * 0.01f, limit);
}

float LowerDividend(float dividend)
{
    // The step is taken from the present value, so lowering does not exactly undo a raise: 2.35
    // has a step of 40 and goes to 1.95, not back to 2.00. Small dividends stop at zero.
    const int32_t step = std::max(5, 5 * int32_t((dividend * 100.0f / 6.0f + 2.5f) * 0.2f));
    return std::max(float(int32_t(dividend * 100.0f - float(step) + 0.5f)) * 0.01f, 0.0f);
}

int32_t BankruptcyRefusal(Company& company)
{
    if (EditorActive())
        return 0;
    const int32_t year = EconomySession::CurrentYear();
    if (year - company.lastBankruptcyYear < kBankruptcyYears)
        return kRecentBankruptcyText;
    const GameDate founded = company.foundingDate;
    // Two full calendar years without profit are needed: in 1900 the company must date from 1898
    // or earlier, and 1898 and 1899 must each show zero or a loss.
    if (int32_t(founded.year) > year - 2 || company.GetStatistic(kStatNetProfit, year - 2) > 0.0 ||
        company.GetStatistic(kStatNetProfit, year - 1) > 0.0)
        return kNoBankruptcyText;
    return 0;
}

void IssueBond(Company* company)
{
    if (!company)
        return;
    const int32_t rating = int32_t(company->GetCreditRating(0.0));
    if (const int32_t refusal = BondRefusal(company->bondCount, rating, EditorActive())) {
        ShowOk(refusal == kBondLimitText ? CompanyText(refusal, Amount(1, kMaxBonds))
                                         : CompanyText(refusal, RatingName(rating), RatingName(kLeastBondRating)));
        return;
    }
    const float rate = company->GetBondInterestRate(double(kBondAmount));
    if (!AskWithBody(968,
                     {{CompanyText(969), Amount(11, kBondAmount)},
                      {CompanyText(970), Amount(5, rate)},
                      {CompanyText(971), Amount(5, kBondFee)},
                      {CompanyText(972), ""}},
                     true))
        return;
    // In multiplayer the request carries the rate the player was shown, and the local company is
    // left unchanged here.
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageIssueBond,
                           SIssueBondRequest{LocalPlayerId(), company->id, kBondAmount, kBondYears, rate});
        return;
    }
    company->IssueBond(kBondAmount, kBondYears, 1, 0.0f);
    Applied();
}

void RepayBond(Company* company, int32_t index)
{
    // The unary plus promotes bondCount to int so that both arguments of std::min have one type.
    // The smaller bound keeps index inside the bonds in use.
    if (!company || index < 0 || index >= std::min(+company->bondCount, kMaxBonds))
        return;
    if (IsTutorialActive()) {
        ShowTutorialRefusal();
        return;
    }
    const CompanyBond bond = company->bonds[index];
    const double amount = std::fabs(double(bond.principal));
    const double cash = company->GetCash();
    if (cash < amount) {
        ShowOk(CompanyText(kRepayCashText, Amount(11, cash)));
        return;
    }
    if (!AskYesNo(CompanyText(2991, Amount(9, amount), Amount(5, kBondFee), Amount(9, amount * kBondFee))))
        return;
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageRepayBond, SPlayerCompanyCount{LocalPlayerId(), company->id, index});
        return;
    }
    company->RepayBond(index, 1);
    Applied();
}

void IssueShares(Company* company)
{
    if (!company)
        return;
    const ShareOffer offer = ShareIssueOffer(*company);
    const GameDate now = EconomySession::CurrentDate();
    const GameDate later = company->lastShareIssue;
    const GameDate earlier = company->previousShareIssue;
    if (const int32_t refusal = ShareIssueRefusal(offer.price, GameDate::MinutesBetween(now, later),
                                                  GameDate::MinutesBetween(now, earlier), EditorActive())) {
        ShowOk(refusal == kLowPriceText ? CompanyText(refusal, Amount(11, offer.price)) : CompanyText(refusal));
        return;
    }
    // Net of the 5% fee and rounded to the nearest thousand for display: 7000 shares at 33 bring
    // 219450, shown as 219000. IssueShares is given the count and price, not this figure.
    const double proceeds = double((int64_t(double(offer.count) * offer.price * (1.0 - kShareIssueFee)) + 500) / 1000 * 1000);
    if (!AskWithBody(975,
                     {{CompanyText(976), Amount(1, offer.count)},
                      {CompanyText(723), Amount(9, offer.price)},
                      {CompanyText(971), Amount(5, kShareIssueFee)},
                      {CompanyText(977), Amount(11, proceeds)},
                      {CompanyText(978), ""}},
                     true))
        return;
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageIssueShares,
                           SIssueSharesRequest{LocalPlayerId(), company->id, offer.count, offer.price});
        return;
    }
    company->IssueShares(offer.count, 0, double(offer.price));
    Applied();
}

void BuyBackShares(Company* company)
{
    if (!company)
        return;
    if (IsTutorialActive()) {
        ShowTutorialRefusal();
        return;
    }
    int32_t refusal = 0;
    const ShareOffer offer = BuyBackOffer(*company, refusal);
    if (refusal) {
        ShowOk(refusal == kAllSharesText ? CompanyText(refusal, Amount(1, company->sharesOutstanding))
                                         : CompanyText(refusal));
        return;
    }
    const double cost = std::round(double(offer.price) * offer.count * (1.0 + kBuyBackFee) / 1000.0) * 1000.0;
    if (!AskWithBody(981,
                     {{CompanyText(976), Amount(1, offer.count)},
                      {CompanyText(723), Amount(9, offer.price)},
                      {CompanyText(982), Amount(5, kShareIssueFee)},
                      {CompanyText(983), Amount(11, cost)},
                      {CompanyText(984), ""}},
                     false))
        return;
    if (IsMultiplayerGame()) {
        // Only the count is sent; the price and the cost shown to the player are not part of the
        // request.
        SendCompanyRequest(kMessageBuyBackShares, SPlayerCompanyCount{LocalPlayerId(), company->id, offer.count});
        return;
    }
    company->BuyBackShares(offer.count);
    Applied();
}

void SetDividend(Company* company)
{
    if (!company)
        return;
    gDividendCompany = company;
    gDividend = company->dividendPerShare;
    const std::string heading = GetText(988);
    MessageDialogRequest request;
    request.text = heading.c_str();
    request.kind = kDialogOk;
    request.extraHeight = 0.175f;
    request.eventHook = DividendButtonHook;
    request.layoutHook = AddDividendButtons;
    request.picturePainter = PaintDividend;
    ShowPanelDialog(request);
    // Clearing the pointer makes the dividend hook and painter do nothing outside this dialog. The
    // box has only an OK button, so whatever value stands when it closes is used below.
    gDividendCompany = nullptr;
    if (IsMultiplayerGame()) {
        if (gDividend != company->dividendPerShare)
            SendCompanyRequest(kMessageSetDividend, SDividendRequest{LocalPlayerId(), company->id, gDividend});
        return;
    }
    company->SetDividend(gDividend);
    Applied();
}

void DeclareBankruptcy(Company* company)
{
    if (!company)
        return;
    if (const int32_t refusal = BankruptcyRefusal(*company)) {
        const int32_t last = company->lastBankruptcyYear;
        // The second year is the first in which bankruptcy is possible again: after 1895 the text
        // names 1900, when the difference reaches 5 and the test passes.
        ShowOk(refusal == kRecentBankruptcyText ? CompanyText(refusal, Amount(8, last), Amount(8, last + kBankruptcyYears))
                                                : CompanyText(refusal));
        return;
    }
    if (!AskYesNo(GetText(967)))
        return;
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageBankruptcy, SPlayerCompany{LocalPlayerId(), company->id});
        return;
    }
    company->DeclareBankruptcy();
    Applied();
}

void BuyTerritory(Company* company, int32_t territoryId)
{
    const Territory* territory =
        gpdTerritoryDB && territoryId > 0 ? gpdTerritoryDB->GetTerritory(territoryId) : nullptr;
    if (company && territory && company->id == EconomySession::LocalCompanyId()) {
        PlayUiSound(kTerritorySound, 0.5f);
        const std::string place = territory->name;
        const std::string own = company->name;
        const double cash = company->GetCash();
        // Existing access is tested first, then whether the territory is restricted; one that is
        // neither open to the company nor restricted is reported as not for sale.
        if (company->CanBuildInTerritory(territoryId)) {
            ShowOk(CompanyText(kHasAccessText, own, place));
        } else if (company->IsTerritoryRestricted(territoryId)) {
            const float cost = territory->GetPurchaseCost(company->id);
            // A cost of zero or less passes even when cash is negative.
            if (cost <= 0.0f || cost <= cash) {
                if (AskYesNo(CompanyText(kBuyTerritoryText, place, own, place, Amount(9, cost)))) {
                    if (IsTutorialActive()) {
                        ShowTutorialRefusal();
                    } else if (IsMultiplayerGame()) {
                        SendCompanyRequest(kMessageBuyTerritory, STerritoryRequest{LocalPlayerId(), company->id,
                                                                                   territoryId, Truncated(cost)});
                    } else {
                        company->SetTerritoryAccess(territoryId, 1);
                        company->AddToStatistic(kStatCash, -cost);
                        Applied();
                    }
                }
            } else {
                ShowOk(CompanyText(kTerritoryCashText, place, own, place, Amount(9, cost), Amount(9, cash)));
            }
        } else {
            ShowOk(CompanyText(kNotForSaleText, place, own, place));
        }
    }
    // Runs on each path, so the map's territory choice is dropped even after a refusal or a
    // cancelled question.
    CompanyDetailWindow::ForgetMapTerritory();
}

void ResignChairman(Company* company)
{
    if (!company)
        return;
    if (IsTutorialActive()) {
        ShowTutorialRefusal();
        return;
    }
    if (!AskYesNo(GetText(964)))
        return;
    if (IsMultiplayerGame()) {
        SendCompanyRequest(kMessageResignChairman, SPlayerCompany{LocalPlayerId(), company->id});
        return;
    }
    company->RemoveChairmanIf(LocalPlayerId());
    Applied();
}

const std::vector<BodyLine>& GetDialogBody()
{
    // Returns the live rows, not a copy: the next question or dividend paint replaces them.
    return gBody;
}

float GetEditedDividend()
{
    return gDividend;
}

} // namespace CompanyActions
