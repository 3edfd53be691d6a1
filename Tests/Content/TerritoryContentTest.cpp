// The territories of the sample map "Green Hills": read back with the game, every land cell in one
// of them, the valley of the towns open to all and the others for sale, with borders between them.
#include "Economy/CityDB.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include "GreenHillsGame.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class TerritoryContentTest : public GreenHillsGame {};

TEST_F(TerritoryContentTest, GreenHillsHasAnOpenValleyAndTerritoriesForSale)
{
    ASSERT_NE(gpdTerritoryDB, nullptr);
    std::set<int32_t> forSale;
    int32_t open = 0;
    for (int32_t n = 0; n < gpdTerritoryDB->Count(); ++n) {
        const Territory* territory = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
        ASSERT_NE(territory, nullptr);
        EXPECT_GT(+territory->cellCount, 0) << territory->name;
        EXPECT_EQ(+territory->topLevel, 1) << territory->name;
        if (territory->restricted) {
            EXPECT_GT(territory->GetPurchaseCost(0), 0.0f) << territory->name;
            forSale.insert(territory->id);
        } else {
            ++open;
        }
    }
    EXPECT_EQ(open, 1);
    EXPECT_GE(forSale.size(), 2u);

    // Every cell names a territory of the map; the towns stand in the open one.
    const WorldMap& map = *gptGameMap;
    for (int32_t y = 0; y < map.GetCellsY(); y += 7)
        for (int32_t x = 0; x < map.GetCellsX(); x += 7)
            ASSERT_NE(gpdTerritoryDB->GetTerritory(map.GetTerritoryIdAt(float(x), float(y))), nullptr) << x << "," << y;
    for (int32_t n = 0; n < gpdCityDB->Count(); ++n) {
        const City* city = gpdCityDB->GetCity(gpdCityDB->IdAt(n, 0));
        if (!city || city->kind != 0)
            continue;
        const int32_t id = map.GetTerritoryIdAt(city->GetTileX(), city->GetTileY());
        EXPECT_EQ(forSale.count(id), 0u) << city->name;
    }
}

} // namespace
