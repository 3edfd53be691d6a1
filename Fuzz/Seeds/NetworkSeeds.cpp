// Seeds of the network readers: the layer's records, game messages behind their header and LAN
// announcements, from the writers the layer, the transport and the discovery use.
#include "Seeds/Seeds.h"

#include "Network/GameMessage.h"
#include "Network/LanDiscovery.h"
#include "Network/NetTransport.h"
#include "Network/WireForm.h"
#include "Platform/Net/Net.h"

#include <cstring>

namespace {

// The names follow the order in which NetSampleRecords emits its records. NetLayerRecordSeeds
// picks the accept record by its index 2, so a change of order must be made in both places.
const char* const kRecordNames[] = {"nonce",   "hello",   "accept",    "expect",    "link",
                                    "taken",   "joined",  "welcome",   "data",      "unordered",
                                    "report",  "leaver",  "forward",   "still",     "kick"};

// Puts the raw bytes of the header in front of the payload. Nothing is checked or packed here,
// which lets the seeds pair a header with a payload that SessionWire would not produce.
std::string Message(int32_t id, uint32_t flags, int32_t sequence, const std::string& payload)
{
    const SGameMessageHeader header = NetTransport::MakeHeader(id, kGameChannel, flags, sequence);
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + payload;
}

std::string Int32Bytes(int32_t value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// A game message as the session puts it on the wire: the stamp in front, then packed when asked
// or from 48 bytes.
std::string SessionWire(int32_t id, const std::string& body, int32_t flags, int32_t stamp = 0, int32_t sequence = 0)
{
    // The stamp joins the payload before MakeWireForm runs, so it counts toward the packing size
    // and is packed with the body. A body of 45 bytes stays below 48 alone but reaches 49 with its
    // four stamp bytes.
    std::string payload = body;
    uint8_t bits = 0;
    if (flags & kMessageFlagStamp) {
        payload = Int32Bytes(stamp) + body;
        bits = kHeaderStamped;
    }
    WireForm form = MakeWireForm(payload.data(), int32_t(payload.size()), flags, bits);
    const std::string wire =
        Message(id, form.sendFlags, sequence, std::string(static_cast<const char*>(form.data), size_t(form.length)));
    // Message has copied the data by now, so the form can be released.
    FreeWireForm(form);
    return wire;
}

// The terminating zero is part of the payload. It is added as a string of length one, because
// appending the literal "\0" would add nothing.
std::string ChatLine(const std::string& text)
{
    return text + std::string(1, '\0');
}

// The port is a full 32-bit number, so that values no real port can have, such as 123456, reach
// the formatter.
std::string Announcement(const char* name, int32_t password, const char* address, int32_t port)
{
    char text[512];
    const int32_t length = FormatLanAnnouncement(text, int32_t(sizeof text), name, password, address, port);
    return std::string(text, size_t(length));
}

} // namespace

SeedSet NetLayerRecordSeeds()
{
    uint8_t buffer[4096];
    int32_t lengths[32];
    // The records lie back to back in the buffer, and lengths tells where each one ends. The
    // offset must therefore advance for every record, including those that need no special
    // treatment.
    const int32_t count = NetSampleRecords(buffer, int32_t(sizeof buffer), lengths, 32);
    SeedSet seeds;
    int32_t offset = 0;
    std::string accept;
    // Stops at the shorter of the two lists, so a record without a name is left out.
    for (int32_t i = 0; i < count && i < int32_t(std::size(kRecordNames)); ++i) {
        const std::string record(reinterpret_cast<const char*>(buffer + offset), size_t(lengths[i]));
        seeds.push_back({kRecordNames[i], record});
        if (i == 2)
            accept = record;
        offset += lengths[i];
    }
    // Relies on the sample holding at least three records, because accept is filled only at index
    // 2 and byte 25 must exist.
    std::string fiveMembers = accept;
    fiveMembers[25] = 5;
    seeds.push_back({"damaged-accept-count", fiveMembers});
    seeds.push_back({"damaged-accept-truncated", Truncated(accept, accept.size() - 1)});
    return seeds;
}

SeedSet GameMessageHeaderSeeds()
{
    // Each damaged header starts as a good message and has one thing changed: cut to 11 bytes,
    // byte 10 set to 13, or byte 8 set to 7. The sequence 0x7FFFFFFE below is one less than the
    // largest int32_t.
    std::string shortHeader = Message(20, kNetSendGuaranteed, 0, "");
    shortHeader.resize(11);
    std::string longHeader = Message(20, kNetSendGuaranteed, 0, "track");
    longHeader[10] = 13;
    std::string otherChannel = Message(20, kNetSendGuaranteed, 0, "track");
    otherChannel[8] = 7;
    return {
        {"request", Message(20, kNetSendGuaranteed, 0, std::string(40, 'r'))},
        {"sequenced", Message(20, kNetSendGuaranteed, 0x7FFFFFFE, "held back")},
        {"stamped-packed", Message(21, kNetSendGuaranteed | kNetSendStamped | kNetSendPacked, 0, "\x10\x0e\0\0body")},
        {"uncounted-empty", Message(15, kNetSendUncounted, 0, "")},
        {"damaged-short", shortHeader},
        {"damaged-header-length", longHeader},
        {"damaged-channel", otherChannel},
    };
}

SeedSet LanAnnouncementSeeds()
{
    // Port 0 and port 123456 lie on either side of the valid range of 1 to 65535. The last seed
    // bypasses the formatter and has just two fields.
    return {
        {"game", Announcement("Green Hills", 0, "127.0.0.1", 9000)},
        {"password-game", Announcement("Grey Ridges", 1, "127.0.0.2", 9001)},
        {"damaged-port-zero", Announcement("Zero", 0, "127.0.0.1", 0)},
        {"damaged-port-large", Announcement("Large", 0, "127.0.0.1", 123456)},
        {"damaged-fields", "only;two"},
    };
}

SeedSet SessionMessageSeeds()
{
    const int32_t guaranteed = kMessageFlagGuaranteed;
    // 80 bytes are over the packing threshold, so the payload is in packed form and the changed
    // byte lies within the packed data, not in the text.
    std::string packedGarbage = SessionWire(30, std::string(80, 'p'), guaranteed);
    packedGarbage[kGameHeaderBytes + 8] = char(packedGarbage[kGameHeaderBytes + 8] + 1);
    // The body is 65535 zero bytes. The three bytes set below read FF FF 01, which is 131071 low
    // byte first, about twice the real length.
    std::string tooLong = SessionWire(30, std::string(65535, 0), guaranteed);
    tooLong[kGameHeaderBytes + 8] = char(0xFF);
    tooLong[kGameHeaderBytes + 9] = char(0xFF);
    tooLong[kGameHeaderBytes + 10] = char(0x01);
    // The lengths select the path through SessionWire: 120 bytes are packed by size, 40 only
    // because of the pack flag, and the stamped 75 count as 79. The stamped body of 12 bytes makes
    // 16 and stays plain. The short stamp is built with Message, since SessionWire writes all four
    // stamp bytes.
    return {
        {"plain", SessionWire(30, "a short request", guaranteed)},
        {"packed", SessionWire(30, std::string(120, 't'), guaranteed)},
        {"pack-flag", SessionWire(30, std::string(40, 'f'), guaranteed | kMessageFlagPack)},
        {"stamped", SessionWire(21, "stamped body", guaranteed | kMessageFlagStamp, 1440)},
        {"stamped-packed", SessionWire(21, std::string(75, 's'), guaranteed | kMessageFlagStamp, 2880)},
        {"in-turn", SessionWire(30, "in turn", guaranteed, 0, kFirstRequestSequence)},
        {"waits-for-turn", SessionWire(30, "second", guaranteed, 0, kFirstRequestSequence - 1)},
        {"ask-sequence", SessionWire(kMessageAskSequence, "", guaranteed)},
        {"give-sequence", SessionWire(kMessageGiveSequence, Int32Bytes(kFirstRequestSequence), guaranteed)},
        {"chat", SessionWire(kMessageChat, ChatLine("hello everybody"), guaranteed)},
        {"chat-command", SessionWire(kMessageChat, ChatLine("/me waves"), guaranteed)},
        {"uncounted", SessionWire(23, "", kMessageFlagUncounted | kMessageFlagNotToSelf)},
        {"damaged-ask-with-data", SessionWire(kMessageAskSequence, "data", guaranteed)},
        {"damaged-give-three-bytes", SessionWire(kMessageGiveSequence, "abc", guaranteed)},
        {"damaged-chat-unterminated", SessionWire(kMessageChat, "no end", guaranteed)},
        {"damaged-packed-size", packedGarbage},
        {"damaged-unpacks-too-long", tooLong},
        {"damaged-stamp-short", Message(21, kNetSendGuaranteed | kNetSendStamped, 0, "ab")},
        {"damaged-sequence-not-handed", SessionWire(30, "unasked", guaranteed, 0, 12345)},
    };
}

SeedSet ChatCommandSeeds()
{
    // Most lines go through ChatLine and so carry their terminating zero; the unterminated one is
    // given bare. Kick appears with both a slash and a backslash in front. The separator seed puts
    // a semicolon between two addresses in one argument.
    return {
        {"line", ChatLine("hello")},
        {"kick", ChatLine("/kick Bert")},
        {"kick-host", ChatLine("\\kick hana")},
        {"ban-address", ChatLine("/ban 10.0.0.7")},
        {"ban-name", ChatLine("/ban Bert")},
        {"unban-address", ChatLine("/unban 10.0.0.7")},
        {"unban-name", ChatLine("/unban Bert")},
        {"whois", ChatLine("/whois Hana")},
        {"whois-nobody", ChatLine("/whois Nobody")},
        {"me", ChatLine("/me waves")},
        {"clear", ChatLine("/clear")},
        {"snore", ChatLine("/snore")},
        {"sneeze", ChatLine("/sneeze")},
        {"hurry", ChatLine("/hurry up")},
        {"unknown", ChatLine("/dance")},
        {"damaged-unterminated", "/kick Bert"},
        {"damaged-too-long", ChatLine(std::string(300, 'x'))},
        {"damaged-separator", ChatLine("/ban 1.2.3.4;5.6.7.8")},
    };
}
