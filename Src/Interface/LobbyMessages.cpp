// The lobby's messages. The host takes a joiner (its link's address checked against the bans, its
// build, a seat on the chosen map) and sends everybody the setup; every machine checks that it has
// the setup's map; the map check counts every machine's answer on the host.
#include "Interface/LobbyMessages.h"

#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/SavedGameList.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "World/GameSetup.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kMostPlayers = 4;
constexpr int32_t kMapChosenOffset = 16;
// The title field covers bytes 68 to 117 of the setup block.
constexpr int32_t kMapTitleOffset = 68;
constexpr int32_t kMapTitleBytes = 50;
// Seat values in the setup: 0 is a free seat, 1 a human, 100 and up a computer opponent.
constexpr int32_t kComputerSeatBase = 100;

// Shared with the callers of GetLobbyState, so its fields are read and written under its own lock.
LobbyState gLobbyState;

bool SeatOpenToHumans(const SGameHeaderSeat& seat)
{
    return seat.humanAllowed != 0;
}

// Not the opposite of SeatOpenToHumans: a seat with humanAllowed 0 but a nonzero opponentRow is
// neither open to humans nor closed.
bool SeatClosed(const SGameHeaderSeat& seat)
{
    return seat.opponentRow == 0 && seat.humanAllowed == 0;
}

// The map's seats that it keeps closed, among the seats it has.
int32_t ClosedSeats(const SGameHeader& map)
{
    int32_t closed = 0;
    // The count comes from a map header, so it is clamped to keep the loop inside the seats array.
    // The unary plus turns the field into a plain int, which gives std::clamp three arguments of
    // one type.
    const int32_t seats = std::clamp(+map.seatsInUse, 0, kHeaderSeatCount);
    for (int32_t seat = 0; seat < seats; ++seat)
        if (SeatClosed(map.seats[seat]))
            ++closed;
    return closed;
}

// A header that states 6 players still counts as 4.
int32_t MostPlayers(const SGameHeader& map)
{
    return std::clamp(+map.lobbyPlayerTotal, 0, kMostPlayers);
}

// The map of the setup's name in the local list of multiplayer maps; its title into `title`.
bool FindLocalMap(const char* fileName, char* title, int32_t capacity)
{
    for (const SavedGameListEntry& entry : BuildSavedGameList(kListMultiplayerMaps)) {
        if (CompareTextIgnoringCase(entry.fileName.c_str(), fileName) == 0) {
            CopyTextBounded(title, entry.displayName.c_str(), capacity);
            return true;
        }
    }
    return false;
}

// Takes over the host's setup if its map is here, and while joining also settles the join. The
// title is never taken from the sender: it comes from the local list, or stays as it was when the
// map is unchanged.
int32_t OnGameSetup(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    // A shorter message is dropped, because the copy below reads kSetupBytes from the payload.
    if (!gptGameSetup || message.length < kSetupBytes)
        return 1;
    GameSetup theirs;
    std::memcpy(theirs.bytes, message.payload, kSetupBytes);
    char theirName[51];
    theirs.CopyFileName(theirName);
    char ownName[51];
    gptGameSetup->CopyFileName(ownName);
    char localTitle[kMapTitleBytes + 1] = {};
    const bool sameName = CompareTextIgnoringCase(theirName, ownName) == 0;
    // The list is built and searched only when the map's name differs from the one already held.
    const bool listed = !sameName && FindLocalMap(theirName, localTitle, kMapTitleBytes);
    const bool usable = sameName || listed;

    int32_t job = 0;
    {
        // The lock covers only this read. SetLobbyResult below takes the same mutex, which is not
        // recursive, so holding it on would deadlock.
        std::lock_guard<std::mutex> lock(gLobbyState.lock);
        job = gLobbyState.job;
    }
    if (job == kLobbyJobJoin) {
        // The join fails here without a message to the host, and the setup held so far stays
        // unchanged.
        if (!usable) {
            SetLobbyResult(kLobbyResultRefused, kConnectAnswerMapMissingHere);
            return 1;
        }
        SetLobbyResult(kLobbyResultJoined);
        if (NetTransport* transport = session.GetTransport()) {
            if (NetPlayer* local = transport->LockPlayerById(transport->GetLocalPlayerId())) {
                local->flags |= kNetPlayerJoined;
                transport->UnlockPlayers();
            }
        }
        GameMessage describe;
        describe.id = kMessageDescribeYourself;
        describe.flags = kMessageFlagGuaranteed;
        session.Send(describe);
    }
    if (!usable) {
        SetSyncRandomSeed(gptGameSetup->GetSeed());
        return 1;
    }
    // The title must be saved before the next copy overwrites the whole block. The extra 51st byte
    // stays zero, so strlen below finds an end even when the field is full.
    char keptTitle[kMapTitleBytes + 1] = {};
    std::memcpy(keptTitle, gptGameSetup->bytes + kMapTitleOffset, kMapTitleBytes);
    std::memcpy(gptGameSetup->bytes, theirs.bytes, kSetupBytes);
    // Clearing the field first keeps the tail of the sender's title from showing behind a shorter
    // one: a 12-byte title fills bytes 68 to 79 and leaves 80 to 117 zero.
    std::memset(gptGameSetup->bytes + kMapTitleOffset, 0, kMapTitleBytes);
    std::memcpy(gptGameSetup->bytes + kMapTitleOffset, listed ? localTitle : keptTitle,
                std::strlen(listed ? localTitle : keptTitle));
    if (listed) {
        std::lock_guard<std::mutex> lock(gLobbyState.lock);
        gLobbyState.refreshWindow = 1;
    }
    // Read after the copy, so that the seed is the one from the adopted setup.
    SetSyncRandomSeed(gptGameSetup->GetSeed());
    return 1;
}

int32_t OnLaunch(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo&, void*)
{
    if (IsMessageDialogOpen())
        RequestDialogClose();
    session.SetGameLaunched(true);
    session.SetNetworkPauseCount(1);
    session.ForgetLowestProgramVersion();
    std::lock_guard<std::mutex> lock(gLobbyState.lock);
    gLobbyState.launchFrames = 0;
    return 1;
}

int32_t OnAskSetup(MultiplayerSession& session, const ReceivedMessage&, const NetPlayerInfo& sender, void*)
{
    SendGameSetup(session, sender.name);
    return 1;
}

// On the host: a joiner's connect info. Bans go by the address of the joiner's link, never by the
// address the joiner reports.
int32_t OnConnectInfo(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    SConnectInfo info;
    // Without a readable payload or a setup the joiner gets no answer at all, not even a refusal.
    if (!CopyPayload(message.payload, message.length, info) || !gptGameSetup)
        return 1;
    // The seat comes last of the three checks because TakeJoinerSeat changes the setup; a banned
    // or incompatible joiner must not use one up.
    int32_t code = session.IsBanned(sender.address) ? kConnectAnswerBanned : 0;
    if (!code)
        code = CheckJoinerBuild(kBuildNumber, info.build);
    if (!code) {
        SGameHeader map;
        char name[51];
        gptGameSetup->CopyFileName(name);
        // With no map chosen the header is never read into map; TakeJoinerSeat tests the flag
        // before it looks at the header.
        const bool chosen = gptGameSetup->bytes[kMapChosenOffset] != 0 &&
                            ReadListedGameHeader(kListMultiplayerMaps, name, map);
        code = TakeJoinerSeat(map, chosen);
    }
    if (code) {
        LogLine("Multiplayer: a joiner is refused", int32_t(sender.id), code);
        const SAnswerCode answer{code};
        GameMessage refusal;
        refusal.target = sender.name;
        refusal.id = kMessageConnectAnswer;
        refusal.length = int32_t(sizeof answer);
        refusal.data = &answer;
        refusal.flags = kMessageFlagGuaranteed | kMessageFlagNotToSelf | kMessageFlagUncounted;
        session.Send(refusal);
        return 1;
    }
    // Acceptance has no answer code of its own. The setup goes to everybody with the new seat in
    // it, and its arrival makes the joiner's OnGameSetup report the join as done.
    SendGameSetup(session, nullptr);
    return 1;
}

int32_t OnConnectAnswer(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SAnswerCode answer;
    // OnConnectInfo sends this message only with a nonzero code, so an answer that can be read
    // means refusal and its code is the reason.
    if (CopyPayload(message.payload, message.length, answer))
        SetLobbyResult(kLobbyResultRefused, answer.code);
    return 1;
}

int32_t OnMapCheck(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    MessageView view;
    if (!DecodeMessage(kMessageMapCheck, message.payload, message.length, view))
        return 1;
    char title[kMapTitleBytes + 1];
    SGameHeader map;
    // The map must be listed and its header readable; if either fails, CheckMapFits gets null and
    // the reply says the map is missing.
    const bool found = FindLocalMap(view.text, title, kMapTitleBytes) &&
                       ReadListedGameHeader(kListMultiplayerMaps, view.text, map);
    const int32_t humans = gptGameSetup ? gptGameSetup->GetHumanPlayers() : 0;
    const SAnswerCode answer{CheckMapFits(found ? &map : nullptr, humans)};
    GameMessage reply;
    reply.target = sender.name;
    reply.id = kMessageMapCheckAnswer;
    reply.length = int32_t(sizeof answer);
    reply.data = &answer;
    reply.flags = kMessageFlagGuaranteed;
    session.Send(reply);
    return 1;
}

// On the host while its map check waits: the first missing map or misfit decides, else every
// player's answer.
int32_t OnMapCheckAnswer(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SAnswerCode answer;
    if (!CopyPayload(message.payload, message.length, answer))
        return 1;
    // Asked before the lock is taken, so the transport is not called while the lobby state is
    // held.
    const int32_t players = session.GetTransport() ? session.GetTransport()->GetPlayerCount() : 0;
    std::lock_guard<std::mutex> lock(gLobbyState.lock);
    // Late answers outside a map check are ignored, and once a bad result is set no later answer
    // can replace it.
    if (gLobbyState.job != kLobbyJobMapCheck || gLobbyState.result == kLobbyResultMapMissing ||
        gLobbyState.result == kLobbyResultMapTooSmall)
        return 1;
    // With 3 players, two usable answers leave the result at 0 and the third completes the check,
    // while a missing map decides at once, even as the first answer.
    ++gLobbyState.mapAnswers;
    int32_t result = 0;
    if (answer.code == kMapCheckMissing)
        result = kLobbyResultMapMissing;
    else if (answer.code == kMapCheckDoesNotFit)
        result = kLobbyResultMapTooSmall;
    else if (gLobbyState.mapAnswers >= players)
        result = kLobbyResultMapChecked;
    if (result) {
        // Set directly instead of through SetLobbyResult, which would lock the mutex already held
        // here.
        gLobbyState.result = result;
        gLobbyState.resultPending = 1;
    }
    return 1;
}

} // namespace

// Gives out the object itself, not a copy, so the caller must take its lock before touching the
// fields.
LobbyState& GetLobbyState()
{
    return gLobbyState;
}

// Takes the lock itself, so the caller must not hold it. The result, its code and the pending flag
// change together.
void SetLobbyResult(int32_t result, int32_t code)
{
    std::lock_guard<std::mutex> lock(gLobbyState.lock);
    gLobbyState.result = result;
    gLobbyState.resultCode = code;
    gLobbyState.resultPending = 1;
}

// A null target means everybody except this machine, which already holds the setup; otherwise only
// the named player is addressed.
void SendGameSetup(MultiplayerSession& session, const char* target)
{
    if (!gptGameSetup)
        return;
    uint8_t payload[kSetupWireBytes] = {};
    std::memcpy(payload, gptGameSetup->bytes, kSetupBytes);
    GameMessage message;
    message.target = target;
    message.id = kMessageGameSetup;
    message.length = kSetupWireBytes;
    message.data = payload;
    message.flags = target ? kMessageFlagGuaranteed : kMessageFlagGuaranteed | kMessageFlagNotToSelf;
    session.Send(message);
}

// Returns 0 when the builds go together. An own build of 1500 refuses 1000 as too old, takes 1001
// to 3000 and finds 3001 incompatible; an own build of 900 takes up to 1000; from 2000 on, the
// joiner's build is not looked at.
int32_t CheckJoinerBuild(int32_t ownBuild, int32_t joinerBuild)
{
    if (ownBuild >= 2000)
        return 0;
    if (ownBuild >= 1000) {
        if (joinerBuild <= 1000)
            return kConnectAnswerTooOld;
        return joinerBuild > 3000 ? kConnectAnswerIncompatible : 0;
    }
    return joinerBuild > 1000 ? kConnectAnswerIncompatible : 0;
}

// Seats one more human and returns 0, or returns the refusal code and leaves the setup as it was.
int32_t TakeJoinerSeat(const SGameHeader& map, bool mapChosen)
{
    if (!mapChosen || !gptGameSetup)
        return kConnectAnswerNoMap;
    GameSetup& setup = *gptGameSetup;
    const int32_t humans = setup.GetHumanPlayers();
    // Equality already means full, since the joiner needs one more place: with 4 seats, 1 of them
    // closed, a fourth human finds 3 + 1 >= 4.
    if (humans >= MostPlayers(map) || humans + ClosedSeats(map) >= map.seatsInUse)
        return kConnectAnswerFull;
    const int32_t seats = std::clamp(+map.seatsInUse, 0, int32_t(GameSetup::kSeatCount));
    for (int32_t seat = 0; seat < seats; ++seat) {
        if (setup.GetSeatValue(seat) == 0 && SeatOpenToHumans(map.seats[seat])) {
            setup.SetSeatValue(seat, 1);
            setup.SetHumanPlayers(humans + 1);
            return 0;
        }
    }
    // Only when no free seat is open to humans does the joiner replace a computer opponent, whose
    // count then drops by one but not below 0.
    for (int32_t seat = 0; seat < seats; ++seat) {
        if (setup.GetSeatValue(seat) >= kComputerSeatBase && SeatOpenToHumans(map.seats[seat])) {
            setup.SetSeatValue(seat, 1);
            setup.SetHumanPlayers(humans + 1);
            setup.SetComputerOpponents(std::max(0, setup.GetComputerOpponents() - 1));
            std::lock_guard<std::mutex> lock(gLobbyState.lock);
            gLobbyState.recountSeats = 1;
            return 0;
        }
    }
    // Reached when the totals left room but no seat open to humans was free or held by a computer.
    return kConnectAnswerFull;
}

int32_t CheckMapFits(const SGameHeader* map, int32_t humansTaken)
{
    if (!map)
        return kMapCheckMissing;
    const int32_t most = MostPlayers(*map);
    // Unlike in TakeJoinerSeat, equality fits, because these humans are already counted: 4 seats
    // with 1 closed hold 3 humans but not 4.
    if (most < humansTaken || map->seatsInUse < ClosedSeats(*map) + humansTaken)
        return kMapCheckDoesNotFit;
    return kMapCheckUsable;
}

// The host's and the joiner's handlers are registered together, so one session can serve in either
// role.
void RegisterLobbyMessages(MultiplayerSession& session)
{
    session.RegisterHandler(kMessageGameSetup, OnGameSetup);
    session.RegisterHandler(kMessageLaunch, OnLaunch);
    session.RegisterHandler(kMessageAskSetup, OnAskSetup);
    session.RegisterHandler(kMessageConnectInfo, OnConnectInfo);
    session.RegisterHandler(kMessageConnectAnswer, OnConnectAnswer);
    session.RegisterHandler(kMessageMapCheck, OnMapCheck);
    session.RegisterHandler(kMessageMapCheckAnswer, OnMapCheckAnswer);
}
