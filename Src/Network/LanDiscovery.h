#pragma once
// LAN game discovery: hosts announce their game by UDP broadcast once a second; a listener thread
// of every running program hears the announcements and keeps the games found in a list of 32,
// which the session copies into its game list.
//
// The announcement is the text "%s;%s;%d" (game name, host address, port) without terminator;
// a game with a password has text 3514 right after its name.

#include "Engine/Core/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class NetTransport;

#pragma pack(push, 1)
// A game found on the LAN or through the internet lobby (the session's game list uses it too).
struct LanGameEntry {
    uint32_t next; // the LAN list's link (entry number + 1, 0 at the end); unused in the session's list
    char name[128];
    char address[128];
    int32_t port; // 0: a free entry of the session's list
    int32_t reserved;
    int32_t serverHandle; // internet lobby
    int32_t playerCount;  // internet lobby
    int32_t maxPlayers;   // internet lobby
    int32_t lastHeardMs;  // LAN: time last heard, -1 expired; internet lobby: ping
};
#pragma pack(pop)
static_assert(sizeof(LanGameEntry) == 284);
static_assert(offsetof(LanGameEntry, port) == 260 && offsetof(LanGameEntry, lastHeardMs) == 280);

constexpr int32_t kLanListEntries = 32;
constexpr int32_t kLanExpiryMs = 9999;
// Announcements stop once more players than this are in the game.
constexpr int32_t kLanAnnounceMostPlayers = 3;
// The longest datagram read; a longer one is cut.
constexpr int32_t kLanDatagramBytes = 511;

// The thread that hears the announcements on the announcement port.
class LanListenerThread : public Thread {
public:
    ~LanListenerThread() override { Wait(); }
    // The port it listens on, 0 before it is bound or when the bind failed.
    int32_t GetPort() const { return mPort.load(); }

protected:
    int32_t Run() override;

private:
    std::atomic<int32_t> mPort{0};
};

// Starts the listener unless it runs (the transport's constructor).
void StartLanListener();
// Stops the listener through its poll and joins it (the application's shut-down).
void StopLanListener();
// The port the listener is bound to, 0 when none.
int32_t GetLanListenerPort();
// Empties the LAN list.
void ClearLanGames();

// Takes one datagram: an announcement with a port of 1..65535 adds a game, or refreshes the one of
// the same address and port; anything else is ignored, as is a game beyond the 32. 1 when taken.
int32_t TakeLanAnnouncement(const char* datagram, int32_t length, int32_t nowMs);
// The session's refresh: games not heard for more than 9,999 ms are removed, the others copied
// into the list (at most capacity); the number copied.
int32_t CopyLanGames(LanGameEntry* list, int32_t capacity, int32_t nowMs);
// The announcement's text (without terminator) into the buffer; its length, 0 when it does not fit.
int32_t FormatLanAnnouncement(char* text, int32_t capacity, const char* gameName, int32_t hasPassword,
                              const char* address, int32_t port);
// Sends the transport's game to the announcement address (nothing with more than 3 players). 1
// when it was sent.
int32_t BroadcastLanAnnounce(NetTransport& transport, const char* gameName);
