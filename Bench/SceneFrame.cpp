// A 3D frame on OpenGL (llvmpipe headless) at 1024 x 768: a 769 x 769 terrain of rolling hills
// with a sea, seen from a typical camera (1,500 units up, looking ahead over the land), drawn by
// the scene with a still camera (the mesh of the last build drawn again) and with a moving one
// (built anew every frame); against bare OpenGL drawing the same number of triangles over the
// same fill (the whole screen once, one texture, no state changes) in the same run; and the
// terrain's refinement alone (the chunks in view and their level of detail) per frame.
#include "HillyTerrain.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/PatchLod.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"
#include "Platform/Gfx/Gfx.h"
#include "Support/HeadlessDrivers.h"
#include "Support/StartedWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kCells = 769;

struct Setting {
    ~Setting()
    {
        DestroyObject(ground);
        camera.reset();
        world.reset();
    }
    std::unique_ptr<StartedWorld> world;
    std::unique_ptr<OrbitCamera> camera;
    Ground* ground = nullptr;
    int32_t triangles = 0;
};

void ShapeTerrain(Ground& ground)
{
    ShapeHillyTerrain(ground);
    ground.Build(1);
}

void Look(Setting& s, float shift)
{
    const float x = float(kCells) * 46.0f + shift, z = float(kCells) * 46.0f;
    s.camera->SetTarget(x, s.ground->GetHeightAt(x, z + 2000.0f), z + 2000.0f);
    s.camera->SetEye(x, 1500.0f, z);
}

Setting& TheSetting()
{
    static Setting made;
    static bool started = [] {
        UseHeadlessDrivers();
        made.world = std::make_unique<StartedWorld>(kWidth, kHeight, true);
        made.ground = CreateObject<Ground>();
        made.ground->Create(kCells, kCells, nullptr);
        ShapeTerrain(*made.ground);
        made.camera = std::make_unique<OrbitCamera>();
        made.world->Get().GetScene()->SetTimeOfDay(12, 0, 0);
        Look(made, 0.0f);
        made.world->Get().GetScene()->RenderFrame(made.camera.get(), made.ground);
        made.world->Get().GetScene()->RenderFrame(made.camera.get(), made.ground);
        made.triangles = made.world->Get().GetRenderer()->GetTriangleCount();
        return true;
    }();
    (void)started;
    return made;
}

void BM_SceneFrameStillCamera(benchmark::State& state)
{
    Setting& s = TheSetting();
    Scene& scene = *s.world->Get().GetScene();
    Look(s, 0.0f);
    for (auto _ : state) {
        scene.RenderFrame(s.camera.get(), s.ground);
        GfxFinishDrawing();
    }
    state.counters["triangles"] = double(s.world->Get().GetRenderer()->GetTriangleCount());
    state.counters["chunks"] = double(scene.visiblePatchCount);
    state.counters["vertices"] = double(scene.terrainVertexCount);
}
BENCHMARK(BM_SceneFrameStillCamera)->Unit(benchmark::kMillisecond);

void BM_SceneFrameMovingCamera(benchmark::State& state)
{
    Setting& s = TheSetting();
    Scene& scene = *s.world->Get().GetScene();
    float shift = 0.0f;
    for (auto _ : state) {
        shift = shift > 0.0f ? 0.0f : 30.0f;
        Look(s, shift);
        scene.RenderFrame(s.camera.get(), s.ground);
        GfxFinishDrawing();
    }
    state.counters["triangles"] = double(s.world->Get().GetRenderer()->GetTriangleCount());
}
BENCHMARK(BM_SceneFrameMovingCamera)->Unit(benchmark::kMillisecond);

// The same number of triangles as the still frame, as quads tiling the screen once, drawn by bare
// OpenGL in one draw.
void BM_BareGlSameTrianglesAndFill(benchmark::State& state)
{
    Setting& s = TheSetting();
    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u, v;
    };
    const int32_t quads = std::max(1, s.triangles / 2);
    const int32_t side = std::max(1, int32_t(std::ceil(std::sqrt(double(quads)))));
    std::vector<Vertex> vertices;
    vertices.reserve(size_t(quads) * 6);
    for (int32_t i = 0; i < quads; ++i) {
        const float w = 1.0f / float(side);
        const float x = float(i % side) * w, y = float(i / side) * w;
        const Vertex corners[6] = {{x + w, y, 0, 0xFF80C040u, 1, 0}, {x, y, 0, 0xFF80C040u, 0, 0},
                                   {x, y + w, 0, 0xFF80C040u, 0, 1}, {x + w, y, 0, 0xFF80C040u, 1, 0},
                                   {x, y + w, 0, 0xFF80C040u, 0, 1}, {x + w, y + w, 0, 0xFF80C040u, 1, 1}};
        vertices.insert(vertices.end(), corners, corners + 6);
    }
    for (auto _ : state) {
        GfxDrawReferenceBatch(vertices.data(), quads);
        GfxFinishDrawing();
    }
    state.counters["triangles"] = double(2 * quads);
    GfxReleaseReferenceQuads();
}
BENCHMARK(BM_BareGlSameTrianglesAndFill)->Unit(benchmark::kMillisecond);

// The chunks in view, their level of detail and refinement, and their order, for the camera of
// the still frame.
void BM_TerrainRefinement(benchmark::State& state)
{
    Setting& s = TheSetting();
    Scene& scene = *s.world->Get().GetScene();
    Look(s, 0.0f);
    scene.RenderFrame(s.camera.get(), s.ground);
    for (auto _ : state) {
        scene.UpdateViewCorners();
        scene.SetLodWeights(scene.eye[1]);
        int32_t minX, minZ, maxX, maxZ;
        scene.GetViewCellRange(minX, minZ, maxX, maxZ, s.ground, 4);
        scene.visiblePatchCount = 0;
        scene.patchLod->Clear();
        scene.CollectVisiblePatches(s.ground, minX, minZ, maxX, maxZ);
        scene.SortVisiblePatches();
        benchmark::DoNotOptimize(scene.visiblePatchCount);
    }
    state.counters["chunks"] = double(scene.visiblePatchCount);
}
BENCHMARK(BM_TerrainRefinement)->Unit(benchmark::kMicrosecond);

} // namespace
