// The placement check: the sub-cells a type covers, the height, tower, port and territory
// refusals, and the snap of a station onto track.
#include "BuildingTestWorld.h"

#include "Engine/Core/Language.h"
#include "Rail/TrackDB.h"
#include "World/TerritoryDB.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class BuildingPlacementTest : public BuildingTestWorld {
protected:
    struct Box {
        int32_t minX = INT32_MAX, maxX = -1, minY = INT32_MAX, maxY = -1;
    };
    Box Covered()
    {
        Box box;
        for (int32_t code : gpdBuildingTypeDB->GetCurrentFootprint().subCells) {
            const int32_t x = code & 0xFFFF, y = (code >> 16) & 0x7FFF;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, y);
            box.maxY = std::max(box.maxY, y);
        }
        return box;
    }
};

struct RasterCase {
    const char* type;
    float x, y;
    int32_t minX, maxX, minY, maxY;
    size_t count;
};

// Columns come from the half width either side of the point; rows are mirrored (the first row
// lands lowest) and measured from the half width too, so a deep type reaches far behind its
// point. Types larger than 4 x 4 cover more than the 290 sub-cells of a fixed list.
TEST_F(BuildingPlacementTest, TheTypeCoversTheSubCellsOfItsRaster)
{
    const RasterCase cases[] = {
        {"Mine2", 10.0f, 10.0f, 36, 43, 36, 44, 8 * 9},
        {"Tall1x3", 10.0f, 10.0f, 38, 41, 30, 42, 4 * 13},
        {"House1", 10.5f, 10.5f, 40, 43, 40, 44, 4 * 5},
        {"Big5", 16.0f, 16.0f, 54, 73, 54, 74, 20 * 21},
        {"Huge7", 16.0f, 16.0f, 50, 77, 50, 78, 28 * 29},
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.type);
        std::string text;
        EXPECT_TRUE(Check(c.type, c.x, c.y, &text)) << text;
        const Box box = Covered();
        EXPECT_EQ(box.minX, c.minX);
        EXPECT_EQ(box.maxX, c.maxX);
        EXPECT_EQ(box.minY, c.minY);
        EXPECT_EQ(box.maxY, c.maxY);
        EXPECT_EQ(gpdBuildingTypeDB->GetCurrentFootprint().subCells.size(), c.count);
    }
}

TEST_F(BuildingPlacementTest, ALargeTypeKeepsEverySubCellItCovers)
{
    const int32_t id = Place("Huge7", 16.0f, 16.0f);
    ASSERT_NE(id, 0);
    EXPECT_EQ(+B(id).GetFootprint()->subCellCount, 28 * 29);
    EXPECT_EQ(CountBlocked(WorldMap::kLayerA), 28 * 29);
    gpdBuildingDB->RemoveBuilding(id);
    EXPECT_EQ(CountBlocked(WorldMap::kLayersAandB), 0);
}

// The check's record of a type at angle 0 is what a building made there without a check marks,
// sub-cell by sub-cell and in the same order, over the same rectangle.
TEST_F(BuildingPlacementTest, TheCheckRecordsWhatAnUncheckedCreationMarks)
{
    struct Case {
        const char* type;
        float x, y;
    } cases[] = {{"House1", 10.5f, 10.5f}, {"Mine2", 10.13f, 10.62f}, {"Mine2", 10.37f, 10.88f},
                 {"Tall1x3", 10.3f, 10.7f}, {"Yard2", 12.2f, 12.6f},  {"Huge7", 16.1f, 16.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.x << ", " << c.y);
        ASSERT_TRUE(Check(c.type, c.x, c.y));
        const FootprintDraft checked = gpdBuildingTypeDB->GetCurrentFootprint();
        // A later check elsewhere: the creation rasterizes the type itself.
        ASSERT_TRUE(Check("House1", 3.5f, 3.5f));
        const int32_t id = gpdBuildingDB->CreateBuilding(TypeId(c.type), c.x, c.y, 0.0f, 0, 1);
        ASSERT_NE(id, 0);
        const BuildingFootprint* footprint = B(id).GetFootprint();
        ASSERT_NE(footprint, nullptr);
        EXPECT_EQ(std::vector<int32_t>(footprint->subCells, footprint->subCells + footprint->subCellCount),
                  checked.subCells);
        EXPECT_TRUE(std::equal(checked.rect, checked.rect + 4, footprint->cellRect));
        gpdBuildingDB->RemoveBuilding(id);
    }
}

// A check refused on a covered sub-cell prepares nothing: a building made there anyway (as the
// editor or a saved game makes one) covers its whole raster.
TEST_F(BuildingPlacementTest, ACheckRefusedOnItsSubCellsLeavesNothingForTheCreation)
{
    Map().SetSubCellBlocked(40, 40, 1, WorldMap::kLayerB, 0);
    ASSERT_FALSE(Check("Mine2", 10.0f, 10.0f));
    Map().SetSubCellBlocked(40, 40, 0, WorldMap::kLayerB, 0);
    const int32_t id = gpdBuildingDB->CreateBuilding(TypeId("Mine2"), 10.0f, 10.0f, 0.0f, 0, 1);
    ASSERT_NE(id, 0);
    EXPECT_EQ(B(id).GetFootprint()->subCellCount, 8 * 9);
    EXPECT_EQ(CountBlocked(WorldMap::kLayerA), 8 * 9);
}

struct OccupancyCase {
    const char* what;
    int32_t layer;   // blocked under the point before the check; -1 none
    int32_t waterX, waterY; // a water cell, -1 none
    bool fits;
};

// A house on cell (10, 10); its body keeps off water in its cell and the eight around it.
TEST_F(BuildingPlacementTest, BodiesNeedFreeDryGroundAndYardsOnlyKeepOffBodies)
{
    const OccupancyCase cases[] = {
        {"free ground", -1, -1, -1, true},
        {"another building's body", WorldMap::kLayerA, -1, -1, false},
        {"track or a yard", WorldMap::kLayerB, -1, -1, false},
        {"water", -1, 10, 10, false},
        {"water beside", -1, 9, 10, false},
        {"water at a corner", -1, 11, 11, false},
        {"water two cells away", -1, 12, 10, true},
        {"water two rows away", -1, 10, 8, true},
    };
    for (const OccupancyCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.layer >= 0)
            Map().SetSubCellBlocked(40, 40, 1, c.layer, 0);
        if (c.waterX >= 0)
            Map().SetCellWater(c.waterX, c.waterY);
        EXPECT_EQ(Check("House1", 10.5f, 10.5f), c.fits);
        Map().SetSubCellBlocked(40, 40, 0, WorldMap::kLayersAandB, 0);
        if (c.waterX >= 0)
            Map().ClearCellWater(c.waterX, c.waterY);
    }
    // A yard may lie over track and other yards, but not over a building's body.
    Map().SetSubCellBlocked(41, 37, 1, WorldMap::kLayerB, 0);
    EXPECT_TRUE(Check("Yard2", 10.0f, 10.0f));
    Map().SetSubCellBlocked(41, 37, 1, WorldMap::kLayerA, 0);
    EXPECT_FALSE(Check("Yard2", 10.0f, 10.0f));
}

struct HeightCase {
    const char* what;
    float marked[2];   // heights of two marked vertices of the rectangle; 0, 0 with none marked
    bool markTwo;
    float raised;      // an unmarked vertex raised by this much
    bool automatic;
    bool fits;
    int32_t text;      // the refusal's text, 0 when it fits
};

TEST_F(BuildingPlacementTest, HeightsOfMarkedGroundAndTheSpanOfAutomaticPlacement)
{
    const HeightCase cases[] = {
        {"flat ground", {0, 0}, false, 0, false, true, 0},
        {"marked ground 40 from the mean", {0, 80}, true, 0, false, true, 0},
        {"marked ground 41 from the mean", {0, 82}, true, 0, false, false, 184},
        {"a steep hill by hand", {0, 0}, false, 300, false, true, 0},
        {"marked ground 5 from the mean, placed by a city", {0, 10}, true, 0, true, false, 184},
        {"a span of 100, placed by a city", {0, 0}, false, 100, true, true, 0},
        {"a span of 101, placed by a city", {0, 0}, false, 101, true, false, 191},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.what);
        gpdBuildingTypeDB->automaticPlacement = c.automatic ? 1 : 0;
        if (c.markTwo) {
            Map().SetVertexHeight(9, 9, c.marked[0], 0);
            Map().SetVertexHeight(10, 9, c.marked[1], 0);
            Map().SetBuildingVertex(9, 9, true);
            Map().SetBuildingVertex(10, 9, true);
        }
        Map().SetVertexHeight(10, 10, c.raised, 0);
        std::string text;
        EXPECT_EQ(Check("Mine2", 10.0f, 10.0f, &text), c.fits);
        EXPECT_EQ(text, c.text ? GetText(c.text) : "");
        Map().SetVertexHeight(9, 9, 0, 0);
        Map().SetVertexHeight(10, 9, 0, 0);
        Map().SetVertexHeight(10, 10, 0, 0);
        Map().SetBuildingVertex(9, 9, false);
        Map().SetBuildingVertex(10, 9, false);
    }
}

struct EdgeCase {
    float x, y;
    int32_t messageKind;
    int32_t text;
};

TEST_F(BuildingPlacementTest, ARectangleOnTheFirstOrLastCellFailsTheHeightStep)
{
    const float last = float(gptGameMap->GetCellsX()) - 0.9f;
    const EdgeCase cases[] = {
        {0.9f, 5.5f, 0, 191}, {0.9f, 5.5f, 1, 2902}, {5.5f, 0.9f, 0, 191}, {last, 5.5f, 0, 191}, {1.5f, 1.5f, 0, 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " kind " << c.messageKind);
        std::string text;
        EXPECT_EQ(Check("House1", c.x, c.y, &text, 0, c.messageKind), c.text == 0);
        EXPECT_EQ(text, c.text ? GetText(c.text) : "");
    }
}

TEST_F(BuildingPlacementTest, APortNeedsWaterAndLandAmongItsNeighbourZones)
{
    struct PortCase {
        const char* what;
        int32_t waterZones; // of the eight around the building's zone, the first n are water
        bool fits;
    } cases[] = {{"water all around", 8, false}, {"land all around", 0, false}, {"a shore", 3, true}};
    const int32_t zx = 4, zy = 4; // the zone of (17.5, 17.5)
    for (const PortCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t d = 0; d < EconomyZone::kDirections; ++d) {
            EconomyZone* zone = Map().GetEconomyZone(zx + EconomyZone::kDirectionX[d], zy + EconomyZone::kDirectionY[d]);
            zone->flags = uint8_t(d < c.waterZones ? zone->flags | EconomyZone::kWaterZone
                                                   : zone->flags & ~EconomyZone::kWaterZone);
        }
        std::string text;
        // The port types become the clones of the port classes.
        EXPECT_EQ(Check("Port00", 17.5f, 17.5f, &text), c.fits);
        EXPECT_EQ(text, c.fits ? "" : GetText(192));
    }
}

TEST_F(BuildingPlacementTest, AServiceTowerKeepsItsGroundNearTheTrackHeight)
{
    const int32_t piece = gpdTrackDB->AddPiece(5.0f, 5.0f, 0.0f, kTrackCommitted, 0, kTrackStyleSingle, 1);
    ASSERT_GT(piece, 0);
    const float rail = gpdTrackDB->GetPiece(piece)->GetRailHeight();
    struct TowerCase {
        float aboveRail; // the ground around the tower, against the rail height
        bool fits;
    } cases[] = {{13.0f, false}, {5.0f, true}, {-42.0f, true}, {-50.0f, false}};
    for (const TowerCase& c : cases) {
        SCOPED_TRACE(c.aboveRail);
        for (int32_t y = 14; y <= 19; ++y)
            for (int32_t x = 14; x <= 19; ++x)
                Map().SetVertexHeight(x, y, rail + c.aboveRail, 0);
        char message[kPlacementMessageSize];
        const bool fits = gpdBuildingTypeDB->CanPlaceBuilding(TypeId("Tower1"), 16.5f, 16.5f, 0.0f, 0, 0, message, 0,
                                                              1, piece, 0);
        EXPECT_EQ(fits, c.fits);
        EXPECT_STREQ(message, c.fits ? "" : GetText(2906));
    }
}

TEST_F(BuildingPlacementTest, ACompanyKeepsOutOfTerritoriesClosedToIt)
{
    const int32_t player = fixture.CreatePlayer(1);
    const int32_t company = fixture.FoundCompany(player, 500000);
    const int32_t territory = fixture.AddTerritory();
    gpdTerritoryDB->GetTerritory(territory)->restricted = 1;
    gpdTerritoryDB->GetTerritory(territory)->topLevel = 1;
    // A new company may enter every territory; this one has not bought its way in here.
    FindCompany(company)->SetTerritoryAccess(territory, 0);
    for (int32_t y = 8; y < 14; ++y)
        for (int32_t x = 8; x < 14; ++x)
            Map().SetTerritoryIdAt(x, y, territory);
    std::string text;
    EXPECT_TRUE(Check("House1", 10.5f, 10.5f, &text, 0)) << "nobody's buildings go anywhere";
    EXPECT_FALSE(Check("House1", 10.5f, 10.5f, &text, company));
    EXPECT_NE(text.find(gpdTerritoryDB->GetTerritory(territory)->name), std::string::npos) << text;
    FindCompany(company)->SetTerritoryAccess(territory, 1);
    EXPECT_TRUE(Check("House1", 10.5f, 10.5f, &text, company)) << text;
}

class StationSnapTest : public BuildingPlacementTest {
protected:
    // A row of pieces along x from (x, 10).
    std::vector<int32_t> Row(float x, int32_t count)
    {
        std::vector<int32_t> ids;
        for (int32_t n = 0; n < count; ++n) {
            ids.push_back(gpdTrackDB->AddPiece(x + 0.362f * float(n), 10.0f, 0.0f, kTrackCommitted, 0, kTrackStyleSingle, 1));
            if (n > 0) {
                EXPECT_TRUE(gpdTrackDB->ConnectPieces(ids[size_t(n) - 1], ids[size_t(n)], true, true));
            }
        }
        return ids;
    }
    // The heading a piece gives a station beside it, within 0..pi.
    static float PlatformHeading(const TrackPiece& piece)
    {
        float h = std::fmod(piece.GetHeading(true) - 1.5707964f, 3.1415927f);
        return h < 0.0f ? h + 3.1415927f : h;
    }
    // The point from which a station of the heading has its attachment point at (px, py).
    void StationAt(float px, float py, float heading, float& x, float& y)
    {
        float dx = 0.0f, dy = 0.0f;
        gpdBuildingTypeDB->GetStationOffset(TypeId("Halt2"), heading, dx, dy);
        x = px + dx;
        y = py - dy;
    }
};

TEST_F(StationSnapTest, AStationSnapsOntoTheMiddleOfAFreeRun)
{
    const std::vector<int32_t> row = Row(8.0f, 5);
    const TrackPiece& middle = *gpdTrackDB->GetPiece(row[2]);
    float cx = 0.0f, cy = 0.0f;
    middle.GetCenter(cx, cy);
    const float h = PlatformHeading(middle);

    struct SnapCase {
        const char* what;
        float along, turn;    // the attachment point moved along the run, the heading turned
        int32_t stationOnPiece; // a station the middle piece already belongs to (-1 none)
        int32_t movingStation;  // the station being moved (0 a new one)
        bool snaps;
    } cases[] = {
        {"on the piece", 0.0f, 0.0f, -1, 0, true},
        {"a little off and turned", 0.1f, 0.2f, -1, 0, true},
        {"turned too far", 0.0f, 0.3f, -1, 0, false},
        {"another station's platform", 0.0f, 0.0f, 7, 0, false},
        {"its own platform when moved", 0.0f, 0.0f, 7, 7, true},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.what);
        gpdTrackDB->GetPiece(row[2])->station = c.stationOnPiece;
        float x = 0.0f, y = 0.0f;
        StationAt(cx + c.along, cy, h + c.turn, x, y);
        float ox = 0.0f, oy = 0.0f, oa = 0.0f;
        int32_t piece = -1;
        EXPECT_EQ(gpdBuildingTypeDB->SnapStationToTrack(c.movingStation, TypeId("Halt2"), x, y, h + c.turn, ox, oy, oa,
                                                        piece),
                  c.snaps);
        EXPECT_EQ(piece, c.snaps ? row[2] : -1);
        if (!c.snaps)
            continue;
        // The snapped building's attachment point lies on the piece's centre.
        float dx = 0.0f, dy = 0.0f;
        gpdBuildingTypeDB->GetStationOffset(TypeId("Halt2"), oa, dx, dy);
        EXPECT_NEAR(ox - dx, cx, 1e-4f);
        EXPECT_NEAR(oy + dy, cy, 1e-4f);
    }
}

TEST_F(StationSnapTest, APieceWithoutNeighboursOnBothSidesIsNoPlatform)
{
    const std::vector<int32_t> shortRow = Row(8.0f, 2);
    const TrackPiece& piece = *gpdTrackDB->GetPiece(shortRow[0]);
    float cx = 0.0f, cy = 0.0f;
    piece.GetCenter(cx, cy);
    const float h = PlatformHeading(piece);
    float x = 0.0f, y = 0.0f, ox = 0.0f, oy = 0.0f, oa = 0.0f;
    int32_t out = -1;
    StationAt(cx, cy, h, x, y);
    EXPECT_FALSE(gpdBuildingTypeDB->SnapStationToTrack(0, TypeId("Halt2"), x, y, h, ox, oy, oa, out));
    EXPECT_EQ(out, -1);
}

} // namespace
