#pragma once
// The command line: switches start with a minus sign or a slash and a letter, in either case.

#include <cstdint>

struct CommandLineOptions {
    int32_t goToLobby = 0;          // -C or -H was given
    int32_t lobbySwitchPosted = 0;  // the switch to the lobby screen has been posted
    int32_t host = 0;               // 1 for -H, 0 for -C
    char joinAddress[256] = {};
    char playerName[256] = {};
    char gamePassword[256] = {};
    int32_t settingsBypass = 0;     // -S: game.cfg is neither read nor kept
    int32_t gameSettingsPreset = 0;
    int32_t engineSettingsPreset = 0;
    int32_t enableLogging = 0;      // -L
};

extern CommandLineOptions gCommandLine;

// Fills `options` from the command-line text (without the program name).
void ParseCommandLine(const char* text, CommandLineOptions& options);
