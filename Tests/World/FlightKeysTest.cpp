// A vehicle flown by hand through the keys the player holds: the key events reach the started
// World's key table through the window procedure, and each control step reads them from there.
#include "Engine/Core/PackSystem.h"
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

// Pi / 4 in radians, 45 degrees: the elevator's limit is measured from its trim, the aileron's
// from zero.
constexpr float kQuarterTurn = 0.7853982f;
constexpr float kDt = 0.1f;

// Virtual keys of the US layout.
constexpr int32_t kNumpad2 = 0x62, kNumpad4 = 0x64, kNumpad6 = 0x66, kNumpad7 = 0x67, kNumpad8 = 0x68,
                  kNumpad9 = 0x69, kPageUp = 0x21, kHome = 0x24;
// The characters these keys type depend on the keyboard layout; on the US one they are ], [, P, ;
// and C.
constexpr int32_t kKeyCloseBracket = 0xDD, kKeyOpenBracket = 0xDB, kKeyP = 0x50, kKeySemicolon = 0xBA,
                  kKeyC = 0x43;

class FlightKeysTest : public ::testing::Test {
protected:
    // The model files, the texture and the type table must be in place before the vehicle is
    // created by its type name. A failed creation leaves vehicle null, which each test checks
    // first.
    FlightKeysTest()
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
        if (vehicle)
            vehicle->EndManualControl();
    }
    // This body runs before the game member is destroyed, so the camera still exists when the
    // chase ends.
    ~FlightKeysTest() override
    {
        if (vehicle)
            vehicle->EndChaseCamera();
    }

    // The key held for one control step.
    void StepHolding(int32_t key)
    {
        // The key goes down before the step and up after it, so exactly one control step sees it
        // and the next case starts with nothing held.
        game.Key(key, true);
        vehicle->UpdateManualControl(kDt);
        game.Key(key, false);
    }

    GameCameraFixture game;
    FunVehicle* vehicle = nullptr;
};

TEST_F(FlightKeysTest, TheArrowAndNumberPadKeysMoveTheControlsUpToAQuarterTurn)
{
    ASSERT_NE(vehicle, nullptr);
    FunVehicleState& r = vehicle->GetState();
    ASSERT_EQ(r.rotorcraft, 0);
    // The elevator rests at the type's trim instead of zero, so its cases start from there.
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
        // All three controls are reset for each case, so the loop below can tell that a key moved
        // its own control and left the other two alone.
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

// Brackets change the throttle by a third of its maximum per unit of time: with a step of 0.1, max
// / 2 moves by max / 30. The result stays between 0 and max, so -0.01 with the open bracket ends
// at 0. P cuts the throttle to 0 and the semicolon sets it to max in a single step, whatever the
// step's length.
TEST_F(FlightKeysTest, TheThrottleKeysAreTheKeysThatTypeTheirCharacters)
{
    ASSERT_NE(vehicle, nullptr);
    FunVehicleState& r = vehicle->GetState();
    const float max = r.type.maxThrottle;
    // With a maximum of zero the expected values would all coincide and the tolerance, which
    // scales with it, would vanish.
    ASSERT_GT(max, 0.0f);
    struct Case {
        int32_t key;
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
    // Without a key the throttle holds its value and does not fall back towards idle.
    r.throttle = max / 2;
    vehicle->UpdateManualControl(kDt);
    EXPECT_FLOAT_EQ(r.throttle, max / 2) << "no key held";
}

// The first press starts the chase camera and the second ends it. The control step clears the
// key's entry in the table when it acts on it, so a further step without a new key event finds
// nothing to toggle.
TEST_F(FlightKeysTest, EachPressOfTheCameraKeyTogglesTheChaseCameraOnce)
{
    ASSERT_NE(vehicle, nullptr);
    game.Key(kKeyC, true);
    vehicle->UpdateManualControl(kDt);
    ASSERT_NE(vehicle->GetChaseCamera(), nullptr);
    EXPECT_EQ(gptWorld->drawInterface, 1);
    EXPECT_EQ(gptWorld->IsKeyDown(kKeyC), 0) << "the press is taken from the key table";
    vehicle->UpdateManualControl(kDt);
    EXPECT_NE(vehicle->GetChaseCamera(), nullptr) << "a key still held does not toggle again";
    game.Key(kKeyC, false);

    // Another object is selected during the chase, so the checks below show that ending it selects
    // the vehicle again.
    gptGameSession->SelectObject(1, 0, 0);
    game.Key(kKeyC, true);
    vehicle->UpdateManualControl(kDt);
    game.Key(kKeyC, false);
    EXPECT_EQ(vehicle->GetChaseCamera(), nullptr);
    // The flag was 1 while the chase camera ran and is 0 once it has ended.
    EXPECT_EQ(gptWorld->drawInterface, 0);
    EXPECT_EQ(int32_t{gptGameSession->block.selectedKind}, FunVehicle::kSelectKind);
    EXPECT_EQ(int32_t{gptGameSession->block.selectedId}, vehicle->GetId());
    EXPECT_FLOAT_EQ(game.Camera().GetDistance(), 200.0f);
}

} // namespace
