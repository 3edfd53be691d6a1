// The render device's costs on OpenGL (llvmpipe headless): a state change through the renderer's
// stage cache and switches, redundant and real; and a frame of N draw calls through the OpenGL
// device against the same draws issued as bare OpenGL in the same run (the graphics layer's
// reference quads).
#include "Engine/Core/Memory.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"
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
static_assert(sizeof(Vertex) == 24, "the reference quads' layout");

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
        GfxFinishDrawing();
    }
    state.counters["bytes_left_per_frame"] = double(GetLiveMemoryBytes() - before);
    state.SetItemsProcessed(state.iterations() * draws);
    device->SetStreamSource(0, nullptr, 0);
    buffer->Release();
}
BENCHMARK(BM_FrameThroughGlDevice)->Arg(100)->Arg(1000);

// The same draws as bare OpenGL: one program, the colour as a uniform, the same vertices.
void BM_FrameBareGl(benchmark::State& state)
{
    TheRenderer(); // the context and the frame
    const int32_t draws = int32_t(state.range(0));
    const std::vector<Vertex> quads = Quads();
    for (auto _ : state) {
        GfxDrawReferenceQuads(quads.data(), kMaxDraws, draws);
        GfxFinishDrawing();
    }
    state.SetItemsProcessed(state.iterations() * draws);
    GfxReleaseReferenceQuads();
}
BENCHMARK(BM_FrameBareGl)->Arg(100)->Arg(1000);

} // namespace
