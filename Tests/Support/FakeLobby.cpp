/*
 * Stands in for the lobby through one file-wide pointer: the service sets it and installs a
 * factory, and the lobbies that factory makes take their answers from the service and record the
 * game's calls in it. Results of connecting, joining and renaming reach the events object before
 * the call returns, while queued events wait for Think. A second service alive at the same time
 * would replace the first, and the end of either clears the pointer for both.
 */
#include "Support/FakeLobby.h"

#include <cstdio>
#include <cstring>

namespace {

FakeLobbyService* gService = nullptr;

class FakeLobby final : public Lobby {
public:
    explicit FakeLobby(LobbyEvents& events) : mEvents(events)
    {
        ++gService->lobbiesMade;
        gService->events = &events;
    }
    ~FakeLobby() override
    {
        // The service may be gone already, or a newer lobby may have registered its own events,
        // which must stay.
        if (gService && gService->events == &mEvents)
            gService->events = nullptr;
    }
    bool SetTitle(const LobbyTitle& title) override { return gService->titleAccepted && title.gameName; }
    bool Connect(const char* nick) override
    {
        std::string tried = nick;
        // A nick is recorded before it is judged, so failed ones are listed too. With "Ann" taken
        // and the handler answering "Ann2", triedNicks holds both and nick becomes "Ann2". An
        // unreachable service fails on the first turn without a nick error.
        for (;;) {
            gService->triedNicks.push_back(tried);
            const bool inUse = gService->everyNickTaken || gService->takenNicks.count(tried) != 0;
            const bool refused = gService->refusedNicks.count(tried) != 0;
            if (!gService->reachable) {
                mEvents.OnConnected(false);
                return false;
            }
            if (!inUse && !refused)
                break;
            char retry[kLobbyNickBytes] = {};
            // In use wins when a nick is in both sets. A handler that returns false ends the
            // attempt.
            if (!mEvents.OnNickError(inUse ? kLobbyNickInUse : kLobbyNickRefused, retry, int32_t(sizeof retry))) {
                mEvents.OnConnected(false);
                return false;
            }
            tried = retry;
        }
        gService->nick = tried;
        mEvents.OnConnected(true);
        return true;
    }
    bool JoinRoom() override
    {
        mEvents.OnRoomJoined(gService->roomOpen);
        return gService->roomOpen;
    }
    void StartListing(const int32_t* keys, int32_t count) override
    {
        gService->listedKeys.assign(keys, keys + count);
    }
    void EnumerateRoomPlayers() override
    {
        for (const auto& [name, flags] : gService->roomPlayers)
            mEvents.OnRoomPlayer(name.c_str(), flags);
    }
    void SendRoomMessage(const char* text) override { gService->roomChat.push_back(text); }
    void ChangeNick(const char* nick) override
    {
        const bool taken = gService->takenNicks.count(nick) != 0;
        if (!taken)
            gService->nick = nick;
        mEvents.OnNickChanged(!taken, nick);
    }
    void StateChanged() override { ++gService->stateChanges; }
    void StartReporting(const char* address, int32_t port) override
    {
        ++gService->reports;
        gService->reportedAddress = address;
        gService->reportedPort = port;
    }
    void Think() override
    {
        std::vector<std::function<void(LobbyEvents&)>> due;
        {
            // The lock covers the swap alone, so an event may call Queue without deadlocking; what
            // it adds waits for the next Think.
            std::lock_guard<std::mutex> lock(gService->lock);
            due.swap(gService->queued);
        }
        for (auto& event : due)
            event(mEvents);
    }
    void GameStarted() override { ++gService->gameStarts; }
    void Disconnect() override
    {
        if (gService)
            ++gService->disconnects;
    }

private:
    LobbyEvents& mEvents;
};

std::unique_ptr<Lobby> MakeFake(LobbyEvents& events)
{
    return std::make_unique<FakeLobby>(events);
}

} // namespace

FakeLobbyService::FakeLobbyService()
{
    gService = this;
    SetLobbyFactory(&MakeFake);
}

FakeLobbyService::~FakeLobbyService()
{
    // The factory goes first, because a lobby made after the pointer is cleared would dereference
    // null.
    SetLobbyFactory(nullptr);
    gService = nullptr;
}

void FakeLobbyService::Queue(std::function<void(LobbyEvents&)> event)
{
    std::lock_guard<std::mutex> guard(lock);
    queued.push_back(std::move(event));
}

std::map<int32_t, std::string> FakeLobbyService::ReadReportedKeys()
{
    std::map<int32_t, std::string> keys;
    if (!events)
        return keys;
    int32_t ids[kLobbyMaxKeys];
    const int32_t count = events->ServerKeyList(ids, kLobbyMaxKeys);
    for (int32_t n = 0; n < count; ++n) {
        char value[kLobbyKeyValueBytes];
        events->ServerKey(ids[n], value, int32_t(sizeof value));
        keys[ids[n]] = value;
    }
    return keys;
}

LobbyServer MakeLobbyServer(int32_t handle, const char* address, const std::map<int32_t, std::string>& keys)
{
    LobbyServer server;
    server.handle = handle;
    std::snprintf(server.address, sizeof server.address, "%s", address);
    // Keys go in by ascending id; those beyond kLobbyMaxKeys are dropped, and longer values are
    // cut to fit their terminator.
    for (const auto& [key, value] : keys) {
        if (server.keyCount >= kLobbyMaxKeys)
            break;
        server.keyIds[server.keyCount] = key;
        std::snprintf(server.keyValues[server.keyCount], kLobbyKeyValueBytes, "%s", value.c_str());
        ++server.keyCount;
    }
    return server;
}
