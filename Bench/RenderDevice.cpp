// The render device's costs on OpenGL (llvmpipe headless): a state change through the renderer's
// stage cache and switches, redundant and real; and a frame of N draw calls through the OpenGL
// device against the same draws issued as bare OpenGL in the same run. The bare draws are the
// graphics layer's own business, so this benchmark reaches below the layer's contract for them.
#include "Engine/Core/Memory.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/GlFrame.h"
#include "Support/HeadlessDrivers.h"
#include "Support/StartedWorld.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr int32_t kMaxDraws = 1000;

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// A started world on OpenGL, made once for the whole run.
StartedWorld& Started()
{
    static std::unique_ptr<StartedWorld> world = [] {
        UseHeadlessDrivers();
        return std::make_unique<StartedWorld>(kWidth, kHeight, true);
    }();
    return *world;
}

Renderer& TheRenderer()
{
    return *Started().Get().GetRenderer();
}

// kMaxDraws small quads side by side, six vertices each, in screen fractions.
std::vector<Vertex> Quads()
{
    std::vector<Vertex> vertices;
    for (int32_t i = 0; i < kMaxDraws; ++i) {
        const float x = float(i % 40) / 40.0f, y = float(i / 40) / 25.0f, s = 1.0f / 40.0f;
        const Vertex corners[6] = {{x, y, 0, 0xFFFFFFFFu, 0, 0},     {x + s, y, 0, 0xFFFFFFFFu, 1, 0},
                                   {x, y + s, 0, 0xFFFFFFFFu, 0, 1}, {x + s, y, 0, 0xFFFFFFFFu, 1, 0},
                                   {x + s, y + s, 0, 0xFFFFFFFFu, 1, 1}, {x, y + s, 0, 0xFFFFFFFFu, 0, 1}};
        vertices.insert(vertices.end(), corners, corners + 6);
    }
    return vertices;
}

void BM_StageStateRedundant(benchmark::State& state)
{
    Renderer& r = TheRenderer();
    r.SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    for (auto _ : state)
        r.SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
}
BENCHMARK(BM_StageStateRedundant);

void BM_StageStateChange(benchmark::State& state)
{
    Renderer& r = TheRenderer();
    int32_t flip = 0;
    for (auto _ : state) {
        r.SetColorStage(0, kGfxArgTexture, flip ? kGfxOpAdd : kGfxOpModulate, kGfxArgDiffuse, 1);
        flip ^= 1;
    }
}
BENCHMARK(BM_StageStateChange);

void BM_FogSwitchRedundant(benchmark::State& state)
{
    Renderer& r = TheRenderer();
    r.FogOn();
    for (auto _ : state)
        r.FogOn();
}
BENCHMARK(BM_FogSwitchRedundant);

void BM_FogSwitchChange(benchmark::State& state)
{
    Renderer& r = TheRenderer();
    int32_t flip = 0;
    for (auto _ : state) {
        if (flip)
            r.FogOn();
        else
            r.FogOff();
        flip ^= 1;
    }
}
BENCHMARK(BM_FogSwitchChange);

// N draws of one quad each, the texture factor changed before every draw, then the frame finished.
void BM_FrameThroughGlDevice(benchmark::State& state)
{
    Renderer& r = TheRenderer();
    GfxDevice* device = r.GetDevice();
    const int32_t draws = int32_t(state.range(0));
    const std::vector<Vertex> quads = Quads();
    GfxVertexBuffer* buffer = nullptr;
    device->CreateVertexBuffer(uint32_t(quads.size() * sizeof(Vertex)), kGfxUsageWriteOnly, 0, kGfxPoolDefault, &buffer);
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, quads.data(), quads.size() * sizeof(Vertex));
    buffer->Unlock();
    r.Apply2DTransforms();
    r.LightingOff();
    r.CullNone();
    r.SetDepthEnable(0);
    r.FogOff();
    r.SetTexture(0, nullptr);
    r.SetColorStage(0, kGfxArgFactor, kGfxOpModulate, kGfxArgDiffuse, 1);
    device->SetVertexFormat(kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1);
    device->SetStreamSource(0, buffer, sizeof(Vertex));
    const int64_t before = GetLiveMemoryBytes();
    for (auto _ : state) {
        device->BeginScene();
        for (int32_t i = 0; i < draws; ++i) {
            device->SetRenderState(GfxRenderState::TextureFactor, 0xFF000000u | uint32_t(i * 2654435761u >> 8));
            device->DrawPrimitive(kGfxTriangleList, uint32_t(i * 6), 2);
        }
        device->EndScene();
        gGl.Finish();
    }
    state.counters["bytes_left_per_frame"] = double(GetLiveMemoryBytes() - before);
    state.SetItemsProcessed(state.iterations() * draws);
    device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}
BENCHMARK(BM_FrameThroughGlDevice)->Arg(100)->Arg(1000);

// The same draws as bare OpenGL: one program, the factor as a uniform, the same vertex layout.
void BM_FrameBareGl(benchmark::State& state)
{
    TheRenderer(); // the context and the frame
    const int32_t draws = int32_t(state.range(0));
    const char* vertexSource = R"(#version 330 core
in vec3 aPosition;
in vec4 aDiffuse;
out vec4 vDiffuse;
void main()
{
    vDiffuse = aDiffuse;
    gl_Position = vec4(aPosition.x * 2.0 - 1.0, aPosition.y * 2.0 - 1.0, aPosition.z, 1.0);
}
)";
    const char* fragmentSource = R"(#version 330 core
in vec4 vDiffuse;
uniform vec4 uFactor;
out vec4 oColour;
void main()
{
    oColour = vDiffuse * uFactor;
}
)";
    auto compile = [](GLenum kind, const char* source) {
        const GLuint shader = gGl.CreateShader(kind);
        gGl.ShaderSource(shader, 1, &source, nullptr);
        gGl.CompileShader(shader);
        return shader;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource), fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = gGl.CreateProgram();
    gGl.AttachShader(program, vs);
    gGl.AttachShader(program, fs);
    gGl.BindAttribLocation(program, 0, "aPosition");
    gGl.BindAttribLocation(program, 1, "aDiffuse");
    gGl.BindFragDataLocation(program, 0, "oColour");
    gGl.LinkProgram(program);
    gGl.DeleteShader(vs);
    gGl.DeleteShader(fs);
    const GLint factor = gGl.GetUniformLocation(program, "uFactor");

    const std::vector<Vertex> quads = Quads();
    GLuint vertexArray = 0, buffer = 0;
    gGl.GenVertexArrays(1, &vertexArray);
    gGl.BindVertexArray(vertexArray);
    gGl.GenBuffers(1, &buffer);
    gGl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gGl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size() * sizeof(Vertex)), quads.data(), GL_STATIC_DRAW);
    gGl.EnableVertexAttribArray(0);
    gGl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    gGl.EnableVertexAttribArray(1);
    gGl.VertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<const void*>(12));
    gGl.BindFramebuffer(GL_FRAMEBUFFER, GlFrameTarget());
    gGl.Viewport(0, 0, kWidth, kHeight);
    gGl.Disable(GL_DEPTH_TEST);
    gGl.Disable(GL_BLEND);
    gGl.Disable(GL_CULL_FACE);
    gGl.UseProgram(program);
    for (auto _ : state) {
        for (int32_t i = 0; i < draws; ++i) {
            const uint32_t c = i * 2654435761u >> 8;
            const float value[4] = {float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                                    float(c & 0xFF) / 255.0f, 1.0f};
            gGl.Uniform4fv(factor, 1, value);
            gGl.DrawArrays(GL_TRIANGLES, i * 6, 6);
        }
        gGl.Finish();
    }
    state.SetItemsProcessed(state.iterations() * draws);
    gGl.UseProgram(0);
    gGl.BindVertexArray(0);
    gGl.DeleteBuffers(1, &buffer);
    gGl.DeleteVertexArrays(1, &vertexArray);
    gGl.DeleteProgram(program);
    ++gGlStateChanges; // the device sets its own state again
}
BENCHMARK(BM_FrameBareGl)->Arg(100)->Arg(1000);

} // namespace
