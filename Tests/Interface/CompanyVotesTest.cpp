// The shareholders' votes: a motion needs more than half of the shares, a computer chairman never
// votes for his own removal, a failed challenge blocks the challenger for a year, only the 16
// positions a vote record holds are counted, and the merger offer stays within 16 bits.
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/GameDate.h"
#include "Interface/CompanyVotes.h"
#include "Support/SessionFixture.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MergerOfferTest, TheOfferRunsFromTheBasePriceToTwiceItWithinSixteenBits)
{
    // Up to 32767 the count is base + 1, as both ends of the range are included: 100 to 200 makes
    // 101 positions. Above that the 16-bit limit cuts the range short: 40000 leaves 65535 - 40000
    // + 1 = 25536. A base at or beyond the limit leaves one position.
    const struct {
        int32_t base, positions;
    } cases[] = {{0, 1}, {100, 101}, {32767, 32768}, {40000, 25536}, {65535, 1}, {70000, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(MergerOfferPositions(c.base), c.positions) << c.base;
        // The base is held to the limit first, since 70000 would exceed it before any position is
        // added. The last position lies at base + count - 1, so 100 with 101 positions ends at
        // 200.
        const int64_t highest = int64_t(std::min(c.base, kMostMergerOffer)) + MergerOfferPositions(c.base) - 1;
        EXPECT_LE(highest, kMostMergerOffer) << c.base;
    }
}

// One company, founded by the chairman, and a challenger who is the current player. A test shares
// out the stock, hands over a vote record with SetRecord, calls Count and reads the outcome.
// SetRecord has to come before Count.
class CompanyVotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.SetDate(1900, 3, 1);
        challenger = game.CreatePlayer(1, 1000000.0);
        chairman = game.CreatePlayer(1, 1000000.0);
        // TakeoverVote::Start takes only the company, so the current player is the one who
        // challenges.
        game.Session().SetCurrentPlayer(challenger);
        companyId = game.FoundCompany(chairman, 2000000, "Vale Rail");
    }
    // Vote records are indexed by a player's position in the database and not by his id. The
    // result is -1 for an id that is not there, which must not be used as an index.
    static int32_t PositionOf(int32_t playerId)
    {
        for (int32_t n = 0; n < gpdPlayerDB->Count(); ++n)
            if (GameCommands::PlayerAt(n)->id == playerId)
                return n;
        return -1;
    }
    Company& Target() { return *gpdCompanyDB->GetCompany(companyId); }
    Player& P(int32_t id) { return *gpdPlayerDB->GetPlayer(id); }
    // The players' holdings cover every share, so no unowned share votes.
    void Hold(int32_t yesHolder, int32_t yesShares, int32_t noHolder)
    {
        // This only shares out the stock; how a holder votes is set in the record. The computer
        // chairman test passes the chairman first, and there his shares end up against the motion.
        P(yesHolder).SetHolding(companyId, yesShares);
        P(noHolder).SetHolding(companyId, Target().sharesOutstanding - yesShares);
    }
    STakeoverVoteRecord Record(bool chairmanSaysYes)
    {
        STakeoverVoteRecord record{};
        record.companyId = uint16_t(companyId);
        record.challengerId = uint16_t(challenger);
        // All positions are marked as taking part and voting yes, those without a player included,
        // so the count has nobody to wait for. Only the chairman's own vote is then set from the
        // argument.
        std::memset(record.takesPart, 1, sizeof record.takesPart);
        std::memset(record.yes, 1, sizeof record.yes);
        record.yes[PositionOf(chairman)] = chairmanSaysYes ? 1 : 0;
        return record;
    }

    SessionFixture game{{{623, "You hold %1 of %2."}, {624, "Once a year."}, {625, "Vote?"}}};
    int32_t challenger = 0, chairman = 0, companyId = 0;
};

TEST_F(CompanyVotesTest, ExactlyHalfTheSharesDoesNotCarryAndOneMoreDoes)
{
    const int32_t half = Target().sharesOutstanding / 2;
    Hold(challenger, half, chairman);
    TakeoverVote::SetRecord(Record(false));
    TakeoverVote::Count();
    EXPECT_TRUE(TakeoverVote::GetLastOutcome().counted);
    EXPECT_EQ(TakeoverVote::GetLastOutcome().unowned, 0);
    EXPECT_EQ(TakeoverVote::GetLastOutcome().yesShares, half);
    EXPECT_FALSE(TakeoverVote::GetLastOutcome().carried);
    // The unary plus makes a temporary value, so that EXPECT_EQ, which takes its arguments by
    // reference, does not have to bind to the field itself.
    EXPECT_EQ(+Target().chairman, chairman);
    EXPECT_EQ(+P(challenger).lastTakeoverAttempt, EconomySession::CurrentMinute());

    Hold(challenger, half + 1, chairman);
    // The failure above has just set this to the current minute. Cleared to 0, it shows below that
    // a successful challenge leaves it alone.
    P(challenger).lastTakeoverAttempt = 0;
    TakeoverVote::SetRecord(Record(false));
    TakeoverVote::Count();
    EXPECT_TRUE(TakeoverVote::GetLastOutcome().carried);
    EXPECT_EQ(+Target().chairman, challenger);
    EXPECT_EQ(+P(challenger).lastTakeoverAttempt, 0) << "a successful challenge sets no block";
}

TEST_F(CompanyVotesTest, AComputerChairmanNeverVotesForHisOwnRemoval)
{
    P(chairman).human = 0;
    Hold(chairman, Target().sharesOutstanding - 5000, challenger);
    // If the chairman's yes flag counted, the yes votes would be all the shares and the motion
    // would carry. Only the challenger's 5000 may remain, in each round anew.
    for (int32_t round = 0; round < 20; ++round) {
        TakeoverVote::SetRecord(Record(true)); // a computer player's flag starts set
        TakeoverVote::Count();
        EXPECT_EQ(TakeoverVote::GetLastOutcome().yesShares, 5000) << round;
        EXPECT_FALSE(TakeoverVote::GetLastOutcome().carried);
    }
}

TEST_F(CompanyVotesTest, OnlyThePositionsAVoteRecordHoldsAreCounted)
{
    // Positions count from 0, so once kVotePositions players exist the next one lands on index
    // kVotePositions, one past the end of the record's arrays.
    while (gpdPlayerDB->Count() < kVotePositions)
        game.CreatePlayer(1, 0.0);
    const int32_t seventeenth = game.CreatePlayer(1, 0.0);
    ASSERT_EQ(PositionOf(seventeenth), kVotePositions);
    P(challenger).SetHolding(companyId, 5000);
    // This player holds all but 5000 shares, so counting him would change the result at once. The
    // chairman votes no in this record, so his holding does not enter the 5000 either.
    P(seventeenth).SetHolding(companyId, Target().sharesOutstanding - 5000);
    TakeoverVote::SetRecord(Record(false));
    TakeoverVote::Count();
    EXPECT_EQ(TakeoverVote::GetLastOutcome().yesShares, 5000);
    EXPECT_FALSE(TakeoverVote::GetLastOutcome().carried);
}

TEST_F(CompanyVotesTest, AVoteWaitsUntilEveryPlayerTakesPart)
{
    Hold(challenger, Target().sharesOutstanding, chairman);
    STakeoverVoteRecord record = Record(false);
    // The challenger holds all the shares and votes yes, so the motion would carry if it were
    // counted. An unchanged chairman therefore means that the count held off for position 1.
    record.takesPart[1] = 0;
    TakeoverVote::SetRecord(record);
    TakeoverVote::Count();
    EXPECT_EQ(+Target().chairman, chairman);
}

TEST_F(CompanyVotesTest, AChallengeNeedsATenthOfTheSharesAndIsBlockedForAYearAfterAFailure)
{
    // A twentieth is 5 percent, below the tenth that is needed. The text takes that percentage for
    // %1 and the company's name for %2.
    P(challenger).SetHolding(companyId, Target().sharesOutstanding / 20);
    TakeoverVote::Start(companyId);
    EXPECT_STREQ(game.Dialog().lastText, "You hold 5 of Vale Rail.");

    P(challenger).SetHolding(companyId, Target().sharesOutstanding / 5);
    // One minute short of a year is still blocked; exactly a year, further down, is not. The
    // holding is raised to a fifth first, so that only the date can refuse.
    P(challenger).lastTakeoverAttempt = EconomySession::CurrentMinute() - (kMinutesPerYear - 1);
    TakeoverVote::Start(companyId);
    EXPECT_STREQ(game.Dialog().lastText, "Once a year.");

    P(challenger).lastTakeoverAttempt = EconomySession::CurrentMinute() - kMinutesPerYear;
    // The question is answered by closing it, as the test only needs to see that it was asked.
    game.Dialog().answer = kDialogButtonClosed;
    TakeoverVote::Start(companyId);
    EXPECT_STREQ(game.Dialog().lastText, "Vote?");
}

TEST_F(CompanyVotesTest, AMergerOfTwoCompaniesCountsTheTargetsShares)
{
    const int32_t acquirer = game.FoundCompany(challenger, 2000000, "Hill Rail");
    // The challenger votes yes but holds nothing in the target, and the chairman holds all of it
    // and votes no. Shares held in the acquirer must not tip the vote.
    Hold(challenger, 0, chairman);
    SMergerVoteRecord record{};
    record.acquirerId = uint16_t(acquirer);
    record.targetId = uint16_t(companyId);
    record.offer = 60000; // read unsigned: above the int16 range
    std::memset(record.takesPart, 1, sizeof record.takesPart);
    std::memset(record.yes, 1, sizeof record.yes);
    record.yes[PositionOf(chairman)] = 0; // the target's human chairman, holding everything, says no
    MergerVote::SetRecord(record);
    MergerVote::Count();
    EXPECT_TRUE(MergerVote::GetLastOutcome().counted);
    EXPECT_FALSE(MergerVote::GetLastOutcome().carried);
    // The failed attempt is noted on the acquiring company, whereas a failed takeover is noted on
    // the player.
    EXPECT_EQ(+gpdCompanyDB->GetCompany(acquirer)->lastMergerAttempt, EconomySession::CurrentMinute());
    EXPECT_TRUE(+Target().active);
}

} // namespace
