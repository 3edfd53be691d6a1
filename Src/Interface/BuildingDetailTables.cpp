/*
 * Draws the body of the building panel and, for its production view, sets up the cargo icons and
 * handles presses on them. DrawBuildingDetail looks up the shown building and its kind on every
 * call, then picks an income table, a service table, a sentence or the laid-out production items.
 * AddProductionControls must run before that last view has anything to show: it fills gProduction
 * with texts and gIconCargo with the cargo behind each icon. PressCargoIcon and DragCargoLatch
 * turn a control id back into an index of gIconCargo and keep one latched icon, whose cargo is
 * given to the map as its overlay.
 */
#include "Interface/BuildingDetailTables.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/BuildingType.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/Company.h"
#include "Economy/CompanyDB.h"
#include "Economy/EconomySession.h"
#include "Engine/Core/GameDate.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/BuildingDetailWindow.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kNegative = 0xFFFF5F5Fu; // -41121
// Column widths are written in 1600ths of a drawing unit: 145 becomes 0.090625.
constexpr float kPixelX = 1.0f / 1600.0f;
constexpr float kRow = 0.025f;
constexpr float kBodyTop = 0.03625f;
constexpr int32_t kCargoOverlay = 3;
constexpr int32_t kLatchBit = 0x20;
constexpr float kDragDistance = 0.009375f;
constexpr float kIconWidth = 0.05f, kIconHeight = 0.06f;
// Column 0 is the label and 1 to 3 are years, so column 4 is the total.
constexpr int32_t kYearsColumns = 4;
constexpr float kColumnWidths[5] = {225, 145, 145, 145, 155};

// The production view as laid out: texts and amounts drawn, the icons are controls.
struct ProductionItem {
    std::string text;
    float x = 0.0f, y = 0.0f; // from the drawn area's top left
    bool heading = false;
};
std::vector<ProductionItem> gProduction;
// An icon's control id is kFirstCargoIcon plus its index here, so entries may be appended or
// cleared as a whole but not reordered.
std::vector<int32_t> gIconCargo; // by icon index
// A control id, not an index; 0 means that no icon is latched.
int32_t gLatchedIcon = 0;
float gPressX = -1.0f, gPressY = -1.0f;

BuildingDetailWindow* Panel()
{
    return BuildingDetailWindow::GetOpen();
}

Font* PanelFont(int32_t number)
{
    BuildingDetailWindow* panel = Panel();
    return panel ? panel->GetFont(number) : nullptr;
}

std::string Fixed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

int32_t CurrentYear()
{
    return EconomySession::CurrentYear();
}

bool IsFreeBuildGame()
{
    return EconomySession::IsSandbox() || EconomySession::IsFreeBuild();
}

float ColumnLeft(int32_t column)
{
    float left = 0.0f;
    for (int32_t k = 0; k < column; ++k)
        left += kColumnWidths[k] * kPixelX;
    return left;
}

void DrawCell(Font* font, const std::string& text, float x, float y, int32_t column, uint32_t colour, int32_t style)
{
    font->DrawText(text.c_str(), x + ColumnLeft(column), y, kColumnWidths[column] * kPixelX, kRow, colour,
                   column == 0 ? kAlignLeft : kAlignRight, kAlignTop, style, 1.0f);
}

// The heading row of a table: text 3, then the years back from this one and the total (text 611).
void DrawHeading(Font* font, float x, float y, int32_t columns)
{
    DrawCell(font, GetText(3), x, y, 0, kWhite, 0);
    // Column 1 is the current year: in 1950 the headings run 1950, 1949, 1948 and then the total.
    for (int32_t k = 1; k <= columns; ++k)
        DrawCell(font, k == kYearsColumns ? GetText(611) : Amount(8, CurrentYear() - k + 1), x, y, k, kWhite, 0);
}

float DrawIncomeTable(const Building& building, int32_t kind, float x, float y)
{
    Font* font = PanelFont(1);
    if (!font)
        return y;
    // The count leaves the label out. It must not exceed 4, the number of entries in row.values
    // and of widths after the label.
    const int32_t columns = BuildingDetailWindow::IncomeYearColumns(CurrentYear(), building.buildYear);
    DrawHeading(font, x, y, columns);
    y += kRow;
    for (const IncomeRow& row : BuildIncomeRows(building, kind, IncomeTableShowsMoney(kind))) {
        DrawCell(font, GetText(row.label), x, y, 0, kWhite, 0);
        const bool underline = row.label == 770;
        for (int32_t k = 1; k <= columns; ++k) {
            const double value = row.values[k - 1];
            const std::string text = row.money ? Amount(11, value) : Fixed("%5.1f", value);
            DrawCell(font, text, x, y, k, IncomeValueColour(value, row.money), underline ? kTextUnderlineWhite : 0);
        }
        // The extra space after 768 sets the quantities apart from the money rows, and the space
        // after 770 leaves room for the underline above the profit.
        y += kRow + (row.label == 768 ? 0.00625f : 0.0f) + (underline ? 0.0025f : 0.0f);
    }
    return y;
}

// Returns the y below what it drew. Kinds 0 to 2 index kDivisors and get a table, 3 and 4 get a
// sentence, and other values leave y unchanged.
float DrawServiceTable(const Building& building, int32_t serviceKind, float x, float y)
{
    Font* font = PanelFont(1);
    if (!font)
        return y;
    if (serviceKind == 4 || serviceKind == 3) {
        font->DrawText(GetText(serviceKind == 4 ? 882 : 3834), x, y, 0.5f, kRow * 3, kWhite, kAlignLeft, kAlignTop, 0,
                       1.0f);
        return y + kRow * 3;
    }
    if (serviceKind < 0 || serviceKind > 2)
        return y;
    constexpr double kDivisors[] = {600.0, 1800.0, 300.0};
    const int32_t columns = ServiceTableColumns(CurrentYear(), building.buildYear);
    // ServiceTableColumns counts the label column and DrawHeading does not, hence the minus one
    // here and the k < columns below.
    DrawHeading(font, x, y, columns - 1);
    y += kRow;
    constexpr int32_t kLabels[] = {771, 607, 770, 610};
    for (int32_t row = 0; row < 4; ++row) {
        DrawCell(font, GetText(kLabels[row]), x, y, 0, kWhite, 0);
        for (int32_t k = 1; k < columns; ++k) {
            const bool total = k == kYearsColumns;
            auto figure = [&](int32_t f) {
                return double(building.GetHistory(f, total ? 0 : k - 1)) + (total ? double(building.lifetime[f]) : 0.0);
            };
            const double revenue = figure(kFigureRevenue), upkeep = figure(kFigureUpkeep);
            double value = 0.0;
            switch (row) {
            // The count is worked back from revenue. With divisor 600, a revenue of 1199 gives
            // floor(1200 / 600) = 2 and 1198 gives 1; the added 1 keeps a revenue just short of a
            // multiple from losing a unit.
            case 0: value = std::floor((revenue + 1.0) / kDivisors[serviceKind]); break;
            case 1: value = revenue; break;
            case 2: value = -upkeep; break;
            default: value = revenue - upkeep; break;
            }
            const bool money = row != 0;
            DrawCell(font, money ? Amount(11, value) : Amount(1, value), x, y, k, IncomeValueColour(value, money),
                     row == 2 ? kTextUnderlineWhite : 0);
        }
        y += kRow;
    }
    font->DrawText(GetText(884 + serviceKind), x, y, 0.5f, kRow * 2, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    return y + kRow * 2;
}

void DrawProduction(float x, float y)
{
    Font* text = PanelFont(1);
    Font* heading = PanelFont(2);
    for (const ProductionItem& item : gProduction) {
        Font* font = item.heading ? heading : text;
        if (font)
            font->DrawText(item.text.c_str(), x + item.x, y + item.y, 0.5f, kRow, kWhite, kAlignLeft, kAlignTop, 0,
                           1.0f);
    }
}

const char* CargoName(int32_t cargo)
{
    const CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr;
    return type ? type->name : "";
}

// "Mail" gives Mail.imb if the pack system has that file; otherwise, or without a pack system, the
// default bag is used.
std::string CargoIconBag(const char* cargoName)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s.imb", cargoName);
    return gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr) ? std::string(name) : std::string("Default.imb");
}

// One cargo icon of the production view with its amount beside it.
void AddCargo(BuildingDetailWindow& panel, int32_t cargo, const char* cargoName, const std::string& amount, float x,
              float y)
{
    const int32_t index = int32_t(gIconCargo.size());
    // Past the last id reserved for the view, both the icon and its amount text are left out.
    if (BuildingDetailWindow::kFirstCargoIcon + index > BuildingDetailWindow::kLastProductionControl)
        return;
    gIconCargo.push_back(cargo);
    ButtonTemplate button;
    ControlRecord& r = button.base.record;
    r = PlacedRecord(BuildingDetailWindow::kFirstCargoIcon + index, kControlButton, x, y, kIconWidth, kIconHeight);
    r.layer = 2;
    // The template holds a bare pointer into this string, so the string has to live until the
    // button is created.
    const std::string bag = CargoIconBag(cargoName);
    button.base.imageBagName = bag.c_str();
    if (auto* control = CreateObject<Button>(button)) {
        panel.AddControl(control);
        const std::string help = CompanyText(2958, TranslateName(cargoName));
        panel.SendControl(kCommandSetHelpText, r.id, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
    }
    gProduction.push_back({CompanyText(876, amount, TranslateName(cargoName)), x + kIconWidth + 0.004f,
                           y + kIconHeight * 0.3f, false});
}

// The callers pass text 2956 for a latched icon and 2955 for a released one. An id outside the
// current icons is ignored, which covers a latch left from a longer layout.
void SetIconHelp(BuildingDetailWindow& panel, int32_t icon, int32_t text)
{
    const int32_t index = icon - BuildingDetailWindow::kFirstCargoIcon;
    if (index < 0 || index >= int32_t(gIconCargo.size()))
        return;
    const std::string help = CompanyText(text, TranslateName(CargoName(gIconCargo[size_t(index)])));
    panel.SendControl(kCommandSetHelpText, icon, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
    // Latching also offers the text to the help line at once, with priority 1 and the normal
    // showing time; a held text of higher priority keeps it out.
    if (text == 2956 && gptWindowManager)
        gptWindowManager->SetHelpText(help.c_str(), 1, 0);
}

// Moves the latch. The old icon loses its bit and gets the released help before gLatchedIcon is
// overwritten, since its id is lost after that. The overlay is then set for the new cargo over the
// whole map.
void LatchIcon(BuildingDetailWindow& panel, int32_t icon)
{
    if (gLatchedIcon) {
        panel.SendControl(kCommandClearState, gLatchedIcon, kLatchBit, 0, 0);
        SetIconHelp(panel, gLatchedIcon, 2955);
    }
    gLatchedIcon = icon;
    panel.SendControl(kCommandSetState, icon, kLatchBit, 0, 0);
    SetIconHelp(panel, icon, 2956);
    const int32_t index = icon - BuildingDetailWindow::kFirstCargoIcon;
    if (gptGameMap && index >= 0 && index < int32_t(gIconCargo.size()))
        gptGameMap->SetOverlay(kCargoOverlay, gIconCargo[size_t(index)], 0, 0, nullptr, 0, 0, gptGameMap->GetCellsX(),
                               gptGameMap->GetCellsY());
}

} // namespace

bool IncomeTableShowsMoney(int32_t kind)
{
    return kind != 1 && kind != 18 && kind != 21 && !IsFreeBuildGame();
}

// Money turns red from a loss of 500 on: -499 stays white, -500 does not. For quantities anything
// below 0 is red.
uint32_t IncomeValueColour(double value, bool money)
{
    return (money ? value <= -500.0 : value < 0.0) ? kNegative : kWhite;
}

// Counts the label too. A building of 1950 gets 2 columns in 1950, 3 in 1951 and 5 from 1953, when
// the total appears. The limit of 5 matches kColumnWidths, and a build year in the future still
// gives 2.
int32_t ServiceTableColumns(int32_t currentYear, int32_t buildYear)
{
    return std::clamp(currentYear - buildYear + 2, 2, 5);
}

std::vector<IncomeRow> BuildIncomeRows(const Building& building, int32_t kind, bool withMoney)
{
    // Entries 0 to 2 are this year and the two before; entry 3 is this year plus the lifetime
    // figure. A sign of -1 makes costs show as negative amounts.
    auto figures = [&](int32_t f, double sign) {
        IncomeRow row;
        for (int32_t k = 0; k < 3; ++k)
            row.values[k] = sign * double(building.GetHistory(f, k));
        row.values[3] = sign * (double(building.GetHistory(f, 0)) + double(building.lifetime[f]));
        return row;
    };
    std::vector<IncomeRow> rows;
    if (kind != 18 && kind != 21) {
        IncomeRow produced = figures(kFigureProduced, 1.0);
        produced.label = kind == 19 || kind == 20 ? 3582 : 767;
        rows.push_back(produced);
    }
    IncomeRow consumed = figures(kFigureConsumed, 1.0);
    consumed.label = 768;
    rows.push_back(consumed);
    if (!withMoney)
        return rows;
    constexpr struct {
        int32_t figure;
        int32_t label;
        double sign;
    } kMoney[] = {{kFigureRevenue, 607, 1.0}, {kFigureInputCost, 769, -1.0}, {kFigureUpkeep, 770, -1.0}};
    for (const auto& money : kMoney) {
        IncomeRow row = figures(money.figure, money.sign);
        row.label = money.label;
        row.money = true;
        rows.push_back(row);
    }
    IncomeRow profit;
    profit.label = 610;
    profit.money = true;
    for (int32_t k = 0; k < 3; ++k)
        profit.values[k] = double(building.GetProfit(k));
    // Lifetime profit is put together from its three parts. With 100 this year, and lifetime
    // revenue 1000, inputs 300 and upkeep 200, the total is 600.
    profit.values[3] = double(building.GetProfit(0)) + double(building.lifetime[kFigureRevenue]) -
                       double(building.lifetime[kFigureInputCost]) - double(building.lifetime[kFigureUpkeep]);
    rows.push_back(profit);
    return rows;
}

std::string KindSentence(const Building& building, int32_t kind)
{
    // Level texts lie in runs of ten, so the clamp keeps a level from running into the next kind's
    // texts: for kind 3 the last is 772 + 9 = 781, and 782 belongs to kind 4.
    const int32_t level = std::clamp(int32_t(building.cosmetic[0]), 0, 9);
    const int32_t second = std::clamp(int32_t(building.cosmetic[1]), 0, 9);
    struct Sentence {
        int32_t kind;
        int32_t text;
        int32_t firstLevelText;
    };
    constexpr Sentence kSentences[] = {{2, 2799, 2800}, {3, 862, 772}, {4, 863, 782}, {5, 864, 792},
                                       {6, 865, 802},   {7, 866, 812}, {8, 867, 822}, {9, 868, 832}};
    for (const Sentence& sentence : kSentences)
        if (sentence.kind == kind)
            return CompanyText(sentence.text, GetText(sentence.firstLevelText + level));
    // Level 0 has a text of its own; levels 1 to 9 map to 843 to 851, just before the second range
    // at 852.
    if (kind == 10)
        return CompanyText(869, GetText(level == 0 ? 2792 : 843 + (level - 1)), GetText(852 + second));
    if (kind == 22) {
        const GameDate date = EconomySession::CurrentDate();
        // The seed depends on the date alone, so redraws within the same week ask for the same
        // number.
        const int32_t seed = int32_t(date.year) * 17 + int32_t(date.month) * 3 + int32_t(date.week);
        return CompanyText(2957, Amount(8, GetSeededRandom(seed, 10, 14)));
    }
    return {};
}

void DrawBuildingDetail(int32_t, int32_t, float x, float y, float width, float height, int32_t)
{
    const Building* building = BuildingDetailWindow::GetShownBuilding();
    BuildingDetailWindow* panel = Panel();
    Font* title = PanelFont(3);
    Font* small = PanelFont(1);
    if (!building || !panel || !title || !small)
        return;
    const BuildingClass* type = building->GetBuildingClass();
    // Name and year share one box, aligned left and right; with a logo the box ends 0.0435 before
    // the edge so that the year stays clear of it.
    float textRight = width;
    const Company* owner = gpdCompanyDB && building->ownerCompany ? gpdCompanyDB->GetCompany(building->ownerCompany)
                                                                   : nullptr;
    if (owner && panel->GetLogoBag()) {
        if (const ImageFrame* logo = panel->GetLogoBag()->GetFrame(owner->logo)) {
            FrameDrawRequest request;
            request.x = x + width - 0.0415f;
            request.y = y + 0.0007f;
            request.widthFactor = request.heightFactor = 0.5f;
            logo->Draw(request);
            textRight = width - 0.0435f;
        }
    }
    std::string name = type ? TranslateName(type->displayKey) : "";
    if (building->IsUpgraded())
        name += GetText(887);
    title->DrawText(name.c_str(), x, y, textRight, 0.03f, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    const std::string built = CompanyText(888, Amount(8, building->buildYear));
    small->DrawText(built.c_str(), x, y, textRight, 0.03f, kWhite, kAlignRight, kAlignTop, 0, 1.0f);

    const float top = y + kBodyTop;
    if (BuildingDetailWindow::IsProductionViewOn()) {
        DrawProduction(x, top);
        return;
    }
    const int32_t kind = type ? BuildingDetailWindow::KindOfClassName(type->name) : 0;
    switch (kind) {
    case 0:
    case 1:
    case 19:
    case 20:
    case 21: DrawIncomeTable(*building, kind, x, top); break;
    case 11:
    case 12: small->DrawText(GetText(870), x, top, width, height - kBodyTop, kWhite, kAlignLeft, kAlignTop, 0, 1.0f); break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
        DrawServiceTable(*building, type ? int32_t(type->stationSize) : -1, x, top + 0.035f);
        break;
    default: {
        const std::string sentence = KindSentence(*building, kind);
        small->DrawText(sentence.c_str(), x, top, width, height - kBodyTop, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
        break;
    }
    }
}

// Lays out the view for one building. Icon ids start again from kFirstCargoIcon, so icons of an
// earlier layout have to be gone from the panel first. The latch is not reset here;
// ForgetLatchedCargo does that.
void AddProductionControls(BuildingDetailWindow& panel, Building& building)
{
    gProduction.clear();
    gIconCargo.clear();
    const BuildingClass* type = building.GetBuildingClass();
    const BuildingType* kindType = building.GetBuildingType();
    if (!type)
        return;
    const double families = kindType && kindType->sizeFactor > 0 ? double(kindType->sizeFactor) : 1.0;
    const float left = 0.014f;
    float y = kBodyTop + 0.005f;
    // This helper and the next both advance the shared y, so the order of the calls is the order
    // down the panel.
    auto line = [&](const std::string& text, bool heading) {
        gProduction.push_back({text, left, y, heading});
        y += kRow;
    };
    // Two rates make one amount: 2 and 5 with a factor of 3 show as 6/15. The cargo id is 0
    // without a cargo database, but the icon and texts are still laid out.
    auto special = [&](int32_t slot, const char* cargoName, int32_t text) {
        const double a = double(type->specialRates[slot][0]) * families;
        const double b = double(type->specialRates[slot][1]) * families;
        const std::string amount = Fixed("%.0f", a) + "/" + Fixed("%.0f", b);
        const int32_t cargo = gpdCargoTypeDB ? gpdCargoTypeDB->FindIdByName(cargoName) : 0;
        AddCargo(panel, cargo, cargoName, amount, left, y);
        gProduction.push_back({CompanyText(text, amount), left + 0.12f, y + kIconHeight * 0.3f, false});
        y += kIconHeight + 0.005f;
    };
    if (type->category == kBuildingCategoryHouse) {
        line(GetText(871), true);
        special(0, "Passengers", 3726);
        special(1, "Mail", 3727);
        return;
    }
    if (CompareTextIgnoringCase(type->name, "Barracks") == 0) {
        line(GetText(3583), true);
        special(2, "Troops", 3728);
    }
    const bool upgraded = building.IsUpgraded();
    // Two passes put plain output before conversions. The headed flag delays the heading until a
    // recipe qualifies, so an empty group shows none.
    for (bool conversions : {false, true}) {
        bool headed = false;
        for (int32_t r = 0; r < type->recipeCount && type->recipes; ++r) {
            const BuildingRecipe recipe = type->recipes[r];
            if (!building.IsRecipeActive(r) || recipe.IsProcessing() != conversions || !recipe.HasOutput())
                continue;
            if (!headed) {
                line(GetText(conversions ? 872 : 871), true);
                headed = true;
            }
            float x = left;
            // A conversion with two inputs has icons at x 0.014 and 0.124, a plus between them at
            // 0.109, the equals sign at 0.219 and the output at 0.234. The clamp keeps the count
            // inside the inputs array.
            for (int32_t i = 0; i < std::clamp(recipe.inputCount, 0, kRecipeInputCount); ++i) {
                const BuildingRecipeInput input = recipe.inputs[i];
                if (i > 0) {
                    gProduction.push_back({"+", x, y + kIconHeight * 0.3f, false});
                    x += 0.015f;
                }
                const double amount = double(input.amount) * families;
                AddCargo(panel, input.cargoId, input.cargoName, Fixed("%.1f", amount), x, y);
                x += kIconWidth + 0.045f;
            }
            if (conversions) {
                gProduction.push_back({"=", x, y + kIconHeight * 0.3f, false});
                x += 0.015f;
            }
            const double amount = double(recipe.q) * families;
            AddCargo(panel, recipe.outputId, recipe.outputName, Fixed("%.1f", amount), x, y);
            y += kIconHeight + 0.005f;
        }
    }
    if (type->IsRawProducer()) {
        const double base = (1.0 + (upgraded ? double(type->upgradeBonus) : 0.0)) * double(type->yearlyCapacity);
        line(CompanyText(873, Amount(8, std::floor(base))), false);
        constexpr const char* kFarms[] = {"Farm Sheep", "Farm Cattle", "Farm Dairy"};
        bool farm = false;
        // Texts 877 to 879 follow the order of kFarms, so the two must change together.
        for (int32_t k = 0; k < 3; ++k)
            if (CompareTextIgnoringCase(type->name, kFarms[k]) == 0) {
                line(GetText(874), false);
                line(CompanyText(877 + k, Amount(8, std::floor(base * 1.5))), false);
                farm = true;
            }
        const int32_t fertilizer = gpdCargoTypeDB ? gpdCargoTypeDB->FindIdByName("Fertilizer") : 0;
        const CargoType* fertilizerType = fertilizer && gpdCargoTypeDB ? gpdCargoTypeDB->GetType(fertilizer) : nullptr;
        if (!farm && fertilizerType && fertilizerType->IsAvailable()) {
            line(GetText(875), false);
            line(CompanyText(880, Amount(8, std::floor(base * 1.2))), false);
        }
    }
}

int32_t GetLatchedCargoIcon()
{
    return gLatchedIcon;
}

// Clears the remembered latch and press point alone; the icon's state and the map overlay stay as
// they are.
void ForgetLatchedCargo()
{
    gLatchedIcon = 0;
    gPressX = gPressY = -1.0f;
}

bool PressCargoIcon(BuildingDetailWindow& panel, int32_t id, const UIEvent& event)
{
    const int32_t index = id - BuildingDetailWindow::kFirstCargoIcon;
    if (index < 0 || index >= int32_t(gIconCargo.size()))
        return false;
    gPressX = event.pointerX;
    gPressY = event.pointerY;
    // A second press on the latched icon releases it and clears the overlay; a press on another
    // icon moves the latch.
    if (gLatchedIcon == id) {
        panel.SendControl(kCommandClearState, id, kLatchBit, 0, 0);
        SetIconHelp(panel, id, 2955);
        gLatchedIcon = 0;
        if (gptGameMap)
            gptGameMap->ClearOverlay();
        return true;
    }
    LatchIcon(panel, id);
    return true;
}

void DragCargoLatch(BuildingDetailWindow& panel, const UIEvent& event)
{
    if (!(event.flags & kFlagLeftButton) || gPressX < 0.0f || gIconCargo.empty())
        return;
    // The threshold, 15/1600, keeps a shaky click from counting as a drag. An offset of 0.006 by
    // 0.007 (about 0.0092) is ignored, while 0.006 by 0.008 (0.01) passes. The press point stays
    // put while the latch moves from icon to icon.
    if (std::hypot(event.pointerX - gPressX, event.pointerY - gPressY) < kDragDistance)
        return;
    for (int32_t index = 0; index < int32_t(gIconCargo.size()); ++index) {
        const int32_t id = BuildingDetailWindow::kFirstCargoIcon + index;
        const Control* control = panel.FindControl(id);
        // Skipping the latched icon stops each move over it from setting the overlay again.
        if (!control || id == gLatchedIcon || !(control->GetState() & kStateHovered))
            continue;
        LatchIcon(panel, id);
        return;
    }
}
