// The buildings of the sample map "Green Hills": read back with the game, each on levelled ground
// with its footprint, a farm among them with its fields planted, and a headless game year of
// production filling their histories.
#include "Economy/BuildingClass.h"
#include "Economy/BuildingDB.h"
#include "Economy/BuildingObject.h"
#include "Economy/BuildingTypeDB.h"
#include "Economy/Company.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "GreenHillsGame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using BuildingContentTest = GreenHillsGame;

// Checks the buildings of the loaded sample map through the global building, type and map objects.
// Both tests walk the building database by position, turning each position into an id and the id
// into a building. The first compares each footprint with the terrain below it, treating farms
// apart from the rest. The second moves the session on by a year and then reads the yearly
// histories of the industries.
TEST_F(BuildingContentTest, GreenHillsBuildingsStandOnLevelledGroundWithAFarmAmongThem)
{
    ASSERT_GE(gpdBuildingDB->Count(), 9);
    int32_t farms = 0;
    for (int32_t n = 0; n < gpdBuildingDB->Count(); ++n) {
        const int32_t id = gpdBuildingDB->IdAt(n, 0);
        const Building* building = gpdBuildingDB->GetBuilding(id);
        SCOPED_TRACE(building->typeName);
        // The assertions end the test at the first missing object or footprint, because the lines
        // below dereference both.
        ASSERT_NE(gpdBuildingDB->GetObject(id), nullptr);
        const BuildingFootprint* footprint = building->GetFootprint();
        ASSERT_NE(footprint, nullptr) << "the saved footprint was restored";
        EXPECT_TRUE(building->IsBuilt());
        EXPECT_GT(footprint->subCellCount, 0);
        // The building's own cells lie on ground of one height, marked as building ground.
        const float base = gptGameMap->GetVertexHeight(footprint->cellRect[0] + 1, footprint->cellRect[2] + 1);
        EXPECT_TRUE(gptGameMap->IsBuildingVertex(footprint->cellRect[0], footprint->cellRect[2]));
        // A negative pattern marks a building that is no farm. Farms are judged by their fields
        // and skip the level ground and position checks.
        if (footprint->farmPattern >= 0) {
            ++farms;
            int32_t fields = 0;
            // The rectangle holds the x range in entries 0 and 1 and the y range in 2 and 3, both
            // ends included. Only cells owned by this very footprint count as its fields.
            for (int32_t y = footprint->cellRect[2]; y <= footprint->cellRect[3]; ++y)
                for (int32_t x = footprint->cellRect[0]; x <= footprint->cellRect[1]; ++x)
                    if (gpdBuildingTypeDB->GetFarmOwner(x, y) == footprint) {
                        ++fields;
                        EXPECT_GT(gptGameMap->GetTreeCount(x, y), 0) << "a field is planted";
                    }
            EXPECT_GT(fields, 10);
            continue;
        }
        for (int32_t n2 = 0; n2 < footprint->subCellCount; ++n2) {
            // A sub-cell packs x into the low 16 bits and y into the 15 bits above, with the top
            // bit masked off. Four sub-cells make a cell along each axis: 0x00150012 holds x 18
            // and y 21, which is cell (4, 5).
            const int32_t cx = (footprint->subCells[n2] & 0xFFFF) >> 2, cy = ((footprint->subCells[n2] >> 16) & 0x7FFF) >> 2;
            EXPECT_NEAR(gptGameMap->GetVertexHeight(cx, cy), base, 0.01f);
        }
        float x = 0.0f, y = 0.0f, z = 0.0f;
        gpdBuildingDB->GetObject(id)->GetPosition(x, y, z);
        EXPECT_NEAR(y, gptGameMap->GetHeightAt(x, z), 0.5f) << "the building stands on the ground";
    }
    EXPECT_EQ(farms, 1);
}

TEST_F(BuildingContentTest, AHeadlessYearFillsTheBuildingsHistories)
{
    GameSession& session = fixture->Session();
    const int32_t year = int32_t(session.GetDate().year);
    for (int32_t day = 0; day < 336; ++day)
        session.AdvanceTime(1440, 0);
    // Must hold before the histories are read, since index 1 means the year before the current
    // one.
    ASSERT_EQ(int32_t(session.GetDate().year), year + 1);
    int32_t producing = 0;
    for (int32_t n = 0; n < gpdBuildingDB->Count(); ++n) {
        const Building* building = gpdBuildingDB->GetBuilding(gpdBuildingDB->IdAt(n, 0));
        const BuildingClass* type = building->GetBuildingClass();
        if (!type || !type->IsIndustry())
            continue;
        // The year just ended is one year back now.
        EXPECT_GT(building->GetUpkeepHistory(1), 0.0f) << building->typeName;
        // Upkeep is required of every industry, but output only of three, so an idle industry does
        // not fail the test.
        if (building->GetProducedHistory(1) > 0.0f)
            ++producing;
    }
    EXPECT_GE(producing, 3);
}

} // namespace
