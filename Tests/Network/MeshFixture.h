#pragma once
// Transports of one process on 127.0.0.1 to 127.0.0.4, each drained the way the session drains
// it: every record of channel 255 taken at once, noted, and given back.

#include "Network/NetTransport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MeshMessage {
    uint32_t sender;
    int32_t id;
    std::string payload;
};

struct MeshEvent {
    int32_t kind;
    std::string player;
    std::string leaveReason;
};

struct MeshPeer {
    NetTransport* transport = nullptr;
    std::string name;
    std::vector<MeshMessage> messages;
    std::vector<MeshEvent> events;

    bool HasEvent(int32_t kind, const std::string& player = "") const;
    const MeshEvent* FindEvent(int32_t kind, const std::string& player) const;
    // The payloads received from the sender, in their order.
    std::vector<std::string> From(uint32_t sender) const;
};

class MeshTest : public ::testing::Test {
protected:
    static constexpr int32_t kTimeoutMs = 1000; // the peers' link time-out

    void SetUp() override;
    void TearDown() override;

    // A transport on 127.0.0.<n> (not yet hosting or joined).
    MeshPeer& AddPeer(int32_t n, const std::string& name);
    MeshPeer& Host(int32_t n, const std::string& name, const char* password = "", int32_t maxPlayers = 4);
    // Joins the host; true once event 3 came.
    bool Join(MeshPeer& peer, const MeshPeer& host, const char* password = "");
    // Starts a join and waits for the event that ends it (3, 2, 7, 8 or 9); 0 for none in time.
    int32_t JoinResult(MeshPeer& peer, const MeshPeer& host, const char* password = "");
    // Anna hosts on 127.0.0.1, Bert and Cleo join from .2 and .3; true when all are in.
    bool ThreeMembers();
    MeshPeer& Member(size_t i) { return *peers[i]; }
    void Drain(MeshPeer& peer);
    // Drains the listed peers (all when empty) until the test holds or the time is up.
    bool WaitFor(const std::function<bool()>& test, int32_t ms = 8000, std::vector<MeshPeer*> drained = {});
    int32_t Broadcast(MeshPeer& from, int32_t id, const std::string& payload);
    uint32_t IdOf(const MeshPeer& peer) const { return peer.transport->GetLocalPlayerId(); }

    std::vector<MeshPeer*> peers;
};
