// The game camera's controls driven by the window procedure's events: the frame time, idle frames,
// the camera keys, the wheel and the stepped wheel zoom, the mouse gestures of both button
// assignments, the rotate drag's axis locks, the grab-pan, the free modes, the zoom ladder,
// quarter turns, panning and the earthquake.
#include "World/GameCameraFixture.h"

#include "Economy/BuildingDB.h"
#include "Economy/CityDB.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"
#include "Platform/Window/Window.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;

class GameCameraControlsTest : public ::testing::Test {
protected:
    GameCamera& camera() { return f.Camera(); }
    float Heading()
    {
        float heading, pitch;
        camera().GetAngles(heading, pitch);
        return heading;
    }
    float Pitch()
    {
        float heading, pitch;
        camera().GetAngles(heading, pitch);
        return pitch;
    }
    void Target(float& x, float& y, float& z) { camera().GetTarget(x, y, z); }
    float ZoomVelocity()
    {
        float v[5];
        camera().GetVelocities(v);
        return v[2];
    }
    // How far a key step of `ms` carries the target at the current distance (screen units / 2000).
    float PanLength(float screenUnits)
    {
        return screenUnits * 3.0f * std::sqrt(camera().GetDistance() + 150.0f) / std::sqrt(62.0f) * 400.0f;
    }

    GameCameraFixture f;
};

TEST_F(GameCameraControlsTest, TheFrameTimeIsSmoothedAndALongFrameCountsAs200Ms)
{
    f.Frame();
    gCameraFrameClock.smoothedFrameMs = 20.0f;
    f.Frame(500);
    EXPECT_FLOAT_EQ(gCameraFrameClock.smoothedFrameMs, 0.02f * 200.0f + 0.98f * 20.0f);
    f.Frame(10);
    EXPECT_FLOAT_EQ(gCameraFrameClock.smoothedFrameMs, 0.02f * 10.0f + 0.98f * 23.6f);
    EXPECT_EQ(gCameraFrameClock.lastFrame, int32_t(f.Now()));
}

TEST_F(GameCameraControlsTest, IdleFramesIntegrateNothing)
{
    f.Frames(3);
    float before[3], eye[3];
    camera().GetTargetVector(before);
    camera().GetEyeVector(eye);
    for (int32_t n = 0; n < 20; ++n) {
        f.Frame();
        EXPECT_EQ(gCameraFrameClock.accumulatorMs, 0.0f);
    }
    float after[3], eyeAfter[3];
    camera().GetTargetVector(after);
    camera().GetEyeVector(eyeAfter);
    for (int32_t axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(after[axis], before[axis]);
        EXPECT_EQ(eyeAfter[axis], eye[axis]);
    }
}

TEST_F(GameCameraControlsTest, TheArrowKeysMoveTheViewAtTheKeyboardSpeed)
{
    struct Case {
        int32_t key;
        int32_t keySpeed; // index: speed (index + 1) / 10
        float forward, sideways; // in screen units per ms
    };
    // Heading pi: the view looks along +z, and its right is +x.
    const Case cases[] = {{GameCameraFixture::kUp, 9, -1.0f, 0.0f}, {GameCameraFixture::kDown, 9, 1.0f, 0.0f},
                          {GameCameraFixture::kLeft, 4, 0.0f, -0.5f}, {GameCameraFixture::kRight, 19, 0.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        f.PlaceCamera();
        f.SetOption(GameOption::kKeySpeed, c.keySpeed);
        f.Frame(); // the pointer is seen, the key step's clock starts
        float x0, y0, z0;
        Target(x0, y0, z0);
        const float length = PanLength(20.0f / 2000.0f);
        f.Key(c.key, true);
        f.Frame(20);
        f.Key(c.key, false);
        float x, y, z;
        Target(x, y, z);
        EXPECT_NEAR(z - z0, -c.forward * length, 0.01f);
        EXPECT_NEAR(x - x0, c.sideways * length, 0.01f);
    }
}

TEST_F(GameCameraControlsTest, KeyStepsComeAtMostEvery8Ms)
{
    f.Frame();
    f.Key(GameCameraFixture::kUp, true);
    float x0, y0, z0, x, y, z;
    Target(x0, y0, z0);
    f.Frame(5);
    Target(x, y, z);
    EXPECT_EQ(z, z0);
    f.Frame(5); // 10 ms since the last step
    Target(x, y, z);
    EXPECT_NEAR(z - z0, PanLength(10.0f / 2000.0f), 0.01f);
}

TEST_F(GameCameraControlsTest, ShiftWithTheArrowsZoomsAndRotates)
{
    f.Frame();
    f.Key(GameCameraFixture::kShift, true);
    // Shift+Left: the plain Left action is down too, and the rotation wins.
    const float heading = Heading();
    float x0, y0, z0, x, y, z;
    Target(x0, y0, z0);
    f.Key(GameCameraFixture::kLeft, true);
    f.Frame(30);
    f.Key(GameCameraFixture::kLeft, false);
    EXPECT_NEAR(Heading() - heading, -30.0f * 2.0f * kPi * 0.001f / 3.0f, 1e-5) << "a full turn in 3 seconds";
    Target(x, y, z);
    EXPECT_NEAR(x, x0, kUnits);

    // Shift+Up zooms in.
    const float distance = camera().GetDistance();
    f.Key(GameCameraFixture::kUp, true);
    f.Frame(20);
    f.Key(GameCameraFixture::kUp, false);
    EXPECT_LT(camera().GetDistance(), distance);
    f.Frames(30);
    const float settled = camera().GetDistance();
    f.Frames(10);
    EXPECT_EQ(camera().GetDistance(), settled) << "the zoom dies away";
    f.Key(GameCameraFixture::kShift, false);
}

TEST_F(GameCameraControlsTest, ZoomingInAtTheNearLimitMovesForwardInstead)
{
    camera().SetDistance(40.0f);
    f.Frame();
    float x0, y0, z0, x, y, z;
    Target(x0, y0, z0);
    f.Key(GameCameraFixture::kShift, true);
    f.Key(GameCameraFixture::kUp, true);
    f.Frame(20);
    Target(x, y, z);
    EXPECT_NEAR(z - z0, PanLength(20.0f / 2000.0f), 0.01f) << "forward at the full step, whatever the speed";
    EXPECT_EQ(ZoomVelocity(), 0.0f);
    EXPECT_NEAR(camera().GetDistance(), 40.0f, kUnits);
}

TEST_F(GameCameraControlsTest, TheWheelZoomsButNotJustAfterAnInput)
{
    f.Frame();
    const float distance = camera().GetDistance();
    f.Wheel(1); // away from the user: in
    f.Frame();
    EXPECT_LT(camera().GetDistance(), distance);
    f.Frames(40);

    // Within 700 ms of an input time stamp the wheel's motion is dropped.
    camera().StampInputTime();
    const float stamped = camera().GetDistance();
    f.Wheel(-2);
    f.Frames(5);
    EXPECT_EQ(camera().GetDistance(), stamped);
    f.AdvanceMs(700);
    f.Frames(5);
    EXPECT_EQ(camera().GetDistance(), stamped) << "the dropped motion does not come later";
    f.Wheel(-1);
    f.Frame();
    EXPECT_GT(camera().GetDistance(), stamped);
}

TEST_F(GameCameraControlsTest, TheSteppedWheelWalksTheZoomLadder)
{
    f.SetOption(GameOption::kSteppedWheelZoom, 1);
    camera().SetDistance(570.0f);
    f.Frame();
    // Two notches toward the user: mz = 2 x 0.24 x 1024, two ladder steps out.
    f.Wheel(-2);
    f.Frame();
    EXPECT_FLOAT_EQ(camera().GetDistance(), 2860.0f);
    f.Wheel(2);
    f.Frame();
    EXPECT_FLOAT_EQ(camera().GetDistance(), 570.0f);
    // With the zoom motion inverted the wheel goes the other way.
    gptWorld->Settings().invertZoom = 1;
    f.Wheel(-1);
    f.Frame();
    EXPECT_FLOAT_EQ(camera().GetDistance(), 37.5f) << "one step in, to the near limit";
    gptWorld->Settings().invertZoom = 0;
}

TEST_F(GameCameraControlsTest, TheZoomLadder)
{
    struct Case {
        float from;
        int32_t steps;
        float to;
    };
    const Case cases[] = {
        {600, 1, 1277},      // just above 570: the position counts as 1
        {570, -1, 37.5f},    // from the first step down to the near limit
        {700, 1, 1277},
        {1200, 1, 2860},     // close below 1277 counts as 1277
        {1200, -1, 570},
        {6406, 2, 33700},    // beyond the ladder: the ceiling
        {38, -3, 37.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.steps);
        camera().SetDistance(c.from);
        ASSERT_FLOAT_EQ(camera().GetDistance(), c.from);
        camera().ZoomStep(c.steps);
        EXPECT_FLOAT_EQ(camera().GetDistance(), c.to);
    }
}

TEST_F(GameCameraControlsTest, QuarterTurns)
{
    struct Case {
        float from;
        int32_t n;
        float to;
    };
    const Case cases[] = {
        {kPi / 2, 1, 0.0f},        {kPi / 2 + 0.05f, 1, 0.0f}, {kPi / 2, -1, kPi},
        {kPi / 2 + 0.2f, 1, kPi / 2}, {0.0f, 1, 1.5f * kPi},  {1.5f * kPi, -1, 0.0f},
        {kPi / 2 - 0.05f, -1, kPi}, // a fraction above 0.9 counts as the next quarter already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.n);
        camera().SetAngles(c.from, Pitch());
        camera().RotateQuarter(c.n);
        EXPECT_NEAR(Heading(), c.to, 1e-5);
    }
}

TEST_F(GameCameraControlsTest, PanningFollowsTheHeading)
{
    struct Case {
        float heading;
        float sideways, forward;
        float dx, dz; // direction of the move
    };
    // Heading 0 looks along -z; its right is -x.
    const Case cases[] = {{0.0f, 0.0f, -0.01f, 0.0f, -1.0f}, {0.0f, 0.01f, 0.0f, -1.0f, 0.0f},
                          {kPi / 2, 0.0f, -0.01f, -1.0f, 0.0f}, {kPi, 0.01f, 0.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        f.PlaceCamera();
        camera().SetView(c.heading, 0.5f, 1000.0f);
        float x0, y0, z0, x, y, z;
        Target(x0, y0, z0);
        camera().PanBy(c.sideways, c.forward);
        Target(x, y, z);
        const float length = PanLength(0.01f);
        EXPECT_NEAR(x - x0, c.dx * length, 0.01f);
        EXPECT_NEAR(z - z0, c.dz * length, 0.01f);
    }
}

// The gestures of both button assignments: a drag to the right turns the view when it rotates and
// moves the target when it grabs.
TEST_F(GameCameraControlsTest, TheButtonsGrabOrRotateByTheirAssignment)
{
    struct Case {
        int32_t assignment; // 0: right pans, middle rotates; 1: middle pans, right rotates
        int32_t buttons[2];
        bool shift;
        bool trackDrag;
        bool grabs, rotates;
    };
    const int32_t L = kPlatformButtonLeft, M = kPlatformButtonMiddle, R = kPlatformButtonRight;
    const Case cases[] = {
        {0, {R, 0}, false, false, true, false}, {0, {M, 0}, false, false, false, true},
        {0, {R, 0}, true, false, true, false},  {0, {L, 0}, false, false, false, false},
        {0, {L, R}, false, false, true, false}, {1, {R, 0}, false, false, false, true},
        {1, {M, 0}, false, false, true, false}, {1, {L, R}, false, false, true, false},
        {1, {R, 0}, true, false, true, false},
        {1, {L, R}, false, true, false, true}, // the track tool's drag keeps the left button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.assignment << " " << c.buttons[0] << c.buttons[1] << c.shift << c.trackDrag);
        f.SetOption(GameOption::kMouseButtons, c.assignment);
        f.Host().trackLayDragging = c.trackDrag;
        f.PlaceCamera();
        f.PointerTo(0.5f, 0.5f);
        f.Frame();
        f.PickGround(0.5f, 0.5f, 0.0f);
        if (c.shift)
            f.Key(GameCameraFixture::kShift, true);
        for (int32_t button : c.buttons)
            if (button)
                f.Button(button, true);
        const int32_t suppressions = f.Host().edgeHoverSuppressions;
        float x0, y0, z0;
        Target(x0, y0, z0);
        const float heading = Heading();
        f.Frame();
        f.PointerTo(0.55f, 0.5f);
        f.Frame();
        f.PointerTo(0.6f, 0.5f);
        f.Frame();
        float x, y, z;
        Target(x, y, z);
        EXPECT_EQ(std::fabs(x - x0) > 1.0f, c.grabs);
        EXPECT_EQ(std::fabs(Heading() - heading) > 1e-3f, c.rotates);
        for (int32_t button : c.buttons)
            if (button)
                f.Button(button, false);
        if (c.shift)
            f.Key(GameCameraFixture::kShift, false);
        f.Frame();
        EXPECT_EQ(f.Host().edgeHoverSuppressions - suppressions, c.grabs || c.rotates ? 1 : 0)
            << "the end of a gesture tells the top bar";
    }
    f.Host().trackLayDragging = false;
    f.PickNothing();
}

TEST_F(GameCameraControlsTest, ARotateDragLocksItsAxisByItsFirstMotion)
{
    f.SetOption(GameOption::kMouseButtons, 1); // the right button rotates
    struct Case {
        int32_t px, py; // the first motion in pixels of 640 x 480: x 1.6 and y 2.13 units a pixel
        bool rotates, zooms;
    };
    // About (32, 2): rotation only; (2, 30): zoom only; (21, 15): both.
    for (const Case c : {Case{20, 1, true, false}, Case{1, 14, false, true}, Case{13, 7, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
        f.PlaceCamera();
        f.PointerTo(0.5f, 0.35f);
        f.Frame();
        const float heading = Heading();
        const float distance = camera().GetDistance();
        f.Button(kPlatformButtonRight, true);
        f.PointerTo(0.5f + float(c.px) / 640.0f, 0.35f + float(c.py) / 480.0f);
        f.Frame();
        EXPECT_EQ(Heading() != heading, c.rotates);
        EXPECT_EQ(camera().GetDistance() != distance, c.zooms);
        f.Button(kPlatformButtonRight, false);
        f.Frame();
    }
}

TEST_F(GameCameraControlsTest, GrabbingKeepsTheGroundUnderThePointer)
{
    f.SetOption(GameOption::kMouseButtons, 0); // the right button pans
    f.SetHeights([](int32_t, int32_t) { return 40.0f; });
    camera().SetDistance(1200.0f);
    f.PointerTo(0.5f, 0.4f);
    f.Frame();
    // The terrain pick of the scene's frame finds the ground under the pointer.
    Scene& scene = f.GetScene();
    f.PickGround(0.5f, 0.4f, 40.0f);
    ASSERT_EQ(+scene.pickState, 1);
    const float ground[3] = {scene.pickedPoint[0], scene.pickedPoint[1], scene.pickedPoint[2]};

    f.Button(kPlatformButtonRight, true);
    f.Frame();
    const float path[][2] = {{0.55f, 0.42f}, {0.62f, 0.45f}, {0.7f, 0.5f}, {0.66f, 0.3f}};
    for (const auto& p : path) {
        f.PointerTo(p[0], p[1]);
        f.Frame();
        float x, y;
        ASSERT_EQ(scene.WorldToScreen(ground[0], ground[1], ground[2], x, y, nullptr), 1);
        EXPECT_NEAR(x, p[0], 0.002f);
        EXPECT_NEAR(y, p[1], 0.002f);
    }
    f.Button(kPlatformButtonRight, false);
    f.Frame();
    f.PickNothing();
}

TEST_F(GameCameraControlsTest, GrabbingTheViewStopsFollowing)
{
    f.SetOption(GameOption::kMouseButtons, 0);
    ModelInstance object;
    object.SetPosition(20 * 92.0f, 0.0f, 20 * 92.0f);
    ASSERT_EQ(f.Session().FollowObject(1, &object), &object);
    f.Frame();
    f.Frame();
    float x, y, z;
    Target(x, y, z);
    EXPECT_FLOAT_EQ(x, 20 * 92.0f) << "the target is on the followed object";
    f.PickGround(0.5f, 0.35f, 0.0f);
    f.Button(kPlatformButtonRight, true);
    f.Frame();
    EXPECT_EQ(camera().GetFollowObject(), &object) << "a held button alone keeps following";
    f.PointerTo(0.6f, 0.35f);
    f.Frame();
    EXPECT_EQ(camera().GetFollowObject(), nullptr);
    f.Button(kPlatformButtonRight, false);
}

TEST_F(GameCameraControlsTest, TheFreeModeTurnsAndTiltsWithTheMouse)
{
    f.SetCameraMode(3);
    f.SetOption(GameOption::kMouseButtons, 0); // the middle button rotates
    f.SetOption(GameOption::kAllowLookingUp, 0);
    f.PlaceCamera();
    camera().SetView(1.0f, 0.6f, 1500.0f);
    f.Frame();
    const float heading = Heading(), pitch = Pitch();
    f.Button(kPlatformButtonMiddle, true);
    f.PointerTo(0.525f, 0.375f); // 25.6 units right and down
    f.Frame();
    // One step of the velocities just given: yaw 25.6 x 0.00125, pitch 25.6 x 0.0013333333.
    EXPECT_NEAR(Heading() - heading, 25.6f * 0.00125f, 1e-4);
    EXPECT_NEAR(Pitch() - pitch, 25.6f * 0.0013333333f, 1e-4);
    f.Button(kPlatformButtonMiddle, false);
    f.Frames(40);

    // Looking up past the fixed modes' minimum needs the option.
    camera().SetView(1.0f, 0.1f, 1500.0f);
    f.Frame();
    f.Button(kPlatformButtonMiddle, true);
    f.PointerTo(0.525f, 0.325f);
    f.Frame();
    EXPECT_FLOAT_EQ(Pitch(), 0.1f);
    f.SetOption(GameOption::kAllowLookingUp, 1);
    f.PointerTo(0.525f, 0.275f);
    f.Frame();
    EXPECT_LT(Pitch(), 0.1f);
    f.Button(kPlatformButtonMiddle, false);
}

TEST_F(GameCameraControlsTest, TheTunedFreeModeTakesOneStepOf0Point1Every2Ms)
{
    struct Case {
        int32_t mode;
        float decay; // of the zoom velocity over the frame's steps
    };
    // A frame of 20 ms smoothed: mode 4 takes 9 steps (the accumulator from 20 down to 2), each
    // damping the zoom by 1 - 0.016; mode 3 takes one step damping it by 1 - 0.35.
    for (const Case c : {Case{4, std::pow(1.0f - 0.016f, 9.0f)}, Case{3, 0.65f}}) {
        SCOPED_TRACE(c.mode);
        f.SetCameraMode(c.mode);
        f.PlaceCamera();
        f.Frame();
        gCameraFrameClock.smoothedFrameMs = 20.0f;
        gCameraFrameClock.accumulatorMs = 0.0f;
        float ex, ey, ez, tx, ty, tz;
        camera().GetEye(ex, ey, ez);
        camera().GetTarget(tx, ty, tz);
        const float l = std::fabs(ey - f.Map().GetHeightAt(tx, tz)) * 0.001f + 0.05f;
        const float z = -0.24f * 1024.0f; // one notch in
        const float given = c.mode == 4 ? 2.0f * 0.1f * l * z : 2.0f * 0.5f * z;
        f.Wheel(1);
        f.Frame(20);
        EXPECT_NEAR(ZoomVelocity(), given * c.decay, std::fabs(given) * 1e-4);
    }
}

TEST_F(GameCameraControlsTest, SuppressedInputMovesNothing)
{
    f.Frame();
    gbCameraInputSuppressed = 1;
    const float distance = camera().GetDistance();
    f.Wheel(3);
    f.Frame();
    EXPECT_EQ(camera().GetDistance(), distance);
    gbCameraInputSuppressed = 0;
    f.Frame();
    EXPECT_EQ(camera().GetDistance(), distance) << "the motion of that frame is gone";
}

TEST_F(GameCameraControlsTest, TheCameraUpdatesOnlyInARunningGame)
{
    f.Frame();
    f.Key(GameCameraFixture::kUp, true);
    float x0, y0, z0, x, y, z;
    Target(x0, y0, z0);
    f.Host().inGameScreen = false;
    f.Frame();
    Target(x, y, z);
    EXPECT_EQ(z, z0);
    f.Host().inGameScreen = true;
    f.Session().ready = 0;
    f.Frame();
    Target(x, y, z);
    EXPECT_EQ(z, z0);
    f.Session().ready = 1;
    // The clock's frame step runs the update.
    f.AdvanceMs(20);
    f.Session().FrameStep();
    Target(x, y, z);
    EXPECT_GT(z, z0);
    f.Key(GameCameraFixture::kUp, false);
}

// ---- The earthquake

TEST_F(GameCameraControlsTest, AQuakeShakesAroundTheTargetAndEndsAtItsDuration)
{
    camera().SetDistance(600.0f);
    f.Frame();
    float base[3];
    camera().GetTargetVector(base);
    const uint32_t start = f.Now();
    camera().StartShake(1.0f); // f = 1: 5300 ms, the sway over the first 4500 ms
    EXPECT_TRUE(camera().IsShaking());
    f.AdvanceMs(1234);
    camera().UpdateShake();
    const float t = 1234.0f;
    const float s = 0.5f; // an eye between 300 and 500 units above the ground
    ASSERT_GE(camera().GetEyeHeightAboveGround(), 300.0f);
    ASSERT_LT(camera().GetEyeHeightAboveGround(), 500.0f);
    const float d = std::sin(kPi * t / 4500.0f) * 1.0f * s;
    float now[3];
    camera().GetTargetVector(now);
    EXPECT_NEAR(now[0] - base[0], std::sin(2 * kPi * t * 0.01f) * d * 26.4f, 0.01f);
    EXPECT_NEAR(now[1] - base[1], std::sin(2 * kPi * t * 0.013157895f) * d * 24.0f, 0.01f);
    EXPECT_NEAR(now[2] - base[2], std::sin(2 * kPi * t * 0.008333334f) * d * 21.6f, 0.01f);
    EXPECT_FLOAT_EQ(camera().GetBlendFactor(), 1.0f);

    f.AdvanceMs(4500 - 1234 + 1); // the sway is over: back on the base
    camera().UpdateShake();
    camera().GetTargetVector(now);
    EXPECT_FLOAT_EQ(now[0], base[0]);
    EXPECT_FLOAT_EQ(now[2], base[2]);
    EXPECT_TRUE(camera().IsShaking());
    f.AdvanceMs(5301 - 4501);
    camera().UpdateShake();
    EXPECT_FALSE(camera().IsShaking());
    EXPECT_EQ(f.Now() - start, 5301u);
}

TEST_F(GameCameraControlsTest, ASecondQuakeWithinTheFirstStartsItAgainOneSecondBack)
{
    f.Frame();
    camera().StartShake(1.0f);
    f.AdvanceMs(3000);
    camera().StartShake(1.0f); // the first, lasting 5.3 s, still runs: it counts from 2 s
    f.AdvanceMs(4200);
    camera().UpdateShake();
    EXPECT_TRUE(camera().IsShaking());
    f.AdvanceMs(200);
    camera().UpdateShake();
    EXPECT_FALSE(camera().IsShaking());
}

TEST_F(GameCameraControlsTest, AStrongerQuakeLastsLonger)
{
    f.Frame();
    camera().StartShake(1.6f); // f = (sqrt 1.6 + 1.6) / 2: 7,592 ms
    const float duration = 5300.0f * (std::sqrt(1.6f) + 1.6f) / 2.0f;
    f.AdvanceMs(uint32_t(duration) - 10);
    f.Frame(0); // the frame step shakes too
    EXPECT_TRUE(camera().IsShaking());
    f.Frame(20);
    EXPECT_FALSE(camera().IsShaking());
}

TEST_F(GameCameraControlsTest, AQuakeOverACityWhoseBuildingChainLoopsEnds)
{
    // A damaged saved game can link a city's buildings into a ring: the walk ends with the
    // collection.
    std::vector<uint8_t> record(BuildingDB::kRecordSize, 0);
    const int32_t first = gpdBuildingDB->AddRecord(record.data(), BuildingDB::kRecordSize, 0, 0);
    const int32_t second = gpdBuildingDB->AddRecord(record.data(), BuildingDB::kRecordSize, 0, 0);
    gpdBuildingDB->GetBuilding(first)->nextInCity = uint16_t(second);
    gpdBuildingDB->GetBuilding(second)->nextInCity = uint16_t(first);
    std::vector<uint8_t> cityRecord(CityDB::kRecordSize, 0);
    const int32_t id = gpdCityDB->AddRecord(cityRecord.data(), CityDB::kRecordSize, 0, 0);
    City* city = gpdCityDB->GetCity(id);
    city->kind = 0;
    city->buildingCount = 40;
    city->firstBuilding = uint16_t(first);
    ASSERT_EQ(city->GetFirstBuilding(), gpdBuildingDB->GetBuilding(first));
    camera().StartShake(0.55f);
    EXPECT_TRUE(camera().IsShaking());
}

TEST_F(GameCameraControlsTest, AFullScreenViewHidesTheInterface)
{
    camera().SetViewChanged(0);
    camera().SetSecondViewChanged(0);
    camera().SetScreenLayout(1);
    float left, top, right, bottom;
    camera().GetScreenRect(left, top, right, bottom);
    EXPECT_FLOAT_EQ(bottom, 1.0f);
    EXPECT_EQ(gptWorld->drawInterface, 0);
    EXPECT_EQ(camera().GetViewChanged(), 1);
    EXPECT_EQ(camera().GetSecondViewChanged(), 1);
    camera().SetScreenLayout(0);
    camera().GetScreenRect(left, top, right, bottom);
    EXPECT_FLOAT_EQ(bottom, 0.7f);
    EXPECT_EQ(gptWorld->drawInterface, 1);
}

} // namespace
