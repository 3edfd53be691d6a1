// The check box: its record, language adjustments, ticking and radio groups, and its drawing.
#include "Engine/UI/CheckBox.h"

#include "Engine/Core/Language.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/TextHelpers.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <cstring>

namespace {

// Keeps a checked flag, switches it by mouse or by event, and picks the frame, label position and
// label colour from it. Radio buttons of one group clear each other through their window: the one
// that becomes checked sends kCheckBoxUncheckGroup with its id and group, and the other members
// clear their flag on receiving it. OnAttach settles the label, the sound and the widths that
// depend on the language. Draw takes the label's place from GetLabelBox, which cuts it to the
// window.
constexpr uint8_t kRadioPressSound = 36;
constexpr uint8_t kCheckPressSound = 38;
constexpr float kGlowBrightness = 1.09f;
constexpr uint32_t kGlowStep = 20;
constexpr uint32_t kOutlineColour = 0xFFFFFFFFu;

// Keeps the top byte and raises the other three by 20 each: 0xFF80F5F0 becomes 0xFF94FFFF.
uint32_t Brighten(uint32_t colour)
{
    uint32_t out = colour & 0xFF000000u;
    for (int32_t shift = 0; shift < 24; shift += 8) {
        uint32_t channel = ((colour >> shift) & 0xFFu) + kGlowStep;
        // Without the limit of 255 a bright channel would carry into the next one.
        out |= (channel > 255 ? 255u : channel) << shift;
    }
    return out;
}

} // namespace

// The bytes must hold the common record followed by the check box's fields. The label now belongs
// to the control and is freed in the destructor.
CheckBox::CheckBox(const uint8_t* bytes, char* label) : Control(nullptr), mLabel(label)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    fields.labelSlot = 0;
    InitFromRecord(ControlRecordFromFile(common));
}

CheckBox::CheckBox(const CheckBoxTemplate& source) : Control(&source.base), fields(source.fields)
{
    fields.labelSlot = 0;
    AssignText(&mLabel, source.label);
}

CheckBox::~CheckBox()
{
    FreeAndNull(mLabel);
}

void CheckBox::OnAttach()
{
    // A text number replaces the label given at construction.
    if (fields.labelTextNumber != 0)
        AssignText(&mLabel, ::GetText(fields.labelTextNumber));
    // Only a sound of 0 gets a default, so a record can still name its own.
    if (record.pressSound == 0)
        record.pressSound = fields.radioGroup ? kRadioPressSound : kCheckPressSound;
    const int32_t language = giInterfaceLanguage;
    float grow = 0.0f;
    if ((language == kLanguageGerman || language == kLanguageFrench || language == kLanguageSpanish) &&
        (record.id == 20300 || record.id == 20301))
        grow = 0.025f;
    if (language != kLanguageEnglish && record.id == 20172)
        grow = 1.0f / 15.0f;
    if (language == kLanguageFrench && record.id == 20522)
        grow = 0.025f;
    // The control and its label grow by the same amount, so the space around the label is kept: in
    // French, control 20522 with a label width of 0.1 gets 0.125.
    record.width += grow;
    fields.labelWidth += grow;
}

int32_t CheckBox::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventLeftDown:
        if (!AcceptsInput() || !HitTest(event.pointerX, event.pointerY, 1))
            break;
        // A checked radio button swallows the click, so a click cannot leave its group with
        // nothing checked.
        if (fields.radioGroup && fields.checked)
            return kEventConsumed;
        fields.checked = fields.checked ? 0 : 1;
        // Sent only on becoming checked. The sender's own id goes along so that it can leave
        // itself out.
        if (fields.radioGroup && fields.checked && mWindow)
            mWindow->SendControl(kCheckBoxUncheckGroup, record.id, fields.radioGroup, 0, 0);
        PlaySound(record.pressSound);
        event.code = kEventControlPressed;
        Claim(event);
        // The notice carries the new state, 0 or 1, where a button's click carries its id.
        event.value = fields.checked;
        return kEventPassOn;
    case kCheckBoxSetLabel:
    case kCheckBoxSetEveryLabel:
        if (!Addressed(event))
            break;
        {
            const char* text = reinterpret_cast<const char*>(event.value);
            // A null text never counts as the same, so it always reaches AssignText.
            const bool same = text && mLabel && std::strcmp(text, mLabel) == 0;
            if (!same) {
                AssignText(&mLabel, text);
                return event.code == kCheckBoxSetLabel ? kEventConsumed : kEventPassOn;
            }
            // With an unchanged label the event for every label still travels on, while the one
            // for a single label goes to the common handling.
            if (event.code == kCheckBoxSetEveryLabel)
                return kEventPassOn;
        }
        break;
    case kCheckBoxSetChecked:
        if (!Addressed(event))
            break;
        // Any value other than 0 is stored as 1. Unlike a click, this plays no sound and raises no
        // pressed notice.
        fields.checked = event.value != 0 ? 1 : 0;
        if (fields.radioGroup && fields.checked && mWindow)
            mWindow->SendControl(kCheckBoxUncheckGroup, record.id, fields.radioGroup, 0, 0);
        return kEventConsumed;
    case kCheckBoxUncheckGroup:
        // The group comes in the value and the sender in the id. Passing the event on lets the
        // remaining members see it.
        if (fields.radioGroup != 0 && event.value == fields.radioGroup && event.id != record.id)
            fields.checked = 0;
        return kEventPassOn;
    case kCheckBoxAskChecked:
        // Here the group comes in the id, and the checked member answers with its own id in the
        // value. Consuming the event ends the search, and with nothing checked the value stays as
        // the asker set it.
        if (fields.radioGroup != 0 && event.id == fields.radioGroup && fields.checked) {
            event.value = record.id;
            return kEventConsumed;
        }
        return kEventPassOn;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

void CheckBox::GetLabelBox(float& x, float& y, float& width, float& height) const
{
    const bool checked = fields.checked != 0;
    // A checked offset of 0 means none was given, and each axis falls back to the ordinary offset
    // by itself.
    const float offsetX = checked && fields.checkedLabelX != 0.0f ? fields.checkedLabelX : fields.labelX;
    const float offsetY = checked && fields.checkedLabelY != 0.0f ? fields.checkedLabelY : fields.labelY;
    x = ScreenX() + offsetX;
    y = ScreenY() + offsetY;
    width = fields.labelWidth;
    height = fields.labelHeight;
    if (mWindow) {
        const float right = mWindow->header.x + mWindow->header.width;
        const float bottom = mWindow->header.y + mWindow->header.height;
        // With the window's right edge at 0.8, a label at 0.7 of width 0.3 is cut to 0.1. The left
        // and top edges are not checked.
        if (x + width > right)
            width = right - x;
        if (y + height > bottom)
            height = bottom - y;
        // A label that starts past the edge would get a negative width, such as 0.8 - 0.9, so it
        // becomes empty instead.
        if (width < 0.0f)
            width = 0.0f;
        if (height < 0.0f)
            height = 0.0f;
    }
}

void CheckBox::Draw()
{
    if (!IsVisible())
        return;
    const bool glow = (record.style & kStyleCheckGlow) && (mState & kStateHovered);
    if (mImageBag) {
        if (const ImageFrame* frame = mImageBag->GetFrame(fields.checked ? fields.checkedFrame : fields.uncheckedFrame)) {
            FrameDrawRequest request;
            request.x = ScreenX() + fields.boxX;
            request.y = ScreenY() + fields.boxY;
            request.brightness = glow ? kGlowBrightness : 1.0f;
            frame->Draw(request);
        }
    }
    if (mLabel && mLabel[0] && mFont) {
        float x, y, width, height;
        GetLabelBox(x, y, width, height);
        // A checked colour of 0 counts as not set and leaves the record's colour in use.
        uint32_t colour = fields.checked && fields.checkedLabelColour != 0 ? fields.checkedLabelColour : record.colour;
        if (glow)
            colour = Brighten(colour);
        mFont->DrawText(mLabel, x, y, width, height, colour, record.alignH, record.alignV, 0, 1.0f);
    }
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlCheckBox))
        DrawFrame(kOutlineColour, 0, ScreenX(), ScreenY(), record.width, record.height, 1.0f, 0);
}
