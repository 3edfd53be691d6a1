// The world map's block of a saved game: its layout on a 33 x 33 map, a byte-identical round trip,
// what a load clears, the older block without a vertex layer, and damaged blocks refused.
#include "Economy/CargoTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "World/EconomyZone.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include "Support/DebugLogCapture.h"
#include "World/EconomyFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace {

// Cargo numbers, used as indexes into a zone's price, demand and supply arrays.
constexpr int32_t kCoal = 1;
constexpr int32_t kWood = 2;

// Field offsets of the block on a 33 x 33 map: the version, the terrain's block (its head, twelve
// tags, 34 x 34 vertices of 12 bytes and four tree-chunk presence bytes), the sizes, the layers
// (bitmaps of 2,048 bytes, 1,024 territory bytes, 1,089 vertex bytes, 256 cluster bytes, four
// detail layers of 1,156 bytes) and the zones.
constexpr size_t kTerrainBlock = 4;
// 16 + 48 + 13,872 + 4 = 13,940 bytes. The later offsets build on each other, and each lone 4 in
// them is a tag between two sections, so a change to one section moves everything after it. The
// zones come out at 25,113.
constexpr size_t kTerrainBytes = 16 + 12 * 4 + 1156 * 12 + 4;
constexpr size_t kSizes = kTerrainBlock + kTerrainBytes + 4;
constexpr size_t kBitmapB = kSizes + 9 * 4 + 4 + 4;
constexpr size_t kTerritories = kBitmapB + 2048 + 4 + 4;
// No tag stands between the territories and the vertex layer, which is why the older block can be
// made by cutting these bytes out.
constexpr size_t kVertexLayer = kTerritories + 1024;
constexpr size_t kCityBlocking = kVertexLayer + 1089 + 4;
constexpr size_t kClusters = kCityBlocking + 2048 + 4;
constexpr size_t kDetailLayers = kClusters + 256 + 4 + 4;
constexpr size_t kZones = kDetailLayers + 4 * 1156 + 4 + 4;

// Takes the block by value, so the caller's good block stays unchanged and calls can be nested to
// alter two fields. The offset must leave four bytes before the end.
std::string WithInt(std::string bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

std::string Truncated(const std::string& bytes, size_t length)
{
    return bytes.substr(0, length);
}

// Copies the bytes instead of casting the pointer, as many fields are not aligned: the tag before
// the city blocking bitmap starts at the odd offset 18,161.
int32_t IntAt(const std::string& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class WorldMapBlockTest : public ::testing::Test {
protected:
    WorldMap& Map() { return *gptGameMap; }
    // Writes the current map through a memory stream and returns the bytes of the file. The stream
    // is closed before the file is read back.
    std::string Save()
    {
        const int32_t slot = OpenStream("map.bin", kStreamWriteMemory, 4096, 1);
        EXPECT_GE(slot, 0);
        Map().Save(slot, nullptr);
        EXPECT_EQ(CloseStream(slot), 1);
        return economy.Game().Folder().Read("map.bin");
    }
    // The session's map replaced by one read from the bytes; the load's result.
    int32_t Load(const std::string& bytes)
    {
        economy.Game().Folder().Write("read.bin", bytes);
        // The old map goes before the new one is read, so references from Map() or into its zones
        // are dead after a load and must be fetched again.
        DestroyObject(gptGameMap);
        const int32_t slot = OpenStream("read.bin", kStreamReadMemory, 0, 1);
        EXPECT_GE(slot, 0);
        gptGameMap = CreateObject<WorldMap>(WorldMap::FromStream{}, slot, nullptr);
        CloseStream(slot);
        // The tests expect 4 for a block that was read and -1 for one that was refused. A refused
        // block still leaves a map object behind, so Map() stays usable.
        return Map().GetLoadResult();
    }
    // A map with something in every array that the block keeps.
    void Paint()
    {
        WorldMap& map = Map();
        map.SetSubCellBlocked(5, 7, 1, WorldMap::kLayerB, 0);
        // The last sub-cell of the 128 x 128 grid, so the last bit of the bitmap is covered as
        // well.
        map.SetSubCellBlocked(127, 127, 1, WorldMap::kLayerCityBlocking, 0);
        // Layer A has no place in the block; this mark is here to be lost by a load.
        map.SetSubCellBlocked(40, 2, 1, WorldMap::kLayerA, 0);
        map.SetTerritoryIdAt(3, 4, 12);
        map.GetTerritoryBytes()[100] |= 0x03;
        map.SetRegrowthCounter(9, 9, 29);
        // Sets the top two bits of a vertex byte, outside the pinned bit 0 and the counter that
        // starts at bit 1.
        map.GetVertexLayer()[50] = 0xC0;
        map.GetCluster(2, 3)->regionCity = 7;
        // 300 does not fit in one byte, so a field cut down to eight bits on the way would show.
        map.GetCluster(2, 3)->coveringCity = 300;
        map.GetCluster(7, 7)->soundKind = 4;
        map.SetZoneReassignmentPending(0);
        // A different place and value for each layer, so layers written in the wrong order would
        // be noticed.
        for (int32_t layer = 0; layer < 4; ++layer)
            map.GetDetailMap(layer)[layer * 100 + 1] = uint8_t(layer + 1);
        // Zone (3, 5) has index 5 * 8 + 3 = 43. Its missing coal price, its demand and its two
        // supplies give it a record of another length than the untouched zones, which the
        // damaged-block offsets rely on.
        EconomyZone& zone = *map.GetEconomyZone(3, 5);
        zone.price[kCoal] = 0;
        zone.demand[kCoal] = 2000;
        zone.supply[kCoal] = 1.5f;
        zone.supply[kWood] = 0.25f;
        zone.flags = EconomyZone::kRiverZone | EconomyZone::kNextToLand | 0x80;
        zone.firstStation = 4;
        zone.firstBuilding = 9;
        EconomyZone::SetBit(zone.demandBits, kWood, true);
        EconomyZone::SetBit(zone.supplyBits, kCoal, true);
        zone.AddStationEntry(4, 0.75f);
        zone.AddStationEntry(11, 2.5f);
    }

    EconomyFixture economy;
};

TEST_F(WorldMapBlockTest, ASmallMapsBlockHasTheSizesOfItsLayout)
{
    const std::string block = Save();
    EXPECT_EQ(IntAt(block, 0), 12002);
    EXPECT_EQ(IntAt(block, kTerrainBlock), 11001);
    EXPECT_EQ(IntAt(block, kTerrainBlock + 8), 33);
    EXPECT_EQ(IntAt(block, kSizes - 4), 12002);
    // Zones, clusters, cells and sub-cells come in pairs of x and y. The 33 vertices a side make
    // 32 cells, 128 sub-cells at four per cell, and 8 zones of four cells.
    const int32_t sizes[9] = {8, 8, 8, 8, 32, 32, 128, 128, 1};
    for (int32_t n = 0; n < 9; ++n)
        EXPECT_EQ(IntAt(block, kSizes + 4 * size_t(n)), sizes[n]) << n;
    EXPECT_EQ(IntAt(block, kBitmapB - 8), 12003);
    EXPECT_EQ(IntAt(block, kBitmapB - 4), 12020);
    EXPECT_EQ(IntAt(block, kTerritories - 8), 12021);
    EXPECT_EQ(IntAt(block, kTerritories - 4), 12022);
    EXPECT_EQ(uint8_t(block[kTerritories]), 8);
    EXPECT_EQ(IntAt(block, kCityBlocking - 4), 12004);
    EXPECT_EQ(IntAt(block, kClusters - 4), 12005);
    EXPECT_EQ(uint8_t(block[kClusters]), 1) << "the first cluster's painted city";
    EXPECT_EQ(IntAt(block, kDetailLayers - 8), 12099);
    EXPECT_EQ(IntAt(block, kDetailLayers - 4), 38001);
    EXPECT_EQ(IntAt(block, kZones - 8), 38002);
    EXPECT_EQ(IntAt(block, kZones - 4), 12100);
    // 64 zones of 20 presence bytes, the three prices and 14 bytes of flags, chains, bits and count.
    EXPECT_EQ(block.size(), kZones + 64 * (20 + 3 * 2 + 14) + 4);
    // 25,113 + 64 * 40 + 4 = 27,677 bytes; the last four are a tag with the same value as the one
    // before the clusters.
    EXPECT_EQ(IntAt(block, block.size() - 4), 12005);
}

TEST_F(WorldMapBlockTest, ZonesWriteOnlyTheValuesOfAvailableCargo)
{
    EconomyZone& empty = *Map().GetEconomyZone(0, 0);
    // With its prices cleared, this zone has no value left to write and shrinks to the fixed part
    // of a record, 20 + 14 = 34 bytes.
    std::memset(empty.price, 0, sizeof empty.price);
    EconomyZone& wood = *Map().GetEconomyZone(1, 0);
    wood.supply[kWood] = 3.0f;
    economy.Cargo(kWood).inUse = 0;
    // The in-use field was changed directly, so availability has to be worked out again before the
    // save depends on it.
    gpdCargoTypeDB->RefreshAvailability();
    const std::string block = Save();
    EXPECT_EQ(block.substr(kZones, 20), std::string(20, '\0')) << "nothing present, nothing written";
    EXPECT_EQ(block.substr(kZones + 20, 14), std::string(14, '\0')) << "flags, chains, bits and a zero count";
    // Wood, cargo 2, is no longer available: only the prices of coal and passengers stay.
    EXPECT_EQ(block.size(), kZones + 34 + 63 * (20 + 2 * 2 + 14) + 4);
    // The size above is 25,113 + 34 + 63 * 38 + 4 = 27,545. The wood supply of 3.0 was set but not
    // written, so it comes back as zero, and so does the zone's wood price.
    ASSERT_EQ(Load(block), 4);
    EXPECT_EQ(Map().GetEconomyZone(1, 0)->supply[kWood], 0.0f);
    EXPECT_EQ(Map().GetEconomyZone(1, 0)->price[kWood], 0);
}

TEST_F(WorldMapBlockTest, ABlockReadBackSavesTheSameBytes)
{
    Paint();
    const std::string first = Save();
    ASSERT_EQ(Load(first), 4);
    // Saving the loaded map again compares each saved field at once; the checks below name some of
    // them, so a failure is easier to place.
    EXPECT_EQ(Save(), first);

    WorldMap& map = Map();
    EXPECT_EQ(map.GetTerritoryIdAt(3.0f, 4.0f), 12);
    EXPECT_EQ(map.GetRegrowthCounter(9, 9), 29);
    // The unary plus hands the macro a temporary copy; without it EXPECT_EQ would bind a reference
    // to the field itself.
    EXPECT_EQ(+map.GetCluster(2, 3)->coveringCity, 300);
    EXPECT_EQ(map.IsZoneReassignmentPending(), 0);
    const EconomyZone& zone = *map.GetEconomyZone(3, 5);
    // The record has no room for the zone's coordinates, so the load must set them from the zone's
    // position in the grid.
    EXPECT_EQ(zone.zoneX, 3);
    EXPECT_EQ(zone.zoneY, 5);
    EXPECT_EQ(zone.demand[kCoal], 2000);
    EXPECT_FLOAT_EQ(zone.supply[kWood], 0.25f);
    ASSERT_EQ(zone.entryCount, 2);
    EXPECT_EQ(+zone.entries[1].stationId, 11);
    EXPECT_FLOAT_EQ(+zone.entries[1].weight, 2.5f);
    EXPECT_EQ(zone.firstBuilding, 9);
    EXPECT_TRUE(zone.HasDemandFor(kWood));
    EXPECT_EQ(map.GetLandCellCount(), 32 * 32);
}

TEST_F(WorldMapBlockTest, ALoadClearsWhatTheBlockDoesNotKeep)
{
    Paint();
    // Vertex (2, 2), at 33 bytes a row, gets bit 0 and the value 5 above it. The load must drop
    // the first and keep the second.
    Map().GetVertexLayer()[33 * 2 + 2] = 0x01 | (5 << 1); // pinned while a building levels the ground
    // Save runs first, as the argument of Load, while the painted map still exists.
    ASSERT_EQ(Load(Save()), 4);
    WorldMap& map = Map();
    EXPECT_EQ(map.GetVertexLayer()[33 * 2 + 2], 5 << 1) << "the pinned bit is cleared";
    EXPECT_EQ(map.GetVertexLayer()[50], 0xC0) << "the bits no one reads are kept";
    EXPECT_EQ(map.IsSubCellBlocked(5, 7, WorldMap::kLayerB), 1);
    EXPECT_EQ(map.IsSubCellBlocked(127, 127, WorldMap::kLayerCityBlocking), 1);
    EXPECT_EQ(map.IsSubCellBlocked(40, 2, WorldMap::kLayerA), 0) << "layer A is not saved";
    EXPECT_FALSE(map.GetEconomyZone(3, 5)->HasSupplyOf(kCoal)) << "the supply bits are rebuilt later";
    // Entry 2 is zero for a zone in the last column and row, where there is no neighbour, and
    // positive for one inside the grid.
    EXPECT_EQ(map.GetEconomyZone(7, 7)->crossingCost[2], 0) << "toward the edge";
    EXPECT_GT(map.GetEconomyZone(3, 3)->crossingCost[2], 0) << "the crossings are linked again";
    EXPECT_EQ(economy.Game().Host().detailApplications, 2) << "the detail settings reach the loaded map";
}

TEST_F(WorldMapBlockTest, AnOlderBlockHasNoVertexLayer)
{
    Paint();
    std::string block = Save();
    // Cuts the 1,089 vertex bytes out and sets the version to 12001. With the version left as it
    // was, the load would take the bytes that follow for the vertex layer.
    block = WithInt(block.substr(0, kVertexLayer) + block.substr(kVertexLayer + 1089), 0, 12001);
    ASSERT_EQ(Load(block), 4);
    // Paint set this counter to 29; without a vertex layer it starts at zero. The cluster check
    // below shows that the sections after the gap were still read from the right place.
    EXPECT_EQ(Map().GetRegrowthCounter(9, 9), 0);
    EXPECT_EQ(Map().GetTerritoryIdAt(3.0f, 4.0f), 12);
    EXPECT_EQ(+Map().GetCluster(2, 3)->regionCity, 7);
}

TEST_F(WorldMapBlockTest, ADamagedBlockIsRefusedAndLeavesNoGrid)
{
    Paint();
    const std::string good = Save();
    // The first zone's record: 20 presence bytes; coal has no price but demand and supply here
    // only in zone (3, 5), so zone (0, 0) holds three prices, then 7 bytes before its count.
    const size_t firstCount = kZones + 20 + 3 * 2 + 1 + 2 + 2 + 7;
    std::string negative = good;
    // Two bytes of 0xFF are -1 as a signed 16-bit count.
    negative[firstCount] = char(0xFF);
    negative[firstCount + 1] = char(0xFF);
    // Zone (3, 5) has index 43: 43 records of 40 bytes before it; its coal supply follows the
    // coal demand.
    const size_t coalSupply = kZones + 43 * 40 + 20 + 2;
    std::string notANumber = good;
    // A NaN compares false with any number, so a plain test for values below zero would let it
    // through; the -1 below covers that test on its own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(notANumber.data() + coalSupply, &nan, 4);
    std::string negativeSupply = good;
    const float below = -1.0f;
    std::memcpy(negativeSupply.data() + coalSupply, &below, 4);
    const char* const kTerrain = "the terrain block is damaged";
    const char* const kArrays = "the stream ends in the grid's arrays";
    const char* const kSizesDiffer = "the grid sizes do not fit the terrain";
    const char* const kZone = "an economy zone is damaged";
    // Each case changes the good block in one way and names the reason that the log must give.
    // Several cuts end one byte short: 255 of 256 cluster bytes, 4,623 of 4,624 detail bytes, and
    // the last byte of the closing tag.
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty", "", "the stream ends before the version"},
        {"the version only", Truncated(good, 4), kTerrain},
        {"in the terrain", Truncated(good, 14), kTerrain},
        {"in the sizes", Truncated(good, kSizes + 10), "the stream ends in the grid sizes"},
        {"in bitmap B", Truncated(good, kBitmapB + 1000), kArrays},
        {"in the vertex layer", Truncated(good, kVertexLayer + 7), kArrays},
        {"in the clusters", Truncated(good, kClusters + 255), kArrays},
        {"in the detail layers", Truncated(good, kDetailLayers + 4623), "the stream ends in the detail layers"},
        {"in a zone", Truncated(good, kZones + 2000), kZone},
        {"before the last tag", Truncated(good, good.size() - 1), "the stream ends before the last tag"},
        {"zones x", WithInt(good, kSizes, 9), kSizesDiffer},
        {"cells y", WithInt(good, kSizes + 20, 33), kSizesDiffer},
        {"sub-cells x", WithInt(good, kSizes + 24, 4096), kSizesDiffer},
        {"a terrain beyond the map limits", WithInt(good, kTerrainBlock + 8, 5000), kTerrain},
        {"a terrain of no cells", WithInt(good, kTerrainBlock + 12, 0), kTerrain},
        {"a terrain too small for a grid", WithInt(WithInt(good, kTerrainBlock + 8, 1), kTerrainBlock + 12, 1),
         kTerrain},
        {"a negative entry count", negative, kZone},
        {"a supply that is not a number", notANumber, kZone},
        {"a negative supply", negativeSupply, kZone},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a reason logged by an earlier one cannot satisfy the
        // check.
        DebugLogCapture log;
        EXPECT_EQ(Load(c.bytes), -1) << c.what;
        EXPECT_NE(log.Text().find("World map block refused:"), std::string::npos) << c.what;
        EXPECT_NE(log.Text().find(c.why), std::string::npos) << c.what << ": " << log.Text();
        WorldMap& map = Map();
        EXPECT_EQ(map.AreArraysAllocated(), 0) << c.what;
        // Without arrays the map must still answer queries: no zone, each sub-cell asked for
        // blocked, and territory 0.
        EXPECT_EQ(map.GetEconomyZone(0, 0), nullptr) << c.what;
        EXPECT_EQ(map.IsSubCellBlocked(0, 0, 0), 1) << c.what;
        EXPECT_EQ(map.GetTerritoryIdAt(0.0f, 0.0f), 0) << c.what;
        // The clock keeps running over a refused map.
        map.QuarterDayStep();
        map.DailyStep();
        map.YearTick();
    }
    // Loads over the refused map of the last case, which shows that a failed load does not spoil
    // the next one.
    ASSERT_EQ(Load(good), 4) << "the good block still loads";
}

} // namespace
