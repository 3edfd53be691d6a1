// The evaluation of an event's condition list, and event texts composed with variable values.
#include "World/EventConditions.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "World/GameSession.h"
#include "World/ScenarioEvent.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Decides whether an event's conditions hold for a given territory, company and player, and fills
// bracketed tokens in event texts with variable values. Both paths end in EvaluateEventVariable:
// EvaluateConditionList reaches it through NodeHolds and NodeValue, ComposeEventText through a
// lookup by name and ValueText. Any of the three objects may be null, and their order of
// preference differs between the helpers. Conditions pass on the caller's random mode, while texts
// use EventRandom::Free.
constexpr int32_t kFormatCount = 6;
constexpr int32_t kFirstFormatText = 2832;

// The name is a slice of a longer text without its own terminator, so the length is compared first
// and bounds the loop. An empty row name matches nothing, which also keeps an empty token from
// finding a row.
bool NameEquals(const char* name, int32_t length, const char* rowName)
{
    if (!rowName[0] || int32_t(std::strlen(rowName)) != length)
        return false;
    for (int32_t n = 0; n < length; ++n) {
        if (ToUpperChar(uint8_t(name[n])) != ToUpperChar(uint8_t(rowName[n])))
            return false;
    }
    return true;
}

// The operand of a node whose value names a modifier: the entry of the first table that the
// objects and the effect row's targets allow.
int32_t ModifierOperand(int32_t n, Territory* territory, Company* company, Player* player)
{
    // A number outside the modifier table counts as 0. Otherwise company comes before player and
    // player before territory, each one only if given and among the row's targets; if none fits,
    // the session's own modifier is used. A row aimed at companies and territories, given both,
    // reads the company's.
    if (n < 0 || n >= kScenarioModifierCount)
        return 0;
    const uint8_t targets = GetEffectTargets(n);
    if (company && (targets & kScopeCompany))
        return company->modifiers[n];
    if (player && (targets & kScopePlayer))
        return player->modifiers[n];
    if (territory && (targets & kScopeTerritory))
        return territory->modifiers[n];
    return gptGameSession ? gptGameSession->block.modifiers[n] : 0;
}

int32_t NodeValue(const EventCondition& node, Territory* territory, Company* company, Player* player,
                  int32_t operand, EventRandom random)
{
    return EvaluateEventVariable(node.variable, territory, company, player, operand, node.value, node.parameter1,
                                 node.parameter2, random);
}

// Operators 6 and 7: the given object's value against every object of its kind.
bool IsExtreme(const EventCondition& node, Territory* territory, Company* company, Player* player, int32_t operand,
               int32_t value, EventRandom random)
{
    // The kind compared is that of the first object given, in the order company, territory,
    // player; the other two stay fixed while its rivals are evaluated.
    std::vector<int32_t> values;
    if (company) {
        for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->CountCompanies(); ++n) {
            Company* other = gpdCompanyDB->GetNthCompany(n);
            // The object's own value is reused, not evaluated again. With a random variable a
            // second draw could differ, and the object could then miss its own place in the
            // comparison.
            values.push_back(other == company ? value : NodeValue(node, territory, other, player, operand, random));
        }
    } else if (territory) {
        for (int32_t n = 0; gpdTerritoryDB && n < gpdTerritoryDB->Count(); ++n) {
            Territory* other = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
            if (other)
                values.push_back(other == territory ? value : NodeValue(node, other, company, player, operand, random));
        }
    } else if (player) {
        for (int32_t n = 0; gpdPlayerDB && n < gpdPlayerDB->CountPlayers(); ++n) {
            Player* other = gpdPlayerDB->GetNthPlayer(n);
            values.push_back(other == player ? value : NodeValue(node, territory, company, other, operand, random));
        }
    } else {
        return false;
    }
    if (values.empty())
        return false;
    // An object with no rivals is both highest and lowest.
    if (values.size() == 1)
        return true;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Ties hold for everyone in them: with 5, 9 and 9, operator 6 is true for both nines.
    return node.op == 6 ? value == *high : value == *low;
}

bool NodeHolds(const EventCondition& node, Territory* territory, Company* company, Player* player,
               EventRandom random)
{
    // Negative variables are constants: -2 never holds, any other negative number does.
    if (node.variable < 0)
        return node.variable != -2;
    // With source 0 the node's value is the operand itself; otherwise it is the number of a
    // modifier to look up.
    const int32_t operand =
        node.operandSource == 0 ? node.value : ModifierOperand(node.value, territory, company, player);
    const int32_t value = NodeValue(node, territory, company, player, operand, random);
    // For a variable that is not a number, or has no row, the operator is ignored and equality is
    // tested.
    const EventVariableDef* row = GetEventVariable(node.variable);
    if (!row || row->kind != kVariableNumber)
        return value == operand;
    switch (node.op) {
    case 0: return value == operand;
    case 1: return value != operand;
    case 2: return value > operand;
    case 3: return value < operand;
    case 4: return value >= operand;
    case 5: return value <= operand;
    case 6:
    case 7: return IsExtreme(node, territory, company, player, operand, value, random);
    default: return true;
    }
}

// The text of a value by the token's format.
void ValueText(int32_t variable, int32_t format, Territory* territory, Company* company, Player* player,
               char* out, int32_t capacity)
{
    out[0] = 0;
    const EventVariableDef* row = GetEventVariable(variable);
    if (!row)
        return;
    const char* name = nullptr;
    const int32_t value =
        EvaluateEventVariable(variable, territory, company, player, 0, 0, 0, 0, EventRandom::Free, &name);
    // A format named in the token goes before the row's own display format; format 0 falls through
    // to the latter.
    if (format == 1) {
        FormatNumberDefault(out, capacity, 9, value, 11);
        return;
    }
    if (format >= 2 && format <= 5) {
        // Formats 2 to 5 each own a pair of texts, first for nonzero and then for zero. Format 3
        // gives text 2840 for a nonzero value and 2841 for zero.
        CopyTextBounded(out, GetText(2838 + 2 * (format - 2) + (value != 0 ? 0 : 1)), capacity - 1);
        return;
    }
    if (row->kind != kVariableNumber) {
        // Only values above zero take the first text; a negative one reads like zero.
        CopyTextBounded(out, GetText(value > 0 ? 1742 : 1743), capacity - 1);
        return;
    }
    switch (row->displayFormat) {
    case kDisplayByKind:
        FormatNumber(out, capacity, variable == 6 || variable == 7 || variable == 60 ? 8 : 1, value, 10, 0, 0);
        break;
    // Stored in hundredths, so 250 is shown as 2.5.
    case kDisplayHundredths: FormatNumber(out, capacity, 5, value * 0.01, 10, 0, 0); break;
    case kDisplayMoney: FormatNumberDefault(out, capacity, 9, value, 11); break;
    case kDisplayText:
        if (name)
            CopyTextBounded(out, name, capacity - 1);
        break;
    default: break;
    }
}

} // namespace

int32_t FindEventVariableByName(const char* name, int32_t length, bool last)
{
    // Several rows may share a name. The search stops at the first, or with last set runs on and
    // keeps the final match; -1 means no row.
    int32_t found = -1;
    for (int32_t index = 0; index < kEventVariableCount; ++index) {
        if (NameEquals(name, length, GetEventVariable(index)->name)) {
            found = index;
            if (!last)
                break;
        }
    }
    return found;
}

int32_t FindEventTextFormat(const char* name, int32_t length)
{
    // Format 0 is also the answer when nothing matches, so a token without a format, or with an
    // unknown one, uses the row's display format. The names are texts 2832 to 2837 from the
    // language table, so they follow the loaded language.
    int32_t format = 0;
    for (int32_t i = 0; i < kFormatCount; ++i) {
        if (NameEquals(name, length, GetText(kFirstFormatText + i)))
            format = i;
    }
    return format;
}

bool EvaluateConditionList(const EventCondition* first, Territory* territory, Company* company, Player* player,
                           EventRandom random)
{
    // An empty list holds. Nodes join strictly from left to right with no precedence: true or
    // false and false is taken as (true or false) and false, which is false. Each node is
    // evaluated even when the result is already settled.
    bool result = true;
    for (const EventCondition* node = first; node; node = node->next) {
        const bool holds = NodeHolds(*node, territory, company, player, random);
        if (node == first) {
            result = holds;
            continue;
        }
        // The first node's join is never looked at. Join 2 drops everything before it and starts
        // again from this node, and an unknown join leaves the result alone.
        switch (node->join) {
        case 0: result = result && holds; break;
        case 1: result = result || holds; break;
        case 2: result = holds; break;
        default: break;
        }
    }
    return result;
}

// Returns the length written, without the terminator. The output is cleared first, so a null
// source gives an empty text.
int32_t ComposeEventText(const char* source, char* output, int32_t capacity, Territory* territory, Company* company,
                         Player* player)
{
    if (!output || capacity <= 0)
        return 0;
    std::memset(output, 0, size_t(capacity));
    if (!source)
        return 0;
    // A missing player or company is filled in from the other, so tokens about either can be
    // answered. A chaired company counts only while it is active.
    if (!player && company)
        player = company->GetChairman();
    if (!company && player && player->chairedCompany != 0) {
        Company* chaired = FindCompany(player->chairedCompany);
        if (chaired && chaired->active)
            company = chaired;
    }
    int32_t used = 0;
    const char* at = source;
    // Stops with one place left for the terminator: a capacity of 10 takes at most 9 plain
    // characters.
    while (*at && capacity - used >= 2) {
        if (*at != '[') {
            output[used++] = *at++;
            continue;
        }
        const char* nameStart = at + 1;
        const char* nameEnd = nameStart;
        // The name ends at "]" or at a double "~~", which starts the format; a single "~" is part
        // of the name.
        while (*nameEnd && *nameEnd != ']' && !(nameEnd[0] == '~' && nameEnd[1] == '~'))
            ++nameEnd;
        const char* formatStart = nameEnd;
        const char* formatEnd = nameEnd;
        if (*nameEnd == '~') {
            formatStart = nameEnd + 2;
            formatEnd = formatStart;
            while (*formatEnd && *formatEnd != ']')
                ++formatEnd;
        }
        if (*formatEnd != ']')
            break; // a token without its closing bracket ends the text
        at = formatEnd + 1;
        const int32_t row = FindEventVariableByName(nameStart, int32_t(nameEnd - nameStart), false);
        // A token with an unknown name vanishes from the text, as the source position is already
        // past it.
        if (row < 0)
            continue;
        const int32_t format = FindEventTextFormat(formatStart, int32_t(formatEnd - formatStart));
        char value[256];
        ValueText(row, format, territory, company, player, value, int32_t(sizeof value));
        const int32_t length = int32_t(std::strlen(value));
        // A value goes in whole or not at all. One that does not fit is left out and the text
        // after it continues.
        if (used + length <= capacity - 2) {
            std::memcpy(output + used, value, size_t(length));
            used += length;
        }
    }
    output[used] = 0;
    return used;
}
