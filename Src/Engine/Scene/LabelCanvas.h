#pragma once
// Where world objects draw their labels: the projection of a world point by the current camera and
// the 2D text and icon drawing of the overlay pass. The renderer implements it; the scene model
// lays the labels out. Screen positions are fractions 0..1 of the screen.

#include <cstdint>

class Font;
class ImageFrame;

class LabelCanvas {
public:
    virtual ~LabelCanvas() = default;
    // The screen position and depth of a world point; false when the point is not in view.
    virtual bool Project(float x, float y, float z, float& screenX, float& screenY, float& depth) = 0;
    // The height of a line of the font at scale 1 (fraction of the screen).
    virtual float GetFontHeight(Font* font) = 0;
    // Text in the box with its corner at (x, y), aligned as the font aligns it (horizontal: 0 centre,
    // 2 left, 3 right; vertical: 0 centre, 1 top, 4 bottom), drawn at the scale (the font's
    // characters are scaled with it).
    virtual void DrawText(Font* font, const char* text, float x, float y, float width, float height, float scale,
                          uint32_t color, int32_t horizontal, int32_t vertical) = 0;
    // The size of an icon at scale 1 (fractions of the screen).
    virtual void GetIconSize(ImageFrame* icon, float& width, float& height) = 0;
    // The icon with its corner at (x, y), at the scale and in the colour (ARGB).
    virtual void DrawIcon(ImageFrame* icon, float x, float y, float scale, uint32_t color) = 0;
};
