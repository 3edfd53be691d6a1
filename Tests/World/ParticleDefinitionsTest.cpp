/*
 * Feeds byte images of emitter and particle files to ParticleDefinitions and checks what is kept,
 * found by name and reported as a problem. Whole images are built from definition structs, then
 * damaged at a chosen byte, so a case differs from a good file in one known way. The definitions
 * are static state: a read replaces what the read before it left, and the fixture frees them after
 * each test. The last two tests go through real files, one by way of ParticleSystem::Init and one
 * by way of the model emitter walk.
 */
#include "Engine/Core/Crc32.h"
#include "Engine/Core/Memory.h"
#include "Engine/Core/PackSystem.h"
#include "World/ParticleDefinitions.h"

#include "Support/DebugLogCapture.h"
#include "Support/SampleParticles.h"
#include "Support/SessionFixture.h"
#include "Support/ParticleTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The pointer is only a view into the string, so the string must outlive the read that uses it.
const uint8_t* Bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

ParticleDefinitions::ReadResult ReadEmitters(const std::string& bytes)
{
    return ParticleDefinitions::ReadEmitters(Bytes(bytes), int64_t(bytes.size()));
}

// The order matters: the damage cases address Alpha, Beta and Gamma as records 0, 1 and 2.
std::string ThreeEmitters()
{
    return EmitterFileBytes({PlainEmitterDef("Alpha", "smoke"), PlainEmitterDef("Beta", "smoke"),
                             PlainEmitterDef("Gamma", "steam")});
}

// The count is the four bytes at offset 8 of the head, so the image must have at least 12 bytes.
// The string is taken by value, which leaves the caller's image whole for the next case.
std::string WithCount(std::string bytes, int32_t count)
{
    std::memcpy(&bytes[8], &count, sizeof count);
    return bytes;
}

// The bytes with the float at byte `offset` of emitter record `index` replaced.
std::string WithEmitterFloat(std::string bytes, int32_t index, size_t offset, float value)
{
    // Record 1, for example, starts one sizeof(EmitterDef) after the head. Copying bytes avoids
    // writing through a float pointer that may not be aligned.
    std::memcpy(&bytes[ParticleDefinitions::kHeadBytes + size_t(index) * sizeof(EmitterDef) + offset], &value, sizeof value);
    return bytes;
}

class ParticleDefinitionsTest : public ::testing::Test {
protected:
    // Without this, definitions read by one test would still be found by the next.
    void TearDown() override { ParticleDefinitions::Free(); }
};

TEST_F(ParticleDefinitionsTest, TheSampleDefinitionsHoldEveryNameTheKindsUse)
{
    const ParticleDescription& sample = SampleParticleDescription();
    const std::string emitters = EmitterFileBytes(sample.emitters);
    const std::string particles = ParticleFileBytes(sample.particles);
    // Both tables must be read before the loop below, since an emitter definition names its
    // picture and the picture is looked up in the particle table.
    const auto read = ReadEmitters(emitters);
    EXPECT_EQ(read.refused, 0) << read.problem;
    EXPECT_EQ(read.kept, int32_t(sample.emitters.size()));
    EXPECT_EQ(ParticleDefinitions::ReadParticles(Bytes(particles), int64_t(particles.size())).kept,
              int32_t(sample.particles.size()));
    for (const char* name :
         {"BrokenDown_Steam", "BrokenDown_Smoke", "FlamespoutB", "Crash_SmokeA", "Volcano_BlackSmoke1",
          "Volcano_BlackSmoke2", "Volcano_BlackSmoke3", "Volcano_BlackSmoke4", "Volcano_BlackSmoke", "Volcano_Lava1",
          "Volcano_Lava2", "Volcano_Lava3", "Volcano_Lava4", "Volcano_Lava", "ServiceTower_Water", "ServiceTower_Water2",
          "ServiceTower_Water3", "CargoMoney_DollarSign", "SpendMoney_DollarSign", "Construct_Pos", "Construct_Left",
          "Construct_Right", "Construct_Forward", "Construct_Back", "Rocket_Flame", "Rocket_Smoke", "Rocket_Sparkle",
          "Fireworks1", "Fireworks2", "Fireworks3", "SelectObject", "Mist", "MistSmall", "Vent"}) {
        const EmitterDef* d = ParticleDefinitions::FindEmitterDef(name);
        // A missing name ends the test here, because the next line reads d->particleName.
        ASSERT_NE(d, nullptr) << name;
        EXPECT_NE(ParticleDefinitions::FindParticleDef(d->particleName), nullptr) << name << " has its picture";
    }
}

TEST_F(ParticleDefinitionsTest, NamesAreFoundByTheirFoldedKeyFirstInFileOrder)
{
    // Both names fold to the same key, so colour1 is what tells which of the two a lookup
    // returned.
    EmitterDef first = PlainEmitterDef("Alpha", "smoke");
    EmitterDef second = PlainEmitterDef("ALPHA", "steam");
    first.colour1 = 1;
    second.colour1 = 2;
    ReadEmitters(EmitterFileBytes({first, second}));
    ASSERT_NE(ParticleDefinitions::FindEmitterDef("alpha"), nullptr);
    EXPECT_EQ(ParticleDefinitions::FindEmitterDef("alpha")->colour1, 1u);
    EXPECT_EQ(ParticleDefinitions::FindEmitterDef("Beta"), nullptr);
    EXPECT_FALSE(ParticleDefinitions::IsSteamEffect(ParticleDefinitions::FindEmitterDef("Alpha")));
    // The picture name decides, not the emitter's own name, and its case is ignored: "Puff" with
    // "STEAM" counts as steam, while a null definition does not.
    EmitterDef steam = PlainEmitterDef("Puff", "STEAM");
    EXPECT_TRUE(ParticleDefinitions::IsSteamEffect(&steam));
    EXPECT_FALSE(ParticleDefinitions::IsSteamEffect(nullptr));
}

TEST_F(ParticleDefinitionsTest, DamagedEmitterFilesKeepOnlyWhatTheyHoldWhole)
{
    const std::string three = ThreeEmitters();
    const size_t interval = offsetof(EmitterDef, interval), lifetime = offsetof(EmitterDef, lifetime);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::string bytes;
        int32_t kept;
        const char* missing; // a name the read must not keep, or null
    };
    // A count that is too high is cut to the whole records present: 1000 gives 3. One byte less at
    // the end makes the last record incomplete, so Gamma goes and 2 stay. A bad value drops its
    // own record only, and the records after it are still read. An interval of 1.0e6 seconds is
    // about 11.6 days.
    const Case cases[] = {
        {"whole", three, 3, nullptr},
        {"shorter than its head", three.substr(0, 10), 0, nullptr},
        {"a count beyond the records", WithCount(three, 1000), 3, nullptr},
        {"a count of records cut short", three.substr(0, three.size() - 1), 2, "Gamma"},
        {"a negative count", WithCount(three, -5), 0, nullptr},
        {"an interval of 0", WithEmitterFloat(three, 1, interval, 0.0f), 2, "Beta"},
        {"a negative interval", WithEmitterFloat(three, 0, interval, -0.5f), 2, "Alpha"},
        {"an interval that is not a number", WithEmitterFloat(three, 2, interval, nan), 2, "Gamma"},
        {"a pool too large for the manager", WithEmitterFloat(three, 1, lifetime, 1.0e9f), 2, "Beta"},
        {"a negative lifetime", WithEmitterFloat(three, 1, lifetime, -1.0f), 2, "Beta"},
        {"an interval of days", WithEmitterFloat(three, 1, interval, 1.0e6f), 2, "Beta"},
        {"a size beyond any whole number", WithEmitterFloat(three, 2, offsetof(EmitterDef, startSize), 3.0e38f), 2, "Gamma"},
        {"a burst that is not a number", WithEmitterFloat(three, 0, offsetof(EmitterDef, burst), nan), 2, "Alpha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto read = ReadEmitters(c.bytes);
        EXPECT_EQ(read.kept, c.kept);
        EXPECT_EQ(int32_t(ParticleDefinitions::Emitters().size()), c.kept);
        // Only the untouched image may be read without a problem text, so a case that drops
        // something silently fails here.
        EXPECT_EQ(read.problem.empty(), c.bytes == three) << read.problem;
        if (c.missing) {
            EXPECT_EQ(ParticleDefinitions::FindEmitterDef(c.missing), nullptr);
        }
        // Whatever the damage was, the records that remain must keep these two rules. A NaN
        // interval would fail the first one too, as a comparison with NaN is false.
        for (const EmitterDef& d : ParticleDefinitions::Emitters()) {
            EXPECT_GT(d.interval, 0.0f);
            EXPECT_LE(ParticleDefinitions::ParticleCount(d), ParticleDefinitions::kMostParticles);
        }
    }
}

TEST_F(ParticleDefinitionsTest, NamesThatFillTheirFieldAreEndedWithinIt)
{
    std::string bytes = ThreeEmitters();
    const size_t record = ParticleDefinitions::kHeadBytes + sizeof(EmitterDef);
    // The 128 bytes run across name and particleName, 64 bytes each. The reader must set the last
    // byte of both to zero, which leaves 63 characters, and it keeps the record instead of
    // refusing it.
    std::memset(&bytes[record + offsetof(EmitterDef, name)], 'N', 128); // both names, no zero
    ReadEmitters(bytes);
    ASSERT_EQ(ParticleDefinitions::Emitters().size(), 3u);
    const EmitterDef& d = ParticleDefinitions::Emitters()[1];
    EXPECT_EQ(strnlen(d.name, sizeof d.name), 63u);
    EXPECT_EQ(strnlen(d.particleName, sizeof d.particleName), 63u);
    EXPECT_FALSE(ParticleDefinitions::IsSteamEffect(&d));
}

TEST_F(ParticleDefinitionsTest, DamagedParticleFilesAreClampedToTheirRecords)
{
    const std::string two = ParticleFileBytes({PlainParticleDef("smoke"), PlainParticleDef("steam")});
    ParticleDef wide = PlainParticleDef("wide");
    // Three records with one bad value each: a frame far too wide, a negative number of frames per
    // row and a frame rate far too high. They stand around a good "smoke" record, which alone must
    // be kept.
    wide.frameWidth = 1 << 30;
    ParticleDef many = PlainParticleDef("many");
    many.framesPerRow = -2;
    ParticleDef fast = PlainParticleDef("fast");
    fast.framesPerSecond = 1 << 20;
    struct Case {
        std::string bytes;
        int32_t kept;
    };
    // Taking 20 bytes off the end breaks the second record and leaves one. A count of INT32_MIN
    // must give 0 and not wrap to something large.
    const Case cases[] = {{two, 2}, {WithCount(two, 3), 2}, {two.substr(0, two.size() - 20), 1},
                          {WithCount(two, INT32_MIN), 0}, {two.substr(0, 3), 0}, {"", 0},
                          {ParticleFileBytes({wide, PlainParticleDef("smoke"), many, fast}), 1}};
    for (const Case& c : cases) {
        const auto read = ParticleDefinitions::ReadParticles(Bytes(c.bytes), int64_t(c.bytes.size()));
        EXPECT_EQ(read.kept, c.kept) << read.problem;
        EXPECT_EQ(int32_t(ParticleDefinitions::Particles().size()), c.kept);
        // An empty file is read as having no definitions and gives no problem, whereas three bytes
        // are a head cut short and do give one.
        EXPECT_EQ(read.problem.empty(), c.bytes == two || c.bytes.empty()) << read.problem;
    }
}

TEST_F(ParticleDefinitionsTest, InitRefusesADamagedFileWithAMessageInTheLog)
{
    SessionFixture session;
    DebugLogCapture log;
    // Record 1 is Beta, so Alpha and Gamma are the two that must survive Init. The particle file
    // has only two bytes and yields nothing, but must not stop the emitters from being kept.
    session.Folder().Write("Data/Other/emitters.dat", WithEmitterFloat(ThreeEmitters(), 1, offsetof(EmitterDef, interval), 0.0f));
    session.Folder().Write("Data/Other/particles.dat", "xy");
    PackSystem* packs = CreateObject<PackSystem>();
    gptPackSystem = packs;
    ParticleSystem::Init();
    EXPECT_EQ(ParticleDefinitions::Emitters().size(), 2u);
    EXPECT_TRUE(ParticleDefinitions::Particles().empty());
    const std::string text = log.Text();
    EXPECT_NE(text.find("\"Beta\" has an emission interval of 0 or less"), std::string::npos) << text;
    EXPECT_NE(text.find("particles.dat: shorter than its head"), std::string::npos) << text;
    ParticleSystem::Shutdown();
    EXPECT_TRUE(ParticleDefinitions::Emitters().empty());
    // Cleared before the object is destroyed, so the global does not point at freed memory.
    gptPackSystem = nullptr;
    DestroyObject(packs);
}

TEST_F(ParticleDefinitionsTest, AModelGetsOneEmitterForEachNumberedFileUpToTheFirstGap)
{
    const std::string points = ParticlePointModelFiles()[0].second;
    ParticleTestWorld world({{"MillMist1.3dv", points}, {"MillMist2.3dv", points}, {"MillVent1.3dv", points},
                             {"MillVent3.3dv", points}, {"MillSelectObject2.3dv", points}});
    std::string file;
    std::vector<std::string> found;
    // A second argument of 1 starts the walk and 0 goes on with it. The place reached is kept
    // between calls, not in the arguments, so two walks can't be interleaved. Each step that finds
    // a definition also puts the matching file name in `file`.
    for (const EmitterDef* d = FindNextModelEmitter("Mill", 1, &file); d; d = FindNextModelEmitter("Mill", 0, &file))
        found.push_back(std::string(d->name) + " " + file);
    EXPECT_EQ(found, (std::vector<std::string>{"Mist MillMist1.3dv", "Mist MillMist2.3dv", "Vent MillVent1.3dv"}))
        << "Vent stops at the missing 2; SelectObject has no 1";
    EXPECT_NE(FindNextModelEmitter("Mill", 0, &file), nullptr) << "after the end the walk starts over";
    // Starting with 1 drops the walk left open by the call above, and a model without files ends
    // at once with null.
    EXPECT_EQ(FindNextModelEmitter("Barn", 1, &file), nullptr);
}

} // namespace
