// The key texts of the bindings and "hotkeys\hotkeys.txt": a header of comment lines ending in a
// section line, then one line an action, "name = key text", with the name padded to 32 places.
#include "Interface/Hotkeys.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/SectionedTextFile.h"
#include "Engine/Core/TextHelpers.h"
#include "Interface/HotkeyTables.h"
#include "Platform/Os/Os.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCtrlPrefix = 3567, kAltPrefix = 3568, kShiftPrefix = 3569;
constexpr int32_t kPlusKeyName = 3570;
constexpr int32_t kShiftName = 3571, kCtrlName = 3572, kAltName = 3573;
constexpr int32_t kFirstHeaderText = 3574, kLastHeaderText = 3581;
constexpr int32_t kSectionCapacity = 100, kEntryCapacity = 300;
constexpr int32_t kNameColumn = 32;

// The name of a key-name row. The English name of the semicolon key is ";", which the reader of
// the file would take for a comment, so that its binding would be lost at every start: such a
// name gives way to the row's own.
const char* RowName(const KeyNameEntry& row)
{
    if (row.textNumber != 0) {
        const char* text = GetText(row.textNumber);
        if (text[0] && !std::strpbrk(text, ";="))
            return text;
    }
    return row.literal;
}

// The trimmed text of [begin, end) into a 128-byte field.
void CopyTrimmed(char* field, const char* begin, const char* end)
{
    const int32_t length = std::min<int32_t>(int32_t(end - begin), 127);
    std::memcpy(field, begin, size_t(std::max(length, 0)));
    field[std::max(length, 0)] = 0;
    TrimLeft(field);
    TrimRight(field);
}

bool EqualIgnoringCase(const char* a, const char* b)
{
    return CompareTextIgnoringCase(a, b) == 0;
}

bool BeginsWithMay(const char* text)
{
    return std::strlen(text) >= 3 && std::tolower(uint8_t(text[0])) == 'm' && std::tolower(uint8_t(text[1])) == 'a' &&
           std::tolower(uint8_t(text[2])) == 'y';
}

} // namespace

namespace Hotkeys {

const char* GetKeyName(int32_t key)
{
    for (const KeyNameEntry& row : kKeyNames) {
        if (row.key == key)
            return RowName(row);
    }
    return "";
}

void FormatKeyText(int32_t key, int32_t modifier, char* out, int32_t capacity)
{
    if (!out || capacity <= 0)
        return;
    out[0] = 0;
    if (key == kNoKey)
        return;
    const char* prefix = modifier == kCtrl ? GetText(kCtrlPrefix)
                         : modifier == kAlt ? GetText(kAltPrefix)
                         : modifier == kShift ? GetText(kShiftPrefix)
                                              : "";
    std::snprintf(out, size_t(capacity), "%s%s", prefix, GetKeyName(key));
}

void SplitKeyText(const char* value, char* keyName, char* modifierName)
{
    const char* text = value ? value : "";
    const char* end = text + std::strlen(text);
    modifierName[0] = 0;
    const char* plus = std::strchr(text, '+');
    if (text[0] == '+' || EqualIgnoringCase(text, GetText(kPlusKeyName)) || !plus) {
        CopyTrimmed(keyName, text, end);
        return;
    }
    CopyTrimmed(modifierName, text, plus);
    CopyTrimmed(keyName, plus + 1, end);
}

int32_t ParseKeyName(const char* name)
{
    if (!name || !name[0])
        return kNoKey;
    for (const KeyNameEntry& row : kKeyNames) {
        const char* rowName = RowName(row);
        if (rowName[0] && EqualIgnoringCase(rowName, name))
            return row.key;
    }
    return -1;
}

int32_t ParseModifierName(const char* name)
{
    if (!name || !name[0])
        return 0;
    const char* shift = GetText(kShiftName);
    if ((shift[0] && EqualIgnoringCase(name, shift)) || (BeginsWithMay(name) && BeginsWithMay(shift)))
        return kShift;
    const char* ctrl = GetText(kCtrlName);
    if (ctrl[0] && EqualIgnoringCase(name, ctrl))
        return kCtrl;
    const char* alt = GetText(kAltName);
    if (alt[0] && EqualIgnoringCase(name, alt))
        return kAlt;
    return 0;
}

int32_t ReadFile(const char* path)
{
    SectionedTextFile file(kSectionCapacity, kEntryCapacity);
    if (!file.Load(path))
        return 0;
    for (const SectionedTextSection* section = file.FirstSection(); section; section = section->next) {
        for (const SectionedTextEntry* entry = section->first; entry; entry = entry->next) {
            char keyName[128], modifierName[128];
            SplitKeyText(entry->value, keyName, modifierName);
            const int32_t key = ParseKeyName(keyName);
            if (key < 0)
                continue;
            // A refusal (no action of the name) leaves every binding as it was.
            Rebind(key, ParseModifierName(modifierName), entry->key);
        }
    }
    return 1;
}

int32_t WriteFile(const char* path)
{
    std::string text;
    for (int32_t n = kFirstHeaderText; n <= kLastHeaderText; ++n)
        text += GetText(n);
    for (const HotkeyBinding* binding : BindingsInOrder()) {
        // Developer-only actions are never written; a nameless one could not be read back.
        if (binding->developerOnly || !binding->name[0])
            continue;
        char keyText[128];
        FormatKeyText(binding->key, binding->modifier, keyText, int32_t(sizeof keyText));
        std::string line = binding->name;
        if (line.size() < size_t(kNameColumn))
            line.append(size_t(kNameColumn) - line.size(), ' ');
        text += line + " = " + keyText + "\n";
    }
    return OsWriteFileWhole(path, text.data(), int64_t(text.size())) ? 1 : 0;
}

} // namespace Hotkeys
