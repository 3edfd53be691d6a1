// The weekly sync check on loopback: the host's checksums reach a client only with the sync
// diagnostics on; a client that computes another checksum for the same tick reports it, the host
// tells every machine, and the client's check switches itself off after its first comparison.
#include "Support/SessionMesh.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int32_t kWeek = 7 * 1440;
constexpr int32_t kSeedCategory = 4;

int32_t gChecksum = 0; // what the category gives on the machine computing it now

bool SeedChecksum(int32_t& checksum)
{
    checksum = gChecksum;
    return true;
}

struct Case {
    const char* name;
    bool diagnostics;
    int32_t hostChecksum;
    int32_t clientChecksum;
    bool desync;        // every machine knows the game differs
    bool checkStaysOn;  // the client found nothing to compare
};

} // namespace

TEST(SyncCheckTest, TheClientComparesTheHostsChecksumsOfTheTickAndReportsADifferenceOnce)
{
    const Case cases[] = {
        {"equal", true, 77, 77, false, false},
        {"different", true, 77, 78, true, false},
        {"different, no diagnostics", false, 77, 78, false, true},
        {"both without data", true, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.diagnostics)
            setenv("VELMORA_SYNC_DIAGNOSTICS", "1", 1);
        else
            unsetenv("VELMORA_SYNC_DIAGNOSTICS");
        SessionMesh mesh;
        ASSERT_TRUE(mesh.Start({"Hana", "Rex"}));
        SessionPeer& hana = mesh[0];
        SessionPeer& rex = mesh[1];
        for (SessionPeer* peer : {&hana, &rex}) {
            peer->host.gameRunning = true;
            peer->host.gameMinutes = kWeek;
            peer->session->OnGameStarted(0);
            peer->session->SetSyncProvider(kSeedCategory, SeedChecksum);
        }
        gChecksum = c.hostChecksum;
        hana.session->RunSyncCheck();
        EXPECT_EQ(hana.session->GetLastCheckedTick(), kWeek);
        mesh.TickFor(300);
        gChecksum = c.clientChecksum;
        rex.session->RunSyncCheck();
        mesh.TickFor(500);
        EXPECT_EQ(rex.session->IsDesynced(), c.desync);
        EXPECT_EQ(hana.session->IsDesynced(), c.desync);
        EXPECT_EQ(rex.session->HasSyncMismatch(kSeedCategory), c.desync);
        EXPECT_EQ(rex.session->IsSyncCheckOn(), c.checkStaysOn);
    }
    unsetenv("VELMORA_SYNC_DIAGNOSTICS");
}
