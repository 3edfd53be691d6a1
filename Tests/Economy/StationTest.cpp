// Stations: creation with their platform, coverage weights and counts, the served-building list,
// names, removal, the yearly roll and the expected-train counts.
#include "BuildingTestWorld.h"

#include "Economy/CityDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackPiece.h"

#include <cmath>
#include <string>

namespace {

// Stations are made and removed through their buildings, as in the game, so the tests also cover
// what creation and removal do to the zones, the track and the other stations.
class StationTest : public BuildingTestWorld {
protected:
    // A station building of the type at (x, y); its station.
    Station& MakeStation(const char* type, float x, float y, int32_t state = 1)
    {
        // State 0 leaves the building an unbuilt site, which some tests need in order to name,
        // move or construct the station themselves; the default of 1 is used where that does not
        // matter.
        const int32_t building = gpdBuildingDB->CreateBuilding(TypeId(type), x, y, 0.0f, 0, state);
        EXPECT_NE(building, 0);
        Station* station = gpdStationDB->GetStation(B(building).stationId);
        EXPECT_NE(station, nullptr);
        return *station;
    }
    // Asks the zones and not the station, so marks left behind on the map by a removed station are
    // found too. HasStation gives 1 or 0, which makes the sum a count of zones.
    static int32_t ZonesCovering(int32_t stationId)
    {
        int32_t count = 0;
        for (int32_t n = 0; n < gptGameMap->GetZonesX() * gptGameMap->GetZonesY(); ++n)
            count += gptGameMap->GetZoneAt(n)->HasStation(stationId);
        return count;
    }
};

TEST(StationCoverageWeight, FollowsTheSizeAndDistance)
{
    struct Case {
        int32_t size;
        float distance;
        float weight;
    };
    // The weight falls in a straight line from 1 at the centre to 1 - 0.82 = 0.18 at the coverage
    // radius. For size 1 at 1.9 of a radius of 2.0 this is 1 - 0.95 * 0.82 = 0.221. Size 0 uses a
    // fixed distance of 0.7 instead, so 1 - 0.56 * 0.82 = 0.5408 wherever the zone lies.
    const Case cases[] = {
        {0, 0.1f, 1.0f - 0.7f / 1.25f * 0.82f}, // a small station weighs every zone alike
        {0, 1.2f, 1.0f - 0.7f / 1.25f * 0.82f},
        {1, 1.9f, 0.221f},
        {1, 0.0f, 1.0f},
        {2, 1.5f, 1.0f - 0.5f * 0.82f},
        {4, 3.0f, 1.0f - 0.82f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StationCoverageWeight(c.size, c.distance), c.weight, 1e-4f) << c.size << " " << c.distance;
    // Even at distance 0 the small station does not reach a weight of 1.
    EXPECT_NEAR(StationCoverageWeight(0, 0.0f), 0.5408f, 1e-4f);
    EXPECT_FLOAT_EQ(StationCoverageRadius(0), 1.25f);
    EXPECT_FLOAT_EQ(StationCoverageRadius(1), 2.0f);
    EXPECT_FLOAT_EQ(StationCoverageRadius(3), 3.0f);
}

TEST_F(StationTest, CoverageCountsTheZonesInsideTheRadius)
{
    struct Case {
        const char* type;
        int32_t zones; // the zone centres strictly inside the radius around the station's centre
    };
    // Small: a half-zone centre, four zones within 1.25; size 3: radius 3 around a zone centre.
    const Case cases[] = {{"Halt2", 4}, {"Tower1", 25}};
    // Around a corner shared by four zones the nearest centres are 0.71 away and the next ones
    // 1.58, so 1.25 takes four. Around a zone centre, 29 centres lie within 3 zones, but the four
    // at exactly 3 are left out, which gives 25.
    for (const Case& c : cases) {
        Station& station = MakeStation(c.type, 16.5f, 16.5f);
        // Coverage is kept in three places, the count in the record, the station's zone list and
        // the marks on the zones themselves, and all three must agree.
        EXPECT_EQ(+station.coveredZoneCount, c.zones) << c.type;
        EXPECT_EQ(int32_t(station.Lists().zones.size()), c.zones);
        EXPECT_EQ(ZonesCovering(int32_t(station.id)), c.zones);
        const auto& zones = station.Lists().zones;
        // The list is ordered by rising travel cost; equal costs may stand in either order.
        for (size_t n = 1; n < zones.size(); ++n)
            EXPECT_LE(zones[n - 1].travelCost, zones[n].travelCost);
        // Copied before the removal, because the station goes with its building and must not be
        // read afterwards.
        const int32_t id = int32_t(station.id);
        gpdBuildingDB->RemoveBuilding(int32_t(station.buildingId));
        EXPECT_EQ(ZonesCovering(id), 0) << "removal withdraws the coverage";
    }
}

TEST_F(StationTest, ServedBuildingsAreListedOnceAndLeaveById)
{
    // Placed before the station, so that the station finds it while it gathers the buildings in
    // its coverage.
    const int32_t house = Place("House1", 15.5f, 15.5f);
    ASSERT_NE(house, 0);
    Station& station = MakeStation("Tower1", 16.5f, 16.5f);
    const int32_t first = station.servedBuildingCount;
    ASSERT_GE(first, 1);
    // Listed already: its index, and nothing is added.
    int32_t index = -1;
    // The position in the list is looked up because other buildings may be served as well; the
    // test does not assume that the house comes first.
    for (size_t n = 0; n < station.Lists().served.size(); ++n)
        if (station.Lists().served[n].buildingId == house)
            index = int32_t(n);
    ASSERT_GE(index, 0);
    // The new weight of 0.3 does not make a second entry: a building may stand in the list only
    // once, or its removal would leave one behind.
    EXPECT_EQ(+station.AddBuildingEntry(int16_t(house), 0.3f), index);
    EXPECT_EQ(+station.servedBuildingCount, first);
    // An id that is not listed changes nothing.
    station.RemoveServedBuilding(999);
    EXPECT_EQ(+station.servedBuildingCount, first);
    // Removing the building has to reach the stations that serve it, so that no list keeps an id
    // whose building is gone.
    gpdBuildingDB->RemoveBuilding(house);
    EXPECT_EQ(+station.servedBuildingCount, first - 1);
    for (const StationServedEntry& entry : station.Lists().served)
        EXPECT_NE(int32_t(entry.buildingId), house);
}

TEST_F(StationTest, ASiteDestroyedBeforeItWasBuiltLeavesTheServedLists)
{
    Station& station = MakeStation("Tower1", 16.5f, 16.5f);
    const int32_t site = gpdBuildingDB->CreateBuilding(TypeId("House1"), 15.5f, 15.5f, 0.0f, 0, 0);
    ASSERT_NE(site, 0);
    // Entered by hand, so the test does not depend on whether an unbuilt site is listed by itself.
    // The count taken next includes it, and the removal must bring that down by one.
    station.AddBuildingEntry(int16_t(site), 0.5f);
    const int32_t listed = station.servedBuildingCount;
    gpdBuildingDB->RemoveBuilding(site);
    EXPECT_EQ(+station.servedBuildingCount, listed - 1);
}

TEST_F(StationTest, AStationTakesAFreeStraightPieceAtItsPlatformPoint)
{
    // The platform point lies beside the building, at x minus dx and y plus dy. The piece must be
    // laid at just that point to be found.
    float dx = 0.0f, dy = 0.0f;
    gpdBuildingTypeDB->GetStationOffset(TypeId("Halt2"), 0.0f, dx, dy);
    const int32_t piece = gpdTrackDB->AddPiece(16.5f - dx, 16.5f + dy, 0.0f, kTrackCommitted, 0, kTrackStyleSingle, 1);
    ASSERT_GT(piece, 0);
    const int32_t before = gpdTrackDB->Count();
    Station& station = MakeStation("Halt2", 16.5f, 16.5f, 0);
    // The link is held on both sides, in the station's platformPiece and in the piece's station.
    // platformFound tells a piece that was taken over from one the station laid, and the unchanged
    // count confirms that none was added.
    EXPECT_EQ(+station.platformPiece, piece);
    EXPECT_EQ(+station.platformFound, 1);
    EXPECT_EQ(gpdTrackDB->Count(), before);
    EXPECT_EQ(+gpdTrackDB->GetPiece(piece)->station, int32_t(station.id));
    // A second station there finds the piece taken and lays its own.
    Station& other = MakeStation("Halt2", 16.5f, 16.5f, 0);
    EXPECT_NE(+other.platformPiece, piece);
    EXPECT_EQ(+other.platformFound, 0);
}

TEST_F(StationTest, AStationWithoutTrackLaysItsPlatformAndReleasesItWhenRemoved)
{
    const int32_t before = gpdTrackDB->Count();
    Station& station = MakeStation("Halt2", 12.5f, 12.5f, 0);
    ASSERT_GT(+station.platformPiece, 0);
    // With platformFound at 0 the piece is the station's own, so removing the station takes it off
    // the map again and the count returns to where it began.
    EXPECT_EQ(+station.platformFound, 0);
    EXPECT_EQ(+gpdTrackDB->GetPiece(station.platformPiece)->station, int32_t(station.id));
    EXPECT_EQ(+station.GetTrackPiece(), gpdTrackDB->GetPiece(station.platformPiece));
    gpdBuildingDB->RemoveBuilding(int32_t(station.buildingId));
    EXPECT_EQ(gpdTrackDB->Count(), before);
}

TEST_F(StationTest, NamesFollowTheNearestCitysCounters)
{
    const int32_t cityId = gpdCityDB->CreateCity(16.0f, 16.0f, "Brookfield", 0);
    City& city = *gpdCityDB->GetCity(cityId);
    struct Case {
        int32_t index, cycle;
        int32_t suffixText, cycleText; // 0: none
        int32_t nextIndex, nextCycle;
    };
    // Suffix 1 uses text 578 and suffix 8 text 585, that is 577 plus the index, while index 0 uses
    // text 3. After index 8 the index returns to 0 and the cycle moves on, from 2 back to 0.
    // Cycles 1 and 2 put text 586 or 587 before the suffix.
    const Case cases[] = {
        {1, 0, 578, 0, 2, 0},
        {8, 0, 585, 0, 0, 1},
        {0, 1, 3, 586, 1, 1},
        {8, 2, 585, 587, 0, 0},
    };
    // The counters are set by hand before the station is made. Creating a site must not name it,
    // since the check below allows for one step of the counters only.
    for (const Case& c : cases) {
        city.stationNaming[0] = c.index;
        city.stationNaming[1] = c.cycle;
        Station& station = MakeStation("Halt2", 16.5f, 16.5f, 0);
        station.ChooseName(16.5f, 16.5f);
        std::string wanted = "Brookfield";
        if (c.cycleText)
            wanted += std::string(" ") + GetText(c.cycleText);
        wanted += std::string(" ") + GetText(c.suffixText);
        // Trailing blanks are cut from the expected name, because the station's name carries none
        // even where a text adds nothing visible.
        while (!wanted.empty() && wanted.back() == ' ')
            wanted.pop_back();
        EXPECT_EQ(std::string(station.name), wanted) << c.index << " " << c.cycle;
        EXPECT_EQ(+city.stationNaming[0], c.nextIndex);
        EXPECT_EQ(+city.stationNaming[1], c.nextCycle);
    }
    // Supply stations count apart and show their count from the second on.
    Station& tower = MakeStation("Tower1", 16.5f, 16.5f, 0);
    // Two calls in a row bring the count to 2, the first value that is shown. The cases above do
    // not disturb it, because they used the other counter.
    tower.ChooseName(16.5f, 16.5f);
    tower.ChooseName(16.5f, 16.5f);
    EXPECT_EQ(std::string(tower.name), std::string("Brookfield ") + GetText(589) + " 2");
    // A long city name is cut to the field.
    std::memset(city.name, 'n', sizeof city.name - 1);
    tower.ChooseName(16.5f, 16.5f);
    EXPECT_LT(std::strlen(tower.name), size_t(kStationNameBytes));
}

TEST_F(StationTest, BuildingTheStationLaysItsPlatformRunAndNamesIt)
{
    gpdCityDB->CreateCity(12.0f, 12.0f, "Brookfield", 0);
    Station& station = MakeStation("Halt2", 16.5f, 16.5f, 0);
    // Taken while the site still has its single platform piece, so the growth measured below comes
    // from Construct alone.
    const int32_t before = gpdTrackDB->Count();
    ASSERT_TRUE(B(int32_t(station.buildingId)).Construct(16.5f, 16.5f, 0));
    EXPECT_GT(gpdTrackDB->Count(), before) << "a run of pieces replaces the single one";
    const TrackPiece* platform = station.GetTrackPiece();
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(+platform->station, int32_t(station.id));
    EXPECT_EQ(+platform->buildState, +kTrackCommitted);
    // rfind with position 0 tests for a prefix; the suffix after the city name is left open.
    EXPECT_EQ(std::string(station.name).rfind("Brookfield", 0), 0u) << station.name;
}

TEST_F(StationTest, AMovedSiteTakesItsZoneCoverageAndPlatformAlong)
{
    Station& station = MakeStation("Halt2", 8.5f, 8.5f, 0);
    const int32_t id = int32_t(station.id);
    const int32_t platform = station.platformPiece;
    ASSERT_GT(platform, 0);
    // Zones are four cells wide, so (24.5, 20.5) falls in zone (6, 5) and the old place (8.5, 8.5)
    // in zone (2, 2). The two lie 5 zones apart, well beyond the small station's radius of 1.25,
    // so the old zone must lose both the station and its coverage.
    EXPECT_EQ(station.Relocate(24.5f, 20.5f, false, -1), 1);
    EXPECT_EQ(station.GetZoneX(), 6);
    EXPECT_EQ(station.GetZoneY(), 5);
    EXPECT_TRUE(gptGameMap->GetEconomyZone(6, 5)->HasStationOf(id));
    EXPECT_FALSE(gptGameMap->GetEconomyZone(2, 2)->HasStationOf(id));
    EXPECT_EQ(gptGameMap->GetEconomyZone(2, 2)->HasStation(id), 0);
    EXPECT_EQ(gptGameMap->GetEconomyZone(6, 5)->HasStation(id), 1);
    // The unconnected platform moved with it.
    EXPECT_EQ(+station.platformPiece, platform);
    float dx = 0.0f, dy = 0.0f;
    gpdBuildingTypeDB->GetStationOffset(TypeId("Halt2"), 0.0f, dx, dy);
    EXPECT_NEAR(station.GetTrackX(), 24.5f - dx, 0.5f);
    EXPECT_NEAR(station.GetTrackY(), 20.5f + dy, 0.5f);
    // Off the map the platform cannot follow.
    EXPECT_EQ(station.Relocate(40.0f, 40.0f, false, -1), 0);
    EXPECT_EQ(+station.platformPiece, platform);
}

TEST_F(StationTest, AddOnsWithinSevenCellsAreListedByKind)
{
    Station& station = MakeStation("Halt2", 10.5f, 10.5f, 0);
    // The limit counts as near: 17.5 - 10.5 is exactly 7, while 17.52 - 10.5 = 7.02 is already too
    // far.
    const int32_t atSeven = Place("House1", 17.5f, 10.5f);
    const int32_t beyond = Place("House1", 10.5f, 17.52f);
    ASSERT_NE(atSeven, 0);
    ASSERT_NE(beyond, 0);
    // The houses' class stands in for an add-on class here.
    BuildingClass& klass = *B(atSeven).GetBuildingClass();
    // The class is shared by all buildings of the type, so the change affects both houses and is
    // undone on the last line. The checks in between are EXPECTs, which do not leave the test
    // early.
    const uint8_t category = klass.category;
    klass.category = kBuildingCategoryStationAddOn;
    // The houses were placed under their old category, so they are offered by hand now that they
    // count as add-ons.
    gpdStationDB->OfferNearbyBuilding(atSeven);
    gpdStationDB->OfferNearbyBuilding(beyond);
    EXPECT_EQ(station.GetNearbyBuildingTotal(), 1);
    EXPECT_EQ(station.GetNearbyBuildingCount(klass.stationSize), 1);
    // Slots are numbered from 1, and asking past the last one gives 0, no building.
    EXPECT_EQ(station.GetNearbyBuildingSlot(klass.stationSize, 1), atSeven);
    EXPECT_EQ(station.GetNearbyBuildingSlot(klass.stationSize, 2), 0);
    EXPECT_TRUE(gpdStationDB->IsNearTrainStation(atSeven, int32_t(station.id)));
    EXPECT_FALSE(gpdStationDB->IsNearTrainStation(beyond, 0));
    gpdStationDB->ForgetNearbyBuilding(atSeven);
    EXPECT_EQ(station.GetNearbyBuildingTotal(), 0);
    EXPECT_EQ(station.GetNearbyBuildingCount(klass.stationSize), 0);
    klass.category = category;
}

TEST_F(StationTest, RemovingAStationForgetsItsTravelTimesInTheOthers)
{
    Station& kept = MakeStation("Halt2", 8.5f, 8.5f);
    Station& gone = MakeStation("Halt2", 24.5f, 24.5f);
    const int32_t goneId = int32_t(gone.id);
    // Rows are indexed by station id, so goneId + 1 cells are needed to reach the cell of the
    // station about to go.
    kept.travelCells = goneId + 1;
    for (auto& row : kept.Lists().travel)
        row.assign(size_t(goneId + 1), StationTravelCell{42.0f, 1});
    gpdBuildingDB->RemoveBuilding(int32_t(gone.buildingId));
    for (const auto& row : kept.Lists().travel) {
        // Only the known flag is cleared and the old minutes stay, so a reader has to test the
        // flag before it uses the time. Cell 0 shows that the rest of the row is left alone.
        EXPECT_EQ(+row[size_t(goneId)].known, 0);
        EXPECT_FLOAT_EQ(+row[size_t(goneId)].minutes, 42.0f);
        EXPECT_EQ(+row[0].known, 1);
    }
}

TEST_F(StationTest, TheYearRollShiftsTheHistoriesIntoTheTotals)
{
    Station& station = MakeStation("Halt2", 8.5f, 8.5f);
    // Each year gets a different value, so a shift by the wrong amount or in the wrong direction
    // shows.
    for (int32_t year = 0; year < kStationHistoryYears; ++year) {
        station.receivedHistory[year] = float(year + 1);
        station.serviceStopHistory[year] = year + 10;
    }
    station.lifetimeReceived = 100.0f;
    station.RollYear();
    // The current year at index 0 goes into the lifetime totals: 100 + 1 = 101 received and 0 + 10
    // = 10 stops. It also stays in the history, one place further on.
    EXPECT_FLOAT_EQ(+station.lifetimeReceived, 101.0f);
    EXPECT_EQ(+station.lifetimeServiceStops, 10);
    EXPECT_FLOAT_EQ(+station.GetReceivedHistory(0), 0.0f);
    // Entry n now holds what n - 1 held: (n - 1) + 1 = n received and (n - 1) + 10 = n + 9 stops.
    for (int32_t year = 1; year < kStationHistoryYears; ++year) {
        EXPECT_FLOAT_EQ(+station.GetReceivedHistory(year), float(year));
        EXPECT_EQ(+station.GetServiceVisitHistory(year), year + 9);
    }
    // An index past the last year answers 0 instead of reading beyond the array.
    EXPECT_FLOAT_EQ(+station.GetReceivedHistory(kStationHistoryYears), 0.0f);
}

TEST_F(StationTest, ExpectedTrainsMoveAndAreRecountedMonthly)
{
    Station& a = MakeStation("Halt2", 8.5f, 8.5f);
    Station& b = MakeStation("Halt2", 24.5f, 24.5f);
    a.expectedTrains = 2;
    gpdStationDB->MoveExpectedTrain(int32_t(a.id), int32_t(b.id));
    EXPECT_EQ(+a.expectedTrains, 1);
    EXPECT_EQ(+b.expectedTrains, 1);
    // Station 0 stands for none, so a train without an earlier target only adds to the new one.
    gpdStationDB->MoveExpectedTrain(0, int32_t(a.id));
    EXPECT_EQ(+a.expectedTrains, 2);
    // The monthly count starts afresh and does not correct the old numbers; with no train on its
    // way to either station, both come out as 0.
    gpdStationDB->MonthTick();
    EXPECT_EQ(+a.expectedTrains, 0);
    EXPECT_EQ(+b.expectedTrains, 0);
}

TEST_F(StationTest, TrainStationsAreCountedBySize)
{
    MakeStation("Halt2", 8.5f, 8.5f);
    Station& served = MakeStation("Halt2", 24.5f, 24.5f);
    MakeStation("Tower1", 16.5f, 16.5f);
    served.SetServed(true);
    // Two of the three stations count, as the Tower1 station is not of a train station's size.
    // With true, only those marked as served remain.
    EXPECT_EQ(gpdStationDB->CountTrainStations(false), 2);
    EXPECT_EQ(gpdStationDB->CountTrainStations(true), 1);
}

} // namespace
