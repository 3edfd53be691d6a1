// Game speed with its clamps and multiplayer relay, the permission checks, the typed codes and the
// weather spells.
#include "Support/SessionFixture.h"
#include "Support/SessionMesh.h"

#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Engine/UI/ControlCommands.h"
#include "Network/MultiplayerSession.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// Speed n takes its name from entry 323 + n, so 323 to 332 must stay in speed order. Entry 333
// wraps that name: speed 3 reads 326 and shows "Speed: Normal". The code words are stored in mixed
// case on purpose, as the tests type them in another case.
const LanguageEntries kTexts = {
    {323, "Paused"},    {324, "Crawl"},     {325, "Slow"},     {326, "Normal"},  {327, "Brisk"},
    {328, "Fast"},      {329, "Faster"},    {330, "Rapid"},    {331, "Racing"},  {332, "Fastest"},
    {333, "Speed: %1"}, {334, "Not in this scenario."}, {335, "No company to lay track."},
    {336, "No company to build stations."}, {337, "No company to buy trains."}, {338, "Lay some track first."},
    {2922, "Code?"},    {3616, "Only the host sets the speed."}, {3618, "Winbig"}, {3623, "richplayer"},
    {3628, "fastloco"}, {2924, "You won."},
};

// The session, host and dialog members are references into the fixture member, so the fixture must
// stay declared before them: members are initialised in declaration order.
class GameSpeedTest : public ::testing::Test {
protected:
    GameSpeedTest()
    {
        host.hasGameWindow = true;
        gptWindowManager = &windows;
    }
    // A destructor's body runs before the members are destroyed, so the global pointer is cleared
    // while the window manager it points to still exists.
    ~GameSpeedTest() override { gptWindowManager = nullptr; }
    // Tests start without a company. Those that need one call this, which also makes the new
    // player the current one.
    void GiveCompany()
    {
        const int32_t company = fixture.AddCompany(0);
        session.SetCurrentPlayer(fixture.AddPlayer(company, 1));
    }

    SessionFixture fixture{kTexts};
    GameSession& session = fixture.Session();
    RecordingGameHost& host = fixture.Host();
    WindowManager windows;
    RecordingDialog& dialog = fixture.Dialog();
};

// One requested speed, the value of the extra-fast option, and the speed that must be in force
// afterwards.
struct ClampCase {
    int32_t requested;
    int32_t extraFast;
    int32_t speed;
};

// The base already derives from testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class GameSpeedClampTest : public GameSpeedTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(GameSpeedClampTest, SpeedsAreKeptInTheirRange)
{
    const ClampCase c = GetParam();
    fixture.SetOption(GameOption::kExtraFastSpeeds, c.extraFast);
    EXPECT_EQ(session.SetGameSpeed(c.requested, 1, 0), 1);
    EXPECT_EQ(session.GetSpeed(), c.speed);
    // The control follows the clamped speed, not the request: asking for 7 without the option must
    // mark 2065, not 2067.
    EXPECT_EQ(host.lastControlId, 2060 + c.speed);
    EXPECT_EQ(host.lastControlValue, 1) << "the speed's box is marked";
}

// The upper limit is 5 without the option and 9 with it, and the lower limit is 0. The -3 case
// ends on the speed a new session already has, so the box must be marked even when the speed does
// not change.
INSTANTIATE_TEST_SUITE_P(Clamps, GameSpeedClampTest,
                         ::testing::Values(ClampCase{7, 0, 5}, ClampCase{7, 1, 7}, ClampCase{-3, 0, 0},
                                           ClampCase{12, 1, 9}, ClampCase{4, 0, 4}));

TEST_F(GameSpeedTest, PauseAndResumeReturnToTheLastSpeed)
{
    EXPECT_EQ(session.GetSpeed(), 0);
    session.TogglePause(0); // a new game resumes at speed 1
    EXPECT_EQ(session.GetSpeed(), 1);
    session.SetGameSpeed(4, 1, 0);
    session.TogglePause(0);
    EXPECT_EQ(session.GetSpeed(), 0);
    // Pausing sets the speed to 0 but keeps 4 as the last speed, which is what the next toggle
    // restores.
    EXPECT_EQ(session.GetLastSpeed(), 4);
    session.TogglePause(0);
    EXPECT_EQ(session.GetSpeed(), 4);
    // The argument is a step relative to the current speed, so 4 becomes 3.
    session.ChangeGameSpeed(-1);
    EXPECT_EQ(session.GetSpeed(), 3);
    EXPECT_STREQ(windows.GetStatusText(), "Speed: Normal");
}

TEST_F(GameSpeedTest, EachSpeedShowsItsOwnName)
{
    // Without this option the speeds 6 to 9 would be clamped to 5 and show "Fast".
    fixture.SetOption(GameOption::kExtraFastSpeeds, 1);
    const char* const names[] = {"Paused", "Crawl",  "Slow",   "Normal", "Brisk",
                                 "Fast",   "Faster", "Rapid",  "Racing", "Fastest"};
    session.SetGameSpeed(1, 0, 0);
    // Starting from 1 and counting down from 9 makes each pass a real change, so a status text
    // left over from the pass before cannot satisfy the check.
    for (int32_t speed = 9; speed >= 0; --speed) {
        ASSERT_EQ(session.SetGameSpeed(speed, 1, 1), 1);
        EXPECT_EQ(std::string(windows.GetStatusText()), std::string("Speed: ") + names[speed]) << speed;
    }
}

TEST_F(GameSpeedTest, InMultiplayerOnlyTheHostChangesTheSpeedThroughItsMessage)
{
    SessionMesh mesh;
    // This local host is a network peer and hides the fixture's recording game host of the same
    // name. The callback registers a listener, so the log can count the speed messages that
    // arrive.
    SessionPeer& host = mesh.Host(1, "Hana", [](SessionPeer& peer) {
        peer.host.registerHandlers = [&peer](MultiplayerSession& s) { peer.log.Listen(s, kMessageGameSpeed); };
    });
    SessionPeer& client = mesh.Add(2, "Carl");
    // The global pointer decides which peer the game session acts for. The test plays the client
    // first and switches to the host later.
    gptMultiplayerSession = client.session;
    EXPECT_EQ(session.SetGameSpeed(3, 1, 1), 0); // not started yet
    session.multiplayerStarted = 1;

    EXPECT_EQ(session.SetGameSpeed(3, 1, 1), 0);
    client.session->Tick();
    // The count covers both calls made as the client, so just one of them may have raised a
    // dialog.
    ASSERT_EQ(client.host.dialogs.size(), 1u) << "a client is told that only the host changes the speed";
    EXPECT_EQ(client.host.dialogs[0], GetText(3616));
    EXPECT_EQ(session.GetSpeed(), 0);

    gptMultiplayerSession = host.session;
    // The result 1 means the request was accepted, not that the speed has changed: it is still 0
    // after the message has arrived.
    EXPECT_EQ(session.SetGameSpeed(3, 1, 1), 1);
    ASSERT_TRUE(mesh.TickUntil([&] { return host.log.Count(kMessageGameSpeed) == 1; }));
    EXPECT_EQ(host.log.Payloads(kMessageGameSpeed)[0], std::string("\x03\x01", 2));
    EXPECT_EQ(session.GetSpeed(), 0); // applied when the message comes back
    EXPECT_EQ(session.SetGameSpeed(4, 1, 1), 1); // a change is in flight: nothing is sent

    // A second argument of 0 performs the change directly instead of sending it. It also ends the
    // request in flight, which is why the speed 5 below can be sent.
    EXPECT_EQ(session.SetGameSpeed(3, 0, 1), 1); // the message handling
    EXPECT_EQ(session.GetSpeed(), 3);
    EXPECT_EQ(session.SetGameSpeed(5, 1, 1), 1);
    ASSERT_TRUE(mesh.TickUntil([&] { return host.log.Count(kMessageGameSpeed) == 2; }));
    EXPECT_EQ(host.log.Payloads(kMessageGameSpeed)[1], std::string("\x05\x01", 2)) << "the speed 4 was never sent";
    // The mesh is local to this test, so the global must not keep pointing at one of its sessions.
    gptMultiplayerSession = nullptr;
}

TEST_F(GameSpeedTest, APerformedSpeedAlreadyInForceEndsTheRequestSoTheHostCanChangeItAgain)
{
    SessionMesh mesh;
    SessionPeer& peer = mesh.Host(1, "Hana", [](SessionPeer& p) {
        p.host.registerHandlers = [&p](MultiplayerSession& s) { p.log.Listen(s, kMessageGameSpeed); };
    });
    gptMultiplayerSession = peer.session;
    session.multiplayerStarted = 1;
    EXPECT_EQ(session.SetGameSpeed(3, 1, 0), 1);
    ASSERT_TRUE(mesh.TickUntil([&] { return peer.log.Count(kMessageGameSpeed) == 1; }));
    // The speed came into force by another way before the request's perform.
    session.block.speed = 3;
    // Cleared so that the id left by an earlier call cannot pass for the one the perform has to
    // set.
    host.lastControlId = 0;
    EXPECT_EQ(session.SetGameSpeed(3, 0, 0), 1);
    EXPECT_EQ(host.lastControlCode, kCheckBoxSetChecked);
    EXPECT_EQ(host.lastControlId, kControlSpeedButtons + 3) << "the box of the speed in force is set";
    EXPECT_EQ(host.lastControlValue, 1) << "and marked, not cleared";
    EXPECT_EQ(session.SetGameSpeed(5, 1, 0), 1);
    // If performing an unchanged speed left the request open, this change would be dropped as the
    // speed 4 was in the test above, and the count would stay at 1.
    EXPECT_TRUE(mesh.TickUntil([&] { return peer.log.Count(kMessageGameSpeed) == 2; })) << "the next change is sent";
    gptMultiplayerSession = nullptr;
}

// The flags are indices into the session's flag array, and each one listed is set to 1. The name
// becomes part of the test's name, so it must be unique and made of characters that gtest accepts.
struct PermissionCase {
    const char* name;
    std::function<int32_t(GameSession&)> check;
    std::vector<int32_t> flags;
    bool company;
    int32_t trackPieces;
    const char* refusal; // null: allowed
};

class GameSpeedPermissionTest : public GameSpeedTest, public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(GameSpeedPermissionTest, RefusedActionsSayWhy)
{
    const PermissionCase& c = GetParam();
    for (int32_t flag : c.flags)
        session.block.flags[flag] = 1;
    if (c.company)
        GiveCompany();
    for (int32_t n = 0; n < c.trackPieces; ++n)
        fixture.AddTrackPiece();
    // A null refusal stands for two expectations at once: the check returns 1 and no dialog
    // appears.
    EXPECT_EQ(c.check(session), c.refusal ? 0 : 1);
    if (c.refusal) {
        EXPECT_EQ(dialog.shownCount, 1);
        EXPECT_STREQ(dialog.lastText, c.refusal);
    } else {
        EXPECT_EQ(dialog.shownCount, 0);
    }
}

// These lambdas give the member functions one common signature, so that a single table can hold
// them all.
const auto kCompanyList = [](GameSession& s) { return s.CanOpenCompanyList(); };
const auto kLayTrack = [](GameSession& s) { return s.CanLayTrack(); };
const auto kBuyTrain = [](GameSession& s) { return s.CanBuyTrain(); };
const auto kTradeStock = [](GameSession& s) { return s.CanTradeStock(); };
const auto kBuildStation = [](GameSession& s) { return s.CanBuildStation(); };

// The cases isolate one reason at a time. The refused train cases with five pieces have enough
// track, so the flag or the lack of a company must be the cause; one piece is too few and two
// suffice. Stock trading is refused by flag 0 or by flag 28 alone. Stations are refused with 13,
// 14 and 16 together, while 13 with 16 is allowed, and 13 with 14 gets as far as the company
// check.
INSTANTIATE_TEST_SUITE_P(
    Checks, GameSpeedPermissionTest,
    ::testing::Values(
        PermissionCase{"companyListRefused", kCompanyList, {28}, true, 0, "Not in this scenario."},
        PermissionCase{"companyListAllowed", kCompanyList, {}, false, 0, nullptr},
        PermissionCase{"trackRefused", kLayTrack, {10}, true, 0, "Not in this scenario."},
        PermissionCase{"trackWithoutCompany", kLayTrack, {}, false, 0, "No company to lay track."},
        PermissionCase{"trackAllowed", kLayTrack, {}, true, 0, nullptr},
        PermissionCase{"trainsRefused", kBuyTrain, {9}, true, 5, "Not in this scenario."},
        PermissionCase{"trainsWithoutCompany", kBuyTrain, {}, false, 5, "No company to buy trains."},
        PermissionCase{"trainsWithOnePiece", kBuyTrain, {}, true, 1, "Lay some track first."},
        PermissionCase{"trainsWithTwoPieces", kBuyTrain, {}, true, 2, nullptr},
        PermissionCase{"stockRefused", kTradeStock, {0}, true, 0, "Not in this scenario."},
        PermissionCase{"stockWithoutCompanyWindows", kTradeStock, {28}, true, 0, "Not in this scenario."},
        PermissionCase{"stationsRefused", kBuildStation, {13, 14, 16}, true, 0, "Not in this scenario."},
        PermissionCase{"stationsWithoutCompany", kBuildStation, {13, 14}, false, 0, "No company to build stations."},
        PermissionCase{"stationsAllowed", kBuildStation, {13, 16}, true, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSpeedTest, TypedCodesMatchWithoutRegardToCaseInTableOrder)
{
    EXPECT_EQ(session.ApplyCheatCode("MIRNA"), 1); // a literal row: no locomotive of its model exists
    // A leading part of a code does not match; the whole word is needed.
    EXPECT_EQ(session.ApplyCheatCode("mirn"), 0);
    EXPECT_EQ(session.ApplyCheatCode(""), 0); // codes missing from the language file match nothing
    EXPECT_EQ(session.ApplyCheatCode("FASTLOCO"), 1);
    // The unary plus makes a temporary copy, so the macro binds its reference to that value and
    // not to the field.
    EXPECT_EQ(+session.block.cheatFlags[kCheatDoubleSpeed], 1);
    EXPECT_EQ(+session.block.cheatFlags[kCheatNoFires], 0);

    // The result tells that the code was recognised, not that it had an effect. The cash checked
    // below contains a single payment, so this call left nothing behind.
    EXPECT_EQ(session.ApplyCheatCode("richplayer"), 1); // needs a company and a player
    GiveCompany();
    EXPECT_EQ(session.ApplyCheatCode("richplayer"), 1);
    EXPECT_DOUBLE_EQ(+session.GetCurrentPlayer()->cash, 100000.0 + 10000000.0);

    EXPECT_EQ(session.ApplyCheatCode("winbig"), 1);
    EXPECT_EQ(+session.block.outcome, 4);
    EXPECT_STREQ(session.block.resultText, "You won.");
    EXPECT_EQ(+session.block.outcomeMinute, session.GetMinutes());
}

TEST_F(GameSpeedTest, TheCodeIsAskedWithTheKeyboardCaptured)
{
    dialog.inputAnswer = "FastLoco";
    session.EnterCheatCode();
    EXPECT_EQ(dialog.lastKind, kDialogInput);
    EXPECT_STREQ(dialog.lastText, "Code?");
    // Zero after the return means that the capture taken for the dialog has been released again.
    EXPECT_EQ(windows.GetKeyboardCaptures(), 0);
    EXPECT_EQ(+session.block.cheatFlags[kCheatDoubleSpeed], 1);

    fixture.AddPlayer(0, 1);
    fixture.AddPlayer(0, 1);
    // Reset so that the count covers the second call alone.
    dialog.shownCount = 0;
    session.EnterCheatCode(); // two human players: no codes
    EXPECT_EQ(dialog.shownCount, 0);
}

// The first seed from which a weather spell draws level 255 starting at 22.50 h, with the second
// draw below 50.
int32_t FindLateSpellSeed()
{
    // The draws must keep the order and ranges that ScheduleWeather uses, or the seed found will
    // not produce the wanted spell. Seeds start at 1, which leaves 0 free to mean that none was
    // found.
    for (int32_t seed = 1; seed < 10000000; ++seed) {
        SetSyncRandomSeed(seed);
        if (GetSyncRandom(0, 100) >= 40)
            continue;
        // The value does not matter here, but the draw must be made to keep the later ones in
        // step. It matches the spell's length in days.
        GetSyncRandom(40, 55);
        if (GetSyncRandom(2200, 2600) != 2250)
            continue;
        if (GetSyncRandom(0, 100) < 50)
            return seed;
    }
    return 0;
}

TEST_F(GameSpeedTest, ASpellDrawnAtElevenForHalfPastTenStartsTwentyThreeAndAHalfSunHoursLater)
{
    // Time of day 23:00: the sun offset brings the sun to the hour whose light hour that is.
    session.block.sunOffset = 0.0f;
    // With the offset at zero, the refreshed clock gives the base sun hour that is subtracted
    // below.
    session.RefreshClock();
    // Near the end of the day, one light hour takes 1/2.2 of a sun hour, so light hour 23 falls at
    // about sun hour 23.5455. The small addition keeps float rounding from landing just below 23.
    const float sunHour = 24.0f - 1.0f / 2.2f + 0.0001f;
    // Adding 24 before the remainder keeps the offset from going negative, because fmod keeps the
    // sign of its first operand.
    session.block.sunOffset = std::fmod(sunHour - session.GetSunHour() + 24.0f, 24.0f);
    session.RefreshClock();
    ASSERT_NEAR(session.GetLightHour(), 23.0, 1e-3);
    ASSERT_GE(session.GetLightHour(), 23.0f);

    const int32_t seed = FindLateSpellSeed();
    ASSERT_NE(seed, 0);
    // The search has used up draws, so the generator must be seeded again for the scheduling to
    // repeat the same sequence.
    SetSyncRandomSeed(seed);
    session.ScheduleWeather(0);
    EXPECT_EQ(+session.block.weatherLevel, 255);
    // Half past ten has already passed at eleven, so the wait wraps round: 22.5 - 23 + 24 = 23.5
    // sun hours. At 40320 minutes each, which is 28 days of 1440 minutes, that makes 947520
    // minutes.
    EXPECT_EQ(+session.block.weatherRampStart, int32_t(23.5 * 40320.0 + session.GetMinutes()));
    const int32_t length = session.block.weatherEnd - session.block.weatherRampStart;
    EXPECT_EQ(length % 1440, 0);
    EXPECT_GE(length / 1440, 40);
    EXPECT_LE(length / 1440, 55);
    // The ramps at both ends take 28% of the length each. A spell of 40 days lasts 57600 minutes,
    // so it is full after 16128 and starts to fade after 41472.
    EXPECT_EQ(+session.block.weatherFull, int32_t(session.block.weatherRampStart + length * 0.28));
    EXPECT_EQ(+session.block.weatherFade, int32_t(session.block.weatherRampStart + length * 0.72));
}

TEST_F(GameSpeedTest, ASpellStartedNowIsPlacedAtTheCurrentIntensity)
{
    session.block.weatherRampStart = session.GetMinutes() - 50;
    session.block.weatherFull = session.GetMinutes() + 50;
    session.block.weatherFade = session.GetMinutes() + 500;
    session.block.weatherEnd = session.GetMinutes() + 600;
    session.block.weatherLevel = 200;
    // The intensity is worked out by this update. The clock stands halfway up a ramp to 200, which
    // gives 100.
    session.UpdateWeatherLight();
    ASSERT_EQ(session.GetWeatherIntensity(), 100);
    session.ScheduleWeather(1);
    const int32_t level = session.block.weatherLevel;
    const double ramp = (session.block.weatherEnd - session.block.weatherRampStart) * 0.28;
    EXPECT_GE(level, 200);
    // The new spell's start is moved into the past so that its ramp passes through the present
    // intensity: elapsed / ramp * level = 100. With level 200 and a ramp of 16128 minutes, the
    // start lies 8064 minutes back. The tolerance of one minute allows for rounding to whole
    // minutes.
    EXPECT_NEAR(session.GetMinutes() - session.block.weatherRampStart, ramp * 100 / level, 1.0);
}

TEST_F(GameSpeedTest, TheIntensityRampsHoldsAndFades)
{
    const int32_t m = session.GetMinutes() + 1000;
    session.block.weatherRampStart = m;
    session.block.weatherFull = m + 100;
    session.block.weatherFade = m + 200;
    session.block.weatherEnd = m + 300;
    session.block.weatherLevel = 200;
    struct Point {
        int32_t at;
        int32_t intensity;
    };
    // The points lie before the start, halfway up, on the plateau, halfway down and exactly at the
    // end. At the end the spell still counts as the current one with intensity 0; a minute later
    // it is replaced.
    for (const Point p : {Point{-10, 0}, Point{50, 100}, Point{150, 200}, Point{250, 100}, Point{300, 0}}) {
        session.SetClock(m + p.at);
        session.UpdateWeatherLight();
        EXPECT_EQ(session.GetWeatherIntensity(), p.intensity) << p.at;
    }
    EXPECT_TRUE(IsClearWeather());
    session.SetClock(m + 301); // over: the next spell is drawn
    session.UpdateWeatherLight();
    EXPECT_EQ(session.GetWeatherIntensity(), 0);
    EXPECT_GT(+session.block.weatherRampStart, m + 301);

    fixture.SetOption(GameOption::kWeatherFrozen, 1);
    fixture.SetOption(GameOption::kWeatherFrozenValue, 3);
    session.UpdateWeatherLight();
    // A frozen value of 3 gives 96, or 32 per step, and replaces the spell's own intensity. The
    // value 50 below would go far past the top and is held at 255.
    EXPECT_EQ(session.GetWeatherIntensity(), 96);
    EXPECT_FALSE(IsHeavyWeather());
    fixture.SetOption(GameOption::kWeatherFrozenValue, 50);
    session.UpdateWeatherLight();
    EXPECT_EQ(session.GetWeatherIntensity(), 255);
    EXPECT_TRUE(IsHeavyWeather());
    // A running tutorial overrides even the frozen weather. The flag can be reset before the check
    // because the intensity was stored by the update.
    host.tutorialRunning = true;
    session.UpdateWeatherLight();
    host.tutorialRunning = false;
    EXPECT_EQ(session.GetWeatherIntensity(), 0);
}

} // namespace
