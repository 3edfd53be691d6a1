/*
 * Fills two list boxes with the same rows, one for each active company and possibly a last one for
 * founding, and switches between the two views. A row carries just an id as its value; the draw
 * and selection callbacks look the company up again by that id, and drawing reaches the font and
 * logos through the pointer to the open window. The constructor loads the layout, gives both lists
 * one shared field for their selection, and then builds the rows. Row presses and view buttons
 * arrive in HandleEvent, where the tutorial can hold some of them back.
 */
#include "Interface/CompanyListWindow.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/CompanyRequests.h"
#include "Interface/CompanyRow.h"
#include "Interface/GameWindow.h"
#include "Interface/StartCompanyDialog.h"
#include "Interface/Tutorial.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* kLayout = "CompanyList.win";
// Above the game window's bar in the lower left corner, clear of the ticker's lines.
constexpr float kPanelX = 0.0f, kPanelY = 0.5f;
constexpr int32_t kFontNumber = 3;
constexpr int32_t kGroupShown = 3;

CompanyListWindow* gOpen = nullptr;
// Kept outside the window, so a panel opened later starts in the view chosen last.
int32_t gView = 0;
// Set while the rows are rebuilt: their selection is not the player's choice.
bool gRebuilding = false;

// Gives null for the founding row, for an id of 0 or less and for an inactive company, so callers
// need a single null test for all of these.
Company* ActiveCompany(int32_t id)
{
    Company* company = gpdCompanyDB && id > 0 && id != CompanyListWindow::kNewCompanyRow ? gpdCompanyDB->GetCompany(id)
                                                                                          : nullptr;
    return company && company->active ? company : nullptr;
}

// The opening sentence depends on who chairs the company: the local player's own, one without a
// chairman, or one led by somebody else. The last text is added just for a company that is not the
// player's own and has a home station.
std::string RowHelp(Company& company)
{
    char text[512];
    const bool local = company.id == EconomySession::LocalCompanyId();
    const Player* chairman = company.GetChairman();
    if (local)
        FormatText(text, int32_t(sizeof text), GetText(267), company.name);
    else if (!chairman)
        FormatText(text, int32_t(sizeof text), GetText(268), company.name);
    else
        FormatText(text, int32_t(sizeof text), GetText(269), chairman->name, company.name);
    std::string help = text;
    help += GetText(270);
    if (!local && company.GetHomeStation())
        help += GetText(2992);
    return help;
}

// The lists get this as a plain function without a window argument, so it works through gOpen and
// draws nothing while that is null.
void DrawRow(int32_t, int32_t value, float x, float y, float width, float height, int32_t)
{
    if (!gOpen)
        return;
    if (value == CompanyListWindow::kNewCompanyRow) {
        if (Font* font = gOpen->GetFont())
            font->DrawText(GetText(266), x, y, width, height, 0xFFFFFFFFu, kAlignCentre, kAlignCentre, 0, 1.0f);
        return;
    }
    if (Company* company = ActiveCompany(value))
        DrawCompanyRow(*company, gOpen->GetLogoBag(), gOpen->GetFont(), x, y, width, height);
}

// Hands the selected company to the game window. The founding row is ignored here because
// ActiveCompany gives null for it, and the selections made by RefreshRows are held back by
// gRebuilding.
void OnSelect(int32_t, int32_t value)
{
    if (!gRebuilding && ActiveCompany(value) && gptGameWindow)
        gptGameWindow->SetModeArgument(value);
}

void ShowTutorialText()
{
    ShowPanelDialog(GetText(3724), kDialogOk, kTutorialDialogX);
}

// The new-company row: the player's own refusal, the question when he leaves a company, the dialog.
void OfferNewCompany()
{
    Player* player = gpdPlayerDB ? gpdPlayerDB->GetPlayer(LocalPlayerId()) : nullptr;
    if (!player || !player->CanStartCompany())
        return;
    if (const Company* own = ActiveCompany(EconomySession::LocalCompanyId())) {
        char text[512];
        FormatText(text, int32_t(sizeof text), GetText(272), own->name);
        if (ShowPanelDialog(text, 2) != kDialogButtonFirst)
            return;
    }
    StartCompanyDialog::Open();
    // The game window may be in another mode by now, and then the list is left alone.
    if (gptGameWindow && gptGameWindow->GetMode() == CompanyListWindow::kMode)
        CompanyListWindow::Refresh();
}

} // namespace

CompanyListWindow* CompanyListWindow::GetOpen()
{
    return gOpen;
}

int32_t CompanyListWindow::GetView()
{
    return gView;
}

bool CompanyListWindow::OffersNewCompany()
{
    return !Player::IsFoundingRestricted();
}

CompanyListWindow::CompanyListWindow() : Window(kLayout)
{
    // Set before the rows are built, because DrawRow depends on it.
    gOpen = this;
    mRemembered = -1;
    if (gptPackSystem) {
        mLogoBag = gptPackSystem->GetImageBag("CompanyLogo.imb");
        mFont = gptPackSystem->GetFont(kFontNumber);
    }
    LoadLayoutIfPresent(kPanelX, kPanelY, kLayout);
    // Both lists receive the address of the same member, so a selection made in either is found in
    // one place, and HandleEvent can pass it on when the view changes.
    for (int32_t list : {kListA, kListB})
        SendControl(kListSetSelectedIndexOut, list, reinterpret_cast<intptr_t>(&mRemembered), 0, 0);
    ShowView(gView);
    RefreshRows();
}

CompanyListWindow::~CompanyListWindow()
{
    if (gptPackSystem) {
        if (mLogoBag)
            gptPackSystem->ReleaseResource(mLogoBag);
        if (mFont)
            gptPackSystem->ReleaseResource(mFont);
    }
    // A newer window may have taken over gOpen already; clearing it unconditionally would cut that
    // one off from its callbacks.
    if (gOpen == this)
        gOpen = nullptr;
}

void CompanyListWindow::Refresh()
{
    if (gOpen)
        gOpen->RefreshRows();
}

// Any value other than 0 or 1 would clear the bits of both groups.
void CompanyListWindow::ShowView(int32_t view)
{
    SendControl(view == 0 ? kCommandSetGroupBits : kCommandClearGroupBits, kViewA, kGroupShown, 0, 0);
    SendControl(view == 1 ? kCommandSetGroupBits : kCommandClearGroupBits, kViewB, kGroupShown, 0, 0);
}

void CompanyListWindow::RefreshRows()
{
    // A call that arrives during a rebuild is dropped, as a nested one would empty the lists
    // halfway through the loop.
    if (gRebuilding)
        return;
    gRebuilding = true;
    // Emptying and refilling the lists can write to mRemembered through the address they hold, so
    // the old value is set aside here and put back before the selection is restored.
    const int32_t remembered = mRemembered;
    for (int32_t list : {kListA, kListB})
        SendControl(kListRemoveAll, list, 0, 0, 0);
    int32_t companies = 0;
    for (int32_t n = 0; gpdCompanyDB && n < gpdCompanyDB->Count(); ++n) {
        Company* company = ActiveCompany(gpdCompanyDB->IdAt(n, 0));
        if (!company)
            continue;
        const std::string help = RowHelp(*company);
        for (int32_t list : {kListA, kListB})
            SendControl(kListAddText, list, reinterpret_cast<intptr_t>(""), company->id,
                        reinterpret_cast<intptr_t>(help.c_str()));
        ++companies;
    }
    for (int32_t list : {kListA, kListB}) {
        SendControl(kListSetRowDrawCallback, list, reinterpret_cast<intptr_t>(&DrawRow), 0, 0);
        SendControl(kListSetSelectionCallback, list, reinterpret_cast<intptr_t>(&OnSelect), 0, 0);
    }
    // Added after the companies, so these occupy the indices 0 to companies - 1 and the clamp
    // below cannot land on the founding row.
    if (OffersNewCompany())
        for (int32_t list : {kListA, kListB})
            SendControl(kListAddText, list, reinterpret_cast<intptr_t>(""), kNewCompanyRow, 0);
    mRemembered = remembered;
    if (companies > 0) {
        // With 3 companies a remembered -1 becomes 0 and a remembered 7 becomes 2. The test for at
        // least one company keeps the upper bound from falling below the lower, which std::clamp
        // does not allow.
        const int32_t index = std::clamp(remembered, 0, companies - 1);
        for (int32_t list : {kListA, kListB})
            SendControl(kListSelect, list, index, 0, 0);
    }
    gRebuilding = false;
}

int32_t CompanyListWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    if (event.code == kEventControlPressed && (id == kListA || id == kListB)) {
        const int32_t value = event.value2;
        if (value == kNewCompanyRow) {
            // The tutorial's step that asks for this row goes on to founding the company.
            if (TutorialAtStep(60))
                AdvanceTutorial();
            OfferNewCompany();
            return kEventConsumed;
        }
        // During the tutorial a company row brings up the explanation instead of the detail panel;
        // the founding row has been dealt with above.
        if (IsTutorialActive()) {
            ShowTutorialText();
            return kEventConsumed;
        }
        if (ActiveCompany(value) && gptGameWindow)
            gptGameWindow->SetMode(8, value);
        return kEventConsumed;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    if (id == kShowViewA) {
        gView = 0;
        SendControl(kListSelect, kListB, mRemembered, 0, 0);
        ShowView(0);
        return kEventConsumed;
    }
    if (id == kShowViewB) {
        // The tutorial blocks the change to this view, while the button for the other one keeps
        // working.
        if (IsTutorialActive()) {
            ShowTutorialText();
            return kEventConsumed;
        }
        gView = 1;
        SendControl(kListSelect, kListA, mRemembered, 0, 0);
        ShowView(1);
        return kEventConsumed;
    }
    return kEventPassOn;
}
