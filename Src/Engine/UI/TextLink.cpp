// Text links: the invisible rectangle's hot keys, press and hover, and the drawing of link texts
// that adds the links.
#include "Engine/UI/TextLink.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/Font.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <cstring>

// Written by HighlightOnHover and ResetLinkHighlight, and read by DrawLinkText, so a change of
// hover shows the next time the text is drawn.
int32_t giHighlightedLink = -1;

namespace {

constexpr uint32_t kDefaultLinkColour = 0xFFEFCF40u;
constexpr uint32_t kDefaultHoverColour = 0xFFFFFF80u;
constexpr uint32_t kOutlineColour = 0xFFFFFFFFu;
constexpr int32_t kBuiltEmptyReserved = 500;

// Leaving clears the highlight only while it is still this link's own. If the pointer goes from
// link 7 to link 8 and 8's enter arrives before 7's leave, the late leave finds 8 stored and keeps
// it.
void HighlightOnHover(int32_t id, int32_t, int32_t entering, float, float, int32_t, int32_t)
{
    if (entering)
        giHighlightedLink = id;
    else if (giHighlightedLink == id)
        giHighlightedLink = -1;
}

} // namespace

TextLink::TextLink(const uint8_t* bytes) : Control(nullptr)
{
    SControlRecord common;
    // The bytes are copied into locals because a packed record in a byte buffer need not be
    // aligned. The link's own fields start right after the common part, so the buffer must hold
    // all 139 bytes.
    std::memcpy(&common, bytes, sizeof common);
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    InitFromRecord(ControlRecordFromFile(common));
}

TextLink::TextLink(const TextLinkTemplate& source) : Control(&source.base), fields(source.fields)
{
    // Applies only to links built in code; a link read from a layout keeps the value of its
    // record, even 0.
    if (fields.reserved1 == 0)
        fields.reserved1 = kBuiltEmptyReserved;
}

// A hot key turns the key event itself into a press, while a left press runs the click callback
// and then still takes the common path of all controls.
int32_t TextLink::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventKeyDown:
        if (!AcceptsInput() || (event.flags & kFlagCtrl) || event.value == 0)
            break;
        for (size_t n = 0; n < sizeof fields.hotKeys / sizeof fields.hotKeys[0]; ++n) {
            const int16_t key = fields.hotKeys[n];
            // Zero marks an unused entry in the table, so it must not match.
            if (key != 0 && key == event.value) {
                PlaySound(record.pressSound);
                // The event is rewritten in place and passed on rather than consumed: that
                // combination makes the window manager offer it again, now as a press carrying the
                // claim of this link.
                event.code = kEventControlPressed;
                Claim(event);
                return kEventPassOn;
            }
        }
        break;
    case kEventLeftDown:
        if (!AcceptsInput() || !HitTest(event.pointerX, event.pointerY, 1))
            break;
        // The target control's reserved operation has no effect in any control type.
        if (mClickCallback)
            mClickCallback(fields.firstValue, fields.secondValue);
        break;
    case kLinkSetClickCallback:
        if (!Addressed(event))
            break;
        // The function pointer travels in the event's native-width value word, so the sender must
        // pass a LinkClickCallback cast to intptr_t; 0 removes the callback.
        mClickCallback = reinterpret_cast<LinkClickCallback>(event.value);
        return kEventPassOn;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

void TextLink::OnMouseEnter(float x, float y, int32_t callMove, int32_t callHover)
{
    // Zero means no hover, so a tick count of 0 is stored as 1. Further enters without a leave
    // keep the first time.
    if (mHoverStart == 0)
        mHoverStart = GetTickMs() != 0 ? GetTickMs() : 1;
    Control::OnMouseEnter(x, y, callMove, callHover);
}

void TextLink::OnMouseLeave()
{
    mHoverStart = 0;
    Control::OnMouseLeave();
}

void TextLink::Draw()
{
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlTextLink))
        DrawFrame(kOutlineColour, 0, ScreenX(), ScreenY(), record.width, record.height, 1.0f, 0);
}

// Meant to be called on every draw: the text is drawn each time, while the control over it is made
// on the first call only and then stays in the window.
void DrawLinkText(Window* window, Font* font, const char* text, float x, float y, float width, float height,
                  int32_t horizontal, int32_t vertical, int32_t flags, const char* helpText, int32_t linkId,
                  uint32_t colour, uint32_t hoverColour)
{
    if (colour == 0)
        colour = kDefaultLinkColour;
    if (hoverColour == 0)
        hoverColour = kDefaultHoverColour;
    if (!text)
        text = "";
    if (font)
        font->DrawText(text, x, y, width, height, linkId == giHighlightedLink ? hoverColour : colour, horizontal,
                       vertical, flags, 1.0f);
    // Any control with this id ends the call here, so a link keeps the rectangle of its first call
    // even if the text later moves or changes length.
    if (!window || window->FindControl(linkId))
        return;
    float boxX = x, boxY = y, boxWidth = width, boxHeight = height;
    // Shrinks the box to the measured text, following its alignment. With x 0.2, width 0.4 and a
    // centred text 0.1 wide, boxX becomes 0.2 + 0.5 * 0.3 = 0.35.
    if (!(flags & kLinkWholeBox) && font) {
        float textWidth = 0.0f;
        font->CountLines(text, width, &textWidth);
        int32_t lines = 0;
        const float textHeight = font->MeasureTextHeight(text, width, &lines);
        if (horizontal == kAlignRight)
            boxX += width - textWidth;
        else if (horizontal == kAlignCentre)
            boxX += 0.5f * (width - textWidth);
        if (vertical == kAlignBottom)
            boxY += height - textHeight;
        else if (vertical == kAlignCentre)
            boxY += 0.5f * (height - textHeight);
        // A small margin around the text: the width and height added below are twice these shifts,
        // which keeps the text in the middle. The height never exceeds that of the given box.
        boxX -= 0.0040625f;
        boxY -= 0.0025f;
        boxWidth = textWidth + 0.008125f;
        boxHeight = textHeight + 0.005f;
        if (boxHeight > height)
            boxHeight = height;
    }
    TextLinkTemplate source;
    source.base.record.id = uint16_t(linkId);
    source.base.record.type = kControlTextLink;
    // The caller gives screen coordinates, but a control's record is relative to its window: 0.5
    // in a window at 0.3 is stored as 0.2.
    source.base.record.x = boxX - window->header.x;
    source.base.record.y = boxY - window->header.y;
    source.base.record.width = boxWidth;
    source.base.record.height = boxHeight;
    if (helpText && helpText[0])
        source.base.helpText = helpText;
    auto* link = CreateObject<TextLink>(source);
    if (!link)
        return;
    // From here the window owns the link and destroys it with its other controls.
    window->AddControl(link);
    link->SendToSelf(kCommandSetHoverCallback, linkId, reinterpret_cast<intptr_t>(&HighlightOnHover), 0, 0);
}

void DrawLinkTextOneColour(Window* window, Font* font, const char* text, float x, float y, float width, float height,
                           int32_t horizontal, int32_t vertical, int32_t flags, const char* helpText, int32_t linkId,
                           uint32_t colour)
{
    DrawLinkText(window, font, text, x, y, width, height, horizontal, vertical, flags, helpText, linkId, colour,
                 colour);
}

void ResetLinkHighlight()
{
    giHighlightedLink = -1;
}
