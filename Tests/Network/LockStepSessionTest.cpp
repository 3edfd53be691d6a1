// The lock-step on loopback sessions: stamps of the next day (none while paused), the tick map
// that keeps stamped commands until their tick, the host's gate and tick record that paces the
// clients, stale ticks, cancellation by the host, a change of host, and the area reservations.
#include "Support/SessionMesh.h"

#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRequest = 120; // a command of the test's own: the host stamps and broadcasts 121
constexpr int32_t kPerform = kRequest + 1;
// The clock counts minutes, so midnight falls on the multiples of 24 * 60 = 1440.
constexpr int32_t kDay = 1440;
// Works out at 14760; the first midnight after it is 11 * 1440 = 15840, the stamp that the tests
// below expect.
constexpr int32_t kStart = 10 * kDay + 360; // the game's clock at 06:00 of day 10

int32_t AcceptEverything(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    session.AcceptRequest(message, false);
    return 1;
}

// The stored lambda holds the peer by reference, so the peer must keep its address for as long as
// its session can call registerHandlers. Both ids are registered here, since the host takes the
// request and also runs the command that comes out of it.
void HostAccepts(SessionPeer& peer)
{
    peer.host.registerHandlers = [&peer](MultiplayerSession& session) {
        session.RegisterHandler(kRequest, AcceptEverything);
        peer.log.Listen(session, kPerform);
    };
}

void LogsPerforms(SessionPeer& peer)
{
    peer.host.registerHandlers = [&peer](MultiplayerSession& session) { peer.log.Listen(session, kPerform); };
}

// Hana hosts on .1, Rex joins from .2; both run a game at 06:00 of day 10.
class LockStepSessionTest : public ::testing::Test {
protected:
    // The join has to finish before the games start, and the running flag and clock are set before
    // OnGameStarted, so both sessions begin in the same state at minute 14760.
    void SetUp() override
    {
        hana = &mesh.Host(1, "Hana", HostAccepts);
        rex = &mesh.Add(2, "Rex", LogsPerforms);
        ASSERT_TRUE(mesh.Join(*rex));
        for (SessionPeer* peer : {hana, rex}) {
            peer->host.gameRunning = true;
            peer->host.gameMinutes = kStart;
            peer->session->OnGameStarted(kStart);
        }
    }
    // Requests come from Rex, so in these tests a command has to cross to the host before it is
    // stamped.
    void Request(const std::string& payload)
    {
        rex->session->SendToHost(kRequest, int32_t(payload.size()), payload.data());
    }
    // Both clocks at the tick: the host runs it and sends its record; the client runs it once the
    // record came.
    void RunTick(int32_t tick)
    {
        hana->host.gameMinutes = rex->host.gameMinutes = tick;
        hana->session->ExecuteDueMessages();
        // A failed ASSERT leaves only this helper, and the calling test goes on to its own checks.
        // The client may not execute before this wait ends, because it would still lack the host's
        // record for the tick.
        ASSERT_TRUE(mesh.TickUntil([&] { return rex->session->GetHighestAnnouncedTick() >= tick; }));
        rex->session->ExecuteDueMessages();
    }

    SessionMesh mesh;
    SessionPeer* hana = nullptr;
    SessionPeer* rex = nullptr;
};

} // namespace

TEST_F(LockStepSessionTest, AnAcceptedCommandRunsAtTheNextDayOnEveryMachineAndTheClientWaitsForTheHostsRecord)
{
    const int32_t stamp = 11 * kDay;
    // The argument is the number of stamps to hand out: 0 only asks for the date, which is why the
    // tick still counts as complete on the next line.
    EXPECT_EQ(hana->session->GetStampDate(0), stamp) << "the next day at 00:00";
    EXPECT_TRUE(hana->session->IsTickComplete());
    Request("build");
    // The tick was already complete before the request went out, so that alone would not show that
    // the request was taken; the send stamp is tested with it.
    ASSERT_TRUE(mesh.TickUntil([&] { return hana->session->IsTickComplete() && hana->log.Count(kPerform) == 0 &&
                                            hana->session->GetSendStamp() == stamp; }));
    // Gives the broadcast time to reach Rex, so that the zero below means a command kept back and
    // not one still on its way.
    mesh.TickFor(200);
    EXPECT_EQ(hana->log.Count(kPerform) + rex->log.Count(kPerform), 0) << "kept for its tick";
    EXPECT_EQ(rex->session->GetHighestAnnouncedTick(), 0);

    RunTick(stamp);
    // Rex made the request, yet each machine's entry is expected to name its own player: Hana in
    // her log, Rex in his.
    for (SessionPeer* peer : {hana, rex}) {
        ASSERT_EQ(peer->log.Count(kPerform), 1) << peer->name;
        EXPECT_EQ(peer->log.entries[0].payload, "build") << peer->name;
        EXPECT_EQ(peer->log.entries[0].dispatchTick, stamp) << peer->name;
        EXPECT_EQ(peer->log.entries[0].sender, peer->name) << "run as the local player's";
    }
    EXPECT_EQ(rex->session->GetHighestAnnouncedTick(), stamp);
    EXPECT_EQ(hana->session->GetStampDate(0), 12 * kDay) << "the stamp moves on with the day tick";
}

TEST_F(LockStepSessionTest, TheHostsGateHoldsUntilEveryMessageStampedForTheDayCameBack)
{
    const int32_t stamp = hana->session->GetStampDate(1);
    EXPECT_FALSE(hana->session->IsTickComplete()) << "one stamp handed out, nothing back";
    // The stamped broadcast comes back to the host like any other machine's copy.
    std::string payload(4, '\0');
    // The stamp fills the first four bytes and the command's own data follows: 4 + 4 for "back"
    // gives a length of 8.
    std::memcpy(payload.data(), &stamp, 4);
    payload += "back";
    ReceivedMessage message = {};
    message.header.id = uint8_t(kPerform);
    message.header.flags = kHeaderStamped;
    // Taken after the append, which may move the string's buffer; the string must stay unchanged
    // until Dispatch returns.
    message.payload = reinterpret_cast<const uint8_t*>(payload.data());
    message.length = int32_t(payload.size());
    NetPlayerInfo self;
    ASSERT_TRUE(hana->Transport().CopyPlayer(hana->Id(), self));
    hana->session->Dispatch(message, self);
    EXPECT_TRUE(hana->session->IsTickComplete());
    // The clock has not moved from day 10, so the second stamp has the same date and closes the
    // gate again.
    EXPECT_EQ(hana->session->GetStampDate(1), stamp);
    EXPECT_FALSE(hana->session->IsTickComplete()) << "a second stamp of the day";
}

TEST_F(LockStepSessionTest, WhilePausedAnAcceptedCommandCarriesStampZeroAndRunsOnArrivalEverywhere)
{
    hana->host.gameSpeed = rex->host.gameSpeed = 0;
    // One stamp is asked for as in the gate test, but with the date 0 it leaves nothing to wait
    // for, which the last check confirms.
    EXPECT_EQ(hana->session->GetStampDate(1), 0);
    Request("paused");
    ASSERT_TRUE(mesh.TickUntil([&] { return hana->log.Count(kPerform) == 1 && rex->log.Count(kPerform) == 1; }));
    EXPECT_EQ(rex->log.entries[0].payload, "paused");
    EXPECT_TRUE(hana->session->IsTickComplete());
}

TEST_F(LockStepSessionTest, ACommandWhoseTickHasPassedIsDroppedUnrunAtTheNextDayTick)
{
    Request("late");
    ASSERT_TRUE(mesh.TickUntil([&] { return hana->session->IsTickComplete(); }));
    // The gate may already be complete before the request arrives, so this time is what lets the
    // stamped command reach both machines.
    mesh.TickFor(200);
    RunTick(12 * kDay); // the day of the stamp was skipped
    EXPECT_EQ(hana->log.Count(kPerform) + rex->log.Count(kPerform), 0);
}

TEST_F(LockStepSessionTest, OutsideAGameAStampedMessageIsReleasedUnrun)
{
    rex->host.gameRunning = false;
    Request("nobody plays");
    mesh.TickFor(300);
    // Switched back on before the day tick, so a count of 0 shows that the message was released on
    // arrival and not merely held up by a stopped game.
    rex->host.gameRunning = true;
    RunTick(11 * kDay);
    EXPECT_EQ(rex->log.Count(kPerform), 0);
    EXPECT_EQ(hana->log.Count(kPerform), 1);
}

namespace {

// The track command of the test: the host fails it at execution and cancels it everywhere; every
// machine notes whether its copy was marked cancelled.
struct TrackRun {
    std::vector<bool> cancelled;
};

int32_t AcceptTrack(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    session.AcceptRequest(message, true);
    return 1;
}

int32_t RunTrack(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void* context)
{
    // Noted before the host sends its cancellation, so the host's own list shows the state in
    // which its copy began to run.
    static_cast<TrackRun*>(context)->cancelled.push_back(MultiplayerSession::IsCancelled(message));
    if (session.IsHost())
        session.BroadcastCancel(message.payload, kCancelBytesTrack);
    return 1;
}

STrackRequest Track(float startX)
{
    STrackRequest request = {};
    request.startX = startX;
    request.area = SCellArea{kNoArea, 0, 0, 0};
    return request;
}

} // namespace

TEST(LockStepCancelTest, ATrackBuildThatFailedOnTheHostIsMarkedCancelledOnTheClientsOnly)
{
    SessionMesh mesh;
    TrackRun hanaRun, rexRun;
    SessionPeer& hana = mesh.Host(1, "Hana", [&](SessionPeer& peer) {
        peer.host.registerHandlers = [&](MultiplayerSession& session) {
            session.RegisterHandler(kMessageLayTrack, AcceptTrack);
            session.RegisterHandler(PerformOf(kMessageLayTrack), RunTrack, &hanaRun);
        };
    });
    SessionPeer& rex = mesh.Add(2, "Rex", [&](SessionPeer& peer) {
        peer.host.registerHandlers = [&](MultiplayerSession& session) {
            session.RegisterHandler(PerformOf(kMessageLayTrack), RunTrack, &rexRun);
        };
    });
    ASSERT_TRUE(mesh.Join(rex));
    for (SessionPeer* peer : {&hana, &rex}) {
        peer->host.gameRunning = true;
        peer->host.gameMinutes = kStart;
        peer->session->OnGameStarted(kStart);
    }
    // Two builds of one day; the host fails both, so both copies on the client are marked.
    for (float x : {4.0f, 9.5f}) {
        const STrackRequest request = Track(x);
        rex.session->SendToHost(kMessageLayTrack, int32_t(sizeof request), &request);
    }
    ASSERT_TRUE(mesh.TickUntil([&] { return hana.session->IsTickComplete() && hana.session->GetSendStamp() != 0; }));
    mesh.TickFor(200);
    const int32_t stamp = 11 * kDay;
    hana.host.gameMinutes = rex.host.gameMinutes = stamp;
    // The host runs both builds and sends both cancellations inside this call. Rex executes after
    // the record has arrived, by which time his two kept copies carry the mark.
    hana.session->ExecuteDueMessages();
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.session->GetHighestAnnouncedTick() >= stamp; }));
    rex.session->ExecuteDueMessages();
    EXPECT_EQ(hanaRun.cancelled, (std::vector<bool>{false, false}));
    EXPECT_EQ(rexRun.cancelled, (std::vector<bool>{true, true})) << "the cancellations came before the tick's record";
}

TEST_F(LockStepSessionTest, AChangeOfHostKeepsTheAnnouncedTicksAndDropsLaterOnesAndTheNewHostStampsAfterThem)
{
    Request("announced");
    ASSERT_TRUE(mesh.TickUntil([&] { return rex->session->GetSendStamp() == 0 && hana->session->IsTickComplete(); }));
    mesh.TickFor(200);
    RunTick(11 * kDay);
    ASSERT_EQ(rex->log.Count(kPerform), 1);
    // A command of day 12 that reached Rex, whose day Hana never announced.
    Request("never announced");
    mesh.TickFor(300);
    mesh.Drop(*hana, false);
    ASSERT_TRUE(mesh.TickUntil([&] { return rex->session->IsHost(); }, 8000, {rex}));
    EXPECT_GT(rex->session->GetStampDate(0), rex->session->GetHighestAnnouncedTick());
    // This is the minute the lost command was stamped for, so it would run here had it been kept.
    rex->host.gameMinutes = 12 * kDay;
    rex->session->ExecuteDueMessages();
    EXPECT_EQ(rex->log.Count(kPerform), 1) << "the unannounced day's command was dropped";
}

TEST(LockStepReservationTest, AnAreaIsFreeUnlessAnotherCompanysReservationMeetsItInclusively)
{
    MultiplayerSession session;
    RecordingSessionHost host;
    session.SetSessionHost(&host);
    ASSERT_EQ(session.Start(0, "Solo"), 1);
    // The fields are first and last x, then first and last y, both ends included. Cell (20, 20)
    // belongs to this area, so {20, 30, 20, 30} meets it, while {21, 30, 10, 20} starts one cell
    // past it and is free.
    session.ReserveArea(SCellArea{10, 20, 10, 20}, 1);
    session.ReserveArea(SCellArea{kNoArea, 0, 0, 0}, 2); // no area: nothing reserved
    struct Case {
        const char* name;
        SCellArea area;
        int32_t company;
        bool free;
    };
    const Case cases[] = {
        {"overlapping, another company", {15, 25, 15, 25}, 2, false},
        {"overlapping, the same company", {15, 25, 15, 25}, 1, true},
        {"touching at a corner", {20, 30, 20, 30}, 2, false},
        {"beside it in x", {21, 30, 10, 20}, 2, true},
        {"beside it in y", {10, 20, 0, 9}, 2, true},
        {"inside it", {12, 13, 12, 13}, 3, false},
        {"no area", {kNoArea, 0, 0, 0}, 2, true},
        {"where the no-area reservation would lie", {0, 0, 0, 0}, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(session.IsAreaFree(c.area, c.company), c.free) << c.name;
    session.ClearReservations();
    EXPECT_TRUE(session.IsAreaFree(SCellArea{15, 25, 15, 25}, 2)) << "reservations end with the day";
}
