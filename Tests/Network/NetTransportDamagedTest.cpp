// A member speaking the network layer directly sends the transports records the transport never
// writes: each is refused, its sender's link closed as lost, and the others play on.
#include "Network/MeshFixture.h"

#include "Engine/Core/Language.h"
#include "Platform/Net/Net.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A member built on the bare node, without a NetTransport that would write correct records for it.
// The fields are atomic so that the test can poll them while the callback stores into them.
struct BareMember {
    std::atomic<int32_t> joined{-1};
    std::atomic<int32_t> gone{0}; // members it lost
    NetNode* node = nullptr;

    // Static because the node takes a plain function; the member comes back through the user
    // pointer given in the options.
    static int32_t OnNotice(void* user, const NetNotice& notice)
    {
        auto* self = static_cast<BareMember*>(user);
        if (notice.kind == kNetNoticeJoinDone)
            self->joined.store(notice.result);
        if (notice.kind == kNetNoticeMemberOut)
            self->gone.fetch_add(1);
        return 0;
    }
};

// Starts from a correct header and overwrites its length, so each case that uses it is wrong in
// one respect only.
std::string Header(uint8_t channel, uint8_t headerLength)
{
    SGameMessageHeader header = NetTransport::MakeHeader(30, channel, kNetSendGuaranteed, 0);
    header.headerLength = headerLength;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + "payload";
}

TEST_F(MeshTest, DamagedGameMessagesAreRefusedAndCloseTheirSender)
{
    struct Case {
        const char* what;
        std::string record;
    };
    // The first record states its length of nine, because a string made from the bare literal
    // would end at its first zero byte.
    const Case kCases[] = {
        {"shorter than a header", std::string("\0\0\0\0\0\0\0\0\xff", 9)},
        {"a header length of 13", Header(255, 13)},
        {"channel 7", Header(7, 12)},
    };
    MeshPeer& a = Host(1, "Anna");
    MeshPeer& b = AddPeer(2, "Bert");
    ASSERT_TRUE(Join(b, a));
    char lost[256];
    FormatText(lost, int32_t(sizeof lost), GetText(89), "Xavier");
    for (const Case& c : kCases) {
        a.events.clear();
        b.events.clear();
        BareMember bare;
        NetNodeOptions options = {"127.0.0.3", 0, kTimeoutMs, &BareMember::OnNotice, &bare};
        bare.node = NetNodeOpen(options);
        ASSERT_NE(bare.node, nullptr);
        ASSERT_EQ(NetNodeJoin(bare.node, "127.0.0.1", a.transport->GetPort(), "Xavier", 150, ""), 1);
        // Also waits until Bert knows the newcomer. Without that link, the later count of two lost
        // members could not be reached.
        ASSERT_TRUE(WaitFor([&] { return bare.joined.load() == kNetJoined && b.transport->FindPlayerByName("Xavier"); }));
        NetNodeSend(bare.node, 0, c.record.data(), int32_t(c.record.size()), 1, 1);
        ASSERT_TRUE(WaitFor([&] {
            return a.HasEvent(kNetEventPlayerDestroyed, "Xavier") && b.HasEvent(kNetEventPlayerDestroyed, "Xavier");
        })) << c.what;
        EXPECT_EQ(a.FindEvent(kNetEventPlayerDestroyed, "Xavier")->leaveReason, lost) << c.what;
        // Header writes id 30 and the broadcast below uses 31, so a record that slipped through
        // would be recognised.
        for (const MeshMessage& message : a.messages)
            EXPECT_NE(message.id, 30) << c.what << ": never handed on";
        EXPECT_TRUE(WaitFor([&] { return bare.gone.load() == 2; }, 8000)) << c.what << ": it lost both links";
        // The node was given the address of bare, so it is closed before bare goes out of scope.
        NetNodeClose(bare.node, 1);
        // The case's own text is the payload, so an earlier round's broadcast cannot satisfy the
        // wait.
        Broadcast(b, 31, c.what);
        EXPECT_TRUE(WaitFor([&] { return !a.messages.empty() && a.messages.back().payload == c.what; }))
            << "the game goes on";
        EXPECT_EQ(a.transport->GetPlayerCount(), 2);
    }
}

} // namespace
