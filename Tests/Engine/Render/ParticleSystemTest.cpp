/*
 * Checks how particle emitters borrow nodes from the manager's fixed pool, spend them on emission
 * and hand them back, and how particles age, fade, move and reach a vertex sink. Time comes from
 * the World's gameTimeCounter: Frame sets it and runs the manager, and a test then calls Update on
 * the emitters it made itself, while the emitter behind a shared pool is driven by the manager's
 * frame. An emitter's first Update only sets its clocks, so the tests run a frame at 0 before the
 * one they measure. The second fixture adds model files and a placed parent to check where
 * particles start.
 */
#include "Engine/Core/MatrixStack.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Core/VectorMath.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"
#include "Support/TempFolder.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

#include <cmath>

#include <set>
#include <vector>

namespace {

// A small pool under a bare World whose clock the test sets.
class ParticleSystemTest : public ::testing::Test {
protected:
    // With 100 nodes the last fifth, which decides who may still grow, is a round 20.
    static constexpr int32_t kPool = 100;

    // The particle clock state is a global that outlives a test, so it is reset here; otherwise
    // the last test's time would leak into the next one's emission counts.
    void SetUp() override
    {
        world = CreateObject<World>();
        gptParticleManager = CreateObject<ParticleManager>();
        gptParticleManager->CreatePool(kPool);
        gParticleState = ParticleClockState{};
    }
    // Goes in the reverse order of SetUp. Tests destroy the emitters they hold before this point,
    // while the manager that takes the nodes back still exists.
    void TearDown() override
    {
        DestroyObject(gptParticleManager);
        DestroyObject(world);
    }
    // Advances the World clock and runs one manager frame.
    void Frame(int32_t worldClock)
    {
        // The clock has to be written first, so that the manager's frame already runs on the new
        // time.
        world->gameTimeCounter = worldClock;
        gptParticleManager->UpdateAll(0);
    }
    // Every node is in exactly one list: the manager's free list or an emitter's lists.
    static int32_t CountNodes(const ParticleList& list, std::set<const ParticleNode*>& seen)
    {
        // The caller passes the same set for several lists, so a node that turns up in a second
        // list fails the insert. The walk is also compared with the list's own count, which
        // catches a counter that has drifted from the links.
        int32_t n = 0;
        for (const ParticleNode* node = list.first; node; node = node->next, ++n)
            EXPECT_TRUE(seen.insert(node).second) << "a node in two lists";
        EXPECT_EQ(n, list.count);
        return n;
    }
    // Takes its nodes from the pool at once, before any Update. Life is 100 ms without jitter and
    // emission is one per 10 ms, so live counts can be worked out by hand. With no model there is
    // a single emission point, which makes perPoint the whole budget.
    static ParticleEmitter* MakeEmitter(int32_t perPoint, uint32_t flags = 0)
    {
        auto* e = CreateObject<ParticleEmitter>(nullptr, 0x808080u, perPoint, nullptr, nullptr, flags);
        e->SetLifetime(100, 0, 1.0f, 0, 2.0f, 0);
        e->SetEmitInterval(10);
        return e;
    }

    World* world = nullptr;
};

TEST_F(ParticleSystemTest, EmitsAgesAndReleasesEveryNodeBackToThePool)
{
    ParticleEmitter* e = MakeEmitter(20);
    EXPECT_EQ(e->held, 20);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool - 20);

    Frame(0);
    e->Update(nullptr); // sets its clocks
    Frame(50);
    e->Update(nullptr);
    EXPECT_EQ(e->GetLiveCount(), 5); // 50 ms at one per 10 ms
    const Particle& first = *e->GetLive().first->particle;
    EXPECT_EQ(first.totalLife, 100);
    EXPECT_LT(first.lifeLeft, first.totalLife); // already aged by its due time

    Frame(90); // the first ones pass their 100 ms
    e->Update(nullptr);
    // Nine intervals of 10 ms have passed since the clocks were set, so no more than nine can be
    // alive.
    EXPECT_LE(e->GetLiveCount(), 9);
    // Nodes only move between the emitter's live and free lists while it runs; the 20 it holds
    // stay with it.
    EXPECT_EQ(e->GetLiveCount() + e->GetFreeCount(), 20);

    // Other tests call DestroyObject alone and get their nodes back too. Calling Destroy first
    // shows that the nodes are not handed back twice: the pool ends at exactly 100.
    e->Destroy();
    DestroyObject(e);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool);
}

TEST_F(ParticleSystemTest, ReleaseWithModeOneReturnsTheNodesToTheManager)
{
    ParticleEmitter* a = MakeEmitter(30);
    ParticleEmitter* b = MakeEmitter(30);
    Frame(0);
    a->Update(nullptr);
    b->Update(nullptr);
    Frame(40);
    a->Update(nullptr);
    b->Update(nullptr);
    ASSERT_GT(a->GetLiveCount(), 0);

    // One set covers all four lists of both emitters: their 60 nodes and the manager's 40 free
    // ones must add up to the pool of 100.
    std::set<const ParticleNode*> seen;
    int32_t total = 0;
    for (ParticleEmitter* e : {a, b})
        total += CountNodes(e->live, seen) + CountNodes(e->free, seen);
    EXPECT_EQ(total + gptParticleManager->GetFreeCount(), kPool);

    // Mode 1 empties both of a's lists, the live particles included. Only b's 30 nodes are still
    // out, which leaves 70 free, and destroying the emptied a later must add nothing.
    a->ReleaseParticles(1);
    EXPECT_EQ(a->GetLiveCount() + a->GetFreeCount(), 0);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool - 30);
    DestroyObject(a);
    DestroyObject(b);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool);
}

TEST_F(ParticleSystemTest, PoolPriorityDecidesWhoGrowsWhenOneFifthIsLeft)
{
    // Takes 80 of 100 and leaves exactly one fifth. From there an ordinary emitter gets nothing
    // although 20 nodes are free, while one with the priority flag still gets its 5.
    ParticleEmitter* big = MakeEmitter(80);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), 20);
    ParticleEmitter* plain = MakeEmitter(5);
    ParticleEmitter* priority = MakeEmitter(5, EmitterFlag::PoolPriority);
    EXPECT_EQ(plain->held, 0);
    EXPECT_EQ(priority->held, 5);
    DestroyObject(big);
    DestroyObject(plain);
    DestroyObject(priority);
}

TEST_F(ParticleSystemTest, AnExhaustedPoolGivesNothingMore)
{
    // Asks for 150 nodes and gets the 100 there are: a request that is too large is cut down, not
    // refused.
    ParticleEmitter* all = MakeEmitter(kPool + 50, EmitterFlag::PoolPriority);
    EXPECT_EQ(all->held, kPool);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), 0);
    EXPECT_FALSE(all->TakeFromPool());
    EXPECT_EQ(all->held, kPool);
    DestroyObject(all);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool);
}

TEST_F(ParticleSystemTest, TheTwoHundredAndFirstSharedPoolIsRefused)
{
    // Fills every slot with pools of budget 0. The key tried afterwards is a new one, so its
    // refusal comes from the lack of a slot and not from a duplicate.
    for (uint32_t key = 1; key <= ParticleManager::kPoolSlots; ++key)
        ASSERT_TRUE(gptParticleManager->AddSharedPool(key, 0, nullptr, 0));
    EXPECT_FALSE(gptParticleManager->AddSharedPool(999, 1, nullptr, 0));
    EXPECT_EQ(gptParticleManager->GetPoolCount(), ParticleManager::kPoolSlots);
    // A refused pool leaves nothing registered under its key, so no emitter can be made from it.
    EXPECT_EQ(gptParticleManager->CreateEmitter(999, 0, nullptr, nullptr, 1), nullptr);
}

TEST_F(ParticleSystemTest, SharedPoolTakesItsBudgetWithTheFirstInstanceAndGivesItBackWithTheLast)
{
    ASSERT_TRUE(gptParticleManager->AddSharedPool(7, 10, nullptr, 0));
    // No pool was added under key 8, so the result is null.
    EXPECT_EQ(gptParticleManager->CreateEmitter(8, 0, nullptr, nullptr, 1), nullptr);
    ParticleEmitter* one = gptParticleManager->CreateEmitter(7, 0, nullptr, nullptr, 1);
    ParticleEmitter* two = gptParticleManager->CreateEmitter(7, 0, nullptr, nullptr, 1);
    ASSERT_TRUE(one && two);
    // Both instances live off one budget of 10, so 90 nodes are free and not 80. Destroying the
    // first must leave the budget in place for the second.
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool - 10);
    DestroyObject(one);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool - 10);
    DestroyObject(two);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool);
}

TEST_F(ParticleSystemTest, DamagedDefinitionValuesMeanNoEmissionOrOneFrame)
{
    struct Case {
        const char* what;
        int32_t interval;
        int32_t perPoint;
        uint32_t flags;
        int32_t burstPause;
    };
    const Case cases[] = {
        {"interval 0", 0, 10, 0, 0},
        {"budget 0 with random bursts", 10, 0, EmitterFlag::RandomBursts, 50},
    };
    for (const Case& c : cases) {
        auto* e = CreateObject<ParticleEmitter>(nullptr, 0u, c.perPoint, nullptr, nullptr, c.flags | EmitterFlag::PoolPriority);
        e->SetLifetime(100, 0, 1, 0, 1, 0);
        e->SetEmitInterval(c.interval);
        e->SetBurstPause(c.burstPause);
        // Runs for twice a particle's life, so that emission which merely started late would show
        // too. An interval of 0 must not turn into endless emission, and a budget of 0 leaves
        // random bursts nothing to spend.
        for (int32_t t = 0; t <= 200; t += 20) {
            Frame(t);
            e->Update(nullptr);
        }
        EXPECT_EQ(e->GetLiveCount(), 0) << c.what;
        DestroyObject(e);
    }
    ParticleEmitter* animated = MakeEmitter(10);
    animated->SetAnimation(16, 16, 0, 0, 4, 0, 0); // frames per row 0, frame rate 0
    EXPECT_EQ(animated->framesPerRow, 1);
    float uv[4];
    animated->FrameRect(3, uv);
    // One frame a row makes the index count rows of 16: 3 * 16 = 48, as a share of 1024.
    EXPECT_FLOAT_EQ(uv[3], 48.0f / 1024.0f);
    Frame(0);
    animated->Update(nullptr);
    Frame(50);
    animated->Update(nullptr);
    EXPECT_GT(animated->GetLiveCount(), 0);
    DestroyObject(animated);
}

TEST_F(ParticleSystemTest, SettersKeepTheirLimits)
{
    ParticleEmitter* e = MakeEmitter(1);
    // Rates below 0.05 are raised to it, whereas the too high rate that follows is ignored
    // altogether.
    e->SetEmitRate(0.01f);
    EXPECT_FLOAT_EQ(e->rateFactor, 0.05f);
    e->SetEmitRate(100.0f); // 10 ms / 100 is below a millisecond: kept as it was
    EXPECT_FLOAT_EQ(e->rateFactor, 0.05f);
    // A life of 0 is refused and the 100 from MakeEmitter stays.
    e->SetLifetime(0, 0, 5, 0, 5, 0);
    EXPECT_EQ(e->life, 100);
    DestroyObject(e);
}

TEST_F(ParticleSystemTest, ParticleLifeAndMotion)
{
    Particle p;
    p.Start(0, {1, 2, 3}, {1, 0, 0}, 1, 0);
    EXPECT_EQ(p.lifeLeft, 0); // life 0 is never started

    ParticleEmitter* e = MakeEmitter(1);
    // The jitter can pull a life of 1 far below 0. The spawn raises the result to 1, because a
    // particle with life 0 would never start.
    e->SetLifetime(1, -50, 1, 0, 1, 0); // jittered life below 0
    Particle q;
    q.flags = 0;
    e->SpawnParticle(q, {0, 0, 0}, gParticleState.clock);
    EXPECT_EQ(q.totalLife, 1);
    DestroyObject(e);

    Particle g;
    g.flags = EmitterFlag::Gravity;
    g.gravity = 0.001f;
    g.blend = 1.0f; // no wind
    g.Start(1000, {0, 0, 0}, {0, 0, 0}, 1.0f, 0.0f);
    EXPECT_TRUE(g.Move(100));
    // Gravity adds 0.001 * 100 ms = 0.1 downwards. Move returns true because 900 of the 1000 ms
    // are left; the next call uses up exactly those, and a life of 0 already counts as dead.
    EXPECT_FLOAT_EQ(g.velocity.y, -0.1f);
    EXPECT_FALSE(g.Move(900));
}

TEST_F(ParticleSystemTest, FrozenEmitterKeepsItsClockAndALongGapRestartsEmpty)
{
    ParticleEmitter* e = MakeEmitter(20);
    Frame(0);
    e->Update(nullptr);
    // Bit 0 freezes the emitter. Update must still be called while it is set, since that is what
    // carries the emitter's clock along to 500 without emitting.
    e->extraFlags |= 1u;
    Frame(500);
    e->Update(nullptr);
    EXPECT_EQ(e->GetLiveCount(), 0);
    e->extraFlags &= ~1u;
    Frame(520);
    e->Update(nullptr);
    EXPECT_EQ(e->GetLiveCount(), 2); // 20 ms since unfreezing, not the frozen 520

    Frame(5000); // far more than one life: restart empty, no backlog
    e->Update(nullptr);
    EXPECT_EQ(e->GetLiveCount(), 0);
    DestroyObject(e);
}

TEST_F(ParticleSystemTest, AlphaOfTheFadeFlags)
{
    struct Case {
        uint32_t flags;
        int32_t left;
        int32_t expected;
    };
    // The values fit straight ramps over a life of 1000. FadeOutLate fades over the last 300, so
    // 150 left gives 127; FadeInOut peaks at half life, so 250 gives half; without flags only the
    // last 100 fade, so 50 gives 127.
    const Case cases[] = {
        {EmitterFlag::FadeOutLate, 300, 254}, {EmitterFlag::FadeOutLate, 150, 127},
        {EmitterFlag::FadeInOut, 500, 255},   {EmitterFlag::FadeInOut, 250, 127},
        {0, 500, 255},                        {0, 50, 127},
    };
    for (const Case& c : cases) {
        Particle p;
        p.flags = c.flags;
        p.opacity = 1.0f;
        p.Start(1000, {0, 0, 0}, {0, 0, 0}, 1, 0);
        // Set after Start, which fills in the full life and would overwrite it.
        p.lifeLeft = c.left;
        EXPECT_NEAR(p.GetAlpha(), c.expected, 1) << c.flags << " " << c.left;
    }
}

TEST_F(ParticleSystemTest, SharedInstanceDrawsEveryParticleNearAndAThinnedShareFar)
{
    ASSERT_TRUE(gptParticleManager->AddSharedPool(3, 14, nullptr, 0));
    // The instance draws the particles of the pool's emitter, so life and interval are set there.
    // At one per millisecond the budget of 14 is used up well before 100 ms, and the long life
    // keeps them all alive.
    ParticleEmitter* pool = gptParticleManager->GetPool(0)->emitter;
    pool->SetLifetime(10000, 0, 1, 0, 1, 0);
    pool->SetEmitInterval(1);
    ParticleEmitter* near = gptParticleManager->CreateEmitter(3, 0, nullptr, nullptr, 1);
    Frame(0);
    Frame(100);
    ASSERT_EQ(pool->GetLiveCount(), 14);

    std::vector<ParticleVertex> buffer(14 * 6 * 2);
    struct Flushes {
        int32_t flushes = 0;
        int32_t written = 0;
    } record;
    // The limit of 30 vertices holds five particles. Of 14, two flushes take ten (60 vertices) and
    // the last four (24) stay in the sink, together 84. The callback has to set count back to 0,
    // as writing goes on from there.
    ParticleSink sink{buffer.data(), 0, 6 * 5, [](ParticleSink& s) {
                          auto* r = static_cast<Flushes*>(s.context);
                          ++r->flushes;
                          r->written += s.count;
                          s.count = 0;
                      },
                      &record};
    gParticleEye = {0, 0, 0};
    near->Draw(sink);
    EXPECT_EQ(record.written + sink.count, 14 * 6); // the limit is checked per particle, flushing mid-emitter
    EXPECT_EQ(record.flushes, 2);

    // Has no flush callback, so its limit is the whole buffer, twice what all 14 particles need.
    ParticleSink far{buffer.data(), 0, int32_t(buffer.size()), nullptr, nullptr};
    gParticleEye = {10000, 0, 0};
    near->Draw(far);
    EXPECT_EQ(far.count, 2 * 6); // every seventh of 14
    DestroyObject(near);
}

// Emitters that name a model emit at that model's points, placed by the parent's world matrix.
class ParticleEmissionModelTest : public ParticleSystemTest {
protected:
    // The model files and the pack system must be in place before an emitter names a model. The
    // parent's world matrix is computed by hand because the emission points are placed with it;
    // setting position, rotation and scale alone is not enough.
    void SetUp() override
    {
        const float white[4] = {1, 1, 1, 1};
        folder.Write("Data/3D/Chimney_Smoke1.3dv", LightModel({{0, 0, 10}, {5, -2, 12}, {-4, 3, 8}}, white, 1, 0, 0));
        folder.Write("Data/3D/Bare_Smoke1.3dv", LightModel({}, white, 1, 0, 0));
        gptPackSystem = CreateObject<PackSystem>();
        RegisterModelResource();
        ParticleSystemTest::SetUp();
        parent.SetPosition(1000, 50, 2000);
        parent.SetRotation(0, 1.5707963f, 0);
        parent.SetScale(2);
        MatrixStack stack;
        parent.ComputeWorldMatrices(stack);
    }
    // The pack system goes last, after the particle manager and the World.
    void TearDown() override
    {
        ParticleSystemTest::TearDown();
        DestroyObject(gptPackSystem);
    }
    // Four particles per point at one per millisecond, with a life long enough that none dies
    // during a test.
    ParticleEmitter* Make(const char* model, ModelInstance* owner, uint32_t flags = 0)
    {
        auto* e = CreateObject<ParticleEmitter>(model, 0x808080u, 4, nullptr, owner, flags);
        e->SetLifetime(5000, 0, 1.0f, 0, 2.0f, 0);
        e->SetEmitInterval(1);
        return e;
    }

    TempFolder folder;
    ModelInstance parent;
};

TEST_F(ParticleEmissionModelTest, EachModelPointEmitsWherePlacedOnTheParent)
{
    ParticleEmitter* e = Make("Chimney_Smoke1.3dv", &parent);
    EXPECT_EQ(e->pointCount, 3);
    EXPECT_EQ(e->budget, 3 * 4) << "particles per point times the points";
    int32_t n = 0;
    const Vector3* points = e->GetEmissionPoints(n);
    ASSERT_EQ(n, 3);
    ASSERT_NE(e->pointSet, nullptr);
    for (int32_t i = 0; i < 3; ++i) {
        const ModelPoint& p = e->pointSet->points[i];
        // Starts from the loaded point and not the one written to the file, because loading
        // changes the axes: the file's {0, 0, 10} ends up 10 high in y.
        const Vector3 expected = Vec3TransformCoord({p.x, p.y, p.z}, parent.GetWorldMatrix());
        EXPECT_NEAR(points[i].x, expected.x, 1e-3f) << i;
        EXPECT_NEAR(points[i].y, expected.y, 1e-3f) << i;
        EXPECT_NEAR(points[i].z, expected.z, 1e-3f) << i;
    }
    EXPECT_NEAR(points[0].x, 1000, 1e-3f) << "the first point stands straight above the parent";
    EXPECT_NEAR(points[0].z, 2000, 1e-3f);
    EXPECT_NEAR(points[0].y, 50 + 2 * 10, 1e-3f) << "scaled and lifted by the parent";

    // Particles start at each of the three points: 4 ms at one per ms, 4 per point.
    Frame(0);
    e->Update(nullptr);
    Frame(4);
    e->Update(nullptr);
    EXPECT_EQ(e->GetLiveCount(), 12);
    int32_t atPoint[3] = {};
    // Matches in x and z only, within one unit, so height does not matter. The three points lie
    // further apart than that, so a particle counts for one of them at most.
    for (const ParticleNode* node = e->GetLive().first; node; node = node->next)
        for (int32_t i = 0; i < 3; ++i)
            if (std::fabs(node->particle->position.x - points[i].x) < 1 &&
                std::fabs(node->particle->position.z - points[i].z) < 1)
                ++atPoint[i];
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(atPoint[i], 4) << i;
    DestroyObject(e);
    EXPECT_EQ(gptParticleManager->GetFreeCount(), kPool);
}

TEST_F(ParticleEmissionModelTest, WithoutModelPointsOneEmitsAtTheParentsPosition)
{
    struct Case {
        const char* model;
        uint32_t flags;
        Vector3 at;
    };
    // Without a model, or with one that has no points, there is one point at the parent's
    // position. FixedPoint keeps the model's count of three but puts all of them at fixedPoint.
    const Case cases[] = {
        {nullptr, 0, {1000, 50, 2000}},
        {"Bare_Smoke1.3dv", 0, {1000, 50, 2000}},
        {"Chimney_Smoke1.3dv", EmitterFlag::FixedPoint, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        ParticleEmitter* e = Make(c.model, &parent, c.flags);
        // Set in every case, so the cases without the flag also show that the value is ignored
        // there.
        e->fixedPoint = {7, 8, 9};
        int32_t n = 0;
        const Vector3* points = e->GetEmissionPoints(n);
        const int32_t expected = c.flags ? 3 : 1;
        ASSERT_EQ(n, expected) << (c.model ? c.model : "none");
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_FLOAT_EQ(points[i].x, c.at.x);
            EXPECT_FLOAT_EQ(points[i].y, c.at.y);
            EXPECT_FLOAT_EQ(points[i].z, c.at.z);
        }
        DestroyObject(e);
    }
}

} // namespace
