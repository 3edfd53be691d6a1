// An economy zone's market step: supply decay, the price move by the ratio of supply to demand,
// the demand decay, the pull toward what the stations of the zone pay, the flow of supply to
// dearer neighbours and the caps from the zones the stations' cargo came from.
//
// The arithmetic keeps the precision of each step: values held in the zone are single floats,
// constants written with full double digits are doubles (their products are taken in double and
// stored back as floats), constants marked as floats stay floats. Every machine of a multiplayer
// game must compute the same prices, and every random draw comes from the synchronised generator
// in zone order.
#include "World/EconomyZone.h"

#include "Economy/CargoTypeDB.h"
#include "Economy/TypeFiles.h"
#include "Engine/Core/Random.h"
#include "World/EconomyZoneChains.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <cstdint>

namespace {

using namespace ZoneChains;

// 1/24 and 23/24 in single precision.
constexpr float kOneTwentyFourth = 0.041666668f;
constexpr float kDemandDecay = 0.9583333f;
// Demand is fixed point: 1,024 = one unit.
constexpr float kDemandUnit = 0.0009765625f;
// A station's cargo counts from this amount on.
constexpr float kStationCargoFloor = 0.01f;
// Arrivals older than two years of 336 days no longer cap the price.
constexpr int32_t kSourceCapMinutes = 967680;
constexpr int32_t kNoCap = 999999999;

uint16_t StoredValue(int32_t value)
{
    return uint16_t(value < 0 ? 0 : value > EconomyZone::kMaxStoredValue ? EconomyZone::kMaxStoredValue : value);
}

int32_t CargoTypeCount()
{
    const int32_t count = gpdCargoTypeDB ? gpdCargoTypeDB->Count() : 0;
    return count < EconomyZone::kCargoSlots ? count : EconomyZone::kCargoSlots - 1;
}

bool InPreStart()
{
    return gptGameSession && gptGameSession->preStart;
}

// The price change of the supply ratio h = supply / demand, by bands.
float PriceChangeOfRatio(float h)
{
    const double x = h;
    if (x < 0.01)
        return 0.25f;
    if (x < 1.35)
        return float((1.35 - x) * 0.7407407407407407 * 0.17 + 0.09);
    if (x < 2.7)
        return float((2.7 - x) * 0.7407407407407407 * 0.09);
    if (x < 4.05)
        return float((4.05 - x) * 0.7407407407407407 * -0.04);
    if (x < 6.75)
        return float(-0.04 - (6.75 - x) * 0.37037037037037035 * 0.12);
    if (x < 10.8)
        return float(-0.16 - (10.8 - x) * 0.24691358024691354 * 0.24);
    return -0.4f;
}

} // namespace

void EconomyZone::Update()
{
    UpdateMarket();
    PullPricesToStations();
    FlowToNeighbours();
    ApplySourcePriceCaps();
}

void EconomyZone::UpdateMarket()
{
    if (!gpdCargoTypeDB)
        return;
    int32_t years = gptGameSession ? gptGameSession->block.date.year - gptGameSession->block.startDate.year : 0;
    years = years < 5 ? 5 : years > 20 ? 20 : years;
    const float d = float(0.3 + 0.02 * double(years - 5));
    const bool preStart = InPreStart();
    const float economy = GetEconomyFactor();
    const int32_t types = CargoTypeCount();
    for (int32_t n = 1; n <= types; ++n) {
        CargoType* type = gpdCargoTypeDB->GetType(n);
        if (!type || !IsZoneCargo(n))
            continue;

        // Supply decay.
        float s = supply[n];
        if (s != 0.0f) {
            float lost;
            if (double(s) <= 0.0005) {
                lost = s;
                s = 0.0f;
            } else {
                const float f = 1.0f - d * type->decayRate * kOneTwentyFourth;
                const float old = s;
                s *= f;
                if (s > 3.0f)
                    s *= f;
                if (s > 6.0f)
                    s *= f;
                lost = old - s;
            }
            type->RemoveDecayed(lost);
            supply[n] = s;
        }

        const int32_t p = price[n];
        if (demand[n] == 0) {
            // Nobody asks for the cargo here: the price sinks, faster where it is made.
            const double capped = s < 5.0f ? s : 5.0f;
            float g;
            if (firstStation && HasDearerStationCargo(n))
                g = float(-0.07 - capped * 0.2 * 0.07);
            else if (HasSupplyOf(n))
                g = float(-0.35 - capped * 0.2 * 0.2);
            else
                g = float(-0.2 - capped * 0.2 * 0.3);
            if (preStart)
                price[n] = StoredValue(TruncateToInt(double(p) * (1.0 + double(g * 3.0f) * 0.041666666666666664)));
            else
                price[n] = StoredValue(TruncateToInt(double(float(p) * (1.0f + g * kOneTwentyFourth))));
            continue;
        }

        const float units = float(demand[n]) * kDemandUnit;
        float g = PriceChangeOfRatio(s / units);
        if (g > 0.0f && HasDemandFor(n)) {
            g = float(double(g) * 1.8);
            if (units >= 2.5f)
                g = float(double(g) * 1.6);
        }

        // Against the reference value of the cargo in this economy.
        const float reference = economy * type->basePrice;
        const int32_t value = TruncateToInt(double(GetZoneProductionFactor(n) * float(p) * 16.0f));
        const float u = float(value) / reference;
        if (u < 1.0f && g > 0.0f)
            g = float(double(g) * (double(1.0f - u) * 1.5 + 1.0));
        else if (u > 1.0f && g < 0.0f)
            g = float(double(g) * double(u + 0.5f) * 0.6666666666666666);

        int32_t b;
        if (preStart)
            b = TruncateToInt(double(p * 16) * (1.0 + double(g) * 0.125));
        else
            b = TruncateToInt(double(float(p * 16) * (1.0f + g * kOneTwentyFourth)));
        const float lower = reference * type->lowestPriceFactor;
        const float upper = reference * type->highestPriceFactor;
        if (float(b) < lower)
            b = TruncateToInt(double(lower));
        else if (float(b) > upper)
            b = TruncateToInt(double(upper));
        price[n] = StoredValue(b >> 4);

        // Demand fades; a small one is worn down at random.
        if (demand[n] > 48) {
            demand[n] = StoredValue(TruncateToInt(double(float(demand[n]) * kDemandDecay)));
        } else {
            const int32_t r = GetSyncRandom(0, 24);
            if (r <= demand[n] >> 1)
                demand[n] = uint16_t(demand[n] <= 2 ? 0 : demand[n] - 2);
        }
    }
}

int32_t EconomyZone::HasDearerStationCargo(int32_t cargo) const
{
    const int32_t value = TruncateToInt(double(GetZoneProductionFactor(cargo) * float(price[cargo]) * 16.0f));
    int32_t found = 0;
    WalkStations(firstStation, [&](int32_t, Station& station) {
        found = station.cargoAmount[cargo] > kStationCargoFloor && station.cargoPrice[cargo] > float(value);
        return found != 0;
    });
    return found;
}

void EconomyZone::PullPricesToStations()
{
    if (!firstStation || !gpdCargoTypeDB)
        return;
    const int32_t types = CargoTypeCount();
    WalkStations(firstStation, [&](int32_t, Station& station) {
        for (int32_t n = 1; n <= types; ++n) {
            const CargoType* type = gpdCargoTypeDB->GetType(n);
            if (!type || gpdCargoTypeDB->GetSpecialKind(n) != kNotSpecial || !type->IsAvailable())
                continue;
            const float amount = station.cargoAmount[n];
            if (!(amount > kStationCargoFloor))
                continue;
            const float value = float(TruncateToInt(double(GetZoneProductionFactor(n) * float(price[n]) * 16.0f)));
            const float gap = station.cargoPrice[n] - value;
            if (!(gap > 0.0f))
                continue;
            const double c = double(supply[n]) / (double(amount) * 0.5);
            if (c <= 3.0)
                price[n] = StoredValue(TruncateToInt(double(value) + (3.0 - c) * 0.16666 * double(gap)) >> 4);
        }
        return false;
    });
}

void EconomyZone::FlowToNeighbours()
{
    if (!gptGameMap || !gpdCargoTypeDB || ReadGameOption(GameOption::kNoZoneFlow))
        return;
    const bool preStart = InPreStart();
    const int32_t links = preStart ? 16 : 8;
    int32_t threshold = GetSyncRandom(1000, 30000);
    if (threshold > 27000)
        threshold = 999999;

    // The linked neighbours in link order, with their path costs.
    EconomyZone* neighbours[16];
    int32_t pathCosts[16];
    int32_t linked = 0;
    for (int32_t i = 0; i < links; ++i) {
        const int32_t d = i & 7;
        const int32_t step = i < 8 ? 1 : 4;
        EconomyZone* neighbour = gptGameMap->GetEconomyZone(zoneX + step * kDirectionX[d], zoneY + step * kDirectionY[d]);
        if (!neighbour)
            continue;
        // A far link costs the four crossings along the way, and passes the threshold by that sum.
        int32_t cost = crossingCost[d];
        for (int32_t k = 1; k < step; ++k) {
            const EconomyZone* between = gptGameMap->GetEconomyZone(zoneX + k * kDirectionX[d], zoneY + k * kDirectionY[d]);
            cost += between ? between->crossingCost[d] : 0;
        }
        if (cost > threshold)
            continue;
        const bool sameKind = (flags & kWaterZone) == (neighbour->flags & kWaterZone);
        const bool acrossPort = step == 1 && ((flags | neighbour->flags) & kPortZone);
        if (!sameKind && !acrossPort)
            continue;
        neighbours[linked] = neighbour;
        pathCosts[linked] = cost;
        ++linked;
    }
    if (!linked)
        return;

    const int32_t types = CargoTypeCount();
    for (int32_t n = 1; n <= types; ++n) {
        const CargoType* type = gpdCargoTypeDB->GetType(n);
        if (!type || !IsZoneCargo(n))
            continue;
        const int32_t p = price[n];
        const int64_t q = TruncateToInt((double(type->turnoverFactor * float(p)) * 0.00016 + 2.2) * 256.0);
        int32_t best = -1;
        int64_t bestGain = 0;
        for (int32_t l = 0; l < linked; ++l) {
            const int64_t gain = int64_t(neighbours[l]->price[n]) - ((q * pathCosts[l]) >> 12) - p;
            if (best < 0 || gain > bestGain) {
                best = l;
                bestGain = gain;
            }
        }
        if (best >= 0 && bestGain > 0)
            MoveSupply(*neighbours[best], n, int32_t((q * pathCosts[best]) >> 12));
    }
}

void EconomyZone::MoveSupply(EconomyZone& neighbour, int32_t cargo, int32_t carryingCost)
{
    float moved = float(double(supply[cargo]) * 0.22);
    if (float(demand[cargo]) * kDemandUnit > supply[cargo])
        moved = float(double(moved) * 0.4);
    supply[cargo] -= moved;
    neighbour.supply[cargo] += moved;
    const int32_t pulled = int32_t(neighbour.price[cargo]) - carryingCost;
    price[cargo] = StoredValue(pulled > 0 ? pulled : 0);
}

void EconomyZone::ApplySourcePriceCaps()
{
    if (!firstStation || !gpdCargoTypeDB || !HasTrainStation())
        return;
    const int32_t types = CargoTypeCount();
    for (int32_t n = 1; n <= types; ++n) {
        if (!IsZoneCargo(n))
            continue;
        const int32_t cap = GetSourcePriceCap(n) >> 4;
        if (cap < price[n])
            price[n] = StoredValue(cap);
    }
}

int32_t EconomyZone::GetSourcePriceCap(int32_t cargo) const
{
    int32_t cap = kNoCap;
    if (cargo < 0 || cargo >= kCargoSlots || !gptGameMap)
        return cap;
    const int32_t now = gptGameSession ? gptGameSession->GetMinutes() : 0;
    WalkStations(firstStation, [&](int32_t, Station& station) {
        if (int64_t(now) - station.cargoArrival[cargo] >= kSourceCapMinutes)
            return false;
        const Station* source = StationOf(station.cargoSource[cargo]);
        const EconomyZone* zone = source ? gptGameMap->GetEconomyZone(source->GetZoneX(), source->GetZoneY()) : nullptr;
        if (!zone)
            return false;
        int32_t candidate = int32_t(zone->price[cargo]) * 16;
        candidate = candidate > 4000 ? candidate : 4000;
        cap = candidate < cap ? candidate : cap;
        return false;
    });
    return cap;
}
