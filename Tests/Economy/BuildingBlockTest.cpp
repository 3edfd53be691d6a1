// The saved blocks of the buildings (tags 14001 to 14003) and of their footprints (the building
// types' block): byte-identical round trips, and damaged blocks refused.
#include "BuildingTestWorld.h"

#include "Economy/CityDB.h"
#include "Economy/MicroLoadDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Shell/World.h"
#include "World/SavedGameWriter.h"

#include <cstring>
#include <functional>

namespace {

// Save and load calls run here against streams in memory, so a test can hold a block as plain
// bytes, compare it, damage it and read it back. Write and Read handle the streams, Load puts the
// two blocks back in the order a saved game uses, and RecordOffset finds the place in a block that
// a test wants to change.
class BuildingBlockTest : public BuildingTestWorld {
protected:
    // The callback gets the slot of a stream that collects its output in memory, and
    // TakeWrittenBytes then hands the bytes over. The checks are EXPECT and not ASSERT because a
    // fatal GoogleTest assertion can stand only in a function that returns void.
    template <typename Save>
    std::vector<uint8_t> Write(Save save)
    {
        const int32_t slot = OpenStream("data\\buildings.bin", kStreamWriteMemory, 1 << 20, 0);
        EXPECT_GE(slot, 0);
        save(slot);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TakeWrittenBytes(slot, bytes));
        return bytes;
    }
    // Passes on what the load call returned, where the callers treat a negative number as a
    // refused block. The stream is closed after a failed load too, since the result is kept first
    // and returned last.
    template <typename Load>
    int32_t Read(const std::vector<uint8_t>& bytes, Load load)
    {
        const int32_t slot = OpenMemoryStream("buildings.bin", bytes.data(), int32_t(bytes.size()));
        EXPECT_GE(slot, 0);
        const int32_t result = load(slot);
        CloseStream(slot);
        return result;
    }
    std::vector<uint8_t> SaveBuildings() { return Write([](int32_t slot) { gpdBuildingDB->Save(slot); }); }
    std::vector<uint8_t> SaveFootprints() { return Write([](int32_t slot) { gpdBuildingTypeDB->SaveFootprints(slot); }); }
    // Both blocks read back as a saved game does: footprints, buildings, then the finish.
    // The buildings go first, their ground and the zones' chains kept as the world map's block
    // keeps them.
    bool Load(const std::vector<uint8_t>& footprints, const std::vector<uint8_t>& buildings)
    {
        // The heads of the zone chains are in neither of the two blocks, so they are copied here
        // before ClearAll and put back by the same zone index afterwards. Without them the loaded
        // buildings would not be reachable from their zones.
        std::vector<uint16_t> chains;
        for (int32_t n = 0; n < Map().GetZonesX() * Map().GetZonesY(); ++n)
            chains.push_back(Map().GetZoneAt(n)->firstBuilding);
        // With the flag at 0 the removal leaves the ground as the buildings levelled it, which is
        // the state a saved map would bring. It goes back to 1 straight after, so that later
        // removals restore the terrain again.
        gpdBuildingTypeDB->restoreTerrain = 0;
        gpdBuildingDB->ClearAll();
        gpdBuildingTypeDB->restoreTerrain = 1;
        for (int32_t n = 0; n < Map().GetZonesX() * Map().GetZonesY(); ++n)
            Map().GetZoneAt(n)->firstBuilding = chains[size_t(n)];
        // Footprints that have been read stay pending until FinishLoading joins them to their
        // buildings, which is why they can come first. A negative result from either block returns
        // false before that last step.
        if (Read(footprints, [](int32_t slot) { return gpdBuildingTypeDB->LoadFootprints(slot); }) < 0)
            return false;
        if (Read(buildings, [](int32_t slot) { return gpdBuildingDB->Load(slot); }) < 0)
            return false;
        return gpdBuildingDB->FinishLoading();
    }
    // A small town: two houses, a mine with its upgrade and figures, a farm, a station building.
    void Town()
    {
        Slope();
        ASSERT_NE(Place("House1", 10.5f, 10.5f), 0);
        ASSERT_NE(Place("House1", 11.5f, 10.5f), 0);
        const int32_t mine = Place("Mine2", 16.0f, 12.0f);
        ASSERT_NE(mine, 0);
        B(mine).AddUpgrade();
        // Figures other than zero give the round trip something to lose: a block that dropped the
        // history or the lifetime sums would show up when the bytes are compared.
        B(mine).history[kFigureRevenue][3] = 1234.5f;
        B(mine).lifetime[kFigureProduced] = 99.0f;
        ASSERT_NE(Place("Farm2", 16.0f, 22.0f), 0);
        // This is the fifth building, the number the tests count after loading. The order of
        // creation matters as well: the tests take index 0 and 1 for the houses and index 2 for
        // the mine.
        ASSERT_NE(gpdBuildingDB->CreateBuilding(TypeId("Halt2"), 25.0f, 8.0f, 0.5f, 0, 1), 0);
    }
    // The offset of the building's record in a saved block, found by its own id and type name.
    static size_t RecordOffset(const std::vector<uint8_t>& block, const Building& building)
    {
        // Tries every byte offset, so it needs no knowledge of what precedes the records. The
        // bound keeps a whole record inside the block, and a block shorter than one record gives
        // npos.
        for (size_t at = 0; at + sizeof(Building) <= block.size(); ++at) {
            int32_t id = 0;
            std::memcpy(&id, &block[at + offsetof(Building, ownId)], 4);
            // The id alone is a small number that could turn up anywhere in the block, so the
            // whole type name array has to match as well. The id was copied out with memcpy
            // because the offset need not be aligned for an int32.
            if (id == building.ownId &&
                std::memcmp(&block[at + offsetof(Building, typeName)], building.typeName, sizeof building.typeName) == 0)
                return at;
        }
        return std::string::npos;
    }
};

TEST_F(BuildingBlockTest, BothBlocksComeBackByteForByte)
{
    Town();
    // Heights and blocked points are taken before anything is removed, because Load clears the
    // buildings and the comparison needs the town as it first stood.
    const std::vector<float> heights = Heights();
    const int32_t blockedA = CountBlocked(WorldMap::kLayerA);
    const std::vector<uint8_t> footprints = SaveFootprints();
    const std::vector<uint8_t> buildings = SaveBuildings();
    ASSERT_TRUE(Load(footprints, buildings));
    EXPECT_EQ(gpdBuildingDB->Count(), 5);
    EXPECT_EQ(Heights(), heights) << "removal and restoring leave the levelled ground";
    EXPECT_EQ(CountBlocked(WorldMap::kLayerA), blockedA);
    // Saving again and comparing the bytes covers each stored field at once, including those that
    // have no accessor in this test.
    EXPECT_EQ(SaveFootprints(), footprints);
    EXPECT_EQ(SaveBuildings(), buildings);
    // Index 2 is the mine, the third building of Town and the one that carries an upgrade and
    // figures.
    const Building& mine = B(gpdBuildingDB->IdAt(2, 0));
    EXPECT_TRUE(mine.IsUpgraded());
    EXPECT_FLOAT_EQ(mine.GetRevenueHistory(3), 1234.5f);
    EXPECT_NE(mine.GetFootprint(), nullptr);
}

TEST_F(BuildingBlockTest, TheWorldObjectPartIsWrittenAsZerosAndIgnoredOnReading)
{
    Town();
    std::vector<uint8_t> buildings = SaveBuildings();
    const Building& house = B(gpdBuildingDB->IdAt(0, 0));
    const size_t at = RecordOffset(buildings, house);
    ASSERT_NE(at, std::string::npos);
    for (size_t n = 0; n < kBuildingWorldObjectBytes; ++n)
        ASSERT_EQ(buildings[at + n], 0u) << n;
    // The part was written as zeros, so reading it back unchanged would prove nothing. Filled with
    // 0xA5, it would show in the loaded building if the reader copied it.
    std::memset(&buildings[at], 0xA5, kBuildingWorldObjectBytes);
    // The footprints have to be saved while the town still stands, as Load clears the buildings
    // before it reads.
    const std::vector<uint8_t> footprints = SaveFootprints();
    ASSERT_TRUE(Load(footprints, buildings));
    for (uint8_t byte : B(gpdBuildingDB->IdAt(0, 0)).worldObject)
        ASSERT_EQ(byte, 0u);
}

// One damaged field of one house. The text in what is more than a label: the test looks for the
// word "loops" in it to choose which house's record gets the value.
struct DamageCase {
    const char* what;
    size_t field;    // offset in the first house's record
    int32_t value;   // written as an int32 (a byte for build states)
    bool byte;
};

TEST_F(BuildingBlockTest, DamagedRecordsRefuseTheBlockAndLeaveNothing)
{
    Town();
    const std::vector<uint8_t> footprints = SaveFootprints();
    const std::vector<uint8_t> good = SaveBuildings();
    // Each value is wrong for its field in this town. In the loop case the 2 goes into the first
    // house's link and names the second house, which already links to the first, so following the
    // chain would not end.
    const DamageCase cases[] = {
        {"another id", offsetof(Building, ownId), 77, false},
        {"an unknown build state", offsetof(Building, buildState), 9, true},
        {"a zone off the map", offsetof(Building, zoneX), 500, false},
        {"a zone chain that loops", offsetof(Building, nextInZone), 2, false},
        {"a zone chain to a missing building", offsetof(Building, nextInZone), 9, false},
    };
    const Building& first = B(gpdBuildingDB->IdAt(0, 0));
    const Building& second = B(gpdBuildingDB->IdAt(1, 0));
    // Both offsets are worked out before the loop because the first refused load empties the
    // collection, and then there is no live house left to search for.
    const size_t firstAt = RecordOffset(good, first), secondAt = RecordOffset(good, second);
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        // The loop: the second house, first of its zone, names the first, which names it back.
        const size_t at = std::string(c.what).find("loops") != std::string::npos ? firstAt : secondAt;
        // The width has to fit the field. A build state takes one byte and nextInZone two, so
        // writing four bytes there would also damage what follows; the two bytes copied are the
        // low half of the value on a little-endian machine.
        if (c.byte)
            bytes[at + c.field] = uint8_t(c.value);
        else if (c.field == offsetof(Building, nextInZone))
            std::memcpy(&bytes[at + c.field], &c.value, 2);
        else
            std::memcpy(&bytes[at + c.field], &c.value, 4);
        EXPECT_FALSE(Load(footprints, bytes));
        // A refusal must not leave the records read before the damaged one, so the collection has
        // to be empty and not merely incomplete.
        EXPECT_EQ(gpdBuildingDB->Count(), 0);
    }
    // The cuts end the block inside its first four bytes, in the middle, and one byte before the
    // end. The last one catches a reader that does not notice a short final read.
    for (size_t cut : {size_t(3), good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(Load(footprints, std::vector<uint8_t>(good.begin(), good.begin() + long(cut))));
        EXPECT_EQ(gpdBuildingDB->Count(), 0);
    }
    // The undamaged block still loads after all the refusals, so they came from the damage and
    // left nothing behind that hinders a later load.
    ASSERT_TRUE(Load(footprints, good));
}

TEST_F(BuildingBlockTest, AVanishedTypeIsReportedAndRefused)
{
    Town();
    const std::vector<uint8_t> footprints = SaveFootprints();
    std::vector<uint8_t> bytes = SaveBuildings();
    const size_t at = RecordOffset(bytes, B(gpdBuildingDB->IdAt(0, 0)));
    // Seven bytes are the six letters of Castle and the terminating zero, which ends the name
    // wherever the old one ended.
    std::memcpy(&bytes[at + offsetof(Building, typeName)], "Castle", 7);
    EXPECT_FALSE(Load(footprints, bytes));
    // MissingType sets this refusal apart from that of a damaged block, so the player can be told
    // that a building type is gone.
    EXPECT_TRUE(gpdBuildingDB->MissingType());
}

// The checks that run once every collection is read, here on the running game's records.
TEST_F(BuildingBlockTest, LinksToCitiesAndLoadsMustNameLiveRecordsAndEnd)
{
    Town();
    const int32_t city = fixture.AddCity("Eastbrook", 80.0f);
    const int32_t neighbour = fixture.AddCity("Westbrook", 60.0f);
    const int32_t house = gpdBuildingDB->IdAt(0, 0);
    const int32_t other = gpdBuildingDB->IdAt(1, 0);
    // The house is now in the city's chain and, through the load made next, at the head of a load
    // chain. These are the two kinds of link the cases below break.
    gpdCityDB->GetCity(city)->LinkBuilding(house);
    const int32_t load = gpdMicroLoadDB->CreateLoad(house, other, 0);
    // The intact records have to pass first; otherwise the failures below could have a cause other
    // than the damage.
    ASSERT_TRUE(gpdBuildingDB->FinishLoading());

    // damage breaks one link and repair mends it. The load is removed through the flexarray base,
    // which passes by the collection's own RemoveRecord and leaves the house naming a record that
    // is gone. Its repair creates a new load, so the later cases go through firstMicroLoad and not
    // through the old id in load.
    struct LinkCase {
        const char* what;
        std::function<void()> damage, repair;
    } cases[] = {
        {"a load that is gone", [&] { gpdMicroLoadDB->flexarray::RemoveRecord(load); },
         [&] { B(house).firstMicroLoad = gpdMicroLoadDB->CreateLoad(house, other, 0); }},
        {"a load of the chain held by another building",
         [&] { gpdMicroLoadDB->GetLoad(B(house).firstMicroLoad)->holder = uint16_t(other); },
         [&] { gpdMicroLoadDB->GetLoad(B(house).firstMicroLoad)->holder = uint16_t(house); }},
        {"a load chain that loops", [&] { gpdMicroLoadDB->GetLoad(B(house).firstMicroLoad)->next = uint32_t(B(house).firstMicroLoad); },
         [&] { gpdMicroLoadDB->GetLoad(B(house).firstMicroLoad)->next = 0; }},
        {"a city chain to a missing building", [&] { gpdCityDB->GetCity(city)->firstBuilding = 999; },
         [&] { gpdCityDB->GetCity(city)->firstBuilding = uint16_t(house); }},
        {"a city chain that loops", [&] { B(house).nextInCity = uint16_t(house); }, [&] { B(house).nextInCity = 0; }},
        {"a building naming a city that is gone", [&] { B(house).cityId = 999; },
         [&] { B(house).cityId = uint16_t(city); }},
        {"a city chain through another city's building", [&] { B(house).cityId = uint16_t(neighbour); },
         [&] { B(house).cityId = uint16_t(city); }},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        EXPECT_FALSE(gpdBuildingDB->FinishLoading());
        // The repair has to come before the next case, or that case would fail from the earlier
        // damage and prove nothing about its own.
        c.repair();
    }
}

TEST_F(BuildingBlockTest, AFootprintWhoseBuildingIsMissingIsSkippedAndADamagedOneRefused)
{
    Town();
    const std::vector<uint8_t> footprints = SaveFootprints();
    const std::vector<uint8_t> buildings = SaveBuildings();
    // Without the buildings' block, every pending footprint names a building that is not there.
    gpdBuildingDB->ClearAll();
    // The block itself is sound, so reading it succeeds; whether its buildings exist is looked at
    // only in FinishLoading.
    ASSERT_GE(Read(footprints, [](int32_t slot) { return gpdBuildingTypeDB->LoadFootprints(slot); }), 0);
    // A footprint without its building is no error: the finish succeeds, drops the pending
    // footprints and leaves no point of the map blocked.
    EXPECT_TRUE(gpdBuildingDB->FinishLoading());
    EXPECT_EQ(gpdBuildingTypeDB->GetFootprintCount(), 0);
    EXPECT_EQ(CountBlocked(WorldMap::kLayersAandB), 0);

    // A rectangle off the map.
    std::vector<uint8_t> damaged = footprints;
    // The first footprint: header 12 bytes, id, x, y, angle, two heights, c, c + 1 codes, then the
    // rectangle.
    int32_t count = 0;
    // The count follows six 4-byte values after the 12-byte header, so it is at byte 12 + 24 = 36.
    std::memcpy(&count, &damaged[12 + 24], 4);
    // The fixed part ends at 12 + 28 = 40 and count + 1 codes of 4 bytes follow. With a count of 2
    // the rectangle would start at 40 + 12 = 52.
    const size_t rect = 12 + 28 + size_t(count + 1) * 4;
    const int32_t far = 5000;
    // Overwrites the second 4-byte value of the rectangle and leaves the rest of the footprint as
    // it was saved.
    std::memcpy(&damaged[rect + 4], &far, 4);
    EXPECT_FALSE(Load(damaged, buildings));
}

} // namespace

namespace {

// Through a whole saved game: the buildings come back on their ground; a building whose type
// the game no longer has refuses the game with the text that says so.
TEST_F(BuildingBlockTest, ASavedGameBringsItsBuildingsBackOrNamesTheMissingType)
{
    // The second half of the test edits the saved file on disk, so the fixture's own writer is set
    // aside until the last line puts it back.
    SetSavedGameWriter(nullptr);
    gptWorld->Settings().jpegMapFormat = 0;
    // One uncompressed file holds the type names as plain bytes, which lets the test find and
    // change one further down.
    gptWorld->Settings().singleSavedGameFile = 1;
    gptWorld->Settings().compressSavedGames = 0;
    Town();
    const std::vector<float> heights = Heights();
    GameSession& session = fixture.Session();
    ASSERT_EQ(session.SaveGameFile(nullptr, 1), 1);
    fixture.Dialog().answer = 1010;
    int32_t result = -1;
    ASSERT_EQ(session.LoadGameFile(nullptr, 1, &result), 1);
    EXPECT_EQ(gpdBuildingDB->Count(), 5);
    EXPECT_EQ(gpdBuildingTypeDB->GetFootprintCount(), 5);
    EXPECT_EQ(Heights(), heights);
    for (int32_t n = 0; n < gpdBuildingDB->Count(); ++n)
        EXPECT_NE(B(gpdBuildingDB->IdAt(n, 0)).GetFootprint(), nullptr);

    std::string bytes = fixture.Folder().Read("saved games/Quicksave.gms");
    // The explicit length 6 takes the terminating zero into the search, so a longer name that
    // merely begins with Mine2 is not matched.
    const size_t mine = bytes.find(std::string("Mine2\0", 6));
    ASSERT_NE(mine, std::string::npos);
    // The new name is as long as the old one, so nothing after it moves and the missing type is
    // the one thing wrong with the file.
    bytes.replace(mine, 5, "Mole9");
    fixture.Folder().Write("saved games/Quicksave.gms", bytes);
    EXPECT_EQ(session.LoadGameFile(nullptr, 1, &result), 0);
    // The text names the file as well, so the message has to be put together from the missing type
    // and the saved game being loaded.
    EXPECT_STREQ(fixture.Dialog().lastText, "Type missing in Quicksave.gms");
    SetSavedGameWriter(&fixture.Saves());
}

} // namespace
