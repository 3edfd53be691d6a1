/*
 * Fills and draws the four panes for the company whose id is the game window's mode argument, and
 * turns input into company actions. RefreshPanes is the centre: it shows the current pane's group,
 * fills that pane, then sets which action buttons appear. The lists hold bare row data, a bond
 * index or a territory id, and plain callback functions draw the rows from the company record,
 * reaching the window through gOpen. A hovered territory goes through SetHoveredTerritory, which
 * updates the world map, the overview map and the help text together. HandleEvent applies the
 * tutorial's limits on tabs and some buttons before it calls CompanyActions or opens a dialog.
 */
#include "Interface/CompanyDetailWindow.h"

#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Economy/Player.h"
#include "Economy/PlayerDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/CompanyActions.h"
#include "Interface/CompanyRequests.h"
#include "Interface/CompanyRow.h"
#include "Interface/CompanyVotes.h"
#include "Interface/GameWindow.h"
#include "Interface/MapOverviewControl.h"
#include "Interface/Tutorial.h"
#include "World/ForEachRecord.h"
#include "World/GameSession.h"
#include "World/GameSessionBlock.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kLayout = "CompanyDetail.win";
// Above the game window's bar in the lower left corner, clear of the ticker's lines.
constexpr float kPanelX = 0.0f, kPanelY = 0.44f;
constexpr const char* kLogoBagName = "CompanyLogo.imb";
// Holds the repay button's frames 13 and 14 and the territory row icons 25 and 26.
constexpr const char* kDetailBagName = "CompanyDetail.imb";
constexpr int32_t kFontNumber = 2;
// The world map's overlay mode that SetHoveredTerritory sets; ClearTerritoryOverlay compares
// against it so as to leave other overlays alone.
constexpr int32_t kTerritoryOverlay = 36;
constexpr int32_t kSelectedBit = 1;
// Both low bits, set or cleared together to show or hide a control or a group; a tab's selection
// touches the lowest bit alone.
constexpr int32_t kShownBits = 3;
constexpr uint32_t kNegativeColour = 0xFFFF5F5Fu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kHoverColour = 0x18000000u;
// One 1600th, so the bond row's column positions can be written as whole numbers: 125 units are
// 0.078125.
constexpr float kUnit = 0.000625f;
// Left edges of the overview columns, relative to the table, plus the right edge of the last.
// Column k spans entries k and k + 1, so there must be one more entry than kMaxColumns.
constexpr float kColumnEdges[] = {0.014f, 0.103f, 0.209f, 0.315f, 0.421f, 0.527f};
constexpr int32_t kMaxColumns = 5;

// Kept for the rest of the run.
int32_t gPane = 0;
// The draw, row and hover callbacks are plain functions without an object, so they find the window
// here. The constructor sets it and the destructor clears it; the callbacks must cope with null.
CompanyDetailWindow* gOpen = nullptr;
// Unlike the pane, this is reset to 0 whenever a panel is constructed.
int32_t gHoveredTerritory = 0;

bool IsLocalCompany(const Company& company)
{
    return company.id == EconomySession::LocalCompanyId();
}

bool Flag(int32_t index)
{
    return EconomySession::ScenarioFlag(index);
}

// Label and value share one box, the label against its left edge and the value against its right.
// The colour applies to the value; the label stays white.
void DrawLabelValue(Font* font, const char* label, const std::string& value, float x, float y, float width,
                    float height, uint32_t colour = kWhite)
{
    font->DrawText(label, x, y, width, height, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    font->DrawText(value.c_str(), x, y, width, height, colour, kAlignRight, kAlignTop, 0, 1.0f);
}

// Checks the mode first, because another part of the interface may have put its own overlay on the
// map in the meantime.
void ClearTerritoryOverlay()
{
    if (gptGameMap && gptGameMap->GetOverlayModeShown() == kTerritoryOverlay)
        gptGameMap->ClearOverlay();
}

// ---- Draw routines.

void DrawOverview(int32_t, int32_t, float x, float y, float, float height, int32_t)
{
    Company* company = CompanyDetailWindow::GetShownCompany();
    Font* font = gOpen ? gOpen->GetFont() : nullptr;
    if (!company || !font)
        return;
    const int32_t year = EconomySession::CurrentYear();
    const GameDate founded = company->foundingDate;
    // The last column is the lifetime one, whatever the count. With 4 columns, k = 0 is labels, 1
    // this year, 2 last year and 3 lifetime.
    const int32_t columns = CompanyDetailWindow::OverviewColumnCount(year, founded.year);
    constexpr int32_t kRowStatistics[] = {kStatRevenue, kStatOperatingExpenses, kStatInterestExpense, kStatNetProfit};
    constexpr int32_t kRowLabels[] = {607, 944, 945, 610};
    const float rowHeight = 0.02f;
    float top = y + 0.003f;
    // Row 0 holds the headings, so rows 1 to 4 read their label and statistic at index row - 1.
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t k = 0; k < columns; ++k) {
            const float left = x + kColumnEdges[k];
            const float width = kColumnEdges[k + 1] - kColumnEdges[k];
            const bool lifetime = k == columns - 1;
            if (row == 0) {
                // Column 1 is the current year and later ones go back in time: in 1900, year - k +
                // 1 gives 1900, 1899 and 1898 for k = 1, 2 and 3.
                const std::string heading = k == 0 ? GetText(3) : lifetime ? GetText(611) : Amount(8, year - k + 1);
                font->DrawText(heading.c_str(), left, top, width, rowHeight, kWhite, k == 0 ? kAlignLeft : kAlignRight,
                               kAlignTop, 0, 1.0f);
                continue;
            }
            if (k == 0) {
                font->DrawText(GetText(kRowLabels[row - 1]), left, top, width, rowHeight, kWhite, kAlignLeft, kAlignTop,
                               0, 1.0f);
                continue;
            }
            // Takes the same year formula as the heading, so the two must be changed together.
            const double value = company->GetStatistic(kRowStatistics[row - 1], lifetime ? kYearLifetime : year - k + 1);
            // Row 3, interest expense, is underlined as the last figure above the net profit,
            // which the extra gap below sets apart.
            font->DrawText(Amount(11, value).c_str(), left, top, width, rowHeight, value < 0.0 ? kNegativeColour : kWhite,
                           kAlignRight, kAlignTop, row == 3 ? kTextUnderlineWhite : 0, 1.0f);
        }
        // The headings get an extra 0.01 below them and row 3 an extra 0.006, so the row tops lie
        // at 0.003, 0.033, 0.053, 0.073 and 0.099 below y.
        top += rowHeight + (row == 0 ? 0.01f : 0.0f) + (row == 3 ? 0.006f : 0.0f);
    }
    (void)height;
}

void DrawShownCompanyRow(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    if (Company* company = CompanyDetailWindow::GetShownCompany(); company && gOpen)
        DrawCompanyRow(*company, gOpen->GetLogoBag(), gOpen->GetFont(), x, y, width, height);
}

// A column of label and value pairs, 0.0258 apart; a row may start further down.
struct FigureRow {
    // A text number for GetText, not the text itself.
    int32_t label;
    std::string value;
    uint32_t colour = kWhite;
    // Extra space above the row, counted in row heights: 0.5 moves it and the rows after it down
    // by 0.0129.
    float gapBefore = 0.0f;
};

// Works down from y and adds up the gaps, so a row's place depends on those before it and an
// optional row can be left out without leaving a hole.
void DrawFigureRows(const std::vector<FigureRow>& rows, float x, float y, float width)
{
    Font* font = gOpen ? gOpen->GetFont() : nullptr;
    if (!font)
        return;
    const float row = 0.0258f;
    float top = y;
    for (const FigureRow& figure : rows) {
        top += figure.gapBefore * row;
        DrawLabelValue(font, GetText(figure.label), figure.value, x, top, width, row, figure.colour);
        top += row;
    }
}

void DrawFinanceSummary(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    Company* company = CompanyDetailWindow::GetShownCompany();
    if (!company)
        return;
    // The absolute value is used below, so the debt shows as a positive amount whichever sign the
    // statistic carries.
    const double bonds = company->GetStatistic(kStatBonds, kYearCurrent);
    // Truncated, not rounded, to match what BondRefusal expects: a rating of 4.9 counts as 4,
    // which is under the least bond rating of 5 and so is drawn in the negative colour.
    const int32_t rating = int32_t(company->GetCreditRating(0.0));
    std::vector<FigureRow> rows = {
        {951, Amount(11, std::fabs(bonds))},
        {952, CompanyActions::RatingName(rating), rating < CompanyActions::kLeastBondRating ? kNegativeColour : kWhite}};
    // Without debt there is no average rate to show, so the row is left out and the base borrowing
    // rate moves up into its place.
    if (std::fabs(bonds) > 0.001)
        rows.push_back({953, Amount(6, company->GetAverageBondRate())});
    rows.push_back({954, Amount(6, company->GetBaseBorrowingRate())});
    DrawFigureRows(rows, x, y, width);
}

void DrawStockFigures(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    Company* company = CompanyDetailWindow::GetShownCompany();
    if (!company)
        return;
    // The market value and the total dividend are worked out here from per-share figures: 50,000
    // shares at a price of 20 and a dividend of 0.5 give 1,000,000 and 25,000.
    const double price = company->GetSharePrice();
    const double shares = company->sharesOutstanding;
    const double dividend = company->GetStatistic(kStatDividend, kYearCurrent);
    DrawFigureRows({{937, Amount(9, price)},
                    {724, Amount(1, shares)},
                    {955, Amount(11, shares * price)},
                    {956, Amount(10, dividend), kWhite, 0.5f},
                    {957, Amount(9, dividend * shares)}},
                   x, y + 0.0133f, width);
}

void DrawBondRow(int32_t, int32_t value, float x, float y, float width, float height, int32_t)
{
    Company* company = CompanyDetailWindow::GetShownCompany();
    Font* font = gOpen ? gOpen->GetFont() : nullptr;
    // The value is the bond index that FillBondLists stored with the row. It is checked against
    // the present count, since bonds may have been repaid after the list was filled. The unary
    // plus passes a promoted copy of bondCount, so both arguments of std::min have one type.
    if (!company || !font || value < 0 || value >= std::min(+company->bondCount, kMaxBonds))
        return;
    const CompanyBond bond = company->bonds[value];
    char year[96];
    FormatText(year, int32_t(sizeof year), GetText(949), Amount(8, bond.maturityYear).c_str());
    // Interface language 4 gets a wider first column, 173 units instead of 125. The amount column
    // pays for it, shrinking from 100 units to 57, while the rate moves by just 5.
    const bool wide = giInterfaceLanguage == 4;
    const float yearWidth = (wide ? 173 : 125) * kUnit;
    const float amountX = (wide ? 175 : 127) * kUnit;
    const float rateX = (wide ? 232 : 227) * kUnit;
    font->DrawText(year, x, y, yearWidth, height, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    font->DrawText(Amount(11, bond.principal).c_str(), x + amountX, y, rateX - amountX, height, kWhite, kAlignLeft,
                   kAlignTop, 0, 1.0f);
    font->DrawText(Amount(5, bond.rate).c_str(), x + rateX, y, std::max(0.0f, width - rateX), height, kWhite,
                   kAlignLeft, kAlignTop, 0, 1.0f);
}

// Ties a bond list to its own block of 40 button ids. HandleEvent undoes the sum to find the bond,
// so the two must agree.
int32_t RepayBase(const ListBox* list)
{
    return list && list->record.id == CompanyDetailWindow::kBondListA ? CompanyDetailWindow::kFirstRepayA
                                                                      : CompanyDetailWindow::kFirstRepayB;
}

void AddRepayButton(ListBox* list, int32_t, int32_t value, float x, float y, float width, float height)
{
    Company* company = CompanyDetailWindow::GetShownCompany();
    // Repay buttons are made just for the local player's own company, and not where the scenario
    // bars bonds. The limit of 40 keeps the ids within the list's block: list B uses 38120 to
    // 38159 and list A 38160 to 38199, so a higher index would run into the next ids.
    if (!gOpen || !list || !company || !IsLocalCompany(*company) || Flag(kFlagNoBonds) || value < 0 || value >= 40)
        return;
    ButtonTemplate button;
    ControlRecord& r = button.base.record;
    const float size = std::min(height, 0.05f);
    r.id = uint16_t(RepayBase(list) + value);
    r.type = kControlButton;
    // Joins the group of the list's own sub-view, so that ShowGroup shows and hides the button
    // together with the list.
    r.group = uint16_t(list->record.id == CompanyDetailWindow::kBondListA ? CompanyDetailWindow::kFinanceViewA
                                                                          : CompanyDetailWindow::kFinanceViewB);
    r.layer = 2;
    // The row's position is on the screen but a control's is relative to its window, hence the
    // window's origin is subtracted. The button is twice as wide as high and ends at the row's
    // right edge.
    r.x = x + width - size * 2.0f - (gOpen ? gOpen->header.x : 0.0f);
    r.y = y - (gOpen ? gOpen->header.y : 0.0f);
    r.width = size * 2.0f;
    r.height = size;
    button.base.imageBagName = kDetailBagName;
    button.fields.upFrame = 13;
    button.fields.downFrame = 14;
    button.caption = GetText(950);
    if (auto* control = CreateObject<Button>(button)) {
        gOpen->AddControl(control);
        // The button shows only while its list's sub-view does.
        control->ClearGroupBits(uint16_t(~list->GetGroupMask() & 3));
    }
}

// The row arguments are ignored: the list's whole block of 40 ids is removed, whichever row the
// call is for.
void RemoveRepayButtons(ListBox* list, int32_t, int32_t)
{
    if (!gOpen || !list)
        return;
    const int32_t base = RepayBase(list);
    gOpen->RemoveControls(base, base + 39, nullptr);
}

void DrawTerritoryRow(int32_t, int32_t value, float x, float y, float width, float height, int32_t)
{
    Company* company = CompanyDetailWindow::GetShownCompany();
    const Territory* territory = gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(value) : nullptr;
    Font* font = gOpen ? gOpen->GetFont() : nullptr;
    if (!company || !territory || !font)
        return;
    // Drawn before the name and the icon so that they lie on top of the tint.
    if (value == gHoveredTerritory)
        DrawRect(kHoverColour, 0, x, y, width, height, 0);
    // The width is cut by 0.04 to keep a long name clear of the icon at the right edge.
    font->DrawText(territory->name, x + 0.005f, y, width - 0.04f, height, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    const ImageBag* bag = gOpen->GetDetailBag();
    if (const ImageFrame* icon = bag ? bag->GetFrame(company->CanBuildInTerritory(value) ? 26 : 25) : nullptr) {
        FrameDrawRequest request;
        request.x = x + width - icon->GetWidth() - 0.005f;
        request.y = y;
        icon->Draw(request);
    }
}

// Hovering a territory row or the map names its territory; leaving them names none.
void OnTerritoryHover(int32_t id, int32_t, int32_t entering, float, float, int32_t item, int32_t)
{
    if (!gOpen)
        return;
    // Stays 0, meaning no territory, when the pointer leaves, when the control is not of the
    // expected kind, or when the pointer is over no list item.
    int32_t territory = 0;
    if (entering) {
        if (id == CompanyDetailWindow::kTerritoryMap) {
            // The map control works out the territory under the pointer itself; a list gives the
            // id that FillTerritoryLists stored with its item.
            if (const auto* map = dynamic_cast<const MapOverviewControl*>(gOpen->FindControl(id)))
                territory = map->GetHoveredTerritory();
        } else if (const auto* list = dynamic_cast<const ListBox*>(gOpen->FindControl(id)); list && item >= 0) {
            territory = list->GetItemData(item);
        }
    }
    CompanyDetailWindow::SetHoveredTerritory(territory);
}

void ShowTutorialText(int32_t text)
{
    ShowPanelDialog(GetText(text), kDialogOk, kTutorialDialogX);
}

} // namespace

// Labels, the current year and the lifetime total make the minimum of 3, and each earlier year
// since the founding adds one, up to 5. Founded this year gives 3, last year 4, and two or more
// years ago 5.
int32_t CompanyDetailWindow::OverviewColumnCount(int32_t currentYear, int32_t foundingYear)
{
    return std::clamp(currentYear - foundingYear + 3, 3, kMaxColumns);
}

CompanyDetailWindow* CompanyDetailWindow::GetOpen()
{
    return gOpen;
}

int32_t CompanyDetailWindow::GetPane()
{
    return gPane;
}

// Changes just the stored number; an open panel shows the new pane at its next RefreshPanes.
// Out-of-range values are clamped, so -1 becomes 0 and 9 becomes 3.
void CompanyDetailWindow::SetPane(int32_t pane)
{
    gPane = std::clamp(pane, 0, kPaneCount - 1);
}

int32_t CompanyDetailWindow::GetHoveredTerritory()
{
    return gHoveredTerritory;
}

int32_t CompanyDetailWindow::GetShownCompanyId()
{
    return gptGameWindow ? gptGameWindow->GetModeArgument() : 0;
}

// Returns null without a game window, a positive id or a database, and also for a company that is
// no longer active. The callers rely on this one test, so they look the company up anew instead of
// keeping a pointer.
Company* CompanyDetailWindow::GetShownCompany()
{
    const int32_t id = GetShownCompanyId();
    if (!gptGameWindow || id <= 0 || !gpdCompanyDB)
        return nullptr;
    Company* company = gpdCompanyDB->GetCompany(id);
    return company && company->active ? company : nullptr;
}

CompanyDetailWindow::CompanyDetailWindow() : Window(kLayout)
{
    // Set before the callbacks are registered, as they reach the fonts and images through it.
    gOpen = this;
    // Otherwise the first hover could name the same territory as the last panel did, and
    // SetHoveredTerritory would drop it as unchanged.
    gHoveredTerritory = 0;
    if (gptPackSystem) {
        mLogoBag = gptPackSystem->GetImageBag(kLogoBagName);
        mDetailBag = gptPackSystem->GetImageBag(kDetailBagName);
        mFont = gptPackSystem->GetFont(kFontNumber);
    }
    // The layout comes before the messages below, because they are addressed to its controls by
    // id.
    LoadLayoutIfPresent(kPanelX, kPanelY, kLayout);
    SendControl(kImageSetDrawCallback, kOverviewTable, reinterpret_cast<intptr_t>(&DrawOverview), 0, 0);
    SendControl(kImageSetDrawCallback, kCompanyRow, reinterpret_cast<intptr_t>(&DrawShownCompanyRow), 0, 0);
    for (int32_t list : {kBondListA, kBondListB})
        SendControl(kListSetRowDrawCallback, list, reinterpret_cast<intptr_t>(&DrawBondRow), 0, 0);
    for (int32_t list : {kTerritoryListA, kTerritoryListB})
        SendControl(kListSetRowDrawCallback, list, reinterpret_cast<intptr_t>(&DrawTerritoryRow), 0, 0);
    for (int32_t id : {kTerritoryMap, kTerritoryListA, kTerritoryListB})
        SendControl(kCommandSetHoverCallback, id, reinterpret_cast<intptr_t>(&OnTerritoryHover), 0, 0);
    SendControl(kOverviewRedraw, kTerritoryMap, 0, 0, 0);
    RefreshPanes();
}

CompanyDetailWindow::~CompanyDetailWindow()
{
    if (gptPackSystem) {
        for (const void* resource : {static_cast<const void*>(mLogoBag), static_cast<const void*>(mDetailBag),
                                     static_cast<const void*>(mFont)})
            if (resource)
                gptPackSystem->ReleaseResource(resource);
    }
    // Guarded so that, if a newer panel has already registered itself, destroying the old one
    // leaves the newer pointer in place.
    if (gOpen == this)
        gOpen = nullptr;
    ClearTerritoryOverlay();
}

void CompanyDetailWindow::Refresh()
{
    if (gOpen)
        gOpen->RefreshPanes();
}

void CompanyDetailWindow::ShowGroup(int32_t group, bool shown)
{
    SendControl(shown ? kCommandSetGroupBits : kCommandClearGroupBits, group, kShownBits, 0, 0);
}

void CompanyDetailWindow::FillBondLists(Company& company)
{
    SendControl(kImageSetDrawCallback, kFinanceSummary, reinterpret_cast<intptr_t>(&DrawFinanceSummary), 0, 0);
    // The range 38120 to 38199 covers both lists' repay buttons, so no button of the former rows
    // or the former company remains.
    RemoveControls(kFirstRepayB, kLastOwnAction, nullptr);
    for (int32_t list : {kBondListA, kBondListB}) {
        // The row callbacks are set before any row is added, so that the new rows get their repay
        // buttons.
        SendControl(kListSetRowCreateCallback, list, reinterpret_cast<intptr_t>(&AddRepayButton), 0, 0);
        SendControl(kListSetRowRemoveCallback, list, reinterpret_cast<intptr_t>(&RemoveRepayButtons), 0, 0);
        SendControl(kListRemoveAll, list, 0, 0, 0);
        const int32_t bonds = std::clamp(+company.bondCount, 0, kMaxBonds);
        // The text is empty since DrawBondRow draws the row; the bond index n is the row's data
        // and comes back as the callbacks' value.
        for (int32_t n = 0; n < bonds; ++n)
            SendControl(kListAddText, list, reinterpret_cast<intptr_t>(""), n, 0);
    }
}

void CompanyDetailWindow::FillTerritoryLists()
{
    for (int32_t list : {kTerritoryListA, kTerritoryListB})
        SendControl(kListRemoveAll, list, 0, 0, 0);
    ForEachRecord<Territory>(gpdTerritoryDB, [this](Territory& territory) {
        // Leaves out territories that are not top level and those without a cell on the map. Both
        // lists get the same rows, with the territory id as data.
        if (!territory.topLevel || territory.cellCount <= 0)
            return;
        for (int32_t list : {kTerritoryListA, kTerritoryListB})
            SendControl(kListAddText, list, reinterpret_cast<intptr_t>(""), territory.id, 0);
    });
}

// Works from the broad to the narrow: first the two id ranges by who is looking, then the
// scenario's rules, then the editor. The order matters, because the range loops would switch back
// on what a rule had hidden.
void CompanyDetailWindow::SetActionStates(Company& company)
{
    const bool own = IsLocalCompany(company);
    // The test for 0 keeps a company without a chairman from matching a local player id of 0.
    const bool chairman = company.chairman != 0 && company.chairman == EconomySession::LocalPlayerId();
    for (int32_t id = kFirstOwnAction; id <= kLastOwnAction; ++id)
        SendControl(own ? kCommandSetState : kCommandClearState, id, kShownBits, 0, 0);
    // The takeover range is hidden from the company's own chairman and shown to everyone else.
    for (int32_t id = kTakeover; id <= kLastOtherAction; ++id)
        SendControl(chairman ? kCommandClearState : kCommandSetState, id, kShownBits, 0, 0);
    // The scenario's rules hide their actions.
    struct Rule {
        int32_t flag;
        int32_t controls[2];
    };
    // A 0 stands for no second control. Control 38101 is listed twice, so either the dividend rule
    // or the bond rule is enough to hide it.
    constexpr Rule kRules[] = {{kFlagNoDividends, {kDividend, 38101}},  {kFlagNoBonds, {kIssueBond, 38101}},
                               {kFlagNoBuyBacks, {kBuyBack, 0}},       {kFlagNoMergers, {kMerger, 0}},
                               {kFlagNoResigning, {kResign, 0}},       {kFlagNoTakeovers, {kTakeover, 0}}};
    for (const Rule& rule : kRules)
        if (Flag(rule.flag))
            for (int32_t id : rule.controls)
                if (id)
                    SendControl(kCommandClearState, id, kShownBits, 0, 0);
    // Dissolving lies outside both id ranges above, so it needs its own test; in the editor its
    // state is left as the layout has it.
    if (!EconomySession::IsEditorMode())
        SendControl(kCommandClearState, kDissolve, kShownBits, 0, 0);
}

void CompanyDetailWindow::RefreshPanes()
{
    Company* company = GetShownCompany();
    if (!company)
        return;
    // Tab i and pane group i belong together: pane 2 selects tab 38004 and shows group 38008, and
    // the other three are cleared.
    for (int32_t i = 0; i < kPaneCount; ++i) {
        SendControl(i == gPane ? kCommandSetState : kCommandClearState, kFirstTab + i, kSelectedBit, 0, 0);
        ShowGroup(kFirstPaneGroup + i, i == gPane);
    }
    // Any refresh, not just a change of tab, puts the finance and territory panes back on sub-view
    // A.
    ShowGroup(kFinanceViewA, gPane == 1);
    ShowGroup(kFinanceViewB, false);
    ShowGroup(kTerritoryViewA, gPane == 3);
    ShowGroup(kTerritoryViewB, false);
    switch (gPane) {
    case 0: {
        const Player* chairman = company->GetChairman();
        char line[256];
        if (chairman)
            FormatText(line, int32_t(sizeof line), GetText(958), chairman->name);
        else
            FormatText(line, int32_t(sizeof line), GetText(959));
        SendControl(kTextSet, kChairmanLine, reinterpret_cast<intptr_t>(line), 0, 0);
        if (chairman) {
            SendControl(kCommandSetState, kChairmanPortrait, kShownBits, 0, 0);
            // The player's creationValue serves as the frame number of the portrait.
            SendControl(kImageSetFrame, kChairmanPortrait, chairman->creationValue, 0, 0);
        } else {
            SendControl(kCommandClearState, kChairmanPortrait, kShownBits, 0, 0);
        }
        break;
    }
    case 1: FillBondLists(*company); break;
    case 2:
        SendControl(kImageSetDrawCallback, kStockFigures, reinterpret_cast<intptr_t>(&DrawStockFigures), 0, 0);
        break;
    case 3: FillTerritoryLists(); break;
    default: break;
    }
    SetActionStates(*company);
}

void CompanyDetailWindow::StepCompany(int32_t direction)
{
    Company* shown = GetShownCompany();
    if (!shown || !gpdCompanyDB || !gptGameWindow)
        return;
    // Database positions may hold inactive companies, so stepping runs over a list of the active
    // ones, in database order.
    std::vector<int32_t> active;
    for (int32_t n = 0; n < gpdCompanyDB->Count(); ++n)
        if (const Company* company = gpdCompanyDB->GetCompany(gpdCompanyDB->IdAt(n, 0)); company && company->active)
            active.push_back(company->id);
    const auto found = std::find(active.begin(), active.end(), shown->id);
    if (active.empty() || found == active.end())
        return;
    const int32_t count = int32_t(active.size());
    const int32_t position = int32_t(found - active.begin());
    // Wraps at both ends, and adding count before the second remainder keeps the result from being
    // negative. With 3 companies, position 0 and direction -1 give (0 + 3 - 1) % 3 = 2, the last
    // one; position 2 and +1 give 0.
    const int32_t next = active[size_t(((position + count + direction) % count + count) % count)];
    // Must come before Refresh, which finds the company through the mode argument.
    gptGameWindow->SetModeArgument(next);
    Refresh();
    gptGameWindow->UpdateModeButtons();
    if (gOpen)
        gOpen->SendControl(kOverviewRedraw, kTerritoryMap, 0, 0, 0);
    ClearTerritoryOverlay();
}

void CompanyDetailWindow::SetHoveredTerritory(int32_t territoryId)
{
    Company* company = GetShownCompany();
    // Hover events for an unchanged territory stop here, which spares the overlay, the map and the
    // help text needless work.
    if (!company || territoryId == gHoveredTerritory)
        return;
    gHoveredTerritory = territoryId;
    if (gptGameMap)
        gptGameMap->SetOverlay(kTerritoryOverlay, 0, territoryId, 0, nullptr, 0, 0, 0, 0);
    if (gOpen) {
        // Passed on to the map control as well, so that hovering a list row marks the territory on
        // the overview map too.
        if (auto* map = dynamic_cast<MapOverviewControl*>(gOpen->FindControl(kTerritoryMap)))
            map->SetHoveredTerritory(territoryId);
        gOpen->SendControl(kOverviewRedraw, kTerritoryMap, 0, 0, 0);
    }
    // Stays empty when the id has no territory record, which clears the earlier help text.
    char help[512] = "";
    if (const Territory* territory = gpdTerritoryDB ? gpdTerritoryDB->GetTerritory(territoryId) : nullptr) {
        // Three cases: the company can build there, access is restricted and the text gives the
        // price for this company, or neither holds.
        if (company->CanBuildInTerritory(territoryId))
            FormatText(help, int32_t(sizeof help), GetText(946), territory->name, company->name);
        else if (company->IsTerritoryRestricted(territoryId))
            FormatText(help, int32_t(sizeof help), GetText(947), territory->name, company->name,
                       Amount(9, territory->GetPurchaseCost(company->id)).c_str());
        else
            FormatText(help, int32_t(sizeof help), GetText(948), territory->name, company->name);
    }
    if (gptWindowManager)
        gptWindowManager->SetHelpText(help, 3, 0);
}

void CompanyDetailWindow::ForgetMapTerritory()
{
    if (!gOpen)
        return;
    // Tells just the map control; gHoveredTerritory and the world map's overlay stay as they are.
    if (auto* map = dynamic_cast<MapOverviewControl*>(gOpen->FindControl(kTerritoryMap)))
        map->SetHoveredTerritory(0);
    gOpen->SendControl(kOverviewRedraw, kTerritoryMap, 0, 0, 0);
}

int32_t CompanyDetailWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = SourceControlId(event);
    const bool tutorial = IsTutorialActive();
    // Outside the tutorial everything is allowed; during it, just the one control the current
    // lesson names.
    const bool allowed = !tutorial || id == GetTutorialAllowedId();
    // A tab acts on its press; a tab button that runs its own press loop brings its click instead.
    const bool tabPressed = id >= kFirstTab && id < kFirstTab + kPaneCount &&
                            (event.code == kEventControlPressed || event.code == kEventControlClicked);
    if (event.code == kEventControlPressed || tabPressed) {
        if (id == 999)
            return kEventConsumed;
        if (tabPressed) {
            if (!allowed) {
                ShowTutorialText(3587);
                return kEventConsumed;
            }
            // The territory tab is the one pane that uses the overlay, so going to another tab
            // takes it off the world map.
            if (id != kFirstTab + 3)
                ClearTerritoryOverlay();
            gPane = id - kFirstTab;
            RefreshPanes();
            return kEventConsumed;
        }
        if (id == kTerritoryMap || id == kTerritoryListA || id == kTerritoryListB) {
            int32_t territory = 0;
            if (id == kTerritoryMap) {
                if (const auto* map = dynamic_cast<const MapOverviewControl*>(FindControl(id)))
                    territory = map->GetHoveredTerritory();
            } else {
                // For a list, value2 is used as the pressed row's data, which is the territory id.
                territory = event.value2;
            }
            CompanyActions::BuyTerritory(GetShownCompany(), territory);
            RefreshPanes();
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    if (event.code != kEventControlClicked)
        return kEventPassOn;
    // One range test covers both blocks, 38120 to 38199. Block A is the higher one and is tested
    // first: 38163 gives bond 3 of list A, and 38123 gives the same bond 3 through list B.
    if (id >= kFirstRepayB && id < kFirstRepayA + 40) {
        if (tutorial) {
            ShowTutorialText(3724);
            return kEventConsumed;
        }
        CompanyActions::RepayBond(GetShownCompany(), id >= kFirstRepayA ? id - kFirstRepayA : id - kFirstRepayB);
        return kEventConsumed;
    }
    // These are refused throughout the tutorial, even when the lesson names one of them; issuing
    // bonds or shares below is refused just while the lesson does not allow it.
    if (tutorial && (id == kClose || id == kBuyBack || id == kMerger || id == kResign)) {
        ShowTutorialText(3724);
        return kEventConsumed;
    }
    if (!allowed && (id == kIssueBond || id == kIssueShares)) {
        ShowTutorialText(3587);
        return kEventConsumed;
    }
    Company* company = GetShownCompany();
    switch (id) {
    case kClose:
        if (gptGameWindow)
            gptGameWindow->SetMode(0, -1);
        return kEventConsumed;
    case kShowFinanceViewA:
    case kShowFinanceViewB:
        // Comparing the id in both calls leaves exactly one of the two sub-views shown.
        ShowGroup(kFinanceViewA, id == kShowFinanceViewA);
        ShowGroup(kFinanceViewB, id == kShowFinanceViewB);
        return kEventConsumed;
    case kShowTerritoryViewB:
    case kShowTerritoryViewA:
        ShowGroup(kTerritoryViewB, id == kShowTerritoryViewB);
        ShowGroup(kTerritoryViewA, id == kShowTerritoryViewA);
        return kEventConsumed;
    case kDissolve:
        if (company)
            company->Dissolve();
        // If the company is no longer active after this, RefreshPanes finds none and leaves the
        // panes as they were.
        RefreshPanes();
        return kEventConsumed;
    case kBankruptcy: CompanyActions::DeclareBankruptcy(company); return kEventConsumed;
    case kIssueBond: CompanyActions::IssueBond(company); return kEventConsumed;
    case kIssueShares: CompanyActions::IssueShares(company); return kEventConsumed;
    case kBuyBack: CompanyActions::BuyBackShares(company); return kEventConsumed;
    case kDividend: CompanyActions::SetDividend(company); return kEventConsumed;
    case kMerger: MergerDialog::Open(); return kEventConsumed;
    case kResign: CompanyActions::ResignChairman(company); return kEventConsumed;
    case kTakeover:
        if (company)
            TakeoverVote::Start(company->id);
        return kEventConsumed;
    default: return kEventPassOn;
    }
}
