#pragma once
// The scenario events page of the detail window (page 11), shared by its two files: the event
// list with the event's own fields (DetailEventsPage.cpp), and the conditions, effect lists,
// filters and targets (DetailEventNodes.cpp).

#include "Engine/UI/UIEvent.h"
#include "World/ScenarioEvent.h"

#include <cstdint>

class EditorDetailWindow;

enum EventsPageControl : int32_t {
    kEventList = 20100,
    kEventUp = 20101,
    kEventDown = 20102,
    kEventNew = 20103,
    kEventCopy = 20104,
    kEventRename = 20105,
    kEventDelete = 20106,
    kFirstKindRadio = 20110, // 20110..20114: kinds 0..4
    kQuestionKindRadio = 20111,
    kLedgerKindRadio = 20114,
    kFirstTriggerRadio = 20120, // 20120..20130: triggers 0..10
    kLedgerTriggerRadio = 20129,
    kLastTriggerRadio = 20130,
    kMainText = 20140,
    kOptionFlag = 20141,
    kTerritoryList = 20142,
    kConditionRows = 20143,
    kConditionAdd = 20144,
    kConditionDelete = 20146,
    kConditionEdit = 20147,
    kCountBox = 20148,
    kFirstPlayerRadio = 20150, // 20150..20154
    kLastPlayerRadio = 20154,
    kFirstCompanyRadio = 20160, // 20160..20164
    kLastCompanyRadio = 20164,
    kFirstModeRadio = 20170, // 20170..20172: event modes 0..2
    kLastModeRadio = 20172,
    kEffectAddButton = 20180,
    kEffectRows = 20181,
    kMainTextLabel = 20183,
    kQuestionLabel = 20184,
    kQuestionText = 20185,
    kNewspaperLabel = 20186,
    kNewspaperText = 20187,
    kHeadlineLabel = 20188,
    kHeadlineText = 20189,
    kCompanyLabel = 20441,
    kPlayerLabel = 20442,
    kFirstAnswerControl = 20443, // 20443..20454: the answer fields and their labels
    kFirstAnswerText = 20447,    // 20447..20450
    kLastAnswerControl = 20454,
    kEffectDeleteButton = 20437,
    kFirstSlotRadio = 20461, // 20461..20464: effect lists 0..3
    kLastSlotRadio = 20464,
    kFiltersView = 20481,
    kEffectsView = 20482,
    kEffectsCaption = 20483,
    kFiltersCaption = 20484,
    kTargetsCaption = 20485,
    kEffectFlag = 20490,
    kTargetTerritoryList = 20491,
    kFirstTargetRadio = 20500, // 20500..20508: target kinds 0..8
    kTerritoryTargetRadio = 20505,
    kLastTargetRadio = 20508,
    kEffectEditButton = 20516,
    kAlwaysEnabled = 20534,
    kFirstPageControl = 20100,
    kLastPageControl = 20599,
};

constexpr int32_t kEffectsViewShown = 1;

// The current event, or null.
ScenarioEvent* CurrentEvent(const EditorDetailWindow& window);
// Writes the page's controls into the current event.
void StoreEvent(EditorDetailWindow& window);
// The event shown again from its record.
void ShowCurrentEvent(EditorDetailWindow& window);

// DetailEventNodes.cpp
// The callbacks of the lists and the count box.
void InstallEventNodeCallbacks(EditorDetailWindow& window);
// The effects view (1) or the filters view (0) with the controls of the other hidden.
void ApplyEventsView(EditorDetailWindow& window);
bool IsEffectsViewShown(const EditorDetailWindow& window);
void RefreshFilters(EditorDetailWindow& window);
void RefreshTargets(EditorDetailWindow& window);
void RefreshSlotRadios(EditorDetailWindow& window);
// The boxes behind the territory lists and the count line follow them.
void ShowListBackdrops(EditorDetailWindow& window);
void RebuildConditionRows(EditorDetailWindow& window);
void RebuildEffectRows(EditorDetailWindow& window);
// The shown effect list's fields into the event, and effect list `slot` shown with its fields.
void StoreSlotFields(EditorDetailWindow& window);
void ShowSlot(EditorDetailWindow& window, int32_t slot);
// The condition and effect buttons, the target radios and the slot radios; 1 when not theirs.
int32_t HandleEventNodes(EditorDetailWindow& window, UIEvent& event);
