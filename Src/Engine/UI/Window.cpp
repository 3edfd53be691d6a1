// The window: its control list, visibility and rectangle, the dispatch of events to its controls
// and its own handler, drawing and dragging.
#include "Engine/UI/Window.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/TutorialSlot.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>

namespace {

// The longest a drag goes on handling queued events before it runs a frame.
constexpr int32_t kFrameIntervalMs = 20;
// As lastId this stands for "firstId alone", so a range that really ends at 65520 cannot be asked
// for.
constexpr int32_t kSingleId = 65520;

} // namespace

Window::Window() = default;

Window::Window(const char* name)
{
    CopyTextBounded(layoutName, name, int32_t(sizeof layoutName) - 1);
}

Window::~Window()
{
    RemoveAllControls();
}

// The window takes ownership. The list runs from bottomControl to topControl in rising layer
// order, and among equal layers the newest is on top. With layers 1, 5, 5 in the list, a control
// of layer 3 goes between the 1 and the first 5, and another 5 goes on top.
void Window::AddControl(Control* control)
{
    if (!control)
        return;
    control->AttachTo(this);
    // Above every control of its layer or lower.
    Control* under = topControl;
    while (under && under->record.layer > control->record.layer)
        under = under->below;
    control->below = under;
    // With nothing under it the control becomes the new bottom, and the former bottom, if there is
    // one, is its upper neighbour.
    control->above = under ? under->above : bottomControl;
    if (under)
        under->above = control;
    else
        bottomControl = control;
    if (control->above)
        control->above->below = control;
    else
        topControl = control;
}

// Searches from the bottom up, so of several controls with the same id the lowest is found.
// Returns null when there is none.
Control* Window::FindControl(int32_t id) const
{
    for (Control* control = bottomControl; control; control = control->above) {
        if (control->GetId() == id)
            return control;
    }
    return nullptr;
}

// The control must be in this window's list, as the links are changed without a check. It is
// destroyed at the end, so the caller's pointer is dead afterwards.
void Window::RemoveControl(Control* control)
{
    if (!control)
        return;
    control->Detach();
    if (control->below)
        control->below->above = control->above;
    else
        bottomControl = control->above;
    if (control->above)
        control->above->below = control->below;
    else
        topControl = control->below;
    control->above = control->below = nullptr;
    DestroyObject(control);
}

void Window::RemoveControls(int32_t firstId, int32_t lastId, Control* parent)
{
    if (lastId == kSingleId)
        lastId = firstId;
    for (Control* control = topControl; control;) {
        Control* next = control->below;
        if (control->GetId() >= firstId && control->GetId() <= lastId && control->GetParent() == parent) {
            // The neighbour was read beforehand because the control is gone after this call.
            // Contains compares addresses only, so it can be asked about a neighbour that no
            // longer exists.
            RemoveControl(control);
            // A control that takes its own children with it (a slider's arrows, a list's scroll
            // bar) may have taken the next one too: then the walk starts again from the top.
            if (next && !Contains(next))
                next = topControl;
        }
        control = next;
    }
}

bool Window::Contains(const Control* control) const
{
    for (const Control* c = topControl; c; c = c->below) {
        if (c == control)
            return true;
    }
    return false;
}

void Window::RemoveAllControls()
{
    // Parents go first, so that they can take their own children with them; the loop then removes
    // whatever is left, whoever its parent was.
    RemoveControls(0, 65535, nullptr);
    // Children of removed parents go with them.
    while (topControl)
        RemoveControl(topControl);
}

void Window::SetVisible(int32_t flag)
{
    // Only visible is compared: showing a window that is already visible does not switch enabled
    // back on.
    if (visible == flag)
        return;
    visible = enabled = flag;
    if (!flag && gptWindowManager) {
        Control* hovered = gptWindowManager->hoveredControl;
        if (hovered && hovered->GetWindow() == this) {
            // The window already counts as hidden: end the hover as a leave would.
            visible = enabled = 1;
            hovered->ClearState(kStateHovered);
            visible = enabled = 0;
        }
    }
}

// A value of -1 keeps the current one. A pure move stops before the controls are told, since their
// records are relative to the window.
void Window::SetRect(float x, float y, float width, float height)
{
    if (x != -1.0f)
        header.x = x;
    if (y != -1.0f)
        header.y = y;
    const float newWidth = width != -1.0f ? width : header.width;
    const float newHeight = height != -1.0f ? height : header.height;
    if (newWidth == header.width && newHeight == header.height)
        return;
    header.width = newWidth;
    header.height = newHeight;
    // The controls get the size from the layout file and the new size, not the previous size, so
    // the design size must stay unchanged after loading.
    for (Control* control = bottomControl; control; control = control->above)
        control->OnParentRect(designWidth, designHeight, newWidth, newHeight);
}

void Window::MoveTo(float x, float y)
{
    SetRect(x, y, header.width, header.height);
}

// Draws from the bottom up so that higher controls cover lower ones. A layer break is marked
// before its control draws, so that control is the first after the break.
void Window::Draw()
{
    if (!visible)
        return;
    if (gptWorld)
        gptWorld->Idle();
    for (Control* control = bottomControl; control; control = control->above) {
        if (control->record.layerBreak && gptWorld)
            gptWorld->MarkDrawLayer();
        control->Draw();
    }
    if (header.opaque && gptWorld)
        gptWorld->SkipSceneThisFrame();
}

// An image is a handle unless its style opts out; any other type must opt in. A press over no
// control, or over another window's control, does not drag.
bool Window::IsDragHandle(const Control* control) const
{
    if (!control || control->GetWindow() != this)
        return false;
    if (control->record.style & kStyleDragHandle)
        return true;
    return control->GetType() == kControlImage && !(control->record.style & kStyleNotDragHandle);
}

int32_t Window::DispatchEvent(UIEvent& event)
{
    // A control may rewrite the event, for example into a press, so the drag test below uses the
    // code the event arrived with.
    const int32_t codeIn = event.code;
    for (Control* control = topControl; control;) {
        // Read before the handler runs, because the handler may remove its own control.
        Control* next = control->below;
        if (control->HandleEvent(event) == kEventConsumed)
            return kEventConsumed;
        control = next;
    }
    if (codeIn == kEventLeftDown && enabled) {
        const float dx = event.pointerX - header.x, dy = event.pointerY - header.y;
        // A press on the edge counts as outside. An outside press is passed on without reaching
        // the window's own handler, though the controls have already seen it.
        if (!(dx > 0 && dx < header.width && dy > 0 && dy < header.height))
            return kEventPassOn;
        // Windows stay where the tutorial's pictures and arrows expect them while it runs.
        if (header.movable && !TutorialRunning() && IsDragHandle(event.control)) {
            Drag(event);
            return kEventConsumed;
        }
    }
    return HandleEvent(event);
}

// Runs its own event loop until the button is released, so DispatchEvent does not return before
// the drag is over. The ways out of the loop all lead to Resume, which must match the Suspend
// here.
void Window::Drag(const UIEvent& press)
{
    const float pressX = press.pointerX, pressY = press.pointerY;
    const float startX = header.x, startY = header.y;
    int32_t lastFrame = GetTickMs();
    if (gptInputManager)
        gptInputManager->Suspend();
    for (;;) {
        if (gptWorld)
            gptWorld->Idle();
        if (!gptInputManager)
            break;
        const UIEvent event = gptInputManager->TakeEvent();
        if (event.code == kEventLeftUp)
            break;
        if (event.code == kEventPointerMoved) {
            const float x = std::clamp(event.pointerX, 0.0f, 1.0f);
            const float y = std::clamp(event.pointerY, 0.0f, 1.0f);
            // Measured from the starting point rather than the last event, so rounding does not
            // add up. With the window at 0.20 and the press at 0.50, a pointer at 0.65 puts the
            // window at 0.35.
            MoveTo(startX + x - pressX, startY + y - pressY);
        }
        // A frame also runs as soon as the queue is empty; without the time limit a steady stream
        // of moves would hold back drawing.
        if (GetTickMs() - lastFrame > kFrameIntervalMs || event.code == kEventIdle) {
            // Without the main loop nothing would ever bring the release.
            if (!gpfnAppFrame)
                break;
            gpfnAppFrame();
            lastFrame = GetTickMs();
        }
    }
    if (gptInputManager)
        gptInputManager->Resume();
}

int32_t Window::SendControl(int32_t code, int32_t id, intptr_t value, int32_t value2, intptr_t data)
{
    // The event is a local copy, so whatever a control writes into it is lost to the sender; only
    // the handler's result comes back.
    UIEvent event = UIEvent::Make(code, id, value, value2, data);
    return DispatchEvent(event);
}

int32_t Window::SendControlRect(int32_t code, int32_t id, float a, float b)
{
    UIEvent event = UIEvent::Make(code, id, 0, 0, 0);
    event.geometryX = a;
    event.geometryY = b;
    return DispatchEvent(event);
}
