// A building's economic step, every four weeks: passengers, mail and troops leave as micro loads,
// the capacity is shared among the recipes by their margins, input cargo is taken from the zone's
// stock and output put into it, the figures are booked, the owner is paid, and an unowned
// industry that does well may upgrade itself.
//
// Single precision throughout, and every draw from the synchronised generator in a fixed order and
// number (unused ones too), so that every machine of a multiplayer game makes the same step.
#include "Economy/Building.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CityDB.h"
#include "Economy/Company.h"
#include "Economy/EconomySession.h"
#include "Economy/MicroLoadDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Rail/TrackDB.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Indexed by the load kind of SpecialCargoId: 0 passengers, 1 mail, 2 troops.
constexpr float kSpecialFactor[kBuildingSpecialCargos] = {0.25f, 0.12f, 1.3f};
// Both level tables are indexed by the economy state, clamped to 0..4, with 2 as the neutral
// middle. Table A scales recipes that have an output, table B those that only consume.
constexpr float kLevelFactorA[5] = {0.9f, 0.95f, 1.0f, 1.05f, 1.1f};
constexpr float kLevelFactorB[5] = {0.84f, 0.92f, 1.0f, 1.08f, 1.16f};
constexpr int32_t kModifierAllProduction = 177;
constexpr int32_t kModifierProcessing = 178;
constexpr int32_t kModifierRaw = 179;
// The modifier of a single cargo is this number plus the cargo id, so cargo 12 uses modifier 192.
// Ids above kLastModifierCargo have no modifier and must not be looked up.
constexpr int32_t kModifierCargo = 180;
constexpr int32_t kLastModifierCargo = 70;
constexpr int32_t kTickerUpgrade = 9;
constexpr int32_t kCandidateDistance = 15;

// The special-load distance limit (tiles) by a draw r in 0..100.
int32_t DistanceLimit(int32_t r)
{
    // A draw of 37 picks index 3, a limit of 100 tiles. Draws 90 to 100 give 9999, which leaves
    // distance practically unlimited.
    static constexpr int32_t kLimits[] = {50, 50, 70, 100, 140, 190, 250, 320, 400};
    return r < 90 ? kLimits[std::max(r, 0) / 10] : 9999;
}

float CargoValue(const EconomyZone& zone, int32_t cargo)
{
    // Callers use this result as the cargo's price in the zone, not as a quantity: it is compared
    // with BasePrice and multiplied by amounts. The quantity on hand comes from Stock.
    return float(zone.GetCargoAmount(cargo));
}

float BasePrice(int32_t cargo)
{
    // An unknown cargo is priced 0, so callers that divide by the result must put a floor under
    // it.
    const CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr;
    return type ? type->basePrice : 0.0f;
}

float& Stock(EconomyZone& zone, int32_t cargo)
{
    // An invalid id, 0 included, yields a shared dummy that is reset on every call. It reads as an
    // empty stock, and what is written to it is lost. Two invalid ids refer to the same variable.
    static float none = 0.0f;
    if (cargo <= 0 || cargo >= EconomyZone::kCargoSlots) {
        none = 0.0f;
        return none;
    }
    return zone.supply[cargo];
}

int32_t SpecialCargoId(int32_t kind)
{
    if (!gpdCargoTypeDB)
        return -1;
    return kind == 0 ? gpdCargoTypeDB->GetPassengerId() : kind == 1 ? gpdCargoTypeDB->GetMailId() : gpdCargoTypeDB->GetTroopId();
}

// The streak step of a ratio by its bands, clamped to -6..36.
float StepStreak(float streak, float value, float top, float high, float low, float bottom, float topGain)
{
    // The bands are tested from the top down, so the limits must be passed in falling order.
    // Falling back is quicker than climbing: with limits 1, 0.33, 0 and -0.33, a value of 0.5 adds
    // 1, while -0.5 takes 6 away.
    if (value >= top)
        streak += topGain;
    else if (value >= high)
        streak += 1.0f;
    else if (value >= low) {
        // unchanged
    } else if (value >= bottom)
        streak -= 3.0f;
    else
        streak -= 6.0f;
    return std::clamp(streak, -6.0f, 36.0f);
}

// What the recipe weighting keeps of one recipe.
struct RecipeWeight {
    // Set only for active processing recipes; the others keep a zero weight and stay out of the
    // sums.
    bool weighed = false;
    // An input is practically missing. Such a recipe is left out of the average margin and gets a
    // fixed weight instead of a share.
    bool starved = false;
    float weight = 0.0f;
    float margin = 0.0f;
};

} // namespace

// The track factor of production by the number of track pieces in the world.
float GetTrackProductionFactor(int32_t pieces)
{
    // The limits are exclusive: 150 pieces already give 0.6, and 1500 or more give 1.1.
    if (pieces < 150)
        return 0.5f;
    if (pieces < 300)
        return 0.6f;
    if (pieces < 600)
        return 0.7f;
    if (pieces < 900)
        return 0.8f;
    if (pieces < 1200)
        return 0.9f;
    if (pieces < 1500)
        return 1.0f;
    return 1.1f;
}

// True when at least one station of this building's zone also belongs to the other's zone. A
// missing building or zone counts as not sharing.
bool Building::SharesStationWith(int32_t otherId) const
{
    const Building* other = gpdBuildingDB ? gpdBuildingDB->GetBuilding(otherId) : nullptr;
    const EconomyZone* mine = GetEconomyZone();
    const EconomyZone* theirs = other ? other->GetEconomyZone() : nullptr;
    if (!mine || !theirs || !mine->entries)
        return false;
    for (int32_t n = 0; n < mine->entryCount; ++n)
        if (theirs->HasStation(mine->entries[n].stationId))
            return true;
    return false;
}

// The margin is per unit of output, at the zone's current prices. With an output price of 100, q
// of 2 and one input of amount 1 priced 30, it is (200 - 30) / 2 = 85.
float Building::GetRecipeMargin(int32_t index) const
{
    const BuildingClass* type = GetBuildingClass();
    const EconomyZone* zone = GetEconomyZone();
    if (!type || !zone || !type->recipes || index < 0 || index >= type->recipeCount)
        return 0.0f;
    const BuildingRecipe& recipe = type->recipes[index];
    // Port recipes come from the scenario's port table, where q may be 0: no margin then.
    const float q = recipe.q;
    if (q == 0.0f)
        return 0.0f;
    const int32_t count = recipe.inputCount;
    float inputs = 0.0f;
    for (int32_t k = 0; k < std::clamp(count, 0, kRecipeInputCount); ++k)
        inputs += CargoValue(*zone, recipe.inputs[k].cargoId) * recipe.inputs[k].amount;
    return (CargoValue(*zone, recipe.outputId) * q - inputs) / q;
}

// Looks for a destination from a random start in the building list, weighing candidates by
// attraction times a random factor, and creates at most one load. Produce calls it once per load,
// so each load searches afresh.
void Building::SpawnSpecialLoad(int32_t kind, float trackFactor)
{
    if (!gpdBuildingDB)
        return;
    const int32_t n = gpdBuildingDB->Count();
    // Both draws come before the return for an empty list, so the generator advances by them
    // either way.
    const int32_t start = GetSyncRandom(0, n - 1);
    const int32_t r = GetSyncRandom(0, 100);
    // The track factor shortens the reach, but not below 50 tiles: a limit of 100 at factor 0.5
    // gives 50, and a limit of 70 also gives 50 rather than 35.
    const int32_t limit = std::max(50, int32_t(float(DistanceLimit(r)) * trackFactor));
    if (n < 1)
        return;
    const float x = GetTileX(), y = GetTileY();
    // Bounds the search to about a tenth of the list. The test at the loop's end is reached only
    // by eligible candidates, so with 200 buildings the cap is 21, and the first eligible one
    // beyond it is still weighed before the search stops.
    const int32_t cap = n / 10 + 1;
    int32_t best = 0;
    float bestWeight = -1.0f;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = gpdBuildingDB->IdAt((start + i) % n, 0);
        const Building* candidate = gpdBuildingDB->GetBuilding(id);
        if (!candidate || !(candidate->attraction[kind] > 0.0f))
            continue;
        // Distance is counted along the axes, not diagonally. Destinations of 15 tiles or less are
        // too near to be served.
        const int32_t d = std::abs(int32_t(candidate->GetTileX() - x)) + std::abs(int32_t(candidate->GetTileY() - y));
        if (d <= kCandidateDistance || d > limit || !candidate->IsBuilt() || id == ownId)
            continue;
        // Drawn only for eligible candidates, so the filters above decide how far the generator
        // advances. Changing them, or their place before the draw, changes every later draw.
        float w = candidate->attraction[kind] * float(GetSyncRandom(1, 20));
        const EconomyZone* zone = candidate->GetEconomyZone();
        if (zone && zone->entryCount > 0)
            w *= 1.8f;
        // The result is unused, but the draw must stay: without it the following candidates would
        // get other numbers.
        GetSyncRandom(1, 100);
        // On equal weights the later candidate wins. A weight of 40 ends the search at once:
        // attraction 3 with a draw of 14 gives 42.
        if (w >= bestWeight) {
            best = id;
            if (w >= 40.0f)
                break;
            bestWeight = w;
        }
        if (i > cap)
            break;
    }
    // A chosen destination that shares a station is not replaced by the next best; the load is
    // simply not made.
    if (!best || SharesStationWith(best) || !gpdMicroLoadDB)
        return;
    gpdMicroLoadDB->CreateLoad(ownId, best, kind);
}

// Runs one step in a fixed order: special loads, recipe weights, production, then costs, payment
// and upgrade. With initial set, stock, demand and figures are still changed, but the last part is
// skipped.
void Building::Produce(int32_t initial)
{
    if (!IsBuilt() || !gptGameSession)
        return;
    GameSession& session = *gptGameSession;
    if (session.IsSandbox())
        return;
    const bool stock = session.stockMode != 0;
    // Stock mode works only while preStart is set; outside that mode, noProduction halts the step.
    if (stock ? !session.preStart : session.noProduction != 0)
        return;
    BuildingClass* type = GetBuildingClass();
    EconomyZone* zone = GetEconomyZone();
    const BuildingType* site = GetBuildingType();
    if (!type || !zone || !site)
        return;

    // Setup.
    const bool nuclear = IsNuclearPlantClass(*type);
    const bool coal = IsCoalPlantClass(*type);
    const float size = float(site->sizeFactor);
    const int32_t upgraded = IsUpgraded() ? 1 : 0;
    // The upgrade acts as a factor on capacity: a bonus of 0.5 gives 1.5.
    const float U = upgraded ? 1.0f + type->upgradeBonus : 1.0f;
    const int32_t P = type->CountActiveProcessRecipes(upgraded);
    // Multiplayer uses a fixed count of 1000 pieces, hence 0.9, whatever has been built.
    float T = GetTrackProductionFactor(session.IsMultiplayer() ? 1000 : gpdTrackDB ? gpdTrackDB->Count() : 0);
    if (stock)
        T = 1.0f;
    // An owner that cannot be found is treated as company 0, the unowned case that the upgrade
    // below requires.
    const int32_t company = FindCompany(ownerCompany) ? ownerCompany : 0;
    const Company* owner = FindCompany(company);
    const int32_t player = owner ? owner->chairman : 0;
    const int32_t territory = GetTerritory();
    auto modifier = [&](int32_t n) { return session.GetModifierFactor(n, company, player, territory); };
    float E = modifier(kModifierAllProduction) * modifier(type->processor ? kModifierProcessing : kModifierRaw);
    // Special cargos are multiplied by both T and E, so the flag gives four times their amount,
    // and through T it also widens the distance limit of their loads.
    if (session.block.cheatFlags[kCheatDoubleProduction]) {
        T *= 2.0f;
        E *= 2.0f;
    }
    const int32_t economyState = session.block.economyState;
    const int32_t level = std::clamp(economyState, 0, 4);
    const float levelA = kLevelFactorA[level], levelB = kLevelFactorB[level];
    const int32_t year = session.GetDate().year;

    // Special cargos.
    for (int32_t k = 0; k < kBuildingSpecialCargos; ++k) {
        float x = generation[k] * kSpecialFactor[k] * T;
        // Written as a negation so that a NaN is skipped too. A skipped kind makes no draw.
        if (!(x > 0.0f))
            continue;
        const int32_t c = SpecialCargoId(k);
        if (c > 0 && c <= kLastModifierCargo && gpdCargoTypeDB->GetType(c))
            x *= modifier(kModifierCargo + c);
        x *= E;
        if (k == 0) {
            if (year >= 1958)
                x *= 0.443556f;
            else if (year >= 1920)
                x *= 0.666f;
        }
        // Each whole unit above 1 becomes a load without a draw, and the rest is a chance. With x
        // = 2.3 two loads are certain, then 0.3 succeeds on a draw of 300 or less. After such a
        // success x is -0.7, and one more draw is made, which fails and ends the loop.
        for (;;) {
            if (!(x > 1.0f) && !(float(GetSyncRandom(0, 1000)) <= x * 1000.0f))
                break;
            x -= 1.0f;
            SpawnSpecialLoad(k, T);
        }
    }

    // Recipe weights.
    const int32_t recipes = type->recipes ? std::max(type->recipeCount, 0) : 0;
    // Kept between steps, so that the sweep allocates nothing once it has seen the largest class.
    static std::vector<RecipeWeight> weights;
    // The vector is shared by all buildings, so the old contents must be overwritten before use.
    // Indexes match those of type->recipes.
    weights.assign(static_cast<size_t>(recipes), RecipeWeight{});
    // Weights matter only when at least two processing recipes compete for the capacity.
    if (P >= 2) {
        float sumW = 0.0f, sumWM = 0.0f;
        for (int32_t i = 0; i < recipes; ++i) {
            const BuildingRecipe& recipe = type->recipes[i];
            if (!recipe.IsActive(upgraded) || !recipe.IsProcessing())
                continue;
            RecipeWeight& w = weights[size_t(i)];
            w.weighed = true;
            const float q = recipe.q;
            const int32_t inputCount = recipe.inputCount;
            // Recipe runs per step at full supply: a yearly capacity of 1200 with q = 2 and the
            // other factors at 1 gives 600 / 12 = 50.
            const float base = type->yearlyCapacity / std::max(q, 0.001f) * U * size / 12.0f * E;
            float x = base, inputValue = 0.0f;
            for (int32_t k = 0; k < std::min(inputCount, kRecipeInputCount); ++k) {
                const BuildingRecipeInput& input = recipe.inputs[k];
                // The need is taken from the already reduced x, so x ends at what the scarcest
                // input allows. From 50 runs, with amounts 1 and 2 and stocks 40 and 60, x falls
                // to 40 and then to 30.
                const float need = x * input.amount;
                inputValue += CargoValue(*zone, input.cargoId) * input.amount;
                const float have = Stock(*zone, input.cargoId);
                if (have < need && need > 0.0f)
                    x = x * have / need;
            }
            w.starved = x < 0.00001f;
            const float ratio = std::max(0.0f, x / std::max(base, 0.001f));
            w.weight = ratio;
            w.margin = (CargoValue(*zone, recipe.outputId) * q - inputValue) / std::max(q, 0.01f);
            if (!w.starved) {
                // Capacity counts for more than supply here: a base of 50 with a supply ratio of
                // 0.6 weighs 12.5 + 0.6 = 13.1.
                w.weight = base * 0.25f + ratio;
                sumW += w.weight;
                sumWM += w.margin * w.weight;
            }
        }
        // The weighted average margin is kept positive, so that in the division below a recipe
        // with a negative margin ends at the lower clamp of 0.5 instead of changing sign.
        const float avg = std::max(sumWM / std::max(sumW, 0.001f), 0.001f);
        float total = 0.0f;
        for (RecipeWeight& w : weights) {
            if (!w.weighed)
                continue;
            if (!w.starved)
                w.weight *= std::clamp(w.margin / avg, 0.5f, 2.0f);
            total += w.weight;
        }
        if (total <= 0.0f)
            total = 0.1f;
        // Supplied recipes get their part of the total; starved ones get a flat 0.2 on top of
        // that, so the weights may add up to more than 1.
        for (RecipeWeight& w : weights)
            if (w.weighed)
                w.weight = w.starved ? 0.2f : w.weight / total;
    }

    // Production.
    float fuel = 0.0f, inputBase = 0.0f, baseValue = 0.0f, revenue = 0.0f, costs = 0.0f, units = 0.0f;
    float bestCover = 0.0f;
    const float demandScale = initial ? 10.0f : 1.0f;
    for (int32_t i = 0; i < recipes; ++i) {
        const BuildingRecipe& recipe = type->recipes[i];
        if (!recipe.IsActive(upgraded))
            continue;
        // A is the scale of the recipe for this step, the twelfth of a year's size and upgrade
        // factor. The branches below turn it into recipe runs. In stock mode stockByte replaces
        // it, and zero there means nothing is made.
        float A = U * size / 12.0f;
        if (stock) {
            if (stockByte == 0)
                continue;
            A = float(stockByte);
        }
        // 999 marks that no input has been taken. Real values are capped at 100, so the two cannot
        // be confused.
        float inputValue = 0.0f, cover = 999.0f;
        const int32_t inputCount = recipe.inputCount;
        const float q = recipe.q;
        const int32_t inputs = std::clamp(inputCount, 0, kRecipeInputCount);
        if (!recipe.HasOutput()) {
            const int32_t c = inputs > 0 ? recipe.inputs[0].cargoId : 0;
            // S compares the local price with the base price. The divisor e grows with it, so dear
            // input is burnt more slowly: S = 0.5 gives e = 0.75, S = 1 gives 1 and S = 3 about
            // 5.1.
            const float S = CargoValue(*zone, c) / std::max(BasePrice(c), 0.001f);
            float e = S < 1.0f ? (S + 1.0f) * 0.5f
                    : S < 2.0f ? (S + 0.3f) * 0.7692308f
                               : (S + 0.3f) * 0.7692308f * (S - 1.0f);
            // Power plants react less to price. Both formulas leave e = 1 as it is, while an e of
            // 5.1 becomes about 1.9 for nuclear and 2.9 for coal.
            if (nuclear)
                e = (e + 3.5f) * 0.2222222f;
            else if (coal)
                e = (e + 1.2f) * 0.4545455f;
            if (!stock)
                A = A / e * levelB;
        } else if (inputs == 0) {
            const int32_t c = recipe.outputId;
            const float S = CargoValue(*zone, c) / std::max(BasePrice(c), 0.001f);
            // A low price cuts raw output, a high one raises it by 15 percent at most: S = 0.5
            // gives 0.75, and S = 2 or more gives 1.15, before the level factor.
            if (!stock)
                A = S < 1.0f ? A * (S + 1.0f) * 0.5f * levelA : A * (1.0f + 0.15f * std::min(S - 1.0f, 1.0f)) * levelA;
            A *= E;
            if (c >= 0 && c <= kLastModifierCargo)
                A *= modifier(kModifierCargo + c);
        } else {
            A = stock ? float(stockByte) / std::max(q, 0.001f) : type->yearlyCapacity / std::max(q, 0.001f) * A * E;
            if (recipe.outputId >= 0 && recipe.outputId <= kLastModifierCargo)
                A *= modifier(kModifierCargo + recipe.outputId);
            if (!stock) {
                const float m = GetRecipeMargin(i);
                // A recipe that would lose money still runs, at a quarter of its rate and without
                // the level factor.
                if (m < 0.0f) {
                    A *= 0.25f;
                } else {
                    const float z = m * 0.00002f;
                    A = z < 1.0f ? A * (z * 1.5384615f + 0.35f) * levelA : A * levelA;
                }
            }
        }
        // The wanted scale is kept before stock and weights reduce A, because the demand reported
        // to the zone must not shrink when the input is missing.
        const float R = A;

        // The first pass only lets the stocks limit A; the second takes the cargo. In a single
        // pass an early input would be taken in full before a later, scarcer one had lowered A.
        for (int32_t pass = 0; pass < 2; ++pass) {
            if (P >= 2 && recipe.IsProcessing())
                A = stock ? float(stockByte) / float(P) : A * weights[size_t(i)].weight;
            if (pass == 1 && A < 0.0f)
                A = 0.0f;
            for (int32_t k = 0; k < inputs; ++k) {
                const BuildingRecipeInput& input = recipe.inputs[k];
                float& have = Stock(*zone, input.cargoId);
                const float need = A * input.amount;
                if (pass == 0) {
                    // In stock mode missing input is created, so it cannot limit the recipe.
                    if (stock) {
                        if (have < need)
                            have = need;
                    } else if (have < need) {
                        // With A = 50 and an amount of 2, the need is 100; a stock of 60 lowers A
                        // to 30.
                        A = A * have / std::max(need, 0.001f);
                    }
                    continue;
                }
                if (need > 0.0f) {
                    const float take = std::min(need, have);
                    have -= take;
                    inputBase += take * BasePrice(input.cargoId);
                    inputValue += take * CargoValue(*zone, input.cargoId);
                    history[kFigureConsumed][0] += take;
                    fuel += take;
                    if (CargoType* cargo = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(input.cargoId) : nullptr)
                        cargo->RemoveConsumed(take);
                    // How many more steps of this size the remaining stock would last, for the
                    // scarcest input: 60 in stock and 10 taken leaves a cover of 5.
                    cover = std::min(cover, std::min(have / std::max(take, 0.001f), 100.0f));
                }
                // Reached in the second pass only, and also when nothing was taken, so an idle
                // recipe still asks for its input.
                zone->AddDemand(input.cargoId, R * input.amount * demandScale);
            }
        }

        if (!recipe.HasOutput()) {
            // Of the recipes without output, only those of nuclear and coal plants earn anything.
            if (A > 0.0f && type->processor && (nuclear || coal)) {
                const float income = nuclear ? (fuel * 420000.0f + inputValue * 1.6f) * 0.5f
                                             : (fuel * 70000.0f + inputValue * 1.6f) * 0.5f;
                const float power = nuclear ? fuel * 6.0f : fuel;
                if (power != 0.0f) {
                    history[kFigureProduced][0] += power * 20.0f;
                    session.powerTotal += power * 20.0f;
                    if (Company* payer = FindCompany(company))
                        payer->powerThisYear += power * 20.0f;
                }
                if (income != 0.0f) {
                    baseValue += income;
                    history[kFigureRevenue][0] += income;
                    history[kFigureInputCost][0] += inputValue;
                    revenue += income;
                    costs += inputValue;
                }
            }
        } else {
            const float out = A * q;
            if (out > 0.0f) {
                history[kFigureProduced][0] += out;
                const float value = zone->AddProduction(recipe.outputId, out);
                // The same goods are also valued at base prices, here and in inputBase, so that
                // the cost formula below can compare the real margin with the base margin.
                baseValue += out * BasePrice(recipe.outputId);
                history[kFigureRevenue][0] += value;
                history[kFigureInputCost][0] += inputValue;
                revenue += value;
                costs += inputValue;
                units += out;
            }
        }
        // The best supplied recipe counts. An industry without inputs keeps a cover of 0.
        if (cover < 999.0f)
            bestCover = std::max(bestCover, cover);
    }

    if (!initial) {
        if (type->IsIndustry()) {
            // The part of the base value that is added by the industry itself: inputs of 40 for
            // goods worth 100 give 0.6.
            const float share = std::clamp(1.0f - inputBase / std::max(baseValue, 1.0f), 0.0f, 1.0f);
            const float ratio = revenue == 0.0f ? 1.0f : (revenue - costs) / std::max(baseValue - inputBase, 1.0f);
            float Q = nuclear ? 0.6f : 0.5f;
            if (coal)
                Q *= 1.1f;
            // Q falls as the real margin outgrows the base margin. The two branches meet at ratio
            // 1, and from ratio 2 on it falls no further.
            if (ratio < 1.0f)
                Q += (1.0f - ratio) * 0.4f;
            else
                Q -= (std::min(ratio, 2.0f) - 1.0f) * 0.1f;
            Q *= std::max(share - 0.3f, 0.1f);
            const float J = 2.0f * Q;
            float cap = size * type->yearlyCapacity / 12.0f;
            if (upgraded)
                cap *= U;
            // Operating cost takes the part J of the margin: with share 0.6, ratio 1 and neither
            // plant type, Q is 0.5 * 0.3 = 0.15 and J is 0.3. The floor of 5000 per unit of
            // monthly capacity applies at low or negative margins, and to power plants, whose
            // units stay 0.
            const float operating = std::max((revenue - costs) / std::max(units, 0.0001f) * J * units, cap * 5000.0f);
            costs += operating;
            history[kFigureUpkeep][0] += operating;
        }
        // A quarter of a percent of the building cost is due each step, whether or not anything
        // was produced.
        float maintenance = (float(type->baseCost) + (upgraded ? float(type->upgradeCost) : 0.0f)) * 0.0025f;
        if (nuclear || coal)
            maintenance *= 3.0f;
        history[kFigureUpkeep][0] += maintenance;
        const float totalCost = maintenance + costs;
        const float profit = revenue - totalCost;
        // The profit may be negative and is then charged to the company. Station buildings are
        // left out.
        if (Company* payer = FindCompany(company); payer && !IsStationBuilding())
            payer->AddToStatisticAndCash(kStatIndustryIncome, profit, 1);
        if (type->hasOutput && gpdCityDB)
            if (City* city = gpdCityDB->GetCity(cityId))
                city->AddProductionFigures(revenue, profit);

        if (!company && !upgraded && type->upgradable) {
            const float pr = profit / std::max(totalCost, 1.0f);
            // Both streaks must reach about 18 before an upgrade is possible. From zero, at the
            // top gains of 2 and 1.5 a step, that takes 12 steps, and one very poor step costs 6.
            profitStreak = StepStreak(profitStreak, pr, 1.0f, 0.33f, 0.0f, -0.33f, 2.0f);
            supplyStreak = StepStreak(supplyStreak, bestCover, 12.0f, 5.0f, 2.0f, 0.5f, 1.5f);
            if (profitStreak > 18.0f && supplyStreak >= 18.0f && bestCover >= 10.0f) {
                // The chance is in thousandths and peaks at 41.7, about 4 percent a step, when
                // both streaks stand at 36. Streaks of 30 and 24 give half of that.
                const float chance = (profitStreak - 18.0f + supplyStreak - 18.0f) * 0.027777778f * 41.666667f;
                if (float(GetSyncRandom(0, 1000)) < chance) {
                    // The nearest city is looked up only for the message; this local hides the
                    // member cityId used above.
                    const int32_t cityId = gptGameMap ? FindNearestCity(int32_t(GetTileX()), int32_t(GetTileY())) : 0;
                    const City* city = gpdCityDB ? gpdCityDB->GetCity(cityId) : nullptr;
                    // One byte longer than the name field and zeroed, so there is room for a
                    // terminator even when the name fills its field.
                    char cityName[sizeof(City::name) + 1] = {};
                    if (city)
                        CopyTextBounded(cityName, city->name, int32_t(sizeof city->name));
                    char text[256];
                    FormatText(text, int32_t(sizeof text), GetText(183),
                               TranslateName(type->displayKey[0] ? type->displayKey : type->name),
                               city ? cityName : GetText(208));
                    EconomySession::PostTicker(text, kTickerUpgrade, ownId);
                    // Comes after the booking, and upgraded was read at the start, so this step's
                    // figures are still those of the plain building.
                    AddUpgrade();
                }
            }
        }
    }
    // The amount is used up by one step; the next stock step produces nothing until it is set
    // again.
    if (stock)
        stockByte = 0;
}

// Removes this building's loads whose destination shares a station with it, but only if the given
// station is in its own zone. The test covers any shared station, not just the given one.
void Building::DropLoadsSharingStation(int32_t stationId)
{
    const EconomyZone* zone = GetEconomyZone();
    if (!zone || !zone->HasStation(stationId) || !gpdMicroLoadDB)
        return;
    // The chain is walked first: removing a load relinks it.
    std::vector<int32_t> doomed;
    // The step limit ends the walk even if the links form a loop, since a chain cannot hold more
    // loads than the database.
    for (int32_t id = firstMicroLoad, steps = 0; id && steps <= gpdMicroLoadDB->Count(); ++steps) {
        const MicroLoad* load = gpdMicroLoadDB->GetLoad(id);
        if (!load)
            break;
        if (SharesStationWith(load->destination))
            doomed.push_back(id);
        id = int32_t(load->next);
    }
    for (int32_t id : doomed)
        gpdMicroLoadDB->RemoveLoad(id);
}
