// The lobby's answers: the host's codes for a joiner (builds, seats, a ban by the joiner's link
// address), the map check's answers, and the seat a joiner takes.
#include "Interface/LobbyMessages.h"

#include "Network/SessionRecords.h"
#include "Support/SessionMesh.h"
#include "World/GameSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A map of four seats: seat 0 the host's; which others are open to humans, which are closed.
SGameHeader FourSeats(int32_t humanSeats, int32_t closedSeats = 0)
{
    // The header starts zeroed, so fields not set here are 0. Closed seats are counted from the
    // end, and closing comes after the human flag so that it wins: with four human seats and two
    // closed, seats 2 and 3 lose the flag and get opponent row 0.
    SGameHeader map = {};
    map.seatsInUse = 4;
    map.lobbyPlayerTotal = 4;
    for (int32_t seat = 0; seat < 4; ++seat) {
        map.seats[seat].humanAllowed = seat < humanSeats ? 1 : 0;
        map.seats[seat].computerAllowed = 1;
        map.seats[seat].opponentRow = seat >= 4 - closedSeats ? 0 : 1;
        if (seat >= 4 - closedSeats)
            map.seats[seat].humanAllowed = 0;
    }
    return map;
}

// TakeJoinerSeat is given no setup and works on the global one, so each test puts its own there.
// The destructor clears the pointer, which would otherwise refer to a destroyed object.
struct SetupScope {
    SetupScope()
    {
        setup.Reset();
        gptGameSetup = &setup;
    }
    ~SetupScope() { gptGameSetup = nullptr; }
    GameSetup setup;
};

} // namespace

TEST(LobbyMessagesTest, TheHostAnswersAJoinersBuildWithTheCodesOfItsOwnRange)
{
    // The host's own build decides the range. A host of 126 takes joiners up to 1000, and one of
    // 1500 takes 1001 to 3000, with a different code for too low and too high. A host of 2000 lets
    // even build 1 in.
    struct Case {
        int32_t own;
        int32_t joiner;
        int32_t code;
    };
    const Case cases[] = {
        {126, 126, 0},
        {126, 1000, 0},
        {126, 1001, kConnectAnswerIncompatible},
        {1500, 1000, kConnectAnswerTooOld},
        {1500, 1001, 0},
        {1500, 3000, 0},
        {1500, 3001, kConnectAnswerIncompatible},
        {2000, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckJoinerBuild(c.own, c.joiner), c.code) << c.own << " " << c.joiner;
}

TEST(LobbyMessagesTest, AJoinerTakesAFreeHumanSeatOrAComputersAndIsRefusedWhenNoneIsLeft)
{
    SetupScope scope;
    GameSetup& setup = scope.setup;
    // The flag is false here, and that alone brings the answer about the map, although the header
    // has four open seats.
    EXPECT_EQ(TakeJoinerSeat(FourSeats(4), false), kConnectAnswerNoMap);

    // The setup keeps seat values and player counts separately, so the test sets both. A value of
    // 1 is a human and 100 or 101 a computer.
    setup.SetSeatValue(0, 1);
    setup.SetHumanPlayers(1);
    EXPECT_EQ(TakeJoinerSeat(FourSeats(4), true), 0);
    EXPECT_EQ(setup.GetSeatValue(1), 1) << "the first free seat open to humans";
    EXPECT_EQ(setup.GetHumanPlayers(), 2);

    setup.SetSeatValue(2, 100);
    setup.SetSeatValue(3, 101);
    setup.SetComputerOpponents(2);
    EXPECT_EQ(TakeJoinerSeat(FourSeats(4), true), 0) << "a computer's seat goes to the joiner";
    EXPECT_EQ(setup.GetSeatValue(2), 1);
    EXPECT_EQ(setup.GetComputerOpponents(), 1);
    // The remaining computer sits on seat 3, which this header closes to humans. The refusal
    // changes nothing, so the next call, with seat 3 open, can still take that seat and bring the
    // humans to four.
    EXPECT_EQ(TakeJoinerSeat(FourSeats(3), true), kConnectAnswerFull) << "seat 3 is not open to humans";
    EXPECT_EQ(TakeJoinerSeat(FourSeats(4), true), 0);
    EXPECT_EQ(setup.GetHumanPlayers(), 4);
    EXPECT_EQ(TakeJoinerSeat(FourSeats(4), true), kConnectAnswerFull) << "every seat taken";

    // No seat value is set after the reset, so the refusal comes from the counts: two humans and
    // two closed seats make up the four.
    setup.Reset();
    setup.SetHumanPlayers(2);
    EXPECT_EQ(TakeJoinerSeat(FourSeats(4, 2), true), kConnectAnswerFull) << "two humans and two closed seats";
}

TEST(LobbyMessagesTest, TheMapCheckAnswersMissingUsableOrDoesNotFit)
{
    const SGameHeader four = FourSeats(4);
    const SGameHeader closed = FourSeats(4, 2);
    // The humans are measured against the seats that are not closed, 4 - 2 = 2 in the second
    // header. A null header is the missing map.
    struct Case {
        const char* name;
        const SGameHeader* map;
        int32_t humans;
        int32_t answer;
    };
    const Case cases[] = {
        {"missing", nullptr, 1, kMapCheckMissing},
        {"four seats for four", &four, 4, kMapCheckUsable},
        {"four seats for five", &four, 5, kMapCheckDoesNotFit},
        {"two closed seats for two", &closed, 2, kMapCheckUsable},
        {"two closed seats for three", &closed, 3, kMapCheckDoesNotFit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckMapFits(c.map, c.humans), c.answer) << c.name;
}

namespace {

void LobbyHandlers(SessionPeer& peer)
{
    // The mesh takes this function when it makes the host, so that the host's session knows the
    // lobby's messages before a joiner sends one.
    peer.host.registerHandlers = [](MultiplayerSession& session) { RegisterLobbyMessages(session); };
}

} // namespace

TEST(LobbyMessagesTest, AJoinerIsBannedByTheAddressOfHisLinkNotTheOneHeReports)
{
    // Declared before the mesh, the setup is destroyed after it, so the sessions never outlive the
    // setup they may look at.
    SetupScope scope;
    SessionMesh mesh;
    SessionPeer& hana = mesh.Host(1, "Hana", LobbyHandlers);
    RawPeer& rex = mesh.AddRaw(3, "Rex");
    ASSERT_TRUE(mesh.JoinRaw(rex));
    // The ban names the address Rex is linked from, while the record he sends names another one.
    hana.session->SetBanned("127.0.0.3", true);

    SConnectInfo info = {};
    std::strcpy(info.address, "127.9.9.9"); // what he says his address is
    // The build matches the host's, so a refusal cannot come from the build check.
    info.build = kBuildNumber;
    rex.Send(kMessageConnectInfo, std::string(reinterpret_cast<const char*>(&info), sizeof info), "Hana");
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.Count(kMessageConnectAnswer) == 1; }));
    SAnswerCode answer = {};
    // The size is checked with an assertion that ends the test, because the copy below would read
    // past a shorter payload.
    ASSERT_EQ(rex.Last(kMessageConnectAnswer)->payload.size(), sizeof answer);
    std::memcpy(&answer, rex.Last(kMessageConnectAnswer)->payload.data(), sizeof answer);
    EXPECT_EQ(answer.code, kConnectAnswerBanned);
}
