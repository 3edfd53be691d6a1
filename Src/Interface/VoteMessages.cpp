// The votes: the host keeps each proposal under the CRC-32 of its record with no votes, merges each
// machine's answer (only the bits of the answering player) and, once every active human player
// has voted, sends the result for the next day; every machine then hands the vote record to the
// dialog that counts it.
#include "Interface/VoteMessages.h"

#include "Interface/CompanyVotes.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Crc32.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/MessageDialog.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "World/GameMessages.h"
#include "World/GameSession.h"

#include <cstring>

namespace {

constexpr int32_t kAnswerMs = 30000;

// A vote of either kind by its message ids and record size; the votes word's offset in it.
struct VoteKind {
    int32_t propose, result, ask, vote;
    int32_t size;
    int32_t votesOffset;
    int32_t text;
};

const VoteKind kMerger{kMessageProposeMerger, kMessageMergerResult, kMessageMergerAsk, kMessageMergerVote,
                       int32_t(sizeof(SMergerVote)), int32_t(offsetof(SMergerVote, votes)), 2945};
const VoteKind kTakeover{kMessageProposeTakeover, kMessageTakeoverResult, kMessageTakeoverAsk, kMessageTakeoverVote,
                         int32_t(sizeof(STakeoverVote)), int32_t(offsetof(STakeoverVote, votes)), 2946};

const VoteKind& KindOf(int32_t id)
{
    return id >= kMessageProposeTakeover ? kTakeover : kMerger;
}

int32_t VotesOf(const uint8_t* record, const VoteKind& kind)
{
    int32_t votes = 0;
    std::memcpy(&votes, record + kind.votesOffset, 4);
    return votes;
}

void SetVotes(uint8_t* record, const VoteKind& kind, int32_t votes)
{
    std::memcpy(record + kind.votesOffset, &votes, 4);
}

// The key of a proposal: the CRC of its record with the votes zeroed.
uint32_t KeyOf(const uint8_t* record, const VoteKind& kind)
{
    uint8_t copy[sizeof(SMergerVote)];
    std::memcpy(copy, record, size_t(kind.size));
    SetVotes(copy, kind, 0);
    return Crc32Buffer(copy, kind.size);
}

// A player's position in the player database, -1 for none.
int32_t PositionOf(const Player* player)
{
    for (int32_t n = 0; player && gpdPlayerDB && n < gpdPlayerDB->Count(); ++n)
        if (GameCommands::PlayerAt(n) == player)
            return n;
    return -1;
}

int32_t LocalPosition()
{
    return gptGameSession && gpdPlayerDB ? PositionOf(gpdPlayerDB->GetPlayer(gptGameSession->GetCurrentPlayerId()))
                                         : -1;
}

void SendVote(MultiplayerSession& session, const uint8_t* record, const VoteKind& kind, bool yes)
{
    const int32_t position = LocalPosition();
    if (position < 0 || position >= kVotePositions)
        return;
    uint8_t vote[sizeof(SMergerVote)];
    std::memcpy(vote, record, size_t(kind.size));
    SetVotes(vote, kind, VoteBits(position, yes));
    GameMessage message;
    message.target = session.GetHostName();
    message.id = kind.vote;
    message.length = kind.size;
    message.data = vote;
    message.flags = kMessageFlagGuaranteed;
    session.Send(message);
}

// The answer of the local player's dialog; a dialog closed by its time-out counts as voted, no.
void OnAnswer(PendingDialog* dialog, int32_t button)
{
    auto* record = static_cast<uint8_t*>(dialog->userPointer);
    if (record && gptMultiplayerSession)
        SendVote(*gptMultiplayerSession, record, KindOf(dialog->userData), button == kDialogButtonFirst);
    if (record && gptMultiplayerSession)
        gptMultiplayerSession->FreeBuffer(record);
    dialog->userPointer = nullptr;
}

// On the host: a proposal from the player it names.
int32_t OnPropose(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    const VoteKind& kind = KindOf(message.header.id);
    uint32_t proposer = 0;
    std::memcpy(&proposer, message.payload, 4);
    if (proposer != sender.id) {
        LogLine("Multiplayer: a vote proposed in another player's name is dropped", int32_t(sender.id));
        return 1;
    }
    uint8_t record[sizeof(SMergerVote)];
    std::memcpy(record, message.payload, size_t(kind.size));
    SetVotes(record, kind, 0);
    session.KeepVote(KeyOf(record, kind), record, kind.size);
    GameMessage ask;
    ask.id = kind.ask;
    ask.length = kind.size;
    ask.data = record;
    ask.flags = kMessageFlagGuaranteed;
    session.Send(ask);
    return 1;
}

// Every machine answers for its player: the proposer yes at once, a human shareholder by his
// answer, any other with the voted bit alone.
int32_t OnAsk(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    const VoteKind& kind = KindOf(message.header.id);
    uint32_t proposer = 0;
    std::memcpy(&proposer, message.payload, 4);
    if (GameCommands::IsLocalNetId(proposer)) {
        SendVote(session, message.payload, kind, true);
        return 1;
    }
    const Player* local = gptGameSession && gpdPlayerDB ? gpdPlayerDB->GetPlayer(gptGameSession->GetCurrentPlayerId())
                                                        : nullptr;
    char text[512] = {};
    bool ask = false;
    if (kind.propose == kMessageProposeMerger) {
        SMergerVote vote;
        std::memcpy(&vote, message.payload, sizeof vote);
        const Company* first = gpdCompanyDB ? gpdCompanyDB->GetCompany(vote.companyId) : nullptr;
        const Company* second = gpdCompanyDB ? gpdCompanyDB->GetCompany(vote.secondCompanyId) : nullptr;
        ask = local && local->human && second && local->GetHolding(second->id) > 0;
        if (ask)
            FormatText(text, int32_t(sizeof text), GetText(kind.text), first ? first->name : "", second->name);
    } else {
        STakeoverVote vote;
        std::memcpy(&vote, message.payload, sizeof vote);
        const Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(vote.companyId) : nullptr;
        const Player* challenger = gpdPlayerDB ? gpdPlayerDB->GetPlayer(vote.playerId) : nullptr;
        ask = local && local->human && company;
        if (ask)
            FormatText(text, int32_t(sizeof text), GetText(kind.text), company->name, challenger ? challenger->name : "");
    }
    if (!ask) {
        SendVote(session, message.payload, kind, false);
        return 1;
    }
    PendingDialog* dialog = session.QueueDialog(text, kDialogYesNo, kAnswerMs, message.header.id, OnAnswer);
    auto* copy = static_cast<uint8_t*>(session.AllocBuffer(kind.size));
    if (dialog && copy) {
        std::memcpy(copy, message.payload, size_t(kind.size));
        dialog->userPointer = copy;
    } else if (copy) {
        session.FreeBuffer(copy);
    }
    return 1;
}

// On the host: a machine's vote sets only the bits of its own player; once every active human has
// voted the result goes to everybody for the next day.
int32_t OnVote(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender, void*)
{
    const VoteKind& kind = KindOf(message.header.id);
    const uint32_t key = KeyOf(message.payload, kind);
    auto* kept = static_cast<uint8_t*>(session.FindVote(key));
    const int32_t position = PositionOf(GameCommands::PlayerNamed(sender.name));
    if (!kept || position < 0 || position >= kVotePositions) {
        LogLine("Multiplayer: a vote for no open proposal, or of no player, is dropped", int32_t(sender.id));
        return 1;
    }
    const int32_t own = VoteBits(position, true);
    SetVotes(kept, kind, VotesOf(kept, kind) | (VotesOf(message.payload, kind) & own));
    const int32_t votes = VotesOf(kept, kind);
    for (int32_t n = 0; gpdPlayerDB && n < gpdPlayerDB->Count() && n < kVotePositions; ++n) {
        const Player* player = GameCommands::PlayerAt(n);
        if (player && player->active && player->human && !(votes & (1 << (n + 16))))
            return 1;
    }
    ReceivedMessage result = message;
    result.header.id = uint8_t(kind.result - 1);
    result.payload = kept;
    session.AcceptRequest(result, false);
    session.DropVote(key);
    return 1;
}

// At the tick: the vote record for the dialog that counts it.
int32_t OnResult(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    const VoteKind& kind = KindOf(message.header.id);
    const int32_t votes = VotesOf(message.payload, kind);
    uint8_t takesPart[kVotePositions] = {};
    uint8_t yes[kVotePositions] = {};
    for (int32_t n = 0; n < kVotePositions; ++n) {
        const Player* player = GameCommands::PlayerAt(n);
        takesPart[n] = 1;
        yes[n] = !player || !player->active || !player->human || (votes & (1 << n)) ? 1 : 0;
    }
    if (kind.propose == kMessageProposeMerger) {
        SMergerVote vote;
        std::memcpy(&vote, message.payload, sizeof vote);
        SMergerVoteRecord record = {vote.companyId, vote.secondCompanyId, uint16_t(vote.value), 0, {}, {}};
        std::memcpy(record.takesPart, takesPart, sizeof takesPart);
        std::memcpy(record.yes, yes, sizeof yes);
        MergerVote::SetRecord(record);
        MergerVote::Count();
    } else {
        STakeoverVote vote;
        std::memcpy(&vote, message.payload, sizeof vote);
        STakeoverVoteRecord record = {vote.companyId, vote.playerId, {}, {}};
        std::memcpy(record.takesPart, takesPart, sizeof takesPart);
        std::memcpy(record.yes, yes, sizeof yes);
        TakeoverVote::SetRecord(record);
        TakeoverVote::Count();
    }
    return 1;
}

} // namespace

void RegisterVoteMessages(MultiplayerSession& session)
{
    for (const VoteKind* kind : {&kMerger, &kTakeover}) {
        session.RegisterHandler(kind->propose, OnPropose);
        session.RegisterHandler(kind->ask, OnAsk);
        session.RegisterHandler(kind->vote, OnVote);
        session.RegisterHandler(kind->result, OnResult);
    }
}
