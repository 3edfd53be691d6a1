#pragma once
// One picture of an image bag: a rectangle of the bag's texture with an origin and scales, drawn
// as textured 2D quads into the World's queue: plain, clipped to a rectangle, snapped to whole
// pixels, or turned by an angle. A frame whose texture rectangle runs u and v in opposite
// directions is stored turned by a quarter turn in its atlas; it is measured with the 4:3
// corrections 0.75 and 4/3 and drawn turned back.

#include <cstdint>

class ImageBag;

// Snap modes: none, to whole pixels, to pixel centres.
enum : int32_t {
    kSnapNone = 0,
    kSnapPixels = 1,
    kSnapPixelCentres = 2,
};

struct FrameDrawRequest {
    float x = 0.0f, y = 0.0f;   // screen fractions
    float brightness = 1.0f;    // passed on to the quad (1 normal)
    float widthFactor = 1.0f;
    float heightFactor = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    int32_t snap = kSnapNone;
    int32_t clip = 0;
    float clipRect[4] = {};     // x1, y1, x2, y2
};

struct FrameTurnRequest {
    float x = 0.0f, y = 0.0f;
    float brightness = 1.0f;
    float widthFactor = 1.0f;
    float heightFactor = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float angle = 0.0f;         // radians
    float pivotX = 0.0f;        // fractions of the frame's size
    float pivotY = 0.0f;
};

class ImageFrame {
public:
    ImageFrame() = default;
    ImageFrame(float uA, float vA, float uB, float vB, float originX, float originY, float scaleX, float scaleY,
               ImageBag* bag);

    // Sizes on screen (never negative).
    float GetWidth() const;
    float GetHeight() const;
    // How far the frame's top lies above its origin, on screen.
    float GetTopOffset() const;
    // Moves the point to whole pixels (or pixel centres) when the frame's texels match the
    // display's pixels, and gives the shift that aligns the texture rectangle to whole texels.
    void SnapToPixels(int32_t mode, float& x, float& y, float& shiftU, float& shiftV) const;
    void Draw(const FrameDrawRequest& request) const;
    void DrawRotated(const FrameTurnRequest& request) const;

    ImageBag* bag = nullptr;
    float uA = 0.0f, vA = 0.0f, uB = 0.0f, vB = 0.0f;
    float originX = 0.0f, originY = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    bool turned = false; // u and v run opposite ways from corner A to corner B
};
