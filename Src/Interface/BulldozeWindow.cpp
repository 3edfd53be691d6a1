/*
 * Prices or clears the circle under the pointer, both through DemolishAtPointer, where mDragging
 * decides which of the two the map is asked for. A press in the 3D view sets mDragging and the
 * click event on release clears it; pointer moves in between keep clearing. The open panel's size
 * is mSize, while gChosenSize outlives the panel and seeds the next one, so a size button writes
 * both.
 */
#include "Interface/BulldozeWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/NumberFormat.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBaseRadius[BulldozeWindow::kSizeCount] = {0.0f, 1.5f, 3.0f, 7.0f, 15.0f, 25.0f, 38.0f};
constexpr float kPanelX = 0.405f, kPanelY = 0.7066667f;
constexpr float kRepeatDistance = 0.18f;
constexpr int32_t kPriceText = 216;
constexpr int32_t kDragSound = 57;

// Kept across openings of the panel.
int32_t gChosenSize = 2;
// The point of the last clearing in a drag; -1, -1 stands for none and lies farther than
// kRepeatDistance from any point with coordinates from 0 up.
float gLastPoint[2] = {-1.0f, -1.0f};

int32_t ClampSize(int32_t size)
{
    return std::clamp(size, 0, BulldozeWindow::kSizeCount - 1);
}

} // namespace

float BulldozeWindow::BrushRadius(int32_t size)
{
    // The clamp keeps the index inside the table; size 2 gives 3.0 + 0.5 = 3.5, and size 0 still
    // has a radius of 0.5.
    return kBaseRadius[ClampSize(size)] + 0.5f;
}

int32_t BulldozeWindow::GetChosenSize()
{
    return gChosenSize;
}

void BulldozeWindow::SetChosenSize(int32_t size)
{
    gChosenSize = ClampSize(size);
}

BulldozeWindow::BulldozeWindow() : Window("Bulldoze.win")
{
    mSize = gChosenSize;
    if (Scene* scene = GetWorldScene())
        scene->SetMarkerSize(BrushRadius(mSize));
    LoadLayoutIfPresent(kPanelX, kPanelY, "Bulldoze.win");
    RefreshSizeButtons();
    if (Scene* scene = GetWorldScene())
        scene->ShowMarker();
}

BulldozeWindow::~BulldozeWindow()
{
    if (Scene* scene = GetWorldScene())
        scene->HideMarker();
    if (gptGameSession)
        gptGameSession->RefreshWorldObjects();
}

// Leaves gChosenSize and the buttons as they are; HandleEvent updates both after the call.
void BulldozeWindow::SetSize(int32_t n)
{
    mSize = ClampSize(n);
    if (Scene* scene = GetWorldScene())
        scene->SetMarkerSize(BrushRadius(mSize));
}

void BulldozeWindow::RefreshSizeButtons()
{
    // Commands reach the first control of an id: the marked copy of each size button.
    for (int32_t n = 0; n < kSizeCount; ++n)
        SendControl(n == mSize ? kCommandSetState : kCommandClearState, kFirstSizeButton + n, kStateVisible, 0, 0);
}

bool BulldozeWindow::DemolishAtPointer()
{
    float x = 0.0f, y = 0.0f;
    PickTerrainPoint(x, y);
    if (mDragging) {
        // The distance runs from the last clearing, not the last event, so slow movement adds up:
        // a shift of 0.1, 0.1 is about 0.14 and is skipped, 0.2, 0 clears again.
        if (std::hypot(x - gLastPoint[0], y - gLastPoint[1]) <= kRepeatDistance)
            return false;
        gLastPoint[0] = x;
        gLastPoint[1] = y;
    } else {
        gLastPoint[0] = gLastPoint[1] = -1.0f;
    }
    if (!gptGameMap)
        return true;
    const int32_t company = gptGameSession ? gptGameSession->GetCurrentCompanyId() : 0;
    const bool estimate = !mDragging;
    float cost = 0.0f;
    char text[512] = "";
    const int32_t done = gptGameMap->DemolishArea(x, y, BrushRadius(mSize), company, estimate ? 1 : 0, cost, text,
                                                  int32_t(sizeof text));
    char help[512] = "";
    // If the map did nothing, its own text is shown. A clearing or a sandbox estimate leaves help
    // empty, which replaces a price shown before.
    if (!done) {
        CopyTextBounded(help, text, int32_t(sizeof help) - 1);
    } else if (estimate && !(gptGameSession && gptGameSession->IsSandbox())) {
        char price[64];
        FormatNumber(price, int32_t(sizeof price), 9, double(cost), 11, 0, 0);
        FormatText(help, int32_t(sizeof help), GetText(kPriceText), price);
    }
    if (gptWindowManager)
        gptWindowManager->SetHelpText(help, 1, 0);
    return true;
}

int32_t BulldozeWindow::HandleEvent(UIEvent& event)
{
    const int32_t id = int32_t(event.value ? event.value : event.id);
    switch (event.code) {
    case kEventControlPressed:
        if (id >= kFirstSizeButton && id < kFirstSizeButton + kSizeCount) {
            SetSize(id - kFirstSizeButton);
            gChosenSize = mSize;
            RefreshSizeButtons();
            return kEventConsumed;
        }
        if (id != GameWindow::kViewId)
            return kEventPassOn;
        {
            // A press off the terrain or with the right button is consumed here, before mDragging
            // is set, so it neither clears nor starts a drag.
            float x = 0.0f, y = 0.0f;
            if (!PickTerrainPoint(x, y) || (event.flags & kFlagRightButton))
                return kEventConsumed;
        }
        PlayUiSound(kDragSound, 0.5f);
        mDragging = 1;
        return DemolishAtPointer() ? kEventPassOn : kEventConsumed;
    case kEventControlClicked:
        if (id != GameWindow::kViewId || !mDragging)
            return kEventPassOn;
        mDragging = 0;
        return kEventConsumed;
    case kEventPointerMoved:
        return DemolishAtPointer() ? kEventPassOn : kEventConsumed;
    default:
        return kEventPassOn;
    }
}
