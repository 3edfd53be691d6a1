// The button: its record, hot keys, press loop, toggle behaviour and drawing.
#include "Engine/UI/Button.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/WindowManager.h"

#include <cstring>

namespace {

// Turns key and mouse events into the pressed and down states of a button, and draws it from them.
// Keys and the mouse both end in Press and Click, which share mState and mWasDown: Press notes
// whether the button was down before, and Click uses that to decide whether a toggle button comes
// up again. A plain button pressed by mouse stays in RunPressLoop, which takes events itself until
// the release, while a toggle button gets its release through HandleEvent. Draw and GetCaptionBox
// read the down state to pick the frame and shift the caption.
constexpr float kTemplateDownShift = 0.002f;
constexpr float kDisabledBrightness = 0.65f;
constexpr float kHoverBrightness = 1.25f;
constexpr int32_t kFrameIntervalMs = 20;
constexpr int32_t kCentred = 0;
constexpr int32_t kCaptionDecoration = 2;
constexpr uint32_t kOutlineColour = 0xFFFFFFFFu;

} // namespace

// The bytes must hold the whole record: the common part first, then the button's fields at
// kControlCommonSize. The caption belongs to the button from here on and is freed in the
// destructor.
Button::Button(const uint8_t* bytes, char* caption) : Control(nullptr), mCaption(caption)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    // Whatever the record holds in this slot is dropped, as the caption is kept in mCaption.
    fields.captionSlot = 0;
    InitFromRecord(ControlRecordFromFile(common));
}

Button::Button(const ButtonTemplate& source) : Control(&source.base), fields(source.fields)
{
    fields.captionSlot = 0;
    AssignText(&mCaption, source.caption);
    // A zero shift in a template means the default, per axis. A button built from a layout record
    // keeps its zero.
    if (fields.downShiftX == 0.0f)
        fields.downShiftX = kTemplateDownShift;
    if (fields.downShiftY == 0.0f)
        fields.downShiftY = kTemplateDownShift;
    mGroupMask = 3;
    mState = 3;
}

Button::~Button()
{
    FreeAndNull(mCaption);
}

void Button::OnAttach()
{
    // One missing size replaces both: a width of 0.2 with a height of 0 takes width and height
    // from the up frame. Without a bag or that frame the record stays as it is.
    if ((record.width == 0.0f || record.height == 0.0f) && mImageBag) {
        if (const ImageFrame* frame = mImageBag->GetFrame(fields.upFrame)) {
            record.width = frame->GetWidth();
            record.height = frame->GetHeight();
        }
    }
    // A text number wins over the caption the constructor was given.
    if (fields.captionTextNumber != 0)
        AssignText(&mCaption, GetText(fields.captionTextNumber));
}

bool Button::IsHotKey(intptr_t key) const
{
    // Zero marks a free slot in hotKeys, so a key of 0 must not match one.
    if (key == 0)
        return false;
    for (int32_t i = 0; i < 4; ++i) {
        const int16_t hotKey = fields.hotKeys[i];
        if (hotKey != 0 && hotKey == key)
            return true;
    }
    return false;
}

int32_t Button::Press(UIEvent& event)
{
    // Has to be read before the down state is set below, or it would be 1 after every press. With
    // stayDown it remains 0, so Click never brings a toggle button up.
    mWasDown = fields.stayDown ? 0 : uint8_t((mState & kStateDown) != 0);
    SetState(kStatePressed);
    // The incoming event is rewritten into the button's own notice and passed on, so callers must
    // not expect the original code afterwards.
    event.code = kEventControlPressed;
    Claim(event);
    // A toggle button that is already down is pressed again without a sound.
    if (!(mState & kStateDown)) {
        SetState(kStateDown);
        if (!(record.style & kStyleSilentButton))
            PlaySound(fields.pressSound);
    }
    return kEventPassOn;
}

int32_t Button::Click(UIEvent& event)
{
    // A release without a press before it leaves the event untouched.
    if (!(mState & kStatePressed))
        return kEventPassOn;
    ClearState(kStatePressed);
    // A toggle button that was up has mWasDown 0 at the first click and stays down, without a
    // release sound. The next press sets mWasDown to 1, and this click lets it up.
    if (!fields.toggle || mWasDown) {
        if (!(record.style & kStyleSilentButton))
            PlaySound(fields.releaseSound);
        ClearState(kStateDown);
    }
    event.code = kEventControlClicked;
    Claim(event);
    event.value = record.id;
    return kEventPassOn;
}

// Expects Press to have run already. The input manager is suspended for the length of the loop, so
// every way out after that has to resume it.
int32_t Button::RunPressLoop(UIEvent& event)
{
    if (!gptInputManager)
        return kEventPassOn;
    gptInputManager->Suspend();
    int32_t lastFrame = GetTickMs();
    for (;;) {
        if (gptWorld)
            gptWorld->Idle();
        event = gptInputManager->TakeEvent();
        if (event.code == kEventIdle && !gpfnAppFrame) {
            // No main loop runs to bring the release: the press stays, and the release is
            // handled when it is dispatched.
            gptInputManager->Resume();
            // The idle event taken above has overwritten the press, so the pressed notice is
            // written again for the caller.
            event.code = kEventControlPressed;
            Claim(event);
            return kEventPassOn;
        }
        if (GetTickMs() - lastFrame > kFrameIntervalMs || event.code == kEventIdle) {
            gpfnAppFrame();
            // The clock is read again after the frame, so the frame's own duration does not count
            // towards the next interval.
            lastFrame = GetTickMs();
        }
        if (event.code == kEventPointerMoved) {
            const bool over = HitTest(event.pointerX, event.pointerY, 1);
            // Press and Click rewrite the event they get. Working on a copy lets the button go up
            // and down as the pointer leaves and returns, without a notice reaching the caller.
            UIEvent dropped = event;
            if (over && !(mState & kStatePressed))
                Press(dropped);
            else if (!over && (mState & kStatePressed))
                Click(dropped);
        } else if (event.code == kEventLeftUp) {
            gptInputManager->Resume();
            // The pointer had left the button, which cleared the pressed state, so letting go
            // outside gives no click.
            if (!(mState & kStatePressed))
                return kEventConsumed;
            return Click(event);
        }
    }
}

int32_t Button::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventKeyDown:
        if (AcceptsInput() && !(event.flags & kFlagCtrl) && IsHotKey(event.value))
            return Press(event);
        return kEventPassOn;
    case kEventKeyUp:
        if (AcceptsInput() && IsHotKey(event.value) && !(event.flags & kFlagCtrl))
            return Click(event);
        return kEventPassOn;
    case kEventLeftDown:
        if (!AcceptsInput() || !HitTest(event.pointerX, event.pointerY, 1))
            break;
        if (mState & kStatePressed)
            return kEventConsumed;
        // A callback replaces the whole press: no state, sound or notice. It gets the position
        // from the button's corner, so a pointer at 0.5 on a button at 0.3 is passed as 0.2.
        if (mPressCallback) {
            mPressCallback(record.id, event.pointerX - ScreenX(), event.pointerY - ScreenY());
            return kEventConsumed;
        }
        Press(event);
        if (fields.toggle)
            return kEventPassOn;
        return RunPressLoop(event);
    case kEventLeftUp:
        // There is no hit test here: once pressed, the button takes the release wherever the
        // pointer is.
        if (AcceptsInput() && (mState & kStatePressed))
            return Click(event);
        break;
    case kButtonSetCaption:
    case kButtonSetEveryCaption:
        if (!Addressed(event))
            break;
        AssignText(&mCaption, reinterpret_cast<const char*>(event.value));
        // The caption for every button is passed on so that others can still receive it.
        return event.code == kButtonSetCaption ? kEventConsumed : kEventPassOn;
    case kButtonSetUpFrame:
    case kButtonSetDownFrame:
        if (!Addressed(event))
            break;
        if (event.code == kButtonSetUpFrame)
            fields.upFrame = int16_t(event.value);
        else
            fields.downFrame = int16_t(event.value);
        return kEventConsumed;
    case kButtonAddHotKey:
        // The key goes into the first free slot. With all four in use it is dropped without
        // notice.
        if (Addressed(event)) {
            for (int32_t i = 0; i < 4; ++i) {
                if (fields.hotKeys[i] == 0) {
                    fields.hotKeys[i] = int16_t(event.value);
                    break;
                }
            }
        }
        break;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

void Button::GetCaptionBox(float& x, float& y, float& width, float& height) const
{
    x = ScreenX() + fields.captionX;
    y = ScreenY() + fields.captionY;
    // A zero size means what the control leaves with captionX as the margin on both sides: width
    // 0.2 and captionX 0.01 give 0.18.
    width = fields.captionWidth != 0.0f ? fields.captionWidth : record.width - 2.0f * fields.captionX;
    height = fields.captionHeight != 0.0f ? fields.captionHeight : record.height - 2.0f * fields.captionY;
    if (mState & kStateDown) {
        x += fields.downShiftX;
        y += fields.downShiftY;
    }
}

void Button::Draw()
{
    if (!IsVisible())
        return;
    const bool down = (mState & kStateDown) != 0;
    float brightness = (mState & kStateEnabled) ? 1.0f : kDisabledBrightness;
    // The factors multiply, so a button both disabled and hovered is drawn at 0.65 * 1.25 =
    // 0.8125.
    if (mState & kStateHovered)
        brightness *= kHoverBrightness;
    if (mImageBag) {
        if (const ImageFrame* frame = mImageBag->GetFrame(down ? fields.downFrame : fields.upFrame)) {
            FrameDrawRequest request;
            request.x = ScreenX();
            request.y = ScreenY();
            request.brightness = brightness;
            frame->Draw(request);
        }
    }
    float x, y, width, height;
    // Worked out even without a caption, because the debug outline below uses the box too.
    GetCaptionBox(x, y, width, height);
    if (mCaption && mCaption[0] && mFont)
        mFont->DrawText(mCaption, x, y, width, height, record.colour, kCentred, kCentred, kCaptionDecoration, 1.0f);
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlButton)) {
        DrawFrame(kOutlineColour, 0, ScreenX(), ScreenY(), record.width, record.height, 1.0f, 0);
        if (record.hitWidth != 0.0f) {
            // The hit box is measured from the same origin as record.x, so that origin is
            // recovered first: a screen x of 0.5 with record.x 0.2 gives 0.3, and hitX 0.25 then
            // lands at 0.55.
            const float wx = ScreenX() - record.x, wy = ScreenY() - record.y;
            DrawFrame(kOutlineColour, 0, wx + record.hitX, wy + record.hitY, record.hitWidth, record.hitHeight, 1.0f, 0);
        }
        DrawFrame(kOutlineColour, 0, x, y, width, height, 1.0f, 0);
    }
}
