// An emitter's per-frame step: emission at its points, motion of its live particles, and the
// quads it writes for the particle pass.
#include "Engine/Core/Random.h"
#include "Engine/Core/TickClock.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Scene/ModelInstance.h"

#include <algorithm>
#include <cmath>

namespace {

// A random value in -1..1 from one random byte.
float Jitter()
{
    // Centred on 127, so a draw of 127 gives 0 and a draw of 0 gives -1.
    return float(GetFreeRandom(0, 255) - 127) / 127.0f;
}

float Length(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// Live particles move before new ones are spawned, because SpawnParticle already moves each
// newcomer by its own age; the other order would move it twice. All times here are the chosen
// clock plus timeOffset, and lastUpdate and lastEmission are kept in the same terms.
void ParticleEmitter::Update(const Vector3* point)
{
    ParticleManager* manager = gptParticleManager;
    if (!manager || (flags & EmitterFlag::Disabled) || managerFrame == manager->frameCount)
        return;
    managerFrame = manager->frameCount;
    const int32_t c = (flags & EmitterFlag::WorldClock) ? ParticleManager::ReadWorldClock() : gParticleState.clock;
    // When the clock has not passed the last update or emission, the offset grows by 50 and stays
    // grown, so the emitter's time still creeps on.
    if ((flags & EmitterFlag::CatchUpOffset) && (timeOffset + c - lastUpdate < 1 || timeOffset + c - lastEmission < 1))
        timeOffset += 50;
    const int32_t now = timeOffset + c;
    const int32_t a = now - lastUpdate;

    if (parent) {
        parentPrevious = parentPosition;
        parent->GetPosition(parentPosition.x, parentPosition.y, parentPosition.z);
    }

    // An interval or budget of 0 (a damaged definition) means no emission.
    const bool emits = !(flags & EmitterFlag::SharedPool) && held > 0 && manager->density > 0.0f &&
                       emitInterval > 0 && budget > 0;
    // Shared-pool instances and emitters without nodes end here: live particles still move, but
    // lastEmission stays as it was.
    if (!emits) {
        MoveParticles(a);
        lastUpdate = now;
        return;
    }
    // A higher rateFactor shortens the gap: 100 ms at 2.0 becomes 50 ms. The floor of 0.05 limits
    // the stretch to twenty times and keeps the divisor above zero.
    const float interval = float(emitInterval) / std::max(rateFactor, 0.05f);
    int32_t d = now - lastEmission;
    // A frozen emitter, or one whose clock ran back, only takes over the new time, so no backlog
    // builds up to be emitted later.
    if ((extraFlags & 1u) || d < 0) {
        lastUpdate = lastEmission = now;
        return;
    }
    // After a gap longer than life all live particles go back to the free list. With
    // EmitAfterRestart or a given point, lastEmission is set one lifetime back, so this step makes
    // up for that much emission; otherwise emission starts from now.
    if (a > life && !paused) {
        gParticleState.restart = 1;
        free.Splice(live);
        gParticleState.restart = 0;
        if ((flags & EmitterFlag::EmitAfterRestart) || point) {
            lastEmission = now - life;
            d = life;
        } else {
            lastEmission = now;
            d = 0;
        }
    }
    const bool moved = MoveParticles(a);
    lastUpdate = now;
    if (!moved || a <= 0)
        return;

    // burstCount runs over all points together. The step that ends a pause spawns nothing, it only
    // resets the count and the timer.
    if (burstPause > 0 && burstCount >= budget) {
        if (currentPause < d) {
            currentPause = burstPause;
            lastEmission = now;
            burstCount = 0;
            if (flags & EmitterFlag::RandomBursts) {
                // Starting above 0 shortens the next burst: with budget 10 and a draw of 7 the
                // count begins at 14 % 10 = 4.
                burstCount = (2 * GetFreeRandom(0, 32767)) % budget;
                currentPause = int32_t(float(GetFreeRandom(0, 32767) % burstPause) * 1.5f);
            }
        }
        return;
    }
    if (float(d) < interval || paused)
        return;
    // Slots due per point, capped while still a float. With d = 250 and an interval of 100, k is
    // 2; lastEmission later becomes now, so the odd 50 ms are dropped.
    const int32_t k = int32_t(std::min(float(budget), float(d) / interval));
    // The emission points and SpawnParticle depend on the parent's matrix, so it is refreshed
    // first.
    if (parent)
        parent->UpdateWorldMatrix();
    for (int32_t i = 0; i < pointCount; ++i) {
        const Vector3 at = point ? *point : EmissionPoint(i);
        // Each slot has its own time h, which spreads the particles of one step along their path.
        // Skipped slots use up their time too.
        float h = float(lastEmission) + interval;
        for (int32_t j = 0; j < k; ++j, h += interval) {
            // Fractions carry over between slots, points and frames: at density 0.5 every second
            // slot spawns. A negative remainingSpawns sets no limit, 0 stops spawning.
            accumulator += manager->density;
            if (accumulator < 1.0f || remainingSpawns == 0)
                continue;
            if (!free.first && (flags & EmitterFlag::GrowOnDemand))
                TakeFromPool();
            ParticleNode* node = free.Pop();
            if (!node)
                break;
            if (remainingSpawns > 0)
                --remainingSpawns;
            ++burstCount;
            live.Push(node);
            SpawnParticle(*node->particle, at, int32_t(h));
            ++manager->emittedThisFrame;
            accumulator -= 1.0f;
        }
    }
    lastEmission = std::max(0, now);
}

// movedFrame allows one motion per manager frame; on false, Update spawns nothing.
bool ParticleEmitter::MoveParticles(int32_t elapsed)
{
    ParticleManager* manager = gptParticleManager;
    if (elapsed < 0 || !manager || movedFrame == manager->frameCount)
        return false;
    movedFrame = manager->frameCount;
    Vector3 shift = {0, 0, 0};
    const bool follows =
        parent && (flags & (EmitterFlag::RotateWithParent | EmitterFlag::FollowParent | EmitterFlag::FollowParentByLife));
    if (follows) {
        // The parent's step as recorded by Update. Without RotateWithParent only three quarters of
        // its height change carry over.
        shift = Vec3Subtract(parentPosition, parentPrevious);
        if (!(flags & EmitterFlag::RotateWithParent))
            shift.y *= 0.75f;
    }
    const bool byLife = (flags & EmitterFlag::RotateWithParent) || ((flags & EmitterFlag::FollowParentByLife) && elapsed > 0);
    const bool animated = frameCount > 1 && frameRate > 0;
    const int32_t tick = animated ? int32_t(GetTickMs()) : 0;
    ParticleNode* previous = nullptr;
    for (ParticleNode* node = live.first; node;) {
        Particle& p = *node->particle;
        ParticleNode* next = node->next;
        if (follows) {
            // By life, a young particle keeps up with the parent and an old one falls behind: 250
            // ms left of 1000 takes a quarter of the shift.
            const float s = byLife ? float(p.lifeLeft) / float(p.totalLife > 0 ? p.totalLife : 1) : 1.0f;
            p.position.x += shift.x * s;
            p.position.y += shift.y * s;
            p.position.z += shift.z * s;
        }
        // Frames follow the tick clock, not the emitter's time. At a rate of 30 the integer
        // division gives 33, so a frame lasts more than 33 ms, and one pass advances one frame at
        // most.
        if (animated && tick - p.lastFrameTime > 1000 / frameRate) {
            p.frame = (p.frame + 1) % frameCount;
            p.lastFrameTime = tick;
            FrameRect(p.frame, p.uv);
        }
        if (!p.Move(elapsed) && !(flags & EmitterFlag::Immortal)) {
            // Unlink from the live list onto the free list.
            if (previous)
                previous->next = next;
            else
                live.first = next;
            // The node is unlinked by hand, so last and count must be corrected here as well; when
            // the only node goes, last becomes null.
            if (live.last == node)
                live.last = previous;
            --live.count;
            free.Push(node);
        } else {
            previous = node;
        }
        node = next;
    }
    return true;
}

void ParticleEmitter::SpawnParticle(Particle& p, const Vector3& at, int32_t emissionTime)
{
    Vector3 offset = {positionJitter.x * Jitter(), positionJitter.y * Jitter(), positionJitter.z * Jitter()};
    Vector3 base = baseVelocity;
    Vector3 jitter = {velocityJitter.x * Jitter(), velocityJitter.y * Jitter(), velocityJitter.z * Jitter()};
    // Turned as directions, without the parent's translation, because the emission point already
    // holds the place.
    if ((flags & EmitterFlag::RotateWithParent) && parent) {
        const Matrix& m = parent->GetWorldMatrix();
        base = Vec3TransformNormal(base, m);
        offset = Vec3TransformNormal(offset, m);
        jitter = Vec3TransformNormal(jitter, m);
    }
    const Vector3 speed = Vec3Add(base, jitter);
    // The flips change the emitter's own jitter after this particle's speed is set, so they act on
    // later particles.
    if (flags & EmitterFlag::FlipJitter) {
        if (GetFreeRandom(0, 1))
            velocityJitter.x = -velocityJitter.x;
        if (GetFreeRandom(0, 1))
            velocityJitter.z = -velocityJitter.z;
    }
    int32_t span = lifeJitter + life;
    if (span <= 0)
        span = 1;
    if (flags & EmitterFlag::RandomLife) {
        // Scales the span by a factor between randomLifeFactor and 1: for 1000 ms, a factor of 0.5
        // and a draw of 51, t is 0.2 and the span about 600.
        const float t = float(GetFreeRandom(0, 255)) / 255.0f;
        span = int32_t(float(span) * randomLifeFactor * (1.0f - t) + float(span) * t);
    }
    float s0 = startSize, s1 = endSize;
    if (flags & EmitterFlag::RandomSizes) {
        const float t0 = float(GetFreeRandom(0, 255)) / 255.0f, t1 = float(GetFreeRandom(0, 255)) / 255.0f;
        s0 = startSize + (endSize - startSize) * t0;
        s1 = startSize + (endSize - startSize) * t1;
        if (s0 > s1)
            std::swap(s0, s1);
    }
    p.flags = flags;
    p.angle = 0.0f;
    p.spinRate = 0.0f;
    if (flags & (EmitterFlag::Spin | EmitterFlag::RandomSpin)) {
        p.angle = float(GetFreeRandom(0, 32767) % 360 + 1) * 3.14159265f / 180.0f;
        p.spinRate = spinRate;
        if ((flags & EmitterFlag::RandomSpin) && GetFreeRandom(0, 1))
            p.spinRate = -spinRate;
    }
    if (frameCount > 1) {
        p.frame = (flags & EmitterFlag::RandomFrame) ? GetFreeRandom(0, 32767) % frameCount : 0;
        FrameRect(p.frame, p.uv);
    } else {
        std::copy(rect, rect + 4, p.uv);
    }
    // Kept at 1 or more because growth divides by it. Sizes 1 to 3 over 500 ms grow by 0.004 per
    // ms.
    span = std::max(1, int32_t(float(span) * lifeScale));
    s0 *= sizeScale;
    s1 *= sizeScale;
    const float growth = (s1 - s0) / float(span);
    p.opacity = opacity * (gParticleState.pulse && gptParticleManager ? gptParticleManager->pulse : 1.0f);
    p.colour = PickColour(p, (flags & EmitterFlag::ColourVariation) ? 1 : 0);
    // One t serves all three axes, so targets lie on the line from targetBase to targetBase +
    // targetRange, not throughout a box.
    if (flags & EmitterFlag::TargetVelocity) {
        const float t = float(GetFreeRandom(0, 32767)) / 32767.0f;
        p.target = {(targetBase.x + t * targetRange.x) / 1000.0f, (targetBase.y + t * targetRange.y) / 1000.0f,
                    (targetBase.z + t * targetRange.z) / 1000.0f};
        p.blend = targetBlend;
    } else {
        p.blend = 0.0f;
    }
    p.gravity = (flags & EmitterFlag::Gravity) ? gravity : 0.0f;
    p.Start(span, Vec3Add(at, offset), speed, s0, growth);
    ++spawned;
    const int32_t c = (flags & EmitterFlag::WorldClock) ? ParticleManager::ReadWorldClock() : gParticleState.clock;
    // Makes up the time since the slot was due: emitted at 1100 with the time now 1250, the
    // particle moves 150 ms at once.
    p.Move(timeOffset + c - emissionTime);
}

void ParticleEmitter::Draw(ParticleSink& sink)
{
    ParticleManager* manager = gptParticleManager;
    if (!manager || manager->density <= 0.0f)
        return;
    const float density = manager->density;
    const float m = density * 0.0001f;
    const Vector3 eye = gParticleEye;
    if (!(flags & EmitterFlag::SharedPool)) {
        spacing = std::clamp(density + 0.15f - Length(parentPosition, eye) * m, 0.15f, density);
        for (ParticleNode* node = live.first; node && sink.Room(); node = node->next) {
            node->particle->Draw(sink.vertices, sink.count, {0, 0, 0});
            ++manager->particlesDrawn;
        }
        return;
    }
    if (!pool || !pool->emitter)
        return;
    int32_t n = 0;
    const Vector3* at = GetEmissionPoints(n);
    for (int32_t i = 0; i < n; ++i) {
        // The gap shrinks with distance: at density 1 it is 1 up to 1500 units, 0.5 at 6500 and
        // 0.15 from 10000 on.
        const float gap = std::clamp(density + 0.15f - Length(at[i], eye) * m, 0.15f, density);
        float q = gap;
        for (ParticleNode* node = pool->emitter->live.first; node; node = node->next) {
            // Thins the pool by distance: q gathers one gap per particle and starts again after
            // each one drawn. At density 1 a gap of 0.5 draws every second particle, 0.15 every
            // seventh.
            if (q >= density || (extraFlags & 2u)) {
                if (!sink.Room())
                    break;
                node->particle->Draw(sink.vertices, sink.count, at[i]);
                ++manager->particlesDrawn;
                q = 0.0f;
            }
            q += gap;
        }
    }
    pointsValid = false;
}
