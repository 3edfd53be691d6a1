// The save and load dialog of the game screen: the list of the kind's saved games (8005), the name
// field (8004), OK (8002) and cancel (8003).
#include "Interface/FileRequester.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/ModalCursor.h"
#include "Interface/PausingModal.h"
#include "Interface/SavedGameList.h"
#include "World/GameSession.h"
#include "World/SavedGameFile.h"

#include <strings.h>

namespace {

constexpr int32_t kOkButton = 8002;
constexpr int32_t kCancelButton = 8003;
constexpr int32_t kNameField = 8004;
constexpr int32_t kFileList = 8005;
constexpr int32_t kSaveNotConfirmedText = 247;
constexpr int32_t kLoadNotConfirmedText = 248;
constexpr int32_t kSaveCaptionText = 249;
constexpr int32_t kSaveHelpText = 250;
constexpr int32_t kLoadCaptionText = 251;
constexpr int32_t kLoadHelpText = 252;
constexpr int32_t kLoadNameHelpText = 253;
constexpr const char* kLayout = "filerqst.win";

// The saved-game list a requester of the kind shows: a save lists the files it may replace.
int32_t ListKindOf(int32_t kind)
{
    // Only the save kinds need translating. A load kind such as 8 passes through the default
    // unchanged, because its value is already a list kind.
    switch (kind) {
    case kRequestSaveGame: return kListSavedGames;
    case kRequestSaveCampaign: return kListCampaignSaves;
    case kRequestSaveSandbox: return kListSandboxSaves;
    case kRequestSaveMap: return kListEditorMaps;
    default: return kind;
    }
}

std::string Trimmed(const std::string& text)
{
    // A text of blanks alone returns early, so the search from the end below always finds
    // something. For "  ab " first is 2 and the last non-blank is 3, which gives two characters,
    // "ab". Only spaces are trimmed, not tabs.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Holds the dialog's result as well as its behaviour: RunFileRequester reads the public fields
// after the modal loop and before it destroys the window. A result counts only when both accepted
// and confirmed are set.
class FileRequesterWindow : public Window {
public:
    FileRequesterWindow(int32_t kind);
    ~FileRequesterWindow() override;
    int32_t HandleEvent(UIEvent& event) override;

    void OnRowSelected(int32_t index);
    bool save;
    // Cleared by a press in the list. A name that a mere selection put in the field and that is
    // then taken with OK still counts as typed.
    bool typed = true;
    // True while name holds a candidate, from a row or from the field; a refused name clears it
    // again.
    bool confirmed = false;
    bool accepted = false; // closed by OK (or a list row's activation), not by cancel or the manager
    std::string name;

private:
    void TakeTypedName();
    // The rows are added in this order, so a row's index in the list is also its index here.
    std::vector<SavedGameListEntry> mEntries;
};

// The list's callback carries no window pointer, so it finds the requester through this one. It
// also keeps a second requester from starting.
FileRequesterWindow* gpRequester = nullptr;

void RowSelected(int32_t index, int32_t)
{
    if (gpRequester)
        gpRequester->OnRowSelected(index);
}

FileRequesterWindow::FileRequesterWindow(int32_t kind) : Window(kLayout), save(IsSaveRequest(kind))
{
    // Published before the list is filled, so that the first row selected below is taken.
    gpRequester = this;
    LoadLayout(0.221875f, 0.04f, kLayout);
    mEntries = BuildSavedGameList(ListKindOf(kind));
    if (auto* list = dynamic_cast<ListBox*>(FindControl(kFileList))) {
        for (const SavedGameListEntry& entry : mEntries) {
            ListItem item;
            // Points into mEntries, so the entries must not be changed or moved while the list
            // holds its rows.
            item.text = const_cast<char*>(entry.displayName.c_str());
            list->AddItem(item);
        }
    }
    if (giInterfaceLanguage == 1) {
        SendControl(120, kOkButton, 18, 0, 0);
        SendControl(120, kCancelButton, 18, 0, 0);
    }
    // Installed only after the rows are in, but before the load branch below selects one, so that
    // this selection reaches OnRowSelected.
    SendControl(121, kFileList, reinterpret_cast<intptr_t>(static_cast<ListSelectionCallback>(&RowSelected)), 0, 0);
    SendControl(111, kOkButton, reinterpret_cast<intptr_t>(GetText(save ? kSaveCaptionText : kLoadCaptionText)), 0, 0);
    SendControl(110, kOkButton, reinterpret_cast<intptr_t>(GetText(save ? kSaveHelpText : kLoadHelpText)), 0, 0);
    // A save selects no row here, so confirmed stays false until the player types a name or picks
    // a row.
    if (!save) {
        SendControl(103, kFileList, 0, 0, 0);
        SendControl(164, kNameField, 0, 0, 0);
        SendControl(110, kNameField, reinterpret_cast<intptr_t>(GetText(kLoadNameHelpText)), 0, 0);
    }
}

FileRequesterWindow::~FileRequesterWindow()
{
    // Empties the list while the row texts still exist: mEntries is destroyed right after this
    // body, before the base class.
    if (auto* list = dynamic_cast<ListBox*>(FindControl(kFileList)))
        list->RemoveAll();
}

void FileRequesterWindow::OnRowSelected(int32_t index)
{
    // An index of -1, or any other outside the entries, leaves the name and confirmed as they
    // were.
    if (index < 0 || index >= int32_t(mEntries.size()))
        return;
    name = mEntries[size_t(index)].displayName;
    SendControl(111, kNameField, reinterpret_cast<intptr_t>(name.c_str()), 0, 0);
    confirmed = true;
}

void FileRequesterWindow::TakeTypedName()
{
    const auto* field = dynamic_cast<const EditField*>(FindControl(kNameField));
    name = field ? field->GetText() : "";
    // Stays -1 when no entry has the typed name. Case is ignored, and if several entries match,
    // the last one wins because the loop runs on.
    int32_t row = -1;
    for (size_t i = 0; i < mEntries.size(); ++i)
        if (strcasecmp(mEntries[i].displayName.c_str(), name.c_str()) == 0)
            row = int32_t(i);
    if (auto* list = dynamic_cast<ListBox*>(FindControl(kFileList))) {
        // Selecting the matching row must not run the row callback, which would take its name.
        const ListSelectionCallback none = nullptr;
        SendControl(121, kFileList, reinterpret_cast<intptr_t>(none), 0, 0);
        list->Select(row, 0, 0);
        SendControl(121, kFileList, reinterpret_cast<intptr_t>(static_cast<ListSelectionCallback>(&RowSelected)), 0, 0);
    }
    // Trimmed only after the search, which compares the text as it stands in the field. A field of
    // blanks leaves confirmed false.
    name = Trimmed(name);
    confirmed = !name.empty();
}

int32_t FileRequesterWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed && id == kNameField) {
        TakeTypedName();
        return 0;
    }
    // Pressing a row both picks it and accepts the dialog: the code runs on into the same checks
    // as OK.
    if (event.code == kEventControlPressed && id == kFileList) {
        // A press on the row already selected changes no selection: its name is taken here.
        if (const auto* list = dynamic_cast<const ListBox*>(FindControl(kFileList)))
            OnRowSelected(list->GetSelected());
        typed = false;
    } else if (!(event.code == kEventControlClicked && (id == kOkButton || id == kCancelButton)))
        return 1;
    // Cancel skips the name check, so the dialog can be left whatever the field holds.
    if (id == kCancelButton) {
        confirmed = false;
    } else if (!confirmed || !IsAcceptableFileName(name)) {
        // A name that would leave the folder is refused like an empty one.
        confirmed = false;
        ShowMessageDialog(GetText(save ? kSaveNotConfirmedText : kLoadNotConfirmedText), kDialogOk);
        return 0;
    }
    accepted = id != kCancelButton;
    // Turns the click or press into the close event that ends the modal run. Only OK, cancel or a
    // list press gets this far.
    event.code = kEventCloseModal;
    event.id = id;
    return 1;
}

} // namespace

bool IsSaveRequest(int32_t kind)
{
    // Relies on the save kinds being numbered without a gap from 0 to 3; a new save kind outside
    // that range would be treated as a load.
    return kind >= kRequestSaveGame && kind <= kRequestSaveMap;
}

const char* FileRequesterExtension(int32_t kind)
{
    switch (kind) {
    case kRequestSaveCampaign:
    case kRequestLoadCampaign: return ".gmc";
    case kRequestSaveSandbox:
    case kRequestLoadSandbox: return ".gmx";
    case kRequestSaveMap:
    case kRequestLoadMap: return ".gmp";
    default: return ".gms";
    }
}

bool IsAcceptableFileName(const std::string& name)
{
    // Checks a trimmed copy, so blanks around ".." do not hide it.
    const std::string trimmed = Trimmed(name);
    if (trimmed.empty() || trimmed.find_first_of("\\/:") != std::string::npos)
        return false;
    // Refuses names made only of dots; one with any other character, such as "..a", passes.
    return trimmed.find_first_not_of('.') != std::string::npos;
}

std::string FileNameWithExtension(const std::string& name, int32_t kind)
{
    // While map files are in use the kind plays no part in the extension.
    if (UsesMapFiles())
        return name + ".smp";
    const std::string withKind = name + FileRequesterExtension(kind);
    if (IsSaveRequest(kind))
        return withKind;
    const std::string asMap = name + ".gmp";
    // The kind's own file wins when both exist, and its name is also returned when neither does.
    // For a game load, "abc" becomes "abc.gmp" only if "abc.gms" is absent and "abc.gmp" is
    // present.
    if (!FileLayerExists(SavedGamePath(withKind.c_str()).c_str()) && FileLayerExists(SavedGamePath(asMap.c_str()).c_str()))
        return asMap;
    return withKind;
}

FileChoice RunFileRequester(char* name, int32_t size, int32_t kind)
{
    // A requester that is already running makes a second call return kNone at once.
    if (!name || size <= 0 || !gptWindowManager || gpRequester)
        return FileChoice::kNone;
    ModalCursor cursor;
    auto* window = CreateObject<FileRequesterWindow>(kind);
    if (!window)
        return FileChoice::kNone;
    RunPausingModal(window, window->save ? kNameField : 0);
    // Cleared before the window is destroyed, so a row callback during the teardown finds no
    // requester.
    gpRequester = nullptr;
    // Confirmed alone is not enough: a load may have a row selected from the start, and closing
    // the dialog in another way must not load it.
    const bool confirmed = window->accepted && window->confirmed;
    const bool typed = window->typed;
    // The name belongs to the window, so the result is built before DestroyObject.
    const std::string chosen = confirmed ? FileNameWithExtension(window->name, kind) : "";
    DestroyObject(window);
    // The caller's buffer is left untouched when nothing was chosen.
    if (!confirmed)
        return FileChoice::kNone;
    CopyTextBounded(name, chosen.c_str(), size - 1);
    return typed ? FileChoice::kTyped : FileChoice::kListed;
}

bool IsFileRequesterOpen()
{
    return gpRequester != nullptr;
}
