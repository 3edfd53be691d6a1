// City growth: the demand of each building category by the city's size, and the month's step
// that removes buildings where the city has more units than it demands and places new ones where
// it has fewer. Every draw comes from the synchronised generator, so that every machine of a
// multiplayer game draws the same; on a multiplayer host the changes go out as messages.
#include "Economy/CityDB.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityBuildings.h"
#include "Economy/BuildingType.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/EconomySession.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "World/GameHost.h"
#include "World/GameMessages.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kHalfPi = 0.5f * std::numbers::pi_v<float>;

// Demand factors by category (0 houses, 1 stations, 2 industry, 3 commercial).
constexpr float kBandFactor[4][5] = {
    {1.15f, 1.08f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 0, 0}, {0.85f, 0.85f, 0.92f, 0.87f, 0.8f}, {0.7f, 0.85f, 1.0f, 1.15f, 1.3f}};
// These factors and kBandFactor apply to cities of kind 0, the two placeholder tables to other
// kinds. The station factors are 0, so stations have no demand in either kind.
constexpr float kRealFactor[4] = {4.0f, 0.0f, 1.0f, 0.9f};
constexpr float kPlaceholderFactor[4] = {0.5f, 0.0f, 1.0f, 0.0f};
// Indexed by EconomyLevel(): level 2 is neutral, and the swing is 10 per cent either way for kind
// 0 but only 6 per cent for the others.
constexpr float kRealEconomy[5] = {0.9f, 0.95f, 1.0f, 1.05f, 1.1f};
constexpr float kPlaceholderEconomy[5] = {0.94f, 0.97f, 1.0f, 1.03f, 1.06f};
// The units a new building should have, by size band: other buildings and houses.
constexpr float kWantedOther[5] = {1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
constexpr float kWantedHouse[5] = {1.0f, 1.5f, 2.2f, 2.7f, 3.1f};

// Gives an index that fits the five-entry economy tables. Without a session it falls back to 2,
// whose factor is 1.0.
int32_t EconomyLevel()
{
    // The block is packed: its field is copied before the clamp.
    const int32_t state = gptGameSession ? gptGameSession->block.economyState : 2;
    return std::clamp(state, 0, 4);
}

// The session keeps no city growth factor of its own: growth runs at its plain rate.
float GrowthFactor()
{
    return 1.0f;
}

// Commands received from the host are not executed by this step: growth runs on the host only.
bool ExecutingReceivedCommand()
{
    return false;
}

bool IsMultiplayerHost()
{
    return EconomySession::IsMultiplayer() && gptMultiplayerSession && gptMultiplayerSession->IsHost();
}

float RandomAngle()
{
    return float(GetSyncRandom(0, 999)) * 0.001f * kTwoPi;
}

// An unknown type or a size factor of 0 or less counts as one unit, so a successful placement
// never reports 0, which callers read as failure.
int32_t UnitsOfType(int32_t typeId)
{
    const BuildingType* type = gpdBuildingTypeDB ? gpdBuildingTypeDB->GetType(typeId) : nullptr;
    return type && type->sizeFactor > 0 ? type->sizeFactor : 1;
}

bool IsCompanyBuilt(const Building& building)
{
    return building.boughtAtConstruction != 0;
}

// An industry's removal score: young ones by chance, older ones by their weighted margin.
int32_t IndustryScore(const Building& building, const BuildingClass& type, int32_t industries)
{
    // The highest score is removed first. An industry without output normally scores very low, but
    // a chance draw lifts it to about 1e9, far above the 4010 or so that the margin formula can
    // reach. The more industries the city has, the rarer that draw.
    if (!type.hasOutput) {
        const int32_t score = GetSyncRandom(0, 3) + 1;
        return GetSyncRandom(0, std::max(industries, 1)) == 0 ? score + 999999990 : score;
    }
    const int32_t age = EconomySession::CurrentYear() - building.buildYear;
    // Industries in their first two years stay at 20 or less, so an older one with an ordinary
    // margin nearly always goes before them.
    if (age < 2)
        return GetSyncRandom(1, 20);
    double profit = 0.0, revenue = 0.0;
    // Only ages of 2 and more get here, so this covers years 1 to 3, with weights 4, 3 and 2.
    for (int32_t year = 1; year <= std::min(age + 1, 3); ++year) {
        const double weight = double(5 - year);
        profit += weight * double(building.GetProfit(year));
        revenue += weight * double(building.GetRevenueHistory(year));
    }
    // No revenue counts as a margin of 0, and heavy losses stop at -3. A margin of 0.5 gives
    // scores of about 153 to 510, a margin of -3 about 1203 to 4010.
    const double margin = std::max(revenue != 0.0 ? profit / revenue : 0.0, -3.0);
    const double score = double(GetSyncRandom(300, 1000)) * (1.01 - margin);
    // A margin above 1.01 makes the score negative; such an industry gets a small positive draw
    // instead. The upper cap keeps the conversion to an integer in range.
    return score < 1.0 ? GetSyncRandom(1, 5) : int32_t(std::min(score, 2.0e9));
}

} // namespace

// Tallies buildings and their units by category. With includeCompanyBuilt false, buildings that
// were bought at construction are left out, which is how Grow measures what the city itself has.
City::BuildingStats City::GetBuildingStats(bool includeCompanyBuilt) const
{
    BuildingStats stats{};
    ForEachCityBuilding(*this, [&stats, includeCompanyBuilt](const Building& building) {
        const BuildingClass* type = building.GetBuildingClass();
        // The category indexes the count and unit arrays, so a class above 3 must be dropped here,
        // as must a building without a class.
        if (!type || type->category > 3 || (!includeCompanyBuilt && IsCompanyBuilt(building)))
            return;
        ++stats.count[type->category];
        stats.units[type->category] += float(CountBuildingUnits(building));
    });
    return stats;
}

// Unlike GetBuildingStats this needs no class, so the total can be higher than the sum of the
// categories.
int32_t City::CountBuildings(bool includeCompanyBuilt) const
{
    int32_t count = 0;
    ForEachCityBuilding(*this, [&count, includeCompanyBuilt](const Building& building) {
        count += includeCompanyBuilt || !IsCompanyBuilt(building) ? 1 : 0;
    });
    return count;
}

// The total is counted separately because the three category fields leave out stations and
// buildings without a usable class.
void City::RefreshBuildingCounts()
{
    const BuildingStats stats = GetBuildingStats(true);
    recountHouses = stats.count[kBuildingCategoryHouse];
    recountIndustries = stats.count[kBuildingCategoryIndustry];
    recountCommercial = stats.count[kBuildingCategoryCommercial];
    buildingCount = CountBuildings(true);
}

// Demand is in building units, not buildings. For kind 0, houses at size 100, band factor 1.0 and
// economy level 2 give 1.0 * 4.0 * 1.0 * 100 * 0.01 * 5 = 20 units.
float City::GetGrowthDemand(int32_t category) const
{
    if (category < 0 || category > 3)
        return 0.0f;
    const int32_t level = EconomyLevel();
    if (kind == 0)
        return kBandFactor[category][GetCitySizeBand(size)] * kRealFactor[category] * kRealEconomy[level] * size * 0.01f *
               GrowthFactor() * 5.0f;
    // Other kinds scale with the number of zones they cover: 50 zones give a factor of 1, so
    // industry at size 100 and level 2 demands 1 unit.
    return kPlaceholderFactor[category] * kPlaceholderEconomy[level] * size * 0.01f * GrowthFactor() * float(zoneCount) *
           0.02f;
}

// Mixes dates on purpose of the fields it reads: the money figures and counts[1] are those of the
// last YearTick, the ratio and rate come from the last UpdateSizes, and counts[0] is the current
// building count.
City::TableFigures City::GetTableFigures() const
{
    TableFigures figures{};
    figures.productionRevenue = double(lastYearFigures[kProductionRevenue]);
    figures.productionProfit = double(lastYearFigures[kProductionProfit]);
    figures.deliveryValue = double(lastYearFigures[kDeliveredRevenue]) + double(lastYearFigures[kShippedRevenue]);
    figures.serviceRatio = serviceRatio;
    figures.growthRate = growthRate;
    figures.counts[0] = buildingCount;
    figures.counts[1] = yearEndCounts[3];
    return figures;
}

// For each category in turn it compares demand D with units U, removes part of the surplus through
// RemoveOneBuilding, then fills part of the shortage through PlaceBuilding. The fraction is the
// share of a year that the step stands for.
void City::Grow(float fraction, bool instant)
{
    // Without zones, a city of another kind has neither demand nor ground to build on.
    if (GetGameHost().IsEditorMode() || (kind != 0 && zoneCount <= 0))
        return;
    const float a = fraction;
    // a / F is the share of the gap closed in this step. An instant step of 1/12 year gives 1, the
    // whole gap; an ordinary one gives (1/12) / 9, a little under 1 per cent.
    const float F = instant || GetGameHost().ReadGameOption(GameOption::kInstantEquilibrium) ? std::max(a, 1.0f / 12.0f) : 9.0f;
    // Taken once for the whole step. This holds because each category is handled only once and U
    // follows its own removals.
    BuildingStats stats = GetBuildingStats(false);
    const int32_t year = EconomySession::CurrentYear();
    const bool hasIndustry = CountBuildingsOfCategory(year, kBuildingCategoryIndustry) > 0;
    const bool preStart = EconomySession::IsPreStart();
    const int32_t listCount = GetBuildingListCount();
    int32_t availableIndustries = 0;
    for (int32_t n = 1; n <= listCount; ++n) {
        const CityBuildingEntry* entry = GetBuildingEntry(n);
        // The entry's name may fill its field with no terminator; the extra zeroed byte ends the
        // string.
        char name[sizeof entry->name + 1] = {};
        std::memcpy(name, entry->name, sizeof entry->name);
        const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->FindByName(name) : nullptr;
        availableIndustries += type && type->available && type->category == kBuildingCategoryIndustry ? 1 : 0;
    }

    // Stations are absent, so growth neither removes nor places them.
    static constexpr int32_t kOrder[3] = {kBuildingCategoryIndustry, kBuildingCategoryCommercial, kBuildingCategoryHouse};
    for (const int32_t category : kOrder) {
        if (category == kBuildingCategoryIndustry && !hasIndustry)
            continue;
        const float D = GetGrowthDemand(category);
        float U = stats.units[category];
        // The surplus as a share of what stands: 20 units against a demand of 15 give 0.25. The
        // lower bound of 1 avoids dividing by very small numbers.
        const float e = U > D ? 1.0f - D / std::max(U, 1.0f) : 0.0f;
        // Within about two units of the demand, removal runs at a fifth of its speed and placement
        // is damped too, so the city does not swing around its target.
        const bool near = std::fabs(D - U) <= 2.1f;
        float r = near ? (a / F) * 0.2f * e : (a / F) * e;
        // A slow turnover of 0.7 per cent a year that also removes buildings when there is no
        // surplus; the matching term added to G below puts about as much back.
        if (!instant)
            r += a * 0.7f * 0.01f;
        const float R = r * U;
        int32_t n = int32_t(R);
        // The fractional part becomes a chance: R = 2.3 removes two and, about three times in ten,
        // a third. An instant step drops the fraction and makes no draw.
        if (!instant && R - float(n) > float(GetSyncRandom(0, 30000)) * 0.0000333f)
            ++n;
        // The limit is worked out again on every pass because U shrinks. With n = 3 and U = 4,
        // removing a three-unit building leaves U = 1, and the loop ends after that one building.
        for (int32_t removed = 0; removed < std::min(n, int32_t(U)); ++removed) {
            const float units = RemoveOneBuilding(category);
            // Zero means no building of this category may be removed, so further passes would find
            // none either.
            if (units <= 0.0f)
                break;
            U -= std::max(units, 1.0f);
        }

        // Uses U after the removals, so what was just taken away counts towards the shortage.
        float G = std::max((D - U) * (a / F), 0.0f);
        // The larger the step, the stronger the damping: G = 2 becomes 1.3, G = 3 becomes 1.5. The
        // flag near still describes the gap before the removals.
        if (near && !preStart && !ExecutingReceivedCommand())
            G *= G > 4.0f ? 0.2f : G > 2.5f ? 0.5f : 0.65f;
        if (!instant)
            G += a * D * 0.007f;
        int32_t k = int32_t(G);
        if (!instant && G - float(k) > float(GetSyncRandom(0, 10000)) * 0.0001f)
            ++k;
        if (k <= 0)
            continue;

        if (gpdBuildingTypeDB) {
            // Smooths the ground around the centre once, just before the city places its first
            // buildings; clearing the flag stops later steps from doing it again.
            if (kind == 0 && setUpAtStart) {
                setUpAtStart = 0;
                gpdBuildingTypeDB->SmoothAround(int32_t(tileX), int32_t(tileY), 10);
            }
            // Set only while this category is being placed. The exits from the loop below lead to
            // the line that clears it, and a new early return would have to clear it as well.
            gpdBuildingTypeDB->automaticPlacement = kind == 0 ? 1 : 0;
        }
        for (int32_t pass = 0; k > 0; ++pass) {
            if (pass % 4 == 3)
                RunLoadingPump();
            const char* chosen = nullptr;
            char name[sizeof CityBuildingEntry::name + 1] = {};
            // Draws a class until one passes the tests. If 250 attempts give none, the category is
            // left for this step.
            for (int32_t attempt = 0; attempt < 250 && !chosen; ++attempt) {
                // The number of attempts during which a class the city already holds is refused,
                // so new kinds are preferred at first: 4 for commercial, 50 for industry. Houses
                // are accepted before it is looked at.
                int32_t threshold = 255;
                const BuildingClass* type = nullptr;
                if (category == kBuildingCategoryCommercial) {
                    const char* picked = gptBuildingClassDB ? gptBuildingClassDB->PickCommercialClass(size) : nullptr;
                    if (picked)
                        CopyTextBounded(name, picked, int32_t(sizeof name) - 1);
                    threshold = 4;
                } else if (category == kBuildingCategoryIndustry) {
                    threshold = 50;
                    const CityBuildingEntry* entry = listCount ? GetBuildingEntry(GetSyncRandom(1, listCount)) : nullptr;
                    if (!entry)
                        break;
                    // The entry's weight acts as a chance of acceptance: 0.25 passes about one
                    // draw in four. With a single available industry the test is skipped, as there
                    // is nothing to choose between.
                    if (availableIndustries > 1 && entry->weight < float(GetSyncRandom(0, 1000)) * 0.001f)
                        continue;
                    std::memcpy(name, entry->name, sizeof entry->name);
                } else {
                    CopyTextBounded(name, "House", int32_t(sizeof name) - 1);
                }
                type = name[0] && gptBuildingClassDB ? gptBuildingClassDB->FindByName(name) : nullptr;
                if (!type || type->category != category || type->firstYear > year ||
                    (category == kBuildingCategoryIndustry && !type->available))
                    continue;
                // Houses, and every class in a city of another kind, escape both the preference
                // for new classes and the city limit.
                if (kind != 0 || category == kBuildingCategoryHouse) {
                    chosen = name;
                    break;
                }
                // Counts all of the city's buildings of this class, company-built ones included,
                // against the limit.
                int32_t held = 0;
                ForEachCityBuilding(*this, [&held, type](const Building& building) {
                    held += building.buildingClassId == type->id ? 1 : 0;
                });
                if (attempt < threshold && held > 0)
                    continue;
                if (type->cityLimit >= kNoCityLimit || held < type->cityLimit)
                    chosen = name;
            }
            if (!chosen)
                break;
            int32_t builtId = 0;
            const int32_t placed = PlaceBuilding(chosen, category == kBuildingCategoryHouse, false, &builtId);
            // k counts units, so a three-unit building uses up three. A failed placement still
            // costs one, which is what makes the loop end when there is no room.
            k -= std::max(placed, 1);
            BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->FindByName(chosen) : nullptr;
            // The notice goes out once per class and only in single player. The flag is set even
            // without a session to post to.
            if (placed > 0 && builtId && type && category == kBuildingCategoryIndustry && !type->IsPortOrWarehouse() &&
                !type->firstBuiltNoticed && !EconomySession::IsMultiplayer()) {
                if (gptGameSession)
                    gptGameSession->PostNotice("", kNoticeBuilding, 0, type->id, builtId, 0, 0);
                type->firstBuiltNoticed = 1;
            }
        }
        if (gpdBuildingTypeDB)
            gpdBuildingTypeDB->automaticPlacement = 0;
    }
    // The size points depend on the buildings, so they are worked out again once all categories
    // are done.
    ComputeSizePoints();
}

// Scores every candidate, removes the one with the highest score and returns its units, or 0 if
// there was none. On equal scores the first one met stays.
float City::RemoveOneBuilding(int32_t category)
{
    const int32_t industries = GetBuildingStats(true).count[kBuildingCategoryIndustry];
    int32_t best = 0, bestScore = 0;
    ForEachCityBuilding(*this, [&](const Building& building) {
        const BuildingClass* type = building.GetBuildingClass();
        // Company-owned, editor-placed and station buildings are never candidates, though some of
        // them may be counted in the caller's U.
        if (!type || type->category != category || building.ownerCompany != 0 || building.editorPlaced ||
            building.IsStationBuilding())
            return;
        // Each candidate uses up synchronised draws, so both the filter and the order of the walk
        // must be the same on every machine.
        const int32_t score = category == kBuildingCategoryIndustry ? IndustryScore(building, *type, industries)
                                                                     : GetSyncRandom(1, 1000);
        if (!best || score > bestScore) {
            best = building.ownId;
            bestScore = score;
        }
    });
    const Building* chosen = best && gpdBuildingDB ? gpdBuildingDB->GetBuilding(best) : nullptr;
    if (!chosen)
        return 0.0f;
    // Read before the removal, while the record still exists.
    const float units = float(CountBuildingUnits(*chosen));
    // The host sends the removal as a message instead of touching the record here; the units are
    // returned all the same, so Grow's count goes down.
    if (IsMultiplayerHost() && !ExecutingReceivedCommand()) {
        const SOneId message{best};
        gptMultiplayerSession->SendToHost(kMessageRemoveBuilding, int32_t(sizeof message), &message);
    } else {
        gpdBuildingDB->RemoveRecord(best);
    }
    return units;
}

// Works out the house flag from the class for callers that have only a name; a null or unknown
// name ends up as 0 from the full version.
int32_t City::PlaceBuilding(const char* className, int32_t checkOnly)
{
    const BuildingClass* type = gptBuildingClassDB && className ? gptBuildingClassDB->FindByName(className) : nullptr;
    return PlaceBuilding(className, type && type->category == kBuildingCategoryHouse, checkOnly != 0, nullptr);
}

// Each attempt draws a building type near the wanted size, then tries it on many spots. It returns
// the units of the placed type, not a number of buildings, and 0 on failure; with checkOnly it
// reports that a place exists and builds nothing.
int32_t City::PlaceBuilding(const char* className, bool house, bool checkOnly, int32_t* outId)
{
    if (outId)
        *outId = 0;
    const BuildingClass* klass = gptBuildingClassDB && className ? gptBuildingClassDB->FindByName(className) : nullptr;
    if (!gpdBuildingTypeDB || !klass)
        return 0;
    const bool port = klass->IsPortOrWarehouse();
    const bool executing = ExecutingReceivedCommand();
    const int32_t band = GetCitySizeBand(size);
    const float wanted = house ? kWantedHouse[band] : kWantedOther[band];
    const int32_t tries = checkOnly || executing ? 15 : 10;
    bool portSeen = false;
    for (int32_t attempt = 0; attempt < tries; ++attempt) {
        const int32_t h = gpdBuildingTypeDB->CountTypesOfClass(className, style);
        if (h <= 0)
            return 0;
        // For ports and warehouses, the third attempt from the end draws its type from a fixed
        // seed. The seed is pushed first and popped after the draws, so every way out of the draw
        // loop must reach the pop.
        const bool fixedSeed = attempt == tries - 3 && (executing || portSeen);
        if (fixedSeed) {
            PushSyncRandomSeed();
            SetSyncRandomSeed(167);
        }
        int32_t typeId = 0;
        // The size is a preference, not a condition: if none of the 30 draws is accepted, the last
        // type drawn is used.
        for (int32_t draw = 0; draw < 30; ++draw) {
            typeId = gpdBuildingTypeDB->NthTypeOfClass(className, style, GetSyncRandom(1, h));
            const float units = float(UnitsOfType(typeId));
            // Cities of other kinds hold out for a one-unit type during nine draws before the
            // ordinary size test applies.
            if (kind != 0 && draw < 9) {
                if (units == 1.0f)
                    break;
                continue;
            }
            const float d = std::fabs(units - wanted);
            if (house) {
                // Being less than 1.5 units off is accepted at once; beyond that the chance falls,
                // from 50 per cent at 2 units to none at 3. The first test also keeps d = 0 out of
                // the division.
                if (d < 1.5f || float(GetSyncRandom(0, 100)) < (3.0f - d) / d * 100.0f)
                    break;
            } else {
                // Half the chance is lost per unit of difference: 75 per cent at 0.5, 50 at 1,
                // none at 2. From draw 20 on, any size has at least 20 per cent.
                float p = 100.0f - 50.0f * d;
                if (draw >= 20)
                    p = std::max(p, 20.0f);
                if (float(GetSyncRandom(0, 100)) < p)
                    break;
            }
        }
        if (fixedSeed)
            PopSyncRandomSeed();
        portSeen = portSeen || port;
        if (!typeId)
            continue;
        const BuildingType* type = gpdBuildingTypeDB->GetType(typeId);
        const bool farm = type && type->cropName[0] != 0;
        // Ports and warehouses get ten times as many spots as other buildings.
        const int32_t positions = port ? (executing ? 700 : 350) : 35;
        const int32_t o = GetSyncRandom(0, 3);
        for (int32_t spot = 0; spot < positions; ++spot) {
            float x = tileX, y = tileY;
            if (kind != 0) {
                bool found = false;
                // The bounds are a rectangle that can hold zones of others, so zones are drawn
                // until one belongs to this city. A zone is 4 tiles wide: zone 12 gives tiles 48.0
                // to 51.9.
                for (int32_t draw = 0; draw < 120 && !found; ++draw) {
                    const int32_t zx = GetSyncRandom(zoneBounds[0], zoneBounds[2]);
                    const int32_t zy = GetSyncRandom(zoneBounds[1], zoneBounds[3]);
                    if (gptGameMap && gptGameMap->GetCityOfZone(zx, zy) == id) {
                        x = float(zx * 4) + float(GetSyncRandom(0, 39)) * 0.1f;
                        y = float(zy * 4) + float(GetSyncRandom(0, 39)) * 0.1f;
                        found = true;
                    }
                }
                // Ends the whole placement, not just this spot, after 120 draws without a zone of
                // the city.
                if (!found)
                    return 0;
            } else if (farm) {
                // Farms go in a ring from 0.4 to 0.95 of the radius, drawn in tenths of a tile:
                // radius 20 gives 8.0 to 19.0 tiles from the centre.
                const float distance = float(GetSyncRandom(4 * radius, int32_t(9.5f * float(radius)))) * 0.1f;
                const float direction = RandomAngle();
                x += distance * std::cos(direction);
                y += distance * std::sin(direction);
            } else {
                // The search starts near the centre and widens: 3/22 of the radius at spot 0,
                // 21/22 at spot 18, the full radius from spot 19. This fills the middle of the
                // city first.
                float w = float(radius);
                if (spot < 19)
                    w *= float(spot + 3) / 22.0f;
                const int32_t reach = int32_t(10.0f * w);
                x += float(GetSyncRandom(-reach, reach)) * 0.1f;
                y += float(GetSyncRandom(-reach, reach)) * 0.1f;
            }
            // The first 26 spots stay square to the grid and turn a quarter each time; only later
            // ones use a free angle.
            const float angle = spot > 25 ? RandomAngle() : float(o) * kHalfPi + float(spot) * kHalfPi;
            if (TryPlaceBuilding(typeId, x, y, angle, checkOnly, outId))
                return UnitsOfType(typeId);
        }
    }
    return 0;
}

// Tests the spot, then builds or, on a multiplayer host, announces the building.
bool City::TryPlaceBuilding(int32_t typeId, float x, float y, float angle, bool checkOnly, int32_t* outId)
{
    if (outId)
        *outId = 0;
    if (!gpdBuildingTypeDB || !gptGameMap)
        return false;
    char message[kPlacementMessageSize];
    if (!gpdBuildingTypeDB->CanPlaceBuilding(typeId, x, y, angle, 0, 0, message, 0, 0, -1, 0))
        return false;
    if (checkOnly)
        return true;
    // The signs are tested before the conversion, since -0.5 would be cut to cell 0 and pass for a
    // valid one.
    if (x < 0.0f || y < 0.0f || gptGameMap->GetCityAtCell(int32_t(x), int32_t(y)) != id)
        return false;
    // On the host the result is true but outId stays 0, because no record is created here; callers
    // must not use an id without checking it.
    if (IsMultiplayerHost() && !ExecutingReceivedCommand()) {
        AddGrowthBuilding(id, typeId, x, y, angle);
        return true;
    }
    const int32_t built = gpdBuildingDB ? gpdBuildingDB->CreateBuilding(typeId, x, y, angle, 0, 1) : 0;
    if (outId)
        *outId = built;
    return built != 0;
}

// Runs one growth step for every city. The two counters are raised for the whole loop and must be
// lowered again on any way out added later.
void CityDB::GrowAll(float yearFraction, int32_t instant)
{
    if (EconomySession::IsPreStart() || Count() == 0)
        return;
    ++busyCounter;
    ++placementCounter;
    const int32_t cities = Count();
    // The count is read again on each pass, so the loop stays in range if the collection shrinks
    // during growth.
    for (int32_t n = 0; n < cities && n < Count(); ++n) {
        if (City* city = GetCity(IdAt(n, 0)))
            city->Grow(yearFraction, instant != 0);
        // Integer division shares out 30 progress points: 7 cities add 4 each, 28 in all, and more
        // than 30 cities add none. The test for an empty collection above keeps the divisor from
        // being 0.
        giLoadProgressCounter += 30 / cities;
        RunLoadingPump();
    }
    --placementCounter;
    --busyCounter;
}
