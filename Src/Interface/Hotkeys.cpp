// The key bindings: a pool of binding records in 256 lists by key (list 255 the unbound actions,
// the newest record at the front), registration, rebinding, the lookups and the dispatch of key
// events.
#include "Interface/Hotkeys.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/NodePool.h"
#include "Engine/Core/PriorityQueue.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/UIEvent.h"
#include "Interface/HotkeyTables.h"
#include "Interface/Tutorial.h"
#include "World/GameOptions.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

// Keeps each registered binding in exactly one list, chosen by its key, so a key event walks only
// the list of that key. Init saves and drops the old state, builds the pool and registers the
// action rows, looking up their commands by name text, so AddActions has to come before it.
// Register and Rebind take a key from its present holder and move that action to list 255, which
// keeps one action per key and modifier. Dispatch reads the same lists, while the listing passes
// them through a heap sorted by order number. A record's key may change only while it is out of
// the lists.
struct KeyList {
    HotkeyBinding* first;
    HotkeyBinding* last;
    int32_t count;
};

// Only the pointer and count are kept; CommandOfName reads the caller's array at each
// registration.
struct ActionTable {
    const HotkeyAction* actions;
    int32_t count;
};

NodePool gPool;
bool gPoolReady = false;
KeyList gLists[256] = {};
// Next order number. Init sets it back to 0, so action row n gets order n.
int32_t gOrderCounter = 0;
std::vector<ActionTable> gActionTables;

// State of the listing between calls of NextInOrder. The heap holds pointers to pool records, not
// copies.
PriorityQueue gListing;
bool gListingOpen = false;
HotkeyListEntry gListEntry = {};

bool DeveloperKeysOn()
{
    return ReadGameOption(GameOption::kDeveloperHotkeys) != 0;
}

// The key must be set before this call, since it selects the list.
void PushFront(HotkeyBinding* binding)
{
    KeyList& list = gLists[binding->key & 0xFF];
    binding->next = list.first;
    list.first = binding;
    if (!list.last)
        list.last = binding;
    ++list.count;
}

// Takes the record out of its key's list (it stays allocated).
void Unlink(HotkeyBinding* binding)
{
    // The list is found through the record's present key, so unlinking has to come before the key
    // is changed. A record that is not in that list leaves everything as it was.
    KeyList& list = gLists[binding->key & 0xFF];
    HotkeyBinding* previous = nullptr;
    for (HotkeyBinding* b = list.first; b; previous = b, b = b->next) {
        if (b != binding)
            continue;
        (previous ? previous->next : list.first) = b->next;
        if (list.last == b)
            list.last = previous;
        --list.count;
        b->next = nullptr;
        return;
    }
}

// Zeroes the record, as the pool may hand back one that was used before. Null when there is no
// pool or no record left.
HotkeyBinding* TakeRecord()
{
    if (!gPoolReady)
        return nullptr;
    auto* binding = static_cast<HotkeyBinding*>(gPool.Take());
    if (binding)
        std::memset(binding, 0, sizeof *binding);
    return binding;
}

// The first binding of the key with that modifier, or null.
HotkeyBinding* FindBound(int32_t key, int32_t modifier)
{
    // The trigger is not compared, so a key-down and a key-up action cannot share the same key and
    // modifier.
    for (HotkeyBinding* b = gLists[key & 0xFF].first; b; b = b->next) {
        if (b->modifier == modifier)
            return b;
    }
    return nullptr;
}

// The command another layer added for the action named by the text number, or null.
HotkeyCallback CommandOfName(int32_t nameText)
{
    // Tables are searched in the order they were added, so the first one with the text number
    // wins.
    for (const ActionTable& table : gActionTables) {
        for (int32_t i = 0; i < table.count; ++i) {
            if (table.actions[i].nameText == nameText)
                return table.actions[i].handler;
        }
    }
    return nullptr;
}

void FreeListing()
{
    gListing.Free();
    gListingOpen = false;
}

// The keys that fire their plain binding while Shift alone is held.
bool ShiftIsIgnored(int32_t key)
{
    // Covers Page Up, Page Down, End and Home, then Print Screen, Insert and Delete.
    return (key >= 0x21 && key <= 0x24) || (key >= 0x2C && key <= 0x2E);
}

} // namespace

namespace Hotkeys {

void AddActions(const HotkeyAction* actions, int32_t count)
{
    if (actions && count > 0)
        gActionTables.push_back({actions, count});
}

void ClearActions()
{
    gActionTables.clear();
}

void Init(int32_t readFile)
{
    // Saves the current bindings first if a pool exists, so reading the file below brings them
    // back over the defaults.
    Shutdown();
    gOrderCounter = 0;
    gPool.Init(nullptr, int32_t(sizeof(HotkeyBinding)), kPoolSize, 0);
    gPoolReady = true;
    RegisterAll();
    if (readFile == 1)
        ReadFile(kFileName);
}

void Shutdown()
{
    // Without a pool there is nothing to save, so the first Init does not overwrite the file with
    // an empty one. The file is written before the pool is freed because the bindings live in it.
    if (gPoolReady) {
        WriteFile(kFileName);
        gPool.Free();
        gPoolReady = false;
    }
    // The lists and an unfinished listing point into the freed pool and must be emptied with it.
    for (KeyList& list : gLists)
        list = {};
    FreeListing();
}

void RegisterAll()
{
    for (const HotkeyActionRow& row : kHotkeyActionRows) {
        const int32_t trigger = (row.flags & kHotkeyOnKeyUp) ? kOnKeyUp : kOnKeyDown;
        Register((row.flags & kHotkeyDeveloper) ? 1 : 0, (row.flags & kHotkeyTutorial) ? 1 : 0, row.key,
                 row.modifier, trigger, CommandOfName(row.nameText), GetText(row.nameText), -1, &row.alternatives);
    }
}

int32_t Register(int32_t developerOnly, int32_t allowedInTutorial, int32_t key, int32_t modifier, int32_t trigger,
                 HotkeyCallback callback, const char* name, int32_t order, const HotkeyAlternatives* alternatives)
{
    // The alternatives stand in the order French, German, Italian, Spanish.
    int32_t slot = -1;
    switch (giInterfaceLanguage) {
    case kLanguageFrench: slot = 0; break;
    case kLanguageGerman: slot = 1; break;
    case kLanguageItalian: slot = 2; break;
    case kLanguageSpanish: slot = 3; break;
    default: break;
    }
    // Key and modifier are replaced together. In French, row 37 changes from plain kOemPlus to
    // Shift with kOemPlus, which leaves the plain key to row 38.
    if (alternatives && slot >= 0 && alternatives->key[slot] != 0) {
        key = alternatives->key[slot];
        modifier = alternatives->modifier[slot];
    }
    if (key != kNoKey) {
        // Checked before the present holder is touched, so a refused key costs no other action its
        // binding.
        if (!IsValidKey(key, modifier))
            return 0;
        if (HotkeyBinding* taken = FindBound(key, modifier)) {
            // Copied first, because the nested Register may receive this same record and zero it.
            HotkeyBinding released = *taken;
            Unlink(taken);
            gPool.Give(taken);
            // The action comes back unbound with its old order number, so its place in the listing
            // stays. The nested call goes no deeper, since kNoKey skips this block, and the null
            // alternatives stop a language default from being applied.
            Register(released.developerOnly, released.allowedInTutorial, kNoKey, 0, released.trigger,
                     released.callback, released.name, released.order, nullptr);
        }
    }
    HotkeyBinding* binding = TakeRecord();
    if (!binding)
        return 0;
    binding->developerOnly = developerOnly;
    binding->allowedInTutorial = allowedInTutorial;
    binding->key = key;
    CopyTextBounded(binding->name, name ? name : "", int32_t(sizeof binding->name) - 1);
    // Taken from the stored, possibly shortened name, so that FindByName gets the same value when
    // it shortens its argument in the same way.
    binding->nameChecksum = Crc32String(binding->name, 1);
    binding->modifier = modifier;
    binding->trigger = trigger;
    binding->order = order == -1 ? gOrderCounter++ : order;
    binding->callback = callback;
    PushFront(binding);
    return 1;
}

int32_t Dispatch(const UIEvent& event)
{
    const int32_t bit = event.code == kEventKeyDown ? kOnKeyDown : event.code == kEventKeyUp ? kOnKeyUp : 0;
    const intptr_t key = event.value;
    // Key 255 is turned away too, otherwise an event with that value could run an unbound action.
    if (!bit || key < 0 || key >= kNoKey)
        return kEventPassOn;
    // Two modifiers held together give a sum such as Shift + Ctrl = 5, which equals no registered
    // modifier, so nothing fires.
    int32_t modifier = ModifierFromEventFlags(event.flags);
    if (modifier == kShift && ShiftIsIgnored(int32_t(key)))
        modifier = 0;
    const bool developer = DeveloperKeysOn();
    const bool tutorial = IsTutorialActive();
    for (const HotkeyBinding* b = gLists[key].first; b; b = b->next) {
        if (!(b->trigger & bit) || b->modifier != modifier || (b->developerOnly && !developer) ||
            (tutorial && !b->allowedInTutorial))
            continue;
        // An action without a command passes the event on, as if no binding had matched.
        return b->callback ? b->callback() : kEventPassOn;
    }
    return kEventPassOn;
}

int32_t Rebind(int32_t key, int32_t modifier, const char* name)
{
    if (key != kNoKey && !IsValidKey(key, modifier))
        return 0;
    HotkeyBinding* old = FindByName(name);
    if (!old)
        return 0;
    // The copy keeps name, order, trigger and command while the record goes back to the pool. With
    // the old record unlinked, rebinding an action to the key it already has finds no conflict
    // with itself.
    HotkeyBinding copy = *old;
    Unlink(old);
    gPool.Give(old);
    HotkeyBinding* binding = TakeRecord();
    if (!binding)
        return 0;
    *binding = copy;
    binding->next = nullptr;
    binding->key = key;
    binding->modifier = modifier;
    // Skipped for kNoKey, because many actions may share list 255 with the same modifier.
    if (key != kNoKey) {
        // The action that had the key loses it (its modifier field stays as it was).
        if (HotkeyBinding* other = FindBound(key, modifier)) {
            Unlink(other);
            other->key = kNoKey;
            PushFront(other);
        }
    }
    PushFront(binding);
    return 1;
}

int32_t IsValidKey(int32_t key, int32_t flags)
{
    // A modifier of 5 has two bits set and is refused; 0 is accepted as no modifier.
    if (std::popcount(uint32_t(flags)) > 1)
        return 0;
    for (const KeyNameEntry& row : kKeyNames) {
        if (row.usable && row.key == key)
            return 1;
    }
    return 0;
}

int32_t ModifierFromEventFlags(uint32_t flags)
{
    return ((flags & (kFlagLeftShift | kFlagRightShift)) ? kShift : 0) + ((flags & kFlagAlt) ? kAlt : 0) +
           ((flags & kFlagCtrl) ? kCtrl : 0);
}

int32_t EventFlagsFromModifier(int32_t modifier)
{
    // Either Shift key gives kShift, so the way back can only name the left one.
    return ((modifier & kShift) ? int32_t(kFlagLeftShift) : 0) | ((modifier & kAlt) ? int32_t(kFlagAlt) : 0) |
           ((modifier & kCtrl) ? int32_t(kFlagCtrl) : 0);
}

HotkeyBinding* FindByName(const char* name)
{
    char copy[128];
    CopyTextBounded(copy, name ? name : "", int32_t(sizeof copy) - 1);
    // Only checksums are compared, and the 1 folds case, so action names must differ in more than
    // case or in what follows the 127th character.
    const uint32_t checksum = Crc32String(copy, 1);
    for (KeyList& list : gLists) {
        for (HotkeyBinding* b = list.first; b; b = b->next) {
            if (b->nameChecksum == checksum)
                return b;
        }
    }
    return nullptr;
}

int32_t GetKeyText(const char* name, char* out)
{
    const HotkeyBinding* binding = FindByName(name);
    if (!binding || !out)
        return 0;
    FormatKeyText(binding->key, binding->modifier, out, 128);
    return 1;
}

int32_t GetKey(const char* name)
{
    const HotkeyBinding* binding = FindByName(name);
    return binding ? binding->key : 0;
}

int32_t FindByCallback(HotkeyCallback callback, int32_t& key, int32_t& flags)
{
    // Actions without a command store null and would otherwise match.
    if (!callback)
        return 0;
    // Stops before list 255, so unbound actions are not found. With several bindings of one
    // command, the lowest key code wins.
    for (int32_t k = 0; k < kNoKey; ++k) {
        for (const HotkeyBinding* b = gLists[k].first; b; b = b->next) {
            if (b->callback != callback)
                continue;
            key = k;
            flags = EventFlagsFromModifier(b->modifier);
            return 1;
        }
    }
    return 0;
}

std::vector<const HotkeyBinding*> BindingsInOrder()
{
    std::vector<const HotkeyBinding*> bindings;
    for (const KeyList& list : gLists) {
        for (const HotkeyBinding* b = list.first; b; b = b->next)
            bindings.push_back(b);
    }
    // The sort is not stable, so it relies on order numbers being unique; displaced actions keep
    // theirs for this reason.
    std::sort(bindings.begin(), bindings.end(),
              [](const HotkeyBinding* a, const HotkeyBinding* b) { return a->order < b->order; });
    return bindings;
}

const HotkeyListEntry* NextInOrder()
{
    if (!gListingOpen) {
        int32_t total = 0;
        for (const KeyList& list : gLists)
            total += list.count;
        // The total also counts developer-only actions that may be left out below, so the heap has
        // room for every push.
        gListing.Init(total > 0 ? total : 1);
        // Read once when the listing opens, so changing the option halfway does not alter the rows
        // still to come.
        const bool developer = DeveloperKeysOn();
        for (KeyList& list : gLists) {
            for (HotkeyBinding* b = list.first; b; b = b->next) {
                // The heap gives the highest key first: the lowest order number.
                if (!b->developerOnly || developer)
                    gListing.Push(-b->order, b);
            }
        }
        gListingOpen = true;
    }
    const auto* binding = static_cast<const HotkeyBinding*>(gListing.Pop());
    // Closing at the end makes the next call collect the bindings afresh, with their keys as they
    // are then.
    if (!binding) {
        FreeListing();
        return nullptr;
    }
    gListEntry.developerOnly = binding->developerOnly;
    gListEntry.allowedInTutorial = binding->allowedInTutorial;
    FormatKeyText(binding->key, binding->modifier, gListEntry.keyText, int32_t(sizeof gListEntry.keyText));
    CopyTextBounded(gListEntry.name, binding->name, int32_t(sizeof gListEntry.name) - 1);
    return &gListEntry;
}

} // namespace Hotkeys
