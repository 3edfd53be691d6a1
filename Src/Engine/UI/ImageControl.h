#pragma once
// A control that shows one frame of its image bag, a drawn panel (filled, outlined or bevelled
// rectangles, a memory bitmap) or what a draw callback paints; it reports presses and hot keys
// and serves as the drag handle of movable windows.

#include "Engine/UI/Control.h"

class Window;

class Texture;

// Style bits of the image control.
enum : uint32_t {
    kStyleBrightenOnHover = 0x1,
    kStyleAlwaysBright = 0x40,
    kStyleClipped = 0x40000,
    kStyleStretchFrame = 0x800000,
};

using ImageDrawCallback = void (*)(int32_t id, int32_t tag, float x, float y, float width, float height, int32_t mode);

class ImageControl : public Control {
public:
    // The 137-byte record of a layout.
    explicit ImageControl(const uint8_t* record);
    explicit ImageControl(const ImageTemplate& source);
    ~ImageControl() override;

    int32_t HandleEvent(UIEvent& event) override;
    void OnAttach() override;
    void OnImageBagChanged() override;
    void Draw() override;
    // Shows the ARGB pixels (panel kind 8) in a memory bitmap of their size.
    void SetBitmap(const uint32_t* pixels, int32_t width, int32_t height);
    void SetCustomRect(float x1, float y1, float x2, float y2);

    const SImageFields& GetFields() const { return fields; }
    Texture* GetBitmapTexture() const { return mBitmap; }
    int32_t GetBitmapWidth() const { return mBitmapWidth; }
    int32_t GetBitmapHeight() const { return mBitmapHeight; }
    // The factors the frame is drawn with (1.0 x 1.0 its own size).
    void SetFrameScale(float x, float y)
    {
        mFrameScaleX = x;
        mFrameScaleY = y;
    }
    float GetFrameScaleX() const { return mFrameScaleX; }
    float GetFrameScaleY() const { return mFrameScaleY; }

    SImageFields fields = {};

private:
    void DrawBevel(float x, float y, float width, float height, uint32_t inside) const;

    int32_t mBitmapWidth = 0, mBitmapHeight = 0;
    Texture* mBitmap = nullptr;
    float mClip[4] = {};
    float mOffsetX = 0, mOffsetY = 0;
    int32_t mAutoSize = 0;
    float mAttachX = 0, mAttachY = 0;
    float mFrameScaleX = 1.0f, mFrameScaleY = 1.0f;
    float mBrightness = 1.0f;
    uint8_t mAlpha = 255;
    ImageDrawCallback mDrawCallback = nullptr;
};

// Adds an image control made by code to the window: the frame of the bag (null: none) in the
// rectangle (0 x 0: the frame's own size), with the style. The control, or null without memory.
ImageControl* AddImageControl(Window& window, int32_t id, const char* bag, int32_t frame, float x, float y,
                              float width, float height, uint32_t style);
