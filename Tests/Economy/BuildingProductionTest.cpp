// The production step, one recipe kind at a time (raw, processing, consuming, power plants, stock
// mode, the initial step), the track factor, and the weekly sweep's positions.
#include "BuildingTestWorld.h"

#include "Economy/MicroLoadDB.h"
#include "Engine/Core/Random.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

class BuildingProductionTest : public BuildingTestWorld {
protected:
    BuildingProductionTest() { fixture.Session().block.economyState = 2; }

    EconomyZone& ZoneOf(int32_t id) { return *B(id).GetEconomyZone(); }
    // The zone's price of the cargo as a value (sixteenths of the value of one unit).
    void SetValue(int32_t id, const char* cargo, float value) { ZoneOf(id).price[Cargo(cargo)] = uint16_t(value / 16.0f); }
    float& Stock(int32_t id, const char* cargo) { return ZoneOf(id).supply[Cargo(cargo)]; }
    uint16_t Demand(int32_t id, const char* cargo) { return ZoneOf(id).demand[Cargo(cargo)]; }
    int32_t Owned(const char* type, float x, float y)
    {
        const int32_t player = fixture.CreatePlayer(1);
        company = fixture.FoundCompany(player, 1000000);
        return Place(type, x, y, company);
    }
    int32_t company = 0;
};

// A raw mine where the coal fetches its base price: one twelfth of a unit, 2,500 of revenue, the
// operating cost (0.5 x 0.7 x 2 of the margin) and 0.25 % of the cost as maintenance.
TEST_F(BuildingProductionTest, ARawStepProducesPaysItsCostsAndCreditsTheOwner)
{
    const int32_t id = Owned("Mine2", 10.0f, 10.0f);
    SetValue(id, "Coal", 30000);
    const double cash = FindCompany(company)->GetCash();
    B(id).Produce(0);
    EXPECT_NEAR(B(id).GetProducedHistory(0), 1.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(Stock(id, "Coal"), 1.0f / 12.0f, 1e-5f);
    EXPECT_NEAR(B(id).GetRevenueHistory(0), 2500.0f, 0.1f);
    EXPECT_NEAR(B(id).GetUpkeepHistory(0), 1750.0f + 375.0f, 0.1f);
    EXPECT_NEAR(FindCompany(company)->GetCash() - cash, 375.0, 0.1);
}

struct RawValueCase {
    float value;    // of the coal in the zone, against its base price 30,000
    float units;    // made in one step
};

TEST_F(BuildingProductionTest, ARawStepMakesMoreWhereItsCargoIsDear)
{
    const RawValueCase cases[] = {
        {15000, 1.0f / 12.0f * 0.75f}, // S = 0.5: (S + 1) / 2
        {30000, 1.0f / 12.0f},
        {45000, 1.0f / 12.0f * 1.075f}, // S = 1.5: 1 + 0.15 x 0.5
        {90000, 1.0f / 12.0f * 1.15f},  // S = 3: the bonus ends at S = 2
    };
    const int32_t id = Place("Mine2", 10.0f, 10.0f);
    for (const RawValueCase& c : cases) {
        SCOPED_TRACE(c.value);
        SetValue(id, "Coal", c.value);
        B(id).history[kFigureProduced][0] = 0.0f;
        B(id).Produce(0);
        // The zone keeps values in sixteenths: within a part in ten thousand.
        EXPECT_NEAR(B(id).GetProducedHistory(0), c.units, c.units * 1e-3f);
    }
}

TEST_F(BuildingProductionTest, AProcessingStepTakesItsInputsByTheMargin)
{
    const int32_t id = Place("Mill3", 12.0f, 12.0f);
    SetValue(id, "Steel", 124800);
    SetValue(id, "Iron", 34992);
    SetValue(id, "Coal", 30000);
    Stock(id, "Iron") = 100.0f;
    Stock(id, "Coal") = 100.0f;
    const uint16_t ironDemand = Demand(id, "Iron");
    B(id).Produce(0);
    // Capacity 120 a year, a step a twelfth: 10 units, times the margin's factor
    // (42,312 x 0.00002 x 1.5384615 + 0.35).
    const float a = 10.0f * (42312.0f * 0.00002f * 1.5384615f + 0.35f);
    EXPECT_NEAR(B(id).GetProducedHistory(0), a, 1e-3f);
    EXPECT_NEAR(Stock(id, "Iron"), 100.0f - 1.5f * a, 1e-3f);
    EXPECT_NEAR(Stock(id, "Coal"), 100.0f - a, 1e-3f);
    EXPECT_NEAR(B(id).GetConsumedHistory(0), 2.5f * a, 1e-3f);
    EXPECT_NEAR(B(id).GetRevenueHistory(0), a * 124800.0f, 1.0f);
    EXPECT_NEAR(B(id).GetInputCostHistory(0), a * (1.5f * 34992.0f + 30000.0f), 1.0f);
    EXPECT_EQ(Demand(id, "Iron") - ironDemand, int32_t(a * 1.5f * 1024.0f + 0.5f));
}

// Without inputs in the zone nothing is made or booked as input, but the whole demand is
// registered; on the initial step ten-fold, without costs or income.
TEST_F(BuildingProductionTest, AStarvedProcessorStillAsksForItsInputs)
{
    struct Case {
        int32_t initial;
        float demandScale;
        bool upkeep;
    } cases[] = {{0, 1.0f, true}, {1, 10.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        const int32_t id = Place("Mill3", 12.0f, 12.0f);
        SetValue(id, "Steel", 124800);
        SetValue(id, "Iron", 34992);
        SetValue(id, "Coal", 30000);
        ZoneOf(id).demand[Cargo("Iron")] = 0;
        B(id).Produce(c.initial);
        const float a = 10.0f * (42312.0f * 0.00002f * 1.5384615f + 0.35f);
        EXPECT_FLOAT_EQ(B(id).GetProducedHistory(0), 0.0f);
        EXPECT_FLOAT_EQ(B(id).GetInputCostHistory(0), 0.0f);
        EXPECT_EQ(+Demand(id, "Iron"), uint16_t(std::min(a * 1.5f * 1024.0f * c.demandScale + 0.5f, 65000.0f)));
        EXPECT_EQ(B(id).GetUpkeepHistory(0) > 0.0f, c.upkeep);
        gpdBuildingDB->RemoveBuilding(id);
    }
}

// A consuming recipe takes less where its cargo is dear (S, the zone's value against the base
// price 40,000, gives the divisor e) and books only what it took and the demand.
TEST_F(BuildingProductionTest, AConsumingStepTakesLessWhereItsCargoIsDear)
{
    struct Case {
        float value;
        float e;
    } cases[] = {
        {20000, 0.75f},                     // S = 0.5: (S + 1) x 0.5
        {40000, 1.3f * 0.7692308f},         // S = 1: (S + 0.3) x 0.7692308
        {120000, 3.3f * 0.7692308f * 2.0f}, // S = 3: then x (S - 1)
    };
    const int32_t id = Place("Store1", 8.5f, 8.5f);
    ASSERT_NE(id, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SetValue(id, "Grain", c.value);
        Stock(id, "Grain") = 50.0f;
        const uint16_t demand = Demand(id, "Grain");
        B(id).history[kFigureConsumed][0] = 0.0f;
        B(id).Produce(0);
        const float taken = 1.0f / 12.0f / c.e;
        EXPECT_NEAR(B(id).GetConsumedHistory(0), taken, taken * 1e-3f);
        EXPECT_NEAR(Stock(id, "Grain"), 50.0f - taken, taken * 1e-3f);
        EXPECT_NEAR(Demand(id, "Grain") - demand, taken * 1024.0f, 1.0f);
        EXPECT_FLOAT_EQ(B(id).GetProducedHistory(0), 0.0f);
        EXPECT_FLOAT_EQ(B(id).GetRevenueHistory(0), 0.0f);
    }
}

// A port's recipes come from the scenario's port table as they stand: a processing entry making
// 0 units has the margin 0, and the step makes nothing of it without running into a division.
TEST_F(BuildingProductionTest, APortRecipeMakingNothingHasNoMargin)
{
    // The entries are recipes as held: steel made of iron, 0 units of it per cycle.
    BuildingRecipe recipe = {};
    std::snprintf(recipe.outputName, sizeof recipe.outputName, "Steel");
    recipe.outputId = Cargo("Steel");
    recipe.firstYear = 1800;
    recipe.lastYear = 9999;
    recipe.inputCount = 1;
    std::snprintf(recipe.inputs[0].cargoName, sizeof recipe.inputs[0].cargoName, "Iron");
    recipe.inputs[0].cargoId = Cargo("Iron");
    recipe.inputs[0].amount = 1.0f;
    SPortRecord& port = fixture.Session().block.ports[0];
    port.entriesInUse = 1;
    std::memcpy(&port.conversions[0], &recipe, sizeof recipe);
    gptBuildingClassDB->MakePortClones();
    const int32_t id = gpdBuildingDB->CreateBuilding(TypeId("Port00"), 20.5f, 20.5f, 0.0f, 0, 1);
    ASSERT_NE(id, 0);
    ASSERT_EQ(B(id).GetBuildingClass()->recipeCount, 1);
    SetValue(id, "Iron", 35000);
    SetValue(id, "Steel", 125000);
    Stock(id, "Iron") = 50.0f;
    EXPECT_EQ(B(id).GetRecipeMargin(0), 0.0f);
    B(id).Produce(0);
    EXPECT_FLOAT_EQ(B(id).GetProducedHistory(0), 0.0f);
    EXPECT_TRUE(std::isfinite(B(id).GetConsumedHistory(0)));
    EXPECT_TRUE(std::isfinite(B(id).GetUpkeepHistory(0)));
}

struct PlantCase {
    const char* type;
    const char* fuel;
    float amount;       // per cycle
    float perFuel;      // income per unit of fuel
    float powerPerFuel;
};

// Power plants burn their fuel and sell the power: half of (fuel x the fuel's worth + 1.6 x the
// value of what was burnt).
TEST_F(BuildingProductionTest, PowerPlantsEarnByTheFuelTheyBurn)
{
    const PlantCase cases[] = {{"Plant2", "Coal", 2.0f, 70000.0f, 1.0f}, {"Atom2", "Uranium", 0.5f, 420000.0f, 6.0f}};
    for (const PlantCase& c : cases) {
        SCOPED_TRACE(c.type);
        const int32_t id = Place(c.type, 14.0f, 14.0f);
        const float price = gpdCargoTypeDB->GetType(Cargo(c.fuel))->basePrice;
        SetValue(id, c.fuel, price);
        Stock(id, c.fuel) = 50.0f;
        const float powerBefore = fixture.Session().powerTotal;
        B(id).Produce(0);
        // S = 1: e = 1.3 x 0.7692308, then the plant's own curve.
        float e = 1.3f * 0.7692308f;
        e = c.powerPerFuel > 1.0f ? (e + 3.5f) * 0.2222222f : (e + 1.2f) * 0.4545455f;
        const float burnt = 1.0f / 12.0f / e * c.amount;
        const float value = burnt * float(int32_t(price / 16.0f) * 16);
        EXPECT_NEAR(B(id).GetConsumedHistory(0), burnt, 1e-4f);
        EXPECT_NEAR(B(id).GetRevenueHistory(0), (burnt * c.perFuel + value * 1.6f) * 0.5f, 1.0f);
        EXPECT_NEAR(B(id).GetProducedHistory(0), burnt * c.powerPerFuel * 20.0f, 1e-3f);
        EXPECT_NEAR(fixture.Session().powerTotal - powerBefore, burnt * c.powerPerFuel * 20.0f, 1e-3f);
        gpdBuildingDB->RemoveBuilding(id);
    }
}

TEST_F(BuildingProductionTest, InStockModeTheStockByteIsMadeOnceBeforeTheStart)
{
    GameSession& session = fixture.Session();
    session.stockMode = 1;
    const int32_t id = Place("Mine2", 10.0f, 10.0f);
    B(id).stockByte = 40;
    session.preStart = 0;
    B(id).Produce(0);
    EXPECT_FLOAT_EQ(B(id).GetProducedHistory(0), 0.0f) << "after the start nothing is made";
    session.preStart = 1;
    B(id).Produce(0);
    EXPECT_FLOAT_EQ(B(id).GetProducedHistory(0), 40.0f);
    EXPECT_EQ(+B(id).stockByte, 0);
    B(id).Produce(0);
    EXPECT_FLOAT_EQ(B(id).GetProducedHistory(0), 40.0f) << "until the byte is set anew";
}

TEST_F(BuildingProductionTest, NothingIsMadeInASandboxGameOrWithoutProductionOrBySites)
{
    const int32_t built = Place("Mine2", 10.0f, 10.0f);
    const int32_t site = gpdBuildingDB->CreateBuilding(TypeId("Mine2"), 20.0f, 20.0f, 0.0f, 0, 0);
    fixture.Session().noProduction = 1;
    B(built).Produce(0);
    fixture.Session().noProduction = 0;
    B(site).Produce(0);
    EXPECT_FLOAT_EQ(B(built).GetProducedHistory(0), 0.0f);
    EXPECT_FLOAT_EQ(B(site).GetProducedHistory(0), 0.0f);
}

struct TrackFactorCase {
    int32_t pieces;
    float factor;
};

TEST_F(BuildingProductionTest, TheTrackFactorRisesWithTheTrackInTheWorld)
{
    const TrackFactorCase cases[] = {{0, 0.5f},    {149, 0.5f},  {150, 0.6f},  {299, 0.6f},  {600, 0.8f},
                                     {1000, 0.9f}, {1499, 1.0f}, {1500, 1.1f}, {9999, 1.1f}};
    for (const TrackFactorCase& c : cases)
        EXPECT_FLOAT_EQ(GetTrackProductionFactor(c.pieces), c.factor) << c.pieces;
}

// A house makes passengers: with a rate giving x > 1 at least one load leaves for a house far
// enough away; the synchronised sequence decides the same loads every time.
TEST_F(BuildingProductionTest, SpecialCargoLeavesForDistantBuildingsTheSameWayEveryTime)
{
    const int32_t home = Place("House1", 3.5f, 3.5f);
    const int32_t far = Place("House1", 28.5f, 28.5f);
    Place("House1", 5.5f, 3.5f); // too near to be a destination
    B(home).generation[0] = 40.0f; // x = 40 x 0.25 x 0.5 = 5
    auto run = [&]() {
        SetSyncRandomSeed(99);
        B(home).Produce(0);
        std::vector<int32_t> destinations;
        for (int32_t n = 0; n < gpdMicroLoadDB->Count(); ++n)
            destinations.push_back(gpdMicroLoadDB->GetLoad(gpdMicroLoadDB->IdAt(n, 0))->destination);
        gpdMicroLoadDB->RemoveForBuilding(home);
        return destinations;
    };
    const std::vector<int32_t> first = run();
    ASSERT_GE(first.size(), 4u);
    for (int32_t destination : first)
        EXPECT_EQ(destination, far);
    EXPECT_EQ(run(), first);
}

TEST_F(BuildingProductionTest, TheWeeksOfAMonthRunAQuarterOfTheBuildingsEach)
{
    std::vector<int32_t> ids;
    for (int32_t n = 0; n < 10; ++n) {
        ids.push_back(Place("Mine2", 3.0f + 3.0f * float(n % 5), 4.0f + 8.0f * float(n / 5)));
        ASSERT_NE(ids.back(), 0);
        SetValue(ids.back(), "Coal", 30000);
    }
    const struct {
        int32_t day;
        std::vector<int32_t> positions;
    } weeks[] = {{7, {1, 5, 9}}, {14, {2, 6}}, {21, {3, 7}}, {28, {0, 4, 8}}};
    for (const auto& week : weeks) {
        SCOPED_TRACE(week.day);
        for (int32_t id : ids)
            B(id).history[kFigureProduced][0] = 0.0f;
        fixture.SetDate(1860, 3, week.day);
        gpdBuildingDB->WeekTick();
        std::vector<int32_t> ran;
        for (int32_t n = 0; n < 10; ++n)
            if (B(gpdBuildingDB->IdAt(n, 0)).GetProducedHistory(0) > 0.0f)
                ran.push_back(n);
        EXPECT_EQ(ran, week.positions);
    }
}

} // namespace
