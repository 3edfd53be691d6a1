// The cities: creation values and default lists, the saved block (tags 21001 to 21003) round trip
// and damaged blocks, the station factor, the size bands and demand, a month's growth on the
// building test world, and the yearly size change.
#include "BuildingTestWorld.h"

#include "Economy/CityDB.h"
#include "Economy/CityMarker.h"
#include "Engine/Core/FileStream.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"
#include "World/GameSetup.h"
#include "World/SavedGameWriter.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The tests create cities through gpdCityDB in the small world of BuildingTestWorld, act on them
// by month, year, save or load, and check the records they leave. SaveCities and LoadCities carry
// the whole collection through memory streams, so a test can alter the bytes in between. Ownership
// goes by map cell, so tests that place or grow buildings assign the zones first, directly or
// through Town. Growth then fills a city's building chain, which the tests walk by nextInCity, and
// the year's step turns the figures of the year into a new size.
class CityDBTest : public BuildingTestWorld {
protected:
    std::vector<uint8_t> SaveCities()
    {
        const int32_t slot = OpenStream("data\\cities.bin", kStreamWriteMemory, 1 << 20, 0);
        EXPECT_GE(slot, 0);
        gpdCityDB->Save(slot);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TakeWrittenBytes(slot, bytes));
        return bytes;
    }
    // Returns what Load returns: the number of bytes read for a good block, -1 for a refused one.
    // The load replaces whatever cities gpdCityDB held before.
    int32_t LoadCities(const std::vector<uint8_t>& bytes)
    {
        const int32_t slot = OpenMemoryStream("cities.bin", bytes.data(), int32_t(bytes.size()));
        EXPECT_GE(slot, 0);
        const int32_t result = gpdCityDB->Load(slot);
        CloseStream(slot);
        return result;
    }
    // The id must belong to a live city, since GetCity gives null for a removed one and the result
    // is dereferenced here.
    static City& C(int32_t id) { return *gpdCityDB->GetCity(id); }
    // Building entries are numbered from 1, and their order is kept, so tests can compare whole
    // lists. The limit of 30 in strnlen covers a name that fills its field without a terminating
    // zero.
    static std::vector<std::string> Names(const City& city)
    {
        std::vector<std::string> names;
        for (int32_t n = 1; n <= city.GetBuildingListCount(); ++n)
            names.emplace_back(city.GetBuildingEntry(n)->name, strnlen(city.GetBuildingEntry(n)->name, 30));
        return names;
    }
    // A real city at the map's centre whose list grows houses and coal mines only.
    int32_t Town(float size)
    {
        const int32_t id = gpdCityDB->CreateCity(16.0f, 16.0f, "Eastbrook", 0);
        City& city = C(id);
        // Both fields get the same value, as in a new city, where both start at 100.
        city.size = city.baseSize = size;
        // The default list of a real city also holds power plants and a steel mill, which growth
        // could otherwise pick.
        gpdCityDB->BuildingList(id).clear();
        city.SetBuildingWeight("House", 1.0f);
        city.SetBuildingWeight("Coal Mine", 1.0f);
        // Buildings join the city that owns their cell, so the zones must be assigned before
        // anything is placed or grown.
        gpdCityDB->AssignZonesToCities();
        return id;
    }
};

TEST_F(CityDBTest, ANewCityTakesItsCreationValuesMarkerAndDefaultList)
{
    const int32_t real = gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
    const int32_t placeholder = gpdCityDB->CreateCity(4.0f, 1.0f, nullptr, 1);
    const City& city = C(real);
    EXPECT_EQ(int32_t{city.id}, real);
    EXPECT_EQ(int32_t{city.radius}, 10);
    EXPECT_EQ(float{city.size}, 100.0f);
    EXPECT_EQ(float{city.baseSize}, 100.0f);
    EXPECT_EQ(int32_t{city.style}, 5);
    EXPECT_EQ(float{city.stationFactor}, 1.0f);
    // The value lies far above the bounds seen once zones are counted, such as the 1 or less of
    // the western city in the zone test.
    EXPECT_EQ(int32_t{city.zoneBounds[0]}, 9999);
    EXPECT_STREQ(city.name, "Eastbrook");
    // The marker stands for the city on the map and shares its id, so it is looked up by the
    // city's own number.
    const CityMarker* marker = gpdCityDB->GetMarker(real);
    ASSERT_NE(marker, nullptr);
    EXPECT_STREQ(marker->GetTypeName(), "Marker09");
    EXPECT_NEAR(marker->GetTileX(), 12.5f, 1e-3f);
    EXPECT_NEAR(marker->GetTileY(), 7.0f, 1e-3f);

    // The default lists, of the classes the test world has.
    EXPECT_EQ(Names(city), (std::vector<std::string>{"House", "Electric Plant", "Nuclear Power Plant", "Steel Mill"}));
    EXPECT_FLOAT_EQ(city.GetBuildingWeight("House"), 0.2f);
    // The lower-case spelling finds the entry "Steel Mill", so the lookup by name ignores case.
    EXPECT_FLOAT_EQ(city.GetBuildingWeight("steel mill"), 0.2f);
    // The last argument of CreateCity picks the default list: a placeholder gets mines where a
    // real city gets plants and a mill.
    EXPECT_EQ(Names(C(placeholder)), (std::vector<std::string>{"House", "Coal Mine", "Uranium Mine",
                                                              "Iron Mine"}));
    // Removing the city takes its marker along, so the marker pointer fetched above must not be
    // used from here on.
    gpdCityDB->RemoveRecord(real);
    EXPECT_EQ(gpdCityDB->GetMarker(real), nullptr);
    EXPECT_EQ(gpdCityDB->GetCity(real), nullptr);
}

// A building stores its city's id and the next building of that city. Both links must go with the
// city, or the building would point to a record that no longer exists.
TEST_F(CityDBTest, RemovingACityClearsItsBuildingsLinks)
{
    const int32_t id = Town(100.0f);
    // The position truncates to cell (15, 15), close to the town's centre at (16, 16), so the cell
    // belongs to the town.
    const int32_t house = Place("House1", 15.5f, 15.5f);
    ASSERT_NE(house, 0);
    ASSERT_EQ(int32_t{B(house).cityId}, id) << "the building joined the city owning its cell";
    gpdCityDB->RemoveRecord(id);
    EXPECT_EQ(int32_t{B(house).cityId}, 0);
    EXPECT_EQ(int32_t{B(house).nextInCity}, 0);
}

// Fills two cities with different values and lists, saves, clears, loads and saves again. The
// final comparison of both byte blocks also catches fields that have no check of their own.
TEST_F(CityDBTest, TheBlockRoundTripsByteForByteWithItsListsAndPositions)
{
    const int32_t east = gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
    const int32_t west = gpdCityDB->CreateCity(3.0f, 20.0f, "Westbrook", 0);
    C(east).pendingBonus = 400000;
    C(east).yearFigures[City::kShipped] = 12.0f;
    // Lists of classes the test world has, which the load keeps.
    gpdCityDB->BuildingList(east).clear();
    gpdCityDB->BuildingList(west).clear();
    C(east).SetBuildingWeight("House", 0.5f);
    C(west).SetBuildingWeight("Steel Mill", 0.25f);
    C(west).SetBuildingWeight("Coal Mine", 0.75f);
    // The names are copied before ClearAll, because the city they are read from goes away there.
    const std::vector<std::string> westList = Names(C(west));
    const std::vector<uint8_t> bytes = SaveCities();

    // The tags are copied out with memcpy, which works at any alignment of the byte vector. The
    // first four bytes hold the opening tag and the last four the closing one.
    int32_t tag = 0;
    std::memcpy(&tag, bytes.data(), 4);
    EXPECT_EQ(tag, 21001);
    std::memcpy(&tag, &bytes[bytes.size() - 4], 4);
    EXPECT_EQ(tag, 21003);

    // With the collection emptied, the values checked below can only come from the block.
    gpdCityDB->ClearAll();
    // A result equal to the block's size shows that no byte was left unread.
    ASSERT_EQ(LoadCities(bytes), int32_t(bytes.size()));
    // The cities also return under their old ids, which is why C(east) and C(west) still work
    // below.
    ASSERT_EQ(gpdCityDB->Count(), 2);
    EXPECT_EQ(Names(C(west)), westList);
    EXPECT_FLOAT_EQ(C(west).GetBuildingWeight("Coal Mine"), 0.75f);
    EXPECT_EQ(int32_t{C(east).pendingBonus}, 400000);
    EXPECT_EQ(float{C(east).yearFigures[City::kShipped]}, 12.0f);
    EXPECT_NEAR(C(east).GetTileX(), 12.5f, 1e-3f) << "the position comes back from the marker";
    EXPECT_NEAR(C(west).GetTileY(), 20.0f, 1e-3f);
    ASSERT_NE(gpdCityDB->GetMarker(west), nullptr);
    EXPECT_EQ(SaveCities(), bytes);
}

// Looks at the raw record in the saved bytes, then turns it into the record of an older file by
// zeroing one field and loads that.
TEST_F(CityDBTest, FilesHoldNoObjectPartAndOldFilesGetAStationFactor)
{
    const int32_t id = gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
    C(id).setUpAtStart = 1;
    C(id).firstStationYear = 1850;
    std::vector<uint8_t> bytes = SaveCities();
    // The record follows the collection's head; find it by its name.
    size_t at = 0;
    // The search stops at the first match or near the end of the block, and the assertion after it
    // tells the two apart.
    while (at + 9 < bytes.size() && std::memcmp(&bytes[at], "Eastbrook", 9) != 0)
        ++at;
    ASSERT_LT(at + 9, bytes.size());
    // The record is stored with its layout in memory, so stepping back from the name by its offset
    // gives the record's start.
    const size_t record = at - offsetof(City, name);
    // The leading part of the live object is written as zeros. The assertion stops at the first
    // wrong byte instead of reporting up to 570 of them.
    for (size_t n = 0; n < 570; ++n)
        ASSERT_EQ(bytes[record + n], 0) << "object byte " << n;
    // The list field inside the record is zero as well; the entries travel in a list section with
    // its own head, which the damaged block test searches for.
    for (size_t n = 0; n < 4; ++n)
        EXPECT_EQ(bytes[record + offsetof(City, buildingList) + n], 0);

    // An older file: the station factor reads 0.
    std::memset(&bytes[record + offsetof(City, stationFactor)], 0, 4);
    ASSERT_GT(LoadCities(bytes), 0);
    EXPECT_EQ(float{C(id).stationFactor}, 1.0f);
    // The block holds 1850 here, so this 0 was set by the load when it met the missing station
    // factor.
    EXPECT_EQ(int32_t{C(id).firstStationYear}, 0);
    EXPECT_EQ(int32_t{C(id).setUpAtStart}, 0) << "cleared at load";
}

// The unknown class stands between two known ones, so the test also shows that dropping an entry
// does not skip the one after it.
TEST_F(CityDBTest, AListEntryNamingNoClassIsDroppedAtLoad)
{
    const int32_t id = gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
    gpdCityDB->BuildingList(id).clear();
    C(id).SetBuildingWeight("House", 0.5f);
    C(id).SetBuildingWeight("Castle", 0.5f);
    C(id).SetBuildingWeight("Coal Mine", 0.5f);
    ASSERT_GT(LoadCities(SaveCities()), 0);
    EXPECT_EQ(Names(C(id)), (std::vector<std::string>{"House", "Coal Mine"}));
}

// Every refusal must leave the collection empty rather than half filled, even though cities were
// present before the first load.
TEST_F(CityDBTest, ADamagedBlockIsRefusedAndLeavesNoCity)
{
    gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
    gpdCityDB->CreateCity(3.0f, 20.0f, "Westbrook", 1);
    const std::vector<uint8_t> bytes = SaveCities();
    // Cuts the block at 0, 37, 74 and so on, which covers the empty file and lengths that end
    // inside tags, records and lists. The whole block is never among them.
    for (size_t cut = 0; cut < bytes.size(); cut += 37) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(LoadCities(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut))), -1);
        EXPECT_EQ(gpdCityDB->Count(), 0);
    }
    // A building list whose entries are not 34 bytes long: its head is fixed 1, size 34, 2, 2.
    const int32_t head[4] = {1, 34, 2, 2};
    size_t at = 0;
    // Finds the first list in the block by comparing the 16 bytes of its head, stored as four
    // 32-bit numbers.
    while (at + sizeof head <= bytes.size() && std::memcmp(&bytes[at], head, sizeof head) != 0)
        ++at;
    ASSERT_LT(at + sizeof head, bytes.size());
    std::vector<uint8_t> damaged = bytes;
    // Offset 4 is the low byte of the second number in the head, so the entry size changes from 34
    // to 33 and nothing else moves.
    damaged[at + 4] = 33;
    EXPECT_EQ(LoadCities(damaged), -1);
    EXPECT_EQ(gpdCityDB->Count(), 0);
    // The untouched block must still load after all the refusals, with both cities back.
    ASSERT_GT(LoadCities(bytes), 0);
    EXPECT_EQ(gpdCityDB->Count(), 2);
}

// The factor starts at 1.3 in the year of the first station, reaches 1.0 after three years and
// holds through year 6. It then loses 0.01428 a year up to year 20: at age 10 it is 1 - 4 *
// 0.01428 = 0.94288. For kind 1 the starting bonus is halved to 0.15.
TEST_F(CityDBTest, TheStationFactorFollowsTheFirstStationsAge)
{
    struct FactorCase {
        int32_t age; // -1: no station
        int32_t kind;
        float factor;
    } cases[] = {
        {-1, 0, 1.0f},
        {0, 0, 1.3f},
        {2, 0, 1.1f},
        {3, 0, 1.0f},
        {5, 0, 1.0f},
        {6, 0, 1.0f},
        {10, 0, 1.0f - 4.0f * 0.01428f},
        {20, 0, 1.0f - 14.0f * 0.01428f},
        {30, 0, 1.0f - 14.0f * 0.01428f},
        {0, 1, 1.15f},
    };
    const int32_t id = gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
    for (const FactorCase& c : cases) {
        SCOPED_TRACE(c.age);
        City& city = C(id);
        city.kind = c.kind;
        // A first station year of 0 means no station yet. Otherwise the age counts back from the
        // world's current year, so age 10 gives 1850.
        city.firstStationYear = c.age < 0 ? 0 : 1860 - c.age;
        city.UpdateStationFactor();
        EXPECT_NEAR(float{city.stationFactor}, c.factor, 1e-5f);
    }
    C(id).kind = 0;
    C(id).firstStationYear = 0;
    // The current year is stamped only while the field is still 0; the second call below finds
    // 1850 and leaves it.
    C(id).MarkFirstStation();
    EXPECT_EQ(int32_t{C(id).firstStationYear}, 1860);
    C(id).firstStationYear = 1850;
    C(id).MarkFirstStation();
    EXPECT_EQ(int32_t{C(id).firstStationYear}, 1850) << "the first year stays";
}

TEST_F(CityDBTest, SizeBandsAndDemandFollowTheTables)
{
    // Each band includes its lower limit, so 63.0 is already band 1 while 62.9 is still band 0.
    struct BandCase {
        float size;
        int32_t band;
    } bands[] = {{0.0f, 0}, {62.9f, 0}, {63.0f, 1}, {87.9f, 1}, {88.0f, 2}, {117.9f, 2}, {118.0f, 3}, {154.99f, 3}, {155.0f, 4}};
    for (const BandCase& c : bands)
        EXPECT_EQ(GetCitySizeBand(c.size), c.band) << c.size;

    // For a real city, demand scales with size / 100, a factor of the size band and one of the
    // economy level. Size 50 at level 0 wants 1.15 * 4 * 0.9 * 0.5 * 5 = 10.35 units of houses. A
    // placeholder scales with its zones instead: 10 of 50 zones at level 4 give 0.5 * 1.06 * 0.2 =
    // 0.106.
    struct DemandCase {
        int32_t kind;
        float size;
        int32_t level;
        int32_t zones;
        float houses, industry, commercial;
    } demands[] = {
        {0, 100.0f, 2, 0, 20.0f, 4.6f, 4.5f},
        {0, 50.0f, 0, 0, 1.15f * 4.0f * 0.9f * 0.5f * 5.0f, 0.85f * 0.9f * 0.5f * 5.0f, 0.7f * 0.9f * 0.9f * 0.5f * 5.0f},
        {0, 200.0f, 4, 0, 4.0f * 1.1f * 2.0f * 5.0f, 0.8f * 1.1f * 2.0f * 5.0f, 1.3f * 0.9f * 1.1f * 2.0f * 5.0f},
        {1, 100.0f, 2, 50, 0.5f, 1.0f, 0.0f},
        {1, 100.0f, 4, 10, 0.5f * 1.06f * 0.2f, 1.06f * 0.2f, 0.0f},
    };
    const int32_t id = gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
    for (const DemandCase& c : demands) {
        SCOPED_TRACE(c.size);
        City& city = C(id);
        city.kind = c.kind;
        city.size = c.size;
        // The rows of kind 0 pass no zones and still expect a demand, which shows that a real city
        // does not depend on this count.
        city.zoneCount = c.zones;
        // The level is read from the session and not from the city, so it has to be set there
        // before each query.
        gptGameSession->block.economyState = c.level;
        EXPECT_NEAR(city.GetGrowthDemand(kBuildingCategoryHouse), c.houses, 1e-4f);
        EXPECT_NEAR(city.GetGrowthDemand(kBuildingCategoryIndustry), c.industry, 1e-4f);
        EXPECT_NEAR(city.GetGrowthDemand(kBuildingCategoryCommercial), c.commercial, 1e-4f);
        EXPECT_EQ(city.GetGrowthDemand(kBuildingCategoryStation), 0.0f);
    }
}

// The cities stand 20 cells apart on one row, so each cell tested is clearly closer to one of
// them.
TEST_F(CityDBTest, ZonesGoToTheNearestRealCityAndAreCounted)
{
    const int32_t east = gpdCityDB->CreateCity(26.0f, 16.0f, "Eastbrook", 0);
    const int32_t west = gpdCityDB->CreateCity(6.0f, 16.0f, "Westbrook", 0);
    gpdCityDB->AssignZonesToCities();
    EXPECT_EQ(Map().GetCityAtCell(26, 16), east);
    EXPECT_EQ(Map().GetCityAtCell(5, 16), west);
    EXPECT_GT(int32_t{C(east).zoneCount}, 0);
    EXPECT_GT(int32_t{C(west).zoneCount}, 0);
    // The low bound is checked on the western city and the high bound on the eastern one, where
    // each lies near its edge of the map.
    EXPECT_LE(int32_t{C(west).zoneBounds[0]}, 1);
    EXPECT_GE(int32_t{C(east).zoneBounds[2]}, 6);
}

TEST_F(CityDBTest, TheStampBlocksStreetsOnTheCityLayer)
{
    const int32_t id = gpdCityDB->CreateCity(16.0f, 16.0f, "Eastbrook", 0);
    // Counted after the city is created, so that only what StampOnMap adds can raise the number.
    const int32_t before = CountBlocked(WorldMap::kLayerCityBlocking);
    C(id).StampOnMap();
    const int32_t after = CountBlocked(WorldMap::kLayerCityBlocking);
    EXPECT_GT(after, before);
    // The blocking layer has four sub-cells to a cell along each axis, so cell 16 begins at
    // sub-cell 64.
    EXPECT_TRUE(Map().IsSubCellBlocked(64, 64, WorldMap::kLayerCityBlocking)) << "the centre is a street";
    const int32_t placeholder = gpdCityDB->CreateCity(4.0f, 4.0f, "Farmland", 1);
    C(placeholder).StampOnMap();
    EXPECT_EQ(CountBlocked(WorldMap::kLayerCityBlocking), after) << "placeholders stamp nothing";
}

TEST_F(CityDBTest, AMonthOfGrowthPlacesBuildingsTowardTheDemand)
{
    const int32_t id = Town(100.0f);
    gpdCityDB->GrowAll(1.0f, 1);
    const City::BuildingStats stats = C(id).GetBuildingStats();
    EXPECT_GT(stats.count[kBuildingCategoryHouse], 0);
    // The last building placed may carry the total past the demand, so up to one unit above it is
    // accepted.
    EXPECT_LE(stats.units[kBuildingCategoryHouse], C(id).GetGrowthDemand(kBuildingCategoryHouse) + 1.0f);
    EXPECT_GT(stats.count[kBuildingCategoryIndustry], 0);
    // The chain ends when nextInCity names no building and GetBuilding returns null.
    for (const Building* b = C(id).GetFirstBuilding(); b; b = gpdBuildingDB->GetBuilding(b->nextInCity)) {
        EXPECT_EQ(int32_t{b->cityId}, id);
        // Tile positions are fractional; the cast truncates them to the cell whose owner must be
        // this town.
        EXPECT_EQ(Map().GetCityAtCell(int32_t(b->GetTileX()), int32_t(b->GetTileY())), id);
        EXPECT_EQ(int32_t{b->ownerCompany}, 0);
    }
    EXPECT_GT(float{C(id).sizePoints}, 0.0f);
}

// Grows a town, protects two thirds of its buildings in two different ways, then drops the demand
// and checks that exactly the protected ones remain.
TEST_F(CityDBTest, ShrinkingSparesCompanyAndEditorBuildings)
{
    const int32_t id = Town(100.0f);
    gpdCityDB->GrowAll(1.0f, 1);
    const int32_t company = fixture.AddCompany(0);
    std::vector<int32_t> kept;
    int32_t n = 0;
    // The buildings take turns: one goes to the company, the next counts as placed in the editor,
    // the third stays unprotected. The counter sits in the loop header, so it also advances on
    // continue.
    for (const Building* b = C(id).GetFirstBuilding(); b; b = gpdBuildingDB->GetBuilding(b->nextInCity), ++n) {
        Building& building = B(b->ownId);
        if (n % 3 == 0)
            building.ownerCompany = company;
        else if (n % 3 == 1)
            building.editorPlaced = 1;
        else
            continue;
        kept.push_back(building.ownId);
    }
    // Without a grown building the checks below would pass while testing nothing.
    ASSERT_FALSE(kept.empty());
    // A tiny city demands almost nothing: the instant step removes all it may.
    C(id).size = 1.0f;
    for (int32_t month = 0; month < 3; ++month)
        gpdCityDB->GrowAll(1.0f, 1);
    for (const int32_t building : kept)
        EXPECT_NE(gpdBuildingDB->GetBuilding(building), nullptr) << building;
    int32_t left = 0;
    for (const Building* b = C(id).GetFirstBuilding(); b; b = gpdBuildingDB->GetBuilding(b->nextInCity))
        ++left;
    // The loop above shows that no protected building is lost, and the equal count shows that no
    // unprotected one is left.
    EXPECT_EQ(left, int32_t(kept.size())) << "every other building went";
}

TEST_F(CityDBTest, NoGrowthInTheEditorOrForAPlaceholderWithoutZones)
{
    const int32_t id = Town(100.0f);
    fixture.Host().editorMode = true;
    gpdCityDB->GrowAll(1.0f, 1);
    EXPECT_EQ(C(id).CountBuildings(true), 0);
    // Editor mode is switched off again, so it cannot be what keeps the placeholder empty.
    fixture.Host().editorMode = false;
    const int32_t placeholder = gpdCityDB->CreateCity(4.0f, 4.0f, "Farmland", 1);
    C(placeholder).zoneCount = 0;
    // Grow is called on this city alone, because GrowAll would also grow the town made above.
    C(placeholder).Grow(1.0f, true);
    EXPECT_EQ(C(placeholder).CountBuildings(true), 0);
}

TEST_F(CityDBTest, TheYearsSizeChangeRewardsRailServiceAgainstTheGroup)
{
    const int32_t served = gpdCityDB->CreateCity(6.0f, 6.0f, "Served", 0);
    const int32_t idle = gpdCityDB->CreateCity(26.0f, 26.0f, "Idle", 0);
    // Each city needs industries to shrink: give both two mines.
    gpdCityDB->AssignZonesToCities();
    // Both cities get the same mines and production figures, so the shipped goods set afterwards
    // are the only difference in their year.
    for (const int32_t city : {served, idle}) {
        const float x = C(city).GetTileX();
        ASSERT_NE(Place("Mine2", x + 2.0f, C(city).GetTileY() + 2.0f), 0);
        ASSERT_NE(Place("Mine2", x - 2.0f, C(city).GetTileY() - 2.0f), 0);
        C(city).yearFigures[City::kProductionRevenue] = 1000.0f;
        C(city).yearFigures[City::kProductionProfit] = 100.0f;
    }
    C(served).yearFigures[City::kShipped] = 10.0f;
    C(served).yearFigures[City::kShippedRevenue] = 50000.0f;
    // The size change has to use the year's figures before they are rolled over and zeroed, and
    // this one call does both in that order.
    gpdCityDB->YearTick();
    EXPECT_GT(float{C(served).size}, 100.0f);
    EXPECT_LT(float{C(idle).size}, 100.0f);
    EXPECT_GT(float{C(served).growthRate}, 0.0f);
    // The drive is held between -0.7 and 1.0, however far a city stands from its group.
    EXPECT_GE(float{C(served).growthDrive}, -0.7f);
    EXPECT_LE(float{C(served).growthDrive}, 1.0f);
    // The roll: this year's figures became last year's and were added to the lifetime totals.
    EXPECT_EQ(float{C(served).lastYearFigures[City::kShipped]}, 10.0f);
    EXPECT_EQ(float{C(served).lifetimeFigures[City::kShipped]}, 10.0f);
    EXPECT_EQ(float{C(served).yearFigures[City::kShipped]}, 0.0f);
    // The count taken at the year's end matches the two mines placed beside the city.
    EXPECT_EQ(int32_t{C(served).yearEndCounts[1]}, 2);

    // Sizes never change in sandbox games.
    GameSetup setup{};
    setup.bytes[130] = 1;
    // The setup is a local object, so the old pointer must be back before the test ends. The
    // checks in between use EXPECT, which does not leave the function early.
    GameSetup* const before = gptGameSetup;
    gptGameSetup = &setup;
    // The year's roll has zeroed this figure, so it is set again to give the city a reason to
    // change size.
    C(served).yearFigures[City::kShipped] = 10.0f;
    const float size = C(served).size;
    gpdCityDB->UpdateSizes();
    EXPECT_EQ(float{C(served).size}, size);
    gptGameSetup = before;
}

// An offer needs a date inside the allowed span and no bonus paid before; the size then sets how
// large it is.
TEST_F(CityDBTest, BonusesAreOfferedByYearAndSizeToCitiesWithoutOne)
{
    struct OfferCase {
        const char* what;
        int32_t year, month;
        float size;
        int32_t paidBefore;
        bool offered;
    } cases[] = {
        {"1860 on a small map", 1860, 8, 131.0f, 0, true},
        {"a small city", 1860, 8, 70.0f, 0, true},
        {"before month 7 of the start year", 1860, 5, 131.0f, 0, false},
        {"1910 and later", 1910, 8, 131.0f, 0, false},
        {"a bonus paid before", 1860, 8, 131.0f, 1, false},
    };
    // The start year matters because offers in that year begin only with month 7, which is what
    // the case with month 5 checks.
    fixture.Session().SetStartDate(1860);
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own city and removes it at the end, so the month ticks never touch the
        // city of another case.
        const int32_t id = gpdCityDB->CreateCity(12.5f, 7.0f, "Eastbrook", 0);
        C(id).size = c.size;
        C(id).bonusPaid = c.paidBefore;
        fixture.SetDate(c.year, c.month, 1);
        // Each month offers with a chance of about one in five on this 33-cell map.
        for (int32_t month = 0; month < 60 && C(id).pendingBonus == 0; ++month)
            gpdCityDB->MonthTick();
        const int32_t bonus = C(id).pendingBonus;
        EXPECT_EQ(bonus != 0, c.offered);
        if (c.offered) {
            // Bonuses are whole multiples of 100,000, from the band number up to two above it.
            // Size 131 is band 4 and gives 400,000 to 600,000; size 70 is band 1 and gives 100,000
            // to 300,000.
            const int32_t band = c.size > 130.0f ? 4 : c.size > 100.0f ? 3 : c.size > 80.0f ? 2 : 1;
            EXPECT_EQ(bonus % 100000, 0);
            EXPECT_GE(bonus / 100000, band);
            EXPECT_LE(bonus / 100000, band + 2);
        }
        gpdCityDB->RemoveRecord(id);
    }
}

// Over a headless year of the running clock, a town with industries whose goods no train carries
// shrinks beside one that ships by rail; a town without industries keeps its size.
TEST_F(CityDBTest, OverAHeadlessYearAnUnservedTownShrinksAndOneWithoutIndustriesDoesNot)
{
    // The three cities stand in different corners, so mines placed two cells from a centre belong
    // to the intended city.
    const int32_t served = gpdCityDB->CreateCity(6.0f, 6.0f, "Served", 0);
    const int32_t idle = gpdCityDB->CreateCity(26.0f, 26.0f, "Idle", 0);
    const int32_t bare = gpdCityDB->CreateCity(6.0f, 26.0f, "Bare", 0);
    gpdCityDB->AssignZonesToCities();
    // The third town gets no mines, since having no industry is the very thing it tests.
    for (const int32_t city : {served, idle}) {
        ASSERT_NE(Place("Mine2", C(city).GetTileX() + 2.0f, C(city).GetTileY() + 2.0f), 0);
        ASSERT_NE(Place("Mine2", C(city).GetTileX() - 2.0f, C(city).GetTileY() - 2.0f), 0);
    }
    for (const int32_t city : {served, idle, bare}) {
        C(city).size = C(city).baseSize = 100.0f;
        // Growth would add buildings on its own: keep the towns' lists to houses.
        gpdCityDB->BuildingList(city).clear();
        C(city).SetBuildingWeight("House", 1.0f);
    }
    // The clock starts on the first day of the year, so the year-end step is reached by running
    // through a whole year.
    fixture.SetDate(1860, 1, 1);
    // What the served town's trains carry this year.
    C(served).yearFigures[City::kShipped] = 10.0f;
    C(served).yearFigures[City::kShippedRevenue] = 50000.0f;

    GameSession& session = fixture.Session();
    // Each step is one day of 1440 minutes. The loop ends when the year changes, and the limit of
    // 400 days stops it if the clock should stand still.
    for (int32_t day = 0; day < 400 && session.GetDate().year == 1860; ++day)
        session.AdvanceTime(1440, 0);
    // The checks below mean nothing before the year-end step has run, so the test stops here if
    // the year did not change.
    ASSERT_EQ(int(session.GetDate().year), 1861) << "the year ended";

    EXPECT_LT(float{C(idle).size}, 100.0f);
    EXPECT_LT(float{C(idle).growthRate}, 0.0f);
    EXPECT_LT(float{C(idle).serviceDiff}, 0.0f) << "below the group's average";
    EXPECT_GE(float{C(served).size}, 100.0f);
    EXPECT_EQ(float{C(bare).size}, 100.0f) << "no industries: never shrinks";
    // The year rolled once, after the size change: last year's figures are the year's.
    EXPECT_EQ(float{C(served).lastYearFigures[City::kShipped]}, 10.0f);
    // A second roll would have left last year's figure at 0, because the year's own figure is
    // already zeroed after the first.
    EXPECT_EQ(float{C(served).lifetimeFigures[City::kShipped]}, 10.0f);
    EXPECT_EQ(float{C(served).yearFigures[City::kShipped]}, 0.0f);
}

} // namespace
