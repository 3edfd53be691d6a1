// Setting the game speed (relayed through the host in a multiplayer game) and the permission checks
// that refuse an action the scenario forbids.
#include "World/GameSession.h"

#include "Engine/Core/Language.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrackDB.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"

namespace {

// Changes the running speed and answers whether the player may do certain things. A player's speed
// request in a multiplayer game is only sent to the host; the speed itself changes when
// SetGameSpeed is called again with fromPlayer 0, which also ends the request in flight. The
// permission checks return 1, or show a dialog through Refuse and return 0, so asking has a
// visible effect.
constexpr int32_t kSpeedTextMs = 3000;

const char* SpeedName(int32_t speed)
{
    switch (speed) {
    case 0: return GetText(323);
    case 1: return GetText(324);
    case 2: return GetText(325);
    case 3: return GetText(326);
    case 4: return GetText(327);
    case 5: return GetText(328);
    case 6: return GetText(329);
    case 7: return GetText(330);
    case 8: return GetText(331);
    case 9: return GetText(332);
    default: return "";
    }
}

int32_t Refuse(const char* text)
{
    ShowMessageDialog(text, kDialogOk);
    return 0;
}

} // namespace

int32_t GameSession::SetGameSpeed(int32_t speed, int32_t fromPlayer, int32_t show)
{
    if (speed == block.speed) {
        // A performed change to the speed already in force still ends the request in flight and
        // shows its box: else the host could never change the speed again.
        if (!fromPlayer) {
            EndSpeedChange();
            GetGameHost().SendGameWindowControl(kCheckBoxSetChecked, kControlSpeedButtons + speed, 1, 0, 0);
        }
        return 1;
    }
    // A further request while one is in flight is dropped but reported as handled.
    if (mSpeedChangeInFlight && fromPlayer)
        return 1;
    // The clamp keeps steps such as ChangeGameSpeed(-1) at speed 0 from leaving the range.
    const int32_t highest = ReadGameOption(GameOption::kExtraFastSpeeds) ? kMaxGameSpeed : kMaxNormalGameSpeed;
    speed = speed < 0 ? 0 : (speed > highest ? highest : speed);

    if (fromPlayer && IsMultiplayer()) {
        if (!multiplayerStarted)
            return 0;
        if (!gptMultiplayerSession->IsHost()) {
            gptMultiplayerSession->QueueDialog(GetText(3616), kDialogOk, 0);
            return 0;
        }
        if (mSpeedChangeInFlight)
            return 0;
        // Set before sending and cleared by EndSpeedChange; block.speed stays as it is until the
        // change is performed.
        mSpeedChangeInFlight = 1;
        if (show && gptMouseCursor) {
            mCursorSaved = 1;
            mSavedCursorKind = gptMouseCursor->GetKind();
            gptMouseCursor->SetKind(MouseCursor::kBusyKind, 0, 0);
        }
        const uint8_t message[2] = {uint8_t(speed), uint8_t(show ? 1 : 0)};
        gptMultiplayerSession->SendToHost(kMessageGameSpeed, int32_t(sizeof message), message);
        return 1;
    }

    EndSpeedChange();
    block.speed = speed;
    // Speed 0 is pause, so it is not remembered: TogglePause needs the last running speed to
    // return to.
    if (speed > 0)
        block.lastSpeed = speed;
    GetGameHost().SendGameWindowControl(kCheckBoxSetChecked, kControlSpeedButtons + speed, 1, 0, 0);
    if (show && gptWindowManager) {
        char text[256];
        FormatText(text, int32_t(sizeof text), GetText(333), SpeedName(speed));
        gptWindowManager->SetStatusText(text, kSpeedTextMs);
    }
    return 1;
}

// Closes a request and restores the busy cursor. Clearing mCursorSaved keeps a later call from
// putting an outdated cursor back.
void GameSession::EndSpeedChange()
{
    mSpeedChangeInFlight = 0;
    // Only a cursor saved for this machine's own request is put back.
    if (IsMultiplayer() && mCursorSaved && gptMouseCursor)
        gptMouseCursor->SetKind(mSavedCursorKind, 0, 0);
    mCursorSaved = 0;
}

int32_t GameSession::ChangeGameSpeed(int32_t delta)
{
    return SetGameSpeed(block.speed + delta, 1, 1);
}

int32_t GameSession::TogglePause(int32_t show)
{
    // At speed 4 this asks for 0 and lastSpeed stays 4, so the next call asks for 4 again.
    return SetGameSpeed(block.speed <= 0 ? block.lastSpeed : 0, 1, show);
}

int32_t GameSession::CanOpenCompanyList()
{
    if (block.flags[kFlagNoCompanyWindows])
        return Refuse(GetText(334));
    return 1;
}

int32_t GameSession::CanLayTrack()
{
    if (block.flags[kFlagNoTrackLaying])
        return Refuse(GetText(334));
    if (!GetCurrentCompany())
        return Refuse(GetText(335));
    return 1;
}

int32_t GameSession::CanBuyTrain()
{
    if (block.flags[kFlagNoTrainBuying])
        return Refuse(GetText(334));
    if (!GetCurrentCompany())
        return Refuse(GetText(337));
    // Without a track database this test is skipped and the purchase is allowed.
    if (gpdTrackDB && gpdTrackDB->Count() <= 1)
        return Refuse(GetText(338));
    return 1;
}

int32_t GameSession::CanTradeStock()
{
    // The refusal has already been shown by CanOpenCompanyList, so no second dialog is opened.
    if (!CanOpenCompanyList())
        return 0;
    if (block.flags[kFlagNoStockTrading])
        return Refuse(GetText(334));
    return 1;
}

int32_t GameSession::CanBuildStation()
{
    // Refused only when all three flags are set; one kind left open is enough to go on.
    if (block.flags[kFlagStationKindA] && block.flags[kFlagStationKindB] && block.flags[kFlagStationKindC])
        return Refuse(GetText(334));
    // The map editor may build without a current company.
    if (IsMapEditorActive() || GetCurrentCompany())
        return 1;
    return Refuse(GetText(336));
}
