// Where the lobby service is, from the environment, and the choice of the lobby it makes.
#include "Platform/Lobby/Lobby.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<LobbyFactory> gFactory{nullptr};

// Copies the variable when it is set and fits; a longer value is not cut but ignored.
void ReadText(const char* name, char* destination, size_t capacity)
{
    const char* text = std::getenv(name);
    if (text && std::strlen(text) < capacity)
        std::snprintf(destination, capacity, "%s", text);
}

} // namespace

bool LobbyParseNumber(const char* text, int32_t low, int32_t high, int32_t& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || *end != 0 || number < low || number > high)
        return false;
    value = int32_t(number);
    return true;
}

LobbySettings ReadLobbySettings()
{
    LobbySettings settings;
    ReadText("VELMORA_LOBBY_SERVER", settings.server, sizeof settings.server);
    ReadText("VELMORA_LOBBY_ROOM", settings.room, sizeof settings.room);
    ReadText("VELMORA_LOBBY_PASSWORD", settings.password, sizeof settings.password);
    LobbyParseNumber(std::getenv("VELMORA_LOBBY_PORT"), 1, 65535, settings.port);
    // A room name is a channel name's tail: letters, digits, '-' and '_' only.
    bool roomUsable = settings.room[0] != 0;
    for (const char* c = settings.room; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '-' ||
              *c == '_'))
            roomUsable = false;
    if (!roomUsable)
        std::snprintf(settings.room, sizeof settings.room, "%s", "velmora");
    return settings;
}

void SetLobbyFactory(LobbyFactory factory)
{
    gFactory.store(factory);
}

std::unique_ptr<Lobby> CreateLobby(LobbyEvents& events)
{
    if (const LobbyFactory factory = gFactory.load())
        return factory(events);
    const LobbySettings settings = ReadLobbySettings();
    if (!settings.server[0])
        return CreateNullLobby();
    return CreateIrcLobby(events, settings);
}
