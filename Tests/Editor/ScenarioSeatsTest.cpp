// The scenario's seats as the editor changes them: added, removed (from the middle too), their
// opponents stepped over the rows other seats took, their counts (over the seats in use wherever
// they stand) and the opponents a group allows.
#include "Economy/PlayerDB.h"
#include "Editor/ScenarioSeats.h"
#include "Support/SessionFixture.h"
#include "World/OpponentTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks how seats in a scenario header are added, removed, counted and given opponents. Each test
// builds a header with WithSeats, calls the seat functions on it and compares the header with the
// two things they keep in step: the player database and the taken marks of the opponent table.
// Seat n belongs to player n + 1. The marks are shared by all headers and follow one only after
// MarkSeatOpponentsTaken, so a test that steps or frees opponents calls that first when its seats
// already hold some.
class ScenarioSeatsTest : public ::testing::Test {
protected:
    // Texts for the opponents' names and one profile; opponent row 2 reads as Bertram with his
    // life, which the test of adding a seat relies on.
    ScenarioSeatsTest() : mGame({{2731, "Amelia"}, {2732, "Bertram"}, {2733, "Cornelius"}, {2496, "Bertram's life"}})
    {
        // The marks live in a table outside the fixture, so they are cleared before and after each
        // test to keep one test's opponents out of the next.
        ClearOpponentRowsTaken();
    }
    ~ScenarioSeatsTest() override { ClearOpponentRowsTaken(); }

    // A header with the seats of the list in use, humans and computers allowed.
    static SGameHeader WithSeats(const std::vector<int32_t>& used)
    {
        SGameHeader header{};
        // Free seats carry this cash too, the same value RemoveSeat puts back, so unused and
        // removed seats look alike.
        for (SGameHeaderSeat& seat : header.seats)
            seat.startCash = kFreeSeatCash;
        // The numbers index the header's seats directly and must be below kHeaderSeatCount.
        // Allowing either kind of player is enough to put a seat in use.
        for (int32_t seat : used) {
            header.seats[seat].humanAllowed = 1;
            header.seats[seat].computerAllowed = 1;
        }
        return header;
    }

    SessionFixture mGame;
};

} // namespace

TEST_F(ScenarioSeatsTest, CountsTakeEverySeatInUseWhereverItStands)
{
    struct Case {
        const char* what;
        std::vector<int32_t> used;
        int32_t optional; // the first `optional` seats of the list are optional
        // The restricted seats are taken from the end of the list: the computer-only ones last,
        // the human-only ones just before them.
        int32_t humanOnly;
        int32_t computerOnly;
        SeatCounts counts;
    };
    // The counts stand in the order in use, required, human, human-only, computer, computer-only.
    // An optional seat still counts as in use and under the kinds it allows, but not as required.
    const Case cases[] = {
        {"none", {}, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
        {"the first three", {0, 1, 2}, 0, 0, 0, {3, 3, 3, 0, 3, 0}},
        {"a gap after a removal", {0, 2, 5}, 1, 0, 0, {3, 2, 3, 0, 3, 0}},
        {"only the last seat", {15}, 0, 1, 0, {1, 1, 1, 1, 0, 0}},
        {"human-only and computer-only seats", {0, 3, 7, 9}, 0, 1, 2, {4, 4, 2, 1, 3, 2}},
        {"optional seats count in neither only-count", {4, 6}, 2, 1, 1, {2, 0, 1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SGameHeader header = WithSeats(c.used);
        for (size_t n = 0; n < c.used.size(); ++n) {
            SGameHeaderSeat& seat = header.seats[c.used[n]];
            seat.optional = int32_t(n) < c.optional;
            // With seats 0, 3, 7, 9, one human-only and two computer-only, entries from n = 1 on
            // are restricted: n = 1 (seat 3) is human-only, n = 2 and 3 (seats 7 and 9) are
            // computer-only, and seat 0 allows both.
            if (int32_t(n) >= int32_t(c.used.size()) - c.humanOnly - c.computerOnly) {
                const bool human = int32_t(n) < int32_t(c.used.size()) - c.computerOnly;
                seat.humanAllowed = human;
                seat.computerAllowed = !human;
            }
        }
        header.seatsInUse = 1; // a stale count does not decide which seats are walked
        const SeatCounts counts = StoreSeatCounts(header);
        EXPECT_EQ(counts.inUse, c.counts.inUse) << c.what;
        EXPECT_EQ(counts.required, c.counts.required) << c.what;
        EXPECT_EQ(counts.human, c.counts.human) << c.what;
        EXPECT_EQ(counts.humanOnly, c.counts.humanOnly) << c.what;
        EXPECT_EQ(counts.computer, c.counts.computer) << c.what;
        EXPECT_EQ(counts.computerOnly, c.counts.computerOnly) << c.what;
        // The unary plus passes a promoted copy, so gtest binds no reference to the header's field
        // and prints a narrow integer as a number.
        EXPECT_EQ(+header.seatsInUse, c.counts.inUse) << c.what;
        EXPECT_EQ(+header.lobbyPlayerTotal, c.counts.required) << c.what;
        // The field holds the seats only a human may take; the count of seats open to a human goes
        // into supportedPlayers. The opponent minimum and maximum split the computer seats in the
        // same way.
        EXPECT_EQ(+header.humanPlayers, c.counts.humanOnly) << c.what;
        EXPECT_EQ(+header.supportedPlayers, c.counts.human) << c.what;
        EXPECT_EQ(+header.minimumOpponents, c.counts.computerOnly) << c.what;
        EXPECT_EQ(+header.maximumOpponents, c.counts.computer) << c.what;
    }
}

TEST_F(ScenarioSeatsTest, AddingTakesTheFirstFreeSeatAndMakesItsPlayer)
{
    SGameHeader header = WithSeats({0});
    // The row is set while the seat is still free: adding the seat keeps it, and the new player
    // takes name, profile and portrait from it.
    header.seats[1].opponentRow = 2;
    mGame.CreatePlayer(1);
    EXPECT_EQ(AddSeat(header, gpdPlayerDB), 1);
    const SGameHeaderSeat& seat = header.seats[1];
    EXPECT_EQ(+seat.optional, 1);
    EXPECT_EQ(+seat.humanAllowed, 1);
    EXPECT_EQ(+seat.computerAllowed, 1);
    EXPECT_EQ(+header.seatsInUse, 2);
    const Player* player = gpdPlayerDB->GetPlayer(2);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(+player->id, 2);
    EXPECT_STREQ(player->name, "Bertram");
    EXPECT_STREQ(player->profile, "Bertram's life");
    EXPECT_EQ(+player->opponentRow, 2);
    EXPECT_EQ(+player->creationValue, 2) << "the portrait of the opponent";
}

TEST_F(ScenarioSeatsTest, ASeatFarAlongGetsThePlayerOfItsOwnId)
{
    SGameHeader header = WithSeats({0, 1, 2, 3});
    mGame.CreatePlayer(1);
    // Only player 1 exists, so players 2 to 4 have to be made first for seat 4 to get id 5. They
    // stay inactive, even though their seats are in use.
    EXPECT_EQ(AddSeat(header, gpdPlayerDB), 4);
    ASSERT_NE(gpdPlayerDB->GetPlayer(5), nullptr) << "seat 4 plays as player 5";
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(5)->id, 5);
    for (int32_t id : {2, 3, 4}) {
        ASSERT_NE(gpdPlayerDB->GetPlayer(id), nullptr);
        EXPECT_EQ(+gpdPlayerDB->GetPlayer(id)->active, 0) << "made on the way, not in the game";
        EXPECT_EQ(+gpdPlayerDB->GetPlayer(id)->id, id);
    }
}

TEST_F(ScenarioSeatsTest, ASeventeenthSeatIsNotAdded)
{
    std::vector<int32_t> all;
    for (int32_t seat = 0; seat < kHeaderSeatCount; ++seat)
        all.push_back(seat);
    SGameHeader header = WithSeats(all);
    // A copy for comparing the whole header byte by byte, so a changed count would show as well as
    // a changed seat.
    const SGameHeader before = header;
    EXPECT_EQ(AddSeat(header, gpdPlayerDB), -1);
    EXPECT_EQ(std::memcmp(&header, &before, sizeof header), 0);
    EXPECT_EQ(gpdPlayerDB->Count(), 0);
}

TEST_F(ScenarioSeatsTest, RemovingFromTheMiddleFreesTheSeatAndTheNextAdditionTakesIt)
{
    SGameHeader header = WithSeats({0, 1, 2});
    // Makes players 1 to 3 for seats 0 to 2, so seat 1 plays as player 2.
    for (int32_t n = 0; n < 3; ++n)
        mGame.CreatePlayer(0);
    header.seats[1].opponentRow = 2;
    header.seats[1].startCash = 250000;
    // Marks row 2 as taken, without which the later check that removal frees it would prove
    // nothing.
    MarkSeatOpponentsTaken(header);
    // The pointer is used again after the removal, because the player's record stays in the
    // database and is only made inactive and emptied.
    Player* player = gpdPlayerDB->GetPlayer(2);
    player->SetHolding(3, 5000);
    RemoveSeat(header, gpdPlayerDB, 1);
    const SGameHeaderSeat& seat = header.seats[1];
    EXPECT_FALSE(IsSeatInUse(seat));
    EXPECT_EQ(+seat.opponentRow, 0);
    EXPECT_EQ(+seat.startCash, int64_t(kFreeSeatCash));
    EXPECT_EQ(+GetOpponentRow(2)->taken, 0) << "the opponent is free again";
    EXPECT_EQ(+player->active, 0);
    EXPECT_EQ(player->GetHolding(3), 0);
    const SeatCounts counts = CountSeats(header);
    EXPECT_EQ(counts.inUse, 2) << "seat 2 still counts";
    EXPECT_EQ(counts.human, 2);
    EXPECT_EQ(AddSeat(header, gpdPlayerDB), 1) << "the gap is filled first";
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(2)->active, 1) << "its player is back";
    // Still three: the new seat revives the old record instead of adding a fourth player.
    EXPECT_EQ(gpdPlayerDB->Count(), 3);
}

TEST_F(ScenarioSeatsTest, SteppingSkipsTakenOpponentsAndNeverTakesTheEmptyOne)
{
    SGameHeader header = WithSeats({0, 1, 2});
    header.seats[0].opponentRow = 3;
    header.seats[2].opponentRow = 5;
    header.seats[1].opponentRow = 4;
    for (int32_t n = 0; n < 3; ++n)
        mGame.CreatePlayer(0);
    // Stepping skips rows by their marks, not by looking through the seats, so rows 3, 4 and 5
    // have to be marked first.
    MarkSeatOpponentsTaken(header);
    struct Case {
        int32_t step;
        int32_t row;
    };
    // From 4: 5 is taken, so 6; back: 5 is taken, then 4, 3 taken, ... 4 is free again.
    for (const Case c : {Case{1, 6}, Case{-1, 4}, Case{-1, 2}, Case{-1, 1}, Case{-1, 0}, Case{-1, 40}}) {
        EXPECT_EQ(StepSeatOpponent(header, gpdPlayerDB, 1, c.step), c.row) << c.step;
        EXPECT_EQ(+header.seats[1].opponentRow, c.row);
        // Row 0 stays unmarked even while the seat stands on it, so any number of seats can be
        // without an opponent.
        EXPECT_EQ(+GetOpponentRow(0)->taken, 0) << "the empty opponent";
    }
    EXPECT_EQ(+GetOpponentRow(40)->taken, 1);
    EXPECT_EQ(+GetOpponentRow(4)->taken, 0);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(2)->opponentRow, 40) << "the seat's player follows";
    // With every other opponent taken the step ends on the empty one.
    for (int32_t row = 1; row < kOpponentRowCount; ++row)
        GetOpponentRow(row)->taken = 1;
    GetOpponentRow(40)->taken = 1;
    EXPECT_EQ(StepSeatOpponent(header, gpdPlayerDB, 1, 1), 0);
    EXPECT_EQ(+GetOpponentRow(0)->taken, 0);
}

TEST_F(ScenarioSeatsTest, OpponentRowsOutsideTheTableCountAsTheEmptyOpponent)
{
    SGameHeader header = WithSeats({0, 1});
    header.seats[1].opponentRow = 200;
    EXPECT_EQ(SeatOpponent(header.seats[1]), 0);
    MarkSeatOpponentsTaken(header);
    EXPECT_EQ(StepSeatOpponent(header, gpdPlayerDB, 1, 1), 1);
    // The table's rows run from 0 to 40, so 41 is the first value outside it. It also replaces row
    // 1, which the step above marked as taken, so the removal does not release that mark.
    header.seats[1].opponentRow = 41;
    RemoveSeat(header, gpdPlayerDB, 1);
    EXPECT_EQ(+header.seats[1].opponentRow, 0);
    // The search starts from row 0 and passes row 1, still marked from the earlier step, so it
    // ends on 2.
    EXPECT_EQ(StepSeatOpponent(header, gpdPlayerDB, 99, 1), 2) << "a seat outside the table is held to it";
}

TEST_F(ScenarioSeatsTest, AGroupAllowsExactlyItsOpponents)
{
    for (int32_t group = 0; group < kOpponentGroupCount; ++group) {
        SGameHeader header{};
        // Set beforehand to show that allowing a group neither clears the empty opponent's byte
        // nor counts it among the allowed.
        header.opponentsAllowed[0] = 1;
        AllowOpponentGroup(header, group);
        int32_t allowed = 0;
        for (int32_t row = 1; row < kOpponentRowCount; ++row) {
            // Compares both ways: rows of the group must be allowed and rows of other groups must
            // not be.
            EXPECT_EQ(header.opponentsAllowed[row] != 0, GetOpponentRow(row)->group == group) << row;
            allowed += header.opponentsAllowed[row] != 0;
        }
        EXPECT_GT(allowed, 0);
        EXPECT_EQ(CountAllowedOpponents(header), allowed);
        EXPECT_EQ(+header.opponentsAllowed[0], 1) << "the empty opponent's byte is left";
    }
}
