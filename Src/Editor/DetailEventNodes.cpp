// The events page's conditions and effects: their text lists and the two editors that change them,
// the two views, the filters the conditions' scope offers with the line of how many cases the
// event applies to, and the effect lists' targets.
#include "Editor/DetailEventsPage.h"

#include "Engine/UI/ControlCommands.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorTexts.h"
#include "Editor/EventConditionsWindow.h"
#include "Editor/EventEffectsWindow.h"
#include "Editor/EventRowTexts.h"
#include "Engine/Core/Language.h"
#include "Engine/Render/Font.h"
#include "World/GameSession.h"
#include "World/ScenarioEventTables.h"
#include "World/TerritoryDB.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// ApplyEventsView shows all of these when the effects view is off and hides them when it is on.
// RefreshFilters then hides the ones the event's condition scope has no use for, so an id here is
// a candidate and not certain to be visible.
constexpr int32_t kFiltersViewControls[] = {20141, 20142, 20143, 20144, 20145, 20146, 20147, 20148, 20150, 20151,
                                            20152, 20153, 20154, 20160, 20161, 20162, 20163, 20164, 20170, 20171,
                                            20172, 20441, 20442, 20484};
// The counterpart for the effects view. RefreshTargets narrows the target radios afterwards.
constexpr int32_t kEffectsViewControls[] = {20180, 20181, 20437, 20461, 20462, 20463, 20464, 20483, 20485, 20490,
                                            20491, 20500, 20501, 20502, 20503, 20504, 20505, 20506, 20507, 20508,
                                            20516};
// A new condition opens in the editor with this variable and comparison, and a new effect with
// kNewEffect. They are only starting values that the user can change before accepting.
constexpr int32_t kNewConditionVariable = 14;
constexpr uint8_t kNewConditionComparison = 4;
constexpr int32_t kNewEffect = 2;
constexpr float kCountIndent = 0.0044f;
constexpr uint32_t kCountColour = 0xFFFFFFFFu;
// These three bits come from the same condition scope byte as the kScope flags, but each one only
// unlocks an extra choice: the "no territory" entry, radio 20161 and radio 20150.
constexpr uint8_t kAllScopeBit = 0x40;
constexpr uint8_t kAllCompaniesBit = 0x10;
constexpr uint8_t kAllPlayersBit = 0x20;
// Targets are stored as an offset from the first target radio, so this is the highest offset that
// still has a radio. ShowSlot checks stored values against it.
constexpr int32_t kLastTargetKind = kLastTargetRadio - kFirstTargetRadio;

// Set while the targets are refreshed: selecting in 20491 comes back into the page.
int32_t giRefreshingTargets = 0;

// The dark boxes behind the two territory lists and the count line, shown with them.
constexpr int32_t kTerritoryListBackdrop = 45108;
constexpr int32_t kTargetTerritoryBackdrop = 45110;
constexpr int32_t kCountBackdrop = 45111;

// A condition with one of these variables stands alone in its event. Accepting one replaces the
// whole list, and AddCondition adds nothing after one.
bool IsSpecialCondition(int32_t variable)
{
    return variable == -1 || variable == -2;
}

// At least 1, also without a session, so the count line and its help text never work with zero
// seats.
int32_t SeatsInUse()
{
    const int32_t seats = gptGameSession ? gptGameSession->scenarioArea.header.seatsInUse : 1;
    return seats < 1 ? 1 : seats;
}

int32_t FlaggedTerritories()
{
    return gpdTerritoryDB ? gpdTerritoryDB->CountFlagged() : 0;
}

// Turns a list row into its node by following the links: row 2 is two steps from the first. It
// gives null for a negative row, which is how FillRows marks no selection, and for a row past the
// end of the list.
template <typename Node>
Node* NodeAt(Node* first, int32_t row)
{
    if (row < 0)
        return nullptr;
    Node* node = first;
    for (int32_t n = 0; node && n < row; ++n)
        node = node->next;
    return node;
}

// The value is a territory id, 0 for the general entry, or kTerritoryFilterNone. A refused choice
// puts the list back on 0 and returns before the refused value is stored.
void OnTerritoryChosen(int32_t, int32_t value)
{
    EditorDetailWindow* window = gptEditorDetail;
    if (!window)
        return;
    const ScenarioEvent* event = CurrentEvent(*window);
    // "No territory" needs an event that applies to everything.
    if (value == kTerritoryFilterNone && !(event && (event->GetConditionScope() & kAllScopeBit))) {
        window->SelectValue(kTerritoryList, 0);
        return;
    }
    window->eventTerritoryChoice = value;
}

// The choice is only held in the window here. StoreSlotFields writes it to the event.
void OnTargetTerritoryChosen(int32_t, int32_t value)
{
    if (gptEditorDetail)
        gptEditorDetail->effectTargetTerritory = value;
}

// The row index is kept and not the value, because FillRows gives every row the value 0. NodeAt
// later turns the index back into a node.
void OnConditionRowChosen(int32_t index, int32_t)
{
    if (gptEditorDetail)
        gptEditorDetail->selectedConditionRow = index;
}

void OnEffectRowChosen(int32_t index, int32_t)
{
    if (gptEditorDetail)
        gptEditorDetail->selectedEffectRow = index;
}

// Reads the radios, scope and territory choice afresh at each draw, so the line follows the
// filters without any stored text to update. Without a window, an event or a font nothing is
// drawn.
void DrawEventCount(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    EditorDetailWindow* window = gptEditorDetail;
    const ScenarioEvent* event = window ? CurrentEvent(*window) : nullptr;
    Font* font = window ? window->GetPageFont(1) : nullptr;
    if (!event || !font)
        return;
    EventCountChoice choice;
    choice.companyRadio = window->CheckedAmong(kFirstCompanyRadio, kLastCompanyRadio);
    choice.playerRadio = window->CheckedAmong(kFirstPlayerRadio, kLastPlayerRadio);
    choice.territoryChoice = window->eventTerritoryChoice;
    choice.seatsInUse = SeatsInUse();
    choice.flaggedTerritories = FlaggedTerritories();
    const std::string line = EventCountLine(event->GetConditionScope(), choice);
    font->DrawText(line.c_str(), x + kCountIndent, y, width, height, kCountColour, kAlignLeft, kAlignTop, 0, 1.0f);
}

// Both lists offer the same territories, those flagged for events, after their fixed entries. Only
// the filter list gets the extra kTerritoryFilterNone entry. Without a territory database just the
// fixed entries remain.
void FillTerritoryLists(EditorDetailWindow& window)
{
    window.SendControl(kListRemoveAll, kTerritoryList, 0, 0, 0);
    window.SendControl(kListRemoveAll, kTargetTerritoryList, 0, 0, 0);
    window.AddItem(kTerritoryList, GetText(1144), kTerritoryFilterNone);
    window.AddItem(kTerritoryList, GetText(1145), 0);
    window.AddItem(kTargetTerritoryList, GetText(1145), 0);
    for (int32_t n = 0; gpdTerritoryDB && n < gpdTerritoryDB->Count(); ++n) {
        const Territory* territory = gpdTerritoryDB->GetTerritory(gpdTerritoryDB->IdAt(n, 0));
        if (!territory || !TerritoryDB::IsFlaggedForEvents(*territory))
            continue;
        const std::string name = NameOf(territory->name, sizeof territory->name);
        window.AddItem(kTerritoryList, name, territory->id);
        window.AddItem(kTargetTerritoryList, name, territory->id);
    }
    window.SelectValue(kTerritoryList, 0);
    window.SelectValue(kTargetTerritoryList, 0);
}

// The rows in the list, each of value 0, the first selected.
void FillRows(EditorDetailWindow& window, int32_t listId, const std::vector<std::string>& rows, int32_t& selected)
{
    window.SendControl(kListRemoveAll, listId, 0, 0, 0);
    // This refers to the same window field that the row callback writes, so it has to be reset
    // before the select below; a later reset would wipe out the row. For an empty list it stays
    // -1, and NodeAt then finds no node.
    selected = -1;
    for (const std::string& row : rows)
        window.AddItem(listId, row, 0);
    if (!rows.empty())
        window.SendControl(kListSelect, listId, 0, 0, 0);
}

// The editor works on a local node, so cancelling leaves the event as it was.
void AddCondition(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    if (!event)
        return;
    // Looking at the first node is enough, since a special condition is added only after the list
    // has been emptied.
    const EventCondition* first = event->GetConditions();
    if (first && IsSpecialCondition(first->variable))
        return;
    EventConditionFields node{};
    node.variable = kNewConditionVariable;
    node.op = kNewConditionComparison;
    // The second argument is 1 when the condition is, or will be, the first in the list.
    // EditSelectedCondition passes it by the same rule.
    if (EditCondition(node, first ? 0 : 1) != EventConditionsWindow::kOk)
        return;
    // The editor may have run the world: the event is found again.
    event = CurrentEvent(window);
    if (!event)
        return;
    // The old conditions go before the new one is added, which leaves the special condition alone
    // in the list.
    if (IsSpecialCondition(node.variable))
        event->FreeConditions();
    event->AddCondition(node);
    RebuildConditionRows(window);
    RefreshFilters(window);
}

void EditSelectedCondition(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    EventCondition* node = event ? NodeAt(event->GetConditions(), window.selectedConditionRow) : nullptr;
    if (!node)
        return;
    // A copy of the fields without the list link. It also outlives the node, which the special
    // case below frees together with the rest of the list.
    EventConditionFields edited = *node;
    if (EditCondition(edited, node == event->GetConditions() ? 1 : 0) != EventConditionsWindow::kOk)
        return;
    if (IsSpecialCondition(edited.variable)) {
        event->FreeConditions();
        event->AddCondition(edited);
    } else {
        // Assigning through the base type replaces the fields only, so the node keeps its link to
        // the next one.
        static_cast<EventConditionFields&>(*node) = edited;
    }
    RebuildConditionRows(window);
    RefreshFilters(window);
}

// The selected row means nothing once its node is gone. Rebuilding the rows resets it, and the
// filters follow because the condition scope may have changed.
void DeleteSelectedCondition(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    if (!event)
        return;
    event->RemoveCondition(NodeAt(event->GetConditions(), window.selectedConditionRow));
    RebuildConditionRows(window);
    RefreshFilters(window);
}

// The effect goes to the list of the slot shown in the window. The targets are refreshed because
// they depend both on the effects' scope and on whether the slot has any effect.
void AddEffect(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    if (!event)
        return;
    EventEffectFields node{};
    node.effect = kNewEffect;
    if (EditEffect(node) != EventEffectsWindow::kOk)
        return;
    // As in AddCondition, the event is looked up again after the editor has closed.
    if ((event = CurrentEvent(window)) == nullptr)
        return;
    event->AddEffect(window.effectListSlot, node);
    RebuildEffectRows(window);
    RefreshTargets(window);
}

void EditSelectedEffect(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    EventEffect* node = event ? NodeAt(event->GetEffects(window.effectListSlot), window.selectedEffectRow) : nullptr;
    if (!node)
        return;
    // Unlike a condition, an effect is edited in its own node, so the saved copy is put back on
    // any answer but OK.
    EventEffectFields& fields = *node;
    const EventEffectFields saved = fields;
    if (EditEffect(fields) != EventEffectsWindow::kOk)
        fields = saved;
    RebuildEffectRows(window);
    RefreshTargets(window);
}

// Removing the last effect of a slot also hides the first target radio, which is why the targets
// are refreshed along with the rows.
void DeleteSelectedEffect(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    if (!event)
        return;
    event->RemoveEffect(window.effectListSlot, NodeAt(event->GetEffects(window.effectListSlot), window.selectedEffectRow));
    RebuildEffectRows(window);
    RefreshTargets(window);
}

// The territory target's list is shown only with that target chosen.
void RefreshTargetTerritory(EditorDetailWindow& window)
{
    // Three things must hold for the list to show: the slot's effects have territory scope, the
    // territory target is checked, and the effects view is open.
    const ScenarioEvent* event = CurrentEvent(window);
    const uint8_t scope = event ? event->GetEffectScope(window.effectListSlot, 0) : 0;
    window.Show(kTargetTerritoryList,
                (scope & kScopeTerritory) && window.IsChecked(kTerritoryTargetRadio) && IsEffectsViewShown(window));
    ShowListBackdrops(window);
}

} // namespace

// Copies the visibility of each list or box to its backdrop, so it has to run after those have
// been shown or hidden. The refresh functions therefore call it last.
void ShowListBackdrops(EditorDetailWindow& window)
{
    window.Show(kTerritoryListBackdrop, window.IsShown(kTerritoryList));
    window.Show(kTargetTerritoryBackdrop, window.IsShown(kTargetTerritoryList));
    window.Show(kCountBackdrop, window.IsShown(kCountBox));
}

// The callbacks go in before the lists are filled, so they are already in place for the first
// selections. They travel as plain integers, so the compiler does not check that their signatures
// match what the controls call.
void InstallEventNodeCallbacks(EditorDetailWindow& window)
{
    window.SendControl(kListSetSelectionCallback, kTerritoryList, reinterpret_cast<intptr_t>(&OnTerritoryChosen), 0, 0);
    window.SendControl(kListSetSelectionCallback, kTargetTerritoryList,
                       reinterpret_cast<intptr_t>(&OnTargetTerritoryChosen), 0, 0);
    window.SendControl(kListSetSelectionCallback, kConditionRows, reinterpret_cast<intptr_t>(&OnConditionRowChosen), 0, 0);
    window.SendControl(kListSetSelectionCallback, kEffectRows, reinterpret_cast<intptr_t>(&OnEffectRowChosen), 0, 0);
    window.SendControl(kImageSetDrawCallback, kCountBox, reinterpret_cast<intptr_t>(&DrawEventCount), 0, 0);
    const int32_t seats = SeatsInUse();
    // The first number is one and a half times the seats, cut to a whole number: 3 seats give 4.5
    // and show 4, and 4 seats give 6. The text is made once here, while the count line is worked
    // out at each draw.
    const std::string help = FilledText(1143, StyledNumber(1, std::trunc(double(seats) * 1.5)).c_str(),
                                        StyledNumber(1, seats).c_str(), StyledNumber(1, FlaggedTerritories()).c_str());
    window.SendControl(kCommandSetHelpText, kCountBox, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
    FillTerritoryLists(window);
}

bool IsEffectsViewShown(const EditorDetailWindow& window)
{
    return window.IsChecked(kEffectsView);
}

// First every control of one view is shown and those of the other hidden, then the refresh
// functions hide what the event does not need. In the other order the loops would bring those
// controls back.
void ApplyEventsView(EditorDetailWindow& window)
{
    const bool effects = IsEffectsViewShown(window);
    for (int32_t id : kFiltersViewControls)
        window.Show(id, !effects);
    for (int32_t id : kEffectsViewControls)
        window.Show(id, effects);
    if (effects) {
        RefreshTargets(window);
        RefreshSlotRadios(window);
    } else {
        RefreshFilters(window);
    }
    ShowListBackdrops(window);
}

// The slot radios need both the question kind and the effects view; in any other state the whole
// range is hidden.
void RefreshSlotRadios(EditorDetailWindow& window)
{
    const bool shown = window.IsChecked(kQuestionKindRadio) && IsEffectsViewShown(window);
    for (int32_t id = kFirstSlotRadio; id <= kLastSlotRadio; ++id)
        window.Show(id, shown);
}

void RefreshFilters(EditorDetailWindow& window)
{
    const ScenarioEvent* event = CurrentEvent(window);
    // With the effects view open nothing may be touched, or the filters would appear on top of it.
    // ApplyEventsView calls this again when the view changes back.
    if (!event || IsEffectsViewShown(window))
        return;
    const uint8_t scope = event->GetConditionScope();
    const bool modeZero = window.IsChecked(kFirstModeRadio);
    if (scope & kScopeTerritory) {
        window.Show(kTerritoryList, true);
    } else {
        // A filter that leaves the scope returns to its default before it is hidden, so an
        // invisible choice does not go on affecting the count line. The company and player filters
        // do the same below.
        window.SelectValue(kTerritoryList, 0);
        window.Show(kTerritoryList, false);
    }
    window.Show(kCountBox, scope != 0);

    // Value 2 of each filter has a radio for event mode 0 and one for the other modes.
    const int32_t companyTwo = modeZero ? 20162 : 20163, companyTwoElse = modeZero ? 20163 : 20162;
    if (scope & kScopeCompany) {
        for (int32_t id : {int32_t(kCompanyLabel), 20160, companyTwo, 20164})
            window.Show(id, true);
        window.Show(20161, (scope & kAllCompaniesBit) != 0);
        window.Show(companyTwoElse, false);
        // After a mode change the check moves to the twin that is now visible. With mode 0 and
        // 20163 checked, 20163 is hidden and 20162 takes the check.
        if (window.IsChecked(companyTwoElse))
            window.Check(companyTwo, true);
    } else {
        window.Check(20160, true);
        window.Show(kCompanyLabel, false);
        for (int32_t id = kFirstCompanyRadio; id <= kLastCompanyRadio; ++id)
            window.Show(id, false);
    }
    // The pair runs the other way round from the companies: mode 0 uses the higher id, 20154, and
    // the other modes use 20152.
    const int32_t playerTwo = modeZero ? 20154 : 20152, playerTwoElse = modeZero ? 20152 : 20154;
    if (scope & kScopePlayer) {
        for (int32_t id : {int32_t(kPlayerLabel), 20151, playerTwo, 20153})
            window.Show(id, true);
        window.Show(20150, (scope & kAllPlayersBit) != 0);
        window.Show(playerTwoElse, false);
        if (window.IsChecked(playerTwoElse))
            window.Check(playerTwo, true);
    } else {
        // The default is 20151 and not 20150, which is offered only when the scope has
        // kAllPlayersBit.
        window.Check(20151, true);
        window.Show(kPlayerLabel, false);
        for (int32_t id = kFirstPlayerRadio; id <= kLastPlayerRadio; ++id)
            window.Show(id, false);
    }
    ShowListBackdrops(window);
}

// Decides which targets the current slot offers from its effects' scope and from what the event
// needs, then makes sure a visible one is checked.
void RefreshTargets(EditorDetailWindow& window)
{
    // A call that comes back in through a list selection ends here, and the outer call finishes
    // the work. The counter drops only at the end of the function, so a return added in between
    // would block every later refresh.
    if (giRefreshingTargets)
        return;
    ++giRefreshingTargets;
    const ScenarioEvent* event = CurrentEvent(window);
    const int32_t slot = window.effectListSlot;
    const bool effects = IsEffectsViewShown(window);
    const uint8_t scope = event ? event->GetEffectScope(slot, 0) : 0;
    const bool company = event && event->NeedsCompany(), player = event && event->NeedsPlayer(),
               territory = event && event->NeedsTerritory();
    // The first target radio is offered only when the slot has effects and the event itself needs
    // a company, a player or a territory. Its label lists which of them.
    if (event && event->GetEffects(slot) && (company || player || territory) && effects) {
        std::string hint;
        // Joins the parts with a spaced backslash, put before every part but the first. An event
        // that needs a company and a territory gets text 1160, the separator, then text 1163.
        auto part = [&hint](int32_t text) { hint += (hint.empty() ? "" : " \\ ") + std::string(GetText(text)); };
        if (company)
            part(1160);
        // Text 1162 takes the player's place when the event needs only a company of the two but
        // the effects have player scope.
        if (player)
            part(1161);
        else if (company && (scope & kScopePlayer))
            part(1162);
        if (territory)
            part(1163);
        window.SetText(kFirstTargetRadio, FilledText(1164, hint.c_str()));
        for (int32_t id : {kTargetsCaption, kEffectFlag, kFirstTargetRadio})
            window.Show(id, true);
    } else {
        for (int32_t id : {kTargetsCaption, kEffectFlag, kFirstTargetRadio})
            window.Show(id, false);
    }
    // From here each group of radios follows its own scope bit: game, company, player and
    // territory.
    window.Show(20501, effects && (scope & kScopeGame));
    for (int32_t id : {20502, 20503, 20504})
        window.Show(id, effects && (scope & kScopeCompany));
    for (int32_t id : {20506, 20507, 20508})
        window.Show(id, effects && (scope & kScopePlayer));
    const bool territoryTargets = effects && (scope & kScopeTerritory);
    window.Show(kTerritoryTargetRadio, territoryTargets);
    // When no territory can be targeted, the list and the window go back to the territory stored
    // for this slot, which drops any choice not yet stored.
    if (!territoryTargets && event) {
        window.SelectValue(kTargetTerritoryList, event->listTerritories[slot]);
        window.effectTargetTerritory = event->listTerritories[slot];
    }
    // Only a first setting: RefreshTargetTerritory below also asks whether the territory target is
    // checked, which is not settled until a radio has been picked.
    window.Show(kTargetTerritoryList, territoryTargets);
    if (scope != 0 && effects) {
        const int32_t checked = window.CheckedAmong(kFirstTargetRadio, kLastTargetRadio);
        // The checked target may just have been hidden by a scope change. The visible radio with
        // the lowest id then takes over, as it does when none was checked.
        if (!checked || !window.IsShown(checked))
            for (int32_t id = kFirstTargetRadio; id <= kLastTargetRadio; ++id)
                if (window.IsShown(id)) {
                    window.Check(id, true);
                    break;
                }
    }
    RefreshTargetTerritory(window);
    --giRefreshingTargets;
}

// Has to follow every change to the conditions, because row n is taken to be the nth node. The
// selected row is passed by reference for FillRows to reset.
void RebuildConditionRows(EditorDetailWindow& window)
{
    const ScenarioEvent* event = CurrentEvent(window);
    FillRows(window, kConditionRows, ConditionRowTexts(event ? event->GetConditions() : nullptr),
             window.selectedConditionRow);
}

void RebuildEffectRows(EditorDetailWindow& window)
{
    const ScenarioEvent* event = CurrentEvent(window);
    FillRows(window, kEffectRows, EffectRowTexts(event ? event->GetEffects(window.effectListSlot) : nullptr),
             window.selectedEffectRow);
}

// Writes the panel's flag, target and territory to the event under the current slot, so it must
// run before effectListSlot changes.
void StoreSlotFields(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    const int32_t slot = window.effectListSlot;
    if (!event || slot < 0 || slot >= kEffectListCount)
        return;
    event->listStamps[slot] = window.IsChecked(kEffectFlag) ? 1 : 0;
    // The radio's offset is stored: the fourth radio in the range gives 3. With no radio checked
    // the old target stays.
    if (const int32_t target = window.CheckedAmong(kFirstTargetRadio, kLastTargetRadio))
        event->listTargets[slot] = uint8_t(target - kFirstTargetRadio);
    event->listTerritories[slot] = window.effectTargetTerritory;
}

// Loads a slot into the panel without storing the one shown before; the caller does that first. A
// slot out of range becomes 0.
void ShowSlot(EditorDetailWindow& window, int32_t slot)
{
    if (slot < 0 || slot >= kEffectListCount)
        slot = 0;
    // Set before anything else, because RebuildEffectRows and RefreshTargets read the slot from
    // the window.
    window.effectListSlot = slot;
    window.Check(kFirstSlotRadio + slot, true);
    RebuildEffectRows(window);
    const ScenarioEvent* event = CurrentEvent(window);
    if (!event) {
        RefreshTargets(window);
        return;
    }
    window.Check(kEffectFlag, event->listStamps[slot] != 0);
    if (event->listTerritories[slot] >= 0) {
        window.SelectValue(kTargetTerritoryList, event->listTerritories[slot]);
        window.effectTargetTerritory = event->listTerritories[slot];
    }
    // A stored target beyond the last radio falls back to the first one.
    const int32_t target = event->listTargets[slot] <= kLastTargetKind ? event->listTargets[slot] : 0;
    window.Check(kFirstTargetRadio + target, true);
    // Comes last so that it can correct the radio checked above if the slot's scope does not offer
    // it.
    RefreshTargets(window);
}

// Returns 0 for an event it has dealt with and 1 for one it leaves alone. Buttons are handled as
// clicks, while the slot and target radios are handled as presses.
int32_t HandleEventNodes(EditorDetailWindow& window, UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlClicked) {
        switch (id) {
        case kConditionAdd: AddCondition(window); return 0;
        case kConditionEdit: EditSelectedCondition(window); return 0;
        case kConditionDelete: DeleteSelectedCondition(window); return 0;
        case kEffectAddButton: AddEffect(window); return 0;
        case kEffectEditButton: EditSelectedEffect(window); return 0;
        case kEffectDeleteButton: DeleteSelectedEffect(window); return 0;
        default: return 1;
        }
    }
    // Double-clicking a row does the same as its edit button, using the row stored by the
    // selection callback.
    if (event.code == kEventLeftDoubleClicked) {
        if (id == kConditionRows) {
            EditSelectedCondition(window);
            return 0;
        }
        if (id == kEffectRows) {
            EditSelectedEffect(window);
            return 0;
        }
        return 1;
    }
    if (event.code != kEventControlPressed)
        return 1;
    if (id >= kFirstSlotRadio && id <= kLastSlotRadio) {
        // The old slot is stored first, since ShowSlot overwrites both the slot number and the
        // controls it is read from.
        StoreSlotFields(window);
        ShowSlot(window, id - kFirstSlotRadio);
        return 0;
    }
    if (id >= kFirstTargetRadio && id <= kLastTargetRadio) {
        // The target itself is not stored yet; StoreSlotFields reads it from the radios. Only the
        // territory list depends on the choice at once.
        RefreshTargetTerritory(window);
        return 0;
    }
    return 1;
}
