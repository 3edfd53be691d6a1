// The session's own messages: the latency probe and its echo, the players' readiness and
// descriptions, the start's started and loaded reports, the host's hold, and the ids that do
// nothing or that nothing in the game sends.
#include "Network/MultiplayerSession.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Network/MessageRules.h"

#include <cstring>

namespace {

// Ids registered with this handler count as handled: Dispatch gets 1 back, where an id without a
// handler yields 0.
int32_t DoNothing(MultiplayerSession&, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    return 1;
}

// Seed, cash, human flags, the outcome and the scenario header would change outside the lock-step,
// and the camera would move on another's word: nothing in the game sends these.
int32_t DropUnsent(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    LogLine("Multiplayer: a message that nothing in the game sends is dropped", message.header.id, int32_t(sender.id));
    return 1;
}

// Sets or clears flag bits of the sender's record.
void ChangeFlags(NetTransport* transport, uint32_t id, int32_t set, int32_t clear)
{
    if (!transport)
        return;
    if (NetPlayer* player = transport->LockPlayerById(id)) {
        // The clearing comes before the setting, so a bit named in both masks ends up set. Bits in
        // neither mask keep their value.
        player->flags = (player->flags & ~clear) | set;
        transport->UnlockPlayers();
    }
}

// The answer carries the prober's timeMs back untouched and replaces just nameCrc with this
// player's. The prober therefore measures with one clock, and the two machines' clocks need not
// agree.
int32_t OnEcho(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    SEcho echo;
    if (!CopyPayload(message.payload, message.length, echo) || !session.GetTransport())
        return 1;
    NetPlayerInfo local;
    session.GetTransport()->CopyPlayer(session.GetTransport()->GetLocalPlayerId(), local);
    echo.nameCrc = int32_t(local.nameCrc);
    GameMessage answer;
    answer.target = sender.name;
    answer.id = kMessageEchoAnswer;
    answer.length = int32_t(sizeof echo);
    answer.data = &echo;
    answer.flags = 0;
    session.Send(answer);
    return 1;
}

// The round trip is this machine's tick now less the tick in the probe: sent at 5000 and answered
// at 5120 gives 120 ms. A payload that does not copy into SEcho leaves the player's record as it
// was.
int32_t OnEchoAnswer(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    SEcho echo;
    if (!CopyPayload(message.payload, message.length, echo) || !session.GetTransport())
        return 1;
    if (NetPlayer* player = session.GetTransport()->LockPlayerById(sender.id)) {
        player->lastEchoMs = echo.timeMs;
        player->roundTripMs = GetTickMs() - echo.timeMs;
        session.GetTransport()->UnlockPlayers();
    }
    return 1;
}

int32_t OnReady(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    // Readiness needs exactly one byte that is not zero; an empty or longer payload counts as not
    // ready.
    const bool ready = message.length == 1 && message.payload[0] != 0;
    // One of the two masks is the ready bit and the other is 0, so each message either sets the
    // bit or clears it.
    ChangeFlags(session.GetTransport(), sender.id, ready ? kNetPlayerReady : 0, ready ? 0 : kNetPlayerReady);
    return 1;
}

// Clears the bit in the whole list under one lock, so nobody who locks the table finds some
// players cleared and others not. An empty list is unlocked all the same.
int32_t OnClearReady(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    NetTransport* transport = session.GetTransport();
    if (!transport)
        return 1;
    int32_t count = 0;
    for (NetPlayer* player = transport->LockPlayers(count); player; player = player->next)
        player->flags &= ~kNetPlayerReady;
    transport->UnlockPlayers();
    return 1;
}

// This only sets the bit, so a repeated report changes nothing.
int32_t OnStarted(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo& sender, void*)
{
    ChangeFlags(session.GetTransport(), sender.id, kNetPlayerStarted, 0);
    return 1;
}

int32_t OnLoaded(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo& sender, void*)
{
    ChangeFlags(session.GetTransport(), sender.id, kNetPlayerLoaded, 0);
    return 1;
}

// The hold is dated by this machine's clock at the moment the handler runs; nothing is read from
// the message.
int32_t OnHoldClock(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    session.HoldHostClock(GetTickMs());
    return 1;
}

// Every machine describes itself to the others: its address, version and portrait.
int32_t OnDescribeYourself(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    NetTransport* transport = session.GetTransport();
    if (!transport)
        return 1;
    // Zeroed first because it is sent even when the local player's record is not found; the fields
    // filled under the lock are then 0.
    SPlayerDescription description = {};
    transport->GetOwnAddress(description.address, int32_t(sizeof description.address));
    if (NetPlayer* local = transport->LockPlayerById(transport->GetLocalPlayerId())) {
        CopyTextBounded(local->address, description.address, int32_t(sizeof local->address) - 1);
        description.ready = (local->flags & kNetPlayerReady) ? 1 : 0;
        description.version = local->programVersion;
        // A portrait outside 1 to 40 goes out as 1, so 0 and 41 both become 1.
        description.portrait = local->portrait >= 1 && local->portrait <= kPortraitCount ? local->portrait : 1;
        description.cpuMhz = local->cpuMhz;
        transport->UnlockPlayers();
    }
    GameMessage message;
    message.id = kMessagePlayerDescription;
    message.length = int32_t(sizeof description);
    message.data = &description;
    message.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf;
    session.Send(message);
    return 1;
}

// The sender's description. The address a player reports is kept apart: the link's address is
// what bans and the host go by.
int32_t OnPlayerDescription(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender,
                            void*)
{
    SPlayerDescription description;
    NetTransport* transport = session.GetTransport();
    // A machine ignores its own description: its player record is where that description was taken
    // from.
    if (!CopyPayload(message.payload, message.length, description) || !transport ||
        sender.id == transport->GetLocalPlayerId())
        return 1;
    if (NetPlayer* player = transport->LockPlayerById(sender.id)) {
        player->programVersion = description.version;
        player->portrait = description.portrait;
        player->cpuMhz = description.cpuMhz;
        // A zero here leaves the bit alone; OnReady and OnClearReady are the handlers that take it
        // away.
        if (description.ready)
            player->flags |= kNetPlayerReady;
        transport->UnlockPlayers();
    }
    return 1;
}

} // namespace

// Fills the handler table that Dispatch looks in. No context is passed, which is why these
// handlers leave their last parameter unnamed. OnAskSequence and OnGiveSequence are not registered
// here.
void MultiplayerSession::RegisterSessionHandlers()
{
    for (int32_t id : {kMessageUnused5, kMessageUnused16, kMessageUnused27, kMessageUnused78, kMessageUnused112})
        RegisterHandler(id, DoNothing);
    for (int32_t id : {kMessageCameraBookmark, kMessageSetSeed, kMessageCashBonus, kMessageHumanFlag,
                       kMessageScenarioHeader, kMessageCashPenalty, kMessageGameOver})
        RegisterHandler(id, DropUnsent);
    RegisterHandler(kMessageEcho, OnEcho);
    RegisterHandler(kMessageEchoAnswer, OnEchoAnswer);
    RegisterHandler(kMessageReady, OnReady);
    RegisterHandler(kMessageClearReady, OnClearReady);
    RegisterHandler(kMessageStarted, OnStarted);
    RegisterHandler(kMessageLoaded, OnLoaded);
    RegisterHandler(kMessageHoldClock, OnHoldClock);
    RegisterHandler(kMessageDescribeYourself, OnDescribeYourself);
    RegisterHandler(kMessagePlayerDescription, OnPlayerDescription);
}
