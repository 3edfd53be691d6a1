// What a building is worth: its purchase price from its profit history, its profitability for the
// map view, the service fees of station add-ons, and the yearly roll of its figures.
#include "Economy/Building.h"

#include "Economy/BuildingClass.h"
#include "Economy/Company.h"
#include "World/GameSession.h"

#include <algorithm>
#include <cmath>

namespace {


// An id without a company gives chairman 0, which the callers pass on to the modifier lookup as it
// is.
int32_t ChairmanOf(int32_t companyId)
{
    const Company* company = FindCompany(companyId);
    return company ? company->chairman : 0;
}

// The price rounded to its step: 10,000 below 400,000, 50,000 below 1,000,000, else 100,000; never
// below one step.
double RoundPrice(double value)
{
    // The step follows from the unrounded value: 437,000 uses 50,000 and becomes 450,000. A value
    // of 3,000 would round to 0, so the lower bound lifts it to 10,000.
    const double step = value < 400000.0 ? 10000.0 : value < 1000000.0 ? 50000.0 : 100000.0;
    return std::max(std::floor(value / step + 0.5) * step, step);
}

} // namespace

float Building::GetPurchasePrice(int32_t companyId) const
{
    const BuildingClass* type = GetBuildingClass();
    if (!type)
        return 0.0f;
    const double base = double(type->baseCost) + (IsUpgraded() ? double(type->upgradeCost) : 0.0);
    const int32_t year = gptGameSession ? gptGameSession->GetDate().year : buildYear;
    const int32_t month = gptGameSession ? gptGameSession->GetDate().month : 1;
    // The build year itself counts as the first year, and a build year after the current one gives
    // 0 instead of a negative count.
    const int32_t years = std::max(year - buildYear + 1, 0);
    const int32_t n = std::min(years, 5);
    double sum = 0.0, total = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double profit = double(GetProfit(i));
        if (i >= 1) {
            // Finished years weigh 5, 4, 3 and 2 going back, so recent profit counts more.
            const double weight = 6 - i;
            sum += weight;
            total += weight * profit;
        } else if (month >= 2) {
            // The running year counts only its finished months. In April m is 3, the weight is 1.5
            // and the profit is multiplied by 4 to make a full year; in January there is nothing
            // to scale, and m would be 0 as a divisor.
            const double m = month - 1;
            const double weight = 6.0 * m / 12.0;
            sum += weight;
            total += weight * (profit / m * 12.0);
        }
    }
    // The price moves from building cost to earnings by a fifth per year: in the third year f is
    // 0.6, from the fifth on only earnings count. The factor 11.11 makes a mean yearly profit of
    // 9,000 worth about 100,000.
    const double f = std::min(1.0, years * 0.2);
    double value = base * (1.0 - f) + total / std::max(sum, 1.0) * 11.111111 * f;
    // Poor or negative earnings can't push the value below 70% of the base. The modifier factor
    // comes after the rounding, so the returned price need not be a multiple of the step.
    value = RoundPrice(std::max(value, 0.7 * base));
    const float factor =
        gptGameSession ? gptGameSession->GetModifierFactor(60, companyId, ChairmanOf(companyId), GetTerritory()) : 1.0f;
    return float(value) * factor;
}

float Building::GetProfitability() const
{
    const BuildingClass* type = GetBuildingClass();
    // 0.5 is the neutral middle of the 0 to 1 scale, the same result a building with zero profit
    // gets.
    if (!type || IsStationBuilding() || !type->purchasable)
        return 0.5f;
    const double cost = double(type->baseCost) + (IsUpgraded() ? double(type->upgradeCost) : 0.0);
    const int32_t year = gptGameSession ? gptGameSession->GetDate().year : buildYear;
    const int32_t month = gptGameSession ? gptGameSession->GetDate().month : 1;
    const int32_t n = std::clamp(year - buildYear + 1, 1, 10);
    const double part = double(month) / 12.0;
    double sum = 10.0 * part;
    // The running year's profit is scaled to a full year and weighted by the part elapsed. The
    // lower bound of 0.2 limits that scaling to five times, so one good January doesn't dominate
    // the result.
    double total = sum * double(GetProfit(0)) / std::max(part, 0.2);
    for (int32_t i = 1; i < n; ++i) {
        sum += 10 - i;
        total += double(10 - i) * double(GetProfit(i));
    }
    // A mean yearly profit of 30% of the cost gives e = 1 and so the top result 1.0.
    double e = total / std::max(sum, 1.0) / std::max(cost, 1.0) * 3.33333;
    // Losses count far more steeply than gains: a yearly loss of 0.9% of the cost already makes e
    // about -1 and the result 0.
    if (e < 0.0)
        e *= 33.333333;
    return float(std::clamp(0.5 + 0.5 * e, 0.0, 1.0));
}

void Building::EarnServiceFee()
{
    const int32_t kind = GetServiceFeeKind();
    float fee = 0.0f;
    const int32_t chairman = ChairmanOf(ownerCompany);
    auto factor = [&](int32_t modifier) {
        return gptGameSession ? gptGameSession->GetModifierFactor(modifier, ownerCompany, chairman, GetTerritory())
                              : 1.0f;
    };
    switch (kind) {
    case 0: fee = 600.0f * factor(104); break;
    case 1: fee = 1800.0f * factor(102); break;
    case 2: fee = 300.0f * factor(103); break;
    // Any other kind earns nothing, and leaving here keeps both the owner's cash and the
    // building's history untouched.
    default: return;
    }
    if (Company* owner = FindCompany(ownerCompany))
        owner->AddToStatisticAndCash(kStatIndustryIncome, fee, 1);
    // The building's revenue for the running year grows by the fee whether or not an owner company
    // was found.
    history[kFigureRevenue][0] += fee;
}

void Building::RollYear()
{
    for (int32_t figure = 0; figure < kFigureCount; ++figure) {
        // The closing year joins the lifetime sum before the shift; afterwards slot 0 is cleared
        // for the new year and the oldest year drops out of the history.
        lifetime[figure] += history[figure][0];
        // The shift runs from the oldest slot down, because going upwards would copy the value of
        // slot 0 into every year.
        for (int32_t year = kBuildingHistoryYears - 1; year > 0; --year)
            history[figure][year] = history[figure][year - 1];
        history[figure][0] = 0.0f;
    }
}
