/*
 * Writes animation files in memory, reads them back as blocks and steps them by hand, checking
 * where the parts end up after each minute. Load parses the bytes and binds a door and a lamp;
 * Step then drives the door's tracks, while the clock tests go through the static AnimatedObjects.
 * Effects come from a replaceable creation function, which the fixture points at a recorder before
 * anything is loaded. That pointer, the list of recorded effects and the game time are shared by
 * all the tests, so TearDown resets them.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/AnimationBlock.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/SceneSlots.h"
#include "Engine/Scene/WorldEffect.h"

#include "Support/TempFolder.h"
#include "Writers/AnimationFileWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Pi / 180. The files give turning speeds in degrees for each step, while ModelInstance reports
// radians.
constexpr float kDegree = 0.017453292f;

const uint32_t kDoor = AnimationPartKey("Shed_Anim1.3dv");
const uint32_t kLamp = AnimationPartKey("Shed_Anim2.3dv");
// Load does not bind this key, so it stands for a reference to a part that is not there.
const uint32_t kNobody = AnimationPartKey("Shed_Anim9.3dv");

// The effects the tracks switch, recorded: which emitters are on, how often they were cleared.
class RecordedEffect final : public WorldEffect {
public:
    explicit RecordedEffect(int32_t kind) : kind(kind) {}
    int32_t GetEmitterCount() const override { return 4; }
    // Index -1 addresses all four emitters. A turnOn other than 1 switches off, and the result is
    // 4 whatever was switched.
    int32_t EnableEmitters(int32_t turnOn, int32_t index) override
    {
        for (int32_t i = 0; i < 4; ++i)
            if (index == -1 || index == i)
                on[i] = turnOn == 1;
        return 4;
    }
    bool IsEmitterEnabled(int32_t index) const override { return index >= 0 && index < 4 && on[index]; }
    void ClearEmitters() override { ++clears; }
    void UpdateEmittersOnce() override { ++updates; }
    // Counts the call but does not delete, so a test can still read the effect after the block has
    // let it go; TearDown deletes it.
    void Free() override { ++frees; }

    int32_t kind;
    // Starts with everything on, so that emitters found off after loading prove that the block
    // switched them off.
    bool on[4] = {true, true, true, true};
    int32_t clears = 0;
    int32_t updates = 0;
    int32_t frees = 0;
};

// Global because the creation function is a plain function pointer and has no other place to leave
// what it made. The list owns the effects until TearDown.
std::vector<RecordedEffect*> gEffects;

// Stands in for the engine's creation function and checks the fixed arguments a binding passes.
// The effect is returned to the block, but its ownership stays with gEffects.
WorldEffect* MakeRecordedEffect(ModelInstance*, int32_t kind, float scale, int32_t flags, int32_t listed)
{
    EXPECT_EQ(scale, 0.4f);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(listed, 0);
    gEffects.push_back(new RecordedEffect(kind));
    return gEffects.back();
}

// The other fields keep the defaults of FileAnimationTrack, so each test sets just what it is
// about.
FileAnimationTrack Track(uint32_t part)
{
    FileAnimationTrack track;
    track.part = part;
    return track;
}

// A block of the file with the door and lamp parts bound (as many as the file has bindings for).
class AnimationBlockTest : public ::testing::Test {
protected:
    // Has to be in place before Load, because effects are made while the block is being loaded and
    // bound.
    void SetUp() override { gpfnCreateParticleEffect = MakeRecordedEffect; }
    void TearDown() override
    {
        // Stays null in tests that do not call Load. The block is released before the recorded
        // effects are deleted, since FreeAnimationBlock calls Free on them. Two tests have already
        // freed their block, so the call has to bear being repeated.
        if (block) {
            FreeAnimationBlock(block);
            DestroyObject(block);
        }
        gpfnCreateParticleEffect = nullptr;
        for (RecordedEffect* effect : gEffects)
            delete effect;
        gEffects.clear();
        AnimatedObjects::ResetGameTime();
    }

    void Load(const std::vector<FileAnimationBinding>& bindings, const std::vector<FileAnimationTrack>& tracks)
    {
        const std::string bytes = WriteAnimationFile(bindings, tracks);
        block = AnimationBlock::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
        ASSERT_NE(block, nullptr);
        // Both parts are offered every time; a key for which the file has no binding is passed
        // over.
        block->BindObject(kDoor, &door);
        block->BindObject(kLamp, &lamp);
    }
    // Steps the door's tracks alone; the lamp needs its own AnimateObject call. The time is in
    // minutes, and 0 is the finest level of detail.
    void Step(int32_t now, int32_t lod = 0) { block->AnimateObject(&door, now, lod); }
    Vector3 DoorPosition() const
    {
        Vector3 p;
        door.GetPosition(p.x, p.y, p.z);
        return p;
    }
    float DoorYaw() const
    {
        float yaw;
        door.GetRotation(nullptr, &yaw, nullptr);
        return yaw;
    }

    ModelInstance door;
    ModelInstance lamp;
    AnimationBlock* block = nullptr;
};

TEST_F(AnimationBlockTest, ReadsTheFileIntoBindingsAndTracks)
{
    FileAnimationTrack track = Track(kDoor);
    track.rotation.speed[1] = 2.5f;
    track.rotation.limit[1] = 7;
    track.translation.speed[2] = -1.0f;
    track.interval = 30;
    track.flags = kTrackOnce;
    track.restartDelay = 3;
    track.triggers[0] = kLamp;
    track.channels[2] = 1;
    // A binding is written as key, flags and effect kind, where kind 0 makes no effect.
    Load({{kDoor, kBindingHidden, 0}, {kLamp, 0, 0}}, {track});
    ASSERT_EQ(block->GetBindingCount(), 2);
    ASSERT_EQ(block->GetTrackCount(), 1);
    const AnimationTrack& read = *block->GetTrack(0);
    EXPECT_EQ(read.part.key, kDoor);
    // The file holds keys; BindObject turned them into pointers, in the track itself and in its
    // trigger list below.
    EXPECT_EQ(read.part.part, &door);
    EXPECT_EQ(read.rotation.speed[1], 2.5f);
    EXPECT_EQ(read.rotation.limit[1], 7);
    EXPECT_EQ(read.translation.speed[2], -1.0f);
    EXPECT_EQ(read.interval, 30);
    EXPECT_EQ(read.restartDelay, 3);
    EXPECT_EQ(read.triggers[0].part, &lamp);
    EXPECT_EQ(read.channels[2], 1);
    EXPECT_EQ(read.flags, kTrackOnce);
    EXPECT_EQ(block->GetBinding(0)->part.part, &door);
    EXPECT_EQ(door.IsHidden(), 1) << "a hidden binding hides its part";
    EXPECT_EQ(lamp.IsHidden(), 0);
    // The first track's word 58 is 0: bound parts leave the secondary pass.
    EXPECT_EQ(door.GetFlags() & ModelInstance::kFlagSecondaryPass, 0);
}

TEST_F(AnimationBlockTest, RefusesFilesThatAreShorterThanTheirCounts)
{
    const std::string good = WriteAnimationFile({{kDoor, 0, 0}, {kLamp, 0, 0}}, {Track(kDoor), Track(kLamp)});
    auto read = [](const std::string& bytes) {
        return AnimationBlock::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
    };
    // Takes the string by value, so each case patches its own copy and the good file stays whole.
    // Offset 8 holds the track count and offset 12 the binding count.
    auto withInt = [](std::string bytes, size_t offset, int32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int32_t tracks; // -1: refused
        int32_t bindings;
    };
    // The header takes 16 bytes, so 15 are too few. A binding count of 0x7FFFFFFF would overflow
    // 32 bits once multiplied by the size of a binding, so the length check must not be fooled by
    // a wrapped product. Bytes beyond what the counts ask for are accepted, as the case with one
    // track shows.
    const Case cases[] = {
        {"whole", good, 2, 2},
        {"one byte short", good.substr(0, good.size() - 1), -1, 0},
        {"short header", good.substr(0, 15), -1, 0},
        {"track count beyond the bytes", withInt(good, 8, 3), -1, 0},
        {"binding count beyond the bytes", withInt(good, 12, 0x7FFFFFFF), -1, 0},
        {"fewer tracks than held", withInt(good, 8, 1), 1, 2},
        {"negative counts mean none", withInt(withInt(good, 8, -5), 12, -1), 0, 0},
    };
    for (const Case& c : cases) {
        AnimationBlock* read_ = read(c.bytes);
        if (c.tracks < 0) {
            EXPECT_EQ(read_, nullptr) << c.name;
            // A refused file gives null, so there is nothing to destroy.
            continue;
        }
        ASSERT_NE(read_, nullptr) << c.name;
        EXPECT_EQ(read_->GetTrackCount(), c.tracks) << c.name;
        EXPECT_EQ(read_->GetBindingCount(), c.bindings) << c.name;
        DestroyObject(read_);
    }
}

TEST_F(AnimationBlockTest, ATrackWithoutIntervalStepsAtEveryCall)
{
    FileAnimationTrack track = Track(kDoor);
    // The file orders the axes roll, yaw, pitch, whereas GetRotation returns pitch, yaw, roll.
    track.rotation.speed[0] = 10.0f;  // roll
    track.rotation.speed[1] = 20.0f;  // yaw
    track.rotation.speed[2] = -30.0f; // pitch
    track.translation.speed[0] = 1.0f;
    track.translation.speed[1] = 2.0f;
    Load({{kDoor, 0, 0}}, {track});
    for (int32_t call = 1; call <= 3; ++call)
        Step(100); // the same minute again still steps
    float pitch, yaw, roll;
    door.GetRotation(&pitch, &yaw, &roll);
    EXPECT_NEAR(roll, 3 * 10.0f * kDegree, 1e-5f);
    EXPECT_NEAR(yaw, 3 * 20.0f * kDegree, 1e-5f);
    EXPECT_NEAR(pitch, 3 * -30.0f * kDegree, 1e-5f);
    // The door has turned on all three axes by now, yet x is exactly 3 x 1 and y 3 x 2: the
    // movement does not follow the part's own rotation.
    EXPECT_FLOAT_EQ(DoorPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(DoorPosition().y, 6.0f);
}

TEST_F(AnimationBlockTest, AnIntervalWaitsAndABackwardDirectionTurnsTheOtherWay)
{
    FileAnimationTrack track = Track(kDoor);
    track.translation.speed[0] = 1.0f;
    track.translation.speed[2] = 1.0f;
    track.translationDirection = 0; // anything but 1 is backward
    track.interval = 30;
    Load({{kDoor, 0, 0}}, {track});
    // The interval counts from the last step, which starts at 0. Minutes 10 and 29 are too early
    // and 30 steps; 50 is just 20 later and waits, 60 steps again.
    const int32_t calls[] = {10, 29, 30, 50, 60};
    const float expected[] = {0, 0, -1, -1, -2};
    for (size_t i = 0; i < std::size(calls); ++i) {
        Step(calls[i]);
        EXPECT_FLOAT_EQ(DoorPosition().x, expected[i]) << "at minute " << calls[i];
    }
}

TEST_F(AnimationBlockTest, AOneWayTrackSnapsBackWhenAllItsAxesAreDone)
{
    FileAnimationTrack track = Track(kDoor);
    for (int32_t j = 0; j < 3; ++j) {
        track.translation.speed[j] = float(j + 1);
        // A limit counts when its switch is set; it is a number of steps, not a distance.
        track.translation.limitSwitch[j] = 1.0f;
        track.translation.limit[j] = 2;
    }
    Load({{kDoor, 0, 0}}, {track});
    Step(1);
    Step(2);
    // Two steps of 3. The limit is reached here, but the end is noticed by the next call.
    EXPECT_FLOAT_EQ(DoorPosition().z, 6.0f);
    // This call finds all three axes ended, puts the door back to its start and clears the end
    // flags; it does not move the door on as well.
    Step(3);
    const Vector3 back = DoorPosition();
    EXPECT_FLOAT_EQ(back.x, 0.0f);
    EXPECT_FLOAT_EQ(back.y, 0.0f);
    EXPECT_FLOAT_EQ(back.z, 0.0f);
    EXPECT_EQ(block->GetTrack(0)->flags & kTrackAllAxesEnded, 0u);
    Step(4);
    EXPECT_FLOAT_EQ(DoorPosition().x, 1.0f) << "the run starts again";
}

TEST_F(AnimationBlockTest, ABackAndForthTrackReversesWithoutSnapping)
{
    FileAnimationTrack track = Track(kDoor);
    track.rotation.speed[1] = 10.0f;
    track.rotation.limitSwitch[1] = 1.0f;
    track.rotation.limit[1] = 3;
    // 0x80 and 0x200 mark axes 0 and 2 as ended. A run is over when all three are, and an axis
    // without a limit would not get there by itself.
    track.flags = kTrackBackAndForth | 0x80 | 0x200; // the axes without limits count as ended
    Load({{kDoor, 0, 0}}, {track});
    for (int32_t minute = 1; minute <= 4; ++minute)
        Step(minute);
    // Minutes 1 to 3 turn the door to 30 degrees; minute 4 is used up by the reversal.
    EXPECT_NEAR(DoorYaw(), 30.0f * kDegree, 1e-5f) << "three steps, then the end";
    EXPECT_EQ(block->GetTrack(0)->rotationDirection, -1);
    Step(5);
    Step(6);
    // Two steps back from 30 degrees leave 10.
    EXPECT_NEAR(DoorYaw(), 10.0f * kDegree, 1e-5f);
}

TEST_F(AnimationBlockTest, ADelayRunsOutOverTheWholeTimeSinceTheLastStep)
{
    FileAnimationTrack track = Track(kDoor);
    track.translation.speed[0] = 1.0f;
    // Waiting does not move the last step, which stays at 0. The delay therefore shrinks from 1000
    // to 900, 700, 400 and then 0.
    track.delayRemaining = 1000;
    Load({{kDoor, 0, 0}}, {track});
    // Every waiting call takes off the whole time since the last step: 100 + 200 + 300 + 400.
    for (int32_t minute : {100, 200, 300}) {
        Step(minute);
        EXPECT_FLOAT_EQ(DoorPosition().x, 0.0f) << minute;
    }
    // The call that uses up the delay also makes the step; it does not wait for another one.
    Step(400);
    EXPECT_FLOAT_EQ(DoorPosition().x, 1.0f);
}

TEST_F(AnimationBlockTest, ASequenceOfOneTrackRestartsAfterItsDelay)
{
    FileAnimationTrack track = Track(kDoor);
    track.translation.speed[0] = 1.0f;
    track.translation.limitSwitch[0] = 1.0f;
    track.translation.limit[0] = 1;
    // 0x100 and 0x200 mark axes 1 and 2 as ended, so axis 0 alone decides the end of the run.
    track.flags = kTrackSequence | 0x100 | 0x200;
    track.restartDelay = 2; // 200 minutes
    Load({{kDoor, 0, 0}}, {track});
    Step(10);
    Step(20); // ends: waits 200 minutes from its last step, no snap back
    EXPECT_FLOAT_EQ(DoorPosition().x, 1.0f);
    // The next track of the sequence is this one again, so it gets the delay and is not left
    // paused.
    EXPECT_EQ(block->GetTrack(0)->flags & kTrackPaused, 0u);
    EXPECT_EQ(block->GetTrack(0)->delayRemaining, 200);
    Step(200);
    EXPECT_FLOAT_EQ(DoorPosition().x, 1.0f);
    // The delay is used up by now and the door goes on from 1 to 2, since the end did not snap it
    // back.
    Step(220);
    EXPECT_FLOAT_EQ(DoorPosition().x, 2.0f);
}

TEST_F(AnimationBlockTest, EndingTracksTriggerShowAndHideParts)
{
    FileAnimationTrack opener = Track(kDoor);
    opener.translation.speed[0] = 1.0f;
    opener.translation.limitSwitch[0] = 1.0f;
    opener.translation.limit[0] = 1;
    opener.flags = kTrackOnce | kTrackTriggers | kTrackShowHide | 0x100 | 0x200;
    // The unbound key comes first on purpose: it has to be skipped without ending the search, or
    // the lamp in the next slot would not be triggered.
    opener.triggers[0] = kNobody; // names no part: passed over
    opener.triggers[1] = kLamp;
    opener.shows[0] = kLamp;
    opener.hides[0] = kNobody;
    // Counts in hundreds of minutes and becomes the delay of the triggered track, not of the
    // opener.
    opener.restartDelay = 1;
    FileAnimationTrack glow = Track(kLamp);
    glow.translation.speed[1] = 1.0f;
    glow.flags = kTrackPaused;
    Load({{kDoor, 0, 0}, {kLamp, kBindingHidden, 0}}, {opener, glow});
    ASSERT_EQ(lamp.IsHidden(), 1);
    Step(5);
    // The lamp's track is paused, so this call must leave it where it is, although a track without
    // an interval otherwise steps at each call.
    block->AnimateObject(&lamp, 5, 0);
    Vector3 lampAt;
    lamp.GetPosition(lampAt.x, lampAt.y, lampAt.z);
    EXPECT_FLOAT_EQ(lampAt.y, 0.0f) << "paused until triggered";
    // The opener made its one step at minute 5; this call finds the end, pauses it and starts the
    // lamp's track.
    Step(6);
    EXPECT_EQ(block->GetTrack(0)->flags & kTrackPaused, kTrackPaused) << "a once track pauses at its end";
    EXPECT_EQ(block->GetTrack(1)->flags & kTrackPaused, 0u);
    EXPECT_EQ(block->GetTrack(1)->delayRemaining, 100);
    EXPECT_EQ(block->GetTrack(1)->lastStep, 6);
    EXPECT_EQ(lamp.IsHidden(), 0);
    // The trigger set the last step to 6, so 100 minutes have gone by at 106 and the delay is just
    // used up.
    block->AnimateObject(&lamp, 106, 0);
    lamp.GetPosition(lampAt.x, lampAt.y, lampAt.z);
    EXPECT_FLOAT_EQ(lampAt.y, 1.0f);
}

TEST_F(AnimationBlockTest, EffectsAreMadeOffAndSwitchedByChannelAndByTrackEnd)
{
    FileAnimationTrack pulse = Track(kDoor);
    pulse.translation.speed[0] = 1.0f;
    pulse.translation.limitSwitch[0] = 1.0f;
    pulse.translation.limit[0] = 1;
    pulse.flags = kTrackBackAndForth | kTrackSwitchesEffects | 0x100 | 0x200;
    pulse.effectsOn[0] = kNobody; // an unbound key: passed over
    pulse.effectsOn[1] = kDoor;   // a part without an effect: passed over
    pulse.effectsOn[2] = kLamp;
    pulse.channels[1] = 1;
    Load({{kDoor, 0, 0}, {kLamp, 0, 7}}, {pulse});
    // The door's binding has kind 0, so the lamp's is the one that makes an effect.
    ASSERT_EQ(gEffects.size(), 1u);
    RecordedEffect& smoke = *gEffects[0];
    EXPECT_EQ(smoke.kind, 7);
    for (bool on : smoke.on)
        EXPECT_FALSE(on) << "made with every emitter off";

    Step(1);
    // The move at minute 1 reached the limit of one step, so the switch happens here and the
    // emitters are cleared once with it.
    Step(2); // the end switches channel 1 on
    EXPECT_TRUE(smoke.on[1]);
    EXPECT_FALSE(smoke.on[0]);
    EXPECT_EQ(smoke.clears, 1);
    EXPECT_TRUE(block->IsChannelActive(1));

    // Acts at once, without waiting for a track to end, and also notes the channel in the track.
    block->StartChannel(3, 1);
    EXPECT_TRUE(smoke.on[3]);
    EXPECT_EQ(block->GetTrack(0)->channels[3], 1);
    // -1 stops all channels. It also leaves a mark in the lamp's binding, so that the next track
    // end does not switch the effect straight on again.
    block->StopChannel(-1);
    for (bool on : smoke.on)
        EXPECT_FALSE(on);
    EXPECT_NE(block->GetBinding(1)->flags & kBindingSkipEffectSwitch, 0u);
    // The next switch at a track end is skipped once.
    block->StartChannel(1, 0);
    // Minute 3 moves the door back and minute 4 ends that run. The mark swallows this one switch
    // and is cleared by it, so a later end would switch as usual.
    Step(3);
    Step(4);
    EXPECT_FALSE(smoke.on[1]);
    EXPECT_EQ(block->GetBinding(1)->flags & kBindingSkipEffectSwitch, 0u);

    // Frees the effect and clears the binding's pointer, while the block itself can still be read.
    // TearDown frees the block again and finds no effect left.
    FreeAnimationBlock(block);
    EXPECT_EQ(smoke.frees, 1);
    EXPECT_EQ(block->GetBinding(1)->effect, nullptr);
}

TEST_F(AnimationBlockTest, TrackFlagsBySetClearAndIndex)
{
    FileAnimationTrack first = Track(kDoor), second = Track(kDoor), third = Track(kLamp);
    third.flags = 0x400;
    Load({{kDoor, 0, 0}, {kLamp, 0, 0}}, {first, second, third});
    EXPECT_TRUE(block->TestTrackFlag(0x400, 2));
    EXPECT_FALSE(block->TestTrackFlag(0x400, 1));
    // The indices run from 0 to 2; one past the end answers false instead of reading beyond the
    // tracks.
    EXPECT_FALSE(block->TestTrackFlag(0x400, 3)) << "no such track";
    // The second argument chooses the action: 0 sets the flag on every track, 1 clears it.
    block->SetTrackFlags(kTrackPaused, 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(block->TestTrackFlag(kTrackPaused, i));
    block->SetTrackFlags(kTrackPaused, 1);
    EXPECT_FALSE(block->TestTrackFlag(kTrackPaused, 0));
    EXPECT_EQ(block->GetStatus(), 1);
}

TEST_F(AnimationBlockTest, PartsDrawnCoarseWaitAndResumeWithoutCatchingUp)
{
    FileAnimationTrack track = Track(kDoor);
    track.translation.speed[0] = 1.0f;
    track.interval = 10;
    Load({{kDoor, 0, 0}}, {track});
    // Level 1 still counts as near enough to step; level 2 suspends the part.
    Step(10, 1);
    EXPECT_FLOAT_EQ(DoorPosition().x, 1.0f);
    Step(20, 2);
    Step(500, 2);
    EXPECT_FLOAT_EQ(DoorPosition().x, 1.0f);
    EXPECT_NE(block->GetBinding(0)->flags & kBindingSuspended, 0u);
    // 495 minutes have passed since the step at 10, far more than the interval, but the return
    // sets the clock to 505 without moving the door. The next step is due at 515, and it is a
    // single one.
    Step(505, 0); // back in view: the clock starts from here
    EXPECT_FLOAT_EQ(DoorPosition().x, 1.0f);
    Step(515, 0);
    EXPECT_FLOAT_EQ(DoorPosition().x, 2.0f);
}

TEST_F(AnimationBlockTest, ClockDrivenTracksStepInFifteenMinutesAndOnlyOnTheClock)
{
    FileAnimationTrack turn = Track(kDoor);
    turn.rotation.speed[0] = 6.0f;
    FileAnimationTrack slide = Track(kLamp);
    slide.translation.speed[0] = 1.0f;
    Load({{kDoor, kBindingClockDriven, 0}, {kLamp, 0, 0}}, {turn, slide});
    // Counts the clock-driven tracks alone, so the lamp's is not among them.
    EXPECT_EQ(AnimatedObjects::GetSteppedTrackCount(), 1);
    float roll;
    auto doorRoll = [&] {
        door.GetRotation(nullptr, nullptr, &roll);
        return roll;
    };

    Step(100); // drawn: a clock-driven part does not move
    EXPECT_EQ(doorRoll(), 0.0f);
    // After a reset the first StepGameTime has no earlier minute to measure from, so it can do no
    // more than remember 1000.
    AnimatedObjects::ResetGameTime();
    AnimatedObjects::StepGameTime(1000); // notes the minute only
    EXPECT_EQ(doorRoll(), 0.0f);
    AnimatedObjects::StepGameTime(1040); // 40 minutes: two steps, 10 wait
    EXPECT_NEAR(doorRoll(), 2 * 6.0f * kDegree, 1e-5f);
    // Moves on by whole steps, 1000 + 2 x 15, and not to the current minute. The 10 minutes left
    // over still count, so the next step is due at 1045 and not at 1055.
    EXPECT_EQ(AnimatedObjects::GetSteppedMinute(), 1030);
    AnimatedObjects::StepGameTime(1044);
    EXPECT_NEAR(doorRoll(), 2 * 6.0f * kDegree, 1e-5f);
    AnimatedObjects::StepGameTime(1045);
    EXPECT_NEAR(doorRoll(), 3 * 6.0f * kDegree, 1e-5f);
    Vector3 lampAt;
    lamp.GetPosition(lampAt.x, lampAt.y, lampAt.z);
    EXPECT_EQ(lampAt.x, 0.0f) << "a drawn part is not stepped by the clock";

    // Takes the door's track off the clock's list as well. A count of -1 means there is no list,
    // whereas 0 would be a list without tracks.
    FreeAnimationBlock(block);
    EXPECT_EQ(AnimatedObjects::GetSteppedTrackCount(), -1) << "the list goes with its last track";
    // 955 minutes would be many steps if the freed track were still on the list.
    AnimatedObjects::StepGameTime(2000);
    EXPECT_NEAR(doorRoll(), 3 * 6.0f * kDegree, 1e-5f);
}

TEST_F(AnimationBlockTest, BindingAKeyTheFileDoesNotNameDoesNothing)
{
    Load({{kDoor, kBindingHidden, 0}}, {Track(kDoor)});
    ModelInstance stranger;
    // The stranger must not take over the door's hidden flag, although that is the one binding in
    // the file.
    block->BindObject(kNobody, &stranger);
    EXPECT_EQ(block->FindBinding(&stranger), nullptr);
    EXPECT_EQ(stranger.IsHidden(), 0);
    EXPECT_EQ(block->FindBinding(&lamp), nullptr) << "the file has no lamp binding";
    block->SetBindingFlags(kBindingHidden, &lamp, 0); // no binding: nothing
    EXPECT_EQ(lamp.IsHidden(), 0);
    // As with the track flags, 0 sets and 1 clears. Clearing the hidden flag shows the part at
    // once.
    block->SetBindingFlags(kBindingHidden, &door, 1);
    EXPECT_EQ(door.IsHidden(), 0);
}

TEST_F(AnimationBlockTest, TheTypesFileComesFromThePacks)
{
    TempFolder folder;
    // The files are written before the PackSystem is made, since nothing here registers them
    // afterwards.
    folder.Write("Data/3D/Shed_Anim.3dv", WriteAnimationFile({{kDoor, 0, 0}}, {Track(kDoor)}));
    folder.Write("Data/3D/Empty_Anim.3dv", "");
    // 100 bytes hold the whole header but less than the track it announces, so the refusal comes
    // from the length check and not from a missing header.
    folder.Write("Data/3D/Broken_Anim.3dv", WriteAnimationFile({{kDoor, 0, 0}}, {Track(kDoor)}).substr(0, 100));
    auto* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    // The type's name is completed with "_Anim.3dv", and its case does not matter: "shed" finds
    // "Shed_Anim.3dv".
    AnimationBlock* loaded = LoadAnimationBlock("shed");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTrackCount(), 1);
    EXPECT_EQ(AnimatedObjects::GetSteppedTrackCount(), 0) << "the clock's list exists once a block is loaded";
    // This block is not the fixture's, so the test releases it itself, in the same order as
    // TearDown.
    FreeAnimationBlock(loaded);
    DestroyObject(loaded);
    EXPECT_EQ(LoadAnimationBlock("Missing"), nullptr);
    EXPECT_EQ(LoadAnimationBlock("Empty"), nullptr);
    EXPECT_EQ(LoadAnimationBlock("Broken"), nullptr);
    // Cleared before the packs are destroyed, so that the global does not point at a dead object
    // for the tests that follow.
    gptPackSystem = nullptr;
    DestroyObject(packs);
}

} // namespace
