// Game messages on the wire between sessions and bare transports on loopback: packing, the stamp,
// delivery flags, and the refusal of damaged messages, after which the game goes on.
#include "Support/BlockBytes.h"
#include "Support/SessionMesh.h"


#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A real session faces a bare transport here, so the tests can read headers and payload bytes as
// they travel and can send flags, sequences and damaged payloads of their own choosing. In the
// fixture the session hosts and Rex is the client; the last test turns this round. What the
// session accepts shows in its log, which holds probes only, or in the lobby chat. A refusal is
// shown by sending a sound probe afterwards and finding that it still arrives.
constexpr int32_t kProbe = 120; // beyond the game's ids, which have rules of their own



// Makes bytes without a pattern that packing could use, the same ones in each run. The state wraps
// at 32 bits and only its top byte is taken, because the low bits of such a generator repeat after
// a few steps. The first state is 87628868, which gives the byte 5.
std::string Noise(size_t length)
{
    std::string bytes(length, 0);
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    return bytes;
}

// Copies the four bytes in the machine's own order, so the comparisons below expect the wire to
// use that order too.
std::string Int32Bytes(int32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

void Listen(SessionPeer& peer)
{
    peer.host.registerHandlers = [&peer](MultiplayerSession& session) { peer.log.Listen(session, kProbe); };
}

// A session hosting on .1 with a bare transport joined from .2.
class SessionHostWireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hana = &mesh.Host(1, "Hana", Listen);
        rex = &mesh.AddRaw(2, "Rex");
        ASSERT_TRUE(mesh.JoinRaw(*rex));
    }
    // The count is a total since the fixture was set up, not a number of new messages. Gives the
    // latest message with the id, or null when the time runs out first.
    const RawPeer::Message* Await(int32_t id, int32_t count)
    {
        mesh.TickUntil([&] { return rex->Count(id) >= count; });
        return rex->Count(id) >= count ? rex->Last(id) : nullptr;
    }
    // Sends from Rex and a sound probe after it: true once the probe came and nothing before it.
    bool RefusedThenGoesOn(int32_t id, const std::string& payload, uint32_t sendFlags, int32_t sequence = 0)
    {
        // If a damaged kProbe message were taken, the count would rise by two and the check below
        // would fail. Messages with other ids are not logged, so for them this shows only that the
        // session goes on, and the caller must check their effect itself.
        const int32_t before = hana->log.Count(kProbe);
        rex->Send(id, payload, "Hana", sendFlags, sequence);
        rex->Send(kProbe, "after", "Hana");
        if (!mesh.TickUntil([&] { return hana->log.Count(kProbe) > before; }))
            return false;
        return hana->log.Count(kProbe) == before + 1 && hana->log.entries.back().payload == "after";
    }

    SessionMesh mesh;
    SessionPeer* hana = nullptr;
    RawPeer* rex = nullptr;
};

TEST_F(SessionHostWireTest, PayloadsFromFortyEightBytesOrWithThePackFlagGoPackedWhenPackingPaysOff)
{
    struct Case {
        const char* name;
        std::string payload;
        int32_t flags;
        bool packed;
    };
    // The first two cases hold the limit of 48 bytes from both sides. The flag lowers it for 40
    // bytes, but 8 bytes and the noise stay plain because packing them gains nothing. The last
    // case shows that packing does not depend on guaranteed delivery.
    const Case cases[] = {
        {"47 bytes", std::string(47, 'a'), kMessageFlagGuaranteed, false},
        {"48 bytes", std::string(48, 'a'), kMessageFlagGuaranteed, true},
        {"40 bytes with the pack flag", std::string(40, 'b'), kMessageFlagGuaranteed | kMessageFlagPack, true},
        {"8 bytes with the pack flag", std::string(8, 'c'), kMessageFlagGuaranteed | kMessageFlagPack, false},
        {"64 bytes that do not pack", Noise(64), kMessageFlagGuaranteed, false},
        {"unguaranteed 200 bytes", std::string(200, 'd'), 0, true},
    };
    // Rex's messages are never cleared, so the third case waits for a total of three.
    int32_t sent = 0;
    for (const Case& c : cases) {
        GameMessage message;
        message.target = "Rex";
        message.id = kProbe;
        message.length = int32_t(c.payload.size());
        message.data = c.payload.data();
        message.flags = c.flags;
        EXPECT_EQ(hana->session->Send(message), 1) << c.name;
        const RawPeer::Message* got = Await(kProbe, ++sent);
        ASSERT_NE(got, nullptr) << c.name;
        // The header bit is the receiver's only sign of whether to unpack, so it must agree with
        // the form of the payload.
        EXPECT_EQ((got->header.flags & kHeaderPacked) != 0, c.packed) << c.name;
        EXPECT_EQ(c.packed ? UnpackedBytes(got->payload) : got->payload, c.payload) << c.name;
        // Sequence 0 marks a message that takes no turn among the requests.
        EXPECT_EQ(got->header.sequence, 0u) << c.name;
    }
}

TEST_F(SessionHostWireTest, AStampedPackedMessageArrivesWithBothHeaderBitsAndItsStampInFront)
{
    const std::string body(60, 'z');
    hana->session->SetSendStamp(12345);
    GameMessage message;
    message.target = "Rex";
    message.id = kProbe;
    message.length = int32_t(body.size());
    message.data = body.data();
    message.flags = kMessageFlagGuaranteed | kMessageFlagStamp | kMessageFlagPack;
    hana->session->Send(message);
    const RawPeer::Message* got = Await(kProbe, 1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->header.flags & (kHeaderPacked | kHeaderStamped), kHeaderPacked | kHeaderStamped);
    // The stamp is put in front before packing, so the block unpacks to 64 bytes: 4 of stamp and
    // 60 of text.
    EXPECT_EQ(UnpackedBytes(got->payload), Int32Bytes(12345) + body);
}

TEST_F(SessionHostWireTest, AReceivedStampedPackedMessageReachesItsHandlerPlainWithItsTick)
{
    const std::string body(70, 'q');
    hana->host.gameRunning = true;
    // Built as a session builds it: stamp first, then packed as a whole. The receiver has to
    // unpack before it can read the stamp.
    rex->Send(kProbe, PackedBytes(Int32Bytes(4321) + body), "Hana", kNetSendGuaranteed | kNetSendStamped | kNetSendPacked);
    rex->Send(kProbe, "after", "Hana");
    ASSERT_TRUE(mesh.TickUntil([&] { return hana->log.Count(kProbe) == 1; }));
    EXPECT_EQ(hana->log.entries[0].payload, "after") << "the stamped copy waits for its tick";
    // The clock reaches the stamped minute exactly, which is enough for the message to be due.
    hana->host.gameMinutes = 4321;
    hana->session->ExecuteDueMessages();
    ASSERT_EQ(hana->log.Count(kProbe), 2);
    const MessageLog::Entry& entry = hana->log.entries[1];
    EXPECT_EQ(entry.payload, body);
    EXPECT_EQ(entry.dispatchTick, 4321);
    EXPECT_EQ(entry.headerFlags & (kHeaderPacked | kHeaderStamped), 0) << "the handler gets the plain copy";
    EXPECT_EQ(entry.sender, "Hana") << "at its tick a command runs as the local player's";
}

TEST_F(SessionHostWireTest, NotToSelfLeavesTheSenderOutAndTheOthersIn)
{
    GameMessage message;
    // No target is set, so the message is for everyone, the sender included unless the flag leaves
    // him out. Rex therefore gets both messages and Hana only the second.
    message.id = kProbe;
    message.length = 3;
    message.data = "abc";
    message.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf;
    hana->session->Send(message);
    message.flags = kMessageFlagGuaranteed;
    // The length stays 3 from the first message, so the new text must also have three bytes.
    message.data = "all";
    hana->session->Send(message);
    ASSERT_TRUE(mesh.TickUntil([&] { return rex->Count(kProbe) == 2 && hana->log.Count(kProbe) == 1; }));
    EXPECT_EQ(hana->log.Payloads(kProbe), std::vector<std::string>{"all"});
}

TEST_F(SessionHostWireTest, DamagedMessagesAreRefusedAndTheGameGoesOn)
{
    struct Case {
        const char* name;
        int32_t id;
        std::string payload;
        uint32_t flags;
        int32_t sequence;
    };
    // Each case breaks one rule: the packed flag promises a block that unpacks within the limit,
    // the stamp flag promises at least four bytes, and a request may carry only a sequence that
    // was given to its sender. Asking for a sequence takes no data, and the host accepts no
    // answers because it is the one that gives them.
    const Case cases[] = {
        {"a block that does not unpack", kProbe, "not a packed block at all", kNetSendGuaranteed | kNetSendPacked, 0},
        {"a block unpacking to 70,000 bytes", kProbe, PackedBytes(std::string(70000, 0)), kNetSendGuaranteed | kNetSendPacked,
         0},
        {"a stamp of two bytes", kProbe, "ab", kNetSendGuaranteed | kNetSendStamped, 0},
        {"a sequence the host never handed out", kProbe, "held", kNetSendGuaranteed, kFirstRequestSequence},
        {"a sequence request with data", kMessageAskSequence, "data", kNetSendGuaranteed, 0},
        {"a sequence answer to the host", kMessageGiveSequence, Int32Bytes(kFirstRequestSequence), kNetSendGuaranteed,
         0},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(RefusedThenGoesOn(c.id, c.payload, c.flags, c.sequence)) << c.name;
    // An answer to the faulty ask would travel back to Rex, so it gets time to arrive before its
    // absence is checked.
    mesh.TickFor(50);
    EXPECT_EQ(rex->Count(kMessageGiveSequence), 0) << "the request with data was not answered";

    // The sequences are untouched: the first one handed out is still the first of all.
    rex->Send(kMessageAskSequence, "", "Hana");
    const RawPeer::Message* answer = Await(kMessageGiveSequence, 1);
    ASSERT_NE(answer, nullptr);
    // Getting the very first sequence shows that neither the faulty ask nor the made-up sequence
    // before it used one up.
    EXPECT_EQ(answer->payload, Int32Bytes(kFirstRequestSequence));
    rex->Send(kProbe, "in turn", "Hana", kNetSendGuaranteed, kFirstRequestSequence);
    // Each of the six cases left one probe in the log, so the request in its turn is the seventh
    // entry.
    ASSERT_TRUE(mesh.TickUntil([&] { return hana->log.Count(kProbe) == int32_t(std::size(cases)) + 1; }));
    EXPECT_EQ(hana->log.entries.back().payload, "in turn");
    EXPECT_EQ(hana->log.entries.back().sequence, uint32_t(kFirstRequestSequence));
}

TEST_F(SessionHostWireTest, ChatLinesWithoutTheirTerminatorOrBeyondTheirBoundAreNotShown)
{
    struct Case {
        const char* name;
        std::string payload;
    };
    // A line counts only if its single terminator is its last byte and some text stands before it.
    // The last case gives its length of 8 explicitly, because the string would otherwise end at
    // the inner zero.
    const Case cases[] = {
        {"no terminator", "hello"},
        {"empty", std::string(1, '\0')},
        {"nothing", ""},
        {"beyond the bound", std::string(300, 'x') + std::string(1, '\0')},
        {"a terminator not at the end", std::string("hi\0there", 8)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(RefusedThenGoesOn(kMessageChat, c.payload, kNetSendGuaranteed)) << c.name;
    // Chat is not logged, so the earlier checks could not tell whether a line was taken. The empty
    // chat list does.
    EXPECT_TRUE(hana->host.lobbyChat.empty());
    // The length of 3 takes the terminator along with the two letters.
    rex->Send(kMessageChat, std::string("hi", 3), nullptr);
    ASSERT_TRUE(mesh.TickUntil([&] { return hana->host.lobbyChat.size() == 1; }));
    EXPECT_EQ(hana->host.lobbyChat[0], "Rex > hi");
}

// A session joined to a bare transport that hosts.
TEST(SessionClientWireTest, OnlyTheHostsFourByteSequenceReleasesAKeptRequest)
{
    SessionMesh mesh;
    RawPeer& rex = mesh.HostRaw(1, "Rex");
    SessionPeer& carl = mesh.Add(2, "Carl");
    ASSERT_TRUE(mesh.Join(carl));
    RawPeer& dora = mesh.AddRaw(3, "Dora");
    ASSERT_TRUE(mesh.JoinRaw(dora));

    // The result is 1 although the request has not left yet: it is kept until the host gives it a
    // sequence.
    ASSERT_EQ(carl.session->SendToHost(kProbe, 4, "wish"), 1);
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.Count(kMessageAskSequence) == 1; }));
    EXPECT_EQ(rex.Last(kMessageAskSequence)->payload, "") << "the request waits; only 14 goes";
    EXPECT_EQ(rex.Count(kProbe), 0);

    dora.Send(kMessageGiveSequence, Int32Bytes(77), "Carl"); // not the host
    rex.Send(kMessageGiveSequence, "abc", "Carl");           // three bytes
    rex.Send(kMessageGiveSequence, Int32Bytes(0), "Carl");   // 0 is no sequence
    rex.Send(kMessageAskSequence, "", "Carl");               // a client hands out nothing
    // Each of the four messages above would show within this time, either as the released request
    // or as an answer from Carl.
    mesh.TickFor(300);
    EXPECT_EQ(rex.Count(kProbe), 0);
    EXPECT_EQ(rex.Count(kMessageGiveSequence), 0);

    // The sequence need not be the first one. A client takes the number its host gives and puts it
    // in the request's header unchanged.
    rex.Send(kMessageGiveSequence, Int32Bytes(kFirstRequestSequence - 5), "Carl");
    ASSERT_TRUE(mesh.TickUntil([&] { return rex.Count(kProbe) == 1; }));
    const RawPeer::Message* request = rex.Last(kProbe);
    EXPECT_EQ(request->payload, "wish");
    EXPECT_EQ(request->header.sequence, uint32_t(kFirstRequestSequence - 5));
    EXPECT_EQ(dora.Count(kProbe), 0) << "the request goes to the host only";
}

} // namespace
