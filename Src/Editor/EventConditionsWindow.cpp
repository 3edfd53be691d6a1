/*
 * Edits one event condition in a modal dialog, working on its own variable and modifier and on the
 * state of the controls until OK. Build copies the node into the dialog, fills both lists and
 * ticks the boxes; later presses and a newly chosen variable lead to Refresh, which shows the
 * controls that the variable's kind needs. Apply reads the controls back into the node. The
 * refresh counter keeps changes made by the code itself from starting another refresh, so it has
 * to be lowered again on every path out.
 */
#include "Editor/EventConditionsWindow.h"

#include "Engine/UI/ControlCommands.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorTexts.h"
#include "Editor/EventTableColumns.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/UI/ListBox.h"

namespace {

constexpr const char* kLayoutName = "EventConditions.win";
constexpr float kLayoutX = 0.30375f;
constexpr float kLayoutY = 0.0558333f;
constexpr int32_t kNewConditionVariable = 14;

enum : int32_t {
    kAlwaysTrueRadio = 20300,
    kAlwaysFalseRadio = 20301,
    kVariableRadio = 20302,
    kVariableGroup = 20040,
    kVariableList = 20310,
    kBasicOnly = 20532,
    kFirstComparison = 20311, // 20311..20318: comparisons 0..7
    kLastComparison = 20318,
    kHighest = 20317,
    kLowest = 20318,
    kYes = 20320,
    kNo = 20321,
    kWithNumber = 20521,
    kWithModifier = 20522,
    kNumber = 20330,
    kNumberLabel = 20334,
    kMoneySign = 20336,
    kPercentSign = 20337,
    kModifierList = 20530,
    kValueCaption = 20331,
    kValueHint = 20333,
    kFirstParameterLabel = 20340,
    kFirstParameterFrame = 20341,
    kFirstParameter = 20342,
    kSecondParameterLabel = 20343,
    kSecondParameterFrame = 20344,
    kSecondParameter = 20345,
    kJoinerLabel = 20335,
    kAnd = 20360,
    kOr = 20361,
};

constexpr uint16_t kStateShown = kStateVisible | kStateEnabled;

constexpr int32_t kAlwaysTrue = -1;
constexpr int32_t kAlwaysFalse = -2;
constexpr uint8_t kJoinNone = 2;
constexpr uint8_t kObjectScopes = kScopeCompany | kScopePlayer | kScopeTerritory;

// The list callbacks are plain functions that receive no window, so they reach the open dialog
// through this pointer. The constructor sets it, and the destructor clears it only while it still
// points to that window.
EventConditionsWindow* gpOpenConditions = nullptr;

void OnVariableChosen(int32_t, int32_t value)
{
    if (gpOpenConditions)
        gpOpenConditions->SetVariable(value);
}

void OnModifierChosen(int32_t, int32_t value)
{
    if (gpOpenConditions)
        gpOpenConditions->SetModifier(value);
}

bool IsSpecial(int32_t variable)
{
    return variable == kAlwaysTrue || variable == kAlwaysFalse;
}

} // namespace

EventConditionsWindow::EventConditionsWindow() : EditorWindow(kLayoutName)
{
    gpOpenConditions = this;
}

EventConditionsWindow::~EventConditionsWindow()
{
    if (gpOpenConditions == this)
        gpOpenConditions = nullptr;
}

// Called by the list's callback. While the refresh counter is raised only the number is kept, as
// Refresh returns at once; this is how the lists can be filled without updating a half-built
// dialog.
void EventConditionsWindow::SetVariable(int32_t variable)
{
    mVariable = variable;
    Refresh();
}

void EventConditionsWindow::Build(EventConditionFields& node, int32_t firstCondition)
{
    mNode = &node;
    mFirst = firstCondition ? 1 : 0;
    mVariable = node.variable;
    // The node's value is a modifier index only when operandSource is set; otherwise it is a plain
    // number or a yes/no, so the modifier starts at 0.
    mModifier = node.operandSource ? node.value : 0;
    LoadDialogLayout(kLayoutName, kLayoutX, kLayoutY, kOk, kCancel);
    const EventVariableDef* row = GetEventVariable(node.variable);
    // The remembered filter is ticked only if the node's own variable passes it; otherwise the
    // filtered list would lack that variable and the selection would fall to the first row.
    Check(kBasicOnly, GetEditorDetailMemory().basicVariablesOnly && row && IsBasicVariable(*row));
    SendControl(kCommandClearGroupBits, kVariableGroup, kStateShown, 0, 0);
    // Filling selects a row and so runs the callbacks, which overwrite mVariable and mModifier.
    // The radios are not ticked yet, so a refresh now would work from an unfinished state.
    ++mRefreshing;
    SendControl(kListSetSelectionCallback, kVariableList, reinterpret_cast<intptr_t>(&OnVariableChosen), 0, 0);
    SendControl(kListSetSelectionCallback, kModifierList, reinterpret_cast<intptr_t>(&OnModifierChosen), 0, 0);
    FillVariableList(node.variable);
    FillModifierList();
    --mRefreshing;
    if (node.variable == kAlwaysFalse) {
        Check(kAlwaysFalseRadio, true);
    } else if (node.variable == kAlwaysTrue) {
        Check(kAlwaysTrueRadio, true);
    } else {
        Check(kVariableRadio, true);
        Check(node.operandSource ? kWithModifier : kWithNumber, true);
    }
    // The first pass settles mVariable from the radios, which matters for a special condition
    // because the list has just set it to its first row. The second pass follows the node's
    // values, since the ticked comparison and operand decide which fields show.
    Refresh();
    if (node.variable >= 0) {
        ShowNodeValues();
        Refresh();
    }
}

void EventConditionsWindow::FillVariableList(int32_t preselected)
{
    const bool basicOnly = IsChecked(kBasicOnly);
    GetEditorDetailMemory().basicVariablesOnly = basicOnly ? 1 : 0;
    SendControl(kListRemoveAll, kVariableList, 0, 0, 0);
    const std::vector<int32_t> rows = VariablesByOrder([basicOnly](const EventVariableDef& row) {
        return IsVariableInUse(row) && IsConditionVariable(row) && (!basicOnly || IsBasicVariable(row));
    });
    // The position counts list rows, while an item's value is the table index: for the rows 7, 3,
    // 14 and a preselected 14 it ends at 2.
    int32_t position = 0;
    for (int32_t n = 0; n < int32_t(rows.size()); ++n) {
        const EventVariableDef& row = *GetEventVariable(rows[size_t(n)]);
        AddItem(kVariableList, NameOf(row.name, sizeof row.name), rows[size_t(n)]);
        if (rows[size_t(n)] == preselected)
            position = n;
    }
    // A variable that is not listed (a special condition, a row the table lacks) opens on the
    // first row; the selection callback takes it as the dialog's variable.
    if (ListBox* list = GetList(kVariableList))
        list->Select(position, 0, 1);
}

void EventConditionsWindow::FillModifierList()
{
    SendControl(kListRemoveAll, kModifierList, 0, 0, 0);
    int32_t position = 0, count = 0;
    for (int32_t index = 0; index < kEventEffectCount; ++index) {
        const EventEffectDef* row = GetEventEffect(index);
        // Skipped rows do not count: if only the indexes 0, 2 and 5 are comparable and mModifier
        // is 5, the selection is position 2 and the callback receives 5.
        if (!row || !IsComparableModifier(*row))
            continue;
        AddItem(kModifierList, NameOf(row->name, sizeof row->name), index);
        if (index == mModifier)
            position = count;
        ++count;
    }
    if (ListBox* list = GetList(kModifierList))
        list->Select(position, 0, 1);
}

void EventConditionsWindow::ShowNodeValues()
{
    const EventConditionFields& node = *mNode;
    SelectValue(kVariableList, mVariable);
    // The box ids follow the operator: op 3 ticks 20314. A number above 7 has no box and ticks
    // nothing.
    if (node.op <= kLastComparison - kFirstComparison)
        Check(kFirstComparison + node.op, true);
    SetText(kFirstParameter, StyledNumber(8, node.parameter1));
    SetText(kSecondParameter, StyledNumber(8, node.parameter2));
    // The joiner is shown for a node compared with a modifier too, so that its AND or OR shows.
    for (int32_t id : {kJoinerLabel, kAnd, kOr})
        Show(id, !mFirst);
    if (!mFirst && node.join <= 1)
        Check(node.join == 0 ? kAnd : kOr, true);
    if (node.operandSource) {
        SelectValue(kModifierList, node.value);
        return;
    }
    const EventVariableDef* row = GetEventVariable(mVariable);
    if (row && row->kind == kVariableNumber)
        SetText(kNumber, StyledNumber(8, node.value));
    else
        Check(node.value ? kYes : kNo, true);
}

void EventConditionsWindow::Refresh()
{
    if (mRefreshing)
        return;
    ++mRefreshing;
    Show(kMoneySign, false);
    Show(kPercentSign, false);
    // The radios win over the list: a special condition replaces mVariable by -1 or -2 and hides
    // the whole variable group.
    if (IsChecked(kAlwaysTrueRadio) || IsChecked(kAlwaysFalseRadio)) {
        mVariable = IsChecked(kAlwaysTrueRadio) ? kAlwaysTrue : kAlwaysFalse;
        SendControl(kCommandClearGroupBits, kVariableGroup, kStateShown, 0, 0);
        --mRefreshing;
        return;
    }
    if (IsChecked(kVariableRadio)) {
        // The group is shown as a whole and the steps below hide what the row does not use, so
        // they have to come after it.
        SendControl(kCommandSetGroupBits, kVariableGroup, kStateShown, 0, 0);
        if (mFirst)
            for (int32_t id : {kJoinerLabel, kAnd, kOr})
                Show(id, false);
    }
    const EventVariableDef* row = GetEventVariable(mVariable);
    if (!row) {
        --mRefreshing;
        return;
    }
    const int32_t kind = row->kind;
    const bool firstParameter = kind == kVariableOneParameter || kind == kVariableTwoParameters;
    const bool secondParameter = kind == kVariableTwoParameters;
    for (int32_t id : {kFirstParameterLabel, kFirstParameterFrame, kFirstParameter})
        Show(id, firstParameter);
    for (int32_t id : {kSecondParameterLabel, kSecondParameterFrame, kSecondParameter})
        Show(id, secondParameter);
    if (firstParameter)
        SetText(kFirstParameterLabel, ::GetText(row->parameterLabel1));
    if (secondParameter)
        SetText(kSecondParameterLabel, ::GetText(row->parameterLabel2));

    if (kind == kVariableNumber) {
        SetText(kValueCaption, ::GetText(258));
        SetText(kValueHint, FilledText(259, StyledNumber(8, row->minimum).c_str(), StyledNumber(8, row->maximum).c_str()));
        // Stops before 20317: the six boxes 20311 to 20316 suit every number variable, while the
        // last two depend on the scope.
        for (int32_t id = kFirstComparison; id < kHighest; ++id)
            Show(id, true);
        // Highest and lowest compare the objects of a scope with one another.
        const bool ranked = (row->scope & kObjectScopes) != 0;
        Show(kHighest, ranked);
        Show(kLowest, ranked);
        // A tick on a box that is now hidden would still be read by Apply, so the first comparison
        // is ticked in its place.
        if (!ranked && (IsChecked(kHighest) || IsChecked(kLowest)))
            Check(kFirstComparison, true);
        if (IsChecked(kHighest) || IsChecked(kLowest)) {
            for (int32_t id : {kWithNumber, kWithModifier, kNumber, kNumberLabel, kModifierList, kMoneySign, kPercentSign})
                Show(id, false);
        } else {
            Show(kWithNumber, true);
            Show(kWithModifier, true);
            const bool number = IsChecked(kWithNumber);
            Show(kNumber, number);
            Show(kNumberLabel, number);
            Show(kModifierList, !number);
            Show(kMoneySign, VariableUnit(*row) == kUnitMoney);
            Show(kPercentSign, VariableUnit(*row) == kUnitPercent);
        }
        Show(kYes, false);
        Show(kNo, false);
    } else {
        SetText(kValueCaption, ::GetText(256));
        SetText(kValueHint, ::GetText(257));
        for (int32_t id = kFirstComparison; id <= kLastComparison; ++id)
            Show(id, false);
        for (int32_t id : {kWithNumber, kWithModifier, kNumber, kNumberLabel, kModifierList})
            Show(id, false);
        Show(kYes, true);
        Show(kNo, true);
        // Yes is the default, so that Apply finds an answer even if the user touches neither box.
        if (!IsChecked(kNo))
            Check(kYes, true);
    }
    --mRefreshing;
}

// Returns 0 for a press it has dealt with and 1 to pass the event on. OK and Cancel are rewritten
// into the closing event, which carries the button's id and is passed on; a refused Apply returns
// 0 before that, and the dialog stays open.
int32_t EventConditionsWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed) {
        if (id == kVariableRadio) {
            if (mVariable < 0)
                mVariable = kNewConditionVariable;
            ShowNodeValues();
            Refresh();
            return 0;
        }
        if (id == kAlwaysTrueRadio || id == kAlwaysFalseRadio || (id >= kFirstComparison && id <= kLastComparison) ||
            id == kWithNumber || id == kWithModifier) {
            Refresh();
            return 0;
        }
        if (id == kBasicOnly) {
            // If the filter drops the current variable, the callback sets mVariable to the first
            // listed row, and the one Refresh after the refill works from that.
            ++mRefreshing;
            FillVariableList(mVariable);
            --mRefreshing;
            Refresh();
            return 0;
        }
        return 1;
    }
    if (event.code == kEventControlClicked && (id == kOk || id == kCancel)) {
        if (id == kOk && !Apply())
            return 0;
        event.code = kEventCloseModal;
        event.id = id;
        return 1;
    }
    return 1;
}

bool EventConditionsWindow::Apply()
{
    EventConditionFields& node = *mNode;
    // A special condition stands alone, so operator, value and parameters keep what the node held.
    if (IsSpecial(mVariable)) {
        node.variable = mVariable;
        node.join = kJoinNone;
        return true;
    }
    const EventVariableDef* row = GetEventVariable(mVariable);
    // Needed for yes/no variables too, although Refresh hides the boxes for them; ShowNodeValues
    // ticks one from the node's operator.
    const int32_t comparison = CheckedAmong(kFirstComparison, kLastComparison);
    // Checked first: a refused apply leaves the node as it was, so that Cancel keeps it.
    if (!row || comparison == 0)
        return false;
    node.variable = mVariable;
    node.op = uint8_t(comparison - kFirstComparison);
    if (row->kind == kVariableNumber) {
        if (IsChecked(kWithNumber)) {
            node.value = GetNumber(kNumber);
            node.operandSource = 0;
        } else {
            node.operandSource = 1;
            node.value = mModifier;
        }
    } else {
        if (IsChecked(kYes))
            node.value = 1;
        else if (IsChecked(kNo))
            node.value = 0;
        node.operandSource = 0;
        // Read for each kind other than a plain number, also when Refresh has hidden the fields;
        // an empty field gives 0.
        node.parameter1 = GetNumber(kFirstParameter);
        node.parameter2 = GetNumber(kSecondParameter);
    }
    // The first condition is marked as joined to nothing, whatever the boxes say; for a later one
    // without a tick the stored joiner stays.
    if (mFirst)
        node.join = kJoinNone;
    else if (IsChecked(kAnd))
        node.join = 0;
    else if (IsChecked(kOr))
        node.join = 1;
    return true;
}

int32_t EditCondition(EventConditionFields& node, int32_t firstCondition)
{
    EventConditionsWindow* window = CreateObject<EventConditionsWindow>();
    if (window)
        window->Build(node, firstCondition);
    // RunEditorDialog takes a reference to a base pointer, which a pointer to the derived class
    // cannot bind to.
    EditorWindow* dialog = window;
    return RunEditorDialog(dialog, EventConditionsWindow::kOk, EventConditionsWindow::kCancel);
}
