// Transports of one process on 127.0.0.1 to 127.0.0.4: the mesh, its refusals, departures, the
// host's migration and the protection against damaged and flooding senders.
#include "Network/MeshFixture.h"

#include "Engine/Core/Language.h"
#include "Platform/Net/Net.h"

#include <cstring>
#include <mutex>
#include <set>

namespace {

std::string Numbered(const std::string& who, int32_t i)
{
    return who + ":" + std::to_string(i);
}

// The expected counterpart of a Numbered loop: "Bert" and 3 give Bert:0, Bert:1, Bert:2. Comparing
// whole lists catches a lost, doubled or swapped message alike.
std::vector<std::string> Sequence(const std::string& who, int32_t count)
{
    std::vector<std::string> all;
    for (int32_t i = 0; i < count; ++i)
        all.push_back(Numbered(who, i));
    return all;
}

// Lists a peer's events as kind/player, to be printed when a wait for several events fails.
std::string Dump(const MeshPeer& peer)
{
    std::string text = peer.name + ":";
    for (const MeshEvent& event : peer.events)
        text += " " + std::to_string(event.kind) + "/" + event.player;
    return text + " messages " + std::to_string(peer.messages.size()) + "\n";
}

TEST_F(MeshTest, FourTransportsFormAMeshThatKeepsEachSendersOrder)
{
    MeshPeer& a = Host(1, "Anna");
    MeshPeer& b = AddPeer(2, "Bert");
    MeshPeer& c = AddPeer(3, "Cleo");
    MeshPeer& d = AddPeer(4, "Dora");
    ASSERT_TRUE(Join(b, a));
    ASSERT_TRUE(Join(c, a));
    ASSERT_TRUE(Join(d, a));
    for (MeshPeer* peer : peers) {
        EXPECT_EQ(peer->transport->GetPlayerCount(), 4) << peer->name;
        EXPECT_STREQ(peer->transport->GetFirstPlayer()->name, peer->name.c_str()) << "the local record is first";
    }
    EXPECT_TRUE(a.HasEvent(kNetEventHost, "Anna"));
    EXPECT_TRUE(d.HasEvent(kNetEventConnected));
    EXPECT_STREQ(b.transport->FindPlayerByName("DORA")->address, "127.0.0.4") << "found by the folded name";
    // CopyHost fills the caller's own record, so the name can be read without holding on to the
    // transport's.
    NetPlayerInfo host;
    ASSERT_TRUE(d.transport->CopyHost(host));
    EXPECT_STREQ(host.name, "Anna");

    constexpr int32_t kCount = 150;
    // All four take turns, so their messages cross on the way. Each peer also receives its own
    // broadcasts, which makes 150 times 4, or 600 messages per peer.
    for (int32_t i = 0; i < kCount; ++i)
        for (MeshPeer* peer : peers)
            Broadcast(*peer, 40, Numbered(peer->name, i));
    ASSERT_TRUE(WaitFor([&] {
        for (MeshPeer* peer : peers)
            if (peer->messages.size() < size_t(kCount) * 4)
                return false;
        return true;
    }));
    // Order is checked for each pair of sender and receiver. How the messages of different senders
    // interleave is left open.
    for (MeshPeer* receiver : peers)
        for (MeshPeer* sender : peers)
            EXPECT_EQ(receiver->From(IdOf(*sender)), Sequence(sender->name, kCount))
                << sender->name << " to " << receiver->name;
}

TEST_F(MeshTest, MessagesToOnePlayerAndNotToSelfReachOnlyTheirReceivers)
{
    ASSERT_TRUE(ThreeMembers());
    MeshPeer& a = Member(0);
    MeshPeer& b = Member(1);
    MeshPeer& c = Member(2);
    const std::string text = "to Cleo";
    EXPECT_EQ(a.transport->SendTo(text.data(), int32_t(text.size()), 7, kGameChannel, "cleo", kNetSendGuaranteed, 0, 0), 1);
    EXPECT_EQ(a.transport->SendTo(text.data(), 1, 7, kGameChannel, "Nobody", kNetSendGuaranteed, 0, 0), 0);
    // A null name addresses everybody, and the no-loopback flag leaves out the sender. Cleo thus
    // ends with two messages, Bert with one and Anna with none.
    a.transport->SendTo("x", 1, 8, kGameChannel, nullptr, kNetSendGuaranteed | kNetSendNoLoopback, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return c.messages.size() == 2 && b.messages.size() == 1; }));
    EXPECT_EQ(c.messages[0].payload, text);
    EXPECT_EQ(b.messages[0].id, 8);
    EXPECT_TRUE(a.messages.empty());
}

TEST_F(MeshTest, RefusedJoinersGetTheirCodesAndNoPasswordByteTravels)
{
    static const char kPassword[] = "Sw0rdfish-of-Velmora";
    // Shared between the intercept, which appends, and the test, which reads at the end, hence the
    // lock.
    struct Capture {
        std::mutex lock;
        std::string bytes;
    } capture;
    MeshPeer& a = Host(1, "Anna", kPassword);
    // Records the bytes the host's node passes to the intercept. Returning 0 lets them continue,
    // so the joins run as usual.
    NetNodeSetIntercept(
        a.transport->Node(),
        [](void* user, const char*, int32_t, const uint8_t* data, int32_t length) {
            auto* seen = static_cast<Capture*>(user);
            std::lock_guard<std::mutex> lock(seen->lock);
            seen->bytes.append(reinterpret_cast<const char*>(data), size_t(length));
            return 0;
        },
        &capture);
    EXPECT_STREQ(a.transport->GetSessionName(), (std::string("Test game") + GetText(3514)).c_str());

    struct Case {
        int32_t address;
        const char* name;
        const char* password;
        int32_t event;
    };
    // The rows build on each other. "bert" is refused only because Bert joined in the row before,
    // and Emil only because Anna, Bert, Cleo and Dora already fill the four places.
    const Case kCases[] = {
        {2, "Bert", "wrong", kNetEventWrongPassword},
        {2, "Bert", "", kNetEventWrongPassword},
        {2, "Bert", kPassword, kNetEventConnected},
        {3, "bert", kPassword, kNetEventNameInUse},
        {3, "Cleo", kPassword, kNetEventConnected},
        {4, "Dora", kPassword, kNetEventConnected},
        {4, "Emil", kPassword, kNetEventSessionFull},
    };
    int32_t members = 1;
    for (const Case& c : kCases) {
        MeshPeer& joiner = AddPeer(c.address, c.name);
        EXPECT_EQ(JoinResult(joiner, a, c.password), c.event) << c.name << " with " << c.password;
        members += c.event == kNetEventConnected ? 1 : 0;
        // Lets the host's count settle before the next row, whose outcome depends on who is in.
        EXPECT_TRUE(WaitFor([&] { return a.transport->GetPlayerCount() == members; }));
    }
    EXPECT_EQ(a.transport->GetPlayerCount(), 4);
    // The intercept is removed before the bytes are read, and before the capture it points to goes
    // out of scope.
    NetNodeSetIntercept(a.transport->Node(), nullptr, nullptr);
    std::lock_guard<std::mutex> lock(capture.lock);
    // Shows that the capture did see the joins; with an empty capture the search below would pass
    // without proving anything.
    EXPECT_NE(capture.bytes.find("Dora"), std::string::npos) << "the joiners' hellos were seen";
    // Looks for every run of four characters, so a password sent in pieces is found too. The
    // sizeof counts the terminator, hence the minus one: 20 characters give starts 0 to 16.
    for (size_t start = 0; start + 4 <= sizeof kPassword - 1; ++start)
        EXPECT_EQ(capture.bytes.find(std::string(kPassword + start, 4)), std::string::npos) << start;
}

TEST_F(MeshTest, AKickAndAKilledLinkGiveTheirLeaveTexts)
{
    ASSERT_TRUE(ThreeMembers());
    MeshPeer& a = Member(0);
    MeshPeer& b = Member(1);
    MeshPeer& c = Member(2);
    b.transport->KickPlayer(IdOf(c)); // not the host: nothing
    a.transport->KickPlayer(IdOf(c));
    char kicked[256];
    FormatText(kicked, int32_t(sizeof kicked), GetText(91), "Cleo");
    // The kicked player is awaited as well, since it must receive the event about itself with the
    // same text.
    ASSERT_TRUE(WaitFor([&] {
        return b.HasEvent(kNetEventPlayerDestroyed, "Cleo") && a.HasEvent(kNetEventPlayerDestroyed, "Cleo") &&
               c.HasEvent(kNetEventPlayerDestroyed, "Cleo");
    }));
    EXPECT_EQ(b.FindEvent(kNetEventPlayerDestroyed, "Cleo")->leaveReason, kicked);
    EXPECT_EQ(a.FindEvent(kNetEventPlayerDestroyed, "Cleo")->leaveReason, kicked);
    EXPECT_EQ(c.FindEvent(kNetEventPlayerDestroyed, "Cleo")->leaveReason, kicked) << "the kicked one's own text";
    EXPECT_EQ(a.transport->GetPlayerCount(), 2);

    b.transport->Shutdown(0); // as a machine that lost its network
    char lost[256];
    FormatText(lost, int32_t(sizeof lost), GetText(89), "Bert");
    // Only Anna is named, as Bert's transport has just been shut down. The text expected next is
    // the one for a lost link, not the one for a player who leaves in the ordinary way.
    ASSERT_TRUE(WaitFor([&] { return a.HasEvent(kNetEventPlayerDestroyed, "Bert"); }, 8000, {&a}));
    EXPECT_EQ(a.FindEvent(kNetEventPlayerDestroyed, "Bert")->leaveReason, lost);
    EXPECT_EQ(a.transport->GetPlayerCount(), 1);
    EXPECT_EQ(a.transport->FindPlayerByName("Bert"), nullptr) << "its record went with its event";
}

TEST_F(MeshTest, ALeaversRecordStaysUntilItsDestroyEventIsGivenBack)
{
    MeshPeer& a = Host(1, "Anna");
    MeshPeer& b = AddPeer(2, "Bert");
    ASSERT_TRUE(Join(b, a));
    b.transport->Shutdown();
    // Points into the list held by taken, so it may be used only until that list is given back.
    NetReceiveRecord* destroyed = nullptr;
    NetReceiveRecord* taken = nullptr;
    // The test takes Anna's records itself and so names only Bert for the wait. Lists without the
    // destroy event are returned at once; the one that has it is held, which keeps Bert's record
    // alive.
    ASSERT_TRUE(WaitFor([&] {
        taken = a.transport->TakeRecords(kGameChannel);
        for (NetReceiveRecord* record = taken; record; record = record->next)
            if (record->kind == kNetEventPlayerDestroyed)
                destroyed = record;
        if (!destroyed)
            a.transport->GiveBackRecords(taken);
        return destroyed != nullptr;
    }, 8000, {&b}));
    EXPECT_STREQ(destroyed->player->name, "Bert");
    EXPECT_NE(a.transport->FindPlayerByName("Bert"), nullptr) << "still valid for the session";
    char left[256];
    FormatText(left, int32_t(sizeof left), GetText(88), "Bert");
    EXPECT_STREQ(destroyed->player->leaveReason, left);
    // Giving back the event is what removes the player, so the name and leave reason had to be
    // read before this.
    a.transport->GiveBackRecords(taken);
    EXPECT_EQ(a.transport->FindPlayerByName("Bert"), nullptr);
}

TEST_F(MeshTest, AFlooderIsClosedAndTheOthersLoseNothing)
{
    ASSERT_TRUE(ThreeMembers());
    MeshPeer& a = Member(0);
    MeshPeer& b = Member(1);
    MeshPeer& c = Member(2);
    // Nobody drains while Cleo floods; Bert's messages come in between.
    for (int32_t i = 0; i < 6000; ++i) {
        Broadcast(c, 41, Numbered("Cleo", i));
        if (i % 60 == 0)
            Broadcast(b, 42, Numbered("Bert", i / 60));
    }
    // Only Cleo is named here, so the queues at Anna and Bert stay full until both have closed
    // her. The record may be missing, hence the null checks.
    ASSERT_TRUE(WaitFor([&] {
        const NetPlayer* atA = a.transport->FindPlayerById(IdOf(c));
        const NetPlayer* atB = b.transport->FindPlayerById(IdOf(c));
        return atA && atA->closed && atB && atB->closed;
    }, 15000, {&c}));
    ASSERT_TRUE(WaitFor([&] {
        return a.HasEvent(kNetEventPlayerDestroyed, "Cleo") && b.HasEvent(kNetEventPlayerDestroyed, "Cleo");
    }, 15000));
    EXPECT_EQ(a.From(IdOf(b)), Sequence("Bert", 100));
    EXPECT_EQ(b.From(IdOf(b)), Sequence("Bert", 100));
    // What arrived before the closing may still be delivered, but no more than the limit of
    // messages waiting for one sender.
    EXPECT_LE(a.From(IdOf(c)).size(), size_t(NetTransport::kMostWaitingPerSender));
    EXPECT_EQ(a.transport->GetPlayerCount(), 2);
    Broadcast(b, 43, "after");
    ASSERT_TRUE(WaitFor([&] { return !a.messages.empty() && a.messages.back().payload == "after"; }));
}

TEST_F(MeshTest, SurvivorsOfAKilledHostAgreeOnTheNewHostAndOnItsLastBroadcasts)
{
    ASSERT_TRUE(ThreeMembers());
    MeshPeer& a = Member(0);
    MeshPeer& b = Member(1);
    MeshPeer& c = Member(2);
    for (int32_t i = 0; i < 10; ++i)
        Broadcast(a, 44, Numbered("Anna", i));
    // Both survivors hold the first ten before Bert is cut off, so his gap begins exactly at
    // number 10.
    ASSERT_TRUE(WaitFor([&] { return b.From(IdOf(a)).size() == 10 && c.From(IdOf(a)).size() == 10; }));
    // Bert hears nothing more from the host; Cleo hears its last broadcasts; then the host dies.
    static const char kBlocked[] = "127.0.0.1"; // outlives the node, whatever the test's end
    // Returning 1 drops what comes from the host's address, and 0 lets the rest through, so Cleo
    // can still reach Bert.
    NetNodeSetIntercept(
        b.transport->Node(),
        [](void* user, const char* from, int32_t, const uint8_t*, int32_t) {
            return std::strcmp(from, static_cast<const char*>(user)) == 0 ? 1 : 0;
        },
        const_cast<char*>(kBlocked));
    // Numbers 10 to 29 reach only Cleo directly. Bert must get these 20 from her to hold all 30.
    for (int32_t i = 10; i < 30; ++i)
        Broadcast(a, 44, Numbered("Anna", i));
    ASSERT_TRUE(WaitFor([&] { return c.From(IdOf(a)).size() == 30; }, 8000, {&c}));
    // The id is read while the host still runs, because its messages are looked up by it after the
    // shutdown.
    const uint32_t host = IdOf(a);
    a.transport->Shutdown(0);
    ASSERT_TRUE(WaitFor([&] {
        return b.HasEvent(kNetEventPlayerDestroyed, "Anna") && c.HasEvent(kNetEventPlayerDestroyed, "Anna") &&
               b.HasEvent(kNetEventHost, "Bert") && c.HasEvent(kNetEventHost, "Bert");
    }, 15000, {&b, &c})) << Dump(b) << Dump(c);
    EXPECT_EQ(b.From(host), Sequence("Anna", 30)) << "forwarded by Cleo";
    EXPECT_EQ(c.From(host), Sequence("Anna", 30));
    EXPECT_EQ(b.transport->IsHost(), 1);
    EXPECT_EQ(c.transport->IsHost(), 0);
    for (MeshPeer* peer : {&b, &c}) {
        // The prefix, then the destroy, then the new host.
        size_t destroyAt = 0, hostAt = 0;
        for (size_t i = 0; i < peer->events.size(); ++i) {
            if (peer->events[i].kind == kNetEventPlayerDestroyed)
                destroyAt = i;
            // The name is checked too, so an earlier event naming Anna as host is not mistaken for
            // the change.
            if (peer->events[i].kind == kNetEventHost && peer->events[i].player == "Bert")
                hostAt = i;
        }
        EXPECT_LT(destroyAt, hostAt) << peer->name;
    }
    // The new host takes the next joiner.
    MeshPeer& d = AddPeer(4, "Dora");
    // Dora joins through Bert, and Cleo must learn of her as well: Bert, Cleo and Dora make three.
    ASSERT_TRUE(Join(d, b));
    EXPECT_EQ(c.transport->GetPlayerCount(), 3);
}

TEST_F(MeshTest, ShuttingDownWhileMessagesArriveIsClean)
{
    MeshPeer& a = Host(1, "Anna");
    MeshPeer& b = AddPeer(2, "Bert");
    ASSERT_TRUE(Join(b, a));
    const std::string big(3000, 'x');
    // 400 messages of 3,000 bytes are 1.2 million bytes, and the wait below ends at the first of
    // them, so the shutdown can fall among arriving data.
    for (int32_t i = 0; i < 400; ++i)
        Broadcast(b, 45, big);
    ASSERT_TRUE(WaitFor([&] { return !a.messages.empty(); }, 8000, {&a}));
    EXPECT_EQ(a.transport->Shutdown(), 1);
    EXPECT_EQ(a.transport->Shutdown(), 0) << "once";
    EXPECT_EQ(a.transport->GetPlayerCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return b.HasEvent(kNetEventPlayerDestroyed, "Anna"); }, 8000, {&b}));
    // Bert is the only member left and must still become host.
    ASSERT_TRUE(WaitFor([&] { return b.HasEvent(kNetEventHost, "Bert"); }, 8000, {&b}));
}

TEST_F(MeshTest, OverlongMessagesAreRefusedAtTheSender)
{
    MeshPeer& a = Host(1, "Anna");
    MeshPeer& b = AddPeer(2, "Bert");
    ASSERT_TRUE(Join(b, a));
    // One payload exactly at the limit and one a byte above it, so the check is tested on both
    // sides.
    const std::string longest(kGameMaxPayload, 'y');
    const std::string tooLong(kGameMaxPayload + 1, 'z');
    EXPECT_EQ(b.transport->SendTo(tooLong.data(), int32_t(tooLong.size()), 9, kGameChannel, "Anna",
                                  kNetSendGuaranteed, 0, 0),
              0);
    EXPECT_EQ(b.transport->SendTo(longest.data(), int32_t(longest.size()), 10, kGameChannel, "Anna",
                                  kNetSendGuaranteed, 0, 0),
              1);
    ASSERT_TRUE(WaitFor([&] { return !a.messages.empty(); }));
    // The overlong message was sent first, so it would stand at the front had it gone out.
    EXPECT_EQ(a.messages[0].id, 10) << "the overlong one never went";
    EXPECT_EQ(a.messages[0].payload.size(), longest.size());
}

} // namespace
