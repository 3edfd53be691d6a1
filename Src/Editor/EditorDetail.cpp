// The detail window's frame: the page list and the switching between pages, the fonts and
// portraits it holds, the language adjustments of its layout, and what every page uses of its
// controls. The pages are EditorDetailPages.h.
#include "Editor/EditorDetail.h"

#include "Economy/BuildingClassDB.h"
#include "Economy/CityDB.h"
#include "Editor/EditorDetailPages.h"
#include "Editor/EditorTexts.h"
#include "Editor/EditorToolPanel.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/PausingModal.h"

#include <cstdio>

// Runs the editor's modal detail window from opening to closing. OpenEditorDetail creates it, lets
// Build load its resources and show a page, hides the tool panel and the scene marker during the
// modal run, then destroys the window and restores what it hid. Choosing a list row leaves a
// request, which HandleEvent carries out at the next event before that event goes to the page's
// handler. ShowPage switches the control groups and has the page's builder fill the new one.
// gMemory outlives the window, so the last page and city carry over to the next opening.
EditorDetailWindow* gptEditorDetail = nullptr;

namespace {

constexpr const char* kLayoutName = "EditorDetail.win";
constexpr int32_t kModalLayer = 20;
constexpr int32_t kPortraitCount = 41;
constexpr uint32_t kPageColour = 0xFFFFFFFFu;
constexpr uint32_t kReportColour = 0xFFDFDF9Fu;
constexpr int32_t kFirstReportPage = 12;
// Names and help texts are consecutive by page: page 12 takes text 1004 as its name and 1024 as
// its help.
constexpr int32_t kFirstPageName = 992;
constexpr int32_t kFirstPageHelp = 1012;
constexpr int32_t kRowCheckLayer = 5;
// Both bits go together, so the controls of a hidden page are disabled as well as invisible.
constexpr uint16_t kStateShown = kStateVisible | kStateEnabled;

// The window's fonts, in the order it takes them: font 3, font 2, font 1.
constexpr int32_t kFontNumbers[3] = {3, 2, 1};

EditorDetailMemory gMemory;

// A page list row was chosen: its page (rows are in page order).
void OnPageChosen(int32_t index, int32_t)
{
    // Asks for the page instead of showing it here, because the list is still handling its own
    // event when it calls back.
    if (gptEditorDetail && index >= 0)
        gptEditorDetail->RequestPage(index);
}

} // namespace

EditorDetailMemory& GetEditorDetailMemory()
{
    return gMemory;
}

EditorDetailWindow::EditorDetailWindow() : EditorWindow(kLayoutName)
{
    gptEditorDetail = this;
}

EditorDetailWindow::~EditorDetailWindow()
{
    // The controls go first, so none is left that could still use a font or portrait when these
    // are released.
    RemoveAllControls();
    if (gptPackSystem) {
        for (Font*& font : mFonts)
            if (font) {
                gptPackSystem->ReleaseResource(font);
                font = nullptr;
            }
        for (ImageBag*& bag : mPortraits)
            if (bag) {
                gptPackSystem->ReleaseResource(bag);
                bag = nullptr;
            }
    }
    if (gptEditorDetail == this)
        gptEditorDetail = nullptr;
    if (gptBuildingClassDB)
        gptBuildingClassDB->UpdateAvailability();
}

void EditorDetailWindow::Build(int32_t page, int32_t argument)
{
    if (gptWindowManager)
        gptWindowManager->ShowInfoText("");
    if (gptPackSystem) {
        for (int32_t n = 0; n < 3; ++n)
            mFonts[n] = gptPackSystem->GetFont(kFontNumbers[n]);
        for (int32_t n = 0; n < kPortraitCount; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "portraitL%02d01.imb", n);
            // A missing portrait file leaves its slot null, so GetPortrait can return null even
            // for a number in range. For n = 7 the name is portraitL0701.imb.
            if (gptPackSystem->HasFile(name, 0, nullptr))
                mPortraits[n] = gptPackSystem->GetImageBag(name);
        }
        if (gptPackSystem->HasFile(kLayoutName, 0, nullptr))
            LoadLayoutCentred(kLayoutName);
    }
    header.layer = kModalLayer;
    mSwitchGuard = 0;
    if (page < 0 || page >= kEditorDetailPages)
        page = gMemory.lastPage;
    mPage = page;
    // The callback takes a row index as page number, which holds because AddPageList adds the rows
    // from page 0 upwards.
    SendControl(kListSetSelectionCallback, kPageList, reinterpret_cast<intptr_t>(&OnPageChosen), 0, 0);
    AddPageList();
    // Sends commands to single controls, so it has to follow the loading of the layout.
    ApplyLanguageLayout();
    SetText(23412, ::GetText(3901));
    // While the guard is up, ShowPage returns at once, so selecting the row cannot build a page
    // before the window is ready.
    ++mSwitchGuard;
    if (ListBox* list = GetList(kPageList))
        list->Select(page, 0, 0);
    --mSwitchGuard;
    // Selecting the row may have left a request through OnPageChosen, which the guard does not
    // stop. Dropping it keeps the first event from building the same page again with argument -1
    // in place of the caller's.
    mRequestedPage = -1;
    ShowPage(page, argument);
}

void EditorDetailWindow::AddPageList()
{
    for (int32_t page = 0; page < kEditorDetailPages; ++page)
        AddItem(kPageList, ::GetText(kFirstPageName + page), 0, ::GetText(kFirstPageHelp + page),
                page < kFirstReportPage ? kPageColour : kReportColour);
}

// Adjusts the loaded layout for three languages: German changes fonts, French fonts and the city
// caption's height, Spanish the caption alone. Other languages keep the layout as it is.
void EditorDetailWindow::ApplyLanguageLayout()
{
    constexpr int32_t kWideFont = 18;
    switch (giInterfaceLanguage) {
    case kLanguageGerman:
        for (int32_t id : {23308, 40003, 40004})
            SendControl(kCommandSetFont, id, kWideFont, 0, 0);
        break;
    case kLanguageFrench:
        SendControl(kCommandSetPixelY, kCityCaption, 5, 0, 0);
        for (int32_t id : {40003, 40004})
            SendControl(kCommandSetFont, id, kWideFont, 0, 0);
        break;
    case kLanguageSpanish:
        SendControl(kCommandSetPixelY, kCityCaption, 5, 0, 0);
        break;
    default:
        break;
    }
}

void EditorDetailWindow::ShowPage(int32_t page, int32_t argument)
{
    if (mSwitchGuard > 0 || page < 0 || page >= kEditorDetailPages)
        return;
    // mPage still names the page being left, so this must come before it is changed. Opening the
    // window on page 11 passes here too, since Build has already set mPage.
    if (mPage == kEventsPage)
        StoreEditedEvent(*this);
    // -1 stands for no particular city, as after a choice in the page list. A territory page gets
    // its -1 unchanged.
    if (page == kCityPage && argument == -1)
        argument = CityPageArgument();
    ShowMessage("");
    // Shows one group and hides the other 19: page 3 sets the bits of group 20003 and clears them
    // in the rest.
    for (int32_t n = 0; n < kEditorDetailPages; ++n)
        SendControl(n == page ? kCommandSetGroupBits : kCommandClearGroupBits, kFirstGroup + n, kStateShown, 0, 0);
    // Both are set before the builder runs, so a builder that asks for the current page gets the
    // new one.
    mPage = page;
    gMemory.lastPage = page;
    BuildDetailPage(*this, page, argument);
}

int32_t EditorDetailWindow::HandleEvent(UIEvent& event)
{
    if (mRequestedPage >= 0) {
        const int32_t page = mRequestedPage;
        // Cleared before the switch, so a request made while the new page is being built is kept
        // for the next event.
        mRequestedPage = -1;
        ShowPage(page, -1);
    }
    if (event.code == kEventControlClicked && SourceControlId(event) == kCloseButton) {
        // Closing does not pass through ShowPage, so the event being edited is stored here as
        // well.
        if (mPage == kEventsPage)
            StoreEditedEvent(*this);
        // The click is turned into the close event and passed on, which ends the modal loop; the
        // window itself is destroyed later by OpenEditorDetail.
        event.code = kEventCloseModal;
        return kEventPassOn;
    }
    return HandleDetailPage(*this, mPage, event);
}

void EditorDetailWindow::ShowMessage(const std::string& text)
{
    SetText(kMessageLine, text);
    Show(kMessageLine, !text.empty());
}

void EditorDetailWindow::PlaceAtY(int32_t id, int32_t y)
{
    SendControl(kCommandSetPixelY, id, y, 0, 0);
}

void EditorDetailWindow::SetSliderPosition(int32_t id, int32_t position)
{
    if (auto* slider = dynamic_cast<Slider*>(FindControl(id)))
        slider->SetPosition(position, 0, 0);
}

// Searches by font number because the slots run the other way: font 3 is in slot 0 and font 1 in
// slot 2. Any other number gives null.
Font* EditorDetailWindow::GetPageFont(int32_t number) const
{
    for (int32_t n = 0; n < 3; ++n)
        if (kFontNumbers[n] == number)
            return mFonts[n];
    return nullptr;
}

ImageBag* EditorDetailWindow::GetPortrait(int32_t number) const
{
    return number >= 0 && number < kPortraitCount ? mPortraits[number] : nullptr;
}

// The box is created with the list as its parent but added to this window's controls. It sits
// 0.004 to the right of the given x, and any nonzero state counts as checked.
void EditorDetailWindow::AddRowCheckBox(Control* list, int32_t id, float x, float y, int32_t checked, int32_t value)
{
    CheckBoxTemplate source;
    source.base.parent = list;
    source.base.record.id = uint16_t(id);
    source.base.record.type = kControlCheckBox;
    source.base.record.layer = kRowCheckLayer;
    source.base.record.x = x + 0.004f;
    source.base.record.y = y;
    source.base.record.width = 0.02f;
    source.base.record.height = 0.02f;
    source.base.record.userValue = value;
    source.base.imageBagName = "Setup_Options_Buttons.imb";
    source.fields.uncheckedFrame = 5;
    source.fields.checkedFrame = 6;
    source.fields.checked = checked ? 1 : 0;
    // Without the image file the box is created with no image name.
    if (!gptPackSystem || !gptPackSystem->HasFile(source.base.imageBagName, 0, nullptr))
        source.base.imageBagName = nullptr;
    AddControl(CreateObject<CheckBox>(source));
}

void OpenEditorDetail(int32_t page, int32_t argument)
{
    if (gptEditorDetail)
        return;
    if (gptMouseCursor)
        gptMouseCursor->SetKind(1, 0, 0);
    EditorDetailWindow* window = CreateObject<EditorDetailWindow>();
    if (!window)
        return;
    window->Build(page, argument);
    // Follows Build, so a first page opened with -1 has already taken its city from the earlier
    // currentCity. The city shown last becomes the current one if it still exists.
    if (gpdCityDB && gpdCityDB->GetCity(gMemory.cityShownLast))
        gMemory.currentCity = gMemory.cityShownLast;
    // The tool panels lie above every layer: the open one and its brush marker stay hidden while
    // the window covers the view.
    Window* toolPanel = gptGameWindow ? gptGameWindow->GetPanel() : nullptr;
    // Keeps the earlier visibility, so a panel that was already hidden stays hidden afterwards.
    const int32_t toolPanelShown = toolPanel ? toolPanel->visible : 0;
    if (toolPanel)
        toolPanel->SetVisible(0);
    Scene* scene = GetWorldScene();
    // The marker is shown again only if it was hidden here, which keeps its show count balanced.
    const bool markerHidden = scene && scene->markerShowCount > 0;
    if (markerHidden)
        scene->HideMarker();
    RunPausingModal(window);
    // The destructor clears gptEditorDetail, which allows the window to be opened again.
    DestroyObject(window);
    if (markerHidden)
        scene->ShowMarker();
    // The panel may have been replaced or closed during the modal run, so the old pointer is
    // compared with the current panel before it is used.
    if (toolPanel && gptGameWindow && gptGameWindow->GetPanel() == toolPanel)
        toolPanel->SetVisible(toolPanelShown);
    if (gptGameWindow && gptMouseCursor) {
        const int32_t cursor = GetModeCursorKind(gptGameWindow->GetMode());
        // A negative kind means the mode has no cursor to set, and the present one stays.
        if (cursor >= 0)
            gptMouseCursor->SetKind(cursor, 0, 0);
    }
}

int32_t GetEditorDetailPage()
{
    return gMemory.lastPage;
}

bool IsEditorDetailOpen()
{
    return gptEditorDetail != nullptr;
}
