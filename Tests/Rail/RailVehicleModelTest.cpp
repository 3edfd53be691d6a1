/*
 * Builds a steam engine from small generated model files and checks which parts the model finds,
 * how they move, and what it saves and loads. The fixture sets up a game world holding those
 * files, and each test creates its models in it, drives them through their public calls and
 * destroys them before it ends. Expected wheel, bar and piston positions are worked out again here
 * from the geometry stored in the model. Save tests pass bytes through a stream slot and compare
 * counts and contents, while hand-made blocks exercise the older layout and the refusals.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/Model.h"
#include "Rail/RailVehicleModel.h"
#include "World/GameSession.h"

#include "TrainWorld.h"

#include "Support/DebugLogCapture.h"
#include "Support/GameWorldFixture.h"
#include "Writers/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;

using trainworld::At;
using trainworld::Points;

// A small triangle whose group origin is at (x, height, depth); `size` sets its radius.
std::string Part(float x, float height, float depth, float size = 10.0f)
{
    // The three corners form a right angle at the group origin. With a size of 0 they fall on one
    // point, so the mesh has no extent; the flat bogie relies on this.
    FileMesh mesh;
    mesh.points = {At(x, height, depth), At(x + size, height, depth), At(x, height + size, depth)};
    mesh.triangles = {FileTriangle{{0, 1, 2}}};
    FileGroup group;
    group.origin = At(x, height, depth);
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// A steam engine with gaps in its numbered files: trucks 1, 2 and 4; truck 1's second bogie
// spelled "Boggie"; a drive wheel with its coupling bar, rod and piston; a flat bogie of size 0;
// a cargo icon 1, a cargo model 01 (never looked for) and 02; 21 lights.
ModelFiles SteamerFiles()
{
    // The numbers inside the names matter more than the order of this list: a missing number is
    // what the gap tests look for. The point files hold one signed depth per point, positive for
    // the front and negative for the back.
    ModelFiles files = {
        {"Steamer_Body.3dv", Part(0, 0, 0, 40)},
        {"Steamer_LengthPoint.3dv", Points({41.0f, -39.6f})},
        {"Steamer_TrackPoint.3dv", Points({30.0f, -25.7f})},
        {"Steamer_ServicePoint.3dv", Points({12.0f})},
        {"Steamer_Truck1.3dv", Part(0, 0, 20)},
        {"Steamer_Truck2.3dv", Part(0, 0, -20)},
        {"Steamer_Truck4.3dv", Part(0, 0, -40)},
        {"Steamer_Truck1Bogie1.3dv", Part(0, 2, 22, 14)},
        {"Steamer_Truck1Boggie2.3dv", Part(0, 2, 18, 14)},
        {"Steamer_Truck2Bogie1.3dv", Part(0, 2, -20, 0)},
        {"Steamer_Drivewheel1.3dv", Part(5, 10, 0, 20)},
        {"Steamer_Couplingbar1.3dv", Part(6, 12, 3)},
        {"Steamer_Connectingrod1.3dv", Part(7, 12, 3)},
        {"Steamer_Piston1.3dv", Part(7, 14, 20)},
        {"Steamer_CargoIcon1.3dv", Part(0, 30, 0, 4)},
        {"Steamer_CargoModel01.3dv", Part(0, 30, 0, 4)},
        {"Steamer_CargoModel02.3dv", Part(0, 31, 0, 4)},
    };
    // One light more than the 20 the model keeps, so that the build has to drop one and log its
    // message.
    for (int32_t n = 1; n <= 21; ++n)
        files.push_back({"Steamer_Light" + std::to_string(n) + ".3dv", Part(float(n), 20, 0, 1)});
    return files;
}

float Pitch(const ModelInstance& object)
{
    float pitch = 0.0f;
    object.GetRotation(&pitch, nullptr, nullptr);
    return pitch;
}

// GoogleTest constructs this fixture afresh for each test, so changes to the session or the folder
// do not reach the next one. Models are not tracked here: a test that calls Make or CreateObject
// must destroy the result itself.
class RailVehicleModelTest : public ::testing::Test {
protected:
    // Builds a model by family name and hands it to the caller, who ends it with DestroyObject. An
    // unknown name still gives a model, one with a body part and no mesh.
    RailVehicleModel* Make(const char* name)
    {
        auto* model = CreateObject<RailVehicleModel>();
        model->Build(name, nullptr, 4.0f, 5.0f, true);
        return model;
    }
    // Returns the saved block as a string. It also checks that the count Save reports equals the
    // length the stream recorded, so callers can compare Load's result with the string's size.
    std::string Saved(RailVehicleModel& model)
    {
        const int32_t slot = OpenStream("data\\model.bin", kStreamWriteMemory, 1024, 0);
        const int32_t written = model.Save(slot);
        const FileSlot& s = gFileSlots[slot];
        // The bytes are copied out before the slot is released, because the buffer belongs to the
        // slot.
        std::string bytes(reinterpret_cast<const char*>(s.buffer), size_t(s.dataLength));
        EXPECT_EQ(written, int32_t(bytes.size()));
        ReleaseMemoryFile(slot);
        return bytes;
    }
    // Puts the bytes in the fixture's folder and loads them from there. The result is the number
    // of bytes read, or -1 for a refused block; the stream is closed in both cases.
    int32_t LoadFrom(RailVehicleModel& model, const std::string& bytes)
    {
        // The file is written with a forward slash and opened with a backslash, and both spellings
        // have to lead to the same file.
        world.Game().Folder().Write("data/model.bin", bytes);
        const int32_t slot = OpenStream("data\\model.bin", kStreamReadMemory, 0, 0);
        const int32_t result = model.Load(slot);
        CloseStream(slot);
        return result;
    }

    // The two numbered texts are the messages the build logs for surplus lights and for a wheel
    // without size. Tests search the log for these words, so a change of wording here must be made
    // there too.
    GameWorldFixture world{SteamerFiles(), {"Steamer", "CargoIcons", "CargoModels"}, {{432, "Too many lights: %1 %2"}, {433, "Wheel of size 0: %1"}}};
};

TEST_F(RailVehicleModelTest, TheFamilyIsFoundByItsNumberedFilesUpToTheFirstGap)
{
    // The capture has to exist before Make, since the messages looked for below are logged while
    // the model is built.
    DebugLogCapture log;
    RailVehicleModel* model = Make("Steamer");
    ASSERT_NE(model->GetCurrentMesh(), nullptr);
    EXPECT_EQ(model->GetPartCount(), 3); // the body and trucks 1 and 2; 4 is behind the gap
    EXPECT_EQ(model->Fields().partCount, 3);
    EXPECT_EQ(model->GetPart(1).bogies.size(), 2u) << "the second bogie is spelled Boggie";
    EXPECT_EQ(model->GetPart(2).bogies.size(), 1u);
    // This is an ASSERT because the next line takes a reference to element 0, which an empty list
    // does not have.
    ASSERT_EQ(model->GetPart(0).wheels.size(), 1u);
    const RailVehicleModel::DriveWheel& wheel = model->GetPart(0).wheels[0];
    EXPECT_NE(wheel.bar, nullptr);
    EXPECT_NE(wheel.rod, nullptr);
    EXPECT_NE(wheel.piston, nullptr);

    // Icon 1 fills slot 0; model 01 is never looked for; model 02 takes slot 1.
    ASSERT_NE(model->GetCargoPart(0), nullptr);
    EXPECT_EQ(model->Fields().cargoSlots[0].isIcon, 1);
    ASSERT_NE(model->GetCargoPart(1), nullptr);
    EXPECT_EQ(model->Fields().cargoSlots[1].isIcon, 0);
    EXPECT_EQ(model->GetCargoPart(2), nullptr);

    // Lights 1 to 21 exist as files and 20 are kept; the surplus costs a log message and does not
    // fail the build.
    EXPECT_EQ(model->GetPart(0).lights.size(), 20u);
    EXPECT_NE(log.Text().find("Too many lights: Steamer"), std::string::npos);
    // The flat bogie of truck 2 turns as if it were 0.1 across.
    EXPECT_FLOAT_EQ(model->GetPart(2).bogieDiameters[0], RailVehicleModel::kDefaultDiameter);
    EXPECT_NE(log.Text().find("Wheel of size 0: Steamer"), std::string::npos);

    // The points: the front ones as they stand, the back ones cut to whole numbers.
    EXPECT_FLOAT_EQ(model->GetTrackPoint(0), 30.0f);
    // The file holds -25.7, which becomes 25: the sign is dropped and the fraction cut off.
    // Rounding would give 26, and likewise 40 instead of 39 for the back length point of -39.6.
    EXPECT_FLOAT_EQ(model->GetTrackPoint(1), 25.0f);
    EXPECT_FLOAT_EQ(model->Fields().frontLengthPoint, 41.0f);
    EXPECT_FLOAT_EQ(model->Fields().backLengthPoint, 39.0f);
    EXPECT_FLOAT_EQ(model->Fields().servicePointZ, 12.0f);
    DestroyObject(model);
}

TEST_F(RailVehicleModelTest, AModelWithoutItsFilesHasOnlyItsBodyPartAndNoPoints)
{
    RailVehicleModel* model = Make("Nowhere");
    EXPECT_EQ(model->GetPartCount(), 1);
    EXPECT_EQ(model->GetCurrentMesh(), nullptr);
    EXPECT_EQ(model->GetTrackPoint(0), 0.0f);
    EXPECT_EQ(model->GetTrackPoint(1), 0.0f);
    model->TurnWheels(3.0f); // nothing to turn, nothing to divide
    DestroyObject(model);
}

// Turning is checked on a drive wheel and on a bogie, which have diameters of their own, so one
// distance gives two different angles.
TEST_F(RailVehicleModelTest, WheelsAndBogiesTurnByTheDistanceOverTheirCircumference)
{
    RailVehicleModel* model = Make("Steamer");
    const RailVehicleModel::DriveWheel& wheel = model->GetPart(0).wheels[0];
    ModelInstance* bogie = model->GetPart(1).bogies[0];
    const float bogieDiameter = model->GetPart(1).bogieDiameters[0];
    ASSERT_GT(wheel.diameter, 0.0f);
    // The diameter comes from the mesh radius and a fixed factor, so replacing the wheel's mesh
    // changes how fast it turns.
    ASSERT_NEAR(wheel.diameter, wheel.wheel->GetCurrentMesh()->radius * 0.0357f, 1e-6f);
    struct Case {
        float distance;
    } cases[] = {{0.0f}, {kPi}, {-0.5f}, {2.0f}};
    // The pitch adds up from case to case, so each one measures the difference from just before
    // its own call. The comparison uses raw angles, which works as long as the pitch is not
    // wrapped at a full turn.
    for (const Case& c : cases) {
        const float wheelBefore = Pitch(*wheel.wheel);
        const float bogieBefore = Pitch(*bogie);
        model->TurnWheels(c.distance);
        // Distance over circumference is the number of turns, and 2 pi makes it radians. For a
        // distance of pi and a diameter d that is -2 pi / d: forward travel lowers the pitch, and
        // the case of -0.5 raises it.
        EXPECT_NEAR(Pitch(*wheel.wheel) - wheelBefore, -c.distance / (wheel.diameter * kPi) * 2.0f * kPi, 1e-3f)
            << c.distance;
        EXPECT_NEAR(Pitch(*bogie) - bogieBefore, -c.distance / (bogieDiameter * kPi) * 2.0f * kPi, 1e-3f) << c.distance;
    }
    DestroyObject(model);
}

TEST_F(RailVehicleModelTest, TheRodGearFollowsTheWheelAngle)
{
    RailVehicleModel* model = Make("Steamer");
    // The gear is copied, not referenced, so the offsets used for the expected values are those
    // from before the turn.
    const RailVehicleModel::DriveWheel wheel = model->GetPart(0).wheels[0];
    // Index 2 is the wheel's centre, so r1 and r2 are the bar's height and depth measured from
    // that centre.
    const float r1 = wheel.second[1] - wheel.second[2];
    const float r2 = wheel.third[1] - wheel.third[2];
    // A quarter turn of the wheel: the bar swings round the wheel's centre.
    const float angle = -kPi / 2.0f;
    // This reverses the turning formula to get the distance for a wanted angle. For -pi/2 it is a
    // quarter of the circumference.
    model->TurnWheels(-angle / (2.0f * kPi) * wheel.diameter * kPi);
    float x, y, z;
    wheel.bar->GetLocalPosition(x, y, z);
    // With the cosine 0 and the sine -1, the bar should stand at height second[2] - r2 and depth
    // third[2] - r1.
    EXPECT_NEAR(y, wheel.second[2] + std::cos(angle) * r1 + std::sin(angle) * r2, 1e-3f);
    EXPECT_NEAR(z, wheel.third[2] + std::sin(angle) * r1 - std::cos(angle) * r2, 1e-3f);
    wheel.piston->GetLocalPosition(x, y, z);
    // The piston does not circle: it slides along a fixed axis tilted by pistonAxisAngle. The
    // value e is the shift along that axis, here -cos(pistonAxisAngle) * r1, and the next two
    // checks split it into height and depth.
    const float e = std::sin(wheel.pistonAxisAngle + angle) * r1;
    EXPECT_NEAR(y, wheel.second[0] + e * std::sin(wheel.pistonAxisAngle), 1e-3f);
    EXPECT_NEAR(z, wheel.third[0] + e * std::cos(wheel.pistonAxisAngle), 1e-3f);
    DestroyObject(model);
}

TEST_F(RailVehicleModelTest, CargoPartsShowOneAtATimeAndIconsPickTheirAtlasCell)
{
    RailVehicleModel* model = Make("Steamer");
    ModelInstance* icon = model->GetCargoPart(0);
    ModelInstance* load = model->GetCargoPart(1);
    EXPECT_TRUE(icon->IsHidden());
    EXPECT_TRUE(load->IsHidden());
    // Showing a slot hides the others, and -1 names no slot and so hides them all. Both parts
    // start hidden after the build.
    model->ShowCargoPart(1);
    EXPECT_TRUE(icon->IsHidden());
    EXPECT_FALSE(load->IsHidden());
    model->ShowCargoPart(-1);
    EXPECT_TRUE(load->IsHidden());

    // Cell 0 means the whole picture, and cells 1 to 64 count through an 8 by 8 grid with a scale
    // of 1/8. Cell 10 is the tenth, so 9 = 1 * 8 + 1 puts it at 0.125 both ways; cell 64 gives 63
    // = 7 * 8 + 7 and so 0.875.
    struct Case {
        int32_t cell;
        float u, v, scale;
    } cases[] = {{0, 0.0f, 0.0f, 1.0f}, {1, 0.0f, 0.0f, 0.125f}, {10, 0.125f, 0.125f, 0.125f}, {64, 0.875f, 0.875f, 0.125f}};
    for (const Case& c : cases) {
        model->ShowCargoIcon(0, c.cell);
        EXPECT_FALSE(icon->IsHidden()) << c.cell;
        // No transform is the whole picture.
        float u = 0.0f, v = 0.0f, us = 1.0f, vs = 1.0f;
        icon->GetTextureTransform(u, v, us, vs);
        EXPECT_FLOAT_EQ(u, c.u) << c.cell;
        EXPECT_FLOAT_EQ(v, c.v) << c.cell;
        EXPECT_FLOAT_EQ(us, c.scale) << c.cell;
    }
    // A cell of -1 hides the icon, where cell 0 would show it.
    model->ShowCargoIcon(0, -1);
    EXPECT_TRUE(icon->IsHidden());
    model->ShowCargoIcon(40, 3); // no such slot: nothing
    DestroyObject(model);
}

TEST_F(RailVehicleModelTest, ASavedModelLoadsItsPartsTransformsAndSavesTheSameBytes)
{
    RailVehicleModel* model = Make("Steamer");
    // Position, body rotation, truck yaw and wheel angle are all moved off their starting values,
    // so that a lost one cannot pass for a default.
    model->SetPosition(100.0f, 2.0f, 200.0f);
    model->SetBodyRotation(0.1f, 1.2f, 0.0f);
    model->SetTruckYaw(1, 0.3f);
    model->TurnWheels(1.7f);
    const std::string bytes = Saved(*model);

    // This model is never built by hand: Load has to find the family again from the name in the
    // block, which is why three parts are expected.
    RailVehicleModel* loaded = CreateObject<RailVehicleModel>();
    EXPECT_EQ(LoadFrom(*loaded, bytes), int32_t(bytes.size()));
    EXPECT_STREQ(loaded->GetModelName(), "Steamer");
    EXPECT_EQ(loaded->GetPartCount(), 3);
    EXPECT_EQ(Saved(*loaded), bytes);
    float pitch, yaw, roll;
    // The yaw is checked on its own because equal bytes alone would not reveal a value that is
    // neither saved nor read.
    loaded->GetBodyRotation(pitch, yaw, roll);
    EXPECT_FLOAT_EQ(yaw, 1.2f);
    DestroyObject(loaded);
    DestroyObject(model);
}

// The older form after the names: six floats for the body and words up to the closing tag.
std::string OldForm(const std::string& names, const std::vector<float>& floats, const std::vector<int32_t>& words)
{
    // Two tags come first, then the names exactly as given, then the floats and words in the
    // machine's own byte order. Nothing is checked or added, so a caller can leave out the closing
    // tag or stop among the floats.
    std::string bytes;
    auto put = [&bytes](const void* data, size_t n) { bytes.append(static_cast<const char*>(data), n); };
    const int32_t start = RailVehicleModel::kTagStart, second = RailVehicleModel::kTagNames;
    put(&start, 4);
    put(&second, 4);
    bytes += names;
    for (float f : floats)
        put(&f, 4);
    for (int32_t w : words)
        put(&w, 4);
    return bytes;
}

TEST_F(RailVehicleModelTest, OlderModelBlocksReadTheBodyAndStopAtTheirClosingTagOrRefuse)
{
    // The length byte 8 covers the seven letters and their closing zero. The explicit count of 9
    // keeps that zero in the string, and the name stands in the block twice.
    const std::string names = std::string("\x08Steamer", 9) + std::string("\x08Steamer", 9);
    // The version in the session decides which layout Load expects, so it must be set before the
    // first load.
    world.Session().fileVersion = RailVehicleModel::kLastOldVersion;
    struct Case {
        const char* what;
        std::vector<float> floats;
        std::vector<int32_t> words;
        bool accepted;
        // The x position expected after loading, where a negative value means it is not compared.
        // The case with the tag first has no position to check, because the tag stands where the
        // first float would be. The value 1e30 fits no 32-bit integer, so it has to be taken as a
        // coordinate and not as a tag.
        float x;
    } cases[] = {
        {"body and tag", {50, 1, 60, 0, 0.5f, 0}, {RailVehicleModel::kTagEnd}, true, 50},
        {"extra words", {70, 1, 60, 0, 0.5f, 0}, {7, 8, RailVehicleModel::kTagEnd}, true, 70},
        {"tag first", {float(RailVehicleModel::kTagEnd)}, {}, true, -1},
        {"a first value beyond every whole number", {1e30f, 1, 60, 0, 0.5f, 0}, {RailVehicleModel::kTagEnd}, true, 1e30f},
        {"no closing tag", {50, 1, 60, 0, 0.5f, 0}, {7, 8, 9}, false, 0},
        {"cut in the floats", {50, 1}, {}, false, 0},
    };
    for (const Case& c : cases) {
        RailVehicleModel* model = CreateObject<RailVehicleModel>();
        const std::string bytes = OldForm(names, c.floats, c.words);
        const int32_t read = LoadFrom(*model, bytes);
        if (c.accepted) {
            // An accepted block must be read to its last byte, the extra words before the closing
            // tag included.
            EXPECT_EQ(read, int32_t(bytes.size())) << c.what;
            if (c.x >= 0) {
                float x, y, z;
                model->GetPosition(x, y, z);
                EXPECT_FLOAT_EQ(x, c.x) << c.what;
            }
        } else {
            EXPECT_EQ(read, -1) << c.what;
        }
        // A model whose load was refused still exists and has to be destroyed like the others.
        DestroyObject(model);
    }
}

TEST_F(RailVehicleModelTest, DamagedNamesAreRefused)
{
    // The second name announces 16 bytes with its length byte but only four letters follow, so the
    // reader must notice the end of the stream and not wait for the rest.
    const std::string cases[] = {
        std::string("\xE9\x11", 2) + "Steamer",           // longer than any name
        std::string(reinterpret_cast<const char*>("\x10"), 1) + "Stea", // the stream ends inside it
    };
    for (const std::string& names : cases) {
        RailVehicleModel* model = CreateObject<RailVehicleModel>();
        EXPECT_EQ(LoadFrom(*model, OldForm(names, {}, {})), -1);
        DestroyObject(model);
    }
}

} // namespace
