/*
 * Draws the inside of the station detail panel, with DrawStationDetail as the entry that the
 * panel's drawn areas call back. Each call looks up the open panel and the shown station anew,
 * then draws either a table of yearly visits or the full view of add-ons, money and cargo grid.
 * Text and coins are painted on every pass, while icons and buttons are real controls, made only
 * while the panel's built flag is off. That flag is set at the very end of a full pass, so the
 * helpers must all run before it. Drawing uses screen positions; controls are placed relative to
 * the panel's header.
 */
#include "Interface/StationDetailDrawing.h"

#include "Economy/Building.h"
#include "Economy/BuildingClass.h"
#include "Economy/CargoType.h"
#include "Economy/CargoTypeDB.h"
#include "Economy/EconomySession.h"
#include "Economy/StationDB.h"
#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/NameTranslation.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ImageControl.h"
#include "Interface/CompanyRequests.h"
#include "Interface/DialogControls.h"
#include "Interface/StationDetailWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using W = StationDetailWindow;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Screen fractions of one pixel on a 1600 by 1200 layout: the 245 of the first history column
// becomes 245 / 1600 = 0.153125.
constexpr float kPixelX = 1.0f / 1600.0f, kPixelY = 1.0f / 1200.0f;
// Shared by the cell text and the icon's alpha, so both dim at the same level.
constexpr float kLowLevel = 0.05f;
constexpr float kGridHeight = 273.0f * kPixelY;
constexpr float kCellWidth = 0.095f;
constexpr float kIconSize = 0.03f;
constexpr float kColumnWidths[5] = {245, 145, 145, 145, 155};
constexpr float kColumnGap = 0.009375f;

// The format must take exactly one double. A result over 63 characters is cut by snprintf, not
// overrun.
std::string Fixed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Without the cargo database no cargo counts as special.
bool IsSpecial(int32_t cargo)
{
    return gpdCargoTypeDB && gpdCargoTypeDB->GetSpecialKind(cargo) != kNotSpecial;
}

const char* CargoName(int32_t cargo)
{
    const CargoType* type = gpdCargoTypeDB ? gpdCargoTypeDB->GetType(cargo) : nullptr;
    return type ? type->name : "";
}

// Cargo 0 has a bag of its own. The others use a bag named after the cargo if the pack system has
// that file, so a cargo without an icon still gets Default.imb instead of a missing bag.
std::string CargoBag(int32_t cargo)
{
    if (cargo == 0)
        return "AnyCargo.imb";
    char name[64];
    std::snprintf(name, sizeof name, "%s.imb", CargoName(cargo));
    return gptPackSystem && gptPackSystem->HasFile(name, 0, nullptr) ? std::string(name) : std::string("Default.imb");
}

// The station's available cargos in the collection's order, with their level and value.
struct GridCargo {
    int32_t id;
    float level, value;
};
// A cargo for which the station reports no level is left out, so a place in this list is not a
// cargo id; the id travels along in the entry. Without the database the list is empty.
std::vector<GridCargo> AvailableCargos(const Station& station)
{
    std::vector<GridCargo> cargos;
    for (int32_t n = 0; gpdCargoTypeDB && n < gpdCargoTypeDB->Count(); ++n) {
        const int32_t id = gpdCargoTypeDB->IdAt(n, 0);
        float level = 0.0f, value = 0.0f;
        if (station.GetCargoLevel(id, level, value))
            cargos.push_back({id, level, value});
    }
    return cargos;
}

// A plain function, as the button takes a bare callback pointer, so it finds the panel through
// GetOpen and does nothing if that is gone. The cargo is the button id less the first one: 46307
// is cargo 7. The mouse button flags come from the input manager, because HoverCargo needs them to
// tell a drag from a hover.
void HoverCargoButton(int32_t id, int32_t, int32_t entering, float x, float y, int32_t, int32_t)
{
    StationDetailWindow* panel = W::GetOpen();
    if (!panel)
        return;
    UIEvent event;
    event.pointerX = x;
    event.pointerY = y;
    event.flags = gptInputManager ? gptInputManager->GetFlags() : 0;
    panel->HoverCargo(id - W::kFirstCargoButton, entering, event);
}

// The position is relative to the panel, not to the screen. Buttons use layer 3 and images layer
// 2, since a cargo's button covers the same corner as its icon.
Control* AddButton(Window& panel, int32_t id, float x, float y, float width, float height, const std::string& help)
{
    ButtonTemplate button;
    button.base.record = PlacedRecord(id, kControlButton, x, y, width, height);
    button.base.record.layer = 3;
    button.base.helpText = help.c_str();
    Control* control = CreateObject<Button>(button);
    if (control)
        panel.AddControl(control);
    return control;
}

void AddImage(Window& panel, int32_t id, const std::string& bag, int32_t frame, float x, float y, float width,
              float height, const std::string& help)
{
    ImageTemplate image;
    image.base.record = PlacedRecord(id, kControlImage, x, y, width, height);
    image.base.record.layer = 2;
    image.base.imageBagName = bag.c_str();
    image.base.helpText = help.c_str();
    image.fields.frame = int16_t(frame);
    if (Control* control = CreateObject<ImageControl>(image))
        panel.AddControl(control);
}

// Picks the singular text within a tiny tolerance of 1, as the counts are floating point; 0 and
// 1.5 both take the other text.
std::string Units(double count)
{
    return GetText(std::fabs(count - 1.0) < 1e-6 ? 677 : 678);
}

// The all-time figures are history entry 0 plus the lifetime fields, which are thus taken not to
// contain entry 0 yet: 12 units there and 100 in the lifetime field give 112.
std::string MoneyHelp(const Station& station, bool received)
{
    const double units = received ? station.GetReceivedHistory(0) : station.GetShippedHistory(0);
    const double revenue = received ? station.GetReceivedRevenueHistory(0) : station.GetShippedRevenueHistory(0);
    const double allUnits = units + double(received ? station.lifetimeReceived : station.lifetimeShipped);
    const double allRevenue =
        revenue + double(received ? station.lifetimeReceivedRevenue : station.lifetimeShippedRevenue);
    const Building* building = station.GetBuilding();
    char text[1024];
    // Texts 676 and 679 get the same arguments in the same order, so their placeholders must
    // agree. The temporary strings live until the call has ended, which keeps the c_str pointers
    // valid.
    FormatText(text, int32_t(sizeof text), GetText(received ? 676 : 679), Amount(1, units).c_str(), Units(units).c_str(),
               Amount(9, revenue).c_str(), Amount(8, building ? building->buildYear : 0).c_str(),
               Amount(1, allUnits).c_str(), Units(allUnits).c_str(), Amount(9, allRevenue).c_str());
    return text;
}

// A money column: its label at the bottom, coins stacked by the value, the hover link once.
void DrawMoneyColumn(W& panel, const Station& station, bool received, float x, float y, float width)
{
    const float height = 0.0625f;
    Font* font = panel.GetFont(1);
    const double value = received ? station.GetReceivedRevenueHistory(0) : station.GetShippedRevenueHistory(0);
    if (font)
        font->DrawText(GetText(received ? 686 : 687), x, y, width * 0.5f, height, kWhite, kAlignLeft, kAlignBottom, 0,
                       1.0f);
    const ImageBag* coins = gptPackSystem ? gptPackSystem->GetImageBag("TrainIcons.imb") : nullptr;
    if (const ImageFrame* coin = coins ? coins->GetFrame(16) : nullptr) {
        // One coin stands for 10,000, with at most 100 coins. A negative revenue is clamped to 0
        // and draws none.
        const double count = std::clamp(value * 0.0001, 0.0, 100.0);
        // Rounding up adds a coin for the remainder: 25,000 gives a count of 2.5 and so three
        // coins.
        for (int32_t n = 0; n < int32_t(std::ceil(count)); ++n) {
            FrameDrawRequest request;
            // Ten coins make a pile and the next pile starts to its right: coin n = 12 is the
            // third from the bottom of the second pile.
            request.x = x + width * 0.5f + float(n / 10) * 0.022f;
            request.y = y + height - coin->GetHeight() - float(n % 10) * 0.0066667f;
            // The last coin is cut to the remainder: with a count of 2.5, coin n = 2 gets a factor
            // of 0.5.
            request.heightFactor = n + 1 > count ? float(count - n) : 1.0f;
            coin->Draw(request);
        }
    }
    // Balances the GetImageBag of this same pass. It has to follow the loop, since the coin frame
    // belongs to the bag.
    if (coins)
        gptPackSystem->ReleaseResource(coins);
    // The help text is composed here only, so its figures stay as they are until the controls are
    // removed and made again.
    if (!panel.AreControlsBuilt())
        AddButton(panel, received ? W::kReceivedLink : W::kShippedLink, x - panel.header.x, y - panel.header.y,
                  width * 0.5f, height, MoneyHelp(station, received));
}

void DrawNearby(W& panel, const Station& station, float x, float y)
{
    int32_t shown = 0;
    Font* font = panel.GetFont(1);
    for (int32_t kind = 0; kind < kStationAddOnKinds; ++kind) {
        const int32_t count = station.GetNearbyBuildingCount(kind);
        if (count <= 0)
            continue;
        // Advances by kinds shown, not by kind number, so absent kinds leave no gap. The third one
        // shown starts at 0.003125 + 2 * 0.046875 = 0.096875 from x.
        const float left = x + 0.003125f + float(shown++) * 0.046875f;
        if (!panel.AreControlsBuilt()) {
            const std::string help =
                FilledText(688, Amount(1, count).c_str(), GetText(2689 + kind), count >= 2 ? GetText(689) : "",
                           GetText(2689 + kind));
            // The kind is both the frame in the bag and the offset of the control id; HandleEvent
            // gets the kind back from that id when the icon is pressed.
            AddImage(panel, W::kFirstNearbyIcon + kind, "StationDetail.imb", kind, left - panel.header.x,
                     y - panel.header.y, 0.04375f, 0.031666f, help);
        }
        if (count > 1 && font)
            font->DrawText(Amount(1, count).c_str(), left, y + 0.031666f, 0.04375f, 0.02f, kWhite, kAlignCentre,
                           kAlignTop, 0, 1.0f);
    }
}

void DrawGrid(W& panel, const Station& station, float x, float y)
{
    Font* font = panel.GetFont(1);
    const std::vector<GridCargo> cargos = AvailableCargos(station);
    const int32_t rows = W::GridRows(int32_t(cargos.size()));
    // GridRows gives at least 2, so this never divides by zero. Twelve cargos make 4 rows of
    // 0.2275 / 4 = 0.056875 each.
    const float rowHeight = kGridHeight / float(rows);
    for (int32_t n = 0; n < int32_t(cargos.size()); ++n) {
        const GridCargo& cargo = cargos[size_t(n)];
        // Fills row by row: with five columns, n = 7 lands in column 2 of row 1, both counted from
        // 0.
        const float left = x + float(n % W::kGridColumns) * kCellWidth;
        const float top = y + float(n / W::kGridColumns) * rowHeight;
        if (!panel.AreControlsBuilt()) {
            AddImage(panel, W::kFirstCargoIcon + cargo.id, CargoBag(cargo.id), 0, left - panel.header.x,
                     top - panel.header.y, kIconSize, kIconSize, "");
            // Sent by control id, so the icon must have been added before. It happens once per
            // build: the icon keeps this alpha until the next rebuild, while the text colour below
            // follows the level on every pass.
            panel.SendControl(kImageSetAlpha, W::kFirstCargoIcon + cargo.id, cargo.level >= kLowLevel ? 255 : 112, 0,
                              0);
            if (Control* button = AddButton(panel, W::kFirstCargoButton + cargo.id, left - panel.header.x,
                                            top - panel.header.y, kCellWidth, rowHeight, "")) {
                (void)button;
                panel.SendControl(kCommandSetHoverCallback, W::kFirstCargoButton + cargo.id,
                                  reinterpret_cast<intptr_t>(&HoverCargoButton), 0, 0);
                // A new button starts without the latch, so a rebuild has to restore it for the
                // locked cargo. 0x20 is the bit that LatchCargo sets. With nothing locked the id
                // is 0, which latches cargo 0's button as PressCargo does.
                if (cargo.id == W::GetLockedCargo())
                    panel.SendControl(kCommandSetState, W::kFirstCargoButton + cargo.id, 0x20, 0, 0);
            }
        }
        if (!font)
            continue;
        const uint32_t colour = CargoCellColour(cargo.id == W::GetHoveredCargo(), cargo.level);
        font->DrawText(Fixed("%4.1f", cargo.level).c_str(), left + kIconSize, top, 0.04065f - kIconSize + 0.03f,
                       rowHeight, colour, kAlignLeft, kAlignTop, 0, 1.0f);
        // Whole thousands, rounded down: 2,750 shows as 2. A special cargo has no price to show.
        const std::string amount = IsSpecial(cargo.id) ? "---" : Fixed("%.0f", std::floor(cargo.value * 0.001f));
        font->DrawText(amount.c_str(), left + 0.04065f + 0.02f, top, kCellWidth - 0.06f, rowHeight, colour,
                       kAlignLeft, kAlignTop, 0, 1.0f);
    }
}

void DrawHistory(W& panel, const Station& station, const BuildingClass& type, float x, float y)
{
    Font* font = panel.GetFont(3);
    if (!font)
        return;
    font->DrawText(station.name, x, y, 0.5f, 0.03f, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    y += 0.035f;
    const int32_t year = EconomySession::CurrentYear();
    float left = x;
    // Column 0 holds the row labels, 1 to 3 the current year and the two before it, and 4 the
    // total.
    for (int32_t column = 0; column < 5; ++column) {
        const float width = kColumnWidths[column] * kPixelX;
        std::string heading, value;
        switch (column) {
        case 0:
            heading = GetText(3);
            value = GetText(type.category == kBuildingCategoryStationAddOn ? 685 : 684);
            break;
        case 4:
            heading = GetText(611);
            // As in the money help, entry 0 is added to the lifetime count.
            value = Amount(1, station.GetServiceVisitHistory(0) + station.lifetimeServiceStops);
            break;
        default:
            // Column 1 is the current year and reads history entry 0: in 1900 the columns 1 to 3
            // are headed 1900, 1899 and 1898.
            heading = Amount(8, year - column + 1);
            value = Amount(1, station.GetServiceVisitHistory(column - 1));
            break;
        }
        const int32_t align = column == 0 ? kAlignLeft : kAlignRight;
        font->DrawText(heading.c_str(), left, y, width, 0.03f, kWhite, align, kAlignTop, 0, 1.0f);
        font->DrawText(value.c_str(), left, y + 0.03f, width, 0.03f, kWhite, align, kAlignTop, 0, 1.0f);
        left += width + kColumnGap;
    }
}

} // namespace

// A level of exactly 0.05 is not low. Hovering keeps the difference, with a darker yellow for a
// low level.
uint32_t CargoCellColour(bool hovered, float level)
{
    const bool low = level < kLowLevel;
    if (hovered)
        return low ? 0xFF9F9F3Fu : 0xFFFFF799u;
    return low ? 0xFF9F9F9Fu : kWhite;
}

std::string CargoHelpText(int32_t cargo)
{
    const Station* station = W::GetShownStation();
    if (!station)
        return {};
    float level = 0.0f, value = 0.0f;
    station->GetCargoLevel(cargo, level, value);
    const char* name = CargoName(cargo);
    // A special cargo gets one text without figures; the others join three texts: the level, the
    // price in whole thousands and a closing one.
    if (IsSpecial(cargo))
        return FilledText(2813, TranslateName(name), station->name, name, station->name);
    return CompanyText(681, TranslateName(name), Fixed("%2.1f", level)) +
           CompanyText(682, Amount(1, std::floor(value * 0.001))) + CompanyText(3069, TranslateName(name));
}

void DrawStationDetail(int32_t, int32_t, float x, float y, float width, float, int32_t)
{
    W* panel = W::GetOpen();
    const Station* station = W::GetShownStation();
    if (!panel || !station)
        return;
    // A station without a building draws no year and has no type, so it falls through to the full
    // view.
    const Building* building = station->GetBuilding();
    const BuildingClass* type = building ? building->GetBuildingClass() : nullptr;
    if (Font* small = panel->GetFont(1); small && building) {
        const std::string year = CompanyText(888, Amount(8, building->buildYear));
        small->DrawText(year.c_str(), x, y, width, 0.03f, kWhite, kAlignRight, kAlignTop, 0, 1.0f);
    }
    if (type && (type->category == kBuildingCategoryCommercial || type->category == kBuildingCategoryStationAddOn)) {
        // Controls left from a train station shown before would otherwise stay over the table.
        // This does nothing when none are built, and the return skips MarkBuilt, so the flag stays
        // off.
        panel->RemoveStationDetailControls();
        DrawHistory(*panel, *station, *type, x, y);
        return;
    }
    if (Font* name = panel->GetFont(2))
        name->DrawText(station->name, x, y, width * 0.7f, 0.03f, kWhite, kAlignLeft, kAlignTop, 0, 1.0f);
    DrawNearby(*panel, *station, x, y + 0.035f);
    DrawMoneyColumn(*panel, *station, true, x, y + 0.0425f + 0.04f, width * 0.4f);
    // Lower by 0.0625, the height of one money column, so the two stack without overlap.
    DrawMoneyColumn(*panel, *station, false, x, y + 0.0425f + 0.04f + 0.0625f, width * 0.4f);
    DrawGrid(*panel, *station, x, y + 0.0425f + 0.04f + 0.13f);
    // Must stay last: set any earlier, the flag would make the later helpers skip their controls,
    // and they would be missing until the next rebuild.
    panel->MarkBuilt();
}
