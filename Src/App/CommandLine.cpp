#include "App/CommandLine.h"

#include <cctype>
#include <cstring>

CommandLineOptions gCommandLine;

namespace {

void Clear(char* buffer)
{
    buffer[0] = 0;
}

// Copies [begin, end) into the 256-character buffer, cut at its size.
void CopyRun(char* buffer, const char* begin, const char* end, bool dropQuotes)
{
    size_t out = 0;
    for (const char* p = begin; p < end && out < 255; ++p) {
        if (dropQuotes && *p == '"')
            continue;
        buffer[out++] = *p;
    }
    buffer[out] = 0;
}

// -C: the address starts right after the first blank behind the letter and ends at the next blank.
const char* ReadAddress(const char* afterLetter, char* buffer)
{
    const char* p = afterLetter;
    while (*p && *p != ' ')
        ++p;
    if (!*p) {
        Clear(buffer);
        return p;
    }
    const char* begin = ++p;
    while (*p && *p != ' ')
        ++p;
    CopyRun(buffer, begin, p, false);
    return p;
}

// -N and -P: the value begins behind the first blank or double quote after the letter (one more
// blank or quote there is skipped) and runs to the next minus sign or slash. Quotes are dropped;
// blanks are kept, those before the next switch included.
const char* ReadValue(const char* afterLetter, char* buffer)
{
    const char* p = afterLetter;
    while (*p && *p != ' ' && *p != '"')
        ++p;
    if (!*p) {
        Clear(buffer);
        return p;
    }
    ++p;
    if (*p == ' ' || *p == '"')
        ++p;
    const char* begin = p;
    while (*p && *p != '-' && *p != '/')
        ++p;
    CopyRun(buffer, begin, p, true);
    return p;
}

} // namespace

void ParseCommandLine(const char* text, CommandLineOptions& options)
{
    bool nameGiven = false;
    bool passwordGiven = false;
    const char* p = text ? text : "";
    while (*p) {
        if ((*p != '-' && *p != '/') || !std::isalpha(static_cast<unsigned char>(p[1]))) {
            ++p;
            continue;
        }
        const char letter = char(std::toupper(static_cast<unsigned char>(p[1])));
        const char* after = p + 2;
        switch (letter) {
        case 'C':
            options.goToLobby = 1;
            options.lobbySwitchPosted = 0;
            options.host = 0;
            if (!passwordGiven)
                Clear(options.gamePassword);
            if (!nameGiven)
                Clear(options.playerName);
            p = ReadAddress(after, options.joinAddress);
            break;
        case 'H':
            options.goToLobby = 1;
            options.host = 1;
            options.lobbySwitchPosted = 0;
            if (!nameGiven)
                Clear(options.playerName);
            if (!passwordGiven)
                Clear(options.gamePassword);
            p = after;
            break;
        case 'N':
            nameGiven = true;
            if (!passwordGiven)
                Clear(options.gamePassword);
            p = ReadValue(after, options.playerName);
            break;
        case 'P':
            passwordGiven = true;
            p = ReadValue(after, options.gamePassword);
            break;
        case 'S': {
            const char digit = *after;
            const int32_t preset = (digit == '1' || digit == '2' || digit == '3' || digit == '4' || digit == '9')
                                       ? digit - '0'
                                       : 1;
            options.settingsBypass = preset;
            options.gameSettingsPreset = preset;
            options.engineSettingsPreset = preset;
            p = *after ? after + 1 : after;
            break;
        }
        case 'L':
            options.enableLogging = 1;
            p = after;
            break;
        default:
            p = after;
            break;
        }
    }
}
