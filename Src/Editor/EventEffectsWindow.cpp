/*
 * Edits one event effect in a modal dialog and writes the node while the user works, not only on
 * OK. Choosing an effect or changing an amount runs Apply and then Refresh: Apply turns the
 * controls into node values within their limits, and Refresh shows the controls that the effect's
 * row allows and writes stored values back into them. Build has to save the node first, because
 * filling the list already triggers this cycle. One counter each keeps Apply and Refresh from
 * being entered again while they run.
 */
#include "Editor/EventEffectsWindow.h"

#include "Engine/UI/ControlCommands.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorTexts.h"
#include "Editor/EventTableColumns.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/UI/ListBox.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr const char* kLayoutName = "EventEffects.win";
constexpr float kLayoutX = 0.269375f;
constexpr float kLayoutY = 0.1683333f;

enum : int32_t {
    kEffectList = 20402,
    kBasicOnly = 20531,
    kOn = 20410,
    kOff = 20411,
    kSet = 20415,
    kAdd = 20416,
    kSubtract = 20417,
    kAddAmount = 20423,
    kAddAmountLabel = 20434,
    kAddMoney = 20425,
    kAddPercent = 20426,
    kAddOther = 20421,
    kSetAmount = 20430,
    kSetAmountLabel = 20429,
    kSetAmountCaption = 20435,
    kSetMoney = 20427,
    kSetPercent = 20428,
    kSetOther = 20422,
    kFirstAreaControl = 20540,
    kAreaSize = 20542,
    kAreaX = 20545,
    kAreaY = 20548,
    kAreaAmount = 20551,
    kLastAreaControl = 20551,
    kTiming = 20470,
    kFirstTimingControl = 20471,
    kFirstTiming = 20473,
    kSecondTiming = 20476,
    kLastTimingControl = 20476,
};


constexpr int32_t kLargestArea = 100;
constexpr int32_t kLargestAmount = 1000;
constexpr int32_t kSmallestAmountShown = 5;
constexpr int64_t kLargestValue = std::numeric_limits<int32_t>::max();

EventEffectsWindow* gpOpenEffects = nullptr;

void OnEffectChosen(int32_t, int32_t value)
{
    if (gpOpenEffects)
        gpOpenEffects->ChooseEffect(value);
}

// The highest valid cell index: 256 cells give 255. No map, or an empty one, gives 0, which also
// keeps the clamp in Apply from getting an upper limit below its lower one.
int32_t LastCell(bool across)
{
    if (!gptGameMap)
        return 0;
    return std::max(0, (across ? gptGameMap->GetCellsX() : gptGameMap->GetCellsY()) - 1);
}

} // namespace

EventEffectsWindow::EventEffectsWindow() : EditorWindow(kLayoutName)
{
    gpOpenEffects = this;
}

EventEffectsWindow::~EventEffectsWindow()
{
    if (gpOpenEffects == this)
        gpOpenEffects = nullptr;
}

const EventEffectDef* EventEffectsWindow::Row() const
{
    return GetEventEffect(mEffect);
}

void EventEffectsWindow::Build(EventEffectFields& node)
{
    // Has to be set before the list is filled: the selection runs Apply, which refuses to work
    // without a node.
    mNode = &node;
    mEffect = node.effect;
    const EventEffectFields saved = node;
    LoadDialogLayout(kLayoutName, kLayoutX, kLayoutY, kOk, kCancel);
    const EventEffectDef* row = GetEventEffect(node.effect);
    // A node without an effect yet (negative) keeps the remembered filter; otherwise its effect
    // has to pass the filter, or the list could not select it.
    Check(kBasicOnly, GetEditorDetailMemory().basicEffectsOnly && (node.effect < 0 || (row && IsBasicEffect(*row))));
    SendControl(kListSetSelectionCallback, kEffectList, reinterpret_cast<intptr_t>(&OnEffectChosen), 0, 0);
    FillEffectList(node.effect);

    // The list's selection applied the empty fields: the node's own values come back.
    const uint8_t operation = saved.operation ? saved.operation : node.operation;
    node = saved;
    // The effect comes from the selection, which falls to the first row if the node's own is not
    // listed. A node without an operation takes the one Apply has just found for that row.
    node.effect = mEffect;
    node.operation = operation;
    const bool timed = saved.delayYears > 0 || saved.delayMonths > 0;
    Check(kTiming, timed);
    switch (saved.operation) {
    case kEffectAdd: Check(saved.value < 0 ? kSubtract : kAdd, true); break;
    case kEffectSet: Check(kSet, true); break;
    case kEffectSwitch: Check(saved.value ? kOn : kOff, true); break;
    default: break;
    }
    Refresh();
    RefreshTiming();
    if (timed) {
        SetText(kFirstTiming, StyledNumber(8, saved.delayYears));
        SetText(kSecondTiming, StyledNumber(8, saved.delayMonths));
    }
    // Reads back what Refresh has just shown, and the delays set above. A stored add of -50 ticks
    // Subtract and shows 50, and Apply restores the minus sign.
    Apply();
    if (saved.operation == kEffectAdd)
        SetText(kAddAmount, StyledNumber(8, std::abs(double(saved.value))));
    else
        SetText(kSetAmount, StyledNumber(8, saved.value));
    FillAreaFields();
}

// Apply runs first because it settles node.operation for the new row, and Refresh shows an add or
// set amount only for the operation stored there.
void EventEffectsWindow::ChooseEffect(int32_t effect)
{
    mEffect = effect;
    Apply();
    Refresh();
    RefreshTiming();
}

void EventEffectsWindow::FillEffectList(int32_t preselected)
{
    const bool basicOnly = IsChecked(kBasicOnly);
    GetEditorDetailMemory().basicEffectsOnly = basicOnly ? 1 : 0;
    SendControl(kListRemoveAll, kEffectList, 0, 0, 0);
    const std::vector<int32_t> rows = EffectsByOrder(
        [basicOnly](const EventEffectDef& row) { return IsEffectOffered(row) && (!basicOnly || IsBasicEffect(row)); });
    int32_t position = 0;
    for (int32_t n = 0; n < int32_t(rows.size()); ++n) {
        const EventEffectDef& row = *GetEventEffect(rows[size_t(n)]);
        const char* description = ::GetText(row.suffixText);
        const std::string help = description && description[0] ? std::string("\n") + description : std::string();
        AddItem(kEffectList, NameOf(row.name, sizeof row.name), rows[size_t(n)], help);
        if (rows[size_t(n)] == preselected)
            position = n;
    }
    // Once Build has set the callback, the selection runs ChooseEffect, so a refill also applies
    // the dialog to the node.
    if (ListBox* list = GetList(kEffectList))
        list->Select(position, 0, 1);
}

void EventEffectsWindow::FillAreaFields()
{
    const EventEffectFields& node = *mNode;
    SetText(kAreaSize, StyledNumber(8, node.count ? node.count : 1));
    SetText(kAreaX, StyledNumber(8, node.x));
    SetText(kAreaY, StyledNumber(8, node.y));
    SetText(kAreaAmount, StyledNumber(8, std::max<int32_t>(node.radius, kSmallestAmountShown)));
}

void EventEffectsWindow::Refresh()
{
    if (mRefreshing)
        return;
    ++mRefreshing;
    // Hiding comes first, so that controls of the previous effect do not stay; the row's operation
    // bits then bring back their own.
    for (int32_t id : {kOn, kOff, kSet, kAdd, kSubtract, kAddOther, kSetOther, kAddAmount, kAddAmountLabel, kSetAmountCaption})
        Show(id, false);
    for (int32_t id = kAddMoney; id <= kSetAmount; ++id)
        Show(id, false);
    for (int32_t id = kFirstAreaControl; id <= kLastAreaControl; ++id)
        Show(id, false);
    const EventEffectDef* row = Row();
    const uint8_t bits = row ? row->operations : 0;
    const uint8_t unit = row ? row->unit : 0;
    EventEffectFields& node = *mNode;
    if (bits & kEffectPlacement) {
        for (int32_t id = kFirstAreaControl; id <= kLastAreaControl; ++id)
            Show(id, true);
        FillAreaFields();
    }
    if (bits & kEffectSwitch) {
        Show(kOn, true);
        Show(kOff, true);
    }
    if (bits & kEffectAdd) {
        Show(kAdd, true);
        Show(kSubtract, true);
        if (node.operation == kEffectAdd) {
            // Zero has no sign, so a tick on Subtract is kept while the amount is still 0;
            // otherwise the sign of the value decides.
            if (node.value < 0)
                Check(kSubtract, true);
            else if (node.value > 0 || !IsChecked(kSubtract))
                Check(kAdd, true);
            // The absolute value is taken as a double because -2147483648 has no positive int32.
            SetText(kAddAmount, StyledNumber(8, std::abs(double(node.value))));
            Show(kAddAmountLabel, true);
            Show(kAddAmount, true);
            // A row without one of the three units falls to the last id, and the second argument
            // then hides it.
            Show(unit == kUnitMoney ? kAddMoney : unit == kUnitPercent ? kAddPercent : kAddOther,
                 unit == kUnitMoney || unit == kUnitPercent || unit == kUnitOther);
        }
    }
    if (bits & kEffectSet) {
        Show(kSet, true);
        Show(kSetAmountCaption, true);
        if (node.operation == kEffectSet) {
            Check(kSet, true);
            SetText(kSetAmount, StyledNumber(8, node.value));
            Show(kSetAmountLabel, true);
            Show(kSetAmount, true);
            Show(unit == kUnitMoney ? kSetMoney : unit == kUnitPercent ? kSetPercent : kSetOther,
                 unit == kUnitMoney || unit == kUnitPercent || unit == kUnitOther);
        }
    }
    if (row && row->timed) {
        Show(kTiming, true);
        RefreshTiming();
    } else {
        for (int32_t id = kTiming; id <= kLastTimingControl; ++id)
            Show(id, false);
    }
    --mRefreshing;
}

// Also called alone when the box is pressed. The tick by itself is not enough, since it can remain
// from an earlier effect whose row was timed.
void EventEffectsWindow::RefreshTiming()
{
    const EventEffectDef* row = Row();
    const bool shown = IsChecked(kTiming) && row && row->timed;
    for (int32_t id = kFirstTimingControl; id <= kLastTimingControl; ++id)
        Show(id, shown);
}

bool EventEffectsWindow::Apply()
{
    if (mApplying || !mNode)
        return false;
    ++mApplying;
    EventEffectFields& node = *mNode;
    node.effect = mEffect;
    const EventEffectDef* row = Row();
    const uint8_t bits = row ? row->operations : 0;
    int32_t choice = CheckedAmong(kSet, kSubtract);
    const bool fits = ((choice == kAdd || choice == kSubtract) && (bits & kEffectAdd)) || (choice == kSet && (bits & kEffectSet));
    // A tick left from the previous effect may name an operation the new row lacks: Set on a row
    // that only adds leads to Add. Add is preferred where both are allowed. The choice is read
    // again afterwards because of this.
    if (!(bits & kEffectPlacement) && !fits) {
        if (bits & kEffectAdd)
            Check(kAdd, true);
        else if (bits & kEffectSet)
            Check(kSet, true);
    }
    if (bits & kEffectAdd)
        Check(kOn, true);
    choice = CheckedAmong(kSet, kSubtract);
    if (bits & kEffectPlacement) {
        // Clamping comes before narrowing: a typed 300 is stored as 100, where a bare uint8 cast
        // would give 44.
        node.count = uint8_t(std::clamp(GetNumber(kAreaSize), 1, kLargestArea));
        node.x = uint16_t(std::clamp(GetNumber(kAreaX), 0, LastCell(true)));
        node.y = uint16_t(std::clamp(GetNumber(kAreaY), 0, LastCell(false)));
        node.radius = uint16_t(std::clamp(GetNumber(kAreaAmount), 1, kLargestAmount));
        FillAreaFields();
        node.operation = kEffectPlacement;
    } else if ((bits & kEffectAdd) && (choice == kAdd || choice == kSubtract)) {
        // A typed minus counts as well: -5 with Add stores -5, and the next Refresh ticks Subtract
        // and shows 5. The int64 makes room for negating -2147483648, which the clamp then brings
        // to 2147483647.
        const int64_t amount = GetNumber(kAddAmount);
        const int64_t value = choice == kSubtract ? -amount : amount;
        node.value = int32_t(std::clamp<int64_t>(value, -kLargestValue, kLargestValue));
        node.operation = kEffectAdd;
        SetText(kAddAmount, StyledNumber(8, std::abs(double(node.value))));
    } else if ((bits & kEffectSet) && (choice == kSet || choice == kSubtract)) {
        node.value = GetNumber(kSetAmount);
        node.operation = kEffectSet;
        SetText(kSetAmount, StyledNumber(8, node.value));
    } else if (bits & kEffectSwitch) {
        // With neither box ticked the node keeps its value.
        if (IsChecked(kOn))
            node.value = 1;
        else if (IsChecked(kOff))
            node.value = 0;
        node.operation = kEffectSwitch;
    }
    // Timing values only for a row that can be reverted: a box left ticked from a timed row
    // would otherwise have the event revert an effect that has no reversal.
    if (IsChecked(kTiming) && row && row->timed) {
        node.delayYears = GetNumber(kFirstTiming);
        node.delayMonths = GetNumber(kSecondTiming);
    } else {
        // Build treats a node as timed only when one of the delays is above 0, so -1 in both opens
        // with the box clear.
        node.delayYears = -1;
        node.delayMonths = -1;
    }
    --mApplying;
    return true;
}

// A change in an amount or operation is stored at once, and the Refresh after it shows the value
// in force. The timing texts do not start this; they are read with the next Apply, at the latest
// the one on OK.
int32_t EventEffectsWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed) {
        switch (id) {
        case kSet:
        case kAdd:
        case kSubtract:
        case kAddAmount:
        case kSetAmount:
        case kAreaSize:
        case kAreaX:
        case kAreaY:
        case kAreaAmount:
            Apply();
            Refresh();
            return 0;
        case kTiming: RefreshTiming(); return 0;
        case kBasicOnly: FillEffectList(mEffect); return 0;
        default: return 1;
        }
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

int32_t EditEffect(EventEffectFields& node)
{
    EventEffectsWindow* window = CreateObject<EventEffectsWindow>();
    if (window)
        window->Build(node);
    // If no window could be created this pointer is null, and RunEditorDialog answers Cancel with
    // the node untouched.
    EditorWindow* dialog = window;
    return RunEditorDialog(dialog, EventEffectsWindow::kOk, EventEffectsWindow::kCancel);
}
