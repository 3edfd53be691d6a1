// A station's cargo: zone levels and their cached categories, the micro loads gathered and taken,
// the cargo chosen for a next stop, demand and travel times; and a micro load from its creation
// to its boarding, with the zone levels it counts in.
#include "BuildingTestWorld.h"

#include "Economy/CargoType.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/GameSetup.h"

namespace {

// Each test starts with two stations on one track and a house near either end, so a load made at
// the source has a station at both ends. The station pointers are kept while further records are
// added, so the tests rely on the records staying where they are.
class StationCargoTest : public BuildingTestWorld {
protected:
    StationCargoTest()
    {
        // Track along y = 10, whose pieces become the platforms.
        LayStraightRun(5.0f, 26.5f, 10.0f);
        // Houses and track come before the stations, because a station takes its platform from
        // track that is already there and lists the buildings it finds around it.
        source = Place("House1", 5.5f, 5.5f);
        destination = Place("House1", 25.5f, 13.5f);
        here = &MakeStation(5.5f, 10.0f);
        there = &MakeStation(25.5f, 10.0f);
    }
    // The station is not made directly: creating the building makes it, and the building's
    // stationId leads to it.
    Station& MakeStation(float x, float y)
    {
        const int32_t building = gpdBuildingDB->CreateBuilding(TypeId("Tower1"), x, y, 0.0f, 0, 1);
        return *gpdStationDB->GetStation(B(building).stationId);
    }
    static EconomyZone& ZoneOf(int32_t building) { return *B(building).GetEconomyZone(); }
    int32_t Passengers() const { return gpdCargoTypeDB->GetPassengerId(); }
    // Loads of Passengers from the source to the destination, with a known travel time.
    void Loads(int32_t count)
    {
        for (int32_t n = 0; n < count; ++n)
            ASSERT_NE(gpdMicroLoadDB->CreateLoad(source, destination, 0), 0);
        // Repeating this with the same 5000 minutes changes nothing, since only a shorter time
        // replaces a known one; a test can therefore call Loads twice.
        here->UpdateMinTravelTime(int32_t(there->id), 0, 5000.0f);
    }
    int32_t source = 0, destination = 0;
    Station* here = nullptr;
    Station* there = nullptr;
};

TEST_F(StationCargoTest, GatheringTakesWholeLoadsUpToForty)
{
    Loads(50);
    struct Case {
        float amount;
        float gathered;
    };
    // A load is 0.2 units and is not split: 0.1 holds none, 0.5 holds two, which make 0.4, and 1.0
    // holds five. Asking for 100 stops at forty loads, 40 * 0.2 = 8.
    const Case cases[] = {{0.1f, 0.0f}, {0.2f, 0.2f}, {0.5f, 0.4f}, {1.0f, 1.0f}, {100.0f, 8.0f}};
    for (const Case& c : cases) {
        // Starting at -1 shows that a zero in taken was written by the call.
        float taken = -1.0f, score = -1.0f, waiting = -1.0f;
        // Gathering does not take the loads away, so each case finds the full fifty waiting.
        here->GatherLoads(false, 0, int32_t(there->id), Passengers(), c.amount, taken, score, waiting);
        EXPECT_NEAR(taken, c.gathered, 1e-4f) << c.amount;
        EXPECT_EQ(score > 0.0f, c.gathered > 0.0f) << c.amount;
        if (c.gathered > 0.0f) {
            EXPECT_NEAR(waiting, 10.0f, 1e-3f) << "all fifty connected loads wait";
        }
    }
}

TEST_F(StationCargoTest, ALoadWithoutAStationAtItsDestinationIsNotGathered)
{
    const int32_t far = Place("House1", 16.5f, 28.5f);
    ASSERT_NE(far, 0);
    // Confirms that no station covers this zone; otherwise the load would be connected and the
    // test would show nothing.
    ASSERT_EQ(ZoneOf(far).entryCount, 0);
    ASSERT_NE(gpdMicroLoadDB->CreateLoad(source, far, 0), 0);
    // The travel time is known and the amount asked for would hold five loads, which leaves the
    // missing destination station as the reason for taking nothing.
    here->UpdateMinTravelTime(int32_t(there->id), 0, 5000.0f);
    float taken = 0.0f, score = 0.0f, waiting = 0.0f;
    here->GatherLoads(false, 0, int32_t(there->id), Passengers(), 1.0f, taken, score, waiting);
    EXPECT_FLOAT_EQ(taken, 0.0f);
}

TEST_F(StationCargoTest, ALoadFromCreationToBoardingKeepsItsZoneLevel)
{
    EconomyZone& zone = ZoneOf(source);
    const float before = zone.supply[Passengers()];
    Loads(1);
    const int32_t id = +B(source).firstMicroLoad;
    ASSERT_NE(id, 0);
    // The reference stays on the same record through boarding, so the checks after TakeCargo see
    // how the load itself changed.
    const MicroLoad& load = *gpdMicroLoadDB->GetLoad(id);
    EXPECT_TRUE(load.IsRailConnected());
    EXPECT_NEAR(zone.supply[Passengers()], before + kMicroLoadUnits, 1e-5f);
    const float value = load.value;
    EXPECT_GT(value, 1000.0f);
    float taken = 0.0f, worth = 0.0f, score = 0.0f;
    // 0.2 units is exactly one load. Boarding moves it from the building to train 7: its holder is
    // cleared, the building has no first load any more, and the zone's supply loses what the
    // creation had added.
    here->TakeCargo(7, int32_t(there->id), Passengers(), 0.2f, taken, worth, score);
    EXPECT_NEAR(taken, 0.2f, 1e-5f);
    EXPECT_NEAR(score, value, value * 1e-3f) << "a leg straight to the destination earns it whole";
    EXPECT_EQ(+load.train, 7);
    EXPECT_EQ(+load.holder, 0);
    EXPECT_EQ(+B(source).firstMicroLoad, 0);
    // The share is counted in 255ths, so 255 means that the whole value has been earned.
    EXPECT_EQ(+load.earnedShare, 255);
    EXPECT_NEAR(zone.supply[Passengers()], before, 1e-5f);
    // Fully earned: a further leg earns one share.
    float more = 0.0f;
    // A copy without a train is scored, so the real load stays aboard, as the rebuild below needs.
    MicroLoad copy = load;
    copy.train = 0;
    EXPECT_EQ(copy.ScoreLeg(int32_t(here->id), int32_t(there->id), 0, more, false), 1);
    // A value of 2550, for example, would give 2550 / 255 = 10.
    EXPECT_NEAR(more, value / 255.0f, 1e-3f);
    // The yearly rebuild counts only the waiting connected loads.
    Loads(3);
    // A wrong level on purpose: the rebuild must replace it, not add to it. Four loads exist by
    // now, but the one on the train does not count, which leaves 3 * 0.2 = 0.6.
    zone.supply[Passengers()] = 9.0f;
    gpdMicroLoadDB->RebuildSpecialCargoLevels();
    EXPECT_NEAR(zone.supply[Passengers()], 3 * kMicroLoadUnits, 1e-5f);
}

TEST_F(StationCargoTest, MailNearAPostOfficeAgesInEvenWeeksOnly)
{
    // A bare record outside the collection is enough here; its holder names the building of the
    // station that gets the add-on count.
    MicroLoad load = {};
    load.slot = 1;
    load.lifeWeeks = 10;
    load.holder = uint16_t(int32_t(there->buildingId));
    there->addOnCount[3] = 1;
    struct Case {
        int32_t week;
        int32_t life;
    };
    // The same load passes through all four weeks, so the losses add up: 10 is kept in week 1,
    // becomes 9 in week 2, and 8 in week 4.
    const Case cases[] = {{1, 10}, {2, 9}, {3, 9}, {4, 8}};
    for (const Case& c : cases) {
        EXPECT_FALSE(load.WeeklyAge(c.week));
        EXPECT_EQ(+load.lifeWeeks, c.life) << c.week;
    }
    // With one week of life left, an even week brings it to the end, which both the return value
    // and IsExpired report.
    load.lifeWeeks = 1;
    EXPECT_TRUE(load.WeeklyAge(2));
    EXPECT_TRUE(load.IsExpired());
}

TEST_F(StationCargoTest, CategoryLevelsAreCachedForTwoDays)
{
    const int32_t coal = gpdCargoTypeDB->FindIdByName("Coal");
    ZoneOf(source).supply[coal] = 3.0f;
    // Other freight may add to the sum, so only a lower bound is known; the later checks compare
    // with this first result.
    const float first = here->GetCategoryLevel(kCargoCategoryFreight);
    EXPECT_GE(first, 3.0f);
    ZoneOf(source).supply[coal] = 7.0f;
    EXPECT_FLOAT_EQ(here->GetCategoryLevel(kCargoCategoryFreight), first);
    EXPECT_FLOAT_EQ(here->GetCategoryLevel(coal), first + 4.0f) << "one cargo is never cached";
    // 2880 minutes are 2 * 1440, exactly two days, and at that age the cached level is already out
    // of date.
    fixture.Session().AdvanceMinutes(2880);
    EXPECT_FLOAT_EQ(here->GetCategoryLevel(kCargoCategoryFreight), first + 4.0f);
}

TEST_F(StationCargoTest, TheCargoChosenFollowsTheMode)
{
    const int32_t coal = gpdCargoTypeDB->FindIdByName("Coal");
    ZoneOf(source).supply[coal] = 0.7f;
    // Set relative to this station's price, so the gap is 2000 whatever price the world starts
    // with.
    there->GetEconomyZone()->price[coal] = uint16_t(here->GetEconomyZone()->price[coal] + 2000);
    // Starts at -1 so that the 0 checked below must come from the call.
    int32_t below = -1;
    // Normal: the value difference times the level, above the floor of 1500.
    EXPECT_EQ(here->ChooseCargoToLoad(coal, int32_t(there->id), &below, nullptr), coal);
    EXPECT_EQ(below, 0);
    // Below half a unit nothing is offered.
    ZoneOf(source).supply[coal] = 0.3f;
    EXPECT_EQ(here->ChooseCargoToLoad(coal, int32_t(there->id), &below, nullptr), -1);
    // Loading empty cars offers some cargo all the same.
    fixture.Host().WriteGameOption(192, 1);
    EXPECT_NE(here->ChooseCargoToLoad(kCargoCategoryFreight, int32_t(there->id), &below, nullptr), -1);
    // Switched back so that the passenger check runs in the normal mode, where the minimum amount
    // applies.
    fixture.Host().WriteGameOption(192, 0);
    // Passengers: at least half a unit gathered.
    Loads(3);
    // Three loads make 0.6 units; two would make only 0.4 and miss the limit.
    EXPECT_EQ(here->ChooseCargoToLoad(Passengers(), int32_t(there->id), &below, nullptr), Passengers());
}

TEST_F(StationCargoTest, DemandDecaysMonthlyAndIsForgottenAfterFourYears)
{
    struct Case {
        int32_t age;
        float count;
    };
    // Four years are 48 months of 40320 minutes, 1935360 in all. At exactly that age the demand
    // still only loses its monthly 1/24, from 24 to 23; one minute later it is dropped.
    const Case cases[] = {{0, 24.0f * 23.0f / 24.0f}, {1935360, 23.0f}, {1935361, 0.0f}};
    for (const Case& c : cases) {
        // MonthTick changes the demand, so each case sets the fields anew.
        here->cargoAmount[5] = 24.0f;
        here->cargoPrice[5] = 120.0f;
        here->cargoChanged[5] = fixture.Session().GetMinutes() - c.age;
        here->MonthTick();
        EXPECT_NEAR(here->cargoAmount[5], c.count, 1e-3f) << c.age;
    }
}

TEST_F(StationCargoTest, TravelTimesGrowTheRowsAndPassOnMonthly)
{
    float minutes = 0.0f;
    EXPECT_EQ(here->GetMinTravelTime(40, 1, minutes), 0);
    here->UpdateMinTravelTime(40, 1, 900.0f);
    // Index 40 makes the rows 40 + 3 = 43 cells long. All rows grow together, although only row 1
    // received a time.
    EXPECT_EQ(+here->travelCells, 43);
    for (const auto& row : here->Lists().travel)
        EXPECT_EQ(row.size(), 43u);
    EXPECT_EQ(here->GetMinTravelTime(40, 1, minutes), 1);
    EXPECT_FLOAT_EQ(minutes, 900.0f);
    here->UpdateMinTravelTime(40, 1, 1200.0f);
    here->GetMinTravelTime(40, 1, minutes);
    EXPECT_FLOAT_EQ(minutes, 900.0f) << "only a shorter time replaces a known one";
    // A cell that exists only because the rows grew is still unknown, so row 0 reports 0 here.
    EXPECT_EQ(here->GetMinTravelTime(40, 0, minutes), 0);
    // Through the other station: here -> there -> 40.
    const int32_t other = int32_t(there->id);
    here->UpdateMinTravelTime(other, 1, 100.0f);
    there->UpdateMinTravelTime(40, 1, 200.0f);
    here->UpdateMinTravelTime(40, 1, 5000.0f);
    // UpdateMinTravelTime would refuse a longer time, so the cell is written directly. A million
    // minutes lets the way through the other station win.
    here->Lists().travel[1][40].minutes = 1e6f;
    here->MonthTick();
    here->GetMinTravelTime(other, 1, minutes);
    EXPECT_FLOAT_EQ(minutes, 100.0f + 40320.0f);
    // The cell is set through the other station first and ages in its own turn after.
    here->GetMinTravelTime(40, 1, minutes);
    // The first leg has already aged to 40420 when it is used; adding 200 gives 40620, and the
    // cell's own month makes it 80940.
    EXPECT_FLOAT_EQ(minutes, 100.0f + 40320.0f + 200.0f + 40320.0f);
}

} // namespace
