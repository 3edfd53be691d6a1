#pragma once
// The company windows' requests: in a multiplayer game an action goes to the host as a request and
// the local player waits (busy cursor) for its stamped perform; in single play it is done at once.

#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/MessageDialog.h"
#include "Network/MultiplayerSession.h"
#include "World/GameSession.h"

#include <cstdint>

inline bool IsMultiplayerGame()
{
    return gptGameSession && gptGameSession->IsMultiplayer() && gptMultiplayerSession;
}

// Sends the record to the host as request `id` and shows the busy cursor.
template <typename Record>
void SendCompanyRequest(int32_t id, const Record& record)
{
    if (!gptMultiplayerSession)
        return;
    gptMultiplayerSession->SendToHost(id, int32_t(sizeof record), &record);
    if (gptMouseCursor)
        gptMouseCursor->SetKind(MouseCursor::kBusyKind, 0, 0);
}

// The company windows' dialogs stand above the game window's panels.
constexpr int32_t kPanelDialogLayer = 30;
// The place of the tutorial's explanations.
constexpr float kTutorialDialogX = 0.48f;

inline int32_t ShowPanelDialog(MessageDialogRequest request)
{
    request.layer = kPanelDialogLayer;
    return ShowMessageDialog(request);
}

inline int32_t ShowPanelDialog(const char* text, int32_t kind, float x = -1.0f)
{
    MessageDialogRequest request;
    request.text = text;
    request.kind = kind;
    request.x = x;
    return ShowPanelDialog(request);
}

// The local player's id, 0 without a session.
inline int32_t LocalPlayerId()
{
    return gptGameSession ? gptGameSession->GetCurrentPlayerId() : 0;
}
