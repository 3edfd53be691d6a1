// Seeds of the internet lobby's line reader: an IRC server's replies as the lobby client reads
// them, with the channel list's topics written by the client's own topic writer.
#include "Platform/Lobby/Lobby.h"
#include "Seeds/Seeds.h"

#include <cstdio>
#include <string>

namespace {

// Keys and values are matched by index, so the two arrays must keep the same order and length. The
// numbers are passed as text, which lets a caller write a port or player count that is out of
// range. snprintf cuts a long value to its slot and still terminates it.
std::string Topic(const char* name, const char* port, const char* players)
{
    const int32_t keys[] = {kLobbyKeyHostName, kLobbyKeyHostPort, kLobbyKeyPlayerCount, kLobbyKeyMaxPlayers, 0};
    char values[5][kLobbyKeyValueBytes] = {};
    std::snprintf(values[0], kLobbyKeyValueBytes, "%s", name);
    std::snprintf(values[1], kLobbyKeyValueBytes, "%s", port);
    std::snprintf(values[2], kLobbyKeyValueBytes, "%s", players);
    std::snprintf(values[3], kLobbyKeyValueBytes, "4");
    std::snprintf(values[4], kLobbyKeyValueBytes, "127.0.0.2");
    char topic[512];
    WriteGameTopic(keys, values, 5, topic, int32_t(sizeof topic));
    return topic;
}

// Wraps a topic in the two replies of an IRC channel listing: 322 carries one channel with its
// topic, and 323 ends the list.
std::string Listed(const std::string& topic)
{
    return ":lobby.test 322 Ann #velmora-game-Bob 2 :" + topic + "\r\n:lobby.test 323 Ann :End of LIST\r\n";
}

} // namespace

SeedSet LobbyLinesSeeds()
{
    // Port 70000 is above the 16-bit limit of 65535, and 9 players exceed the maximum of 4 that
    // Topic writes. The repeated key is spelled out by hand because Topic gives each key once. The
    // overlong line passes the 512 bytes IRC allows and is followed by a normal line, so the
    // reader's state after it is exercised too.
    return {
        {"welcome", ":lobby.test 001 Ann :Welcome to the lobby\r\nPING :lobby.test\r\n"},
        {"nick-in-use", ":lobby.test 433 * Ann :Nickname already in use\r\n"},
        {"room-names", ":lobby.test 353 Ann = #velmora :@Ann +Bob Cid\r\n:lobby.test 366 Ann #velmora :End\r\n"},
        {"room-chat", ":Bob!bob@127.0.0.1 PRIVMSG #velmora :hello\r\n"
                      ":Bob!bob@127.0.0.1 PRIVMSG #velmora :\001ACTION waves\001\r\n"
                      ":Bob!bob@127.0.0.1 NOTICE #velmora :notice\r\n"},
        {"joins-and-leaves", ":Cid!c@h JOIN :#velmora\r\n:Cid!c@h NICK :Dee\r\n:Dee!c@h PART #velmora :bye\r\n"
                             ":Eve!e@h QUIT :gone\r\n"},
        {"game-list", Listed(Topic("Bob's game", "9123", "2"))},
        {"topic", Topic("Plains", "9000", "1")},
        {"damaged-port", Listed(Topic("Far port", "70000", "1"))},
        {"damaged-players", Listed(Topic("Crowd", "9000", "9"))},
        {"damaged-key-twice", Listed("\\1\\a\\1\\b")},
        {"damaged-overlong", ":lobby.test 322 Ann #velmora-game-x 1 :" + std::string(700, 'x') + "\r\nPING :x\r\n"},
        {"damaged-unterminated", ":Bob!b@h PRIVMSG #velmora :no end"},
    };
}
