/*
 * Scrolls the camera while the pointer rests on an edge area of the screen, and answers the
 * stop-following and camera-view buttons. Each idle event runs EdgeScroll, which takes the hovered
 * control from the window manager, turns its id into a direction and pans by the time passed since
 * that area last scrolled. The hover callback changes only the mouse cursor, never the camera.
 * Refresh decides whether the areas exist for the pointer at all, so it has to run again after the
 * full-screen state or the edge setting changes. A suppressed area stays dead until EdgeScroll
 * sees that the pointer has left it.
 */
#include "Interface/GameUppermostWindow.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/MainWindowProc.h"
#include "Engine/Shell/MouseCursor.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/ControlCommands.h"
#include "Engine/UI/MessageDialog.h"
#include "Engine/UI/WindowManager.h"
#include "Interface/GameWindow.h"
#include "Interface/Hotkeys.h"
#include "Interface/Tutorial.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"

#include <algorithm>

GameUppermostWindow* gptGameUppermostWindow = nullptr;

namespace {

constexpr int32_t kViewHelpText = 1809;
constexpr int32_t kViewKeyText = 3023;
constexpr int32_t kTutorialRefusalText = 3724;
constexpr const char* kHideInterfaceAction = "Hide Bottom Interface (Toggle)";
constexpr float kStopFollowingX = 0.01875f, kEditorStopFollowingX = 0.14375f;
constexpr int32_t kMinScrollStepMs = 6;
constexpr int32_t kMaxScrollStepMs = 1000;
constexpr float kScrollSpeed = 0.45f;
// Cursor kinds 13..20 point along the edges; kind id - 30987 belongs to area id.
constexpr int32_t kFirstEdgeCursor = 13, kLastEdgeCursor = 20;
constexpr int32_t kEdgeCursorOffset = 30987;

struct EdgeRow {
    int32_t dx, dz;
};

// Indexed by id - 31000, going round the screen in eighths of a turn, so the order must match the
// ids in the layout: 31002 gives (1, 0) and 31006 the opposite, (-1, 0).
const EdgeRow kEdges[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// The cursor kind before the first edge area was entered.
int32_t gRememberedCursor = 1;

// 31008 acts as 31004 and 31009 as 31006.
int32_t CanonicalEdge(int32_t id)
{
    return id == 31008 ? 31004 : id == 31009 ? 31006 : id;
}

bool IsEdgeArea(int32_t id)
{
    return id >= GameUppermostWindow::kFirstEdge && id < GameUppermostWindow::kFirstEdge + GameUppermostWindow::kEdgeCount;
}

bool IsEdgeCursor(int32_t kind)
{
    return kind >= kFirstEdgeCursor && kind <= kLastEdgeCursor;
}

bool DragButtonDown()
{
    return gptInputManager && (gptInputManager->GetFlags() & (kFlagRightButton | kFlagMiddleButton)) != 0;
}

bool IsFullscreen()
{
    return gptWorld && gptWorld->IsFullscreen();
}

int32_t EdgeSetting()
{
    return ReadGameOption(GameOption::kEdgeScrollSpeed);
}

} // namespace

bool GetEdgeScrollDirection(int32_t id, int32_t& dx, int32_t& dz)
{
    // Canonical ids map to 0..7, for example 31008 to 31004 and so to 4. The stop-following button
    // 31010 gives 10 and is rejected, and dx and dz are then left untouched.
    const int32_t edge = CanonicalEdge(id) - GameUppermostWindow::kFirstEdge;
    if (edge < 0 || edge >= 8)
        return false;
    dx = kEdges[edge].dx;
    dz = kEdges[edge].dz;
    return true;
}

float EdgeScrollFactor(int32_t setting)
{
    // Setting 0 would still give 0.1, so "off" can't be expressed here; EdgeScroll tests for it
    // before it asks for the factor.
    return 0.1f * float(setting + 1);
}

GameUppermostWindow::GameUppermostWindow() : Window("GameUppermost.win")
{
    LoadLayoutIfPresent(0.0f, 0.0f, "GameUppermost.win");
    // All ten areas share one static callback, which tells them apart by the id it receives.
    for (int32_t id = kFirstEdge; id < kFirstEdge + kEdgeCount; ++id)
        SendControl(kCommandSetHoverCallback, id, reinterpret_cast<intptr_t>(&GameUppermostWindow::OnEdgeHover), 0, 0);
    Refresh();
    ShowStopFollowing(false);
}

void GameUppermostWindow::Open()
{
    OpenOwnedWindow(gptGameUppermostWindow);
}

void GameUppermostWindow::Close()
{
    CloseOwnedWindow(gptGameUppermostWindow);
}

bool GameUppermostWindow::IsOpen()
{
    return gptGameUppermostWindow != nullptr;
}

void GameUppermostWindow::Refresh()
{
    // Outside full screen the pointer must be able to cross the window's border without scrolling,
    // so the areas are hidden and disabled together.
    const bool edges = IsFullscreen() && EdgeSetting() != 0;
    for (int32_t id = kFirstEdge; id < kFirstEdge + kEdgeCount; ++id)
        SendControl(edges ? kCommandSetState : kCommandClearState, id, kStateVisible | kStateEnabled, 0, 0);

    char help[512];
    // The text is built in a local buffer because the key part is appended to it; with no key
    // assigned to the action the plain help text stands alone.
    CopyTextBounded(help, GetText(kViewHelpText), int32_t(sizeof help) - 1);
    char key[128] = "";
    if (Hotkeys::GetKeyText(kHideInterfaceAction, key) && key[0]) {
        char keyPart[256];
        FormatText(keyPart, int32_t(sizeof keyPart), GetText(kViewKeyText), key);
        AppendTextBounded(help, keyPart, int32_t(sizeof help) - 1);
    }
    SendControl(kCommandSetHelpText, kViewButton, reinterpret_cast<intptr_t>(help), 0, 0);
}

void GameUppermostWindow::ShowStopFollowing(bool on)
{
    SendControl(on ? kCommandSetState : kCommandClearState, kStopFollowing, kStateVisible | kStateEnabled, 0, 0);
}

void GameUppermostWindow::SuppressEdgeHover()
{
    // 0 can stand for "none" because the edge ids start at 31000. The id is kept as it is, not
    // made canonical, so suppressing 31008 leaves 31004 active.
    mSuppressed = 0;
    Control* hovered = gptWindowManager ? gptWindowManager->hoveredControl : nullptr;
    if (hovered && hovered->GetWindow() == this && IsEdgeArea(hovered->GetId())) {
        mSuppressed = uint16_t(hovered->GetId());
        SendControl(kCommandAddStyle, mSuppressed, kStyleNoHover, 0, 0);
    }
}

void GameUppermostWindow::EdgeScroll(int32_t now)
{
    Control* hovered = gptWindowManager ? gptWindowManager->hoveredControl : nullptr;
    // This comes before the tests of the setting and of full screen, so an area gets its hover
    // back even if scrolling was switched off in the meantime.
    if (mSuppressed && (!hovered || hovered->GetId() != mSuppressed || hovered->GetWindow() != this)) {
        SendControl(kCommandRemoveStyle, mSuppressed, kStyleNoHover, 0, 0);
        mSuppressed = 0;
    }
    const int32_t setting = EdgeSetting();
    if (setting == 0 || !IsFullscreen() || !hovered || DragButtonDown())
        return;
    const int32_t id = hovered->GetId();
    int32_t dx = 0, dz = 0;
    if (hovered->GetWindow() != this || id == mSuppressed || !GetEdgeScrollDirection(id, dx, dz))
        return;
    int32_t& last = mLastScroll[id - kFirstEdge];
    // The unsigned subtraction stays right when the millisecond counter wraps between two ticks.
    const int32_t t = int32_t(uint32_t(now) - uint32_t(last));
    // Returning without storing the time lets short ticks add up: two ticks of 4 ms are skipped
    // once and then scroll as 8 ms.
    if (t < kMinScrollStepMs)
        return;
    // Stored before the foreground test, so time spent in another application isn't saved up for
    // one big jump.
    last = now;
    // At setting 4 a 20 ms step gives 0.02 x 0.45 x 0.5 = 0.0045. The cap matters when the pointer
    // returns to an area after a long while, since the time counts from that area's last scroll.
    // Corners pan by the full speed on both axes.
    const float speed = float(std::min(t, kMaxScrollStepMs)) * 0.001f * kScrollSpeed * EdgeScrollFactor(setting);
    if (gptGameCamera && IsMainWindowForeground() && IsCursorInClient())
        gptGameCamera->PanBy(speed * float(dx), speed * float(dz));
}

void GameUppermostWindow::OnEdgeHover(int32_t id, int32_t, int32_t entering, float, float, int32_t, int32_t)
{
    if (!gptMouseCursor)
        return;
    id = CanonicalEdge(id);
    const int32_t current = gptMouseCursor->GetKind();
    if (entering && !DragButtonDown()) {
        // Edge cursors are not remembered, so moving straight from one area to the next still
        // brings back the cursor from before the first.
        if (current != 0 && !IsEdgeCursor(current))
            gRememberedCursor = current;
        // 31000 gives cursor 13 and 31007 gives 20; 31008 has become 31004 by now and gives 17.
        gptMouseCursor->SetKind(id - kEdgeCursorOffset, 0, 0);
    } else if (IsEdgeCursor(current)) {
        gptMouseCursor->SetKind(gRememberedCursor, 0, 0);
    }
}

int32_t GameUppermostWindow::HandleEvent(UIEvent& event)
{
    // Set in place: a command sent from here would come back to this handler.
    if (Control* button = FindControl(kStopFollowing)) {
        const bool following = gptGameCamera && gptGameCamera->GetFollowObject();
        button->record.x = following && GetGameHost().IsMapEditorOpen() ? kEditorStopFollowingX : kStopFollowingX;
    }
    switch (event.code) {
    case kEventIdle:
        EdgeScroll(GetTickMs());
        return kEventPassOn;
    case kEventDisplayOpened:
        Refresh();
        return kEventPassOn;
    case kEventControlPressed:
        // The control's id comes in event.value when that is set, otherwise in event.id.
        if (int32_t(event.value ? event.value : event.id) != kStopFollowing)
            return kEventPassOn;
        if (gptGameSession)
            gptGameSession->FollowObject(0, nullptr);
        return kEventConsumed;
    case kEventControlClicked: {
        const int32_t id = int32_t(event.value ? event.value : event.id);
        if (id != kViewButton && id != kGameViewButton)
            return kEventPassOn;
        // Both view buttons are refused during the tutorial, and the click is consumed either way.
        if (IsTutorialActive()) {
            ShowMessageDialog(GetText(kTutorialRefusalText), kDialogOk);
        } else {
            SetCameraViewMode(id == kViewButton ? 1 : 0, 0);
            if (gptWindowManager)
                gptWindowManager->SetHelpText("", 1, 0);
        }
        return kEventConsumed;
    }
    default:
        return kEventPassOn;
    }
}
