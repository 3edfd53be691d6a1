// The stored forms of an event: the text markup (variable and format names as numbers, so saved
// files do not depend on the language) and the list block that follows the records.
#include "World/ScenarioEvent.h"

#include "Economy/BuildingClass.h"
#include "Economy/BuildingClassDB.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/LocomotiveType.h"
#include "Economy/LocomotiveTypeDB.h"
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "World/EventConditions.h"
#include "World/ExactStreamReads.h"
#include "World/ScenarioEventTables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kListVersion = 21103;
// Each threshold is the first version with that feature. A block of version 21102 therefore has
// condition parameters and effect placement, but its texts are not in number form.
constexpr int32_t kVersionTextNumbers = 21103;
constexpr int32_t kVersionConditionParameters = 21102;
constexpr int32_t kVersionEffectPlacement = 21101;
constexpr int32_t kTagEffects = 20152;
constexpr int32_t kTagListEnd = 20153;
constexpr int32_t kTypeNameSize = 100;
// A token is the base plus the table row or format number: variable row 7 is stored as 10007 and
// format 2 as 20002.
constexpr int32_t kFirstVariableToken = 10000;
constexpr int32_t kFirstFormatToken = 20000;
constexpr int32_t kFormatCount = 6;
constexpr int32_t kFirstFormatText = 2832;
// Bytes of a condition and an effect in the list block (the newest version).
constexpr int32_t kConditionBytes = 22;
// Made up of 17 leading bytes, four groups of 4 and 12 reserved bytes. The type name that follows
// some nodes is not included, so the size checks built on these constants are lower bounds.
constexpr int32_t kEffectBytes = 45;
constexpr int32_t kOldConditionBytes = 14;
constexpr int32_t kOldEffectBytes = 17;

// The first occurrence of the pattern at or after `from`, ignoring case; npos when none.
size_t FindIgnoringCase(const std::string& text, const std::string& pattern, size_t from)
{
    // An empty pattern would match at every position, and ReplaceAllIgnoringCase would never
    // finish.
    if (pattern.empty())
        return std::string::npos;
    // Written as a sum because the sizes are unsigned: subtracting a longer pattern from a shorter
    // text would wrap to a huge limit.
    for (size_t at = from; at + pattern.size() <= text.size(); ++at) {
        size_t n = 0;
        while (n < pattern.size() && ToUpperChar(uint8_t(text[at + n])) == ToUpperChar(uint8_t(pattern[n])))
            ++n;
        if (n == pattern.size())
            return at;
    }
    return std::string::npos;
}

// The token's replacement, or false when it stays.
bool ConvertToken(const std::string& name, MarkupDirection direction, std::string& replacement)
{
    // An unknown variable name gives a negative row and the token stays as typed.
    if (direction == MarkupDirection::ToNumbers) {
        const int32_t row = FindEventVariableByName(name.c_str(), int32_t(name.size()), true);
        if (row < 0)
            return false;
        replacement = std::to_string(kFirstVariableToken + row);
        return true;
    }
    // At most six digits are accepted, so atoi cannot overflow; anything else in the brackets is
    // left alone.
    if (name.empty() || name.size() > 6 || !IsAllDigits(name.c_str()))
        return false;
    const int32_t value = std::atoi(name.c_str());
    if (value < kFirstVariableToken || value >= kFirstVariableToken + kEventVariableCount)
        return false;
    const EventVariableDef* row = GetEventVariable(value - kFirstVariableToken);
    if (!row)
        return false;
    // Takes the name the row holds now, so the decoded text follows the language and the cargo
    // types currently loaded.
    replacement = row->name;
    return true;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again.
void ReplaceAllIgnoringCase(std::string& text, const std::string& from, const std::string& to)
{
    size_t at = 0;
    while ((at = FindIgnoringCase(text, from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

// Builds the tail of a markup such as [10007~~20002], from the two tildes to the closing bracket.
// Including the bracket keeps one format name from matching the start of a longer one.
std::string FormatToken(const char* name)
{
    return std::string("~~") + name + "]";
}

// Takes a fixed 100 bytes padded with zeros, whatever the name's length. A null name writes only
// zeros, which the reader takes as no name and so keeps the stored row.
void WriteTypeName(int32_t slot, const char* name)
{
    char padded[kTypeNameSize] = {};
    if (name)
        CopyTextBounded(padded, name, kTypeNameSize - 1);
    WriteStream(slot, padded, kTypeNameSize);
}

// Names are stored next to the row numbers because a type's id may differ in the game that loads
// the block; FindTypeId turns the name back into an id there.
const char* CargoName(int32_t id)
{
    const CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(id) : nullptr;
    return type ? type->name : nullptr;
}

const char* LocomotiveName(int32_t id)
{
    const LocomotiveType* type = gptLocomotiveTypeDB ? gptLocomotiveTypeDB->GetType(id) : nullptr;
    return type ? type->name : nullptr;
}

const char* ClassName(int32_t id)
{
    const BuildingClass* type = gptBuildingClassDB ? gptBuildingClassDB->GetClass(id) : nullptr;
    return type ? type->name : nullptr;
}

bool IsCargoVariable(int32_t index)
{
    return index >= kFirstCargoVariable && index <= kLastCargoVariable;
}

// The type whose name an effect row carries: 1 cargo, 2 locomotive, 3 building class, 0 none;
// `base` is the row of id 0.
int32_t EffectTypeKind(int32_t index, int32_t& base)
{
    // The comma expression sets the base and then returns the kind. The type's id is the row minus
    // the base, so base + 5 stands for id 5. When the result is 0, base is left unchanged.
    if (index >= kFirstLocomotiveEffectA && index <= kLastLocomotiveEffectA)
        return base = kFirstLocomotiveEffectA, 2;
    if (index >= kFirstLocomotiveEffectB && index <= kLastLocomotiveEffectB)
        return base = kFirstLocomotiveEffectB, 2;
    if (index >= kFirstCargoEffectA && index <= kLastCargoEffectA)
        return base = kFirstCargoEffectA, 1;
    if (index >= kFirstCargoEffectB && index <= kLastCargoEffectB)
        return base = kFirstCargoEffectB, 1;
    if (index >= kFirstPlacementEffect && index <= kLastPlacementEffect)
        return base = kFirstPlacementEffect, 3;
    return 0;
}

// The id of the named type in the current game, 0 when there is none.
int32_t FindTypeId(int32_t kind, const char* name)
{
    if (!name[0])
        return 0;
    switch (kind) {
    case 1: return gpdCargoTypeDB ? gpdCargoTypeDB->FindIdByName(name) : 0;
    case 2: return gptLocomotiveTypeDB ? gptLocomotiveTypeDB->FindIdByName(name) : 0;
    case 3: return gptBuildingClassDB ? gptBuildingClassDB->FindIdByName(name) : 0;
    default: return 0;
    }
}

bool ReadTypeName(ExactStreamReads& in, char (&name)[kTypeNameSize + 1])
{
    if (!in.Read(name, kTypeNameSize))
        return false;
    // The buffer is one byte larger than the stored field, so a name that fills all 100 bytes
    // still gets a terminator.
    name[kTypeNameSize] = 0;
    return true;
}

// A count read from the block is refused when the stream cannot hold that many nodes.
bool CountFits(int32_t slot, int32_t count, int32_t nodeBytes)
{
    if (count < 0)
        return false;
    const int64_t left = GetStreamBytesLeft(slot);
    // A negative number of bytes left is taken as unknown and lets the count through; the reads
    // themselves still detect a short stream. The product is 64-bit because a large count times
    // the node size would overflow 32 bits.
    return left < 0 || int64_t(count) * nodeBytes <= left;
}

} // namespace

// Converts in two passes, first the variable after each opening bracket and then the format tails,
// and writes the result back cut to the capacity. Unrecognised tokens pass through unchanged.
void ConvertTextMarkup(char* text, int32_t capacity, MarkupDirection direction)
{
    if (!text || capacity <= 0)
        return;
    const std::string source(text, strnlen(text, size_t(capacity)));
    std::string out;
    size_t at = 0;
    while (at < source.size()) {
        const char c = source[at];
        out += c;
        ++at;
        if (c != '[')
            continue;
        size_t end = at;
        // A token ends at the closing bracket, at the tilde that opens a format tail, or at the
        // end of the text when it is unclosed. The ending character is not consumed here; the
        // outer loop copies it.
        while (end < source.size() && source[end] != ']' && source[end] != '~')
            ++end;
        const std::string name = source.substr(at, end - at);
        std::string replacement;
        out += ConvertToken(name, direction, replacement) ? replacement : name;
        at = end;
    }
    if (out.size() > size_t(capacity - 1))
        out.resize(size_t(capacity - 1));

    for (int32_t i = 0; i < kFormatCount; ++i) {
        const std::string named = FormatToken(GetText(kFirstFormatText + i));
        const std::string numbered = FormatToken(std::to_string(kFirstFormatToken + i).c_str());
        if (direction == MarkupDirection::ToNumbers)
            ReplaceAllIgnoringCase(out, named, numbered);
        else
            ReplaceAllIgnoringCase(out, numbered, named);
    }
    // Cut a second time because a format name can be longer than its number and the pass above may
    // have lengthened the text.
    if (out.size() > size_t(capacity - 1))
        out.resize(size_t(capacity - 1));
    std::memcpy(text, out.c_str(), out.size() + 1);
}

// Leaves the live texts in number form. It has to run before the event's record is written, and
// WriteLists then restores the names.
void ScenarioEvent::EncodeTexts()
{
    ConvertTextMarkup(mainText, int32_t(sizeof mainText), MarkupDirection::ToNumbers);
    for (auto& text : texts)
        ConvertTextMarkup(text, int32_t(sizeof text), MarkupDirection::ToNumbers);
}

void ScenarioEvent::DecodeTexts()
{
    ConvertTextMarkup(mainText, int32_t(sizeof mainText), MarkupDirection::ToNames);
    for (auto& text : texts)
        ConvertTextMarkup(text, int32_t(sizeof text), MarkupDirection::ToNames);
}

// Writes the version, the conditions, a tag, the effect lists and a closing tag. ReadLists depends
// on exactly this order.
void ScenarioEvent::WriteLists(int32_t slot)
{
    int32_t count = 0;
    for (const EventCondition* node = GetConditions(); node; node = node->next)
        ++count;
    const int32_t version = kListVersion;
    WriteStream(slot, &version, 4);
    WriteStream(slot, &count, 4);
    for (const EventCondition* node = GetConditions(); node; node = node->next) {
        // The cast to the fields type leaves the node's link out of the stored bytes.
        WriteStream(slot, static_cast<const EventConditionFields*>(node), kConditionBytes);
        // The remainder within a group is the cargo id. With groups of 61 rows, an offset of 129
        // is 2 x 61 + 7, so cargo 7 of group 2.
        if (IsCargoVariable(node->variable))
            WriteTypeName(slot, CargoName((node->variable - kFirstCargoVariable) % kCargoVariableGroupSize));
    }
    WriteStreamTag(slot, kTagEffects);
    // An empty list still writes its count of 0, because the reader expects a count for each list.
    for (int32_t list = 0; list < kEffectListCount; ++list) {
        count = 0;
        for (const EventEffect* node = GetEffects(list); node; node = node->next)
            ++count;
        WriteStream(slot, &count, 4);
        for (const EventEffect* node = GetEffects(list); node; node = node->next) {
            const auto* image = reinterpret_cast<const uint8_t*>(static_cast<const EventEffectFields*>(node));
            WriteStream(slot, image, 17);
            // Four overlapping groups from the count, x, y and radius, then the reserved bytes.
            for (size_t offset : {offsetof(EventEffectFields, count), offsetof(EventEffectFields, x),
                                  offsetof(EventEffectFields, y), offsetof(EventEffectFields, radius)})
                WriteStream(slot, image + offset, 4);
            WriteStream(slot, node->reserved, int32_t(sizeof node->reserved));
            int32_t base = 0;
            switch (EffectTypeKind(node->effect, base)) {
            case 1: WriteTypeName(slot, CargoName(node->effect - base)); break;
            case 2: WriteTypeName(slot, LocomotiveName(node->effect - base)); break;
            case 3: WriteTypeName(slot, ClassName(node->effect - base)); break;
            default: break;
            }
        }
    }
    WriteStreamTag(slot, kTagListEnd);
    // The records were written in number form; the live texts go back to names.
    DecodeTexts();
}

// Replaces both kinds of list with the stored ones and returns the reader's total, or -1 on
// failure. A failure part way frees what was already added, so no half-read lists remain.
int32_t ScenarioEvent::ReadLists(int32_t slot)
{
    FreeLists();
    ExactStreamReads in{slot};
    int32_t version = 0;
    int32_t count = 0;
    if (!in.Value(version) || !in.Value(count))
        return -1;
    const bool withParameters = version >= kVersionConditionParameters;
    const bool withPlacement = version >= kVersionEffectPlacement;
    // Checked before the loop, so a damaged count is refused before any node is added.
    if (!CountFits(slot, count, withParameters ? kConditionBytes : kOldConditionBytes))
        return -1;
    for (int32_t n = 0; n < count; ++n) {
        // Zeroed first, so the 14 bytes of an older block leave the newer parameter fields at 0.
        EventConditionFields fields = {};
        if (!in.Read(&fields, withParameters ? kConditionBytes : kOldConditionBytes))
            return FreeLists(), -1;
        if (IsCargoVariable(fields.variable)) {
            char name[kTypeNameSize + 1];
            if (!ReadTypeName(in, name))
                return FreeLists(), -1;
            // A group has rows for the cargo ids up to 60: a higher id would land in the next group.
            const int32_t id = FindTypeId(1, name);
            if (id >= 1 && id <= kLastVariableCargoId) {
                // Integer division drops the old cargo and keeps the group: row 260 has offset
                // 129, group 2 and base 131 + 122 = 253. If the named cargo now has id 12, the row
                // becomes 265.
                const int32_t base =
                    kFirstCargoVariable + kCargoVariableGroupSize * ((fields.variable - kFirstCargoVariable) /
                                                                     kCargoVariableGroupSize);
                fields.variable = base + id;
            }
        }
        AddCondition(fields);
    }
    if (!in.Tag())
        return FreeLists(), -1;
    for (int32_t list = 0; list < kEffectListCount; ++list) {
        if (!in.Value(count) || !CountFits(slot, count, withPlacement ? kEffectBytes : kOldEffectBytes))
            return FreeLists(), -1;
        for (int32_t n = 0; n < count; ++n) {
            EventEffectFields fields = {};
            if (!in.Read(&fields, 17))
                return FreeLists(), -1;
            if (withPlacement) {
                uint8_t groups[4][4];
                if (!in.Read(groups, sizeof groups) || !in.Read(fields.reserved, sizeof fields.reserved))
                    return FreeLists(), -1;
                // Each stored group is 4 bytes wide but overlaps the fields after it, so only the
                // field's own width is taken: one byte for the count and two each for x, y and
                // radius.
                fields.count = groups[0][0];
                std::memcpy(&fields.x, groups[1], 2);
                std::memcpy(&fields.y, groups[2], 2);
                std::memcpy(&fields.radius, groups[3], 2);
            }
            int32_t base = 0;
            // Decided from the stored row, before any renumbering, because that row determined
            // whether the writer added a name. Skipping the name would misalign all later reads.
            if (const int32_t kind = EffectTypeKind(fields.effect, base)) {
                char name[kTypeNameSize + 1];
                if (!ReadTypeName(in, name))
                    return FreeLists(), -1;
                const int32_t limit = kind == 1 ? kLastEffectCargoId : kind == 2 ? kLastEffectLocomotiveId
                                                                                 : kLastEffectClassId;
                const int32_t id = FindTypeId(kind, name);
                // An unknown type, or an id beyond its range, keeps the stored row, so an effect
                // cannot slide into another type's rows.
                if (id >= 1 && id <= limit)
                    fields.effect = base + id;
            }
            AddEffect(list, fields);
        }
    }
    if (!in.Tag())
        return FreeLists(), -1;
    // Runs only after the whole block has been read; a failed read leaves the texts as they were.
    if (version >= kVersionTextNumbers)
        DecodeTexts();
    return int32_t(in.total);
}
