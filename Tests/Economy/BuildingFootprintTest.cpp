// Footprints: the land a building takes and gives back (heights, trees, occupancy, marks), shared
// cells handed over in either order of removal, farm fields, smoothing and re-seating.
#include "BuildingTestWorld.h"

#include <cmath>

namespace {

// The tests here share one pattern: record heights and tree counts as flat lists, place a
// building, remove it, then compare the whole map with the record. The helpers read through Map(),
// so a record is only useful if it is taken before the building goes up.
class BuildingFootprintTest : public BuildingTestWorld {
protected:
    // Trees on every cell of a block, of one type.
    void PlantTrees(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                Map().AddTrees(x, y, 5, 3);
    }
    // Row by row with x running fastest, so cell (x, y) is entry y * GetCellsX() + x. Two lists
    // compare cell for cell as long as the map keeps its size.
    std::vector<int32_t> TreeCounts()
    {
        std::vector<int32_t> counts;
        for (int32_t y = 0; y < Map().GetCellsY(); ++y)
            for (int32_t x = 0; x < Map().GetCellsX(); ++x)
                counts.push_back(Map().GetTreeCount(x, y));
        return counts;
    }
    // Vertices outnumber cells by one in each direction, hence the <= in both loops: the far edge
    // counts too.
    int32_t CountMarkedVertices()
    {
        int32_t count = 0;
        for (int32_t y = 0; y <= Map().GetCellsY(); ++y)
            for (int32_t x = 0; x <= Map().GetCellsX(); ++x)
                count += Map().IsBuildingVertex(x, y) ? 1 : 0;
        return count;
    }
};

TEST_F(BuildingFootprintTest, ABuildingLevelsItsGroundAndItsRemovalGivesItBack)
{
    // The ground must be uneven here. On flat land the levelling would change nothing and the
    // comparison of heights after the removal would prove nothing.
    Slope();
    PlantTrees(8, 8, 12, 12);
    const std::vector<float> heights = Heights();
    const std::vector<int32_t> trees = TreeCounts();
    const int32_t id = Place("Mine2", 10.0f, 10.0f);
    ASSERT_NE(id, 0);
    const BuildingFootprint& footprint = *B(id).GetFootprint();
    // Any corner would do as the reference, since the loop expects each vertex of the rectangle,
    // last row and column included, to have this one height.
    const float level = Map().GetVertexHeight(footprint.cellRect[0], footprint.cellRect[2]);
    for (int32_t y = footprint.cellRect[2]; y <= footprint.cellRect[3]; ++y)
        for (int32_t x = footprint.cellRect[0]; x <= footprint.cellRect[1]; ++x) {
            EXPECT_FLOAT_EQ(Map().GetVertexHeight(x, y), level) << x << ", " << y;
            EXPECT_TRUE(Map().IsBuildingVertex(x, y));
        }
    EXPECT_EQ(Map().GetTreeCount(9, 9), 0) << "no tree under the building";
    // A Mine2 covers 8 x 9 sub-cells, four to a cell side, which makes 72 marks on the body layer.
    EXPECT_EQ(CountBlocked(WorldMap::kLayerA), 72);
    EXPECT_TRUE(Map().CellHasBuildingParts(9, 9));

    gpdBuildingDB->RemoveBuilding(id);
    // The lists are compared exactly, not within a tolerance, so the removal has to bring back the
    // very heights that were there before.
    EXPECT_EQ(Heights(), heights);
    EXPECT_EQ(TreeCounts(), trees);
    EXPECT_EQ(CountBlocked(WorldMap::kLayersAandB), 0);
    EXPECT_EQ(CountMarkedVertices(), 0);
    EXPECT_FALSE(Map().CellHasBuildingParts(9, 9));
    EXPECT_EQ(gpdBuildingTypeDB->GetFootprintCount(), 0);
}

// Two buildings whose rectangles share a column of cells: whichever goes first, the land comes
// back as it was before either once both are gone.
TEST_F(BuildingFootprintTest, SharedCellsGiveTheLandBackInEitherOrder)
{
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "the older goes first" : "the newer goes first");
        Slope();
        PlantTrees(6, 6, 16, 14);
        const std::vector<float> heights = Heights();
        const std::vector<int32_t> trees = TreeCounts();
        const int32_t older = Place("Mine2", 10.0f, 10.0f);
        const int32_t newer = Place("Mine2", 12.0f, 10.0f);
        ASSERT_NE(older, 0);
        ASSERT_NE(newer, 0);
        const BuildingFootprint* a = B(older).GetFootprint();
        const BuildingFootprint* b = B(newer).GetFootprint();
        // The bodies only touch: at x = 10 a Mine2 covers sub-cell columns 36 to 43, at x = 12
        // columns 44 to 51. Their cell rectangles still meet, so the second can be placed while
        // both claim the same ground.
        ASSERT_LE(b->cellRect[0], a->cellRect[1]) << "the rectangles share cells";
        EXPECT_EQ(gpdBuildingTypeDB->GetCellFootprints(a->cellRect[1], a->cellRect[2])->size(), 2u);

        gpdBuildingDB->RemoveBuilding(olderFirst ? older : newer);
        // Guards against a removal that restores the old slope under a building still standing.
        EXPECT_NE(Heights(), heights) << "the other building keeps its ground";
        gpdBuildingDB->RemoveBuilding(olderFirst ? newer : older);
        EXPECT_EQ(Heights(), heights);
        EXPECT_EQ(TreeCounts(), trees);
        EXPECT_EQ(CountBlocked(WorldMap::kLayersAandB), 0);
        EXPECT_EQ(CountMarkedVertices(), 0);
        // The square takes in all the planted cells, so the trees are cleared before the second
        // pass plants again. A cell without footprints must give a null list, not an empty one.
        for (int32_t y = 6; y <= 16; ++y)
            for (int32_t x = 6; x <= 16; ++x) {
                Map().RemoveTrees(x, y, 6);
                EXPECT_EQ(gpdBuildingTypeDB->GetCellFootprints(x, y), nullptr);
            }
    }
}

TEST_F(BuildingFootprintTest, AYardsPartsGoBackButTrackAndOtherYardsKeepTheirMarks)
{
    const int32_t first = Place("Yard2", 10.0f, 10.0f);
    ASSERT_NE(first, 0);
    const int32_t yard = CountBlocked(WorldMap::kLayerB);
    EXPECT_GT(yard, 0);
    // A second yard over the same ground: its yard sub-cells overlap the first's.
    const int32_t second = gpdBuildingDB->CreateBuilding(TypeId("Yard2"), 10.0f, 10.5f, 0.0f, 0, 1);
    // The second yard lies half a cell further along y, two sub-cells, so most of its ground is
    // shared. It is made with CreateBuilding directly, without a placement check beforehand.
    ASSERT_NE(second, 0);
    gpdBuildingDB->RemoveBuilding(first);
    EXPECT_GT(CountBlocked(WorldMap::kLayerB), 0) << "the second yard keeps its marks";
    gpdBuildingDB->RemoveBuilding(second);
    EXPECT_EQ(CountBlocked(WorldMap::kLayersAandB), 0);
}

TEST_F(BuildingFootprintTest, AFarmPlantsItsFieldsAndTakesThemBack)
{
    const std::vector<float> heights = Heights();
    const int32_t id = Place("Farm2", 16.0f, 16.0f);
    ASSERT_NE(id, 0);
    const BuildingFootprint* farm = B(id).GetFootprint();
    // The pattern number is passed to IsFarmPatternField below, so a farm without one must stop
    // the test here.
    ASSERT_GE(farm->farmPattern, 0);
    int32_t fields = 0;
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t col = 0; col < 8; ++col) {
            const int32_t x = farm->cellRect[0] + col, y = farm->cellRect[2] + row;
            // A pattern cell becomes a field only if its first sub-cell is free; cell 14, for
            // example, is looked up at sub-cell 56. Fields leave that sub-cell unmarked, so the
            // test still works after planting.
            const bool field = BuildingTypeDB::IsFarmPatternField(farm->farmPattern, col, row) &&
                               !Map().IsSubCellBlocked(4 * x, 4 * y, WorldMap::kLayersAandB);
            // Compares both ways: each field belongs to this farm, and a cell that is no field
            // must not.
            EXPECT_EQ(gpdBuildingTypeDB->GetFarmOwner(x, y) == farm, field) << x << ", " << y;
            if (field) {
                ++fields;
                EXPECT_EQ(Map().GetTreeCount(x, y), 6);
            }
        }
    // Keeps the loop from passing with hardly a field found.
    EXPECT_GT(fields, 10);
    // Another farm's fields keep other buildings of a city away.
    gpdBuildingTypeDB->automaticPlacement = 1;
    std::string text;
    EXPECT_FALSE(Check("House1", float(farm->cellRect[0]) + 0.5f, float(farm->cellRect[2]) + 0.5f, &text));
    // The flag lives in the shared type database and changes later checks, so it is put back at
    // once.
    gpdBuildingTypeDB->automaticPlacement = 0;

    gpdBuildingDB->RemoveBuilding(id);
    EXPECT_EQ(Heights(), heights);
    for (int32_t y = 0; y < Map().GetCellsY(); ++y)
        for (int32_t x = 0; x < Map().GetCellsX(); ++x) {
            EXPECT_EQ(gpdBuildingTypeDB->GetFarmOwner(x, y), nullptr);
            EXPECT_EQ(Map().GetTreeCount(x, y), 0);
        }
}

// One farm check. The pattern is compared only when the farm is placed, so its value does not
// matter in the refused case.
struct PatternCase {
    const char* what;
    int32_t preset;     // -1 none
    bool blockAll;      // every pattern's fields blocked by water
    bool placed;
    int32_t pattern;    // the pattern used, -1 any
};

TEST_F(BuildingFootprintTest, APresetPatternIsUsedEvenWhenNothingFits)
{
    const PatternCase cases[] = {
        {"a preset that fits", 4, false, true, 4},
        {"a preset when nothing fits", 4, true, true, 4},
        {"no preset when nothing fits", -1, true, false, -1},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Blocks the first sub-cell of each cell from 10 to 21 except the 3 x 3 around (16, 16).
        // The farm's own ground stays free, so a refusal can only come from the fields.
        if (c.blockAll)
            for (int32_t y = 10; y <= 21; ++y)
                for (int32_t x = 10; x <= 21; ++x)
                    if (std::abs(x - 16) > 1 || std::abs(y - 16) > 1)
                        Map().SetSubCellBlocked(4 * x, 4 * y, 1, WorldMap::kLayerB, 0);
        // Must come before the check, which uses the preset up whether or not the farm fits.
        gpdBuildingTypeDB->SetNextFarmPattern(c.preset);
        std::string text;
        EXPECT_EQ(Check("Farm2", 16.0f, 16.0f, &text), c.placed) << text;
        if (!c.placed)
            EXPECT_EQ(text, "No fields");
        else
            EXPECT_EQ(gpdBuildingTypeDB->GetCurrentFootprint().farmPattern, c.pattern);
        EXPECT_EQ(gpdBuildingTypeDB->nextFarmPattern, -1) << "the preset is used up";
        for (int32_t y = 0; y < Map().GetSubCellsY(); ++y)
            for (int32_t x = 0; x < Map().GetSubCellsX(); ++x)
                Map().SetSubCellBlocked(x, y, 0, WorldMap::kLayersAandB, 0);
    }
}

TEST_F(BuildingFootprintTest, APatternReachingPastTheMapsEdgeNeverFits)
{
    // The 8 x 8 square from min - 3 reaches past cell size - 2 near the far edge.
    const float last = float(Map().GetCellsX()) - 4.0f;
    std::string text;
    EXPECT_FALSE(Check("Farm2", last, 16.0f, &text));
    EXPECT_EQ(text, "No fields");
    // FarmPatternFits takes only a pattern number; the position comes from the check just above,
    // so the two must stay in this order.
    for (int32_t n = 0; n < 12; ++n)
        EXPECT_FALSE(gpdBuildingTypeDB->FarmPatternFits(n)) << n;
}

TEST_F(BuildingFootprintTest, SmoothingStopsOnceTheSquareIsEvenEnough)
{
    struct SmoothCase {
        float peak;    // one vertex above flat ground
        bool changes;
    } cases[] = {{110.0f, false}, {400.0f, true}};
    fixture.SetOption(379, 2);
    for (const SmoothCase& c : cases) {
        SCOPED_TRACE(c.peak);
        Map().SetVertexHeight(16, 16, c.peak, 0);
        // The range starts inside out, so the first height measured replaces both ends.
        gpdBuildingTypeDB->lowestHeight = 999999.0f;
        gpdBuildingTypeDB->highestHeight = -999999.0f;
        gpdBuildingTypeDB->SmoothAround(16, 16, 2);
        EXPECT_EQ(Map().GetVertexHeight(16, 16) != c.peak, c.changes);
        // Only the peak is put back, so a case listed after one that smooths starts from whatever
        // was left around it.
        Map().SetVertexHeight(16, 16, 0.0f, 0);
    }
}

TEST_F(BuildingFootprintTest, ARaisedSquareSetsItsBuildingsOnTheGroundAgain)
{
    const int32_t id = Place("House1", 10.5f, 10.5f);
    ASSERT_NE(id, 0);
    for (int32_t y = 0; y <= Map().GetCellsY(); ++y)
        for (int32_t x = 0; x <= Map().GetCellsX(); ++x)
            Map().SetVertexHeight(x, y, 50.0f, 0);
    // The house stands on cell (10, 10), inside this square. Its object is expected at the new
    // height only after this call.
    ReseatBuildingsInSquare(10, 10, 1);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    gpdBuildingDB->GetObject(id)->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(y, 50.0f);
    // In object positions y is the height and a cell is 92 units wide, so x stays at 10.5 * 92 =
    // 966.
    EXPECT_FLOAT_EQ(x, 10.5f * 92.0f);
}

} // namespace

namespace {

// The vertex marks cover every vertex of the map up to its far corner, and only those.
TEST_F(BuildingFootprintTest, VertexMarksReachTheFarCornerAndNoFurther)
{
    // With w cells in a row the vertices run from 0 to w, so (w, h) is the last valid one and w +
    // 1 is already outside.
    const int32_t w = Map().GetCellsX(), h = Map().GetCellsY();
    const struct {
        int32_t x, y;
        bool kept;
    } cases[] = {{0, 0, true}, {w, h, true}, {w, 0, true}, {w + 1, 0, false}, {0, h + 1, false}, {-1, 3, false}};
    for (const auto& c : cases) {
        // Setting a mark outside the map must be ignored, and reading it back must give false.
        Map().SetBuildingVertex(c.x, c.y, true);
        EXPECT_EQ(Map().IsBuildingVertex(c.x, c.y), c.kept) << c.x << ", " << c.y;
        Map().SetBuildingVertex(c.x, c.y, false);
        EXPECT_FALSE(Map().IsBuildingVertex(c.x, c.y));
    }
}

} // namespace
