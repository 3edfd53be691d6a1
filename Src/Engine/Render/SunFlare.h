#pragma once
// The sun's lens flare: where the sun stands on the screen this frame and how much of it the
// terrain and the weather hide, and the twelve flare elements laid along the line from the sun
// through the screen centre as 2D quads of one texture atlas.

#include <cstdint>

class Texture;

class SunFlare {
public:
    struct Element {
        float position;  // along the axis from the sun (0) through the centre
        float halfSize;  // screen fractions
        int32_t cell;    // of the 4 x 2 atlas: 0..3 the top row, 4 the bottom-left quarter
        uint32_t colour; // ARGB
    };
    static constexpr int32_t kElements = 12;
    static const Element kTable[kElements];
    // An occlusion above this hides the whole flare.
    static constexpr int32_t kHiddenAbove = 244;

    // The sun's projected point (device coordinates -1..1) and its occlusion 0..255 (255: hidden).
    void SetSun(float x, float y, int32_t occlusion)
    {
        mX = x;
        mY = y;
        mOcclusion = occlusion;
    }
    int32_t GetSun(float& x, float& y) const
    {
        x = mX;
        y = mY;
        return mOcclusion;
    }
    // The texture rectangle of an atlas cell.
    static void CellRect(int32_t cell, float& u1, float& v1, float& u2, float& v2);
    // Queues element `element` for the sun at (sunX, sunY) in screen fractions along the axis;
    // false when its alpha less the occlusion leaves nothing to draw.
    bool DrawElement(int32_t element, float sunX, float sunY, float axisX, float axisY, const Texture* texture) const;

private:
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mOcclusion = 255;
};
