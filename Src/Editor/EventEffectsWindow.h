#pragma once
// The effect editor ("EventEffects.win"): one effect of a scenario event, a scenario modifier
// switched on or off, added to, set, or applied to an area of the map, with an optional pair of
// timing values. It writes the node after every change (the events page keeps a copy for Cancel).

#include "Editor/EditorWindow.h"
#include "World/ScenarioEvent.h"
#include "World/ScenarioEventTables.h"

#include <cstdint>

class EventEffectsWindow : public EditorWindow {
public:
    static constexpr int32_t kOk = 20401;
    static constexpr int32_t kCancel = 20436;

    EventEffectsWindow();
    ~EventEffectsWindow() override;

    void Build(EventEffectFields& node);
    int32_t HandleEvent(UIEvent& event) override;
    // Writes the dialog into the node; false while another apply runs.
    bool Apply();
    // A row chosen in the effect list: applied and shown.
    void ChooseEffect(int32_t effect);

private:
    void FillEffectList(int32_t preselected);
    void FillAreaFields();
    void Refresh();
    void RefreshTiming();
    const EventEffectDef* Row() const;

    EventEffectFields* mNode = nullptr;
    int32_t mEffect = 0;
    int32_t mRefreshing = 0;
    int32_t mApplying = 0;
};

// Runs the dialog modally over the node; the id of the button that closed it (OK or Cancel).
int32_t EditEffect(EventEffectFields& node);
