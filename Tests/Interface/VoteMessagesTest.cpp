// The shareholders' votes on loopback: the host asks every machine about a proposal and merges
// each answer, taking from a machine only the bits of its own player.
#include "Interface/VoteMessages.h"

#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Support/RecordBytes.h"
#include "Support/SessionFixture.h"
#include "Support/SessionMesh.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Lets one machine claim votes for everybody and checks what the host keeps. A real host session
// and a raw peer join over a mesh; the peer proposes a merger, waits to be asked, answers with
// every bit set and reads the result sent back. This function gives the host's session the world
// and vote handlers, without which it could not process those messages.
void VoteHandlers(SessionPeer& peer)
{
    peer.host.registerHandlers = [](MultiplayerSession& session) {
        RegisterWorldMessages(session);
        RegisterVoteMessages(session);
    };
}

} // namespace

TEST(VoteMessagesTest, AMachinesVoteSetsOnlyTheBitsOfItsOwnPlayer)
{
    SessionFixture game;
    const int32_t hanaPlayer = game.CreatePlayer(1);
    const int32_t rexPlayer = game.CreatePlayer(1);
    CopyTextBounded(gpdPlayerDB->GetPlayer(hanaPlayer)->name, "Hana", kPlayerNameLength);
    CopyTextBounded(gpdPlayerDB->GetPlayer(rexPlayer)->name, "Rex", kPlayerNameLength);
    const int32_t first = game.FoundCompany(hanaPlayer, 100000, "Hana Rail");
    const int32_t second = game.FoundCompany(rexPlayer, 100000, "Rex Lines");
    game.Session().SetCurrentPlayer(hanaPlayer);

    SessionMesh mesh;
    SessionPeer& hana = mesh.Host(1, "Hana", VoteHandlers);
    RawPeer& rex = mesh.AddRaw(2, "Rex");
    ASSERT_TRUE(mesh.JoinRaw(rex));
    gptMultiplayerSession = hana.session;
    hana.host.gameRunning = true;
    hana.session->OnGameStarted(game.Session().block.minutes);

    SMergerVote proposal = {rex.transport->GetLocalPlayerId(), uint8_t(first), uint8_t(second), 500, 0};
    rex.Send(kMessageProposeMerger, RecordBytes(proposal), "Hana");
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.Count(kMessageMergerAsk) == 1; }));
    SMergerVote vote = proposal;
    // In two's complement -1 has all bits set, so the answer also claims Hana's bits. Accepted
    // whole, it would come back as -1.
    vote.votes = -1; // every bit: yes and voted for every player
    rex.Send(kMessageMergerVote, RecordBytes(vote), "Hana");
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.Count(kMessageMergerResult) == 1; }));
    const std::string result = rex.Last(kMessageMergerResult)->payload;
    ASSERT_EQ(result.size(), 4 + sizeof(SMergerVote)) << "stamped, for the next day";
    SMergerVote decided;
    // The record starts after a four-byte stamp. Copying it out also avoids reading it through a
    // pointer that may not be aligned for it.
    std::memcpy(&decided, result.data() + 4, sizeof decided);
    EXPECT_EQ(decided.votes, VoteBits(0, false) | VoteBits(1, true))
        << "Hana answered no for herself; Rex's vote counts for Rex alone";
    // The mesh is a local object, so the global must let go of its session before the test
    // returns.
    gptMultiplayerSession = nullptr;
}
