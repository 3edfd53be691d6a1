// The off-screen frame: the back buffer the device draws into (rows from the top), the single-sample
// copy the present pass reads, and the presented copy (rows the OpenGL way) that the read-back and
// the window take.
#include "Platform/Gfx/GlFrame.h"

namespace {

// Zero in an object field means that it was not made, which lets GlDestroyFrame clean up a frame
// at any stage of its building.
struct Frame {
    GLuint drawBuffer = 0; // frame buffer drawn into: colour and depth
    GLuint drawColour = 0;
    GLuint drawDepth = 0;
    GLuint resolveBuffer = 0; // one sample per pixel, sampled by the present pass
    GLuint resolveColour = 0; // texture
    GLuint shownBuffer = 0;   // the presented copy
    GLuint shownColour = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0;
    int32_t colourFormat = 0;
    int32_t depthFormat = 0;
};
Frame gFrame;

// Splits the ARGB word into the 0 to 1 channels GL takes: 0x80FF0000 becomes red 1, green 0, blue
// 0 and alpha 128/255, about 0.5.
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
    gGl.BindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

// A packed depth and stencil format needs the combined attachment point; attached as depth alone,
// its stencil part would not be usable.
GLenum DepthAttachmentOf(GLenum format)
{
    return format == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

bool Complete()
{
    return gGl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Drawing state the fills need, whatever the device left: the whole frame, every channel.
void BindForFilling()
{
    gGl.BindFramebuffer(GL_FRAMEBUFFER, gFrame.drawBuffer);
    gGl.Viewport(0, 0, gFrame.width, gFrame.height);
    // Clears obey the write masks, so a channel or depth mask left off by earlier drawing would
    // keep old values in the frame.
    gGl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gGl.DepthMask(GL_TRUE);
    ++gGlStateChanges;
}

} // namespace

// Builds the draw, resolve and presented buffers in turn, then the present pass. The old frame
// goes first, before the arguments are checked, so a false return leaves no frame at all.
bool GlCreateFrame(int32_t width, int32_t height, int32_t samples, int32_t colourFormat, int32_t depthFormat)
{
    GlDestroyFrame();
    const GLenum colour = GlFormatOf(colourFormat).internalFormat;
    const GLenum depth = GlDepthFormatOf(depthFormat);
    // A depth format of 0 asks for a frame without depth; a nonzero one that has no GL counterpart
    // is refused.
    if (!GlHasContext() || width <= 0 || height <= 0 || colour == 0 || GlFormatOf(colourFormat).compressed ||
        (depthFormat != 0 && depth == 0))
        return false;
    // One sample is the same as none and is stored as 0. Larger requests are cut to the driver's
    // limit: 8 asked with a limit of 4 gives 4.
    if (samples < 2)
        samples = 0;
    if (samples > GlMaxSamples())
        samples = GlMaxSamples();
    gFrame.width = width;
    gFrame.height = height;
    gFrame.samples = samples;
    gFrame.colourFormat = colourFormat;
    gFrame.depthFormat = depthFormat;
    ++gGlStateChanges;

    gGl.GenFramebuffers(1, &gFrame.drawBuffer);
    gGl.BindFramebuffer(GL_FRAMEBUFFER, gFrame.drawBuffer);
    gFrame.drawColour = AttachRenderbuffer(colour, GL_COLOR_ATTACHMENT0, width, height, samples);
    if (depth)
        gFrame.drawDepth = AttachRenderbuffer(depth, DepthAttachmentOf(depth), width, height, samples);
    // Complete tests the buffer bound at the moment, so each result must be taken before the next
    // frame buffer is bound.
    bool ok = Complete();

    gGl.GenFramebuffers(1, &gFrame.resolveBuffer);
    gGl.BindFramebuffer(GL_FRAMEBUFFER, gFrame.resolveBuffer);
    gGl.GenTextures(1, &gFrame.resolveColour);
    gGl.BindTexture(GL_TEXTURE_2D, gFrame.resolveColour);
    const GlFormat layout = GlFormatOf(colourFormat);
    // Has the size and internal format of the draw colour buffer, so that the resolve blit copies
    // between like images.
    gGl.TexImage2D(GL_TEXTURE_2D, 0, GLint(colour), width, height, 0, layout.format, layout.type, nullptr);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gGl.BindTexture(GL_TEXTURE_2D, 0);
    gGl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gFrame.resolveColour, 0);
    ok = ok && Complete();

    gGl.GenFramebuffers(1, &gFrame.shownBuffer);
    gGl.BindFramebuffer(GL_FRAMEBUFFER, gFrame.shownBuffer);
    // The presented copy is plain RGBA8 whatever the frame's format, and has no samples, so it can
    // be read back directly.
    gFrame.shownColour = AttachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0, width, height, 0);
    // The present pass is made only when all three buffers are complete. On failure GlDestroyFrame
    // removes whatever was made so far.
    ok = ok && Complete() && GlCreatePresentPass();
    if (!ok) {
        GlDestroyFrame();
        return false;
    }
    // Everything starts black, so a read before the first frame gives a defined picture.
    gGl.Disable(GL_SCISSOR_TEST);
    gGl.Viewport(0, 0, width, height);
    SetClearColour(0xFF000000u);
    gGl.ClearDepth(1.0);
    // The presented copy is still bound from its creation, since making the present pass binds no
    // frame buffer; this clear therefore lands there.
    gGl.Clear(GL_COLOR_BUFFER_BIT);
    gGl.BindFramebuffer(GL_FRAMEBUFFER, gFrame.resolveBuffer);
    gGl.Clear(GL_COLOR_BUFFER_BIT);
    // Comes last so that the draw buffer is the one left bound when the function returns.
    BindForFilling();
    gGl.Clear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    return true;
}

// Releases the present pass along with the buffers. Without a context the GL names cannot be
// deleted and are only forgotten; either way the record returns to zeros and GfxHasFrame turns
// false.
void GlDestroyFrame()
{
    if (GlHasContext()) {
        GlDestroyPresentPass();
        gGl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        const GLuint buffers[3] = {gFrame.drawBuffer, gFrame.resolveBuffer, gFrame.shownBuffer};
        for (GLuint buffer : buffers) {
            if (buffer)
                gGl.DeleteFramebuffers(1, &buffer);
        }
        const GLuint renderbuffers[3] = {gFrame.drawColour, gFrame.drawDepth, gFrame.shownColour};
        for (GLuint buffer : renderbuffers) {
            if (buffer)
                gGl.DeleteRenderbuffers(1, &buffer);
        }
        if (gFrame.resolveColour)
            gGl.DeleteTextures(1, &gFrame.resolveColour);
        ++gGlStateChanges;
    }
    gFrame = Frame{};
}

GLuint GlFrameTarget()
{
    return gFrame.drawBuffer;
}

GLuint GlFrameColourBuffer()
{
    return gFrame.drawColour;
}

GLuint GlFrameDepthBuffer()
{
    return gFrame.drawDepth;
}

int32_t GlFrameColourFormat()
{
    return gFrame.colourFormat;
}

int32_t GlFrameDepthFormat()
{
    return gFrame.depthFormat;
}


// A snapshot by value: its names go stale when the frame is destroyed or made again, so
// GlPresentFrame takes a new one each time. The list is positional and must follow the field order
// of GlFrameObjects.
GlFrameObjects GlFrameObjectsOf()
{
    return {gFrame.drawBuffer, gFrame.resolveBuffer, gFrame.resolveColour, gFrame.shownBuffer, gFrame.width,
            gFrame.height};
}

// A failed GlCreateFrame zeroes the record, so a nonzero draw buffer means that the whole frame,
// present pass included, was made.
bool GfxHasFrame()
{
    return GlHasContext() && gFrame.drawBuffer != 0;
}

int32_t GfxFrameWidth()
{
    return gFrame.width;
}

int32_t GfxFrameHeight()
{
    return gFrame.height;
}

// The count in use, which can be lower than the one asked for; 0 means no multisampling.
int32_t GfxFrameSamples()
{
    return gFrame.samples;
}

void GfxClearFrame(uint32_t argb)
{
    if (!GfxHasFrame())
        return;
    BindForFilling();
    // Clears are cut to the scissor rectangle, so one left enabled would leave part of the frame
    // unfilled.
    gGl.Disable(GL_SCISSOR_TEST);
    SetClearColour(argb);
    gGl.ClearDepth(1.0);
    // Depth and stencil are cleared only when the frame has a depth buffer; 1.0 is the far end of
    // the depth range.
    gGl.Clear(GL_COLOR_BUFFER_BIT | (gFrame.drawDepth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
}

// Fills by a clear limited to the scissor rectangle, so no shader or vertices are needed and depth
// stays as it was. With x 10, y 20, width 100 and height 50 it covers columns 10 to 109 and rows
// 20 to 69.
void GfxFillFrameRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb)
{
    if (!GfxHasFrame() || width <= 0 || height <= 0)
        return;
    BindForFilling();
    gGl.Enable(GL_SCISSOR_TEST);
    // GL counts scissor rows from row 0 of the buffer, which here holds the top of the picture, so
    // y needs no flip.
    gGl.Scissor(x, y, width, height); // the frame's rows run from the top
    SetClearColour(argb);
    gGl.Clear(GL_COLOR_BUFFER_BIT);
    gGl.Disable(GL_SCISSOR_TEST);
}

// Changes only the read binding, not the draw binding. The caller puts the read binding back when
// it is done, as GfxReadPresentedFrame does.
bool GlBindPresentedForReading()
{
    if (!GfxHasFrame())
        return false;
    gGl.BindFramebuffer(GL_READ_FRAMEBUFFER, gFrame.shownBuffer);
    gGl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    ++gGlStateChanges;
    return true;
}


