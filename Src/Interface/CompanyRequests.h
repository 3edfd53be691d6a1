#pragma once
// The company windows' requests: in a multiplayer game an action goes to the host as a request and
// the local player waits (busy cursor) for its stamped perform; in single play it is done at once.

#include "Engine/Core/NumberFormat.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/MessageDialog.h"
#include "Editor/EditorTexts.h"
#include "Network/MultiplayerSession.h"
#include "World/GameSession.h"

#include <cstdint>
#include <string>

inline bool IsMultiplayerGame()
{
    return gptGameSession && gptGameSession->IsMultiplayer() && gptMultiplayerSession;
}

// The transport's id of this machine's player (0 without a session); requests name their sender by it.
inline uint32_t LocalNetId()
{
    return gptMultiplayerSession && gptMultiplayerSession->GetTransport()
               ? gptMultiplayerSession->GetTransport()->GetLocalPlayerId()
               : 0;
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

// The value in the number style, never shortened to fit (the company windows give it room).
inline std::string Amount(int32_t style, double value)
{
    char text[64];
    FormatNumber(text, int32_t(sizeof text), style, value, 20, 0, 0);
    return text;
}

// The language text of the number with its placeholders filled.
inline std::string CompanyText(int32_t number, const std::string& a1 = {}, const std::string& a2 = {},
                               const std::string& a3 = {}, const std::string& a4 = {}, const std::string& a5 = {})
{
    return FilledText(number, a1.c_str(), a2.c_str(), a3.c_str(), a4.c_str(), a5.c_str());
}

// The local player's id, 0 without a session.
inline int32_t LocalPlayerId()
{
    return gptGameSession ? gptGameSession->GetCurrentPlayerId() : 0;
}
