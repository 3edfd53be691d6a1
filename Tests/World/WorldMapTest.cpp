// The world map's grid over its terrain: sizes and first values, the occupancy layers of the
// sub-cells, water cells, the territory and city queries, the label height, and the teardown.
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Memory.h"
#include "Rail/CarDB.h"
#include "Rail/TrackDB.h"
#include "Rail/TrackLineDB.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include "Support/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Builds a game session for each test, changes its world map through setters or raw layers, and
// reads the effect back through the map's queries. The map, the databases and the camera are
// reached through globals, so tests work on shared session state rather than on a map of their
// own. Most numbers follow from the starting terrain of 33 by 33 vertices: 32 by 32 cells, 4 by 4
// cells to a zone, 4 by 4 sub-cells to a cell. Tests that need another size replace or resize the
// map first, and the teardown test destroys it.
class WorldMapTest : public ::testing::Test {
protected:
    // Reads the global on each call. A reference taken before NewMap refers to the destroyed map
    // afterwards, so take a new one.
    WorldMap& Map() { return *gptGameMap; }
    // The session's map replaced by a new one over a terrain of the size.
    WorldMap& NewMap(int32_t size)
    {
        // The old map goes first because its destruction also sets the database and camera globals
        // to null, as the teardown test checks. In the other order that would happen after the new
        // map was made.
        DestroyObject(gptGameMap);
        gptGameMap = CreateObject<WorldMap>(size, size);
        return Map();
    }
    // Adds an all-zero record and then fills in only the fields the map queries here depend on;
    // the rest of the city stays zero. Kind 0 is an ordinary city and kind 1 a placeholder in the
    // tests below. The returned id is the one the database assigned.
    int32_t AddCity(float x, float y, int32_t kind, int32_t style = 2)
    {
        std::vector<uint8_t> bytes(CityDB::kRecordSize, 0);
        const int32_t id = gpdCityDB->AddRecord(bytes.data(), CityDB::kRecordSize, 0, 0);
        City* city = gpdCityDB->GetCity(id);
        city->id = id;
        city->tileX = x;
        city->tileY = y;
        city->kind = kind;
        city->style = style;
        return id;
    }

    // GoogleTest constructs a new fixture object for each test, so this session starts again each
    // time and no painted cell, city or option carries over.
    SessionFixture game;
};

// A terrain of n vertices has n - 1 cells a side, and zones are cells / 4 rounded up: 33 cells
// give 9. The bitmap holds one bit for each of the 16 sub-cells of a cell, so 33 by 33 cells need
// 17424 bits, or 2178 bytes.
TEST_F(WorldMapTest, TheGridFollowsTheTerrainSize)
{
    struct Case {
        int32_t terrain;
        int32_t cells;
        int32_t zones;
    };
    // 34 cells: the last zone column covers one cell.
    for (const Case c : {Case{33, 32, 8}, Case{34, 33, 9}, Case{65, 64, 16}}) {
        WorldMap& map = NewMap(c.terrain);
        EXPECT_EQ(map.GetSizeX(), c.terrain);
        EXPECT_EQ(map.GetCellsX(), c.cells);
        EXPECT_EQ(map.GetCellsY(), c.cells);
        EXPECT_EQ(map.GetZonesX(), c.zones);
        EXPECT_EQ(map.GetClustersY(), c.zones);
        EXPECT_EQ(map.GetSubCellsX(), 4 * c.cells);
        EXPECT_EQ(map.GetBitmapBytes(), (16 * c.cells * c.cells + 7) / 8);
        EXPECT_EQ(map.GetLandCellCount(), c.cells * c.cells);
    }
}

TEST_F(WorldMapTest, ANewMapStartsInTerritoryOneWithNothingPaintedOrMarked)
{
    WorldMap& map = Map();
    ASSERT_EQ(map.GetCellsX(), 32);
    EXPECT_EQ(map.GetBitmapBytes(), 2048);
    // The territory id sits above three flag bits, so 8 is id 1 shifted left by 3 with no flag
    // set.
    for (int32_t n = 0; n < 32 * 32; ++n)
        ASSERT_EQ(map.GetTerritoryBytes()[n], 8) << n;
    // Vertices number one more than cells along each side, hence 33 here and 32 above.
    for (int32_t n = 0; n < 33 * 33; ++n)
        ASSERT_EQ(map.GetVertexLayer()[n], 0) << n;
    for (int32_t zone = 0; zone < 64; ++zone) {
        const ClusterRecord* cluster = map.GetCluster(zone % 8, zone / 8);
        // The unary plus promotes the field to a plain int value, so the assertion compares and
        // prints a number and binds no reference to the record's field.
        EXPECT_EQ(+cluster->regionCity, 1);
        EXPECT_EQ(+cluster->coveringCity, 0);
        EXPECT_EQ(+cluster->soundKind, 0);
    }
    for (int32_t kind = 0; kind < 4; ++kind)
        EXPECT_EQ(map.IsSubCellBlocked(5, 9, kind), 0);
    // Column 8 is one past the last of the 8 zones and gives null. Zones are numbered by row, so
    // (7, 7) is 7 + 7 * 8 = 63.
    EXPECT_EQ(map.GetEconomyZone(8, 0), nullptr);
    EXPECT_EQ(map.GetEconomyZone(7, 7), map.GetZoneAt(63));
    EXPECT_NE(gpdTrackDB, nullptr);
    EXPECT_EQ(game.Host().detailApplications, 1) << "the detail settings reach the new map";
}

// Kind 0 writes both game layers but reads as their union: after a write of kind 1 alone, kind 0
// already answers 1 while kind 2 still answers 0. City blocking is separate and never shows in
// kinds 0 to 2.
TEST_F(WorldMapTest, EachOccupancyKindWritesAndReadsItsLayers)
{
    struct Case {
        int32_t setKind;
        int32_t readAB, readB, readA, readCity;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 0}, // both game layers
        {1, 1, 1, 0, 0},
        {2, 1, 0, 1, 0},
        {3, 0, 0, 0, 1}, // city blocking alone
        {4, 0, 0, 0, 0}, // no layer
    };
    for (const Case& c : cases) {
        WorldMap& map = Map();
        map.SetSubCellBlocked(17, 21, 1, c.setKind, 0);
        EXPECT_EQ(map.IsSubCellBlocked(17, 21, 0), c.readAB) << c.setKind;
        EXPECT_EQ(map.IsSubCellBlocked(17, 21, 1), c.readB) << c.setKind;
        EXPECT_EQ(map.IsSubCellBlocked(17, 21, 2), c.readA) << c.setKind;
        EXPECT_EQ(map.IsSubCellBlocked(17, 21, 3), c.readCity) << c.setKind;
        EXPECT_EQ(map.IsSubCellBlocked(17, 21, 4), 0) << "kind 4 reads nothing";
        // The rows share one map and one sub-cell, so every layer is cleared before the next row.
        // A leftover city bit from row 3 would fail row 4, which expects no layer set.
        for (int32_t kind = 0; kind < 4; ++kind)
            map.SetSubCellBlocked(17, 21, 0, kind, 1);
        EXPECT_EQ(map.IsSubCellBlocked(17, 21, 0), 0);
    }
}

// The index is sx + sy * 128, so (128, 0) and (0, 1) are both sub-cell 128. A column that is too
// large is therefore not outside as long as the index stays below 16384.
TEST_F(WorldMapTest, SubCellsAreIndexedLinearlyAndBlockedOutsideTheGrid)
{
    WorldMap& map = Map();
    map.SetSubCellBlocked(0, 1, 1, 1, 0);
    EXPECT_EQ(map.IsSubCellBlocked(128, 0, 1), 1) << "sx = sub-cells x reads the first sub-cell of row 1";
    // Kind 4 reads no layer, so a 1 here can come only from the answer for positions outside the
    // grid. The last pair has index 127 + 128 * 128 = 16511.
    for (const auto& [sx, sy] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{0, 128}, std::pair{127, 127 + 1}})
        EXPECT_EQ(map.IsSubCellBlocked(sx, sy, 4), 1) << sx << "," << sy;
    EXPECT_EQ(map.IsSubCellBlocked(127, 127, 0), 0);
    map.SetSubCellBlocked(-5, 0, 1, 0, 1);
    map.SetSubCellBlocked(0, 128, 1, 0, 1);
    EXPECT_EQ(map.IsSubCellBlocked(127, 127, 0), 0) << "outside the grid nothing is written";
}

// A row of sub-cells (cells) read at once gives each one's own answer, across byte boundaries,
// at the grid's edges and past them.
TEST_F(WorldMapTest, RowsOfSubCellsAndWaterCellsReadAsTheirSingleCells)
{
    WorldMap& map = Map();
    // Layer A gets the columns 0, 3, 6 and so on, layer B those with remainder 1, and columns with
    // remainder 2 stay free in both. City blocking ends at column 63, so each layer has its own
    // pattern and a mix-up shows.
    for (int32_t n = 0; n < 128; n += 3) {
        map.SetSubCellBlocked(n, 5, 1, WorldMap::kLayerA, 0);
        map.SetSubCellBlocked(127 - n, 5, 1, WorldMap::kLayerB, 0);
        map.SetSubCellBlocked(n / 2, 5, 1, WorldMap::kLayerCityBlocking, 0);
    }
    // Cells 7 and 8 lie on both sides of a byte boundary, and 30 and 31 end the row.
    for (int32_t x : {0, 7, 8, 30, 31})
        map.SetCellWater(x, 2);
    // Runs to 32 inclusive because a row has 33 vertices. The height 3 * x differs at each vertex,
    // so a row read from the wrong column is noticed.
    for (int32_t x = 0; x <= 32; ++x) {
        map.SetVertexHeight(x, 2, float(3 * x), 0);
        map.SetBuildingVertex(x, 2, x % 3 == 0);
    }
    struct Case {
        // The starts 7 and 9 fall inside a byte, 100 + 28 ends exactly at the row's end, and 110 +
        // 20 runs two sub-cells past it. Row 128 lies below the grid, and a count of 0 must give
        // no bits.
        int32_t x, y, count;
    } cases[] = {{0, 5, 32}, {7, 5, 13}, {9, 5, 32}, {100, 5, 28}, {110, 5, 20}, {-3, 5, 10}, {5, 4, 1}, {0, 128, 4}, {3, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " x " << c.count);
        for (int32_t layer = WorldMap::kLayersAandB; layer <= WorldMap::kLayerCityBlocking; ++layer) {
            // Bit n stands for the sub-cell at x + n, so the first one is the lowest bit. The
            // result has 32 bits, which is why no case asks for more.
            uint32_t single = 0;
            for (int32_t n = 0; n < c.count; ++n)
                single |= uint32_t(map.IsSubCellBlocked(c.x + n, c.y, layer) != 0) << n;
            EXPECT_EQ(map.GetSubCellRowBits(c.x, c.y, c.count, layer), single) << "layer " << layer;
        }
        // Sub-cell row 5 is sent to cell row 2, where the water and heights were set; the other
        // rows keep their number. The division cuts towards zero, so x = -3 becomes cell 0.
        const int32_t cellX = c.x / 4, cellY = c.y == 5 ? 2 : c.y;
        uint32_t water = 0;
        for (int32_t n = 0; n < std::min(c.count, 32); ++n)
            water |= uint32_t(map.IsWaterCell(cellX + n, cellY) != 0) << n;
        EXPECT_EQ(map.GetWaterCellRowBits(cellX, cellY, c.count), water);
        // The vertices of the row: heights and building marks.
        float heights[40];
        uint8_t marks[40];
        const int32_t vertices = std::min(c.count, 40);
        map.ReadVertexRow(cellX, cellY, vertices, heights, marks);
        for (int32_t n = 0; n < vertices; ++n) {
            EXPECT_EQ(heights[n], map.GetVertexHeight(cellX + n, cellY)) << n;
            EXPECT_EQ(marks[n] != 0, map.IsBuildingVertex(cellX + n, cellY)) << n;
        }
    }
}

// A real change of the code raises the camera's view flag and resets the cell's ground type to 0;
// setting water where it already is does neither. The wet bit survives in both cases.
TEST_F(WorldMapTest, WaterCellsChangeTheirCodeOnce)
{
    WorldMap& map = Map();
    struct Case {
        uint8_t before;
        bool level;
        uint8_t after;
        bool changes;
    };
    using V = GroundVertexInfo;
    const Case cases[] = {
        {V::kLand, false, V::kWater, true},
        {V::kRiver, false, V::kWaterWithRiver, true},
        {V::kWater, false, V::kWater, false},
        {V::kWaterWithRiver, false, V::kWaterWithRiver, false},
        {V::kRiver, true, V::kLevelWaterWithRiver, true},
        {V::kWaterWithRiver, true, V::kLevelWater, true}, // the river of code 4 is not carried over
        {V::kLevelWater, true, V::kLevelWater, false},
    };
    for (const Case& c : cases) {
        GroundVertexInfo& record = *map.GetVertexInfo(10, 12);
        // Assigning the whole byte also drops whatever the row before left in it.
        record.bytes[1] = 0x02; // wet, kept
        record.SetWaterCode(c.before);
        // The 2 is a marker: it is still there if the setter did nothing. The view flags are
        // zeroed below for the same reason.
        map.GetGroundTypeMap()[10 + 12 * map.GetRowStride()] = 2;
        gptGameCamera->SetViewChanged(0);
        gptGameCamera->SetSecondViewChanged(0);
        if (c.level)
            map.SetCellLevelWater(10, 12);
        else
            map.SetCellWater(10, 12);
        EXPECT_EQ(record.GetWaterCode(), c.after) << int(c.before);
        EXPECT_EQ(record.GetWetBit(), 1);
        EXPECT_EQ(gptGameCamera->GetViewChanged(), c.changes ? 1 : 0) << int(c.before);
        EXPECT_EQ(map.GetGroundTypeMap()[10 + 12 * map.GetRowStride()], c.changes ? 0 : 2) << int(c.before);
    }
    // The last row left level water in the cell, so clearing starts from that code and must bring
    // back the map's base ground type, not 0.
    map.ClearCellWater(10, 12);
    EXPECT_EQ(map.GetVertexInfo(10, 12)->GetWaterCode(), V::kLand);
    EXPECT_EQ(map.GetGroundTypeMap()[10 + 12 * map.GetRowStride()], map.GetBaseGroundType());
}

TEST_F(WorldMapTest, WaterQueriesLookAroundTheCell)
{
    WorldMap& map = Map();
    float* heights = map.GetHeightField()[0];
    // With all ground at 30, a level of 30 means water was found and 0 means it was not.
    for (int32_t v = 0; v < 34 * 34; ++v)
        heights[v] = 30.0f;
    map.GetVertexInfo(12, 10)->SetWaterCode(GroundVertexInfo::kWater);
    EXPECT_FLOAT_EQ(map.GetWaterLevelNear(10, 10, 2), 30.0f) << "water two cells east";
    EXPECT_FLOAT_EQ(map.GetWaterLevelNear(10, 10, 1), 0.0f) << "one ring is not enough";
    map.GetVertexInfo(12, 10)->SetWaterCode(GroundVertexInfo::kLand);
    map.GetVertexInfo(11, 11)->SetWaterCode(GroundVertexInfo::kWater);
    EXPECT_FLOAT_EQ(map.GetWaterLevelNear(10, 10, 3), 0.0f) << "the cross does not look diagonally";
    // Unlike the cross-shaped level search, these two look at diagonals too. From (9, 9) the water
    // at (11, 11) is two cells away on both axes, so a reach of 2 finds it and 1 does not.
    EXPECT_EQ(map.IsWaterNear(10, 10), 1);
    EXPECT_EQ(map.IsWaterWithin(9, 9, 2), 1);
    EXPECT_EQ(map.IsWaterWithin(9, 9, 1), 0);
    EXPECT_EQ(map.IsRiverbankCell(10, 11), 0) << "not wet";

    // A riverbank cell needs both its own wet bit and a river beside it. The plain water at (11,
    // 11) is adjacent but does not count.
    map.GetVertexInfo(10, 11)->SetWetBit(1);
    EXPECT_EQ(map.IsWaterOrShore(10, 11), 1);
    EXPECT_EQ(map.IsRiverbankCell(10, 11), 0) << "wet, but no river next to it";
    map.GetVertexInfo(10, 12)->SetWaterCode(GroundVertexInfo::kRiver);
    EXPECT_EQ(map.IsRiverbankCell(10, 11), 1);
    EXPECT_EQ(map.IsWaterCell(10, 12), 1) << "a river counts as a water cell";
    EXPECT_EQ(map.CountLandCells(), 32 * 32 - 1) << "but not as water for the land count";
}

// The result is the distance to the nearest land cell's centre less half a cell, capped at 4. From
// 17.5 the centre at 20.5 is 3 away, giving 2.5; a point on a land cell's own centre gives -0.5.
TEST_F(WorldMapTest, TheDistanceToLandIsMeasuredToTheNearestLandCentre)
{
    WorldMap& map = Map();
    EXPECT_FLOAT_EQ(map.GetDistanceToLand(10.5f, 10.5f), -0.5f) << "on land";
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            map.GetVertexInfo(x, y)->SetWaterCode(x < 20 ? GroundVertexInfo::kWater : GroundVertexInfo::kLand);
    EXPECT_FLOAT_EQ(map.GetDistanceToLand(17.5f, 10.5f), 2.5f);
    EXPECT_FLOAT_EQ(map.GetDistanceToLand(5.5f, 10.5f), 4.0f) << "no land within four cells";
}

// Painting an id replaces only the bits above the three flags: 17 * 8 + 5 = 141. Positions are cut
// down to their cell, so (4.9, 3.2) reads cell (4, 3).
TEST_F(WorldMapTest, TerritoryBytesKeepTheOccupancyFlags)
{
    WorldMap& map = Map();
    map.GetTerritoryBytes()[3 * 32 + 4] |= 0x05;
    map.SetTerritoryIdAt(4, 3, 17);
    EXPECT_EQ(map.GetTerritoryBytes()[3 * 32 + 4], (17 << 3) | 0x05);
    EXPECT_EQ(map.GetTerritoryIdAt(4.9f, 3.2f), 17);
    EXPECT_EQ(map.GetTerritoryIdAt(-1.0f, 3.0f), 0) << "outside the grid";
    EXPECT_EQ(map.GetTerritoryRecordAt(4.0f, 3.0f), nullptr) << "no record for the id";

    const int32_t top = gpdTerritoryDB->AddTerritory("Top");
    const int32_t sub = gpdTerritoryDB->AddTerritory("Sub");
    // A territory that is not top level is resolved to its parent by the owner queries, while
    // GetTerritoryRecordAt still returns the painted one.
    gpdTerritoryDB->GetTerritory(sub)->topLevel = 0;
    gpdTerritoryDB->GetTerritory(sub)->parent = top;
    map.SetTerritoryIdAt(4, 3, sub);
    EXPECT_EQ(map.GetTerritoryRecordAt(4.0f, 3.0f), gpdTerritoryDB->GetTerritory(sub));
    EXPECT_EQ(map.GetTerritoryAt(4.0f, 3.0f), gpdTerritoryDB->GetTerritory(top));
    EXPECT_EQ(map.GetOwningTerritoryIdAt(4.0f, 3.0f), top);
    EXPECT_EQ(map.GetOwningTerritoryIdAt(0.0f, 0.0f), 1);
}

// Cell (13, 22) lies in zone (3, 5), since 13 / 4 = 3 and 22 / 4 = 5. A non-zero covering city
// wins over the painted region city, and 0 means that none covers the zone.
TEST_F(WorldMapTest, ZonesBelongToTheCoveringCityOrThePaintedOne)
{
    WorldMap& map = Map();
    EXPECT_EQ(map.GetCityAtCell(13, 22), 1) << "a map never painted";
    map.GetCluster(3, 5)->coveringCity = 9;
    map.GetCluster(3, 5)->regionCity = 4;
    EXPECT_EQ(map.GetCityAtCell(13, 22), 9);
    map.GetCluster(3, 5)->coveringCity = 0;
    EXPECT_EQ(map.GetCityOfZone(3, 5), 4);

    // In the editor a pending reassignment runs first.
    map.GetCluster(3, 5)->coveringCity = 9;
    // With the editor closed the covering city 9 was returned as it stood. Now the query reassigns
    // first; no city 9 was ever added, so the painted 4 remains and the pending state is cleared.
    game.Host().mapEditorOpen = true;
    EXPECT_EQ(map.IsZoneReassignmentPending(), 1);
    EXPECT_EQ(map.GetCityOfZone(3, 5), 4);
    EXPECT_EQ(map.IsZoneReassignmentPending(), 0);
}

TEST_F(WorldMapTest, CitiesGiveTheStyleTheZoneFlagAndTheNearestName)
{
    WorldMap& map = Map();
    EXPECT_EQ(map.GetStyleAtPoint(5.0f, 5.0f), 5) << "the painted region city 1 does not exist yet";
    const int32_t placeholder = AddCity(5.0f, 5.0f, 1, 3);
    // New zones are painted with city 1, so the style checks below hold only if this first record
    // gets that id.
    ASSERT_EQ(placeholder, 1);
    EXPECT_EQ(map.GetStyleAtPoint(5.0f, 5.0f), 3) << "the painted city's style";
    EXPECT_EQ(map.GetStyleAtPoint(-20.0f, 500.0f), 3) << "the point is held to the cluster grid";
    const int32_t near = AddCity(10.0f, 10.0f, 0, 4);
    const int32_t far = AddCity(30.0f, 2.0f, 0);
    EXPECT_EQ(FindNearestCity(12, 13), near);
    EXPECT_EQ(FindNearestCity(28, 0), far);
    EXPECT_EQ(FindNearestCity(5, 5), near) << "placeholders are skipped";
    // Cluster (2, 2) spans cells 8 to 11 on both axes and so contains (9, 9). The covering city's
    // style 4 replaces the painted city's 3; an id without a record gives the default 5 rather
    // than the painted style.
    map.GetCluster(2, 2)->coveringCity = uint16_t(near);
    EXPECT_EQ(map.GetStyleAtPoint(9.0f, 9.0f), 4);
    map.GetCluster(2, 2)->coveringCity = 77;
    EXPECT_EQ(map.GetStyleAtPoint(9.0f, 9.0f), 5) << "no such city";

    // Marking starts by dropping old city flags and leaves other flags alone. The cities at (10,
    // 10) and (30, 2) then mark zones (2, 2) and (7, 0).
    map.GetEconomyZone(0, 0)->flags = EconomyZone::kCityZone | EconomyZone::kRiverZone;
    map.MarkCityZones();
    EXPECT_EQ(map.GetEconomyZone(0, 0)->flags, EconomyZone::kRiverZone);
    EXPECT_TRUE(map.GetEconomyZone(2, 2)->flags & EconomyZone::kCityZone);
    EXPECT_TRUE(map.GetEconomyZone(7, 0)->flags & EconomyZone::kCityZone);
    EXPECT_FALSE(map.GetEconomyZone(1, 1)->flags & EconomyZone::kCityZone) << "the placeholder's zone";
}

// The height is 140 plus the highest ground along the cell's row and column, cut to a whole
// number: 75.5 adds 75. The 500 at (3, 3) is diagonal and ignored. Option value 2 adds another 50.
TEST_F(WorldMapTest, LabelsFloatAboveTheHighestGroundAround)
{
    WorldMap& map = Map();
    float x, y, z;
    gptGameCamera->GetEye(x, y, z);
    // The expected heights are for an eye below 3000, so the test stops here if the session's
    // camera starts higher.
    ASSERT_LT(y, 3000.0f);
    EXPECT_EQ(map.GetLabelHeight(2, 2), 140) << "flat ground, labels at altitude off";
    float* heights = map.GetHeightField()[0];
    heights[2 + 16 * map.GetRowStride()] = 75.5f;  // 14 cells south of (2, 2)
    heights[9 + 2 * map.GetRowStride()] = 30.0f;   // 7 east
    heights[3 + 3 * map.GetRowStride()] = 500.0f;  // not on the cross
    EXPECT_EQ(map.GetLabelHeight(2, 2), 140 + 75);
    game.SetOption(GameOption::kLabelsAtAltitude, 2);
    EXPECT_EQ(map.GetLabelHeight(2, 2), 140 + 75 + 50);
}

// A flat map's 0 is not kept, since the second call sees the new heights. That result, 33 * 32 *
// 30 / 1089 / 15 or about 1.94, is kept, so the later spike changes nothing.
TEST_F(WorldMapTest, RoughnessIsTheMeanStepAlongTheRowsAndIsKept)
{
    WorldMap& map = Map();
    EXPECT_FLOAT_EQ(map.GetTerrainRoughness(), 0.0f) << "flat";
    float* heights = map.GetHeightField()[0];
    for (int32_t j = 0; j <= 33; ++j)
        for (int32_t i = 0; i <= 33; ++i)
            heights[i + j * 34] = (i % 2) ? 30.0f : 0.0f;
    // Each of the 33 rows steps 30 at each of its first 33 columns but the first.
    EXPECT_FLOAT_EQ(map.GetTerrainRoughness(), 33.0f * 32.0f * 30.0f / (33.0f * 33.0f) / 15.0f);
    heights[5] = 1000.0f;
    EXPECT_FLOAT_EQ(map.GetTerrainRoughness(), 33.0f * 32.0f * 30.0f / (33.0f * 33.0f) / 15.0f) << "kept";
}

// The low corner is raised to 0 and the high corner lowered to the last cell, 31, or the last
// vertex, 32; both ends are inclusive. A start past the end is left as it is: 33 to 50 becomes 33
// to 31, which is empty and returns 0.
TEST_F(WorldMapTest, RectanglesAreClampedToTheCellsOrTheVertices)
{
    WorldMap& map = Map();
    struct Case {
        int32_t in[4];
        bool vertices;
        int32_t out[4];
        int32_t result;
    };
    const Case cases[] = {
        {{-3, 2, 40, 31}, false, {0, 2, 31, 31}, 1},
        {{-3, 2, 40, 31}, true, {0, 2, 32, 31}, 1},
        {{10, 5, 4, 6}, false, {10, 5, 4, 6}, 0},
        {{33, 0, 50, 3}, false, {33, 0, 31, 3}, 0},
    };
    for (const Case& c : cases) {
        // The clamp changes its arguments in place, so it works on a copy of the case.
        int32_t r[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        const int32_t result = c.vertices ? map.ClampVertexRect(r[0], r[1], r[2], r[3])
                                          : map.ClampCellRect(r[0], r[1], r[2], r[3]);
        EXPECT_EQ(result, c.result);
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(r[k], c.out[k]) << k;
    }
}

TEST_F(WorldMapTest, TheMapTakesItsDatabasesAndCameraWithIt)
{
    // Without this check the null tests below would also pass in a session that never had a city
    // database.
    ASSERT_NE(gpdCityDB, nullptr);
    DestroyObject(gptGameMap);
    EXPECT_EQ(gpdCityDB, nullptr);
    EXPECT_EQ(gpdTerritoryDB, nullptr);
    EXPECT_EQ(gpdCarDB, nullptr);
    EXPECT_EQ(gpdBuildingDB, nullptr);
    EXPECT_EQ(gpdMicroLoadDB, nullptr);
    EXPECT_EQ(gpdStationDB, nullptr);
    EXPECT_EQ(gpdTrackDB, nullptr);
    EXPECT_EQ(gpdTrackLineDB, nullptr);
    EXPECT_EQ(gpdEventDB, nullptr);
    EXPECT_EQ(gptGameCamera, nullptr);
}

TEST_F(WorldMapTest, AResizeMakesTheGridAnew)
{
    WorldMap& map = Map();
    map.SetTerritoryIdAt(1, 1, 5);
    // A resize to the present size leaves the painted id alone. The one to 49 rebuilds the grid,
    // so cell (1, 1) is back at id 1, and 48 / 4 = 12 zones make (11, 11) the last.
    map.Resize(33, 33);
    EXPECT_EQ(map.GetTerritoryIdAt(1.0f, 1.0f), 5) << "the same size keeps everything";
    map.Resize(49, 49);
    EXPECT_EQ(map.GetCellsX(), 48);
    EXPECT_EQ(map.GetZonesX(), 12);
    EXPECT_EQ(map.GetTerritoryIdAt(1.0f, 1.0f), 1);
    EXPECT_NE(map.GetEconomyZone(11, 11), nullptr);
}

} // namespace
