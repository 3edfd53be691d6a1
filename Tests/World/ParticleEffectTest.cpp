/*
 * Follows a ParticleEffect from its creation by kind to its release, in a world that holds the
 * sample definitions. CreateParticleEffect takes the object, the kind, a scale, extra flags and
 * whether the effect joins the active list. The effect's node comes from a fixed pool and its
 * emitters hang on the object, so the tests watch three things that must return to their start:
 * free nodes, listed effects and the object's emitters. The tests free their effects before the
 * fixture's TearDown destroys the objects.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PtrList.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/SceneSlots.h"
#include "World/ParticleDefinitions.h"
#include "World/ParticleEffect.h"
#include "World/ParticleSystem.h"

#include "Support/ParticleTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

class ParticleEffectTest : public ::testing::Test {
protected:
    // Places the object at 460 and 644, which is tile 5, 7 at 92 units a tile. The pointer is kept
    // in `objects`, so the object is destroyed even when an ASSERT ends the test early.
    ModelInstance* Object()
    {
        auto* object = CreateObject<ModelInstance>(World().GetWorld().GetGround(), nullptr, nullptr);
        object->SetPosition(460.0f, 0.0f, 644.0f);
        objects.push_back(object);
        return object;
    }
    // Runs before the fixture's members are destroyed, so the world still exists while its objects
    // go.
    void TearDown() override
    {
        for (ModelInstance*& object : objects)
            DestroyObject(object);
    }
    GameWorldFixture& World() { return world.World(); }
    static int32_t CountEmitters(const ModelInstance& object)
    {
        const PtrList* list = object.GetEmitters();
        int32_t n = 0;
        for (const PtrList::Node* node = list ? list->HeadNode() : nullptr; node; node = node->next)
            ++n;
        return n;
    }

    ParticleTestWorld world;
    std::vector<ModelInstance*> objects;
};

TEST_F(ParticleEffectTest, EveryKindStartsItsEmittersAndRuns)
{
    struct Case {
        int32_t kind;
        float scale;
        int32_t emitters;
    };
    // Kind 4 is listed twice because it accepts only certain scales; 0.5 and 2.0 both have
    // definitions.
    const Case cases[] = {{1, 1.0f, 3}, {2, 1.0f, 3},  {3, 1.0f, 3},  {4, 0.5f, 2},  {4, 2.0f, 2},
                          {5, 1.0f, 2}, {6, 1.0f, 3},  {7, 1.0f, 1},  {8, 1.0f, 5},  {9, 1.0f, 1},
                          {10, 1.0f, 3}, {11, 1.0f, 1}, {12, 1.0f, 1}, {13, 1.0f, 1}, {14, 1.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ModelInstance* object = Object();
        ParticleEffect* effect = CreateParticleEffect(object, c.kind, c.scale, 0, 1);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->owner, object);
        EXPECT_EQ(effect->GetEmitterCount(), c.emitters);
        EXPECT_EQ(CountEmitters(*object), c.emitters);
        for (int32_t i = 0; i < effect->emitterCount; ++i) {
            EXPECT_NE(effect->emitters[i]->flags & EffectFlag::FromDefinition, 0u);
            EXPECT_TRUE(effect->IsEmitterEnabled(i));
            EXPECT_GT(effect->emitters[i]->emitInterval, 0);
        }
        // Twenty frames of 100 ms make two seconds. The highest count is kept, not the last one,
        // because particles may have died again by the final frame.
        int32_t most = 0;
        for (int32_t frame = 0; frame < 20; ++frame) {
            world.Frame(100, effect);
            // The emitters the kinds leave to their owners run by their owner's once-update.
            if (effect->emitters[0]->flags & EffectFlag::NotSelfUpdated)
                effect->UpdateEmittersOnce();
            most = std::max(most, effect->CountLiveParticles());
        }
        EXPECT_GT(most, 0) << "particles were emitted";
        EXPECT_GT(effect->GetTotalAge(), 0);
        FreeParticleEffect(effect);
        // Freeing the effect must also take its emitters off the object, which lives on until
        // TearDown.
        EXPECT_EQ(CountEmitters(*object), 0);
    }
    EXPECT_EQ(CountListedParticleEffects(), 0);
}

TEST_F(ParticleEffectTest, KindsOutsideTheTableOrWithoutDefinitionsGiveNoneAndTakeNoNode)
{
    // The full pool is the starting point; the refused calls below must leave this number as it
    // is.
    const int32_t free = CountFreeParticleEffectNodes();
    EXPECT_EQ(free, ParticleEffect::kPoolNodes);
    ModelInstance* object = Object();
    // The table runs from 1 to 14, so 0 and 15 are the values just outside it.
    for (int32_t kind : {0, 15, -1})
        EXPECT_EQ(CreateParticleEffect(object, kind, 1.0f, 0, 1), nullptr);
    EXPECT_EQ(CreateParticleEffect(object, 4, 0.6f, 0, 1), nullptr) << "no volcano of that size";
    EXPECT_EQ(CountFreeParticleEffectNodes(), free);
    EXPECT_EQ(CountListedParticleEffects(), 0);
    EXPECT_EQ(CountEmitters(*object), 0);
}

TEST_F(ParticleEffectTest, AKindWhoseDefinitionIsMissingSkipsThatEmitter)
{
    std::vector<EmitterDef> defs = SampleParticleDescription().emitters;
    // Removes one of the five definitions that kind 8 uses.
    std::erase_if(defs, [](const EmitterDef& d) { return std::strcmp(d.name, "Construct_Left") == 0; });
    const std::string bytes = EmitterFileBytes(defs);
    // This read replaces the definitions the world had loaded, so the effect made next can't find
    // Construct_Left.
    ParticleDefinitions::ReadEmitters(reinterpret_cast<const uint8_t*>(bytes.data()), int64_t(bytes.size()));
    ParticleEffect* effect = CreateParticleEffect(Object(), 8, 1.0f, 0, 0);
    ASSERT_NE(effect, nullptr);
    // The four emitters left must fill indexes 0 to 3 without a gap, because callers loop up to
    // emitterCount without testing for null.
    EXPECT_EQ(effect->emitterCount, 4);
    for (int32_t i = 0; i < effect->emitterCount; ++i)
        EXPECT_NE(effect->emitters[i], nullptr);
    FreeParticleEffect(effect);
}

TEST_F(ParticleEffectTest, AnEffectWithoutAnObjectStandsOnABareOneOfItsOwn)
{
    ParticleEffect* effect = CreateParticleEffect(nullptr, 14, 1.0f, 0, 0);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->owner, nullptr);
    // madeOwner marks an owner the effect created itself, which is the one it has to destroy when
    // it is freed.
    EXPECT_EQ(effect->madeOwner, effect->owner);
    EXPECT_EQ(effect->emitters[0]->parent, effect->owner);
    EXPECT_EQ(FreeParticleEffect(effect), 1) << "the bare object goes with it (the leak check sees it)";
    // Null is accepted and reported as 0, in contrast to the 1 for an effect that was freed.
    EXPECT_EQ(FreeParticleEffect(nullptr), 0);
}

TEST_F(ParticleEffectTest, TheActiveListKeepsItsHeadTailAndCount)
{
    ModelInstance* object = Object();
    // A single listed effect is head and tail at once, so freeing it has to clear both ends.
    ParticleEffect* a = CreateParticleEffect(object, 12, 1.0f, 0, 1);
    EXPECT_EQ(GetListedParticleEffects(), a);
    EXPECT_EQ(GetLastListedParticleEffect(), a);
    FreeParticleEffect(a);
    EXPECT_EQ(GetListedParticleEffects(), nullptr);
    EXPECT_EQ(GetLastListedParticleEffect(), nullptr);
    EXPECT_EQ(CountListedParticleEffects(), 0);

    ParticleEffect* first = CreateParticleEffect(object, 12, 1.0f, 0, 1);
    ParticleEffect* second = CreateParticleEffect(object, 14, 1.0f, 0, 1);
    // The last argument is 0: this effect takes a node from the pool but does not join the list,
    // so the count below stays at 2.
    ParticleEffect* unlisted = CreateParticleEffect(object, 13, 1.0f, 0, 0);
    EXPECT_EQ(GetListedParticleEffects(), second) << "new effects go to the head";
    EXPECT_EQ(GetLastListedParticleEffect(), first);
    EXPECT_EQ(CountListedParticleEffects(), 2);
    // The first effect is the tail, since newer ones go in front of it. Freeing it tests the end
    // of the list, not the head.
    FreeParticleEffect(first);
    EXPECT_EQ(GetLastListedParticleEffect(), second) << "the tail moves back";
    EXPECT_EQ(CountListedParticleEffects(), 1);
    // An effect that was not listed must leave the count and the links alone when it is freed.
    FreeParticleEffect(unlisted);
    EXPECT_EQ(CountListedParticleEffects(), 1);
    FreeParticleEffect(second);
    EXPECT_EQ(CountListedParticleEffects(), 0);
    EXPECT_EQ(CountFreeParticleEffectNodes(), ParticleEffect::kPoolNodes);
}

TEST_F(ParticleEffectTest, ASpentNodePoolFallsBackToAPlainAllocationAndNeverHandsANodeOutTwice)
{
    ModelInstance* object = Object();
    std::vector<ParticleEffect*> effects;
    std::set<ParticleEffect*> distinct;
    // The last three requests find the pool empty. The effects are left unlisted, so only the pool
    // is under test.
    for (int32_t i = 0; i < ParticleEffect::kPoolNodes + 3; ++i) {
        ParticleEffect* e = CreateParticleEffect(object, 12, 1.0f, 0, 0);
        ASSERT_NE(e, nullptr) << i;
        effects.push_back(e);
        distinct.insert(e);
    }
    EXPECT_EQ(CountFreeParticleEffectNodes(), 0);
    // A node handed out twice would appear once in the set and twice in the vector, making the
    // sizes differ.
    EXPECT_EQ(distinct.size(), effects.size());
    for (ParticleEffect* e : effects)
        FreeParticleEffect(e);
    // Exactly the pool's size must be free again, not three more.
    EXPECT_EQ(CountFreeParticleEffectNodes(), ParticleEffect::kPoolNodes) << "the plain ones were freed, not pooled";
}

TEST_F(ParticleEffectTest, FireworksNeverRepeatTheirVariantAndStopAtSixtyParticles)
{
    ModelInstance* object = Object();
    // The last variant is read, not assumed, because it is kept outside the effect and an earlier
    // effect may have set it.
    int32_t previous = GetLastFireworksVariant();
    std::set<std::string> seen;
    for (int32_t i = 0; i < 30; ++i) {
        ParticleEffect* e = CreateParticleEffect(object, 11, 1.0f, 0, 0);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(GetLastFireworksVariant(), previous);
        previous = GetLastFireworksVariant();
        EXPECT_EQ(e->emitters[0]->remainingSpawns, 60);
        seen.insert(ParticleDefinitions::Emitters().empty() ? "" : std::to_string(previous));
        // One round is enough to run the emission: 30 frames of 200 ms give six seconds, and the
        // count must stop at exactly 60, the budget checked above.
        if (i == 0) {
            for (int32_t frame = 0; frame < 30; ++frame) {
                world.Frame(200, e);
                e->UpdateEmittersOnce();
            }
            EXPECT_EQ(e->emitters[0]->spawned, 60);
        }
        FreeParticleEffect(e);
    }
    // Over the thirty rounds three different variant numbers must have come up.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ParticleEffectTest, MistIsTheLargeOneOnlyAtScaleOne)
{
    ModelInstance* object = Object();
    const EmitterDef* mist = ParticleDefinitions::FindEmitterDef("Mist");
    const EmitterDef* small = ParticleDefinitions::FindEmitterDef("MistSmall");
    for (float scale : {1.0f, 0.4f, 0.5f}) {
        ParticleEffect* e = CreateParticleEffect(object, 13, scale, 0, 0);
        ASSERT_NE(e, nullptr);
        // Scale 1.0 picks "Mist"; 0.4 and 0.5 pick "MistSmall".
        const EmitterDef* expected = scale == 1.0f ? mist : small;
        // The interval goes from seconds to whole milliseconds and is scaled as well, even for the
        // small definition. The expression has to truncate as the code does, or the comparison
        // could be off by one.
        EXPECT_EQ(e->emitters[0]->emitInterval, int32_t(scale * expected->interval * 1000.0f)) << scale;
        FreeParticleEffect(e);
    }
}

TEST_F(ParticleEffectTest, ADefinitionIsAppliedScaled)
{
    // The values are chosen so that each conversion shows. Velocities go from per second to per
    // millisecond without the scale: 10 becomes 0.01. The vertical variation takes both: 8 / 1000
    // * 0.5 is 0.004, while the horizontal 4 / 1000 is 0.004 unscaled. A lifetime of 2 s at scale
    // 0.5 gives 1000 ms.
    EmitterDef d = PlainEmitterDef("Test", "smoke");
    d.velocityX = 10.0f;
    d.velocityY = 20.0f;
    d.velocityZ = 30.0f;
    d.variationY = 8.0f;
    d.variationX = 4.0f;
    d.spawnSpread = 7.0f;
    d.colour1 = 0xFF123456u;
    d.lifetime = 2.0f;
    d.startSize = 10.0f;
    d.endSize = 20.0f;
    d.burst = 250.9f;
    d.spin = 90.0f;
    ParticleEmitter e;
    ApplyEmitterDef(d, e, EffectFlag::SpawnSpread | EffectFlag::Bursts | EmitterFlag::Spin, 0.5f);
    EXPECT_FLOAT_EQ(e.baseVelocity.x, 0.01f);
    EXPECT_FLOAT_EQ(e.baseVelocity.y, 0.02f) << "the stored y is up";
    EXPECT_FLOAT_EQ(e.baseVelocity.z, 0.03f);
    EXPECT_FLOAT_EQ(e.velocityJitter.x, 0.004f) << "only the vertical variation is scaled";
    EXPECT_FLOAT_EQ(e.velocityJitter.y, 0.004f);
    EXPECT_FLOAT_EQ(e.positionJitter.x, 7.0f);
    EXPECT_FLOAT_EQ(e.positionJitter.y, 0.0f);
    // The top byte is dropped and the lower three are kept.
    EXPECT_EQ(e.colour1, 0x123456u);
    EXPECT_EQ(e.emitInterval, 50);
    EXPECT_EQ(e.life, 1000);
    EXPECT_FLOAT_EQ(e.startSize, 5.0f);
    EXPECT_FLOAT_EQ(e.endSize, 10.0f);
    // The burst is cut to a whole number, 250.9 to 250, and does not take the scale.
    EXPECT_EQ(e.burstPause, 250);
    // 90 degrees is half of pi in radians; the conversion is not exact in float, hence the
    // tolerance.
    EXPECT_NEAR(e.spinRate, 1.5707963f, 1e-5f);
}

TEST_F(ParticleEffectTest, OnlyAPooledDefinitionDrawsFromItsPool)
{
    ModelInstance* object = Object();
    const EmitterDef* vent = ParticleDefinitions::FindEmitterDef("Vent");
    // The rest of the test rests on "Vent" being a pooled definition, so that is checked first.
    ASSERT_TRUE(vent && vent->sharedPool == 1);
    // Both calls ask for a shared pool. The request alone is not enough: the definition must allow
    // it too, otherwise the emitter gets neither a pool nor the flag.
    ParticleEffect* pooled = CreateParticleEffect(object, 14, 1.0f, EffectFlag::SharedPool, 0);
    ParticleEffect* privateOne = CreateParticleEffect(object, 12, 1.0f, EffectFlag::SharedPool, 0);
    ASSERT_TRUE(pooled && privateOne);
    EXPECT_NE(pooled->emitters[0]->pool, nullptr);
    EXPECT_NE(pooled->emitters[0]->flags & EmitterFlag::SharedPool, 0u);
    EXPECT_EQ(privateOne->emitters[0]->pool, nullptr);
    EXPECT_EQ(privateOne->emitters[0]->flags & EmitterFlag::SharedPool, 0u) << "SelectObject has no pool";
    FreeParticleEffect(pooled);
    FreeParticleEffect(privateOne);
}

TEST_F(ParticleEffectTest, SwitchingOffPausesEmissionWithoutTouchingTheRotationBit)
{
    ParticleEffect* effect = CreateParticleEffect(Object(), 8, 1.0f, 0, 1);
    ASSERT_NE(effect, nullptr);
    // Taken before any switching, to show that pausing is kept apart from the flag word.
    const uint32_t flags = effect->emitters[0]->flags;
    // The first argument is off or on, the second an emitter index, with -1 for all of them. The
    // result is the effect's emitter count, 5, even when one emitter is switched.
    EXPECT_EQ(effect->EnableEmitters(0, 2), 5);
    EXPECT_FALSE(effect->IsEmitterEnabled(2));
    EXPECT_TRUE(effect->IsEmitterEnabled(1));
    // Indexes run from 0 to 4, so 5 is out of range and answers false.
    EXPECT_FALSE(effect->IsEmitterEnabled(5));
    effect->EnableEmitters(0, -1);
    EXPECT_EQ(effect->emitters[0]->flags, flags);
    for (int32_t frame = 0; frame < 10; ++frame)
        world.Frame(100);
    EXPECT_EQ(effect->CountLiveParticles(), 0) << "switched off, nothing is emitted";
    effect->EnableEmitters(1, -1);
    for (int32_t frame = 0; frame < 10; ++frame)
        world.Frame(100);
    EXPECT_GT(effect->CountLiveParticles(), 0);
    effect->ClearEmitters();
    EXPECT_EQ(effect->CountLiveParticles(), 0);
    // Every emitter gets the budget of 3, so the last one, index 4, is looked at.
    EXPECT_EQ(effect->SetParticleBudget(3), 5);
    EXPECT_EQ(effect->emitters[4]->remainingSpawns, 3);
    // The position is first set aside globally, then ApplyEmitterPosition copies it to the one
    // emitter named. Emitter 0 must keep its zero.
    SetPendingEmitterPosition(1.0f, 2.0f, 3.0f);
    effect->ApplyEmitterPosition(1);
    EXPECT_FLOAT_EQ(effect->emitters[1]->fixedPoint.z, 3.0f);
    EXPECT_FLOAT_EQ(effect->emitters[0]->fixedPoint.z, 0.0f);
    FreeParticleEffect(effect);
}

TEST_F(ParticleEffectTest, TheSceneSlotMakesEffectsWhileTheSystemRuns)
{
    ASSERT_NE(gpfnCreateParticleEffect, nullptr);
    // The slot returns the base type WorldEffect, so the effect is released through its own Free
    // and not through FreeParticleEffect.
    WorldEffect* effect = gpfnCreateParticleEffect(Object(), 5, 0.4f, 0, 0);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetEmitterCount(), 2);
    effect->Free();
}

} // namespace

namespace {

TEST_F(ParticleEffectTest, AnEffectThatOutlivesTheSystemIsStillFreedSafely)
{
    ModelInstance* object = Object();
    ParticleEffect* kept = CreateParticleEffect(object, 12, 1.0f, 0, 1);
    ASSERT_NE(kept, nullptr);
    // The effect still holds a node at this point. Shutdown therefore can't drop the node storage
    // yet, and the release below is what ends it.
    ParticleSystem::Shutdown();
    EXPECT_EQ(FreeParticleEffect(kept), 1) << "its node goes back into storage that still exists";
    EXPECT_EQ(CountFreeParticleEffectNodes(), 0) << "and the storage went with it";
    // A new start must bring back a full pool, with nothing carried over from the effect that was
    // late.
    ParticleSystem::Init();
    EXPECT_EQ(CountFreeParticleEffectNodes(), ParticleEffect::kPoolNodes);
}

} // namespace
