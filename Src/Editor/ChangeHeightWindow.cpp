/*
 * Runs the terrain height tools: a press on the game view starts a stroke, each accepted pointer
 * move applies another step, and the release ends it. Step turns the mode, brush size and Shift
 * key into one call on the map, centred on mCentreX and mCentreZ, which idle events keep under the
 * pointer between strokes. The chosen brush size outlives the panel, and a file-wide pointer lets
 * outside code ask for the open panel's brush.
 */
#include "Editor/ChangeHeightWindow.h"

#include "Economy/BuildingDB.h"
#include "Engine/Core/Language.h"
#include "Engine/UI/MessageDialog.h"
#include "Interface/GameWindow.h"
#include "World/WorldMap.h"

namespace {

// Brush size: the radius in cells and the step amount of the raising and lowering tools.
struct HeightBrush {
    int32_t radius;
    int32_t step;
};

// Indexed by mBrushSize. The step is used by modes 18 and 19 alone; the other modes take only the
// radius.
constexpr HeightBrush kBrushes[ChangeHeightWindow::kBrushSizes] = {{0, 1}, {2, 1}, {3, 1}, {6, 2},
                                                                   {11, 3}, {18, 4}, {40, 6}};

// The tools' strength at the press of a stroke and at each later step.
struct Strength {
    float first;
    float later;
};

constexpr Strength kSmooth = {0.1f, 0.02f};
constexpr Strength kLevel = {0.2f, 0.04f};
constexpr Strength kFlatten = {0.1f, 0.02f};
// Multiplies the brush's step, unlike the three strengths above, which are passed on as they are
// apart from the Shift multiplier.
constexpr Strength kStepFactor = {5.0f, 1.1f};

// A drag over the whole screen height moves the centre by 2,400 height units.
constexpr float kDragScale = -4000.0f * 0.6f;
constexpr float kShiftMultiplier = 3.0f;
constexpr int32_t kEveryCellGrid = 6;

// The scale dialog's entries: three ways of eight factors each.
constexpr float kScaleFactors[8] = {0.05f, 0.1f, 0.25f, 0.5f, -0.05f, -0.1f, -0.25f, -0.5f};

// The brush size every new panel starts with; a change is kept for the run.
int32_t giRememberedBrushSize = 2;
// The panel created last, or null; GetOpenBrush answers from it.
ChangeHeightWindow* gptChangeHeightWindow = nullptr;

float Of(const Strength& strength, bool first)
{
    return first ? strength.first : strength.later;
}

} // namespace

ChangeHeightWindow::ChangeHeightWindow(int32_t mode) : EditorToolPanel("ChangeHeight.win"), mMode(mode)
{
    // Has to come before UpdateButtons, which marks the button of mBrushSize.
    SetBrushSize(giRememberedBrushSize);
    gptChangeHeightWindow = this;
    UpdateButtons();
    if (gptGameMap)
        gptGameMap->SetGridDisplay(kEveryCellGrid);
}

ChangeHeightWindow::~ChangeHeightWindow()
{
    if (gptGameMap)
        gptGameMap->ClearGridDisplay();
    // Cleared only when it still points here, so a newer panel created before this one is
    // destroyed stays registered.
    if (gptChangeHeightWindow == this)
        gptChangeHeightWindow = nullptr;
}

void ChangeHeightWindow::SetBrushSize(int32_t index)
{
    // An index outside the table falls back to size 0, which keeps the lookups in kBrushes within
    // bounds.
    mBrushSize = index >= 0 && index < kBrushSizes ? index : 0;
    SetMarkerRadius(float(kBrushes[mBrushSize].radius));
}

void ChangeHeightWindow::GetBrush(float& x, float& z, float& radius) const
{
    x = mCentreX;
    z = mCentreZ;
    radius = float(kBrushes[mBrushSize].radius);
}

// Leaves the three outputs untouched when no panel is open.
bool ChangeHeightWindow::GetOpenBrush(float& x, float& z, float& radius)
{
    if (!gptChangeHeightWindow)
        return false;
    gptChangeHeightWindow->GetBrush(x, z, radius);
    return true;
}

void ChangeHeightWindow::UpdateButtons()
{
    MarkChoice(kFirstSizeButton, kBrushSizes, kFirstSizeButton + mBrushSize);
    // Modes and tool buttons run in the same order, so the distance from kFirstMode is also the
    // distance from the first button.
    MarkChoice(kFirstToolButton, kLastMode - kFirstMode + 1, kFirstToolButton + mMode - kFirstMode);
}

// Applies one step of the stroke, with the stronger values when first is set. Every path passes
// the event on, so the result does not tell whether the terrain changed.
int32_t ChangeHeightWindow::Step(const UIEvent& event, bool first)
{
    if (!IsDragging() || !gptGameMap)
        return kEventPassOn;
    WorldMap& map = *gptGameMap;
    const float multiplier = IsShiftHeld() ? kShiftMultiplier : 1.0f;
    float dragAmount = 0.0f;
    if (mMode == 14) {
        // Mode 14 keeps the centre where the stroke began and works from the change in pointerY
        // since the last step: -0.01 gives 24 height units, or 72 with Shift. The press itself
        // gives 0 and changes nothing.
        dragAmount = (event.pointerY - mLastPointerY) * kDragScale * multiplier;
        mLastPointerY = event.pointerY;
        if (dragAmount == 0.0f)
            return kEventPassOn;
    } else {
        float x, z;
        // When the pointer is over no terrain point, the step is applied at the last centre again.
        if (PickTerrainPoint(x, z)) {
            mCentreX = x;
            mCentreZ = z;
        }
    }
    // Adding a half before the cast rounds to the nearest cell: 12.6 becomes 13.
    const int32_t vx = int32_t(mCentreX + 0.5f), vz = int32_t(mCentreZ + 0.5f);
    const HeightBrush& brush = kBrushes[mBrushSize];
    switch (mMode) {
    case 14: map.RaiseTerrain(vx, vz, brush.radius, dragAmount, 0); break;
    case 15: map.SmoothTerrain(vx, vz, brush.radius, Of(kSmooth, first) * multiplier); break;
    case 16: map.LevelTerrain(vx, vz, brush.radius, 1.0f, Of(kLevel, first) * multiplier); break;
    case 17: map.LevelTerrain(vx, vz, brush.radius, 0.0f, Of(kFlatten, first) * multiplier); break;
    // At size index 3 the step is 2, so the press raises by 10 and each later step by 2.2, or 6.6
    // with Shift. Mode 19 lowers by the same amounts.
    case 18: map.RaiseTerrain(vx, vz, brush.radius, float(brush.step) * Of(kStepFactor, first) * multiplier, 0); break;
    case 19: map.RaiseTerrain(vx, vz, brush.radius, -(float(brush.step) * Of(kStepFactor, first)) * multiplier, 0); break;
    default: return kEventPassOn;
    }
    // Runs after the height change and over the same centre and radius, so that buildings are
    // seated on the new ground.
    ReseatBuildingsInSquare(vx, vz, brush.radius);
    return kEventPassOn;
}

void ChangeHeightWindow::AskScale()
{
    const char* items[kScaleEntries];
    for (int32_t e = 0; e < kScaleEntries; ++e)
        items[e] = GetText(3638 + e);
    int32_t chosen = 0;
    MessageDialogRequest request;
    request.text = GetText(3662);
    request.kind = kDialogYesNo;
    request.itemCount = kScaleEntries;
    request.items = items;
    request.resultIndex = &chosen;
    // The index is checked before use because it picks the factor; any answer but the first button
    // leaves the heights alone.
    if (ShowMessageDialog(request) != kDialogButtonFirst || chosen < 0 || chosen >= kScaleEntries || !gptGameMap)
        return;
    // The entries run through all eight factors for one way before the next: entry 13 is factor 5,
    // which is -0.1, in way 1.
    gptGameMap->ScaleHeights(kScaleFactors[chosen % 8], chosen / 8);
}

int32_t ChangeHeightWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventIdle:
        // During a stroke the centre belongs to Step; moving it here would shift the fixed centre
        // of mode 14.
        if (!IsDragging()) {
            float x, z;
            if (PickTerrainPoint(x, z)) {
                mCentreX = x;
                mCentreZ = z;
            }
        }
        return kEventPassOn;
    case kEventPointerMoved:
        return TakeMove(event) ? Step(event, false) : kEventPassOn;
    case kEventControlPressed: {
        const int32_t id = SourceControlId(event);
        if (id == kControlGameView) {
            float x, z;
            if (!StartStroke(event, x, z))
                return kEventConsumed;
            mCentreX = x;
            mCentreZ = z;
            // Set before the first step, since mode 14 measures from it and would otherwise jump
            // by the distance from an older position.
            mLastPointerY = event.pointerY;
            return Step(event, true);
        }
        if (id >= kFirstSizeButton && id < kFirstSizeButton + kBrushSizes) {
            SetBrushSize(id - kFirstSizeButton);
            // Stored from mBrushSize, after SetBrushSize has checked the index, so the next panel
            // starts with a valid size.
            giRememberedBrushSize = mBrushSize;
            UpdateButtons();
            return kEventConsumed;
        }
        if (id >= kFirstToolButton && id <= kFirstToolButton + kLastMode - kFirstMode) {
            // The game window replaces this panel by the new tool's: nothing of it is used after.
            if (gptGameWindow)
                gptGameWindow->SetMode(kFirstMode + id - kFirstToolButton, -1);
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    case kEventControlClicked: {
        const int32_t id = SourceControlId(event);
        if (id == kControlGameView)
            return EndStroke();
        if (id == kScaleButton) {
            AskScale();
            return kEventConsumed;
        }
        return kEventPassOn;
    }
    default:
        return kEventPassOn;
    }
}
