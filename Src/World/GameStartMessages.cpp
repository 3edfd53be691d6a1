// The messages of the game's start and course that the world takes: the seat the host gives this
// machine (85), the players' names (86), the start itself (10), the game speed asked of the host
// (11) and performed at its tick (12), and the departed players handed to the computer (88).
#include "World/GameMessages.h"

#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/WindowManager.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "World/GameSession.h"

namespace {

// Handlers that turn received session messages into changes of the game session, the player
// records and the session's own bookkeeping. Every handler returns 1, also when it drops a message
// because its payload cannot be copied or its target is absent. A speed change passes through two
// of them: the request is only handed to the session, and the later perform message sets the
// speed. RegisterGameStartHandlers ties each handler to its message number and is the only way in,
// since the handlers are local to this unit.
constexpr int32_t kStartSpeed = 3;
constexpr int32_t kHelpPriority = 3;

int32_t OnPlayerIndex(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerIndex index;
    if (CopyPayload(message.payload, message.length, index))
        session.SetAssignedPlayer(index.position);
    return 1;
}

int32_t OnPlayerName(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerNameRecord record;
    if (!CopyPayload(message.payload, message.length, record))
        return 1;
    // The name arrives over the network and may fill the whole field, so the last byte is forced
    // to zero before the text is copied or compared.
    record.name[sizeof record.name - 1] = 0;
    if (Player* player = GameCommands::PlayerAt(record.position))
        CopyTextBounded(player->name, record.name, kPlayerNameLength);
    else
        LogLine("Multiplayer: a player name for a position without a player is dropped", record.position);
    return 1;
}

int32_t OnGameStart(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    if (!gptGameSession)
        return 1;
    session.OnGameStarted(gptGameSession->block.minutes);
    gptGameSession->multiplayerStarted = 1;
    if (gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 0);
    // The player list is walked only between LockPlayers and UnlockPlayers, so the loop must not
    // return early. Records are matched by name, so a player whose name has not yet reached its
    // record keeps its old creationValue.
    if (NetTransport* transport = session.GetTransport()) {
        int32_t count = 0;
        for (const NetPlayer* player = transport->LockPlayers(count); player; player = player->next)
            if (Player* record = GameCommands::PlayerNamed(player->name))
                record->creationValue = uint8_t(player->portrait);
        transport->UnlockPlayers();
    }
    if (gptWindowManager)
        gptWindowManager->SetHelpText("", kHelpPriority, 0);
    // Only the host sets the opening speed here; the other machines leave this handler with their
    // speed untouched.
    if (session.IsHost())
        gptGameSession->SetGameSpeed(kStartSpeed, 1, 0);
    return 1;
}

// On the host, from itself: the speed goes to every machine at the next day.
int32_t OnGameSpeed(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    session.AcceptRequest(message, false);
    return 1;
}

int32_t OnGameSpeedPerform(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SGameSpeed speed;
    if (!CopyPayload(message.payload, message.length, speed) || !gptGameSession)
        return 1;
    gptGameSession->SetGameSpeed(speed.speed, 0, speed.showText);
    // The count follows the speed the session reports after the change, not the number in the
    // message. From 0, a change to speed 0 makes it 1, a change to speed 3 brings it back to 0,
    // and a further change to speed 2 leaves it at 0.
    if (gptGameSession->GetSpeed() == 0)
        session.SetNetworkPauseCount(session.GetNetworkPauseCount() + 1);
    else if (session.GetNetworkPauseCount() > 0)
        session.SetNetworkPauseCount(session.GetNetworkPauseCount() - 1);
    gptGameSession->ResetLockStepChunk();
    return 1;
}

// At its tick every machine hands the players who left to the computer.
int32_t OnDepartures(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    const uint8_t* departed = session.GetDepartedPlayers();
    for (int32_t slot = 0; slot < MultiplayerSession::kDepartedSlots; ++slot) {
        // Each used slot holds a player position, not a record id, so it goes through PlayerAt; a
        // position without a player is passed over.
        if (departed[slot] == MultiplayerSession::kNoDeparture)
            continue;
        if (Player* player = GameCommands::PlayerAt(departed[slot])) {
            player->human = 0;
            LogLine("Multiplayer: a player who left is now a computer player", departed[slot], player->id);
        }
    }
    // The slots are emptied after the handover so that the next such message does not process the
    // same departures again.
    session.ClearDepartedPlayers();
    return 1;
}

} // namespace

void RegisterGameStartHandlers(MultiplayerSession& session)
{
    session.RegisterHandler(kMessagePlayerIndex, OnPlayerIndex);
    session.RegisterHandler(kMessagePlayerName, OnPlayerName);
    session.RegisterHandler(kMessageGameStart, OnGameStart);
    session.RegisterHandler(kMessageGameSpeed, OnGameSpeed);
    session.RegisterHandler(kMessageGameSpeedPerform, OnGameSpeedPerform);
    session.RegisterHandler(kMessageDepartures, OnDepartures);
}
