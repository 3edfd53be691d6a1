// Stand-in for the particle effects: without the emitter definitions each kind gets as many bare
// emitters as its definitions would make, with the kind's flags; nothing is emitted. The particle
// definitions replace the emitter set-up.
#include "World/ParticleEffect.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Scene/ModelInstance.h"

namespace {

constexpr uint32_t kEmitterOn = 0x1;
constexpr uint32_t kFromDefinition = 0x4;
constexpr uint32_t kNotSelfUpdated = 0x1000000;
constexpr int32_t kKindCount = 14;

struct KindRow {
    int32_t emitters;
    uint32_t addedFlags;
    bool ownFlags; // the kind's flags replace the caller's
};

const KindRow kKinds[kKindCount] = {
    {3, 0x8000, false},    {3, 0x8000, false},    {3, 0x8000, false},    {2, 0x8, true},
    {2, 0x8000, false},    {3, 0x1000000, false}, {1, 0xC000, false},    {5, 0xC000, false},
    {1, 0xC000, false},    {3, 0x1000000, false}, {1, 0x1000000, false}, {1, 0, false},
    {1, 0, false},         {1, 0, false},
};

ParticleEffect* gActiveHead = nullptr;
int32_t gActiveCount = 0;

void Unlist(ParticleEffect* effect)
{
    ParticleEffect** link = &gActiveHead;
    while (*link && *link != effect)
        link = &(*link)->next;
    if (*link) {
        *link = effect->next;
        --gActiveCount;
    }
    effect->next = nullptr;
    effect->listed = 0;
}

} // namespace

int32_t ParticleEffect::EnableEmitters(int32_t on, int32_t index)
{
    for (int32_t i = 0; i < emitterCount; ++i) {
        if (index != -1 && index != i)
            continue;
        emitters[i]->flags = on == 1 ? (emitters[i]->flags | kEmitterOn) : (emitters[i]->flags & ~kEmitterOn);
    }
    return emitterCount;
}

bool ParticleEffect::IsEmitterEnabled(int32_t index) const
{
    return index >= 0 && index < emitterCount && (emitters[index]->flags & kEmitterOn) != 0;
}

void ParticleEffect::ClearEmitters()
{
    for (int32_t i = 0; i < emitterCount; ++i)
        emitters[i]->Clear();
}

void ParticleEffect::UpdateEmittersOnce()
{
    for (int32_t i = 0; i < emitterCount; ++i) {
        ParticleEmitter& emitter = *emitters[i];
        const uint32_t kept = emitter.flags & kNotSelfUpdated;
        emitter.flags &= ~kNotSelfUpdated;
        emitter.Update(nullptr);
        emitter.flags |= kept;
    }
}

int32_t ParticleEffect::CountLiveParticles() const
{
    return 0;
}

int32_t ParticleEffect::GetTotalAge() const
{
    return 0;
}

void ParticleEffect::Free()
{
    PtrList* list = owner ? owner->GetEmitters() : nullptr;
    for (int32_t i = 0; i < emitterCount && list; ++i) {
        for (PtrList::Node* node = list->HeadNode(); node; node = node->next) {
            if (node->item != emitters[i])
                continue;
            list->RemoveNode(node);
            emitters[i]->Destroy();
            DestroyObject(emitters[i]);
            break;
        }
    }
    if (listed)
        Unlist(this);
    ParticleEffect* self = this;
    DestroyObject(self);
}

ParticleEffect* CreateParticleEffect(ModelInstance* object, int32_t kind, float, int32_t flags, int32_t listed)
{
    if (kind < 1 || kind > kKindCount || !object)
        return nullptr;
    const KindRow& row = kKinds[kind - 1];
    auto* effect = CreateObject<ParticleEffect>();
    if (!effect)
        return nullptr;
    effect->owner = object;
    for (int32_t i = 0; i < row.emitters; ++i) {
        auto* emitter = CreateObject<ParticleEmitter>();
        if (!emitter)
            break;
        emitter->flags = kEmitterOn | kFromDefinition | row.addedFlags | (row.ownFlags ? 0u : uint32_t(flags));
        object->AttachEmitter(emitter);
        effect->emitters[effect->emitterCount++] = emitter;
    }
    if (listed == 1) {
        effect->listed = 1;
        effect->next = gActiveHead;
        gActiveHead = effect;
        ++gActiveCount;
    }
    return effect;
}

int32_t FreeParticleEffect(ParticleEffect* effect)
{
    if (!effect)
        return 0;
    effect->Free();
    return 1;
}

int32_t CountListedParticleEffects()
{
    return gActiveCount;
}

void UpdateListedParticleEffects()
{
    for (ParticleEffect* effect = gActiveHead; effect; effect = effect->next)
        for (int32_t i = 0; i < effect->emitterCount; ++i)
            effect->emitters[i]->Update(nullptr);
}
