// Bringing a new game to its start: the opponents chosen for a scenario's seats, the players of
// the seats, the starting shares, a new map's preparation, a sandbox start and a scenario started
// from its file.
#include "Support/SessionFixture.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Shell/World.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/SavedGameWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

class GameStartTest : public ::testing::Test {
protected:
    GameStartTest()
    {
        setup.Reset();
        gptGameSetup = &setup;
    }
    ~GameStartTest() override { gptGameSetup = nullptr; }

    SessionFixture fixture{{{310, "A new scenario"}, {575, "Player Lines"}, {576, "Rival A"}, {577, "Rival B"}}};
    GameSession& session = fixture.Session();
    GameSetup setup{};
    SGameHeader& header = session.scenarioArea.header;
};

TEST_F(GameStartTest, TooFewAllowedRowsAreWidenedAndEverySeatGetsItsOwnOpponent)
{
    header.seatsInUse = 16;
    for (int32_t row = 1; row <= 5; ++row)
        header.opponentsAllowed[row] = 1;
    setup.AssignOpponents(header);
    int32_t allowed = 0;
    for (int32_t row = 1; row <= 40; ++row)
        allowed += header.opponentsAllowed[row];
    EXPECT_EQ(allowed, 16);
    std::set<int32_t> rows;
    for (const SGameHeaderSeat& seat : header.seats) {
        EXPECT_GE(+seat.opponentRow, 1);
        EXPECT_LE(+seat.opponentRow, 40);
        rows.insert(seat.opponentRow);
    }
    EXPECT_EQ(rows.size(), 16u);
}

TEST_F(GameStartTest, SeatsInUseBeyondTheSeatsAreBounded)
{
    // 99 seats in use would pass the 16 seats and, above 40, never find free rows.
    header.seatsInUse = 99;
    setup.AssignOpponents(header);
    for (const SGameHeaderSeat& seat : header.seats)
        EXPECT_NE(+seat.opponentRow, 0);
    header.seatsInUse = -3;
    setup.AssignOpponents(header);
}

struct SeatCase {
    uint8_t seatValue;   // the setup's value of seat 0
    int32_t human;       // the player of seat 0 becomes human
    int32_t namedRow;    // the row of the header seat the value names
};

class GameStartSeatTest : public GameStartTest, public ::testing::WithParamInterface<SeatCase> {};

TEST_P(GameStartSeatTest, ASeatValueNamesTheScenarioSeatAndWhetherItsPlayerIsHuman)
{
    const SeatCase c = GetParam();
    header.seatsInUse = 2;
    header.seats[0] = {7, 0, 1, 1, 300000, 0};
    header.seats[1] = {9, 0, 1, 1, 150000, 0};
    for (int32_t n = 0; n < 2; ++n)
        fixture.CreatePlayer(0);
    setup.SetSeatValue(0, c.seatValue);
    setup.SetSeatValue(1, 0);
    session.CreatePlayers();
    const Player* first = gpdPlayerDB->GetPlayer(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(+first->human, c.human);
    EXPECT_EQ(+first->opponentRow, c.namedRow);
    EXPECT_DOUBLE_EQ(+first->cash, 300000.0);
    EXPECT_EQ(+gpdPlayerDB->GetPlayer(2)->active, 0); // a seat the setup leaves empty
    EXPECT_EQ(session.GetCurrentPlayerId(), 1);
}

INSTANTIATE_TEST_SUITE_P(Values, GameStartSeatTest,
                         ::testing::Values(SeatCase{1, 1, 7}, SeatCase{100, 0, 7}, SeatCase{2, 1, 9},
                                           SeatCase{101, 0, 9},
                                           // a value naming a seat past the 16 reads the last seat
                                           SeatCase{98, 1, 0}));

struct ShareCase {
    float price;
    double cash;
    int32_t outstanding;
    int32_t shares;
};

class StartingSharesTest : public GameStartTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(StartingSharesTest, TheStartingPlayerBuysWholeThousandsAtMostTheSharesOutstanding)
{
    const ShareCase c = GetParam();
    const int32_t playerId = fixture.CreatePlayer(1, c.cash);
    const int32_t companyId = fixture.FoundCompany(playerId, 5000000);
    Player& player = *gpdPlayerDB->GetPlayer(playerId);
    Company& company = *gpdCompanyDB->GetCompany(companyId);
    company.sharePrice = c.price;
    company.sharesOutstanding = c.outstanding;
    BuyStartingShares(player, company);
    EXPECT_EQ(player.GetHolding(companyId), c.shares);
    EXPECT_DOUBLE_EQ(+player.cash, c.cash - std::trunc(double(c.price)) * c.shares);
}

INSTANTIATE_TEST_SUITE_P(Prices, StartingSharesTest,
                         ::testing::Values(ShareCase{30.0f, 1000000.0, 100000, 33000},
                                           ShareCase{30.9f, 1000000.0, 100000, 33000},
                                           ShareCase{30.0f, 1000000.0, 20000, 20000},
                                           ShareCase{30.0f, 10000.0, 100000, 0},
                                           // below 1 the truncated price is 0: nothing is bought
                                           ShareCase{0.6f, 1000000.0, 100000, 0}));

TEST_F(GameStartTest, ANewMapGetsItsPlayerAndCompaniesAndIsNoLongerANewGame)
{
    fixture.SetOption(GameOption::kAutoStartCompanies, 1);
    EXPECT_EQ(setup.IsNewGame(), 1);
    session.PrepareNewMap(1);
    EXPECT_EQ(setup.IsNewGame(), 0);
    ASSERT_EQ(gpdPlayerDB->Count(), 1);
    const Player* player = session.GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(+player->human, 1);
    EXPECT_EQ(gpdCompanyDB->Count(), 3);
    const Company* company = session.GetCurrentCompany();
    ASSERT_NE(company, nullptr);
    EXPECT_STREQ(company->name, "Player Lines");
    EXPECT_EQ(+company->chairman, +player->id);
    EXPECT_GT(player->GetHolding(company->id), 0);
}

// The sandbox start clears every scenario flag of the packed session block (in the sanitizer build a
// reference bound to those misaligned fields would end the run) and opens every territory.
TEST_F(GameStartTest, ASandboxStartClearsTheScenarioFlagsAndOpensEveryTerritoryToThePlayersCompany)
{
    setup.SetSandbox(1);
    header.seatsInUse = 1;
    header.seats[0] = {4, 0, 1, 0, 400000, 0};
    fixture.CreatePlayer(1);
    setup.SetSeatValue(0, 1);
    for (int32_t flag : {0, kFlagNoTrackLaying, kFlagNoTrainBuying, kScenarioFlagCount - 1})
        session.block.flags[flag] = 1;
    session.PrepareScenarioStart();
    for (int32_t flag = 0; flag < kScenarioFlagCount; ++flag)
        EXPECT_EQ(+session.block.flags[flag], 0) << "flag " << flag;
    const Company* company = session.GetCurrentCompany();
    ASSERT_NE(company, nullptr) << "a sandbox game founds the player's company";
    for (int32_t territory = 0; territory < kCompanyTerritoryBlocks; ++territory)
        EXPECT_TRUE(company->CanBuildInTerritory(territory)) << "territory " << territory;
}

TEST_F(GameStartTest, AScenarioStartsFromItsFileOnceAndItsQuickSaveLoadsAsAGoingGame)
{
    SetSavedGameWriter(nullptr);
    gptWorld->Settings().singleSavedGameFile = 1;
    header.seatsInUse = 1;
    header.seats[0] = {4, 0, 1, 0, 400000, 0};
    fixture.CreatePlayer(1);
    setup.SetNewGame(0);
    ASSERT_EQ(session.SaveGameFile("Scenario.gms", 0), 1);

    // The setup chose the scenario: loading it starts a new game of it.
    setup.SetNewGame(1);
    setup.SetSeatValue(0, 1);
    int32_t result = 0;
    ASSERT_EQ(session.LoadGameFile("Scenario.gms", 4, &result), 1);
    EXPECT_EQ(setup.IsNewGame(), 0);
    const Player* player = session.GetCurrentPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(+player->opponentRow, 4);
    EXPECT_DOUBLE_EQ(+player->cash, 400000.0);

    // The game's own save loads as the game it is: the players are not made again.
    gpdPlayerDB->GetPlayer(player->id)->cash = 123.0;
    ASSERT_EQ(session.SaveGameFile("Going.gms", 0), 1);
    ASSERT_EQ(session.LoadGameFile("Going.gms", 4, &result), 1);
    EXPECT_DOUBLE_EQ(+session.GetCurrentPlayer()->cash, 123.0);
    SetSavedGameWriter(&fixture.Saves());
}

} // namespace
