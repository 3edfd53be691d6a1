// The game session's lifecycle, reset values, the session block, scenario modifiers, era values,
// availability lists and port records.
#include "Support/SessionFixture.h"
#include "Support/SessionMesh.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"
#include "Network/MultiplayerSession.h"
#include "Network/NetTransport.h"
#include "Rail/TrainDB.h"
#include "World/AirplaneDB.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/GameSetup.h"
#include "World/MessageHistory.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GameSessionTest : public ::testing::Test {
protected:
    // Text 310 is the one that a reset puts into the scenario's description.
    SessionFixture fixture{{{310, "A new scenario"}}};
    GameSession& session = fixture.Session();
};

TEST_F(GameSessionTest, ResetPutsTheScenarioAndSessionDefaults)
{
    const SGameSessionBlock& b = session.block;
    EXPECT_FLOAT_EQ(+b.interestRate, 0.07f);
    EXPECT_EQ(+b.economyState, 2);
    EXPECT_EQ(+b.speed, 0);
    EXPECT_EQ(+b.lastSpeed, 1);
    EXPECT_EQ(+b.modifierStamp, 1);
    EXPECT_EQ(+b.settingA, 1);
    EXPECT_EQ(+b.settingB, 1);
    EXPECT_FLOAT_EQ(+b.priceFactor, 1.0f);
    EXPECT_FLOAT_EQ(+b.inflationRates[0], 0.015f);
    EXPECT_FLOAT_EQ(+b.inflationRates[4], 0.005f);
    // Only the range, 0 to 39, is checked, not a particular value.
    EXPECT_GE(+b.companyNameCounter, 0);
    EXPECT_LE(+b.companyNameCounter, 39);
    // Port names count from 1 while the table counts from 0, so index 11 is named "# 12".
    EXPECT_STREQ(+b.ports[0].name, "# 1");
    EXPECT_STREQ(+b.ports[11].name, "# 12");
    EXPECT_FLOAT_EQ(+b.ports[5].rate, 4.0f); // a rate below 1 becomes 4
    // Without a setup block, the start date and the clock are both 1871, although the scenario
    // header below says 1870.
    EXPECT_EQ(int(+b.startDate.year), 1871);      // no setup block
    EXPECT_EQ(int(+b.date.year), 1871);
    EXPECT_EQ(int(+b.date.month), 1);
    EXPECT_EQ(int(+b.date.day), 1);
    // Compared as raw bytes, so every part of the date has to match.
    EXPECT_EQ(std::memcmp(&b.economyCheckDate, &b.date, sizeof b.date), 0);
    EXPECT_GT(+b.weatherEnd, +b.weatherRampStart);

    const SGameHeader& h = session.scenarioArea.header;
    EXPECT_EQ(+h.valid, 1);
    EXPECT_EQ(+h.firstYear, 1830);
    EXPECT_EQ(+h.lastYear, 2000);
    EXPECT_EQ(+h.startYear, 1870);
    EXPECT_EQ(+h.seatsInUse, 1);
    // Read by its byte offset and not by a name, which ties the value to its place in the header.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&h)[797], 1);
    EXPECT_EQ(+h.seats[15].startCash, 100000u);
    EXPECT_STREQ(+h.description, "A new scenario");
}

struct StartCase {
    int32_t priceSetup;
    bool editor;
    int32_t setupStartYear; // 0: no setup block
    int32_t clockYear;
};

// Adds a parameter to the session fixture, so each row starts from a new session.
class GameSessionStartTest : public GameSessionTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(GameSessionStartTest, TheClockStartsBeforeTheStartYearByThePriceSetup)
{
    const StartCase c = GetParam();
    GameSetup setup{};
    // A setup block is only put in place for a row that names a year; the null pointer is itself
    // one of the cases.
    if (c.setupStartYear) {
        setup.SetStartYear(c.setupStartYear);
        gptGameSetup = &setup;
    }
    fixture.Host().mapEditorOpen = c.editor;
    fixture.SetOption(GameOption::kPriceSetup, c.priceSetup);
    // The reset is what reads the options, the editor state and the setup block, so all of them
    // have to be set before it.
    session.ResetDefaults(0);
    // The setup block is local to this test, so the global has to be cleared before it goes.
    gptGameSetup = nullptr;
    fixture.Host().mapEditorOpen = false;
    EXPECT_EQ(int(session.GetDate().year), c.clockYear);
    EXPECT_EQ(int(session.GetStartDate().year), c.setupStartYear ? c.setupStartYear : 1871);
    EXPECT_EQ(int(session.GetDate().hour), 0);
}

// The price setup moves the clock back from the start year: 0 leaves it, 1 takes one year (1850
// gives 1849) and 2 takes three (1871 gives 1868). In the map editor nothing is taken off, even
// with 2. The start date itself stays put.
INSTANTIATE_TEST_SUITE_P(Options, GameSessionStartTest,
                         ::testing::Values(StartCase{0, false, 0, 1871}, StartCase{1, false, 0, 1870},
                                           StartCase{2, false, 0, 1868}, StartCase{2, true, 0, 1871},
                                           StartCase{1, false, 1850, 1849}, StartCase{0, false, 1900, 1900}));

TEST_F(GameSessionTest, TheSessionBlockRoundTripsByteForByte)
{
    SGameSessionBlock& b = session.block;
    b.speed = 4;
    b.currentCompany = 3;
    // Values are spread over the block, from its front to its spare end, so a field that moved or
    // was left out would show.
    b.modifiers[613] = -42;
    b.flags[48] = 1;
    b.outcome = 3;
    std::strcpy(b.resultText, "won");
    b.speedScale = 77.5f;
    b.spareEnd[621] = 0xAB;
    int32_t speedAtOffset;
    // The field begins at the odd offset 21, so it is read by copying bytes and not through an
    // integer pointer.
    std::memcpy(&speedAtOffset, reinterpret_cast<const uint8_t*>(&b) + 21, 4);
    EXPECT_EQ(speedAtOffset, 4);

    int32_t slot = OpenStream("session.bin", kStreamWriteDisk, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(WriteStream(slot, &b, int32_t(sizeof b)), int32_t(sizeof b));
    // Closed before the file is opened again for reading, so that everything written has reached
    // it.
    EXPECT_EQ(CloseStream(slot), 1);

    auto* copy = CreateObject<SGameSessionBlock>();
    slot = OpenStream("session.bin", kStreamReadDisk, 0, 0);
    ASSERT_GE(slot, 0);
    // The block is the saved form itself, so its size may not change: 20268 bytes in the file and
    // in the read.
    EXPECT_EQ(GetStreamFileSize(slot), 20268);
    EXPECT_EQ(ReadStream(slot, copy, int32_t(sizeof *copy)), 20268);
    CloseStream(slot);
    EXPECT_EQ(std::memcmp(copy, &b, sizeof b), 0);
    EXPECT_EQ(+copy->modifiers[613], -42);
    EXPECT_FLOAT_EQ(+copy->speedScale, 77.5f);
    DestroyObject(copy);
}

TEST_F(GameSessionTest, DestroyFreesEverythingItOwnsAndClearsThePointers)
{
    // A queued notice and a news item give Destroy something to free beyond the tables it always
    // holds.
    session.PostNotice("queued", kNoticeMessage, 0, 0, 0, 0, 0);
    gptMessageHistory->AddItem("headline", "text", 1, 0);
    session.Destroy();
    EXPECT_EQ(gpdTrainDB, nullptr);
    EXPECT_EQ(gpdCompanyDB, nullptr);
    EXPECT_EQ(gpdPlayerDB, nullptr);
    EXPECT_EQ(gpdAirplaneDB, nullptr);
    EXPECT_EQ(gptGameMap, nullptr);
    EXPECT_EQ(gptGameCamera, nullptr);
    EXPECT_EQ(gpdTerritoryDB, nullptr);
    EXPECT_EQ(gpdCargoTypeDB, nullptr);
    EXPECT_EQ(gptBuildingClassDB, nullptr);
    EXPECT_EQ(gptMessageHistory, nullptr);
    EXPECT_EQ(session.buildingAvailability, nullptr);
    EXPECT_EQ(session.GetNoticeQueue(), nullptr);
    EXPECT_EQ(session.ready, 0);
    // Back at 0, so the teardown has left every level that it entered.
    EXPECT_EQ(+session.block.teardownDepth, 0);

    // A second game in the same object returns to the same memory when it is torn down.
    const int64_t before = GetLiveMemoryBytes();
    // The memory was measured after the first teardown, so whatever outlives a game is in both
    // figures and only a leak of this second game would show.
    session.Create(0, 1);
    EXPECT_EQ(session.ready, 1);
    EXPECT_NE(gptGameMap, nullptr);
    session.Destroy();
    EXPECT_EQ(GetLiveMemoryBytes(), before);
}

TEST_F(GameSessionTest, AResetFreesTheQueuedAndTheLastNotice)
{
    const int64_t before = GetLiveMemoryBytes();
    session.PostNotice("one", kNoticeMessage, 1, 0, 0, 0, 0);
    // Shows "one", which becomes the last notice. The other two are posted after this call and
    // therefore stay queued, so the reset has both kinds to free.
    session.ShowPendingNotices(); // becomes the last notice
    session.PostNotice("two", kNoticeMessage, 0, 0, 0, 0, 0);
    session.PostNotice("three", kNoticeCity, 0, 0, 0, 0, 0);
    ASSERT_NE(session.GetLastNotice(), nullptr);
    session.ResetDefaults(0);
    EXPECT_EQ(session.GetNoticeQueue(), nullptr);
    EXPECT_EQ(session.GetLastNotice(), nullptr);
    // The same figure as before the first post: texts and queue entries have all been given back.
    EXPECT_EQ(GetLiveMemoryBytes(), before);
}

TEST_F(GameSessionTest, EventOneThousandOpensAGamePanel)
{
    fixture.Host().hasGameWindow = true;
    UIEvent open;
    // The event's value is the window mode to open, here 7. An event that the session does not
    // know is passed on for others to handle.
    open.code = kEventOpenGamePanel;
    open.value = 7;
    EXPECT_EQ(session.HandleEvent(open), kEventConsumed);
    EXPECT_EQ(fixture.Host().GetGameWindowMode(), 7);
    UIEvent other;
    other.code = kEventIdle;
    EXPECT_EQ(session.HandleEvent(other), kEventPassOn);
}

TEST_F(GameSessionTest, TheCurrentPlayerBringsTheCompanyHeChairs)
{
    const int32_t company = fixture.AddCompany(0);
    const int32_t player = fixture.AddPlayer(company, 1);
    // Sets two things at once: the player, and the company that goes with him.
    session.SetCurrentPlayer(player);
    EXPECT_EQ(session.GetCurrentCompanyId(), company);
    ASSERT_NE(session.GetCurrentCompany(), nullptr);
    EXPECT_EQ(+session.GetCurrentCompany()->id, company);
    EXPECT_EQ(+session.GetCurrentPlayer()->id, player);
    // Company 0 means none, so the lookup gives null.
    session.SetCurrentCompanyId(0);
    EXPECT_EQ(session.GetCurrentCompany(), nullptr);
    EXPECT_EQ(CountHumanPlayers(), 1);
}

// Modifier tables: the session's, company 1's (its chairman is player 1), player 1's, player 2's
// and territory 1's entries at one index.
struct ModifierCase {
    const char* name;
    int32_t session, company, chairman, other, territory;
    int32_t companyId, playerId, territoryId;
    float factor;
    int32_t sum;
};

// Each row runs on a new session, so tables filled by one row cannot leak into the next.
class GameSessionModifierTest : public GameSessionTest, public ::testing::WithParamInterface<ModifierCase> {};

TEST_P(GameSessionModifierTest, FactorIsTheClampedProductAndSumThePlainSum)
{
    const ModifierCase c = GetParam();
    // All five tables are written at the same index, so a result can only differ by which tables
    // are taken in.
    constexpr int32_t index = 93;
    const int32_t company = fixture.AddCompany(1);
    const int32_t chairman = fixture.AddPlayer(company, 1);
    const int32_t other = fixture.AddPlayer(0, 0);
    const int32_t territory = fixture.AddTerritory();
    // The rows name companies and players by the fixed ids 1 and 2, so these have to come out in
    // this order.
    ASSERT_EQ(company, 1);
    ASSERT_EQ(chairman, 1);
    ASSERT_EQ(other, 2);
    session.block.modifiers[index] = c.session;
    gpdCompanyDB->GetCompany(company)->modifiers[index] = c.company;
    gpdPlayerDB->GetPlayer(chairman)->modifiers[index] = c.chairman;
    gpdPlayerDB->GetPlayer(other)->modifiers[index] = c.other;
    gpdTerritoryDB->GetTerritory(territory)->modifiers[index] = c.territory;
    // The product is compared with a tolerance, because multiplying in another order may round
    // differently; the sum is whole and must be exact.
    EXPECT_NEAR(session.GetModifierFactor(index, c.companyId, c.playerId, c.territoryId), c.factor, 1e-5);
    EXPECT_EQ(session.GetModifierSum(index, c.companyId, c.playerId, c.territoryId), c.sum);
}

// Each table gives 1 + value / 100, with the value held at -99 or above. Four times -150 gives
// 0.01 to the fourth power, and the product is held at 0.01, while the sum stays a plain -600. A
// company brings its chairman: 1.5 * 1.2 * 1.1 and 50 + 20 + 10 = 80. Player 2, given explicitly,
// takes the chairman's place: 1.5 * 1.2 * 2.0 and 170. Ids that do not exist add nothing.
INSTANTIATE_TEST_SUITE_P(
    Tables, GameSessionModifierTest,
    ::testing::Values(ModifierCase{"sessionOnly", 50, 99, 99, 99, 99, 0, 0, 0, 1.5f, 50},
                      ModifierCase{"belowMinus99CountsAsMinus99", -150, 0, 0, 0, 0, 0, 0, 0, 0.01f, -150},
                      ModifierCase{"fourTablesFloorAt001", -150, -150, -150, 0, -150, 1, 0, 1, 0.01f, -600},
                      ModifierCase{"companyBringsChairman", 50, 20, 10, 100, 0, 1, 0, 0, 1.5f * 1.2f * 1.1f, 80},
                      ModifierCase{"givenPlayerWins", 50, 20, 10, 100, 0, 1, 2, 0, 1.5f * 1.2f * 2.0f, 170},
                      ModifierCase{"unknownCompanyKeepsPlayer", 0, 20, 10, 100, 0, 99, 2, 0, 2.0f, 100},
                      ModifierCase{"unknownIdsAreLeftOut", 10, 20, 30, 40, 50, 99, 77, 55, 1.1f, 10},
                      ModifierCase{"territory", 0, 0, 0, 0, 25, 0, 0, 1, 1.25f, 25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSessionTest, ModifierIndicesOutsideTheTableAreNeutral)
{
    EXPECT_FLOAT_EQ(session.GetModifierFactor(-1, 0, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(session.GetModifierFactor(kScenarioModifierCount, 0, 0, 0), 1.0f);
    EXPECT_EQ(session.GetModifierSum(100000, 0, 0, 0), 0);
    // A refused index must leave the stamp alone as well: it stays 1 and does not become 9.
    session.SetModifier(kScenarioModifierCount, 5, 9, 0);
    EXPECT_EQ(+session.block.modifierStamp, 1);
}

TEST_F(GameSessionTest, SetModifierAppliesAStampOnce)
{
    session.SetModifier(57, 10, 5, 0);
    EXPECT_EQ(+session.block.modifiers[57], 10);
    EXPECT_EQ(+session.block.modifierStamp, 5);
    // Stamp 5 has already been applied, so this call is dropped; otherwise adding would have made
    // it 20 here.
    session.SetModifier(57, 10, 5, 1); // the same stamp again: nothing
    EXPECT_EQ(+session.block.modifiers[57], 10);
    // A new stamp is applied, and a last argument of 1 adds to the value: 10 + 10 = 20.
    session.SetModifier(57, 10, 6, 1);
    EXPECT_EQ(+session.block.modifiers[57], 20);
    session.SetModifier(57, 3, 0, 1); // stamp 0 applies and keeps the stamp
    EXPECT_EQ(+session.block.modifiers[57], 23);
    EXPECT_EQ(+session.block.modifierStamp, 6);
}

TEST_F(GameSessionTest, CargoProductionCombinesTheGeneralAndTheSlotModifier)
{
    session.block.modifiers[105] = 100;
    session.block.modifiers[109] = 50;
    // Cargo 3 finds its own modifier at index 109: (1 + 1.0) * (1 + 0.5) = 3.0. Cargo 2 has
    // nothing at its own index and keeps the general 2.0.
    EXPECT_FLOAT_EQ(session.GetCargoProductionFactor(3), 3.0f);
    EXPECT_FLOAT_EQ(session.GetCargoProductionFactor(2), 2.0f);
    EXPECT_FLOAT_EQ(session.GetCargoProductionFactor(300), 2.0f); // beyond 351: the general one only
}

TEST_F(GameSessionTest, InterestRateAndEconomyState)
{
    // The rate is read in whole percent, rounded to the nearest: 7.49 gives 7 and 7.91 gives 8.
    session.block.interestRate = 0.0749f;
    EXPECT_NEAR(session.GetInterestRate(), 0.07f, 1e-6);
    session.block.interestRate = 0.0791f;
    EXPECT_NEAR(session.GetInterestRate(), 0.08f, 1e-6);
    // States run from 0 to 4 and values outside are brought to the nearer end. The rate falls as
    // the state rises: 9 percent at 0, 7 at the reset's state 2 and 5 at 4.
    session.SetEconomyState(7);
    EXPECT_EQ(+session.block.economyState, 4);
    EXPECT_NEAR(+session.block.interestRate, 0.05f, 1e-6);
    session.SetEconomyState(-3);
    EXPECT_EQ(+session.block.economyState, 0);
    EXPECT_NEAR(+session.block.interestRate, 0.09f, 1e-6);
}

struct EraCase {
    int32_t year;
    float speed;
    float factor;
};

class GameSessionEraTest : public GameSessionTest, public ::testing::WithParamInterface<EraCase> {};

TEST_P(GameSessionEraTest, EraSpeedsByYearAndTheirCargoClasses)
{
    const EraCase c = GetParam();
    // Both updates take the year from the clock, so it has to be set first. May is used, yet the
    // expected figures are those of the whole year.
    session.SetClock(GetGameMinutes(c.year, 5, 1, 0, 0));
    session.UpdateEraSpeeds();
    session.UpdateEraFactor();
    const SGameSessionBlock& b = session.block;
    // Each class travels at its own share of the era's speed; for 45 in 1850 these are 40.5, 47.25
    // and 31.5.
    EXPECT_NEAR(+b.classSpeeds[0], c.speed * 0.9f, 1e-3);
    EXPECT_NEAR(+b.classSpeeds[1], c.speed * 1.05f, 1e-3);
    EXPECT_NEAR(+b.classSpeeds[2], c.speed * 0.7f, 1e-3);
    const float speed = c.speed * 0.9f;
    // Faster cargo loses more. For 40.5 the bracket is 40.5 * 0.02 * 0.65 + 0.35 = 0.8765, a loss
    // of about 0.00104, which leaves a retention of about 0.99896.
    const float loss = (speed * 0.02f * 0.65f + 0.35f) * 0.0011904836f;
    EXPECT_NEAR(+b.classRetention[0], 1.0f - loss, 1e-6);
    // The value falls as the speed rises: at 40.5 it is (50 / 40.5 * 0.7 + 0.3) * 75, about 87.31.
    EXPECT_NEAR(+b.classValues[0], (50.0f / speed * 0.7f + 0.3f) * 75.0f, 1e-3);
    EXPECT_NEAR(+b.eraFactor, c.factor, 1e-5);
}

// Years before 1800 and after 2000 give the figures of the nearer end. The factor is 1 up to 1850
// and then falls evenly to 0.33 in 2000: for 1935 it is 1 - 0.67 * 85 / 150 = 0.620333.
INSTANTIATE_TEST_SUITE_P(Years, GameSessionEraTest,
                         ::testing::Values(EraCase{1790, 10, 1.0f}, EraCase{1800, 10, 1.0f}, EraCase{1850, 45, 1.0f},
                                           EraCase{1925, 72.5f, 0.665f}, EraCase{1935, 77.5f, 0.620333f},
                                           EraCase{2000, 123, 0.33f}, EraCase{2010, 123, 0.33f}));

TEST_F(GameSessionTest, TheSpeedScaleFollowsTheYearWithoutLocomotives)
{
    // The three years cover the limits of 100 and 50 and a value of 60 between them. The clock has
    // to be moved before each update.
    session.SetClock(GetGameMinutes(1900, 1, 1, 0, 0));
    session.UpdateSpeedScale();
    EXPECT_FLOAT_EQ(+session.block.speedScale, 100.0f); // 120 / 110 is above 100
    session.SetClock(GetGameMinutes(2005, 1, 1, 0, 0));
    session.UpdateSpeedScale();
    EXPECT_FLOAT_EQ(+session.block.speedScale, 60.0f);
    session.SetClock(GetGameMinutes(2011, 1, 1, 0, 0));
    session.UpdateSpeedScale();
    EXPECT_FLOAT_EQ(+session.block.speedScale, 50.0f); // 40 is kept at 50
}

TEST_F(GameSessionTest, AvailabilityListsFindNamesWithoutRegardToCase)
{
    // A name that is not in the list reads as 0, the same as one that was set to 0.
    EXPECT_EQ(session.GetBuildingAvailability("Steel Mill"), 0);
    session.SetBuildingAvailability("steel mill", 1);
    EXPECT_EQ(session.GetBuildingAvailability("STEEL MILL"), 1);
    // Finds the record that the first call made, so the count stays 1: setting 0 changes the value
    // and does not remove the name.
    session.SetBuildingAvailability("Steel Mill", 0);
    EXPECT_EQ(session.GetBuildingAvailability("steel mill"), 0);
    EXPECT_EQ(session.buildingAvailability->Count(), 1);
    const char* stored = static_cast<const char*>(session.buildingAvailability->GetRecordAt(0));
    // The name is stored with a capital first letter, and the second call's spelling does not
    // replace it.
    EXPECT_STREQ(stored, "Steel mill");

    // Too long for its record, so it is stored cut to 60 characters and not refused.
    const char* longName = "AModelNameThatIsFarLongerThanTheSixtyCharactersTheListCanHoldAtAll";
    session.SetLocomotiveAvailability(longName, 3);
    EXPECT_EQ(session.GetLocomotiveAvailability("HST125L"), 0);
    EXPECT_EQ(session.locomotiveAvailability->Count(), 1);
    EXPECT_EQ(std::strlen(static_cast<const char*>(session.locomotiveAvailability->GetRecordAt(0))), 60u);
    // A null or empty name is ignored and adds no record.
    session.SetLocomotiveAvailability(nullptr, 1);
    session.SetLocomotiveAvailability("", 1);
    EXPECT_EQ(session.locomotiveAvailability->Count(), 1);
}

void AddCargo(const char* name)
{
    const int32_t id = gpdCargoTypeDB->AddRecord(nullptr, 0, 0, 0);
    CargoType* type = gpdCargoTypeDB->GetType(id);
    // The new record is wiped before the name goes in, so nothing but the name bears on the test.
    // The ids follow the order of the calls, starting at 1.
    std::memset(type, 0, sizeof *type);
    std::strcpy(type->name, name);
}

void SetTrade(SPortTradeEntry& trade, int32_t kind, float amount, const char* a, const char* b)
{
    // Wiping first also clears what is left behind a shorter name. Kind 0 is an unused trade, 1
    // supplies, 2 takes, and 3 turns cargo A into cargo B.
    std::memset(&trade, 0, sizeof trade);
    trade.kind = kind;
    trade.amount = amount;
    std::strcpy(trade.cargoA, a);
    std::strcpy(trade.cargoB, b);
}

TEST_F(GameSessionTest, PortRecordsAreNormalisedAndTurnedIntoRecipes)
{
    AddCargo("Coal");
    AddCargo("Iron");
    AddCargo("Steel");
    SPortRecord& port = session.block.ports[2];
    // A rate below 1 is replaced by 4, the same rule that the reset follows.
    port.rate = 0.5f;
    // Coal into coal makes no sense as a recipe, so the input is moved to another type, Iron, and
    // the amount of 0.25 is raised to 1.
    SetTrade(port.trades[0], 3, 0.25f, "coal", "Coal"); // a conversion into itself
    // An unused trade makes no recipe whatever its amount, so four trades give three entries
    // without a gap.
    SetTrade(port.trades[1], 0, 7.0f, "", "");
    SetTrade(port.trades[2], 1, 6.0f, "", "");          // supplies: the first cargo type
    SetTrade(port.trades[3], 2, 2.0f, "Steel", "");     // takes steel
    session.NormalizePortRecords();

    EXPECT_FLOAT_EQ(+port.rate, 4.0f);
    EXPECT_STREQ(+port.trades[0].cargoA, "Iron");
    EXPECT_FLOAT_EQ(+port.trades[0].amount, 1.0f);
    EXPECT_STREQ(+port.trades[2].cargoB, "Coal");
    ASSERT_EQ(+port.entriesInUse, 3);

    const SConversionEntry& convert = port.conversions[0];
    EXPECT_EQ(+convert.noInput, 0);
    EXPECT_STREQ(+convert.inputCargo, "Iron");
    // Cargo ids follow the order in which the types were added: Coal 1, Iron 2, Steel 3.
    EXPECT_EQ(+convert.inputCargoId, 2);
    EXPECT_EQ(+convert.hasOutput, 1);
    EXPECT_STREQ(+convert.outputCargo, "Coal");
    EXPECT_EQ(+convert.outputCargoId, 1);
    EXPECT_FLOAT_EQ(+convert.outputAmount, 1.0f);
    EXPECT_EQ(+convert.firstYear, 1800);
    EXPECT_EQ(+convert.lastYear, 9999);

    // Comes from trade 2, as the unused trade 1 was left out. Its empty cargo name was filled with
    // the first type, Coal.
    const SConversionEntry& supply = port.conversions[1];
    EXPECT_EQ(+supply.noInput, 1);
    EXPECT_EQ(+supply.inputCargo[0], 0);
    EXPECT_FLOAT_EQ(+supply.outputAmount, 6.0f);
    EXPECT_EQ(+supply.outputCargoId, 1);

    // Comes from trade 3, which only takes: the amount goes to the input side and there is no
    // output.
    const SConversionEntry& take = port.conversions[2];
    EXPECT_EQ(+take.hasOutput, 0);
    EXPECT_EQ(+take.inputCargoId, 3);
    EXPECT_FLOAT_EQ(+take.inputAmount, 2.0f);
    // An entry behind the last one in use stays at zero.
    EXPECT_EQ(+port.conversions[3].firstYear, 0);
}

TEST_F(GameSessionTest, AConversionWithOnlyOneCargoTypeEnds)
{
    AddCargo("Coal");
    // With Coal as the only type there is no other input to change to. The search has to stop by
    // itself, leaving the trade as it is, and the trade still counts as an entry.
    SetTrade(session.block.ports[0].trades[0], 3, 1.0f, "Coal", "coal");
    session.NormalizePortRecords();
    EXPECT_EQ(+session.block.ports[0].entriesInUse, 1);
    EXPECT_STREQ(+session.block.ports[0].trades[0].cargoA, "Coal");
}

} // namespace

namespace {

class RailVehicle : public ModelInstance {
public:
    // Answers just the one question that the camera's focus asks, so no real vehicle is needed.
    int32_t IsRailVehicle() override { return 1; }
};

class CityObject : public ModelInstance {
public:
    int32_t IsCity() override { return 1; }
};

TEST_F(GameSessionTest, FollowingMovesTheCameraInAndSelectingKeepsTheSelection)
{
    ModelInstance object;
    session.block.selectedKind = 2;
    // Without the upper bar nothing is followed, yet the old selection is still cleared.
    EXPECT_EQ(session.FollowObject(1, &object), nullptr); // without the upper bar
    EXPECT_EQ(+session.block.selectedKind, 0);

    fixture.Host().Open(InGameWindow::kUppermost) = true;
    gptGameCamera->SetDistance(500.0f);
    // Following brings the camera in from 500 to 200. A camera already at 150 is not moved back
    // out.
    EXPECT_EQ(session.FollowObject(1, &object), &object);
    EXPECT_EQ(gptGameCamera->GetFollowObject(), &object);
    EXPECT_FLOAT_EQ(gptGameCamera->GetDistance(), 200.0f);
    gptGameCamera->SetDistance(150.0f);
    EXPECT_EQ(session.FollowObject(1, &object), &object);
    EXPECT_FLOAT_EQ(gptGameCamera->GetDistance(), 150.0f); // nearer stays
    // Following null lets go of the object that was followed before.
    EXPECT_EQ(session.FollowObject(0, nullptr), nullptr);
    EXPECT_EQ(gptGameCamera->GetFollowObject(), nullptr);
    fixture.Host().Open(InGameWindow::kUppermost) = false;

    // The selection is recorded even though the id leads to no object, but the camera gets nothing
    // to follow.
    session.SelectObject(1, 2, 4711); // a building that does not exist
    EXPECT_EQ(+session.block.selectedKind, 2);
    EXPECT_EQ(+session.block.selectedId, 4711);
    EXPECT_EQ(gptGameCamera->GetFollowObject(), nullptr);
}

TEST_F(GameSessionTest, TheCameraFocusesByTheKindOfObject)
{
    RailVehicle car;
    CityObject city;
    ModelInstance other;
    struct Case {
        ModelInstance* object;
        float distance; // from 600: into the object's range
    };
    // The clock is a global that outlives a test, so it is reset to keep earlier frames out of
    // this one.
    gCameraFrameClock = CameraFrameClock{};
    for (const Case c : {Case{&car, 150}, Case{&city, 1200}, Case{&other, 250}}) {
        c.object->SetPosition(10 * 92.0f, 0.0f, 12 * 92.0f);
        // Set again for each object, because the focus before has changed it. From 600 the car
        // brings it down to 150, the city up to 1200 and any other object down to 250.
        gptGameCamera->SetDistance(600.0f);
        session.FocusCameraOn(c.object);
        EXPECT_FLOAT_EQ(gptGameCamera->GetDistance(), c.distance);
        EXPECT_EQ(gptGameCamera->GetFollowObject(), nullptr) << "focused once, not followed";
        float x, y, z;
        gptGameCamera->GetTarget(x, y, z);
        EXPECT_FLOAT_EQ(x, 10 * 92.0f) << "the target is brought to the object";
        EXPECT_FLOAT_EQ(z, 12 * 92.0f);
    }
}

TEST_F(GameSessionTest, TheClockHandsTheLightAndSunTimeAndTheWeatherToTheScene)
{
    World* world = CreateObject<World>();
    Scene scene;
    world->SetScene(&scene);
    gptWorld = world;
    // Setting the clock is what passes both times on, so the scene has to be in place before it.
    session.SetClock(GetGameMinutes(1880, 3, 1, 0, 0));
    int32_t hours, minutes, seconds;
    // The scene keeps seconds of the day: an hour of 6.5 becomes 6 * 3600 + 30 * 60 = 23400.
    SplitHour(session.GetLightHour(), hours, minutes, seconds);
    EXPECT_EQ(scene.timeOfDay, hours * 3600 + minutes * 60 + seconds);
    SplitHour(session.GetSunHour(), hours, minutes, seconds);
    EXPECT_EQ(scene.skyTime, hours * 3600 + minutes * 60 + seconds);

    // Frozen weather takes its level from the option, so the result does not depend on the
    // session's own weather.
    fixture.SetOption(GameOption::kWeatherFrozen, 1);
    fixture.SetOption(GameOption::kWeatherFrozenValue, 5);
    session.UpdateWeatherLight();
    EXPECT_EQ(scene.GetWeatherLevel(), 160);
    EXPECT_TRUE(IsHeavyWeather());
    // The scene belongs to this function and not to the world, so it is taken out before the world
    // is destroyed.
    world->SetScene(nullptr);
    gptWorld = nullptr;
    DestroyObject(world);
}

TEST_F(GameSessionTest, AFixedLightHourReachesTheSceneAsThatHourAndOneMinute)
{
    World* world = CreateObject<World>();
    Scene scene;
    world->SetScene(&scene);
    gptWorld = world;
    GameSetup setup{};
    gptGameSetup = &setup;
    struct Case {
        int32_t frozen, frozenHour, fixedLighting, fixedHour;
        uint8_t sandbox;
        int32_t hour; // -1: the light of the day-light curve
    };
    // A frozen hour wins over the fixed lighting: the second row gives 3 and not 20. Hour 0 is a
    // real hour and not "off". Fixed lighting counts only with the setup's sandbox byte set, so
    // the last row falls back to the day-light curve.
    for (const Case c : {Case{1, 12, 0, 0, 0, 12}, Case{1, 3, 1, 20, 1, 3}, Case{1, 23, 0, 0, 0, 23},
                         Case{1, 0, 0, 0, 0, 0}, Case{0, 0, 1, 20, 1, 20}, Case{0, 0, 1, 20, 0, -1}}) {
        fixture.SetOption(GameOption::kFrozenTimeOfDay, c.frozen);
        fixture.SetOption(GameOption::kFrozenHour, c.frozenHour);
        fixture.SetOption(GameOption::kFixedLightingHour, c.fixedLighting);
        fixture.SetOption(GameOption::kFixedLightingHourValue, c.fixedHour);
        setup.bytes[130] = c.sandbox;
        // The clock is set after the options in every round, since this call works out the light
        // and hands it to the scene.
        session.SetClock(GetGameMinutes(1880, 3, 1, 0, 0));
        if (c.hour >= 0) {
            // One minute past the hour, so 12 gives 12 * 3600 + 60 = 43260 seconds.
            EXPECT_EQ(scene.timeOfDay, c.hour * 3600 + 60) << c.hour;
            EXPECT_NEAR(session.GetLightHour(), c.hour + 1.0 / 60.0, 1e-5);
        } else {
            EXPECT_FLOAT_EQ(session.GetLightHour(), DayLightCurve(session.GetSunHour()));
        }
    }
    // The setup block and the scene are both local, so the pointers to them are cleared before the
    // function ends.
    gptGameSetup = nullptr;
    world->SetScene(nullptr);
    gptWorld = nullptr;
    DestroyObject(world);
}

} // namespace

namespace {

TEST_F(GameSessionTest, TheEngineDoesNotKeepTheGameCameraOfAFreedGame)
{
    World* world = CreateObject<World>();
    world->SetCurrentCamera(gptGameCamera);
    // Frees the camera that the world still has as its current one; the world must be left with
    // null and not with a pointer to freed memory.
    session.Destroy();
    EXPECT_EQ(world->GetCurrentCamera(), nullptr);
    DestroyObject(world);
}

} // namespace

namespace {

TEST_F(GameSessionTest, ANetworkPlayersNameGoesToItsPlayerAndItIsToldItsIndex)
{
    SessionMesh mesh;
    ASSERT_TRUE(mesh.Start({"Local", "Remote"}, [](SessionPeer& peer) {
        peer.host.registerHandlers = [&peer](MultiplayerSession& s) { peer.log.Listen(s, kMessagePlayerIndex); };
    }));
    SessionPeer& local = mesh[0];
    SessionPeer& remote = mesh[1];
    // The names come from this session and the messages go out through it, so the global has to be
    // set before the first call.
    gptMultiplayerSession = local.session;
    fixture.AddPlayer(0, 1);
    fixture.AddPlayer(0, 1);

    // The first argument is the player's index from 0 and the second the network player, so index
    // 1 is the player with id 2.
    EXPECT_EQ(session.AssignNetworkPlayerName(1, 1), 1);
    EXPECT_STREQ(gpdPlayerDB->GetPlayer(2)->name, "Remote");
    EXPECT_EQ(session.AssignNetworkPlayerName(0, 2), 0); // no such network player
    EXPECT_EQ(session.AssignNetworkPlayerName(0, -1), 0);
    // Later messages to both players show that the refused ones sent nothing.
    EXPECT_EQ(session.AssignNetworkPlayerName(0, 0), 1);
    EXPECT_EQ(session.AssignNetworkPlayerName(1, 1), 1);
    ASSERT_TRUE(mesh.TickUntil(
        [&] { return local.log.Count(kMessagePlayerIndex) == 1 && remote.log.Count(kMessagePlayerIndex) == 2; }));
    // The index travels as four bytes, lowest first. The length is given because the text holds
    // zero bytes that would otherwise end it.
    EXPECT_EQ(remote.log.Payloads(kMessagePlayerIndex)[0], std::string("\x01\0\0\0", 4));
    EXPECT_EQ(local.log.Payloads(kMessagePlayerIndex)[0], std::string("\0\0\0\0", 4));
    EXPECT_STREQ(gpdPlayerDB->GetPlayer(1)->name, "Local");
    // Gives a stray message time to arrive. Three in all match the three calls that returned 1.
    mesh.TickFor(50);
    EXPECT_EQ(local.log.Count(kMessagePlayerIndex) + remote.log.Count(kMessagePlayerIndex), 3);
    // Cleared before the mesh, which is local to this test, goes out of scope.
    gptMultiplayerSession = nullptr;
}

TEST_F(GameSessionTest, TheCameraViewModeIsAModeOfTheGameWindow)
{
    fixture.Host().hasGameWindow = true;
    EXPECT_FALSE(IsCameraViewMode());
    // The call has to reach two places: the game window's mode, which the query reads, and the
    // camera's own view mode.
    SetCameraViewMode(1, 0);
    EXPECT_TRUE(IsCameraViewMode());
    EXPECT_EQ(gptGameCamera->GetViewMode(), 1);
}

} // namespace
