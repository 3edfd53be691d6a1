/*
 * Tests the collection of airplanes and geese behind gpdAirplaneDB, from the type table and the
 * yearly starts through flocks, removal and saving to single steps of manual flight. Each test
 * runs in a fresh GameWorldFixture filled with small generated models, and reaches the game
 * through its global pointers. The first fixture class brings the save, load and type table
 * helpers; FlightTest builds on it and hands vehicles over from the autopilot, so that a test can
 * set their state and advance them by a known time.
 */
#include "Engine/Core/FileStream.h"
#include "Engine/Core/Memory.h"
#include "Engine/Shell/SoundEmitter.h"
#include "Support/GameWorldFixture.h"
#include "World/AirplaneDB.h"
#include "World/FunVehicle.h"
#include "World/GameSession.h"
#include "World/MessageTicker.h"
#include "World/WorldMap.h"
#include "Writers/ModelFileWriter.h"
#include "Writers/SampleModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.14159265f;

// The first point carries the axis and the other two only complete a triangle. The length does not
// matter, since the axis is normalised when it is read.
std::string PointModel(float x, float depth, float height)
{
    FileMesh mesh;
    mesh.points = {{x, depth, height}, {0, 0, 0}, {0.1f, 0.1f, 0.1f}};
    mesh.triangles.push_back(FileTriangle{{0, 1, 2}});
    FileGroup group;
    group.meshes = {mesh};
    return WriteModelFile(3, {group});
}

// One mesh without points: the file exists and can be named as an axis model, but has no first
// point to take an axis from.
std::string NoPointModel()
{
    FileGroup group;
    group.meshes = {FileMesh{}};
    return WriteModelFile(3, {group});
}

ModelFiles FlyerFiles()
{
    ModelFiles files;
    for (const SampleModelFile& file : SampleFlyerModelFiles())
        files.emplace_back(file.name, file.bytes);
    // The added bodies, propellers and rotors share these bytes; only the file names tell the game
    // which parts a type has.
    const std::string body = SampleFlyerModelFiles()[0].bytes;
    // A rotorcraft (rotor parts, no axis models), a type with three axis models, one whose
    // aileron model has no point, and one with both a propeller and a rotor.
    files.emplace_back("Heli_Body.3dv", body);
    files.emplace_back("Heli_Rotor1.3dv", body);
    files.emplace_back("Three_Body.3dv", body);
    files.emplace_back("Empty_Body.3dv", body);
    files.emplace_back("Empty_Aileron.3dv", NoPointModel());
    files.emplace_back("Both_Body.3dv", body);
    files.emplace_back("Both_Prop1.3dv", body);
    files.emplace_back("Both_Rotor1.3dv", body);
    // "Three" gets no thrust model at all, while "Empty" has all four files but an aileron without
    // a point. Each misses a usable fourth axis in its own way.
    for (const char* type : {"Three", "Empty"}) {
        if (std::string(type) != "Empty")
            files.emplace_back(std::string(type) + "_Aileron.3dv", PointModel(0, 2, 0));
        files.emplace_back(std::string(type) + "_Elevator.3dv", PointModel(3, 0, 0));
        files.emplace_back(std::string(type) + "_Rudder.3dv", PointModel(0, 0, 4));
    }
    files.emplace_back("Empty_Thrust.3dv", PointModel(0, 5, 0));
    // The Biplane's engine sound, found by its prefixed name.
    files.emplace_back("kvx_pln_Biplane.wav", std::string(64, '\0'));
    return files;
}

class AirplaneDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(gpdAirplaneDB, nullptr);
        // While preStart is set no airplane starts, so the spawning tests need it cleared.
        gptGameSession->preStart = 0;
    }
    // The stream is closed, and its result checked, before the file is read back, so a failed
    // write shows here and not later as a load error. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    std::string Save()
    {
        const int32_t slot = OpenStream("planes.bin", kStreamWriteMemory, 4096, 1);
        EXPECT_GE(slot, 0);
        gpdAirplaneDB->Save(slot);
        EXPECT_EQ(CloseStream(slot), 1);
        return world.Game().Folder().Read("planes.bin");
    }
    // Passes on the collection's own result, which is -1 for a damaged block.
    int32_t Load(const std::string& bytes)
    {
        world.Game().Folder().Write("read.bin", bytes);
        const int32_t slot = OpenStream("read.bin", kStreamReadMemory, 0, 1);
        EXPECT_GE(slot, 0);
        const int32_t result = gpdAirplaneDB->Load(slot);
        CloseStream(slot);
        return result;
    }
    void AddTypes(const std::string& rows)
    {
        // The sample rows stay in front of the new ones, so that a test can create a Biplane next
        // to an added Heli.
        const std::string text = SampleAirplaneTypesText() + rows;
        gpdAirplaneDB->SetTypes(text.data(), int32_t(text.size()));
    }

    // The tests depend on these texts: the hand-flying test looks for "Flight control" in the
    // output, and the ticker test for a tile written as "x, y".
    GameWorldFixture world{FlyerFiles(), {"goose", "Biplane", "PropellerSmall", "PropellerBig", "JetSmall", "Heli",
                                          "Three", "Empty", "Both"},
                           {{162, "Flight control"}, {170, "A %1 over %2, %3"}, {171, "Geese over %1, %2"}}};
};

TEST_F(AirplaneDBTest, TheSessionReadsTheSampleTypes)
{
    EXPECT_EQ(gpdAirplaneDB->GetTypeCount(), 5);
    EXPECT_STREQ(gpdAirplaneDB->GetType(0)->name, "goose");
    EXPECT_EQ(gpdAirplaneDB->GetEarliestYear(), 1900) << "the goose's years do not count";
    EXPECT_EQ(gpdAirplaneDB->CreateByTypeName("Zeppelin"), nullptr);
    FunVehicle* jet = gpdAirplaneDB->CreateByTypeName("jetsmall");
    ASSERT_NE(jet, nullptr) << "names are compared in any letter case";
    // The vehicle carries the spelling of the type table, not the one it was asked for.
    EXPECT_STREQ(jet->GetState().type.name, "JetSmall");
    EXPECT_EQ(gpdAirplaneDB->GetLength(jet->GetId()), 918);
}

TEST_F(AirplaneDBTest, TheTickerNamesAStartingAirplanesTileInFull)
{
    world.Game().SetDate(1960, 3, 1);
    gpdAirplaneDB->ClearAll();
    gpdAirplaneDB->airplanesInAir = 0;
    // One call starts a single airplane, however many minutes it is given; the huge number is
    // there to make that start certain.
    gpdAirplaneDB->SpawnAirplanes(1e9f);
    ASSERT_EQ(gpdAirplaneDB->Count(), 1);
    const TickerMessage* posted = gptMessageTicker->GetNewest();
    ASSERT_NE(posted, nullptr);
    const FunVehicle* plane = gpdAirplaneDB->GetVehicle(gpdAirplaneDB->IdAt(0, 0));
    ASSERT_NE(plane, nullptr);
    // The casts drop the fraction, so a position of 12.7 tiles is looked for as 12.
    const std::string tile = std::to_string(int32_t(plane->GetTileX())) + ", " + std::to_string(int32_t(plane->GetTileY()));
    const std::string text = posted->text;
    EXPECT_NE(text.find(tile), std::string::npos) << text << " should name the tile " << tile << " in full";
}

TEST_F(AirplaneDBTest, AirplanesStartByYearUpToTheLimit)
{
    struct Case {
        int32_t year;
        int32_t inAir; // limit + 1: one more may start while the limit flies
        std::vector<std::string> allowed;
    } cases[] = {
        {1890, 0, {}},
        {1930, 2, {"Biplane", "PropellerSmall"}},
        {1931, 3, {"Biplane", "PropellerSmall"}},
        {1960, 5, {"PropellerSmall", "PropellerBig", "JetSmall"}},
        {1999, 7, {"PropellerBig", "JetSmall"}},
    };
    for (const Case& c : cases) {
        gpdAirplaneDB->ClearAll();
        gpdAirplaneDB->airplanesInAir = 0;
        world.Game().SetDate(c.year, 3, 1);
        // The ticker's count runs on from case to case, so only the difference belongs to this
        // year.
        const int32_t posted = gptMessageTicker->PostCount();
        // Twenty calls are well above the largest expected number, 7, so the count ends where the
        // limit stops it and not where the calls run out.
        for (int32_t n = 0; n < 20; ++n)
            gpdAirplaneDB->SpawnAirplanes(1e9f);
        EXPECT_EQ(gpdAirplaneDB->airplanesInAir, c.inAir) << c.year;
        EXPECT_EQ(gpdAirplaneDB->Count(), c.inAir) << c.year;
        EXPECT_EQ(gptMessageTicker->PostCount() - posted, c.inAir) << c.year;
        for (int32_t n = 0; n < gpdAirplaneDB->Count(); ++n) {
            const FunVehicle* plane = gpdAirplaneDB->GetVehicle(gpdAirplaneDB->IdAt(n, 0));
            const std::string name = plane->GetState().type.name;
            // The type is picked by the game, so the test checks that no airplane falls outside
            // its years, not that each allowed type turns up.
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), name), c.allowed.end()) << c.year << " " << name;
            EXPECT_EQ(plane->GetState().autopilot, 1);
        }
    }
    gptGameSession->preStart = 1;
    gpdAirplaneDB->ClearAll();
    gpdAirplaneDB->SpawnAirplanes(1e9f);
    EXPECT_EQ(gpdAirplaneDB->Count(), 0) << "nothing during the pre-start years";
}

TEST_F(AirplaneDBTest, NoMinutesStartNothing)
{
    world.Game().SetDate(1960, 3, 1);
    // Repeated, so that a start that happens only now and then would still be noticed.
    for (int32_t n = 0; n < 50; ++n) {
        gpdAirplaneDB->SpawnAirplanes(-1.0f);
        EXPECT_EQ(gpdAirplaneDB->SpawnGooseFlock(-1.0f, 0), 0);
    }
    EXPECT_EQ(gpdAirplaneDB->Count(), 0);
}

TEST_F(AirplaneDBTest, AFlockFliesInTwoLinesBehindItsLeader)
{
    world.Game().SetDate(1960, 3, 1);
    // With 1 as the second argument a flock starts even at zero minutes. The result is the
    // leader's id, and 0 stands for no flock.
    const int32_t leaderId = gpdAirplaneDB->SpawnGooseFlock(0.0f, 1);
    ASSERT_NE(leaderId, 0);
    const int32_t geese = gpdAirplaneDB->Count();
    EXPECT_GE(geese, 3);
    EXPECT_LE(geese, 6);
    // The leader is counted among the geese, and birds leave the airplane counter alone.
    EXPECT_EQ(gpdAirplaneDB->geeseInAir, geese);
    EXPECT_EQ(gpdAirplaneDB->airplanesInAir, 0);
    FunVehicle* leader = gpdAirplaneDB->GetVehicle(leaderId);
    const float h = leader->GetHeading();
    float px, py, pz;
    leader->GetPosition(px, py, pz);
    EXPECT_NEAR(pz, 92.0f, 1e-3f) << "in spring from the southern edge";
    int32_t follower = 0;
    for (int32_t n = 0; n < geese; ++n) {
        const int32_t id = gpdAirplaneDB->IdAt(n, 0);
        // The leader is skipped without advancing follower, so side and rank depend on the
        // followers alone, wherever the leader stands in the list.
        if (id == leaderId)
            continue;
        const FunVehicle* goose = gpdAirplaneDB->GetVehicle(id);
        const float side = follower % 2 == 0 ? h - kPi / 8 : h + kPi / 8;
        const float k = float(follower / 2 + 1);
        float x, y, z;
        goose->GetPosition(x, y, z);
        EXPECT_NEAR(y, py - k, 0.2f) << "each rank one unit lower";
        EXPECT_NEAR(x, px + k * std::sin(side) * 50.0f, 6.01f);
        EXPECT_NEAR(z, pz + k * std::cos(side) * 50.0f, 6.01f);
        EXPECT_NEAR(goose->GetHeading(), h, 1e-4f);
        ++follower;
    }
    // Removing the leader takes only its own record; the rest of the flock stays.
    gpdAirplaneDB->RemoveRecord(leaderId);
    EXPECT_EQ(gpdAirplaneDB->geeseInAir, geese - 1);
}

TEST_F(AirplaneDBTest, GeeseFlyNorthToSouthInTheSecondHalfOfTheYear)
{
    world.Game().SetDate(1960, 7, 1);
    FunVehicle* goose = gpdAirplaneDB->CreateByTypeName("goose");
    ASSERT_NE(goose, nullptr);
    float x, y, z;
    goose->GetPosition(x, y, z);
    // The start lies opposite the spring one at z = 92: with 33 cells it is 31 × 92 = 2852.
    EXPECT_NEAR(z, float(gptGameMap->GetCellsY() - 2) * 92.0f, 1e-2f);
    EXPECT_EQ(goose->GetState().driftCount, 0);
    // Only the range is checked, as the value may differ from goose to goose.
    EXPECT_GE(goose->GetState().wingSpeed, 5.0f);
    EXPECT_LE(goose->GetState().wingSpeed, 6.0f);
}

TEST_F(AirplaneDBTest, AVehicleThatLeavesTheMapIsRemovedInThatStep)
{
    world.Game().SetDate(1960, 3, 1);
    gpdAirplaneDB->SpawnAirplanes(1e9f);
    ASSERT_EQ(gpdAirplaneDB->Count(), 1);
    // A whole game day at the autopilot's speed crosses the 33-cell map.
    for (int32_t step = 0; step < 20 && gpdAirplaneDB->Count() > 0; ++step)
        gpdAirplaneDB->Update(1440.0f);
    EXPECT_EQ(gpdAirplaneDB->Count(), 0);
    // The counter has to fall together with the record, or airplanes that are gone would keep
    // using up the yearly limit.
    EXPECT_EQ(gpdAirplaneDB->airplanesInAir, 0);
}

TEST_F(AirplaneDBTest, TheVehiclesComeBackFromTheirSavedBlock)
{
    world.Game().SetDate(1960, 3, 1);
    // Three airplanes stay below the five that 1960 allows, so all of them start.
    for (int32_t n = 0; n < 3; ++n)
        gpdAirplaneDB->SpawnAirplanes(1e9f);
    gpdAirplaneDB->SpawnGooseFlock(0.0f, 1);
    const int32_t count = gpdAirplaneDB->Count();
    // Names and positions are copied out first, because Load replaces the vehicles and pointers to
    // the old ones must not be used afterwards.
    std::vector<std::string> names;
    std::vector<float> xs;
    for (int32_t n = 0; n < count; ++n) {
        FunVehicle* v = gpdAirplaneDB->GetVehicle(gpdAirplaneDB->IdAt(n, 0));
        names.emplace_back(v->GetState().type.name);
        float x, y, z;
        v->GetPosition(x, y, z);
        xs.push_back(x);
    }
    const std::string bytes = Save();
    ASSERT_GE(Load(bytes), int32_t(bytes.size()) - 0);
    ASSERT_EQ(gpdAirplaneDB->Count(), count);
    int32_t geese = 0;
    for (int32_t n = 0; n < count; ++n) {
        const int32_t id = gpdAirplaneDB->IdAt(n, 0);
        FunVehicle* v = gpdAirplaneDB->GetVehicle(id);
        ASSERT_NE(v, nullptr);
        // A vehicle knows its own id, which must still agree with the one the collection finds it
        // by.
        EXPECT_EQ(v->GetId(), id);
        EXPECT_EQ(names[size_t(n)], v->GetState().type.name);
        EXPECT_STREQ(v->GetTypeName(), v->GetState().type.name);
        float x, y, z;
        v->GetPosition(x, y, z);
        EXPECT_NEAR(x, xs[size_t(n)], 1.0f);
        geese += v->IsBird() ? 1 : 0;
    }
    // Both counters must fit the loaded records, where each vehicle that is not a bird counts as
    // an airplane.
    EXPECT_EQ(gpdAirplaneDB->geeseInAir, geese);
    EXPECT_EQ(gpdAirplaneDB->airplanesInAir, count - geese);

    // Damaged forms: cut anywhere, or a record of another length, leave the collection empty.
    for (const size_t cut : {size_t(2), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        // The first cut meets the full collection from the load above, so it also shows that a
        // failed load drops what was there. Even one missing byte must not leave a part of the
        // records behind.
        EXPECT_EQ(Load(bytes.substr(0, cut)), -1) << cut;
        EXPECT_EQ(gpdAirplaneDB->Count(), 0) << cut;
    }
}

TEST_F(AirplaneDBTest, ControlAxesComeFromFourAxisModelsOrRotors)
{
    AddTypes("Heli 0 1900 2100 600 200 3000 0.02 1 12 1 0 1 1 1\n"
             "Three 0 1900 2100 600 200 3000 0.02 1 12 1 0 1 1 1\n"
             "Empty 0 1900 2100 600 200 3000 0.02 1 12 1 0 1 1 1\n"
             "Both 0 1900 2100 600 200 3000 0.02 1 12 1 0 1 1 1\n");
    // A rotor without axis models is enough for control axes, but a propeller beside it, as in
    // "Both", makes the type no rotorcraft and leaves it without axes. "Three" and "Empty" fail
    // for want of a fourth axis.
    struct Case {
        const char* type;
        int32_t axes, rotorcraft;
    } cases[] = {{"Biplane", 1, 0}, {"Heli", 1, 1}, {"Three", 0, 0}, {"Empty", 0, 0}, {"Both", 0, 0}};
    for (const Case& c : cases) {
        FunVehicle* v = gpdAirplaneDB->CreateByTypeName(c.type);
        ASSERT_NE(v, nullptr) << c.type;
        EXPECT_EQ(v->GetState().hasControlAxes, c.axes) << c.type;
        EXPECT_EQ(v->GetState().rotorcraft, c.rotorcraft) << c.type;
    }
    // The Biplane was the first vehicle created in the empty collection, so it stands at index 0.
    const FunVehicleState* biplane = &gpdAirplaneDB->GetVehicle(gpdAirplaneDB->IdAt(0, 0))->GetState();
    EXPECT_FLOAT_EQ(biplane->rudderAxis[1], 1.0f) << "the axis model's first point, normalised";
    EXPECT_FLOAT_EQ(biplane->thrustAxis[2], 1.0f);
}

class FlightTest : public AirplaneDBTest {
protected:
    // EndManualControl is the call that switches the autopilot off, and BeginManualControl sets it
    // back to 1. The flight tests need it off before they step a vehicle themselves.
    FunVehicle* Manual(const char* type)
    {
        FunVehicle* v = gpdAirplaneDB->CreateByTypeName(type);
        EXPECT_NE(v, nullptr);
        v->EndManualControl();
        EXPECT_EQ(v->GetState().autopilot, 0);
        return v;
    }
};

TEST_F(FlightTest, AVehicleWithoutAxesCannotBeFlownByHand)
{
    FunVehicle* goose = Manual("goose");
    // The id is kept because the update removes the goose, after which its pointer must not be
    // used.
    const int32_t id = goose->GetId();
    testing::internal::CaptureStderr();
    gpdAirplaneDB->Update(10.0f);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gpdAirplaneDB->GetVehicle(id), nullptr) << "the collection removes it";
    EXPECT_NE(shown.find("Flight control"), std::string::npos) << shown;
}

TEST_F(FlightTest, OnTheGroundTheVehicleRestsFiveUnitsAboveTheTerrain)
{
    AddTypes("Heli 0 1900 2100 600 200 3000 0.02 1 12 1 0 1 1 1\n");
    for (const char* type : {"Biplane", "Heli"}) {
        FunVehicle* v = Manual(type);
        FunVehicleState& r = v->GetState();
        r.throttle = 0.0f;
        r.velocity[0] = r.velocity[1] = r.velocity[2] = 0.0f;
        v->SetRotation(0.0f, 0.0f, 0.0f);
        // Starting below the ground makes the step lift the vehicle to its resting height. The
        // terrain is at 0 here, so that is y = 5.
        v->SetPosition(1500.0f, -20.0f, 1500.0f);
        ASSERT_TRUE(v->UpdateFlight(1.0f)) << type;
        float x, y, z;
        v->GetPosition(x, y, z);
        EXPECT_NEAR(y, 5.0f, 1e-3f) << type;
        EXPECT_FLOAT_EQ(r.velocity[1], 0.0f) << type;
    }
}

TEST_F(FlightTest, AirborneVehiclesFallUnderGravity)
{
    FunVehicle* v = Manual("Biplane");
    FunVehicleState& r = v->GetState();
    // Without throttle or speed, gravity is the only thing left that changes the velocity.
    r.throttle = 0.0f;
    r.velocity[0] = r.velocity[1] = r.velocity[2] = 0.0f;
    v->SetPosition(1500.0f, 500.0f, 1500.0f);
    ASSERT_TRUE(v->UpdateFlight(144.0f));
    // dt = 0.1 day: velocity y = 0.1 × 1.96; the step moves by −45 dt × velocity.
    EXPECT_NEAR(r.velocity[1], 0.196f, 1e-4f);
    float x, y, z;
    v->GetPosition(x, y, z);
    // A positive velocity y leads downwards: 4.5 × 0.196 = 0.882, so the vehicle ends near
    // 499.118.
    EXPECT_NEAR(y, 500.0f - 4.5f * 0.196f, 1e-3f);
}

TEST_F(FlightTest, ReleasedControlsReturnToTrimFasterOnARotorcraft)
{
    // The 0.2 in this row is the elevator trim, the value to which controls[1] returns below.
    AddTypes("Heli 0 1900 2100 600 200 3000 0.02 1 12 1 0.2 1 1 1\n");
    FunVehicle* plane = Manual("Biplane");
    FunVehicle* heli = Manual("Heli");
    const float planeTrim = plane->GetState().type.elevatorTrim;
    plane->GetState().controls[1] = planeTrim + 0.5f;
    heli->GetState().controls[1] = 0.2f + 0.5f;
    heli->GetState().controls[2] = 0.4f;
    plane->GetState().controls[2] = 0.4f;
    plane->UpdateManualControl(0.01f);
    heli->UpdateManualControl(0.01f);
    const float planeStep = planeTrim + 0.5f - plane->GetState().controls[1];
    const float heliStep = 0.7f - heli->GetState().controls[1];
    // The step is time × distance from trim × rate: 0.01 × 0.5 × 0.1 = 0.0005 for the airplane.
    // The rotorcraft's rate is 10, which gives 0.05 and the factor of 100.
    EXPECT_NEAR(planeStep, 0.01f * 0.5f * 0.1f, 1e-6f);
    EXPECT_NEAR(heliStep / planeStep, 100.0f, 0.01f);
    EXPECT_FLOAT_EQ(plane->GetState().controls[2], 0.4f) << "an airplane's ailerons stay";
    // On the rotorcraft the ailerons return too, towards 0: 0.4 becomes 0.36.
    EXPECT_NEAR(heli->GetState().controls[2], 0.4f - 0.01f * 0.4f * 10.0f, 1e-6f);
}

TEST_F(FlightTest, TheEngineSoundFollowsTheThrottle)
{
    FunVehicle* v = Manual("Biplane");
    // The Biplane has a sound because FlyerFiles adds a file with its prefixed name; the JetSmall
    // has none.
    ASSERT_NE(v->GetEngineSound(), nullptr);
    EXPECT_EQ(gpdAirplaneDB->CreateByTypeName("JetSmall")->GetEngineSound(), nullptr) << "no engine file";
    FunVehicleState& r = v->GetState();
    v->SetPosition(1500.0f, 800.0f, 1500.0f);
    for (const float share : {1.0f, 0.5f, 0.0f}) {
        r.throttle = share * r.type.maxThrottle;
        ASSERT_TRUE(v->UpdateFlight(0.5f));
        // Full, half and no throttle give rates of 36000, 24000 and 12000, so at zero the sound
        // still has a rate and only its volume goes to 0.
        EXPECT_EQ(v->GetEngineSound()->playbackRate, int32_t(share * 24000.0f + 12000.0f)) << share;
        EXPECT_FLOAT_EQ(v->GetEngineSound()->volume, share);
    }
}

TEST_F(FlightTest, HandingAVehicleOverTwiceChangesNothingMore)
{
    FunVehicle* v = gpdAirplaneDB->CreateByTypeName("Biplane");
    v->EndManualControl();
    v->EndManualControl();
    // The hand-over also selects the vehicle in the session, as kind 3 with its id. The braces
    // copy each field into a temporary, so the macro's reference does not bind to the field
    // itself.
    EXPECT_EQ(int32_t{gptGameSession->block.selectedKind}, 3);
    EXPECT_EQ(int32_t{gptGameSession->block.selectedId}, v->GetId());
    // The way back is doubled as well: the second call must not switch the autopilot off again.
    v->BeginManualControl();
    v->BeginManualControl();
    EXPECT_EQ(v->GetState().autopilot, 1);
}

} // namespace
