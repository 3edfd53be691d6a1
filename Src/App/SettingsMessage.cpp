// Message 4: the host's settings block. Only the rules every machine must share are taken, each
// clamped as the settings file's loader clamps it; every other setting stays the machine's own.
#include "App/SettingsMessage.h"

#include "App/Application.h"
#include "Engine/Core/DebugLog.h"
#include "Interface/DevMenu.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"

#include <cstring>

namespace {

constexpr int32_t kSharedWords[] = {28,  32,  36,  40,  140, 160, 180, 184, 192, 196, 200, 204, 208, 212, 216,
                                    220, 248, 252, 256, 260, 264, 268, 272, 280, 323, 339, 343, 347, 351, 355,
                                    367, 371, 379, 479, 495, 547, 551, 555, 559, 563, 567, 571, 591, 600};

int32_t OnSettings(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    GameSettings theirs;
    if (!CopyPayload(message.payload, message.length, theirs) || !gptApplication)
        return 1;
    TakeSharedSettings(gptApplication->settings, theirs);
    gptApplication->SaveSettings(0);
    if (gptDevMenu)
        gptDevMenu->RefreshChecks(0);
    return 1;
}

} // namespace

void TakeSharedSettings(GameSettings& own, const GameSettings& host)
{
    GameSettings taken = host;
    ClampGameSettings(taken);
    for (int32_t offset : kSharedWords)
        own.SetInt(offset, taken.GetInt(offset));
}

void RegisterSettingsMessage(MultiplayerSession& session)
{
    session.RegisterHandler(kMessageSettings, OnSettings);
}
