// One event's evaluation when its trigger comes: the combinations of territory, company and
// player its conditions concern, the effect lists of those that hold, and its text.
#include "World/ScenarioEvent.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/MessageDialog.h"
#include "World/EventConditions.h"
#include "World/EventDB.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/MessageHistory.h"
#include "World/MessageTicker.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The developer message groups of the game settings (one byte each): events evaluated and events
// whose conditions held.
constexpr int32_t kOptionTraceEvaluations = 296;
constexpr int32_t kOptionTraceFirings = 297;
// Message kinds for the ticker's Post: the two traces and the event's own text each have a
// separate one.
constexpr int32_t kTickerEvaluated = 12;
constexpr int32_t kTickerFired = 13;
constexpr int32_t kTickerEventText = 11;

// Masks to the low byte because these settings are one byte each at adjacent offsets; testing the
// whole value could pick up a neighbouring setting.
bool OptionByteSet(int32_t offset)
{
    return (ReadGameOption(offset) & 0xFF) != 0;
}

// Fills the language text with the event's name and the count, and posts it under the given kind.
// The count goes in as text, as the name does.
void Trace(int32_t option, int32_t text, const ScenarioEvent& event, int32_t count, int32_t kind)
{
    if (!OptionByteSet(option) || !gptMessageTicker)
        return;
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 bytes hold any
    // count.
    char number[16];
    std::snprintf(number, sizeof number, "%d", count);
    char line[512];
    FormatText(line, int32_t(sizeof line), GetText(text), event.name, number);
    gptMessageTicker->Post(line, kind, 0, 0);
}

// A null session counts as single-player. The filters below rely on this: a true result means
// gptGameSession can be dereferenced.
bool IsMultiplayerGame()
{
    return gptGameSession && gptGameSession->IsMultiplayer();
}

// The human filter means any company with a human chairman, except on the ledger in multiplayer,
// where it narrows to the session's current company. Filter values without a case accept every
// company.
bool PassesCompanyFilter(const ScenarioEvent& event, const Company& company, int32_t trigger)
{
    switch (event.companyFilter) {
    case kFilterHuman:
        if (trigger == kTriggerLedger && IsMultiplayerGame())
            return company.id == gptGameSession->GetCurrentCompanyId();
        return company.HasHumanChairman();
    case kFilterComputer: return !company.HasHumanChairman();
    case kFilterOne: return company.id == event.companyId;
    default: return true;
    }
}

// Follows the same rules as the company filter, with the player's own human flag in place of the
// chairman test.
bool PassesPlayerFilter(const ScenarioEvent& event, const Player& player, int32_t trigger)
{
    switch (event.playerFilter) {
    case kFilterHuman:
        if (trigger == kTriggerLedger && IsMultiplayerGame())
            return player.id == gptGameSession->GetCurrentPlayerId();
        return player.human != 0;
    case kFilterComputer: return player.human == 0;
    case kFilterOne: return player.id == event.playerId;
    default: return true;
    }
}

// The objects of one loop: the ones that pass, or one pass with none when the loop is not run.
std::vector<Territory*> TerritoriesOf(const ScenarioEvent& event, bool iterate)
{
    // The two short results differ: {nullptr} lets the caller's nested loops run once without a
    // territory, while an empty vector, when the loop is wanted but nothing passes, stops the
    // whole nest from evaluating anything.
    std::vector<Territory*> chosen;
    if (!iterate)
        return {nullptr};
    for (int32_t n = 0; gpdTerritoryDB && n < gpdTerritoryDB->Count(); ++n) {
        Territory* territory = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
        // A filter of 0 admits every territory, but one without cells is left out even when the
        // filter names it.
        if (territory && (event.territoryFilter == 0 || event.territoryFilter == territory->id) &&
            territory->cellCount != 0)
            chosen.push_back(territory);
    }
    return chosen;
}

// Walks from the last company to the first, unlike the other two lists. The order matters to
// Evaluate, where the first combination that holds supplies the text and, for a once event, is the
// only one to get effects.
std::vector<Company*> CompaniesOf(const ScenarioEvent& event, bool iterate, int32_t trigger)
{
    std::vector<Company*> chosen;
    if (!iterate)
        return {nullptr};
    // Without a database the index starts at -1, so the body, which dereferences the database, is
    // not entered.
    for (int32_t n = gpdCompanyDB ? gpdCompanyDB->CountCompanies() - 1 : -1; n >= 0; --n) {
        Company* company = gpdCompanyDB->GetNthCompany(n);
        if (company && PassesCompanyFilter(event, *company, trigger))
            chosen.push_back(company);
    }
    return chosen;
}

std::vector<Player*> PlayersOf(const ScenarioEvent& event, bool iterate, int32_t trigger)
{
    std::vector<Player*> chosen;
    if (!iterate)
        return {nullptr};
    const int32_t count = gpdPlayerDB ? gpdPlayerDB->CountPlayers() : 0;
    for (int32_t n = 0; n < count; ++n) {
        Player* player = gpdPlayerDB->GetNthPlayer(n);
        if (player && PassesPlayerFilter(event, *player, trigger))
            chosen.push_back(player);
    }
    return chosen;
}

// Appends a line to the collected texts: a newline first when there is one already, nothing once
// fewer than 2 characters of the capacity remain, cut to the capacity.
void AppendLine(char* text, int32_t capacity, const char* line)
{
    if (!text || capacity <= 0 || !line[0])
        return;
    // The bounded length keeps the scan inside the buffer even if no terminator is found. With a
    // capacity of 10 and 9 characters used, 1 remains and nothing is added.
    const int32_t used = int32_t(strnlen(text, size_t(capacity)));
    if (capacity - used < 2)
        return;
    if (used > 0)
        AppendTextBounded(text, "\n", capacity - 1);
    AppendTextBounded(text, line, capacity - 1);
}

// Works in place, so mainText is copied before trimming; the choice texts are trimmed in the event
// itself.
void TrimAll(char* text)
{
    TrimLeft(text);
    TrimText(text, 1);
    TrimLeft(text);
}

} // namespace

// Tests the event against each combination of the chosen objects and applies the effects for those
// that hold. Returns 1 only if an effect list reported a nonzero result, so 0 does not mean that
// the event failed to fire.
int32_t ScenarioEvent::Evaluate(int32_t firing, char* text, int32_t capacity)
{
    if (done || firing != trigger || !GetConditions() || !gptGameSession)
        return 0;
    const bool multiplayer = IsMultiplayerGame();
    // Mode 0 limits the event to single-player and mode 1 to multiplayer; other values run in
    // both.
    if ((gameMode == 0 && multiplayer) || (gameMode == 1 && !multiplayer))
        return 0;
    // Once the game has an outcome, only the ledger, generated events and, under the matching
    // signature, events with the listed order keys go on: key 12 passes, key 13 does not.
    if (gptGameSession->block.outcome != 0 && firing != kTriggerLedger && !generated &&
        !(gptGameSession->MatchesScenarioSignature(16) &&
          ((orderKey >= 9 && orderKey <= 12) || (orderKey >= 16 && orderKey <= 22))))
        return 0;

    // The ledger asks on one machine only, at every redraw: it gets the texts of the events that
    // hold now, and nothing of the game changes (no effects, counters or done flag).
    const bool displayOnly = firing == kTriggerLedger;
    // A ledger draw happens on one machine, so taking numbers from the synchronised sequence there
    // would put that machine out of step with the others.
    const EventRandom random = displayOnly ? EventRandom::Free : EventRandom::Synchronised;
    if (!displayOnly) {
        ++evaluationCount;
        Trace(kOptionTraceEvaluations, 210, *this, evaluationCount, kTickerEvaluated);
    }

    const uint8_t scope = GetConditionScope();
    // Zero means different things here: a territoryFilter of 0 keeps the loop and admits all,
    // while a company or player filter of 0 switches its loop off.
    const auto territories = TerritoriesOf(*this, (scope & kScopeTerritory) && territoryFilter != kTerritoryFilterNone);
    const auto companies = CompaniesOf(*this, (scope & kScopeCompany) && companyFilter != 0, firing);
    const auto players = PlayersOf(*this, (scope & kScopePlayer) && playerFilter != 0, firing);

    int32_t result = 0;
    bool shown = false;
    // Two territories, three companies and no player loop give 2 x 3 x 1 = 6 tests. The lists are
    // fixed before the first effect runs, so an effect that changes who passes a filter does not
    // alter this round.
    for (Territory* territory : territories) {
        for (Company* company : companies) {
            for (Player* player : players) {
                if (!EvaluateConditionList(GetConditions(), territory, company, player, random))
                    continue;
                char composed[ScenarioEvent::kMainTextLength + 1] = {};
                if (displayOnly) {
                    if (!shown && (presentation == kPresentTicker || presentation == kPresentLedger)) {
                        char source[kMainTextLength + 1];
                        CopyTextBounded(source, mainText, kMainTextLength);
                        TrimAll(source);
                        ComposeEventText(source, composed, int32_t(sizeof composed), territory, company, player);
                        AppendLine(text, capacity, composed);
                    }
                    shown = true;
                    continue;
                }
                // Counts combinations, not evaluations: an event that holds for three companies in
                // one call adds 3, unless it is a once event.
                ++firingCount;
                Trace(kOptionTraceFirings, 211, *this, firingCount, kTickerFired);
                // Saved before the effects run, so that the text can be treated as the end-of-game
                // text only when this firing set the outcome.
                const int32_t outcomeBefore = gptGameSession->block.outcome;
                // A choice event has to wait, because the answer picks its effect list. The others
                // apply list 0 first, so their text is composed after the effects.
                if (presentation != kPresentChoice && ApplyEffectList(territory, company, player, 0))
                    result = 1;
                int32_t choice = 0;
                if (!shown) {
                    shown = true;
                    if (firing == kTriggerScenarioStart && !multiplayer)
                        gptGameSession->ShowPendingNotices();
                    const int32_t endOfGame = outcomeBefore == 0 && gptGameSession->block.outcome != 0 ? 1 : 0;
                    choice = PresentText(territory, company, player, composed, int32_t(sizeof composed), endOfGame);
                    if (presentation == kPresentTicker || presentation == kPresentLedger)
                        AppendLine(text, capacity, composed);
                }
                if (presentation == kPresentChoice && ApplyEffectList(territory, company, player, choice))
                    result = 1;
                // The first combination that holds uses up a once event; the remaining ones are
                // not tested.
                if (once) {
                    done = 1;
                    return result;
                }
            }
        }
    }
    return result;
}

// Composes the main text for one combination and delivers it by the presentation kind. The return
// value is the number of the effect list to apply, which is 0 for all kinds but the choice.
int32_t ScenarioEvent::PresentText(Territory* territory, Company* company, Player* player, char* composed,
                                   int32_t capacity, int32_t endOfGame)
{
    if (composed && capacity > 0)
        composed[0] = 0;
    char source[kMainTextLength + 1];
    CopyTextBounded(source, mainText, kMainTextLength);
    TrimAll(source);
    if (!source[0])
        return 0;
    char shown[kMainTextLength + 1] = {};
    ComposeEventText(source, shown, kMainTextLength, territory, company, player);

    switch (presentation) {
    case kPresentDialog:
        // The text of the firing that ended the game is stored as the session's result text, cut
        // to that field, instead of being posted as a notice.
        if (endOfGame)
            CopyTextBounded(gptGameSession->block.resultText, shown, int32_t(sizeof gptGameSession->block.resultText) - 1);
        else
            gptGameSession->PostNotice(shown, kNoticeMessage, 1, -1, -1, -1, -1);
        return 0;
    case kPresentChoice: {
        int32_t choices = 0;
        // Choices start at texts[1], since texts[0] serves as the newspaper headline. Counting
        // stops at the first blank, so a text after a gap is not counted.
        for (int32_t n = 1; n < kTextCount; ++n) {
            TrimAll(texts[n]);
            if (!texts[n][0])
                break;
            ++choices;
        }
        int32_t choice = 0;
        // With two or more human players no question is shown and choice 0 stands.
        if (CountHumanPlayers() < 2) {
            // The question's affirmative button picks the first choice, its negative one the second.
            const int32_t button = ShowMessageDialog(shown, choices >= 2 ? kDialogYesNo : kDialogOk);
            choice = choices >= 2 && button == kDialogButtonClosed ? 1 : 0;
        }
        if (gpdEventDB)
            gpdEventDB->SetRecheck();
        return choice;
    }
    case kPresentNewspaper: {
        char headline[kTextLength + 1] = {};
        ComposeEventText(texts[0], headline, kTextLength, territory, company, player);
        if (gptMessageHistory)
            gptMessageHistory->AddItem(headline, shown, 0, 0);
        return 0;
    }
    case kPresentTicker:
        if (gptMessageTicker)
            gptMessageTicker->Post(shown, kTickerEventText, 0, 0);
        // A ticker text is also handed back through composed, like a ledger text, so that Evaluate
        // can add it to the collected texts.
        [[fallthrough]];
    case kPresentLedger:
        if (composed && capacity > 0)
            CopyTextBounded(composed, shown, capacity - 1);
        return 0;
    default: return 0;
    }
}
