// The particle pass: the emitters the object pass collected, the ordinary ones far to near and
// then the additive ones, every particle a camera-facing quad of the "ParticlesTexture" atlas in
// the coloured vertex buffer.
#include "Engine/Render/Scene.h"

#include "Engine/Core/VectorMath.h"
#include "Engine/Render/OptionalTexture.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Vertices the coloured buffer holds. A batch starts only where kParticleReserve of them remain,
// so the last usable start is 65000 - 8192 = 56808.
constexpr int32_t kColouredVertexCount = 65000;
constexpr int32_t kParticleVertexLimit = 64981;
constexpr int32_t kParticleReserve = 8192;
// Emitters at this axis-sum distance or beyond keep their points unsorted, which spares the
// quadratic sort in OrderPoints.
constexpr float kSortedWithin = 2944.0f;

Texture* gParticlesTexture = nullptr;

// The sum of the axis distances, the same measure CollectEmitters stores in an emitter. It needs
// no square root and serves only for comparing: an offset of (3, 4, 0) gives 7, not 5.
float Manhattan(const Vector3& a, const float* eye)
{
    return std::fabs(a.x - eye[0]) + std::fabs(a.y - eye[1]) + std::fabs(a.z - eye[2]);
}

// The emission points of a near emitter, far to near.
void OrderPoints(ParticleEmitter& emitter, const float* eye)
{
    // GetEmissionPoints fills n by reference and runs for far emitters too, because it comes
    // before the distance test. The points pointer is read only after it.
    int32_t n = 0;
    emitter.GetEmissionPoints(n);
    if (emitter.distance >= kSortedWithin || n < 2)
        return;
    Vector3* points = emitter.points;
    // An exchange sort in place, so the emitter's own array is reordered. It takes n(n-1)/2
    // comparisons, 45 for 10 points; the strict test never swaps two points at equal distance.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (Manhattan(points[j], eye) > Manhattan(points[i], eye))
                std::swap(points[i], points[j]);
}

// What Begin and Flush need, reached through the sink's context pointer. A null base means the
// reservation failed and there is nothing to flush.
struct ParticleWrite {
    Scene* scene;
    ParticleVertex* base;
};

void Begin(ParticleSink& sink)
{
    auto& write = *static_cast<ParticleWrite*>(sink.context);
    Scene& scene = *write.scene;
    // A write position of -1 asks for the buffer from its start, used when no position is set or
    // fewer than 8192 vertices are left.
    if (scene.colouredWrite < 0 || scene.colouredWrite > kColouredVertexCount - kParticleReserve)
        scene.colouredWrite = -1;
    write.base = static_cast<ParticleVertex*>(scene.ReserveVertices(kParticleReserve));
    sink.vertices = write.base;
    sink.count = 0;
    // Worked out after the reservation, from the write position then in force. A failed
    // reservation gives a limit of 0, leaving the emitters no room to write.
    sink.limit = write.base ? kParticleVertexLimit - scene.colouredWrite : 0;
}

// Draws what was written and begins the buffer again.
void Flush(ParticleSink& sink)
{
    auto& write = *static_cast<ParticleWrite*>(sink.context);
    Scene& scene = *write.scene;
    if (write.base) {
        // The write position must take in the new vertices before FlushVertices. Begin then sets
        // the count back to 0, so they are not counted twice.
        scene.colouredWrite += sink.count;
        scene.FlushVertices(1);
    }
    scene.colouredWrite = -1;
    Begin(sink);
}

} // namespace

Texture* LoadParticlesTexture(const char* name)
{
    // Loaded on the first request and shared afterwards; once a texture is held, the name passed
    // in is ignored. A load that gave null is tried again on the next call.
    if (!gParticlesTexture)
        gParticlesTexture = LoadOptionalTexture(name);
    return gParticlesTexture;
}

Texture* GetParticlesTexture()
{
    return gParticlesTexture;
}

void ReleaseParticlesTexture()
{
    ReleaseOptionalTexture(gParticlesTexture);
}

void Scene::UpdateBillboard()
{
    // Forward runs from the eye to the target.
    const Vector3 forward = Vec3Normalize({-viewDirection[0], -viewDirection[1], -viewDirection[2]});
    Vector3 right = Vec3Cross({0.0f, 1.0f, 0.0f}, forward);
    // Looking straight up or down, forward is parallel to the world's up axis and the cross
    // product vanishes. The x axis stands in, since a zero vector has no direction to normalise.
    if (Vec3LengthSq(right) < 1e-12f)
        right = {1.0f, 0.0f, 0.0f};
    right = Vec3Normalize(right);
    // Already of unit length, as forward and right are unit vectors at right angles. Looking along
    // +z gives right (1, 0, 0) and up (0, 1, 0).
    const Vector3 up = Vec3Cross(forward, right);
    UpdateBillboardBasis(right, up, forward);
    gParticleEye = {eye[0], eye[1], eye[2]};
}

void Scene::CollectEmitters(ModelInstance* object)
{
    PtrList* emitters = object ? object->GetEmitters() : nullptr;
    if (!emitters)
        return;
    float x, y, z;
    object->GetPosition(x, y, z);
    // Measured once from the object's position, so all its emitters share one distance and later
    // sort as equals.
    const float distance = std::fabs(x - eye[0]) + std::fabs(y - eye[1]) + std::fabs(z - eye[2]);
    for (PtrList::Node* node = emitters->HeadNode(); node; node = node->next) {
        auto* emitter = static_cast<ParticleEmitter*>(node->item);
        if (!emitter || (emitter->flags & EmitterFlag::Disabled))
            continue;
        emitter->distance = distance;
        (emitter->flags & EmitterFlag::Additive ? additiveEmitters : particleEmitters).Append(emitter);
    }
}

void Scene::DrawParticles(OrbitCamera*)
{
    if (!renderer || !gptParticleManager || (gptWorld && !gptWorld->Settings().drawParticles)) {
        // The lists are emptied even when nothing is drawn; otherwise the next collection would
        // append to stale pointers.
        particleEmitters.Clear();
        additiveEmitters.Clear();
        return;
    }
    if (particleEmitters.IsEmpty() && additiveEmitters.IsEmpty())
        return;

    renderer->ResetWorld();
    renderer->SetMaterial(0);
    LightRecord light{};
    renderer->GetCurrentLight(light);
    // Ambient light scaled down and capped: 0.8 gives 0.68, while 1.0 would give 0.85 and is held
    // to 0.75.
    const float l = std::min(0.75f, light.ambient * 0.85f);
    gptParticleManager->SetLight(l, l, l);

    renderer->BindColouredStream();
    renderer->LightingOff();
    renderer->AlphaTestOn(1);
    renderer->AlphaBlendDefault();
    // The blended quads leave the depth buffer alone, so one drawn earlier cannot hide another
    // drawn later.
    renderer->DepthWriteOff();
    renderer->SetAddressClamp(0);
    renderer->CullNone();
    renderer->SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    renderer->SetTexture(0, LoadParticlesTexture("ParticlesTexture"));

    UpdateBillboard();

    ParticleWrite write{this, nullptr};
    ParticleSink sink;
    sink.flush = Flush;
    sink.context = &write;
    Begin(sink);

    // Ordinary emitters, farthest first; the sorting array is the pass's only allocation.
    std::vector<ParticleEmitter*> ordered;
    ordered.reserve(size_t(particleEmitters.Count()));
    for (PtrList::Node* node = particleEmitters.HeadNode(); node; node = node->next) {
        auto* emitter = static_cast<ParticleEmitter*>(node->item);
        OrderPoints(*emitter, eye);
        ordered.push_back(emitter);
    }
    particleEmitters.Clear();
    // The stable sort keeps emitters of equal distance in collection order, so those of one object
    // do not change places between frames.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ParticleEmitter* a, const ParticleEmitter* b) { return a->distance > b->distance; });
    for (ParticleEmitter* emitter : ordered) {
        // Emitters with the SharedPool flag are not given the pass's light here and are drawn
        // without Relight.
        if (!(emitter->flags & EmitterFlag::SharedPool) && !(emitter->flags & EmitterFlag::Additive)) {
            emitter->lightR = emitter->lightG = emitter->lightB = l;
            emitter->Relight();
        }
        emitter->Draw(sink);
    }
    // These are drawn in collection order, since additive blending sums to the same result
    // whichever emitter comes first.
    for (PtrList::Node* node = additiveEmitters.HeadNode(); node; node = node->next) {
        auto* emitter = static_cast<ParticleEmitter*>(node->item);
        OrderPoints(*emitter, eye);
        emitter->Draw(sink);
    }
    additiveEmitters.Clear();
    // Draws the last batch, which no Flush has sent yet.
    if (write.base) {
        colouredWrite += sink.count;
        FlushVertices(1);
    }

    renderer->SetAddressWrap();
    renderer->SetMaterial(1);
    renderer->AlphaTestOff();
    renderer->AlphaBlendOff();
    renderer->DepthWriteOn();
    renderer->LightingAndSun();
    renderer->CullCounterClockwise();
}
