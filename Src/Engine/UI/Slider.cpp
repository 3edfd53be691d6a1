// The slider: its size from its frames, its arrow buttons, the thumb dragged or paged along the
// track, its commands and its drawing.
#include "Engine/UI/Slider.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Shell/KeyCodes.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/ListBox.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kDefaultMoveSound = 31;
// 16777216, which a float still holds exactly, as PositionFromPointer needs when it converts the
// count. A position plus a page step stays below twice this, well within int32_t.
constexpr int32_t kMaxCount = 1 << 24;
constexpr int32_t kDefaultArrowPress = 6;
constexpr int32_t kDefaultArrowRelease = 7;
constexpr uint32_t kOutlineColour = 0xFFFFFFFFu;

} // namespace

Slider::Slider(const uint8_t* bytes) : Control(nullptr)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    InitFromRecord(ControlRecordFromFile(common));
    // Runs after the fields are copied, since the record's values are taken over unchecked until
    // here.
    Bound();
}

Slider::Slider(const SliderTemplate& source) : Control(&source.base), fields(source.fields)
{
    Bound();
}

void Slider::Bound()
{
    // Counts and steps of a layout are bounded so that no position sum overflows.
    fields.count = std::clamp(fields.count, 0, kMaxCount);
    // A negative step becomes 0, which HandleMouse takes as a track that jumps to the pointer
    // instead of paging.
    fields.pageStep = std::clamp(fields.pageStep, 0, kMaxCount);
}

void Slider::SetCount(int32_t count)
{
    // Changes the count alone; mPosition is clamped to the new range by the next SetPosition.
    fields.count = std::clamp(count, 0, kMaxCount);
}

Slider::~Slider()
{
    // The arrows are controls of the window, not members of the slider, so they have to be taken
    // out of it here. Otherwise they would keep a parent pointer to a destroyed slider.
    RemoveArrow(mArrow1, mArrow1Id);
    RemoveArrow(mArrow2, mArrow2Id);
}

// Gives back the control id, takes the arrow out of the window if it is still there, and clears
// both references. A null arrow or an id of 0 is accepted, so it also suits a slider that never
// made its arrows.
void Slider::RemoveArrow(Button*& arrow, uint16_t& id)
{
    if (id != 0 && gptWindowManager)
        gptWindowManager->FreeControlId(id);
    // The arrow may have left the window already (removed with the window's other controls).
    if (arrow && mWindow) {
        for (Control* control = mWindow->GetTopControl(); control; control = control->below) {
            // The pointer is compared with the window's controls before anything is read through
            // it, because the arrow may no longer exist. The parent test rules out another control
            // that happens to have the same address.
            if (control == arrow && control->GetParent() == this) {
                mWindow->RemoveControl(control);
                // The walk has to stop here, as the removed control's below link can no longer be
                // followed.
                break;
            }
        }
    }
    arrow = nullptr;
    id = 0;
}

// Derives the geometry from the image frames: thumb size first, then the control's own size, then
// the distance the thumb can travel. A missing bag or frame counts as size 0.
void Slider::OnAttach()
{
    const ImageFrame* thumb = mImageBag ? mImageBag->GetFrame(fields.thumbFrame) : nullptr;
    mThumbWidth = thumb ? thumb->GetWidth() : 0.0f;
    mThumbHeight = thumb ? thumb->GetHeight() : 0.0f;
    const bool arrows = !(record.style & kStyleNoArrows);
    if (arrows && mImageBag) {
        const ImageFrame* track = mImageBag->GetFrame(fields.trackFrame);
        const ImageFrame* arrow1 = mImageBag->GetFrame(fields.arrow1Up);
        const ImageFrame* arrow2 = mImageBag->GetFrame(fields.arrow2Up);
        const float trackW = track ? track->GetWidth() : 0.0f, trackH = track ? track->GetHeight() : 0.0f;
        const float arrow1W = arrow1 ? arrow1->GetWidth() : 0.0f, arrow1H = arrow1 ? arrow1->GetHeight() : 0.0f;
        if (fields.horizontal) {
            record.height = std::max(trackH, arrow1H);
            // The second arrow closes the slider, so its far edge sets the length, while the
            // larger of track and first arrow sets the thickness.
            record.width = fields.arrow2X + (arrow2 ? arrow2->GetWidth() : 0.0f);
        } else {
            record.width = std::max(trackW, arrow1W);
            record.height = fields.arrow2Y + (arrow2 ? arrow2->GetHeight() : 0.0f);
        }
    }
    if (fields.horizontal)
        mTrackLength = fields.trackEndX - fields.trackStartX - mThumbWidth;
    else
        mTrackLength = fields.trackEndY - fields.trackStartY - mThumbHeight;
    if (fields.noTrackFrame && !arrows) {
        // With the frame offset at 0, HandleMouse accepts presses from the control's own edge
        // onwards.
        fields.trackFrameX = fields.trackFrameY = 0.0f;
        fields.arrow2X = 0.0f;
        fields.arrow2Y = record.height;
        mTrackLength = fields.trackEndY - fields.trackStartY - mThumbHeight;
    }
    // The test keeps a repeated attach from adding a second pair of arrows.
    if (arrows && !mArrow1)
        MakeArrows();
    if (fields.moveSound == 0)
        fields.moveSound = kDefaultMoveSound;
}

// Builds each arrow from a template as a child of this slider and adds it to the same window.
// Clicks on them come back to HandleEvent as kEventControlClicked, where they are told apart by
// pointer.
void Slider::MakeArrows()
{
    if (!mWindow)
        return;
    for (int32_t n = 1; n <= 2; ++n) {
        ButtonTemplate source;
        const int32_t id = gptWindowManager ? gptWindowManager->AllocControlId(0) : 0;
        source.base.record.id = uint16_t(id);
        source.base.record.type = kControlButton;
        source.base.record.group = record.group;
        // One layer above, kept within the layer byte so the arrows always lie above the slider.
        source.base.record.layer = int8_t(record.layer < 127 ? record.layer + 1 : 127);
        source.base.record.x = record.x + (n == 1 ? fields.arrow1X : fields.arrow2X);
        source.base.record.y = record.y + (n == 1 ? fields.arrow1Y : fields.arrow2Y);
        source.base.record.font = record.font;
        source.base.imageBagName = mImageBagName;
        source.base.parent = this;
        if (n == 2)
            source.base.helpText = mHelpText;
        source.fields.upFrame = int16_t(n == 1 ? fields.arrow1Up : fields.arrow2Up);
        source.fields.downFrame = int16_t(n == 1 ? fields.arrow1Down : fields.arrow2Down);
        source.fields.pressSound = uint8_t(fields.arrowPressSound ? fields.arrowPressSound : kDefaultArrowPress);
        source.fields.releaseSound =
            uint8_t(fields.arrowReleaseSound ? fields.arrowReleaseSound : kDefaultArrowRelease);
        if (fields.arrowKeys)
            source.fields.hotKeys[0] = fields.horizontal ? (n == 1 ? kKeyLeft : kKeyRight) : (n == 1 ? kKeyUp : kKeyDown);
        auto* arrow = CreateObject<Button>(source);
        if (!arrow) {
            // The id was reserved before the button existed, so it is given back if creation
            // fails; the loop then goes on with the other arrow.
            if (id != 0 && gptWindowManager)
                gptWindowManager->FreeControlId(id);
            continue;
        }
        if (n == 1) {
            mArrow1 = arrow;
            mArrow1Id = uint16_t(id);
        } else {
            mArrow2 = arrow;
            mArrow2Id = uint16_t(id);
        }
        mWindow->AddControl(arrow);
    }
}

// The one place where mPosition changes. It clamps the request, then tells the list box, then the
// callback, and plays the sound last. An unchanged position does none of this, except for the
// callback when notifyIfSame is set.
void Slider::SetPosition(int32_t position, int32_t playSound, int32_t notifyIfSame)
{
    if (position > fields.count - 1)
        position = fields.count - 1;
    // Has to follow the upper limit: with a count of 0 that limit gives -1, which is raised to 0
    // here. With a count of 10, a request for 12 gives 9.
    if (position < 0)
        position = 0;
    if (position != mPosition) {
        // Stored before anyone is told, so a listener that sets the same position again meets an
        // unchanged value and the calls do not go round in circles.
        mPosition = position;
        if (mParent && mParent->GetType() == kControlListBox) {
            auto* list = static_cast<ListBox*>(mParent);
            // A list box may have other sliders as children; only its own scroll bar moves it.
            if (list->GetScrollBar() == this)
                list->ScrollTo(position);
        }
        if (mChangeCallback)
            mChangeCallback(this, position);
        if (!fields.silent && playSound)
            PlaySound(uint8_t(fields.moveSound));
    } else if (notifyIfSame && mChangeCallback) {
        mChangeCallback(this, position);
    }
}

void Slider::GetThumbPosition(float& x, float& y) const
{
    const int32_t count = fields.count;
    // Spreads count positions over count - 1 gaps. With 5 positions on a length of 0.4, position 1
    // lies at 0.1, or at 0.3 on a reversed vertical track. Fewer than two positions put the thumb
    // in the middle, which also avoids dividing by zero.
    const float along = count < 2 ? mTrackLength / 2.0f
                                  : float(fields.horizontal || !fields.reversed ? mPosition : count - 1 - mPosition) *
                                        mTrackLength / float(count - 1);
    if (fields.horizontal) {
        x = ScreenX() + fields.trackStartX + along;
        y = ScreenY() + fields.trackFrameY + fields.thumbY;
    } else {
        x = ScreenX() + fields.trackFrameX + fields.thumbX;
        y = ScreenY() + fields.trackStartY + along;
    }
}

void Slider::PositionFromPointer(const UIEvent& event)
{
    if (mTrackLength <= 0.0f)
        return;
    const float count = float(fields.count);
    float position;
    if (fields.horizontal) {
        // Half the thumb is taken off so that the thumb's centre follows the pointer.
        const float along = event.pointerX - ScreenX() - fields.trackStartX - mThumbWidth / 2.0f;
        position = along * count / mTrackLength;
    } else {
        const float along = event.pointerY - ScreenY() - fields.trackStartY - mThumbHeight / 2.0f;
        // The track is cut into count equal slices, not count - 1 gaps. With 5 positions on 0.4,
        // an offset of 0.1 gives 1.25 and so position 1; reversed it gives 3.75 and so position 3.
        // The very end gives 5, which SetPosition lowers to 4.
        position = fields.reversed ? count - count * along / mTrackLength : along * count / mTrackLength;
    }
    // Far outside the track (or on a track of damaged geometry) the position is clamped before it
    // is truncated.
    if (!std::isfinite(position))
        return;
    position = std::clamp(position, -1.0f, count);
    SetPosition(int32_t(position), 1, 0);
}

int32_t Slider::HandleMouse(UIEvent& event)
{
    switch (event.code) {
    case kEventLeftDown: {
        const float along = fields.horizontal ? event.pointerX - ScreenX() : event.pointerY - ScreenY();
        const float start = fields.horizontal ? fields.trackFrameX : fields.trackFrameY;
        const float end = fields.horizontal ? fields.arrow2X : fields.arrow2Y;
        // A press before the track, or past the start of the second arrow, is passed on so that
        // the arrow buttons can have it.
        if (along < start || (!(record.style & kStyleNoArrows) && along > end))
            return kEventPassOn;
        if (fields.count < 2)
            return kEventConsumed;
        float thumbX, thumbY;
        GetThumbPosition(thumbX, thumbY);
        const bool onThumb = event.pointerX >= thumbX && event.pointerX <= thumbX + mThumbWidth &&
                             event.pointerY >= thumbY && event.pointerY <= thumbY + mThumbHeight;
        if (onThumb) {
            // The drag lasts until the button is released. The position is updated at once, so a
            // press off the thumb's centre can already move it.
            mDragging = 1;
            PositionFromPointer(event);
        } else if (fields.pageStep == 0 || (record.style & kStyleTrackAlwaysJumps)) {
            PositionFromPointer(event);
        } else {
            const float pointer = fields.horizontal ? event.pointerX : event.pointerY;
            const float thumb = fields.horizontal ? thumbX : thumbY;
            bool before = pointer < thumb;
            // On a reversed vertical track higher positions lie further up, so a press above the
            // thumb has to add the page step.
            if (!fields.horizontal && fields.reversed)
                before = !before;
            SetPosition(mPosition + (before ? -fields.pageStep : fields.pageStep), 1, 0);
        }
        return kEventConsumed;
    }
    case kEventPointerMoved:
        if (!mDragging)
            return kEventPassOn;
        PositionFromPointer(event);
        return kEventConsumed;
    case kEventLeftUp:
        if (!mDragging)
            return kEventPassOn;
        mDragging = 0;
        return kEventConsumed;
    default:
        return kEventPassOn;
    }
}

int32_t Slider::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventLeftDown:
        // The result is returned as it is, so a press inside the slider does not reach
        // HandleCommonEvent even when HandleMouse passes it on.
        if (AcceptsInput() && HitTest(event.pointerX, event.pointerY, 1))
            return HandleMouse(event);
        break;
    case kEventLeftUp:
        // No hit test here, because a drag may end outside the slider. A release without a drag
        // goes on to the common handling.
        if (AcceptsInput() && HandleMouse(event) == kEventConsumed)
            return kEventConsumed;
        break;
    case kEventPointerMoved:
        // Follows the pointer outside the rectangle too, as long as the drag lasts.
        if (mDragging)
            return HandleMouse(event);
        break;
    case kEventControlClicked:
        // The first test keeps an event without a control from matching an arrow that was never
        // made.
        if (event.control && (event.control == mArrow1 || event.control == mArrow2)) {
            if (fields.count > 0)
                SetPosition(mPosition + (event.control == mArrow1 ? -1 : 1), 1, 0);
            return kEventConsumed;
        }
        break;
    case kSliderSetPosition:
        if (Addressed(event))
            SetPosition(int32_t(event.value), 0, 0);
        break;
    case kSliderSetPositionInRange:
        // A value at or past the count is ignored here, where kSliderSetPosition would clamp it to
        // the last position.
        if (Addressed(event) && event.value < fields.count)
            SetPosition(int32_t(event.value), 0, 0);
        break;
    case kSliderSetPositionAndNotify:
        if (Addressed(event))
            SetPosition(int32_t(event.value), 0, 1);
        break;
    case kSliderSetCount:
        if (Addressed(event))
            SetCount(int32_t(event.value));
        break;
    case kSliderSetChangeCallback:
        if (Addressed(event))
            mChangeCallback = reinterpret_cast<SliderCallback>(event.value);
        break;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

// Draws the track first so that the thumb lies on top of it. The arrows are not drawn here, being
// controls of the window in their own right.
void Slider::Draw()
{
    if (!IsVisible())
        return;
    if (mImageBag) {
        if (!fields.noTrackFrame) {
            if (const ImageFrame* track = mImageBag->GetFrame(fields.trackFrame)) {
                FrameDrawRequest request;
                request.x = ScreenX() + fields.trackFrameX;
                request.y = ScreenY() + fields.trackFrameY;
                track->Draw(request);
            }
        }
        if (const ImageFrame* thumb = mImageBag->GetFrame(fields.thumbFrame)) {
            FrameDrawRequest request;
            GetThumbPosition(request.x, request.y);
            thumb->Draw(request);
        }
    }
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlSlider))
        DrawFrame(kOutlineColour, 0, ScreenX(), ScreenY(), record.width, record.height, 1.0f, 0);
}
