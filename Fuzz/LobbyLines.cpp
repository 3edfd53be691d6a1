// The internet lobby's reading of an IRC server's bytes: split into lines (overlong ones dropped),
// each parsed, and each channel-list reply's topic read as a hosted game's keys; the whole input
// read as a topic too. What is read is bounded and terminated, and a topic written from the keys
// read reads back the same (control characters as '_').
#include "Platform/Lobby/Lobby.h"
#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

namespace {

void CheckGame(const LobbyServer& server)
{
    FUZZ_CHECK(server.keyCount >= 0 && server.keyCount <= kLobbyMaxKeys);
    FUZZ_CHECK(std::strlen(server.address) < sizeof server.address);
    int32_t keys[kLobbyMaxKeys + 1];
    char values[kLobbyMaxKeys + 1][kLobbyKeyValueBytes] = {};
    for (int32_t n = 0; n < server.keyCount; ++n) {
        FUZZ_CHECK(std::strlen(server.keyValues[n]) < size_t(kLobbyKeyValueBytes));
        keys[n] = server.keyIds[n];
        std::memcpy(values[n], server.keyValues[n], kLobbyKeyValueBytes);
    }
    keys[server.keyCount] = 0;
    std::memcpy(values[server.keyCount], server.address, sizeof server.address);
    char written[4096];
    if (!WriteGameTopic(keys, values, server.keyCount + 1, written, int32_t(sizeof written)))
        return;
    LobbyServer again;
    FUZZ_CHECK(ParseGameTopic(written, again));
    FUZZ_CHECK(again.keyCount == server.keyCount);
    for (int32_t n = 0; n < server.keyCount; ++n) {
        std::string expected = server.keyValues[n];
        for (char& c : expected)
            if (static_cast<unsigned char>(c) < 0x20)
                c = '_';
        FUZZ_CHECK(expected == again.keyValues[n]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16384)
        return -1;
    const LobbyReadCounts counts = LobbyReadServerBytes(reinterpret_cast<const char*>(data), size, CheckGame);
    FUZZ_CHECK(counts.parsed <= counts.lines && counts.games <= counts.parsed);
    FUZZ_CHECK(size_t(counts.lines + counts.dropped) <= size);
    const std::string whole(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    LobbyServer server;
    if (ParseGameTopic(whole.c_str(), server))
        CheckGame(server);
    return 0;
}
