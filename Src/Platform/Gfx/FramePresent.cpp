// Presenting: the frame (resolved to one sample per pixel) is drawn into the presented copy
// through the gamma ramps, turned the OpenGL way up, and the copy goes onto the main window.
#include "Platform/Gfx/GlFrame.h"
#include "Platform/Window/Window.h"

#include <SDL.h>

namespace {

struct PresentPass {
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint ramp = 0; // 256 x 1, the red, green and blue ramps as 16-bit channels
    GLint heightLocation = -1;
    // Copy of the ramp last sent to the texture, compared at each present so that an unchanged
    // ramp is not sent again.
    GfxGammaRamp uploaded{};
    // Needed beside the copy because an all-zero ramp would equal the initial copy and leave the
    // texture without defined contents.
    bool hasUploaded = false;
};
PresentPass gPass;

// Makes its corners from the vertex number, without a vertex buffer: 0, 1 and 2 give (-1, -1), (3,
// -1) and (-1, 3). The triangle reaches past the target, and clipping leaves exactly the full
// rectangle.
const char* const kVertexSource = R"(#version 330 core
void main()
{
    // One triangle over the whole target.
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Turns the picture over and applies the ramps. With a height of 480, output row 0, the bottom
// one, reads frame row 479. Each channel is rounded to an index from 0 to 255, so 0.5 becomes 128,
// and looks up its own ramp; alpha is always 1.
const char* const kFragmentSource = R"(#version 330 core
uniform sampler2D uFrame;
uniform sampler2D uRamp;
uniform int uHeight;
out vec4 oColour;
void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = texelFetch(uFrame, ivec2(p.x, uHeight - 1 - p.y), 0).rgb;
    ivec3 i = ivec3(clamp(c * 255.0 + 0.5, 0.0, 255.0));
    oColour = vec4(texelFetch(uRamp, ivec2(i.r, 0), 0).r, texelFetch(uRamp, ivec2(i.g, 0), 0).g,
                   texelFetch(uRamp, ivec2(i.b, 0), 0).b, 1.0);
}
)";

// Gives 0 when compilation fails, with the shader object already deleted; otherwise the caller
// must delete it.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = gGl.CreateShader(kind);
    gGl.ShaderSource(shader, 1, &source, nullptr);
    gGl.CompileShader(shader);
    GLint ok = 0;
    gGl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        gGl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Interleaves the three ramps into one row of RGB texels. It binds the ramp texture on whichever
// unit is active, so GlPresentFrame selects unit 1 first.
void UploadRamp(const GfxGammaRamp& ramp)
{
    uint16_t texels[256 * 3];
    for (int32_t i = 0; i < 256; ++i) {
        texels[i * 3 + 0] = ramp.red[i];
        texels[i * 3 + 1] = ramp.green[i];
        texels[i * 3 + 2] = ramp.blue[i];
    }
    gGl.BindTexture(GL_TEXTURE_2D, gPass.ramp);
    gGl.PixelStorei(GL_UNPACK_ALIGNMENT, 2);
    gGl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGB, GL_UNSIGNED_SHORT, texels);
    // Back to GL's default alignment, so that uploads elsewhere which count on it are not
    // disturbed.
    gGl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gPass.uploaded = ramp;
    gPass.hasUploaded = true;
}

bool SameRamp(const GfxGammaRamp& a, const GfxGammaRamp& b)
{
    for (int32_t i = 0; i < 256; ++i) {
        if (a.red[i] != b.red[i] || a.green[i] != b.green[i] || a.blue[i] != b.blue[i])
            return false;
    }
    return true;
}

} // namespace

// Any failure to compile or link ends with program 0 and a false return, which makes GlCreateFrame
// fail too.
bool GlCreatePresentPass()
{
    GlDestroyPresentPass();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    if (vertex && fragment) {
        gPass.program = gGl.CreateProgram();
        gGl.AttachShader(gPass.program, vertex);
        gGl.AttachShader(gPass.program, fragment);
        gGl.BindFragDataLocation(gPass.program, 0, "oColour");
        gGl.LinkProgram(gPass.program);
        GLint linked = 0;
        gGl.GetProgramiv(gPass.program, GL_LINK_STATUS, &linked);
        if (!linked) {
            gGl.DeleteProgram(gPass.program);
            gPass.program = 0;
        }
    }
    // Deleting the shaders here is right even after a successful link: GL keeps an attached shader
    // until its program is deleted.
    if (vertex)
        gGl.DeleteShader(vertex);
    if (fragment)
        gGl.DeleteShader(fragment);
    if (!gPass.program)
        return false;
    // Uniform1i acts on the program in use, and the values stay with the program, so the texture
    // units are set once. They must match the units GlPresentFrame binds: 0 for the frame, 1 for
    // the ramp.
    gGl.UseProgram(gPass.program);
    gGl.Uniform1i(gGl.GetUniformLocation(gPass.program, "uFrame"), 0);
    gGl.Uniform1i(gGl.GetUniformLocation(gPass.program, "uRamp"), 1);
    gPass.heightLocation = gGl.GetUniformLocation(gPass.program, "uHeight");
    gGl.UseProgram(0);
    // Holds no attributes, but the core profile refuses to draw without a vertex array bound.
    gGl.GenVertexArrays(1, &gPass.vertexArray);
    gGl.GenTextures(1, &gPass.ramp);
    gGl.BindTexture(GL_TEXTURE_2D, gPass.ramp);
    // Only reserves storage; the contents are undefined until the first present uploads a ramp.
    gGl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGB16, 256, 1, 0, GL_RGB, GL_UNSIGNED_SHORT, nullptr);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gGl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gGl.BindTexture(GL_TEXTURE_2D, 0);
    gPass.hasUploaded = false;
    ++gGlStateChanges;
    return true;
}

void GlDestroyPresentPass()
{
    if (GlHasContext()) {
        if (gPass.program)
            gGl.DeleteProgram(gPass.program);
        if (gPass.vertexArray)
            gGl.DeleteVertexArrays(1, &gPass.vertexArray);
        if (gPass.ramp)
            gGl.DeleteTextures(1, &gPass.ramp);
    }
    gPass = PresentPass{};
}

// Runs in a fixed order: resolve, gamma pass into the presented copy, stretch onto the window,
// swap, pacing. It does not restore the depth test, blending, culling or viewport it changes, but
// raises gGlStateChanges.
void GlPresentFrame(const GfxGammaRamp& ramp)
{
    const GlFrameObjects frame = GlFrameObjectsOf();
    if (!GfxHasFrame() || !gPass.program)
        return;
    ++gGlStateChanges;
    const int32_t w = frame.width;
    const int32_t h = frame.height;
    // One sample per pixel (a multisampled frame is resolved here).
    gGl.Disable(GL_SCISSOR_TEST);
    gGl.BindFramebuffer(GL_READ_FRAMEBUFFER, frame.drawBuffer);
    gGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, frame.resolveBuffer);
    // Source and target rectangles are equal, as GL requires when it resolves samples. The scissor
    // test had to be off because blits are cut by it.
    gGl.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);

    gGl.BindFramebuffer(GL_FRAMEBUFFER, frame.shownBuffer);
    gGl.Viewport(0, 0, w, h);
    gGl.DepthRange(0.0, 1.0);
    gGl.Disable(GL_DEPTH_TEST);
    gGl.Disable(GL_BLEND);
    gGl.Disable(GL_CULL_FACE);
    gGl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gGl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gGl.UseProgram(gPass.program);
    gGl.Uniform1i(gPass.heightLocation, h);
    gGl.ActiveTexture(GL_TEXTURE1);
    // A sampler object left on the unit would override the texture's own parameters; unbinding it
    // puts those in force.
    gGl.BindSampler(1, 0);
    if (!gPass.hasUploaded || !SameRamp(gPass.uploaded, ramp))
        UploadRamp(ramp);
    gGl.BindTexture(GL_TEXTURE_2D, gPass.ramp);
    gGl.ActiveTexture(GL_TEXTURE0);
    gGl.BindSampler(0, 0);
    gGl.BindTexture(GL_TEXTURE_2D, frame.resolveTexture);
    gGl.BindVertexArray(gPass.vertexArray);
    gGl.DrawArrays(GL_TRIANGLES, 0, 3);
    gGl.BindVertexArray(0);
    gGl.UseProgram(0);

    SDL_Window* window = static_cast<SDL_Window*>(PlatformWindowHandle());
    // Without a window the frame's own size stands in. With one, the drawable size is asked in
    // pixels, which on high-density displays can exceed the window's size.
    int drawableW = w, drawableH = h;
    if (window)
        SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    gGl.BindFramebuffer(GL_READ_FRAMEBUFFER, frame.shownBuffer);
    gGl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The copy is already bottom row first, as the window expects, so nothing is flipped. It is
    // stretched over the whole drawable without keeping the proportions.
    gGl.BlitFramebuffer(0, 0, w, h, 0, 0, drawableW, drawableH, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (window) {
        SDL_GL_SwapWindow(window);
        // Must follow the swap, so that time already spent waiting for vertical sync counts
        // towards the refresh period.
        GlPaceFrame();
    }
    // Drawing of the next frame goes on in the off-screen buffer, not in the window's.
    gGl.BindFramebuffer(GL_FRAMEBUFFER, frame.drawBuffer);
}
