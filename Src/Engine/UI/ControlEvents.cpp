// The control base's handling of input and of the common commands 101..182.
#include "Engine/UI/Control.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/UI/WindowManager.h"

namespace {

constexpr float kReferenceWidth = 1600.0f;
constexpr float kReferenceHeight = 1200.0f;

const char* TextOf(const UIEvent& event)
{
    return reinterpret_cast<const char*>(event.value);
}

} // namespace

int32_t Control::HandleCommonEvent(UIEvent& event)
{
    const float px = event.pointerX, py = event.pointerY;
    switch (event.code) {
    case kEventPointerMoved:
        if (!IsHoverable() || event.control == this)
            return 1; // a move it claimed comes round again after the restart
        if (!event.control && HitTest(px, py, 0)) {
            if (mState & kStateHovered)
                OnMouseEnter(px, py, 1, 1);
            else
                SetState(kStateHovered, px, py);
            Claim(event);
        } else if (mState & kStateHovered) {
            ClearState(kStateHovered);
        }
        return 1;
    case kEventLeftDown:
        if (!AcceptsInput() || record.type == kControlListBox || !HitTest(px, py, 1))
            return 1;
        PlaySound(record.pressSound);
        if (mPressCallback) {
            mPressCallback(record.id, px - ScreenX(), py - ScreenY());
            return 0;
        }
        SetState(kStatePressed);
        event.code = kEventControlPressed;
        Claim(event);
        return 1;
    case kEventLeftUp:
        if (!AcceptsInput() || record.type == kControlButton || record.type == kControlListBox ||
            !(mState & kStatePressed))
            return 1;
        PlaySound(record.releaseSound);
        ClearState(kStatePressed);
        event.code = kEventControlClicked;
        Claim(event);
        event.value = record.id;
        return 1;
    case kEventLeftDoubleClick:
    case kEventRightDoubleClick:
    case kEventMiddleDoubleClick:
        if (AcceptsInput() && HitTest(px, py, 1)) {
            event.code = event.code == kEventLeftDoubleClick    ? kEventLeftDoubleClicked
                         : event.code == kEventRightDoubleClick ? kEventRightDoubleClicked
                                                                : kEventMiddleDoubleClicked;
            Claim(event);
        }
        return 1;
    case kEventControlClicked:
        if (AcceptsInput() && event.value == 0 && HitTest(px, py, 1))
            event.value = record.id;
        return 1;
    default:
        break;
    }

    const bool byId = event.id == record.id;
    const bool byGroup = event.id == record.group;
    switch (event.code) {
    case 101:
        if (!byId)
            return 1;
        SetState(uint16_t(event.value));
        return 0;
    case 109:
        if (byGroup)
            SetGroupBits(uint16_t(event.value));
        return 1;
    case 110:
    case 119:
    case 163: {
        const bool parentId = event.code == 163 && mParent && mParent->GetId() == event.id;
        if (!byId && !parentId)
            return 1;
        AssignText(&mHelpText, TextOf(event));
        if (gptWindowManager && gptWindowManager->hoveredControl == this)
            gptWindowManager->SetHelpText(mHelpText, 1, 1);
        return event.code == 110 ? 0 : 1;
    }
    case 112:
        if (!byId)
            return 1;
        SetImageBag(TextOf(event));
        if (mImageBag)
            OnImageBagChanged();
        return 0;
    case 117: {
        if (!byId)
            return 1;
        const char* name = TextOf(event);
        const bool sameNull = !name && !mImageBagName;
        const bool sameName = name && mImageBagName && CompareTextIgnoringCase(name, mImageBagName) == 0;
        if (!sameNull && !sameName) {
            SetImageBag(name);
            OnImageBagChanged();
        }
        return 1;
    }
    case 120:
        if (byId)
            SetFont(int32_t(event.value), 0);
        return 1;
    case 123:
        if (byId)
            mHoverCallback = reinterpret_cast<HoverCallback>(event.value);
        return 1;
    case 124:
        if (!byId)
            return 1;
        record.userValue = int32_t(event.value);
        return 0;
    case 129:
        if (byId)
            mPressCallback = reinterpret_cast<PressCallback>(event.value);
        return 1;
    case 130:
        if (byId)
            mMoveCallback = reinterpret_cast<MoveCallback>(event.value);
        return 1;
    case 134:
        if (byGroup)
            ClearGroupBits(uint16_t(event.value));
        return 1;
    case 135:
        if (!byId)
            return 1;
        ClearState(uint16_t(event.value));
        return 0;
    case 145:
        if (byGroup)
            record.id = 0;
        return 1;
    case 146:
        if (byGroup)
            record.id = mLayoutId;
        return 1;
    case 151:
    case 152:
    case 153:
    case 154:
    case 155:
    case 158:
    case 167:
    case 178:
    case 179:
    case 180:
        if (!byId)
            return 1;
        switch (event.code) {
        case 151: record.x = event.geometryX; break;
        case 152: record.y = event.geometryX; break;
        case 153: record.x = event.geometryX; record.y = event.geometryY; break;
        case 154: record.width = event.geometryX; break;
        case 155: record.height = event.geometryX; break;
        case 158: record.width = event.geometryX; record.height = event.geometryY; break;
        case 167: record.colour = uint32_t(event.value); break;
        case 178: record.x = float(event.value) / kReferenceWidth; break;
        case 179: record.y = float(event.value) / kReferenceHeight; break;
        default:
            record.x = float(event.value) / kReferenceWidth;
            record.y = float(event.value2) / kReferenceHeight;
            break;
        }
        return 0;
    case 159:
        if (byId)
            mTag = int32_t(event.value);
        return 1;
    case 160:
        if (byId)
            record.style &= uint32_t(event.value);
        return 1;
    case 161:
        if (byId)
            record.style |= uint32_t(event.value);
        return 1;
    case 162:
        if (byId)
            record.style &= ~uint32_t(event.value);
        return 1;
    case 181:
        if (event.id == mLayoutId) {
            record.x += float(event.value) / kReferenceWidth;
            record.y += float(event.value2) / kReferenceHeight;
        }
        return 1;
    case 182:
        if (byGroup) {
            record.x += float(event.value) / kReferenceWidth;
            record.y += float(event.value2) / kReferenceHeight;
        }
        return 1;
    default:
        return 1;
    }
}
