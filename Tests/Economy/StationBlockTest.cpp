// The stations' saved block (tags 19101, 19002, 20001..20004, 19003) and the micro loads' block:
// byte-identical round trips, the older station form upgraded, and damaged blocks refused.
#include "BuildingTestWorld.h"

#include "Economy/MicroLoadDB.h"
#include "Economy/StationDB.h"
#include "Engine/Core/FileStream.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Both collections are saved to and loaded from memory, so a test can compare whole blocks byte by
// byte, or overwrite a few bytes at a known place and see how the loader answers.
class StationBlockTest : public BuildingTestWorld {
protected:
    // Works for any collection whose Save takes a stream slot and returns a negative number on
    // failure. The checks are EXPECTs because ASSERT can only return from a void function.
    template <typename Collection>
    static std::vector<uint8_t> Save(Collection& collection)
    {
        const int32_t slot = OpenStream("data\\stations.bin", kStreamWriteMemory, 1 << 20, 0);
        EXPECT_GE(slot, 0);
        EXPECT_GE(collection.Save(slot), 0);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TakeWrittenBytes(slot, bytes));
        return bytes;
    }
    // Hands back the collection's own result unchecked: a caller with damaged bytes expects -1,
    // one with whole bytes expects zero or more. The stream is closed either way.
    template <typename Collection>
    static int32_t Load(Collection& collection, const std::vector<uint8_t>& bytes)
    {
        const int32_t slot = OpenMemoryStream("stations.bin", bytes.data(), int32_t(bytes.size()));
        EXPECT_GE(slot, 0);
        const int32_t result = collection.Load(slot);
        CloseStream(slot);
        return result;
    }
    // Two stations with served buildings, travel times, an add-on entry and statistics.
    void Stations()
    {
        ASSERT_NE(Place("House1", 15.5f, 15.5f), 0);
        const int32_t a = gpdBuildingDB->CreateBuilding(TypeId("Tower1"), 16.5f, 16.5f, 0.0f, 0, 0);
        const int32_t b = gpdBuildingDB->CreateBuilding(TypeId("Halt2"), 8.5f, 24.5f, 0.0f, 0, 0);
        ASSERT_NE(a, 0);
        ASSERT_NE(b, 0);
        Station& first = *gpdStationDB->GetStation(B(a).stationId);
        // The record holds the cell count and the lists hold the cells, so the two are set
        // together and each row gets three cells.
        first.travelCells = 3;
        for (int32_t row = 0; row < kStationTravelRows; ++row)
            first.Lists().travel[row].assign(3, StationTravelCell{float(10 * row + 5), 1});
        // The entry, the count for its kind and the total are separate values that have to agree,
        // since the loader goes by the counts in the record.
        first.Lists().addOns[2].push_back({b, 6.5f});
        first.addOnCount[2] = 1;
        first.addOnTotal = 1;
        first.receivedHistory[3] = 12.5f;
        first.cargoSource[7] = 2;
        // The damage test searches the saved bytes for this name to find the record, so it must
        // not turn up earlier in the block.
        std::strcpy(first.name, "Brookfield");
        gpdStationDB->GetStation(B(b).stationId)->shippedRevenueHistory[0] = 99.0f;
    }
};

TEST_F(StationBlockTest, StationsRoundTripByteIdentical)
{
    Stations();
    const std::vector<uint8_t> saved = Save(*gpdStationDB);
    const int32_t count = gpdStationDB->Count();
    const int32_t firstId = gpdStationDB->IdAt(0, 0);
    const auto served = gpdStationDB->ListsOf(firstId).served.size();
    StationDB loaded;
    // Load returns the number of bytes read, so equality with the block's size shows that nothing
    // was left over.
    ASSERT_EQ(Load(loaded, saved), int32_t(saved.size()));
    EXPECT_EQ(loaded.Count(), count);
    EXPECT_EQ(loaded.ListsOf(firstId).served.size(), served);
    EXPECT_EQ(loaded.ListsOf(firstId).addOns[2].size(), 1u);
    EXPECT_EQ(loaded.ListsOf(firstId).zones.size(), size_t(loaded.GetStation(firstId)->coveredZoneCount));
    // Row 2 was filled with 10 * 2 + 5 = 25 minutes. The unary plus passes a copy of the value, so
    // the check does not bind a reference to a field that may sit unaligned in its record.
    EXPECT_FLOAT_EQ(+loaded.ListsOf(firstId).travel[2][1].minutes, 25.0f);
    // The field checks above are only samples; a second save equal to the first covers the rest of
    // what is written.
    EXPECT_EQ(Save(loaded), saved);
}

TEST_F(StationBlockTest, TheOlderFormMovesItsFieldsAndZeroesTheShipments)
{
    Stations();
    const int32_t id = gpdStationDB->IdAt(0, 0);
    const Station before = *gpdStationDB->GetStation(id);
    // The older form: 1125-byte records under tag 19001, holding the served count and what
    // follows it 424 bytes earlier; the lists follow as in the current form.
    flexarray shorter(1, StationDB::kOldRecordSize, 10, 20, 0, 0, 0);
    // The ids must come out as in the current collection, because the upgraded one is later asked
    // for the same id. Records are therefore added in index order and each returned id is
    // compared.
    for (int32_t n = 0; n < gpdStationDB->Count(); ++n) {
        const int32_t at = gpdStationDB->IdAt(n, 0);
        uint8_t record[StationDB::kRecordSize];
        std::memcpy(record, gpdStationDB->GetStation(at), sizeof record);
        // Moves 360 bytes from offset 1122 down to 698, closing the gap of 1122 - 698 = 424 bytes
        // that the older form does not have.
        std::memmove(record + 698, record + 1122, 360);
        EXPECT_EQ(shorter.AddRecord(record, 0, 0, 0), at);
    }
    // Returns whatever the given body writes to a stream of its own; it builds the older head and
    // then the current one.
    auto write = [](auto body) {
        const int32_t slot = OpenStream("data\form.bin", kStreamWriteMemory, 1 << 20, 0);
        body(slot);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(TakeWrittenBytes(slot, bytes));
        return bytes;
    };
    std::vector<uint8_t> bytes = write([&](int32_t slot) {
        WriteStreamTag(slot, StationDB::kTagOldStart);
        shorter.Save(slot, 0);
        WriteStreamTag(slot, StationDB::kTagLists);
    });
    const std::vector<uint8_t> current = Save(*gpdStationDB);
    // Written only for its length, which tells where the lists begin in a full save.
    const std::vector<uint8_t> head = write([&](int32_t slot) {
        WriteStreamTag(slot, StationDB::kTagStart);
        // The qualified call runs the base class's Save, which writes the record array without the
        // tags and lists that StationDB::Save adds.
        gpdStationDB->flexarray::Save(slot, 0);
        WriteStreamTag(slot, StationDB::kTagLists);
    });
    // Joins the older head to the lists of the current save. Both heads stop right after the list
    // tag, so that tag is neither doubled nor lost.
    bytes.insert(bytes.end(), current.begin() + std::ptrdiff_t(head.size()), current.end());

    StationDB upgraded;
    ASSERT_GE(Load(upgraded, bytes), 0);
    const Station& after = *upgraded.GetStation(id);
    EXPECT_EQ(+after.servedBuildingCount, +before.servedBuildingCount);
    EXPECT_STREQ(after.name, +before.name);
    EXPECT_FLOAT_EQ(+after.zoneX, +before.zoneX);
    EXPECT_FLOAT_EQ(+after.receivedHistory[3], before.receivedHistory[3]);
    EXPECT_EQ(+after.addOnCount[2], 1);
    // Stations() set cargoSource[7] to 2, so a zero in that slot cannot simply be what the station
    // started with.
    for (int32_t cargo = 0; cargo < kCargoSlotCount; ++cargo) {
        EXPECT_EQ(+after.cargoSource[cargo], 0);
        EXPECT_EQ(+after.cargoArrival[cargo], 0);
    }
    EXPECT_EQ(upgraded.ListsOf(id).served.size(), gpdStationDB->ListsOf(id).served.size());
}

TEST_F(StationBlockTest, DamagedStationBlocksAreRefused)
{
    Stations();
    const std::vector<uint8_t> saved = Save(*gpdStationDB);
    const int32_t id = gpdStationDB->IdAt(0, 0);
    const Station& station = *gpdStationDB->GetStation(id);
    // Where the first station's list block and its record's counts sit in the saved form.
    const std::vector<uint8_t> pattern = {0x21, 0x4E, 0, 0}; // tag 20001
    // 20001 is 0x4E21, stored low byte first as 21 4E 00 00. The first match is taken as the first
    // station's lists; a failed search gives the size of the block, which the next line catches.
    const auto listsAt = size_t(std::search(saved.begin(), saved.end(), pattern.begin(), pattern.end()) - saved.begin());
    ASSERT_LT(listsAt, saved.size());
    std::vector<uint8_t> name(station.name, station.name + std::strlen(station.name));
    // Going back by the name's offset gives the start of the record, so a field can then be
    // reached by adding its own offsetof.
    const auto recordAt =
        size_t(std::search(saved.begin(), saved.end(), name.begin(), name.end()) - saved.begin()) - offsetof(Station, name);
    ASSERT_LT(recordAt, saved.size());
    // Copies bytes instead of storing through an int pointer, because the positions need not be
    // aligned to four.
    auto putInt = [](std::vector<uint8_t>& bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, 4); };

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Cutting 4 bytes takes just the end tag, cutting 9 reaches into the data before it. Huge
    // counts must be refused without trusting their product: 0x7FFFFFF0 served entries of 6 bytes
    // come to about 12.9 billion bytes, more than 32 bits can hold.
    const Case cases[] = {
        {"cut short", [&](std::vector<uint8_t>& b) { b.resize(b.size() - 9); }},
        {"no end tag", [&](std::vector<uint8_t>& b) { b.resize(b.size() - 4); }},
        {"served count past the end", [&](std::vector<uint8_t>& b) { putInt(b, listsAt + 4, 0x7FFFFFF0); }},
        {"negative served count", [&](std::vector<uint8_t>& b) { putInt(b, listsAt + 4, -3); }},
        {"travel cells past the end",
         [&](std::vector<uint8_t>& b) { putInt(b, recordAt + offsetof(Station, travelCells), 50000000); }},
        {"more zones than coverage makes",
         [&](std::vector<uint8_t>& b) { putInt(b, recordAt + offsetof(Station, coveredZoneCount), 1001); }},
        {"add-on count past the end",
         [&](std::vector<uint8_t>& b) { putInt(b, recordAt + offsetof(Station, addOnCount) + 4, 1 << 28); }},
        {"a list tag wrong", [&](std::vector<uint8_t>& b) { putInt(b, listsAt, 20002); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy and loads it into a fresh collection, so one damage
        // cannot hide another.
        std::vector<uint8_t> bytes = saved;
        c.damage(bytes);
        StationDB loaded;
        EXPECT_EQ(Load(loaded, bytes), -1) << c.what;
        // A refused block must leave the collection empty, not filled up to the point where the
        // damage was met.
        EXPECT_EQ(loaded.Count(), 0) << c.what;
    }
    // A covered zone off the map.
    std::vector<uint8_t> off = saved;
    const auto& zones = gpdStationDB->ListsOf(id).zones;
    ASSERT_FALSE(zones.empty());
    // Adds up what precedes the zones: 8 bytes for the tag and the served count, 6 for each served
    // entry, 15 for each of the three travel cells, and 8 more. With two served buildings that is
    // 8 + 12 + 45 + 8 = 73 bytes from the start of the tag.
    const size_t zonesAt = listsAt + 8 + 6 * gpdStationDB->ListsOf(id).served.size() + 15 * 3 + 8;
    // Counts and tags stay intact here, so only a check of the zone number itself can refuse the
    // block.
    putInt(off, zonesAt, 5000);
    StationDB loaded;
    EXPECT_EQ(Load(loaded, off), -1);
}

TEST_F(StationBlockTest, MicroLoadsRoundTripAndDamagedOnesAreRefused)
{
    const int32_t a = Place("House1", 5.5f, 5.5f);
    const int32_t b = Place("House1", 25.5f, 25.5f);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    for (int32_t slot = 0; slot < 3; ++slot)
        ASSERT_NE(gpdMicroLoadDB->CreateLoad(a, b, slot), 0);
    const std::vector<uint8_t> saved = Save(*gpdMicroLoadDB);
    MicroLoadDB loaded;
    ASSERT_GE(Load(loaded, saved), 0);
    EXPECT_EQ(loaded.Count(), 3);
    EXPECT_EQ(Save(loaded), saved);

    const int32_t first = gpdMicroLoadDB->IdAt(0, 0);
    const MicroLoad& load = *gpdMicroLoadDB->GetLoad(first);
    // The raw bytes of the live record serve as the search pattern, since the record is saved in
    // the same form; the assertion below stops the test when there is no match.
    std::vector<uint8_t> record(reinterpret_cast<const uint8_t*>(&load), reinterpret_cast<const uint8_t*>(&load) + 25);
    const auto at = size_t(std::search(saved.begin(), saved.end(), record.begin(), record.end()) - saved.begin());
    ASSERT_LT(at, saved.size());
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // Each case changes a single byte. The last one gives a train to a load that still has its
    // holder: a load waits at a building or rides a train, so the two must not both be set.
    const Case cases[] = {
        {"another slot's id", offsetof(MicroLoad, id), 77},
        {"no special cargo", offsetof(MicroLoad, slot), 9},
        {"on a train and at a building", offsetof(MicroLoad, train), 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = saved;
        bytes[at + c.offset] = c.value;
        MicroLoadDB refused;
        EXPECT_EQ(Load(refused, bytes), -1) << c.what;
        EXPECT_EQ(refused.Count(), 0) << c.what;
    }
}

} // namespace
