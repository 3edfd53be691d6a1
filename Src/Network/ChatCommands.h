#pragma once
// Chat lines (message 1) and the commands a line can hold: a line that begins with "\" or "/" is
// searched for the command words, in their order, anywhere in the line.

#include <cstdint>

enum class ChatCommand : int32_t {
    kLine,    // an ordinary line, shown
    kKick,    // "\kick " name: the host removes a player
    kClear,   // "\clear": every lobby chat list is emptied
    kWhois,   // "\whois " name: the player's details, to the asker
    kBan,     // "\ban " name or address
    kUnban,   // "\unban " name or address
    kMe,      // "\me " text
    kSnore,   // the voice jokes
    kSneeze,
    kHurry,
    kUnknown, // a command line without a command word: dropped unshown
};

// The command of a line; `argument` points at the text after the command word inside the line
// (the empty end for commands without one).
ChatCommand ParseChatCommand(const char* line, const char** argument);
// The voice file of a joke for the free generator's new state; null for other commands.
const char* VoiceJokeFile(ChatCommand command, int32_t state);
// The text number shown with a joke, 0 for other commands.
int32_t VoiceJokeText(ChatCommand command);
