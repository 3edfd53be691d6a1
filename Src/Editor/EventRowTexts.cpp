/*
 * Walks an event's linked lists of conditions and effects and turns each node into one line of
 * display text. A condition row is built in two steps: ConditionRowTexts first works out where
 * parentheses close over the whole list, then hands ConditionText the joiner that ends its row.
 * Variables and effects are looked up by index in their tables, and an index with no row is shown
 * as a bare number. The count line multiplies one factor per scope. The reference chooser runs
 * modal dialogs and returns text, leaving it to the caller to insert it.
 */
#include "Editor/EventRowTexts.h"

#include "Economy/CityDB.h"
#include "Editor/EditorTexts.h"
#include "Editor/EventTableColumns.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/MessageDialog.h"
#include "World/TerritoryDB.h"

#include <cmath>

namespace {

// These two values are no table indices, so ConditionText has to answer them before it looks the
// variable up.
constexpr int32_t kAlwaysTrue = -1;
constexpr int32_t kAlwaysFalse = -2;
// The formats are the texts 2832 to 2837, which must stay consecutive. Format 0 is the default and
// is never written into a reference.
constexpr int32_t kFormatCount = 6;
constexpr int32_t kFirstFormatText = 2832;

// The joiners of a condition to the one before it.
constexpr uint8_t kJoinAnd = 0;
constexpr uint8_t kJoinOr = 1;

// False for null as well, so the last row can ask about a next node that does not exist. A node
// with some other join value neither closes a group nor changes the joiner remembered so far.
bool Joins(const EventCondition* node)
{
    return node && (node->join == kJoinAnd || node->join == kJoinOr);
}

std::string Number(int32_t style, int32_t value)
{
    return StyledNumber(style, double(value));
}

// Operators 0 to 5 index the signs, 6 and 7 are worded by the language texts, and a higher value
// gives an empty text rather than reading past the array.
std::string ComparisonText(uint8_t op)
{
    static const char* const kSigns[] = {"=", "!=", ">", "<", ">=", "<="};
    if (op < 6)
        return kSigns[op];
    return op == 6 ? GetText(3006) : op == 7 ? GetText(3007) : "";
}

// " : name" of the territory or city of the id, or the text that says it is gone.
std::string TerritorySuffix(int32_t id, int32_t goneText)
{
    const Territory* territory = gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(id) : nullptr;
    return territory ? " : " + NameOf(territory->name, sizeof territory->name) : std::string(GetText(goneText));
}

std::string CitySuffix(int32_t id, int32_t goneText)
{
    const City* city = gpdCityDB ? gpdCityDB->GetCity(id) : nullptr;
    return city ? " : " + NameOf(city->name, sizeof city->name) : std::string(GetText(goneText));
}

std::string ConditionText(const EventCondition& node, const std::string& joiner)
{
    if (node.variable == kAlwaysTrue)
        return GetText(1150);
    if (node.variable == kAlwaysFalse)
        return GetText(1151);
    const EventVariableDef* row = GetEventVariable(node.variable);
    // A row the table lacks (a damaged or older map): the number alone.
    if (!row)
        return Number(8, node.variable);
    const std::string name = NameOf(row->name, sizeof row->name);
    const std::string comparison = ComparisonText(node.op);
    const uint8_t unit = VariableUnit(*row);
    if (row->kind == kVariableNumber) {
        // Operators 6 and 7 take no operand, so the node's value is left out of the row.
        if (node.op == 6 || node.op == 7)
            return name + " " + comparison + " " + joiner;
        // With operandSource set, the value is the index of an effect row to compare with, not an
        // amount; its name is shown, or the index if the table has no such row.
        if (node.operandSource) {
            const EventEffectDef* modifier = GetEventEffect(node.value);
            const std::string modifierName = modifier ? NameOf(modifier->name, sizeof modifier->name) : Number(8, node.value);
            return name + " " + comparison + " " + modifierName + " " + joiner;
        }
        const bool plain = node.variable == 6 || node.variable == 7 || node.variable == 60;
        return name + " " + comparison + " " + (unit == kUnitMoney ? "$" : "") + Number(plain ? 8 : 1, node.value) +
               (unit == kUnitPercent ? "%" : "") + " " + joiner;
    }
    // The variable number decides whether a parameter is a territory or city id that gets a name
    // suffix. The row's kind decides how many parameters are printed, so a suffix worked out here
    // shows up just when its parameter does.
    std::string first, second;
    const int32_t v = node.variable;
    if (v == 75 || v == 77)
        first = TerritorySuffix(node.parameter1, 3008);
    else if (v == 76 || v == 78 || v == 863 || v == 864)
        first = CitySuffix(node.parameter1, 3009);
    if (v == 863 || v == 864)
        second = CitySuffix(node.parameter2, 3010);
    std::string base = name;
    if (row->kind == kVariableOneParameter)
        base = name + " (" + Number(1, node.parameter1) + first + ")";
    else if (row->kind == kVariableTwoParameters)
        base = name + " (" + Number(1, node.parameter1) + first + ", " + Number(1, node.parameter2) + second + ")";
    // A condition that is not a number is a yes or no question: the value picks between two texts,
    // and the joiner is handed to the text because the text decides where it stands.
    return FilledText(node.value ? 1153 : 1152, base.c_str(), joiner.c_str());
}

// A delayYears of -1 means the effect has no timing. Otherwise a part that is zero is dropped: 0
// years and 6 months names the months, 2 years and 0 months the years, 2 years and 3 months both.
// Zero for both still gives the months text, with 0.
std::string TimingSuffix(const EventEffect& node)
{
    if (node.delayYears == -1)
        return "";
    if (node.delayYears == 0)
        return FilledText(1156, Number(1, node.delayMonths).c_str());
    if (node.delayMonths == 0)
        return FilledText(1158, Number(1, node.delayYears).c_str());
    return FilledText(1159, GetText(1158), Number(1, node.delayYears).c_str(), Number(1, node.delayMonths).c_str());
}

std::string EffectText(const EventEffect& node)
{
    const EventEffectDef* row = GetEventEffect(node.effect);
    if (!row)
        return Number(8, node.effect);
    const std::string name = NameOf(row->name, sizeof row->name);
    const char* money = row->unit == kUnitMoney ? "$" : "";
    const char* percent = row->unit == kUnitPercent ? "%" : "";
    const std::string value = Number(1, node.value);
    std::string text = name;
    switch (node.operation) {
    case kEffectSwitch: text = FilledText(node.value ? 1155 : 1154, name.c_str()); break;
    // With the value 5 and the percent unit this gives the name followed by " +5%". A negative
    // value gets just a space here, so its sign has to come from the formatted number.
    case kEffectAdd: text = name + (node.value >= 0 ? " +" : " ") + money + value + percent; break;
    case kEffectSet: text = FilledText(1157, name.c_str(), money, value.c_str(), percent); break;
    case kEffectPlacement:
        text = FilledText(3011, name.c_str(), Number(1, node.count).c_str(), Number(1, node.x).c_str(),
                          Number(1, node.y).c_str(), Number(1, node.radius).c_str());
        break;
    default: break;
    }
    return text + TimingSuffix(node);
}

// "%1 %2": the count with the text of one or of several.
std::string CountPart(int32_t count, int32_t oneText, int32_t severalText)
{
    // Zero takes the singular text too, as the test is for at most one.
    return Number(1, count) + " " + GetText(count <= 1 ? oneText : severalText);
}

} // namespace

std::vector<std::string> ConditionRowTexts(const EventCondition* first)
{
    std::vector<const EventCondition*> nodes;
    for (const EventCondition* node = first; node; node = node->next)
        nodes.push_back(node);
    // A joiner that differs from the one before closes a parenthesis at the node before it.
    std::vector<bool> closing(nodes.size(), false);
    // Groups nest from the left, so each closing parenthesis has its opening one in front of the
    // first row. A, AND B, OR C, AND D closes after B and after C, which reads ((A AND B) OR C)
    // AND D.
    int32_t opened = 0;
    int32_t previous = -1;
    for (size_t n = 1; n < nodes.size(); ++n) {
        if (!Joins(nodes[n]))
            continue;
        if (previous >= 0 && nodes[n]->join != previous) {
            closing[n - 1] = true;
            ++opened;
        }
        previous = nodes[n]->join;
    }
    std::vector<std::string> rows;
    rows.reserve(nodes.size());
    for (size_t n = 0; n < nodes.size(); ++n) {
        const EventCondition* next = n + 1 < nodes.size() ? nodes[n + 1] : nullptr;
        // A node stores how it joins the one before it, but the word is shown at the end of the
        // earlier row, so the joiner is read from the next node.
        std::string joiner = closing[n] ? ") " : "";
        if (Joins(next))
            joiner += next->join == kJoinAnd ? "AND" : "OR";
        std::string row = ConditionText(*nodes[n], joiner);
        if (n == 0 && opened > 0)
            row = std::string(size_t(opened), '(') + " " + row;
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> EffectRowTexts(const EventEffect* first)
{
    std::vector<std::string> rows;
    for (const EventEffect* node = first; node; node = node->next)
        rows.push_back(EffectText(*node));
    return rows;
}

std::string EventCountLine(uint8_t scope, const EventCountChoice& choice)
{
    // At least one seat is assumed. The company count is half as many again, rounded down: 3 seats
    // give 4 companies, 1 seat gives 1.
    const int32_t seats = choice.seatsInUse < 1 ? 1 : choice.seatsInUse;
    const int32_t seatsAndHalf = int32_t(std::trunc(double(seats) * 1.5));
    std::string line = GetText(1135);
    int64_t product = 1;
    bool any = false;
    // Adds one factor to both the text and the product. Companies at 4 and players at 3 read "4
    // ... X 3 ..." and end in " = 12".
    auto append = [&](int32_t count, int32_t oneText, int32_t severalText) {
        if (any)
            line += " X ";
        line += CountPart(count, oneText, severalText);
        product *= count;
        any = true;
    };
    // A scope bit without a matching radio adds no factor at all, which differs from a factor of
    // 1: that one is still written in the line.
    if (scope & kScopeCompany) {
        switch (choice.companyRadio) {
        case 20160: append(seatsAndHalf, 1137, 1136); break;
        case 20162:
        case 20163: append(1, 1137, 1136); break;
        case 20164: append(seatsAndHalf - 1, 1137, 1136); break;
        default: break;
        }
    }
    if (scope & kScopePlayer) {
        switch (choice.playerRadio) {
        case 20151: append(seats, 1139, 1138); break;
        case 20152:
        case 20154: append(1, 1139, 1138); break;
        case 20153: append(seats - 1, 1139, 1138); break;
        default: break;
        }
    }
    if (scope & kScopeTerritory) {
        // Choice 0 multiplies by the flagged territories, so with none flagged the whole product
        // is 0.
        if (choice.territoryChoice == 0)
            append(choice.flaggedTerritories, 1141, 1140);
        else if (choice.territoryChoice != kTerritoryFilterNone)
            append(1, 1141, 1140);
    }
    if (any)
        return line + " = " + StyledNumber(1, double(product));
    return line + FilledText(1142, Number(1, 1).c_str());
}

std::string MakeVariableReference()
{
    const std::vector<int32_t> rows =
        VariablesByOrder([](const EventVariableDef& row) { return IsVariableInUse(row) && row.textFlag != 0; });
    if (rows.empty())
        return "";
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (int32_t index : rows)
        names.push_back(NameOf(GetEventVariable(index)->name, sizeof GetEventVariable(index)->name));
    // The items point into the strings of names, so names must be complete before this loop and
    // stay unchanged until the dialog has closed.
    std::vector<const char*> items;
    for (const std::string& name : names)
        items.push_back(name.c_str());

    MessageDialogRequest chooser;
    chooser.text = GetText(1134);
    chooser.kind = kDialogYesNo;
    chooser.items = items.data();
    chooser.itemCount = int32_t(items.size());
    int32_t chosen = 0;
    chooser.resultIndex = &chosen;
    // The chosen position indexes rows and names alike, which were filled in the same order; the
    // range test guards both lookups below.
    if (ShowMessageDialog(chooser) != kDialogButtonFirst || chosen < 0 || chosen >= int32_t(rows.size()))
        return "";
    const EventVariableDef& row = *GetEventVariable(rows[size_t(chosen)]);
    const std::string& name = names[size_t(chosen)];
    if (!row.formatChoice)
        return "[" + name + "]";

    std::vector<std::string> formatNames;
    for (int32_t k = 0; k < kFormatCount; ++k)
        formatNames.push_back(GetText(kFirstFormatText + k));
    const char* formats[kFormatCount];
    for (int32_t k = 0; k < kFormatCount; ++k)
        formats[k] = formatNames[size_t(k)].c_str();
    MessageDialogRequest formatChoice;
    formatChoice.text = GetText(3005);
    formatChoice.kind = kDialogOk;
    formatChoice.items = formats;
    formatChoice.itemCount = kFormatCount;
    formatChoice.radioMode = 1;
    int32_t format = 0;
    formatChoice.resultIndex = &format;
    ShowMessageDialog(formatChoice);
    // The reference carries the wording of the format, not its number. Format 0, or an index out
    // of range, falls through to the plain reference.
    if (format >= 1 && format < kFormatCount)
        return "[" + name + "~~" + formatNames[size_t(format)] + "]";
    return "[" + name + "]";
}
