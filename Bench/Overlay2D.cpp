// A 2D frame on OpenGL (llvmpipe headless): 2,000 queued items (1,000 frames of an image bag, 800
// characters of text in twenty boxes, 200 slanted lines) queued and drawn by the overlay pass,
// against the same number of quads taken anew and drawn by bare OpenGL in one draw (the graphics
// layer's reference batch) in the same run; the overlay pass alone over a queue filled once; and
// the items as a presented frame of their own.
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/Draw2D.h"
#include "Engine/Render/DrawDepth.h"
#include "Engine/Render/Font.h"
#include "Engine/Render/ImageFiles.h"
#include "Engine/Render/ImageFrame.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/World.h"
#include "Engine/UI/ImageBag.h"
#include "Platform/Gfx/Gfx.h"
#include "Support/HeadlessDrivers.h"
#include "Support/ImageBagWriter.h"
#include "Support/StartedWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kFrames = 1000;
constexpr int32_t kTexts = 20;
constexpr int32_t kLines = 200;
constexpr const char* kText = "The quick brown fox jumps over the dogs."; // 40 characters
constexpr int32_t kQuads = kFrames + kTexts * 40 + kLines;

struct Overlay {
    ~Overlay()
    {
        if (gptPackSystem) {
            gptPackSystem->ReleaseResource(font);
            gptPackSystem->ReleaseResource(bag);
        }
        world.reset();
    }
    std::unique_ptr<StartedWorld> world;
    ImageBag* bag = nullptr;
    Font* font = nullptr;
};

// A started world with the bag of a 64 x 32 picture of two frames, made once for the run.
Overlay& TheOverlay()
{
    static Overlay made;
    static bool started = [] {
        UseHeadlessDrivers();
        made.world = std::make_unique<StartedWorld>(kWidth, kHeight, true);
        std::vector<uint32_t> pixels(64 * 32, 0xC0FF8040u);
        std::vector<uint8_t> tga;
        EncodeTga(pixels.data(), 64, 32, true, tga);
        made.world->folder.Write("data/2D/Bench_A.tga", std::string(tga.begin(), tga.end()));
        ImageBagText bag;
        bag.textureName = "Bench";
        bag.textureWidth = 64;
        bag.textureHeight = 32;
        bag.Frame(0, 0, 16, 16).Frame(16, 0, 16, 16);
        made.world->folder.Write("data/2D/Bench.imb", bag.Text());
        gptPackSystem->RegisterNewFile("data\\2D\\Bench_A.tga");
        gptPackSystem->RegisterNewFile("data\\2D\\Bench.imb");
        made.bag = gptPackSystem->GetImageBag("Bench.imb");
        made.font = gptPackSystem->GetFont(3);
        return true;
    }();
    (void)started;
    return made;
}

void QueueItems(Overlay& overlay)
{
    ResetDrawDepthWindows();
    FrameDrawRequest request;
    request.snap = kSnapPixels;
    for (int32_t i = 0; i < kFrames; ++i) {
        request.x = float(i % 50) / 50.0f;
        request.y = float(i / 50) / 30.0f;
        overlay.bag->GetFrame(i & 1)->Draw(request);
    }
    for (int32_t i = 0; i < kTexts; ++i)
        overlay.font->DrawText(kText, 0.05f, 0.7f + float(i) * 0.012f, 0.9f, 0.02f, 0xFFFFFFFFu, kAlignLeft, kAlignTop,
                               kTextNoShadow, 1.0f);
    for (int32_t i = 0; i < kLines; ++i) {
        const float x = float(i) / float(kLines);
        DrawLine(0xFF40C0FFu, 0, x, 0.5f, x + 0.05f, 0.6f, 1.0f);
    }
}

// Queueing and drawing the 2,000 items as a frame of its own: begun, drawn, presented (the frame
// goes through the gamma ramp onto the window) and cleared for the next.
void BM_Overlay2000ItemsPresented(benchmark::State& state)
{
    Overlay& overlay = TheOverlay();
    World& world = overlay.world->Get();
    for (auto _ : state) {
        QueueItems(overlay);
        world.GetScene()->RenderOverlay(1);
        world.ClearDrawLists();
        GfxFinishDrawing();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_Overlay2000ItemsPresented)->Unit(benchmark::kMicrosecond);

// Queueing and drawing the 2,000 items inside a frame, as the 3D frame draws the overlay: what the
// bare OpenGL quads below are measured against.
void BM_Overlay2000Items(benchmark::State& state)
{
    Overlay& overlay = TheOverlay();
    World& world = overlay.world->Get();
    Renderer& renderer = *world.GetRenderer();
    for (auto _ : state) {
        QueueItems(overlay);
        renderer.BeginFrame(1);
        world.GetScene()->RenderOverlay(0);
        renderer.EndFrame(1);
        world.ClearDrawLists();
        GfxFinishDrawing();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_Overlay2000Items)->Unit(benchmark::kMicrosecond);

// The overlay pass alone: the queue filled once and drawn in every frame.
void BM_OverlayPassOnly(benchmark::State& state)
{
    Overlay& overlay = TheOverlay();
    World& world = overlay.world->Get();
    Renderer& renderer = *world.GetRenderer();
    world.ClearDrawLists();
    QueueItems(overlay);
    state.counters["commands"] = double(world.GetDrawCommandCount());
    for (auto _ : state) {
        renderer.BeginFrame(1);
        world.GetScene()->RenderOverlay(0);
        renderer.EndFrame(1);
        GfxFinishDrawing();
    }
    world.ClearDrawLists();
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_OverlayPassOnly)->Unit(benchmark::kMicrosecond);

// The same number of quads, taken anew and drawn by bare OpenGL in one draw.
void BM_BareGl2000Quads(benchmark::State& state)
{
    TheOverlay(); // the context and the frame
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    std::vector<Vertex> vertices;
    for (int32_t i = 0; i < kQuads; ++i) {
        const float x = float(i % 50) / 50.0f, y = float(i / 50) / 40.0f, s = 1.0f / 64.0f;
        const Vertex corners[6] = {{x + s, y, 0, 0xC0FF8040u, 1, 0}, {x, y, 0, 0xC0FF8040u, 0, 0},
                                   {x, y + s, 0, 0xC0FF8040u, 0, 1}, {x + s, y, 0, 0xC0FF8040u, 1, 0},
                                   {x, y + s, 0, 0xC0FF8040u, 0, 1}, {x + s, y + s, 0, 0xC0FF8040u, 1, 1}};
        vertices.insert(vertices.end(), corners, corners + 6);
    }
    for (auto _ : state) {
        GfxDrawReferenceBatch(vertices.data(), kQuads);
        GfxFinishDrawing();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
    GfxReleaseReferenceQuads();
}
BENCHMARK(BM_BareGl2000Quads)->Unit(benchmark::kMicrosecond);

} // namespace
