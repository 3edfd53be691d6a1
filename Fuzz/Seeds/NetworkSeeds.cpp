// Seeds of the network readers: the layer's records, game messages behind their header and LAN
// announcements, from the writers the layer, the transport and the discovery use.
#include "Seeds/Seeds.h"

#include "Network/LanDiscovery.h"
#include "Network/NetTransport.h"
#include "Platform/Net/Net.h"

#include <cstring>

namespace {

const char* const kRecordNames[] = {"nonce",   "hello",   "accept",    "expect",    "link",
                                    "taken",   "joined",  "welcome",   "data",      "unordered",
                                    "report",  "leaver",  "forward",   "still",     "kick"};

std::string Message(int32_t id, uint32_t flags, int32_t sequence, const std::string& payload)
{
    const SGameMessageHeader header = NetTransport::MakeHeader(id, kGameChannel, flags, sequence);
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + payload;
}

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
    const int32_t count = NetSampleRecords(buffer, int32_t(sizeof buffer), lengths, 32);
    SeedSet seeds;
    int32_t offset = 0;
    std::string accept;
    for (int32_t i = 0; i < count && i < int32_t(std::size(kRecordNames)); ++i) {
        const std::string record(reinterpret_cast<const char*>(buffer + offset), size_t(lengths[i]));
        seeds.push_back({kRecordNames[i], record});
        if (i == 2)
            accept = record;
        offset += lengths[i];
    }
    std::string fiveMembers = accept;
    fiveMembers[25] = 5;
    seeds.push_back({"damaged-accept-count", fiveMembers});
    seeds.push_back({"damaged-accept-truncated", Truncated(accept, accept.size() - 1)});
    return seeds;
}

SeedSet GameMessageHeaderSeeds()
{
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
    return {
        {"game", Announcement("Green Hills", 0, "127.0.0.1", 9000)},
        {"password-game", Announcement("Grey Ridges", 1, "127.0.0.2", 9001)},
        {"damaged-port-zero", Announcement("Zero", 0, "127.0.0.1", 0)},
        {"damaged-port-large", Announcement("Large", 0, "127.0.0.1", 123456)},
        {"damaged-fields", "only;two"},
    };
}
