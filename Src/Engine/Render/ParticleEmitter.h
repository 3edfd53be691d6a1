#pragma once
// A particle emitter: a share of the manager's pool, emitted at the emission points of a parent
// world object and moved once per manager frame. Emitters with SharedPool either are a registered
// pool (updated by the manager) or an instance that draws its pool's particles at its own points.

#include "Engine/Core/MathTypes.h"
#include "Engine/Render/Particle.h"

#include <cstdint>

class Model;
class ModelInstance;
struct ModelPointSet;
struct SharedPoolRecord;

namespace EmitterFlag {
constexpr uint32_t RotateWithParent = 1u << 0;
constexpr uint32_t ColourVariation = 1u << 1;
constexpr uint32_t GrowOnDemand = 1u << 2;
constexpr uint32_t FollowParent = 1u << 3;
constexpr uint32_t FollowParentByLife = 1u << 4;
constexpr uint32_t FadeOutLate = 1u << 5;
constexpr uint32_t FadeIn = 1u << 6;
constexpr uint32_t FadeInOut = 1u << 7;
constexpr uint32_t Decelerate = 1u << 8;
constexpr uint32_t RandomLife = 1u << 9;
constexpr uint32_t SharedPool = 1u << 10;
constexpr uint32_t Gravity = 1u << 11;
constexpr uint32_t Additive = 1u << 13;
constexpr uint32_t CatchUpOffset = 1u << 14;
constexpr uint32_t PoolPriority = 1u << 15;
constexpr uint32_t EmitAfterRestart = 1u << 16;
constexpr uint32_t RandomSizes = 1u << 17;
constexpr uint32_t RandomBursts = 1u << 18;
constexpr uint32_t Spin = 1u << 19;
constexpr uint32_t FixedPoint = 1u << 20;
constexpr uint32_t DoubleGrowth = 1u << 22;
constexpr uint32_t WorldClock = 1u << 23;
constexpr uint32_t Disabled = 1u << 24;
constexpr uint32_t Immortal = 1u << 25;
constexpr uint32_t RandomFrame = 1u << 26;
constexpr uint32_t ColourOverLife = 1u << 27;
constexpr uint32_t Accelerate = 1u << 28;
constexpr uint32_t RandomSpin = 1u << 29;
constexpr uint32_t TargetVelocity = 1u << 30;
constexpr uint32_t FlipJitter = 1u << 31;
} // namespace EmitterFlag

class ParticleEmitter {
public:
    ParticleEmitter(const char* modelName = nullptr, uint32_t colour = 0xFFFFFF, int32_t perPoint = 0,
                    const float* rect = nullptr, ModelInstance* parent = nullptr, uint32_t flags = 0);
    ~ParticleEmitter();
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    // Leaves the shared pool (the last instance returns the pool's particles), gives the particles
    // back to the manager and frees the points. Safe to call twice.
    void Destroy();

    void SetLifetime(int32_t life, int32_t lifeJitter, float startSize, int32_t startSlot, float endSize, int32_t endSlot);
    void SetEmitRate(float factor);
    void SetEmitInterval(int32_t ms) { emitInterval = ms; }
    void SetBurstPause(int32_t ms) { burstPause = currentPause = ms; }
    // Animation cells of the 1,024-pixel atlas; frames per row and rate below 1 mean one still frame.
    void SetAnimation(int32_t cellWidth, int32_t cellHeight, int32_t originX, int32_t originY, int32_t frames,
                      int32_t perRow, int32_t rate);
    // Restarts the timers and moves every live particle back to the free list.
    void Clear();

    // One step of emission and motion, at most once per manager frame (point: where to emit, or null).
    void Update(const Vector3* point);
    // Moves every live particle by elapsed ms; false when nothing was moved.
    bool MoveParticles(int32_t elapsed);
    void SpawnParticle(Particle& particle, const Vector3& point, int32_t emissionTime);
    uint32_t PickColour(Particle& particle, int32_t random);
    void Relight();
    // 0: live particles to the emitter's free list; 1: every node back to the manager.
    void ReleaseParticles(int32_t mode);
    bool TakeFromPool();
    int32_t ReserveParticles(int32_t n);
    // World-space emission points of this frame (valid until the particle pass has drawn them).
    const Vector3* GetEmissionPoints(int32_t& count);
    // Writes the particles as quads into the sink, checking its room before every particle.
    void Draw(ParticleSink& sink);
    // The UV rectangle of animation frame f.
    void FrameRect(int32_t f, float uv[4]) const;

    int32_t GetLiveCount() const { return live.count; }
    int32_t GetFreeCount() const { return free.count; }
    const ParticleList& GetLive() const { return live; }

    ParticleList live;
    ParticleList free;
    int32_t held = 0; // nodes taken from the pool
    uint32_t effectKey = 0;
    // The emission model's first point set (points in the parent's model space), or none: then one
    // point, the parent's position.
    Model* model = nullptr;
    const ModelPointSet* pointSet = nullptr;
    int32_t pointCount = 1;
    Vector3* points = &onePoint; // world-space points of this frame, one per model point
    bool pointsValid = false;
    ModelInstance* parent = nullptr;
    Vector3 parentPosition = {0, 0, 0};
    Vector3 parentPrevious = {0, 0, 0};
    int32_t budget = 0;
    float lightR = 0.75f, lightG = 0.75f, lightB = 0.75f;
    uint32_t colour1 = 0xFFFFFF, colour2 = 0xFFFFFF;
    int32_t spawned = 0;
    int32_t life = 1000, lifeJitter = 0;
    float lifeScale = 1.0f, randomLifeFactor = 0.0f;
    int32_t timeOffset = 0, lastUpdate = 0, lastEmission = 0, elapsedAtUpdate = 0;
    Vector3 baseVelocity = {0, 0, 0}, velocityJitter = {0, 0, 0}, positionJitter = {0, 0, 0};
    float spinRate = 0.0f, opacity = 1.0f, startSize = 1.0f, endSize = 1.0f, sizeScale = 1.0f;
    uint32_t flags = 0;
    uint32_t extraFlags = 0; // bit 0 frozen, bit 1 draw every particle of a shared pool
    float rateFactor = 1.0f;
    int32_t emitInterval = 100;
    int32_t remainingSpawns = -1;
    float accumulator = 0.0f, spacing = 1.0f;
    float rect[4] = {0, 0, 1, 1};
    int32_t cellWidth = 0, cellHeight = 0, originX = 0, originY = 0, frameCount = 1, framesPerRow = 1, frameRate = 0;
    Vector3 targetBase = {0, 0, 0}, targetRange = {0, 0, 0};
    float targetBlend = 0.0f;
    Vector3 fixedPoint = {0, 0, 0};
    uint8_t paused = 0;
    float gravity = 0.0000033f;
    int32_t burstPause = 0, burstCount = 0, currentPause = 0;
    int32_t managerFrame = -1; // the manager frame of the last update
    int32_t movedFrame = -1;   // and of the last motion
    float distance = 0.0f;     // Manhattan distance from the eye, set by the object pass
    SharedPoolRecord* pool = nullptr; // an instance's pool

private:
    // Where point i emits now: the fixed point, the origin without a parent, the model point on the
    // parent (its local matrix with FollowParentByLife, else its world matrix), or the parent's
    // position without a model.
    Vector3 EmissionPoint(int32_t i) const;
    void LoadEmissionModel(const char* modelName);
    Vector3 onePoint = {0, 0, 0};
    bool destroyed = false;
};
