// The game clock: real time to game minutes by speed, the quarter-day walk and its tick chain, the
// reseeding at each day tick and the lock-step gate of a multiplayer game.
#include "Support/SessionFixture.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseDevice.h"
#include "Engine/Shell/World.h"
#include "Network/MultiplayerSession.h"
#include "Network/NetTransport.h"
#include "Network/SessionHost.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct TickRecord {
    GameTick tick;
    GameDate date;
};

void Record(void* context, GameTick tick, const GameDate& date)
{
    static_cast<std::vector<TickRecord>*>(context)->push_back({tick, date});
}

int32_t Count(const std::vector<TickRecord>& trace, GameTick tick)
{
    int32_t count = 0;
    for (const TickRecord& record : trace)
        count += record.tick == tick;
    return count;
}

class GameClockTest : public ::testing::Test {
protected:
    void SetUp() override { session.SetTickTrace(Record, &trace); }
    void SetClockTo(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute)
    {
        session.SetClock(GetGameMinutes(year, month, day, hour, minute));
    }

    SessionFixture fixture;
    GameSession& session = fixture.Session();
    std::vector<TickRecord> trace;
};

// Every quarter-day boundary is traced; a day ends in its fourth quarter, weeks end on days 7, 14,
// 21 and 28, months on day 28, years in month 12; within one boundary the chain runs in order.
void ExpectWellFormedTrace(const std::vector<TickRecord>& trace)
{
    for (size_t n = 0; n < trace.size(); ++n) {
        const TickRecord& record = trace[n];
        const GameTick previous = n ? trace[n - 1].tick : GameTick::QuarterDay;
        switch (record.tick) {
        case GameTick::QuarterDay:
            break;
        case GameTick::Day:
            ASSERT_EQ(previous, GameTick::QuarterDay);
            ASSERT_EQ(int(record.date.hour), 23);
            ASSERT_EQ(int(record.date.minute), 59);
            break;
        case GameTick::Week:
            ASSERT_EQ(previous, GameTick::Day);
            ASSERT_EQ(record.date.day % 7, 0) << int(int(record.date.day));
            break;
        case GameTick::Month:
            ASSERT_EQ(previous, GameTick::Week);
            ASSERT_EQ(int(record.date.day), 28);
            break;
        case GameTick::Year:
            ASSERT_EQ(previous, GameTick::Month);
            ASSERT_EQ(int(record.date.month), 12);
            break;
        }
    }
}

struct SpeedCase {
    int32_t speed;
    uint32_t frameMs;
    float factor; // game minutes per real millisecond, halved
};

class GameClockSpeedTest : public GameClockTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(GameClockSpeedTest, TwoGameYearsRunEveryTickInOrderAndMoveTheMinutesOfTheSpeed)
{
    const SpeedCase c = GetParam();
    fixture.SetOption(GameOption::kExtraFastSpeeds, 1);
    session.SetGameSpeed(c.speed, 0, 0);
    const int32_t start = session.GetMinutes();
    session.FrameStep(); // the first step only takes the time

    const double perFrame = double(c.factor) * c.frameMs * 2.0;
    const int32_t frames = int32_t(2 * kMinutesPerYear / perFrame) + 1;
    fixture.RunFrames(c.frameMs, uint32_t(frames) * c.frameMs);

    const int32_t moved = session.GetMinutes() - start;
    EXPECT_NEAR(moved, perFrame * frames, 1.0 + frames * 1e-4);
    const int32_t days = moved / kMinutesPerDay;
    ExpectWellFormedTrace(trace);
    EXPECT_EQ(Count(trace, GameTick::Day), days);
    EXPECT_EQ(Count(trace, GameTick::QuarterDay), moved / 360);
    EXPECT_EQ(Count(trace, GameTick::Week), days / 7);
    EXPECT_EQ(Count(trace, GameTick::Month), days / 28);
    EXPECT_EQ(Count(trace, GameTick::Year), days / 336);
    EXPECT_EQ(int(session.GetDate().year), 1873);
}

INSTANTIATE_TEST_SUITE_P(Speeds, GameClockSpeedTest,
                         ::testing::Values(SpeedCase{1, 500, 0.16f}, SpeedCase{3, 500, 1.0f}, SpeedCase{5, 16, 2.89f},
                                           SpeedCase{9, 16, 24.14f}, SpeedCase{9, 40, 24.14f}));

TEST_F(GameClockTest, AFrameAfterALongHoldCountsAsHalfASecond)
{
    session.SetGameSpeed(3, 0, 0);
    session.FrameStep();
    const int32_t before = session.GetMinutes();
    fixture.AdvanceMs(10000);
    session.FrameStep();
    EXPECT_EQ(session.GetMinutes() - before, 1000);
}

TEST_F(GameClockTest, TheFirstStepOnlyTakesTheTime)
{
    session.SetGameSpeed(3, 0, 0);
    fixture.AdvanceMs(400);
    const int32_t before = session.GetMinutes();
    session.FrameStep();
    EXPECT_EQ(session.GetMinutes(), before);
}

TEST_F(GameClockTest, TheMinuteFractionIsCarriedAndAPauseDropsIt)
{
    session.SetGameSpeed(1, 0, 0);
    session.FrameStep();
    const int32_t start = session.GetMinutes();
    fixture.RunFrames(16, 16 * 100);
    EXPECT_NEAR(session.GetMinutes() - start, 512, 1); // 5.12 minutes a frame

    fixture.RunFrames(16, 16 * 8); // 8 more frames: 40.96 minutes, about 0.96 carried
    session.SetGameSpeed(0, 0, 0);
    fixture.RunFrames(16, 16 * 3);
    const int32_t paused = session.GetMinutes();
    fixture.RunFrames(16, 16 * 3);
    EXPECT_EQ(session.GetMinutes(), paused);

    session.SetGameSpeed(1, 0, 0);
    fixture.RunFrames(16, 16);
    EXPECT_EQ(session.GetMinutes() - paused, 5);
}

TEST_F(GameClockTest, DampedAndSlowMotionFactors)
{
    fixture.SetOption(GameOption::kExtraFastSpeeds, 1);
    session.SetGameSpeed(9, 0, 0);
    session.block.flags[kFlagDampedSpeeds] = 1;
    session.FrameStep();
    int32_t before = session.GetMinutes();
    fixture.RunFrames(500, 500);
    EXPECT_NEAR(session.GetMinutes() - before, 14884, 1); // (0.4 x 1.0 + 0.6 x 24.14) x 1000

    session.block.flags[kFlagDampedSpeeds] = 0;
    session.SetGameSpeed(3, 0, 0);
    fixture.SetOption(GameOption::kSuperSlowMotion, 1);
    before = session.GetMinutes();
    fixture.RunFrames(500, 500);
    EXPECT_EQ(session.GetMinutes() - before, 100);
}

struct AdvanceCase {
    int32_t hour, minute, n;
    int32_t quarters, days;
    int32_t endDay, endHour, endMinute;
};

class GameClockAdvanceTest : public GameClockTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(GameClockAdvanceTest, QuarterDaysAndDayTicksOnTheWay)
{
    const AdvanceCase c = GetParam();
    SetClockTo(1880, 4, 10, c.hour, c.minute);
    const int32_t before = session.GetMinutes();
    session.AdvanceTime(c.n, 0);
    EXPECT_EQ(session.GetMinutes() - before, c.n);
    EXPECT_EQ(Count(trace, GameTick::QuarterDay), c.quarters);
    EXPECT_EQ(Count(trace, GameTick::Day), c.days);
    EXPECT_EQ(int(session.GetDate().day), c.endDay);
    EXPECT_EQ(int(session.GetDate().hour), c.endHour);
    EXPECT_EQ(int(session.GetDate().minute), c.endMinute);
}

INSTANTIATE_TEST_SUITE_P(Walks, GameClockAdvanceTest,
                         ::testing::Values(AdvanceCase{0, 0, 1440, 4, 1, 11, 0, 0},
                                           AdvanceCase{23, 59, 1, 1, 1, 11, 0, 0},
                                           AdvanceCase{5, 0, 400, 1, 0, 10, 11, 40},
                                           AdvanceCase{5, 0, 800, 3, 0, 10, 18, 20},
                                           AdvanceCase{12, 30, 100, 0, 0, 10, 14, 10},
                                           AdvanceCase{0, 0, 3 * 1440 + 7, 12, 3, 13, 0, 7}));

TEST_F(GameClockTest, TheLastDayOfTheYearRunsTheWholeChainOnceAndOneMinute)
{
    SetClockTo(1880, 12, 28, 23, 59);
    const int32_t before = session.GetMinutes();
    session.AdvanceTime(1, 0);
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace[0].tick, GameTick::QuarterDay);
    EXPECT_EQ(trace[1].tick, GameTick::Day);
    EXPECT_EQ(trace[2].tick, GameTick::Week);
    EXPECT_EQ(trace[3].tick, GameTick::Month);
    EXPECT_EQ(trace[4].tick, GameTick::Year);
    EXPECT_EQ(session.GetMinutes() - before, 1);
    EXPECT_EQ(int(session.GetDate().year), 1881);
    EXPECT_EQ(int(session.GetDate().month), 1);
    EXPECT_EQ(int(session.GetDate().day), 1);
}

TEST_F(GameClockTest, AnAdvanceFromInsideAnAdvanceIsIgnored)
{
    struct Nested {
        GameSession* session;
        int32_t calls = 0;
    } nested{&session};
    session.SetTickTrace(
        [](void* context, GameTick tick, const GameDate&) {
            auto* n = static_cast<Nested*>(context);
            if (tick == GameTick::Day && n->calls++ == 0)
                n->session->AdvanceTime(5000, 0);
        },
        &nested);
    SetClockTo(1880, 3, 3, 0, 0);
    const int32_t before = session.GetMinutes();
    session.AdvanceTime(1440, 0);
    EXPECT_EQ(session.GetMinutes() - before, 1440);
}

TEST_F(GameClockTest, TheDayTickReseedsFromMinutesSeedAndDay)
{
    struct Case {
        int32_t seed;
        int32_t day;
    };
    // The seed the day tick starts from: the quarter-day step before it may have drawn from it.
    int32_t atDayTick = 0;
    session.SetTickTrace(
        [](void* context, GameTick tick, const GameDate&) {
            if (tick == GameTick::Day)
                *static_cast<int32_t*>(context) = GetSyncRandomSeed();
        },
        &atDayTick);
    for (const Case c : {Case{12345, 3}, Case{INT32_MAX, 12}, Case{-77, 27}}) {
        SetClockTo(1880, 5, c.day, 23, 59);
        SetSyncRandomSeed(c.seed);
        session.AdvanceTime(1, 0);
        const uint32_t expected = uint32_t(session.GetMinutes()) + uint32_t(atDayTick) + uint32_t(c.day + 1) * 37u;
        EXPECT_EQ(GetSyncRandomSeed(), int32_t(expected)) << c.seed;
    }
}

TEST_F(GameClockTest, TheSunRunsAnHourAGameMonthAndNightPassesFaster)
{
    SetClockTo(1880, 1, 1, 0, 0);
    const float first = session.GetSunHour();
    session.AdvanceTime(kMinutesPerMonth, 0);
    float step = session.GetSunHour() - first;
    if (step < 0)
        step += 24;
    EXPECT_NEAR(step, 1.0, 1e-3);

    EXPECT_NEAR(DayLightCurve(1.0f), 2.2, 1e-6);  // night: 2.2 light hours per sun hour
    EXPECT_NEAR(DayLightCurve(12.0f), 12.0, 1e-5); // noon stays noon
    EXPECT_NEAR(DayLightCurve(23.0f), 24.0 - 2.2, 1e-5);
    session.block.flags[kFlagQuietWorld] = 1;
    EXPECT_NEAR(DayLightCurve(1.0f), 1.0, 1e-6);
}

TEST_F(GameClockTest, EachFrameStepHandsTheScenePointerAndResetsItsFramePick)
{
    World* world = CreateObject<World>();
    Scene scene;
    world->SetScene(&scene);
    gptInputManager = CreateObject<InputManager>();
    auto* mouse = CreateObject<MouseDevice>();
    world->SetMouseDevice(mouse);
    for (auto [x, y] : {std::pair{0.25f, 0.75f}, std::pair{0.9f, 0.1f}}) {
        gptInputManager->PostMouseState(x, y, 0.0f, 0, 0, 0);
        scene.framePick = 7;
        session.FrameStep();
        EXPECT_EQ(scene.framePick, 0);
        EXPECT_FLOAT_EQ(scene.mouseX, x);
        EXPECT_FLOAT_EQ(scene.mouseY, y);
    }
    world->SetMouseDevice(nullptr);
    DestroyObject(mouse);
    DestroyObject(gptInputManager);
    world->SetScene(nullptr);
    DestroyObject(world);
}

TEST_F(GameClockTest, TheCameraRedoesItsNightLightOnceTheLightMovedFifteenHundredthsOfAnHour)
{
    World* world = CreateObject<World>();
    Scene scene;
    world->SetScene(&scene);
    SetClockTo(1880, 7, 1, 0, 0);
    SetClockTo(1880, 1, 1, 0, 0); // six sun hours back: the light is taken here
    const float light = session.GetLightHour();
    // Whether the clock asked the camera: the camera forgets its night light with the render
    // detail, so that being asked it hands the scene a light scale again.
    auto asked = [&](int32_t minutes) {
        gptGameCamera->UpdateRenderDetail();
        scene.lightScales[0][0] = 0.0f;
        session.SetClock(session.GetMinutes() + minutes);
        return scene.lightScales[0][0] != 0.0f;
    };
    struct Step {
        int32_t minutes; // added to the clock
        bool refresh;
    };
    // A sun hour is a game month; here, at six in the evening of the sun, the light moves about
    // 0.81 hours a sun hour: 7001 minutes make 0.141 light hours, 7501 make 0.151.
    for (const Step step : {Step{1, false}, Step{7000, false}, Step{500, true}, Step{60, false}})
        EXPECT_EQ(asked(step.minutes), step.refresh) << step.minutes;
    EXPECT_GT(std::fabs(session.GetLightHour() - light), 0.15f);
    world->SetScene(nullptr);
    DestroyObject(world);
}

// The session host of a running game: the lock-step reads the clock of the game session.
class RunningGameHost : public SessionHost {
public:
    bool IsGameRunning() override { return gptGameSession != nullptr; }
    int32_t GetGameMinutes() override { return gptGameSession ? gptGameSession->GetMinutes() : 0; }
    int32_t GetGameSpeed() override { return gptGameSession ? gptGameSession->GetSpeed() : 0; }
};

constexpr int32_t kProbeCommand = 120;

int32_t CountRun(MultiplayerSession&, const ReceivedMessage&, const NetPlayerInfo&, void* context)
{
    ++*static_cast<int32_t*>(context);
    return 1;
}

// A started multiplayer game: the clock runs in chunks of 60 minutes behind the lock-step gate.
class LockStepTest : public GameClockTest {
protected:
    void SetUp() override
    {
        GameClockTest::SetUp();
        multiplayer = CreateObject<MultiplayerSession>();
        multiplayer->SetSessionHost(&host);
        multiplayer->Start(0, "Local");
        multiplayer->RegisterHandler(kProbeCommand, CountRun, &runs);
        transport = multiplayer->GetTransport();
        transport->AddPlayer(1, "Local", "127.0.0.1", 1, 0, 0);
        gptMultiplayerSession = multiplayer;
        session.multiplayerStarted = 1;
        SetClockTo(1880, 2, 3, 0, 0);
        session.SetGameSpeed(3, 0, 0);
        multiplayer->OnGameStarted(session.GetMinutes());
        session.FrameStep();
    }
    void TearDown() override
    {
        gptMultiplayerSession = nullptr;
        DestroyObject(multiplayer);
    }
    // A copy of a message of the id for the lock-step queue, with the body given.
    uint8_t* Copy(int32_t id, const void* body, int32_t length)
    {
        auto* copy = static_cast<uint8_t*>(multiplayer->AllocBuffer(kGameHeaderBytes + length));
        SGameMessageHeader header = NetTransport::MakeHeader(id, kGameChannel, 0, 0);
        std::memcpy(copy, &header, sizeof header);
        if (length > 0)
            std::memcpy(copy + kGameHeaderBytes, body, size_t(length));
        return copy;
    }
    // The host's record of a tick, which releases the clients' clocks up to it.
    void Announce(int32_t tick)
    {
        SHostTickHead head = {};
        head.tick = tick;
        multiplayer->QueueForTick(tick, Copy(kMessageHostTick, &head, int32_t(sizeof head)),
                                  kGameHeaderBytes + int32_t(sizeof head), NetPlayerInfo{});
    }
    // A command stamped for the tick arrives.
    void Arrive(int32_t tick, int32_t id = kProbeCommand)
    {
        multiplayer->QueueForTick(tick, Copy(id, nullptr, 0), kGameHeaderBytes, NetPlayerInfo{});
    }
    // A client began the game waiting for the host's first record; the wait ends after 250 ms.
    void EndStartWait()
    {
        fixture.AdvanceMs(300);
        session.FrameStep();
    }
    // The local player becomes the host, as when the host's place moves to it.
    void BecomeHost()
    {
        NetNotice notice = {};
        notice.kind = kNetNoticeHostMoved;
        notice.member = 1;
        NetTransport::OnNetNotice(transport, notice);
        // The session takes the change in and, as the new host, hands out the departures for the
        // next day; that broadcast comes back to it.
        multiplayer->Receive(0);
        Arrive(multiplayer->GetStampDate(0), kMessageDepartures);
    }
    int32_t Step(uint32_t ms)
    {
        const int32_t before = session.GetMinutes();
        fixture.RunFrames(ms, ms);
        return session.GetMinutes() - before;
    }

    RunningGameHost host;
    MultiplayerSession* multiplayer = nullptr;
    NetTransport* transport = nullptr;
    int32_t runs = 0;
};

TEST_F(LockStepTest, TheHostRunsWholeChunksAndKeepsTheRest)
{
    BecomeHost();
    EXPECT_EQ(Step(500), 960); // 1000 minutes: 16 chunks, 40 kept
    EXPECT_EQ(+session.block.pendingLockStepMinutes, 40);
    EXPECT_EQ(session.GetChunksThisFrame(), 16);
    EXPECT_EQ(Step(10), 60); // 20 more make one more chunk
    EXPECT_EQ(+session.block.pendingLockStepMinutes, 0);
}

TEST_F(LockStepTest, TheHostWaitsWhileHeldAndUntilItsStampedCommandsOfTheDayAreBack)
{
    BecomeHost();
    multiplayer->HoldHostClock(GetTickMs());
    EXPECT_EQ(Step(500), 0);
    // A command accepted now runs at the next day: the host does not enter it before its own
    // broadcast of the command has come back to it.
    const int32_t stamp = multiplayer->GetStampDate(1);
    EXPECT_EQ(stamp, session.GetMinutes() + kMinutesPerDay);
    EXPECT_EQ(Step(500), 960); // the hold ended after 1,000 ms; within the day
    EXPECT_EQ(Step(500), 0);   // would cross into the next day
    Arrive(stamp);
    EXPECT_GT(Step(500), 0);
    EXPECT_EQ(runs, 1) << "the command ran at its day";
}

TEST_F(LockStepTest, TheHostPassesItsGateAgainForASecondDayInOneFrame)
{
    BecomeHost();
    session.SetGameSpeed(5, 0, 0);
    const int32_t start = session.GetMinutes();
    Arrive(multiplayer->GetStampDate(1));
    fixture.AdvanceMs(480); // 480 ms of the fastest speed: more than one day
    session.FrameStep();
    // The first day was entered; its tick stamped nothing for the second, so that may follow.
    EXPECT_GE(session.GetMinutes(), start + kMinutesPerDay);
    const int32_t before = session.GetMinutes();
    multiplayer->GetStampDate(1); // a command for the next day, not back yet
    fixture.AdvanceMs(480);
    session.FrameStep();
    EXPECT_LT(session.GetMinutes(), (before / kMinutesPerDay + 1) * kMinutesPerDay + 1)
        << "the host stopped before the day its broadcast has not come back for";
}

TEST_F(LockStepTest, AClientStopsAtTheAnnouncedTickAndWaitsAQuarterSecond)
{
    Announce(session.GetMinutes() + 120);
    EXPECT_EQ(multiplayer->GetHighestAnnouncedTick(), session.GetMinutes() + 120);
    EndStartWait();
    EXPECT_EQ(Step(500), 120); // two chunks, then the limit
    EXPECT_EQ(+session.block.pendingLockStepMinutes, 0);
    Announce(session.GetMinutes() + 100000);
    EXPECT_EQ(Step(200), 0); // still waiting
    EXPECT_EQ(Step(100), 0); // the wait ends, this frame does not advance
    EXPECT_GT(Step(100), 0);
}

TEST_F(LockStepTest, AClientFarBehindGainsADayAtMostEveryTenthOfASecond)
{
    Announce(session.GetMinutes() + 100000);
    EndStartWait();
    session.SetGameSpeed(1, 0, 0);
    fixture.AdvanceMs(200);
    int32_t moved = Step(50); // 250 ms since the last frame: 80 minutes of speed, 1440 caught up
    EXPECT_EQ(moved + +session.block.pendingLockStepMinutes, 1440 + 80);
    moved = Step(50); // only 50 ms since the catch-up
    EXPECT_LT(moved + +session.block.pendingLockStepMinutes, 1440);
}

TEST_F(LockStepTest, DayTicksStartFromTheRememberedSeedAndRunTheDueCommands)
{
    BecomeHost();
    multiplayer->SetRememberedSeed(4242);
    SetClockTo(1880, 2, 3, 23, 59);
    Arrive(session.GetMinutes() + 1);
    session.AdvanceTime(1, 0);
    EXPECT_EQ(runs, 1);
    const uint32_t expected = uint32_t(session.GetMinutes()) + 4242u + 4u * 37u;
    EXPECT_EQ(GetSyncRandomSeed(), int32_t(expected));
}

TEST_F(LockStepTest, BeforeTheGameStartsTheClockRunsFreely)
{
    session.multiplayerStarted = 0;
    EXPECT_EQ(Step(500), 1000);
    EXPECT_FALSE(session.IsLocalInputAllowed());
}

} // namespace

namespace {

TEST(GameClockEngineTest, SettingTheClockHandsTheEngineItsGameTimeInHalfMinutes)
{
    SessionFixture fixture;
    World* world = gptWorld ? nullptr : CreateObject<World>();
    const int32_t minutes = GetGameMinutes(1900, 3, 5, 7, 30);
    fixture.Session().SetClock(minutes);
    EXPECT_EQ(gptWorld->gameTimeCounter, minutes * 2);
    DestroyObject(world);
}

} // namespace
