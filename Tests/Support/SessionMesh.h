#pragma once
// Multiplayer sessions of one process on 127.0.0.1 to 127.0.0.4 (free ports), each with a session
// host that records what the session asks of the layers above it, and logs of the messages its
// handlers of chosen ids receive. The sessions are ticked the way the main loop ticks them.

#include "Network/MultiplayerSession.h"
#include "Network/SessionHost.h"
#include "Support/LanguageFixture.h"
#include "Support/TempFolder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A language file of the texts the session shows (their words the test's own), loaded while it
// lives in a temporary game folder.
class SessionTexts {
public:
    SessionTexts();
    ~SessionTexts();
    // The text with %1 filled in.
    static std::string With(int32_t number, const char* name);

private:
    TempFolder mFolder;
};

class RecordingSessionHost : public SessionHost {
public:
    float GetProgramVersion() override { return version; }
    void RegisterGameHandlers(MultiplayerSession& session) override
    {
        if (registerHandlers)
            registerHandlers(session);
    }
    bool IsGameRunning() override { return gameRunning; }
    int32_t GetGameMinutes() override { return gameMinutes; }
    int32_t GetGameSpeed() override { return gameSpeed; }
    bool IsGameOver() override { return gameOver; }
    void ReturnToSetup() override { ++returnsToSetup; }
    void EndRequestWaits() override { ++waitsEnded; }
    int32_t ListHumanPlayers(SessionPlayer* out, int32_t capacity) override;
    int32_t FindPlayerPosition(const char* name) override;
    void SetPlayerName(int32_t position, const char* name) override;
    void PostTickerMessage(const char* text, int32_t kind) override;
    void AddLobbyChatLine(const char* text) override { lobbyChat.push_back(text); }
    void ClearLobbyChat() override
    {
        lobbyChat.clear();
        ++chatClears;
    }
    void PlayerLeftLobby() override { ++leftLobby; }
    int32_t ShowDialog(const char* text, int32_t kind, int32_t timeoutMs) override;

    float version = 1.5f;
    std::function<void(MultiplayerSession&)> registerHandlers;
    bool gameRunning = false;
    int32_t gameMinutes = 0;
    int32_t gameSpeed = 1;
    bool gameOver = false;
    int32_t returnsToSetup = 0;
    int32_t waitsEnded = 0;
    int32_t chatClears = 0;
    int32_t leftLobby = 0;
    std::vector<SessionPlayer> humans; // the player database: position and name
    std::vector<std::string> ticker;
    std::vector<int32_t> tickerKinds;
    std::vector<std::string> lobbyChat;
    std::vector<std::string> dialogs;
    // Runs while a dialog shows (as the dialog's main loop would); its result is the button.
    std::function<int32_t(const char* text)> whileDialog;
};

// What the handlers of the listened ids received, in order.
struct MessageLog {
    struct Entry {
        int32_t id;
        std::string payload;
        std::string sender;
        uint8_t headerFlags;
        uint32_t sequence;
        int32_t dispatchTick;
    };

    // Registers the log as the handler of the id.
    bool Listen(MultiplayerSession& session, int32_t id);
    int32_t Count(int32_t id) const;
    std::vector<std::string> Payloads(int32_t id) const;

    std::vector<Entry> entries;
};

struct SessionPeer {
    MultiplayerSession* session = nullptr;
    RecordingSessionHost host;
    MessageLog log;
    std::string name;
    int32_t n = 0; // the address 127.0.0.n

    NetTransport& Transport() { return *session->GetTransport(); }
    uint32_t Id() { return session->GetTransport()->GetLocalPlayerId(); }
};

// A bare transport in the game, sending and receiving game messages as they are on the wire.
struct RawPeer {
    struct Message {
        uint32_t sender;
        SGameMessageHeader header;
        std::string payload;
    };

    // Sends with the transport's own header (send flags of NetTransport::SendTo).
    int32_t Send(int32_t id, const std::string& payload, const char* target, uint32_t sendFlags = kNetSendGuaranteed,
                 int32_t sequence = 0);
    int32_t Count(int32_t id) const;
    const Message* Last(int32_t id) const;

    NetTransport* transport = nullptr;
    std::string name;
    int32_t n = 0;
    std::vector<Message> messages;
    std::vector<int32_t> events;
};

class SessionMesh {
public:
    static constexpr int32_t kTimeoutMs = 1000; // the peers' link time-out

    SessionMesh() = default;
    ~SessionMesh();
    SessionMesh(const SessionMesh&) = delete;
    SessionMesh& operator=(const SessionMesh&) = delete;

    // A started session on 127.0.0.n, not yet hosting or joined; `prepare` runs before the start
    // (to fill the host's handlers).
    SessionPeer& Add(int32_t n, const std::string& name,
                     const std::function<void(SessionPeer&)>& prepare = nullptr);
    // A started session hosting a game on 127.0.0.n.
    SessionPeer& Host(int32_t n, const std::string& name,
                      const std::function<void(SessionPeer&)>& prepare = nullptr);
    // A bare transport on 127.0.0.n, and one hosting a game there.
    RawPeer& AddRaw(int32_t n, const std::string& name);
    RawPeer& HostRaw(int32_t n, const std::string& name);
    // Joins the hosted game; true once every peer has the joiner in its table.
    bool Join(SessionPeer& peer);
    bool JoinRaw(RawPeer& peer);
    // Hosts on .1 and joins the names from .2 on; true when all are in.
    bool Start(const std::vector<std::string>& names, const std::function<void(SessionPeer&)>& prepare = nullptr);
    // Ticks the listed sessions (all when empty) and drains every bare transport until the test
    // holds or the time is up.
    bool TickUntil(const std::function<bool()>& test, int32_t ms = 8000, std::vector<SessionPeer*> ticked = {});
    // Ticks every peer for the time.
    void TickFor(int32_t ms);
    // Ends the peer as a machine that lost its network would (no word to the others), or with a
    // farewell; its session stays, stopped.
    void Drop(SessionPeer& peer, bool farewell);

    SessionPeer& operator[](size_t i) { return *mPeers[i]; }
    size_t Size() const { return mPeers.size(); }

private:
    bool JoinedEverywhere(uint32_t id);
    void Drain(RawPeer& peer);

    std::vector<SessionPeer*> mPeers;
    std::vector<RawPeer*> mRaw;
    int32_t mHostN = 1;
    int32_t mHostPort = 0;
};
