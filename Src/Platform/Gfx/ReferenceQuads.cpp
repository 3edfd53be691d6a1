// The yardstick of the device's benchmark: the same quads drawn with bare OpenGL calls.
#include "Platform/Gfx/GlFrame.h"

#include <cstdint>

namespace {

// The GL objects shared by both ways of drawing. A program of 0 means nothing is made yet, and the
// next draw then calls Make; quads is the number of quads now in the buffer.
struct Reference {
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    GLint factor = -1;
    int32_t quads = 0;
};
Reference gReference;

// Positions arrive as 0..1 over the frame and are stretched to clip space: x = 0.25 becomes -0.5.
const char* const kVertexSource = R"(#version 330 core
in vec3 aPosition;
in vec4 aDiffuse;
out vec4 vDiffuse;
void main()
{
    vDiffuse = aDiffuse;
    gl_Position = vec4(aPosition.x * 2.0 - 1.0, aPosition.y * 2.0 - 1.0, aPosition.z, 1.0);
}
)";

const char* const kFragmentSource = R"(#version 330 core
in vec4 vDiffuse;
uniform vec4 uFactor;
out vec4 oColour;
void main()
{
    oColour = vDiffuse * uFactor;
}
)";

// The compile status is not read here; a shader that failed to compile makes the link fail, which
// Make checks.
GLuint Compile(GLenum kind, const char* source)
{
    const GLuint shader = gGl.CreateShader(kind);
    gGl.ShaderSource(shader, 1, &source, nullptr);
    gGl.CompileShader(shader);
    return shader;
}

// Builds the program, the vertex array and the buffer with the first vertices. The program is kept
// only if it links; otherwise all is released and the next draw tries again.
bool Make(const void* vertices, int32_t quads)
{
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    gReference.program = gGl.CreateProgram();
    gGl.AttachShader(gReference.program, vs);
    gGl.AttachShader(gReference.program, fs);
    // Bound locations take effect at the link, so these calls must come before it; the attribute
    // pointers below rely on 0 and 1.
    gGl.BindAttribLocation(gReference.program, 0, "aPosition");
    gGl.BindAttribLocation(gReference.program, 1, "aDiffuse");
    gGl.BindFragDataLocation(gReference.program, 0, "oColour");
    gGl.LinkProgram(gReference.program);
    // An attached shader lives on until its program is deleted, so dropping the names here leaves
    // nothing to free later.
    gGl.DeleteShader(vs);
    gGl.DeleteShader(fs);
    GLint linked = 0;
    gGl.GetProgramiv(gReference.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        GfxReleaseReferenceQuads();
        return false;
    }
    gReference.factor = gGl.GetUniformLocation(gReference.program, "uFactor");
    gGl.GenVertexArrays(1, &gReference.vertexArray);
    gGl.BindVertexArray(gReference.vertexArray);
    gGl.GenBuffers(1, &gReference.buffer);
    gGl.BindBuffer(GL_ARRAY_BUFFER, gReference.buffer);
    // Six vertices a quad, 24 bytes each: position at 0, colour at 12, and the last 8 bytes are
    // not read. Ten quads take 1440 bytes.
    gGl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads) * 6 * 24, vertices, GL_STATIC_DRAW);
    gGl.EnableVertexAttribArray(0);
    gGl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
    gGl.EnableVertexAttribArray(1);
    // GL_BGRA makes the bytes of a little-endian ARGB word arrive as red, green, blue, alpha, and
    // GL_TRUE scales them to 0..1.
    gGl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 24, reinterpret_cast<const void*>(12));
    gGl.BindVertexArray(0);
    gReference.quads = quads;
    return true;
}

} // namespace

// Draws one quad per call, with a new factor before each. The vertices are uploaded only when the
// program is made; later calls draw what the buffer already holds.
bool GfxDrawReferenceQuads(const void* vertices, int32_t quadCount, int32_t draws)
{
    const GlFrameObjects frame = GlFrameObjectsOf();
    if (!GfxHasFrame() || !vertices || quadCount <= 0)
        return false;
    if (!gReference.program && !Make(vertices, quadCount))
        return false;
    ++gGlStateChanges; // the device sets its own state again afterwards
    gGl.BindFramebuffer(GL_FRAMEBUFFER, frame.drawBuffer);
    gGl.Viewport(0, 0, frame.width, frame.height);
    gGl.Disable(GL_DEPTH_TEST);
    gGl.Disable(GL_BLEND);
    gGl.Disable(GL_CULL_FACE);
    gGl.UseProgram(gReference.program);
    gGl.BindVertexArray(gReference.vertexArray);
    for (int32_t i = 0; i < draws; ++i) {
        // The product wraps at 32 bits before the shift, giving each draw a differing factor: i =
        // 1 gives 0x9E3779, so red 158, green 55, blue 121.
        const uint32_t c = uint32_t(i) * 2654435761u >> 8;
        const float colour[4] = {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                 float(c & 0xFF) / 255.0f, 1.0f};
        gGl.Uniform4fv(gReference.factor, 1, colour);
        // With more draws than quads the count starts over: of 4 quads, draw 5 takes quad 1, from
        // vertex 6.
        gGl.DrawArrays(GL_TRIANGLES, (i % gReference.quads) * 6, 6);
    }
    gGl.BindVertexArray(0);
    gGl.UseProgram(0);
    return true;
}

// Draws all quads in a single call with blending on. The vertex array still points at the same
// buffer name, so new storage for it needs no new attribute pointers.
bool GfxDrawReferenceBatch(const void* vertices, int32_t quadCount)
{
    const GlFrameObjects frame = GlFrameObjectsOf();
    if (!GfxHasFrame() || !vertices || quadCount <= 0)
        return false;
    if (!gReference.program && !Make(vertices, quadCount))
        return false;
    ++gGlStateChanges; // the device sets its own state again afterwards
    gGl.BindFramebuffer(GL_FRAMEBUFFER, frame.drawBuffer);
    gGl.Viewport(0, 0, frame.width, frame.height);
    gGl.Disable(GL_DEPTH_TEST);
    gGl.Enable(GL_BLEND);
    gGl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gGl.Disable(GL_CULL_FACE);
    gGl.UseProgram(gReference.program);
    gGl.BindVertexArray(gReference.vertexArray);
    // The vertices are taken anew every frame, into fresh storage, as a frame's 2D queue is.
    gGl.BindBuffer(GL_ARRAY_BUFFER, gReference.buffer);
    gGl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(quadCount) * 6 * 24, vertices, GL_STREAM_DRAW);
    // Kept in step with the new contents, since GfxDrawReferenceQuads picks its quads by this
    // count.
    gReference.quads = quadCount;
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    gGl.Uniform4fv(gReference.factor, 1, white);
    gGl.DrawArrays(GL_TRIANGLES, 0, quadCount * 6);
    gGl.BindVertexArray(0);
    gGl.UseProgram(0);
    gGl.Disable(GL_BLEND);
    return true;
}

// Without a context the names cannot be deleted and are just forgotten. The reset brings program
// back to 0, so a later draw makes everything anew.
void GfxReleaseReferenceQuads()
{
    if (GlHasContext()) {
        if (gReference.program)
            gGl.DeleteProgram(gReference.program);
        if (gReference.buffer)
            gGl.DeleteBuffers(1, &gReference.buffer);
        if (gReference.vertexArray)
            gGl.DeleteVertexArrays(1, &gReference.vertexArray);
    }
    gReference = Reference{};
}

// glFinish returns once all earlier commands are complete, so a time taken after it includes the
// drawing itself.
void GfxFinishDrawing()
{
    if (GlHasContext())
        gGl.Finish();
}
