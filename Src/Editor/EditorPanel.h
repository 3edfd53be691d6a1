#pragma once
// The map editor's tool palette ("EditorPanel.win", layer 30): a button for each tool, which
// switches the game window into the tool's mode (and back), latched while its mode is current.
// At most one exists; while it does the map editor counts as active (IsMapEditorActive).

#include "Engine/UI/Window.h"

#include <cstdint>

class EditorPanelWindow : public Window {
public:
    EditorPanelWindow();

    // Clicks (203) on the tool buttons; everything else passes on.
    int32_t HandleEvent(UIEvent& event) override;
    // Latches the button of the game window's mode and releases the others.
    void UpdateButtons();
};

// Builds the palette at (0, 0) and adds it (only once).
void OpenEditorPanel();
// Removes and destroys the palette; nothing without one.
void CloseEditorPanel();
// The game window's mode changed: the palette latches its button again.
void RefreshEditorPanel();
bool IsEditorPanelOpen();
