// The game camera: the pitch of each camera mode, the view setting and its limits, the ceiling,
// the ground clearance, the lagging target height, the map limits, the view-change decision and
// redraw interval, label opacity, bookmarks and the saved block.
#include "World/GameCameraFixture.h"

#include "Engine/Core/FileStream.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Shell/World.h"
#include "Support/FileBytes.h"
#include "World/GameCamera.h"
#include "World/GameOptions.h"
#include "World/GameSession.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

constexpr float kPi = 3.1415927f;
// About 0.1 rad short of straight down (pi / 2), and 1.370795 above the lowest pitch of 0.1, the
// span used by the distance curve.
constexpr float kMaxPitch = 1.470795f;

// Short readers for the camera's out parameters, over a fixture of its own. GoogleTest builds a
// new object for each test, so no camera state passes from one test to the next.
class GameCameraTest : public ::testing::Test {
protected:
    GameCamera& camera() { return f.Camera(); }
    float Pitch()
    {
        float heading, pitch;
        camera().GetAngles(heading, pitch);
        return pitch;
    }
    float Heading()
    {
        float heading, pitch;
        camera().GetAngles(heading, pitch);
        return heading;
    }
    void Eye(float& x, float& y, float& z) { camera().GetEye(x, y, z); }
    float EyeY()
    {
        float x, y, z;
        Eye(x, y, z);
        return y;
    }
    void Target(float& x, float& y, float& z) { camera().GetTarget(x, y, z); }
    // Both view-changed flags cleared, with their snapshots taken now.
    void TakeView()
    {
        // The two flags keep separate snapshots, so both must be cleared for later moves to be
        // measured from this view.
        camera().SetViewChanged(0);
        camera().SetSecondViewChanged(0);
    }

    GameCameraFixture f;
};

TEST(GameCameraPlacementTest, TheWorldMapPutsItsCameraOverTheMiddleOfTheMap)
{
    // Only the session is built here, not GameCameraFixture, whose constructor would place the
    // camera anew and hide where the session had put it.
    SessionFixture session;
    ASSERT_NE(gptGameCamera, nullptr);
    // A 33 x 33 map has 32 cells a side: cell min(32 / 2 + 10, 146) = 26 on both axes.
    float x, y, z;
    gptGameCamera->GetTarget(x, y, z);
    EXPECT_FLOAT_EQ(x, 26 * 92.0f);
    EXPECT_FLOAT_EQ(z, 26 * 92.0f);
    EXPECT_FLOAT_EQ(y, 71.25f) << "a fixed mode holds the target above the ground";
    float heading, pitch;
    gptGameCamera->GetAngles(heading, pitch);
    EXPECT_FLOAT_EQ(heading, kPi);
    EXPECT_FLOAT_EQ(gptGameCamera->GetDistance(), 2048.0f);
    float left, top, right, bottom;
    gptGameCamera->GetScreenRect(left, top, right, bottom);
    EXPECT_FLOAT_EQ(bottom, 0.7f) << "the view stands above the bottom interface";
    EXPECT_EQ(gptGameCamera->GetGround(), gptGameMap);
}

TEST_F(GameCameraTest, EachModeTakesItsPitchFromTheDistance)
{
    struct Case {
        int32_t mode;
        float distance;
        float pitch; // -1: the current pitch (0.3) stays
    };
    // Mode 0 follows one curve from 37.5 to 17,000: at 2048 the power term is about 0.474, which
    // gives a pitch of about 0.75. Mode 1 climbs in a straight line by 0.68 from 37.5 to 810 (400
    // gives about 0.419), then by 0.690795 over the last 1000 units before 17,000 (16,500 gives
    // about 1.125). Mode 2 stays at 0.78 at both ends, and modes 3 and 4 ignore the distance.
    const Case cases[] = {
        {0, 37.5f, 0.1f},
        {0, 10.0f, 0.1f}, // below the near limit counts as the near limit
        {0, 17000.0f, kMaxPitch},
        {0, 30000.0f, kMaxPitch},
        {0, 2048.0f, float(0.1 + 1.370795 * std::pow(2010.5 / 16962.5, 0.35))},
        {1, 400.0f, float(0.1 + 362.5 * 0.0012944983818770227 * 0.68)},
        {1, 810.0f, 0.78f},
        {1, 16500.0f, 0.78f + 500 * 0.001f * 0.690795f},
        {1, 17000.0f, kMaxPitch},
        {2, 100.0f, 0.78f},
        {2, 20000.0f, 0.78f},
        {3, 5000.0f, -1.0f},
        {4, 5000.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.distance);
        f.SetCameraMode(c.mode);
        // A known pitch is set before each case: the free modes must return it, and the fixed
        // modes must replace it.
        camera().SetAngles(1.0f, 0.3f);
        EXPECT_NEAR(camera().GetPitchForDistance(c.distance), c.pitch < 0 ? 0.3f : c.pitch, 1e-5);
    }
    // A device that transforms itself lets the free modes look from -0.4 to straight down.
    gptWorld->deviceFacts.hardwareTransformAndLight = 1;
    f.SetCameraMode(3);
    camera().SetAngles(1.0f, -0.9f);
    EXPECT_FLOAT_EQ(camera().GetPitchForDistance(500.0f), -0.4f);
    camera().SetAngles(1.0f, 1.6f);
    EXPECT_FLOAT_EQ(camera().GetPitchForDistance(500.0f), kMaxPitch);
    f.SetCameraMode(0);
    EXPECT_FLOAT_EQ(camera().GetPitchForDistance(37.5f), 0.1f) << "fixed modes keep their curve";
}

TEST_F(GameCameraTest, SettingTheViewHoldsPitchAndDistanceToTheirLimits)
{
    f.SetCameraMode(3); // free, without hardware transform: the given pitch stays
    // A negative distance keeps the present one, so only the angles are under test here.
    camera().SetView(1.0f, 2.0f, -1.0f);
    EXPECT_FLOAT_EQ(Pitch(), kMaxPitch) << "fmod leaves 2.0, which is clamped";
    camera().SetView(1.0f, 0.05f, -1.0f);
    EXPECT_FLOAT_EQ(Pitch(), 0.1f);
    camera().SetView(1.0f, 0.5f, 10.0f);
    EXPECT_FLOAT_EQ(camera().GetDistance(), 37.5f);
    camera().SetView(1.0f, 0.5f, 1e6f);
    // In a free mode the ceiling depends on the pitch, so the limit is asked of the camera instead
    // of being written as a number.
    EXPECT_LE(camera().GetDistance(), float(camera().GetMaxHeight()));

    f.SetCameraMode(0);
    camera().SetView(2.0f, 0.3f, 1e6f);
    EXPECT_FLOAT_EQ(camera().GetDistance(), 33700.0f) << "the scene's ceiling";
    EXPECT_FLOAT_EQ(Pitch(), kMaxPitch) << "a fixed mode replaces the pitch";
}

TEST_F(GameCameraTest, TheSameViewWithTheDistanceKeptDoesNotEvenCheckTheView)
{
    camera().SetView(1.0f, 0.5f, 900.0f);
    // The move goes from row 26 to row 11, and LookAtCell leaves the flag alone, so a pending
    // change waits for whichever call checks the view next.
    TakeView();
    // A move of 15 cells without a view check: the next check would redraw.
    camera().LookAtCell(26.0f, 11.0f);
    float heading = Heading(), pitch = Pitch();
    // Angles equal to the present ones and a kept distance make SetView skip the check, so the
    // pending move stays unnoticed.
    camera().SetView(heading, pitch, -1.0f);
    EXPECT_EQ(camera().GetViewChanged(), 0);
    // A turn of 0.001 rad is far too small to cause a redraw by itself. It only makes the check
    // run, which then finds the 15-cell move.
    camera().SetView(heading + 0.001f, pitch, -1.0f);
    EXPECT_EQ(camera().GetViewChanged(), 1);
}

TEST_F(GameCameraTest, TheFreeModesCeilingFallsWithThePitchButStaysOverTheGround)
{
    struct Case {
        int32_t mode;
        float ground;
        float pitch;
        int32_t ceiling;
    };
    // At pitch 0.1, b = min(1.370795 / 1.3, 0.9) = 0.9: a tenth of 33,700, and at least the ground
    // below the eye + 2000; looking straight down b is 0 and the whole ceiling counts.
    const Case cases[] = {
        {0, 0.0f, 0.1f, 33700}, {1, 0.0f, 0.1f, 33700},    {2, 0.0f, 0.1f, 3370},
        {3, 0.0f, 0.1f, 3370},  {4, 2000.0f, 0.1f, 4000}, {3, 0.0f, kMaxPitch, 33700},
        {3, 0.0f, 0.85f, int32_t((1.0f - (kMaxPitch - 0.85f) / 1.3f) * 33700.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pitch " << c.pitch);
        f.SetHeights([&](int32_t, int32_t) { return c.ground; });
        f.SetCameraMode(c.mode);
        // The angles come last, since SetHeights places the camera again. SetAngles leaves the
        // pitch as given even in modes 0 to 2, which is what lets them be compared at 0.1.
        camera().SetAngles(Heading(), c.pitch);
        EXPECT_EQ(camera().GetMaxHeight(), c.ceiling);
    }
}

TEST_F(GameCameraTest, TheEyeKeepsClearOfTheGround)
{
    // A slope rising 10 units a row toward +z: the highest of the five samples is 23 units on +z.
    f.SetHeights([](int32_t, int32_t j) { return 100.0f + 10.0f * float(j); });
    f.SetCameraMode(3);
    struct Case {
        int32_t lowHeights; // the engine setting "Allow Very Low Camera Heights"
        bool afterFocus;    // blend factor 0
    };
    for (const Case c : {Case{1, false}, Case{0, false}, Case{0, true}}) {
        SCOPED_TRACE(testing::Message() << c.lowHeights << c.afterFocus);
        gptWorld->Settings().allowLowCamera = uint8_t(c.lowHeights);
        f.PlaceCamera();
        // The lowest pitch and the nearest distance put the eye only about 3.7 units above its
        // target (37.5 * sin 0.1), so the ground clearance decides its height.
        camera().SetView(0.0f, 0.1f, 37.5f);
        if (c.afterFocus) {
            // The object is gone at the end of this block, before the camera moves. Focusing does
            // not leave it as the follow object, as the next test checks.
            ModelInstance object;
            object.SetPosition(GameCameraFixture::kStartX, 300.0f, GameCameraFixture::kStartZ);
            camera().FocusOnObject(&object, 0.0f, 37.5f);
            ASSERT_FLOAT_EQ(camera().GetBlendFactor(), 0.0f);
        }
        // The target on the ground's zero level, far below the terrain: the eye must come up.
        camera().MoveTargetTo(GameCameraFixture::kStartX, 0.0f, GameCameraFixture::kStartZ);
        float ex, ey, ez;
        Eye(ex, ey, ez);
        // The narrow clearance is 10 units above the highest sample. It holds when low heights are
        // allowed, and also right after a focus. Otherwise the eye stays 75 above the highest
        // ground near it.
        const float floor = f.Map().GetHeightAt(ex, ez + 23.0f) + 10.0f;
        if (c.lowHeights || c.afterFocus)
            EXPECT_NEAR(ey, floor, kUnits);
        else
            EXPECT_NEAR(ey, camera().GetGroundCeilingNearEye() + 75.0f, kUnits);
    }
    gptWorld->Settings().allowLowCamera = 0;
}

TEST_F(GameCameraTest, MovingOffAFocusBringsTheWideGroundBackOverFifteenCells)
{
    ModelInstance object;
    object.SetPosition(GameCameraFixture::kStartX, 0.0f, GameCameraFixture::kStartZ);
    camera().FocusOnObject(&object, 0.0f, 3000.0f);
    EXPECT_EQ(camera().GetFollowObject(), nullptr) << "focusing follows only for one update";
    EXPECT_FLOAT_EQ(camera().GetBlendFactor(), 0.0f);
    float x, y, z;
    Target(x, y, z);
    // One cell east moves target and eye one cell each: 2 cells of motion, 2/15 of the blend.
    camera().MoveTargetTo(x + 92.0f, y, z);
    EXPECT_NEAR(camera().GetBlendFactor(), 2.0f / 15.0f, 1e-4);
    // From x + 92 to x - 644 is 8 cells, counted for target and eye alike: 16 more cells of
    // motion, past the 15 that make a full blend, so the factor stops at 1.
    camera().MoveTargetTo(x - 92.0f * 7, y, z);
    EXPECT_FLOAT_EQ(camera().GetBlendFactor(), 1.0f);
}

TEST_F(GameCameraTest, FromAfarTheTargetHeightLagsBehindTheGround)
{
    // A plateau: the columns below 20 stand 1000 units high; the camera starts on the low ground.
    f.SetHeights([](int32_t i, int32_t) { return i < 20 ? 1000.0f : 0.0f; });
    float x, y, z;
    Target(x, y, z);
    ASSERT_FLOAT_EQ(y, 71.25f);
    // The lag belongs to the far view, so the test means nothing if the camera starts closer than
    // this.
    ASSERT_GE(camera().GetDistance(), 1250.0f);
    // The eye's height above the target, taken before the move changes the view. The target ends a
    // fifth of it short of the settled height, 1000 + 71.25.
    const float g = std::sin(Pitch()) * camera().GetDistance();
    camera().MoveTargetTo(10 * 92.0f, 0.0f, 16 * 92.0f);
    Target(x, y, z);
    EXPECT_NEAR(y, 1071.25f - 0.2f * g, 0.05f) << "it rises at most a fifth of the eye's height";

    // Close up the target follows the ground at once.
    f.PlaceCamera();
    camera().SetDistance(800.0f);
    camera().MoveTargetTo(10 * 92.0f, 0.0f, 16 * 92.0f);
    Target(x, y, z);
    EXPECT_FLOAT_EQ(y, 1071.25f);
}

TEST_F(GameCameraTest, TheTargetStaysOnTheMapAndTheEyeWithinItsMargin)
{
    // Both goals lie far outside the map, on opposite sides of the two axes, so one move tests a
    // lower and an upper limit.
    camera().MoveTargetTo(-5000.0f, 0.0f, 90000.0f);
    float tx, ty, tz, ex, ey, ez;
    Target(tx, ty, tz);
    Eye(ex, ey, ez);
    EXPECT_GE(tx, 0.0f);
    EXPECT_LE(tz, 33 * 92.0f);
    // The margin is 8 cells plus one for each 200 units of eye height: an eye at 1000 may stand 13
    // cells, or 1196 units, beyond the edge.
    const float margin = (ey * 0.005f + 8.0f) * 92.0f;
    EXPECT_GE(ex, -margin - kUnits);
    EXPECT_LE(ez, 32 * 92.0f + margin + kUnits);
}

TEST_F(GameCameraTest, TurningRedrawsByTheTolerancesOfTheEyeHeight)
{
    struct Case {
        float distance;
        float turn;
        bool redraw;
    };
    // Low down a turn must reach 0.22 rad, above 5000 units 0.11 rad.
    const Case cases[] = {{600, 0.15f, false}, {600, 0.25f, true}, {9000, 0.1f, false}, {9000, 0.12f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.turn);
        camera().SetDistance(c.distance);
        // The snapshot is taken after the distance change, so only the turn counts, and turns of
        // earlier cases do not add up.
        TakeView();
        camera().RotateBy(c.turn);
        EXPECT_EQ(camera().GetViewChanged(), c.redraw ? 1 : 0);
        if (c.redraw) {
            EXPECT_EQ(camera().GetSecondViewChanged(), 1);
        }
    }
    // A forced update always redraws.
    f.Frame();
    TakeView();
    f.Frame(20, 1);
    EXPECT_EQ(camera().GetViewChanged(), 1);
}

TEST_F(GameCameraTest, ALookAtWaterOrBeyondTheMapRedrawsTheSecondPass)
{
    camera().SetDistance(600.0f);
    // The target will stand at z = 2770, which is 30.1 cells, and x stays in column 26, so this
    // vertex is the one that matters.
    f.Map().GetVertexInfo(26, 30)->SetWaterCode(GroundVertexInfo::kWater);
    float x, y, z;
    Target(x, y, z);
    TakeView();
    // The turn is the control: over dry ground a small change leaves the second flag clear, so the
    // flag set after the move comes from the water.
    camera().RotateBy(0.05f); // a small turn: no redraw yet
    ASSERT_EQ(camera().GetSecondViewChanged(), 0);
    TakeView();
    camera().MoveTargetTo(x, y, 30 * 92.0f + 10.0f);
    EXPECT_EQ(camera().GetViewChanged(), 0);
    EXPECT_EQ(camera().GetSecondViewChanged(), 1) << "the target stands on plain water";
}

TEST_F(GameCameraTest, TheRedrawIntervalGrowsWithTheEyeHeight)
{
    struct Case {
        float eyeHeight;
        int32_t interval;
    };
    // In an order in which every case moves the eye beyond the threshold of its height.
    const Case cases[] = {{6000, 32}, {500, 2},  {4900, 16}, {700, 3}, {3000, 12},
                          {1100, 4},  {2400, 8}, {1500, 5},  {580, 2}};
    Scene& scene = f.GetScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eyeHeight);
        camera().SetEye(1000.0f, c.eyeHeight, 1000.0f);
        // fullRedraw is cleared by hand before the calls, so a value of 1 can only have been set
        // by the call under test.
        scene.fullRedraw = 0;
        camera().UpdateRefreshInterval(); // moved beyond the threshold: redraw now
        EXPECT_EQ(scene.redrawInterval, 1);
        EXPECT_EQ(+scene.fullRedraw, 1);
        camera().UpdateRefreshInterval(); // the frame after: still now
        EXPECT_EQ(scene.redrawInterval, 1);
        // The interval for the height returns on the third call, once two updates in a row have
        // asked for a redraw at once.
        scene.fullRedraw = 0;
        camera().UpdateRefreshInterval();
        EXPECT_EQ(scene.redrawInterval, c.interval);
        EXPECT_EQ(+scene.fullRedraw, 0);
        camera().SetEye(1000.0f, c.eyeHeight + 20.0f, 1000.0f); // below every threshold
        camera().UpdateRefreshInterval();
        EXPECT_EQ(scene.redrawInterval, c.interval);
    }
}

TEST_F(GameCameraTest, TheHeightFadeEndsAsThePitchRises)
{
    camera().SetEye(0.0f, 3370.0f, 0.0f); // a tenth of the ceiling: 1.5 - 0.33 = 1.17
    const float a = 1.5f - 0.1f * 3.3f;
    struct Case {
        float pitch, fade;
    };
    // The fade falls to zero over 0.31 rad of pitch, starting at 0.58. At 0.7 that is 0.12 / 0.31,
    // or 0.387, so 1.17 drops to about 0.717. The value may exceed 1, as the first case shows.
    for (const Case c : {Case{0.3f, a}, Case{0.7f, a * (1.0f - 0.12f * 3.2258064516129026f)}, Case{0.9f, 0.0f}}) {
        camera().SetAngles(0.0f, c.pitch);
        EXPECT_NEAR(camera().GetHeightFade(), c.fade, 1e-5) << c.pitch;
    }
}

TEST_F(GameCameraTest, LabelsFadeByPitchAndByDistanceFromTheEye)
{
    camera().SetEye(10 * 92.0f + 5.0f, 2000.0f, 10 * 92.0f + 5.0f); // eye cell (10, 10)
    struct Case {
        float pitch;
        int32_t cellX;
        int32_t alpha;
    };
    // At pitch 0.3: e = 0.2833, k = distance / 0.6833 - 55.
    const Case cases[] = {
        {0.7f, 1000, 255},                                          // steep: always
        {0.3f, 10, 255},   {0.3f, 55, int32_t((15.0f - (45.0f / 0.68333334f - 55.0f)) * 17.0f)},
        {0.3f, 60, 0},                                              // far
        {0.6f, 100, int32_t(0.02f * 3642.8571f)},                   // the pitch alone
        {-0.05f, 10, 255 + int32_t(-0.04f * 3642.8571f)},           // looking up fades
        {-0.1f, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pitch << " " << c.cellX);
        camera().SetAngles(0.0f, c.pitch);
        // The tolerance of 1 allows for truncation to a whole alpha on either side.
        EXPECT_NEAR(camera().GetLabelAlpha(c.cellX, 10), c.alpha, 1);
    }
}

TEST_F(GameCameraTest, ABookmarkBringsBackTheViewAndTheSelection)
{
    f.Frame();
    GameSession& session = f.Session();
    session.block.selectedKind = 1; // a rail car
    session.block.selectedId = 5;
    camera().SetView(1.0f, 0.5f, 900.0f);
    camera().MoveTargetTo(12 * 92.0f, 0.0f, 7 * 92.0f);
    camera().SetBookmark(3);
    // A copy, not a reference: PlaceCamera resets the camera before this record is stored again.
    const SCameraBookmark saved = *camera().GetBookmark(3);
    EXPECT_EQ(saved.valid, 1);
    EXPECT_EQ(saved.objectKind, 1);
    EXPECT_EQ(saved.objectId, 5);

    // The selection is cleared so that finding it again below proves the recall restored it.
    session.block.selectedKind = 0;
    session.block.selectedId = 0;
    f.PlaceCamera(); // as after loading a game: the recall is the first update
    camera().StoreBookmark(saved, 3);
    float before[3];
    camera().GetTargetVector(before);
    EXPECT_EQ(camera().GoToBookmark(4), 0) << "an empty slot";
    float after[3];
    camera().GetTargetVector(after);
    // Compared byte by byte, since a refused recall must not even settle the target again.
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "and nothing changes";
    EXPECT_EQ(camera().GoToBookmark(10), 0);
    EXPECT_EQ(camera().GoToBookmark(-1), 0);

    EXPECT_EQ(camera().GoToBookmark(3), 1);
    float x, y, z;
    Target(x, y, z);
    EXPECT_NEAR(x, saved.targetX, kUnits);
    EXPECT_NEAR(z, saved.targetZ, kUnits);
    EXPECT_FLOAT_EQ(camera().GetDistance(), saved.distance);
    EXPECT_NEAR(Heading(), 1.0f, 1e-3);
    EXPECT_EQ(+session.block.selectedKind, 1) << "the rail car is selected again";
    EXPECT_EQ(+session.block.selectedId, 5);

    // Slots run from 0 to 9. Setting or recalling outside them does nothing, and reading outside
    // them gives null.
    camera().SetBookmark(12); // out of range: ignored
    SCameraBookmark record = saved;
    record.heading = 2.0f;
    camera().StoreBookmark(record, 9);
    EXPECT_FLOAT_EQ(camera().GetBookmark(9)->heading, 2.0f);
    EXPECT_EQ(camera().GetBookmark(10), nullptr);
}

// ---- The saved block

std::string SaveCamera(GameCamera& camera)
{
    // The block is 556 bytes: 56 for the orbit camera, ten bookmarks of 48 and 20 zeros, so a
    // 4096-byte memory stream holds it whole.
    const int32_t slot = OpenStream("camera.bin", kStreamWriteMemory, 4096, 0);
    EXPECT_GE(slot, 0);
    EXPECT_EQ(camera.Save(slot), 556);
    const FileSlot& s = gFileSlots[slot];
    // The bytes are copied out of the slot's buffer before the memory file is released.
    std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
    ReleaseMemoryFile(slot);
    return bytes;
}

// Loads the bytes followed by a tag; the bytes the camera read and whether the tag came next.
int32_t LoadCamera(GameCamera& camera, const std::string& bytes, int32_t version, bool& tagFollows)
{
    constexpr int32_t kTag = 13004;
    std::string file = bytes;
    file.append(reinterpret_cast<const char*>(&kTag), sizeof kTag);
    WriteFileBytes("camera.bin", file);
    const int32_t slot = OpenStream("camera.bin", kStreamReadMemory, 0, 0);
    EXPECT_GE(slot, 0);
    const int32_t read = camera.LoadBlock(slot, version);
    int32_t tag = 0;
    // The tag is found only if LoadBlock stopped exactly at the end of the block. Reading a byte
    // too few or too many would spoil it.
    tagFollows = ReadStream(slot, &tag, sizeof tag) == 4 && tag == kTag;
    CloseStream(slot);
    return read;
}

// Starts each test with a settled view and ten filled bookmarks, already saved to bytes. The slots
// differ in object, target, heading and eye, so a swapped or shifted record shows up.
class GameCameraBlockTest : public GameCameraTest {
protected:
    void SetUp() override
    {
        camera().SetView(2.5f, 0.4f, 1500.0f);
        camera().MoveTargetTo(15 * 92.0f, 0.0f, 11 * 92.0f);
        for (int32_t n = 0; n < GameCamera::kBookmarkCount; ++n) {
            SCameraBookmark b{};
            b.valid = 1;
            b.objectKind = n % 3;
            b.objectId = 100 + n;
            b.targetX = 92.0f * float(n);
            b.heading = 0.25f * float(n);
            b.eyeZ = -1.5f * float(n);
            camera().StoreBookmark(b, n);
        }
        bytes = SaveCamera(camera());
    }
    std::string bytes;
};

TEST_F(GameCameraBlockTest, TheBlockHoldsTheOrbitCameraTenBookmarksAndTwentyZeros)
{
    ASSERT_EQ(bytes.size(), sizeof(SGameCameraBlock));
    SGameCameraBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    float x, y, z;
    Target(x, y, z);
    // Exact equality holds because the block stores the floats as they are.
    EXPECT_EQ(block.orbit.targetX, x);
    EXPECT_EQ(block.orbit.targetZ, z);
    EXPECT_EQ(block.orbit.distance, camera().GetDistance());
    EXPECT_EQ(block.orbit.heading, Heading());
    for (int32_t n = 0; n < GameCamera::kBookmarkCount; ++n)
        EXPECT_EQ(std::memcmp(&block.bookmarks[n], camera().GetBookmark(n), sizeof(SCameraBookmark)), 0) << n;
    EXPECT_EQ(bytes.substr(536), std::string(20, '\0'));
}

TEST_F(GameCameraBlockTest, ARoundTripKeepsTheBlockByteForByte)
{
    // Loading takes the ground from the world, so it must be set before LoadCamera. It is cleared
    // again before the ASSERT below, which may leave the test early.
    gptWorld->SetGround(&f.Map()); // the saved game's terrain, as the engine holds it
    gptWorld->SetCurrentCamera(&camera());
    // This replaces the view that SetUp saved, so the bytes can only match again if the load
    // restored it.
    f.PlaceCamera();
    bool tagFollows = false;
    EXPECT_EQ(LoadCamera(camera(), bytes, 31000, tagFollows), 556);
    EXPECT_TRUE(tagFollows);
    EXPECT_EQ(gptWorld->GetCurrentCamera(), nullptr) << "the owner installs the camera again";
    EXPECT_EQ(camera().GetGround(), &f.Map());
    const std::string again = SaveCamera(camera());
    gptWorld->SetGround(nullptr);
    ASSERT_EQ(again.size(), bytes.size());
    // The view was settled on the ground before it was saved, so settling it again after the load
    // changes nothing; only the heading is brought into one turn anew (within float rounding).
    const size_t heading = offsetof(SOrbitCameraBlock, heading);
    EXPECT_EQ(again.substr(0, heading), bytes.substr(0, heading));
    // The 4 bytes skipped are the heading's float, which is compared with a tolerance below.
    EXPECT_EQ(again.substr(heading + 4), bytes.substr(heading + 4));
    SOrbitCameraBlock first, second;
    std::memcpy(&first, bytes.data(), sizeof first);
    std::memcpy(&second, again.data(), sizeof second);
    EXPECT_NEAR(second.heading, first.heading, 1e-3);
}

TEST_F(GameCameraBlockTest, OlderSavedGamesHoldEightBookmarks)
{
    // The old form: the same block without bookmarks 8 and 9.
    const size_t eight = sizeof(SOrbitCameraBlock) + 8 * sizeof(SCameraBookmark);
    const std::string old = bytes.substr(0, eight) + bytes.substr(536);
    ASSERT_EQ(old.size(), 460u);
    bool tagFollows = false;
    EXPECT_EQ(LoadCamera(camera(), old, GameCamera::kTenBookmarksVersion - 1, tagFollows), 460);
    EXPECT_TRUE(tagFollows);
    EXPECT_EQ(camera().GetBookmark(7)->valid, 1);
    EXPECT_EQ(camera().GetBookmark(7)->objectId, 107);
    // SetUp filled slots 8 and 9, so the load itself must have emptied them.
    EXPECT_EQ(camera().GetBookmark(8)->valid, 0);
    EXPECT_EQ(camera().GetBookmark(9)->valid, 0);
    EXPECT_EQ(camera().GoToBookmark(9), 0);
}

TEST_F(GameCameraBlockTest, ADamagedBlockLeavesTheBookmarksEmpty)
{
    struct Case {
        size_t length;
        int32_t read;
    };
    // The cuts fall before the block, inside the orbit camera, right after it, 4 bytes into the
    // sixth bookmark, and one byte before the end. Even the last, with all ten bookmarks complete,
    // leaves every slot empty, and the result is the number of bytes there were.
    for (const Case c : {Case{0, 0}, Case{40, 40}, Case{56, 56}, Case{300, 300}, Case{555, 555}}) {
        SCOPED_TRACE(c.length);
        f.PlaceCamera();
        SCameraBookmark set{};
        set.valid = 1;
        // One slot is filled after the camera is placed, so that finding it empty shows the failed
        // load cleared it.
        camera().StoreBookmark(set, 0);
        const std::string cut = bytes.substr(0, c.length);
        WriteFileBytes("cut.bin", cut);
        const int32_t slot = OpenStream("cut.bin", kStreamReadMemory, 0, 0);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(camera().LoadBlock(slot, 31000), c.read);
        CloseStream(slot);
        for (int32_t n = 0; n < GameCamera::kBookmarkCount; ++n)
            EXPECT_EQ(camera().GetBookmark(n)->valid, 0) << n;
    }
}

TEST_F(GameCameraBlockTest, ALoadedHeadingComesIntoOneTurn)
{
    SGameCameraBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    block.orbit.heading = -0.5f;
    bool tagFollows = false;
    LoadCamera(camera(), std::string(reinterpret_cast<const char*>(&block), sizeof block), 31000, tagFollows);
    // One turn is added to the negative heading: 6.283 - 0.5 = 5.783.
    EXPECT_NEAR(Heading(), 2.0f * kPi - 0.5f, 1e-3);
    float left, top, right, bottom;
    camera().GetScreenRect(left, top, right, bottom);
    EXPECT_FLOAT_EQ(bottom, 0.7f);
}

TEST_F(GameCameraBlockTest, TheViewEndsWhereTheWindowsViewEndsThroughLayoutsAndLoads)
{
    const auto bottom = [&] {
        float left, top, right, lower;
        camera().GetScreenRect(left, top, right, lower);
        return lower;
    };
    // Cleared first, so the flag seen below comes from the new edge.
    camera().SetViewChanged(0);
    camera().SetViewBottom(0.9f);
    EXPECT_FLOAT_EQ(bottom(), 0.9f) << "a view above the interface takes the new edge at once";
    EXPECT_EQ(camera().GetViewChanged(), 1);
    // Edges off the screen keep the one there is.
    for (const float wrong : {0.0f, -0.2f, 1.5f}) {
        camera().SetViewBottom(wrong);
        EXPECT_FLOAT_EQ(bottom(), 0.9f) << wrong;
    }
    camera().SetScreenLayout(1);
    // The edge is remembered while the whole-screen layout hides it, and takes effect once layout
    // 0 returns.
    camera().SetViewBottom(0.8f);
    EXPECT_FLOAT_EQ(bottom(), 1.0f) << "a view over the whole screen stays so";
    camera().SetScreenLayout(0);
    EXPECT_FLOAT_EQ(bottom(), 0.8f);
    // A camera placed again, or read from a saved block, keeps the window's edge.
    camera().Reset();
    camera().Init(&f.Map(), GameCameraFixture::kStartX, 0.0f, GameCameraFixture::kStartZ, 768.0f);
    EXPECT_FLOAT_EQ(bottom(), 0.8f);
    const std::string block = SaveCamera(camera());
    // The edge belongs to the window, so loading a block must leave it at 0.8 and not go back to
    // 0.7.
    bool tagFollows = false;
    LoadCamera(camera(), block, 31000, tagFollows);
    EXPECT_FLOAT_EQ(bottom(), 0.8f);
}

TEST_F(GameCameraBlockTest, TheSavedGamesVersionChoosesTheLayout)
{
    // Bytes 440 to 535 hold bookmarks 8 and 9. Leaving them out gives the eight-bookmark form.
    const std::string old = bytes.substr(0, 440) + bytes.substr(536);
    f.Session().fileVersion = 9000;
    WriteFileBytes("old.bin", old);
    int32_t slot = OpenStream("old.bin", kStreamReadMemory, 0, 0);
    ASSERT_GE(slot, 0);
    // Unlike LoadBlock, Load is given no version and goes by the session's fileVersion, which
    // therefore has to be set before each call.
    EXPECT_EQ(camera().Load(slot), 460);
    CloseStream(slot);
    f.Session().fileVersion = 31000;
    WriteFileBytes("new.bin", bytes);
    slot = OpenStream("new.bin", kStreamReadMemory, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(camera().Load(slot), 556);
    CloseStream(slot);
    EXPECT_EQ(camera().GetBookmark(9)->objectId, 109);
}

} // namespace
