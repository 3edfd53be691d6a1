// Who may send what, checked by the transport's sender: the host's rows come from the current host
// only, requests are taken on the host only, the host's messages to itself from itself only, and a
// client's setup only in answer to this machine's ask.
#include "Support/RecordBytes.h"
#include "Support/SessionMesh.h"

#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/SessionRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The helpers send the message in question and then a probe to the same receiver, and tick until
// the probe is logged. If the message's own count has not risen by then, it was refused and is not
// merely late. This holds only while messages from one sender arrive in the order they were sent.
// The tests reuse the same payload for different senders and receivers, so that a different result
// can only come from who sent it, who got it, or whether it was asked for.
constexpr int32_t kProbe = 120;

// The probe's id has to be in this list, or the wait in both helpers would run out.
const int32_t kListened[] = {kMessageGameSpeedPerform, kMessageGameSpeed, kMessageBuyShares, kMessageGameSetup,
                             kProbe};

void ListenToAll(SessionPeer& peer)
{
    peer.host.registerHandlers = [&peer](MultiplayerSession& session) {
        for (int32_t id : kListened)
            peer.log.Listen(session, id);
    };
}

// Hana hosts on .1, Cleo joins from .2, and Rex, a bare transport, from .3.
class SessionSendersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hana = &mesh.Host(1, "Hana", ListenToAll);
        cleo = &mesh.Add(2, "Cleo", ListenToAll);
        ASSERT_TRUE(mesh.Join(*cleo));
        rex = &mesh.AddRaw(3, "Rex");
        ASSERT_TRUE(mesh.JoinRaw(*rex));
    }
    // Rex sends the message and a probe after it: whether the receiver's handler took it.
    bool TakenFromRex(SessionPeer& receiver, int32_t id, const std::string& payload)
    {
        // The log keeps growing through a test, so both counts are compared with their values
        // before the send. The id must not be kProbe, because the probe itself would then count as
        // the message.
        const int32_t before = receiver.log.Count(id);
        const int32_t probes = receiver.log.Count(kProbe);
        rex->Send(id, payload, receiver.name.c_str());
        rex->Send(kProbe, "after", receiver.name.c_str());
        EXPECT_TRUE(mesh.TickUntil([&] { return receiver.log.Count(kProbe) > probes; })) << id;
        return receiver.log.Count(id) > before;
    }
    bool TakenFromHana(SessionPeer& receiver, int32_t id, const std::string& payload)
    {
        const int32_t before = receiver.log.Count(id);
        const int32_t probes = receiver.log.Count(kProbe);
        // The message goes first and the probe second, both guaranteed. The probe carries the five
        // bytes of "after".
        for (int32_t send : {id, kProbe}) {
            GameMessage message;
            message.target = receiver.name.c_str();
            message.id = send;
            message.data = send == id ? payload.data() : "after";
            message.length = send == id ? int32_t(payload.size()) : 5;
            message.flags = kMessageFlagGuaranteed;
            hana->session->Send(message);
        }
        EXPECT_TRUE(mesh.TickUntil([&] { return receiver.log.Count(kProbe) > probes; })) << id;
        return receiver.log.Count(id) > before;
    }

    SessionMesh mesh;
    // These point at peers held by the mesh and are kept while further peers are added, so the
    // mesh must not move its peers.
    SessionPeer* hana = nullptr;
    SessionPeer* cleo = nullptr;
    RawPeer* rex = nullptr;
};

} // namespace

TEST_F(SessionSendersTest, EachIdIsTakenOnlyFromTheSendersItsRulesAllow)
{
    // The same bytes are accepted from Hana and refused from Rex, which rules out their form as
    // the reason for the refusal.
    const std::string speed = RecordBytes(SGameSpeed{3, 0});
    const std::string shares = RecordBytes(SPlayerCompany{2, 1});
    EXPECT_TRUE(TakenFromHana(*cleo, kMessageGameSpeedPerform, speed)) << "the host's row from the host";
    EXPECT_FALSE(TakenFromRex(*cleo, kMessageGameSpeedPerform, speed)) << "the host's row from a client";
    EXPECT_FALSE(TakenFromRex(*hana, kMessageGameSpeedPerform, speed)) << "the host's row sent to the host";
    EXPECT_TRUE(TakenFromRex(*hana, kMessageBuyShares, shares)) << "a request on the host";
    EXPECT_FALSE(TakenFromRex(*cleo, kMessageBuyShares, shares)) << "a request on a client";
    EXPECT_FALSE(TakenFromRex(*hana, kMessageGameSpeed, speed)) << "the host's speed request from another";
    EXPECT_FALSE(TakenFromHana(*cleo, kMessageGameSpeed, speed)) << "the speed request taken by a client";
}

TEST_F(SessionSendersTest, AClientsSetupIsTakenOnceAndOnlyInAnswerToThisMachinesAsk)
{
    const std::string setup(kSetupWireBytes, '\0');
    EXPECT_FALSE(TakenFromRex(*hana, kMessageGameSetup, setup)) << "nobody asked";
    // The ask admits one answer from Rex. The next line uses it up, so the same bytes are refused
    // when they come again.
    hana->session->AskForSetups(true);
    EXPECT_TRUE(TakenFromRex(*hana, kMessageGameSetup, setup)) << "the answer";
    EXPECT_FALSE(TakenFromRex(*hana, kMessageGameSetup, setup)) << "a second answer to one ask";
    EXPECT_FALSE(TakenFromRex(*cleo, kMessageGameSetup, setup)) << "a client's setup sent to another client";
    // Cleo never asked for setups: the host's setup needs no ask.
    EXPECT_TRUE(TakenFromHana(*cleo, kMessageGameSetup, setup)) << "the host's setup";
}
