#include "Platform/Gfx/Gfx.h"

#include "Platform/Gfx/GlFunctions.h"
#include "Platform/Window/Window.h"

#include <SDL.h>

namespace {

struct Frame {
    GLuint drawBuffer = 0;   // frame buffer drawn into
    GLuint drawColour = 0;
    GLuint drawDepth = 0;
    GLuint shownBuffer = 0;  // the presented copy
    GLuint shownColour = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0;
};
Frame gFrame;

void SetClearColour(uint32_t argb)
{
    gGl.ClearColor(float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                   float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
}

// A render buffer of that format attached to the bound frame buffer; 0 samples is a plain one.
GLuint AttachRenderbuffer(GLenum format, GLenum attachment, int32_t width, int32_t height, int32_t samples)
{
    GLuint buffer = 0;
    gGl.GenRenderbuffers(1, &buffer);
    gGl.BindRenderbuffer(GL_RENDERBUFFER, buffer);
    gGl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    gGl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    return buffer;
}

// A frame buffer with a colour buffer and, when asked, a depth and stencil buffer.
bool MakeTarget(GLuint& buffer, GLuint& colour, GLuint* depth, int32_t width, int32_t height, int32_t samples)
{
    gGl.GenFramebuffers(1, &buffer);
    gGl.BindFramebuffer(GL_FRAMEBUFFER, buffer);
    colour = AttachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, width, height, samples);
    if (depth)
        *depth = AttachRenderbuffer(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT, width, height, samples);
    gGl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    return gGl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void BindForDrawing()
{
    gGl.BindFramebuffer(GL_FRAMEBUFFER, gFrame.drawBuffer);
    gGl.Viewport(0, 0, gFrame.width, gFrame.height);
}

} // namespace

bool GfxCreateFrame(int32_t width, int32_t height, int32_t samples)
{
    GfxDestroyFrame();
    if (!GfxHasContext() || width <= 0 || height <= 0)
        return false;
    if (samples < 2)
        samples = 0;
    if (samples > GfxMaxSamples())
        samples = GfxMaxSamples();
    gFrame.width = width;
    gFrame.height = height;
    gFrame.samples = samples;
    if (!MakeTarget(gFrame.drawBuffer, gFrame.drawColour, &gFrame.drawDepth, width, height, samples) ||
        !MakeTarget(gFrame.shownBuffer, gFrame.shownColour, nullptr, width, height, 0)) {
        GfxDestroyFrame();
        return false;
    }
    // Both start black, so a read before the first frame gives a defined picture.
    SetClearColour(0xFF000000u);
    gGl.Clear(GL_COLOR_BUFFER_BIT);
    BindForDrawing();
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void GfxDestroyFrame()
{
    if (GfxHasContext()) {
        gGl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (gFrame.drawBuffer)
            gGl.DeleteFramebuffers(1, &gFrame.drawBuffer);
        if (gFrame.shownBuffer)
            gGl.DeleteFramebuffers(1, &gFrame.shownBuffer);
        const GLuint renderbuffers[3] = {gFrame.drawColour, gFrame.drawDepth, gFrame.shownColour};
        for (GLuint buffer : renderbuffers) {
            if (buffer)
                gGl.DeleteRenderbuffers(1, &buffer);
        }
    }
    gFrame = Frame{};
}

bool GfxHasFrame()
{
    return GfxHasContext() && gFrame.drawBuffer != 0;
}

int32_t GfxFrameWidth()
{
    return gFrame.width;
}

int32_t GfxFrameHeight()
{
    return gFrame.height;
}

int32_t GfxFrameSamples()
{
    return gFrame.samples;
}

void GfxClearFrame(uint32_t argb)
{
    if (!GfxHasFrame())
        return;
    BindForDrawing();
    SetClearColour(argb);
    gGl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GfxFillFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb)
{
    if (!GfxHasFrame() || width <= 0 || height <= 0)
        return;
    BindForDrawing();
    gGl.Enable(GL_SCISSOR_TEST);
    gGl.Scissor(x, gFrame.height - y - height, width, height);
    SetClearColour(argb);
    gGl.Clear(GL_COLOR_BUFFER_BIT);
    gGl.Disable(GL_SCISSOR_TEST);
}

void GfxPresentFrame()
{
    if (!GfxHasFrame())
        return;
    const int32_t w = gFrame.width;
    const int32_t h = gFrame.height;
    gGl.BindFramebuffer(GL_READ_FRAMEBUFFER, gFrame.drawBuffer);
    gGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, gFrame.shownBuffer);
    gGl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    SDL_Window* window = static_cast<SDL_Window*>(PlatformWindowHandle());
    int drawableW = w, drawableH = h;
    if (window)
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    gGl.BindFramebuffer(GL_READ_FRAMEBUFFER, gFrame.shownBuffer);
    gGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gGl.BlitFramebuffer(0, 0, w, h, 0, 0, drawableW, drawableH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (window)
        SDL_GL_SwapWindow(window);
    BindForDrawing();
}

bool GfxBindPresentedForReading()
{
    if (!GfxHasFrame())
        return false;
    gGl.BindFramebuffer(GL_READ_FRAMEBUFFER, gFrame.shownBuffer);
    gGl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}
