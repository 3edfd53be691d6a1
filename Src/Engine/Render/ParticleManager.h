#pragma once
// The particle manager: the fixed pool of particles every emitter takes its share from, the
// registered shared pools and their instances, and the per-frame update of the shared pools.

#include "Engine/Render/Particle.h"

#include <cstdint>

class ModelInstance;
class ParticleEmitter;

struct SharedPoolRecord {
    uint32_t key = 0;
    int32_t useCount = 0;
    ParticleEmitter* emitter = nullptr;
};

class ParticleManager {
public:
    static constexpr int32_t kPoolSlots = 200;
    static constexpr int32_t kDefaultPool = 50000;

    ParticleManager() = default;
    ~ParticleManager();
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // Allocates the pool: 0 or less asks for the default of 50,000 particles.
    void CreatePool(int32_t count);
    void Destroy();
    // Registers a shared pool under key; false when the key exists or all 200 slots are taken.
    bool AddSharedPool(uint32_t key, int32_t perPoint, const float* rect, uint32_t flags);
    // Mode 1: a new instance of the pool under key; other modes: the pool emitter. Null without one.
    ParticleEmitter* CreateEmitter(uint32_t key, uint32_t colour, const char* modelName, ModelInstance* parent,
                                   int32_t mode);
    SharedPoolRecord* FindPool(uint32_t key);
    // An instance left: the last one makes the pool give its particles back.
    void ReleaseInstance(SharedPoolRecord* record);
    void UpdateAll(int32_t catchUp);
    void UpdateEmitterEntry(SharedPoolRecord& record, const float* light);
    void SetLight(float r, float g, float b);
    void OnModelEvent() {}
    void ClearOriginOverride() {}

    // One node off the free list, or null when the pool is spent.
    ParticleNode* TakeNode();
    void ReturnNodes(ParticleList& list);

    int32_t GetPoolSize() const { return mPoolSize; }
    int32_t GetFreeCount() const { return mFree.count; }
    int32_t GetPoolCount() const { return mPoolCount; }
    SharedPoolRecord* GetPool(int32_t i) { return i >= 0 && i < mPoolCount ? &mPools[i] : nullptr; }
    bool HasPool() const { return mNodes != nullptr; }
    // The World clock (twice the game minutes), 0 without a World.
    static int32_t ReadWorldClock();

    float scale = 1.0f; // two scale values set at creation
    float scale2 = -1.0f;
    float density = 1.0f;    // particle density of detail channel 11; 0 stops drawing
    int32_t frameCount = 0;  // +1 per update
    float pulse = 1.0f;
    int32_t pulseDirection = -1;
    int32_t emittedThisFrame = 0;
    int32_t particlesDrawn = 0; // cleared by each update

private:
    int32_t mPoolSize = 0;
    ParticleNode* mNodes = nullptr;
    Particle* mParticles = nullptr;
    ParticleList mFree;
    SharedPoolRecord* mPools = nullptr;
    int32_t mPoolCount = 0;
};

extern ParticleManager* gptParticleManager;
