/*
 * Hands out particles from one block allocated up front and threaded on a free list, and runs the
 * emitters behind the shared pools. CreatePool must come before AddSharedPool. Each instance made
 * by CreateEmitter counts as a user of its record, and the pool's emitter reserves particles for
 * the first user and returns them after the last. UpdateAll sets the common clock and steps the
 * pool emitters through UpdateEmitterEntry; frameCount is the stamp by which an emitter tells one
 * step from the next.
 */
#include "Engine/Render/ParticleManager.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Shell/World.h"

#include <new>

ParticleManager* gptParticleManager = nullptr;

namespace {
constexpr int32_t kClockOffset = 10000;
} // namespace

ParticleManager::~ParticleManager()
{
    Destroy();
}

int32_t ParticleManager::ReadWorldClock()
{
    return gptWorld ? gptWorld->gameTimeCounter : 0;
}

void ParticleManager::CreatePool(int32_t count)
{
    Destroy();
    if (count <= 0)
        count = kDefaultPool;
    mNodes = static_cast<ParticleNode*>(AllocateMemory(int32_t(sizeof(ParticleNode)) * count));
    mParticles = static_cast<Particle*>(AllocateMemory(int32_t(sizeof(Particle)) * count));
    mPools = static_cast<SharedPoolRecord*>(AllocateMemory(int32_t(sizeof(SharedPoolRecord)) * kPoolSlots));
    // All three blocks or none: on failure the manager stays empty, as Destroy left it.
    if (!mNodes || !mParticles || !mPools) {
        FreeAndNull(mNodes);
        FreeAndNull(mParticles);
        FreeAndNull(mPools);
        return;
    }
    for (int32_t i = 0; i < kPoolSlots; ++i)
        new (&mPools[i]) SharedPoolRecord();
    mPoolSize = count;
    mFree = ParticleList{};
    for (int32_t i = 0; i < count; ++i) {
        Particle* particle = new (&mParticles[i]) Particle();
        mNodes[i].particle = particle;
        mFree.Push(&mNodes[i]);
    }
    density = 1.0f;
}

void ParticleManager::Destroy()
{
    // Pool emitters go first, because their Destroy gives nodes back to a list that points into
    // the blocks freed below. Other emitters holding nodes must be gone by then too.
    if (mPools) {
        for (int32_t i = 0; i < mPoolCount; ++i)
            if (mPools[i].emitter) {
                mPools[i].emitter->Destroy();
                DestroyObject(mPools[i].emitter);
            }
        FreeAndNull(mPools);
    }
    mPoolCount = 0;
    FreeAndNull(mNodes);
    FreeAndNull(mParticles);
    mFree = ParticleList{};
    mPoolSize = 0;
}

bool ParticleManager::AddSharedPool(uint32_t key, int32_t perPoint, const float* rect, uint32_t flags)
{
    if (!mPools || mPoolCount >= kPoolSlots || FindPool(key))
        return false;
    auto* emitter = CreateObject<ParticleEmitter>(nullptr, 0xFFFFFFu, perPoint, rect, nullptr,
                                                  flags | EmitterFlag::SharedPool);
    if (!emitter)
        return false;
    // Records do not move within mPools, so instances can keep a pointer to theirs.
    SharedPoolRecord& record = mPools[mPoolCount++];
    record.key = key;
    record.useCount = 0;
    record.emitter = emitter;
    return true;
}

SharedPoolRecord* ParticleManager::FindPool(uint32_t key)
{
    for (int32_t i = 0; i < mPoolCount; ++i)
        if (mPools[i].key == key)
            return &mPools[i];
    return nullptr;
}

ParticleEmitter* ParticleManager::CreateEmitter(uint32_t key, uint32_t colour, const char* modelName,
                                                ModelInstance* parent, int32_t mode)
{
    SharedPoolRecord* record = FindPool(key);
    if (!record)
        return nullptr;
    // This emitter still belongs to the manager, which destroys it with the pool.
    if (mode != 1)
        return record->emitter;
    auto* instance = CreateObject<ParticleEmitter>(modelName, colour, record->emitter->budget, nullptr, parent,
                                                   EmitterFlag::SharedPool);
    if (!instance)
        return nullptr;
    // Counted only once the instance exists, so a failed creation does not keep the pool's
    // particles reserved.
    if (record->useCount++ == 0)
        record->emitter->ReserveParticles(record->emitter->budget);
    instance->pool = record;
    return instance;
}

void ParticleManager::ReleaseInstance(SharedPoolRecord* record)
{
    if (!record || record->useCount <= 0)
        return;
    if (--record->useCount == 0 && record->emitter)
        record->emitter->ReleaseParticles(1);
}

void ParticleManager::UpdateAll(int32_t catchUp)
{
    emittedThisFrame = 0;
    particlesDrawn = 0;
    gParticleState.catchUp = catchUp;
    // The pulse swings between about 0.6 and 1, falling over some 1000 updates and rising over
    // some 2000.
    if (pulse <= 0.6f)
        pulseDirection = 1;
    else if (pulse >= 1.0f)
        pulseDirection = -1;
    pulse += (pulseDirection > 0 ? 0.0002f : 0.0004f) * float(pulseDirection);

    gParticleState.pulse = 1;
    const int32_t world = ReadWorldClock();
    // The stored clock is the last World clock plus 10000. With 60000 stored and the World clock
    // now at 20000, 30000 < 60000 shows the step back.
    if (world + kClockOffset < gParticleState.clock) {
        // The World clock went back (a game loaded): settle every pool at the new time first.
        gParticleState.clock = world;
        for (int32_t i = 0; i < mPoolCount; ++i)
            UpdateEmitterEntry(mPools[i], nullptr);
        gParticleState.catchUp = 1;
        // Without a new frame number the second pass would be turned away by Update's
        // once-per-frame test.
        ++frameCount;
    }
    gParticleState.clock = world + kClockOffset;
    for (int32_t i = 0; i < mPoolCount; ++i)
        UpdateEmitterEntry(mPools[i], nullptr);
    gParticleState.pulse = 0;
    gParticleState.catchUp = catchUp;
    ++frameCount;
}

void ParticleManager::UpdateEmitterEntry(SharedPoolRecord& record, const float* light)
{
    ParticleEmitter* emitter = record.emitter;
    if (!emitter)
        return;
    if (light) {
        if (!(emitter->flags & EmitterFlag::Additive)) {
            emitter->lightR = light[0];
            emitter->lightG = light[1];
            emitter->lightB = light[2];
            emitter->Relight();
        }
        return;
    }
    // While catching up, the emitter sees a clock equal to its own life; the common value is put
    // back for the next emitter.
    const int32_t kept = gParticleState.clock;
    if (gParticleState.catchUp)
        gParticleState.clock = emitter->life;
    // Update does not emit while SharedPool is set, so the flag is lifted for the call. Particles
    // spawned meanwhile copy the flags without it.
    emitter->flags &= ~EmitterFlag::SharedPool;
    emitter->Update(nullptr);
    emitter->flags |= EmitterFlag::SharedPool;
    gParticleState.clock = kept;
}

void ParticleManager::SetLight(float r, float g, float b)
{
    const float light[3] = {r, g, b};
    for (int32_t i = 0; i < mPoolCount; ++i)
        UpdateEmitterEntry(mPools[i], light);
}

ParticleNode* ParticleManager::TakeNode()
{
    return mFree.Pop();
}

void ParticleManager::ReturnNodes(ParticleList& list)
{
    mFree.Splice(list);
}
