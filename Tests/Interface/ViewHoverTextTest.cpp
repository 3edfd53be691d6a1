// The 3D view's hover text over a running game's map: nothing outside the map, the height on the
// every-cell grid, and the territory under the pointer (the parent of a sub-territory) once the
// map has two territories with land.
#include "Support/SessionFixture.h"

#include "Interface/ViewHoverText.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewHoverTextTest, TheTextFollowsTheMapsDisplayAtThePoint)
{
    SessionFixture fixture({{515, "Height %1"}});
    WorldMap& map = *gptGameMap;
    ASSERT_NE(gpdTerritoryDB, nullptr);

    const int32_t west = gpdTerritoryDB->AddTerritory("Westmark");
    const int32_t east = gpdTerritoryDB->AddTerritory("Eastmark");
    const int32_t shore = gpdTerritoryDB->AddTerritory("Eastmark Shore");
    for (int32_t y = 0; y < map.GetCellsY(); ++y)
        for (int32_t x = 0; x < map.GetCellsX(); ++x)
            map.SetTerritoryIdAt(x, y, x < 16 ? west : east);
    gpdTerritoryDB->RecountCells();
    Territory* sub = gpdTerritoryDB->GetTerritory(shore);
    ASSERT_NE(sub, nullptr);
    sub->topLevel = 0;
    sub->parent = east;
    map.SetTerritoryIdAt(30, 5, shore);
    gpdTerritoryDB->RecountCells();
    ASSERT_GE(gpdTerritoryDB->CountFlagged(), 2);

    struct Case {
        float x, y;
        const char* text;
    };
    for (const Case& c : {Case{3.5f, 7.5f, "Westmark"}, Case{20.5f, 7.5f, "Eastmark"}, Case{30.5f, 5.5f, "Eastmark"},
                          Case{-0.5f, 4.0f, ""}, Case{4.0f, float(map.GetCellsY()), ""}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ComposeViewHoverText(map, c.x, c.y), c.text);
    }

    // The every-cell grid shows the height instead.
    map.SetGridDisplay(6);
    const std::string height = ComposeViewHoverText(map, 3.5f, 7.5f);
    EXPECT_EQ(height.rfind("Height ", 0), 0u) << height;
    EXPECT_GT(height.size(), 7u);
    EXPECT_EQ(ComposeViewHoverText(map, 40.0f, 7.5f), "");
}

} // namespace
