#include "Engine/Core/PackSystem.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Engine/Shell/SoundSample.h"
#include "Engine/Shell/SoundSystem.h"
#include "Engine/Shell/World.h"
#include "Support/GameWorldFixture.h"
#include "Support/SoundFixtures.h"
#include "World/AmbientSound.h"
#include "World/GameCamera.h"
#include "World/GameCameraFixture.h"
#include "World/WorldMap.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float kCell = 92.0f;

// Columns below `waterColumns` of the World's terrain are sea; the rest land of the sound kind
// with that many trees.
void PaintTerrain(Ground& ground, int32_t waterColumns, int32_t kind, int32_t trees)
{
    const int32_t n = gptGameMap->GetCellsX();
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i) {
            const bool sea = i < waterColumns;
            ground.GetVertexInfo(i, j)->SetWaterCode(sea ? GroundVertexInfo::kWater : GroundVertexInfo::kLand);
            if (!sea && trees > 0) {
                ground.AddTrees(i, j, 1, 1);
                ground.SetTreeCount(i, j, trees);
            }
        }
    for (int32_t y = 0; y < gptGameMap->GetClustersY(); ++y)
        for (int32_t x = 0; x < gptGameMap->GetClustersX(); ++x)
            gptGameMap->GetCluster(x, y)->soundKind = uint8_t(kind);
}

class AmbientSoundTest : public ::testing::Test {
protected:
    void SetUp() override { AmbientSound::Reset(); }
    void TearDown() override { AmbientSound::Reset(); }

    Ground& TheGround() { return *world.GetWorld().GetGround(); }
    void Paint(int32_t waterColumns, int32_t kind, int32_t trees)
    {
        PaintTerrain(TheGround(), waterColumns, kind, trees);
    }
    float Target(int32_t bed) { return AmbientSound::Loop(bed).target; }
    void Survey(float cellX, float cellZ, float height, float darkness)
    {
        bool mayPlay[kRandomSounds] = {};
        AmbientSound::UpdateTargets(cellX * kCell, height, cellZ * kCell, height, darkness, mayPlay);
    }

    GameWorldFixture world;
};

TEST_F(AmbientSoundTest, OpenSeaFarFromAnyCoastPlaysThreeQuartersOfTheOcean)
{
    Paint(1000, 0, 0);
    Survey(16, 16, 50, 0);
    EXPECT_NEAR(Target(kBedOcean), 0.75f, 1e-4f);
    for (const int32_t bed : {kBedForest, kBedJungle, kBedSwamp, kBedMountain, kBedCrickets, kBedRiver, kBedHighAltitude})
        EXPECT_FLOAT_EQ(Target(bed), 0.0f) << bed;
}

TEST_F(AmbientSoundTest, TheBedsFadeWithTheEyesHeightAndHighAltitudeTakesOver)
{
    Paint(0, 0, 4);
    struct Case {
        float height, forest, high;
    } cases[] = {
        {50, 1.0f, 0.0f},
        {400, 1.0f - (20.0f - 10.0f) * 0.02f, 0.0f},
        {3600, 0.0f, 1600 * 0.00008f * 0.9f},
        {10000, 0.0f, (3000 * 0.00003f + 0.4f) * 0.9f},
        {23400, 0.0f, 0.8f},
        {40000, 0.0f, 0.8f},
    };
    for (const Case& c : cases) {
        Survey(16, 16, c.height, 0);
        EXPECT_NEAR(Target(kBedForest), c.forest, 1e-3f) << c.height;
        EXPECT_NEAR(Target(kBedHighAltitude), c.high, 1e-3f) << c.height;
    }
}

TEST_F(AmbientSoundTest, NightSilencesTheForestAndBringsTheCrickets)
{
    struct Case {
        int32_t kind;
        int32_t bed;
        float day, night;
    } cases[] = {{0, kBedForest, 1.0f, 0.0f}, {2, kBedJungle, 1.0f, 0.2f}, {1, kBedSwamp, 1.0f, 0.3f}};
    for (const Case& c : cases) {
        Paint(0, c.kind, 4);
        Survey(16, 16, 50, 0);
        EXPECT_NEAR(Target(c.bed), c.day, 1e-4f) << c.kind;
        EXPECT_FLOAT_EQ(Target(kBedCrickets), 0.0f);
        Survey(16, 16, 50, 1);
        EXPECT_NEAR(Target(c.bed), c.night, 1e-4f) << c.kind;
        EXPECT_NEAR(Target(kBedCrickets), 1.0f, 1e-4f) << c.kind;
    }
}

TEST_F(AmbientSoundTest, TheMixFollowsTheEyeAcrossTheCoast)
{
    Paint(12, 0, 4);
    Survey(2, 16, 50, 0);
    const float seaOcean = Target(kBedOcean), seaForest = Target(kBedForest);
    Survey(31, 16, 50, 0);
    const float landOcean = Target(kBedOcean), landForest = Target(kBedForest);
    EXPECT_GT(seaOcean, landOcean);
    EXPECT_LT(seaForest, landForest);
    // Standing off the shore the surf adds to the sea's share; from the land it is heard less.
    Survey(9, 16, 50, 0);
    EXPECT_GT(Target(kBedOcean), landOcean);
    EXPECT_GT(Target(kBedForest), seaForest);
}

TEST_F(AmbientSoundTest, NothingRunsBeforeStartOrWithoutSound)
{
    AmbientSound::Start();
    EXPECT_EQ(AmbientSound::IsStarted(), 0) << "no sound system: muted";
    AmbientSound::FrameStep();
    for (int32_t bed = 0; bed < kAmbientBeds; ++bed) {
        EXPECT_EQ(AmbientSound::Loop(bed).sample, 0);
        EXPECT_FLOAT_EQ(AmbientSound::Loop(bed).current, 0.0f);
    }
}

// The loops as they are heard: a running game on a started World, whose real sound system plays
// on the null output, with the beds' files in the game folder. The game camera's eye moves over
// the terrain, and each frame step sets the loops' sample records that the output mixes.
class AmbientSoundHeardTest : public ::testing::Test {
protected:
    AmbientSoundHeardTest()
    {
        AmbientSound::Reset();
        const std::string tone = MakeWavPcm16(SineFrames(22050 / 2, 1, 220.0, 22050, 8000.0), 1, 22050);
        for (int32_t bed = 0; bed < kAmbientBeds; ++bed) {
            const std::string name = std::string("Data/Sound/kvx_") + AmbientSound::Loop(bed).file;
            game.Folder().Write(name, tone);
            gptPackSystem->RegisterNewFile(name.c_str());
        }
    }
    ~AmbientSoundHeardTest() override { AmbientSound::Reset(); }

    // The camera looks at that cell of the map (from its usual distance); one frame step after
    // `ms` milliseconds.
    void LookAt(float cellX, float cellZ)
    {
        game.Camera().Reset();
        game.Camera().Init(&game.Map(), cellX * kCell, 0.0f, cellZ * kCell, 768.0f);
    }
    void Step(uint32_t ms)
    {
        game.AdvanceMs(ms);
        AmbientSound::FrameStep();
    }
    // The sound system's record of the bed's loop, null when none plays.
    SoundSample* Heard(int32_t bed) const
    {
        const int32_t id = AmbientSound::Loop(bed).sample;
        return id ? gptSoundSystem->FindSample(id, 1) : nullptr;
    }
    // The volume the output mixes the bed at: 0 when it is stopped or paused.
    float Volume(int32_t bed) const
    {
        const SoundSample* record = Heard(bed);
        return record && !record->paused ? record->volume : 0.0f;
    }

    GameCameraFixture game;
};

TEST_F(AmbientSoundHeardTest, TheLoopsPlayFromTheStartAndTheirVolumesFollowTheCameraAcrossTheCoast)
{
    ASSERT_EQ(gptWorld->GetGround(), static_cast<Ground*>(&game.Map()));
    ASSERT_TRUE(gptSoundSystem && gptSoundSystem->IsEnabled());
    PaintTerrain(game.Map(), 12, 0, 4);
    AmbientSound::Start();
    ASSERT_EQ(AmbientSound::IsStarted(), 1);
    for (int32_t bed = 0; bed < kAmbientBeds; ++bed) {
        const SoundSample* record = Heard(bed);
        ASSERT_NE(record, nullptr) << AmbientSound::Loop(bed).file;
        EXPECT_EQ(record->looping, 1) << bed;
        EXPECT_FLOAT_EQ(record->volume, 0.0f) << "started silent: " << bed;
    }

    LookAt(3, 16);
    Step(1000); // longer than a whole fade: the levels reach their targets
    const float seaOcean = Volume(kBedOcean), seaForest = Volume(kBedForest);
    EXPECT_GT(seaOcean, 0.1f);
    LookAt(29, 16);
    Step(1000);
    const float landOcean = Volume(kBedOcean), landForest = Volume(kBedForest);
    EXPECT_GT(seaOcean, landOcean);
    EXPECT_GT(landForest, seaForest);
    EXPECT_GT(landForest, 0.3f);
    for (const int32_t bed : {kBedOcean, kBedForest})
        EXPECT_FLOAT_EQ(Volume(bed), AmbientSound::Loop(bed).baseVolume * AmbientSound::Loop(bed).target) << bed;
    for (const int32_t bed : {kBedJungle, kBedSwamp, kBedMountain, kBedCrickets})
        EXPECT_EQ(Heard(bed), nullptr) << "a silent bed of those is stopped: " << bed;

    // Back over the sea in a short frame: the levels move by 1/650 of full volume a millisecond.
    LookAt(3, 16);
    Step(30);
    EXPECT_NEAR(Volume(kBedOcean), landOcean + 30.0f / 650.0f, 1e-4f);
    EXPECT_NEAR(Volume(kBedForest), landForest - 30.0f / 650.0f, 1e-4f);
    Step(1000);
    EXPECT_FLOAT_EQ(Volume(kBedOcean), seaOcean);
}

TEST_F(AmbientSoundHeardTest, ByNightTheForestPausesAndTheCricketsAreHeard)
{
    PaintTerrain(game.Map(), 0, 0, 4);
    AmbientSound::Start();
    LookAt(16, 16);
    Step(1000);
    const float dayForest = Volume(kBedForest);
    EXPECT_GT(dayForest, 0.3f);
    EXPECT_EQ(Heard(kBedCrickets), nullptr);

    game.Host().darkness = 1.0f;
    Step(1000);
    ASSERT_NE(Heard(kBedForest), nullptr) << "the forest loop is paused, not stopped";
    EXPECT_EQ(Heard(kBedForest)->paused, 1);
    ASSERT_NE(Heard(kBedCrickets), nullptr) << "started again";
    EXPECT_GT(Volume(kBedCrickets), 0.3f);

    const int32_t forestLoop = AmbientSound::Loop(kBedForest).sample;
    game.Host().darkness = 0.0f;
    Step(1000);
    EXPECT_EQ(AmbientSound::Loop(kBedForest).sample, forestLoop) << "the same loop goes on";
    EXPECT_EQ(Heard(kBedForest)->paused, 0);
    EXPECT_FLOAT_EQ(Volume(kBedForest), dayForest);
    EXPECT_EQ(Heard(kBedCrickets), nullptr) << "stopped at dawn";
}

TEST_F(AmbientSoundHeardTest, AStoppedMixReleasesEveryLoop)
{
    PaintTerrain(game.Map(), 12, 0, 4);
    AmbientSound::Start();
    LookAt(9, 16);
    Step(1000);
    ASSERT_GT(Volume(kBedOcean), 0.0f);
    const int32_t ocean = AmbientSound::Loop(kBedOcean).sample;
    const int32_t playing = gptSoundSystem->GetPlayingCount(1);
    EXPECT_GE(playing, 2);
    AmbientSound::Stop();
    EXPECT_EQ(gptSoundSystem->FindSample(ocean, 1), nullptr);
    EXPECT_EQ(gptSoundSystem->GetPlayingCount(1), 0);
    Step(1000);
    EXPECT_EQ(AmbientSound::Loop(kBedOcean).sample, 0) << "not started: the frame step does nothing";
}

// What the wave driver writes while the camera crosses the coast: the ocean and the forest loops
// each play their own pitch, and the louder of the two changes as the eye goes from the sea to
// the land and back, until the mix stops. The playing half runs in a child process, since the
// driver is chosen when the sound system starts.
constexpr double kOceanHz = 300.0, kForestHz = 700.0, kOtherHz = 1500.0;

// The sound system's ticks until the output holds that many more milliseconds of sound.
void PlayFor(int32_t milliseconds)
{
    ASSERT_TRUE(WaitForWaveOutput(ChildWaveOutput(), milliseconds, [] {
        gptSoundSystem->Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }));
}

void CrossTheCoast()
{
    AmbientSound::Reset();
    GameCameraFixture game;
    for (int32_t bed = 0; bed < kAmbientBeds; ++bed) {
        const double hz = bed == kBedOcean ? kOceanHz : bed == kBedForest ? kForestHz : kOtherHz;
        const std::string name = std::string("Data/Sound/kvx_") + AmbientSound::Loop(bed).file;
        game.Folder().Write(name, MakeWavPcm16(SineFrames(22050, 1, hz, 22050, 20000.0), 1, 22050));
        gptPackSystem->RegisterNewFile(name.c_str());
    }
    PaintTerrain(game.Map(), 16, 0, 4);
    AmbientSound::Start();
    ASSERT_EQ(AmbientSound::IsStarted(), 1);
    PlayFor(300);
    for (const float cellX : {1.0f, 31.0f, 1.0f}) {
        game.Camera().Reset();
        game.Camera().Init(&game.Map(), cellX * kCell, 0.0f, 16.0f * kCell, 768.0f);
        game.AdvanceMs(1000);
        AmbientSound::FrameStep();
        PlayFor(700);
    }
    AmbientSound::Reset();
    PlayFor(400);
}

const bool kChildRegistered = RegisterChildTest("AmbientSoundChild", "CrossTheCoast", CrossTheCoast);

TEST(AmbientSoundOutputTest, TheWaveDriverHearsTheOceanOverTheSeaAndTheForestOverTheLand)
{
    TempFolder folder(false);
    const std::string output = folder.File("out.wav");
    ASSERT_EQ(RunTestInChild("AmbientSoundChild.CrossTheCoast", WaveDriverEnvironment(folder, output)), 0);
    const CapturedWave wave = ReadCapturedWave(output);
    ASSERT_TRUE(wave.ok);
    ASSERT_GT(wave.rate, 0);

    // Each 20 ms window gets the label of the louder bed (0 ocean, 1 forest) or -1 for silence;
    // runs of one label make the timeline.
    const int32_t window = wave.rate / 50;
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (int32_t at = 0; at + window <= wave.Frames(); at += window) {
        const double ocean = wave.PitchAmplitude(at, window, kOceanHz);
        const double forest = wave.PitchAmplitude(at, window, kForestHz);
        const int32_t label = std::max(ocean, forest) < 150.0 ? -1 : ocean > forest ? 0 : 1;
        if (!runs.empty() && runs.back().first == label)
            ++runs.back().second;
        else
            runs.push_back({label, 1});
    }
    std::vector<int32_t> timeline;
    std::string shown;
    for (const auto& run : runs) {
        shown += std::to_string(run.first) + "x" + std::to_string(run.second) + " ";
        if (run.second >= 5 && (timeline.empty() || timeline.back() != run.first))
            timeline.push_back(run.first);
    }
    SCOPED_TRACE("runs: " + shown);
    // Silent at the start, the sea, the land, the sea again, silent once the mix stops.
    EXPECT_EQ(timeline, (std::vector<int32_t>{-1, 0, 1, 0, -1}));
}

} // namespace
