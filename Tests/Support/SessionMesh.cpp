/*
 * Runs several multiplayer sessions and bare transports in one process over loopback addresses.
 * Host or HostRaw comes first: it picks a free port and keeps it with the host's number, and Add,
 * Join and JoinRaw take the address and port from there. Waiting goes through TickUntil, which
 * ticks the sessions, drains the bare transports into their message and event lists and then asks
 * the caller's test. The recording host and the message log keep what the sessions hand them, for
 * the test to look at afterwards.
 */
#include "Support/SessionMesh.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Support/FreePort.h"
#include "Support/LoopbackTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

SessionTexts::SessionTexts()
{
    WriteLanguageFile(mFolder, {{2929, "Waiting for %1."}, {2930, "Waiting for the host."}, {2934, "%1 left."},
                                {2935, "You host now."}, {2936, "%1 hosts now."}, {2937, "%1 snores."},
                                {2938, "%1 sneezes."}, {2939, "%1 says: hurry!"}, {3616, "Only the host."}});
    // A language left loaded by an earlier test is dropped before the file just written is loaded.
    UnloadLanguage();
    LoadLanguage();
}

SessionTexts::~SessionTexts()
{
    UnloadLanguage();
}

// With(2934, "Ann") gives "Ann left.", so a test can compare a shown text without repeating its
// words.
std::string SessionTexts::With(int32_t number, const char* name)
{
    char text[512];
    FormatText(text, int32_t(sizeof text), GetText(number), name);
    return text;
}

// The result is the number written, not the number of humans: five humans and a capacity of 4 give
// 4.
int32_t RecordingSessionHost::ListHumanPlayers(SessionPlayer* out, int32_t capacity)
{
    int32_t written = 0;
    for (const SessionPlayer& player : humans)
        if (written < capacity)
            out[written++] = player;
    return written;
}

// The comparison is exact, case included, and the first match wins; -1 means that nobody has the
// name.
int32_t RecordingSessionHost::FindPlayerPosition(const char* name)
{
    for (const SessionPlayer& player : humans)
        if (std::strcmp(player.name, name) == 0)
            return player.position;
    return -1;
}

// A name too long for the player's field is cut and still terminated; an unknown position changes
// nothing.
void RecordingSessionHost::SetPlayerName(int32_t position, const char* name)
{
    for (SessionPlayer& player : humans)
        if (player.position == position)
            std::snprintf(player.name, sizeof player.name, "%s", name);
}

// Both lists grow together, so the same index in them belongs to the same message.
void RecordingSessionHost::PostTickerMessage(const char* text, int32_t kind)
{
    ticker.push_back(text);
    tickerKinds.push_back(kind);
}

// The text is recorded before the callback runs, so the callback already finds it in the list.
// Without a callback the answer is 1010.
int32_t RecordingSessionHost::ShowDialog(const char* text, int32_t, int32_t)
{
    dialogs.push_back(text);
    return whileDialog ? whileDialog(text) : 1010;
}

namespace {

int32_t LogMessage(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender,
                   void* context)
{
    // The context is the log that Listen registered. The payload is copied by its length, so zero
    // bytes inside it survive.
    auto* log = static_cast<MessageLog*>(context);
    log->entries.push_back({message.header.id,
                            std::string(reinterpret_cast<const char*>(message.payload), size_t(message.length)),
                            sender.name, message.header.flags, message.header.sequence, session.GetDispatchTick()});
    return 1;
}

} // namespace

// The session keeps the log's address as the handler's context, so the log must neither move nor
// die while the session can still dispatch.
bool MessageLog::Listen(MultiplayerSession& session, int32_t id)
{
    return session.RegisterHandler(id, LogMessage, this) == 1;
}

int32_t MessageLog::Count(int32_t id) const
{
    int32_t count = 0;
    for (const Entry& entry : entries)
        count += entry.id == id ? 1 : 0;
    return count;
}

std::vector<std::string> MessageLog::Payloads(int32_t id) const
{
    std::vector<std::string> payloads;
    for (const Entry& entry : entries)
        if (entry.id == id)
            payloads.push_back(entry.payload);
    return payloads;
}

int32_t RawPeer::Send(int32_t id, const std::string& payload, const char* target, uint32_t sendFlags, int32_t sequence)
{
    return transport->SendTo(payload.data(), int32_t(payload.size()), id, kGameChannel, target, sendFlags, 0, sequence);
}

int32_t RawPeer::Count(int32_t id) const
{
    int32_t count = 0;
    for (const Message& message : messages)
        count += message.header.id == id ? 1 : 0;
    return count;
}

// Searches from the newest message back. The pointer leads into the message list, so a later drain
// that adds messages can invalidate it.
const RawPeer::Message* RawPeer::Last(int32_t id) const
{
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->header.id == id)
            return &*it;
    return nullptr;
}

// Each session goes before its peer, because the peer holds the host and the log that the session
// points to.
SessionMesh::~SessionMesh()
{
    for (SessionPeer* peer : mPeers) {
        DestroyObject(peer->session);
        delete peer;
    }
    for (RawPeer* peer : mRaw) {
        DestroyObject(peer->transport);
        delete peer;
    }
}

RawPeer& SessionMesh::AddRaw(int32_t n, const std::string& name)
{
    auto* peer = new RawPeer;
    peer->name = name;
    peer->n = n;
    peer->transport = CreateObject<NetTransport>();
    peer->transport->Init();
    UseLoopbackSettings(*peer->transport, n, kTimeoutMs);
    // The same version as the recording host's default, so bare transports and sessions agree on
    // it.
    peer->transport->SetOwnVersion(1.5f);
    mRaw.push_back(peer);
    return *peer;
}

RawPeer& SessionMesh::HostRaw(int32_t n, const std::string& name)
{
    char address[16];
    std::snprintf(address, sizeof address, "127.0.0.%d", n);
    mHostN = n;
    mHostPort = FreeUdpPort(address);
    RawPeer& peer = AddRaw(n, name);
    EXPECT_EQ(peer.transport->Host("Test game", name.c_str(), "", mHostPort, 4), 1);
    TickUntil([&] { return peer.transport->GetPlayerCount() == 1; });
    return peer;
}

// A record with a kind other than 0 is an event and leaves just its kind; the others are messages,
// copied whole because they are read after the drain.
void SessionMesh::Drain(RawPeer& peer)
{
    DrainRecords(*peer.transport, [&peer](const NetReceiveRecord& record) {
        if (record.kind != 0) {
            peer.events.push_back(record.kind);
            return;
        }
        RawPeer::Message message;
        message.sender = record.sender;
        std::memcpy(&message.header, record.header, sizeof message.header);
        message.payload.assign(reinterpret_cast<const char*>(record.payload), size_t(record.length));
        peer.messages.push_back(message);
    });
}

// A transport without a local player id is not in the game and is passed over, so a peer added but
// not yet joined does not hold up the wait.
bool SessionMesh::JoinedEverywhere(uint32_t id)
{
    for (SessionPeer* other : mPeers)
        if (other->session->IsStarted() && other->Transport().GetLocalPlayerId() &&
            !other->Transport().FindPlayerById(id))
            return false;
    for (RawPeer* other : mRaw)
        if (other->transport->GetLocalPlayerId() && !other->transport->FindPlayerById(id))
            return false;
    return true;
}

bool SessionMesh::JoinRaw(RawPeer& peer)
{
    char address[16];
    std::snprintf(address, sizeof address, "127.0.0.%d", mHostN);
    if (!peer.transport->Connect(address, peer.name.c_str(), "", mHostPort))
        return false;
    // The peer's own connected event comes first; the wait after it asks for the player id, which
    // has to be the one given on joining.
    if (!TickUntil([&] {
            for (int32_t kind : peer.events)
                if (kind == kNetEventConnected)
                    return true;
            return false;
        }))
        return false;
    return TickUntil([&] { return JoinedEverywhere(peer.transport->GetLocalPlayerId()); });
}

SessionPeer& SessionMesh::Add(int32_t n, const std::string& name, const std::function<void(SessionPeer&)>& prepare)
{
    auto* peer = new SessionPeer;
    peer->name = name;
    peer->n = n;
    peer->session = CreateObject<MultiplayerSession>();
    peer->session->SetSessionHost(&peer->host);
    // Start may already call the host to register handlers, so whatever prepare fills in has to be
    // there before it.
    if (prepare)
        prepare(*peer);
    mPeers.push_back(peer);
    EXPECT_EQ(peer->session->Start(0, name.c_str()), 1);
    UseLoopbackSettings(peer->Transport(), n, kTimeoutMs);
    peer->Transport().Settings().gamePort = mHostPort;
    return *peer;
}

SessionPeer& SessionMesh::Host(int32_t n, const std::string& name, const std::function<void(SessionPeer&)>& prepare)
{
    char address[16];
    std::snprintf(address, sizeof address, "127.0.0.%d", n);
    mHostN = n;
    mHostPort = FreeUdpPort(address);
    SessionPeer& peer = Add(n, name, prepare);
    EXPECT_EQ(peer.session->Host("Test game", name.c_str(), ""), 1);
    // Just the new host is ticked here; the wait ends when it stands in its own player table.
    TickUntil([&] { return peer.Transport().GetPlayerCount() == 1; }, 8000, {&peer});
    return peer;
}

bool SessionMesh::Join(SessionPeer& peer)
{
    char address[16];
    std::snprintf(address, sizeof address, "127.0.0.%d", mHostN);
    // Set again because the peer may have been added before the host chose its port.
    peer.Transport().Settings().gamePort = mHostPort;
    if (!peer.session->Join(address, peer.name.c_str(), ""))
        return false;
    // Any status other than connecting ends the wait, so a refused join fails at once instead of
    // using up the time.
    if (!TickUntil([&] { return peer.session->GetConnectStatus() != kConnecting; }) ||
        peer.session->GetConnectStatus() != kConnected)
        return false;
    return TickUntil([&] { return JoinedEverywhere(peer.Id()); });
}

bool SessionMesh::Start(const std::vector<std::string>& names, const std::function<void(SessionPeer&)>& prepare)
{
    Host(1, names[0], prepare);
    for (size_t i = 1; i < names.size(); ++i)
        if (!Join(Add(int32_t(i) + 1, names[i], prepare)))
            return false;
    return true;
}

bool SessionMesh::TickUntil(const std::function<bool()>& test, int32_t ms, std::vector<SessionPeer*> ticked)
{
    if (ticked.empty())
        ticked = mPeers;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (SessionPeer* peer : ticked)
            if (peer->session->IsStarted())
                peer->session->Tick();
        for (RawPeer* peer : mRaw)
            Drain(*peer);
        // The test is asked before the clock, so it runs at least once even with a time of 0, and
        // a condition met in the last pass still counts.
        if (test())
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void SessionMesh::TickFor(int32_t ms)
{
    TickUntil([] { return false; }, ms);
}

// The transport is shut first, since that call decides whether a farewell goes out. The stopped
// session stays in the list, and ticking and the join check pass over it.
void SessionMesh::Drop(SessionPeer& peer, bool farewell)
{
    peer.Transport().Shutdown(farewell ? 1 : 0);
    peer.session->Stop();
}
