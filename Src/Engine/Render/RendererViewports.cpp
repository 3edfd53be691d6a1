// Viewports: the pixel rectangle the 3D view is drawn in, with the screen mapping between it and the
// projection's -1..1 range; the one-level clip rectangle of the 2D pass; the switch back to the
// back buffer as render target.
#include "Engine/Render/Renderer.h"

#include "Engine/Core/MatrixMath.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/OrbitCamera.h"

#include <cmath>

namespace {

// Stretches the rectangle over the device range: x from 0.25 to 0.75 gives scale 4 and offset -2,
// so the ends go to -1 and 1. Equal edges would divide by zero, so the rectangle must have an
// area.
Matrix ClipMatrix(float x1, float y1, float x2, float y2)
{
    Matrix m{};
    m.m[0][0] = 2.0f / (x2 - x1);
    m.m[1][1] = -2.0f / (y2 - y1);
    m.m[2][2] = 1.0f;
    m.m[3][0] = -1.0f - x1 * m.m[0][0];
    m.m[3][1] = 1.0f - y1 * m.m[1][1];
    m.m[3][3] = 1.0f;
    return m;
}

} // namespace

void Renderer::SetDeviceViewport(const Viewport& v)
{
    if (mDevice)
        mDevice->SetViewport(GfxViewport{v.x, v.y, v.width, v.height, v.minZ, v.maxZ});
}

void Renderer::SetViewportPixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!mDevice)
        return;
    // The first call saves the device's current viewport as the whole view, so it must come before
    // a smaller viewport is set.
    if (!mFullViewport) {
        mFullViewport = static_cast<Viewport*>(AllocateMemory(int32_t(sizeof(Viewport))));
        if (!mFullViewport)
            return;
        GfxViewport v{};
        mDevice->GetViewport(v);
        *mFullViewport = {v.x, v.y, v.width, v.height, v.minZ, v.maxZ};
    }
    Viewport viewport;
    if (x2 - x1 < 2 || y2 - y1 < 2) {
        // Too small to draw in: the whole view, and the mapping of the whole view with it (the
        // rectangle's own width may be 0).
        viewport = *mFullViewport;
        x1 = int32_t(viewport.x);
        y1 = int32_t(viewport.y);
        x2 = int32_t(viewport.x + viewport.width);
        y2 = int32_t(viewport.y + viewport.height);
    } else {
        viewport = {uint32_t(x1), uint32_t(y1), uint32_t(x2 - x1), uint32_t(y2 - y1), 0.0f, 1.0f};
    }
    const int32_t w = mPresentParams.backBufferWidth;
    const int32_t h = mPresentParams.backBufferHeight;
    const float halfW = float(w / 2);
    const float halfH = float(h / 2);
    // The whole back buffer gives scale 1 and offset 0. The upper half of 600 lines gives vertical
    // scale 2 and offset (300 - 150) / 300 = 0.5.
    mXScale = float(w) / float(x2 - x1);
    mYScale = float(h) / float(y2 - y1);
    mXOffset = halfW != 0.0f ? (halfW - float(x1 + x2) / 2.0f) / halfW : 0.0f;
    mYOffset = halfH != 0.0f ? (halfH - float(y1 + y2) / 2.0f) / halfH : 0.0f;
    SetDeviceViewport(viewport);
    // The projection takes the viewport's own size, so the picture keeps its proportions;
    // mCombined follows only at the next Apply call that rebuilds it.
    SetProjection(int32_t(viewport.width), int32_t(viewport.height));
}

void Renderer::SetViewportFromCamera(OrbitCamera* camera)
{
    if (!camera)
        return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    camera->GetScreenRectPixels(left, top, right, bottom);
    SetViewportPixels(left, top, right, bottom);
}

void Renderer::GetScreenMapping(float* xScale, float* yScale, float* xOffset, float* yOffset) const
{
    if (xScale)
        *xScale = mXScale;
    if (yScale)
        *yScale = mYScale;
    if (xOffset)
        *xOffset = mXOffset;
    if (yOffset)
        *yOffset = mYOffset;
}

// Takes screen fractions: on an 800 x 600 display, 0.25 to 0.75 both ways gives a 400 x 300
// viewport at (200, 150). A nested rectangle replaces the outer one rather than being cut by it.
void Renderer::BeginClipRect(float x1, float y1, float x2, float y2)
{
    if (!mDevice || x2 <= x1 || y2 <= y1)
        return;
    if (!mClipViewport) {
        // Nested clips keep the outermost saved viewport.
        mClipViewport = static_cast<Viewport*>(AllocateMemory(int32_t(sizeof(Viewport))));
        if (!mClipViewport)
            return;
        GfxViewport v{};
        mDevice->GetViewport(v);
        *mClipViewport = {v.x, v.y, v.width, v.height, v.minZ, v.maxZ};
    }
    const float w = float(mDisplayWidth);
    const float h = float(mDisplayHeight);
    const Viewport clip = {uint32_t(std::trunc(w * x1)), uint32_t(std::trunc(h * y1)),
                           uint32_t(std::trunc(w * (x2 - x1))), uint32_t(std::trunc(h * (y2 - y1))), 0.0f, 1.0f};
    SetDeviceViewport(clip);
    // The viewport alone would squeeze the whole screen into the rectangle; this matrix undoes
    // that and keeps 2D points at their screen positions. It relies on the identity view and
    // projection of Apply2DTransforms.
    SetTransform(GfxTransform::World, ClipMatrix(x1, y1, x2, y2));
}

void Renderer::EndClipRect()
{
    if (mClipViewport) {
        SetDeviceViewport(*mClipViewport);
        // Clearing the pointer lets the next BeginClipRect save afresh, and one call ends all
        // nested clips.
        FreeAndNull(mClipViewport);
    }
    SetTransform(GfxTransform::World, ClipMatrix(0.0f, 0.0f, 1.0f, 1.0f));
}

// The flag spares the device repeated calls, so code that sets another target has to clear it.
void Renderer::RestoreRenderTarget()
{
    if (!mBackBufferIsTarget && mDevice)
        mDevice->SetRenderTarget(mBackBufferSurface, mDepthSurface);
    mBackBufferIsTarget = true;
}
