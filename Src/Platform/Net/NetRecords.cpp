/*
 * Checks received bytes against the record layouts and builds sample records of the same layouts.
 * NetCheckRecord takes the first byte as the kind, gets the size of the fixed part from
 * NetRecordMinimumSize and then applies that kind's rule for tail, names and ids. NetSampleRecords
 * goes the other way: it fills records with fixed values and packs them end to end through a
 * SampleWriter, so each run gives the same bytes. The check covers shape only: version, game id,
 * proof and token are not compared here.
 */
#include "Platform/Net/NetNode.h"
#include "Platform/Net/NetRecords.h"

#include <cstring>

// The extern declaration in NetRecords.h gives this const array external linkage; without it the
// array would be local to this file.
const uint8_t kNetGameId[kNetGameIdBytes] = {0x56, 0x4c, 0x4d, 0x52, 0x2d, 0x44, 0x45, 0x4d,
                                             0x4f, 0x2d, 0x8e, 0x31, 0xc4, 0x5a, 0x07, 0xb2};

// For kinds with a tail this counts the fixed part alone, so an accept gives 26 however many
// members follow. 0 is free to mean "unknown", since each record has at least its kind byte.
int32_t NetRecordMinimumSize(int32_t kind)
{
    switch (kind) {
    case kNetRecordNonce: return int32_t(sizeof(SNetNonce));
    case kNetRecordHello: return int32_t(sizeof(SNetHello));
    case kNetRecordAccept: return int32_t(sizeof(SNetAccept));
    case kNetRecordExpect: return int32_t(sizeof(SNetExpect));
    case kNetRecordLink: return int32_t(sizeof(SNetLink));
    case kNetRecordLinkTaken:
    case kNetRecordJoined: return int32_t(sizeof(SNetMemberRecord));
    case kNetRecordWelcome: return int32_t(sizeof(SNetWelcome));
    case kNetRecordData: return int32_t(sizeof(SNetData));
    case kNetRecordReport: return int32_t(sizeof(SNetReport));
    case kNetRecordLeaverHave: return int32_t(sizeof(SNetLeaverHave));
    case kNetRecordForward: return int32_t(sizeof(SNetForward));
    case kNetRecordStillLinked:
    case kNetRecordKick: return int32_t(sizeof(SNetAboutMember));
    default: return 0;
    }
}

// The search stops at kNetNameBytes, so a name without a zero is not read past its field.
bool NetNameTerminated(const char* name)
{
    return std::memchr(name, 0, size_t(kNetNameBytes)) != nullptr;
}

// Returns the record's kind when its shape holds, 0 when it does not.
int32_t NetCheckRecord(const uint8_t* data, int32_t length)
{
    if (!data || length < 1)
        return 0;
    const int32_t kind = data[0];
    const int32_t minimum = NetRecordMinimumSize(kind);
    // This must come before the switch: the cases read fields at fixed offsets and copy whole
    // structs, which needs at least the minimum length.
    if (minimum == 0 || length < minimum)
        return 0;
    switch (kind) {
    case kNetRecordHello: {
        SNetHello hello;
        std::memcpy(&hello, data, sizeof hello);
        return length == minimum && NetNameTerminated(hello.name) ? kind : 0;
    }
    case kNetRecordAccept: {
        const int32_t count = data[offsetof(SNetAccept, memberCount)];
        // The length must match the count exactly, which keeps the loop below inside the buffer.
        // Two members need 26 + 2 * 83 = 192 bytes.
        if (count < 1 || count > kNetMaxMembers || length != minimum + count * int32_t(sizeof(SNetMember)))
            return 0;
        // Exactly one listed member is the host: the joiner's link to it is that member's link.
        int32_t hosts = 0;
        for (int32_t i = 0; i < count; ++i) {
            SNetMember member;
            std::memcpy(&member, data + minimum + i * int32_t(sizeof member), sizeof member);
            if (!NetNameTerminated(member.name) || member.id == 0)
                return 0;
            // Any non-zero host byte counts as one host, not only 1.
            hosts += member.host != 0 ? 1 : 0;
        }
        return hosts == 1 ? kind : 0;
    }
    case kNetRecordExpect: {
        SNetExpect expect;
        std::memcpy(&expect, data, sizeof expect);
        return length == minimum && NetNameTerminated(expect.joiner.name) && expect.joiner.id != 0 ? kind : 0;
    }
    case kNetRecordReport: {
        const int32_t count = data[offsetof(SNetReport, count)];
        // Unlike an accept, a report may be empty: count 0 passes with 2 bytes, count 2 needs 2 +
        // 2 * 8 = 18.
        return count <= kNetMaxMembers && length == minimum + count * int32_t(sizeof(SNetReportEntry)) ? kind : 0;
    }
    case kNetRecordData:
    case kNetRecordForward:
        // The difference cannot be negative after the minimum test above, and an empty payload
        // passes.
        return length - minimum <= kNetMaxPayload ? kind : 0;
    default:
        // The other kinds have no tail, so a single extra byte rejects them.
        return length == minimum ? kind : 0;
    }
}

namespace {

// Appends records to the caller's buffer. The first count entries of lengths always add up to
// used, which is how a reader finds where each record starts.
struct SampleWriter {
    uint8_t* buffer;
    int32_t capacity;
    int32_t* lengths;
    int32_t maxRecords;
    int32_t used = 0;
    int32_t count = 0;

    void Add(const void* record, int32_t length, const void* tail = nullptr, int32_t tailLength = 0)
    {
        // A record that does not fit is dropped whole and leaves the counters alone, so a later,
        // smaller one can still go in.
        if (count >= maxRecords || used + length + tailLength > capacity)
            return;
        std::memcpy(buffer + used, record, size_t(length));
        if (tailLength > 0)
            std::memcpy(buffer + used + length, tail, size_t(tailLength));
        used += length + tailLength;
        lengths[count++] = length + tailLength;
    }
};

SNetMember SampleMember(uint32_t id, uint32_t order, const char* name, uint8_t last, bool host)
{
    SNetMember member = {};
    member.id = id;
    member.order = order;
    // The last byte stays zero from the initialiser, so even a cut name is terminated.
    std::strncpy(member.name, name, sizeof member.name - 1);
    const uint8_t address[4] = {127, 0, 0, last};
    std::memcpy(member.address, address, sizeof address);
    member.port = uint16_t(40000 + last);
    member.host = host ? 1 : 0;
    member.build = 100;
    return member;
}

} // namespace

// Returns how many records were written. With room for all, that is 15 records in 674 bytes; the
// caller steps through them by adding up lengths.
int32_t NetSampleRecords(uint8_t* buffer, int32_t capacity, int32_t* lengths, int32_t maxRecords)
{
    SampleWriter out{buffer, capacity, lengths, maxRecords};
    SNetNonce nonce = {kNetRecordNonce, kNetLayerVersion, {}, {}};
    std::memcpy(nonce.gameId, kNetGameId, sizeof nonce.gameId);
    for (int32_t i = 0; i < kNetNonceBytes; ++i)
        nonce.nonce[i] = uint8_t(i * 7 + 3);
    out.Add(&nonce, sizeof nonce);

    SNetHello hello = {kNetRecordHello, kNetLayerVersion, {}, {}, 100, {}};
    std::memcpy(hello.gameId, kNetGameId, sizeof hello.gameId);
    std::strcpy(hello.name, "Joiner");
    // The proof covers the nonce bytes, so the nonce record has to be filled before this.
    NetMakeProof("sample", nonce.nonce, hello.proof);
    out.Add(&hello, sizeof hello);

    const SNetMember host = SampleMember(0x1111, 1, "Host", 1, true);
    const SNetMember member = SampleMember(0x2222, 2, "Member", 2, false);
    const SNetMember joiner = SampleMember(0x3333, 3, "Joiner", 3, false);
    SNetAccept accept = {kNetRecordAccept, joiner.id, joiner.order, {}, 2};
    for (int32_t i = 0; i < kNetTokenBytes; ++i)
        accept.token[i] = uint8_t(0xA0 + i);
    SNetMember listed[2] = {host, member};
    // The 2 in the accept must equal the number of listed members, and just one of them is the
    // host, or NetCheckRecord would refuse the sample.
    out.Add(&accept, sizeof accept, listed, sizeof listed);

    SNetExpect expect = {kNetRecordExpect, joiner, {}};
    // Accept, expect and link carry the same token and joiner id, so the samples agree as one
    // join.
    std::memcpy(expect.token, accept.token, sizeof expect.token);
    out.Add(&expect, sizeof expect);

    SNetLink link = {kNetRecordLink, kNetLayerVersion, {}, joiner.id, {}};
    std::memcpy(link.gameId, kNetGameId, sizeof link.gameId);
    std::memcpy(link.token, accept.token, sizeof link.token);
    out.Add(&link, sizeof link);

    const SNetMemberRecord taken = {kNetRecordLinkTaken, member.id};
    out.Add(&taken, sizeof taken);
    const SNetMemberRecord joined = {kNetRecordJoined, joiner.id};
    out.Add(&joined, sizeof joined);
    // The numbers agree too: the next broadcast is 17, the data record below carries 17, and the
    // report says 16 is held from the host.
    const SNetWelcome welcome = {kNetRecordWelcome, 17};
    out.Add(&welcome, sizeof welcome);

    const char payload[] = "a game message behind its twelve-byte header";
    const SNetData data = {kNetRecordData, 1, 17};
    out.Add(&data, sizeof data, payload, int32_t(sizeof payload));
    const SNetData unordered = {kNetRecordData, 0, 0};
    // The unnumbered form, with number 0 and only the first 12 payload bytes: 18 bytes in all.
    out.Add(&unordered, sizeof unordered, payload, 12);

    const SNetReport report = {kNetRecordReport, 2};
    const SNetReportEntry entries[2] = {{host.id, 16}, {member.id, 4}};
    out.Add(&report, sizeof report, entries, sizeof entries);
    const SNetLeaverHave have = {kNetRecordLeaverHave, host.id, 16, 1};
    out.Add(&have, sizeof have);
    const SNetForward forward = {kNetRecordForward, host.id, 17};
    out.Add(&forward, sizeof forward, payload, int32_t(sizeof payload));
    const SNetAboutMember still = {kNetRecordStillLinked, host.id};
    out.Add(&still, sizeof still);
    const SNetAboutMember kick = {kNetRecordKick, member.id};
    out.Add(&kick, sizeof kick);
    return out.count;
}
