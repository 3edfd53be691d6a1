// 10,000 live particles a frame: moved and written as camera-facing quads, against writing the
// same quads without the update (the vertex writing the particle pass does either way).
#include "Engine/Core/Memory.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Shell/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// Both benchmarks use the LiveParticles fixture, which fills the pool before timing starts.
// UpdatedAndDrawn steps the clock, the manager and the particles before writing the quads, while
// DrawnOnly just writes them, so the gap between their times is the cost of the update. The
// fixture sets and destroys the global manager, so only one may exist at a time.
constexpr int32_t kLive = 10000;

struct LiveParticles {
    World world;
    ParticleEmitter* emitter = nullptr;
    std::vector<ParticleVertex> vertices = std::vector<ParticleVertex>(size_t(kLive) * 6);

    LiveParticles()
    {
        gptParticleManager = CreateObject<ParticleManager>();
        gptParticleManager->CreatePool(kLive);
        emitter = CreateObject<ParticleEmitter>(nullptr, 0xC0C0C0u, kLive, nullptr, nullptr,
                                                EmitterFlag::PoolPriority | EmitterFlag::Immortal |
                                                    EmitterFlag::FadeOutLate | EmitterFlag::Spin);
        // At 33 a pass, the clock would need about 32 million passes to cover a lifetime of 1 <<
        // 30.
        emitter->SetLifetime(1 << 30, 0, 4.0f, 0, 12.0f, 0);
        emitter->SetEmitInterval(1);
        emitter->velocityJitter = {0.05f, 0.05f, 0.05f};
        emitter->spinRate = 0.01f;
        world.gameTimeCounter = 0;
        gptParticleManager->UpdateAll(0);
        emitter->Update(nullptr);
        // Moving the clock from 0 to 10000 with an emit interval of 1 makes a full pool's worth of
        // particles due at once.
        world.gameTimeCounter = kLive;
        gptParticleManager->UpdateAll(0);
        emitter->Update(nullptr);
    }
    ~LiveParticles()
    {
        // The emitter goes before its manager, and both before world, as members are destroyed
        // after this body.
        DestroyObject(emitter);
        DestroyObject(gptParticleManager);
    }
    int32_t Write()
    {
        // Count restarts at 0, so each call overwrites the same 60,000 vertices, six per particle.
        ParticleSink sink{vertices.data(), 0, int32_t(vertices.size()), nullptr, nullptr};
        emitter->Draw(sink);
        return sink.count;
    }
};

void UpdatedAndDrawn(benchmark::State& state)
{
    LiveParticles live;
    int32_t clock = kLive;
    for (auto _ : state) {
        clock += 33;
        live.world.gameTimeCounter = clock;
        gptParticleManager->UpdateAll(0);
        live.emitter->MoveParticles(33);
        benchmark::DoNotOptimize(live.Write());
    }
    state.counters["live"] = double(live.emitter->GetLiveCount());
    state.SetItemsProcessed(state.iterations() * live.emitter->GetLiveCount());
}

void DrawnOnly(benchmark::State& state)
{
    LiveParticles live;
    for (auto _ : state)
        benchmark::DoNotOptimize(live.Write());
    state.counters["live"] = double(live.emitter->GetLiveCount());
    state.SetItemsProcessed(state.iterations() * live.emitter->GetLiveCount());
}

} // namespace

BENCHMARK(UpdatedAndDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawnOnly)->Unit(benchmark::kMicrosecond);
