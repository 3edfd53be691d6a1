// A city's year: its buildings' figures summed, its size points, the yearly size change of every
// city by how well rail serves it against its group, and the roll of the yearly figures.
#include "Economy/CityDB.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityBuildings.h"
#include "Economy/BuildingType.h"
#include "Economy/EconomySession.h"

#include <algorithm>

namespace {

// YearTick rolls this many entries of the yearly, last-year and lifetime figures, so it has to
// agree with those arrays.
constexpr int32_t kCityFigureCount = 6;

// The rail term of a city's year: revenues and amounts carried to and from it.
double RailTerm(const City& city)
{
    // Both directions count alike. A revenue of 100000 and an amount of 10 give (50000 + 60000) *
    // 3.5 = 385000.
    const double revenue = double(city.yearFigures[City::kShippedRevenue]) + double(city.yearFigures[City::kDeliveredRevenue]);
    const double amount = double(city.yearFigures[City::kShipped]) + double(city.yearFigures[City::kDelivered]);
    return (revenue * 0.5 + amount * 6000.0) * 3.5;
}

} // namespace

int32_t CountBuildingUnits(const Building& building)
{
    const BuildingType* type = building.GetBuildingType();
    return type && type->sizeFactor > 0 ? type->sizeFactor : 1;
}

void City::AddProductionFigures(float revenue, float profit)
{
    yearFigures[kProductionRevenue] += revenue;
    yearFigures[kProductionProfit] += profit;
}

// The sums are cleared first because the walk adds to them; calling this twice therefore does not
// double them.
void City::SumBuildingFigures()
{
    producedSum = consumedSum = houseUnits = 0.0f;
    ForEachCityBuilding(*this, [this](const Building& building) {
        consumedSum += building.GetConsumedHistory(0);
        producedSum += building.GetProducedHistory(0);
        const BuildingClass* type = building.GetBuildingClass();
        if (type && type->category == kBuildingCategoryHouse)
            houseUnits += float(CountBuildingUnits(building));
    });
    ComputeSizePoints();
}

void City::UpdateAfterPreStart()
{
    RefreshBuildingCounts();
    SumBuildingFigures();
}

// Cities of other kinds get 0. A three-unit house gives (3 + 0.25) * 0.8 = 2.6 points, while
// industry and commercial buildings count a fixed amount whatever their units.
void City::ComputeSizePoints()
{
    float points = 0.0f;
    if (kind == 0)
        ForEachCityBuilding(*this, [&points](const Building& building) {
            const BuildingClass* type = building.GetBuildingClass();
            if (!type)
                return;
            if (type->category == kBuildingCategoryHouse)
                points += (float(CountBuildingUnits(building)) + 0.25f) * 0.8f;
            else if (type->category == kBuildingCategoryIndustry)
                points += !type->processor ? 3.0f : building.IsUpgraded() ? 8.75f : 5.0f;
            else if (type->category == kBuildingCategoryCommercial)
                points += 2.0f;
        });
    sizePoints = points;
}

// Each figure must be copied to the lifetime and last-year arrays before it is zeroed for the new
// year.
void City::YearTick()
{
    for (int32_t n = 0; n < kCityFigureCount; ++n) {
        lifetimeFigures[n] += yearFigures[n];
        lastYearFigures[n] = yearFigures[n];
        yearFigures[n] = 0.0f;
    }
    const BuildingStats stats = GetBuildingStats(true);
    yearEndCounts[0] = stats.count[kBuildingCategoryHouse];
    yearEndCounts[1] = stats.count[kBuildingCategoryIndustry];
    yearEndCounts[2] = stats.count[kBuildingCategoryCommercial];
    // The total over all buildings, which GetTableFigures later shows as the year-end count.
    yearEndCounts[3] = CountBuildings(true);
    UpdateStationFactor();
}

void CityDB::YearTick()
{
    // Must come before the loop: the sizes are worked out from the yearly figures, which each
    // city's YearTick sets to 0.
    UpdateSizes();
    for (int32_t n = 0; n < Count(); ++n)
        if (City* city = GetCity(IdAt(n, 0)))
            city->YearTick();
}

void CityDB::UpdateSizes()
{
    // In these modes sizes, ratios and rates all keep their previous values.
    if (EconomySession::IsSandbox() || EconomySession::IsFreeBuild())
        return;
    for (int32_t n = 0; n < Count(); ++n)
        if (City* city = GetCity(IdAt(n, 0)))
            city->SumBuildingFigures();
    // Cities of kind 0 and the others are measured separately, each against the average of its own
    // group, so growth depends on relative service.
    for (int32_t group = 0; group < 2; ++group) {
        double sumP = 0.0, sumQ = 0.0, sumM = 0.0;
        for (int32_t n = 0; n < Count(); ++n) {
            const City* city = GetCity(IdAt(n, 0));
            if (!city || (city->kind != 0) != (group == 1))
                continue;
            sumP += double(city->yearFigures[City::kProductionRevenue]);
            sumQ += double(city->yearFigures[City::kProductionProfit]);
            sumM += RailTerm(*city);
        }
        // The weight of the rail term follows the group's profit margin: a profit of 40 on a
        // revenue of 100 gives 0.9, and it never drops below 0.7.
        const double f = std::max(sumQ / std::max(sumP, 1.0) + 0.5, 0.7);
        // The group's own ratio, by the same formula as each city's below. The lower bound of 1
        // covers a group without any revenue.
        const double h = (sumQ + sumM * f) / std::max(sumM + sumP, 1.0);
        for (int32_t n = 0; n < Count(); ++n) {
            City* city = GetCity(IdAt(n, 0));
            if (!city || (city->kind != 0) != (group == 1))
                continue;
            const double p = double(city->yearFigures[City::kProductionRevenue]);
            const double q = double(city->yearFigures[City::kProductionProfit]);
            const double m = RailTerm(*city);
            const double ratio = std::max((m * f + q) / std::max(m + p, 1.0), -1.0);
            city->serviceRatio = float(ratio);
            city->serviceDiff = float(ratio - h);
            // A ratio 0.2 above the group's gives a drive of 0.5. It tops out at 1.0 from 0.4
            // above and bottoms out at -0.7 from 0.28 below.
            const double drive = std::clamp(2.5 * (ratio - h), -0.7, 1.0);
            city->growthDrive = float(drive);
            double rate = drive * (group == 1 ? 0.05 : 0.07);
            const double size = double(city->size);
            // Large cities grow more slowly and small ones shrink more slowly. At size 200 a rate
            // of 0.07 becomes 0.0245 + 0.021 = 0.0455; at size 50 a rate of -0.04 becomes -0.014 -
            // 0.012 = -0.026.
            if (rate > 0.0 && size > 100.0)
                rate = rate / (size * 0.01) * 0.7 + rate * 0.3;
            else if (rate < 0.0 && size < 100.0)
                rate = rate * size * 0.01 * 0.7 + rate * 0.3;
            const int32_t industries = city->GetBuildingStats(true).count[kBuildingCategoryIndustry];
            // A city without industry cannot shrink, and one with a single industry changes less
            // in both directions.
            if (industries == 0)
                rate = std::max(rate, 0.0);
            else if (industries == 1)
                rate *= rate > 0.0 ? 0.7 : 0.5;
            city->growthRate = float(rate);
            // Before the start the ratios and rates are still stored, but the size is left alone.
            if (!EconomySession::IsPreStart())
                city->size = float(size * (1.0 + rate));
        }
    }
}
