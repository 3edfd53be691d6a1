/*
 * Drives the world map through river editing, flow filling, tidying and the detail, region and
 * ambient brushes, then checks the vertex, detail and cluster records they leave. The river tests
 * place cells first and fill or tidy afterwards, since both work on cells already marked, and then
 * read directions, flags and fill bounds. The brush tests paint layers or clusters and read
 * densities, raw bytes or ids back. The shared fixture gives every test a session of its own, and
 * its helpers reach the map through the global pointer while that session lives.
 */
#include "Engine/Scene/GroundVertexInfo.h"
#include "Support/SessionFixture.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Both flags are bits of bytes[1] in a vertex record, so the tests mask with the two together to
// see that one is set and the other clear.
constexpr uint8_t kStartFlag = 0x08;
constexpr uint8_t kEndFlag = 0x04;

class TerrainRiversTest : public ::testing::Test {
protected:
    WorldMap& Map() { return *gptGameMap; }
    GroundVertexInfo& Record(int32_t x, int32_t y) { return *Map().GetVertexInfo(x, y); }
    // The codes expected below go round in eighths with y growing southwards: 0 is south, 1
    // south-east, 2 east, 4 north, 5 north-west, 6 west and 7 south-west.
    int32_t Flow(int32_t x, int32_t y) { return Record(x, y).GetFlowDirection(); }
    void River(const std::vector<std::pair<int32_t, int32_t>>& cells)
    {
        for (auto [x, y] : cells)
            Map().AddRiverCell(x, y);
    }
    // No detail anywhere.
    void ClearDetail()
    {
        // A detail byte runs against its density: 0 is full and 255 is none. Filling with zeros
        // would therefore cover the map with detail instead of clearing it.
        const int32_t vertices = Map().GetVertexCount();
        for (int32_t layer = 0; layer < 4; ++layer)
            std::fill(Map().GetDetailMap(layer), Map().GetDetailMap(layer) + vertices, uint8_t(255));
    }
    // The cells on the edge of the square x0..x1 by y0..y1.
    std::vector<std::pair<int32_t, int32_t>> Ring(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // Both corners belong to the ring, and cells come out row by row. Ring(5, 5, 9, 9) gives
        // 25 - 9 = 16 cells.
        std::vector<std::pair<int32_t, int32_t>> cells;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                if (x == x0 || x == x1 || y == y0 || y == y1)
                    cells.emplace_back(x, y);
        return cells;
    }

    SessionFixture session;
};

TEST_F(TerrainRiversTest, ARiverCellKeepsTheWaterItLiesInAndWetsTheGroundAround)
{
    struct Case {
        // A null pointer stands for the dry case; the loop tests it, because calling through a
        // null member pointer is undefined.
        void (WorldMap::*water)(int32_t, int32_t);
        uint8_t with, without;
    };
    const Case cases[] = {{nullptr, GroundVertexInfo::kRiver, GroundVertexInfo::kLand},
                          {&WorldMap::SetCellWater, GroundVertexInfo::kWaterWithRiver, GroundVertexInfo::kWater},
                          {&WorldMap::SetCellLevelWater, GroundVertexInfo::kLevelWaterWithRiver,
                           GroundVertexInfo::kLevelWater}};
    // All cases reuse cell (10, 10), so each pass has to end by clearing the water, or the next
    // case would start from the wrong code.
    for (const Case& c : cases) {
        if (c.water)
            (Map().*c.water)(10, 10);
        Map().AddRiverCell(10, 10);
        EXPECT_EQ(Record(10, 10).GetWaterCode(), c.with);
        EXPECT_EQ(Map().GetFlowX(10, 10), 1);
        EXPECT_EQ(Map().GetFlowZ(10, 10), 1);
        EXPECT_EQ(Map().GetVertexWetBit(11, 11), 1) << "a diagonal neighbour is wet";
        // Wetness reaches one vertex from the river cell, and this one is two away.
        EXPECT_EQ(Map().GetVertexWetBit(12, 10), 0);
        Map().RemoveRiverCell(10, 10);
        EXPECT_EQ(Record(10, 10).GetWaterCode(), c.without);
        EXPECT_EQ(Map().GetFlowX(10, 10), 0);
        EXPECT_EQ(Map().GetVertexWetBit(11, 11), 0);
        Map().ClearCellWater(10, 10);
    }
}

TEST_F(TerrainRiversTest, AStraightRiverFlowsAwayFromItsStartToItsEnd)
{
    River({{5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}});
    Map().FillRiverFlow(5, 10);
    // The start cell has no cell before it, yet it takes the direction of the run as well.
    for (int32_t x = 5; x <= 9; ++x)
        EXPECT_EQ(Flow(x, 10), 2) << x;
    EXPECT_EQ(Record(5, 10).bytes[1] & (kStartFlag | kEndFlag), kStartFlag);
    EXPECT_EQ(Record(9, 10).bytes[1] & (kStartFlag | kEndFlag), kEndFlag);
    EXPECT_EQ(Record(7, 10).bytes[1] & (kStartFlag | kEndFlag), 0);
    // The bounds include their last cells, so a river in a single row gives y0 equal to y1.
    int32_t x0, y0, x1, y1;
    Map().GetRiverFillBounds(x0, y0, x1, y1);
    EXPECT_EQ(x0, 5);
    EXPECT_EQ(x1, 9);
    EXPECT_EQ(y0, 10);
    EXPECT_EQ(y1, 10);
}

TEST_F(TerrainRiversTest, TheFillWalksARingDepthFirstInDirectionOrder)
{
    // From the top-left corner the walk runs east first and all the way round; a cell a walk
    // has already claimed is not entered again from the other side.
    River(Ring(5, 5, 9, 9));
    Map().FillRiverFlow(5, 5);
    struct Expect {
        int32_t x, y, flow;
    };
    // The walk cuts the corners: code 1 at (9, 6) is a diagonal step from (8, 5), code 7 at (8, 9)
    // one from (9, 8), and code 5 at (5, 8) one from (6, 9). The start and the corner (9, 5) are
    // not checked.
    const Expect cells[] = {
        {7, 5, 2}, {8, 5, 2}, // east along the top
        {9, 6, 1}, {9, 7, 0}, {9, 8, 0}, // south down the right side
        {8, 9, 7}, {7, 9, 6}, {6, 9, 6}, {5, 9, 6}, // west along the bottom
        {5, 8, 5}, {5, 7, 4}, // north up the left side
    };
    for (const Expect& e : cells)
        EXPECT_EQ(Flow(e.x, e.y), e.flow) << e.x << "," << e.y;
    int32_t x0, y0, x1, y1;
    Map().GetRiverFillBounds(x0, y0, x1, y1);
    EXPECT_EQ(x0, 5);
    EXPECT_EQ(y0, 5);
    EXPECT_EQ(x1, 9);
    EXPECT_EQ(y1, 9);
}

TEST(TerrainRiverFillTest, ASteepShoreCellIsNotFilledFromAFork)
{
    // (8, 10) is a fork of four branches; (9, 10) beyond it has a steep shore.
    for (const bool steep : {false, true}) {
        // A new session for each pass keeps the river cells, flow and shore bit of the first pass
        // out of the second.
        SessionFixture fresh;
        WorldMap& map = *gptGameMap;
        for (auto [x, y] : {std::pair{5, 10}, {6, 10}, {7, 10}, {8, 10}, {9, 10}, {8, 9}, {8, 11}})
            map.AddRiverCell(x, y);
        // The bit is added to a cell that is already river, so the steep shore is the only
        // difference between the passes.
        if (steep)
            map.GetVertexInfo(9, 10)->bytes[2] |= 0x20;
        map.FillRiverFlow(5, 10);
        int32_t x0, y0, x1, y1;
        map.GetRiverFillBounds(x0, y0, x1, y1);
        // An unfilled cell keeps direction 0, which is also the code for south, so the bounds are
        // what prove that the walk stopped at the fork.
        EXPECT_EQ(x1, steep ? 8 : 9) << steep;
        // Without the steep shore the walk reaches it first from the branch (8, 9), south-east.
        EXPECT_EQ(map.GetVertexInfo(9, 10)->GetFlowDirection(), steep ? 0 : 1) << steep;
    }
}

TEST_F(TerrainRiversTest, AFillOverTheWholeMapStaysOnTheGridAndStartsOnlyOnRivers)
{
    const int32_t cellsX = Map().GetCellsX(), cellsY = Map().GetCellsY();
    // A serpentine river over every other row, joined at alternate ends: one long walk.
    const int32_t lastRow = (cellsY - 1) & ~1;
    for (int32_t y = 0; y <= lastRow; y += 2)
        for (int32_t x = 0; x < cellsX; ++x)
            Map().AddRiverCell(x, y);
    // The joining cells alternate: row 1 gives 1 / 2 = 0, which is even, so it joins at the right
    // edge; row 3 gives 1 and joins at x = 0. Joined at one side only, the rows would not form a
    // single serpentine.
    for (int32_t y = 1; y < lastRow; y += 2)
        Map().AddRiverCell((y / 2) % 2 == 0 ? cellsX - 1 : 0, y);
    // A start off the map and a start on land come before the real one at (0, 0), whose result is
    // checked below.
    Map().FillRiverFlow(-1, 0);
    Map().FillRiverFlow(0, 1) /* land: nothing */;
    Map().FillRiverFlow(0, 0);
    int32_t x0, y0, x1, y1;
    Map().GetRiverFillBounds(x0, y0, x1, y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(x1, cellsX - 1);
    EXPECT_EQ(y1, lastRow);
    EXPECT_EQ(Flow(5, 2), 6) << "the second row runs back west";
    EXPECT_EQ(Flow(5, 0), 2);
}

TEST_F(TerrainRiversTest, TidyingCutsCornersSoRiversStayOneCellWide)
{
    // In this block (10, 10) goes first. After that (11, 11) still has a river cell to the north
    // and one to the west, so it is a corner too and goes as well, leaving (11, 10) and (10, 11)
    // touching diagonally.
    River({{10, 10}, {11, 10}, {10, 11}, {11, 11}});
    EXPECT_EQ(Map().TidyRivers(8, 8, 13, 13), 0);
    // Row by row: the first cell is a corner; the one diagonal pair is left.
    EXPECT_FALSE(Map().IsRiverVertex(10, 10));
    EXPECT_TRUE(Map().IsRiverVertex(11, 10));
    EXPECT_TRUE(Map().IsRiverVertex(10, 11));
    EXPECT_FALSE(Map().IsRiverVertex(11, 11));
    // A lone river end gets an end (or start) flag.
    River({{20, 20}, {21, 20}});
    // The result of tidying counts flow fills, not removed cells, so it is 0 above although two
    // cells went.
    Map().TidyRivers(19, 19, 22, 22);
    EXPECT_NE(Record(20, 20).bytes[1] & (kStartFlag | kEndFlag), 0);
    EXPECT_EQ(Map().TidyRivers(40, 40, 50, 50), 0) << "an empty rectangle";
}

TEST_F(TerrainRiversTest, TidyingFillsFromTheEditorsStartCellOnce)
{
    River({{5, 10}, {6, 10}, {7, 10}});
    // The start cell is taken from the host while the map editor is open. Tidying uses it once and
    // sets riverStartX to -1, so the second call has nothing to fill.
    session.Host().mapEditorOpen = true;
    session.Host().riverStartX = 5;
    session.Host().riverStartY = 10;
    EXPECT_EQ(Map().TidyRivers(0, 0, 31, 31), 1);
    EXPECT_EQ(Flow(6, 10), 2);
    EXPECT_EQ(session.Host().riverStartX, -1);
    EXPECT_EQ(Map().TidyRivers(0, 0, 31, 31), 0) << "the start cell was reset";
    session.Host().mapEditorOpen = false;
}

TEST(DetailBytesTest, BytesAndDensitiesConvertBothWays)
{
    struct Case {
        uint8_t byte;
        float density;
    };
    // Density falls in a line from byte 0 to byte 165: 33 gives 1 - 33 / 165 = 0.8. Bytes from
    // there up to 255 mean none.
    for (const Case c : {Case{0, 1.0f}, Case{165, 0.0f}, Case{255, 0.0f}, Case{33, 0.8f}})
        EXPECT_NEAR(DetailByteToDensity(c.byte), c.density, 1e-6f) << int(c.byte);
    struct Back {
        float density;
        uint8_t byte;
    };
    // Densities outside 0 to 1 are clamped, and zero is written as 255, not 165. Half gives 82.5
    // and is stored as 82, which reads back as about 0.503; hence the 0.01 tolerances in the paint
    // tests.
    for (const Back b : {Back{0.0f, 255}, Back{-1.0f, 255}, Back{1.0f, 0}, Back{2.0f, 0}, Back{0.5f, 82}})
        EXPECT_EQ(DensityToDetailByte(b.density), b.byte) << b.density;
}

TEST_F(TerrainRiversTest, DetailPaintBlendsScalesAndErasesOffTheOuterRing)
{
    ClearDetail();
    const float values[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    const float weights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The arguments are the vertex, the strength, the mode, and a value and a weight for each
    // layer. Mode 0 blends towards the values, 1 scatters, 2 scales up and 3 erases.
    Map().PaintDetailMaps(0, 5, 1.0f, 0, values, weights);
    EXPECT_EQ(Map().GetDetailDensity(0, 5, 0), 0.0f) << "the outer ring is never painted";
    Map().PaintDetailMaps(5, 5, 1.0f, 0, values, weights);
    EXPECT_NEAR(Map().GetDetailDensity(5, 5, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(Map().GetDetailDensity(5, 5, 1), 0.5f, 0.01f);
    EXPECT_EQ(Map().GetDetailDensity(5, 5, 2), 0.0f);
    Map().PaintDetailMaps(5, 5, 0.5f, 3, values, weights);
    EXPECT_NEAR(Map().GetDetailDensity(5, 5, 0), 0.5f, 0.01f) << "erased by half";
    // This relies on the half density left by the erase before it; the result snaps to exactly 1.
    Map().PaintDetailMaps(5, 5, 1.0f, 2, values, weights);
    EXPECT_EQ(Map().GetDetailDensity(5, 5, 0), 1.0f) << "scaled past 0.95";
    Map().PaintDetailMaps(5, 5, 1.0f, 3, values, weights);
    EXPECT_EQ(Map().GetDetailDensity(5, 5, 1), 0.0f) << "erased to nothing";
}

TEST_F(TerrainRiversTest, ADetailStrokePaintsAVertexOnceForTheSameWeight)
{
    ClearDetail();
    const float values[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const float weights[4] = {};
    // The mask has one byte per cell and remembers what a stroke has already painted. The caller
    // owns it and must zero it before a new stroke.
    std::vector<uint8_t> mask(size_t(Map().GetCellsX()) * size_t(Map().GetCellsY()), 0);
    Map().PaintDetailBrush(10.0f, 10.0f, 3.0f, 0.5f, 0, 0, values, weights, mask.data());
    const float once = Map().GetDetailDensity(10, 10, 0);
    EXPECT_NEAR(once, 0.5f, 0.01f);
    // Vertex 14 is four away from the centre, and the radius is three.
    EXPECT_EQ(Map().GetDetailDensity(14, 10, 0), 0.0f) << "outside the radius";
    Map().PaintDetailBrush(10.0f, 10.0f, 3.0f, 0.5f, 0, 0, values, weights, mask.data());
    EXPECT_EQ(Map().GetDetailDensity(10, 10, 0), once) << "the same stroke";
    std::fill(mask.begin(), mask.end(), 0);
    Map().PaintDetailBrush(10.0f, 10.0f, 3.0f, 0.5f, 0, 0, values, weights, mask.data());
    EXPECT_GT(Map().GetDetailDensity(10, 10, 0), once) << "a new stroke";
}

TEST_F(TerrainRiversTest, ScatteredDetailChoosesOneLayerAndTheSameOneForThePlace)
{
    ClearDetail();
    const float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The weights add up to 1 over the first three layers, so the fourth has no share in the
    // choice.
    const float weights[4] = {0.3f, 0.3f, 0.4f, 0.0f};
    Map().PaintDetailMaps(7, 9, 1.0f, 1, values, weights);
    int32_t painted = 0;
    for (int32_t layer = 0; layer < 3; ++layer)
        painted += Map().GetDetailDensity(7, 9, layer) > 0.99f ? 1 : 0;
    EXPECT_EQ(painted, 1) << "one of the three layers is chosen";
    uint8_t first[3];
    for (int32_t layer = 0; layer < 3; ++layer)
        first[layer] = Map().GetDetailMap(layer)[7 + 9 * (Map().GetSizeX() + 1)];
    // Painting the same vertex again from a cleared map must give the same bytes, so the choice
    // may depend on the place but not on a running random state. The index is row by row, with one
    // more vertex than GetSizeX() in a row.
    ClearDetail();
    Map().PaintDetailMaps(7, 9, 1.0f, 1, values, weights);
    for (int32_t layer = 0; layer < 3; ++layer)
        EXPECT_EQ(Map().GetDetailMap(layer)[7 + 9 * (Map().GetSizeX() + 1)], first[layer]) << layer;
}

TEST_F(TerrainRiversTest, RegionAndAmbientBrushesPaintClusters)
{
    // A radius of zero still paints the cluster under the point and its eight neighbours, here 3
    // to 5 both ways. The 9 passed in is the id; the 9 counted below is the number of clusters.
    Map().PaintRegionZones(17.0f, 17.0f, 0.0f, 9);
    int32_t painted = 0;
    for (int32_t y = 0; y < Map().GetClustersY(); ++y)
        for (int32_t x = 0; x < Map().GetClustersX(); ++x)
            painted += Map().GetCluster(x, y)->regionCity == 9 ? 1 : 0;
    EXPECT_EQ(painted, 9) << "the 3 x 3 clusters around the point";
    EXPECT_EQ(Map().GetCluster(3, 3)->regionCity, 9);
    EXPECT_EQ(Map().GetCluster(5, 5)->regionCity, 9);
    EXPECT_EQ(Map().GetCluster(6, 6)->regionCity, 1);
    Map().PaintAmbientZones(2.0f, 2.0f, 4.0f, 3);
    EXPECT_EQ(Map().GetCluster(0, 0)->soundKind, 3);
    EXPECT_EQ(Map().GetCluster(3, 3)->soundKind, 0);
}

} // namespace
