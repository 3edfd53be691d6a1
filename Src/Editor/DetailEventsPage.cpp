// The scenario events page (page 11): the list of events in their evaluation order with new,
// copy, rename, delete and the moves, and each event's kind, texts, trigger, option flag and
// event mode. The page's controls are written into the event by StoreEvent: when another event
// is chosen, the view changes, the page is left and the window closes.
#include "Editor/DetailEventsPage.h"

#include "Engine/UI/ControlCommands.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorDetailPages.h"
#include "Editor/EditorTexts.h"
#include "Editor/EventRowTexts.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/MessageDialog.h"
#include "World/EventDB.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Edits one scenario event at a time, with the controls as a working copy of its record.
// ShowCurrentEvent fills the controls from the record and StoreEvent writes them back, both for
// the event whose id is in window.currentEvent. An action that keeps the event therefore stores
// first, then changes the record or the order, then shows it again. Refilling the list drops the
// current event, and the selection callback OnEventChosen sets it anew. HandleEventsPage sends the
// user's input to these steps and passes on what it does not handle to HandleEventNodes.
constexpr uint16_t kStateShown = kStateVisible | kStateEnabled;

// ResetControls empties these fields and BuildEventsPage gives them the insert callback. The four
// answer fields have consecutive ids.
constexpr int32_t kTextFields[] = {kMainText, kQuestionText, kFirstAnswerText, kFirstAnswerText + 1, kFirstAnswerText + 2,
                                   kFirstAnswerText + 3, kNewspaperText, kHeadlineText};
// These three fields edit the same record field, mainText. CopyMainText keeps them alike, so the
// text stays when the kind changes.
constexpr int32_t kMainTextFields[] = {kMainText, kQuestionText, kNewspaperText};
// The dark box behind each text field of a kind, shown with its field.
constexpr struct {
    int32_t field;
    int32_t backdrop;
} kTextBackdrops[] = {{kMainText, 45103}, {kQuestionText, 45104}, {kNewspaperText, 45105}, {kHeadlineText, 45106}};
constexpr int32_t kNameQuestionKind = 13;
// Characters without the terminator: the buffer in AskEventName is one byte larger.
constexpr int32_t kNameQuestionLength = 170;
constexpr int32_t kRenameLength = 30;
constexpr int32_t kMainTextCopyLength = 2000;
constexpr int32_t kEventsToMove = 2;
// ShowCurrentEvent shows a record with a greater presentation value as a dialog.
constexpr uint8_t kPresentMost = kPresentLedger;

// Set while the main text is copied into its three fields.
int32_t giCopyingMainText = 0;

// Callback of the edit fields that supplies the text to insert. One byte of the buffer is kept
// back for the terminator, so a buffer of 64 bytes takes at most 63 characters.
void InsertReference(int32_t, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    CopyTextBounded(buffer, MakeVariableReference().c_str(), size - 1);
}

// The text of the field cut to `length` characters into the event's field of that length.
void CopyField(const EditorDetailWindow& window, int32_t id, char* field, int32_t length)
{
    CopyTextBounded(field, window.GetText(id).c_str(), length);
}

void FillEventList(EditorDetailWindow& window);
void ResetControls(EditorDetailWindow& window);

// Selection callback of the event list; value is the id given to AddItem for the row. The order
// matters: StoreEvent writes into the event that currentEvent names, so setting the new id first
// would put the old event's controls into the new record.
void OnEventChosen(int32_t, int32_t value)
{
    EditorDetailWindow* window = gptEditorDetail;
    if (!window)
        return;
    if (CurrentEvent(*window))
        StoreEvent(*window);
    window->currentEvent = value;
    // Showing leaves some controls alone when a record's value is out of range. Resetting first
    // keeps the previous event's choice from staying there.
    ResetControls(*window);
    ShowCurrentEvent(*window);
    GetEditorDetailMemory().lastEvent = value;
}

// Lists the events again and selects the first. The page is not stored here, so callers that want
// to keep its edits call StoreEvent beforehand.
void FillEventList(EditorDetailWindow& window)
{
    window.eventCount = 0;
    // With no current event, a selection made during the refill stores nothing. After a deletion
    // the controls still hold the removed event's values, which must not reach another record.
    window.currentEvent = -1;
    window.eventTerritoryChoice = 0;
    window.effectTargetTerritory = 0;
    window.SendControl(kListRemoveAll, kEventList, 0, 0, 0);
    if (!gpdEventDB)
        return;
    for (int32_t n = 0; n < gpdEventDB->Count(); ++n) {
        // The record and the id below are both read with order 2. With different orders a row
        // would carry the name of one event and the id of another.
        const ScenarioEvent* event = gpdEventDB->GetAtPosition(n, 2);
        if (!event)
            continue;
        window.AddItem(kEventList, NameOf(event->name, sizeof event->name), gpdEventDB->IdAt(n, 2));
        ++window.eventCount;
    }
    // An empty list selects nothing and currentEvent stays -1.
    if (window.eventCount > 0)
        window.SendControl(kListSelect, kEventList, 0, 0, 0);
}

// After a kind radio (storeShown: the shown effect list's fields are the designer's and are kept).
void RefreshKindControls(EditorDetailWindow& window, bool storeShown)
{
    // CheckedAmong gives 0 when no radio is checked; the page then shows the plain main text.
    const int32_t checked = window.CheckedAmong(kFirstKindRadio, kLedgerKindRadio);
    const bool question = checked == kQuestionKindRadio;
    const bool newspaper = checked == kFirstKindRadio + kPresentNewspaper;
    const bool plain = !question && !newspaper;
    window.Show(kMainTextLabel, plain);
    window.Show(kMainText, plain);
    window.Show(kQuestionLabel, question);
    window.Show(kQuestionText, question);
    for (int32_t id = kFirstAnswerControl; id <= kLastAnswerControl; ++id)
        window.Show(id, question);
    for (int32_t id = kNewspaperLabel; id <= kHeadlineText; ++id)
        window.Show(id, newspaper);
    // The backdrops copy the visibility of their fields, so this loop has to follow the Show calls
    // above.
    for (const auto& text : kTextBackdrops)
        window.Show(text.backdrop, window.IsShown(text.field));
    RefreshSlotRadios(window);
    // Only a question uses the effect lists 1 to 3: the first list is shown with its own fields.
    if (storeShown)
        StoreSlotFields(window);
    // ShowSlot replaces the effect fields, so storing them has to come before it.
    ShowSlot(window, 0);
}

// Puts the controls to their defaults without writing the record. StoreEvent must not run between
// this and ShowCurrentEvent while an event is current, or the defaults would overwrite its fields.
void ResetControls(EditorDetailWindow& window)
{
    window.SendControl(kListRemoveAll, kConditionRows, 0, 0, 0);
    window.selectedConditionRow = -1;
    for (int32_t id : kTextFields)
        window.SetText(id, "");
    window.Check(kFirstKindRadio, true);
    window.Check(kFirstTriggerRadio, true);
    window.Check(kFirstModeRadio, true);
    window.Check(kOptionFlag, false);
    // The second radio, 20161, is the one that stands for filter value 0; the first stands for 1.
    window.Check(kFirstCompanyRadio + 1, true);
    window.Check(kFirstPlayerRadio, true);
    window.SelectValue(kTerritoryList, 0);
    window.SelectValue(kTargetTerritoryList, 0);
    window.effectListSlot = 0;
    window.Check(kFirstSlotRadio, true);
    window.Check(GetEditorDetailMemory().lastEventsView == kEffectsViewShown ? kEffectsView : kFiltersView, true);
    ApplyEventsView(window);
    window.Check(kEffectFlag, false);
    // The effect fields may still belong to another event here, so they are not stored.
    RefreshKindControls(window, false);
    RefreshFilters(window);
    RefreshTargets(window);
}

// The value of the company filter's radio, and the radio of the value.
int32_t CompanyFilterOf(int32_t radio)
{
    // Two radios share value 2, and -1 means no radio was checked, which StoreEvent takes as a
    // sign to keep the record's value.
    switch (radio) {
    case 20160: return 1;
    case 20161: return 0;
    case 20162:
    case 20163: return 2;
    case 20164: return 3;
    default: return -1;
    }
}

// Reverse of CompanyFilterOf, with 20163 chosen for value 2: an event stored from 20162 comes back
// as 20163 until RefreshFilters has run. A filter above 3 gives 0, and ShowCurrentEvent then
// leaves the radio set by ResetControls.
int32_t CompanyRadioOf(uint8_t filter)
{
    switch (filter) {
    case 0: return 20161;
    case 1: return 20160;
    case 2: return 20163;
    case 3: return 20164;
    default: return 0;
    }
}

// Values 0 to 3 follow the radios 20150 to 20153, so ShowCurrentEvent can add the value to the
// first id. 20154 is a second radio for value 2.
int32_t PlayerFilterOf(int32_t radio)
{
    switch (radio) {
    case 20150: return 0;
    case 20151: return 1;
    case 20152:
    case 20154: return 2;
    case 20153: return 3;
    default: return -1;
    }
}

// The name asked for a new or copied event: empty when the question is cancelled.
std::string AskEventName(const std::string& suggested)
{
    char name[kNameQuestionLength + 1] = {};
    CopyTextBounded(name, suggested.c_str(), kNameQuestionLength);
    const int32_t answer = ShowMessageDialog(GetText(1148), kNameQuestionKind, name, kNameQuestionLength);
    // A name left empty also comes back as an empty string, so callers treat it like a cancelled
    // question.
    if (answer == 0 || answer == kDialogButtonClosed)
        return "";
    name[kNameQuestionLength] = 0;
    return name;
}

// A new event of the name at the end of the order, listed and made current.
void AddListedEvent(EditorDetailWindow& window, const std::string& name, const ScenarioEvent* source)
{
    // The count of listed events is the position after the last one.
    const int32_t id = gpdEventDB->AddEvent(name.c_str(), window.eventCount);
    ScenarioEvent* event = gpdEventDB->GetEvent(id);
    if (!event)
        return;
    if (source)
        event->CopyFrom(*source);
    window.AddItem(kEventList, NameOf(event->name, sizeof event->name), id);
    // The page's controls belong to the event stored before: the new one is shown from its record.
    window.currentEvent = -1;
    window.SelectValue(kEventList, id);
    ++window.eventCount;
}

// Asks for a name and adds an empty event. The page is stored before the question, so the edits of
// the event shown so far are kept even when the question is cancelled.
void NewEvent(EditorDetailWindow& window)
{
    if (!gpdEventDB)
        return;
    StoreEvent(window);
    // The suggested number is one above the greatest id, not the count: ids 1, 2 and 7 suggest 08.
    // Order 0 will do here because the maximum does not depend on the order.
    int32_t lastId = 0;
    for (int32_t n = 0; n < gpdEventDB->Count(); ++n)
        lastId = std::max(lastId, gpdEventDB->IdAt(n, 0));
    char number[16];
    std::snprintf(number, sizeof number, "%02d", lastId + 1);
    const std::string name = AskEventName(FilledText(1146, number));
    if (name.empty())
        return;
    AddListedEvent(window, name, nullptr);
    ResetControls(window);
    ShowCurrentEvent(window);
}

void CopyEvent(EditorDetailWindow& window)
{
    ScenarioEvent* source = CurrentEvent(window);
    if (!source)
        return;
    // The copy is taken from the record, so the edits on the page have to be in it first.
    StoreEvent(window);
    const int32_t sourceId = window.currentEvent;
    const std::string name = AskEventName(FilledText(1147, NameOf(source->name, sizeof source->name).c_str()));
    if (name.empty())
        return;
    // Adding may move the records: the source is found again by its id.
    const int32_t id = gpdEventDB->AddEvent(name.c_str(), window.eventCount);
    ScenarioEvent* copy = gpdEventDB->GetEvent(id);
    if (const ScenarioEvent* from = gpdEventDB->GetEvent(sourceId); copy && from)
        copy->CopyFrom(*from);
    if (!copy)
        return;
    window.AddItem(kEventList, NameOf(copy->name, sizeof copy->name), id);
    // The controls still show the source, which is already stored. Without a current event the
    // selection does not store them again.
    window.currentEvent = -1;
    window.SelectValue(kEventList, id);
    ++window.eventCount;
}

// The list filled again with the event of the id shown and selected.
void ListAgainWith(EditorDetailWindow& window, int32_t id)
{
    // Filling clears currentEvent and selects the first row, so callers store the page beforehand
    // and pass an id they kept in a local variable.
    FillEventList(window);
    window.SelectValue(kEventList, id);
}

void RenameEvent(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    if (!event)
        return;
    StoreEvent(window);
    const int32_t id = window.currentEvent;
    // The dialog edits name, while offered keeps the text it started with for the comparison
    // below. A 45-character name is offered as its first 30; confirming those unchanged leaves the
    // record at 45.
    char offered[kRenameLength + 1] = {};
    CopyTextBounded(offered, event->name, kRenameLength);
    char name[kRenameLength + 1] = {};
    std::memcpy(name, offered, sizeof name);
    const int32_t answer = ShowMessageDialog(GetText(1149), kDialogInput, name, kRenameLength);
    name[kRenameLength] = 0;
    // The question shows at most 30 characters: a longer name kept as it was is not cut.
    if (answer == 0 || answer == kDialogButtonClosed || name[0] == 0 || std::strcmp(name, offered) == 0)
        return;
    // The record is looked up again by id after the dialog instead of using the pointer from
    // before it.
    if (ScenarioEvent* renamed = gpdEventDB->GetEvent(id))
        CopyTextBounded(renamed->name, name, ScenarioEvent::kNameLength);
    ListAgainWith(window, id);
}

// A step of -1 moves the event up and 1 moves it down. When MoveInOrder reports no move, the list
// and its selection stay as they are.
void MoveEvent(EditorDetailWindow& window, int32_t step)
{
    if (!CurrentEvent(window))
        return;
    StoreEvent(window);
    const int32_t id = window.currentEvent;
    if (gpdEventDB->MoveInOrder(id, step))
        ListAgainWith(window, id);
}

// The page is not stored, since its record is about to go. With events left, showing one is up to
// the selection made by FillEventList; only an emptied list is handled here, by clearing and
// hiding the controls.
void DeleteEvent(EditorDetailWindow& window)
{
    if (!CurrentEvent(window))
        return;
    gpdEventDB->RemoveRecord(window.currentEvent);
    FillEventList(window);
    if (window.eventCount == 0) {
        ResetControls(window);
        ShowCurrentEvent(window);
    }
}

// A trigger radio: the ledger trigger makes a ledger event, the others but the week's turn a
// ledger event back into a dialog; the event is shown again with the main text of 20140.
void ChooseTrigger(EditorDetailWindow& window, int32_t radio)
{
    ScenarioEvent* event = CurrentEvent(window);
    const int32_t trigger = radio - kFirstTriggerRadio;
    if (!event || trigger == kTriggerWeekStart || trigger == kTriggerWeekEnd)
        return;
    // StoreEvent sets the presentation from the checked kind radio. It has to run before the
    // change below, or it would put the old kind back.
    StoreEvent(window);
    if (trigger == kTriggerLedger)
        event->presentation = kPresentLedger;
    else if (event->presentation == kPresentLedger)
        event->presentation = kPresentDialog;
    CopyField(window, kMainText, event->mainText, ScenarioEvent::kMainTextLength);
    ShowCurrentEvent(window);
}

void CopyMainText(EditorDetailWindow& window, int32_t from)
{
    // Setting a field's text can report a change of that field, which would lead back here. The
    // counter ends such a nested call at once.
    if (giCopyingMainText)
        return;
    ++giCopyingMainText;
    // The field typed in keeps its whole text; with 2100 characters the other two get the first
    // 2000.
    const std::string text = window.GetText(from).substr(0, kMainTextCopyLength);
    for (int32_t id : kMainTextFields)
        if (id != from)
            window.SetText(id, text);
    --giCopyingMainText;
}

// Event modes other than 0 are refused for a question event.
void ChooseEventMode(EditorDetailWindow& window)
{
    if (window.IsChecked(kQuestionKindRadio)) {
        // The mode goes back to 0 before RefreshFilters below, which then works on the mode that
        // is really in force.
        window.Check(kFirstModeRadio, true);
        ShowMessageDialog(GetText(3887), kDialogOk);
    }
    RefreshFilters(window);
}

} // namespace

// Event ids start at 1, so 0 and -1 both mean no event. A result other than null also proves that
// gpdEventDB is set, which the callers rely on. The pointer must not be kept across AddEvent,
// which may move the records.
ScenarioEvent* CurrentEvent(const EditorDetailWindow& window)
{
    return gpdEventDB && window.currentEvent > 0 ? gpdEventDB->GetEvent(window.currentEvent) : nullptr;
}

void StoreEvent(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    if (!event)
        return;
    const int32_t kindRadio = window.CheckedAmong(kFirstKindRadio, kLedgerKindRadio);
    // CheckedAmong gives 0 when nothing is checked; the record then keeps its value. The same
    // holds for the trigger and the mode below.
    if (kindRadio)
        event->presentation = uint8_t(kindRadio - kFirstKindRadio);
    // Goes by the kind just stored and writes that kind's texts only, so the headline in texts[0]
    // and the answers in texts[1] to texts[4] outlast a change to another kind.
    switch (event->presentation) {
    case kPresentChoice:
        CopyField(window, kQuestionText, event->mainText, ScenarioEvent::kMainTextLength);
        for (int32_t n = 0; n < 4; ++n)
            CopyField(window, kFirstAnswerText + n, event->texts[1 + n], ScenarioEvent::kTextLength);
        break;
    case kPresentNewspaper:
        CopyField(window, kNewspaperText, event->mainText, ScenarioEvent::kMainTextLength);
        CopyField(window, kHeadlineText, event->texts[0], ScenarioEvent::kTextLength);
        break;
    default: CopyField(window, kMainText, event->mainText, ScenarioEvent::kMainTextLength); break;
    }
    if (const int32_t trigger = window.CheckedAmong(kFirstTriggerRadio, kLastTriggerRadio))
        event->trigger = uint8_t(trigger - kFirstTriggerRadio);
    // Filter value 0 is a real choice, so the test is for -1 and not for 0.
    if (const int32_t company = CompanyFilterOf(window.CheckedAmong(kFirstCompanyRadio, kLastCompanyRadio)); company >= 0)
        event->companyFilter = uint8_t(company);
    if (const int32_t player = PlayerFilterOf(window.CheckedAmong(kFirstPlayerRadio, kLastPlayerRadio)); player >= 0)
        event->playerFilter = uint8_t(player);
    event->once = window.IsChecked(kOptionFlag) ? 1 : 0;
    // Taken from the window's field, not from the list control, so that field must match the event
    // shown.
    event->territoryFilter = window.eventTerritoryChoice;
    StoreSlotFields(window);
    if (const int32_t mode = window.CheckedAmong(kFirstModeRadio, kLastModeRadio))
        event->gameMode = uint8_t(mode - kFirstModeRadio);
}

// Shows the record in the controls, or hides nearly the whole page when there is no current event.
// The controls are first shown together, and the view and kind steps then hide what does not
// apply, so those steps must come after the loop.
void ShowCurrentEvent(EditorDetailWindow& window)
{
    ScenarioEvent* event = CurrentEvent(window);
    for (int32_t id = kFirstPageControl; id <= kLastPageControl; ++id) {
        // Without an event the list and the New button stay usable, so that a first event can be
        // made.
        if (!event && (id == kEventList || id == kEventNew || id == kAlwaysEnabled))
            continue;
        // The range of ids has gaps; ids without a control are passed over.
        if (window.FindControl(id))
            window.SendControl(event ? kCommandSetState : kCommandClearState, id, kStateShown, 0, 0);
    }
    if (!event) {
        ShowListBackdrops(window);
        return;
    }
    ApplyEventsView(window);
    const uint8_t kind = event->presentation > kPresentMost ? kPresentDialog : event->presentation;
    window.Check(kFirstKindRadio + kind, true);
    // A ledger event has only the ledger radio enabled, another event the remaining four. Changing
    // to or from the ledger kind thus goes through the trigger, in ChooseTrigger.
    for (int32_t id = kFirstKindRadio; id <= kLedgerKindRadio; ++id)
        window.Enable(id, (id == kLedgerKindRadio) == (kind == kPresentLedger));
    RefreshKindControls(window, false);
    for (int32_t id : kMainTextFields)
        window.SetText(id, event->mainText);
    for (int32_t n = 0; n < 4; ++n)
        window.SetText(kFirstAnswerText + n, event->texts[1 + n]);
    window.SetText(kHeadlineText, event->texts[0]);

    // A trigger above 10 leaves no radio checked, and StoreEvent then keeps the record's value.
    // The modes below work the same way.
    for (int32_t id = kFirstTriggerRadio; id <= kLastTriggerRadio; ++id)
        window.Check(id, false);
    if (event->trigger <= kLastTriggerRadio - kFirstTriggerRadio)
        window.Check(kFirstTriggerRadio + event->trigger, true);

    window.Check(kOptionFlag, event->once != 0);
    window.eventTerritoryChoice = event->territoryFilter;
    window.SelectValue(kTerritoryList, event->territoryFilter);
    // Set again so that the record's value stands whatever the selection did to the field.
    window.eventTerritoryChoice = event->territoryFilter;
    if (const int32_t radio = CompanyRadioOf(event->companyFilter))
        window.Check(radio, true);
    if (event->playerFilter <= 3)
        window.Check(kFirstPlayerRadio + event->playerFilter, true);
    for (int32_t id = kFirstModeRadio; id <= kLastModeRadio; ++id)
        window.Check(id, false);
    if (event->gameMode <= kLastModeRadio - kFirstModeRadio)
        window.Check(kFirstModeRadio + event->gameMode, true);
    // Has to follow the company, player and mode radios, which are set just above.
    RefreshFilters(window);
    ShowSlot(window, window.effectListSlot);
    RebuildConditionRows(window);
    const bool moves = gpdEventDB->Count() >= kEventsToMove;
    window.Enable(kEventUp, moves);
    window.Enable(kEventDown, moves);
}

void BuildEventsPage(EditorDetailWindow& window)
{
    // Read before FillEventList, whose selection runs OnEventChosen and overwrites lastEvent.
    const int32_t last = GetEditorDetailMemory().lastEvent;
    for (int32_t id : kTextFields)
        window.SendControl(kEditSetInsertCallback, id, reinterpret_cast<intptr_t>(&InsertReference), 0, 0);
    // Installed before the list is filled, because the first selection already depends on it.
    window.SendControl(kListSetSelectionCallback, kEventList, reinterpret_cast<intptr_t>(&OnEventChosen), 0, 0);
    InstallEventNodeCallbacks(window);
    window.effectListSlot = 0;
    window.Check(kFirstSlotRadio, true);
    FillEventList(window);
    ResetControls(window);
    ShowCurrentEvent(window);
    // The remembered event may be gone by now, so its id is looked up before it is selected.
    if (last != -1 && gpdEventDB && gpdEventDB->GetEvent(last))
        window.SelectValue(kEventList, last);
}

void StoreEditedEvent(EditorDetailWindow& window)
{
    StoreEvent(window);
}

// Returns 0 for what is handled here; otherwise the result of HandleEventNodes decides.
int32_t HandleEventsPage(EditorDetailWindow& window, UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlClicked) {
        switch (id) {
        case kEventNew: NewEvent(window); return 0;
        case kEventCopy: CopyEvent(window); return 0;
        case kEventRename: RenameEvent(window); return 0;
        case kEventDelete: DeleteEvent(window); return 0;
        case kEventUp: MoveEvent(window, -1); return 0;
        case kEventDown: MoveEvent(window, 1); return 0;
        default: break;
        }
    }
    if (event.code == kEventControlPressed) {
        if (id == kEventList) {
            RenameEvent(window);
            return 0;
        }
        if (id >= kFirstKindRadio && id <= kLedgerKindRadio) {
            // A question event allows mode 0 only, so choosing that kind resets the mode before
            // RefreshFilters runs.
            if (id == kQuestionKindRadio)
                window.Check(kFirstModeRadio, true);
            RefreshKindControls(window, true);
            RefreshFilters(window);
            return 0;
        }
        if (id >= kFirstTriggerRadio && id <= kLastTriggerRadio) {
            ChooseTrigger(window, id);
            return 0;
        }
        if (id == kMainText || id == kQuestionText || id == kNewspaperText) {
            CopyMainText(window, id);
            return 0;
        }
        if (id == kFirstModeRadio + 1 || id == kLastModeRadio) {
            ChooseEventMode(window);
            return 0;
        }
        // Back to single player: value 2 of the filters moves to its single-player radios.
        if (id == kFirstModeRadio) {
            RefreshFilters(window);
            return 0;
        }
        if (id == kFiltersView || id == kEffectsView) {
            // Stored before the view changes, while the controls still stand as the user left
            // them.
            StoreEvent(window);
            GetEditorDetailMemory().lastEventsView = id == kEffectsView ? kEffectsViewShown : 0;
            ApplyEventsView(window);
            return 0;
        }
    }
    return HandleEventNodes(window, event);
}
