/*
 * Turns a chat line into a command and its argument, and gives the joke commands their voice file
 * and text number. The functions keep no state and are linked only by the ChatCommand value.
 */
#include "Network/ChatCommands.h"

#include <cstring>
#include <string>

namespace {

struct CommandWord {
    const char* word; // its length is where the argument starts
    ChatCommand command;
};

// In the order the line is searched.
const CommandWord kWords[] = {
    {"\\kick ", ChatCommand::kKick},   {"\\clear", ChatCommand::kClear},   {"\\whois ", ChatCommand::kWhois},
    {"\\ban ", ChatCommand::kBan},     {"\\unban ", ChatCommand::kUnban},  {"\\me ", ChatCommand::kMe},
    {"\\snore", ChatCommand::kSnore},  {"\\sneeze", ChatCommand::kSneeze}, {"\\hurry", ChatCommand::kHurry},
};

} // namespace

ChatCommand ParseChatCommand(const char* line, const char** argument)
{
    const char* end = line ? line + std::strlen(line) : "";
    // Set before any return, so ordinary and unknown lines yield an empty argument, and a null
    // line yields "".
    if (argument)
        *argument = end;
    if (!line || (line[0] != '\\' && line[0] != '/'))
        return ChatCommand::kLine;
    std::string text(line);
    // Only the first character is changed, so a later "/" starts no command word. The copy keeps
    // its length, so offsets in it hold for the line too.
    text[0] = '\\';
    for (const CommandWord& word : kWords) {
        // The table's order decides, not the place in the line: "\me \clear" is kClear. "/kick
        // Bob" matches at 0 and its argument starts 6 characters on, at "Bob".
        const size_t at = text.find(word.word);
        if (at == std::string::npos)
            continue;
        if (argument)
            *argument = line + at + std::strlen(word.word);
        return word.command;
    }
    return ChatCommand::kUnknown;
}

const char* VoiceJokeFile(ChatCommand command, int32_t state)
{
    const bool odd = (uint32_t(state) & 1u) != 0;
    switch (command) {
    case ChatCommand::kSnore: return odd ? "data\\voice\\070 Snore_a.mp3" : "data\\voice\\070 Snore_b.mp3";
    case ChatCommand::kSneeze: return odd ? "data\\voice\\080 Sneeze_a.mp3" : "data\\voice\\080 Sneeze_b.mp3";
    case ChatCommand::kHurry: {
        static const char* const kFiles[3] = {"data\\voice\\030 Getgoing_a.mp3", "data\\voice\\030 Getgoing_b.mp3",
                                              "data\\voice\\030 Getgoing_c.mp3"};
        // The mask keeps the low 15 bits: state 5 gives index 2, and -1 gives 32767 % 3 = 1.
        return kFiles[(uint32_t(state) & 0x7FFFu) % 3u];
    }
    default: return nullptr;
    }
}

int32_t VoiceJokeText(ChatCommand command)
{
    switch (command) {
    case ChatCommand::kSnore: return 2937;
    case ChatCommand::kSneeze: return 2938;
    case ChatCommand::kHurry: return 2939;
    default: return 0;
    }
}
