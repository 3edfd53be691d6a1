#include "Engine/Scene/Ground.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Support/GameWorldFixture.h"
#include "World/AmbientSound.h"
#include "World/WorldMap.h"

#include <gtest/gtest.h>

namespace {

constexpr float kCell = 92.0f;

class AmbientSoundTest : public ::testing::Test {
protected:
    void SetUp() override { AmbientSound::Reset(); }
    void TearDown() override { AmbientSound::Reset(); }

    Ground& TheGround() { return *world.GetWorld().GetGround(); }
    // Columns below `waterColumns` are sea; the rest land of the kind with trees.
    void Paint(int32_t waterColumns, int32_t kind, int32_t trees)
    {
        const int32_t n = gptGameMap->GetCellsX();
        for (int32_t j = 0; j < n; ++j)
            for (int32_t i = 0; i < n; ++i) {
                const bool sea = i < waterColumns;
                TheGround().GetVertexInfo(i, j)->SetWaterCode(sea ? GroundVertexInfo::kWater : GroundVertexInfo::kLand);
                if (!sea && trees > 0) {
                    TheGround().AddTrees(i, j, 1, 1);
                    TheGround().SetTreeCount(i, j, trees);
                }
            }
        for (int32_t y = 0; y < gptGameMap->GetClustersY(); ++y)
            for (int32_t x = 0; x < gptGameMap->GetClustersX(); ++x)
                gptGameMap->GetCluster(x, y)->soundKind = uint8_t(kind);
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

} // namespace
