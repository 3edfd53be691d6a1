// A vehicle flown by hand on a started World: the keys the player holds reach the World's key
// table through the window procedure and each control step reads them from there; each flight
// step draws its status line.
#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/World.h"
#include "World/AirplaneDB.h"
#include "World/FunVehicle.h"
#include "World/GameCamera.h"
#include "World/GameCameraFixture.h"
#include "World/GameSession.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pi/4 radians, 45 degrees. The cases below expect it as the limit on either side of a control's
// rest value: trim + 0.785 for the elevator, 0 - 0.785 for the aileron.
constexpr float kQuarterTurn = 0.7853982f;
// Length of one control step. A held key is expected to move a control by kDt itself, and the
// throttle by a third of its maximum times kDt.
constexpr float kDt = 0.1f;

// Virtual keys of the US layout.
constexpr int32_t kNumpad2 = 0x62, kNumpad4 = 0x64, kNumpad6 = 0x66, kNumpad7 = 0x67, kNumpad8 = 0x68,
                  kNumpad9 = 0x69, kPageUp = 0x21, kHome = 0x24;
// The brackets and the semicolon are OEM codes, whose characters depend on the keyboard layout; P
// and C are simply their capital letters' ASCII codes.
constexpr int32_t kKeyCloseBracket = 0xDD, kKeyOpenBracket = 0xDB, kKeyP = 0x50, kKeySemicolon = 0xBA,
                  kKeyC = 0x43;

// Gives each test a fresh world with one sample Biplane already flown by hand. Creation can fail,
// so each test that uses the vehicle first asserts that it is not null.
class ManualFlightTest : public ::testing::Test {
protected:
    // The order matters: the model and texture files are written and registered before the type
    // table is set and the Biplane created from it. A fatal ASSERT cannot be used in a
    // constructor, hence EXPECT_TRUE and the null check on the vehicle.
    ManualFlightTest()
    {
        for (const SampleModelFile& file : SampleFlyerModelFiles()) {
            const std::string name = "Data/3D/" + file.name;
            game.Folder().Write(name, file.bytes);
            gptPackSystem->RegisterNewFile(name.c_str());
        }
        EXPECT_TRUE(WriteSampleTexture("Biplane", 0xFF808080u));
        gptPackSystem->RegisterNewFile("Data/3D/Biplane_A.tga");
        const std::string types = SampleAirplaneTypesText();
        gpdAirplaneDB->SetTypes(types.data(), int32_t(types.size()));
        vehicle = gpdAirplaneDB->CreateByTypeName("Biplane");
        // Against its name, EndManualControl puts the vehicle under the player's keys: the last
        // test sees a status line only after this call, and none after BeginManualControl.
        if (vehicle)
            vehicle->EndManualControl();
    }
    // Runs before the member game is destroyed, so the chase camera is given up while the world
    // and its camera still exist.
    ~ManualFlightTest() override
    {
        if (vehicle)
            vehicle->EndChaseCamera();
    }

    // The key held for one control step.
    void StepHolding(int32_t key)
    {
        // The key is released again after the step, so that the next case starts with nothing
        // held.
        game.Key(key, true);
        vehicle->UpdateManualControl(kDt);
        game.Key(key, false);
    }

    // Texts 429 and 430 are the formats of the two status lines; the expected strings below are
    // these with their %1 to %4 filled in.
    GameCameraFixture game{{{429, "Speed %1  Lift %2"}, {430, "Speed %1  Aileron %2  Elevator %3  Rudder %4"}}};
    FunVehicle* vehicle = nullptr;
};

TEST_F(ManualFlightTest, TheArrowAndNumberPadKeysMoveTheControlsUpToAQuarterTurn)
{
    ASSERT_NE(vehicle, nullptr);
    FunVehicleState& r = vehicle->GetState();
    // The expected values hold for an airplane, so a rotorcraft type would make the cases
    // meaningless.
    ASSERT_EQ(r.rotorcraft, 0);
    const float trim = r.type.elevatorTrim;
    struct Case {
        int32_t key;
        int32_t control; // rudder, elevator, aileron
        float from, to;
    } cases[] = {
        {kNumpad2, 1, trim, trim + kDt},
        {GameCameraFixture::kDown, 1, trim, trim + kDt},
        {kNumpad8, 1, trim, trim - kDt},
        {GameCameraFixture::kUp, 1, trim, trim - kDt},
        {GameCameraFixture::kDown, 1, trim + kQuarterTurn, trim + kQuarterTurn}, // at the limit
        {kNumpad6, 2, 0.0f, kDt},
        {GameCameraFixture::kRight, 2, 0.0f, kDt},
        {kNumpad4, 2, 0.0f, -kDt},
        {GameCameraFixture::kLeft, 2, -kQuarterTurn, -kQuarterTurn},
        {kNumpad9, 0, 0.0f, kDt},
        {kPageUp, 0, 0.0f, kDt},
        {kNumpad7, 0, 0.0f, -kDt},
        {kHome, 0, 0.3f, 0.3f - kDt},
    };
    for (const Case& c : cases) {
        // Only the control under test starts away from rest, so a key that also moved another
        // control is caught by the inner loop.
        r.controls[0] = r.controls[2] = 0.0f;
        r.controls[1] = trim;
        r.controls[c.control] = c.from;
        StepHolding(c.key);
        EXPECT_NEAR(r.controls[c.control], c.to, 1e-5f) << "key " << c.key;
        for (int32_t other = 0; other < 3; ++other) {
            if (other != c.control) {
                EXPECT_FLOAT_EQ(r.controls[other], other == 1 ? trim : 0.0f) << "key " << c.key;
            }
        }
    }
    // Released, nothing is held any more: an airplane's ailerons and rudder stay where they are.
    r.controls[0] = 0.2f;
    r.controls[2] = -0.3f;
    vehicle->UpdateManualControl(kDt);
    EXPECT_FLOAT_EQ(r.controls[0], 0.2f);
    EXPECT_FLOAT_EQ(r.controls[2], -0.3f);
}

TEST_F(ManualFlightTest, TheThrottleKeysAreTheKeysThatTypeTheirCharacters)
{
    ASSERT_NE(vehicle, nullptr);
    FunVehicleState& r = vehicle->GetState();
    const float max = r.type.maxThrottle;
    ASSERT_GT(max, 0.0f);
    struct Case {
        int32_t key;
        // A bracket key moves the throttle by a third of its maximum per unit of time: from 0.5
        // max, one step of 0.1 leads to about 0.533 max or 0.467 max. The result is held within 0
        // and max; P cuts it to 0 and the semicolon sets it to max at once.
        float from, to;
    } cases[] = {
        {kKeyCloseBracket, max / 2, max / 2 + kDt * max / 3},
        {kKeyCloseBracket, max, max},
        {kKeyOpenBracket, max / 2, max / 2 - kDt * max / 3},
        {kKeyOpenBracket, -0.01f, 0.0f},
        {kKeyP, max / 2, 0.0f},
        {kKeySemicolon, max / 4, max},
    };
    for (const Case& c : cases) {
        r.throttle = c.from;
        StepHolding(c.key);
        EXPECT_NEAR(r.throttle, c.to, 1e-4f * max) << "key " << c.key << " from " << c.from;
    }
    r.throttle = max / 2;
    vehicle->UpdateManualControl(kDt);
    EXPECT_FLOAT_EQ(r.throttle, max / 2) << "no key held";
}

TEST_F(ManualFlightTest, EachPressOfTheCameraKeyTogglesTheChaseCameraOnce)
{
    ASSERT_NE(vehicle, nullptr);
    // The key stays down over two control steps. The first step takes the press out of the key
    // table, so the second finds nothing to toggle.
    game.Key(kKeyC, true);
    vehicle->UpdateManualControl(kDt);
    ASSERT_NE(vehicle->GetChaseCamera(), nullptr);
    EXPECT_EQ(gptWorld->drawInterface, 1);
    EXPECT_EQ(gptWorld->IsKeyDown(kKeyC), 0) << "the press is taken from the key table";
    vehicle->UpdateManualControl(kDt);
    EXPECT_NE(vehicle->GetChaseCamera(), nullptr) << "a key still held does not toggle again";
    game.Key(kKeyC, false);

    // The selection is set by hand before the second press, so the vehicle's kind and id read
    // below come from leaving the chase camera.
    gptGameSession->SelectObject(1, 0, 0);
    game.Key(kKeyC, true);
    vehicle->UpdateManualControl(kDt);
    game.Key(kKeyC, false);
    EXPECT_EQ(vehicle->GetChaseCamera(), nullptr);
    EXPECT_EQ(gptWorld->drawInterface, 0);
    EXPECT_EQ(int32_t{gptGameSession->block.selectedKind}, FunVehicle::kSelectKind);
    EXPECT_EQ(int32_t{gptGameSession->block.selectedId}, vehicle->GetId());
    EXPECT_FLOAT_EQ(game.Camera().GetDistance(), 200.0f);
}

TEST_F(ManualFlightTest, TheStatusLineShowsTheSpeedWithTheThrottleOrTheControlAuthority)
{
    char line[256];
    // The speed is shown times 25 (0.5 gives 12.50) and the lift times 800 (0.25 gives 200.00);
    // the control authorities are printed unscaled with three decimals.
    FormatRotorcraftStatus(line, int32_t(sizeof line), 0.5f, 0.25f);
    EXPECT_STREQ(line, "Speed 12.50  Lift 200.00");
    const float authority[3] = {0.5f, 0.25f, -0.125f};
    FormatAirplaneStatus(line, int32_t(sizeof line), 0.02f, authority);
    EXPECT_STREQ(line, "Speed 0.50  Aileron 0.500  Elevator 0.250  Rudder -0.125");
    // Numbers far too long for the line are cut, never overrun it.
    FormatRotorcraftStatus(line, 12, 1e30f, 1e30f);
    // A buffer of 12 holds 11 characters and the terminating zero.
    EXPECT_EQ(std::string(line).size(), 11u);
}

TEST_F(ManualFlightTest, OnlyAVehicleFlownByHandDrawsItsStatusLine)
{
    ASSERT_NE(vehicle, nullptr);
    DrawQueue& queue = *gptWorld->GetDrawQueue();
    vehicle->SetPosition(1500.0f, 800.0f, 1500.0f);
    vehicle->BeginManualControl();
    // Emptied so that the count below is the work of UpdateFlight alone.
    queue.Clear();
    ASSERT_TRUE(vehicle->UpdateFlight(0.5f));
    EXPECT_EQ(queue.Count(), 0) << "on autopilot";
    vehicle->EndManualControl();
    ASSERT_TRUE(vehicle->UpdateFlight(0.5f));
    // The queue was just found empty, so these entries come from the second flight step. 20 is a
    // lower bound, as the length of the line varies with its numbers.
    EXPECT_GE(queue.Count(), 20) << "a glyph for each character of the line";
}

} // namespace
