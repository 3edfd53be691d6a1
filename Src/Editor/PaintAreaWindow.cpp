/*
 * Drives three area brushes from one table row per kind. The constructor picks the row, restores
 * the remembered value and brush size, then marks the buttons and shows the overlay. A press on
 * the game view starts a stroke, and Step runs for it and for the accepted pointer moves that
 * follow, painting a circle into gptGameMap and redrawing the overlay. Presses on value and size
 * buttons change the choice and write it to gRemembered, so the next panel of that kind starts
 * with it. UpdateButtons also fills the labels and help texts from the city or territory database.
 */
#include "Editor/PaintAreaWindow.h"

#include "Economy/CityDB.h"
#include "Editor/EditorDetail.h"
#include "Editor/EditorTexts.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/ControlCommands.h"
#include "World/TerritoryDB.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// What one kind of area panel paints, and with which controls.
struct AreaTable {
    const char* layout;
    // Indexed by brush size; SetBrushSize clamps the index, which keeps the lookup inside the
    // seven entries.
    float radii[PaintAreaWindow::kBrushSizes];
    // Values and button ids run in parallel: value = firstValue + id - firstValueButton. In the
    // region row button 18025 gives 1 + 18025 - 18020 = 6.
    int32_t firstValue;
    int32_t valueCount;
    int32_t firstSizeButton;
    int32_t firstValueButton; // the button of firstValue
    int32_t firstLabel;       // the label of firstValue; 0 none
    int32_t firstDetailButton; // 0 none
    int32_t detailPage;
    // Compared with the mode the map shows, to choose between redrawing and setting the overlay
    // and to decide whether closing the panel clears it.
    int32_t overlay;
};

namespace {

// The rows stand in the order of AreaKind, because Index turns the enum value into the subscript.
// A new kind needs its row at the same position here and in gRemembered.
constexpr AreaTable kTables[] = {
    {"PaintRegion.win", {0, 3, 8, 15, 25, 38, 55}, 1, 24, 18001, 18020, 18120, 18220, 1, 16},
    {"PaintTerritory.win", {0, 2, 4, 7, 13, 24, 48}, 1, 24, 48001, 48020, 48120, 48220, 2, 30},
    {"PaintSound.win", {4, 7, 13, 23, 40, 76, 140}, 0, 5, 4501, 4510, 0, 0, 0, 17},
};

// The value and brush size each kind's next panel starts with; changes are kept for the run.
struct AreaChoice {
    int32_t value;
    int32_t brushSize;
};
AreaChoice gRemembered[] = {{1, 2}, {1, 2}, {3, 3}};

constexpr uint32_t kOwningColour = 0xFFFFFFFFu;
constexpr uint32_t kEmptyColour = 0xFFAFAFAFu;
constexpr int32_t kFirstChoiceText = 2667;
constexpr int32_t kChoices = 6;
constexpr int32_t kWholeMap = 99999;

int32_t Index(AreaKind kind)
{
    return int32_t(kind);
}

} // namespace

// The remembered value must be in mValue before UpdateButtons and ShowOverlay run, since both read
// it.
PaintAreaWindow::PaintAreaWindow(AreaKind kind)
    : EditorToolPanel(kTables[Index(kind)].layout), mTable(kTables[Index(kind)]), mKind(kind)
{
    const AreaChoice& remembered = gRemembered[Index(kind)];
    mValue = remembered.value;
    SetBrushSize(remembered.brushSize);
    UpdateButtons();
    ShowOverlay(true);
}

// Clears the overlay when the map still shows this kind's mode; one that something else has set
// since then stays.
PaintAreaWindow::~PaintAreaWindow()
{
    if (gptGameMap && gptGameMap->GetOverlayModeShown() == mTable.overlay)
        gptGameMap->ClearOverlay();
}

void PaintAreaWindow::SetBrushSize(int32_t index)
{
    mBrushSize = std::clamp(index, 0, kBrushSizes - 1);
    SetMarkerRadius(mTable.radii[mBrushSize]);
}

void PaintAreaWindow::ShowOverlay(bool newValue)
{
    if (!gptGameMap)
        return;
    const bool shown = gptGameMap->GetOverlayModeShown() == mTable.overlay;
    // Step passes newValue as false, so painting redraws the overlay already shown. A value button
    // passes true and sets it again even when shown.
    if (mKind == AreaKind::kSound) {
        // The sound overlay marks the kind of its cargo word, which only setting it changes.
        if (shown && !newValue)
            gptGameMap->DrawOverlay(nullptr);
        else
            gptGameMap->SetOverlay(mTable.overlay, mValue, 0, 0, nullptr, 0, 0, kWholeMap, kWholeMap);
        return;
    }
    // The region and territory overlays mark the value they are drawn with.
    if (shown)
        gptGameMap->DrawOverlay(&mValue);
    else
        gptGameMap->SetOverlay(mTable.overlay, 0, 0, 0, &mValue, 0, 0, kWholeMap, kWholeMap);
}

void PaintAreaWindow::UpdateButtons()
{
    MarkChoice(mTable.firstSizeButton, kBrushSizes, mTable.firstSizeButton + mBrushSize);
    // The id to mark is worked back from the value: territory 5 gives 48020 + 5 - 1 = 48024.
    MarkChoice(mTable.firstValueButton, mTable.valueCount, mTable.firstValueButton + mValue - mTable.firstValue);
    if (mKind == AreaKind::kRegion)
        NameRegionCities();
    else if (mKind == AreaKind::kTerritory)
        NameTerritories();
}

// Label and button sit at the same offset from their first ids, so value 3 of the region panel
// uses label 18122 and button 18022. The caption pointer refers to a local string and is good
// until this method returns.
void PaintAreaWindow::ShowEntry(int32_t value, const char* name, size_t nameCapacity, bool owns, const char* help)
{
    const int32_t offset = value - mTable.firstValue;
    const std::string shown = NameOf(name, nameCapacity);
    SendControl(kButtonSetCaption, mTable.firstLabel + offset, reinterpret_cast<intptr_t>(shown.c_str()), 0, 0);
    SendControl(kCommandSetColour, mTable.firstLabel + offset, int32_t(owns ? kOwningColour : kEmptyColour), 0, 0);
    // Help text for every control of the id: the button and the mark above it.
    SendControl(kCommandSetEveryHelpText, mTable.firstValueButton + offset, reinterpret_cast<intptr_t>(help), 0, 0);
}

void PaintAreaWindow::NameRegionCities()
{
    if (!gpdCityDB)
        return;
    // Comes before the loop, which reads zoneCount for both the help text and the label's colour.
    gpdCityDB->AssignZonesToCities();
    for (int32_t id = mTable.firstValue; id < mTable.firstValue + mTable.valueCount; ++id) {
        const City* city = gpdCityDB->GetCity(id);
        if (!city)
            continue;
        // The city's region style is its six-way choice, as the map stored it: one outside 0-5
        // names the nearest choice. Its base size is its share of the economy in percent.
        const int32_t stored = city->style;
        const int32_t choice = std::clamp(stored, 0, kChoices - 1);
        const float percentage = city->baseSize;
        // The share is cut towards zero, not rounded, so 12.9 shows as 12; NaN or infinity shows
        // as 0.
        const std::string share = StyledNumber(8, std::isfinite(percentage) ? std::trunc(double(percentage)) : 0.0);
        const std::string zones = StyledNumber(8, double(city->zoneCount));
        char help[512];
        // Text 230 receives the share, the choice's name and the zone count in this order. Choice
        // 3 takes its name from text 2667 + 3 = 2670.
        FormatText(help, int32_t(sizeof help), GetText(230), share.c_str(), GetText(kFirstChoiceText + choice),
                   zones.c_str());
        ShowEntry(id, city->name, sizeof city->name, city->zoneCount > 0, help);
    }
}

void PaintAreaWindow::NameTerritories()
{
    if (!gpdTerritoryDB)
        return;
    // The cell counts are refreshed before they are read, as Step calls this after painting
    // territory.
    gpdTerritoryDB->RecountCells();
    for (int32_t id = mTable.firstValue; id < mTable.firstValue + mTable.valueCount; ++id) {
        const Territory* territory = gpdTerritoryDB->GetTerritory(id);
        if (!territory)
            continue;
        const std::string own = StyledNumber(1, double(territory->cellCount));
        const std::string parts = StyledNumber(1, double(territory->subTerritoryCells));
        char help[512];
        FormatText(help, int32_t(sizeof help), GetText(229), own.c_str(), parts.c_str());
        // A territory with no cells of its own still counts as owning land when its
        // sub-territories have some.
        ShowEntry(id, territory->name, sizeof territory->name,
                  territory->cellCount > 0 || territory->subTerritoryCells > 0, help);
    }
}

// Does nothing without a running drag, without a map, or when the pointer finds no terrain point.
int32_t PaintAreaWindow::Step()
{
    if (!IsDragging())
        return kEventPassOn;
    float x, z;
    if (!gptGameMap || !PickTerrainPoint(x, z))
        return kEventPassOn;
    const float radius = mTable.radii[mBrushSize];
    switch (mKind) {
    case AreaKind::kRegion: gptGameMap->PaintRegionZones(x, z, radius, mValue); break;
    case AreaKind::kTerritory: gptGameMap->PaintTerritory(x, z, radius, mValue); break;
    case AreaKind::kSound: gptGameMap->PaintAmbientZones(x, z, radius, mValue); break;
    }
    ShowOverlay(false);
    // The territories' cell counts follow the painting.
    if (mKind == AreaKind::kTerritory)
        UpdateButtons();
    return kEventPassOn;
}

int32_t PaintAreaWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventPointerMoved:
        return TakeMove(event) ? Step() : kEventPassOn;
    case kEventControlPressed: {
        const int32_t id = SourceControlId(event);
        if (id == kControlGameView) {
            float x, z;
            // x and z only serve StartStroke's parameters; Step picks the terrain point again for
            // itself.
            return StartStroke(event, x, z) ? Step() : kEventConsumed;
        }
        if (id >= mTable.firstValueButton && id < mTable.firstValueButton + mTable.valueCount) {
            mValue = gRemembered[Index(mKind)].value = mTable.firstValue + id - mTable.firstValueButton;
            ShowOverlay(true);
            UpdateButtons();
            return kEventConsumed;
        }
        if (id >= mTable.firstSizeButton && id < mTable.firstSizeButton + kBrushSizes) {
            SetBrushSize(id - mTable.firstSizeButton);
            // Remembers the clamped member, not the raw offset of the button.
            gRemembered[Index(mKind)].brushSize = mBrushSize;
            UpdateButtons();
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    case kEventControlClicked: {
        const int32_t id = SourceControlId(event);
        if (id == kControlGameView)
            return EndStroke();
        // The sound row has 0 here. Without the first test its ids 0 to 4 would be taken for
        // detail buttons.
        if (mTable.firstDetailButton && id >= mTable.firstDetailButton &&
            id < mTable.firstDetailButton + mTable.valueCount) {
            OpenEditorDetail(mTable.detailPage, mTable.firstValue + id - mTable.firstDetailButton);
            UpdateButtons();
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    default:
        return kEventPassOn;
    }
}
