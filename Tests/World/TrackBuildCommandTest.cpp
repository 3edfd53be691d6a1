// The track build of a multiplayer game on loopback: Rex (a bare transport on .2) asks Hana, the
// host on .1 with the world's handlers, to lay a run for the company he chairs. At the stamped
// tick Hana lays it with Rex's options and eye, charges the company and tells the others the cost
// (107); a build that lays nothing is cancelled everywhere (110 with the CRC of the request).
#include "../Rail/TrackLayingWorld.h"

#include "Support/BlockBytes.h"
#include "Support/RecordBytes.h"
#include "Support/SessionFixture.h"
#include "Support/SessionMesh.h"

#include "Economy/Company.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Crc32.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "World/GameMessages.h"
#include "World/TrackBuildCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// A time stamp of this size stands in front of the payload of the performed command and of the
// follow-ups that reach Rex.
constexpr int32_t kStampBytes = 4;
// The year code of the statistics of the running year.
constexpr int32_t kThisYear = 9001;

// The whole test shares one game world, in which Hana's session executes the commands. Rex only
// sends and records messages, so what he would do on his own machine is judged by the messages
// that reach him.
class TrackBuildCommandTest : public TrackLayingWorld {
protected:
    void SetUp() override
    {
        // The player who chairs the company takes the name under which Rex joins.
        CopyTextBounded(gpdPlayerDB->GetPlayer(player)->name, "Rex", kPlayerNameLength);
        hana = &mesh.Host(1, "Hana", [](SessionPeer& peer) {
            peer.host.registerHandlers = [](MultiplayerSession& session) { RegisterWorldMessages(session); };
        });
        rex = &mesh.AddRaw(2, "Rex");
        ASSERT_TRUE(mesh.JoinRaw(*rex));
        gptMultiplayerSession = hana->session;
        // The host's clock has to agree with the world's before the session is told that the game
        // has started, since commands are stamped in game minutes.
        hana->host.gameRunning = true;
        hana->host.gameMinutes = fixture.Session().block.minutes;
        hana->session->OnGameStarted(hana->host.gameMinutes);
    }
    // The mesh is destroyed after this, so the global must not go on pointing at one of its
    // sessions.
    void TearDown() override { gptMultiplayerSession = nullptr; }

    // Rex's drag from a point to the pointer, single track with the default options, his eye 600
    // above the pointer.
    STrackRequest Request(TrackPoint from, TrackPoint to)
    {
        // Everything starts at zero, so fields not set below have a known value when the record is
        // sent and its CRC is taken.
        STrackRequest r = {};
        r.requester = rex->transport->GetLocalPlayerId();
        r.companyId = uint8_t(company);
        r.layingMode = kTrackStyleSingle;
        r.startGiven = 1;
        r.startX = from.x;
        r.startY = from.y;
        r.startPieceId = -1;
        r.startPickScale = 1.0f;
        r.endX = to.x;
        r.endY = to.y;
        // Track points are in cells and the eye is in world units, 92 to a cell: an end at x = 12
        // puts the eye at 1104.
        r.eyeX = to.x * 92.0f;
        r.eyeHeight = 600.0f;
        r.eyeZ = to.y * 92.0f;
        r.area = SCellArea{kNoArea, 0, 0, 0};
        r.layingOptions[kTrackOptionBridgeKind] = 0;
        r.layingOptions[kTrackOptionBridgeReadiness] = 2;
        r.layingOptions[kTrackOptionTunnelReadiness] = 2;
        r.layingOptions[kTrackOptionOverpasses] = 1;
        return r;
    }

    // The payload of the last message of the id that reached Rex, unpacked, its stamp included.
    std::string Payload(int32_t id)
    {
        // An empty string means that no such message has arrived; callers have to check the length
        // before they read a stamp.
        const RawPeer::Message* message = rex->Last(id);
        if (!message)
            return "";
        return message->header.flags & kHeaderPacked ? UnpackedBytes(message->payload) : message->payload;
    }

    // Rex sends the request, Hana stamps it for every machine and runs its tick: the follow-up
    // that reached Rex (107 or 110), its stamp taken off; "none" when neither came.
    std::pair<int32_t, std::string> Run(const STrackRequest& request)
    {
        // Messages from earlier runs stay counted, so the waits below look for a count above these
        // rather than above zero.
        const int32_t performs = rex->Count(PerformOf(kMessageLayTrack));
        const int32_t costs = rex->Count(kMessageTrackCost), cancels = rex->Count(kMessageCancel);
        rex->Send(kMessageLayTrack, RecordBytes(request), "Hana");
        EXPECT_TRUE(mesh.TickUntil([&] { return rex->Count(PerformOf(kMessageLayTrack)) > performs; }));
        const std::string perform = Payload(PerformOf(kMessageLayTrack));
        if (perform.size() < size_t(kStampBytes))
            return {0, "none"};
        int32_t stamp = 0;
        std::memcpy(&stamp, perform.data(), sizeof stamp);
        mesh.TickFor(150); // the host's own copy reaches its queue
        // Moving the host's clock to the stamp makes the command due. The call after it then runs
        // the command at once, without waiting for game time to pass.
        hana->host.gameMinutes = stamp;
        hana->session->ExecuteDueMessages();
        mesh.TickUntil([&] { return rex->Count(kMessageTrackCost) > costs || rex->Count(kMessageCancel) > cancels; },
                       3000);
        // A cost is looked for before a cancel, so the cost is returned if both came. Removing the
        // stamp needs a payload of at least four bytes, as substr throws on a shorter one.
        for (int32_t id : {kMessageTrackCost, kMessageCancel})
            if (rex->Count(id) > (id == kMessageTrackCost ? costs : cancels))
                return {id, Payload(id).substr(kStampBytes)};
        return {0, "none"};
    }

    SessionMesh mesh;
    // Both pointers lead to peers made by the mesh and are valid only while it lives.
    SessionPeer* hana = nullptr;
    RawPeer* rex = nullptr;
};

} // namespace

TEST_F(TrackBuildCommandTest, ALaidRunIsChargedOnTheHostAndItsCostGoesToTheOthers)
{
    // Pieces, cash and track value are noted before the run, because the checks below compare
    // differences and not absolute figures.
    const std::vector<int32_t> before = AllPieces();
    const double cash = Co().GetCash();
    const double trackValue = Co().GetStatistic(kStatTrackValue, kThisYear);
    const auto [id, payload] = Run(Request({5.0f, 5.0f}, {12.0f, 5.0f}));
    const std::vector<int32_t> laid = NewSince(before);
    ASSERT_FALSE(laid.empty());
    for (int32_t piece : laid)
        EXPECT_EQ(+P(piece).buildState, +kTrackCommitted) << piece;
    ASSERT_EQ(id, kMessageTrackCost);
    STrackCost cost = {};
    ASSERT_TRUE(CopyPayload(reinterpret_cast<const uint8_t*>(payload.data()), int32_t(payload.size()), cost));
    EXPECT_EQ(+cost.companyId, company);
    // The charge is the cost without its fraction, and cash and track value must both change by
    // that same amount.
    const float whole = std::trunc(+cost.cost);
    EXPECT_GT(whole, 0.0f);
    EXPECT_NEAR(cash - Co().GetCash(), whole, 0.5) << "the host charged itself what it told the others";
    EXPECT_NEAR(Co().GetStatistic(kStatTrackValue, kThisYear) - trackValue, whole, 0.5);
    // The build sets the requester's eye for its own duration and has to reset it afterwards, or
    // later picks on the host would use Rex's viewpoint.
    EXPECT_EQ(Db().pickEye[0], kNoFixedEye) << "the requester's eye is not kept";
}

TEST_F(TrackBuildCommandTest, ABuildThatLaysNothingIsCancelledByTheCrcOfTheRequestAndCostsNothing)
{
    // A second company with another chairman is needed for the case in which Rex builds for a
    // company that exists but is not his.
    const int32_t otherPlayer = fixture.CreatePlayer(1, 500000.0);
    const int32_t otherCompany = fixture.FoundCompany(otherPlayer, 500000, "Other Lines");
    struct Case {
        const char* name;
        void (*damage)(STrackRequest&, int32_t otherCompany);
    };
    // Each case spoils a single field of a request that is otherwise good, so a cancel can be put
    // down to that field. The NaN eye is there because NaN compares false with every limit, and a
    // test for "too large" or "too small" alone would let it pass.
    const Case cases[] = {
        {"no start given", [](STrackRequest& r, int32_t) { r.startGiven = 0; }},
        {"a style the panel does not lay", [](STrackRequest& r, int32_t) { r.layingMode = 3; }},
        {"a bridge kind out of range", [](STrackRequest& r, int32_t) { r.layingOptions[kTrackOptionBridgeKind] = 9; }},
        {"the start off the map", [](STrackRequest& r, int32_t) { r.startX = -4.0f; }},
        {"an eye that is no place", [](STrackRequest& r, int32_t) { r.eyeHeight = std::numeric_limits<float>::quiet_NaN(); }},
        {"a company he does not chair", [](STrackRequest& r, int32_t other) { r.companyId = uint8_t(other); }},
        {"a company that does not exist", [](STrackRequest& r, int32_t) { r.companyId = 200; }},
    };
    for (const Case& c : cases) {
        STrackRequest request = Request({5.0f, 5.0f}, {12.0f, 5.0f});
        c.damage(request, otherCompany);
        const std::vector<int32_t> before = AllPieces();
        const double cash = Co().GetCash();
        const auto [id, payload] = Run(request);
        EXPECT_TRUE(NewSince(before).empty()) << c.name;
        EXPECT_DOUBLE_EQ(Co().GetCash(), cash) << c.name;
        // The run stops here if no cancel came, since the payload below would then be no cancel
        // record.
        ASSERT_EQ(id, kMessageCancel) << c.name;
        SCancel cancel = {};
        ASSERT_TRUE(CopyPayload(reinterpret_cast<const uint8_t*>(payload.data()), int32_t(payload.size()), cancel));
        // The CRC is taken over the first kCancelBytesTrack bytes of the request as it was sent,
        // damage included, which is how the sender can tell which of his requests was refused.
        EXPECT_EQ(cancel.crc, Crc32Buffer(&request, kCancelBytesTrack)) << c.name;
    }
}

// On a client the stamped command lays the same run but charges nothing until the host's cost
// arrives.
TEST_F(TrackBuildCommandTest, AClientLaysTheRunAndPaysWhatTheHostReports)
{
    SessionPeer& cleo = mesh.Add(3, "Cleo", [](SessionPeer& peer) {
        peer.host.registerHandlers = [](MultiplayerSession& session) { RegisterWorldMessages(session); };
    });
    ASSERT_TRUE(mesh.Join(cleo));
    // Hana, Rex and Cleo must all be known to Cleo's transport first, because the messages below
    // are dispatched with Hana's player entry as their sender.
    ASSERT_TRUE(mesh.TickUntil([&] { return cleo.Transport().GetPlayerCount() == 3; }));
    // From here on the shared world acts for Cleo's session, which is a client, so laying track
    // must not charge the company by itself.
    gptMultiplayerSession = cleo.session;
    const STrackRequest request = Request({5.0f, 5.0f}, {12.0f, 5.0f});
    // Hands a message straight to Cleo's session as if it came from the host. No stamp is put in
    // front, and no queue or clock is involved.
    auto dispatch = [&](int32_t id, const void* payload, int32_t length) {
        ReceivedMessage message{};
        message.header.id = uint8_t(id);
        message.payload = static_cast<const uint8_t*>(payload);
        message.length = length;
        NetPlayerInfo from{};
        cleo.Transport().CopyPlayer(hana->Id(), from);
        cleo.session->Dispatch(message, from);
    };
    const double cash = Co().GetCash();
    const std::vector<int32_t> before = AllPieces();
    dispatch(PerformOf(kMessageLayTrack), &request, int32_t(sizeof request));
    EXPECT_FALSE(NewSince(before).empty());
    EXPECT_DOUBLE_EQ(Co().GetCash(), cash) << "nothing is charged before the host's cost";
    struct Case {
        const char* name;
        STrackCost cost;
        float charged;
    };
    // 1234.75 is charged as 1234. The tolerance of 0.5 below is narrow enough to tell that from
    // the uncut cost, which is 0.75 away. The other two cases must leave the cash as it was.
    const Case cases[] = {
        {"the host's cost, cut to a whole number", {1234.75f, uint8_t(company)}, 1234.0f},
        {"a cost that is no number", {std::numeric_limits<float>::quiet_NaN(), uint8_t(company)}, 0.0f},
        {"a company that does not exist", {500.0f, 200}, 0.0f},
    };
    for (const Case& c : cases) {
        // Cash is read anew for each case, as the first one has already changed it.
        const double now = Co().GetCash();
        dispatch(kMessageTrackCost, &c.cost, int32_t(sizeof c.cost));
        EXPECT_NEAR(now - Co().GetCash(), c.charged, 0.5) << c.name;
    }
}
