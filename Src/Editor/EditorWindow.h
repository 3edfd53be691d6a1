#pragma once
// What the editor's windows do with their controls: show, enable and check them, set and read
// their texts and typed numbers, and fill and select in their lists.

#include "Engine/UI/Window.h"

#include <cstdint>
#include <string>

class ListBox;

class EditorWindow : public Window {
public:
    EditorWindow() = default;
    explicit EditorWindow(const char* layoutName) : Window(layoutName) {}

    void SetText(int32_t id, const std::string& text);
    // An edit field's text, or a check box's label.
    std::string GetText(int32_t id) const;
    // The control's text read as a typed number.
    int32_t GetNumber(int32_t id) const;
    void Show(int32_t id, bool shown);
    void Enable(int32_t id, bool enabled);
    void Check(int32_t id, bool checked);
    bool IsChecked(int32_t id) const;
    bool IsShown(int32_t id) const;
    ListBox* GetList(int32_t id) const;
    // Adds an item (text, help text, value, colour 0 for the list's own).
    void AddItem(int32_t listId, const std::string& text, int32_t value, const std::string& help = "",
                 uint32_t colour = 0);
    // Selects the item of the value (the list's selection callback runs when it changes).
    void SelectValue(int32_t listId, int32_t value);
    // The first checked box of the ids first..last, or 0.
    int32_t CheckedAmong(int32_t first, int32_t last) const;
    // A dialog's layout loaded at the place on the screen when the game has it; German and
    // Spanish give its two buttons the wider font.
    void LoadDialogLayout(const char* name, float x, float y, int32_t okId, int32_t cancelId);
};

// Runs the built dialog modally with the game paused, then destroys it; okId when it closed with
// okId, else cancelId.
int32_t RunEditorDialog(EditorWindow*& dialog, int32_t okId, int32_t cancelId);
