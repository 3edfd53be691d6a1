// The host's check of the game's command requests on loopback: a request must name its sender's
// own player or net id (else it could act for another player), then the command's own check;
// an accepted request goes to everybody stamped with the next day, a refusal to the requester
// alone, without data or with its code.
#include "Support/BlockBytes.h"
#include "Support/RecordBytes.h"
#include "Support/SessionFixture.h"
#include "Support/SessionMesh.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/CommandRecords.h"
#include "Network/MessageIds.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs while the peer is being set up and only stores the callback; the world's handlers are
// registered on whichever session is later handed to it.
void WorldHandlers(SessionPeer& peer)
{
    peer.host.registerHandlers = [](MultiplayerSession& session) { RegisterWorldMessages(session); };
}

// Hana hosts the game on .1 with the world's handlers; Rex, a bare transport, joins from .2 and
// chairs a company of his own.
class GameCommandRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hanaPlayer = game.CreatePlayer(1);
        rexPlayer = game.CreatePlayer(1);
        CopyTextBounded(gpdPlayerDB->GetPlayer(hanaPlayer)->name, "Hana", kPlayerNameLength);
        CopyTextBounded(gpdPlayerDB->GetPlayer(rexPlayer)->name, "Rex", kPlayerNameLength);
        rexCompany = game.FoundCompany(rexPlayer, 100000, "Rex Lines");
        // Logo 5 and the name "Rex Lines" are the two values the company-start test asks for again
        // to provoke its refusals.
        gpdCompanyDB->GetCompany(rexCompany)->logo = 5;
        hana = &mesh.Host(1, "Hana", WorldHandlers);
        rex = &mesh.AddRaw(2, "Rex");
        // A failed join ends SetUp here and gtest then skips the test body, so no test runs with a
        // half-joined Rex.
        ASSERT_TRUE(mesh.JoinRaw(*rex));
        // The global has to name the host's session while requests are handled. TearDown clears it
        // before the fixture's members, the mesh among them, are destroyed.
        gptMultiplayerSession = hana->session;
        hana->host.gameRunning = true;
        hana->session->OnGameStarted(game.Session().block.minutes);
    }
    void TearDown() override { gptMultiplayerSession = nullptr; }

    // Rex's request and the host's answer to it (id + 1) as it reached him: its payload, stamp
    // included, empty for a refusal without data.
    std::string Answer(int32_t id, const std::string& payload)
    {
        // Tests send the same id several times, so the count before sending tells this answer from
        // the earlier ones.
        const int32_t before = rex->Count(id + 1);
        rex->Send(id, payload, "Hana");
        EXPECT_TRUE(mesh.TickUntil([&] { return rex->Count(id + 1) > before; })) << id;
        // A time-out has already been recorded as a failure; the non-empty text keeps it from
        // passing for a refusal without data.
        if (rex->Count(id + 1) == before)
            return "none";
        const RawPeer::Message& answer = *rex->Last(id + 1);
        // Larger answers may travel packed. Unpacking here lets callers compare plain bytes.
        return answer.header.flags & kHeaderPacked ? UnpackedBytes(answer.payload) : answer.payload;
    }
    bool Accepted(int32_t id, const std::string& payload)
    {
        const std::string answer = Answer(id, payload);
        // The stamp takes the first 4 bytes and the request must follow unchanged: 12 bytes sent
        // have to come back as 16. The size is compared first because substr(4) throws on a text
        // shorter than 4.
        return answer.size() == payload.size() + 4 && answer.substr(4) == payload;
    }
    uint32_t RexNetId() { return rex->transport->GetLocalPlayerId(); }

    SessionFixture game;
    SessionMesh mesh;
    SessionPeer* hana = nullptr;
    RawPeer* rex = nullptr;
    int32_t hanaPlayer = 0, rexPlayer = 0, rexCompany = 0;
};

} // namespace

TEST_F(GameCommandRequestsTest, ARequestNamingAnotherPlayerThanItsSenderIsRefusedWithoutData)
{
    struct Case {
        const char* name;
        int32_t id;
        std::string payload;
        bool accepted;
    };
    // Portrait and train requests carry the sender's net id, while share and dividend requests
    // carry a player id. The table covers both ways of naming the sender.
    SPictureRequest ownPortrait = {RexNetId(), 1, 7};
    SPictureRequest otherPortrait = {hana->Id(), 0, 7};
    STrainValueRequest ownTrain = {RexNetId(), 3, 1};
    STrainValueRequest otherTrain = {hana->Id(), 3, 1};
    const Case cases[] = {
        {"shares bought for himself", kMessageBuyShares, RecordBytes(SPlayerCompany{rexPlayer, rexCompany}), true},
        {"shares bought for the host's player", kMessageBuyShares, RecordBytes(SPlayerCompany{hanaPlayer, rexCompany}),
         false},
        {"a dividend for a player of no one", kMessageSetDividend, RecordBytes(SDividendRequest{99, rexCompany, 1}), false},
        {"his own portrait", kMessagePlayerPortrait, RecordBytes(ownPortrait), true},
        {"a portrait under the host's net id", kMessagePlayerPortrait, RecordBytes(otherPortrait), false},
        {"his train's run mode", kMessageTrainRunMode, RecordBytes(ownTrain), true},
        {"a run mode under the host's net id", kMessageTrainRunMode, RecordBytes(otherTrain), false},
    };
    for (const Case& c : cases) {
        const std::string answer = Answer(c.id, c.payload);
        // The size alone tells acceptance here. In the other branch the comparison with an empty
        // text also rules out a refusal that carries a code.
        if (c.accepted)
            EXPECT_EQ(answer.size(), c.payload.size() + 4) << c.name << ": the request, stamped";
        else
            EXPECT_EQ(answer, "") << c.name << ": the refusal carries no data";
    }
}

TEST_F(GameCommandRequestsTest, StartingACompanyIsRefusedWithItsCodeWhenTheLogoOrTheNameIsTaken)
{
    // The founder is Rex's own player each time, so the sender check passes and the answer depends
    // on the logo and the name alone.
    auto request = [&](int32_t logo, const char* name) {
        SStartCompanyRequest start = {};
        start.founderId = rexPlayer;
        start.logo = logo;
        CopyTextBounded(start.name, name, kCompanyNameBytes - 1);
        return RecordBytes(start);
    };
    // An answer counts as a refusal code only if it has exactly the record's size; anything else,
    // a stamped acceptance included, gives -1.
    auto code = [](const std::string& answer) {
        SRefusalCode refusal = {};
        if (answer.size() == sizeof refusal)
            std::memcpy(&refusal, answer.data(), sizeof refusal);
        return answer.size() == sizeof refusal ? refusal.code : -1;
    };
    EXPECT_EQ(code(Answer(kMessageStartCompany, request(5, "Harbour Rail"))), 1) << "the logo is taken";
    // Logo 6 is free, so the refusal comes from the name, which matches "Rex Lines" although the
    // letter case differs.
    EXPECT_EQ(code(Answer(kMessageStartCompany, request(6, "rex lines"))), 2) << "the name is taken";
    // The logo and the name that were each sent in a refused request are still free: a refusal
    // reserves nothing.
    EXPECT_TRUE(Accepted(kMessageStartCompany, request(6, "Harbour Rail")));
}

TEST_F(GameCommandRequestsTest, TwoCompaniesTrackInOverlappingAreasOnOneDayTheSecondIsRefused)
{
    const int32_t hanaCompany = game.FoundCompany(hanaPlayer, 100000, "Hana Rail");
    auto track = [&](int32_t company, SCellArea area) {
        STrackRequest request = {};
        request.requester = RexNetId();
        request.companyId = uint8_t(company);
        request.startPieceId = -1;
        request.area = area;
        return RecordBytes(request);
    };
    // The area gives first and last cell per axis, both included: 10 to 20 on each. The next
    // request covers 20 to 25 and 5 to 10, so the two share just the cell (20, 10), which is
    // enough for a refusal.
    hana->session->ReserveArea(SCellArea{10, 20, 10, 20}, hanaCompany); // the host's own build of the day
    EXPECT_FALSE(Accepted(kMessageLayTrack, track(rexCompany, SCellArea{20, 25, 5, 10}))) << "meets at a corner";
    // Starting at 21 instead of 20 leaves no shared cell, so this one is accepted and becomes
    // Rex's own reservation.
    EXPECT_TRUE(Accepted(kMessageLayTrack, track(rexCompany, SCellArea{21, 25, 5, 10})));
    // Cells 22 to 25 by 6 to 10 were taken by the request before, but by the same company, which
    // does not block itself.
    EXPECT_TRUE(Accepted(kMessageLayTrack, track(rexCompany, SCellArea{22, 26, 6, 11}))) << "his own area again";
    EXPECT_TRUE(Accepted(kMessageLayTrack, track(rexCompany, SCellArea{kNoArea, 0, 0, 0}))) << "no area";
}
