/*
 * Breaks rectangles, frames, lines, triangles and gradient quads into quads and triangles queued
 * with the World. The shapes build on each other: frames and straight lines go through DrawRect,
 * slanted lines and gradients through Triangle, and all end in QueueQuad or QueueTriangle, which
 * mark the command as depth tested. Each piece takes its depth from the shared counter as it is
 * queued, so the order of calls decides what lies in front. Without a World nothing is queued.
 */
#include "Engine/Render/Draw2D.h"

#include "Engine/Render/DrawDepth.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/World.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr float kPi = 3.14159265358979f;

// Copies the bit pattern, because the queue takes depth and brightness in integer arguments. A
// plain cast would convert the value and turn a depth of 0.0027 into 0.
int32_t Bits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t WithAlpha(uint32_t colour, uint32_t alpha)
{
    // Without the clamp an alpha of 256 would be shifted out of the 32 bits and leave the colour
    // fully transparent.
    return (colour & 0x00FFFFFFu) | (alpha > 255u ? 255u : alpha) << 24;
}

void MarkDepthTested(DrawCommand* command)
{
    // The low four bits keep the blend mode the queue gave the command; the high four are
    // replaced.
    if (command)
        command->blend = uint8_t((command->blend & 0x0F) | kDrawDepthTested);
}

// A quad of the primitives: untextured, texture coordinates 0..1.
void PlainQuad(uint32_t colour, float x, float y, float width, float height)
{
    QueueQuad(x, y, x + width, y + height, NextDrawDepth(), colour, nullptr, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Turns corners into position and size: {0.2, 0.1, 0.6, 0.4} is pushed with width 0.4 and height
// 0.3. EndClip tests the same condition, so that each push meets its pop.
void QueueClip(int32_t clip, const float clipRect[4])
{
    if (clip && clipRect && gptWorld)
        gptWorld->PushClipRect(clipRect[0], clipRect[1], clipRect[2] - clipRect[0], clipRect[3] - clipRect[1]);
}

void EndClip(int32_t clip, const float clipRect[4])
{
    if (clip && clipRect && gptWorld)
        gptWorld->PopClipRect();
}

void Triangle(const float points[6], uint32_t c1, uint32_t c2, uint32_t c3)
{
    const uint32_t colours[3] = {c1, c2, c3};
    const float texCoords[6] = {0, 0, 0, 0, 0, 0};
    QueueTriangle(points, NextDrawDepth(), colours, nullptr, texCoords);
}

} // namespace

float DisplayPixelsWide()
{
    // The floor of 1 keeps the divisions by W and H finite when there is no World or the mode
    // reports 0.
    const int32_t width = gptWorld ? gptWorld->GetDisplayWidth() : 0;
    return float(width > 0 ? width : 1);
}

float DisplayPixelsHigh()
{
    const int32_t height = gptWorld ? gptWorld->GetDisplayHeight() : 0;
    return float(height > 0 ? height : 1);
}

void QueueQuad(float x1, float y1, float x2, float y2, float depth, uint32_t colour, const Texture* texture, float uA,
               float vA, float uB, float vB, float brightness)
{
    if (!gptWorld)
        return;
    MarkDepthTested(
        gptWorld->AddQuad(x1, y1, x2 - x1, y2 - y1, colour, Bits(depth), texture, uA, vA, uB, vB, Bits(brightness)));
}

void QueueTriangle(const float points[6], float depth, const uint32_t colours[3], const Texture* texture,
                   const float texCoords[6], float brightness)
{
    if (!gptWorld)
        return;
    // The depth travels as a seventh float here, whereas AddQuad takes it as raw bits.
    const float corners[7] = {points[0], points[1], points[2], points[3], points[4], points[5], depth};
    const int32_t words[3] = {int32_t(colours[0]), int32_t(colours[1]), int32_t(colours[2])};
    const int32_t brightnesses[3] = {Bits(brightness), Bits(brightness), Bits(brightness)};
    MarkDepthTested(gptWorld->AddFreeQuad(corners, words, texture, texCoords, brightnesses));
}

void DrawRect(uint32_t colour, int32_t snap, float x, float y, float width, float height, int32_t edges)
{
    if (!snap) {
        PlainQuad(colour, x, y, width, height);
        return;
    }
    const float W = DisplayPixelsWide();
    const float H = DisplayPixelsHigh();
    // Snapping cuts the size to whole pixels. With W = 800 and a width of 0.12675 (101.4 pixels),
    // w becomes 101.001 / 800 and partWide about 0.399. With the right edge soft, an alpha of 200
    // then gives an extra column of alpha 79.
    float w = (std::trunc(W * width) + 0.001f) / W;
    float h = (std::trunc(H * height) + 0.001f) / H;
    const float partWide = W * (width - w);
    const float partHigh = H * (height - h);
    const uint32_t alpha = colour >> 24;
    // A remainder above 0.9 rounds up to a full pixel, one from 0.1 to 0.9 becomes a translucent
    // strip, and less is dropped.
    if (edges & kSoftRightEdge) {
        if (partWide > 0.9f)
            w += 1.0f / W;
        else if (partWide >= 0.1f)
            PlainQuad(WithAlpha(colour, uint32_t(float(alpha) * partWide)), x + w, y, 1.01f / W, h);
    }
    if (edges & kSoftBottomEdge) {
        if (partHigh > 0.9f)
            h += 1.0f / H;
        else if (partHigh >= 0.1f)
            PlainQuad(WithAlpha(colour, uint32_t(float(alpha) * partHigh)), x, y + h, w, 1.01f / H);
    }
    PlainQuad(colour, x, y, w, h);
}

void DrawFrame(uint32_t colour, int32_t snap, float x, float y, float width, float height, float thickness,
               int32_t edges)
{
    const float W = DisplayPixelsWide();
    const float H = DisplayPixelsHigh();
    // The extra 0.02 survives the truncation in DrawRect: a thickness of 2 arrives as 2.02 pixels
    // and is cut to 2, where rounding could otherwise leave 1.999 and lose a pixel. The remainder
    // is too small to make a soft strip.
    const float tw = (thickness + 0.02f) / W;
    const float th = (thickness + 0.02f) / H;
    DrawRect(colour, snap, x, y, width, th, edges);
    DrawRect(colour, snap, x, y + height - th + 0.05f / H, width, th, edges);
    // Opaque frames overlap at the corners; translucent sides stop at the top and bottom strips.
    const float r = (colour >> 24) > 200u ? 0.0f : th;
    DrawRect(colour, snap, x, y + r, tw, height - 2.0f * r, edges);
    DrawRect(colour, snap, x + width - tw, y + r, tw, height - 2.0f * r, edges);
}

void DrawLine(uint32_t colour, int32_t soft, float x1, float y1, float x2, float y2, float thickness)
{
    // The soft branch below can pass a negative thickness: 0.3 gives -0.2 for the core, which is
    // dropped here, and only the wider pass is drawn.
    if (!(thickness > 0.0f))
        return;
    const float W = DisplayPixelsWide();
    const float H = DisplayPixelsHigh();
    const float r = (thickness + 0.02f) / W;
    const float o = (thickness + 0.02f) / H;
    // Vertical lines would divide by zero in the slope below. They and the horizontal ones become
    // snapped rectangles centred on the line, with the ends sorted first so that the length is not
    // negative; `soft` plays no part for them.
    if (x2 == x1) {
        if (y2 < y1)
            std::swap(y1, y2);
        DrawRect(colour, 1, x1 - r / 2.0f, y1, r, y2 - y1, kSoftBottomEdge | kSoftRightEdge);
        return;
    }
    if (y2 == y1) {
        if (x2 < x1)
            std::swap(x1, x2);
        DrawRect(colour, 1, x1, y1 - o / 2.0f, x2 - x1, o, kSoftBottomEdge | kSoftRightEdge);
        return;
    }
    if (soft) {
        // A thickness of 3 becomes a core of 2.5 at full alpha and a pass of 3.5 at half alpha,
        // which shows alone for half a pixel on either side. Passing 0 for `soft` ends the
        // recursion.
        DrawLine(colour, 0, x1, y1, x2, y2, thickness - 0.5f);
        DrawLine(WithAlpha(colour, (colour >> 24) / 2u), 0, x1, y1, x2, y2, thickness + 0.5f);
        return;
    }
    // The angle is the line's own turned by 90 degrees, so (hx, hy) points across the line by half
    // its thickness. For a slope of 1 it is -45 degrees, giving hx = 0.354 r and hy = -0.354 o; r
    // and o differ because a pixel is a different fraction of the width and of the height.
    const float a = std::atan((y2 - y1) / (x2 - x1)) - kPi / 2.0f;
    const float hx = r * std::cos(a) / 2.0f;
    const float hy = o * std::sin(a) / 2.0f;
    const float first[6] = {x1 + hx, y1 + hy, x1 - hx, y1 - hy, x2 + hx, y2 + hy};
    const float second[6] = {x1 - hx, y1 - hy, x2 - hx, y2 - hy, x2 + hx, y2 + hy};
    Triangle(first, colour, colour, colour);
    Triangle(second, colour, colour, colour);
}

void DrawTriangle(uint32_t colour1, uint32_t colour2, float x1, float y1, float x2, float y2, float x3, float y3,
                  uint32_t colour3, int32_t clip, const float clipRect[4])
{
    QueueClip(clip, clipRect);
    const float points[6] = {x1, y1, x2, y2, x3, y3};
    Triangle(points, colour1, colour2, colour3);
    EndClip(clip, clipRect);
}

void DrawGradientQuad(uint32_t colour1, uint32_t colour2, float x1, float y1, float x2, float y2, float x3, float y3,
                      float x4, float y4, uint32_t colour3, uint32_t colour4, int32_t clip, const float clipRect[4])
{
    QueueClip(clip, clipRect);
    // The triangles share the diagonal from p1 to p3 and carry the same two colours along it, so
    // the gradient meets without a seam. Colours 2 and 4 each reach only their own half.
    const float first[6] = {x1, y1, x2, y2, x3, y3};
    const float second[6] = {x3, y3, x4, y4, x1, y1};
    Triangle(first, colour1, colour2, colour3);
    Triangle(second, colour3, colour4, colour1);
    EndClip(clip, clipRect);
}
