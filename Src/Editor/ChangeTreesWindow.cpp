#include "Editor/ChangeTreesWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/UI/ControlCommands.h"
#include "World/TreeTypes.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// By index 0-6: the brush radius (cells) of a size, the painting strength and the growth amount
// of a strength.
constexpr float kRadii[ChangeTreesWindow::kSizes] = {0.0f, 1.5f, 3.0f, 7.0f, 15.0f, 25.0f, 38.0f};
constexpr float kStrengths[ChangeTreesWindow::kSizes] = {0.1f, 0.3f, 0.6f, 1.0f, 1.7f, 3.0f, 5.0f};
constexpr float kGrowth[ChangeTreesWindow::kSizes] = {0.1f, 0.25f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f};

// The mouse cursor of each tool.
constexpr int32_t kToolCursors[ChangeTreesWindow::kTools] = {22, 7, 1, 1};

// A step needs the pointer to have moved this far (squared, cells) since the last one.
constexpr float kLeastStepSquared = 0.1f;
constexpr float kLeastRadius = 0.01f;
constexpr float kPaintScale = 1.3f;
// The first step of a stroke measures from here, so it always happens at full strength.
constexpr float kNoLastPoint = 9999.0f;

// The choices every new panel starts with; each change is kept for the run.
struct TreeChoices {
    int32_t tool = ChangeTreesWindow::kPlant;
    int32_t kind = 0;
    int32_t brushSize = 2;
    int32_t strength = 2;
    int32_t stage = 6;
};
TreeChoices gRemembered;

int32_t Clamp(int32_t index, int32_t count)
{
    return std::clamp(index, 0, count - 1);
}

} // namespace

ChangeTreesWindow::ChangeTreesWindow() : EditorToolPanel("ChangeTrees.win")
{
    mKind = gRemembered.kind;
    SetTool(gRemembered.tool);
    SetBrushSize(gRemembered.brushSize);
    mStrength = gRemembered.strength;
    mStage = gRemembered.stage;
    UpdateButtons();
    // A kind's help: its name (as it stands, never a format), a line end and its description.
    const trees::TreeKind* kinds = trees::Kinds();
    for (int32_t k = 0; k < trees::kKinds; ++k) {
        const std::string help = std::string(GetText(kinds[k].nameText)) + "\n" + GetText(kinds[k].descriptionText);
        // Every control of the id takes it: the button and the mark above it.
        SendControl(kCommandSetEveryHelpText, kFirstKindButton + k, reinterpret_cast<intptr_t>(help.c_str()), 0, 0);
    }
}

void ChangeTreesWindow::SetBrushSize(int32_t index)
{
    mBrushSize = Clamp(index, kSizes);
    SetMarkerRadius(kRadii[mBrushSize]);
}

void ChangeTreesWindow::SetTool(int32_t tool)
{
    mTool = tool;
    if (tool >= 0 && tool < kTools && gptMouseCursor)
        gptMouseCursor->SetKind(kToolCursors[tool], 0, 0);
}

void ChangeTreesWindow::UpdateButtons()
{
    MarkChoice(kFirstSizeButton, kSizes, kFirstSizeButton + mBrushSize);
    MarkChoice(kFirstStrengthButton, kSizes, kFirstStrengthButton + mStrength);
    MarkChoice(kFirstStageButton, trees::kStages, kFirstStageButton + mStage);
    MarkChoice(kFirstToolButton, kTools, kFirstToolButton + mTool);
    MarkChoice(kFirstKindButton, trees::kKinds, kFirstKindButton + mKind);
}

bool ChangeTreesWindow::Choose(int32_t id)
{
    if (id >= kFirstKindButton && id < kFirstKindButton + trees::kKinds) {
        mKind = gRemembered.kind = id - kFirstKindButton;
    } else if (id >= kFirstSizeButton && id < kFirstSizeButton + kSizes) {
        SetBrushSize(id - kFirstSizeButton);
        gRemembered.brushSize = mBrushSize;
    } else if (id >= kFirstStrengthButton && id < kFirstStrengthButton + kSizes) {
        mStrength = gRemembered.strength = id - kFirstStrengthButton;
    } else if (id >= kFirstStageButton && id < kFirstStageButton + trees::kStages) {
        mStage = gRemembered.stage = id - kFirstStageButton;
    } else if (id >= kFirstToolButton && id < kFirstToolButton + kTools) {
        SetTool(id - kFirstToolButton);
        gRemembered.tool = mTool;
    } else {
        return false;
    }
    UpdateButtons();
    return true;
}

void ChangeTreesWindow::Step()
{
    if (!IsDragging() || mTool < kPlant || mTool > kShrink || !gptGameMap)
        return;
    float x, z;
    if (!PickTerrainPoint(x, z))
        return;
    const float dx = x - mLastX, dz = z - mLastZ;
    const float d2 = dx * dx + dz * dz;
    if (d2 <= kLeastStepSquared)
        return;
    const float radius = kRadii[mBrushSize];
    const float f = std::min(1.0f, std::sqrt(d2) / std::max(radius, kLeastRadius));
    const float amount = f * kPaintScale * kStrengths[mStrength];
    switch (mTool) {
    case kGrow: gptGameMap->ShiftTreeStages(x, z, radius, kGrowth[mStrength]); break;
    case kShrink: gptGameMap->ShiftTreeStages(x, z, radius, -kGrowth[mStrength]); break;
    default: {
        const bool clear = mTool == kClear;
        gptGameMap->PaintTrees(x, z, radius, clear ? 1 : 0, mKind, mStage, clear ? amount * 2.0f : amount,
                               IsShiftHeld() ? 1 : 0);
        break;
    }
    }
    mLastX = x;
    mLastZ = z;
}

int32_t ChangeTreesWindow::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventPointerMoved:
        if (TakeMove(event))
            Step();
        return kEventConsumed;
    case kEventControlPressed: {
        const int32_t id = SourceControlId(event);
        if (id != kControlGameView)
            return Choose(id) ? kEventConsumed : kEventPassOn;
        float x, z;
        if (!StartStroke(event, x, z))
            return kEventConsumed;
        mLastX = mLastZ = kNoLastPoint;
        Step();
        return kEventPassOn;
    }
    case kEventControlClicked:
        return SourceControlId(event) == kControlGameView ? EndStroke() : kEventPassOn;
    default:
        return kEventPassOn;
    }
}
