// The control base: construction from a record or a template, the state and group bits, hover,
// hit tests, sounds and the attachment to a window.
#include "Engine/UI/Control.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Misc.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Shell/UiSounds.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/TutorialSlot.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>

namespace {

// Hit rectangles are widened by this on every side.
constexpr float kHitMargin = 0.0000625f;

// The bounds count as inside on all four sides, so with a margin of 0 a point on the common edge
// of two touching rectangles lies in both.
bool Inside(float px, float py, float x, float y, float width, float height, float margin)
{
    return px >= x - margin && px <= x + width + margin && py >= y - margin && py <= y + height + margin;
}

} // namespace

Control::Control(int32_t id)
{
    record.id = uint16_t(id);
    mLayoutId = uint16_t(id);
}

Control::Control(const ControlTemplate* source)
{
    if (!source)
        return;
    record = source->record;
    AssignText(&mHelpText, source->helpText);
    mParent = source->parent;
    SetImageBag(source->imageBagName);
    if (record.font == 0)
        record.font = 3;
    SetFont(record.font, 0);
    mLayoutX = record.x;
    mLayoutY = record.y;
    mLayoutWidth = record.width;
    mLayoutHeight = record.height;
    mLayoutId = record.id;
}

Control::~Control()
{
    // The window manager holds plain pointers to controls, so the ones that name this control are
    // emptied before its memory goes.
    if (gptWindowManager) {
        if (gptWindowManager->hoveredControl == this)
            gptWindowManager->hoveredControl = nullptr;
        if (gptWindowManager->pressedControl == this)
            gptWindowManager->pressedControl = nullptr;
        if (gptWindowManager->captureControl == this)
            gptWindowManager->captureControl = nullptr;
    }
    FreeAndNull(mHelpText);
    FreeAndNull(mImageBagName);
    if (gptPackSystem) {
        if (mFont)
            gptPackSystem->ReleaseResource(mFont);
        if (mImageBag)
            gptPackSystem->ReleaseResource(mImageBag);
    }
    mFont = nullptr;
    mImageBag = nullptr;
}

void Control::Claim(UIEvent& event)
{
    event.control = this;
    event.id = record.id;
    if (event.code == kEventControlPressed)
        NotifyTutorialControlUsed(record.id);
}

void Control::InitFromRecord(const ControlRecord& source)
{
    record = source;
    if (record.font == 0)
        record.font = 3;
    if (!mFont)
        SetFont(record.font, 0);
    mGroupMask = 3;
    mState = 3;
    mLayoutX = record.x;
    mLayoutY = record.y;
    mLayoutWidth = record.width;
    mLayoutHeight = record.height;
    mLayoutId = record.id;
}

void Control::TakeLayoutTexts(char* helpText, char* imageBagName)
{
    FreeAndNull(mHelpText);
    mHelpText = helpText;
    // SetImageBag keeps its own text of the name, so the string handed in is freed after the call
    // and not before.
    SetImageBag(imageBagName);
    FreeAndNull(imageBagName);
}

// The old bag is released before the new one is fetched. An empty name counts as null, and without
// a pack system the name is kept while mImageBag stays null.
void Control::SetImageBag(const char* name)
{
    if (mImageBag && gptPackSystem)
        gptPackSystem->ReleaseResource(mImageBag);
    mImageBag = nullptr;
    AssignText(&mImageBagName, name && name[0] ? name : nullptr);
    if (mImageBagName && gptPackSystem)
        mImageBag = gptPackSystem->GetImageBag(mImageBagName);
}

void Control::SetFont(int32_t fontNumber, int32_t keepLayoutFont)
{
    if (mFont && gptPackSystem)
        gptPackSystem->ReleaseResource(mFont);
    mFont = nullptr;
    record.font = uint8_t(fontNumber);
    if (gptPackSystem)
        mFont = gptPackSystem->GetFont(fontNumber);
    if (!keepLayoutFont)
        mLayoutFont = uint8_t(fontNumber);
}

// The window is stored first because OnAttach may ask for screen positions or visibility, which
// need it. A help text number replaces the text that came with the record, and a colour of 0
// becomes opaque white.
void Control::AttachTo(Window* window)
{
    mWindow = window;
    if (record.helpTextNumber != 0)
        AssignText(&mHelpText, GetText(record.helpTextNumber));
    if (record.colour == 0)
        record.colour = 0xFFFFFFFFu;
    OnAttach();
    AfterAttach();
}

void Control::Detach()
{
    // Leaving the hover comes first, while window and state are still intact, so that OnMouseLeave
    // can take this control and its help text out of the window manager.
    ClearState(kStateHovered);
    if (gptPackSystem) {
        if (mFont)
            gptPackSystem->ReleaseResource(mFont);
        if (mImageBag)
            gptPackSystem->ReleaseResource(mImageBag);
    }
    mFont = nullptr;
    mImageBag = nullptr;
}

float Control::ScreenX() const
{
    return (mWindow ? mWindow->header.x : 0.0f) + record.x;
}

float Control::ScreenY() const
{
    return (mWindow ? mWindow->header.y : 0.0f) + record.y;
}

// Nothing happens when all the bits are already set. Otherwise the hover and press steps look at
// the newly gained bits alone: state 0x13 with bits 0x14 becomes 0x17, gained is 0x4, and the
// press step is skipped.
void Control::SetState(uint16_t bits, float x, float y)
{
    if ((mState & bits) == bits)
        return;
    const uint16_t before = mState;
    mState = uint16_t(mState | bits);
    const uint16_t gained = uint16_t(mState & ~before);
    if ((gained & kStateHovered) && gptWindowManager) {
        Control* hovered = gptWindowManager->hoveredControl;
        // The old control goes first, so any leave callback and the emptied help text come before
        // the enter callback and the new help text.
        if (hovered && hovered != this)
            hovered->ClearState(kStateHovered);
        OnMouseEnter(x, y, 1, 1);
    }
    if ((gained & kStatePressed) && gptWindowManager) {
        Control* pressed = gptWindowManager->pressedControl;
        if (pressed && pressed != this)
            pressed->ClearState(kStatePressed);
        gptWindowManager->pressedControl = this;
    }
    OnStateChanged();
}

void Control::ClearState(uint16_t bits)
{
    if ((mState & bits) == 0)
        return;
    // IsEnabled is asked while the old bits still stand, so clearing 0x6 from state 0x7 still runs
    // OnMouseLeave. The hover bit falls before that call, and a leave callback that clears it
    // again returns at once.
    if ((mState & kStateHovered) && IsEnabled() && ((bits & kStateHovered) || !(mState & kStateVisible))) {
        mState = uint16_t(mState & ~kStateHovered);
        OnMouseLeave();
        bits = uint16_t(bits | kStateHovered);
    }
    if ((bits & kStatePressed) && gptWindowManager && gptWindowManager->pressedControl == this)
        gptWindowManager->pressedControl = nullptr;
    mState = uint16_t(mState & ~bits);
    OnStateChanged();
}

void Control::SetGroupBits(uint16_t bits)
{
    const uint16_t before = mGroupMask;
    mGroupMask = uint16_t(mGroupMask | bits);
    if (mGroupMask != before)
        OnStateChanged();
}

void Control::ClearGroupBits(uint16_t bits)
{
    const uint16_t before = mGroupMask;
    mGroupMask = uint16_t(mGroupMask & ~bits);
    if (mGroupMask != before)
        OnStateChanged();
}

// The control's own bit and its group bit are kept apart, so showing a group does not bring back a
// control that was hidden by itself. The test climbs through the parents; a control without a
// window is not visible.
bool Control::IsVisible() const
{
    return (mState & kStateVisible) && (mGroupMask & 1) && mWindow && mWindow->visible &&
           (!mParent || mParent->IsVisible()) && !IsFatalErrorActive();
}

bool Control::IsEnabled() const
{
    return (mState & kStateEnabled) && (mGroupMask & 2) && mWindow && mWindow->enabled &&
           (!mParent || mParent->IsEnabled()) && !IsFatalErrorActive();
}

bool Control::IsHoverable() const
{
    return !(record.style & kStyleNoHover) && IsEnabled();
}

bool Control::AcceptsInput() const
{
    return !(record.style & kStyleNoInput) && IsEnabled();
}

// Mode 0 asks for hovering, other modes for pressing. The control's own rectangle is tested before
// HitTestImage, so a separate hit rectangle can narrow the area of a button or image but not reach
// beyond it.
bool Control::HitTest(float x, float y, int32_t mode)
{
    if (mode == 0 ? !IsHoverable() : !AcceptsInput())
        return false;
    // A hidden control is neither hovered nor pressed.
    if (!IsVisible())
        return false;
    if (!Inside(x, y, ScreenX(), ScreenY(), record.width, record.height, kHitMargin))
        return false;
    if (record.type == kControlButton || record.type == kControlImage)
        return HitTestImage(x, y);
    return true;
}

bool Control::HitTestImage(float x, float y) const
{
    if (record.style & kStyleHitAnywhere)
        return true;
    if (record.style & kStyleNeverHit)
        return false;
    const float windowX = mWindow ? mWindow->header.x : 0.0f;
    const float windowY = mWindow ? mWindow->header.y : 0.0f;
    // A hitWidth of 0 means there is no separate hit rectangle. Its position is relative to the
    // window, not to the control.
    if (record.hitWidth != 0.0f)
        return Inside(x, y, windowX + record.hitX, windowY + record.hitY, record.hitWidth, record.hitHeight,
                      kHitMargin);
    return Inside(x, y, ScreenX(), ScreenY(), record.width, record.height, 0.0f);
}

float Control::GetPan() const
{
    if (!mWindow)
        return 0.5f;
    // The centre is pulled towards the middle: 0 gives 0.15, 0.5 gives 0.5 and 1 gives 0.85. The
    // clamp matters for controls that lie far off the screen.
    return std::clamp((ScreenX() + 0.5f * record.width) * 0.7f + 0.15f, 0.0f, 1.0f);
}

void Control::PlaySound(uint8_t number) const
{
    if (number != 0)
        PlayUiSound(number, GetPan());
}

void Control::OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover)
{
    PlaySound(record.hoverSound);
    const float relX = x - ScreenX(), relY = y - ScreenY();
    if (callMove && mMoveCallback)
        mMoveCallback(record.id, relX, relY);
    // Read before hoveredControl changes below, so the first entry reports 0 and repeated calls
    // during later moves report 1; those do not set the help text again.
    const bool already = gptWindowManager && gptWindowManager->hoveredControl == this;
    if (callHover && mHoverCallback)
        mHoverCallback(record.id, already ? 1 : 0, 1, relX, relY, -1, -1);
    if (!already && gptWindowManager) {
        gptWindowManager->hoveredControl = this;
        gptWindowManager->SetHelpText(mHelpText, 1, 1);
    }
}

void Control::OnMouseLeave()
{
    PlaySound(record.leaveSound);
    if (mHoverCallback)
        mHoverCallback(record.id, 1, 0, 0.0f, 0.0f, -1, -1);
    if (gptWindowManager && gptWindowManager->hoveredControl == this) {
        gptWindowManager->hoveredControl = nullptr;
        gptWindowManager->SetHelpText("", 1, 0);
    }
}

// The event goes straight to this control's HandleEvent, past the window. The id is still compared
// there, so a command needs the id that it is addressed by.
int32_t Control::SendToSelf(int32_t code, int32_t id, intptr_t value, int32_t value2, intptr_t data)
{
    UIEvent event = UIEvent::Make(code, id, value, value2, data);
    return HandleEvent(event);
}
