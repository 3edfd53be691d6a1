// The network layer: its settings, the checks of its records, what a host does with a peer that
// speaks another version or links without the host's token, and datagrams heard by two listeners.
#include "Platform/Net/Net.h"
#include "Platform/Net/NetRecords.h"

#include "Support/FreePort.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Checks the network layer from inside, through its settings and record checks, and from outside,
// over loopback sockets. HostNode runs a real host, while RawPeer connects with bare ENet and
// sends records built by hand; the close code that comes back shows how the host judged them. A
// peer has to connect before it sends, and what it sends travels only while WaitForClose serves
// its socket. The listener test uses plain broadcast datagrams and needs neither helper.
struct EnvCase {
    const char* name;
    const char* value;
};

TEST(NetLayerTest, SettingsComeFromTheEnvironmentAndBadValuesKeepTheDefaults)
{
    // The expected settings after one variable is set. A null own address means the result depends
    // on the machine, so only its form is checked.
    struct Case {
        EnvCase set;
        int32_t gamePort, joinPort, timeout, lanPort;
        const char* own;
        const char* lan;
    };
    const Case kCases[] = {
        {{"VELMORA_NET_PORT", "9100"}, 9100, 0, 10000, 0, "127.0.0.1", "127.255.255.255"},
        {{"VELMORA_NET_PORT", "70000"}, 9000, 0, 10000, 0, "127.0.0.1", "127.255.255.255"},
        {{"VELMORA_NET_PORT", "90x"}, 9000, 0, 10000, 0, "127.0.0.1", "127.255.255.255"},
        {{"VELMORA_NET_JOIN_PORT", "9201"}, 9000, 9201, 10000, 0, "127.0.0.1", "127.255.255.255"},
        {{"VELMORA_NET_TIMEOUT_MS", "1500"}, 9000, 0, 1500, 0, "127.0.0.1", "127.255.255.255"},
        {{"VELMORA_NET_TIMEOUT_MS", "-1"}, 9000, 0, 10000, 0, "127.0.0.1", "127.255.255.255"},
        {{"VELMORA_NET_ADDRESS", "127.0.0.3"}, 9000, 0, 10000, 0, "127.0.0.3", "127.255.255.255"},
        {{"VELMORA_NET_ADDRESS", "127.0.0.300"}, 9000, 0, 10000, 0, nullptr, "127.255.255.255"},
        {{"VELMORA_LAN_ADDRESS", "my host"}, 9000, 0, 10000, 0, "127.0.0.1", "255.255.255.255"},
        {{"VELMORA_LAN_PORT", "1234"}, 9000, 0, 10000, 1234, "127.0.0.1", "127.255.255.255"},
    };
    for (const Case& c : kCases) {
        // A later setenv may invalidate the pointer from getenv, so the text is copied first.
        // Afterwards the pointer only tells a variable that was unset from one that was empty, and
        // the environment is put back before the next row.
        const char* before = std::getenv(c.set.name);
        const std::string kept = before ? before : "";
        setenv(c.set.name, c.set.value, 1);
        NetSettings settings;
        NetReadSettings(settings);
        if (before)
            setenv(c.set.name, kept.c_str(), 1);
        else
            unsetenv(c.set.name);
        EXPECT_EQ(settings.gamePort, c.gamePort) << c.set.name << "=" << c.set.value;
        EXPECT_EQ(settings.joinPort, c.joinPort) << c.set.name << "=" << c.set.value;
        EXPECT_EQ(settings.peerTimeoutMs, c.timeout) << c.set.name << "=" << c.set.value;
        EXPECT_EQ(settings.announcePort, c.lanPort) << c.set.name << "=" << c.set.value;
        if (c.own) {
            EXPECT_STREQ(settings.ownAddress, c.own) << c.set.name << "=" << c.set.value;
        } else {
            EXPECT_TRUE(NetIsIpv4Address(settings.ownAddress)) << "an interface's address, not the bad one";
        }
        EXPECT_STREQ(settings.announceAddress, c.lan) << c.set.name << "=" << c.set.value;
    }
}

TEST(NetLayerTest, EveryRecordTheLayerWritesPassesItsCheckAndDamagedOnesDoNot)
{
    uint8_t buffer[4096];
    int32_t lengths[32];
    const int32_t count = NetSampleRecords(buffer, int32_t(sizeof buffer), lengths, 32);
    // The loop below indexes lengths by this count, so a wrong count ends the test here. The
    // records lie back to back in the buffer, and offset moves on by each length.
    ASSERT_EQ(count, 15);
    int32_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* record = buffer + offset;
        // The check returns the record's kind, its first byte, when it accepts, and 0 when it
        // refuses. One byte below the minimum size for that kind must be refused, though the bytes
        // themselves are still in the buffer.
        EXPECT_EQ(NetCheckRecord(record, lengths[i]), record[0]) << "record " << i;
        EXPECT_EQ(NetCheckRecord(record, NetRecordMinimumSize(record[0]) - 1), 0) << "record " << i << " cut";
        if (record[0] == kNetRecordAccept) {
            std::string accept(reinterpret_cast<const char*>(record), size_t(lengths[i]));
            const std::string kept = accept;
            struct Damage {
                size_t at;
                size_t length;
                char value;
                const char* what;
            };
            // Byte 25 counts the members, which start at byte 26 and take 83 bytes each. The
            // second one starts at 109, so its 64-byte name fills 117 to 180 and its host mark is
            // at 187; the first member's mark is at 104.
            for (const Damage& d : {Damage{25, 1, 5, "five members"}, Damage{25, 1, 0, "no member"},
                                    Damage{26 + 83 + 8, 64, 'x', "an unterminated name"},
                                    Damage{26 + 83 + 78, 1, 1, "two hosts"}, Damage{26 + 78, 1, 0, "no host"}}) {
                // Starting again from the good record leaves one fault per case, and replacing
                // bytes one for one keeps the length valid.
                accept = kept;
                accept.replace(d.at, d.length, d.length, d.value);
                EXPECT_EQ(NetCheckRecord(reinterpret_cast<const uint8_t*>(accept.data()), int32_t(accept.size())), 0)
                    << d.what;
            }
        }
        offset += lengths[i];
    }
    const uint8_t unknown[8] = {99};
    EXPECT_EQ(NetCheckRecord(unknown, 8), 0);
    EXPECT_EQ(NetCheckRecord(nullptr, 0), 0);
}

// A peer that speaks ENet itself, with records of its own making.
class RawPeer {
public:
    RawPeer()
    {
        enet_initialize();
        ENetAddress local = {};
        // The port stays 0, so the system picks a free one.
        enet_address_set_host_ip(&local, "127.0.0.2");
        host = enet_host_create(&local, 2, 2, 0, 0);
    }
    ~RawPeer()
    {
        if (host)
            enet_host_destroy(host);
    }
    // Connects with the data word; true once connected.
    bool Connect(int32_t port, uint32_t data)
    {
        ENetAddress address = {};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = uint16_t(port);
        // This only starts the handshake; serving the host below carries it out, for up to three
        // seconds. The data word reaches the other side with the connection.
        peer = enet_host_connect(host, &address, 2, data);
        ENetEvent event;
        return peer && enet_host_service(host, &event, 3000) > 0 && event.type == ENET_EVENT_TYPE_CONNECT;
    }
    void Send(const void* record, size_t length)
    {
        enet_peer_send(peer, 0, enet_packet_create(record, length, ENET_PACKET_FLAG_RELIABLE));
    }
    // Serves until the link closes; its code, or -1 when it stays open.
    int64_t WaitForClose(std::string* firstRecord = nullptr)
    {
        // The four seconds must outlast the host's own time-out for a link it never takes.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
        ENetEvent event;
        while (std::chrono::steady_clock::now() < until) {
            if (enet_host_service(host, &event, 20) <= 0)
                continue;
            // The code is an unsigned 32-bit number, so in 64 bits it can never be mistaken for
            // -1.
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                return event.data;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                if (firstRecord && firstRecord->empty())
                    firstRecord->assign(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
                // A received packet belongs to the receiver, so it is freed even when its bytes
                // were not kept.
                enet_packet_destroy(event.packet);
            }
        }
        return -1;
    }

    ENetHost* host = nullptr;
    // Owned by host and gone with it, so it is not freed separately.
    ENetPeer* peer = nullptr;
};

struct HostNode {
    HostNode()
    {
        NetNodeOptions options = {"127.0.0.1", FreeUdpPort("127.0.0.1"), 2000, nullptr, nullptr};
        node = NetNodeOpen(options);
        if (node)
            NetNodeHost(node, "Host", 100, "secret", 4);
    }
    ~HostNode() { NetNodeClose(node, 1); }
    NetNode* node = nullptr;
};

TEST(NetLayerTest, AHostRefusesAnotherVersionAndALinkWithoutItsToken)
{
    HostNode host;
    ASSERT_NE(host.node, nullptr);
    {
        RawPeer joiner;
        ASSERT_TRUE(joiner.Connect(NetNodePort(host.node), kNetConnectJoin));
        SNetHello hello = {};
        hello.kind = kNetRecordHello;
        hello.version = kNetLayerVersion + 1;
        // The game id is right, so the version is the only thing to object to.
        std::memcpy(hello.gameId, kNetGameId, sizeof hello.gameId);
        std::strcpy(hello.name, "Other");
        joiner.Send(&hello, sizeof hello);
        std::string nonce;
        EXPECT_EQ(joiner.WaitForClose(&nonce), int64_t(kNetCloseVersion));
        EXPECT_EQ(NetCheckRecord(reinterpret_cast<const uint8_t*>(nonce.data()), int32_t(nonce.size())),
                  kNetRecordNonce);
    }
    {
        RawPeer linker;
        ASSERT_TRUE(linker.Connect(NetNodePort(host.node), kNetConnectLink));
        SNetLink link = {};
        link.kind = kNetRecordLink;
        link.version = kNetLayerVersion;
        std::memcpy(link.gameId, kNetGameId, sizeof link.gameId);
        link.id = 77;
        linker.Send(&link, sizeof link);
        // No host announced member 77: the link is never taken, and closed after the time-out.
        EXPECT_EQ(linker.WaitForClose(), int64_t(kNetCloseProtocol));
    }
    {
        RawPeer garbler;
        ASSERT_TRUE(garbler.Connect(NetNodePort(host.node), kNetConnectJoin));
        // The kind is valid but the record is far too short for a hello, so the close code must be
        // the protocol one, not the version one.
        const uint8_t damaged[3] = {kNetRecordHello, 1, 2};
        garbler.Send(damaged, sizeof damaged);
        EXPECT_EQ(garbler.WaitForClose(), int64_t(kNetCloseProtocol)) << "a damaged record closes the link";
    }
}

TEST(NetLayerTest, TwoListenersOnOnePortHearTheSameBroadcast)
{
    // Port 0 lets the system choose; the second listener needs the real number, so it is read
    // back.
    const int32_t first = NetOpenListener(0);
    ASSERT_GE(first, 0);
    const int32_t port = NetListenerPort(first);
    const int32_t second = NetOpenListener(port);
    ASSERT_GE(second, 0) << "bound with address reuse";
    const char text[] = "Ridge;127.0.0.1;9000";
    ASSERT_TRUE(NetSendDatagram("127.255.255.255", port, text, int32_t(sizeof text - 1)));
    for (int32_t listener : {first, second}) {
        // The 20 bytes travel without a terminator, and the zeroed buffer supplies it for the
        // comparison.
        char got[64] = {};
        EXPECT_EQ(NetReceiveDatagram(listener, got, int32_t(sizeof got), 2000), int32_t(sizeof text - 1));
        EXPECT_STREQ(got, text);
    }
    char none[8];
    EXPECT_EQ(NetReceiveDatagram(first, none, int32_t(sizeof none), 10), 0) << "nothing more: the poll times out";
    EXPECT_FALSE(NetSendDatagram("127.255.255.255", 0, text, 4));
    NetCloseListener(first);
    NetCloseListener(second);
}

} // namespace
