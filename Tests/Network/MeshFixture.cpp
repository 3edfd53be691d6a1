/*
 * Runs several transports in one process against each other on loopback addresses and gathers what
 * each one receives. AddPeer puts every new peer in the shared list, which WaitFor drains by
 * default and TearDown frees. Received records reach a peer's messages and events through Drain,
 * so anything that waits for the network goes through WaitFor, which drains, tests and sleeps in
 * turn. A peer needs a running host to join, since JoinResult asks that host's transport for its
 * address and port.
 */
#include "Network/MeshFixture.h"

#include "Engine/Core/Memory.h"
#include "Support/FreePort.h"
#include "Support/LoopbackTransport.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

bool MeshPeer::HasEvent(int32_t kind, const std::string& player) const
{
    return FindEvent(kind, player) != nullptr;
}

// An empty player name matches anyone, and the earliest match wins. The pointer leads into events,
// so the next Drain that adds an event can leave it dangling.
const MeshEvent* MeshPeer::FindEvent(int32_t kind, const std::string& player) const
{
    for (const MeshEvent& event : events)
        if (event.kind == kind && (player.empty() || event.player == player))
            return &event;
    return nullptr;
}

std::vector<std::string> MeshPeer::From(uint32_t sender) const
{
    std::vector<std::string> payloads;
    for (const MeshMessage& message : messages)
        if (message.sender == sender)
            payloads.push_back(message.payload);
    return payloads;
}

void MeshTest::SetUp() {}

void MeshTest::TearDown()
{
    for (MeshPeer* peer : peers) {
        // The transport came from CreateObject and goes back through DestroyObject; the peer
        // itself came from new.
        DestroyObject(peer->transport);
        delete peer;
    }
    peers.clear();
}

MeshPeer& MeshTest::AddPeer(int32_t n, const std::string& name)
{
    auto* peer = new MeshPeer;
    peer->name = name;
    peer->transport = CreateObject<NetTransport>();
    peer->transport->Init();
    UseLoopbackSettings(*peer->transport, n, kTimeoutMs);
    peer->transport->SetOwnVersion(1.5f);
    // The list holds pointers, so references handed out earlier stay good when it grows.
    peers.push_back(peer);
    return *peer;
}

MeshPeer& MeshTest::Host(int32_t n, const std::string& name, const char* password, int32_t maxPlayers)
{
    MeshPeer& peer = AddPeer(n, name);
    char address[16];
    std::snprintf(address, sizeof address, "127.0.0.%d", n);
    const int32_t port = FreeUdpPort(address);
    EXPECT_EQ(peer.transport->Host("Test game", name.c_str(), password, port, maxPlayers), 1);
    Drain(peer);
    return peer;
}

int32_t MeshTest::JoinResult(MeshPeer& peer, const MeshPeer& host, const char* password)
{
    char address[64] = {};
    host.transport->GetOwnAddress(address, int32_t(sizeof address));
    // The result is -1 when Connect refuses at once, 0 when no deciding event comes in time, else
    // the kind of that event.
    if (!peer.transport->Connect(address, peer.name.c_str(), password, host.transport->GetPort()))
        return -1;
    int32_t result = 0;
    WaitFor([&] {
        for (const MeshEvent& event : peer.events)
            if (event.kind == kNetEventConnected || event.kind == kNetEventConnectFailed ||
                event.kind == kNetEventWrongPassword || event.kind == kNetEventNameInUse ||
                event.kind == kNetEventSessionFull)
                result = event.kind;
        return result != 0;
    });
    return result;
}

bool MeshTest::Join(MeshPeer& peer, const MeshPeer& host, const char* password)
{
    if (JoinResult(peer, host, password) != kNetEventConnected)
        return false;
    // Every member has taken the joiner in.
    return WaitFor([&] {
        // A peer without a player id is in no session and is passed over; waiting for it would use
        // up the whole time.
        for (MeshPeer* other : peers)
            if (other->transport->GetLocalPlayerId() && !other->transport->FindPlayerById(IdOf(peer)))
                return false;
        return true;
    });
}

bool MeshTest::ThreeMembers()
{
    MeshPeer& a = Host(1, "Anna");
    MeshPeer& b = AddPeer(2, "Bert");
    MeshPeer& c = AddPeer(3, "Cleo");
    return Join(b, a) && Join(c, a);
}

void MeshTest::Drain(MeshPeer& peer)
{
    DrainRecords(*peer.transport, [&peer](const NetReceiveRecord& record) {
        if (record.kind == 0) {
            SGameMessageHeader header;
            std::memcpy(&header, record.header, sizeof header);
            peer.messages.push_back({record.sender, header.id,
                                     std::string(reinterpret_cast<const char*>(record.payload), size_t(record.length))});
        } else {
            // Events may come without a player, which is noted as empty strings.
            peer.events.push_back({record.kind, record.player ? record.player->name : "",
                                   record.player ? record.player->leaveReason : ""});
        }
    });
}

bool MeshTest::WaitFor(const std::function<bool()>& test, int32_t ms, std::vector<MeshPeer*> drained)
{
    if (drained.empty())
        drained = peers;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (MeshPeer* peer : drained)
            Drain(*peer);
        // Tested after each drain and before the clock is looked at, so the test runs at least
        // once even with a time of 0.
        if (test())
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int32_t MeshTest::Broadcast(MeshPeer& from, int32_t id, const std::string& payload)
{
    return from.transport->SendTo(payload.data(), int32_t(payload.size()), id, kGameChannel, nullptr,
                                  kNetSendGuaranteed, 0, 0);
}
