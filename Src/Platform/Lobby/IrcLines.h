#pragma once
// The IRC client protocol's lines as the lobby reads them: bytes split into lines of at most 512
// bytes (with their CR LF), each parsed into its prefix's nick, command and parameters; a hosted
// game's topic parsed into its keys. Everything read is bounded and terminated; a line or topic
// that does not parse is refused, never cut into something else.

#include "Platform/Lobby/Lobby.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t kIrcLineBytes = 512;
constexpr int32_t kIrcMaxParams = 15;

struct IrcMessage {
    char nick[kLobbyNickBytes] = {}; // the prefix's nick (empty without a prefix)
    char command[16] = {};
    int32_t paramCount = 0;
    char params[kIrcMaxParams][kIrcLineBytes] = {};
};

// Splits received bytes into lines. A line longer than the protocol allows is dropped whole.
class IrcLineReader {
public:
    // Takes the bytes; for each complete line calls `line` (without CR LF, terminated), for each
    // dropped one `dropped`.
    template <typename Line, typename Dropped>
    void Feed(const char* bytes, size_t count, Line&& line, Dropped&& dropped)
    {
        for (size_t n = 0; n < count; ++n) {
            const char c = bytes[n];
            if (c == '\n') {
                if (mOverlong)
                    dropped("a line longer than 512 bytes");
                else {
                    if (mLength > 0 && mBuffer[mLength - 1] == '\r')
                        --mLength;
                    mBuffer[mLength] = 0;
                    if (mLength > 0)
                        line(static_cast<const char*>(mBuffer), size_t(mLength));
                }
                mLength = 0;
                mOverlong = false;
            } else if (!mOverlong) {
                if (mLength >= kIrcLineBytes - 1)
                    mOverlong = true;
                else
                    mBuffer[mLength++] = c;
            }
        }
    }

private:
    char mBuffer[kIrcLineBytes] = {};
    int32_t mLength = 0;
    bool mOverlong = false;
};

// Parses one line (without CR LF); false when it is not a message of the protocol (no command, a
// zero byte inside, too many parameters, an overlong nick or command).
bool ParseIrcLine(const char* line, size_t length, IrcMessage& message);
