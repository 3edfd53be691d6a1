// The cities' growth in a multiplayer game: the host grows them without building, sends the
// month's buildings as one batch, and every machine builds the batch at its tick (message 114);
// an item that cannot stand, or a damaged batch, builds nothing. The economy's removals (116)
// take a building away everywhere.
#include "../Economy/BuildingTestWorld.h"

#include "Support/BlockBytes.h"
#include "Support/SessionMesh.h"

#include "Economy/Building.h"
#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"
#include "World/GameMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// In the payload a peer receives, a 32-bit stamp comes before the batch head. The mesh test skips
// it to reach the head and later uses it as the game minute at which the batch falls due.
constexpr int32_t kStampBytes = 4;

// Packs the head and then the items back to back as raw struct bytes, without the stamp, because
// Perform hands the payload straight to Dispatch. The count is narrowed to 16 bits, so a list must
// stay below 65,536 items. An empty list gives a head with count 0.
std::string Batch(const std::vector<SBuildingBatchItem>& items)
{
    const SBuildingBatchHead head{0, uint16_t(items.size())};
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    for (const SBuildingBatchItem& item : items)
        bytes.append(reinterpret_cast<const char*>(&item), sizeof item);
    return bytes;
}

class CityGrowthCommandsTest : public BuildingTestWorld {
protected:
    // The city must exist before AssignZonesToCities runs, or there would be nothing to give the
    // zones to. Its building list is emptied first, so House is the one entry that gets a weight
    // here.
    void SetUp() override
    {
        city = gpdCityDB->CreateCity(16.0f, 16.0f, "Eastbrook", 0);
        City& c = *gpdCityDB->GetCity(city);
        c.size = c.baseSize = 100.0f;
        gpdCityDB->BuildingList(city).clear();
        c.SetBuildingWeight("House", 1.0f);
        gpdCityDB->AssignZonesToCities();
    }

    // What the batch built where every machine runs it: the count of new buildings.
    int32_t Perform(MultiplayerSession& session, int32_t id, const std::string& payload)
    {
        // The result is a difference, so a removal shows as -1 and a refused message as 0.
        const int32_t before = gpdBuildingDB->Count();
        ReceivedMessage message{};
        message.header.id = uint8_t(id);
        // The message points into the caller's string and doesn't own the bytes, so the string has
        // to outlive Dispatch.
        message.payload = reinterpret_cast<const uint8_t*>(payload.data());
        message.length = int32_t(payload.size());
        NetPlayerInfo from{};
        // The sender is marked as the host, since these messages are the host's orders to every
        // machine.
        from.host = 1;
        session.Dispatch(message, from);
        return gpdBuildingDB->Count() - before;
    }

    int32_t city = 0;
};

} // namespace

// The cases share one world and run in order, so each one meets the buildings left by those before
// it. That is why the same payload builds 1 in the first case and 0 in the second.
TEST_F(CityGrowthCommandsTest, EachItemThatCanStandIsBuiltAndTheRestOfTheBatchIsSkipped)
{
    MultiplayerSession session;
    RegisterCityGrowthHandlers(session);
    const int32_t house = TypeId("House1");
    ASSERT_GT(house, 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SBuildingBatchItem good{uint16_t(city), house, 12.5f, 12.5f, 0.0f};
    // The single form travels under the same message id as the batch but has its own struct, with
    // no batch head in front.
    SBuildingBatchSingle single{uint16_t(city), 1, house, 20.5f, 12.5f, 1.5f};
    const std::string singleBytes(reinterpret_cast<const char*>(&single), sizeof single);
    std::string miscounted = Batch({{uint16_t(city), house, 12.5f, 20.5f, 0.0f}});
    // Byte 2 lies in the head's count. The spot (12.5, 20.5) is used by no other case, so building
    // nothing there must come from the false count and not from an occupied tile.
    miscounted[2] = 2; // claims two items, holds one
    struct Case {
        const char* name;
        std::string payload;
        int32_t built;
    };
    // In the third case four bad items come before a good one, so a result of 1 shows that a bad
    // item is passed over without ending the batch. An unknown city, 999, doesn't stop a house
    // from being built. The last payload has three bytes, too few even for the head.
    const Case cases[] = {
        {"a house where it can stand", Batch({good}), 1},
        {"the same spot again", Batch({good}), 0},
        {"an unknown type, no numbers, off the map, then a good one",
         Batch({{uint16_t(city), 9999, 8.5f, 8.5f, 0.0f},
                {uint16_t(city), house, nan, 8.5f, 0.0f},
                {uint16_t(city), house, 8.5f, 8.5f, nan},
                {uint16_t(city), house, 40.0f, 8.5f, 0.0f},
                {uint16_t(city), house, 8.5f, 24.5f, 0.0f}}),
         1},
        {"two items on one spot: the first stands", Batch({{uint16_t(city), house, 24.5f, 24.5f, 0.0f},
                                                          {uint16_t(city), house, 24.5f, 24.5f, 0.0f}}), 1},
        {"a city that does not exist", Batch({{999, house, 24.5f, 8.5f, 0.0f}}), 1},
        {"the single form", singleBytes, 1},
        {"a refusal without data", "", 0},
        {"a count the payload does not hold", miscounted, 0},
        {"a head alone", Batch({}).substr(0, 3), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Perform(session, PerformOf(kMessageBuildingBatch), c.payload), c.built) << c.name;
    EXPECT_GT(float{gpdCityDB->GetCity(city)->sizePoints}, 0.0f) << "the city counted its new houses";
}

TEST_F(CityGrowthCommandsTest, TheHostGrowsWithoutBuildingAndEveryMachineBuildsTheBatchAtItsTick)
{
    SessionMesh mesh;
    SessionPeer& hana = mesh.Host(1, "Hana", [](SessionPeer& peer) {
        peer.host.registerHandlers = [](MultiplayerSession& session) { RegisterWorldMessages(session); };
    });
    RawPeer& rex = mesh.AddRaw(2, "Rex");
    ASSERT_TRUE(mesh.JoinRaw(rex));
    // While this global points to the host's session, GrowAll leaves the building count unchanged,
    // and the growth waits for SendGrowthBatch.
    gptMultiplayerSession = hana.session;
    hana.host.gameRunning = true;
    hana.host.gameMinutes = fixture.Session().block.minutes;
    hana.session->OnGameStarted(hana.host.gameMinutes);

    const int32_t before = gpdBuildingDB->Count();
    gpdCityDB->GrowAll(1.0f, 1);
    EXPECT_EQ(gpdBuildingDB->Count(), before) << "the host builds only at the batch's tick";
    SendGrowthBatch(*hana.session);
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.Count(PerformOf(kMessageBuildingBatch)) == 1; }));
    const RawPeer::Message& sent = *rex.Last(PerformOf(kMessageBuildingBatch));
    // A payload may arrive packed, as its header flag tells. The stamp and the head can be read at
    // their offsets only after unpacking.
    const std::string stamped = sent.header.flags & kHeaderPacked ? UnpackedBytes(sent.payload) : sent.payload;
    ASSERT_GT(stamped.size(), size_t(kStampBytes) + sizeof(SBuildingBatchHead));
    int32_t stamp = 0;
    // The bytes are copied out because a string's data has no promised alignment for these
    // structs.
    std::memcpy(&stamp, stamped.data(), sizeof stamp);
    SBuildingBatchHead head{};
    std::memcpy(&head, stamped.data() + kStampBytes, sizeof head);
    ASSERT_GT(head.count, 0);
    mesh.TickFor(150);
    // Setting the host's clock to the stamp makes the batch due, so ExecuteDueMessages builds it
    // now.
    hana.host.gameMinutes = stamp;
    hana.session->ExecuteDueMessages();
    // The global is cleared before the mesh with the host's session goes out of scope.
    gptMultiplayerSession = nullptr;

    // Every building the host now has is an item of the batch every machine received.
    const int32_t built = gpdBuildingDB->Count() - before;
    EXPECT_GT(built, 0);
    // Fewer buildings than items is allowed, since an item that cannot stand is skipped.
    EXPECT_LE(built, int32_t(head.count));
    int32_t found = 0;
    // Follows the city's chain through nextInCity until no building is found. The break counts a
    // building once even if two items match it, so found equals built only when the chain's
    // buildings come from the batch.
    for (const Building* b = gpdCityDB->GetCity(city)->GetFirstBuilding(); b;
         b = gpdBuildingDB->GetBuilding(b->nextInCity)) {
        for (int32_t n = 0; n < head.count; ++n) {
            SBuildingBatchItem item{};
            std::memcpy(&item, stamped.data() + kStampBytes + sizeof head + size_t(n) * sizeof item, sizeof item);
            // Positions are compared within 0.01 of a tile because they are floats. The type has
            // to match as well.
            if (std::fabs(item.x - b->GetTileX()) < 0.01f && std::fabs(item.y - b->GetTileY()) < 0.01f &&
                item.buildingTypeId == b->buildingTypeId) {
                ++found;
                break;
            }
        }
    }
    EXPECT_EQ(found, built);
}

TEST_F(CityGrowthCommandsTest, ARemovalTakesAwayABuildingThatExistsAndIgnoresTheRest)
{
    MultiplayerSession session;
    RegisterCityGrowthHandlers(session);
    const int32_t id = Place("House1", 12.5f, 12.5f);
    ASSERT_GT(id, 0);
    auto removal = [](int32_t building) {
        const SOneId record{building};
        return std::string(reinterpret_cast<const char*>(&record), sizeof record);
    };
    EXPECT_EQ(Perform(session, PerformOf(kMessageRemoveBuilding), removal(id)), -1);
    EXPECT_EQ(gpdBuildingDB->GetBuilding(id), nullptr);
    // The id already removed, a negative id and a record cut to two bytes must each change
    // nothing. The explicit length keeps the zero byte, which would otherwise end the string after
    // one character.
    for (const std::string& payload : {removal(id), removal(-3), std::string("\x01\x00", 2)})
        EXPECT_EQ(Perform(session, PerformOf(kMessageRemoveBuilding), payload), 0);
}
