// Hosting, joining and linking: the nonce, the hello with its proof, the accept or refusal, the
// links of a joiner to every member and the host's word that lets a member take such a link.
#include "Platform/Net/NetNode.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace {

// Clearing the whole field and then copying at most kNetNameBytes - 1 characters leaves a
// terminating zero, so a longer name is cut. The zeroed tail also keeps stray bytes out of records
// that copy the field whole.
void CopyName(char* destination, const char* source)
{
    std::memset(destination, 0, kNetNameBytes);
    std::strncpy(destination, source, kNetNameBytes - 1);
}

// The four bytes are copied as they lie because ENet holds the host in network order; the port is
// a plain number in the machine's own order.
ENetAddress AddressOf(const uint8_t* bytes, uint16_t port)
{
    ENetAddress address = {};
    std::memcpy(&address.host, bytes, 4);
    address.port = port;
    return address;
}

} // namespace

// Forms a mesh of one with no traffic: the local member is host and joined at once, which is what
// OnConnect checks before it answers a joiner. The password stays for the session, as OnHello
// needs it for each proof. A call during a session or a join is ignored.
void NetNode::StartHost(NetCommand& command)
{
    if (inSession || joining)
        return;
    password = command.password;
    maxMembers = command.number;
    auto* local = new NetMember;
    local->id = NetRandomId();
    // The first place in the join order. OnHello numbers joiners upwards from the highest order it
    // finds, and CompleteDeparture hands the host's place to the lowest.
    local->order = 1;
    CopyName(local->name, command.text.c_str());
    std::memcpy(local->address, &host->address.host, 4);
    local->port = uint16_t(port);
    local->build = command.build;
    local->host = local->local = local->joined = true;
    members.push_back(local);
    inSession = true;
    nextNumber = 1;
    lastReportMs = NetNowMs();
    localId.store(local->id);
    PostMemberIn(local);
}

// Only opens the connection and stores what later steps need; OnNonce, OnAccept and OnLinkTaken
// carry the join on. Early failures post their result directly, since FailJoin does nothing until
// joining is set and there is no link or member to undo yet.
void NetNode::StartJoin(NetCommand& command)
{
    if (inSession || joining)
        return;
    // The text carries the address, a newline and the member name. The first newline splits them,
    // so the address can't contain one.
    const size_t split = command.text.find('\n');
    const std::string address = command.text.substr(0, split);
    ENetAddress target = {};
    if (enet_address_set_host_ip(&target, address.c_str()) != 0) {
        PostJoinDone(kNetJoinFailed);
        return;
    }
    target.port = uint16_t(command.number);
    ENetPeer* peer = enet_host_connect(host, &target, 2, kNetConnectJoin);
    if (!peer) {
        PostJoinDone(kNetJoinFailed);
        return;
    }
    MakeLink(peer, LinkState::Joining);
    // Its id and order stay 0 until OnAccept copies in the ones the host chose.
    auto* local = new NetMember;
    CopyName(local->name, command.text.substr(split + 1).c_str());
    std::memcpy(local->address, &host->address.host, 4);
    local->port = uint16_t(port);
    local->build = command.build;
    local->local = true;
    members.push_back(local);
    password = command.password;
    joining = true;
    joinStartMs = NetNowMs();
}

// Runs at both ends of a connection. A peer that already carries a link was dialled by this node;
// one without was dialled from elsewhere and is sorted by the number sent with its connect.
void NetNode::OnConnect(ENetEvent& event)
{
    if (auto* link = static_cast<NetLink*>(event.peer->data)) {
        // An own connect went through: a link to a member introduces itself.
        if (link->state == LinkState::Linking) {
            const NetMember* local = LocalMember();
            SNetLink record = {};
            record.kind = kNetRecordLink;
            record.version = kNetLayerVersion;
            std::memcpy(record.gameId, kNetGameId, sizeof record.gameId);
            record.id = local ? local->id : 0;
            // The token came with the host's accept. The member at the other end compares it with
            // the one the host sent it for this joiner.
            std::memcpy(record.token, joinToken, sizeof record.token);
            SendRecord(link, &record, sizeof record);
        }
        // A Joining link sends nothing here: the host speaks first, with its nonce.
        return;
    }
    const NetMember* local = LocalMember();
    if (event.data == kNetConnectJoin && inSession && local && local->host) {
        NetLink* link = MakeLink(event.peer, LinkState::Asked);
        SNetNonce nonce = {};
        nonce.kind = kNetRecordNonce;
        nonce.version = kNetLayerVersion;
        std::memcpy(nonce.gameId, kNetGameId, sizeof nonce.gameId);
        // The link keeps the nonce because OnHello must compute the expected proof from the same
        // bytes.
        NetRandomBytes(link->nonce, kNetNonceBytes);
        std::memcpy(nonce.nonce, link->nonce, sizeof nonce.nonce);
        SendRecord(link, &nonce, sizeof nonce);
    } else if (event.data == kNetConnectLink && inSession) {
        // No member belongs to this link yet. It waits until its link record and the host's expect
        // record are both here, in whichever order they come.
        MakeLink(event.peer, LinkState::Pending);
    } else {
        enet_peer_disconnect_now(event.peer, kNetCloseProtocol);
    }
}

// Answers the host's nonce with the local name, build and a proof computed from password and
// nonce, so the password itself is not sent. The proof is filled in even for an empty password; a
// host without one doesn't look at it.
void NetNode::OnNonce(NetLink* link, const uint8_t* data)
{
    SNetNonce nonce;
    std::memcpy(&nonce, data, sizeof nonce);
    if (nonce.version != kNetLayerVersion || std::memcmp(nonce.gameId, kNetGameId, sizeof nonce.gameId) != 0) {
        // The link is closed before FailJoin, which would otherwise close it with kNetCloseLeaving
        // instead of the version code.
        CloseLink(link, kNetCloseVersion, true);
        FailJoin(kNetRefusedVersion);
        return;
    }
    const NetMember* local = LocalMember();
    SNetHello hello = {};
    hello.kind = kNetRecordHello;
    hello.version = kNetLayerVersion;
    std::memcpy(hello.gameId, kNetGameId, sizeof hello.gameId);
    std::memcpy(hello.name, local->name, sizeof hello.name);
    hello.build = local->build;
    NetMakeProof(password.c_str(), nonce.nonce, hello.proof);
    SendRecord(link, &hello, sizeof hello);
}

// The host's decision on a joiner: version, password, room and name are checked in that order, and
// the first that fails closes the link with its own code. Only then is a member made, the others
// told to expect it and the accept sent.
void NetNode::OnHello(NetLink* link, const uint8_t* data)
{
    SNetHello hello;
    std::memcpy(&hello, data, sizeof hello);
    if (hello.version != kNetLayerVersion || std::memcmp(hello.gameId, kNetGameId, sizeof hello.gameId) != 0) {
        CloseLink(link, kNetCloseVersion, false);
        return;
    }
    if (!password.empty()) {
        uint8_t expected[kNetProofBytes];
        // The nonce is this link's own, so a proof computed for another connection doesn't match.
        NetMakeProof(password.c_str(), link->nonce, expected);
        if (!NetSameBytes32(expected, hello.proof)) {
            CloseLink(link, kNetClosePassword, false);
            return;
        }
    }
    // Accepted joiners that aren't in yet count too, so joins running side by side can't overfill
    // the mesh: with maxMembers 4, a host, two members and one such joiner refuse the next.
    int32_t count = 0;
    uint32_t lastOrder = 0;
    bool nameTaken = false;
    for (const NetMember* member : members) {
        // Taken before the leaving check, so an order still held by a leaver isn't given out
        // again: with 1, 2 and a leaving 4, the joiner gets 5.
        lastOrder = std::max(lastOrder, member->order);
        if (member->leaving)
            continue;
        ++count;
        // Only members without a member-in notice are compared here, ignoring case; the handler is
        // asked about the name below.
        nameTaken = nameTaken || (!member->announced && strcasecmp(member->name, hello.name) == 0);
    }
    if (count >= maxMembers) {
        CloseLink(link, kNetCloseFull, false);
        return;
    }
    NetNotice ask = {};
    ask.kind = kNetNoticeAskJoin;
    ask.name = hello.name;
    // A handler result of 1 refuses the name. The notice points into the local hello record, so
    // the name is valid only during the call.
    if (nameTaken || (handler && handler(user, ask) == 1)) {
        CloseLink(link, kNetCloseName, false);
        return;
    }
    auto* joiner = new NetMember;
    // Draws again until no listed member, leaving ones included, has the id.
    do {
        joiner->id = NetRandomId();
    } while (FindMember(joiner->id));
    joiner->order = lastOrder + 1;
    std::memcpy(joiner->name, hello.name, sizeof joiner->name);
    std::memcpy(joiner->address, &link->peer->address.host, 4);
    joiner->port = link->peer->address.port;
    joiner->build = hello.build;
    joiner->link = link;
    link->member = joiner->id;
    link->state = LinkState::Accepted;
    link->openedMs = NetNowMs();

    SNetExpect expect = {};
    expect.kind = kNetRecordExpect;
    FillMemberRecord(joiner, expect.joiner);
    NetRandomBytes(expect.token, kNetTokenBytes);
    // Room for the head is reserved first and filled after the loop, when memberCount is known.
    // With a host and two joined members the accept carries three records, and two expect records
    // go out.
    std::vector<uint8_t> accept(sizeof(SNetAccept));
    SNetAccept head = {};
    head.kind = kNetRecordAccept;
    head.yourId = joiner->id;
    head.yourOrder = joiner->order;
    std::memcpy(head.token, expect.token, sizeof head.token);
    for (const NetMember* member : members) {
        // Joiners still on their way in are left out, so the new joiner isn't told to link to
        // them.
        if (!member->joined || member->leaving)
            continue;
        SNetMember record;
        FillMemberRecord(member, record);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        accept.insert(accept.end(), bytes, bytes + sizeof record);
        ++head.memberCount;
        if (!member->local)
            SendRecord(member->link, &expect, sizeof expect);
    }
    std::memcpy(accept.data(), &head, sizeof head);
    // Added only after the loop, which therefore never meets the joiner itself.
    members.push_back(joiner);
    SendRecord(link, accept.data(), int32_t(accept.size()));
}

// Takes the assigned id, order and token, then builds the member list. The host's member reuses
// the link that brought the accept; for the others a new connection is opened, whose link record
// OnConnect sends.
void NetNode::OnAccept(NetLink* link, const uint8_t* data)
{
    SNetAccept head;
    std::memcpy(&head, data, sizeof head);
    NetMember* local = LocalMember();
    local->id = head.yourId;
    local->order = head.yourOrder;
    std::memcpy(joinToken, head.token, sizeof joinToken);
    for (int32_t i = 0; i < head.memberCount; ++i) {
        SNetMember record;
        std::memcpy(&record, data + sizeof head + size_t(i) * sizeof record, sizeof record);
        // Skips the joiner's own id and repeats, so an id stays unique in the list.
        if (record.id == local->id || FindMember(record.id))
            continue;
        auto* member = new NetMember;
        member->id = record.id;
        member->order = record.order;
        std::memcpy(member->name, record.name, sizeof member->name);
        std::memcpy(member->address, record.address, sizeof member->address);
        member->port = record.port;
        member->build = record.build;
        member->host = record.host != 0;
        if (member->host) {
            member->link = link;
            link->member = member->id;
            link->state = LinkState::Member;
        } else {
            ENetAddress address = AddressOf(record.address, record.port);
            if (ENetPeer* peer = enet_host_connect(host, &address, 2, kNetConnectLink)) {
                member->link = MakeLink(peer, LinkState::Linking);
                member->link->member = member->id;
            }
        }
        // Listed before the link is checked, so that FailJoin finds this member too and removes
        // it.
        members.push_back(member);
        if (!member->link) {
            FailJoin(kNetJoinFailed);
            return;
        }
    }
    if (link->state != LinkState::Member) {
        FailJoin(kNetJoinFailed); // the host was not among the members, or took the joiner's own id
        return;
    }
    // The local member was listed first, before its order was known; sorting restores join order.
    std::stable_sort(members.begin(), members.end(),
                     [](const NetMember* a, const NetMember* b) { return a->order < b->order; });
    // If the host is the only other member, the join completes here; otherwise OnLinkTaken
    // completes it.
    FinishJoinIfLinked();
}

void NetNode::OnExpect(NetLink* link, const uint8_t* data)
{
    const NetMember* from = FindMember(link->member);
    if (!from || !from->host)
        return; // only the host announces joiners
    NetExpectation expectation;
    SNetExpect expect;
    std::memcpy(&expect, data, sizeof expect);
    expectation.joiner = expect.joiner;
    std::memcpy(expectation.token, expect.token, sizeof expectation.token);
    expectation.receivedMs = NetNowMs();
    expectations.push_back(expectation);
    // The joiner's link record may have arrived before this word from the host, so the waiting
    // links are tried again.
    TryPendingLinks();
}

void NetNode::OnLink(NetLink* link, const uint8_t* data)
{
    std::memcpy(&link->linkRecord, data, sizeof link->linkRecord);
    if (link->linkRecord.version != kNetLayerVersion ||
        std::memcmp(link->linkRecord.gameId, kNetGameId, sizeof link->linkRecord.gameId) != 0) {
        CloseLink(link, kNetCloseVersion, false);
        return;
    }
    link->hasLinkRecord = true;
    TryPendingLinks();
}

// A pending link becomes a member's once the host has announced its id with the same token.
void NetNode::TryPendingLinks()
{
    for (size_t i = 0; i < links.size(); ++i) {
        NetLink* link = links[i];
        if (link->state != LinkState::Pending || !link->hasLinkRecord)
            continue;
        for (size_t e = 0; e < expectations.size(); ++e) {
            const NetExpectation& expectation = expectations[e];
            if (expectation.joiner.id != link->linkRecord.id)
                continue;
            if (!NetSameBytes16(expectation.token, link->linkRecord.token) || FindMember(expectation.joiner.id)) {
                CloseLink(link, kNetCloseProtocol, false);
                expectations.erase(expectations.begin() + ptrdiff_t(e));
                // Closing may change the list of links, so the scan starts over. Each restart has
                // one expectation fewer, which bounds the recursion.
                return TryPendingLinks();
            }
            auto* member = new NetMember;
            member->id = expectation.joiner.id;
            member->order = expectation.joiner.order;
            std::memcpy(member->name, expectation.joiner.name, sizeof member->name);
            // The address and port are those seen on this link, not the ones in the host's record.
            std::memcpy(member->address, &link->peer->address.host, 4);
            member->port = link->peer->address.port;
            member->build = expectation.joiner.build;
            member->link = link;
            link->member = member->id;
            // The link counts as a member's now, but joined stays false until OnJoined, so Send
            // passes the newcomer over until then.
            link->state = LinkState::Member;
            members.push_back(member);
            expectations.erase(expectations.begin() + ptrdiff_t(e));
            SNetMemberRecord taken = {kNetRecordLinkTaken, localId.load()};
            SendRecord(link, &taken, sizeof taken);
            // The erase left the expectation reference dangling, so the inner loop must end here.
            break;
        }
    }
}

void NetNode::OnLinkTaken(NetLink* link, const uint8_t* data)
{
    SNetMemberRecord taken;
    std::memcpy(&taken, data, sizeof taken);
    // The answering member must be the one this link was opened for, according to the accept.
    if (taken.id != link->member) {
        CloseLink(link, kNetCloseProtocol, true);
        FailJoin(kNetJoinFailed);
        return;
    }
    link->state = LinkState::Member;
    FinishJoinIfLinked();
}

// With a link to every member the joiner is in: it says so to all, and tells of the members,
// itself first.
void NetNode::FinishJoinIfLinked()
{
    if (!joining)
        return;
    for (const NetMember* member : members)
        if (!member->local && (!member->link || member->link->state != LinkState::Member))
            return;
    NetMember* local = LocalMember();
    const SNetMemberRecord joined = {kNetRecordJoined, local->id};
    for (NetMember* member : members) {
        // Includes the local member, so a later scan of joined members can pick it as host.
        member->joined = true;
        if (!member->local)
            SendRecord(member->link, &joined, sizeof joined);
    }
    joining = false;
    inSession = true;
    nextNumber = 1;
    lastReportMs = NetNowMs();
    localId.store(local->id);
    password.assign(password.size(), '\0');
    password.clear();
    PostMemberIn(local);
    for (NetMember* member : members)
        if (!member->local)
            PostMemberIn(member);
    PostJoinDone(kNetJoined);
}

// Lets a joiner into the traffic once it has linked to everyone; a repeated record is ignored.
// Setting joined and sending nextNumber happen in one step on the I/O thread, so no broadcast
// number falls between them: with nextNumber 8, OnWelcome sets the count to 7 and broadcast 8 is
// the first it gets.
void NetNode::OnJoined(NetLink* link, const uint8_t* data)
{
    SNetMemberRecord joined;
    std::memcpy(&joined, data, sizeof joined);
    NetMember* member = FindMember(link->member);
    if (!member || joined.id != member->id || member->joined)
        return;
    member->joined = true;
    member->have = 0;
    member->haveKnown = true; // a joiner's stream starts at 1
    link->state = LinkState::Member;
    const SNetWelcome welcome = {kNetRecordWelcome, nextNumber};
    SendRecord(link, &welcome, sizeof welcome);
    PostMemberIn(member);
}

void NetNode::FailJoin(int32_t result)
{
    if (!joining)
        return;
    // Both loops end only because closing at once and removing a member each take the entry off
    // its list.
    while (!links.empty())
        CloseLink(links.back(), kNetCloseLeaving, true);
    while (!members.empty())
        RemoveMember(members.back()->id);
    expectations.clear();
    joining = false;
    password.assign(password.size(), '\0');
    password.clear();
    PostJoinDone(result);
}

void NetNode::Kick(uint32_t id)
{
    const NetMember* local = LocalMember();
    NetMember* kicked = FindMember(id);
    if (!inSession || !local || !local->host || !kicked || kicked->local || kicked->leaving)
        return;
    // The others are told so that they needn't wait for their own links to the kicked member to
    // fail.
    const SNetAboutMember kick = {kNetRecordKick, id};
    for (NetMember* member : members)
        if (!member->local && member != kicked && member->joined && member->link)
            SendRecord(member->link, &kick, sizeof kick);
    // Closed here for the sake of the kicked code; StartDeparture on its own would close the link
    // as lost.
    if (kicked->link)
        CloseLink(kicked->link, kNetCloseKicked, false);
    StartDeparture(id, kNetLeftKicked);
}
