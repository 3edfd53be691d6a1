// The towns of the sample map "Green Hills": read back with the game with their building lists,
// apart as the map means them, and a headless game year in which they place buildings and change
// their size.
#include "Economy/Building.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "GreenHillsGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// Checks the towns of the loaded sample map and their growth over a simulated year. RealCities
// picks the towns out of the city database, and TownBuildings follows each town's chain of
// buildings to collect their ids. The first test looks at the towns as loaded. The second takes
// sizes and building ids beforehand, advances the session day by day and compares.
class CityContentTest : public GreenHillsGame {
protected:
    static std::vector<City*> RealCities()
    {
        std::vector<City*> cities;
        // The database may give null for an id, and entries of another kind are not counted as
        // towns.
        for (int32_t n = 0; n < gpdCityDB->Count(); ++n)
            if (City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0)); city && city->kind == 0)
                cities.push_back(city);
        return cities;
    }
    // The ids of the buildings of the real cities' chains.
    static std::set<int32_t> TownBuildings()
    {
        std::set<int32_t> ids;
        // Buildings are linked by id, not by pointer. The walk ends when the database has no
        // building for the next id.
        for (const City* city : RealCities())
            for (const Building* b = city->GetFirstBuilding(); b; b = gpdBuildingDB->GetBuilding(b->nextInCity))
                ids.insert(b->ownId);
        return ids;
    }
};

TEST_F(CityContentTest, GreenHillsHasTwoTownsApartWithListsToGrow)
{
    const std::vector<City*> towns = RealCities();
    ASSERT_EQ(towns.size(), 2u);
    const float dx = towns[0]->GetTileX() - towns[1]->GetTileX(), dy = towns[0]->GetTileY() - towns[1]->GetTileY();
    // Straight-line distance in tiles: 30 across and 40 down give 50, inside the allowed 25 to 60.
    const float apart = std::sqrt(dx * dx + dy * dy);
    EXPECT_GE(apart, 25.0f);
    EXPECT_LE(apart, 60.0f);
    for (const City* town : towns) {
        SCOPED_TRACE(town->name);
        EXPECT_GT(town->GetBuildingListCount(), 3);
        EXPECT_GT(town->GetBuildingWeight("House"), 0.0f);
        EXPECT_GT(int32_t{town->zoneCount}, 0);
        // The town's position is cut to whole numbers to find its cell, and the map must name this
        // same town as that cell's city.
        EXPECT_EQ(gptGameMap->GetCityAtCell(int32_t(town->GetTileX()), int32_t(town->GetTileY())), int32_t{town->id});
        ASSERT_NE(gpdCityDB->GetMarker(town->id), nullptr);
    }
}

TEST_F(CityContentTest, AHeadlessYearGrowsTheTownsAndChangesTheirSizes)
{
    GameSession& session = fixture->Session();
    const int32_t year = int32_t(session.GetDate().year);
    std::vector<float> sizes;
    for (const City* town : RealCities())
        sizes.push_back(float{town->size});
    std::set<int32_t> seen = TownBuildings();
    const size_t atStart = seen.size();
    int32_t placed = 0;
    for (int32_t day = 0; day < 336; ++day) {
        session.AdvanceTime(1440, 0);
        const std::set<int32_t> now = TownBuildings();
        // Counts the ids that were not there the day before. Comparing daily also catches a
        // building that is placed and gone again before the year ends.
        for (const int32_t id : now)
            placed += seen.count(id) ? 0 : 1;
        seen = now;
    }
    ASSERT_EQ(int32_t(session.GetDate().year), year + 1);
    EXPECT_GT(placed, 0) << "the towns grew from " << atStart << " buildings";
    // The count above ignores removals, so this asks separately for a net gain.
    EXPECT_GT(TownBuildings().size(), atStart);
    const std::vector<City*> towns = RealCities();
    bool sizeChanged = false;
    // Pairs each town with its earlier size by position, which relies on RealCities returning the
    // same order both times. One changed town is enough.
    for (size_t n = 0; n < towns.size(); ++n)
        sizeChanged = sizeChanged || towns[n]->size != sizes[n];
    EXPECT_TRUE(sizeChanged) << "the year end changed the towns' sizes";
}

} // namespace
