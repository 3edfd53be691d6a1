// LAN game discovery: the announcement's text and checks, the list of 32 and its expiry, and an
// announcement sent to the loopback's broadcast address and heard by the listener.
#include "Network/LanDiscovery.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Network/NetTransport.h"
#include "Support/FreePort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class LanDiscoveryTest : public ::testing::Test {
protected:
    // The list of games is shared by the whole process, so it is cleared on both sides of each
    // test.
    void SetUp() override { ClearLanGames(); }
    void TearDown() override { ClearLanGames(); }

    // Not a pure read: CopyLanGames also drops entries that have expired at nowMs, so a later call
    // with an earlier time does not bring them back.
    std::vector<LanGameEntry> Listed(int32_t nowMs)
    {
        std::vector<LanGameEntry> list(128);
        list.resize(size_t(CopyLanGames(list.data(), 128, nowMs)));
        return list;
    }
};

TEST_F(LanDiscoveryTest, AnnouncementsAreTakenOnlyWithAnAddressAndAPortOf1To65535)
{
    struct Case {
        std::string datagram;
        int32_t taken;
        const char* name;
        int32_t port;
    };
    const std::string longName(300, 'n');
    // A datagram reads name;address;port, and further fields are ignored. The name may be empty
    // but the address may not, and the port must be digits alone: a sign, a space or a letter
    // refuses it, as does a number too large for the range.
    const Case kCases[] = {
        {"Green Hills;127.0.0.2;9000", 1, "Green Hills", 9000},
        {"Extra;127.0.0.2;9001;more;fields", 1, "Extra", 9001},
        {";127.0.0.2;1", 1, "", 1},
        {"Top;127.0.0.2;65535", 1, "Top", 65535},
        {"Zero;127.0.0.2;0", 0, nullptr, 0},
        {"Over;127.0.0.2;65536", 0, nullptr, 0},
        {"Letters;127.0.0.2;90x0", 0, nullptr, 0},
        {"Signed;127.0.0.2;-9000", 0, nullptr, 0},
        {"Spaced;127.0.0.2; 9000", 0, nullptr, 0},
        {"Huge;127.0.0.2;99999999999999999999", 0, nullptr, 0},
        {"No port;127.0.0.2", 0, nullptr, 0},
        {"No address;;9000", 0, nullptr, 0},
        {"just text", 0, nullptr, 0},
        {std::string("Cut\0;127.0.0.2;9000", 19), 0, nullptr, 0},
        {longName + ";127.0.0.3;9002", 1, nullptr, 9002},
    };
    // The rows that are taken differ in address or port, so each adds an entry of its own and the
    // sum equals the size of the list.
    int32_t expected = 0;
    for (const Case& c : kCases) {
        EXPECT_EQ(TakeLanAnnouncement(c.datagram.data(), int32_t(c.datagram.size()), 1000), c.taken) << c.datagram;
        expected += c.taken;
    }
    const std::vector<LanGameEntry> list = Listed(1000);
    ASSERT_EQ(int32_t(list.size()), expected);
    for (const LanGameEntry& entry : list) {
        EXPECT_LT(std::strlen(entry.name), sizeof entry.name);
        EXPECT_GE(entry.port, 1);
        if (entry.port == 9002) {
            EXPECT_EQ(std::string(entry.name), longName.substr(0, 127)) << "cut and terminated";
        }
    }
}

TEST_F(LanDiscoveryTest, OneEntryPerAddressAndPortAndTheFirst32Only)
{
    // The length 16 leaves out the literal's terminating zero.
    EXPECT_EQ(TakeLanAnnouncement("A;127.0.0.2;9000", 16, 100), 1);
    EXPECT_EQ(TakeLanAnnouncement("A;127.0.0.2;9000", 16, 5000), 1);
    EXPECT_EQ(TakeLanAnnouncement("B;127.0.0.3;9000", 16, 100), 1);
    std::vector<LanGameEntry> list = Listed(12000);
    ASSERT_EQ(list.size(), 1u) << "the one heard again lives on, the other expired";
    EXPECT_STREQ(list[0].address, "127.0.0.2");
    ClearLanGames();
    for (int32_t i = 0; i < 33; ++i) {
        const std::string datagram = "Game;127.0.0.2;" + std::to_string(9000 + i);
        EXPECT_EQ(TakeLanAnnouncement(datagram.data(), int32_t(datagram.size()), i), i < 32 ? 1 : 0) << i;
    }
    EXPECT_EQ(Listed(100).size(), 32u);
    const std::string late = "Late;127.0.0.2;9999";
    // All 32 entries have expired by 20000, yet they still hold their places: taking an
    // announcement does not expire old ones. Listed has to run first, and then the same datagram
    // is accepted.
    EXPECT_EQ(TakeLanAnnouncement(late.data(), int32_t(late.size()), 20000), 0) << "the list is full";
    EXPECT_EQ(Listed(20000).size(), 0u) << "the refresh lets the expired go";
    EXPECT_EQ(TakeLanAnnouncement(late.data(), int32_t(late.size()), 20000), 1);
    list = Listed(20000);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].name, "Late");
}

TEST_F(LanDiscoveryTest, TheAnnouncementNamesThePasswordAndStopsPastThreePlayers)
{
    char text[512];
    const int32_t length = FormatLanAnnouncement(text, int32_t(sizeof text), "Ridge", 1, "127.0.0.1", 9000);
    // With the password flag set, text 3514 follows the name directly. Going through GetText keeps
    // the check independent of the language loaded.
    EXPECT_EQ(std::string(text, size_t(length)), std::string("Ridge") + GetText(3514) + ";127.0.0.1;9000");
    // A buffer that is too small yields 0 rather than a shortened announcement.
    EXPECT_EQ(FormatLanAnnouncement(text, 16, "A long game name", 0, "127.0.0.1", 9000), 0);

    NetTransport* transport = CreateObject<NetTransport>();
    transport->Init();
    transport->Settings().announcePort = FreeUdpPort("127.0.0.1");
    for (uint32_t id = 1; id <= 3; ++id)
        transport->AddPlayer(id, ("P" + std::to_string(id)).c_str(), "127.0.0.1", id == 1, id == 1, 0);
    // Three players still announce the game; the fourth, added below, stops it.
    EXPECT_EQ(BroadcastLanAnnounce(*transport, "Ridge"), 1);
    transport->AddPlayer(4, "P4", "127.0.0.1", 0, 0, 0);
    EXPECT_EQ(BroadcastLanAnnounce(*transport, "Ridge"), 0);
    DestroyObject(transport);
}

TEST_F(LanDiscoveryTest, AnAnnouncementToTheLoopbackBroadcastIsListedAndGoesAboutTenSecondsLater)
{
    // The order matters: a listener already running would keep its old port, so it is stopped and
    // the variable set before the new transport starts another.
    StopLanListener();
    const int32_t port = FreeUdpPort("127.0.0.1");
    setenv("VELMORA_LAN_PORT", std::to_string(port).c_str(), 1);
    NetTransport* transport = CreateObject<NetTransport>(); // starts the listener
    transport->Init();
    ASSERT_STREQ(transport->Settings().announceAddress, "127.255.255.255");
    char address[] = "127.0.0.1";
    ASSERT_EQ(transport->Host("Ridge", "Anna", "", FreeUdpPort(address), 4), 1);
    // The listener gets its port some time after it is started, so this polls for up to 100 times
    // 10 ms, about a second.
    for (int32_t i = 0; i < 100 && GetLanListenerPort() != port; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(GetLanListenerPort(), port);
    ASSERT_EQ(BroadcastLanAnnounce(*transport, "Ridge"), 1);
    std::vector<LanGameEntry> list;
    const auto sent = std::chrono::steady_clock::now();
    while (list.empty() && std::chrono::steady_clock::now() - sent < std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        list = Listed(GetTickMs());
    }
    ASSERT_EQ(list.size(), 1u) << "listed within a second";
    EXPECT_STREQ(list[0].name, "Ridge");
    EXPECT_STREQ(list[0].address, "127.0.0.1");
    EXPECT_EQ(list[0].port, transport->GetPort());
    // Expiry is tested by passing later times instead of waiting. The call for 9000 ms must come
    // before the one for 10000 ms, which removes the entry.
    const int32_t heard = list[0].lastHeardMs;
    EXPECT_EQ(Listed(heard + 9000).size(), 1u);
    EXPECT_EQ(Listed(heard + 10000).size(), 0u) << "gone when not heard for ten seconds";
    DestroyObject(transport);
    StopLanListener();
    setenv("VELMORA_LAN_PORT", "0", 1);
}

} // namespace
