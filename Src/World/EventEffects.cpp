// Applying an event's effect list: the objects its target selector chooses, each effect's action
// (a modifier entry or one of the special rows) and the generated events that revert timed effects.
#include "World/EventEffects.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Network/MultiplayerSession.h"
#include "World/EventDB.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameSession.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <algorithm>
#include <vector>

namespace {

// One set of objects an effect list acts on.
struct EffectTargets {
    // Null members are passed on as they are: rows such as 3 or 13 then do nothing, while rows 15
    // and 17 to 21 take null as "any".
    Territory* territory;
    Company* company;
    Player* player;
};

bool IsHost()
{
    return gptGameSession && gptGameSession->IsMultiplayer() && gptMultiplayerSession && gptMultiplayerSession->IsHost();
}

// The objects of the list's target selector (Algorithms of the effect lists).
std::vector<EffectTargets> ChooseTargets(const ScenarioEvent& event, int32_t list, Territory* territory,
                                         Company* company, Player* player)
{
    std::vector<EffectTargets> chosen;
    const uint8_t selector = event.listTargets[list];
    switch (selector) {
    // Selector 0 keeps the objects the event was evaluated for. Selector 1 still yields one set,
    // with no objects in it, so that the list runs once for the game as a whole.
    case 0: chosen.push_back({territory, company, player}); break;
    case 1: chosen.push_back({nullptr, nullptr, nullptr}); break;
    case 2:
    case 3:
    case 4:
        // Without a database the count starts at -1 and the loop does not run; the selectors below
        // do the same.
        for (int32_t n = gpdCompanyDB ? gpdCompanyDB->CountCompanies() - 1 : -1; n >= 0; --n) {
            Company* other = gpdCompanyDB->GetNthCompany(n);
            // Selector 2 takes every company. Otherwise the two truth values must agree: 3 takes
            // those with a human chairman, 4 those without.
            if (other && (selector == 2 || (selector == 3) == other->HasHumanChairman()))
                chosen.push_back({nullptr, other, nullptr});
        }
        break;
    case 5:
        for (int32_t n = gpdTerritoryDB ? gpdTerritoryDB->Count() - 1 : -1; n >= 0; --n) {
            Territory* other = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
            // A listed territory of 0 or less stands for all territories.
            if (other && (event.listTerritories[list] <= 0 || other->id == event.listTerritories[list]))
                chosen.push_back({other, nullptr, nullptr});
        }
        break;
    case 6:
    case 7:
    case 8:
        for (int32_t n = gpdPlayerDB ? gpdPlayerDB->CountPlayers() - 1 : -1; n >= 0; --n) {
            Player* other = gpdPlayerDB->GetNthPlayer(n);
            if (other && (selector == 6 || (selector == 7) == (other->human != 0)))
                chosen.push_back({nullptr, nullptr, other});
        }
        break;
    // An unknown selector leaves the vector empty, and ApplyEffectList then applies nothing and
    // returns 0.
    default: break;
    }
    return chosen;
}

void EndGame(int32_t row, Company* company, Player* player)
{
    GameSession& session = *gptGameSession;
    // The first outcome stands; a later effect in the same list or pass cannot replace it.
    if (session.block.outcome != 0)
        return;
    if (!session.IsMultiplayer()) {
        // Indexed by row - 4, so rows 4, 5, 6 and 7 give outcomes 2, 3, 4 and 1.
        static constexpr int32_t kOutcomes[4] = {2, 3, 4, 1};
        session.block.outcome = kOutcomes[row - 4];
    } else {
        // In a multiplayer game each machine works out its own outcome. Row 4 for player 3 gives 4
        // where player 3 is the current player and 1 where player 5 is. The company is compared
        // only when no player is given.
        session.block.outcome = 4;
        if (row == 7 || (player && player->id != session.GetCurrentPlayerId()) ||
            (!player && company && company->id != session.GetCurrentCompanyId()))
            session.block.outcome = 1;
    }
    session.block.ledgerDue = 0;
    session.block.outcomeMinute = session.block.minutes;
    session.block.resultText[0] = 0;
    // Only the host changes the speed here; a single-player game leaves this function with its
    // speed untouched.
    if (IsHost())
        session.SetGameSpeed(0, 1, 0);
}

void MakeLocalPlayer(Player& player)
{
    // Done before the switch, while the current player is still the old one. If both are the same
    // player, the last line sets the flag again.
    if (Player* local = gptGameSession->GetCurrentPlayer())
        local->human = 0;
    gptGameSession->SetCurrentPlayer(player.id);
    player.human = 1;
}

void ApplySpecial(const EventEffect& node, Territory* territory, Company* company, Player* player)
{
    const int32_t row = node.effect;
    switch (row) {
    case 1:
        if (player) {
            // Only a set replaces the cash; any other operation adds, and a negative value then
            // takes money away.
            if (node.operation == kEffectSet)
                player->cash = double(node.value);
            else
                player->AddCash(node.value);
        }
        break;
    case 2:
        if (company) {
            if (node.operation == kEffectSet)
                company->ledger[kStatCash][0] = double(node.value);
            else
                company->AddToStatistic(kStatCash, float(node.value));
        }
        break;
    case 3:
        if (company && territory) {
            company->SetTerritoryAccess(territory->id, node.value);
            SendWindowRefresh(38028, 0);
        }
        break;
    case 4:
    case 5:
    case 6:
    case 7: EndGame(row, company, player); break;
    case 8:
        // Only an add may carry a negative value: state 3 with -1 asks for state 2, while a set to
        // -1 is ignored.
        if (node.operation == kEffectAdd)
            gptGameSession->SetEconomyState(gptGameSession->block.economyState + node.value);
        else if (node.value >= 0)
            gptGameSession->SetEconomyState(node.value);
        break;
    case 9:
    case 10:
    case 11:
    case 12:
    case 23:
        // Without a company there is no new owner, so nothing is transferred.
        if (company)
            ApplyTransferEffect(company, territory, row);
        break;
    case 13:
        if (company)
            company->Dissolve();
        break;
    case 14:
        if (player)
            player->active = 0;
        break;
    case 15: RemoveTrainsEffect(territory, company, player); break;
    case 16:
        if (company) {
            const int32_t base = node.operation == kEffectAdd ? company->GetTrackAllowance() : 0;
            // The sum is made in 64 bits so that it cannot overflow, then clamped to the int32
            // range and kept from falling below zero: an allowance of 50 with -80 added becomes 0,
            // not -30.
            company->trackAllowance = std::max<int32_t>(0, int32_t(std::clamp<int64_t>(
                                                               int64_t(node.value) + base, INT32_MIN, INT32_MAX)));
        }
        break;
    case 17:
    case 18:
    case 19:
    case 20:
    // Called without a null check, unlike the transfer rows: no company means the objects of any
    // owner.
    case 21: ApplyDemolishEffect(company, territory, row); break;
    case 22:
        gptGameSession->ScheduleWeather(1);
        GetGameHost().SetWeatherOverride(0, 0);
        break;
    case 24:
        if (player)
            MakeLocalPlayer(*player);
        break;
    case 25:
    case 26:
    case 27:
    case 28:
        if (gptGameCamera) {
            // Indexed by row - 25, so row 27 shakes with 1.0; a new row needs both a case label
            // and an entry here.
            static constexpr float kIntensities[4] = {0.25f, 0.55f, 1.0f, 1.6f};
            gptGameCamera->StartShake(kIntensities[row - 25]);
        }
        break;
    default: break;
    }
}

} // namespace

void ApplyModifierEffect(ScenarioEvent& event, const EventEffect& node, Territory* territory, Company* company,
                         Player* player, int32_t list)
{
    const int32_t row = node.effect;
    // Also drops what ApplyEffect sends here for want of another handler, such as row 0, before
    // the row is used for a table.
    if (row < 0 || row >= kScenarioModifierCount)
        return;
    int32_t value = node.value;
    // In these rows a zero is handed on as -1; in the others it stays 0.
    if (value == 0 && ((row >= kFirstLocomotiveEffectA && row <= kLastLocomotiveEffectA) || (row >= 454 && row <= 456)))
        value = -1;
    int32_t stamp = 0;
    if (event.listStamps[list]) {
        const uint32_t minute = uint32_t(gptGameSession->GetMinutes());
        // For one row the stamp grows by 1000 a game minute, and the order key separates events
        // within the minute. Minute 2, order key 1005 and row 3 give 2000 + 5 + 196608 = 198613.
        // The unsigned arithmetic lets a long game wrap round instead of overflowing.
        stamp = int32_t(minute * 1000u + uint32_t(event.orderKey % 1000) + uint32_t(row) * 65536u);
    }
    const int32_t add = node.operation == kEffectAdd ? 1 : 0;
    const uint8_t targets = GetEffectTargets(row);
    // These four rows go to the session's table whatever the selector and the row's targets say.
    if (row >= 39 && row <= 42) {
        gptGameSession->SetModifier(row, value, stamp, add);
        return;
    }
    switch (event.listTargets[list]) {
    case 0:
        // One table at most is changed, the first that fits in the order company, player,
        // territory, game. As ApplyEffectList fills in the chairman as player, a row that targets
        // players but not companies reaches the chairman's table even if only a company was given.
        if (company && (targets & kScopeCompany))
            company->SetModifier(row, value, stamp, add);
        else if (player && (targets & kScopePlayer))
            player->SetModifier(row, value, stamp, add);
        else if (territory && (targets & kScopeTerritory))
            territory->SetModifier(row, value, stamp, add);
        else if (targets & kScopeGame)
            gptGameSession->SetModifier(row, value, stamp, add);
        break;
    case 1:
        if (targets & kScopeGame)
            gptGameSession->SetModifier(row, value, stamp, add);
        break;
    case 2:
    case 3:
    case 4:
        // From here on the selector alone picks the table; the row's targets are not consulted.
        if (company)
            company->SetModifier(row, value, stamp, add);
        break;
    case 5:
        if (territory)
            territory->SetModifier(row, value, stamp, add);
        break;
    case 6:
    case 7:
    case 8:
        if (player)
            player->SetModifier(row, value, stamp, add);
        break;
    default: break;
    }
}

void ApplyEffect(ScenarioEvent& event, const EventEffect& node, Territory* territory, Company* company,
                 Player* player, int32_t list)
{
    // The handlers below use the session without checking it again.
    if (!gptGameSession)
        return;
    // The placement takes nothing from the target set, yet runs once for each: a list aimed at
    // three companies places the node's buildings three times.
    if (node.effect >= kFirstPlacementEffect && node.effect <= kLastPlacementEffect)
        ApplyPlaceBuildingsEffect(node);
    else if (node.effect >= 1 && node.effect <= 28)
        ApplySpecial(node, territory, company, player);
    else
        ApplyModifierEffect(event, node, territory, company, player, list);
}

int32_t ScenarioEvent::ApplyEffectList(Territory* territory, Company* company, Player* player, int32_t list)
{
    if (list < 0 || list >= kEffectListCount)
        return 0;
    EventEffect* first = GetEffects(list);
    // Collected in full before the first effect runs, so the choice is not influenced by what the
    // effects change.
    const std::vector<EffectTargets> targets = ChooseTargets(*this, list, territory, company, player);
    for (const EffectTargets& target : targets) {
        // A company chosen without a player brings its chairman along, so that player rows such as
        // 1 work on company targets too. The whole list is applied to one target before the next
        // has its turn.
        Player* receiver = target.player;
        if (target.company && !receiver)
            receiver = target.company->GetChairman();
        for (const EventEffect* node = first; node; node = node->next) {
            ApplyEffect(*this, *node, target.territory, target.company, receiver, list);
            // Both delays at -1 mark a lasting effect. The reversal gets the same objects as the
            // effect, including the chairman filled in above.
            if (node->delayYears != -1 || node->delayMonths != -1)
                ScheduleReversal(*node, target.territory, target.company, receiver);
        }
    }
    // Reports that there was a target and an effect, not that something in the game really
    // changed.
    return !targets.empty() && first ? 1 : 0;
}

void ScenarioEvent::ScheduleReversal(const EventEffect& node, Territory* territory, Company* company, Player* player)
{
    if (!gpdEventDB || !gptGameSession)
        return;
    char name[512];
    FormatText(name, int32_t(sizeof name), GetText(213), this->name);
    const uint8_t firingMode = gameMode;
    // Count() is read before the event is added: with five events keyed 0 to 4 the reversal gets
    // key 6 and comes after them. RunPass took its ids beforehand, so the new event waits for a
    // later pass.
    const int32_t id = gpdEventDB->AddEvent(name, gpdEventDB->Count() + 1);
    ScenarioEvent* reversal = gpdEventDB->GetEvent(id);
    // AddEvent gives 0 when it fails; the effect then stays without a reversal.
    if (!reversal)
        return;
    const GameDate& date = gptGameSession->GetDate();
    reversal->presentation = kPresentDialog;
    // The trigger follows the part of the month in which the effect was applied: day 13 gives the
    // month's start, day 14 its end.
    reversal->trigger = uint8_t(date.day < 14 ? kTriggerMonthStart : kTriggerMonthEnd);
    reversal->once = 1;
    reversal->gameMode = firingMode;
    // Keeps the event out of CountUserEvents.
    reversal->generated = 1;
    // Selector 0 makes the reversal act on the objects it is evaluated for, which the filters
    // below narrow to those the effect had.
    reversal->listTargets[0] = 0;
    reversal->listStamps[0] = 1;
    reversal->companyFilter = company ? kFilterOne : kFilterNone;
    reversal->companyId = company ? company->id : 0;
    reversal->playerFilter = player ? kFilterOne : kFilterNone;
    reversal->playerId = player ? player->id : 0;
    // The territory filter holds the id itself, whereas company and player have a filter kind and
    // a separate id.
    reversal->territoryFilter = territory ? territory->id : kTerritoryFilterNone;

    int32_t month = int32_t(date.month) + node.delayMonths;
    int32_t carry = 0;
    // Months count from 1, hence the shift by one around the division. October plus 5 is 15,
    // giving carry 1 and month 3; 24 gives carry 1 and month 12, not month 0 of the year after.
    if (month > 12) {
        carry = (month - 1) / 12;
        month = (month - 1) % 12 + 1;
    }
    EventConditionFields year = {};
    year.variable = 7;
    year.op = 4;
    year.value = int32_t(date.year) + node.delayYears + carry;
    year.join = 2;
    reversal->AddCondition(year);
    EventConditionFields monthCondition = {};
    monthCondition.variable = 8;
    monthCondition.op = 4;
    monthCondition.value = month;
    monthCondition.join = 0;
    reversal->AddCondition(monthCondition);

    EventEffectFields undo = {};
    undo.effect = node.effect;
    undo.operation = node.operation;
    // Negated as unsigned because negating INT32_MIN as a signed number would overflow. An added
    // 500 is undone by adding -500.
    if (node.operation == kEffectAdd)
        undo.value = int32_t(0u - uint32_t(node.value));
    else if (node.operation == kEffectSwitch)
        undo.value = node.value != 0 ? 1 : 0;
    // Marks the undoing effect as lasting; with a delay, ApplyEffectList would schedule a reversal
    // of the reversal, and so on without end.
    undo.delayYears = -1;
    undo.delayMonths = -1;
    // Goes into list 0, the one whose selector and stamp were set above.
    reversal->AddEffect(0, undo);
}
