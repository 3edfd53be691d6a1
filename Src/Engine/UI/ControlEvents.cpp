// The control base's handling of input and of the common commands.
#include "Engine/UI/Control.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/WindowManager.h"

namespace {

// Positions and sizes are kept as fractions of the screen; the pixel commands are given in a 1600
// by 1200 picture, so x 400 becomes 0.25 and y 300 also 0.25.
constexpr float kReferenceWidth = 1600.0f;
constexpr float kReferenceHeight = 1200.0f;

const char* TextOf(const UIEvent& event)
{
    return reinterpret_cast<const char*>(event.value);
}

} // namespace

// Input codes are settled in the first switch and leave the function there; what remains is a
// command, tested against the id, the group id or the layout id. Rewriting the event in place is
// how a press or click becomes a result for whoever gets it next.
int32_t Control::HandleCommonEvent(UIEvent& event)
{
    const float px = event.pointerX, py = event.pointerY;
    switch (event.code) {
    case kEventPointerMoved:
        if (!IsHoverable() || event.control == this)
            return kEventPassOn; // a move it claimed comes round again after the restart
        // A null event.control means that nobody has claimed this move, so the first control hit
        // takes the hover and the others that were hovered let go below. A control hovered already
        // calls OnMouseEnter itself, since SetState would return at once.
        if (!event.control && HitTest(px, py, 0)) {
            if (mState & kStateHovered)
                OnMouseEnter(px, py, 1, 1);
            else
                SetState(kStateHovered, px, py);
            Claim(event);
        } else if (mState & kStateHovered) {
            ClearState(kStateHovered);
        }
        return kEventPassOn;
    case kEventLeftDown:
        if (!AcceptsInput() || record.type == kControlListBox || !HitTest(px, py, 1))
            return kEventPassOn;
        PlaySound(record.pressSound);
        // The callback stands in for the whole press: the pressed bit is not set here, so the
        // later release finds nothing to turn into a click. Its coordinates count from the
        // control's corner.
        if (mPressCallback) {
            mPressCallback(record.id, px - ScreenX(), py - ScreenY());
            return kEventConsumed;
        }
        SetState(kStatePressed);
        // Claim looks at the code to tell the tutorial of a press, so the code changes first.
        event.code = kEventControlPressed;
        Claim(event);
        return kEventPassOn;
    case kEventLeftUp:
        // There is no hit test: the pressed bit decides, so a release outside the control still
        // counts as its click.
        if (!AcceptsInput() || record.type == kControlButton || record.type == kControlListBox ||
            !(mState & kStatePressed))
            return kEventPassOn;
        PlaySound(record.releaseSound);
        ClearState(kStatePressed);
        event.code = kEventControlClicked;
        Claim(event);
        event.value = record.id;
        return kEventPassOn;
    case kEventLeftDoubleClick:
    case kEventRightDoubleClick:
    case kEventMiddleDoubleClick:
        if (AcceptsInput() && HitTest(px, py, 1)) {
            event.code = event.code == kEventLeftDoubleClick    ? kEventLeftDoubleClicked
                         : event.code == kEventRightDoubleClick ? kEventRightDoubleClicked
                                                                : kEventMiddleDoubleClicked;
            Claim(event);
        }
        return kEventPassOn;
    case kEventControlClicked:
        // A click without an id in value gets that of the control under the pointer. Once a
        // control has put its id there, the others leave it alone.
        if (AcceptsInput() && event.value == 0 && HitTest(px, py, 1))
            event.value = record.id;
        return kEventPassOn;
    default:
        break;
    }

    const bool byId = event.id == record.id;
    const bool byGroup = event.id == record.group;
    switch (event.code) {
    case kCommandSetState:
        if (!byId)
            return kEventPassOn;
        SetState(uint16_t(event.value));
        return kEventConsumed;
    case kCommandSetGroupBits:
        if (byGroup)
            SetGroupBits(uint16_t(event.value));
        return kEventPassOn;
    case kCommandSetHelpText:
    case kCommandSetEveryHelpText:
    case kCommandSetFamilyHelpText: {
        // The parent is looked at one level up, so grandchildren of the addressed control do not
        // take the text.
        const bool parentId = event.code == kCommandSetFamilyHelpText && mParent && mParent->GetId() == event.id;
        if (!byId && !parentId)
            return kEventPassOn;
        AssignText(&mHelpText, TextOf(event));
        if (gptWindowManager && gptWindowManager->hoveredControl == this)
            gptWindowManager->SetHelpText(mHelpText, 1, 1);
        return event.code == kCommandSetHelpText ? kEventConsumed : kEventPassOn;
    }
    case kCommandSetImageBag:
        if (!byId)
            return kEventPassOn;
        SetImageBag(TextOf(event));
        if (mImageBag)
            OnImageBagChanged();
        return kEventConsumed;
    // An unchanged name skips the release and the new loading of the bag. Two names are the same
    // without regard to case, and null matches a control that has no bag name.
    case kCommandChangeImageBag: {
        if (!byId)
            return kEventPassOn;
        const char* name = TextOf(event);
        const bool sameNull = !name && !mImageBagName;
        const bool sameName = name && mImageBagName && CompareTextIgnoringCase(name, mImageBagName) == 0;
        if (!sameNull && !sameName) {
            SetImageBag(name);
            OnImageBagChanged();
        }
        return kEventPassOn;
    }
    case kCommandSetFont:
        if (byId)
            SetFont(int32_t(event.value), 0);
        return kEventPassOn;
    case kCommandSetHoverCallback:
        // The callback travels as a number in value, and a 0 takes it away, since the places that
        // call it test for null.
        if (byId)
            mHoverCallback = reinterpret_cast<HoverCallback>(event.value);
        return kEventPassOn;
    case kCommandSetUserValue:
        if (!byId)
            return kEventPassOn;
        record.userValue = int32_t(event.value);
        return kEventConsumed;
    case kCommandSetPressCallback:
        if (byId)
            mPressCallback = reinterpret_cast<PressCallback>(event.value);
        return kEventPassOn;
    case kCommandSetMoveCallback:
        if (byId)
            mMoveCallback = reinterpret_cast<MoveCallback>(event.value);
        return kEventPassOn;
    case kCommandClearGroupBits:
        if (byGroup)
            ClearGroupBits(uint16_t(event.value));
        return kEventPassOn;
    case kCommandClearState:
        if (!byId)
            return kEventPassOn;
        ClearState(uint16_t(event.value));
        return kEventConsumed;
    case kCommandDropGroupIds:
        // The group id and mLayoutId are untouched, which is how kCommandRestoreGroupIds still
        // finds the control and gives it back its id.
        if (byGroup)
            record.id = 0;
        return kEventPassOn;
    case kCommandRestoreGroupIds:
        if (byGroup)
            record.id = mLayoutId;
        return kEventPassOn;
    case kCommandSetX:
    case kCommandSetY:
    case kCommandSetPosition:
    case kCommandSetWidth:
    case kCommandSetHeight:
    case kCommandSetSize:
    case kCommandSetColour:
    case kCommandSetPixelX:
    case kCommandSetPixelY:
    case kCommandSetPixelPosition:
        if (!byId)
            return kEventPassOn;
        switch (event.code) {
        case kCommandSetX: record.x = event.geometryX; break;
        // The commands with a single measure carry it in geometryX, even for y and height.
        case kCommandSetY: record.y = event.geometryX; break;
        case kCommandSetPosition: record.x = event.geometryX; record.y = event.geometryY; break;
        case kCommandSetWidth: record.width = event.geometryX; break;
        case kCommandSetHeight: record.height = event.geometryX; break;
        case kCommandSetSize: record.width = event.geometryX; record.height = event.geometryY; break;
        case kCommandSetColour: record.colour = uint32_t(event.value); break;
        case kCommandSetPixelX: record.x = float(event.value) / kReferenceWidth; break;
        case kCommandSetPixelY: record.y = float(event.value) / kReferenceHeight; break;
        // This is kCommandSetPixelPosition, the one code of the outer list not named above: 800
        // and 300 give 0.5 and 0.25.
        default:
            record.x = float(event.value) / kReferenceWidth;
            record.y = float(event.value2) / kReferenceHeight;
            break;
        }
        return kEventConsumed;
    case kCommandSetTag:
        if (byId)
            mTag = int32_t(event.value);
        return kEventPassOn;
    case kCommandMaskStyle:
        if (byId)
            record.style &= uint32_t(event.value);
        return kEventPassOn;
    case kCommandAddStyle:
        if (byId)
            record.style |= uint32_t(event.value);
        return kEventPassOn;
    case kCommandRemoveStyle:
        if (byId)
            record.style &= ~uint32_t(event.value);
        return kEventPassOn;
    case kCommandMoveByLayoutId:
        // Compared with mLayoutId, so the command also reaches a control whose id was dropped. The
        // step is added to the present position, and sending it twice moves the control twice.
        if (event.id == mLayoutId) {
            record.x += float(event.value) / kReferenceWidth;
            record.y += float(event.value2) / kReferenceHeight;
        }
        return kEventPassOn;
    case kCommandMoveGroup:
        if (byGroup) {
            record.x += float(event.value) / kReferenceWidth;
            record.y += float(event.value2) / kReferenceHeight;
        }
        return kEventPassOn;
    default:
        return kEventPassOn;
    }
}
