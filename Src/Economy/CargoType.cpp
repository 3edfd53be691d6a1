// What a cargo type answers for the rest of the economy: availability, categories, the amounts in
// the world, the building totals and the car model that carries it.
#include "Economy/CargoType.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EconomyYear.h"
#include "Economy/EngineTypeDB.h"
#include "Economy/MicroLoadDB.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>

namespace {

constexpr float kWaitingPerMicroLoad = 0.2f;
constexpr float kRateThreshold = 0.01f;

// The first available car of the key, else the first car of all (remembered), 0 without cars.
int32_t FindCarByKey(const char* key, int32_t& firstCar)
{
    firstCar = 0;
    if (!gptEngineTypeDB)
        return 0;
    for (int32_t n = 0; n < gptEngineTypeDB->Count(); ++n) {
        const int32_t id = gptEngineTypeDB->IdAt(n, 0);
        const EngineType* type = gptEngineTypeDB->GetType(id);
        if (!type || type->kind != kEngineKindCargoCar)
            continue;
        // The fallback is taken before the availability and key tests, so it may be a car that
        // isn't available yet or carries another cargo.
        if (!firstCar)
            firstCar = id;
        if (type->IsAvailable(0, 0) && CompareTextIgnoringCase(type->cargoKey, key) == 0)
            return id;
    }
    return 0;
}

} // namespace

bool CargoType::IsAvailable() const
{
    return inUse && GetEconomyYear(0) >= firstYear;
}

bool CargoType::IsInCategory(int32_t selector) const
{
    // The record's own id is tested before the categories, so a plain cargo id and a selector can
    // share one parameter.
    if (selector == id || selector == kCargoCategoryAll)
        return true;
    if (selector == kCargoCategoryFreight)
        return !special && !passenger && !mail && !troop;
    if (selector == kCargoCategorySpecial)
        return passenger || mail || troop;
    return false;
}

float CargoType::GetWaitingAmount() const
{
    // Special cargos are counted from their micro loads, not from the waiting field: 10 loads
    // waiting off trains give 2.0. Without the micro load collection the answer is 0.
    const int32_t kind = gpdCargoTypeDB ? gpdCargoTypeDB->GetSpecialKind(id) : kNotSpecial;
    if (kind == kNotSpecial)
        return waiting;
    return gpdMicroLoadDB ? kWaitingPerMicroLoad * float(gpdMicroLoadDB->CountWaitingOffTrain(kind)) : 0.0f;
}

// The value is summed weighted by amount, and UpdateZoneAverages later divides the two sums.
// Producing 10 at 100 and 30 at 200 adds 7,000 and 40, a mean of 175.
void CargoType::AddProduced(float amount, float value)
{
    waiting += amount;
    produced += amount;
    valueWeightedProduction += amount * value;
    productionWeights += amount;
}

void CargoType::RemoveConsumed(float amount)
{
    waiting -= amount;
    consumed += amount;
}

// Decay is booked as lost and not as consumed, so the two ways cargo leaves the world stay apart.
void CargoType::RemoveDecayed(float amount)
{
    waiting -= amount;
    lost += amount;
}

void CargoType::GetBuildingRates(float& raw, float& processed, float& consumption, float& inputDemand)
{
    const int32_t minute = gptGameSession ? gptGameSession->GetMinutes() : 0;
    // The scan over the building classes runs once per game minute and cargo; later calls in that
    // minute return the stored totals, even if buildings changed meanwhile.
    if (ratesMinute != minute) {
        float sums[4] = {};
        for (int32_t n = 0; gptBuildingClassDB && n < gptBuildingClassDB->Count(); ++n) {
            BuildingClass* type = gptBuildingClassDB->GetClassAt(n);
            if (!type || !type->IsAvailable())
                continue;
            float rates[4];
            type->GetCargoRates(id, 0, rates[0], rates[1], rates[2], rates[3]);
            // A class is skipped only when all four rates are negligible. One rate above 0.01 is
            // enough for all four to be added.
            if (rates[0] <= kRateThreshold && rates[1] <= kRateThreshold && rates[2] <= kRateThreshold &&
                rates[3] <= kRateThreshold)
                continue;
            const float buildings = gpdBuildingDB ? float(gpdBuildingDB->CountOfClassWeighted(type->id)) : 0.0f;
            for (int32_t k = 0; k < 4; ++k)
                sums[k] += rates[k] * buildings;
        }
        for (int32_t k = 0; k < 4; ++k)
            buildingRates[k] = sums[k];
        ratesMinute = minute;
    }
    raw = buildingRates[0];
    processed = buildingRates[1];
    consumption = buildingRates[2];
    inputDemand = buildingRates[3];
}

int32_t CargoType::FindCarModel() const
{
    // The search goes from an available car with the cargo's own key, through passenger cars for
    // troops, to the first cargo car in the collection. It gives 0 only when there is no cargo car
    // at all.
    int32_t firstCar = 0;
    if (const int32_t car = FindCarByKey(carKey, firstCar))
        return car;
    if (CompareTextIgnoringCase(carKey, "TROOP") == 0) {
        if (const int32_t car = FindCarByKey("PASSENGER", firstCar))
            return car;
    }
    return firstCar;
}

void CargoType::UpdateZoneAverages()
{
    if (!IsAvailable())
        return;
    meanZoneValue = levelWeightedZoneValue = secondWeightedZoneValue = 0.0f;
    WorldMap* map = gptGameMap;
    const int32_t zones = map ? map->GetZonesX() * map->GetZonesY() : 0;
    // The id indexes the supply and demand tables of each zone, so an id outside 1..52 must stop
    // here. The three zone values have already been set to 0 by then.
    if (id <= 0 || id >= kCargoSlotCount)
        return;
    float sum = 0.0f, levelSum = 0.0f, levelWeights = 0.0f, demandSum = 0.0f, demandWeights = 0.0f;
    for (int32_t n = 0; n < zones; n += 3) {
        const EconomyZone* zone = map->GetZoneAt(n);
        const float v = float(zone->GetCargoAmount(id));
        sum += v;
        const float level = zone->supply[id];
        if (level != 0.0f) {
            levelSum += v * level;
            levelWeights += level;
        }
        const float demand = float(zone->demand[id]);
        if (demand != 0.0f) {
            demandSum += v * demand;
            demandWeights += demand;
        }
    }
    meanZoneValue = sum / float(zones > 0 ? zones : 1);
    // With a total weight of 0.1 or less the weighted mean would rest on almost nothing, so the
    // plain zone value stands in; demand is treated the same way below.
    levelWeightedZoneValue = levelWeights > 0.1f ? levelSum / levelWeights : meanZoneValue;
    secondWeightedZoneValue = demandWeights > 0.1f ? demandSum / demandWeights : meanZoneValue;
    // Both sums fade by the same factor, which leaves their ratio as it was but lets new
    // production outweigh old. After four updates about 13% of an amount still counts.
    valueWeightedProduction *= 0.6f;
    productionWeights *= 0.6f;
    // When production has nearly faded out, a small weight of the zone value is mixed in. A cargo
    // that was never produced thus gets the zone value as its recent value instead of 0, and one
    // no longer produced drifts towards it.
    if (productionWeights < 0.1f) {
        productionWeights += 0.01f;
        valueWeightedProduction += meanZoneValue * 0.01f;
    }
    const float weights = productionWeights;
    recentProductionValue = valueWeightedProduction / std::max(weights, 0.001f);
}
