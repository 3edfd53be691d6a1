/*
 * Builds a small shed out of generated model and animation files, places it or a windmill in a
 * test world, and checks how the object moves, bobs, carries upgrades, saves, sounds and frees its
 * effects. Parts and tracks are tied together by keys made from the part file names. Time reaches
 * an object by three ways, and the tests drive each apart: game minutes step the windmill's blade,
 * OnDraw with a time moves drawn parts and the bob, and Tick gathers time for random sounds.
 * Objects are made with CreateObject and given back with DestroyObject.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/Random.h"
#include "Engine/Render/LightGlow.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Engine/Scene/Model.h"
#include "World/AnimatedObject3D.h"
#include "World/GameCamera.h"
#include "World/GameSession.h"
#include "World/ParticleEffect.h"
#include "World/WorldMap.h"

#include "Support/GameWorldFixture.h"
#include "Writers/AnimationFileWriter.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Radians in one degree; track speeds are written in degrees while GetRotation reports radians.
constexpr float kDegree = 0.017453292f;

// The file's point order is x, depth, height, so the last two arguments change places here.
FilePoint At(float x, float height, float depth)
{
    return {x, depth, height};
}

// A single triangle is enough of a model; x is also the group's origin, which lets a test tell
// parts apart by their position.
std::string Slab(float x, float height)
{
    FileMesh mesh;
    mesh.points = {At(x, 0, 0), At(x + 5, 0, 0), At(x, height, 5)};
    mesh.triangles = {FileTriangle{{0, 1, 2}}};
    FileGroup group;
    group.origin = At(x, 0, 0);
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// A shed: a door that swings while drawn, a smoking chimney part with an effect, two lights; its
// upgrade brings a lantern part bound into the same block and one light of its own.
ModelFiles ShedModels()
{
    // Each key must be made from the same file name as the model listed below, or the track and
    // binding would not find their part. The lantern is already in the type's animation file,
    // although its model arrives only with the upgrade.
    const uint32_t door = AnimationPartKey("Shed_Anim1.3dv");
    const uint32_t smoke = AnimationPartKey("Shed_Anim2.3dv");
    const uint32_t lantern = AnimationPartKey("Shed_Upgrade1Anim1.3dv");
    FileAnimationTrack swing;
    swing.part = door;
    swing.rotation.speed[1] = 10.0f;
    FileAnimationTrack puff;
    puff.part = smoke;
    puff.translation.speed[1] = 1.0f;
    FileAnimationTrack sway;
    sway.part = lantern;
    sway.rotation.speed[0] = 1.0f;
    return {
        {"Shed_Body.3dv", Slab(0, 40)},
        {"Shed_Anim1.3dv", Slab(10, 20)},
        {"Shed_Anim2.3dv", Slab(20, 50)},
        {"Shed_Light1.3dv", Slab(1, 1)},
        {"Shed_Light2.3dv", Slab(2, 1)},
        {"Shed_Anim.3dv", WriteAnimationFile({{door, 0, 0}, {smoke, 0, 5}, {lantern, 0, 12}}, {swing, puff, sway})},
        {"Shed_Upgrade1.3dv", Slab(0, 60)},
        {"Shed_Upgrade1Anim1.3dv", Slab(30, 10)},
        {"Shed_Upgrade1Light1.3dv", Slab(3, 1)},
    };
}

// A missing list counts as empty, so callers need no null check of their own.
int32_t Count(const PtrList* list)
{
    return list ? list->Count() : 0;
}

// Walks the child list in order from index 0 and gives null past its end. The order matters to the
// tests: the door is 0, the smoke 1 and, after an upgrade, the lantern 2.
ModelInstance* Child(const AnimatedObject3D& object, int32_t index)
{
    PtrList::Node* node = object.GetChildren() ? object.GetChildren()->HeadNode() : nullptr;
    while (node && index-- > 0)
        node = node->next;
    return node ? static_cast<ModelInstance*>(node->item) : nullptr;
}

float Roll(const ModelInstance& part)
{
    float roll;
    part.GetRotation(nullptr, nullptr, &roll);
    return roll;
}

class AnimatedObject3DTest : public ::testing::Test {
protected:
    AnimatedObject3D* Make(const char* type, float tileX, float tileY, int32_t bob = 0, int32_t fixedHeading = 0,
                           uint16_t bobHeight = 0)
    {
        auto* object = CreateObject<AnimatedObject3D>();
        object->Create(type, type, tileX, tileY, 1, bob, fixedHeading, bobHeight);
        return object;
    }
    std::string Saved(AnimatedObject3D& object)
    {
        const int32_t slot = OpenStream("data\\object.bin", kStreamWriteMemory, 1024, 0);
        const int32_t written = object.Save(slot);
        const FileSlot& s = gFileSlots[slot];
        // The bytes are copied out before ReleaseMemoryFile, since the slot's buffer must not be
        // read after its release.
        std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
        EXPECT_EQ(written, int32_t(bytes.size()));
        ReleaseMemoryFile(slot);
        return bytes;
    }
    // Goes through a real file in the game folder, and returns what Load returns: the number of
    // bytes read, or -1 for a stream cut short.
    int32_t LoadFrom(AnimatedObject3D& object, const std::string& bytes)
    {
        world.Game().Folder().Write("data/object.bin", bytes);
        const int32_t slot = OpenStream("data\\object.bin", kStreamReadMemory, 0, 0);
        const int32_t result = object.Load(slot);
        CloseStream(slot);
        return result;
    }

    GameWorldFixture world{ShedModels(), {"Shed"}};
};

TEST_F(AnimatedObject3DTest, AWindmillsBladeTurnsWithGameMinutesAndStopsWhilePaused)
{
    AnimatedObject3D* mill = Make(kWindmillType, 6, 6);
    ASSERT_EQ(Count(mill->GetChildren()), 1);
    ModelInstance* blade = Child(*mill, 0);
    ASSERT_NE(mill->GetAnimationBlock()->FindBinding(blade), nullptr);
    // Only the windmill's blade is stepped by the game clock at this point.
    EXPECT_EQ(AnimatedObjects::GetSteppedTrackCount(), 1);

    GameSession& session = world.Session();
    session.SetGameSpeed(3, 0, 0);
    world.Game().RunFrames(100, 200); // the clock starts; its first step notes the minute
    const int32_t first = AnimatedObjects::GetSteppedMinute();
    ASSERT_NE(first, 0);
    EXPECT_EQ(Roll(*blade), 0.0f);
    world.Game().RunFrames(100, 3000); // 200 game minutes a frame
    // The blade advances once per 15 game minutes. At 200 minutes a frame, the 350 steps required
    // below are 5250 minutes, or a little over 26 frames.
    const int32_t steps = (AnimatedObjects::GetSteppedMinute() - first) / 15;
    EXPECT_GE(steps, 350);
    // The stepped minute may trail the clock, but by less than two steps of 15 minutes.
    EXPECT_LT(session.GetMinutes() - AnimatedObjects::GetSteppedMinute(), 30);
    // The angle depends on the whole steps taken, not on the number of frames; the tolerance
    // leaves room for rounding over hundreds of additions.
    EXPECT_NEAR(Roll(*blade), float(steps) * kWindmillBladeDegreesPerStep * kDegree, 2e-3f);

    // Drawn, a clock-driven blade waits for the clock.
    const float turned = Roll(*blade);
    mill->OnDraw(12345);
    EXPECT_EQ(Roll(*blade), turned);
    // At speed 0 neither passing frames nor another draw may turn the blade.
    session.SetGameSpeed(0, 0, 0);
    world.Game().RunFrames(100, 2000);
    mill->OnDraw(23456);
    EXPECT_EQ(Roll(*blade), turned);
    DestroyObject(mill);
    // With the only windmill gone the count reads -1, not 0.
    EXPECT_EQ(AnimatedObjects::GetSteppedTrackCount(), -1);
}

TEST_F(AnimatedObject3DTest, DrawnPartsMoveOnlyWhileTheGameRunsAndAFixedHeadingHoldsAlways)
{
    AnimatedObject3D* shed = Make("Shed", 3, 3);
    ModelInstance* door = Child(*shed, 0);
    float yaw;
    shed->OnDraw(100); // paused
    door->GetRotation(nullptr, &yaw, nullptr);
    EXPECT_EQ(yaw, 0.0f);
    world.Session().SetGameSpeed(3, 0, 0);
    // The same draw time as before, so the game speed alone makes the difference: one draw turns
    // the door by its track speed of 10 degrees, about 0.1745 radians.
    shed->OnDraw(100);
    door->GetRotation(nullptr, &yaw, nullptr);
    EXPECT_NEAR(yaw, 10.0f * kDegree, 1e-6f);
    DestroyObject(shed);

    world.Session().SetGameSpeed(0, 0, 0);
    // A fixed heading does not wait for the clock: even while paused, a draw sets the yaw to a
    // quarter turn.
    AnimatedObject3D* turned = Make("Shed", 4, 4, 0, 1);
    turned->OnDraw(100);
    turned->GetRotation(nullptr, &yaw, nullptr);
    EXPECT_EQ(yaw, 1.5707964f);
    DestroyObject(turned);
}

TEST_F(AnimatedObject3DTest, ABobbingObjectFloatsAboveTheGroundAndTurns)
{
    AnimatedObject3D* buoy = Make("Shed", 2, 2, 1, 0, 10);
    float x, y, z;
    buoy->OnDraw(1000); // the first draw only starts the clock of the bob
    buoy->GetPosition(x, y, z);
    EXPECT_EQ(y, 0.0f);
    buoy->OnDraw(1100);
    buoy->GetPosition(x, y, z);
    // The height is factor x 80 plus the object's own bob height: 0.4 x 80 + 10 = 42 above ground
    // that lies at 0.
    EXPECT_FLOAT_EQ(y, 0.4f * 80.0f + 10.0f) << "at rate 1 the height factor is 0.4";
    EXPECT_FLOAT_EQ(buoy->bobRate, 0.8f) << "8 x 0.65 x -0.02 below 1, held at 0.8";
    EXPECT_EQ(buoy->bobDirection, 1.0f);
    float yaw;
    buoy->GetRotation(nullptr, &yaw, nullptr);
    // The yaw grows by 0.01 x m per draw. The 100 ms since the last draw give the upper limit of
    // 8, hence 0.08.
    EXPECT_FLOAT_EQ(yaw, 0.08f) << "m is held to 8";
    buoy->OnDraw(1105); // m held to 1 at the other end
    buoy->GetRotation(nullptr, &yaw, nullptr);
    // Only 5 ms passed, which gives the lower limit of 1, so 0.01 is added to the earlier 0.08.
    EXPECT_FLOAT_EQ(yaw, 0.09f);
    DestroyObject(buoy);
}

TEST_F(AnimatedObject3DTest, ThePointerBobsAboveTheSelectedObject)
{
    AnimatedObject3D* mill = Make(kWindmillType, 5, 7);
    // The click creates the pointer, an animated object of its own that bobs in place of the mill.
    mill->OnClick();
    AnimatedObject3D* pointer = gptSelectionPointer;
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(mill->bobLastTime, 0);
    // Two draws are needed: the first starts the pointer's bob clock and the second lifts it.
    pointer->OnDraw(500);
    pointer->OnDraw(600);
    float x, y, z;
    pointer->GetPosition(x, y, z);
    // A tile is 92 units wide, so tile 5, 7 lies at 5 x 92 = 460 and 7 x 92 = 644.
    EXPECT_FLOAT_EQ(x, 460.0f);
    EXPECT_FLOAT_EQ(z, 644.0f);
    EXPECT_FLOAT_EQ(y, 0.4f * 80.0f + 86.0f) << "above the windmill's roof";
    DestroyObject(mill);
    // The pointer goes together with the object it marks, so the global is not left pointing at a
    // destroyed object.
    EXPECT_EQ(gptSelectionPointer, nullptr);
}

TEST_F(AnimatedObject3DTest, PartsLightsAndEffectsComeByTheTypeName)
{
    AnimatedObject3D* shed = Make("Shed", 3, 3);
    ASSERT_EQ(Count(shed->GetChildren()), 2);
    EXPECT_EQ(Count(shed->GetLights()), 2);
    ModelInstance* smoke = Child(*shed, 1);
    const AnimationBinding* binding = shed->GetAnimationBlock()->FindBinding(smoke);
    ASSERT_NE(binding, nullptr);
    ASSERT_NE(binding->effect, nullptr);
    EXPECT_EQ(Count(smoke->GetEmitters()), 2) << "kind 5 has two emitters";
    EXPECT_FALSE(binding->effect->IsEmitterEnabled(0)) << "made switched off";
    float x, y, z;
    smoke->GetPosition(x, y, z);
    EXPECT_FLOAT_EQ(x, 20.0f) << "relative to the shed's origin";

    EXPECT_EQ(shed->GetAnimationStatus(), 1);
    // The second argument is the channel. It is remembered as the last one started, yet the object
    // does not count as active, because activity follows the effects.
    shed->PlayAnimation(0, 2, 1);
    EXPECT_EQ(shed->GetLastStartedChannel(), 2);
    EXPECT_FALSE(shed->IsAnimationActive(-1)) << "started without effects";
    shed->PlayAnimation(1, -1, 0);
    EXPECT_TRUE(shed->IsAnimationActive(-1));
    EXPECT_TRUE(shed->IsAnimationActive(1));
    // A first argument of 0 switches the effects off again, undoing the call before it.
    shed->PlayAnimation(0, -1, 0);
    EXPECT_FALSE(shed->IsAnimationActive(-1));
    shed->SetAnimationFlags(kTrackPaused, 0);
    EXPECT_TRUE(shed->TestAnimationFlag(kTrackPaused, 1));
    DestroyObject(shed);

    // Without Create there is no animation to ask, and the queries must still answer: not active,
    // status 1.
    AnimatedObject3D plain;
    EXPECT_FALSE(plain.IsAnimationActive(-1));
    EXPECT_EQ(plain.GetAnimationStatus(), 1);
}

TEST_F(AnimatedObject3DTest, RemovingTheUpgradeRestoresTheTypesOwnParts)
{
    AnimatedObject3D* shed = Make("Shed", 3, 3);
    shed->AddUpgrade();
    ASSERT_NE(shed->GetUpgrade(), nullptr);
    // The type's door and smoke, the upgrade's lantern, and the upgrade itself.
    EXPECT_EQ(Count(shed->GetChildren()), 4);
    // Lights are replaced while parts are added: the type's two lights give way to one, but its
    // door and smoke stay beside the lantern.
    EXPECT_EQ(Count(shed->GetLights()), 1) << "the upgrade's light in place of the type's";
    ModelInstance* lantern = Child(*shed, 2);
    EXPECT_NE(shed->GetAnimationBlock()->FindBinding(lantern), nullptr) << "bound into the type's block";
    shed->SetColorRgb(10, 20, 30);
    // The colour set on the object reaches its upgrade too: 10, 20, 30 are 0A, 14, 1E in hex,
    // under a full alpha byte.
    EXPECT_EQ(shed->GetUpgrade()->GetColor(), 0xFF0A141Eu);

    // The block goes first: its effects' emitters live on the parts that go next.
    shed->RemoveUpgrade();
    EXPECT_EQ(shed->GetUpgrade(), nullptr);
    ASSERT_EQ(Count(shed->GetChildren()), 2);
    EXPECT_EQ(Count(shed->GetLights()), 2);
    // Having the parts back is not enough: both must be bound in the block again, and the smoke
    // must have its effect, or they would stand still.
    EXPECT_NE(shed->GetAnimationBlock()->FindBinding(Child(*shed, 0)), nullptr);
    ASSERT_NE(shed->GetAnimationBlock()->FindBinding(Child(*shed, 1)), nullptr);
    EXPECT_NE(shed->GetAnimationBlock()->FindBinding(Child(*shed, 1))->effect, nullptr);

    shed->AddUpgrade();
    shed->OnClick();
    ASSERT_NE(gptSelectionPointer, nullptr);
    EXPECT_NE(gptSelectionPointer->GetUpgrade(), nullptr) << "the pointer of an upgraded object wears the ring";
    DestroyObject(shed);
    EXPECT_EQ(gptSelectionPointer, nullptr);
}

TEST_F(AnimatedObject3DTest, AnAnimatedObjectSavesAndLoadsBackWithItsUpgrade)
{
    AnimatedObject3D* shed = Make("Shed", 3, 3);
    shed->AddUpgrade();
    shed->derivedValue = 77;
    int32_t record = 0;
    shed->siteRecord = &record;
    const std::string bytes = Saved(*shed);
    // The record is a local variable of this test, so the pointer to it is cleared before the
    // object is destroyed.
    shed->siteRecord = nullptr;
    DestroyObject(shed);
    int32_t word;
    // The site record's word is the third from the end; it is written as 0 because an address
    // would mean nothing in a later run.
    std::memcpy(&word, bytes.data() + bytes.size() - 12, 4);
    EXPECT_EQ(word, 0) << "the site record is not stored by its address";
    std::memcpy(&word, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(word, 24002);

    auto* loaded = CreateObject<AnimatedObject3D>();
    ASSERT_EQ(LoadFrom(*loaded, bytes), int32_t(bytes.size()));
    EXPECT_NE(loaded->GetUpgrade(), nullptr);
    EXPECT_EQ(Count(loaded->GetChildren()), 4);
    EXPECT_EQ(loaded->derivedValue, 77);
    EXPECT_EQ(loaded->siteRecord, nullptr);
    EXPECT_EQ(loaded->GetAnimatedFlags() & (AnimatedObject3D::kFlagBob | AnimatedObject3D::kFlagFixedHeading), 0);
    // Saving the loaded object must give the same bytes, which covers stored fields that have no
    // check of their own here.
    EXPECT_EQ(Saved(*loaded), bytes);
    DestroyObject(loaded);

    // Tries each length from 40 bytes short to one byte short. A load must fail with -1 wherever
    // the data ends, and the half-loaded object must still allow DestroyObject.
    for (size_t length = bytes.size() - 40; length < bytes.size(); ++length) {
        auto* cut = CreateObject<AnimatedObject3D>();
        EXPECT_EQ(LoadFrom(*cut, bytes.substr(0, length)), -1) << "cut at " << length;
        DestroyObject(cut);
    }
}

// The sounds of a class: a random sound with a chance per millisecond.
class Sounds : public ObjectClassSounds {
public:
    bool GetAmbientSound(char*, int32_t, float&, float&) const override { return false; }
    bool GetRandomSoundChance(float& out) const override
    {
        out = chance;
        return true;
    }
    bool GetRandomSound(char* name, int32_t size, float& volume, float& range, int32_t& count) const override
    {
        std::snprintf(name, size_t(size), "mill");
        volume = range = 1.0f;
        count = 3;
        return true;
    }
    // Chance per millisecond, changed by the test between ticks; GetRandomSoundChance reports
    // whatever it holds at that moment.
    float chance = 0.0f;
};

class SoundingShed : public AnimatedObject3D {
public:
    // A null record stands for a class without sounds; the test flips withSounds to switch between
    // the two on one object.
    const ObjectClassSounds* GetClassRecord() override { return withSounds ? &sounds : nullptr; }
    Sounds sounds;
    bool withSounds = false;
};

TEST_F(AnimatedObject3DTest, RandomSoundsAreTriedNearTheCameraOnceSevenSecondsHaveGathered)
{
    SetFreeRandomState(12345);
    // Made by hand because Make creates a plain AnimatedObject3D, which lacks the switchable
    // sounds.
    auto* shed = CreateObject<SoundingShed>();
    shed->Create("Shed", "Shed", 3, 3, 1, 0, 0, 0);
    // Tile 3 lies at 3 x 92 = 276, so the camera is right above the shed and distance does not
    // stop the sounds.
    gptGameCamera->SetEye(276.0f, 300.0f, 276.0f);
    for (int32_t tick = 0; tick < 70; ++tick) {
        world.Game().AdvanceMs(5000); // counts as 100
        shed->Tick();
    }
    // 70 ticks of 100 give exactly 7000, which is not yet enough for a try; the next tick brings
    // 7100 and resets the time.
    EXPECT_EQ(shed->GetRandomSoundTime(), 7000);
    world.Game().AdvanceMs(100);
    shed->Tick();
    EXPECT_EQ(shed->GetRandomSoundTime(), 0) << "without class sounds the time starts again";

    shed->withSounds = true;
    for (int32_t tick = 0; tick < 75; ++tick) {
        world.Game().AdvanceMs(100);
        shed->Tick();
    }
    // Ticks past 7000 do try, but a lost roll leaves the time alone, so it runs on to 75 x 100 =
    // 7500.
    EXPECT_EQ(shed->GetRandomSoundTime(), 7500) << "a chance of 0 never wins; the time is kept";
    shed->sounds.chance = 1000.0f; // 100 ms x 1000 beats every roll
    world.Game().AdvanceMs(100);
    shed->Tick();
    EXPECT_EQ(shed->GetRandomSoundTime(), 0);

    shed->sounds.chance = 0.0f;
    gptGameCamera->SetEye(276.0f + 25.0f * 92.0f, 0.0f, 276.0f); // 25 tiles off
    // Without class sounds a try would set the time back to 0, so a time that reaches 7500 proves
    // that none was made.
    shed->withSounds = false;
    for (int32_t tick = 0; tick < 75; ++tick) {
        world.Game().AdvanceMs(100);
        shed->Tick();
    }
    EXPECT_EQ(shed->GetRandomSoundTime(), 7500) << "too far to be heard: nothing is tried";
    DestroyObject(shed);
}

TEST_F(AnimatedObject3DTest, TheChanceFallsToSixTenthsBeyondSixTiles)
{
    struct Case {
        // A roll equal to the limit still wins: 1000 does and 1001 does not at 6 tiles. The 601
        // that loses at 6.5 tiles shows that the reduction starts just past 6, not at the next
        // whole tile.
        int32_t roll;
        float tiles;
        bool wins;
    };
    // 100 ms at 10 a millisecond: 1000 within 6 tiles, 600 beyond.
    const Case cases[] = {{1000, 6.0f, true}, {1001, 6.0f, false}, {600, 7.0f, true},
                          {601, 7.0f, false}, {601, 6.5f, false}, {0, 24.0f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(RandomSoundRollWins(c.roll, 100, 10.0f, c.tiles), c.wins) << c.roll << " at " << c.tiles;
}

TEST_F(AnimatedObject3DTest, ForcedExpiryFreesTheEffectsTheObjectStarted)
{
    AnimatedObject3D* shed = Make("Shed", 3, 3);
    shed->effectSlots[0] = CreateParticleEffect(shed, 12, 1.0f, 0, 1);
    shed->effectSlots[1] = CreateParticleEffect(shed, 8, 1.0f, 0, 0);
    // The emitters of both effects together; those of the smoking chimney hang on its own part and
    // are not counted here.
    EXPECT_EQ(Count(shed->GetEmitters()), 6);
    EXPECT_EQ(CountListedParticleEffects(), 1);
    // With 0 only effects that are old enough go; with 1 they are freed whatever their age.
    shed->ExpireEffects(0);
    EXPECT_NE(shed->effectSlots[0], nullptr) << "young effects stay";
    shed->ExpireEffects(1);
    // The slots must be cleared along with the effects, or the object would keep pointers to freed
    // ones.
    EXPECT_EQ(shed->effectSlots[0], nullptr);
    EXPECT_EQ(shed->effectSlots[1], nullptr);
    EXPECT_EQ(Count(shed->GetEmitters()), 0);
    EXPECT_EQ(CountListedParticleEffects(), 0);
    DestroyObject(shed);
}

} // namespace
