// Placed buildings: the purchase price by the profit history, the yearly roll, construction with
// its charge, destruction with its write-off, the zone and city chains, and the upgrade.
#include "BuildingTestWorld.h"

#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"

namespace {

// Runs placed buildings through their life in a fresh 1860 session for each test: creating them,
// setting or booking their figures, and removing them again. A test gets an id from the building
// database and looks the record up through it, and id 0 stands for no building. The purchase price
// depends on the class's base cost, the build year, the session date and the history figures, so
// the helpers set those before the price is asked for. The removal tests look at what is left in
// the owner's ledger, the zone and city chains, the micro loads and the stations.
class BuildingTest : public BuildingTestWorld {
protected:
    // A built, unowned coal mine of the base cost, built in the year.
    int32_t Mine(uint32_t baseCost, int32_t buildYear)
    {
        // The cost is set on the class, which every coal mine shares, so it stays until the next
        // call changes it.
        gptBuildingClassDB->FindByName("Coal Mine")->baseCost = baseCost;
        const int32_t id = Place("Mine2", 10.0f, 10.0f);
        B(id).buildYear = buildYear;
        return id;
    }
    void SetProfit(int32_t id, int32_t yearsBack, float profit)
    {
        // The whole profit goes into revenue and both cost figures are cleared, so revenue less
        // costs is exactly the amount given.
        B(id).history[kFigureRevenue][yearsBack] = profit;
        B(id).history[kFigureInputCost][yearsBack] = 0.0f;
        B(id).history[kFigureUpkeep][yearsBack] = 0.0f;
    }
};

struct PriceCase {
    const char* what;
    uint32_t baseCost;
    int32_t yearsAgo;   // built this many years before 1860
    int32_t month;
    float profits[5];   // this year, then one to four years back
    float price;
};

TEST_F(BuildingTest, ThePurchasePriceWeighsTheLastFiveYearsAndRoundsToItsStep)
{
    // The first five rows have no profit and come to 0.8 of the base cost before rounding: 12,000
    // gives 9,600 and ends at 10,000, while 499,999 gives 399,999.2, just below the point where
    // the step grows from 10,000 to 50,000.
    const PriceCase cases[] = {
        {"built this year, month 1", 100000, 0, 1, {}, 80000},
        {"a small base cost", 12000, 0, 1, {}, 10000},
        {"399,999 takes the 10,000 step", 499999, 0, 1, {}, 400000},
        {"400,000 takes the 50,000 step", 500000, 0, 1, {}, 400000},
        {"a million takes the 100,000 step", 1250000, 0, 1, {}, 1000000},
        // (5 x 50,000 + 4 x 20,000 + 3 x 10,000) / 12 x 11.11 x 0.8 + 0.2 x 200,000 = 306,667.
        {"three years of profit", 200000, 3, 1, {0, 50000, 20000, 10000}, 310000},
        // This year's 6,000 over six months counts as 12,000 a year with weight 3.
        {"half of this year", 100000, 0, 7, {6000}, 110000},
        // A loss never takes it below 0.7 of the base cost.
        {"losses", 100000, 4, 1, {0, -90000, -90000, -90000, -90000}, 70000},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t id = Mine(c.baseCost, 1860 - c.yearsAgo);
        // The date is set anew for each row because the month decides how much of the current year
        // has passed; month 7 means six full months.
        fixture.SetDate(1860, c.month, 1);
        for (int32_t n = 0; n < 5; ++n)
            SetProfit(id, n, c.profits[n]);
        EXPECT_FLOAT_EQ(B(id).GetPurchasePrice(0), c.price);
        // The next row places its mine at the same point, so this one has to be gone first.
        gpdBuildingDB->RemoveBuilding(id);
    }
}

TEST_F(BuildingTest, TheYearlyRollDropsTheOldestYearAndKeepsTheTotals)
{
    const int32_t id = Place("Mine2", 10.0f, 10.0f);
    Building& b = B(id);
    // Eleven years go through ten slots. The value year x 10 + figure is different for every pair,
    // so a figure rolled into the wrong row or slot shows up: 111 is year 11 of figure 1.
    for (int32_t year = 1; year <= 11; ++year) {
        for (int32_t figure = 0; figure < kFigureCount; ++figure)
            b.history[figure][0] = float(year * 10 + figure);
        b.RollYear();
    }
    EXPECT_FLOAT_EQ(b.GetProducedHistory(0), 0.0f);
    EXPECT_FLOAT_EQ(b.GetProducedHistory(1), 111.0f);
    EXPECT_FLOAT_EQ(b.GetProducedHistory(9), 31.0f) << "year 1 and 2 dropped out";
    float total = 0.0f;
    for (int32_t year = 1; year <= 11; ++year)
        total += float(year * 10 + kFigureProduced);
    // The sum over all eleven years is 671, including the two years that the history no longer
    // holds.
    EXPECT_FLOAT_EQ(+b.lifetime[kFigureProduced], total);
}

TEST_F(BuildingTest, ConstructionChargesTheCompanyAndDestructionWritesOffWhatItPaid)
{
    const int32_t player = fixture.CreatePlayer(1);
    const int32_t company = fixture.FoundCompany(player, 1000000);
    Company& owner = *FindCompany(company);
    struct Case {
        const char* what;
        float invested;    // what the record says it paid (0: placed in the editor)
        float writtenOff;
    } cases[] = {{"a bought mine", -1.0f, 150000.0f}, {"a mine placed in the editor", 0.0f, 150000.0f}};
    // Cash and ledger value are read again for each row, since the first row's 150,000 is spent
    // for good while its industry value is written off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double cashBefore = owner.GetCash();
        const double valueBefore = +owner.ledger[kStatIndustryValue][0];
        ASSERT_TRUE(Check("Mine2", 10.0f, 10.0f));
        // The last argument 0 makes a site instead of a finished building, and the site has no
        // owner until Construct names the company.
        const int32_t id = gpdBuildingDB->CreateBuilding(TypeId("Mine2"), 10.0f, 10.0f, 0.0f, 0, 0);
        ASSERT_NE(id, 0);
        EXPECT_FALSE(B(id).IsBuilt());
        EXPECT_EQ(B(id).GetFootprint(), nullptr) << "a site takes no ground";
        ASSERT_TRUE(B(id).Construct(10.0f, 10.0f, company));
        EXPECT_TRUE(B(id).IsBuilt());
        EXPECT_EQ(+B(id).ownerCompany, company);
        EXPECT_EQ(+B(id).boughtAtConstruction, 1);
        EXPECT_NE(B(id).GetFootprint(), nullptr);
        EXPECT_DOUBLE_EQ(owner.GetCash(), cashBefore - 150000.0);
        EXPECT_DOUBLE_EQ(+owner.ledger[kStatIndustryValue][0], valueBefore + 150000.0);
        // A negative value in the table keeps what Construct recorded. The second row overwrites
        // it with 0, and the removal still has to write off the full 150,000.
        if (c.invested >= 0.0f)
            B(id).investedValue = c.invested;
        gpdBuildingDB->RemoveBuilding(id);
        EXPECT_DOUBLE_EQ(+owner.ledger[kStatIndustryValue][0], valueBefore + 150000.0 - c.writtenOff);
        EXPECT_DOUBLE_EQ(owner.GetCash(), cashBefore - 150000.0) << "the write-off moves no cash";
    }
}

TEST_F(BuildingTest, ABuildingJoinsAndLeavesItsZoneAndCityChains)
{
    const int32_t city = fixture.AddCity("Eastbrook", 80.0f);
    // The city is entered in every cluster of the map, so both houses belong to it wherever they
    // stand.
    for (int32_t zx = 0; zx < Map().GetZonesX(); ++zx)
        for (int32_t zy = 0; zy < Map().GetZonesY(); ++zy)
            Map().GetCluster(zx, zy)->coveringCity = uint16_t(city);
    const int32_t a = Place("House1", 10.5f, 10.5f);
    const int32_t b = Place("House1", 11.5f, 10.5f);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EconomyZone* zone = Map().GetEconomyZone(2, 2);
    // A new building goes in at the head of both chains, so the later b comes first and points on
    // to a.
    EXPECT_EQ(zone->firstBuilding, b);
    EXPECT_EQ(+B(b).nextInZone, a);
    const City& record = *gpdCityDB->GetCity(city);
    EXPECT_EQ(+record.firstBuilding, b);
    EXPECT_EQ(+B(b).nextInCity, a);
    EXPECT_EQ(+B(a).cityId, city);
    // A micro load of the building goes with it.
    const int32_t load = gpdMicroLoadDB->CreateLoad(b, a, 0);
    ASSERT_NE(load, 0);
    EXPECT_EQ(+B(b).firstMicroLoad, load);
    // Removing a takes out the tail, so b has to stay the head and lose its link. Removing b
    // afterwards takes out the head and leaves both chains empty.
    gpdBuildingDB->RemoveBuilding(a);
    EXPECT_EQ(zone->firstBuilding, b);
    EXPECT_EQ(+B(b).nextInZone, 0);
    EXPECT_EQ(+B(b).nextInCity, 0);
    EXPECT_EQ(gpdMicroLoadDB->Count(), 0) << "the load was bound for the removed building";
    EXPECT_EQ(+B(b).firstMicroLoad, 0);
    gpdBuildingDB->RemoveBuilding(b);
    EXPECT_EQ(zone->firstBuilding, 0);
    EXPECT_EQ(+gpdCityDB->GetCity(city)->firstBuilding, 0);
}

TEST_F(BuildingTest, OnlyAnUpgradableClassTakesItsUpgrade)
{
    const int32_t mine = Place("Mine2", 10.0f, 10.0f);
    const int32_t house = Place("House1", 20.5f, 20.5f);
    B(mine).AddUpgrade();
    // The house's class has no upgrade, so the call has to leave the house as it was.
    B(house).AddUpgrade();
    EXPECT_TRUE(B(mine).IsUpgraded());
    EXPECT_FALSE(B(house).IsUpgraded());
    B(mine).RemoveUpgrade();
    EXPECT_FALSE(B(mine).IsUpgraded());
}

TEST_F(BuildingTest, AStationBuildingHasItsStationUntilItGoes)
{
    const int32_t id = gpdBuildingDB->CreateBuilding(TypeId("Halt2"), 12.0f, 12.0f, 0.0f, 0, 1);
    ASSERT_NE(id, 0);
    const int32_t station = B(id).stationId;
    ASSERT_NE(station, 0);
    // The link runs both ways: the building holds the station's id and the station holds the
    // building's.
    EXPECT_EQ(int32_t(gpdStationDB->GetStation(station)->buildingId), id);
    EXPECT_EQ(gpdBuildingDB->CountTrainStationBuildings(), 1);
    gpdBuildingDB->RemoveBuilding(id);
    EXPECT_EQ(gpdStationDB->GetStation(station), nullptr);
    EXPECT_EQ(gpdBuildingDB->CountTrainStationBuildings(), 0);
}

TEST_F(BuildingTest, AnUnknownTypeMakesNoBuilding)
{
    // An unknown type id is answered with 0, and no half-made record may stay in the database.
    EXPECT_EQ(gpdBuildingDB->CreateBuilding(9999, 5.0f, 5.0f, 0.0f, 0, 1), 0);
    EXPECT_EQ(gpdBuildingDB->Count(), 0);
}

} // namespace
