/*
 * Moves the player name, the launcher's switches and the settings block between the application
 * and the lobby. Without an application the name reads as empty, and storing or sending does
 * nothing.
 */
#include "App/AppLobbyHost.h"

#include "App/Application.h"
#include "App/CommandLine.h"
#include "Engine/Core/TextHelpers.h"
#include "Network/MessageIds.h"
#include "Network/MultiplayerSession.h"

#include <cstring>

void AppLobbyHost::GetPlayerName(char* name, int32_t capacity)
{
    if (capacity <= 0)
        return;
    name[0] = 0;
    if (!gptApplication)
        return;
    // The extra zero byte ends the text even if the saved name fills all its bytes.
    char saved[kPlayerNameBytes + 1] = {};
    std::memcpy(saved, gptApplication->settings.playerName, kPlayerNameBytes);
    CopyTextBounded(name, saved, capacity - 1);
}

void AppLobbyHost::SetPlayerName(const char* name)
{
    if (!gptApplication)
        return;
    // Clearing first leaves no tail of a longer old name in the block that is saved and sent.
    std::memset(gptApplication->settings.playerName, 0, kPlayerNameBytes);
    CopyTextBounded(gptApplication->settings.playerName, name ? name : "", kPlayerNameBytes - 1);
    gptApplication->SaveSettings(0);
}

LauncherOptions AppLobbyHost::GetLauncherOptions()
{
    LauncherOptions options;
    options.active = gCommandLine.goToLobby != 0;
    options.host = gCommandLine.host != 0;
    CopyTextBounded(options.address, gCommandLine.joinAddress, int32_t(sizeof options.address) - 1);
    CopyTextBounded(options.playerName, gCommandLine.playerName, int32_t(sizeof options.playerName) - 1);
    CopyTextBounded(options.password, gCommandLine.gamePassword, int32_t(sizeof options.password) - 1);
    return options;
}

void AppLobbyHost::SendSettings(MultiplayerSession& session)
{
    if (!gptApplication)
        return;
    GameMessage message;
    message.id = kMessageSettings;
    message.length = int32_t(sizeof gptApplication->settings);
    message.data = &gptApplication->settings;
    // The sender already holds these settings, so the message skips it.
    message.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf;
    session.Send(message);
}
