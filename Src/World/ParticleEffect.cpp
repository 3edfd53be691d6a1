// The particle effects of the fourteen kinds, made from the particle definitions, with their node
// pool and the active list.
#include "World/ParticleEffect.h"

#include "Engine/Core/Memory.h"
#include "Engine/Core/NodePool.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Scene/ModelInstance.h"
#include "World/ParticleDefinitions.h"
#include "World/ParticleSystem.h"

#include <new>

namespace {

// Builds each particle effect as a small set of emitters chosen by its kind, and takes it apart
// again. CreateParticleEffect gets a node, constructs the effect in it and lets BuildKind add
// emitters through a Builder, which looks each one up in the particle definitions. An effect left
// without emitters is given up at once; one created as listed also joins the active list, linked
// through the effects' own `next`. Free reverses this: emitters, list entry, made object, then the
// node. The node pool, the active list and the last fireworks variant are shared by all effects,
// and a pool still in use is retired first and freed later.
struct ActiveList {
    ParticleEffect* head = nullptr;
    ParticleEffect* tail = nullptr;
    int32_t count = 0;
};
ActiveList gActive;
NodePool gNodes;
bool gPoolMade = false;
bool gPoolRetiring = false; // freed once the last node in use comes back
// Starts at 0, so the first fireworks made are variant 1 or 2.
int32_t gLastFireworks = 0;

constexpr float kLavaGravity = 0.0000093f;
constexpr int32_t kFireworksBudget = 60;

// A null point model means the emitter is created without one.
struct EmitterRow {
    const char* definition;
    const char* pointModel;
};

// The scale picks the row by exact comparison. The five scales in the table are exact in binary,
// so a caller passing the same constant matches, while 0.6 matches no row and yields no effect.
struct VolcanoRow {
    float scale;
    const char* smoke;
    const char* lava;
};
constexpr VolcanoRow kVolcanoes[] = {
    {0.5f, "Volcano_BlackSmoke1", "Volcano_Lava1"}, {0.75f, "Volcano_BlackSmoke2", "Volcano_Lava2"},
    {1.0f, "Volcano_BlackSmoke3", "Volcano_Lava3"}, {1.5f, "Volcano_BlackSmoke4", "Volcano_Lava4"},
    {2.0f, "Volcano_BlackSmoke", "Volcano_Lava"},
};

const EmitterRow kBrokenDown[] = {{"BrokenDown_Steam", nullptr}, {"FlamespoutB", nullptr}, {"Crash_SmokeA", nullptr}};
const EmitterRow kSteamAndSmoke[] = {{"BrokenDown_Steam", nullptr}, {"BrokenDown_Smoke", nullptr}};
const EmitterRow kServiceTower[] = {{"ServiceTower_Water", "ServiceTower_Anim2#water.3dv"},
                                    {"ServiceTower_Water2", "ServiceTower_Anim3#water.3dv"},
                                    {"ServiceTower_Water3", "ServiceTower_Anim4#water.3dv"}};
const EmitterRow kCargoMoney[] = {{"CargoMoney_DollarSign", nullptr}};
const EmitterRow kConstruct[] = {{"Construct_Pos", nullptr}, {"Construct_Left", nullptr}, {"Construct_Right", nullptr},
                                 {"Construct_Forward", nullptr}, {"Construct_Back", nullptr}};
const EmitterRow kSpendMoney[] = {{"SpendMoney_DollarSign", nullptr}};
const EmitterRow kRocket[] = {{"Rocket_Flame", "Fireworks_Anim2#water.3dv"},
                              {"Rocket_Smoke", "Fireworks_Anim3#water.3dv"},
                              {"Rocket_Sparkle", "Fireworks_Anim4#water.3dv"}};
const char* const kFireworks[3] = {"Fireworks1", "Fireworks2", "Fireworks3"};
const EmitterRow kSelect[] = {{"SelectObject", nullptr}};
const EmitterRow kVent[] = {{"Vent", nullptr}};

// Carries the object the emitters hang on. It starts as the caller's, possibly null, and may be
// replaced once by the first emitter's object.
struct Builder {
    ParticleEffect& effect;
    ModelInstance* object;
    float scale;

    // One emitter of the definition; a definition missing from "emitters.dat" gives none.
    ParticleEmitter* Add(const char* name, const char* pointModel, uint32_t flags)
    {
        EmitterDef* definition = ParticleDefinitions::FindEmitterDef(name);
        // A full effect takes no more emitters; the remaining rows of its table are passed over in
        // the same way as missing definitions.
        if (!definition || effect.emitterCount >= ParticleEffect::kMaxEmitters)
            return nullptr;
        ModelInstance* made = nullptr;
        ParticleEmitter* emitter = CreateEmitterFromDef(pointModel, object, *definition, flags, scale, &made);
        if (!emitter)
            return nullptr;
        // Runs for the first successful emitter only, since `object` is set from then on. The
        // effect records an object to destroy later only when one was made for it.
        if (!object) {
            // The first emitter's object carries all the others.
            object = made ? made : emitter->parent;
            effect.madeOwner = made;
        }
        // The count rises only after a success, so the entries below emitterCount are never null,
        // and the loops over them rely on that.
        effect.emitters[effect.emitterCount++] = emitter;
        return emitter;
    }
    template <size_t N>
    void AddAll(const EmitterRow (&rows)[N], uint32_t flags)
    {
        for (const EmitterRow& row : rows)
            Add(row.definition, row.pointModel, flags);
    }
};

// `f` holds the caller's flags, to which most kinds add their own; kind 4 leaves them out and uses
// fixed ones. Kinds 1 to 3 build the same three emitters.
void BuildKind(Builder& b, int32_t kind, uint32_t f)
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
        b.AddAll(kBrokenDown, f | EffectFlag::PoolPriority);
        break;
    case 4:
        for (const VolcanoRow& row : kVolcanoes) {
            if (row.scale != b.scale)
                continue;
            // May be null, but it is read only after Add returned an emitter, which requires the
            // same lookup to have succeeded.
            const EmitterDef* smokeDef = ParticleDefinitions::FindEmitterDef(row.smoke);
            if (ParticleEmitter* smoke = b.Add(row.smoke, nullptr, EffectFlag::EmitAfterRestart | EffectFlag::FollowParent))
                smoke->spinRate = smokeDef->spin;
            if (ParticleEmitter* lava = b.Add(row.lava, nullptr, EffectFlag::FollowParent))
                lava->gravity = kLavaGravity;
        }
        break;
    case 5:
        b.AddAll(kSteamAndSmoke, f | EffectFlag::PoolPriority);
        break;
    case 6:
        b.AddAll(kServiceTower, f | EffectFlag::NotSelfUpdated);
        break;
    case 7:
        b.AddAll(kCargoMoney, f | EffectFlag::PriorityAndCatchUp);
        break;
    case 8:
        b.AddAll(kConstruct, f | EffectFlag::PriorityAndCatchUp);
        break;
    case 9:
        b.AddAll(kSpendMoney, f | EffectFlag::PriorityAndCatchUp);
        break;
    case 10:
        b.AddAll(kRocket, f | EffectFlag::NotSelfUpdated);
        break;
    case 11: {
        int32_t variant = gLastFireworks;
        // Draws again until the variant differs from the last one. After variant 1 a draw of 4
        // gives 4 % 3 = 1 and is rejected, while 5 gives 2 and is taken.
        while (variant == gLastFireworks)
            variant = (GetFreeRandom(0, 32767) & 0x7FFF) % 3;
        gLastFireworks = variant;
        if (ParticleEmitter* e = b.Add(kFireworks[variant], "Fireworks_Anim5#water.3dv", f | EffectFlag::NotSelfUpdated))
            e->remainingSpawns = kFireworksBudget;
        break;
    }
    case 12:
        b.AddAll(kSelect, f);
        break;
    case 13:
        // Any scale other than exactly 1 gets the small mist.
        b.Add(b.scale == 1.0f ? "Mist" : "MistSmall", nullptr, f);
        break;
    case 14:
        b.AddAll(kVent, f);
        break;
    default:
        break;
    }
}

// A retiring pool hands out no new nodes, so its free count can only climb towards full. The
// result is null when the plain allocation fails as well.
void* TakeNode()
{
    // A spent pool falls back to a plain allocation; Give frees a block outside the pool.
    void* node = gPoolMade && !gPoolRetiring ? gNodes.Take() : nullptr;
    return node ? node : AllocateMemory(int32_t(sizeof(ParticleEffect)));
}

void GiveNode(void* node)
{
    if (!gPoolMade) {
        ReleaseMemory(node);
        return;
    }
    gNodes.Give(node);
    // Tested after the node went back, so that it is counted itself. Once the storage is freed
    // both flags drop, and later effects use plain allocations until a pool is created again.
    if (gPoolRetiring && gNodes.FreeCount() == ParticleEffect::kPoolNodes) {
        gNodes.Free();
        gPoolMade = gPoolRetiring = false;
    }
}

// The list is linked one way, so the walk from the head finds the predecessor. An effect no longer
// in the list leaves the list as it is and only has its own fields reset.
void Unlist(ParticleEffect* effect)
{
    ParticleEffect* previous = nullptr;
    for (ParticleEffect* at = gActive.head; at; previous = at, at = at->next) {
        if (at != effect)
            continue;
        (previous ? previous->next : gActive.head) = at->next;
        // Removing the only entry sets the tail to null along with the head.
        if (gActive.tail == at)
            gActive.tail = previous;
        --gActive.count;
        break;
    }
    effect->next = nullptr;
    effect->listed = 0;
}

} // namespace

// Index -1 addresses every emitter. Any `on` other than 1 pauses, and the result is the effect's
// emitter count, not the number changed.
int32_t ParticleEffect::EnableEmitters(int32_t on, int32_t index)
{
    for (int32_t i = 0; i < emitterCount; ++i)
        if (index == -1 || index == i)
            emitters[i]->paused = on == 1 ? 0 : 1;
    return emitterCount;
}

bool ParticleEffect::IsEmitterEnabled(int32_t index) const
{
    return index >= 0 && index < emitterCount && emitters[index]->paused == 0;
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
        // The bit is lifted for this one Update and put back only where it was set. Other flags
        // that Update changes are kept.
        const uint32_t kept = emitter.flags & EffectFlag::NotSelfUpdated;
        emitter.flags &= ~EffectFlag::NotSelfUpdated;
        emitter.Update(nullptr);
        emitter.flags |= kept;
    }
}

int32_t ParticleEffect::SetParticleBudget(int32_t count)
{
    // Each emitter gets the full count, not a share of it: 60 on three emitters adds up to 180.
    for (int32_t i = 0; i < emitterCount; ++i)
        emitters[i]->remainingSpawns = count;
    return emitterCount;
}

int32_t ParticleEffect::CountLiveParticles() const
{
    int32_t live = 0;
    for (int32_t i = 0; i < emitterCount; ++i) {
        const ParticleEmitter& e = *emitters[i];
        // An emitter on a shared pool is counted through the pool's own emitter when there is one,
        // otherwise by its own count.
        const bool instance = (e.flags & EmitterFlag::SharedPool) && e.pool && e.pool->emitter;
        live += instance ? e.pool->emitter->GetLiveCount() : e.GetLiveCount();
    }
    return live;
}

int32_t ParticleEffect::GetTotalAge() const
{
    int32_t age = 0;
    for (int32_t i = 0; i < emitterCount; ++i)
        if (emitters[i]->lastUpdate > startClock)
            age += emitters[i]->lastUpdate - startClock;
    return age;
}

void ParticleEffect::ApplyEmitterPosition(int32_t index)
{
    Vector3 at;
    // The pending position is read once, so the emitters addressed all get the same point.
    GetPendingEmitterPosition(at.x, at.y, at.z);
    for (int32_t i = 0; i < emitterCount; ++i)
        if (index == -1 || index == i)
            emitters[i]->fixedPoint = at;
}

void ParticleEffect::Free()
{
    // The emitters go first because the owner may be the very object destroyed further down, and
    // its list is needed to find them.
    PtrList* list = owner ? owner->GetEmitters() : nullptr;
    for (int32_t i = 0; i < emitterCount && list; ++i) {
        for (PtrList::Node* node = list->HeadNode(); node; node = node->next) {
            // The stored pointer is only compared until it turns up in the owner's list; an
            // emitter that has already left the list is not touched.
            if (node->item != emitters[i])
                continue;
            // Taken off the list before it is destroyed, so the list never holds a dead emitter.
            // The loop must stop here, as the node is gone.
            list->RemoveNode(node);
            emitters[i]->Destroy();
            DestroyObject(emitters[i]);
            break;
        }
    }
    if (listed)
        Unlist(this);
    // The bare object made for the effect goes with it; the caller's object stays.
    DestroyObject(madeOwner);
    // The effect was constructed in place, so the destructor is called by hand before the memory
    // goes back. Nothing may use the effect after this.
    this->~ParticleEffect();
    GiveNode(this);
}

// Returns null for a kind out of range, when no memory is left, or when no emitter could be made.
// Only `listed` equal to 1 puts the effect on the active list.
ParticleEffect* CreateParticleEffect(ModelInstance* object, int32_t kind, float scale, int32_t flags, int32_t listed)
{
    if (kind < 1 || kind > ParticleEffect::kKindCount)
        return nullptr;
    void* node = TakeNode();
    if (!node)
        return nullptr;
    auto* effect = new (node) ParticleEffect();
    // The starting point from which GetTotalAge measures.
    effect->startClock = gParticleState.clock;
    Builder builder{*effect, object, scale};
    BuildKind(builder, kind, uint32_t(flags));
    if (effect->emitterCount == 0) {
        // None of the kind's definitions exists (or kind 4 was asked for a scale it has none of).
        DestroyObject(effect->madeOwner);
        effect->~ParticleEffect();
        GiveNode(node);
        return nullptr;
    }
    // Either the caller's object or the one the first emitter brought; Free looks for the emitters
    // in its list.
    effect->owner = builder.object;
    effect->listed = listed;
    if (listed == 1) {
        // New effects go in at the front, so the head is the newest and the tail the oldest.
        effect->next = gActive.head;
        gActive.head = effect;
        if (!gActive.tail)
            gActive.tail = effect;
        ++gActive.count;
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
    return gActive.count;
}

ParticleEffect* GetListedParticleEffects()
{
    return gActive.head;
}

ParticleEffect* GetLastListedParticleEffect()
{
    return gActive.tail;
}

void CreateParticleEffectPool()
{
    // Cleared before the early return, so a pool still waiting for its last nodes goes back into
    // service instead of being set up twice.
    gPoolRetiring = false;
    if (gPoolMade)
        return;
    gNodes.Init(nullptr, int32_t(sizeof(ParticleEffect)), ParticleEffect::kPoolNodes, 0);
    // If the pool got no nodes it counts as not made, and effects fall back to plain allocations.
    gPoolMade = gNodes.FreeCount() > 0;
}

void FreeParticleEffectPool()
{
    // The list is only forgotten; the effects on it are not freed here.
    gActive = ActiveList{};
    // Effects still held by their owners give their nodes back later; the storage goes with the last.
    if (gPoolMade && gNodes.FreeCount() < ParticleEffect::kPoolNodes) {
        gPoolRetiring = true;
        return;
    }
    gNodes.Free();
    gPoolMade = false;
}

int32_t CountFreeParticleEffectNodes()
{
    return gPoolMade ? gNodes.FreeCount() : 0;
}

// Whoever holds these effects must still free them. Their `listed` mark stays set, so Free
// searches the list, finds no match and goes on.
void ClearListedParticleEffects()
{
    gActive = ActiveList{};
}

int32_t GetLastFireworksVariant()
{
    return gLastFireworks;
}
