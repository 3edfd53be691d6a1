#pragma once
// The map editor's panel ("EditorPanel.win", layer 30).

// Builds the panel and adds it (only once).
void OpenEditorPanel();
// Removes and destroys the panel.
void CloseEditorPanel();
bool IsEditorPanelOpen();
