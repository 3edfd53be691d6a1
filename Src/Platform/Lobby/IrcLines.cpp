/*
 * Turns a line of IRC text into a message, and a game's keys into a topic string and back.
 * LobbyReadServerBytes joins the reading steps: raw bytes are split into lines, each line is
 * parsed, and the topic of a channel list reply is parsed into a server. WriteGameTopic produces
 * the form that ParseGameTopic reads, a backslash before each key and each value. The parsers fill
 * their result as they go, so it is meaningful only when they return true.
 */
#include "Platform/Lobby/IrcLines.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The length must leave room for the terminating zero: 15 characters fit a capacity of 16, and 16
// are refused with nothing written.
bool CopyBounded(char* destination, size_t capacity, const char* source, size_t length)
{
    if (length >= capacity)
        return false;
    std::memcpy(destination, source, length);
    destination[length] = 0;
    return true;
}

} // namespace

// For ":anna!u@host PRIVMSG #room :hi there" the nick is "anna", the command "PRIVMSG", and the
// parameters "#room" and "hi there".
bool ParseIrcLine(const char* line, size_t length, IrcMessage& message)
{
    message = IrcMessage{};
    if (!line || length == 0 || length >= size_t(kIrcLineBytes) || std::memchr(line, 0, length))
        return false;
    const char* at = line;
    const char* end = line + length;
    if (*at == ':') {
        const char* space = static_cast<const char*>(std::memchr(at, ' ', size_t(end - at)));
        if (!space)
            return false;
        const char* nickEnd = at + 1;
        while (nickEnd < space && *nickEnd != '!' && *nickEnd != '@')
            ++nickEnd;
        if (!CopyBounded(message.nick, sizeof message.nick, at + 1, size_t(nickEnd - at - 1)))
            return false;
        at = space;
    }
    while (at < end && *at == ' ')
        ++at;
    const char* commandEnd = at;
    while (commandEnd < end && *commandEnd != ' ')
        ++commandEnd;
    if (commandEnd == at || !CopyBounded(message.command, sizeof message.command, at, size_t(commandEnd - at)))
        return false;
    // Only ASCII letters and digits may form a command, whatever the locale.
    for (const char* c = message.command; *c; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')))
            return false;
    at = commandEnd;
    while (at < end) {
        while (at < end && *at == ' ')
            ++at;
        if (at >= end)
            break;
        if (message.paramCount >= kIrcMaxParams)
            return false;
        char* param = message.params[message.paramCount];
        // A colon at the start of a parameter makes it the last one: it takes the rest of the
        // line, spaces included, and may be empty.
        if (*at == ':') {
            CopyBounded(param, kIrcLineBytes, at + 1, size_t(end - at - 1));
            ++message.paramCount;
            break;
        }
        const char* paramEnd = at;
        while (paramEnd < end && *paramEnd != ' ')
            ++paramEnd;
        // The result needs no check, because the whole line is shorter than kIrcLineBytes and so
        // is each part of it.
        CopyBounded(param, kIrcLineBytes, at, size_t(paramEnd - at));
        ++message.paramCount;
        at = paramEnd;
    }
    return true;
}

// Reads "\7\abc\0\host" as key 7 with value "abc" and, since key 0 is reserved for it, the address
// "host". The address may stand anywhere but only once.
bool ParseGameTopic(const char* topic, LobbyServer& server)
{
    server.keyCount = 0;
    server.address[0] = 0;
    if (!topic || topic[0] != '\\')
        return false;
    const char* at = topic + 1;
    bool addressSeen = false;
    while (*at) {
        const char* keyEnd = std::strchr(at, '\\');
        // A key has one to three digits, so it lies in 0..999 and the sum below cannot overflow.
        if (!keyEnd || keyEnd == at || keyEnd - at > 3)
            return false;
        int32_t key = 0;
        for (const char* c = at; c < keyEnd; ++c) {
            if (*c < '0' || *c > '9')
                return false;
            key = key * 10 + (*c - '0');
        }
        const char* value = keyEnd + 1;
        const char* valueEnd = std::strchr(value, '\\');
        if (!valueEnd)
            valueEnd = value + std::strlen(value);
        const size_t length = size_t(valueEnd - value);
        if (key == 0) {
            if (addressSeen || !CopyBounded(server.address, sizeof server.address, value, length))
                return false;
            addressSeen = true;
        } else {
            // A key that already has a value is refused, as is one more than the arrays hold.
            if (server.keyCount >= kLobbyMaxKeys || server.Value(key))
                return false;
            if (!CopyBounded(server.keyValues[server.keyCount], kLobbyKeyValueBytes, value, length))
                return false;
            server.keyIds[server.keyCount++] = key;
        }
        // Steps over the backslash to the next key, or stays on the final zero, which ends the
        // loop.
        at = *valueEnd ? valueEnd + 1 : valueEnd;
    }
    return true;
}

// Returns false when an entry does not fit; the topic then holds the whole entries before it. No
// entries give an empty topic and true.
bool WriteGameTopic(const int32_t* keys, const char (*values)[kLobbyKeyValueBytes], int32_t count, char* topic,
                    int32_t capacity)
{
    if (capacity <= 0)
        return false;
    int32_t used = 0;
    topic[0] = 0;
    for (int32_t n = 0; n < count; ++n) {
        char value[kLobbyKeyValueBytes];
        int32_t length = 0;
        // A backslash would end the value early, and a control character such as CR or LF would
        // break the line it is sent in, so both become '_'. The cast keeps bytes from 0x80 up from
        // counting as negative and being replaced.
        for (const char* c = values[n]; *c && length < kLobbyKeyValueBytes - 1; ++c)
            value[length++] = (*c == '\\' || static_cast<unsigned char>(*c) < 0x20) ? '_' : *c;
        value[length] = 0;
        const int32_t written = std::snprintf(topic + used, size_t(capacity - used), "\\%d\\%s", keys[n], value);
        // snprintf returns the length it wanted, so a value not below the room left means the
        // entry was cut; it is taken off again.
        if (written < 0 || written >= capacity - used) {
            topic[used] = 0;
            return false;
        }
        used += written;
    }
    return true;
}

// Runs bytes through the same reader and parsers without a connection. An unfinished last line is
// not counted, and the server given to game lives only during that call.
LobbyReadCounts LobbyReadServerBytes(const char* bytes, size_t count, void (*game)(const LobbyServer& server))
{
    LobbyReadCounts counts;
    IrcLineReader reader;
    reader.Feed(
        bytes, count,
        [&](const char* line, size_t length) {
            ++counts.lines;
            IrcMessage message;
            if (!ParseIrcLine(line, length, message))
                return;
            ++counts.parsed;
            LobbyServer server;
            // 322 is the reply for one listed channel, and its fourth parameter is the topic.
            if (std::strcmp(message.command, "322") == 0 && message.paramCount > 3 &&
                ParseGameTopic(message.params[3], server)) {
                ++counts.games;
                if (game)
                    game(server);
            }
        },
        [&](const char*) { ++counts.dropped; });
    return counts;
}
