#pragma once
// The 2D primitives: filled rectangles, outlines, lines, triangles and gradient quads, queued into
// the World's 2D draw queue for the overlay pass (they never talk to the device). Coordinates are
// fractions 0..1 of the screen, x to the right and y down; a pixel is 1/W by 1/H of the current
// display mode. Every primitive takes its own depth from the 2D depth counter (DrawDepth.h) and
// is drawn with depth testing, so that later primitives lie in front.

#include <cstdint>

class Texture;

// Edge flags of DrawRect and DrawFrame: a snapped rectangle whose size ends in part of a pixel
// draws that part as a translucent row or column.
enum : int32_t {
    kSoftBottomEdge = 1,
    kSoftRightEdge = 2,
};

// The state byte's high bits: depth testing on for the command.
constexpr uint8_t kDrawDepthTested = 0x10;
// The brightness that leaves the colour as it is.
constexpr float kNormalBrightness = 1.0f;

// One quad from (x1, y1) to (x2, y2) at the depth, with the texture rectangle from corner A to
// corner B (a rectangle running u and v in opposite directions is a frame stored turned).
void QueueQuad(float x1, float y1, float x2, float y2, float depth, uint32_t colour, const Texture* texture, float uA,
               float vA, float uB, float vB, float brightness = kNormalBrightness);
// One triangle: three points (x, y pairs), a colour and texture coordinates per point.
void QueueTriangle(const float points[6], float depth, const uint32_t colours[3], const Texture* texture,
                   const float texCoords[6], float brightness = kNormalBrightness);

void DrawRect(uint32_t colour, int32_t snap, float x, float y, float width, float height, int32_t edges);
void DrawFrame(uint32_t colour, int32_t snap, float x, float y, float width, float height, float thickness,
               int32_t edges);
// A line `thickness` pixels wide; with `soft` its edges fade over half a pixel.
void DrawLine(uint32_t colour, int32_t soft, float x1, float y1, float x2, float y2, float thickness);
// With `clip` the triangle is drawn inside the clip rectangle (x1, y1, x2, y2).
void DrawTriangle(uint32_t colour1, uint32_t colour2, float x1, float y1, float x2, float y2, float x3, float y3,
                  uint32_t colour3, int32_t clip, const float clipRect[4]);
// Two triangles (p1, p2, p3) and (p3, p4, p1) with a colour per corner.
void DrawGradientQuad(uint32_t colour1, uint32_t colour2, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, uint32_t colour3, uint32_t colour4, int32_t clip, const float clipRect[4]);

// The current display mode's width and height in pixels (at least 1 each).
float DisplayPixelsWide();
float DisplayPixelsHigh();
