/*
 * Flies and draws single sprite particles and keeps the lists they are filed in. Start reads the
 * particle's flags, so these must be set first; Move then advances the flight until it returns
 * false, and Draw appends the quad as two triangles. UpdateBillboardBasis supplies the corners
 * that Draw scales, and steps the shared gust that Start copies into a new particle.
 */
#include "Engine/Render/Particle.h"

#include "Engine/Core/Random.h"
#include "Engine/Render/ParticleEmitter.h"

#include <cmath>

ParticleWind gParticleWind;
ParticleClockState gParticleState;
BillboardBasis gBillboardBasis;
Vector3 gParticleEye = {0, 0, 0};

void ParticleList::Push(ParticleNode* node)
{
    node->next = nullptr;
    if (last)
        last->next = node;
    else
        first = node;
    last = node;
    ++count;
}

ParticleNode* ParticleList::Pop()
{
    ParticleNode* node = first;
    if (!node)
        return nullptr;
    first = node->next;
    // Taking the final node must clear last too, or the next Push would link behind a node that
    // has left the list.
    if (!first)
        last = nullptr;
    node->next = nullptr;
    --count;
    return node;
}

void ParticleList::Splice(ParticleList& other)
{
    if (!other.first)
        return;
    if (last)
        last->next = other.first;
    else
        first = other.first;
    last = other.last;
    count += other.count;
    // The nodes now belong to this list alone; other must forget them, or one node would be handed
    // out twice.
    other = ParticleList{};
}

void Particle::Start(int32_t life, const Vector3& at, const Vector3& speed, float startSize, float grow)
{
    if (life == 0)
        return;
    lifeLeft = totalLife = life;
    endSize = startSize + float(life) * grow;
    // Alpha per millisecond: a life of 1000 gives 0.256, or 0.512 for FadeInOut, which has to
    // reach full alpha in half the time.
    alphaStep = (flags & EmitterFlag::FadeInOut ? 512.0f : 256.0f) / float(life);
    // With TargetVelocity the target already set stays. Otherwise it holds the wind direction, and
    // the copied gust develops separately for this particle.
    if (!(flags & EmitterFlag::TargetVelocity)) {
        target = gParticleWind.direction;
        windFactor = gParticleWind.gust;
    }
    position = at;
    velocity = speed;
    size = startSize;
    growth = flags & EmitterFlag::DoubleGrowth ? grow * 2.0f : grow;
}

bool Particle::Move(int32_t step)
{
    if (step <= 0)
        return true;
    lifeLeft -= step;
    if (lifeLeft <= 0)
        return false;
    const float s = float(step);
    const float left = float(lifeLeft) / float(totalLife > 0 ? totalLife : 1);
    // Easing shortens the step used for travel: with a quarter of the life left, 20 ms moves a
    // decelerating particle as 5 ms would, an accelerating one as 15.
    float f = s;
    if (flags & EmitterFlag::Decelerate)
        f = s * left;
    else if (flags & EmitterFlag::Accelerate)
        f = s * (1.0f - left);
    if (flags & (EmitterFlag::Spin | EmitterFlag::RandomSpin))
        angle += spinRate;
    const float span = 1.0f - blend;
    if ((flags & EmitterFlag::TargetVelocity) && span > 0.0f && left <= span) {
        const float e = left / span;
        position.x += f * (velocity.x * (1.0f - e) + target.x * e);
        position.y += f * (velocity.y * (1.0f - e) + target.y * e);
        position.z += f * (velocity.z * (1.0f - e) + target.z * e);
    } else if (!(flags & EmitterFlag::TargetVelocity) && span > 0.0f && left <= span && !gParticleState.catchUp &&
               !gParticleState.restart) {
        // The wind grows from nothing at the start of the span to its full strength at the end of
        // life. With blend 0, a quarter of life left and windFactor 0.4, w is 0.75 * 0.02 * 0.4 =
        // 0.006.
        const float w = (1.0f - left / span) * ParticleWind::kStrength * windFactor;
        position.x += f * (velocity.x + w * target.x);
        position.y += f * (velocity.y + w * target.y);
        position.z += f * (velocity.z + w * target.z);
        const float step03 = gParticleWind.gustStep * 0.3f;
        if ((step03 > 0.0f && windFactor < 0.45f) || (step03 < 0.0f && windFactor > 0.0f))
            windFactor += step03;
    } else {
        position.x += f * velocity.x;
        position.y += f * velocity.y;
        position.z += f * velocity.z;
    }
    if (flags & EmitterFlag::Gravity)
        velocity.y -= s * gravity;
    // Shrinking stops at 0.01, so negative growth cannot turn the quad inside out.
    size += s * growth;
    if (size < 0.01f)
        size = 0.01f;
    return true;
}

// The first matching fade flag decides. At opacity 1 and a life of 1000, FadeInOut gives 128 after
// 250 ms, peaks at the middle and is back at 128 with 250 ms left; without a fade flag, alpha
// drops only in the last tenth.
uint8_t Particle::GetAlpha() const
{
    const float total = float(totalLife > 0 ? totalLife : 1);
    const float left = float(lifeLeft);
    const float f = left / total;
    float a;
    if (flags & EmitterFlag::FadeOutLate)
        a = opacity * (f <= 0.3f ? f * 3.3333f : 1.0f) * 255.0f;
    else if (flags & EmitterFlag::FadeIn)
        a = opacity * (total - left) * alphaStep;
    else if (flags & EmitterFlag::FadeInOut)
        a = f >= 0.5f ? opacity * (total - left) * alphaStep : opacity * left * alphaStep;
    else
        a = f <= 0.1f ? opacity * f * 10.0f * 255.0f : opacity * 255.0f;
    if (!(a > 0.0f))
        return 0;
    // The ramps can reach 256, which would not fit the byte.
    return a >= 255.0f ? 255 : uint8_t(a);
}

void Particle::Draw(ParticleVertex* out, int32_t& count, const Vector3& offset) const
{
    Vector3 c[4];
    for (int32_t i = 0; i < 4; ++i)
        c[i] = {gBillboardBasis.corners[i].x * size, gBillboardBasis.corners[i].y * size,
                gBillboardBasis.corners[i].z * size};
    if ((flags & (EmitterFlag::Spin | EmitterFlag::RandomSpin)) && angle != 0.0f)
        RotateCorners(angle, c);
    const Vector3 centre = {position.x + offset.x, position.y + offset.y, position.z + offset.z};
    const uint32_t argb = (uint32_t(GetAlpha()) << 24) | (colour & 0xFFFFFF);
    // Two triangles sharing the diagonal 1-2. In a corner's index, bit 0 means right and bit 1
    // means up, which also selects its u and v.
    static constexpr int32_t kOrder[6] = {0, 1, 2, 1, 3, 2};
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t k = kOrder[i];
        ParticleVertex& v = out[count + i];
        v.x = centre.x + c[k].x;
        v.y = centre.y + c[k].y;
        v.z = centre.z + c[k].z;
        v.color = argb;
        v.u = (k & 1) ? uv[2] : uv[0];
        v.v = (k & 2) ? uv[3] : uv[1];
    }
    count += 6;
}

void UpdateBillboardBasis(const Vector3& r, const Vector3& u, const Vector3& forward)
{
    gBillboardBasis.forward = forward;
    gBillboardBasis.corners[0] = {-r.x - u.x, -r.y - u.y, -r.z - u.z};
    gBillboardBasis.corners[1] = {r.x - u.x, r.y - u.y, r.z - u.z};
    gBillboardBasis.corners[2] = {-r.x + u.x, -r.y + u.y, -r.z + u.z};
    gBillboardBasis.corners[3] = {r.x + u.x, r.y + u.y, r.z + u.z};

    ParticleWind& w = gParticleWind;
    // Each expired countdown draws a new one below gustPeriod, and a draw under 32 reverses the
    // gust. The period shrinks from 1024 towards 32 meanwhile, so a reversal grows from about one
    // chance in 32 to a certainty. Stopping at 32 also keeps the modulo from dividing by zero.
    if (w.gustCountdown < 0) {
        w.gustCountdown = GetFreeRandom(0, 32767) % w.gustPeriod;
        if (w.gustCountdown < 32) {
            w.gustPeriod = 1024;
            w.gustStep = -w.gustStep;
        }
    } else {
        if (w.gustPeriod > 32)
            --w.gustPeriod;
        --w.gustCountdown;
    }
    if ((w.gustStep > 0.0f && w.gust < 0.45f) || (w.gustStep < 0.0f && w.gust > 0.0f))
        w.gust += w.gustStep;
}

void RotateCorners(float angle, Vector3 corners[4])
{
    // Rodrigues' rotation about the forward axis.
    const Vector3 k = gBillboardBasis.forward;
    const float cs = std::cos(angle), sn = std::sin(angle);
    for (int32_t i = 0; i < 4; ++i) {
        const Vector3 v = corners[i];
        // For corners in the plane across the forward vector this is zero, so they turn within
        // that plane; the formula needs forward to have unit length.
        const float dot = k.x * v.x + k.y * v.y + k.z * v.z;
        const Vector3 cross = {k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
        corners[i] = {v.x * cs + cross.x * sn + k.x * dot * (1 - cs), v.y * cs + cross.y * sn + k.y * dot * (1 - cs),
                      v.z * cs + cross.z * sn + k.z * dot * (1 - cs)};
    }
}
