// The event record: its defaults, its live lists, scopes, copying and the editor's checks.
#include "World/ScenarioEvent.h"

#include "Economy/CityDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <cstring>
#include <unordered_map>

namespace {

// The lists of every live record, by the record's address. A record's stored image holds no
// pointer, so the lists stay valid across the record's saved form.
std::unordered_map<const ScenarioEvent*, EventLists>& ListTable()
{
    // The key is the record's address, so a record that moves in memory no longer finds its lists,
    // and a new record at an old address finds whatever FreeLists has not removed.
    static std::unordered_map<const ScenarioEvent*, EventLists> table;
    return table;
}

const EventLists* FindLists(const ScenarioEvent* event)
{
    // Looks up without inserting, so queries on an event without lists do not grow the table.
    const auto& table = ListTable();
    const auto found = table.find(event);
    return found == table.end() ? nullptr : &found->second;
}

EventLists& TakeLists(const ScenarioEvent* event)
{
    // Creates the entry on first use with all five heads null. The reference stays good when the
    // table grows, because an unordered_map does not move its elements on a rehash.
    return ListTable()[event];
}

template <typename Node>
void FreeChain(Node* node)
{
    while (node) {
        // The successor must be read before the node is deleted.
        Node* next = node->next;
        delete node;
        node = next;
    }
}

template <typename Node, typename Fields>
Node* Append(Node*& head, const Fields& fields)
{
    Node* node = new Node{};
    // Copies only the stored fields, so a live node passed in, as CopyFrom does, does not bring
    // its next pointer along.
    static_cast<Fields&>(*node) = fields;
    node->next = nullptr;
    // Walking the links rather than the nodes lets an empty list work like a full one: the first
    // link is the head itself. Nodes keep the order in which they were added.
    Node** link = &head;
    while (*link)
        link = &(*link)->next;
    *link = node;
    return node;
}

template <typename Node>
void Unlink(Node*& head, const Node* node)
{
    // The link may be the head, so removing the first node updates the list's head as well. The
    // given node is only compared, and one from another list changes nothing.
    for (Node** link = &head; *link; link = &(*link)->next) {
        if (*link == node) {
            Node* found = *link;
            *link = found->next;
            delete found;
            return;
        }
    }
}

void AppendReport(char* report, int32_t capacity, const char* text)
{
    if (report && capacity > 0)
        AppendTextBounded(report, text, capacity - 1);
}

bool IsTerritoryInUse(int32_t id)
{
    // Without a database no id counts as in use, so Validate then reports each territory it looks
    // up.
    return gpdTerritoryDB && gpdTerritoryDB->GetTerritory(id) != nullptr;
}

bool IsCityInUse(int32_t id)
{
    return gpdCityDB && gpdCityDB->IsUsed(id);
}

} // namespace

void ScenarioEvent::Init()
{
    // Clears the stored bytes only, the list words among them; live lists in the table stay until
    // FreeLists drops them.
    std::memset(this, 0, sizeof *this);
    territoryFilter = -1;
    for (int32_t list = 0; list < kEffectListCount; ++list)
        listTerritories[list] = -1;
}

EventCondition* ScenarioEvent::GetConditions() const
{
    const EventLists* lists = FindLists(this);
    return lists ? lists->conditions : nullptr;
}

EventEffect* ScenarioEvent::GetEffects(int32_t list) const
{
    const EventLists* lists = FindLists(this);
    return lists && list >= 0 && list < kEffectListCount ? lists->effects[list] : nullptr;
}

EventCondition* ScenarioEvent::AddCondition(const EventConditionFields& fields)
{
    return Append<EventCondition>(TakeLists(this).conditions, fields);
}

EventEffect* ScenarioEvent::AddEffect(int32_t list, const EventEffectFields& fields)
{
    // The index is tested before TakeLists, so a bad one creates no table entry.
    if (list < 0 || list >= kEffectListCount)
        return nullptr;
    return Append<EventEffect>(TakeLists(this).effects[list], fields);
}

void ScenarioEvent::RemoveCondition(const EventCondition* node)
{
    if (node)
        Unlink(TakeLists(this).conditions, node);
}

void ScenarioEvent::RemoveEffect(int32_t list, const EventEffect* node)
{
    if (node && list >= 0 && list < kEffectListCount)
        Unlink(TakeLists(this).effects[list], node);
}

void ScenarioEvent::FreeConditions()
{
    EventLists& lists = TakeLists(this);
    FreeChain(lists.conditions);
    // The table entry stays with its effects, so the head must not keep pointing at freed nodes.
    lists.conditions = nullptr;
}

void ScenarioEvent::FreeLists()
{
    auto& table = ListTable();
    const auto found = table.find(this);
    if (found == table.end())
        return;
    FreeChain(found->second.conditions);
    for (EventEffect* effects : found->second.effects)
        FreeChain(effects);
    // Removes the whole entry, which is why the freed heads need no reset here.
    table.erase(found);
}

uint8_t ScenarioEvent::GetConditionScope() const
{
    if (generated)
        return kScopeAll;
    uint8_t scope = 0;
    for (const EventCondition* node = GetConditions(); node; node = node->next) {
        // The first negative node decides, so order matters: variables -1, -2 give 127, while -2,
        // -1 give 0, whatever bits were gathered before. An event without conditions also gives 0.
        if (node->variable == -1)
            return kScopeAll;
        if (node->variable < 0)
            return 0;
        if (const EventVariableDef* row = GetEventVariable(node->variable))
            scope |= row->scope;
    }
    return scope;
}

uint8_t ScenarioEvent::GetEffectScope(int32_t list, int32_t check) const
{
    uint8_t scope = 0;
    for (const EventEffect* node = GetEffects(list); node; node = node->next) {
        uint8_t targets = GetEffectTargets(node->effect);
        // Compared as whole values, not bit by bit: 11 becomes the game scope alone, while 9 would
        // keep its bits.
        if (check && (targets == 11 || targets == 13 || targets == 15 || targets == 127))
            targets = kScopeGame;
        scope |= targets;
    }
    return scope;
}

bool ScenarioEvent::NeedsScopeBit(uint8_t bit, bool filterSet) const
{
    for (const EventCondition* node = GetConditions(); node; node = node->next) {
        // A node -1 counts only when the matching filter is set. Unlike in GetConditionScope, the
        // generated flag plays no part and a node -2 does not end the search.
        if (node->variable == -1 && filterSet)
            return true;
        const EventVariableDef* row = GetEventVariable(node->variable);
        if (row && (row->scope & bit))
            return true;
    }
    return false;
}

int32_t ScenarioEvent::NeedsCompany() const
{
    return NeedsScopeBit(kScopeCompany, companyFilter != 0) ? 1 : 0;
}

int32_t ScenarioEvent::NeedsPlayer() const
{
    return NeedsScopeBit(kScopePlayer, playerFilter != 0) ? 1 : 0;
}

int32_t ScenarioEvent::NeedsTerritory() const
{
    // Here 99 means no filter and 0 means every territory, so 0 counts as set, unlike in the
    // company and player filters. The -1 from Init counts as set too.
    return NeedsScopeBit(kScopeTerritory, territoryFilter != kTerritoryFilterNone) ? 1 : 0;
}

int32_t ScenarioEvent::NeedsAnyScope() const
{
    return NeedsCompany() || NeedsPlayer() || NeedsTerritory() ? 1 : 0;
}

int32_t ScenarioEvent::HasGameEndingEffect() const
{
    for (int32_t list = 0; list < kEffectListCount; ++list) {
        for (const EventEffect* node = GetEffects(list); node; node = node->next) {
            if (node->effect >= 4 && node->effect <= 7)
                return 1;
        }
    }
    return 0;
}

void ScenarioEvent::CopyFrom(const ScenarioEvent& other)
{
    // Copying onto itself would free the lists below before they are read.
    if (&other == this)
        return;
    std::memcpy(mainText, other.mainText, sizeof mainText);
    std::memcpy(texts, other.texts, sizeof texts);
    presentation = other.presentation;
    trigger = other.trigger;
    territoryFilter = other.territoryFilter;
    gameMode = other.gameMode;
    once = other.once;
    companyFilter = other.companyFilter;
    playerFilter = other.playerFilter;
    std::memcpy(listTargets, other.listTargets, sizeof listTargets);
    std::memcpy(listStamps, other.listStamps, sizeof listStamps);
    std::memcpy(listTerritories, other.listTerritories, sizeof listTerritories);
    // The old lists go first, since the Add calls append. Adding may grow the table while the
    // other event's nodes are walked, but those are separate heap nodes and stay put.
    FreeLists();
    for (const EventCondition* node = other.GetConditions(); node; node = node->next)
        AddCondition(*node);
    for (int32_t list = 0; list < kEffectListCount; ++list) {
        for (const EventEffect* node = other.GetEffects(list); node; node = node->next)
            AddEffect(list, *node);
    }
}

int32_t ScenarioEvent::Validate(char* report, int32_t capacity) const
{
    // Findings are gathered here first, so the result is the same when the caller passes no report
    // buffer.
    char found[2048] = {};
    const int32_t room = int32_t(sizeof found);
    if (!GetConditions())
        AppendReport(found, room, GetText(214));
    bool anyEffect = false;
    for (int32_t list = 0; list < kEffectListCount; ++list)
        anyEffect = anyEffect || GetEffects(list) != nullptr;
    // An event without effects needs a main text of at least two characters; "A" alone is reported
    // like an empty one.
    if (!anyEffect && std::strlen(mainText) < 2) {
        if (found[0])
            AppendReport(found, room, "  ");
        AppendReport(found, room, GetText(215));
    }
    for (const EventCondition* node = GetConditions(); node; node = node->next) {
        const int32_t v = node->variable;
        if ((v == 75 || v == 77) && !IsTerritoryInUse(node->parameter1))
            AppendReport(found, room, GetText(2915));
        if ((v == 76 || v == 78 || v == 863 || v == 864) && !IsCityInUse(node->parameter1))
            AppendReport(found, room, GetText(2916));
        // Variables 863 and 864 take two cities, so one node with two unknown ids adds both texts,
        // 2916 and 2917.
        if ((v == 863 || v == 864) && !IsCityInUse(node->parameter2))
            AppendReport(found, room, GetText(2917));
    }
    const uint8_t conditionScope = GetConditionScope();
    for (int32_t list = 0; list < kEffectListCount; ++list) {
        // Lists 1 to 3 are checked only for a choice dialog; with other presentations only list 0
        // is.
        if (list > 0 && presentation != kPresentChoice)
            break;
        const uint8_t needs = GetEffectScope(list, 1);
        uint8_t provides = 0;
        // Selector 0 passes on the objects the conditions bring. The others name one kind of
        // object themselves, and a value outside the ranges below, such as 1, provides nothing.
        const uint8_t selector = listTargets[list];
        if (selector == 0)
            provides = conditionScope & (kScopeCompany | kScopePlayer | kScopeTerritory);
        else if (selector >= 2 && selector <= 4)
            provides = kScopeCompany;
        else if (selector == 5)
            provides = kScopeTerritory;
        else if (selector >= 6 && selector <= 8)
            provides = kScopePlayer;
        if ((needs & kScopeCompany) && !(provides & kScopeCompany))
            AppendReport(found, room, GetText(2918));
        // A company also satisfies a need for a player, but not the reverse: selector 3 passes
        // with player effects, while selector 6 with company effects is reported above.
        if ((needs & kScopePlayer) && !(provides & (kScopePlayer | kScopeCompany)))
            AppendReport(found, room, GetText(2919));
        if ((needs & kScopeTerritory) && !(provides & kScopeTerritory))
            AppendReport(found, room, GetText(2920));
    }
    if (report && capacity > 0)
        CopyTextBounded(report, found, capacity - 1);
    return found[0] ? 0 : 1;
}
