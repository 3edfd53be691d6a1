#pragma once
// The condition editor ("EventConditions.win"): one condition of a scenario event, a variable
// compared with a number or a modifier or taken as yes or no with its parameters, joined to the
// condition before it by AND or OR; or one of the two special conditions that stand alone. The
// node is written only by OK; the events page links it into the event's list.

#include "Editor/EditorWindow.h"
#include "World/ScenarioEvent.h"

#include <cstdint>

class EventConditionsWindow : public EditorWindow {
public:
    static constexpr int32_t kOk = 20339;
    static constexpr int32_t kCancel = 20433;

    EventConditionsWindow();
    ~EventConditionsWindow() override;

    // Loads the layout and shows the node (first: the first condition of its event, which takes
    // no joiner).
    void Build(EventConditionFields& node, int32_t firstCondition);
    int32_t HandleEvent(UIEvent& event) override;
    // Writes the dialog into the node; false, with the node untouched, when no comparison is
    // checked for a variable.
    bool Apply();

    int32_t GetVariable() const { return mVariable; }
    void SetVariable(int32_t variable);
    void SetModifier(int32_t modifier) { mModifier = modifier; }

private:
    void FillVariableList(int32_t preselected);
    void FillModifierList();
    void ShowNodeValues();
    void Refresh();

    int32_t mVariable = 0;
    int32_t mModifier = 0;
    int32_t mFirst = 0;
    EventConditionFields* mNode = nullptr;
    int32_t mRefreshing = 0;
};

// Runs the dialog modally over the node; the id of the button that closed it (OK or Cancel).
int32_t EditCondition(EventConditionFields& node, int32_t firstCondition);
