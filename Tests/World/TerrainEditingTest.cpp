/*
 * Checks the editing brushes of the world map on heights, trees and territories. A test usually
 * lays level ground or a known pattern on the map behind the global pointer, applies a brush and
 * reads single vertices or cells back. Heights belong to vertices and reach one row and one column
 * further than trees and territories, which belong to cells.
 */
#include "Engine/Core/Random.h"
#include "Support/SessionFixture.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

namespace {

class TerrainEditingTest : public ::testing::Test {
protected:
    WorldMap& Map() { return *gptGameMap; }
    void Flat(float height)
    {
        // The bounds are inclusive, since a map of size n has n + 1 vertices along that side.
        for (int32_t y = 0; y <= Map().GetSizeY(); ++y)
            for (int32_t x = 0; x <= Map().GetSizeX(); ++x)
                Map().SetVertexHeight(x, y, height, 0);
    }
    float H(int32_t x, int32_t y) { return Map().GetVertexHeight(x, y); }

    SessionFixture session;
};

// The weight falls from 1 at the centre to 0 at the radius: at distance 1 of 2 an amount of 6 adds
// 3. Results are rounded down, so 10.4 stays 10 while 9.6 becomes 9.
TEST_F(TerrainEditingTest, RaisingKeepsWholeHeightsAndFallsOffWithTheGridDistance)
{
    struct Case {
        float amount;
        float centre, ring1;
    };
    const Case cases[] = {{0.4f, 10.0f, 10.0f}, {-0.4f, 9.0f, 9.0f}, {6.0f, 16.0f, 13.0f}, {-6.0f, 4.0f, 7.0f}};
    for (const Case& c : cases) {
        // Levelling the ground again keeps one case from building on the last.
        Flat(10.0f);
        Map().RaiseTerrain(8, 8, 2, c.amount, 0);
        EXPECT_EQ(H(8, 8), c.centre) << c.amount;
        EXPECT_EQ(H(9, 8), c.ring1) << c.amount;
        EXPECT_EQ(H(10, 10), 10.0f) << "weight 0 at the radius";
        EXPECT_EQ(H(11, 8), 10.0f);
    }
}

TEST_F(TerrainEditingTest, WithTheKeepFlagOnLevelWaterNoVertexGoesBelowItsHeight)
{
    Flat(10.0f);
    Map().SetCellLevelWater(8, 8);
    ASSERT_EQ(Map().IsWaterCell(8, 8), 1);
    // The last argument is the keep flag. Without it the centre would drop to 4.
    Map().RaiseTerrain(8, 8, 2, -6.0f, 1);
    for (int32_t y = 6; y <= 10; ++y)
        for (int32_t x = 6; x <= 10; ++x)
            EXPECT_EQ(H(x, y), 10.0f) << x << "," << y;
    // On land the floor is 0.
    Map().RaiseTerrain(20, 20, 1, -6.0f, 1);
    EXPECT_EQ(H(20, 20), 4.0f);
    // The previous call left 4, and 4 - 30 lies below 0.
    Map().RaiseTerrain(20, 20, 1, -30.0f, 1);
    EXPECT_EQ(H(20, 20), 0.0f) << "below the floor: the floor";
}

TEST_F(TerrainEditingTest, LevellingMovesHeightsHalfwayTowardsTheTarget)
{
    Flat(10.0f);
    Map().SetVertexHeight(5, 5, 30.0f, 0);
    // The fourth argument blends the target: 0 aims at height 0, 1 at the height of the centre
    // vertex.
    Map().LevelTerrain(5, 5, 0, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(H(5, 5), 15.0f) << "towards 0";
    Map().LevelTerrain(5, 5, 2, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(H(5, 5), 15.0f);
    // The target is the centre's 15, the weight at distance 1 of 2 is 0.5, and half of the way is
    // taken: 10 + 0.25 * 5 = 11.25.
    EXPECT_FLOAT_EQ(H(6, 5), 10.0f + 0.5f * 0.5f * 5.0f);
    Map().LevelTerrain(-1, 5, 2, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(H(0, 5), 10.0f) << "outside the terrain: nothing";
}

TEST_F(TerrainEditingTest, SmoothingNeverMovesTheOuterRingNorPinnedVertices)
{
    Flat(0.0f);
    for (int32_t y = 0; y <= Map().GetSizeY(); ++y)
        for (int32_t x = 0; x <= Map().GetSizeX(); ++x)
            Map().SetVertexHeight(x, y, float((x * 7 + y * 13) % 40), 0);
    // Marking the vertex as part of a building pins it. It lies well inside the brush, so only the
    // pin can hold it at its height.
    Map().SetBuildingVertex(4, 4, true);
    const float pinned = H(4, 4), corner = H(0, 0), edge = H(0, 3), spike = H(3, 3);
    Map().SmoothTerrain(3, 3, 6, 1.0f);
    EXPECT_EQ(H(4, 4), pinned);
    EXPECT_EQ(H(0, 0), corner);
    EXPECT_EQ(H(0, 3), edge);
    EXPECT_NE(H(3, 3), spike);
}

TEST_F(TerrainEditingTest, ScalingDoublesAndCapsButKeepsTheLastRowAndColumn)
{
    Flat(100.0f);
    Map().SetVertexHeight(3, 3, 2500.0f, 0);
    const int32_t w = Map().GetSizeX(), h = Map().GetSizeY();
    // An amount of 1 doubles the heights, so 2500 would reach 5000 and is capped at 4000.
    Map().ScaleHeights(1.0f, 0);
    EXPECT_EQ(H(0, 0), 200.0f);
    EXPECT_EQ(H(3, 3), 4000.0f);
    EXPECT_EQ(H(w - 1, h - 1), 200.0f);
    EXPECT_EQ(H(w, 0), 100.0f);
    EXPECT_EQ(H(0, h), 100.0f);
}

TEST_F(TerrainEditingTest, TreeBrushes)
{
    // Density 0 adds nothing and gives up after its attempts.
    SetSyncRandomSeed(5);
    Map().PaintTrees(10.0f, 10.0f, 3.0f, 0, 1, 4, 0.0f, 0);
    for (int32_t y = 5; y <= 15; ++y)
        for (int32_t x = 5; x <= 15; ++x)
            ASSERT_EQ(Map().GetTreeCount(x, y), 0);
    // A dense brush plants trees of the kind and stage; the removal takes them all.
    Map().PaintTrees(10.0f, 10.0f, 3.0f, 0, 3, 4, 9999.0f, 0);
    EXPECT_GT(Map().GetTreeCount(10, 10), 0);
    // Kind and stage share one value, with seven stages to a kind: 3 * 7 + 4 = 25.
    EXPECT_EQ(Map().GetTreeType(10, 10), 3 * 7 + 4);
    Map().ShiftTreeStages(10.0f, 10.0f, 0.0f, 3.0f);
    // Stage 4 + 3 would be 7, which in the combined value would already be stage 0 of the next
    // kind.
    EXPECT_EQ(Map().GetTreeStage(10, 10), 6) << "clamped at 6";
    Map().PaintTrees(10.0f, 10.0f, 3.0f, 1, 0, 0, 9999.0f, 0);
    EXPECT_EQ(Map().GetTreeCount(10, 10), 0);
    // Paddies are kept to four trees a cell.
    for (int32_t n = 0; n < 8; ++n)
        Map().PaintTrees(20.0f, 20.0f, 0.0f, 0, 23, 2, 9999.0f, 0);
    EXPECT_EQ(Map().GetTreeCount(20, 20), 4);
}

TEST_F(TerrainEditingTest, APointTerritoryBrushPaintsOneCellAndKeepsItsFlags)
{
    // The value is read before any painting, so the last check compares with the map's own state.
    const int32_t outside = Map().GetTerritoryBytes()[11 + 11 * Map().GetCellsX()] >> 3;
    Map().GetTerritoryBytes()[5 + 6 * Map().GetCellsX()] = 0x05;
    Map().PaintTerritory(5.7f, 6.2f, 0.0f, 9);
    int32_t painted = 0;
    for (int32_t i = 0; i < Map().GetCellsX() * Map().GetCellsY(); ++i)
        painted += (Map().GetTerritoryBytes()[i] >> WorldMap::kTerritoryShift) == 9;
    EXPECT_EQ(painted, 1);
    // The territory sits above three flag bits: 9 * 8 + 5 = 77. The position 5.7, 6.2 falls into
    // cell 5, 6.
    EXPECT_EQ(Map().GetTerritoryBytes()[5 + 6 * Map().GetCellsX()], (9 << 3) | 0x05);
    Map().PaintTerritory(15.0f, 15.0f, 2.0f, 4);
    // Cell 14, 14 lies within the radius of 2, while 11, 11 is four cells away along both axes.
    EXPECT_EQ(Map().GetTerritoryBytes()[14 + 14 * Map().GetCellsX()] >> 3, 4);
    EXPECT_EQ(Map().GetTerritoryBytes()[11 + 11 * Map().GetCellsX()] >> 3, outside);
}

} // namespace
