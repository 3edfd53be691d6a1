// A mesh node: its ENet host, its I/O thread, the command queue and the links.
#include "Platform/Net/NetNode.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// The node whose I/O thread is running (ENet's intercept carries no user pointer).
thread_local NetNode* tCurrentNode = nullptr;

// These two must fit the channel count given to enet_host_create. HandleRecord accepts only data
// records on the unordered channel; every other kind has to come on channel 0.
constexpr int32_t kChannelGuaranteed = 0;
constexpr int32_t kChannelUnordered = 1;
constexpr int32_t kPeerLimit = 16;
// The longest sleep of the I/O loop: ENet's resends and pings and the node's timers need a pass
// even when no datagram or command arrives.
constexpr int32_t kPollMs = 10;

int InterceptDatagram(ENetHost* host, ENetEvent*)
{
    NetNode* node = tCurrentNode;
    if (!node)
        return 0;
    // The lock stays held during the callback, so once NetNodeSetIntercept returns, the former
    // intercept is no longer running. The callback must not call NetNodeSetIntercept itself, which
    // would wait for this same lock.
    std::lock_guard<std::mutex> lock(node->interceptLock);
    if (!node->intercept)
        return 0;
    char address[32] = {};
    enet_address_get_host_ip(&host->receivedAddress, address, sizeof address);
    // Anything but 1 becomes 0, because ENet takes -1 from an intercept as an error of the whole
    // service call.
    return node->intercept(node->interceptUser, address, host->receivedAddress.port, host->receivedData,
                           int32_t(host->receivedDataLength)) == 1
               ? 1
               : 0;
}

// ENet calls this when it destroys a packet made by SendBuffer; it gives back the hold that the
// packet had on the buffer.
void ReleasePacketBuffer(ENetPacket* packet)
{
    NetReturnBuffer(static_cast<NetBuffer*>(packet->userData));
}

void StartEnet()
{
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

} // namespace

NetNode* NetNodeOpen(const NetNodeOptions& options)
{
    StartEnet();
    NetStartSodium();
    ENetAddress address = {};
    if (!options.address || enet_address_set_host_ip(&address, options.address) != 0)
        return nullptr;
    address.port = uint16_t(options.port);
    ENetHost* host = enet_host_create(&address, kPeerLimit, 2, 0, 0);
    if (!host)
        return nullptr;
    // A record longer than the largest the layer sends is refused before ENet reassembles it.
    host->maximumPacketSize = size_t(kNetMaxPayload) + sizeof(SNetForward) + 64;
    // Caps at 8 MiB what ENet holds of a peer's received data that is still waiting to be
    // delivered.
    host->maximumWaitingData = 8u * 1024u * 1024u;
    host->intercept = InterceptDatagram;
    auto* node = new NetNode;
    node->handler = options.handler;
    node->user = options.user;
    node->peerTimeoutMs = options.peerTimeoutMs > 0 ? options.peerTimeoutMs : 10000;
    node->host = host;
    ENetAddress bound = {};
    // With port 0 the system picks the port, so the real one is read back from the socket.
    enet_socket_get_address(host->socket, &bound);
    node->port = bound.port;
    // Should this fail with -1, poll skips the negative descriptor and queued commands wait for
    // the next 10 ms tick instead.
    node->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The loop reads the fields set above without a lock, so they must be complete before the
    // thread starts. From here on the ENet host belongs to that thread.
    node->thread = std::thread([node] { node->Loop(); });
    return node;
}

// Must not be called from a notice handler: handlers run on the I/O thread, which cannot join
// itself.
void NetNodeClose(NetNode*& node, int32_t farewell)
{
    if (!node)
        return;
    // Stored before running drops to 0, so the loop that sees the stop also sees which kind of
    // leaving was asked for.
    node->farewell.store(farewell ? 1 : 0);
    node->running.store(0);
    node->Wake();
    if (node->thread.joinable())
        node->thread.join();
    // Commands the loop never took still own their buffers. Those without one hold null, which
    // NetReturnBuffer ignores.
    for (NetCommand& command : node->commands)
        NetReturnBuffer(command.buffer);
    if (node->wakeFd >= 0)
        close(node->wakeFd);
    delete node;
    node = nullptr;
}

int32_t NetNodePort(const NetNode* node)
{
    return node ? node->port : 0;
}

uint32_t NetNodeLocalMember(const NetNode* node)
{
    return node ? node->localId.load() : 0;
}

void NetNodeSetIntercept(NetNode* node, NetIntercept intercept, void* user)
{
    if (!node)
        return;
    std::lock_guard<std::mutex> lock(node->interceptLock);
    node->intercept = intercept;
    node->interceptUser = user;
}

// Reads the copy that UpdateRoundTrips makes on each pass, so the calling thread never touches an
// ENet peer.
int32_t NetNodeRoundTrip(const NetNode* node, uint32_t member)
{
    if (!node)
        return -1;
    std::lock_guard<std::mutex> lock(node->roundTripLock);
    const auto found = node->roundTrips.find(member);
    return found == node->roundTrips.end() ? -1 : found->second;
}

namespace {

NetCommand MakeCommand(CommandKind kind, uint32_t member = 0)
{
    NetCommand command;
    command.kind = kind;
    command.member = member;
    return command;
}

void Queue(NetNode* node, NetCommand&& command)
{
    {
        std::lock_guard<std::mutex> lock(node->commandLock);
        node->commands.push_back(std::move(command));
    }
    // Woken after the lock is released, so the I/O thread does not wake only to wait for it.
    node->Wake();
}

} // namespace

// Blocks until the I/O thread has run the command. A call from a notice handler in no session
// would wait forever, since that thread would be waiting for itself.
int32_t NetNodeHost(NetNode* node, const char* memberName, uint32_t build, const char* password, int32_t maxMembers)
{
    if (!node || !memberName || !NetNameTerminated(memberName) || NetNodeLocalMember(node) != 0)
        return 0;
    NetCommand command = MakeCommand(CommandKind::Host);
    command.text = memberName;
    command.password = password ? password : "";
    command.build = build;
    // A request for 0 members becomes 1, and one for 9 becomes 4.
    command.number = std::clamp(maxMembers, 1, kNetMaxMembers);
    uint64_t target;
    {
        std::lock_guard<std::mutex> lock(node->doneLock);
        // With 2 host commands finished so far, this call waits for the count to reach 3.
        target = node->hostCommandsDone + 1;
    }
    Queue(node, std::move(command));
    // Hosting is made at once: the own member-in notice has gone out when this returns.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(node->doneLock);
            if (node->hostCommandsDone >= target)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The count rises whether or not the session started, so success is read from the local id.
    return NetNodeLocalMember(node) != 0 ? 1 : 0;
}

int32_t NetNodeJoin(NetNode* node, const char* address, int32_t port, const char* memberName, uint32_t build,
                    const char* password)
{
    if (!node || !memberName || !NetNameTerminated(memberName) || !NetIsIpv4Address(address) || port < 1 ||
        port > 65535 || NetNodeLocalMember(node) != 0)
        return 0;
    NetCommand command = MakeCommand(CommandKind::Join);
    // Address and name share one text field. A dotted address holds no newline, so the first one
    // marks where the name begins.
    command.text = std::string(address) + '\n' + memberName;
    command.password = password ? password : "";
    command.build = build;
    command.number = port;
    Queue(node, std::move(command));
    return 1;
}

int32_t NetNodeSend(NetNode* node, uint32_t member, const void* data, int32_t length, int32_t guaranteed,
                    int32_t noLoopback)
{
    if (!node || length < 0 || length > kNetMaxPayload || (length > 0 && !data) || NetNodeLocalMember(node) == 0)
        return 0;
    // The payload is copied behind the record header, so the caller may reuse its memory as soon
    // as this returns.
    NetBuffer* buffer = NetMakeBuffer(int32_t(sizeof(SNetData)) + length);
    if (!buffer)
        return 0;
    const SNetData header = {kNetRecordData, 0, 0};
    std::memcpy(buffer->bytes, &header, sizeof header);
    if (length > 0)
        std::memcpy(buffer->bytes + sizeof header, data, size_t(length));
    NetCommand command = MakeCommand(CommandKind::Send, member);
    // The buffer's single reference passes to the command, so it is not returned here.
    command.buffer = buffer;
    command.guaranteed = guaranteed ? 1 : 0;
    command.noLoopback = noLoopback ? 1 : 0;
    Queue(node, std::move(command));
    return 1;
}

void NetNodeKick(NetNode* node, uint32_t member)
{
    // Member 0 is ignored here; it does not mean every member as it does in a send.
    if (node && member)
        Queue(node, MakeCommand(CommandKind::Kick, member));
}

void NetNodeDropLink(NetNode* node, uint32_t member)
{
    if (node && member)
        Queue(node, MakeCommand(CommandKind::Drop, member));
}

// Callable from any thread. Wakes add up in the eventfd's counter and one read clears them: three
// sends before the loop looks make the count 3, and a single pass takes all three commands.
void NetNode::Wake()
{
    const uint64_t one = 1;
    if (wakeFd >= 0)
        (void)!write(wakeFd, &one, sizeof one);
}

void NetNode::Loop()
{
    tCurrentNode = this;
    while (running.load()) {
        pollfd waits[2] = {{int(host->socket), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        poll(waits, 2, kPollMs);
        if (waits[1].revents & POLLIN) {
            uint64_t count = 0;
            (void)!read(wakeFd, &count, sizeof count);
        }
        // Commands run before ENet is served, so the packets they queue can leave in the same
        // pass.
        RunCommands();
        ENetEvent event;
        // Testing running before each event lets a close take effect even while a busy link keeps
        // delivering.
        while (running.load() && enet_host_service(host, &event, 0) > 0)
            HandleEvent(event);
        RunTimers(NetNowMs());
        // The timers may have queued reports or closes after the last service call; the flush
        // sends them now rather than a pass later.
        enet_host_flush(host);
        UpdateRoundTrips();
    }
    // Leaving: with a farewell every link is closed after its queued guaranteed data.
    if (farewell.load()) {
        size_t open = 0;
        for (NetLink* link : links) {
            enet_peer_disconnect_later(link->peer, kNetCloseLeaving);
            ++open;
        }
        const uint64_t until = NetNowMs() + 1000;
        ENetEvent event;
        // Ends early when the count of open links reaches 0. Events no longer go through
        // HandleEvent here, so received packets are destroyed unread and the handler gets no
        // notice.
        while (open > 0 && NetNowMs() < until) {
            if (enet_host_service(host, &event, 10) <= 0)
                continue;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                --open;
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }
    // Deleted directly because FreeLink would erase from the vector this loop is walking.
    for (NetLink* link : links)
        delete link;
    links.clear();
    for (NetMember* member : members) {
        for (auto& kept : member->kept)
            NetReturnBuffer(kept.record);
        delete member;
    }
    members.clear();
    // Destroying the host also destroys the packets still queued, whose free callback returns
    // their buffers. It sends nothing to the peers, so without a farewell they find out only by
    // their own time-out.
    enet_host_destroy(host);
    host = nullptr;
    tCurrentNode = nullptr;
}

void NetNode::RunCommands()
{
    std::deque<NetCommand> taken;
    {
        std::lock_guard<std::mutex> lock(commandLock);
        // Swapping the queue out keeps the lock short and lets a handler called by a command queue
        // further ones without a deadlock; those run in the next pass.
        taken.swap(commands);
    }
    for (NetCommand& command : taken)
        RunCommand(command);
}

void NetNode::RunCommand(NetCommand& command)
{
    switch (command.kind) {
    case CommandKind::Host:
        StartHost(command);
        {
            std::lock_guard<std::mutex> lock(doneLock);
            // Raised only after StartHost has returned, because the waiting NetNodeHost then reads
            // the local id.
            ++hostCommandsDone;
        }
        break;
    case CommandKind::Join: StartJoin(command); break;
    case CommandKind::Send: Send(command); break;
    case CommandKind::Kick: Kick(command.member); break;
    case CommandKind::Drop: {
        NetMember* member = FindMember(command.member);
        if (member && member->link && !member->local) {
            // disconnect_now raises no event on this side, so HandleEvent will not see the loss
            // and the departure has to be started here. CloseLink also clears the member's link.
            CloseLink(member->link, kNetCloseLost, true);
            StartDeparture(member->id, kNetLeftLinkLost);
        }
        break;
    }
    }
    // Assigning the same length writes the zeros over the password in the string's existing
    // storage.
    command.password.assign(command.password.size(), '\0');
}

void NetNode::HandleEvent(ENetEvent& event)
{
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: OnConnect(event); break;
    case ENET_EVENT_TYPE_DISCONNECT: {
        auto* link = static_cast<NetLink*>(event.peer->data);
        // FreeLink clears this pointer when the link is closed from this side, so ENet's later
        // event for that peer needs no more work.
        if (!link)
            break;
        event.peer->data = nullptr;
        link->peer = nullptr; // ENet has reset it
        const uint32_t code = event.data;
        // In these two states the link belongs to this node's own join, so losing it fails the
        // whole attempt. The close code picks the result: kNetCloseFull gives kNetRefusedFull, and
        // a code not listed gives kNetJoinFailed.
        if (link->state == LinkState::Joining || link->state == LinkState::Linking) {
            const int32_t result = code == kNetCloseFull       ? kNetRefusedFull
                                   : code == kNetCloseName     ? kNetRefusedName
                                   : code == kNetClosePassword ? kNetRefusedPassword
                                   : code == kNetCloseVersion  ? kNetRefusedVersion
                                                               : kNetJoinFailed;
            FreeLink(link);
            FailJoin(result);
            break;
        }
        // Id and state are copied out because FreeLink deletes the link.
        const uint32_t id = link->member;
        const bool wasMember = link->state == LinkState::Member || link->state == LinkState::Accepted;
        FreeLink(link);
        NetMember* member = id ? FindMember(id) : nullptr;
        // A member already leaving has its departure under way, and a second one must not start.
        if (!wasMember || !member || member->leaving)
            break;
        // Only the host's link can carry a kick. The same code from another member falls through
        // and counts as a lost link.
        if (code == kNetCloseKicked && member->host) {
            EndSession(kNetLeftKicked, kNetCloseLeaving); // the host removed this member
            break;
        }
        member->link = nullptr;
        StartDeparture(id, code == kNetCloseLeaving ? kNetLeftNormally : kNetLeftLinkLost);
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
        auto* link = static_cast<NetLink*>(event.peer->data);
        // The bytes move into a counted buffer so that a record can outlive ENet's packet, which
        // is destroyed just below.
        NetBuffer* record = NetMakeBuffer(int32_t(event.packet->dataLength));
        if (record)
            std::memcpy(record->bytes, event.packet->data, event.packet->dataLength);
        const int32_t channel = event.channelID;
        enet_packet_destroy(event.packet);
        if (link && record)
            HandleRecord(link, record, channel);
        // Gives back only this function's own reference; whoever keeps the record has taken
        // another, as PostReceive does for the handler.
        NetReturnBuffer(record);
        break;
    }
    default: break;
    }
}

// Every record is checked before it is read; a damaged one closes the link as lost.
void NetNode::HandleRecord(NetLink* link, NetBuffer* record, int32_t channel)
{
    const uint8_t* data = record->bytes;
    const int32_t kind = NetCheckRecord(data, record->length);
    const bool member = link->state == LinkState::Member;
    bool fits = kind != 0;
    if (fits && kind != kNetRecordData)
        fits = channel == kChannelGuaranteed;
    if (!fits) {
        const uint32_t id = link->member;
        const bool wasMember = member;
        CloseLink(link, kNetCloseProtocol, true);
        // A damaged record from a member starts its departure. While this node is joining, a
        // damaged one on any link fails the whole join.
        if (wasMember && id)
            StartDeparture(id, kNetLeftLinkLost);
        else if (joining)
            FailJoin(kNetJoinFailed);
        return;
    }
    // Each handshake record is acted on only in the link state that awaits it. In another state it
    // is dropped without closing the link, so a stray or repeated one does no more than that.
    switch (kind) {
    case kNetRecordNonce: if (link->state == LinkState::Joining) OnNonce(link, data); return;
    case kNetRecordHello: if (link->state == LinkState::Asked) OnHello(link, data); return;
    case kNetRecordAccept: if (link->state == LinkState::Joining) OnAccept(link, data); return;
    case kNetRecordLink: if (link->state == LinkState::Pending) OnLink(link, data); return;
    case kNetRecordLinkTaken: if (link->state == LinkState::Linking) OnLinkTaken(link, data); return;
    case kNetRecordJoined:
        if (link->state == LinkState::Accepted || link->state == LinkState::Member)
            OnJoined(link, data);
        return;
    default: break;
    }
    if (!member)
        return; // what only members may say
    switch (kind) {
    case kNetRecordExpect: OnExpect(link, data); break;
    case kNetRecordWelcome: OnWelcome(link, data); break;
    // Data is passed as its buffer rather than a bare pointer, so the payload can be held beyond
    // this call without a copy.
    case kNetRecordData: OnData(link, record, channel == kChannelGuaranteed ? 1 : 0); break;
    case kNetRecordReport: OnReport(link, data, record->length); break;
    case kNetRecordLeaverHave: OnLeaverHave(link, data); break;
    case kNetRecordForward: OnForward(link, record); break;
    case kNetRecordStillLinked: OnStillLinked(link, data); break;
    case kNetRecordKick: {
        // Copied rather than cast, since the raw bytes need not be aligned for the struct.
        SNetAboutMember kick;
        std::memcpy(&kick, data, sizeof kick);
        NetMember* from = FindMember(link->member);
        if (!from || !from->host)
            break; // only the host removes members
        if (kick.member == localId.load()) {
            EndSession(kNetLeftKicked, kNetCloseLeaving);
        } else if (NetMember* kicked = FindMember(kick.member); kicked && !kicked->leaving) {
            // The close is not immediate, so records already queued for the kicked member still go
            // out first.
            if (kicked->link)
                CloseLink(kicked->link, kNetCloseLost, false);
            StartDeparture(kicked->id, kNetLeftKicked);
        }
        break;
    }
    default: break;
    }
}

void NetNode::RunTimers(uint64_t now)
{
    if (!inSession && !joining)
        return;
    // With a time-out of 10000 ms, a join attempt has 20000 ms in all before it fails.
    if (joining && now - joinStartMs > uint64_t(peerTimeoutMs) * 2) {
        FailJoin(kNetJoinFailed);
        return;
    }
    // Links that never said what they are for, or waited too long for the host's word.
    for (size_t i = 0; i < links.size();) {
        NetLink* link = links[i];
        const bool waiting = link->state == LinkState::Pending || link->state == LinkState::Asked ||
                             link->state == LinkState::Accepted;
        if (waiting && now - link->openedMs > uint64_t(peerTimeoutMs)) {
            // Only an Accepted link already stands for a member, which must go with it; the id is
            // read before CloseLink deletes the link.
            const uint32_t id = link->state == LinkState::Accepted ? link->member : 0;
            CloseLink(link, kNetCloseProtocol, true);
            if (id)
                RemoveMember(id);
            continue;
        }
        // The index moves on only past a link that stays; CloseLink has already erased the other
        // from this vector.
        ++i;
    }
    expectations.erase(std::remove_if(expectations.begin(), expectations.end(),
                                      [&](const NetExpectation& e) {
                                          return now - e.receivedMs > uint64_t(peerTimeoutMs) * 2;
                                      }),
                       expectations.end());
    if (inSession && now - lastReportMs >= 250) {
        // Set to the current time rather than advanced by 250, so a delayed pass is followed by
        // one report and not by a burst to catch up.
        lastReportMs = now;
        SendReports();
        FreeReported();
    }
    CheckDepartures(now);
}

NetLink* NetNode::MakeLink(ENetPeer* peer, LinkState state)
{
    auto* link = new NetLink;
    link->peer = peer;
    link->state = state;
    link->openedMs = NetNowMs();
    // HandleEvent finds the link through this pointer, and FreeLink must clear it before the link
    // is deleted.
    peer->data = link;
    // A link silent for the time-out is lost; pings keep a quiet link alive.
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, uint32_t(peerTimeoutMs), uint32_t(peerTimeoutMs));
    // An eighth of the time-out, held within 50 to 500 ms: 10000 gives 1250 and so 500, 2000 gives
    // 250, and 200 gives 25 and so 50.
    enet_peer_ping_interval(peer, uint32_t(std::clamp(peerTimeoutMs / 8, 50, 500)));
    links.push_back(link);
    return link;
}

void NetNode::FreeLink(NetLink* link)
{
    if (link->peer)
        link->peer->data = nullptr;
    // The member's pointer is cleared only if it still names this link, so another link the member
    // has taken up is left alone.
    if (NetMember* member = link->member ? FindMember(link->member) : nullptr; member && member->link == link)
        member->link = nullptr;
    links.erase(std::remove(links.begin(), links.end(), link), links.end());
    delete link;
}

// With now set, ENet drops what is queued and tells the peer at once; otherwise the queued packets
// go out first. Either way the link is deleted before this returns, so callers must not use it
// afterwards, and starting a departure is left to them.
void NetNode::CloseLink(NetLink* link, uint32_t code, bool now)
{
    if (link->peer) {
        if (now)
            enet_peer_disconnect_now(link->peer, code);
        else
            enet_peer_disconnect_later(link->peer, code);
    }
    FreeLink(link);
}

void NetNode::SendRecord(NetLink* link, const void* record, int32_t length)
{
    if (!link || !link->peer)
        return;
    ENetPacket* packet = enet_packet_create(record, size_t(length), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet only after a successful send, so a refused one is destroyed here.
    if (packet && enet_peer_send(link->peer, kChannelGuaranteed, packet) != 0)
        enet_packet_destroy(packet);
}

// Sends the buffer's own bytes without a copy, so one buffer can serve several links, each packet
// holding a reference. The bytes must therefore stay unchanged until ENet has let go of every
// packet.
void NetNode::SendBuffer(NetLink* link, NetBuffer* buffer, int32_t guaranteed)
{
    if (!link || !link->peer)
        return;
    ENetPacket* packet =
        enet_packet_create(buffer->bytes, size_t(buffer->length),
                           ENET_PACKET_FLAG_NO_ALLOCATE |
                               (guaranteed ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED));
    if (!packet)
        return;
    // Taken before the send, because ENet may run the free callback at any point after it. A
    // refused packet gives the hold back through the same callback.
    NetHoldBuffer(buffer);
    packet->userData = buffer;
    packet->freeCallback = ReleasePacketBuffer;
    if (enet_peer_send(link->peer, guaranteed ? kChannelGuaranteed : kChannelUnordered, packet) != 0)
        enet_packet_destroy(packet);
}

void NetNode::FillMemberRecord(const NetMember* member, SNetMember& record) const
{
    record = {};
    record.id = member->id;
    record.order = member->order;
    std::memcpy(record.name, member->name, sizeof record.name);
    std::memcpy(record.address, member->address, sizeof record.address);
    record.port = member->port;
    record.host = member->host ? 1 : 0;
    record.build = member->build;
}

void NetNode::PostMemberIn(NetMember* member)
{
    // EndSession reports only announced members as gone, so a member the handler never heard of
    // brings no member-out notice there.
    member->announced = true;
    char address[32] = {};
    inet_ntop(AF_INET, member->address, address, sizeof address);
    NetNotice notice = {};
    notice.kind = kNetNoticeMemberIn;
    notice.member = member->id;
    notice.name = member->name;
    // Points into this function's stack buffer, so a handler that needs the address later must
    // copy it.
    notice.address = address;
    notice.build = member->build;
    notice.local = member->local ? 1 : 0;
    notice.host = member->host ? 1 : 0;
    if (handler)
        handler(user, notice);
}

void NetNode::PostMemberOut(uint32_t id, int32_t reason)
{
    PostPlain(kNetNoticeMemberOut, id, reason);
}

void NetNode::PostJoinDone(int32_t result)
{
    PostPlain(kNetNoticeJoinDone, 0, result);
}

void NetNode::PostReceive(uint32_t sender, NetBuffer* buffer, int32_t offset, int32_t guaranteed)
{
    NetNotice notice = {};
    notice.kind = kNetNoticeReceive;
    notice.member = sender;
    notice.data = buffer->bytes + offset;
    notice.length = buffer->length - offset;
    notice.guaranteed = guaranteed;
    notice.buffer = buffer;
    // This hold is the handler's. An answer of 1 leaves it to be given back with NetReturnBuffer;
    // with any other answer, or no handler, it is returned here.
    NetHoldBuffer(buffer);
    if (!handler || handler(user, notice) != 1)
        NetReturnBuffer(buffer);
}

void NetNode::PostHostMoved(uint32_t id)
{
    PostPlain(kNetNoticeHostMoved, id, 0);
}

void NetNode::PostPlain(int32_t kind, uint32_t member, int32_t result)
{
    NetNotice notice = {};
    notice.kind = kind;
    notice.member = member;
    notice.result = result;
    if (handler)
        handler(user, notice);
}

void NetNode::UpdateRoundTrips()
{
    std::lock_guard<std::mutex> lock(roundTripLock);
    // Rebuilt from nothing at each pass, so a member that has gone or lost its link drops out and
    // NetNodeRoundTrip answers -1 for it.
    roundTrips.clear();
    for (const NetMember* member : members) {
        if (member->local)
            roundTrips[member->id] = 0;
        else if (member->joined && member->link && member->link->peer)
            roundTrips[member->id] = int32_t(member->link->peer->roundTripTime);
    }
}

// Members that are leaving are found too, so callers that care test that flag themselves.
NetMember* NetNode::FindMember(uint32_t id)
{
    for (NetMember* member : members)
        if (member->id == id)
            return member;
    return nullptr;
}

NetMember* NetNode::LocalMember()
{
    for (NetMember* member : members)
        if (member->local)
            return member;
    return nullptr;
}

NetMember* NetNode::HostMember()
{
    // A host that is leaving is passed over, so this gives null until another member carries the
    // host mark.
    for (NetMember* member : members)
        if (member->host && !member->leaving)
            return member;
    return nullptr;
}

void NetNode::RemoveMember(uint32_t id)
{
    for (size_t i = 0; i < members.size(); ++i) {
        NetMember* member = members[i];
        if (member->id != id)
            continue;
        // The link goes first, since FreeLink still looks the member up to clear its pointer.
        if (member->link)
            CloseLink(member->link, kNetCloseLost, true);
        for (auto& kept : member->kept)
            NetReturnBuffer(kept.record);
        members.erase(members.begin() + ptrdiff_t(i));
        delete member;
        // The id was passed by value, so it outlives the member even when the caller read it from
        // that member, as EndSession does.
        ForgetMemberInDepartures(id);
        return;
    }
}

// The local member leaves the session: every link closes, every other member is told gone, then
// the own one.
void NetNode::EndSession(int32_t localReason, uint32_t code)
{
    // Closing the links first lets their queued records go out and leaves RemoveMember below no
    // link to cut off with kNetCloseLost.
    while (!links.empty())
        CloseLink(links.back(), code, false);
    const uint32_t local = localId.load();
    // The ids are collected first, so no handler runs during the walk over members.
    std::vector<uint32_t> gone;
    for (NetMember* member : members)
        if (!member->local && member->announced)
            gone.push_back(member->id);
    for (uint32_t id : gone)
        PostMemberOut(id, kNetLeftSessionEnded);
    if (local)
        PostMemberOut(local, localReason);
    while (!members.empty())
        RemoveMember(members.back()->id);
    departures.clear();
    claims.clear();
    expectations.clear();
    inSession = false;
    joining = false;
    // Cleared last: during the notices above NetNodeLocalMember still gives the old id, so a
    // handler that tries to join again from there is refused.
    localId.store(0);
}
