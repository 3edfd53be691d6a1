/*
 * Fills the overview panel and colours the map, track and buildings to match the page shown.
 * SetPage is the only place where the panel's page and choice change: it stores both, rebuilds the
 * rows, clears the old theme and applies the new one. Hovering a row does not act at once:
 * OnRowHover leaves a request in gPendingRow and gPendingCommit, and the next idle event in
 * HandleEvent turns it into a choice or a preview. The remembered page and choices are file-level
 * variables, so they outlast the window, while its destructor takes the colouring off the world
 * again.
 */
#include "Interface/OverviewWindow.h"

#include "Economy/BuildingDB.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/EditField.h"
#include "Engine/UI/ImageControl.h"
#include "Interface/CompanyRequests.h"
#include "Interface/GameWindow.h"
#include "Interface/Tutorial.h"
#include "Rail/TrackDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr float kPanelX = 0.405f, kPanelY = 0.7066667f;
// Row positions are written in units of a 1600 by 1200 layout and scaled to fractions: x = 800
// becomes 0.5.
constexpr float kPixelX = 1.0f / 1600.0f, kPixelY = 1.0f / 1200.0f;
constexpr int32_t kOverlayCargo = 3;
constexpr int32_t kTrafficRenewMinutes = 1440;
constexpr int32_t kCargosPerRow = 5, kCompaniesPerRow = 6;
constexpr float kCargoColumn = 162.6f, kCargoRowsHeight = 273.0f;
constexpr float kCompanyColumn = 136.0f, kCompanyRowsHeight = 271.0f;
constexpr uint32_t kPreviewColour = 0xFFFFF799u, kWhite = 0xFFFFFFFFu;
constexpr int32_t kKeyShift = 16, kKeyCtrl = 17, kLeftButton = 1;
constexpr int32_t kRowSound = 32;
constexpr int32_t kTextAnyCargo = 236, kTextZoneless = 237, kTextCargoTail = 238, kTextCompanyInfo = 235;
constexpr int32_t kTextCargoSupply = 3062, kTextTutorialRefusal = 3724;

// Kept across openings of the panel.
int32_t gRememberedPage = 0;
// One choice for each page. The starting 0 means any cargo on the cargo page; on the company page
// SetPage replaces an id that FindCompany does not know.
int32_t gSelections[OverviewWindow::kPageCount] = {};
// The row a hover asks for, -1 when nothing waits. Row 0 is a real request, being the any-cargo
// row.
int32_t gPendingRow = -1;
// 1 makes the pending row the page's choice, 0 only previews it.
int32_t gPendingCommit = 0;
OverviewWindow* gptOverviewWindow = nullptr;

std::string Number(double value)
{
    char text[64];
    FormatNumber(text, int32_t(sizeof text), 1, value, kUnshortenedWidth, 0, 0);
    return text;
}

std::string Formatted(int32_t textId, const std::string& a, const std::string& b = {}, const std::string& c = {})
{
    char text[512];
    FormatText(text, int32_t(sizeof text), GetText(textId), a.c_str(), b.c_str(), c.c_str());
    return text;
}

void AddTextControl(Window& window, int32_t id, const std::string& text, float x, float y, float width, float height,
                    bool hidden)
{
    EditTemplate t;
    t.base.record.id = uint16_t(id);
    t.base.record.type = uint16_t(kControlEditField);
    t.base.record.x = x;
    t.base.record.y = y;
    t.base.record.width = width;
    t.base.record.height = height;
    t.text = text.c_str();
    if (auto* control = CreateObject<EditField>(t)) {
        window.AddControl(control);
        if (hidden)
            control->ClearState(kStateVisible);
    }
}

void AddImageControl(Window& window, int32_t id, const char* bag, int32_t frame, float x, float y, float size,
                     float scale)
{
    ImageTemplate t;
    t.base.record.id = uint16_t(id);
    t.base.record.type = uint16_t(kControlImage);
    t.base.record.x = x;
    t.base.record.y = y;
    t.base.record.width = size;
    t.base.record.height = size;
    t.base.imageBagName = bag;
    // The frame is sent through the window by control id, so the control has to be added first.
    if (auto* control = CreateObject<ImageControl>(t)) {
        window.AddControl(control);
        control->SetFrameScale(scale, scale);
        window.SendControl(kImageSetFrame, id, frame, 0, 0);
    }
}

// "%1.imb" for the cargo, or "Default.imb" when the game folder has no such bag.
std::string CargoBagName(const CargoType& cargo)
{
    // Without a pack system the lookup cannot be made, and the default bag is used as well.
    std::string name = std::string(cargo.name) + ".imb";
    if (!gptPackSystem || !gptPackSystem->HasFile(name.c_str(), 0, nullptr))
        name = "Default.imb";
    return name;
}

// A special cargo gets its amount and name, followed by the tail sentence the any-cargo row uses
// too. Another cargo gets GetWaitingAmount() and what `waiting` holds beyond it: 50 waiting with
// an amount of 30 gives 30 and 20, and a negative rest becomes 0.
std::string CargoInfoText(const CargoType& cargo)
{
    const std::string name = TranslateName(cargo.name);
    if (cargo.special)
        return Formatted(kTextZoneless, Number(double(cargo.GetWaitingAmount())), name) +
               Formatted(kTextCargoTail, name, name);
    const double supply = double(cargo.GetWaitingAmount());
    return Formatted(kTextCargoSupply, Number(supply), name, Number(std::max(0.0, double(cargo.waiting) - supply)));
}

// The cargos come in database order, which is also the order of their rows; the list is empty
// without a database.
std::vector<const CargoType*> AvailableCargos()
{
    std::vector<const CargoType*> cargos;
    if (!gpdCargoTypeDB)
        return cargos;
    for (int32_t n = 0; n < gpdCargoTypeDB->Count(); ++n) {
        const CargoType* cargo = gpdCargoTypeDB->GetTypeAt(n);
        if (cargo && cargo->IsAvailable())
            cargos.push_back(cargo);
    }
    return cargos;
}

std::vector<const Company*> ActiveCompanies()
{
    std::vector<const Company*> companies;
    if (!gpdCompanyDB)
        return companies;
    // The scan stops once kMaxCompanyRows companies are gathered; inactive ones and ids without a
    // record take up no place.
    for (int32_t n = 0; n < gpdCompanyDB->Count() && int32_t(companies.size()) < OverviewWindow::kMaxCompanyRows; ++n) {
        const Company* company = FindCompany(gpdCompanyDB->IdAt(n, 0));
        if (company && company->active)
            companies.push_back(company);
    }
    return companies;
}

bool ShiftOrCtrlHeld()
{
    return gptInputManager && (gptInputManager->IsKeyDown(kKeyShift) || gptInputManager->IsKeyDown(kKeyCtrl));
}

} // namespace

OverviewWindow* OverviewWindow::GetOpen()
{
    return gptOverviewWindow;
}

void OverviewWindow::RememberPage(int32_t page)
{
    if (page >= 0 && page < kPageCount)
        gRememberedPage = page;
}

int32_t OverviewWindow::GetRememberedPage()
{
    return gRememberedPage;
}

int32_t OverviewWindow::GetRememberedSelection(int32_t page)
{
    return page >= 0 && page < kPageCount ? gSelections[page] : 0;
}

void OverviewWindow::ShowCargoPage(int32_t cargo)
{
    if (OverviewWindow* open = GetOpen()) {
        open->SetPage(kCargoPage, cargo);
        return;
    }
    // With no panel open, page and cargo are stored before the mode is set, because the
    // constructor starts from the remembered values.
    gRememberedPage = kCargoPage;
    gSelections[kCargoPage] = cargo;
    if (gptGameWindow)
        gptGameWindow->SetMode(kMode, kCargoPage);
}

int32_t OverviewWindow::GetPendingRow() const
{
    return gPendingRow;
}

OverviewWindow::OverviewWindow() : Window("Overview.win")
{
    gptOverviewWindow = this;
    // A request left over from an earlier panel must not act on this one.
    gPendingRow = -1;
    gPendingCommit = 0;
    LoadLayoutIfPresent(kPanelX, kPanelY, "Overview.win");
    // mPage is still -1 here, so SetPage cannot stop at its unchanged check and builds the page in
    // full.
    SetPage(gRememberedPage, -1);
}

OverviewWindow::~OverviewWindow()
{
    // SetPage begins the close view only for the grades page, so it is ended here only when that
    // page is showing.
    if (mPage == kGradePage && gpdTrackDB)
        gpdTrackDB->EndCloseView();
    if (gptGameMap)
        gptGameMap->ClearOverlay();
    if (gpdTrackDB)
        gpdTrackDB->UpdateAllTints();
    if (gpdBuildingDB)
        gpdBuildingDB->RefreshAllTints();
    gptOverviewWindow = nullptr;
}

void OverviewWindow::SetPage(int32_t page, int32_t selection)
{
    if (page < 0 || page >= kPageCount)
        return;
    if (selection == -1)
        selection = gSelections[page];
    // This check comes before the company fallback below, so it compares the id as asked for or
    // remembered.
    if (page == mPage && selection == mSelection)
        return;
    // A remembered company may be gone, or none was ever chosen. The first active company takes
    // its place, or 0 when there is none, which leaves the page without a chosen row.
    if (page == kCompanyPage && !FindCompany(selection)) {
        const std::vector<const Company*> companies = ActiveCompanies();
        selection = companies.empty() ? 0 : companies.front()->id;
    }
    if (mPage == kGradePage && page != kGradePage && gpdTrackDB)
        gpdTrackDB->EndCloseView();
    // Taken before mPage is overwritten; afterwards a change of page could not be told from a new
    // choice on the same page.
    const bool enteringGrades = page == kGradePage && mPage != kGradePage;
    mPage = page;
    mSelection = selection;
    gRememberedPage = page;
    gSelections[page] = selection;
    BuildRows();
    RemoveThemes();
    if (enteringGrades && gpdTrackDB)
        gpdTrackDB->BeginCloseView();
    ApplyTheme();
    // A row number means a cargo on one page and a company on another, so a request made before
    // the change must not reach the new page.
    gPendingRow = -1;
}

void OverviewWindow::BuildRows()
{
    // The rows of both list pages lie in this id range, so one call clears whatever the last page
    // built before the ids are used again.
    RemoveControls(kFirstRowId, kLastRowId, nullptr);
    for (int32_t p = 0; p < kPageCount; ++p)
        SendControl(p == mPage ? kCommandSetState : kCommandClearState, kFirstPageButton + p, kStateVisible, 0, 0);
    SendControl(mPage == kGradePage ? kCommandSetState : kCommandClearState, kGradeLegend, kStateVisible, 0, 0);
    SendControl(mPage == kTrafficPage ? kCommandSetState : kCommandClearState, kTrafficLegend, kStateVisible, 0, 0);
    SendControl(mPage == kEarningsPage ? kCommandSetState : kCommandClearState, kEarningsLegend, kStateVisible, 0, 0);
    if (mPage == kCargoPage)
        BuildCargoRows();
    else if (mPage == kCompanyPage)
        BuildCompanyRows();
}

// The any-cargo row stands alone on top, and the others share the height below it. Seven cargos
// give 1 + (7 + 4) / 5 = 3 rows, 91 units apart; the cargo at n = 6 lands in column 1 of row 2, at
// x = 172.6 and y = 222. Each control id is a base plus the cargo id, and the bases are 200 apart,
// so cargo ids must stay below 200 or names, infos and icons would share ids.
void OverviewWindow::BuildCargoRows()
{
    const std::vector<const CargoType*> cargos = AvailableCargos();
    const int32_t rows = 1 + (int32_t(cargos.size()) + kCargosPerRow - 1) / kCargosPerRow;
    const float rowGap = kCargoRowsHeight / float(rows);
    auto addRow = [this, rowGap](int32_t cargoId, const std::string& name, const std::string& bag, const std::string& info,
                                 int32_t column, int32_t row) {
        const float x = (10.0f + kCargoColumn * float(column)) * kPixelX;
        const float y = (40.0f + rowGap * float(row)) * kPixelY;
        AddImageControl(*this, kCargoIcon + cargoId, bag.c_str(), 0, x, y, 32.0f * kPixelX, 1.0f);
        AddTextControl(*this, kCargoName + cargoId, name, x + 36.0f * kPixelX, y, 120.0f * kPixelX, 20.0f * kPixelY, false);
        // The info texts of all rows lie on the same spot below the list, so only the chosen one
        // starts visible.
        AddTextControl(*this, kCargoInfo + cargoId, info, 10.0f * kPixelX, (kCargoRowsHeight + 50.0f) * kPixelY,
                       600.0f * kPixelX, 40.0f * kPixelY, cargoId != mSelection);
        SendControl(kCommandSetHoverCallback, kCargoInfo + cargoId, reinterpret_cast<intptr_t>(&OverviewWindow::OnRowHover), 0, 0);
    };
    const std::string anyName = GetText(kTextAnyCargo);
    addRow(kAnyCargo, anyName, "AnyCargo.imb", anyName + Formatted(kTextCargoTail, anyName, anyName), kCargosPerRow / 2, 0);
    for (size_t n = 0; n < cargos.size(); ++n) {
        const CargoType& cargo = *cargos[n];
        addRow(cargo.id, TranslateName(cargo.name), CargoBagName(cargo), CargoInfoText(cargo), int32_t(n) % kCargosPerRow,
               1 + int32_t(n) / kCargosPerRow);
    }
}

// Company ids must stay below 50, the distance between the logo, name and info bases. Eight
// companies give (8 + 5) / 6 = 2 rows, 135.5 units apart; the one at n = 7 lands in column 1 of
// row 1, at x = 146 and y = 175.5.
void OverviewWindow::BuildCompanyRows()
{
    const std::vector<const Company*> companies = ActiveCompanies();
    // At least one row is counted, so that an empty list does not divide the height by zero.
    const int32_t rows = std::max(1, (int32_t(companies.size()) + kCompaniesPerRow - 1) / kCompaniesPerRow);
    const float rowGap = kCompanyRowsHeight / float(rows);
    for (size_t n = 0; n < companies.size(); ++n) {
        const Company& company = *companies[n];
        const int32_t id = company.id;
        const float x = (10.0f + kCompanyColumn * float(int32_t(n) % kCompaniesPerRow)) * kPixelX;
        const float y = (40.0f + rowGap * float(int32_t(n) / kCompaniesPerRow)) * kPixelY;
        const int32_t logo = company.logo;
        AddImageControl(*this, kCompanyLogo + id, "CompanyLogo.imb", logo, x, y, 64.0f * kPixelX, 0.5f);
        AddTextControl(*this, kCompanyName + id, company.name, x, y + 70.0f * kPixelY, 130.0f * kPixelX, 20.0f * kPixelY,
                       false);
        AddTextControl(*this, kCompanyInfo + id, Formatted(kTextCompanyInfo, company.name, company.name),
                       10.0f * kPixelX, (kCompanyRowsHeight + 50.0f) * kPixelY, 600.0f * kPixelX, 40.0f * kPixelY,
                       id != mSelection);
        SendControl(kCommandSetHoverCallback, kCompanyInfo + id, reinterpret_cast<intptr_t>(&OverviewWindow::OnRowHover), 0, 0);
    }
}

void OverviewWindow::RemoveThemes()
{
    if (gptGameMap)
        gptGameMap->ClearOverlay();
    if (gpdBuildingDB)
        gpdBuildingDB->RefreshAllTints();
    if (gpdTrackDB)
        gpdTrackDB->UpdateAllTints();
}

void OverviewWindow::ShowCompanyThemes(int32_t company)
{
    if (gpdBuildingDB)
        gpdBuildingDB->HighlightCompanyBuildings(company);
    if (gpdTrackDB)
        gpdTrackDB->TintCompanyTrack(company);
}

void OverviewWindow::ApplyTheme()
{
    switch (mPage) {
    case kCargoPage:
        if (gptGameMap)
            gptGameMap->SetOverlay(kOverlayCargo, mSelection, 0, 0, nullptr, 0, 0, 99999, 99999);
        break;
    case kGradePage:
        if (gpdTrackDB)
            gpdTrackDB->TintAllByGrade();
        break;
    case kTrafficPage:
        if (gpdTrackDB)
            gpdTrackDB->TintByTraffic();
        // Starts the interval after which the idle event renews the tint.
        mLastTrafficMinute = gptGameSession ? gptGameSession->GetMinutes() : 0;
        break;
    case kCompanyPage: ShowCompanyThemes(mSelection); break;
    case kEarningsPage:
        if (gpdBuildingDB)
            gpdBuildingDB->HighlightProfitability();
        break;
    default: break;
    }
}

void OverviewWindow::PreviewSelection(int32_t selection)
{
    if (mPage == kCargoPage) {
        // Hovering the same row again does not set the same overlay twice.
        if (gptGameMap && gptGameMap->GetOverlayCargo() != selection)
            gptGameMap->SetOverlay(kOverlayCargo, selection, 0, 0, nullptr, 0, 0, 99999, 99999);
    } else if (mPage == kCompanyPage) {
        // The chosen company's colours have to go first, or both companies would be highlighted
        // together.
        RemoveThemes();
        ShowCompanyThemes(selection);
    }
}

void OverviewWindow::SetRowColour(int32_t selection, uint32_t colour)
{
    const int32_t nameId = mPage == kCargoPage ? kCargoName + selection : kCompanyName + selection;
    SendControl(kCommandSetColour, nameId, intptr_t(colour), 0, 0);
}

// Turns a control id back into the cargo or company id it was built from: 37305 on the cargo page
// is the info text of cargo 5. Cargo names and infos count as rows, but for companies only the
// info does; -1 means no row.
int32_t OverviewWindow::SelectionOfControl(int32_t id) const
{
    if (mPage == kCargoPage) {
        if (id >= kCargoName && id < kCargoInfo)
            return id - kCargoName;
        if (id >= kCargoInfo && id < kCargoIcon)
            return id - kCargoInfo;
    } else if (mPage == kCompanyPage && id >= kCompanyInfo && id <= kLastRowId) {
        return id - kCompanyInfo;
    }
    return -1;
}

void OverviewWindow::OnRowHover(int32_t id, int32_t alreadyHovered, int32_t entering, float, float, int32_t, int32_t)
{
    OverviewWindow* panel = GetOpen();
    // Only a real change counts: entering a row already hovered, or leaving one that was not, is
    // ignored.
    if (!panel || (alreadyHovered != 0) == (entering != 0))
        return;
    const int32_t row = panel->SelectionOfControl(id);
    if (row < 0)
        return;
    if (entering) {
        // Kept even when no key is held, so that pressing Shift or Ctrl later can preview the row
        // under the mouse.
        panel->mHoveredInfo = id;
        if (gptInputManager && gptInputManager->IsKeyDown(kLeftButton)) {
            if (row != panel->mSelection && row != gPendingRow)
                PlayUiSound(kRowSound, 0.5f);
            // The choice waits for the idle event because SetPage removes and rebuilds the row
            // controls, including the one this callback came from.
            gPendingRow = row;
            gPendingCommit = 1;
        } else if (ShiftOrCtrlHeld()) {
            panel->SetRowColour(row, kPreviewColour);
            gPendingRow = row;
            gPendingCommit = 0;
        }
        return;
    }
    panel->mHoveredInfo = 0;
    panel->SetRowColour(row, kWhite);
    // Asks for the chosen row's theme again, but only if nothing else waits. When the next row was
    // entered before this one is left, its request stands and the theme does not flicker back.
    if (gPendingRow == -1) {
        gPendingRow = panel->mSelection;
        gPendingCommit = 0;
    }
}

void OverviewWindow::PreviewKeyEvent(bool down)
{
    // Releasing the key ends the preview. On the cargo page the map's overlay tells which row was
    // previewed; on the company page nothing records it, so every listed name is set back to
    // white.
    if (!down) {
        const int32_t shown = mPage == kCargoPage && gptGameMap ? gptGameMap->GetOverlayCargo() : -1;
        if (mPage == kCargoPage && shown != mSelection) {
            SetRowColour(shown, kWhite);
            PreviewSelection(mSelection);
        } else if (mPage == kCompanyPage) {
            for (const Company* company : ActiveCompanies())
                SetRowColour(company->id, kWhite);
            PreviewSelection(mSelection);
        }
        return;
    }
    if (mHoveredInfo)
        OnRowHover(mHoveredInfo, 0, 1, 0.0f, 0.0f, 0, 0);
}

int32_t OverviewWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle:
        if (gPendingRow != -1) {
            // The request is taken and cleared before it is carried out; PreviewSelection does not
            // clear it, so it would otherwise run again at each idle event.
            const int32_t row = gPendingRow;
            gPendingRow = -1;
            if (gPendingCommit)
                SetPage(mPage, row);
            else
                PreviewSelection(row);
        }
        // The traffic tint is a snapshot and grows old while the page stays open. Stamped at
        // minute 5000, it is renewed at the first idle event from minute 6441 on.
        if (mPage == kTrafficPage && gptGameSession &&
            gptGameSession->GetMinutes() - mLastTrafficMinute > kTrafficRenewMinutes) {
            if (gpdTrackDB)
                gpdTrackDB->TintByTraffic();
            mLastTrafficMinute = gptGameSession->GetMinutes();
        }
        return kEventPassOn;
    case kEventKeyDown:
    case kEventKeyUp:
        if (event.value != kKeyShift && event.value != kKeyCtrl)
            return kEventPassOn;
        PreviewKeyEvent(event.code == kEventKeyDown);
        return kEventConsumed;
    case kEventRefreshPanel:
        // The game window asks for a page (its mode 9 set again with an argument).
        SetPage(int32_t(event.value), -1);
        return kEventConsumed;
    case kEventControlPressed: {
        const int32_t id = SourceControlId(event);
        const int32_t row = SelectionOfControl(id);
        if (row >= 0) {
            SetPage(mPage, row);
            return kEventConsumed;
        }
        // Button ids follow the page numbers, so 37003 is page 2; -1 brings back that page's
        // remembered choice.
        if (id >= kFirstPageButton && id < kFirstPageButton + kPageCount) {
            // During the tutorial only the button of page 0 works; the others show a refusal.
            if (IsTutorialActive() && id != kFirstPageButton)
                ShowPanelDialog(GetText(kTextTutorialRefusal), kDialogOk, kTutorialDialogX);
            else
                SetPage(id - kFirstPageButton, -1);
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    default: return kEventPassOn;
    }
}
