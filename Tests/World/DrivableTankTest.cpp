/*
 * Drives a tank frame by frame in a small world made from sample models, and checks its parts,
 * gears, engine speed, movement and gun. Make creates the tank and starts the test's clock from
 * the tank's own last tick, and Frame moves that clock on and draws. The movement is worked out
 * during drawing, so a test sets the tank's fields between two frames and reads them after the
 * next. The tank lives in a global pointer and has to be destroyed before its world.
 */
#include "Engine/Core/Memory.h"
#include "Engine/Core/MatrixStack.h"
#include "Engine/Render/ParticleEmitter.h"
#include "Support/GameWorldFixture.h"
#include "World/DrivableTank.h"
#include "World/MessageTicker.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The smoke file reuses the bytes of the first sample model, because only a model under that name
// is needed for the tank to get an emitter.
ModelFiles TankFiles(bool smoke)
{
    ModelFiles files;
    for (const SampleModelFile& file : SampleTankModelFiles())
        files.emplace_back(file.name, file.bytes);
    if (smoke)
        files.emplace_back("TigerTank_ExhaustSmoke.3dv", SampleTankModelFiles()[0].bytes);
    return files;
}

class DrivableTankTest : public ::testing::Test {
protected:
    // The flag comes in through the constructor because the world takes its list of files when it
    // is built.
    explicit DrivableTankTest(bool smoke = false)
        : world{TankFiles(smoke), {"TigerTank", "TigerTank1"}, {{752, "Gear %1"}}}
    {
    }
    // The body runs before the world member is destroyed, so the tank goes while its world still
    // exists.
    ~DrivableTankTest() override { DestroyDrivableTank(); }

    DrivableTank& Make(float y)
    {
        gptDrivableTank = CreateObject<DrivableTank>("TigerTank", world.GetWorld().GetGround(), 1500.0f, y, 1500.0f);
        // Starting from the tank's last tick makes the first Frame(20) last exactly 20 ms.
        mTick = gptDrivableTank->lastTick;
        return *gptDrivableTank;
    }
    // One frame of that many milliseconds, with the world matrices made as the renderer makes them.
    void Frame(int32_t ms)
    {
        MatrixStack stack;
        // The matrices are made before the draw, in the order the renderer uses.
        gptDrivableTank->ComputeWorldMatrices(stack);
        mTick += ms;
        gptDrivableTank->OnDraw(mTick);
    }

    GameWorldFixture world;
    int32_t mTick = 0;
};

TEST_F(DrivableTankTest, TheTankIsBuiltFromItsParts)
{
    DrivableTank& tank = Make(4.0f);
    EXPECT_NE(tank.turret, nullptr);
    EXPECT_NE(tank.mantlet, nullptr);
    EXPECT_NE(tank.cannon, nullptr);
    EXPECT_EQ(tank.sides[0].roadWheelCount, 4);
    EXPECT_EQ(tank.sides[1].roadWheelCount, 4);
    EXPECT_EQ(tank.exhaustSmoke, nullptr) << "no smoke model: no emitter";
    EXPECT_EQ(tank.muzzleSmoke, nullptr);
    EXPECT_EQ(tank.gear, 1);
    EXPECT_FLOAT_EQ(tank.engineSpeed, 500.0f);
    Frame(50);
    EXPECT_TRUE(std::isfinite(tank.position[1]));
}

// Every part is named after the tank's own type, not the spawned one's.
TEST(DrivableTankTypeTest, ATankOfAnotherTypeIsBuiltFromThatTypesParts)
{
    ModelFiles files;
    // Swaps the leading type name and keeps the rest, so a part file TigerTankX becomes PanzerX. A
    // part name fixed to the first type would then find no model.
    for (const SampleModelFile& file : SampleTankModelFiles())
        files.emplace_back("Panzer" + file.name.substr(std::string("TigerTank").size()), file.bytes);
    GameWorldFixture world{files, {"Panzer", "Panzer1"}, {{752, "Gear %1"}}};
    auto* tank = CreateObject<DrivableTank>("Panzer", world.GetWorld().GetGround(), 1500.0f, 4.0f, 1500.0f);
    gptDrivableTank = tank;
    for (ModelInstance* part : {tank->turret, tank->mantlet, tank->cannon, tank->muzzleFlash, tank->sides[0].track,
                                tank->sides[1].driveWheel, tank->sides[0].idler}) {
        ASSERT_NE(part, nullptr);
        EXPECT_NE(part->GetModel(), nullptr);
    }
    EXPECT_EQ(tank->sides[0].roadWheelCount, 4);
    // This test has no fixture to clean up after it, so the tank is destroyed here, before the
    // local world.
    DestroyDrivableTank();
}

TEST_F(DrivableTankTest, SpawningTwiceKeepsTheFirstTank)
{
    SpawnDrivableTank();
    DrivableTank* first = gptDrivableTank;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(IsDrivableTankActive());
    SpawnDrivableTank();
    EXPECT_EQ(gptDrivableTank, first);
    DestroyDrivableTank();
    EXPECT_FALSE(IsDrivableTankActive());
}

TEST_F(DrivableTankTest, GearsStopAtReverseAndFourth)
{
    DrivableTank& tank = Make(4.0f);
    const int32_t posted = gptMessageTicker->PostCount();
    for (int32_t n = 0; n < 6; ++n)
        tank.ShowGear(1);
    EXPECT_EQ(tank.gear, 4);
    for (int32_t n = 0; n < 8; ++n)
        tank.ShowGear(-1);
    EXPECT_EQ(tank.gear, -1);
    // All 6 + 8 calls post a message, including those made when the gear is already at its limit.
    EXPECT_EQ(gptMessageTicker->PostCount() - posted, 14);
}

TEST_F(DrivableTankTest, AnIdlingEngineFallsToThreeHundredAndStays)
{
    // The speed starts at 500 and loses 4,000 x 0.025 = 100 in the first frame. The next 50 ms
    // would take off 200 more, so the floor of 300 has to stop it.
    DrivableTank& tank = Make(4.0f);
    Frame(25);
    EXPECT_NEAR(tank.engineSpeed, 400.0f, 1e-2f) << "4000 a second";
    for (int32_t n = 0; n < 5; ++n) {
        Frame(50);
        EXPECT_FLOAT_EQ(tank.engineSpeed, 300.0f);
    }
}

TEST_F(DrivableTankTest, OnTheGroundTheHullMovesTwiceAFrameInTheAirOnce)
{
    for (const float height : {4.0f, 600.0f}) {
        DrivableTank& tank = Make(height);
        Frame(20);
        tank.speed = 1.0f;
        // With the angles and rates at zero the hull runs straight towards smaller z, so the old z
        // minus the new one is the distance moved.
        tank.pitch = tank.roll = tank.yaw = 0.0f;
        tank.pitchRate = tank.rollRate = tank.turnRate = 0.0f;
        const float z = tank.position[2];
        Frame(20);
        const float moved = z - tank.position[2];
        // The speed is read after the frame, since the frame itself may change it.
        const float once = tank.speed;
        EXPECT_NEAR(moved, height < 100.0f ? 2.0f * once : once, 0.05f) << height;
        DestroyDrivableTank();
    }
}

TEST_F(DrivableTankTest, AShotDecaysAndRecoilsWithoutFiringAgain)
{
    DrivableTank& tank = Make(4.0f);
    Frame(20);
    float x, y, z;
    tank.fireTimer = 0.5f;
    Frame(20);
    // A 20 ms frame multiplies the timer by 0.96, so 0.5 becomes 0.48. The recoil uses this new
    // value: V is about -0.998, which puts the cannon about 7.98 beyond its rest position.
    EXPECT_FLOAT_EQ(tank.fireTimer, 0.5f * 0.96f);
    tank.cannon->GetLocalPosition(x, y, z);
    const float V = std::cos(0.48f * 3.14159265f + 3.14159265f / 2.0f);
    EXPECT_NEAR(z, tank.cannonRest[2] - V * 8.0f, 1e-3f);
    // Multiplying alone would leave a tiny value for a long time. A timer this small has to be set
    // to exactly zero, which ends the shot.
    tank.fireTimer = 1e-9f;
    Frame(20);
    EXPECT_FLOAT_EQ(tank.fireTimer, 0.0f) << "a spent shot ends; no key fires again";
}

class SmokingTankTest : public DrivableTankTest {
protected:
    SmokingTankTest() : DrivableTankTest(true) {}
};

TEST_F(SmokingTankTest, AnExhaustModelGivesTheExhaustSmoke)
{
    DrivableTank& tank = Make(4.0f);
    ASSERT_NE(tank.exhaustSmoke, nullptr);
    Frame(20);
    // The speed is set after the first frame, so the second one draws a moving hull and passes its
    // motion on to the smoke.
    tank.speed = 0.5f;
    Frame(20);
    EXPECT_NE(tank.exhaustSmoke->baseVelocity.z, 0.0f) << "the smoke drifts with the hull";
}

} // namespace
