/*
 * Checks how an orbit camera turns a target, heading, pitch and distance into an eye position, and
 * how the height limit, view flags, follow object and saved block behave around that state. The
 * fixture puts a scene into a world and creates the ground before a test builds its camera,
 * because the camera takes its height ceiling from that scene without being handed it. After
 * changing angles, target or distance, the geometry tests call UpdateEye before they look at the
 * eye.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

void ExpectEye(const OrbitCamera& camera, float x, float y, float z, float tolerance = 1e-3f)
{
    float ex, ey, ez;
    camera.GetEye(ex, ey, ez);
    EXPECT_NEAR(ex, x, tolerance);
    EXPECT_NEAR(ey, y, tolerance);
    EXPECT_NEAR(ez, z, tolerance);
}

class OrbitCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.SetScene(&scene);
        ground.Create(33, 33, nullptr);
    }
    // Members are destroyed in reverse order, so scene goes before world. Taking the scene out
    // here keeps the world from holding a pointer to a destroyed object.
    void TearDown() override { world.SetScene(nullptr); }

    World world;
    Scene scene;
    Ground ground;
};

TEST_F(OrbitCameraTest, EyeOrbitsTheTargetByHeadingPitchAndDistance)
{
    OrbitCamera camera(&ground, 0, 0, 0, 1024);
    // A new camera already has its eye placed, at heading 0 and pitch 0.2: about 203.4 up and
    // 1003.6 along z.
    ExpectEye(camera, 0, 1024 * std::sin(0.2f), 1024 * std::cos(0.2f));
    EXPECT_NEAR(camera.GetEyeHeightAboveGround(), 1024 * std::sin(0.2f), 1e-3f);

    // Heading 0 looks along -z; a quarter turn puts the eye on +x of the target.
    camera.SetAngles(1.5707964f, 0.0f);
    // With pitch 0 the whole distance lies level, so the eye's x becomes 500 + 1024 = 1524 and its
    // height is the target's 40.
    camera.SetTarget(500, 40, 600);
    camera.UpdateEye();
    ExpectEye(camera, 500 + 1024, 40, 600);

    float heading = 0, pitch = 0, distance = 0;
    camera.SetAngles(0.7f, 0.4f);
    camera.UpdateEye();
    // Measuring works backwards from eye and target, so it must return the 0.7, 0.4 and 1024 that
    // UpdateEye has just used.
    camera.MeasureFromEye(&heading, &pitch, &distance);
    EXPECT_NEAR(heading, 0.7f, 1e-5f);
    EXPECT_NEAR(pitch, 0.4f, 1e-5f);
    EXPECT_NEAR(distance, 1024, 1e-2f);
    camera.MeasureFromEye(nullptr, nullptr, nullptr); // nothing asked, nothing touched

    camera.PlaceTargetFromEye();
    float tx, ty, tz;
    camera.GetTarget(tx, ty, tz);
    EXPECT_NEAR(tx, 500, 1e-2f);
    EXPECT_NEAR(ty, 40, 1e-2f);
    EXPECT_NEAR(tz, 600, 1e-2f);
}

TEST_F(OrbitCameraTest, EyeHeightAboveGroundFollowsTheTerrain)
{
    // The height field has 34 values per row and column, one more than the size given to Create.
    for (int32_t i = 0; i < 34 * 34; ++i)
        ground.GetHeightField()[0][i] = 30;
    OrbitCamera camera(&ground, 1000, 30, 1000, 100);
    EXPECT_NEAR(camera.GetEyeHeightAboveGround(), 100 * std::sin(0.2f), 1e-3f);
    EXPECT_FLOAT_EQ(camera.GetGroundBelowEye(), 30);
    camera.SetEye(1000, 500, 1000);
    EXPECT_FLOAT_EQ(camera.GetEyeHeightAboveGround(), 470);
}

TEST_F(OrbitCameraTest, TheCeilingShortensTheDistance)
{
    scene.heightCeiling = 300.9f; // truncated to 300
    OrbitCamera camera(&ground, 0, 0, 0, 100);
    camera.SetAngles(0, 0.5f);
    // At pitch 0.5 the eye would be 958.9 high, 658.9 over the limit. Dividing that by the sine
    // (0.479) shortens the distance by 1374.3 to 625.7, which puts the eye at height 300 on the
    // same line of sight.
    camera.SetDistance(2000);
    camera.UpdateEye();
    EXPECT_EQ(camera.GetMaxHeight(), 300);
    ExpectEye(camera, 0, 300, 300 / std::tan(0.5f), 1e-2f);

    // Nearly level: the excess is divided by 0.01, not by the sine.
    camera.SetMaxHeight(3);
    camera.SetAngles(0, 0.005f);
    // The eye would be 5 high, 2 over the limit. Dividing by 0.01 takes off 200 and leaves 800;
    // the sine of 0.005 would take off 400.
    camera.SetDistance(1000);
    camera.UpdateEye();
    float excess = 1000 * std::sin(0.005f) - 3;
    EXPECT_NEAR(camera.GetDistance(), 1000 - excess / 0.01f, 1e-2f);
}

TEST_F(OrbitCameraTest, TargetJumpsSetTheViewFlagOneCallLate)
{
    OrbitCamera camera(&ground, 0, 0, 0, 100);
    camera.SetViewChanged(0); // snapshot A at the origin
    // The target moves 2000 units, past the limit of 16 × 92 = 1472, yet the flag still reads 0
    // after this call. Repeating the same target raises it.
    camera.SetTarget(2000, 0, 0);
    EXPECT_EQ(camera.GetViewChanged(), 0);
    camera.SetTarget(2000, 0, 0);
    EXPECT_EQ(camera.GetViewChanged(), 1);

    camera.SetViewChanged(0); // snapshot at 2000
    camera.SetTarget(2000, 1472, 0);
    // The repeat matters here too: after a single call the flag would read 0 for a longer jump as
    // well, and the limit would go untested.
    camera.SetTarget(2000, 1472, 0);
    EXPECT_EQ(camera.GetViewChanged(), 0); // exactly 16 cells is not more than 16 cells
}

TEST_F(OrbitCameraTest, TakingTheViewFlagNoticesANewDisplayAndClearsIt)
{
    OrbitCamera camera;
    EXPECT_EQ(camera.TakeViewChanged(), 1); // set by reset, and the stamp seen was -1
    EXPECT_EQ(camera.TakeViewChanged(), 0);
    camera.Invalidate();
    EXPECT_EQ(camera.TakeViewChanged(), 1);
    camera.SetSecondViewChanged(1);
    EXPECT_EQ(camera.GetSecondViewChanged(), 1);
}

// Counts the calls of the virtual Constrain instead of carrying them out, which shows when the
// base class asks for one.
struct CountingCamera : OrbitCamera {
    void Constrain() override { ++constrained; }
    int constrained = 0;
};

TEST_F(OrbitCameraTest, FollowingTheSameObjectAgainDoesNotConstrain)
{
    CountingCamera camera;
    ModelInstance object;
    camera.SetFollowObject(&object);
    camera.SetFollowObject(&object);
    EXPECT_EQ(camera.constrained, 1);
    EXPECT_EQ(camera.GetFollowObject(), &object);
    // Ending the follow is a change of object as well, so it constrains once more.
    camera.SetFollowObject(nullptr);
    EXPECT_EQ(camera.constrained, 2);
    EXPECT_EQ(camera.GetFollowObject(), nullptr);
}

TEST_F(OrbitCameraTest, HeightFadeReachesZeroAtNearlyHalfTheCeiling)
{
    OrbitCamera camera(&ground, 0, 0, 0, 100);
    camera.SetMaxHeight(3300);
    // Pairs of eye height and expected fade. They fit 1.5 - height / 1000, which gives 0.5 at 1000
    // and reaches 0 at 1500; from there on the fade is held at 0 and does not go negative.
    const float cases[][2] = {{0, 1.5f}, {1000, 0.5f}, {1500, 0}, {1600, 0}, {30000, 0}};
    for (const auto& c : cases) {
        camera.SetEye(0, c[0], 0);
        EXPECT_NEAR(camera.GetHeightFade(), c[1], 1e-5f) << c[0];
    }
}

TEST_F(OrbitCameraTest, GroundCeilingIsASoftMaximumAroundThePoint)
{
    OrbitCamera camera(&ground, 0, 0, 0, 100);
    float* heights = ground.GetHeightField()[0];
    heights[10 + 10 * 34] = 100;
    // At the spike itself the start value is the spike.
    EXPECT_NEAR(camera.GetGroundCeilingNear(10, 10), 100, 1e-3f);
    // Two cells off, only the sample at (9.99, 9.99) sees most of the spike (99), and a higher
    // sample only halves the way up from the running result.
    EXPECT_NEAR(camera.GetGroundCeilingNear(12, 10), 49.5f, 1e-2f);
    // A point off the map is pulled in to (2, 2) first.
    heights[10 + 10 * 34] = 0;
    // With the spike at (10, 10) levelled, a result of 80 can only come from (2, 2).
    heights[2 + 2 * 34] = 80;
    EXPECT_NEAR(camera.GetGroundCeilingNear(-5, -5), 80, 1e-3f);
    EXPECT_NEAR(camera.GetGroundCeilingNear(2, 40), 0, 1e-3f); // pulled to row 30, far from the spike
}

TEST_F(OrbitCameraTest, ScreenRectangleContainsItsEdges)
{
    OrbitCamera camera;
    // The smaller x and y come first, then the larger. The two outside points each fail on one
    // axis only: x 0.2 is under 0.25, and y 0.95 is over 0.9.
    camera.SetScreenRect(0.25f, 0.1f, 0.75f, 0.9f);
    EXPECT_EQ(camera.IsInScreenRect(0.25f, 0.1f), 1);
    EXPECT_EQ(camera.IsInScreenRect(0.75f, 0.9f), 1);
    EXPECT_EQ(camera.IsInScreenRect(0.2f, 0.5f), 0);
    EXPECT_EQ(camera.IsInScreenRect(0.5f, 0.95f), 0);
}

TEST_F(OrbitCameraTest, DestroyingTheCurrentCameraClearsTheWorldsPointer)
{
    auto* camera = new OrbitCamera();
    world.SetCurrentCamera(camera);
    // The destructor has to withdraw the camera from the world, or the world would keep a pointer
    // to freed memory.
    delete camera;
    EXPECT_EQ(world.GetCurrentCamera(), nullptr);
}

// ASSERT_GE returns from this helper only, so a failed open does not by itself end the calling
// test.
void SaveToFile(OrbitCamera& camera, const char* name)
{
    int32_t slot = OpenStream(name, kStreamWriteMemory, 200000, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(camera.Save(slot), 56);
    EXPECT_EQ(CloseStream(slot), 1);
}

TEST_F(OrbitCameraTest, SavedBlockRoundTripsByteForByte)
{
    TempFolder folder;
    InitFileSlots();
    OrbitCamera camera(&ground, 1234.5f, 67.25f, 890.125f, 777);
    camera.SetAngles(2.5f, 0.75f);
    camera.SetEye(11, 22, 33); // not where the angles would put it: stored as it is
    SaveToFile(camera, "camera.bin");
    std::string bytes = folder.Read("camera.bin");
    ASSERT_EQ(bytes.size(), 56u);
    // Target, distance, heading, pitch and eye make nine floats or 36 bytes; the other 20 of the
    // 56 are zero.
    const float expected[9] = {1234.5f, 67.25f, 890.125f, 777, 2.5f, 0.75f, 11, 22, 33};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof expected), 0);
    EXPECT_EQ(bytes.substr(36), std::string(20, '\0'));

    OrbitCamera loaded;
    // Made current before loading, so that the null pointer seen afterwards shows Load taking the
    // camera out of the world.
    world.SetCurrentCamera(&loaded);
    int32_t slot = OpenStream("camera.bin", kStreamReadDisk, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(loaded.Load(slot), 56);
    CloseStream(slot);
    EXPECT_EQ(world.GetCurrentCamera(), nullptr); // the owner installs it again
    EXPECT_EQ(loaded.GetGround(), &ground);
    // Saving the loaded camera again compares every stored field at once, including the eye that
    // does not match the angles.
    SaveToFile(loaded, "again.bin");
    EXPECT_EQ(folder.Read("again.bin"), bytes);
    CloseAllStreams();
}

TEST_F(OrbitCameraTest, TruncatedBlockReportsTheBytesAndTakesOnlyWholeParts)
{
    TempFolder folder;
    InitFileSlots();
    OrbitCamera source(&ground, 100, 0, 200, 300);
    source.SetAngles(1.0f, 0.3f);
    source.SetEye(1, 2, 3);
    SaveToFile(source, "camera.bin");
    const std::string whole = folder.Read("camera.bin");

    struct Case {
        size_t length;
        int32_t read;
        bool placed, angles;
    };
    // The target and distance fill the first 16 bytes and are taken together: 10 bytes are too
    // few, 30 are enough. At 30 bytes the heading at offset 16 is complete in the file, but it
    // belongs to a longer part that is cut off, so it is not taken.
    const Case cases[] = {{10, 10, false, false}, {30, 30, true, false}, {56, 56, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        folder.Write("cut.bin", whole.substr(0, c.length));
        // The starting values differ from the saved ones, so a part that was not taken shows as 5,
        // 50 or heading 0.
        OrbitCamera loaded(&ground, 5, 5, 5, 50);
        int32_t slot = OpenStream("cut.bin", kStreamReadDisk, 0, 0);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(loaded.Load(slot), c.read);
        CloseStream(slot);
        float tx, ty, tz, heading, pitch;
        loaded.GetTarget(tx, ty, tz);
        loaded.GetAngles(heading, pitch);
        EXPECT_EQ(tx, c.placed ? 100.0f : 5.0f);
        EXPECT_EQ(loaded.GetDistance(), c.placed ? 300.0f : 50.0f);
        EXPECT_EQ(heading, c.angles ? 1.0f : 0.0f);
    }
    CloseAllStreams();
}

} // namespace
