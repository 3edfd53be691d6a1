// Data between members: the numbered guaranteed broadcasts, the reports that let them go, and the
// departure of a member, after which the survivors have all seen the same prefix of its stream.
#include "Platform/Net/NetNode.h"

#include <algorithm>
#include <cstring>

namespace {

// A sender's broadcasts kept for forwarding; beyond this the oldest go (a member that never reports).
constexpr size_t kMostKept = 65536;

} // namespace

// Takes over the command's buffer and gives it back on each path, so whatever outlives this call
// needs a hold of its own. A message to a member that is unknown, leaving or not yet joined is
// dropped without notice.
void NetNode::Send(NetCommand& command)
{
    NetBuffer* buffer = command.buffer;
    command.buffer = nullptr;
    NetMember* local = LocalMember();
    if (!inSession || !local) {
        NetReturnBuffer(buffer);
        return;
    }
    constexpr int32_t offset = int32_t(sizeof(SNetData));
    if (command.member == 0) {
        if (command.guaranteed) {
            // Only guaranteed broadcasts use up a number, so direct or unguaranteed messages leave
            // no gaps in the stream: two broadcasts with a direct message between them are still 1
            // and 2. The header must be written before the buffer is shared below.
            const SNetData header = {kNetRecordData, 1, nextNumber++};
            std::memcpy(buffer->bytes, &header, sizeof header);
        }
        for (NetMember* member : members)
            if (!member->local && member->joined && !member->leaving && member->link)
                SendBuffer(member->link, buffer, command.guaranteed);
        if (!command.noLoopback)
            PostReceive(local->id, buffer, offset, command.guaranteed);
    } else if (command.member == local->id) {
        // A message addressed to oneself is delivered whatever noLoopback says.
        PostReceive(local->id, buffer, offset, command.guaranteed);
    } else if (NetMember* member = FindMember(command.member);
               member && member->joined && !member->leaving && member->link) {
        SendBuffer(member->link, buffer, command.guaranteed);
    }
    NetReturnBuffer(buffer);
}

// The sender is taken from the link, not from the record. Once a member is leaving, its direct
// records are ignored, and its stream grows here only through OnForward.
void NetNode::OnData(NetLink* link, NetBuffer* record, int32_t guaranteed)
{
    NetMember* sender = FindMember(link->member);
    if (!sender || !sender->joined || sender->leaving)
        return;
    SNetData header;
    std::memcpy(&header, record->bytes, sizeof header);
    // Only numbered records on the guaranteed path enter the stream; the rest are delivered at
    // once and not kept for forwarding.
    if (header.numbered && guaranteed)
        TakeStreamRecord(sender, header.number, record, int32_t(sizeof header));
    else
        PostReceive(sender->id, record, int32_t(sizeof header), guaranteed);
}

// The next record of a sender's stream is delivered and kept; one already held is not.
bool NetNode::TakeStreamRecord(NetMember* sender, uint32_t number, NetBuffer* record, int32_t offset)
{
    if (!sender->haveKnown) {
        // With no welcome yet, the first record sets the starting point: number 8 makes the count
        // 7, and 8 is then taken as the next.
        sender->have = number - 1;
        sender->haveKnown = true;
    }
    // The count is the highest number taken, so a stream must arrive in ascending order. After 8,
    // another 8 or a 7 is refused, which lets the same record come from several survivors and be
    // delivered once.
    if (number <= sender->have)
        return false;
    sender->have = number;
    // The kept list needs its own reference; FreeReported or the size limit gives it back.
    NetHoldBuffer(record);
    sender->kept.push_back({number, record, offset});
    if (sender->kept.size() > kMostKept) {
        NetReturnBuffer(sender->kept.front().record);
        sender->kept.pop_front();
    }
    PostReceive(sender->id, record, offset, 1);
    return true;
}

void NetNode::OnWelcome(NetLink* link, const uint8_t* data)
{
    NetMember* sender = FindMember(link->member);
    if (!sender)
        return;
    SNetWelcome welcome;
    std::memcpy(&welcome, data, sizeof welcome);
    sender->have = welcome.nextNumber - 1;
    sender->haveKnown = true;
}

void NetNode::OnReport(NetLink* link, const uint8_t* data, int32_t length)
{
    NetMember* from = FindMember(link->member);
    if (!from)
        return;
    // The count comes from the record's length, not its head. A trailing part of an entry is
    // dropped by the division, and a record with no full entry gives no rounds.
    const int32_t count = (length - int32_t(sizeof(SNetReport))) / int32_t(sizeof(SNetReportEntry));
    for (int32_t i = 0; i < count; ++i) {
        SNetReportEntry entry;
        std::memcpy(&entry, data + sizeof(SNetReport) + size_t(i) * sizeof entry, sizeof entry);
        // Counts for unknown senders are skipped, so the map doesn't gather entries for members
        // already gone.
        if (FindMember(entry.sender))
            from->reported[entry.sender] = entry.have;
    }
}

// Tells each joined member how far this node has the other members' streams, which lets the
// receiver's FreeReported drop records. With B, C and D as the other members, B's report covers C
// and D but not B itself.
void NetNode::SendReports()
{
    for (NetMember* to : members) {
        if (to->local || !to->joined || to->leaving || !to->link)
            continue;
        uint8_t bytes[sizeof(SNetReport) + kNetMaxMembers * sizeof(SNetReportEntry)];
        SNetReport head = {kNetRecordReport, 0};
        for (const NetMember* sender : members) {
            // A stream whose start is unknown is left out, and the receiver then counts it as 0.
            // The limit on count keeps the entries within the fixed buffer.
            if (sender->local || sender == to || !sender->joined || sender->leaving || !sender->haveKnown ||
                head.count >= kNetMaxMembers)
                continue;
            const SNetReportEntry entry = {sender->id, sender->have};
            std::memcpy(bytes + sizeof head + head.count * sizeof entry, &entry, sizeof entry);
            ++head.count;
        }
        std::memcpy(bytes, &head, sizeof head);
        SendRecord(to->link, bytes, int32_t(sizeof head + head.count * sizeof(SNetReportEntry)));
    }
}

// A sender's broadcast goes once every other member has reported it.
void NetNode::FreeReported()
{
    for (NetMember* sender : members) {
        // A leaver's records are spared, because ForwardMissing still sends from them.
        if (sender->local || sender->leaving || sender->kept.empty())
            continue;
        // The limit is the lowest count among this node and the others: with 10 here and reports
        // of 8 and 6, records up to 6 go. A member that hasn't reported counts as 0 and holds
        // everything back. With no other member there is nobody to forward to, and the whole list
        // goes.
        uint32_t limit = sender->have;
        for (const NetMember* other : members) {
            if (other->local || other == sender || !other->joined || other->leaving)
                continue;
            const auto found = other->reported.find(sender->id);
            limit = std::min(limit, found == other->reported.end() ? 0u : found->second);
        }
        while (!sender->kept.empty() && sender->kept.front().number <= limit) {
            NetReturnBuffer(sender->kept.front().record);
            sender->kept.pop_front();
        }
    }
}

NetDeparture* NetNode::FindDeparture(uint32_t leaver)
{
    for (NetDeparture& departure : departures)
        if (departure.leaver == leaver)
            return &departure;
    return nullptr;
}

// Starts settling how much of the leaver's stream the survivors hold. The member stays listed as
// leaving, with its kept records, until CompleteDeparture; a second call for it does nothing.
void NetNode::StartDeparture(uint32_t id, int32_t reason)
{
    NetMember* leaver = FindMember(id);
    if (!leaver || leaver->local || leaver->leaving)
        return;
    if (!leaver->announced) {
        RemoveMember(id); // a joiner that never got in
        return;
    }
    if (leaver->link)
        CloseLink(leaver->link, kNetCloseLost, true);
    leaver->leaving = true;
    NetDeparture departure;
    departure.leaver = id;
    departure.reason = reason;
    departure.startMs = NetNowMs();
    // Only members that are joined, linked and not leaving are waited for, as the others couldn't
    // answer.
    for (NetMember* other : members)
        if (!other->local && other != leaver && other->joined && !other->leaving && other->link)
            departure.others[other->id] = NetDeparture::Other{};
    // Members that lost the leaver first have told their counts already.
    for (const NetClaim& claim : claims) {
        const auto found = departure.others.find(claim.claimant);
        if (claim.leaver != id || found == departure.others.end())
            continue;
        found->second.answered = true;
        found->second.known = claim.known;
        // What the claimant already holds needn't be sent, so forwarding begins after it.
        found->second.have = found->second.sentUpTo = claim.known ? claim.have : 0;
    }
    // Must follow the loop above, since it also deletes the claims about this leaver. It takes the
    // leaver out of other departures too, which would otherwise wait for its answer until overdue.
    ForgetMemberInDepartures(id);
    departures.push_back(departure);
    NetDeparture& kept = departures.back();
    for (auto& [otherId, other] : kept.others)
        SendLeaverHave(kept, FindMember(otherId));
    // Reaches only the survivors whose claims were just taken over; the rest are served when their
    // counts arrive.
    ForwardMissing(kept);
}

void NetNode::SendLeaverHave(NetDeparture& departure, NetMember* to)
{
    const NetMember* leaver = FindMember(departure.leaver);
    if (!to || !to->link || !leaver)
        return;
    // The flag separates a count of 0 from a stream whose start was never learned.
    const SNetLeaverHave have = {kNetRecordLeaverHave, departure.leaver, leaver->have,
                                 uint8_t(leaver->haveKnown ? 1 : 0)};
    SendRecord(to->link, &have, sizeof have);
}

// A survivor's count of a leaver's stream. If this node is settling the same departure, the count
// is an answer to it; if it still has its link to the leaver, the count becomes a claim.
void NetNode::OnLeaverHave(NetLink* link, const uint8_t* data)
{
    SNetLeaverHave have;
    std::memcpy(&have, data, sizeof have);
    const uint32_t claimant = link->member;
    if (NetDeparture* departure = FindDeparture(have.leaver)) {
        const auto found = departure->others.find(claimant);
        if (found == departure->others.end())
            return;
        NetDeparture::Other& other = found->second;
        // An unknown count is still an answer: sentUpTo stays as it was, at 0 if nothing was sent,
        // so ForwardMissing sends all it has kept.
        other.answered = true;
        if (have.known) {
            const uint32_t count = have.have; // a copy: the record is packed
            other.known = true;
            // Counts only rise, so a late, lower one changes nothing. sentUpTo may run ahead of
            // have while forwarded records are unconfirmed.
            other.have = std::max(other.have, count);
            other.sentUpTo = std::max(other.sentUpTo, count);
        }
        ForwardMissing(*departure);
        return;
    }
    // The claimant lost a link this node still holds: it hears so after a grace in which this
    // node's own link would have been found lost as well, were the leaver gone.
    NetMember* leaver = FindMember(have.leaver);
    if (!leaver || leaver->leaving || !leaver->link || leaver->local)
        return;
    for (NetClaim& claim : claims) {
        if (claim.claimant == claimant && claim.leaver == have.leaver) {
            // The due time stays that of the first claim, so repeating it doesn't put off the
            // answer.
            claim.have = have.have;
            claim.known = have.known != 0;
            return;
        }
    }
    // With the default timeout of 10000 ms the claim is due after 10500 ms. If this node loses the
    // leaver before then, StartDeparture uses the claim as the claimant's answer.
    claims.push_back({claimant, have.leaver, NetNowMs() + uint64_t(peerTimeoutMs) + 500, have.have, have.known != 0});
}

// Sends each survivor what it lacks of the leaver's stream, from what this node kept.
void NetNode::ForwardMissing(NetDeparture& departure)
{
    const NetMember* leaver = FindMember(departure.leaver);
    if (!leaver)
        return;
    for (auto& [otherId, other] : departure.others) {
        NetMember* to = FindMember(otherId);
        if (!other.answered || !to || !to->link || to->leaving)
            continue;
        for (const NetMember::Kept& kept : leaver->kept) {
            // With 5 to 9 kept and sentUpTo at 7, records 8 and 9 go out and sentUpTo becomes 9,
            // so a later call doesn't send them again.
            if (kept.number <= other.sentUpTo)
                continue;
            const int32_t payload = kept.record->length - kept.offset;
            // A new buffer is needed because the kept record begins with its own header; only its
            // payload goes behind the forward header.
            NetBuffer* forward = NetMakeBuffer(int32_t(sizeof(SNetForward)) + payload);
            // sentUpTo still names the last record sent, so the next call resumes there without a
            // gap.
            if (!forward)
                break;
            const SNetForward head = {kNetRecordForward, departure.leaver, kept.number};
            std::memcpy(forward->bytes, &head, sizeof head);
            std::memcpy(forward->bytes + sizeof head, kept.record->bytes + kept.offset, size_t(payload));
            SendBuffer(to->link, forward, 1);
            NetReturnBuffer(forward);
            other.sentUpTo = kept.number;
        }
    }
}

void NetNode::OnForward(NetLink*, NetBuffer* record)
{
    SNetForward head;
    std::memcpy(&head, record->bytes, sizeof head);
    NetDeparture* departure = FindDeparture(head.leaver);
    NetMember* leaver = FindMember(head.leaver);
    if (!departure || !leaver)
        return; // late: the departure is over
    // A record new to this node is delivered, kept and passed on to survivors that lack it; a
    // repeat is refused and goes no further. The flag makes CheckDepartures send the new count
    // once per pass, not once per record.
    if (TakeStreamRecord(leaver, head.number, record, int32_t(sizeof head))) {
        departure->dirty = true;
        ForwardMissing(*departure);
    }
}

void NetNode::OnStillLinked(NetLink*, const uint8_t* data)
{
    SNetAboutMember still;
    std::memcpy(&still, data, sizeof still);
    const NetMember* leaver = FindMember(still.member);
    const NetMember* local = LocalMember();
    if (!FindDeparture(still.member) || !leaver || !local)
        return;
    // Another member still holds the link this one lost: the later-joined end leaves.
    if (leaver->order < local->order)
        EndSession(kNetLeftLinkLost, kNetCloseLost);
}

// Drops the member both as a survivor to wait for and as either party of a claim.
void NetNode::ForgetMemberInDepartures(uint32_t id)
{
    for (NetDeparture& departure : departures)
        departure.others.erase(id);
    claims.erase(std::remove_if(claims.begin(), claims.end(),
                                [id](const NetClaim& c) { return c.claimant == id || c.leaver == id; }),
                 claims.end());
}

// Answers claims whose grace has run out, then completes the departures that are settled or have
// waited too long.
void NetNode::CheckDepartures(uint64_t now)
{
    for (size_t i = 0; i < claims.size();) {
        const NetClaim claim = claims[i];
        if (claim.dueMs > now) {
            ++i;
            continue;
        }
        claims.erase(claims.begin() + ptrdiff_t(i));
        const NetMember* leaver = FindMember(claim.leaver);
        NetMember* claimant = FindMember(claim.claimant);
        // The claimant is told only if both it and the supposed leaver are still linked here;
        // otherwise the claim just lapses.
        if (leaver && !leaver->leaving && leaver->link && claimant && claimant->link && !claimant->leaving) {
            const SNetAboutMember still = {kNetRecordStillLinked, claim.leaver};
            SendRecord(claimant->link, &still, sizeof still);
        }
    }
    for (size_t i = 0; i < departures.size();) {
        NetDeparture& departure = departures[i];
        const NetMember* leaver = FindMember(departure.leaver);
        // The grown count goes out before completion is tested. Otherwise this node could finish
        // without telling it, and the others would wait for it until overdue.
        if (departure.dirty) {
            departure.dirty = false;
            for (auto& [otherId, other] : departure.others)
                SendLeaverHave(departure, FindMember(otherId));
        }
        // Without other survivors the loop changes nothing and the departure completes at once.
        // For a missing leaver, agreed starts false and the short circuit keeps the null pointer
        // from being read.
        bool agreed = leaver != nullptr;
        for (const auto& [otherId, other] : departure.others)
            agreed = agreed && other.answered && other.known && other.have == leaver->have;
        // With the default timeout this is 21000 ms, after which the departure ends even without
        // agreement.
        const bool overdue = now - departure.startMs > uint64_t(peerTimeoutMs) * 2 + 1000;
        if (agreed || overdue || !leaver) {
            CompleteDeparture(i);
            if (!inSession)
                return;
            // The finished entry was erased, so the next one now stands at this index.
            continue;
        }
        ++i;
    }
}

// Every survivor holds the same prefix: the departure is told, and a host's place passes to the
// earliest-joined survivor.
void NetNode::CompleteDeparture(size_t index)
{
    // A copy, since the entry is erased before its leaver and reason are used.
    const NetDeparture departure = departures[index];
    departures.erase(departures.begin() + ptrdiff_t(index));
    const NetMember* leaver = FindMember(departure.leaver);
    // Read before RemoveMember, after which the leaver pointer must not be used.
    const bool wasHost = leaver && leaver->host;
    RemoveMember(departure.leaver);
    for (NetMember* member : members)
        member->reported.erase(departure.leaver);
    PostMemberOut(departure.leaver, departure.reason);
    if (!wasHost)
        return;
    NetMember* next = nullptr;
    // Survivors compare the same join orders, the local member's included, so they reach the same
    // choice without a vote: after the host with order 1 leaves, 3 is chosen over 4. The
    // comparison doesn't rely on list position.
    for (NetMember* member : members)
        if (member->joined && !member->leaving && (!next || member->order < next->order))
            next = member;
    if (!next)
        return;
    next->host = true;
    PostHostMoved(next->id);
}
