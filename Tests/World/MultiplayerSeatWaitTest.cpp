// A client that has built its world waits for the seat its host gives it (message 85). While a
// host is there it waits on, however long; when no machine is left that could take over as host
// and none has been for 3 s, it goes back to the setup screen and its session stops.
#include "Support/SessionFixture.h"
#include "Support/SessionMesh.h"

#include "Network/MultiplayerSession.h"
#include "Platform/Os/Os.h"
#include "World/GameSession.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The clock of the wait: every reading is 5 ms on. At `seatAtMs` the host's seat arrives; after a
// minute it arrives anyway, so that a wait that never ends fails the test instead of hanging it.
uint32_t gNowMs = 0;
uint32_t gSeatAtMs = 0;
MultiplayerSession* gWaiting = nullptr;

uint32_t WaitClock()
{
    gNowMs += 5;
    constexpr uint32_t kGiveUpMs = 60000;
    if (gWaiting && ((gSeatAtMs != 0 && gNowMs >= gSeatAtMs) || gNowMs >= kGiveUpMs))
        gWaiting->SetAssignedPlayer(0);
    return gNowMs;
}

} // namespace

TEST(MultiplayerSeatWaitTest, AClientWaitsForItsSeatWhileAHostIsThereAndGoesBackToSetupWhenNoneIsLeft)
{
    struct Case {
        const char* name;
        bool cutOff;       // the client loses every machine: none is left to take over as host
        uint32_t seatAtMs; // the host gives the seat this long into the wait (0 never)
        int32_t returnsToSetup;
    };
    const Case cases[] = {
        {"the host gives the seat after 5 s", false, 5000, 0},
        {"no machine is left to host", true, 0, 1},
    };
    for (const Case& c : cases) {
        SessionFixture game;
        SessionMesh mesh;
        mesh.Host(1, "Hana");
        SessionPeer& rex = mesh.Add(2, "Rex");
        ASSERT_TRUE(mesh.Join(rex)) << c.name;
        gptMultiplayerSession = rex.session;
        if (c.cutOff)
            rex.Transport().Shutdown(1);
        gNowMs = 1000;
        gSeatAtMs = c.seatAtMs == 0 ? 0 : gNowMs + c.seatAtMs;
        gWaiting = rex.session;
        OsSetTickSource(WaitClock);
        const uint32_t start = gNowMs;
        game.Session().WaitForMultiplayerSeats();
        const uint32_t waited = gNowMs - start;
        OsSetTickSource(nullptr);
        gWaiting = nullptr;
        gptMultiplayerSession = nullptr;
        EXPECT_EQ(rex.host.returnsToSetup, c.returnsToSetup) << c.name;
        EXPECT_EQ(rex.session->IsStarted(), c.returnsToSetup == 0) << c.name << ": the session goes with the setup";
        if (c.returnsToSetup)
            EXPECT_GT(waited, 3000u) << c.name << ": a moment without a host is waited through";
        else
            EXPECT_GE(waited, c.seatAtMs) << c.name;
    }
}
