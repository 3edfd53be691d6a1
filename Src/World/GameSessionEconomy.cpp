// The session's economy and scenario values: modifiers, the economy cycle, era speeds and factors,
// the speed scale and the port records.
#include "World/GameSession.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/CompanyDB.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "World/MessageTicker.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/MessageHistory.h"
#include "World/TerritoryDB.h"

#include <cstdlib>
#include <cstring>

namespace {

// Modifier queries collect one entry from the session's table and one from each company, player or
// territory record they can find, then multiply the entries as percentages or add them up. The
// economy cycle turns elapsed months, a pressure value and random draws into a state from 0 to 4,
// which in turn sets the interest rate and reprices the companies. The era and speed values are
// recomputed from the current year, the speed scale also from the locomotive types. Port records
// are repaired in place before building recipes are derived from them. Results are kept in the
// session block, so they travel with saved games.
bool ValidModifier(int32_t index)
{
    return index >= 0 && index < kScenarioModifierCount;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// The two texts announcing a change of the economy to the new state.
void EconomyTexts(int32_t newState, bool lower, const char*& headline, const char*& text)
{
    // A state is only reached from above or from below, so a fall never ends at 4 and a rise never
    // at 0; the empty texts cover those cases.
    headline = text = "";
    if (lower) {
        switch (newState) {
        case 0: headline = GetText(2646); text = GetText(2647); break;
        case 1: headline = GetText(2648); text = GetText(2649); break;
        case 2: headline = GetText(2650); text = GetText(2651); break;
        case 3: headline = GetText(2652); text = GetText(2653); break;
        default: break;
        }
    } else {
        switch (newState) {
        case 1: headline = GetText(2654); text = GetText(2655); break;
        case 2: headline = GetText(2656); text = GetText(2657); break;
        case 3: headline = GetText(2658); text = GetText(2659); break;
        case 4: headline = GetText(2660); text = GetText(2661); break;
        default: break;
        }
    }
}

// The session's, company's, player's and territory's tables at a modifier index.
constexpr int32_t kModifierTables = 4;

// The records whose tables take part in a modifier besides the session's: the company, the player
// (the company's chairman when no player is given) and the territory, those that exist.
struct ModifierHolders {
    const Company* company = nullptr;
    const Player* player = nullptr;
    const Territory* territory = nullptr;
};

// An id of 0 or a missing database leaves that holder null. The chairman stands in only if the
// company was found and no player was given, so an explicit player id takes precedence.
ModifierHolders FindModifierHolders(int32_t companyId, int32_t playerId, int32_t territoryId)
{
    ModifierHolders h;
    if (companyId != 0 && gpdCompanyDB) {
        h.company = gpdCompanyDB->GetCompany(companyId);
        if (h.company && playerId == 0)
            playerId = h.company->chairman;
    }
    if (playerId != 0 && gpdPlayerDB)
        h.player = gpdPlayerDB->GetPlayer(playerId);
    if (territoryId != 0 && gpdTerritoryDB)
        h.territory = gpdTerritoryDB->GetTerritory(territoryId);
    return h;
}

// The entries that take part in a modifier, in table order: the session's, then those of the
// holders that exist. Their count.
int32_t CollectModifierEntries(int32_t sessionEntry, int32_t index, const ModifierHolders& h,
                               int32_t (&entries)[kModifierTables])
{
    // The session's entry is always present, so the count runs from 1 to 4, which is the size
    // callers must give the array.
    int32_t count = 0;
    entries[count++] = sessionEntry;
    if (h.company)
        entries[count++] = h.company->modifiers[index];
    if (h.player)
        entries[count++] = h.player->modifiers[index];
    if (h.territory)
        entries[count++] = h.territory->modifiers[index];
    return count;
}

// The factor of a valid modifier index: each entry taken as a percentage (at least -99).
float ModifierFactorOf(int32_t sessionEntry, int32_t index, const ModifierHolders& h)
{
    int32_t entries[kModifierTables];
    const int32_t count = CollectModifierEntries(sessionEntry, index, h, entries);
    float factor = 1.0f;
    // Entries of 20 and -50 give 1.2 * 0.5 = 0.6. Holding each entry at -99 or above keeps every
    // term positive; otherwise two entries of -200 would multiply to +1. Several low entries can
    // still fall under 0.01, hence the floor on the result.
    for (int32_t n = 0; n < count; ++n)
        factor *= 1.0f + float(entries[n] < -99 ? -99 : entries[n]) * 0.01f;
    return factor < 0.01f ? 0.01f : factor;
}

} // namespace

float GameSession::GetModifierFactor(int32_t index, int32_t companyId, int32_t playerId, int32_t territoryId) const
{
    // An index outside the table gives the neutral factor, so callers can multiply by it
    // unchecked.
    if (!ValidModifier(index))
        return 1.0f;
    return ModifierFactorOf(block.modifiers[index], index, FindModifierHolders(companyId, playerId, territoryId));
}

void GameSession::GetModifierFactors(int32_t first, int32_t count, int32_t companyId, int32_t playerId,
                                     int32_t territoryId, float* factors) const
{
    // The holders do not depend on the index, so one lookup serves the whole range. The caller
    // provides room for count floats; indices past the table still fill their place with 1.
    const ModifierHolders holders = FindModifierHolders(companyId, playerId, territoryId);
    for (int32_t n = 0; n < count; ++n) {
        const int32_t index = first + n;
        factors[n] = ValidModifier(index) ? ModifierFactorOf(block.modifiers[index], index, holders) : 1.0f;
    }
}

int32_t GameSession::GetModifierSum(int32_t index, int32_t companyId, int32_t playerId, int32_t territoryId) const
{
    if (!ValidModifier(index))
        return 0;
    int32_t entries[kModifierTables];
    const int32_t count = CollectModifierEntries(block.modifiers[index], index,
                                                 FindModifierHolders(companyId, playerId, territoryId), entries);
    // Entries are added unclamped, unlike in the factor: 20 and -150 give -130.
    int32_t sum = 0;
    for (int32_t n = 0; n < count; ++n)
        sum += entries[n];
    return sum;
}

void GameSession::SetModifier(int32_t index, int32_t value, int32_t stamp, int32_t add)
{
    ApplyModifierChange(block, index, value, stamp, add);
}

// Only the session's own table counts here, since all three ids are 0. The general factor is
// multiplied by the slot's own one, whose index must lie in 106..351; a negative slot gets the
// general factor alone.
float GameSession::GetCargoProductionFactor(int32_t cargoSlot) const
{
    float factor = GetModifierFactor(kModifierCargoProduction, 0, 0, 0);
    const int32_t index = kModifierCargoProductionSlot + cargoSlot;
    if (index >= kModifierCargoProductionSlot && index <= 351)
        factor *= GetModifierFactor(index, 0, 0, 0);
    return factor;
}

float GameSession::GetInterestRate() const
{
    // Truncates the rate to whole percents. The added 0.001 keeps a stored 0.07 that is a hair too
    // small from dropping to 6 percent.
    return float(int32_t((block.interestRate + 0.001f) * 100.0f)) * 0.01f;
}

void GameSession::SetEconomyState(int32_t state)
{
    if (state == block.economyState)
        return;
    state = Clamp(state, 0, 4);
    block.economyState = state;
    // States 0 to 4 give 9, 8, 7, 6 and 5 percent. The rate is stored before the share prices are
    // computed, so that work already sees the new value.
    block.interestRate = 0.09f - 0.01f * float(state);
    if (!gpdCompanyDB)
        return;
    for (int32_t n = 0; n < gpdCompanyDB->Count(); ++n) {
        if (Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0)))
            company->ComputeSharePrice(0, 1);
    }
}

void GameSession::UpdateEconomyCycle(int32_t forcedState)
{
    // -1 marks the periodic run, which the options, scenario flags and month checks below can
    // stop. A forced state of 0 or more passes all of them.
    const bool periodic = forcedState == -1;
    if (periodic && (ReadGameOption(GameOption::kNoEconomyChanges) || IsMapEditorActive() || GetGameHost().IsTutorialRunning() ||
                     block.flags[kFlagQuietWorld] || block.flags[kFlagNoCompanyWindows]))
        return;
    const int32_t monthsNow = block.date.month + 12 * block.date.year;
    const int32_t monthsThen = block.economyCheckDate.month + 12 * block.economyCheckDate.year;
    if (periodic && monthsNow == monthsThen)
        return;
    // Stored even when the early months return just below, so those months do not pile up as
    // elapsed time in the first real pressure update.
    block.economyCheckDate = block.date;
    // Month 1 of the start year counts as 0; the start date's own month plays no part. Periodic
    // changes therefore begin with month 11 of that year.
    const int32_t sinceStart = monthsNow - 12 * block.startDate.year - 1;
    if (periodic && (preStart || sinceStart < 10))
        return;

    const int32_t state = block.economyState;
    // Pressure builds while the state is off the middle value 2 and keeps 80 percent of its old
    // amount, truncated. One month at state 4 with pressure 5 gives 2 + 4 = 6.
    block.economyPressure = (monthsNow - monthsThen) * (state - 2) + int32_t(0.8 * block.economyPressure);
    const int32_t r = GetSyncRandom(-5, 5);
    // Pressure pulls against the current direction, while the constant 2 leans the economy
    // upwards. With r = -1, pressure 6 and old momentum 1 the sum is 1.4, stored as 1.
    int32_t momentum = int32_t(double(r) + 2.0 - 0.1 * block.economyPressure + block.economyMomentum);
    // Damps early swings, less often as months pass: 3 becomes 2. The second draw happens only in
    // the first 22 months, so the number of random draws per call varies.
    if (sinceStart < 22 && sinceStart < GetSyncRandom(0, 24))
        momentum = int32_t(momentum * 0.75);
    momentum = Clamp(momentum, -5, 5);
    block.economyMomentum = momentum;

    int32_t newState = state;
    // Momentum is the chance of a single step. At 0 it never beats the draw, so the state stays;
    // at most it is 5, so a step is never certain.
    if (std::abs(momentum) > GetSyncRandom(0, 10))
        newState = momentum <= 0 ? state - 1 : state + 1;
    // A forced state replaces the result only after the draws, so a forced call also moves
    // pressure and momentum.
    if (forcedState >= 0)
        newState = forcedState;
    newState = Clamp(newState, 0, 4);
    if (newState == state || IsSandbox())
        return;

    const char* headline;
    const char* text;
    EconomyTexts(newState, newState < state, headline, text);
    // With the option on and at most one human player, the news history gets headline and text;
    // otherwise the ticker shows the headline alone.
    if (ReadGameOption(GameOption::kEconomyDialog) && CountHumanPlayers() <= 1) {
        if (gptMessageHistory)
            gptMessageHistory->AddItem(headline, text, 0, 0);
    } else if (gptMessageTicker) {
        gptMessageTicker->Post(headline, 2, 0, 0);
    }
    SetEconomyState(newState);
}

void GameSession::UpdateEraSpeeds()
{
    // Era speed by decade from 1800 to 2000; the 1930 value lies below its neighbours.
    static constexpr float kEraSpeeds[21] = {10, 15, 20, 25, 38, 45, 50, 55, 60, 65, 70,
                                             75, 80, 65, 90, 95, 95, 95, 100, 110, 123};
    const int32_t year = block.date.year;
    float era;
    if (year <= 1800) {
        era = kEraSpeeds[0];
    } else if (year >= 2000) {
        era = kEraSpeeds[20];
    } else {
        // Linear between decades: 1934 gives i = 13 and part 0.4, so 65 + (90 - 65) * 0.4 = 75.
        // The branches above keep i + 1 inside the table.
        const int32_t i = (year - 1800) / 10;
        const float part = float(year - (1800 + 10 * i)) / 10.0f;
        era = kEraSpeeds[i] + (kEraSpeeds[i + 1] - kEraSpeeds[i]) * part;
    }
    block.classSpeeds[0] = era * 0.9f;
    block.classSpeeds[1] = era * 1.05f;
    block.classSpeeds[2] = era * 0.7f;
    for (int32_t c = 0; c < 3; ++c) {
        const float speed = block.classSpeeds[c];
        // Speed 50 is the reference point, where the bracket is 1 and the class value below is
        // exactly 75. Faster classes lose more and are worth less: at 100 the bracket is 1.65 and
        // the value 48.75.
        float loss = (speed * 0.02f * 0.65f + 0.35f) * 0.0011904836f;
        loss = loss < 0.0001f ? 0.0001f : (loss > 0.15f ? 0.15f : loss);
        block.classRetention[c] = 1.0f - loss;
        block.classValues[c] = (50.0f / speed * 0.7f + 0.3f) * 75.0f;
    }
}

void GameSession::UpdateEraFactor()
{
    // Falls in a straight line from 1 in 1850 to 0.33 in 2000, with 0.665 in 1925; years outside
    // that span keep the end values.
    const float factor = (1.0f - float(block.date.year - 1850) / 150.0f) * 0.67f + 0.33f;
    block.eraFactor = factor < 0.33f ? 0.33f : (factor > 1.0f ? 1.0f : factor);
}

void GameSession::UpdateSpeedScale()
{
    const int32_t year = block.date.year;
    float base = year >= 2011 ? 300.0f : (year >= 2001 ? 200.0f : 110.0f);
    if (gptLocomotiveTypeDB) {
        for (int32_t n = 0; n < gptLocomotiveTypeDB->Count(); ++n) {
            const LocomotiveType* type = gptLocomotiveTypeDB->GetType(gptLocomotiveTypeDB->IdAt(n, 0));
            if (!type)
                continue;
            // In multiplayer only general availability counts, so the result does not depend on
            // the current company and player.
            const bool available =
                type->IsAvailableTo(0, 0) ||
                (!IsMultiplayer() && type->IsAvailableTo(block.currentCompany, block.currentPlayer));
            if (available && type->topSpeed > base)
                base = type->topSpeed;
        }
    }
    if (!(base >= 1.0f))
        base = 1.0f;
    // The faster the best locomotive, the smaller the scale: a base of 110 is capped at 100, 150
    // gives 80, 200 gives 60, and 300 gives 40, raised to 50.
    const float scale = 120.0f / base * 100.0f;
    block.speedScale = scale < 50.0f ? 50.0f : (scale > 100.0f ? 100.0f : scale);
}

void GameSession::NormalizePortRecords()
{
    char firstCargo[20] = {};
    if (gpdCargoTypeDB) {
        if (const CargoType* first = gpdCargoTypeDB->GetTypeAt(0))
            CopyTextBounded(firstCargo, first->name, 19);
    }
    for (SPortRecord& port : block.ports) {
        // Written as a negated test so that a NaN from a stored record is replaced too, as with
        // the trade amounts below.
        if (!(port.rate >= 1.0f))
            port.rate = 4.0f;
        // The recipes are derived data, rebuilt from the trades on each call; the count must
        // restart at 0 because it is also the write position.
        port.entriesInUse = 0;
        std::memset(port.conversions, 0, sizeof port.conversions);
        for (SPortTradeEntry& trade : port.trades) {
            // The names come from stored bytes, so they are terminated before they are compared or
            // looked up as text.
            trade.cargoA[19] = 0;
            trade.cargoB[19] = 0;
            if (!(trade.amount >= 1.0f))
                trade.amount = 1.0f;
            if ((trade.kind == 1 || trade.kind == 3) && !trade.cargoB[0])
                std::memcpy(trade.cargoB, firstCargo, sizeof firstCargo);
            if ((trade.kind == 2 || trade.kind == 3) && !trade.cargoA[0])
                std::memcpy(trade.cargoA, firstCargo, sizeof firstCargo);
            // A conversion into the same cargo takes the next cargo type of another name.
            for (int32_t position = 0; trade.kind == 3 && gpdCargoTypeDB &&
                                       CompareTextIgnoringCase(trade.cargoA, trade.cargoB) == 0;
                 ++position) {
                // If both names were empty, both now hold the first cargo: position 0 copies the
                // same name again and position 1 ends the loop with the second. When the list runs
                // out, the last copied name stays.
                const CargoType* type = gpdCargoTypeDB->GetTypeAt(position);
                if (!type)
                    break;
                CopyTextBounded(trade.cargoA, type->name, 19);
            }
            if (trade.kind == 0)
                continue;
            // Used trades are packed to the front: kinds 0, 3, 0, 1, 0 fill recipes 0 and 1. Both
            // arrays have the same length, so this cannot overrun.
            SConversionEntry& entry = port.conversions[port.entriesInUse++];
            entry.noInput = trade.kind == 1 ? 1 : 0;
            entry.firstYear = 1800;
            entry.lastYear = 9999;
            if (trade.kind == 2 || trade.kind == 3) {
                entry.inputAmount = trade.amount;
                std::memcpy(entry.inputCargo, trade.cargoA, sizeof entry.inputCargo);
                entry.inputCargoId = gpdCargoTypeDB ? gpdCargoTypeDB->FindIdByName(trade.cargoA) : 0;
            }
            if (trade.kind == 1 || trade.kind == 3) {
                entry.hasOutput = 1;
                std::memcpy(entry.outputCargo, trade.cargoB, sizeof entry.outputCargo);
                entry.outputCargoId = gpdCargoTypeDB ? gpdCargoTypeDB->FindIdByName(trade.cargoB) : 0;
                // For a conversion the amount is the input needed per unit of output: amount 2
                // turns two of cargo A into one of cargo B. For a supply it is the output itself.
                entry.outputAmount = trade.kind == 3 ? 1.0f : trade.amount;
            }
        }
    }
    // Comes last, so that the port records are complete when the classes are cloned.
    if (gptBuildingClassDB)
        gptBuildingClassDB->MakePortClones();
}
