#include "Support/SessionMesh.h"

#include "Engine/Core/Memory.h"
#include "Support/FreePort.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int32_t RecordingSessionHost::ListHumanPlayers(SessionPlayer* out, int32_t capacity)
{
    int32_t written = 0;
    for (const SessionPlayer& player : humans)
        if (written < capacity)
            out[written++] = player;
    return written;
}

int32_t RecordingSessionHost::FindPlayerPosition(const char* name)
{
    for (const SessionPlayer& player : humans)
        if (std::strcmp(player.name, name) == 0)
            return player.position;
    return -1;
}

void RecordingSessionHost::SetPlayerName(int32_t position, const char* name)
{
    for (SessionPlayer& player : humans)
        if (player.position == position)
            std::snprintf(player.name, sizeof player.name, "%s", name);
}

void RecordingSessionHost::PostTickerMessage(const char* text, int32_t kind)
{
    ticker.push_back(text);
    tickerKinds.push_back(kind);
}

int32_t RecordingSessionHost::ShowDialog(const char* text, int32_t, int32_t)
{
    dialogs.push_back(text);
    return whileDialog ? whileDialog(text) : 1010;
}

namespace {

int32_t LogMessage(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender,
                   void* context)
{
    auto* log = static_cast<MessageLog*>(context);
    log->entries.push_back({message.header.id,
                            std::string(reinterpret_cast<const char*>(message.payload), size_t(message.length)),
                            sender.name, message.header.flags, session.GetDispatchTick()});
    return 1;
}

} // namespace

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

SessionMesh::~SessionMesh()
{
    for (SessionPeer* peer : mPeers) {
        DestroyObject(peer->session);
        delete peer;
    }
}

SessionPeer& SessionMesh::Add(int32_t n, const std::string& name, const std::function<void(SessionPeer&)>& prepare)
{
    auto* peer = new SessionPeer;
    peer->name = name;
    peer->n = n;
    peer->session = CreateObject<MultiplayerSession>();
    peer->session->SetSessionHost(&peer->host);
    if (prepare)
        prepare(*peer);
    mPeers.push_back(peer);
    EXPECT_EQ(peer->session->Start(0, name.c_str()), 1);
    NetSettings& settings = peer->Transport().Settings();
    std::snprintf(settings.ownAddress, sizeof settings.ownAddress, "127.0.0.%d", n);
    settings.peerTimeoutMs = kTimeoutMs;
    settings.joinPort = 0;
    settings.gamePort = mHostPort;
    return *peer;
}

SessionPeer& SessionMesh::Host(int32_t n, const std::string& name, const std::function<void(SessionPeer&)>& prepare)
{
    char address[16];
    std::snprintf(address, sizeof address, "127.0.0.%d", n);
    mHostPort = FreeUdpPort(address);
    SessionPeer& peer = Add(n, name, prepare);
    EXPECT_EQ(peer.session->Host("Test game", name.c_str(), ""), 1);
    TickUntil([&] { return peer.Transport().GetPlayerCount() == 1; }, 8000, {&peer});
    return peer;
}

bool SessionMesh::Join(SessionPeer& peer)
{
    char address[16];
    std::snprintf(address, sizeof address, "127.0.0.%d", mPeers[0]->n);
    if (!peer.session->Join(address, peer.name.c_str(), ""))
        return false;
    if (!TickUntil([&] { return peer.session->GetConnectStatus() != kConnecting; }) ||
        peer.session->GetConnectStatus() != kConnected)
        return false;
    return TickUntil([&] {
        for (SessionPeer* other : mPeers)
            if (other->session->IsStarted() && other->Transport().GetLocalPlayerId() &&
                !other->Transport().FindPlayerById(peer.Id()))
                return false;
        return true;
    });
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

void SessionMesh::Drop(SessionPeer& peer, bool farewell)
{
    peer.Transport().Shutdown(farewell ? 1 : 0);
    peer.session->Stop();
}
