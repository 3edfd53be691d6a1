// The internet lobby's reading of an IRC server's bytes: split into lines (overlong ones dropped),
// each parsed into its nick, command and parameters, a channel list's topics and the whole input
// read as a hosted game's keys; what parses is bounded and terminated, and a topic written from
// the keys read reads back the same.
#include "Platform/Lobby/IrcLines.h"
#include "Support/FuzzSupport.h"

#include <cstring>
#include <string>

namespace {

void CheckTopic(const char* topic)
{
    LobbyServer server;
    if (!ParseGameTopic(topic, server))
        return;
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
    // Each value reads back as written: the same, with control characters replaced by '_'.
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
    IrcLineReader reader;
    int32_t lines = 0;
    reader.Feed(
        reinterpret_cast<const char*>(data), size,
        [&](const char* line, size_t length) {
            ++lines;
            FUZZ_CHECK(length < size_t(kIrcLineBytes) && line[length] == 0);
            IrcMessage message;
            if (!ParseIrcLine(line, length, message))
                return;
            FUZZ_CHECK(std::strlen(message.nick) < sizeof message.nick);
            FUZZ_CHECK(message.command[0] && std::strlen(message.command) < sizeof message.command);
            FUZZ_CHECK(message.paramCount >= 0 && message.paramCount <= kIrcMaxParams);
            for (int32_t n = 0; n < message.paramCount; ++n)
                FUZZ_CHECK(std::strlen(message.params[n]) < size_t(kIrcLineBytes));
            if (std::strcmp(message.command, "322") == 0 && message.paramCount > 3)
                CheckTopic(message.params[3]);
        },
        [&](const char*) { ++lines; });
    const std::string whole(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    CheckTopic(whole.c_str());
    return 0;
}
