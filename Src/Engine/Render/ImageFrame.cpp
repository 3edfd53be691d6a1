/*
 * Measures and draws one rectangle of an ImageBag's texture, in coordinates that are fractions of
 * the screen's width and height. Both drawing methods place the rectangle relative to its origin,
 * take its size from GetWidth and GetHeight and align it to pixels through SnapToPixels. Draw can
 * also clip and queues one quad; DrawRotated turns the corners about a pivot and queues two
 * triangles. A rectangle whose u and v run in opposite directions counts as turned, which swaps
 * the roles of the texture axes in measuring, clipping and mapping. Without a bag, sizes are 0 and
 * nothing is drawn.
 */
#include "Engine/Render/ImageFrame.h"

#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/UI/ImageBag.h"

#include <algorithm>
#include <cmath>

namespace {

// Convert a length between the axes of a 4:3 screen: 0.2 of the height is as long as 0.15 of the
// width.
constexpr float kQuarterWidth = 0.75f;
constexpr float kQuarterHeight = 4.0f / 3.0f;

// Whether the texel ratio lies within 0.01 of 1, 2, 4 or 8.
bool SnapsAt(float ratio)
{
    for (const float step : {1.0f, 2.0f, 4.0f, 8.0f}) {
        if (std::fabs(ratio - step) <= 0.01f)
            return true;
    }
    return false;
}

// Cuts to a whole pixel, or to a half pixel for centres: 100.8 becomes 100, while 101.5 in centre
// mode becomes 102 - 0.5 and so stays. The added 0.01 keeps a value just under a whole pixel from
// losing one to rounding.
float SnapCoordinate(int32_t mode, float value, float pixels)
{
    if (mode == kSnapPixelCentres)
        return std::trunc(pixels * value + 0.51f) / pixels - 0.5f / pixels;
    return std::trunc(pixels * value + 0.01f) / pixels;
}

} // namespace

ImageFrame::ImageFrame(float a, float b, float c, float d, float ox, float oy, float sx, float sy, ImageBag* owner)
    : bag(owner), uA(a), vA(b), uB(c), vB(d), originX(ox), originY(oy), scaleX(sx), scaleY(sy)
{
    // Opposite directions only: an empty rectangle (a character of no width) is not turned.
    turned = (uA < uB && vA > vB) || (uA > uB && vA < vB);
}

float ImageFrame::GetWidth() const
{
    if (!bag)
        return 0.0f;
    // Never negative, also for a frame given a negative scale.
    if (turned)
        return std::fabs(bag->ScaleHeight(vA - vB) * kQuarterWidth * scaleX);
    return std::fabs(bag->ScaleWidth(uA - uB) * scaleX);
}

float ImageFrame::GetHeight() const
{
    if (!bag)
        return 0.0f;
    if (turned)
        return std::fabs(bag->ScaleWidth(uA - uB) * kQuarterHeight * scaleY);
    return std::fabs(bag->ScaleHeight(vA - vB) * scaleY);
}

// The distance Draw adds to the requested y; a caller subtracts it to place the top edge itself.
float ImageFrame::GetTopOffset() const
{
    return bag ? bag->ScaleHeight(vA - originY) : 0.0f;
}

// Moves x and y in place and returns how far the texture rectangle must shift with them. The axes
// are decided separately, and one whose ratio is not near 1, 2, 4 or 8 stays as it is.
void ImageFrame::SnapToPixels(int32_t mode, float& x, float& y, float& shiftU, float& shiftV) const
{
    shiftU = shiftV = 0.0f;
    if (mode == kSnapNone || !bag)
        return;
    const float W = DisplayPixelsWide();
    const float H = DisplayPixelsHigh();
    const float texWidth = float(bag->GetTextureWidth());
    const float texHeight = float(bag->GetTextureHeight());
    const float ratioX = bag->GetRatioX(), ratioY = bag->GetRatioY();
    // A ratio of 0 avoids the division and matches no step, so that axis is not snapped.
    const float horizontal = ratioX != 0.0f ? std::trunc(texWidth / ratioX + 0.01f) * scaleX / W : 0.0f;
    const float vertical = ratioY != 0.0f ? std::trunc(texHeight / ratioY + 0.01f) * scaleY / H : 0.0f;
    if (SnapsAt(horizontal)) {
        x = SnapCoordinate(mode, x, W);
        // Moves the edge back to a whole texel: 0.3 of 256 texels is 76.8, cut to 76, a shift of
        // -0.003125. Callers add it to both edges, which keeps the size. Edges within 0.01 of the
        // texture's border are left alone.
        if (uA > 0.01f && uA < 0.99f && texWidth > 0.0f)
            shiftU = std::trunc(texWidth * uA + 0.01f) / texWidth - uA;
    }
    if (SnapsAt(vertical)) {
        y = SnapCoordinate(mode, y, H);
        if (vA > 0.01f && vA < 0.99f && texHeight > 0.0f)
            shiftV = std::trunc(texHeight * vA + 0.01f) / texHeight - vA;
    }
}

void ImageFrame::Draw(const FrameDrawRequest& request) const
{
    if (!bag)
        return;
    const float W = DisplayPixelsWide();
    const float H = DisplayPixelsHigh();
    float x = request.x + bag->ScaleWidth(uA - originX);
    float y = request.y + bag->ScaleHeight(vA - originY);
    float shiftU = 0.0f, shiftV = 0.0f;
    SnapToPixels(request.snap, x, y, shiftU, shiftV);
    const float width = GetWidth() * request.widthFactor;
    const float height = GetHeight() * request.heightFactor;
    // Has to follow the snapping, which would otherwise turn 100 - 0.49 into pixel 99.
    float x1 = x - 0.49f / W, y1 = y - 0.49f / H;
    float x2 = x1 + width, y2 = y1 + height;
    float a = uA + shiftU, b = vA + shiftV, c = uB + shiftU, d = vB + shiftV;
    // The size test also protects the divisions below.
    if (request.clip && width > 0.0f && height > 0.0f) {
        // Each edge outside the clip rectangle moves to it, and the texture rectangle is cut in
        // the same proportion; a frame wholly outside comes out empty. A turned frame runs v
        // across the screen and u down it.
        const float cx1 = request.clipRect[0], cy1 = request.clipRect[1];
        const float cx2 = request.clipRect[2], cy2 = request.clipRect[3];
        // The share of the width to cut off: a frame from 0.1 to 0.3 clipped at 0.15 loses 0.25.
        // std::max keeps the bounds in the order std::clamp requires, even for an inverted clip
        // rectangle.
        const float left = (std::clamp(x1, cx1, std::max(cx1, cx2)) - x1) / width;
        const float right = (x2 - std::clamp(x2, cx1, std::max(cx1, cx2))) / width;
        const float top = (std::clamp(y1, cy1, std::max(cy1, cy2)) - y1) / height;
        const float bottom = (y2 - std::clamp(y2, cy1, std::max(cy1, cy2))) / height;
        const float u1 = a, v1 = b, u2 = c, v2 = d;
        if (turned) {
            b = v1 + (v2 - v1) * left;
            d = v2 - (v2 - v1) * right;
            a = u1 + (u2 - u1) * top;
            c = u2 - (u2 - u1) * bottom;
        } else {
            a = u1 + (u2 - u1) * left;
            c = u2 - (u2 - u1) * right;
            b = v1 + (v2 - v1) * top;
            d = v2 - (v2 - v1) * bottom;
        }
        const float nx1 = x1 + left * width, nx2 = x2 - right * width;
        const float ny1 = y1 + top * height, ny2 = y2 - bottom * height;
        x1 = nx1;
        // Keeps the quad from turning inside out when rounding puts the right edge before the
        // left.
        x2 = std::max(nx1, nx2);
        y1 = ny1;
        y2 = std::max(ny1, ny2);
    }
    QueueQuad(x1, y1, x2, y2, NextDrawDepth(), request.colour, bag->GetTexture(), a, b, c, d, request.brightness);
}

void ImageFrame::DrawRotated(const FrameTurnRequest& request) const
{
    if (!bag)
        return;
    const float W = DisplayPixelsWide();
    const float H = DisplayPixelsHigh();
    const float x = request.x + bag->ScaleWidth(uA - originX);
    const float y = request.y + bag->ScaleHeight(vA - originY);
    const float width = GetWidth() * request.widthFactor;
    const float height = GetHeight() * request.heightFactor;
    // The pivot is given as a share of the drawn size, so 0.5 is the middle.
    const float pivotX = x + width * request.pivotX;
    const float pivotY = y + height * request.pivotY;
    const float cosine = std::cos(request.angle);
    const float sine = std::sin(request.angle);
    // Top left, top right, bottom right, bottom left, each turned about the pivot so that the
    // shape keeps its proportions on a 4:3 screen.
    float corners[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    // The shifts depend on the frame and not on the corner, so the values from the last corner
    // hold for all four.
    float shiftU = 0.0f, shiftV = 0.0f;
    for (auto& corner : corners) {
        const float dx = corner[0] - pivotX;
        const float dy = corner[1] - pivotY;
        // Offsets across and down have different units, hence the factors: at 90 degrees, 0.3 to
        // the right becomes 0.4 down.
        corner[0] = pivotX + cosine * dx - kQuarterWidth * sine * dy;
        corner[1] = pivotY + kQuarterHeight * sine * dx + cosine * dy;
        SnapToPixels(kSnapPixels, corner[0], corner[1], shiftU, shiftV);
        corner[0] -= 0.49f / W;
        corner[1] -= 0.49f / H;
    }
    const float a = uA + shiftU, b = vA + shiftV, c = uB + shiftU, d = vB + shiftV;
    // Same order as the corners. In a turned frame the step from top left to top right changes v
    // instead of u.
    const float uv[4][2] = {{a, b}, {turned ? a : c, turned ? d : b}, {c, d}, {turned ? c : a, turned ? b : d}};
    const uint32_t colours[3] = {request.colour, request.colour, request.colour};
    static const int32_t kTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    // Both triangles share the diagonal from top left to bottom right.
    for (const auto& corner : kTriangles) {
        const float points[6] = {corners[corner[0]][0], corners[corner[0]][1], corners[corner[1]][0],
                                 corners[corner[1]][1], corners[corner[2]][0], corners[corner[2]][1]};
        const float texCoords[6] = {uv[corner[0]][0], uv[corner[0]][1], uv[corner[1]][0],
                                    uv[corner[1]][1], uv[corner[2]][0], uv[corner[2]][1]};
        QueueTriangle(points, NextDrawDepth(), colours, bag->GetTexture(), texCoords, request.brightness);
    }
}
