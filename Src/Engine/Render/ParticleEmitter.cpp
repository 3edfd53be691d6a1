/*
 * Manages one emitter's stock of particles, the points they start from and their colours.
 * Construction loads the emission model first, because its point count sets the budget, then
 * reserves that many nodes from the manager unless the emitter uses the shared pool. Reserved
 * nodes lie in the free or live list until ReleaseParticles gathers them, and Destroy hands them
 * back. Emission points are computed on request and cached while pointsValid holds.
 */
#include "Engine/Render/ParticleEmitter.h"

#include "Engine/Core/Crc32.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"

#include <algorithm>

namespace {

int32_t Channel(uint32_t colour, int32_t shift)
{
    return int32_t((colour >> shift) & 0xFF);
}

// Blends channel by channel and leaves the top byte zero: 0x40 and 0xC0 at t = 0.25 give 48 + 48 =
// 0x60.
uint32_t Mix(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int32_t shift = 0; shift <= 16; shift += 8) {
        const float c = (1.0f - t) * float(Channel(a, shift)) + t * float(Channel(b, shift));
        out |= uint32_t(std::clamp(int32_t(c), 0, 255)) << shift;
    }
    return out;
}

} // namespace

ParticleEmitter::ParticleEmitter(const char* modelName, uint32_t colour, int32_t perPoint, const float* uvRect,
                                 ModelInstance* owner, uint32_t emitterFlags)
    : parent(owner), colour1(colour), colour2(colour), flags(emitterFlags)
{
    effectKey = modelName ? Crc32String(modelName, 1) : 0;
    LoadEmissionModel(modelName);
    // A negative perPoint counts as zero; 5 per point on a model with 8 points reserves 40.
    budget = std::max(0, perPoint) * pointCount;
    if (uvRect)
        std::copy(uvRect, uvRect + 4, rect);
    // The first emitter creates the manager's pool if there is none, which must happen before the
    // reservation below.
    if (gptParticleManager) {
        spacing = gptParticleManager->density;
        if (!gptParticleManager->HasPool())
            gptParticleManager->CreatePool(ParticleManager::kDefaultPool);
    }
    if (parent)
        parent->GetPosition(parentPosition.x, parentPosition.y, parentPosition.z);
    parentPrevious = parentPosition;
    if (!(flags & EmitterFlag::SharedPool))
        ReserveParticles(budget);
}

ParticleEmitter::~ParticleEmitter()
{
    Destroy();
}

void ParticleEmitter::Destroy()
{
    // The destructor calls this again after an explicit Destroy, so the second call must do
    // nothing.
    if (destroyed)
        return;
    destroyed = true;
    if (pool) {
        ParticleManager* manager = gptParticleManager;
        if (manager)
            manager->ReleaseInstance(pool);
        pool = nullptr;
    }
    ReleaseParticles(1);
    pointsValid = false;
    // onePoint is part of the emitter itself; only a separately allocated array may be released.
    if (points != &onePoint)
        ReleaseMemory(points);
    points = &onePoint;
    pointCount = 1;
    // The point set lies inside the model's data, so it is dropped before the model is released.
    pointSet = nullptr;
    if (model && gptPackSystem)
        gptPackSystem->ReleaseResource(model);
    model = nullptr;
}

void ParticleEmitter::LoadEmissionModel(const char* modelName)
{
    pointCount = 1;
    if (!modelName || !*modelName || !gptPackSystem)
        return;
    model = gptPackSystem->GetModel(modelName);
    const ModelGroup* group = model && model->groupCount > 0 ? &model->groups[0] : nullptr;
    const ModelPointSet* set = group && group->pointSets && group->elementCount > 0 ? &group->pointSets[0] : nullptr;
    // A model without points emits at its parent's position, as no model does.
    if (!set || set->pointCount <= 0 || !set->points)
        return;
    // A single point fits in onePoint. If the allocation fails, pointSet stays null and pointCount
    // 1, so the emitter falls back to its parent's position.
    if (set->pointCount > 1) {
        auto* store = static_cast<Vector3*>(AllocateMemory(set->pointCount * int32_t(sizeof(Vector3))));
        if (!store)
            return;
        points = store;
    }
    pointSet = set;
    pointCount = set->pointCount;
    for (int32_t i = 0; i < pointCount; ++i)
        points[i] = {0, 0, 0};
}

void ParticleEmitter::SetLifetime(int32_t newLife, int32_t jitter, float start, int32_t, float end, int32_t)
{
    // A life of zero or less leaves the sizes unchanged as well.
    if (newLife <= 0)
        return;
    life = newLife;
    lifeJitter = jitter;
    startSize = start;
    endSize = end;
}

void ParticleEmitter::SetEmitRate(float factor)
{
    if (factor <= 0.05f) {
        rateFactor = 0.05f;
        return;
    }
    // A factor that would bring the interval below 1 is ignored and the old rate stays: an
    // interval of 100 accepts a factor of 100 but not 200.
    if (float(emitInterval) / factor >= 1.0f)
        rateFactor = factor;
}

void ParticleEmitter::SetAnimation(int32_t width, int32_t height, int32_t x, int32_t y, int32_t frames, int32_t perRow,
                                   int32_t rate)
{
    cellWidth = width;
    cellHeight = height;
    originX = x;
    originY = y;
    frameCount = std::max(1, frames);
    framesPerRow = std::max(1, perRow);
    frameRate = std::max(0, rate);
}

// Texture coordinates in a 1024-pixel atlas. With 64 x 64 cells, origin 0 and 4 per row, frame 5
// is column 1, row 1: u runs from 0.0625 to 0.125. uv[1] is the cell's lower edge, since
// Particle::Draw gives it to the bottom corners.
void ParticleEmitter::FrameRect(int32_t f, float uv[4]) const
{
    const int32_t perRow = framesPerRow > 0 ? framesPerRow : 1;
    const int32_t column = f % perRow, row = f / perRow;
    uv[0] = float(column * cellWidth + originX) / 1024.0f;
    uv[2] = uv[0] + float(cellWidth) / 1024.0f;
    uv[1] = float(row * cellHeight + originY + cellHeight) / 1024.0f;
    uv[3] = float(row * cellHeight + originY) / 1024.0f;
}

void ParticleEmitter::Clear()
{
    lastUpdate = lastEmission = 0;
    // Mode 0 keeps the nodes reserved, ready for the next emission.
    ReleaseParticles(0);
}

void ParticleEmitter::ReleaseParticles(int32_t mode)
{
    free.Splice(live);
    if (mode == 1) {
        // Every node goes back to the manager; none may stay stranded in this emitter's lists.
        if (gptParticleManager)
            gptParticleManager->ReturnNodes(free);
        free = ParticleList{};
        held = 0;
    }
}

bool ParticleEmitter::TakeFromPool()
{
    ParticleManager* manager = gptParticleManager;
    if (!manager || manager->GetPoolSize() <= 0)
        return false;
    // The last fifth of the pool is kept for PoolPriority emitters: with 200 of 1,000 nodes free,
    // others are refused.
    if (!(flags & EmitterFlag::PoolPriority) &&
        float(manager->GetFreeCount()) / float(manager->GetPoolSize()) <= 0.2f)
        return false;
    ParticleNode* node = manager->TakeNode();
    if (!node)
        return false;
    Particle& p = *node->particle;
    p.colour = p.baseColour = colour1;
    if (flags & EmitterFlag::ColourVariation) {
        // One shift for all three channels varies the brightness more than the hue; 250 shifted by
        // 20 is held at 255.
        const int32_t shift = GetFreeRandom(-31, 32);
        uint32_t c = 0;
        for (int32_t s = 0; s <= 16; s += 8)
            c |= uint32_t(std::clamp(Channel(colour1, s) + shift, 0, 255)) << s;
        p.colour = p.baseColour = c;
    }
    std::copy(rect, rect + 4, p.uv);
    p.flags = flags;
    p.opacity = opacity;
    free.Push(node);
    ++held;
    return true;
}

int32_t ParticleEmitter::ReserveParticles(int32_t n)
{
    int32_t taken = 0;
    // Stops at the first refusal, so the result can be less than n.
    while (taken < n && TakeFromPool())
        ++taken;
    return taken;
}

// Returns the lit colour and leaves storing it to the caller. baseColour stays unlit, so repeated
// relighting never compounds: a channel of 200 under light 0.5 gives 100 each time.
uint32_t ParticleEmitter::PickColour(Particle& p, int32_t random)
{
    if (random == 1) {
        p.baseColour = Mix(colour1, colour2, float(GetFreeRandom(0, 32767)) / 32767.0f);
    } else if (flags & EmitterFlag::ColourOverLife) {
        const float g = 1.0f - float(p.lifeLeft) / float(p.totalLife > 0 ? p.totalLife : 1);
        p.baseColour = Mix(colour1, colour2, g);
    }
    // Blue comes first, to match shift 0 in the loop.
    const float light[3] = {lightB, lightG, lightR};
    uint32_t out = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t shift = i * 8;
        out |= uint32_t(std::clamp(int32_t(float(Channel(p.baseColour, shift)) * light[i]), 0, 255)) << shift;
    }
    return out;
}

void ParticleEmitter::Relight()
{
    // Passing 0 keeps each particle's random mix instead of drawing a new one.
    for (ParticleNode* node = live.first; node; node = node->next)
        node->particle->colour = PickColour(*node->particle, 0);
}

Vector3 ParticleEmitter::EmissionPoint(int32_t i) const
{
    // A fixed point overrides parent and model, so every index yields the same place.
    if (flags & EmitterFlag::FixedPoint)
        return fixedPoint;
    if (!parent)
        return {0, 0, 0};
    if (!pointSet)
        return parentPosition;
    const ModelPoint& p = pointSet->points[i];
    const Matrix& m = (flags & EmitterFlag::FollowParentByLife) ? parent->GetLocalMatrix() : parent->GetWorldMatrix();
    return Vec3TransformCoord({p.x, p.y, p.z}, m);
}

const Vector3* ParticleEmitter::GetEmissionPoints(int32_t& count)
{
    if (!pointsValid) {
        // Refreshed before the loop because EmissionPoint returns parentPosition when there is no
        // point set.
        if (parent)
            parent->GetPosition(parentPosition.x, parentPosition.y, parentPosition.z);
        for (int32_t i = 0; i < pointCount; ++i)
            points[i] = EmissionPoint(i);
        pointsValid = true;
    }
    count = pointCount;
    // The array still belongs to the emitter, and Destroy may free it.
    return points;
}
