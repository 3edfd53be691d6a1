// Requests through the host among sessions of one process on 127.0.0.1 to 127.0.0.4: the host's
// order, requesters that leave, a change of host, and the departures the host hands on.
#include "Support/SessionMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

// Every test builds peers in one process, ticks them together until a condition holds, and then
// reads what the handlers wrote into each peer's log. The logs fill through callbacks that
// ListenForRequests puts on a peer before its session registers handlers, so a peer made without
// it logs no requests. Tests that lose a machine also read the dialogs and counters that the
// peer's host object collects. Checks that something does not happen tick on for a fixed time
// first, because a late message would otherwise go unseen.
constexpr int32_t kRequest = 122; // beyond the game's ids, which have rules of their own

void ListenForRequests(SessionPeer& peer)
{
    // The lambda holds a reference to the peer, so the peer must stay at its address for as long
    // as its session may call back.
    peer.host.registerHandlers = [&peer](MultiplayerSession& session) {
        peer.log.Listen(session, kRequest);
        peer.log.Listen(session, kMessageDepartures);
    };
}

std::string Numbered(const std::string& who, int32_t i)
{
    return who + ":" + std::to_string(i);
}

// Hana hosts, Bert and Cleo join; every machine has its game running and knows its players.
bool ThreeInAGame(SessionMesh& mesh)
{
    if (!mesh.Start({"Hana", "Bert", "Cleo"}, ListenForRequests))
        return false;
    for (size_t p = 0; p < mesh.Size(); ++p) {
        mesh[p].host.gameRunning = true;
        // All machines number the players alike. The departure test reads these numbers back: 2 is
        // Cleo and 0 is Hana.
        mesh[p].host.humans = {{0, "Hana"}, {1, "Bert"}, {2, "Cleo"}};
    }
    return true;
}

bool HasDialog(const SessionPeer& peer, const std::string& text)
{
    return std::find(peer.host.dialogs.begin(), peer.host.dialogs.end(), text) != peer.host.dialogs.end();
}

TEST(SessionRequestsTest, RequestsSentAtOnceByThreeSessionsReachTheHostOnceEachInTheOrderOfTheirSequences)
{
    SessionMesh mesh;
    ASSERT_TRUE(mesh.Start({"Hana", "Bert", "Cleo"}, ListenForRequests));
    constexpr int32_t kEach = 20;
    // No tick runs inside these loops, so all 60 requests are under way before any peer works on
    // them.
    for (int32_t i = 0; i < kEach; ++i)
        for (size_t p = 0; p < mesh.Size(); ++p) {
            const std::string payload = Numbered(mesh[p].name, i);
            EXPECT_EQ(mesh[p].session->SendToHost(kRequest, int32_t(payload.size()), payload.data()), 1);
        }
    SessionPeer& host = mesh[0];
    ASSERT_TRUE(mesh.TickUntil([&] { return host.log.Count(kRequest) == kEach * 3; }));
    // Ticking on after the count is reached gives a request released twice the time to show up as
    // number 61.
    mesh.TickFor(100);
    ASSERT_EQ(host.log.Count(kRequest), kEach * 3) << "each request is released once";

    // Holds the number expected next from each sender. A new name starts at 0, so Bert's first
    // request must be "Bert:0" and his second "Bert:1".
    std::map<std::string, int32_t> next;
    // Sequences count downwards: the first request carries kFirstRequestSequence, the second one
    // less, and the sixtieth 59 less.
    uint32_t sequence = uint32_t(kFirstRequestSequence);
    for (const MessageLog::Entry& entry : host.log.entries) {
        ASSERT_EQ(entry.id, kRequest);
        EXPECT_EQ(entry.sequence, sequence--) << "the host's handlers see the requests in the order of their 14s";
        EXPECT_EQ(entry.payload, Numbered(entry.sender, next[entry.sender]++)) << "each sender's order is kept";
    }
    // Three names show that the host's own requests took the same path as those of the two
    // clients.
    EXPECT_EQ(next.size(), 3u);
    EXPECT_EQ(mesh[1].log.Count(kRequest) + mesh[2].log.Count(kRequest), 0) << "requests go to the host only";
}

TEST(SessionRequestsTest, ARequesterThatLeavesAfterTheHostGaveItASequenceStallsNoLaterRequest)
{
    SessionMesh mesh;
    SessionPeer& host = mesh.Host(1, "Hana", ListenForRequests);
    RawPeer& rex = mesh.AddRaw(2, "Rex");
    ASSERT_TRUE(mesh.JoinRaw(rex));
    SessionPeer& cleo = mesh.Add(3, "Cleo");
    ASSERT_TRUE(mesh.Join(cleo));

    // Rex asks for two sequences and never sends the requests they were for.
    rex.Send(kMessageAskSequence, "", "Hana");
    rex.Send(kMessageAskSequence, "", "Hana");
    // Cleo must not send before both answers are out. Otherwise her requests could be numbered
    // ahead of Rex's and would not have to wait for him.
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.Count(kMessageGiveSequence) == 2; }));
    for (int32_t i = 0; i < 3; ++i) {
        const std::string payload = Numbered("Cleo", i);
        cleo.session->SendToHost(kRequest, int32_t(payload.size()), payload.data());
    }
    mesh.TickFor(300);
    EXPECT_EQ(host.log.Count(kRequest), 0) << "later requests wait for the requester's turn";

    // With Rex gone the host has to pass over his two unused sequences, which releases Cleo's
    // three waiting requests in their order.
    rex.transport->Shutdown(1);
    ASSERT_TRUE(mesh.TickUntil([&] { return host.log.Count(kRequest) == 3; }));
    EXPECT_EQ(host.log.Payloads(kRequest), (std::vector<std::string>{"Cleo:0", "Cleo:1", "Cleo:2"}));
    // Rex used up the first sequence and the one below it, so Cleo's first request carries the
    // first minus 2.
    EXPECT_EQ(host.log.entries[0].sequence, uint32_t(kFirstRequestSequence) - 2);

    const std::string after = "after";
    // One more request shows that the order goes on past the gap and was not just flushed once.
    cleo.session->SendToHost(kRequest, int32_t(after.size()), after.data());
    ASSERT_TRUE(mesh.TickUntil([&] { return host.log.Count(kRequest) == 4; }));
}

TEST(SessionRequestsTest, AfterTheHostIsLostStaleRequestsAreDroppedAndNewOnesReachTheNewHost)
{
    SessionTexts texts;
    SessionMesh mesh;
    ASSERT_TRUE(ThreeInAGame(mesh));
    SessionPeer& bert = mesh[1];
    SessionPeer& cleo = mesh[2];

    mesh.Drop(mesh[0], false);
    const std::string stale = "stale";
    // No tick has run since the drop, so Cleo's session still takes Hana for its host and accepts
    // the request on her behalf.
    ASSERT_EQ(cleo.session->SendToHost(kRequest, int32_t(stale.size()), stale.data()), 1) << "kept for the old host";
    // Both sides of the change are awaited. If Cleo sent before she knew of Bert, her new requests
    // could share the fate of the stale one.
    ASSERT_TRUE(mesh.TickUntil(
        [&] { return bert.session->IsHost() && std::string(cleo.session->GetHostName()) == "Bert"; }, 8000,
        {&bert, &cleo}));

    for (const std::string payload : {"new-1", "new-2"})
        cleo.session->SendToHost(kRequest, int32_t(payload.size()), payload.data());
    const std::string own = "own";
    bert.session->SendToHost(kRequest, int32_t(own.size()), own.data());
    ASSERT_TRUE(mesh.TickUntil([&] { return bert.log.Count(kRequest) == 3; }, 8000, {&bert, &cleo}));
    // The condition is never true, so this ticks for the full time and gives the stale request a
    // chance to arrive.
    mesh.TickUntil([] { return false; }, 200, {&bert, &cleo});
    std::vector<std::string> got = bert.log.Payloads(kRequest);
    // Nothing here fixes the order between Cleo's requests and Bert's own, so only the set of
    // payloads is compared.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"new-1", "new-2", "own"})) << "the stale request never reaches the new host";

    EXPECT_GE(bert.host.waitsEnded, 1) << "the windows stop waiting";
    EXPECT_GE(cleo.host.waitsEnded, 1);
    EXPECT_TRUE(HasDialog(bert, "You host now."));
    EXPECT_TRUE(HasDialog(cleo, "Bert hosts now."));
    EXPECT_TRUE(HasDialog(cleo, "Hana left."));
}

TEST(SessionRequestsTest, APlayerWhoLeavesIsRecordedEverywhereAndOnlyTheHostHandsHimOn)
{
    SessionTexts texts;
    SessionMesh mesh;
    ASSERT_TRUE(ThreeInAGame(mesh));
    SessionPeer& hana = mesh[0];
    SessionPeer& bert = mesh[1];

    mesh.Drop(mesh[2], true);
    ASSERT_TRUE(mesh.TickUntil([&] {
        return hana.log.Count(kMessageDepartures) == 1 && bert.log.Count(kMessageDepartures) == 1;
    }, 8000, {&hana, &bert}));
    mesh.TickUntil([] { return false; }, 200, {&hana, &bert});
    EXPECT_EQ(hana.log.Count(kMessageDepartures), 1) << "the client only records the departure";
    EXPECT_EQ(bert.log.Count(kMessageDepartures), 1);
    // The list holds player numbers in the order of leaving, and unused places hold kNoDeparture.
    // Cleo fills place 0, and Hana later fills place 1.
    EXPECT_EQ(hana.session->GetDepartedPlayers()[0], 2);
    EXPECT_EQ(bert.session->GetDepartedPlayers()[0], 2);
    EXPECT_EQ(bert.session->GetDepartedPlayers()[1], MultiplayerSession::kNoDeparture);
    EXPECT_TRUE(HasDialog(hana, "Cleo left."));

    // When the host itself leaves, the new host hands him on.
    mesh.Drop(hana, true);
    // The new host hands on what it has recorded when it takes over (and again at the departure).
    ASSERT_TRUE(mesh.TickUntil([&] { return bert.session->GetDepartedPlayers()[1] == 0; }, 8000, {&bert}));
    // Bert's log already holds one entry from Hana's time as host, so a second one must come from
    // his own handing on. The bound is open upwards because he may do it twice.
    ASSERT_TRUE(mesh.TickUntil([&] { return bert.log.Count(kMessageDepartures) >= 2; }, 8000, {&bert}));
    EXPECT_EQ(bert.session->GetDepartedPlayers()[1], 0);
    EXPECT_TRUE(HasDialog(bert, "You host now."));
}

TEST(SessionRequestsTest, WhenTheNetworkIsGoneDuringAGameTheNextTickGoesBackToTheSetup)
{
    SessionMesh mesh;
    SessionPeer& hana = mesh.Host(1, "Hana");
    hana.host.gameRunning = true;
    EXPECT_EQ(hana.session->Tick(), 1);
    // The transport is shut down beneath the session, which has to notice the loss by itself in
    // its next Tick.
    hana.Transport().Shutdown(1);
    EXPECT_EQ(hana.session->Tick(), 0);
    EXPECT_EQ(hana.host.returnsToSetup, 1);
}

} // namespace
