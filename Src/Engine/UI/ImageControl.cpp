// The image control: its record, re-sizing to its frame, the panel kinds, the memory bitmap and
// the drawing.
#include "Engine/UI/ImageControl.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/ImageBag.h"
#include "Engine/UI/Window.h"
#include "Engine/UI/WindowManager.h"

#include <cstring>

namespace {

// The bevel's thickness is given in pixels of a screen of this size and divided by it to get
// screen fractions.
constexpr float kReferenceWidth = 1600.0f;
constexpr float kReferenceHeight = 1200.0f;
constexpr float kBrighter = 1.25f;
constexpr float kOutline = 2.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;

} // namespace

// The bytes must hold the whole packed record: the common part first, the image's own fields right
// behind it. Both are copied out with memcpy because the record carries no alignment.
ImageControl::ImageControl(const uint8_t* bytes) : Control(nullptr)
{
    SControlRecord common;
    std::memcpy(&common, bytes, sizeof common);
    std::memcpy(&fields, bytes + kControlCommonSize, sizeof fields);
    InitFromRecord(ControlRecordFromFile(common));
}

ImageControl::ImageControl(const ImageTemplate& source) : Control(&source.base), fields(source.fields) {}

ImageControl::~ImageControl()
{
    DestroyObject(mBitmap);
}

// A control without a width or height, or one that stretches its frame, is tied to its frame from
// here on: mAutoSize stays set, so later changes of bag or frame size it again. The position is
// remembered as the start for each of these.
void ImageControl::OnAttach()
{
    if ((record.width == 0.0f || record.height == 0.0f || (record.style & kStyleStretchFrame)) && mImageBag) {
        mAttachX = record.x;
        mAttachY = record.y;
        mAutoSize = 1;
        OnImageBagChanged();
    }
}

// Does nothing until OnAttach has set mAutoSize, so a control with a size of its own keeps it when
// the frame changes.
void ImageControl::OnImageBagChanged()
{
    if (!mAutoSize)
        return;
    // The position returns to the one at attach before the frame is looked up, so this happens
    // even when the bag has no such frame.
    record.x = mAttachX;
    record.y = mAttachY;
    const ImageFrame* frame = mImageBag ? mImageBag->GetFrame(fields.frame) : nullptr;
    if (!frame)
        return;
    const float width = frame->GetWidth(), height = frame->GetHeight();
    // Stretching keeps the control's size and scales the frame: a width of 0.5 over a frame of
    // 0.25 gives a factor of 2. A frame side of 0 is not divided by and leaves the old factor.
    // Otherwise the control takes the frame's size.
    if (record.style & kStyleStretchFrame) {
        if (width > 0.0f)
            mFrameScaleX = record.width / width;
        if (height > 0.0f)
            mFrameScaleY = record.height / height;
    } else {
        record.width = width;
        record.height = height;
    }
}

// The control turns to panel kind 8 even when the pixels are refused; Draw then shows the bitmap
// it already has, or nothing.
void ImageControl::SetBitmap(const uint32_t* pixels, int32_t width, int32_t height)
{
    fields.panelKind = 8;
    // The product is taken in 64 bits and limited so that the byte count below fits an int32_t:
    // 16384 x 16384 passes, 32768 x 16384 is refused.
    if (!pixels || width <= 0 || height <= 0 || int64_t(width) * height > INT32_MAX / 4)
        return;
    // A call of another size than the bitmap has makes the bitmap anew at the call's size, so
    // the copy always fits.
    if (mBitmap && (width != mBitmapWidth || height != mBitmapHeight))
        DestroyObject(mBitmap);
    if (!mBitmap) {
        auto* copy = static_cast<uint32_t*>(AllocateMemory(width * height * 4));
        if (!copy)
            return;
        std::memcpy(copy, pixels, size_t(width) * size_t(height) * 4u);
        mBitmap = Texture::CreateMemoryBitmap(copy, width, height, true);
        // The size is kept only for a bitmap that was made, so a failure leaves 0 x 0.
        mBitmapWidth = mBitmap ? width : 0;
        mBitmapHeight = mBitmap ? height : 0;
        return;
    }
    int32_t w = 0, h = 0;
    // A bitmap of the same size is rewritten in place. The size the texture reports must match as
    // well, since the copy writes width * height * 4 bytes.
    uint32_t* target = mBitmap->GetPixels32(w, h, 0);
    if (!target || w != width || h != height)
        return;
    std::memcpy(target, pixels, size_t(width) * size_t(height) * 4u);
    mBitmap->SetPixels32(nullptr);
}

// The corners are relative to the window; Draw adds the window's position. The clip applies to the
// bag's frame, not to the drawn panels or the draw callback. The style bit stays set, and an empty
// rectangle hides the frame.
void ImageControl::SetCustomRect(float x1, float y1, float x2, float y2)
{
    record.style |= kStyleClipped;
    mClip[0] = x1;
    mClip[1] = y1;
    mClip[2] = x2;
    mClip[3] = y2;
}

int32_t ImageControl::HandleEvent(UIEvent& event)
{
    switch (event.code) {
    case kEventKeyDown:
        // Free hot key slots hold 0, so neither a key value of 0 nor an empty slot may match. A
        // match turns the key event into a press, which is then passed on under its new code.
        if (AcceptsInput() && !(event.flags & kFlagCtrl) && event.value != 0) {
            for (int32_t i = 0; i < 4; ++i) {
                const int16_t hotKey = fields.hotKeys[i];
                if (hotKey != 0 && hotKey == event.value) {
                    PlaySound(record.pressSound);
                    event.code = kEventControlPressed;
                    Claim(event);
                    break;
                }
            }
        }
        return kEventPassOn;
    case kImageSetFrame:
        // The number is cut to 16 bits before it is compared, so 65537 means frame 1. The frame it
        // already shows causes no new sizing.
        if (Addressed(event) && fields.frame != int16_t(event.value)) {
            fields.frame = int16_t(event.value);
            OnImageBagChanged();
        }
        break;
    case kImageSetDrawCallback:
        // The event carries the function's address as an integer; 0 takes the callback away, and
        // the bag's frame is drawn again.
        if (Addressed(event))
            mDrawCallback = reinterpret_cast<ImageDrawCallback>(event.value);
        break;
    case kImageSetPanelColour:
        if (Addressed(event))
            fields.panelColour = uint32_t(event.value);
        break;
    case kImageSetBrightness:
        // Brightness is a fraction, so it travels in the event's geometryX and not in its value.
        if (Addressed(event))
            mBrightness = event.geometryX;
        break;
    case kImageSetAlpha:
        if (Addressed(event))
            mAlpha = uint8_t(event.value & 0xFF);
        break;
    default:
        break;
    }
    return HandleCommonEvent(event);
}

// A bevel of 16 gives edges 0.01 of the screen's width and about 0.0133 of its height. The inside,
// the four edges and the eight corner triangles meet without overlapping; the colours of the edges
// are translucent and would show twice where they overlapped.
void ImageControl::DrawBevel(float x, float y, float width, float height, uint32_t inside) const
{
    const float tx = float(fields.bevel) / kReferenceWidth, ty = float(fields.bevel) / kReferenceHeight;
    constexpr uint32_t kTop = 0x70000000u, kLeft = 0x90000000u, kBottom = 0x30FFFFFFu, kRight = 0x50FFFFFFu;
    DrawRect(inside, 0, x + tx, y + ty, width - 2 * tx, height - 2 * ty, 0);
    DrawRect(kTop, 0, x + tx, y, width - 2 * tx, ty, 0);
    DrawRect(kBottom, 0, x + tx, y + height - ty, width - 2 * tx, ty, 0);
    DrawRect(kLeft, 0, x, y + ty, tx, height - 2 * ty, 0);
    DrawRect(kRight, 0, x + width - tx, y + ty, tx, height - 2 * ty, 0);
    const float r = x + width, b = y + height;
    // The corners, mitred between their two edges.
    DrawTriangle(kLeft, kLeft, x, y, x + tx, y + ty, x, y + ty, kLeft, 0, nullptr);
    DrawTriangle(kTop, kTop, x, y, x + tx, y, x + tx, y + ty, kTop, 0, nullptr);
    DrawTriangle(kTop, kTop, r - tx, y, r, y, r - tx, y + ty, kTop, 0, nullptr);
    DrawTriangle(kRight, kRight, r, y, r, y + ty, r - tx, y + ty, kRight, 0, nullptr);
    DrawTriangle(kLeft, kLeft, x, b - ty, x + tx, b - ty, x, b, kLeft, 0, nullptr);
    DrawTriangle(kBottom, kBottom, x, b, x + tx, b - ty, x + tx, b, kBottom, 0, nullptr);
    DrawTriangle(kRight, kRight, r - tx, b - ty, r, b - ty, r, b, kRight, 0, nullptr);
    DrawTriangle(kBottom, kBottom, r - tx, b - ty, r, b, r - tx, b, kBottom, 0, nullptr);
}

// For panel kind 0 a draw callback takes precedence over the image bag. A kind that is not listed
// draws nothing.
void ImageControl::Draw()
{
    if (!IsVisible())
        return;
    const float x = ScreenX(), y = ScreenY(), w = record.width, h = record.height;
    // The clip and hit rectangles are relative to the window, so its position is needed to bring
    // them to the screen.
    const float windowX = mWindow ? mWindow->header.x : 0.0f, windowY = mWindow ? mWindow->header.y : 0.0f;
    switch (fields.panelKind) {
    case 0:
        if (mDrawCallback) {
            mDrawCallback(record.id, mTag, x, y, w, h, 0);
        } else if (mImageBag) {
            float brightness = mBrightness;
            // The factor is applied once, even when the control has both styles and is hovered:
            // 1.0 becomes 1.25.
            if ((record.style & kStyleAlwaysBright) ||
                ((record.style & kStyleBrightenOnHover) && gptWindowManager && gptWindowManager->hoveredControl == this))
                brightness *= kBrighter;
            const bool clipped = (record.style & kStyleClipped) != 0;
            // An empty clip leaves only the switch, so the debug outlines below are still drawn.
            if (clipped && (mClip[0] >= mClip[2] || mClip[1] >= mClip[3]))
                break;
            if (const ImageFrame* frame = mImageBag->GetFrame(fields.frame)) {
                FrameDrawRequest request;
                request.x = x + mOffsetX;
                request.y = y + mOffsetY;
                request.brightness = brightness;
                request.widthFactor = mFrameScaleX;
                request.heightFactor = mFrameScaleY;
                // The alpha goes above plain white, so the frame keeps its own colours: 128 gives
                // 0x80FFFFFF.
                request.colour = (uint32_t(mAlpha) << 24) | 0xFFFFFFu;
                if (clipped) {
                    request.clip = 1;
                    request.clipRect[0] = mClip[0] + windowX;
                    request.clipRect[1] = mClip[1] + windowY;
                    request.clipRect[2] = mClip[2] + windowX;
                    request.clipRect[3] = mClip[3] + windowY;
                }
                frame->Draw(request);
            }
        }
        break;
    case 1: DrawRect(0x80303030u, 0, x, y, w, h, 0); break;
    case 2:
        DrawRect(0x80303030u, 0, x, y, w, h, 0);
        DrawFrame(0xFF80A080u, 0, x, y, w, h, kOutline, 0);
        break;
    case 3: DrawBevel(x, y, w, h, 0x40000000u); break;
    case 4: DrawRect(0xFF000000u, 0, x, y, w, h, 0); break;
    case 5: DrawRect(fields.panelColour, 0, x, y, w, h, 0); break;
    case 6: DrawBevel(x, y, w, h, fields.panelColour); break;
    case 7: DrawFrame(0xFF80A080u, 0, x, y, w, h, kOutline, 0); break;
    case 8:
        if (mBitmap)
            QueueQuad(x, y, x + w, y + h, NextDrawDepth(), kWhite, mBitmap, 0.0f, 0.0f, 1.0f, 1.0f);
        break;
    case 9:
        DrawRect(0x50FFF799u, 0, x, y, w, h, 0);
        DrawFrame(0xFFBFC2B2u, 0, x, y, w, h, kOutline, 0);
        break;
    case 10: DrawFrame(0xFFBFC2B2u, 0, x, y, w, h, kOutline, 0); break;
    default: break;
    }
    // Outlines the control, its hit rectangle if that has a width, and in red its clip rectangle.
    if (gptWindowManager && (gptWindowManager->debugOutlineMask & kControlImage)) {
        DrawFrame(kWhite, 0, x, y, w, h, 1.0f, 0);
        if (record.hitWidth != 0.0f)
            DrawFrame(kWhite, 0, windowX + record.hitX, windowY + record.hitY, record.hitWidth, record.hitHeight, 1.0f, 0);
        if (record.style & kStyleClipped)
            DrawFrame(kRed, 0, windowX + mClip[0], windowY + mClip[1], mClip[2] - mClip[0], mClip[3] - mClip[1], 1.0f, 0);
    }
}

// Fills a template and lets the constructor copy it, so the template may end with this call. The
// id and the frame number are cut to 16 bits.
ImageControl* AddImageControl(Window& window, int32_t id, const char* bag, int32_t frame, float x, float y,
                              float width, float height, uint32_t style)
{
    ImageTemplate image;
    ControlRecord& r = image.base.record;
    r.id = uint16_t(id);
    r.type = kControlImage;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    r.style = style;
    image.base.imageBagName = bag;
    image.fields.frame = int16_t(frame);
    ImageControl* control = CreateObject<ImageControl>(image);
    if (control)
        window.AddControl(control);
    return control;
}
