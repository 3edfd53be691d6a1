// The session's life, its handler table and dispatch, its buffers, its dialog queue, the lowest
// version and the host's start of the game.
#include "Support/BlockBytes.h"
#include "Support/SessionMesh.h"


#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kProbe = 120; // beyond the game's ids, which have rules of their own

// Both handlers reach this record through the context pointer given at registration, so one list
// shows which handler ran, in what order and with which bytes.
struct Calls {
    std::vector<std::string> seen;
};

// Builds the string from pointer and length, so a payload holding zero bytes is recorded whole.
// The returned 1 is what the tests expect back from Dispatch.
int32_t First(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void* context)
{
    static_cast<Calls*>(context)->seen.push_back("first:" +
                                                std::string(reinterpret_cast<const char*>(message.payload),
                                                            size_t(message.length)));
    return 1;
}

// Logs a fixed word, so a "second" in the list would betray that a refused registration had
// replaced First.
int32_t Second(MultiplayerSession&, const ReceivedMessage&, const NetPlayerInfo&, void* context)
{
    static_cast<Calls*>(context)->seen.push_back("second");
    return 1;
}

// The message points into the caller's string and copies nothing, so that string must outlive the
// dispatch. A literal passed in the same expression as Dispatch becomes a temporary that lives
// just long enough. The id is cut to eight bits, so 256 would become 0.
ReceivedMessage Message(int32_t id, const std::string& payload, uint8_t flags = 0)
{
    ReceivedMessage message = {};
    message.header.channel = uint8_t(kGameChannel);
    message.header.id = uint8_t(id);
    message.header.headerLength = uint8_t(kGameHeaderBytes);
    message.header.flags = flags;
    message.payload = reinterpret_cast<const uint8_t*>(payload.data());
    message.length = int32_t(payload.size());
    return message;
}


class MultiplayerSessionTest : public ::testing::Test {
protected:
    // The host is set before Start, so it is in place for whatever the start needs of it. A failed
    // ASSERT here makes GoogleTest skip the test body, so no test runs on an unstarted session.
    void SetUp() override
    {
        session.SetSessionHost(&host);
        ASSERT_EQ(session.Start(0, "Solo"), 1);
    }

    // Declared before the session that holds its address: members are destroyed in reverse order,
    // so the host outlives the session.
    RecordingSessionHost host;
    MultiplayerSession session;
    // Zeroed and otherwise unset, because both handlers ignore the sender.
    NetPlayerInfo sender = {};
};

TEST_F(MultiplayerSessionTest, ASecondHandlerForAnIdIsRefusedAndTheFirstStays)
{
    Calls calls;
    struct Case {
        int32_t id;
        MessageHandler handler;
        int32_t result;
    };
    // The rows run in order on one table, and the second is refused because the first took the id.
    // 0, 256 and -1 fall outside the accepted range while 255 is accepted. kMessageChat is refused
    // although the test registered nothing for it.
    const Case cases[] = {
        {kProbe, First, 1}, {kProbe, Second, 0}, {0, First, 0},  {256, First, 0},
        {-1, First, 0},     {kMessageChat, First, 0}, {kProbe + 1, nullptr, 0}, {255, Second, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(session.RegisterHandler(c.id, c.handler, &calls), c.result) << c.id;
    EXPECT_EQ(session.Dispatch(Message(kProbe, "x"), sender), 1);
    // The null handler was refused above, so this id still has an empty slot and Dispatch reports
    // 0.
    EXPECT_EQ(session.Dispatch(Message(kProbe + 1, "x"), sender), 0) << "no handler";
    // One entry proves both points: First kept its id, and the dispatch without a handler called
    // nobody.
    EXPECT_EQ(calls.seen, std::vector<std::string>{"first:x"});
}

TEST_F(MultiplayerSessionTest, TheDispatchUnpacksTakesTheStampOffAndRefusesDamagedForms)
{
    Calls calls;
    session.RegisterHandler(kProbe, First, &calls);
    const std::string body(80, 'b');
    // A stamp is four raw bytes in front of the body. The same 5040 later serves as the game
    // minute at which the kept messages fall due.
    std::string stamped(4, '\0');
    const int32_t stamp = 5040;
    std::memcpy(stamped.data(), &stamp, 4);
    stamped += body;

    struct Case {
        const char* name;
        std::string payload;
        uint8_t flags;
        std::string seen; // empty: refused
    };
    const std::string packedPlain = PackedBytes(body);
    std::string damaged = packedPlain;
    damaged[8] = char(damaged[8] + 1); // an unpacked size the data does not give
    // In the packed and stamped row the stamp lies inside the block, so unpacking must come before
    // the stamp is taken off. The refused rows sit close to their limits: 65,536 bytes is one
    // above the largest unpacked size, and three bytes is one short of a stamp.
    const Case cases[] = {
        {"plain", "plain", 0, "first:plain"},
        {"packed", packedPlain, kHeaderPacked, "first:" + body},
        {"packed and stamped", PackedBytes(stamped), kHeaderPacked | kHeaderStamped, "first:" + body},
        {"stamped", stamped, kHeaderStamped, "first:" + body},
        {"a block unpacking above 65,535 bytes", PackedBytes(std::string(65536, 'x')), kHeaderPacked, ""},
        {"a block whose size lies", damaged, kHeaderPacked, ""},
        {"a cut block", packedPlain.substr(0, packedPlain.size() - 3), kHeaderPacked, ""},
        {"no block", "", kHeaderPacked, ""},
        {"a stamp of three bytes", "abc", kHeaderStamped, ""},
    };
    // In a game the stamped rows wait for their tick; outside one they are released unrun.
    for (const bool inGame : {true, false}) {
        host.gameRunning = inGame;
        for (const Case& c : cases) {
            calls.seen.clear();
            session.Dispatch(Message(kProbe, c.payload, c.flags), sender);
            // A stamped row must leave the list empty in both passes, even when its form is good,
            // because it is either kept or released. Only an intact row without a stamp runs
            // inside Dispatch itself.
            const bool runsNow = !c.seen.empty() && !(c.flags & kHeaderStamped);
            EXPECT_EQ(calls.seen, runsNow ? std::vector<std::string>{c.seen} : std::vector<std::string>{})
                << c.name << (inGame ? " in a game" : " outside a game");
        }
    }
    host.gameRunning = true;
    // The clock is set to exactly the stamp, so a message counts as due at its own minute and not
    // just after it.
    host.gameMinutes = stamp;
    calls.seen.clear();
    session.ExecuteDueMessages();
    // Two rows carry an intact stamp, and each was dispatched once per pass. Exactly two entries
    // means that the pass in a game kept both and the pass outside one kept neither; otherwise
    // there would be four.
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"first:" + body, "first:" + body})) << "both kept for their tick";
    EXPECT_EQ(session.GetDispatchTick(), stamp);
}

// Changes a handler, a ban and the assigned player, then starts again without a Stop and checks
// that each is back at its initial value. Only the transport object is expected to survive.
TEST_F(MultiplayerSessionTest, StartingAgainStopsFirstAndEveryStartBeginsAfresh)
{
    Calls calls;
    EXPECT_EQ(session.RegisterHandler(kProbe, First, &calls), 1);
    session.SetBanned("10.0.0.1", true);
    session.SetAssignedPlayer(2);
    NetTransport* transport = session.GetTransport();
    EXPECT_EQ(session.Start(0, "Solo"), 1);
    EXPECT_EQ(session.GetTransport(), transport) << "the transport stays across starts";
    // Second is accepted for an id that First held before. Had the old table survived, this would
    // return 0, as a duplicate does.
    EXPECT_EQ(session.RegisterHandler(kProbe, Second, &calls), 1) << "the table was made anew";
    EXPECT_STREQ(session.GetBanListText(), "");
    EXPECT_EQ(session.GetAssignedPlayer(), -1);
    EXPECT_EQ(session.GetDepartedPlayers()[0], MultiplayerSession::kNoDeparture);

    EXPECT_EQ(session.Start(1, "Solo"), 0) << "no internet lobby can be reached";
    session.Stop();
    EXPECT_FALSE(session.IsStarted());
    // The second Stop meets a session that is already stopped, and it must be harmless.
    session.Stop();
    // A session that was never started must bear the same calls. Its Tick returns 1, since 0 is
    // the answer of a session that has just ended, and a send reports 0.
    MultiplayerSession never;
    never.Stop();
    never.Shutdown();
    EXPECT_EQ(never.Tick(), 1);
    EXPECT_EQ(never.SendToHost(kProbe, 1, "x"), 0);
}

// Drains the pool completely, asks for more, then gives everything back. The count of free blocks
// at the end shows whether Release told the two kinds of memory apart.
TEST(MessageBufferPoolTest, SmallBuffersComeFromThePoolUntilItIsEmptyAndLargerOnesFromTheHeap)
{
    MessageBufferPool pool;
    ASSERT_TRUE(pool.Init());
    std::vector<void*> taken;
    for (int32_t i = 0; i < MessageBufferPool::kBlockCount; ++i) {
        // Alternates between one byte and a full block, the two ends of the range the pool serves.
        // Either size uses up one whole block, so kBlockCount requests empty the pool.
        taken.push_back(pool.Alloc(i % 2 ? MessageBufferPool::kBlockBytes : 1));
        EXPECT_TRUE(pool.Holds(taken.back())) << i;
    }
    // Sixteen bytes would fit a block, so only the empty pool sends this request to the heap. The
    // next one goes there for its size, one byte above a block.
    void* beyond = pool.Alloc(16);
    void* large = pool.Alloc(MessageBufferPool::kBlockBytes + 1);
    EXPECT_FALSE(pool.Holds(beyond)) << "an empty pool hands out heap memory";
    EXPECT_FALSE(pool.Holds(large));
    EXPECT_EQ(pool.Alloc(-1), nullptr);
    EXPECT_EQ(pool.FreeBlocks(), 0);
    // Fills the buffer to its last byte, the one that a pool block would not have.
    std::memset(large, 0x11, MessageBufferPool::kBlockBytes + 1);
    // The heap buffers go back first, while the pool is still empty. If either were taken for a
    // block, the final count would exceed kBlockCount.
    pool.Release(beyond);
    pool.Release(large);
    for (void* buffer : taken)
        pool.Release(buffer);
    // Releasing null must leave the count of free blocks unchanged.
    pool.Release(nullptr);
    EXPECT_EQ(pool.FreeBlocks(), MessageBufferPool::kBlockCount);
}

TEST_F(MultiplayerSessionTest, QueuedDialogsAreShownOneAfterTheOtherNeverNested)
{
    int32_t depth = 0;
    int32_t deepest = 0;
    std::vector<int32_t> buttons;
    // Runs inside Tick for as long as a dialog is shown. A dialog opened by one of the inner ticks
    // would enter this function a second time and raise deepest to 2.
    host.whileDialog = [&](const char* text) {
        deepest = std::max(deepest, ++depth);
        if (std::string(text) == "first") {
            // Queued while "first" is open and "second" is waiting, so it must go to the end and
            // be shown last.
            session.QueueDialog("third", 1, 0);
            session.Tick(); // the dialog's own frames tick the session again
            session.Tick();
        }
        --depth;
        return std::string(text) == "first" ? 1010 : 1012;
    };
    // Packs button and user data into one number: 1010 with data 1 gives 10101, and 1012 with data
    // 2 gives 10122. "third" has no callback and adds nothing.
    auto remember = [](PendingDialog* dialog, int32_t button) {
        static_cast<std::vector<int32_t>*>(dialog->userPointer)->push_back(button * 10 + dialog->userData);
    };
    // QueueDialog returns the waiting entry, and its user pointer has to be set before the Tick
    // that shows the dialog, because the callback writes through it.
    session.QueueDialog("first", 1, 0, 1, remember)->userPointer = &buttons;
    session.QueueDialog("second", 3, 30000, 2, remember)->userPointer = &buttons;
    session.Tick();
    EXPECT_EQ(host.dialogs, std::vector<std::string>{"first"});
    // Each outer Tick shows one dialog. These show "second" and "third", and the last finds the
    // queue empty.
    session.Tick();
    session.Tick();
    session.Tick();
    EXPECT_EQ(host.dialogs, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(buttons, (std::vector<int32_t>{10101, 10122}));
}

TEST_F(MultiplayerSessionTest, TheNetworkLostUnderADialogEndsTheSessionOnlyOnceTheDialogClosed)
{
    SessionMesh mesh;
    SessionPeer& peer = mesh.Host(1, "Hana");
    peer.host.gameRunning = true;
    // Starts at a value that Tick is not expected to return, so a dialog that was never shown
    // fails the check below.
    int32_t inner = -1;
    peer.host.whileDialog = [&](const char*) {
        // Takes the transport away while the dialog is open, then ticks from within it. The inner
        // Tick must still return 1, since ending the session here would pull it from under the
        // outer Tick.
        peer.Transport().Shutdown(1);
        inner = peer.session->Tick();
        return 1010;
    };
    peer.session->QueueDialog("question", 1, 0);
    EXPECT_EQ(peer.session->Tick(), 1);
    EXPECT_EQ(inner, 1) << "the session is not ended under its dialog";
    EXPECT_EQ(peer.host.returnsToSetup, 0);
    // The loss takes effect on the first Tick with no dialog open: it returns 0 and sends the host
    // back to setup once.
    EXPECT_EQ(peer.session->Tick(), 0);
    EXPECT_EQ(peer.host.returnsToSetup, 1);
}

TEST(MultiplayerSessionVersionTest, TheLowestVersionIsTheSmallestOfThePlayers)
{
    SessionMesh mesh;
    SessionPeer& hana = mesh.Host(1, "Hana");
    EXPECT_FLOAT_EQ(hana.session->GetLowestProgramVersion(), 1.5f) << "alone: the own version";
    // Gives Bert the lower version, so the smallest of 1.5 and 1.25 is 1.25. Both values are exact
    // in binary.
    SessionPeer& bert = mesh.Add(2, "Bert", [](SessionPeer& peer) { peer.host.version = 1.25f; });
    ASSERT_TRUE(mesh.Join(bert));
    EXPECT_FLOAT_EQ(hana.session->GetLowestProgramVersion(), 1.5f) << "kept until forgotten";
    // The value worked out while Hana was alone is kept, and only forgetting it makes the session
    // look at the players again. Bert's session is first asked after the join and needs no such
    // step.
    hana.session->ForgetLowestProgramVersion();
    EXPECT_FLOAT_EQ(hana.session->GetLowestProgramVersion(), 1.25f);
    EXPECT_FLOAT_EQ(bert.session->GetLowestProgramVersion(), 1.25f);
    // Names are compared without regard to case, here and in the position lookup below.
    EXPECT_TRUE(hana.session->IsPlayerConnected("BERT"));
    EXPECT_FALSE(hana.session->IsPlayerConnected("Cleo"));
    EXPECT_EQ(hana.session->GetPlayerTablePosition("bert"), 1);
    // Each machine lists itself first, so the same player has position 1 at Hana's and 0 at his
    // own. A table position therefore means nothing on another machine.
    EXPECT_EQ(bert.session->GetPlayerTablePosition("Bert"), 0) << "the local record comes first";
}

TEST(MultiplayerSessionStartTest, TheHostStartsTheGameOnceEveryPlayerLoadedIt)
{
    SessionMesh mesh;
    // The listeners are installed through the host's registration callback, so they enter the
    // table of the session that calls it. The callback refers to the peer, which must stay in
    // place while the mesh runs.
    auto listen = [](SessionPeer& peer) {
        peer.host.registerHandlers = [&peer](MultiplayerSession& session) {
            peer.log.Listen(session, kMessagePlayerName);
            peer.log.Listen(session, kMessageGameStart);
        };
    };
    ASSERT_TRUE(mesh.Start({"Hana", "Bert"}, listen));
    SessionPeer& hana = mesh[0];
    SessionPeer& bert = mesh[1];
    for (size_t i = 0; i < 2; ++i)
        mesh[i].host.gameRunning = true;
    // Position 0 has a placeholder name that must be replaced by "Hana". The jump to position 3
    // shows that the stored position is sent and not the index in the list.
    hana.host.humans = {{0, "Player 1"}, {3, "Bert"}};

    mesh.TickFor(200);
    EXPECT_EQ(bert.log.Count(kMessageGameStart), 0) << "nobody has loaded yet";
    int32_t count = 0;
    // Sets the flag on every record the host holds, its own included, in place of real loading
    // reports. The list stays locked for the walk and is unlocked before the next tick.
    for (NetPlayer* player = hana.Transport().LockPlayers(count); player; player = player->next)
        player->flags |= kNetPlayerLoaded;
    hana.Transport().UnlockPlayers();

    ASSERT_TRUE(mesh.TickUntil(
        [&] { return bert.log.Count(kMessageGameStart) == 1 && hana.log.Count(kMessageGameStart) == 1; }));
    EXPECT_TRUE(hana.session->IsGameStarted());
    ASSERT_EQ(bert.log.Count(kMessagePlayerName), 2);
    EXPECT_EQ(hana.log.Count(kMessagePlayerName), 0) << "the names go to the others";
    // Mirrors the payload of a name message: two 4-byte integers and 128 characters make the 136
    // bytes checked below.
    struct NameRecord {
        int32_t zero;
        int32_t position;
        char name[128];
    };
    const std::vector<std::string> names = bert.log.Payloads(kMessagePlayerName);
    const std::pair<int32_t, const char*> expected[] = {{0, "Hana"}, {3, "Bert"}};
    for (size_t i = 0; i < 2; ++i) {
        // Checked before the copy, so memcpy cannot read past a short payload. Copying also avoids
        // reading a struct through a pointer into string bytes, which need not be aligned for it.
        ASSERT_EQ(names[i].size(), 136u);
        NameRecord record;
        std::memcpy(&record, names[i].data(), sizeof record);
        EXPECT_EQ(record.zero, 0);
        EXPECT_EQ(record.position, expected[i].first);
        EXPECT_STREQ(record.name, expected[i].second) << "position 0 takes the host's network name";
    }
    // The replacement is made in the host's own list as well as in the message sent out.
    EXPECT_STREQ(hana.host.humans[0].name, "Hana");
    mesh.TickFor(100);
    EXPECT_EQ(bert.log.Count(kMessageGameStart), 1) << "the game starts once";
}

} // namespace

namespace {

TEST(MultiplayerSessionStartTest, APlayerWhoLeavesBeforeLoadingIsWaitedForNoLonger)
{
    SessionMesh mesh;
    ASSERT_TRUE(mesh.Start({"Hana", "Bert", "Cleo"}, [](SessionPeer& peer) {
        peer.host.registerHandlers = [&peer](MultiplayerSession& session) {
            peer.log.Listen(session, kMessageGameStart);
        };
    }));
    SessionPeer& hana = mesh[0];
    SessionPeer& bert = mesh[1];
    for (size_t i = 0; i < mesh.Size(); ++i)
        mesh[i].host.gameRunning = true;
    int32_t count = 0;
    // Every record except Cleo's is marked as loaded, so she alone holds back the start.
    for (NetPlayer* player = hana.Transport().LockPlayers(count); player; player = player->next)
        if (std::strcmp(player->name, "Cleo") != 0)
            player->flags |= kNetPlayerLoaded;
    hana.Transport().UnlockPlayers();
    mesh.TickFor(200);
    EXPECT_EQ(bert.log.Count(kMessageGameStart), 0) << "Cleo is still loading";

    mesh.Drop(mesh[2], false);
    // Only Hana and Bert are named here, since Cleo's peer has been dropped. Nothing marks her as
    // loaded, so the start can only come from her no longer being counted.
    ASSERT_TRUE(mesh.TickUntil([&] { return bert.log.Count(kMessageGameStart) == 1; }, 8000, {&hana, &bert}));
    EXPECT_TRUE(hana.session->IsGameStarted());
}

} // namespace

namespace {

// The host's wait for every machine's report that it started counts a player who left as done.
TEST(MultiplayerSessionStartTest, TheStartedWaitCountsAPlayerWhoLeftAsDone)
{
    SessionMesh mesh;
    ASSERT_TRUE(mesh.Start({"Hana", "Bert", "Cleo"}));
    SessionPeer& hana = mesh[0];
    SessionPeer& bert = mesh[1];
    for (size_t i = 0; i < mesh.Size(); ++i)
        mesh[i].host.gameRunning = true;
    GameMessage started;
    started.id = kMessageStarted;
    started.flags = kMessageFlagGuaranteed;
    bert.session->Send(started);
    // Waits until Bert's report shows in Hana's records. The flag is copied into a local before
    // the unlock, so no record is read outside the lock, and each poll unlocks again.
    ASSERT_TRUE(mesh.TickUntil([&] {
        int32_t count = 0;
        bool bertStarted = false;
        for (const NetPlayer* player = hana.Transport().LockPlayers(count); player; player = player->next)
            if (std::strcmp(player->name, "Bert") == 0)
                bertStarted = (player->flags & kNetPlayerStarted) != 0;
        hana.Transport().UnlockPlayers();
        return bertStarted;
    }));
    // Hana's own record says started once she sent hers; Cleo has said nothing.
    hana.session->Send(started);
    // Gives Hana's own report time to take effect, so that Cleo is the only one left to wait for.
    mesh.TickFor(200);
    EXPECT_FALSE(hana.session->AllPlayersReady()) << "Cleo has not reported";

    mesh.Drop(mesh[2], false);
    EXPECT_TRUE(mesh.TickUntil([&] { return hana.session->AllPlayersReady(); }, 8000, {&hana, &bert}))
        << "a player who left is waited for no longer";
}

} // namespace
