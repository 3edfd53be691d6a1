/*
 * Wraps the control commands in calls by control id, so that the editor's dialogs can set and read
 * their fields without handling message arguments. Writing goes out through SendControl, while
 * reading finds the control and casts it to the type that holds the value. LoadDialogLayout and
 * RunEditorDialog frame a dialog's life: layout first, then the modal run, then destruction.
 */
#include "Editor/EditorWindow.h"

#include "Editor/EditorTexts.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Interface/PausingModal.h"

namespace {

constexpr uint16_t kStateShown = kStateVisible | kStateEnabled;
constexpr int32_t kWideFont = 18;

} // namespace

void EditorWindow::SetText(int32_t id, const std::string& text)
{
    SendControl(kTextSet, id, reinterpret_cast<intptr_t>(text.c_str()), 0, 0);
}

// A missing control and one of another type both end at the empty text, as a cast of a null
// pointer gives null; GetNumber then reads 0. The name hides the global GetText, which derived
// windows call as ::GetText.
std::string EditorWindow::GetText(int32_t id) const
{
    const Control* control = FindControl(id);
    if (const auto* field = dynamic_cast<const EditField*>(control))
        return field->GetText();
    if (const auto* box = dynamic_cast<const CheckBox*>(control))
        return box->GetLabel();
    return "";
}

int32_t EditorWindow::GetNumber(int32_t id) const
{
    return ReadTypedNumber(GetText(id).c_str());
}

// Changes both bits, so showing a control also enables one that Enable had switched off.
void EditorWindow::Show(int32_t id, bool shown)
{
    SendControl(shown ? kCommandSetState : kCommandClearState, id, kStateShown, 0, 0);
}

void EditorWindow::Enable(int32_t id, bool enabled)
{
    SendControl(enabled ? kCommandSetState : kCommandClearState, id, kStateEnabled, 0, 0);
}

void EditorWindow::Check(int32_t id, bool checked)
{
    SendControl(kCheckBoxSetChecked, id, checked ? 1 : 0, 0, 0);
}

bool EditorWindow::IsChecked(int32_t id) const
{
    const auto* box = dynamic_cast<const CheckBox*>(FindControl(id));
    return box && box->IsChecked();
}

bool EditorWindow::IsShown(int32_t id) const
{
    const Control* control = FindControl(id);
    return control && control->IsVisible();
}

ListBox* EditorWindow::GetList(int32_t id) const
{
    return dynamic_cast<ListBox*>(FindControl(id));
}

void EditorWindow::AddItem(int32_t listId, const std::string& text, int32_t value, const std::string& help,
                           uint32_t colour)
{
    // The item only borrows the characters of both strings, which may be temporaries that end with
    // the caller's statement.
    ListItem item;
    item.text = const_cast<char*>(text.c_str());
    item.helpText = const_cast<char*>(help.c_str());
    item.value = value;
    item.colour = colour;
    SendControl(kListAddItem, listId, reinterpret_cast<intptr_t>(&item), 0, 0);
}

void EditorWindow::SelectValue(int32_t listId, int32_t value)
{
    SendControl(kListSelectValue2, listId, value, 0, 0);
}

int32_t EditorWindow::CheckedAmong(int32_t first, int32_t last) const
{
    for (int32_t id = first; id <= last; ++id)
        if (IsChecked(id))
            return id;
    return 0;
}

void EditorWindow::LoadDialogLayout(const char* name, float x, float y, int32_t okId, int32_t cancelId)
{
    if (gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr))
        LoadLayout(x, y, name);
    if (giInterfaceLanguage == kLanguageGerman || giInterfaceLanguage == kLanguageSpanish)
        for (int32_t id : {okId, cancelId})
            SendControl(kCommandSetFont, id, kWideFont, 0, 0);
}

int32_t RunEditorDialog(EditorWindow*& dialog, int32_t okId, int32_t cancelId)
{
    if (!dialog)
        return cancelId;
    // The result is kept before the dialog is destroyed. A close with any other id counts as
    // Cancel, and so does a dialog that was never created.
    const int32_t result = RunPausingModal(dialog);
    DestroyObject(dialog);
    return result == okId ? okId : cancelId;
}
