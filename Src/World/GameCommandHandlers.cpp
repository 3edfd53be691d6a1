// The game commands of the companies, shares, finance, buildings, trains and names: the host's
// check of each request (its sender named in it, the checks the command has) and what every
// machine does at the command's tick.
#include "World/GameMessages.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/DebugLog.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/UIEvent.h"
#include "Network/MessageRules.h"
#include "Network/MultiplayerSession.h"
#include "Rail/TrainDB.h"
#include "World/EventDB.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/TerritoryDB.h"
#include "World/ScenarioEvent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GameCommands {

// Position is a zero-based place in the player list, not an id: IdAt turns it into the id that
// GetPlayer needs. A position below zero, at or past the count, or with no database gives null, so
// a position taken from a message can be passed straight in.
Player* PlayerAt(int32_t position)
{
    if (!gpdPlayerDB || position < 0 || position >= gpdPlayerDB->Count())
        return nullptr;
    return gpdPlayerDB->GetPlayer(gpdPlayerDB->IdAt(position, 0));
}

// Finds the game's player behind a network name by walking the list and returning the first match,
// with case ignored. An empty or null name matches nobody. This name match is the link between a
// connection and a player, so both names have to change together, as OnRenamePlayer does.
Player* PlayerNamed(const char* networkName)
{
    if (!gpdPlayerDB || !networkName || !networkName[0])
        return nullptr;
    // The network name is cut to the length at which OnRenamePlayer stores player names; a longer
    // one would otherwise differ from its own stored, shortened form.
    char cut[kPlayerNameLength + 1];
    CopyTextBounded(cut, networkName, kPlayerNameLength);
    for (int32_t n = 0; n < gpdPlayerDB->Count(); ++n)
        if (Player* player = PlayerAt(n); player && CompareTextIgnoringCase(player->name, cut) == 0)
            return player;
    return nullptr;
}

// Goes from the connection's name to a player and compares ids, so a sender whose name belongs to
// no player fails for whatever id it gives.
bool IsSendersPlayer(int32_t playerId, const NetPlayerInfo& sender)
{
    const Player* player = PlayerNamed(sender.name);
    return player && player->id == playerId;
}

// Id 0 stands for no player here: it is turned down even if the session's current player id is 0
// too.
bool IsLocalPlayer(int32_t playerId)
{
    return gptGameSession && playerId != 0 && gptGameSession->GetCurrentPlayerId() == playerId;
}

// Compares transport ids, not player ids. Requests that carry a net id use this, those that carry
// a player id use IsLocalPlayer; the two kinds of id must not be mixed.
bool IsLocalNetId(uint32_t netId)
{
    return gptMultiplayerSession && gptMultiplayerSession->GetTransport() &&
           gptMultiplayerSession->GetTransport()->GetLocalPlayerId() == netId;
}

// Ties a net id to a company in three steps: the connection must still be known to the transport,
// its name must lead to a player, and that player must be the company's chairman. Performs call it
// at the tick because the connection or the chairman may have changed since the host accepted the
// request.
bool PassesCompanyCheck(int32_t companyId, uint32_t netId)
{
    const Company* company = gpdCompanyDB ? gpdCompanyDB->GetCompany(companyId) : nullptr;
    if (!company || !company->HasHumanChairman() || !gptMultiplayerSession || !gptMultiplayerSession->GetTransport())
        return false;
    NetPlayerInfo connected;
    if (!gptMultiplayerSession->GetTransport()->CopyPlayer(netId, connected))
        return false;
    const Player* chairman = PlayerNamed(connected.name);
    return chairman && chairman->id == company->chairman;
}

void EndLocalWait()
{
    if (gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 0);
}

// The number is a language text id, looked up here; the dialog is queued on the session with just
// an OK button.
void QueueRefusal(MultiplayerSession& session, int32_t text)
{
    session.QueueDialog(GetText(text), kDialogOk, 0);
}

// Returns the new company's id, or 0 when none could be founded. Its caller has already checked
// that name and logo are free; this function does not look at them again.
int32_t FoundCompany(const SStartCompanyRequest& request, Player& founder)
{
    if (!gpdCompanyDB)
        return 0;
    // The founder gives up the chair held so far before the new company is made, so the old
    // company is left with chairman 0. This is not undone if the founding then fails.
    if (Company* chaired = gpdCompanyDB->GetCompany(founder.chairedCompany); chaired && founder.chairedCompany > 0)
        chaired->SetChairman(0);
    char name[kCompanyNameBytes];
    CopyTextBounded(name, request.name, kCompanyNameBytes - 1);
    // A peer may ask for negative sums: they count as none (the least price then applies).
    const int32_t investment = std::max(0, +request.investment);
    // Added in 64 bits because two large sums can pass the int32 range: 2000000000 and 1000000000
    // give 3000000000, which is then capped at 2147483647 for FoundCompany. The unary plus hands
    // std::max a plain value instead of a reference to the request's field.
    const int64_t capital = int64_t(investment) + std::max(0, +request.capital);
    const int32_t id = gpdCompanyDB->FoundCompany(founder.id, request.logo, name,
                                                  int32_t(std::min<int64_t>(capital, INT32_MAX)));
    Company* company = id > 0 ? gpdCompanyDB->GetCompany(id) : nullptr;
    if (!company)
        return 0;
    const int32_t price = int32_t(company->initialSharePrice);
    // Guards the division below; with a price under 1 the company still exists, but the founder
    // gets no shares and pays nothing.
    if (price > 0) {
        // Rounds the founder's shares to the nearest thousand. An investment of 100000 at price 15
        // gives 6666, plus 500 is 7166, cut to 7000 shares for 105000 in cash; at price 30 it
        // gives 3333, then 3833, then 3000 shares for 90000. The clamp keeps the holding within
        // the shares that exist.
        const int32_t shares = std::clamp((investment / price + 500) / 1000 * 1000, 0, +company->sharesOutstanding);
        founder.SetHolding(id, shares);
        founder.cash -= double(price) * double(shares);
    }
    // The current company is a setting of the local machine, so it changes just where the founder
    // is playing.
    if (IsLocalPlayer(founder.id) && gptGameSession)
        gptGameSession->SetCurrentCompanyId(id);
    if (gpdEventDB)
        gpdEventDB->FireTrigger(kTriggerCompanyFounded);
    return id;
}

} // namespace GameCommands

namespace {

using namespace GameCommands;

// Where a request names its sender.
enum class Named : uint8_t {
    kNobody,    // the host checks no sender
    kPlayerId,  // an int32 player id at the offset
    kNetId,     // a uint32 net id at the offset
};

// One row per request: where the sender is named, whether AcceptRequest is told to pack, and an
// optional check. OnRequest gets the row as its context, so a new request needs a row here and a
// perform handler, not a new host function.
struct RequestRule {
    int32_t id;
    Named named;
    int32_t offset;
    bool pack;
    // The command's own check on the host; with a refusal code for those that carry one.
    bool (*check)(const ReceivedMessage& message, int32_t& code);
};

// Inactive companies are passed over, so the logo of a company that is no longer active can be
// chosen again. Without a company database no logo counts as taken.
bool CompanyOwnsLogo(int32_t logo)
{
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n)
        if (const Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0)); company && company->active &&
                                                                                         company->logo == logo)
            return true;
    return false;
}

// Like CompanyOwnsLogo, looks at active companies alone; case is ignored, so "Union" blocks
// "UNION".
bool CompanyOwnsName(const char* name)
{
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n)
        if (const Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0));
            company && company->active && CompareTextIgnoringCase(company->name, name) == 0)
            return true;
    return false;
}

// Code 1 means the logo is taken, 2 the name, and the logo wins when both are. The host runs this
// on the request and OnStartCompany runs it again at the tick, so it must stay free of side
// effects.
bool CheckStartCompany(const ReceivedMessage& message, int32_t& code)
{
    SStartCompanyRequest request;
    CopyPayload(message.payload, message.length, request);
    code = CompanyOwnsLogo(request.logo) ? 1 : CompanyOwnsName(request.name) ? 2 : 0;
    return code == 0;
}

// Compares the new name with the connected players, as that is where PlayerNamed starts from. The
// code stays 0, so the refusal goes out empty.
bool CheckPlayerRename(const ReceivedMessage& message, int32_t&)
{
    SRenameRequest request;
    CopyPayload(message.payload, message.length, request);
    return !gptMultiplayerSession->IsPlayerConnected(request.name);
}

// The requester's own company is among those compared, so asking for the name it already has is
// refused as well.
bool CheckCompanyRename(const ReceivedMessage& message, int32_t&)
{
    SRenameRequest request{};
    return CopyPayload(message.payload, message.length, request) && !CompanyOwnsName(request.name);
}

bool CheckCompanyLogo(const ReceivedMessage& message, int32_t&)
{
    SPictureRequest request{};
    return CopyPayload(message.payload, message.length, request) && !CompanyOwnsLogo(request.value);
}

// The track request's area must be free of other companies' pending builds; it is reserved then.
bool CheckTrackArea(const ReceivedMessage& message, int32_t&)
{
    STrackRequest request;
    CopyPayload(message.payload, message.length, request);
    if (!gptMultiplayerSession->IsAreaFree(request.area, request.companyId))
        return false;
    // Reserving at once, not at the perform, makes a second company's request for the same area
    // fail while the first is still pending. Because of this effect the check must run just once
    // per request.
    gptMultiplayerSession->ReserveArea(request.area, request.companyId);
    return true;
}

// Offset 0 relies on the record starting with the player id or net id; records that hold it
// elsewhere give their offset with offsetof. If a record's fields are moved, its row has to
// follow.
const RequestRule kRequestRules[] = {
    {kMessagePlaceBuilding, Named::kNetId, offsetof(SPlaceBuildingRequest, requester), false, nullptr},
    {kMessageLayTrack, Named::kNetId, offsetof(STrackRequest, requester), false, CheckTrackArea},
    {kMessageBuyTrain, Named::kNetId, offsetof(STrainPurchaseHead, requester), true, nullptr},
    {kMessageStartCompany, Named::kPlayerId, 0, false, CheckStartCompany},
    {kMessageBuyShares, Named::kPlayerId, 0, false, nullptr},
    {kMessageSellShares, Named::kPlayerId, 0, false, nullptr},
    {kMessageResignChairman, Named::kPlayerId, 0, false, nullptr},
    {kMessageIssueBond, Named::kPlayerId, 0, false, nullptr},
    {kMessageRepayBond, Named::kPlayerId, 0, false, nullptr},
    {kMessageBankruptcy, Named::kPlayerId, 0, false, nullptr},
    {kMessageIssueShares, Named::kPlayerId, 0, false, nullptr},
    {kMessageBuyBackShares, Named::kPlayerId, 0, false, nullptr},
    {kMessageSetDividend, Named::kPlayerId, 0, false, nullptr},
    {kMessageBuyTerritory, Named::kPlayerId, 0, false, nullptr},
    {kMessageInvestInBuilding, Named::kPlayerId, 0, false, nullptr},
    {kMessageSellBuilding, Named::kPlayerId, 0, false, nullptr},
    {kMessageAcquireBuilding, Named::kPlayerId, 0, false, nullptr},
    {kMessageRemoveTrain, Named::kPlayerId, 0, false, nullptr},
    {kMessageReplaceLocomotives, Named::kPlayerId, 0, false, nullptr},
    {kMessageTrainRunMode, Named::kNetId, 0, false, nullptr},
    {kMessageTrainCurrentStop, Named::kNetId, 0, false, nullptr},
    {kMessageTrainRemoveStop, Named::kNetId, 0, false, nullptr},
    {kMessageTrainAddStop, Named::kNetId, 0, false, nullptr},
    {kMessageTrainStopCargo, Named::kNetId, 0, false, nullptr},
    {kMessageElectrify, Named::kNobody, 0, false, nullptr},
    {kMessageRenamePlayer, Named::kNetId, 0, false, CheckPlayerRename},
    {kMessagePlayerPortrait, Named::kNetId, 0, false, nullptr},
    {kMessageRenameCompany, Named::kNetId, 0, false, CheckCompanyRename},
    {kMessageCompanyLogo, Named::kNetId, 0, false, CheckCompanyLogo},
    {kMessageBuildingBatch, Named::kNobody, 0, true, nullptr},
    {kMessageRemoveBuilding, Named::kNobody, 0, false, nullptr},
    {kMessageComputerBuysTrain, Named::kNobody, 0, false, nullptr},
};

// On the host: a request's sender must be the player it names (else it could act for another),
// then the command's own check; accepted requests go to every machine for the next day.
int32_t OnRequest(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo& sender,
                  void* context)
{
    const RequestRule& rule = *static_cast<const RequestRule*>(context);
    int32_t named = 0;
    // Copied out byte by byte because the field may lie at an unaligned offset. The same four
    // bytes serve for either kind of id; the rule decides how they are read.
    std::memcpy(&named, message.payload + rule.offset, 4);
    bool senderOk = true;
    // A player id is checked through the sender's name, a net id directly against the id of the
    // connection.
    if (rule.named == Named::kPlayerId)
        senderOk = IsSendersPlayer(named, sender);
    else if (rule.named == Named::kNetId)
        senderOk = uint32_t(named) == sender.id;
    if (!senderOk) {
        LogLine("Multiplayer: a request that names another player than its sender is refused", message.header.id,
                int32_t(sender.id), named);
        session.RefuseRequest(message, sender);
        return 1;
    }
    int32_t code = 0;
    if (rule.check && !rule.check(message, code)) {
        LogLine("Multiplayer: a request is refused by the host's check", message.header.id, int32_t(sender.id), code);
        // The code is sent as a four-byte payload when the check set one. Otherwise the refusal
        // has no payload, and that empty length is what Refused looks for.
        if (code)
            session.RefuseRequest(message, sender, &code, 4);
        else
            session.RefuseRequest(message, sender);
        return 1;
    }
    session.AcceptRequest(message, rule.pack);
    return 1;
}

// Turns away ids of 0 and below before the lookup, so a record with no company gives null.
Company* CompanyOf(int32_t id)
{
    return gpdCompanyDB && id > 0 ? gpdCompanyDB->GetCompany(id) : nullptr;
}

// The company detail panel shows an applied change (with 1 its map forgets its territory).
void RefreshCompanyDetail(int32_t forgetTerritory)
{
    GetGameHost().RefreshList(InGameList::kCompanyDetail, forgetTerritory);
}

// The performs of a player's action on a company: the player and the company must exist.
template <typename Record>
bool TakePlayerCommand(const ReceivedMessage& message, Record& record, Player*& player, Company*& company)
{
    if (!CopyPayload(message.payload, message.length, record))
        return false;
    player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(record.playerId) : nullptr;
    company = CompanyOf(record.companyId);
    // The wait ends before the existence test, so the requester gets the pointer back even when
    // the command is then dropped.
    if (IsLocalPlayer(record.playerId))
        EndLocalWait();
    if (!player || !company) {
        LogLine("Multiplayer: a command for a player or company that does not exist does nothing", message.header.id,
                record.playerId, record.companyId);
        return false;
    }
    return true;
}

// A refusal ends the local requester's wait; every perform below is refused only when its request
// named another player than its sender.
bool Refused(const ReceivedMessage& message)
{
    if (message.length != 0)
        return false;
    EndLocalWait();
    return true;
}

int32_t OnBuyShares(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerCompany record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    // The flag picks the side of the trade: true buys, false, in OnSellShares, sells.
    GetGameHost().ApplyShareTrade(player->id, company->id, true);
    return 1;
}

int32_t OnSellShares(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerCompany record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    GetGameHost().ApplyShareTrade(player->id, company->id, false);
    return 1;
}

int32_t OnResignChairman(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerCompany record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    company->RemoveChairmanIf(player->id);
    RefreshCompanyDetail(0);
    return 1;
}

int32_t OnIssueBond(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SIssueBondRequest record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    // The numbers come from a message, so an amount or term of 0 or less, or a rate that is
    // infinite or not a number, issues nothing. The panel is still refreshed afterwards.
    if (record.amount > 0 && record.term > 0 && std::isfinite(record.rate))
        company->IssueBond(record.amount, record.term, 1, record.rate);
    RefreshCompanyDetail(0);
    return 1;
}

int32_t OnRepayBond(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerCompanyCount record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    // The value is the bond's index at the time of the tick: with a bondCount of 2, indexes 0 and
    // 1 are repaid and 2 does nothing.
    if (record.value >= 0 && record.value < company->bondCount)
        company->RepayBond(record.value, 1);
    RefreshCompanyDetail(0);
    return 1;
}

int32_t OnBankruptcy(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerCompany record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    company->DeclareBankruptcy();
    RefreshCompanyDetail(0);
    return 1;
}

int32_t OnIssueShares(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SIssueSharesRequest record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    if (record.count > 0)
        company->IssueShares(record.count, 0, double(record.price));
    RefreshCompanyDetail(0);
    return 1;
}

int32_t OnBuyBackShares(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPlayerCompanyCount record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    // Limited to the unowned shares at the tick, not at the time of the request: asking for 5000
    // when 3000 are unowned buys back 3000. A result of 0 or less buys none.
    const int32_t count = std::min(+record.value, company->GetUnownedShares());
    if (count > 0)
        company->BuyBackShares(count);
    RefreshCompanyDetail(0);
    return 1;
}

int32_t OnSetDividend(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SDividendRequest record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    // A dividend of 0 is accepted. The finite test is needed beside the comparison because
    // infinity would pass as being at least 0.
    if (std::isfinite(record.perShare) && record.perShare >= 0.0f)
        company->SetDividend(record.perShare);
    RefreshCompanyDetail(0);
    return 1;
}

int32_t OnBuyTerritory(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    STerritoryRequest record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    // Tested before access is given or money taken, so an unknown territory costs the company
    // nothing.
    if (!gpdTerritoryDB || record.territoryId <= 0 || !gpdTerritoryDB->GetTerritory(record.territoryId)) {
        LogLine("Multiplayer: a territory that does not exist is not bought", record.territoryId);
        return 1;
    }
    // Access and payment belong together. The price is the one in the record, so machines that
    // apply the same record charge the same sum; it is added with a minus sign because
    // AddToStatistic adds.
    company->SetTerritoryAccess(record.territoryId, 1);
    company->AddToStatistic(kStatCash, -float(record.price));
    // The flag is 1 just on the buyer's own machine, where the panel's map has to forget its
    // territory; elsewhere it is an ordinary refresh.
    RefreshCompanyDetail(IsLocalPlayer(record.playerId) ? 1 : 0);
    return 1;
}

int32_t OnBuildingDeal(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SBuildingDealRequest record;
    Player* player;
    Company* company;
    if (Refused(message) || !TakePlayerCommand(message, record, player, company))
        return 1;
    // The header holds the perform's id here, not the request's, so the cases go through
    // PerformOf. The default is the acquisition, the third id that kPerforms gives this handler; a
    // fourth id would land there too and needs its own case.
    switch (message.header.id) {
    case PerformOf(kMessageInvestInBuilding): company->InvestInBuilding(record.buildingId, float(record.amount)); break;
    case PerformOf(kMessageSellBuilding): company->SellBuilding(record.buildingId, float(record.amount)); break;
    default: company->AcquireBuilding(record.buildingId, float(record.amount)); break;
    }
    GetGameHost().RefreshList(InGameList::kBuildingDetail, 0);
    return 1;
}

int32_t OnRemoveTrain(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SRemoveTrainRequest record;
    if (Refused(message) || !CopyPayload(message.payload, message.length, record))
        return 1;
    // The train may already be gone by the tick; then nothing is removed, but the requester's wait
    // and window are still dealt with below.
    if (gpdTrainDB && gpdTrainDB->GetTrain(record.trainId))
        gpdTrainDB->RemoveTrain(record.trainId);
    if (IsLocalPlayer(record.playerId)) {
        EndLocalWait();
        GetGameHost().SetGameWindowMode(2, -1);
        if (gptInputManager)
            gptInputManager->PostEvent(kEventOpenGamePanel, 0, 2, 0, 0);
    }
    return 1;
}

// The payload is a fixed head followed by a list of 16-bit train ids. DecodeMessage must succeed
// before the head is copied or the list is walked, as it supplies the count and the start of the
// items.
int32_t OnReplaceLocomotives(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    MessageView view;
    if (Refused(message) || !DecodeMessage(message.header.id, message.payload, message.length, view))
        return 1;
    SReplaceLocomotivesHead head;
    std::memcpy(&head, message.payload, sizeof head);
    for (int32_t i = 0; i < view.count; ++i) {
        uint16_t trainId = 0;
        // Each id takes two bytes, so the third one (i = 2) starts at byte 4 of the items. A train
        // that no longer exists is skipped and the rest still get their locomotive.
        std::memcpy(&trainId, view.items + 2 * size_t(i), 2);
        if (Train* train = gpdTrainDB ? gpdTrainDB->GetTrain(trainId) : nullptr)
            train->ReplaceLocomotive(head.locomotiveTypeId, 0);
    }
    if (IsLocalPlayer(head.playerId))
        EndLocalWait();
    return 1;
}

// Takes three outcomes in turn: a payload that is no full request is the host's refusal, a failed
// second check is a refusal at the tick, and anything else founds the company. It does not use
// Refused, since this refusal may carry a code and so need not be empty.
int32_t OnStartCompany(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SStartCompanyRequest request;
    if (!CopyPayload(message.payload, message.length, request)) {
        // The refusal, with the code of what is taken when it carries one.
        SRefusalCode code{2};
        CopyPayload(message.payload, message.length, code);
        EndLocalWait();
        QueueRefusal(session, code.code == 1 ? 2943 : 2944);
        return 1;
    }
    Player* founder = gpdPlayerDB ? gpdPlayerDB->GetPlayer(request.founderId) : nullptr;
    const bool local = IsLocalPlayer(request.founderId);
    if (local)
        EndLocalWait();
    if (!founder || !gpdCompanyDB)
        return 1;
    // Every machine checks again at the tick: an earlier command of the day may have taken them.
    int32_t code = 0;
    // The refusal text is shown to the founder alone; the other machines drop the command
    // silently. They reach the same answer as long as their companies are the same at this tick.
    if (!CheckStartCompany(message, code)) {
        if (local)
            QueueRefusal(session, code == 1 ? 2943 : 2944);
        return 1;
    }
    if (FoundCompany(request, *founder) > 0)
        GetGameHost().RefreshList(InGameList::kCompanies, -1);
    return 1;
}

int32_t OnRenamePlayer(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SRenameRequest request;
    // A payload that does not fit the record is taken as the host's refusal. It names no
    // requester, so the pending edit is ended without a test.
    if (!CopyPayload(message.payload, message.length, request)) {
        session.EndPendingEdit();
        QueueRefusal(session, 2947);
        return 1;
    }
    if (IsLocalNetId(request.requester))
        session.EndPendingEdit();
    Player* player = PlayerAt(request.position);
    if (!player)
        return 1;
    char previous[kPlayerNameLength + 1];
    // The old name must be saved before it is overwritten, because the connected player is renamed
    // from old to new. Passing on player->name and not the request's text gives the connection the
    // same shortened name, so PlayerNamed keeps finding this player.
    CopyTextBounded(previous, player->name, kPlayerNameLength);
    CopyTextBounded(player->name, request.name, kPlayerNameLength);
    session.RenameConnectedPlayer(previous, player->name);
    return 1;
}

int32_t OnPlayerPortrait(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPictureRequest request;
    if (!CopyPayload(message.payload, message.length, request)) {
        // On a refusal the remembered portrait is put back on the local player; a value of 0 or
        // less counts as nothing to restore.
        if (Player* current = gptGameSession ? gpdPlayerDB->GetPlayer(gptGameSession->GetCurrentPlayerId()) : nullptr;
            current && session.GetRememberedPortrait() > 0)
            current->creationValue = uint8_t(session.GetRememberedPortrait());
        session.EndPendingEdit();
        QueueRefusal(session, 2948);
        return 1;
    }
    if (IsLocalNetId(request.requester))
        session.EndPendingEdit();
    // A position that now leads to a computer player, or to none, changes nothing.
    if (Player* player = PlayerAt(request.position); player && player->human)
        player->creationValue = uint8_t(request.value);
    return 1;
}

// The counterpart of PlayerAt for companies: a list position, not an id, with null for one out of
// range. CompanyOf is the one to use for ids.
Company* CompanyAtPosition(int32_t position)
{
    if (!gpdCompanyDB || position < 0 || position >= gpdCompanyDB->Count())
        return nullptr;
    return gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(position, 0));
}

int32_t OnRenameCompany(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SRenameRequest request;
    if (!CopyPayload(message.payload, message.length, request)) {
        session.EndPendingEdit();
        QueueRefusal(session, 2944);
        return 1;
    }
    const bool local = IsLocalNetId(request.requester);
    if (local)
        session.EndPendingEdit();
    Company* company = CompanyAtPosition(request.position);
    // The requester may have lost the chair between the host's acceptance and the tick. The name
    // is then left alone and the requester sees text 2949, not the 2944 of a refusal by the host.
    if (!company || !PassesCompanyCheck(company->id, request.requester)) {
        if (local)
            QueueRefusal(session, 2949);
        return 1;
    }
    // kCompanyNameBytes counts the terminator, hence the minus 1; kPlayerNameLength does not,
    // which is why the buffers for player names add 1.
    CopyTextBounded(company->name, request.name, kCompanyNameBytes - 1);
    return 1;
}

int32_t OnCompanyLogo(MultiplayerSession& session, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    SPictureRequest request;
    // False means a refusal. The request is then unfilled, so the lines below test taken before
    // they read a field of it.
    const bool taken = CopyPayload(message.payload, message.length, request);
    const bool local = !taken || IsLocalNetId(request.requester);
    Company* company = taken ? CompanyAtPosition(request.position) : nullptr;
    if (taken && company && PassesCompanyCheck(company->id, request.requester)) {
        company->logo = request.value;
        if (local)
            session.EndPendingEdit();
        return 1;
    }
    // Reached by the host's refusal and by a failed check at the tick; both put the remembered
    // logo back on the current company. Logo 0 is a valid choice, so the test is for 0 or more,
    // unlike the portrait's.
    if (local) {
        if (Company* current = gptGameSession ? gptGameSession->GetCurrentCompany() : nullptr;
            current && session.GetRememberedLogo() >= 0)
            current->logo = session.GetRememberedLogo();
        session.EndPendingEdit();
        QueueRefusal(session, 2950);
    }
    return 1;
}

// Every other machine pays for a track build that succeeded on the host, as the host did.
int32_t OnTrackCost(MultiplayerSession&, const ReceivedMessage& message, const NetPlayerInfo&, void*)
{
    STrackCost cost;
    // The finite test comes first because std::clamp would let a value that is not a number
    // through to the company's books.
    if (!CopyPayload(message.payload, message.length, cost) || !std::isfinite(cost.cost))
        return 1;
    Company* company = CompanyOf(cost.companyId);
    if (!company || !company->HasHumanChairman())
        return 1;
    // Fractions are dropped toward zero so that track value and cash move by the same whole sum:
    // 1234.75 adds 1234 to the track value and takes 1234 from cash. The limits keep the sum
    // inside the int32 range.
    const float whole = std::trunc(std::clamp(+cost.cost, -2.0e9f, 2.0e9f));
    company->AddToStatistic(kStatTrackValue, whole);
    company->AddToStatistic(kStatCash, -whole);
    return 1;
}

struct PerformHandler {
    int32_t id;
    MessageHandler handler;
};

// Keyed by the perform's id, which PerformOf derives from the request's. kMessageTrackCost stands
// under its own id because it has no request. The performs for placing buildings, buying trains,
// schedules and electrification are registered by RegisterGameCommandStandIns.
const PerformHandler kPerforms[] = {
    {PerformOf(kMessageStartCompany), OnStartCompany},
    {PerformOf(kMessageBuyShares), OnBuyShares},
    {PerformOf(kMessageSellShares), OnSellShares},
    {PerformOf(kMessageResignChairman), OnResignChairman},
    {PerformOf(kMessageIssueBond), OnIssueBond},
    {PerformOf(kMessageRepayBond), OnRepayBond},
    {PerformOf(kMessageBankruptcy), OnBankruptcy},
    {PerformOf(kMessageIssueShares), OnIssueShares},
    {PerformOf(kMessageBuyBackShares), OnBuyBackShares},
    {PerformOf(kMessageSetDividend), OnSetDividend},
    {PerformOf(kMessageBuyTerritory), OnBuyTerritory},
    {PerformOf(kMessageInvestInBuilding), OnBuildingDeal},
    {PerformOf(kMessageSellBuilding), OnBuildingDeal},
    {PerformOf(kMessageAcquireBuilding), OnBuildingDeal},
    {PerformOf(kMessageRemoveTrain), OnRemoveTrain},
    {PerformOf(kMessageReplaceLocomotives), OnReplaceLocomotives},
    {PerformOf(kMessageRenamePlayer), OnRenamePlayer},
    {PerformOf(kMessagePlayerPortrait), OnPlayerPortrait},
    {PerformOf(kMessageRenameCompany), OnRenameCompany},
    {PerformOf(kMessageCompanyLogo), OnCompanyLogo},
    {kMessageTrackCost, OnTrackCost},
};

} // namespace

void RegisterGameCommandHandlers(MultiplayerSession& session)
{
    // The loop variable must stay a reference: its address is kept as the handler's context, and
    // it has to point into the static table, not at a copy that ends with the loop pass. The
    // const_cast serves the untyped context pointer; OnRequest turns it back to const and just
    // reads it.
    for (const RequestRule& rule : kRequestRules)
        session.RegisterHandler(rule.id, OnRequest, const_cast<RequestRule*>(&rule));
    for (const PerformHandler& perform : kPerforms)
        session.RegisterHandler(perform.id, perform.handler);
}
