// The economy zones' market: price steps by the ratio of supply to demand, supply and demand
// decay, the pull toward the stations' prices and the caps from the cargo's source zones, the
// flow to dearer neighbours, the chains and station entries, and the crossing costs.
#include "Economy/BuildingClassDB.h"
#include "Economy/BuildingDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Random.h"
#include "World/EconomyZone.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "World/EconomyFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Cargo ids double as the slots of a zone's price, demand and supply arrays. The worked numbers
// below rest on these base prices.
constexpr int32_t kCoal = 1; // base price 16,000, no decay
constexpr int32_t kWood = 2; // base price 4,800, decay 0.5
constexpr int32_t kPassengers = 3;

// gtest builds a new fixture object for each test, so prices, stations and bits set in one test do
// not reach the next.
class EconomyZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Id 3 must be the special passenger cargo for the random-draw test to mean anything. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(gpdCargoTypeDB->GetSpecialKind(kPassengers), kSpecialPassengers);
        // A year before the fifth: the decay factor d is 0.3.
        Session().block.startDate = Session().GetDate();
        // State 2 leaves the reference price of coal at 16,000; state 0, used by the highest-price
        // test, multiplies it by 0.9.
        Session().SetEconomyState(2);
    }
    GameSession& Session() { return economy.Session(); }
    EconomyZone& Zone(int32_t x = 2, int32_t y = 2) { return economy.Zone(x, y); }
    // Coal costs nothing anywhere, so no neighbour but the test's own is worth moving supply to.
    void ClearCoalPrices()
    {
        // The zone under test is cleared too, so a test has to set the price of both ends of a
        // flow after this call.
        for (int32_t zy = 0; zy < economy.Map().GetZonesY(); ++zy)
            for (int32_t zx = 0; zx < economy.Map().GetZonesX(); ++zx)
                Zone(zx, zy).price[kCoal] = 0;
    }
    // The three values have different scales: price in sixteenths (1,000 is 16,000), demand in
    // 1/1,024 units (3,072 is three units), supply in whole units.
    void SetCoal(EconomyZone& zone, uint16_t price, uint16_t demand, float supply)
    {
        zone.price[kCoal] = price;
        zone.demand[kCoal] = demand;
        zone.supply[kCoal] = supply;
    }

    // As a member it is built before SetUp runs, which already reads the cargo database and the
    // session.
    EconomyFixture economy;
};

TEST_F(EconomyZoneTest, ZonesStartAtTheBasePriceOfEachCargoInSixteenths)
{
    const EconomyZone& zone = Zone(5, 3);
    EXPECT_EQ(zone.zoneX, 5);
    EXPECT_EQ(zone.zoneY, 3);
    EXPECT_EQ(zone.price[kCoal], 16000 >> 4);
    EXPECT_EQ(zone.price[kWood], 4800 >> 4);
    EXPECT_EQ(zone.price[0], 0) << "slot 0 is never a cargo";
    EXPECT_EQ(zone.GetCargoAmount(kCoal), 16000) << "the value of one unit: the price times 16";
    // The modifier is a percentage on top of the price: 16,000 x (1 + 50 / 100) = 24,000. The
    // stored price stays as it is; the factor is applied when the amount is asked for.
    Session().block.modifiers[kModifierCargoProduction] = 50;
    EXPECT_EQ(zone.GetCargoAmount(kCoal), 24000) << "times the session's production factor";
}

TEST_F(EconomyZoneTest, EachMarketStepMovesThePriceByTheSupplyRatio)
{
    // Each case gives the zone's coal before one step and the price after it. With h the supply
    // over the demand in units, 10.0 against 1,024 gives h = 10.
    struct Case {
        const char* what;
        uint16_t price;
        uint16_t demand; // 1,024 = one unit
        float supply;
        // Set when an industry of the zone asks for the cargo; it makes a shortage push the price
        // harder.
        bool demandBit;
        // Before the start the step is g / 8 instead of g / 24: 0.2 / 8 gives the 0.975 below, and
        // 0.0467 / 8 lifts 16,000 to 16,093, read back as 1,005.
        bool preStart;
        // The new price is cut to whole sixteenths, not rounded: 16,000 x (1 - 0.2 / 24) =
        // 15,866.7, and a sixteenth of that is 991.67, stored as 991.
        uint16_t expected;
    };
    // The two reference cases scale the same g: 8,000 x (1 + 0.0467 x 1.75 / 24) = 8,027, stored
    // as 501, and 32,000 x (1 - 0.2074 x 1.667 / 24) = 31,539, stored as 1,971.
    const Case cases[] = {
        // Nobody asks for it: g = -0.2, the price falls by 1 - 0.2/24 (by 0.975 before the start,
        // where g is the float -0.2, so 1,000 gives 974).
        {"no demand", 1000, 0, 0.0f, false, false, 991},
        {"no demand before the start", 1000, 0, 0.0f, false, true, 974},
        // h = 10: g = -0.16 - 0.8 x 0.2469 x 0.24 = -0.2074; 16,000 x (1 - g / 24) = 15,861.
        {"ten times the demand", 1000, 1024, 10.0f, false, false, 991},
        // h = 2: g = 0.7 x 0.7407 x 0.09 = 0.0467; 16,031 / 16.
        {"twice the demand", 1000, 1024, 2.0f, false, false, 1001},
        {"twice the demand before the start", 1000, 1024, 2.0f, false, true, 1005},
        // No supply against three units asked by an industry: 0.25 x 1.8 x 1.6 = 0.72.
        {"an industry asks for three units", 1000, 3072, 0.0f, true, false, 1030},
        // Worth half the reference: a rise grows by (1 - 0.5) x 1.5 + 1.
        {"below the reference", 500, 1024, 2.0f, false, false, 501},
        // Worth twice the reference: a fall grows by (2 + 0.5) x 2/3.
        {"above the reference", 2000, 1024, 10.0f, false, false, 1971},
        // 793 lies below 16,000 x 0.1: the bound 1,600 is kept, read back as 100.
        {"held at the lowest price", 50, 1024, 10.0f, false, false, 100},
    };
    for (const Case& c : cases) {
        EconomyZone& zone = Zone();
        // The step writes price and demand back into the same zone, so all three values are set
        // anew for each case.
        SetCoal(zone, c.price, c.demand, c.supply);
        // The bit is written for each case, also when it is false, or the industry case would
        // carry over into those after it.
        EconomyZone::SetBit(zone.demandBits, kCoal, c.demandBit);
        Session().preStart = c.preStart ? 1 : 0;
        zone.UpdateMarket();
        EXPECT_EQ(zone.price[kCoal], c.expected) << c.what;
        EXPECT_FLOAT_EQ(zone.supply[kCoal], c.supply) << c.what << ": coal does not decay";
    }
}

TEST_F(EconomyZoneTest, PricesNeverPassTheHighestPriceOfTheEconomy)
{
    EconomyZone& zone = Zone();
    // 2,190 is 35,040, just under the bound of 35,200, and some 63 units asked against no supply
    // push the price beyond it in one step.
    SetCoal(zone, 2190, 65000, 0.0f);
    zone.UpdateMarket();
    EXPECT_EQ(zone.price[kCoal], 35200 >> 4) << "16,000 x 2.2";
    Session().SetEconomyState(0);
    // The first step changed both price and demand. 2,190 now lies above the new bound of 1,980,
    // so the clamp has to bring a price down and not only stop a rise.
    SetCoal(zone, 2190, 65000, 0.0f);
    zone.UpdateMarket();
    EXPECT_EQ(zone.price[kCoal], 31680 >> 4) << "the economy factor 0.9 lowers the reference";
}

TEST_F(EconomyZoneTest, SupplyDecaysOnceTwiceOrThriceByItsSize)
{
    EconomyZone& zone = Zone();
    CargoType& wood = economy.Cargo(kWood);
    // The lost tally adds up over all steps, so the tests compare its growth. The value is copied
    // because wood refers to the live cargo record.
    const float lostBefore = wood.lost;
    zone.supply[kWood] = 10.0f;
    zone.UpdateMarket();
    // f = 1 - 0.3 x 0.5 / 24 = 0.99375, applied three times (10 > 3, then > 6).
    EXPECT_NEAR(zone.supply[kWood], 9.8136683f, 1e-6f);
    EXPECT_NEAR(wood.lost - lostBefore, 10.0f - 9.8136683f, 1e-6f);

    // 2.0 lies under the first threshold of 3, so the factor applies once: 2.0 x 0.99375 = 1.9875.
    zone.supply[kWood] = 2.0f;
    zone.UpdateMarket();
    EXPECT_NEAR(zone.supply[kWood], 2.0f * 0.99375f, 1e-6f) << "below 3 only once";

    // An amount this small is set to exactly zero instead of shrinking for ever, and the whole of
    // it is booked as lost, so the tally still matches what left the zone.
    zone.supply[kWood] = 0.0004f;
    const float lostSmall = wood.lost;
    zone.UpdateMarket();
    EXPECT_EQ(zone.supply[kWood], 0.0f);
    EXPECT_NEAR(wood.lost - lostSmall, 0.0004f, 1e-7f) << "a trace is lost whole";
}

TEST_F(EconomyZoneTest, ALaterYearDecaysFaster)
{
    EconomyZone& zone = Zone();
    // SetUp made the start date today's date, so only the year has to move. Twenty years less the
    // first five give 15 x 0.02 on top of 0.3, hence d = 0.6 and a factor of 0.9875.
    Session().block.startDate.year = Session().GetDate().year - 20;
    zone.supply[kWood] = 2.0f;
    zone.UpdateMarket();
    EXPECT_NEAR(zone.supply[kWood], 2.0f * (1.0f - 0.6f * 0.5f / 24.0f), 1e-6f) << "d = 0.3 + 0.02 x 15";
}

TEST_F(EconomyZoneTest, LargeDemandFadesAndSmallDemandIsWornDownAtRandom)
{
    EconomyZone& zone = Zone();
    SetCoal(zone, 1000, 1024, 0.0f);
    zone.UpdateMarket();
    // 0.9583333 is 23/24: 1,024 becomes 981.3 and is cut to 981. This path takes no random draw.
    EXPECT_EQ(zone.demand[kCoal], 981) << "1,024 x 0.9583333";

    // In these cases the demand drops when the draw is at most half of it: 40 at 20 but not at 21,
    // 2 at 1. 48 reaches the highest draw, 24, so it drops whatever is drawn. The loss is 2, but a
    // demand of 1 ends at 0 and does not wrap.
    struct Case {
        uint16_t demand;
        int32_t draw;
        uint16_t expected;
    };
    // A demand of 40 loses 2 when the draw 0..24 is at most 20 (21 in 25); one of 1 goes when it
    // is 0 (1 in 25).
    const Case cases[] = {{40, 20, 38}, {40, 21, 40}, {1, 0, 0}, {1, 1, 1}, {2, 1, 0}, {48, 24, 46}};
    for (const Case& c : cases) {
        int32_t seed = 1;
        // Tries seeds until the first draw of 0 .. 24 is the wanted one, so the test does not
        // depend on the generator's formula.
        for (;; ++seed) {
            SetSyncRandomSeed(seed);
            if (GetSyncRandom(0, 24) == c.draw)
                break;
        }
        // The search has used up the draw, so the seed is set again. The state after exactly one
        // draw is noted, then the seed is set once more for the market step itself.
        SetSyncRandomSeed(seed);
        GetSyncRandom(0, 24);
        const int32_t afterOneDraw = GetSyncRandomSeed();
        SetSyncRandomSeed(seed);
        SetCoal(zone, 1000, c.demand, 0.0f);
        zone.UpdateMarket();
        EXPECT_EQ(zone.demand[kCoal], c.expected) << c.demand << " with the draw " << c.draw;
        // An equal state shows that exactly one number was taken. A further draw would shift the
        // shared sequence for whatever draws next.
        EXPECT_EQ(GetSyncRandomSeed(), afterOneDraw) << "one draw per small demand";
    }
}

TEST_F(EconomyZoneTest, OnlySmallDemandsOfZoneCargoDraw)
{
    EconomyZone& zone = Zone();
    SetCoal(zone, 1000, 0, 5.0f);
    // 1,000 already counts as large and fades by the fixed factor, while the 48 of the test above
    // still drew.
    zone.demand[kWood] = 1000;
    // Ten would be small enough for a draw if passengers were a zone cargo, so the unchanged seed
    // shows that the slot is passed over.
    zone.demand[kPassengers] = 10;
    SetSyncRandomSeed(321);
    zone.UpdateMarket();
    EXPECT_EQ(GetSyncRandomSeed(), 321) << "no demand, large demand and passengers draw nothing";
    EXPECT_EQ(zone.demand[kPassengers], 10) << "the special cargos are the cities' and stations'";
}

TEST_F(EconomyZoneTest, ADearerStationCargoSlowsTheFall)
{
    EconomyZone& zone = Zone();
    const int32_t station = economy.AddStation(2, 2, false);
    economy.StationAt(station).cargoAmount[kCoal] = 1.0f;
    // Station prices are whole amounts, not sixteenths: 20,000 stands against the zone's 1,000 x
    // 16 = 16,000 and so is dearer.
    economy.StationAt(station).cargoPrice[kCoal] = 20000.0f;
    EXPECT_TRUE(zone.HasDearerStationCargo(kCoal));
    SetCoal(zone, 1000, 0, 0.0f);
    zone.UpdateMarket();
    // Without the station the same step gives 991, as in the first case of the price table. The
    // dearer station cuts g from -0.2 to -0.07.
    EXPECT_EQ(zone.price[kCoal], 997) << "g = -0.07: 1,000 x (1 - 0.07 / 24)";

    EconomyZone::SetBit(zone.supplyBits, kCoal, true);
    // 100 is far below the zone's price, so the station no longer holds the fall back and only the
    // supply bit acts: 16,000 x (1 - 0.35 / 24) = 15,767, stored as 985.
    economy.StationAt(station).cargoPrice[kCoal] = 100.0f;
    SetCoal(zone, 1000, 0, 0.0f);
    zone.UpdateMarket();
    EXPECT_EQ(zone.price[kCoal], 985) << "made here: g = -0.35";
}

TEST_F(EconomyZoneTest, StationsPullThePriceTowardWhatTheyPay)
{
    EconomyZone& zone = Zone();
    const int32_t station = economy.AddStation(2, 2, false);
    economy.StationAt(station).cargoAmount[kCoal] = 1.0f;
    economy.StationAt(station).cargoPrice[kCoal] = 20000.0f;
    SetCoal(zone, 1000, 0, 0.0f);
    zone.PullPricesToStations();
    // V = 16,000, gap 4,000, c = 0: (16,000 + 3 x 0.16666 x 4,000) / 16.
    EXPECT_EQ(zone.price[kCoal], 17999 >> 4);

    SetCoal(zone, 1000, 0, 2.0f);
    zone.PullPricesToStations();
    EXPECT_EQ(zone.price[kCoal], 1000) << "c = 2 / 0.5 = 4: the zone holds enough of its own";

    economy.StationAt(station).cargoAmount[kCoal] = 0.005f;
    SetCoal(zone, 1000, 0, 0.0f);
    zone.PullPricesToStations();
    EXPECT_EQ(zone.price[kCoal], 1000) << "a station's trace of cargo does not count";
}

TEST_F(EconomyZoneTest, CargoFromACheapZoneCapsThePriceAtATrainStation)
{
    EconomyZone& here = Zone(2, 2);
    EconomyZone& source = Zone(6, 6);
    const int32_t station = economy.AddStation(2, 2, true);
    const int32_t from = economy.AddStation(6, 6, true);
    source.price[kCoal] = 300;
    here.price[kCoal] = 1000;
    Station& arrivals = economy.StationAt(station);
    arrivals.cargoSource[kCoal] = from;
    // The cap needs a source station and a recent arrival; 1,000 minutes ago is recent enough.
    arrivals.cargoArrival[kCoal] = Session().GetMinutes() - 1000;
    // The cap is returned as a whole amount, 300 x 16 = 4,800, while the zone keeps it in
    // sixteenths again.
    EXPECT_EQ(here.GetSourcePriceCap(kCoal), 4800);
    here.ApplySourcePriceCaps();
    EXPECT_EQ(here.price[kCoal], 300);

    // The source's 100 x 16 = 1,600 lies under the floor of 4,000, so the floor becomes the cap.
    source.price[kCoal] = 100;
    here.price[kCoal] = 1000;
    here.ApplySourcePriceCaps();
    EXPECT_EQ(here.price[kCoal], 250) << "never below 4,000 / 16";

    // 967,680 minutes are 672 days of 1,440 minutes, two years of 336 days. At exactly this age
    // the arrival has already lapsed.
    arrivals.cargoArrival[kCoal] = Session().GetMinutes() - 967680;
    here.price[kCoal] = 1000;
    here.ApplySourcePriceCaps();
    EXPECT_EQ(here.price[kCoal], 1000) << "an arrival two years old caps nothing";

    // The arrival is made fresh again so that only the unknown source id 999 can keep the cap
    // away. The price is still 1,000 from the step above.
    arrivals.cargoArrival[kCoal] = Session().GetMinutes();
    arrivals.cargoSource[kCoal] = 999;
    here.ApplySourcePriceCaps();
    EXPECT_EQ(here.price[kCoal], 1000) << "the source station is gone";

    // The map's quarter-day step caps the prices of its stations' zones.
    arrivals.cargoSource[kCoal] = from;
    source.price[kCoal] = 300;
    gptGameMap->QuarterDayStep();
    // The unary plus makes a temporary copy of the value, so gtest's reference parameter does not
    // bind to the field itself.
    EXPECT_LE(+here.price[kCoal], 300);
}

TEST_F(EconomyZoneTest, WithoutATrainStationNothingIsCapped)
{
    EconomyZone& here = Zone(2, 2);
    const int32_t depot = economy.AddStation(2, 2, false);
    const int32_t from = economy.AddStation(6, 6, true);
    economy.Zone(6, 6).price[kCoal] = 300;
    // Source and arrival are set just as they would be for a working cap, so the only thing that
    // differs is the missing train station in this zone.
    economy.StationAt(depot).cargoSource[kCoal] = from;
    economy.StationAt(depot).cargoArrival[kCoal] = Session().GetMinutes();
    here.price[kCoal] = 1000;
    here.ApplySourcePriceCaps();
    EXPECT_EQ(here.price[kCoal], 1000);
    EXPECT_EQ(here.HasTrainStation(), 0);
    EXPECT_EQ(economy.Zone(6, 6).HasTrainStation(), 1);
}

// All coal prices start at zero here, so supply can gain only by moving to the zone a test prices
// itself.
class ZoneFlowTest : public EconomyZoneTest {
protected:
    void SetUp() override
    {
        // An override does not run the base version by itself. Without this call the date and the
        // economy state would not be set.
        EconomyZoneTest::SetUp();
        ClearCoalPrices();
    }
    // The seed whose first draw of 1,000 .. 30,000 passes (or does not pass) 27,000.
    static int32_t SeedWithThreshold(bool everyLink)
    {
        for (int32_t seed = 1;; ++seed) {
            SetSyncRandomSeed(seed);
            // Comparing with everyLink lets one loop look for either outcome. The search leaves
            // the generator moved on, so callers must set the returned seed before the flow runs.
            if ((GetSyncRandom(1000, 30000) > 27000) == everyLink)
                return seed;
        }
    }
};

TEST_F(ZoneFlowTest, SupplyMovesToTheDearestLinkedNeighbour)
{
    struct Case {
        const char* what;
        uint8_t hereFlags;
        uint8_t thereFlags;
        bool moves;
    };
    // Zones link when both are land or both are water; a port on either side joins the two kinds.
    // Only land to water without a port is refused.
    const Case cases[] = {
        {"land to land", 0, 0, true},
        {"land to water", 0, EconomyZone::kWaterZone, false},
        {"water to water", EconomyZone::kWaterZone, EconomyZone::kWaterZone, true},
        {"across a port", EconomyZone::kPortZone, EconomyZone::kWaterZone, true},
        {"to a port on the water", 0, EconomyZone::kWaterZone | EconomyZone::kPortZone, true},
    };
    for (const Case& c : cases) {
        EconomyZone& here = Zone(2, 2);
        EconomyZone& east = Zone(3, 2);
        here.flags = c.hereFlags;
        east.flags = c.thereFlags;
        // With no demand here to hold supply back, 22 % of the ten units leaves: 2.2 go and 7.8
        // stay.
        SetCoal(here, 100, 0, 10.0f);
        SetCoal(east, 1000, 0, 0.0f);
        here.FlowToNeighbours();
        if (c.moves) {
            EXPECT_FLOAT_EQ(here.supply[kCoal], 7.8f) << c.what << ": 22 % moves";
            EXPECT_FLOAT_EQ(east.supply[kCoal], 2.2f) << c.what;
            // The crossing costs nothing, so the price here rises from 100 to the neighbour's full
            // 1,000.
            EXPECT_EQ(here.price[kCoal], 1000) << c.what << ": the price of the neighbour less nothing";
        } else {
            EXPECT_FLOAT_EQ(here.supply[kCoal], 10.0f) << c.what;
        }
        here.flags = east.flags = 0;
        east.supply[kCoal] = 0.0f;
    }
}

TEST_F(ZoneFlowTest, TheCarryingCostComesOffTheGainAndThePrice)
{
    EconomyZone& here = Zone(2, 2);
    EconomyZone& east = Zone(3, 2);
    EconomyZone& west = Zone(1, 2);
    // Directions are counted clockwise in eighths: 2 is east, 3 south-east, 6 west and 7
    // north-west.
    here.crossingCost[2] = 600;
    here.crossingCost[6] = 100;
    SetCoal(here, 100, 20480, 10.0f);
    SetCoal(east, 1100, 0, 0.0f);
    SetCoal(west, 1000, 0, 0.0f);
    // The high draw lets both crossings count, so the choice between east and west rests on the
    // gain alone.
    SetSyncRandomSeed(SeedWithThreshold(true));
    here.FlowToNeighbours();
    // q = (1 x 100 x 0.00016 + 2.2) x 256 = 567; east costs 567 x 600 >> 12 = 83, west 13:
    // gains 917 and 887. Twenty units asked here against ten held keep more back.
    EXPECT_FLOAT_EQ(west.supply[kCoal], 0.0f);
    // The demand here cuts the share to 0.4 of the usual 22 %, so 0.88 of the ten units moves.
    EXPECT_NEAR(east.supply[kCoal], 10.0f * 0.22f * 0.4f, 1e-6f);
    EXPECT_NEAR(here.supply[kCoal], 10.0f - 10.0f * 0.22f * 0.4f, 1e-5f);
    EXPECT_EQ(here.price[kCoal], 1100 - 83);
}

TEST_F(ZoneFlowTest, ACostlyCrossingLinksOnlyWhenTheDrawLetsEveryLinkPass)
{
    for (bool everyLink : {false, true}) {
        EconomyZone& here = Zone(2, 2);
        EconomyZone& east = Zone(3, 2);
        // The gain alone would allow the move: 567 x 30,000 >> 12 = 4,152 comes off a price of
        // 60,000. Only the drawn threshold can refuse it.
        here.crossingCost[2] = 30000;
        SetCoal(here, 100, 0, 10.0f);
        SetCoal(east, 60000, 0, 0.0f);
        SetSyncRandomSeed(SeedWithThreshold(everyLink));
        here.FlowToNeighbours();
        EXPECT_EQ(east.supply[kCoal] > 0.0f, everyLink);
    }
}

TEST_F(ZoneFlowTest, FarNeighboursCountOnlyBeforeTheStart)
{
    EconomyZone& here = Zone(1, 2);
    // Four zones to the east. The zones between have a coal price of zero, so supply can arrive
    // here only by a direct look at far zones.
    EconomyZone& far = Zone(5, 2);
    for (bool preStart : {false, true}) {
        Session().preStart = preStart;
        SetCoal(here, 100, 0, 10.0f);
        SetCoal(far, 1000, 0, 0.0f);
        here.FlowToNeighbours();
        EXPECT_EQ(far.supply[kCoal] > 0.0f, preStart);
    }
}

TEST_F(ZoneFlowTest, TheSettingStopsTheFlowAndItsDraw)
{
    economy.Game().SetOption(GameOption::kNoZoneFlow, 1);
    EconomyZone& here = Zone(2, 2);
    SetCoal(here, 100, 0, 10.0f);
    SetCoal(Zone(3, 2), 1000, 0, 0.0f);
    // The state of the generator is compared as well: with the option set, the flow returns before
    // it takes its threshold draw.
    SetSyncRandomSeed(55);
    here.FlowToNeighbours();
    EXPECT_FLOAT_EQ(here.supply[kCoal], 10.0f);
    EXPECT_EQ(GetSyncRandomSeed(), 55);
}

TEST_F(EconomyZoneTest, DemandAndSupplyAreBoundedAndValued)
{
    EconomyZone& zone = Zone();
    zone.AddDemand(kCoal, 1.0f);
    EXPECT_EQ(zone.demand[kCoal], 1024);
    // 1,024 + 102,400 = 103,424 would not fit into 16 bits, so the sum is held at 65,000 instead
    // of wrapping to a small demand.
    zone.AddDemand(kCoal, 100.0f);
    EXPECT_EQ(zone.demand[kCoal], 65000) << "saturated";
    zone.AdjustCargoLevel(kCoal, 0.2f);
    zone.AdjustCargoLevel(kCoal, -1.0f);
    EXPECT_EQ(zone.supply[kCoal], 0.0f) << "never below nothing";
    const float lostBefore = economy.Cargo(kCoal).produced;
    // The return value is the worth of the goods at the zone's price, 2 x 1,000 x 16. The same
    // call adds to the cargo's produced tally and to the zone's supply.
    EXPECT_FLOAT_EQ(zone.AddProduction(kCoal, 2.0f), 2.0f * 16000.0f);
    EXPECT_FLOAT_EQ(economy.Cargo(kCoal).produced - lostBefore, 2.0f);
    EXPECT_FLOAT_EQ(zone.supply[kCoal], 2.0f);
    zone.supply[kPassengers] = 5.0f;
    zone.supply[kWood] = 1.0f;
    // 2 coal + 5 passengers + 1 wood = 8: the special cargos, which the market step leaves alone,
    // count here.
    EXPECT_FLOAT_EQ(zone.GetTotalSupply(), 8.0f) << "every available slot";
}

TEST_F(EconomyZoneTest, APullTowardAnotherZoneKeepsAHigherPrice)
{
    EconomyZone& zone = Zone();
    EconomyZone& other = Zone(4, 4);
    zone.price[kWood] = 100;
    other.price[kWood] = 200;
    // k = 1 + 0.5 x 1.24 = 1.62: t = (1.62 x 100 x 0.00016 + 2.2) x 0.0625 x 100 = 13.9.
    EXPECT_EQ(zone.PullPriceToward(other, kWood, 100.0f), 13);
    // The neighbour's 200 less the cost of 13 is 187. The pull only raises: toward a price of 50
    // the zone keeps 187.
    EXPECT_EQ(zone.price[kWood], 187);
    other.price[kWood] = 50;
    zone.PullPriceToward(other, kWood, 100.0f);
    EXPECT_EQ(zone.price[kWood], 187);
}

TEST_F(EconomyZoneTest, ThePathCostAddsTheCrossingsAlongTheWalk)
{
    WorldMap& map = economy.Map();
    // Each crossing has its own power of ten, so the sum shows which ones were walked. From (0, 0)
    // to (3, 1) the walk goes diagonally first, then east twice: 10 + 100 + 1,000.
    map.GetEconomyZone(0, 0)->crossingCost[3] = 10;  // SE
    map.GetEconomyZone(1, 1)->crossingCost[2] = 100; // E
    map.GetEconomyZone(2, 1)->crossingCost[2] = 1000;
    EXPECT_FLOAT_EQ(map.GetEconomyZone(0, 0)->GetPathCost(3, 1), 1110.0f);
    EXPECT_FLOAT_EQ(map.GetEconomyZone(3, 1)->GetPathCost(3, 1), 0.0f);
    map.GetEconomyZone(1, 1)->crossingCost[7] = 7; // NW
    EXPECT_FLOAT_EQ(map.GetEconomyZone(1, 1)->GetPathCost(0, 0), 7.0f);
}

TEST_F(EconomyZoneTest, ARemovedStationEntryTakesTheCountFromTheArray)
{
    EconomyZone& zone = Zone();
    // A station may be listed more than once; station 5 gets entries on both sides of station 7,
    // so the removal has to close two gaps.
    zone.AddStationEntry(5, 1.0f);
    zone.AddStationEntry(7, 0.5f);
    zone.AddStationEntry(5, 0.25f);
    ASSERT_EQ(zone.entryCount, 3);
    zone.RemoveStationEntry(9);
    EXPECT_EQ(zone.entryCount, 3) << "a station that is not listed changes nothing";
    zone.RemoveStationEntry(5);
    ASSERT_EQ(zone.entryCount, 1) << "both entries of the station go";
    // The surviving entry moves to slot 0 and keeps its own weight.
    EXPECT_EQ(+zone.entries[0].stationId, 7);
    EXPECT_FLOAT_EQ(+zone.entries[0].weight, 0.5f);
    zone.RemoveStationEntry(8);
    EXPECT_EQ(zone.entryCount, 1) << "the last entry of another station stays";
    EXPECT_TRUE(zone.HasStation(7));
    zone.RemoveStationEntry(7);
    EXPECT_EQ(zone.entryCount, 0);
    // With the last entry the array goes too, so a zone without entries has a null pointer and a
    // count of 0.
    EXPECT_EQ(zone.entries, nullptr);
}

TEST_F(EconomyZoneTest, ChainsLinkAtTheHeadAndUnlinkWherePresent)
{
    EconomyZone& zone = Zone();
    // Each new station becomes the head, so the chain reads c, b, a. The last argument is the
    // owning company.
    const int32_t a = economy.AddStation(2, 2, false, 3);
    const int32_t b = economy.AddStation(2, 2, true, 4);
    const int32_t c = economy.AddStation(2, 2, false, 5);
    EXPECT_EQ(zone.firstStation, c);
    EXPECT_TRUE(zone.HasStationOf(a));
    EXPECT_TRUE(zone.HasCompanyStation(4));
    EXPECT_FALSE(zone.HasCompanyStation(6));
    EXPECT_EQ(zone.GetTrainStation(), &economy.StationAt(b));
    // b lies in the middle, so its predecessor c has to take over b's link to a. Removing the head
    // c later moves firstStation instead.
    zone.UnlinkStation(b);
    EXPECT_FALSE(zone.HasStationOf(b));
    EXPECT_EQ(zone.GetTrainStation(), nullptr);
    EXPECT_EQ(economy.StationAt(c).GetNextInZone(), a);
    zone.UnlinkStation(b);
    EXPECT_TRUE(zone.HasStationOf(a)) << "unlinking an absent station changes nothing";
    zone.UnlinkStation(c);
    EXPECT_EQ(zone.firstStation, a);
}

TEST_F(EconomyZoneTest, ADamagedChainEndsItsWalks)
{
    EconomyZone& zone = Zone();
    const int32_t a = economy.AddStation(2, 2, false);
    const int32_t b = economy.AddStation(2, 2, false);
    economy.StationAt(a).SetNextInZone(uint16_t(b)); // b -> a -> b -> ...
    // No station has the id 999, so the search cannot stop at a match. It has to notice the loop,
    // or this test would never return.
    EXPECT_FALSE(zone.HasStationOf(999));
    zone.UnlinkStation(999);
    EXPECT_EQ(zone.firstStation, b);
    EXPECT_EQ(zone.GetTrainStation(), nullptr);
}

TEST(EconomyZoneIndustryTest, IndustriesOfTheChainSetTheCargoAndPortBits)
{
    BuildingClassDef mine;
    mine.name = "Coal Mine";
    mine.category = 2;
    RecipeDef coal;
    coal.output = "Coal";
    coal.q = 10.0f;
    mine.recipes = {coal};
    mine.yearlyCapacity = 10.0f;
    BuildingClassDef port;
    port.name = "Harbour";
    port.category = 3;
    port.portFlag = 1;
    // These tests bring their own building classes, so they build the fixture themselves instead
    // of using EconomyZoneTest.
    EconomyFixture withIndustry(EconomyFixture::DefaultCargos(), {mine, port});
    EconomyZone& zone = withIndustry.Zone(1, 1);
    withIndustry.AddBuilding(1, 1, "Coal Mine");
    EXPECT_TRUE(zone.HasSupplyOf(kCoal));
    EXPECT_FALSE(zone.HasSupplyOf(kWood));
    EXPECT_FALSE(zone.flags & EconomyZone::kPortZone);
    // The port class is kept under its port's name.
    int32_t portClass = 0;
    for (int32_t n = 0; n < gptBuildingClassDB->Count(); ++n) {
        if (gptBuildingClassDB->GetClassAt(n)->portFlag)
            portClass = gptBuildingClassDB->IdAt(n, 0);
    }
    // 0 means that the loop found no class with the port flag; the steps below would then test
    // nothing.
    ASSERT_NE(portClass, 0);
    const int32_t harbour = withIndustry.AddBuilding(1, 1, "Harbour", 0);
    gpdBuildingDB->GetBuilding(harbour)->buildingClassId = portClass;
    zone.YearTick();
    EXPECT_FALSE(zone.flags & EconomyZone::kPortZone) << "not built yet";
    // The new build state shows in the zone's flags once the year tick works them out again from
    // the buildings of the chain.
    gpdBuildingDB->GetBuilding(harbour)->buildState = 1;
    zone.YearTick();
    EXPECT_TRUE(zone.flags & EconomyZone::kPortZone);
    // Unlinking refreshes the flags at once, with no year tick between.
    zone.UnlinkBuilding(harbour);
    EXPECT_FALSE(zone.flags & EconomyZone::kPortZone);
}

TEST(ZoneCrossingTest, CrossingCostsFollowTheGroundBetweenTheCentres)
{
    EconomyFixture economy;
    WorldMap& map = economy.Map();
    // The ground rises 15 units a vertex eastward.
    float* heights = map.GetHeightField()[0];
    // There is one more vertex than cells in each direction, so both loops include the size
    // itself.
    for (int32_t j = 0; j <= map.GetSizeY(); ++j)
        for (int32_t i = 0; i <= map.GetSizeX(); ++i)
            heights[i + j * map.GetRowStride()] = 15.0f * float(i);
    // The heights were written straight into the field, so the flags and crossing costs have to be
    // worked out again by hand.
    map.RefreshZoneWaterFlags();
    map.LinkEconomyZones();
    const EconomyZone& zone = *map.GetEconomyZone(3, 3);
    // Uphill s = 1, s^2 + 1.2 = 2.2; four steps of 2.2 x 0.8333 x 0.4, x 1.12 for no river, x 336.
    EXPECT_EQ(zone.crossingCost[2], 1103);
    // Downhill costs a third: s = 1/3.
    EXPECT_EQ(zone.crossingCost[6], 657);
    // Across the slope: a flat walk, 1.2 x 0.8333 x 0.4 x 4 x 1.12 x 336.
    EXPECT_EQ(zone.crossingCost[0], 602);
    EXPECT_EQ(zone.crossingCost[4], 602);
    EXPECT_EQ(map.GetEconomyZone(0, 0)->crossingCost[0], 0) << "toward the map edge the cost stays";
    EXPECT_EQ(map.GetEconomyZone(7, 7)->crossingCost[2], 0) << "the eastern neighbour's centre is off the grid";
}

TEST(ZoneCrossingTest, WaterFlagsCountTheCellsOfTheZone)
{
    EconomyFixture economy;
    WorldMap& map = economy.Map();
    // Eight water cells in zone (1, 1), two river cells in zone (2, 1).
    for (int32_t n = 0; n < 8; ++n)
        map.GetVertexInfo(4 + n % 4, 4 + n / 4)->SetWaterCode(GroundVertexInfo::kWater);
    // One plain river cell and one that is water and river together. Both count for the river
    // flag, and the second is too little for the water flag.
    map.GetVertexInfo(8, 4)->SetWaterCode(GroundVertexInfo::kRiver);
    map.GetVertexInfo(9, 4)->SetWaterCode(GroundVertexInfo::kWaterWithRiver);
    map.RefreshZoneWaterFlags();
    const EconomyZone& water = *map.GetEconomyZone(1, 1);
    EXPECT_TRUE(water.flags & EconomyZone::kWaterZone);
    EXPECT_TRUE(water.flags & EconomyZone::kNextToLand) << "its neighbours are land";
    const EconomyZone& river = *map.GetEconomyZone(2, 1);
    EXPECT_TRUE(river.flags & EconomyZone::kRiverZone);
    EXPECT_FALSE(river.flags & EconomyZone::kWaterZone);
    // Eight of the sixteen cells make a water zone, seven do not. The refresh must also clear a
    // flag set earlier, not only add new ones.
    map.GetVertexInfo(4, 4)->SetWaterCode(GroundVertexInfo::kLand);
    map.RefreshZoneWaterFlags();
    EXPECT_FALSE(map.GetEconomyZone(1, 1)->flags & EconomyZone::kWaterZone) << "seven are not enough";
}

} // namespace
