/*
 * Checks how detail levels turn into engine and map settings. The first tests cover the plain
 * lookup tables, the terrain factor and the hardware classes. The fixture tests then set channels
 * on an Application: channel 0 is the preset for all others, channels 1 and 2 are groups, and a
 * group or preset reads -1 once its members disagree. Levels take effect on the world map, the
 * particles and the engine settings, and they wait as pending while no map exists.
 */
#include "App/Application.h"
#include "App/DetailLevels.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/ParticleManager.h"
#include "Engine/Shell/World.h"
#include "Support/EngineContent.h"
#include "Support/LanguageFixture.h"
#include "Support/StartedWorld.h"
#include "Support/TempFolder.h"
#include "World/WorldMap.h"
#include "Writers/SampleTrees.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DetailTablesTest, LevelTables)
{
    struct Case {
        int32_t level;
        float a, b, c, d, e;
    };
    // Level 10 is where the C and D columns join B; below it they are higher, as 0.295 and 0.28
    // against 0.191 at level 0.
    const Case cases[] = {
        {0, 0.168f, 0.191f, 0.295f, 0.28f, 0.02055f},
        {7, 1.0f, 0.609f, 0.693f, 0.712f, 0.085405f},
        {9, 1.563f, 0.847f, 0.885f, 0.893f, 0.17015f},
        {10, 1.953f, 1.0f, 1.0f, 1.0f, 0.25f},       // C and D continue as B
        {20, 18.19f, 3.113f, 3.113f, 3.113f, 2.0454f},
        {25, 18.19f, 3.113f, 3.113f, 3.113f, 2.0454f}, // beyond the table: its last level
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DetailTableA(c.level), c.a) << c.level;
        EXPECT_FLOAT_EQ(DetailTableB(c.level), c.b) << c.level;
        EXPECT_FLOAT_EQ(DetailTableC(c.level), c.c) << c.level;
        EXPECT_FLOAT_EQ(DetailTableD(c.level), c.d) << c.level;
        EXPECT_FLOAT_EQ(DetailTableE(c.level), c.e) << c.level;
    }
}

TEST(DetailTablesTest, PresetTablesOfChannelsTenToThirteen)
{
    // Each list is indexed by preset and has 21 entries, so a larger kDetailLevelCount needs
    // longer lists or the loop reads past their ends.
    const std::vector<int32_t> shadows = {0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4};
    const std::vector<int32_t> particles = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    const std::vector<int32_t> trees = {4, 4, 4, 4, 3, 3, 3, 3, 3, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int32_t p = 0; p < kDetailLevelCount; ++p) {
        EXPECT_EQ(PresetChannelLevel(p, 10), shadows[p]) << p;
        EXPECT_EQ(PresetChannelLevel(p, 11), particles[p]) << p;
        EXPECT_EQ(PresetChannelLevel(p, 12), p >= 10 ? 1 : 0) << p;
        // This channel runs the other way: its level falls from 4 to 0 as the preset rises,
        // because it says how strongly trees are thinned.
        EXPECT_EQ(PresetChannelLevel(p, 13), trees[p]) << p;
        // Channel 7 has no table of its own and takes the preset number as its level.
        EXPECT_EQ(PresetChannelLevel(p, 7), p) << p;
    }
}

TEST(DetailTablesTest, TerrainDetailFactorShrinksOnLargeMaps)
{
    struct Case {
        int32_t level;
        double cells, roughness;
        float factor;
    };
    // For 262144 cells the divisors are 512 / 410 = 1.24878 and 512 / 460 = 1.11304, and each
    // division stops at its floor, 1.8 and then 1.35. A value already below a floor is not raised
    // to it. With roughness 3.0 the first floor drops to 1.5, so 2.0454 / 1.24878 = 1.63792
    // stands, and dividing by 1.11304 gives 1.47157.
    const Case cases[] = {
        {10, 262144, 1.0, 0.25f},      // below both floors
        {20, 100000, 1.0, 2.0454f},    // a small map keeps the table value
        {20, 168101, 1.0, 2.0454f},    // just above the first limit: divided by about 1
        {20, 262144, 1.0, 1.61719f},   // 2.0454 / 1.24878 -> floor 1.8; 1.8 / 1.11304
        {19, 1050625, 1.0, 1.35f},     // 1025 x 1025 cells: down to the second floor
        {20, 262144, 3.0, 1.47157f},   // rough: e = 0.3 lowers both floors
        {20, 262144, 2.0, 1.48243f},   // e = 0.15: floor 1.65, then 1.65 / 1.11304
        {18, 180000, 1.0, 1.37424f},   // below the first floor, not above the second limit
        {18, 262144, 0.5, 1.35f},      // smooth ground gives no e below 0: floor 1.35
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TerrainDetailFactor(c.level, c.cells, c.roughness), c.factor, 1e-4f)
            << c.level << ' ' << c.cells << ' ' << c.roughness;
}

TEST(DetailTablesTest, HardwareClasses)
{
    // A score of 0.3 is still in class 2, while 0.5 gives class 3.
    const std::pair<float, int32_t> scores[] = {{0.0f, 1}, {0.25f, 2}, {0.3f, 2}, {0.5f, 3}, {1.0f, 4},
                                                {2.0f, 5}, {3.0f, 6}, {5.0f, 7}, {10.0f, 8}, {20.0f, 9}};
    for (auto [score, hardwareClass] : scores)
        EXPECT_EQ(HardwareClassOfScore(score), hardwareClass) << score;
    // Class 0 has no preset and gives -1; even a score of 0 lands in class 1 above.
    const int32_t presets[10] = {-1, 0, 3, 6, 8, 10, 12, 14, 17, 20};
    for (int32_t a = 0; a < 10; ++a)
        EXPECT_EQ(PresetOfHardwareClass(a), presets[a]) << a;
}

// An application with a running engine and a world map of the given size.
class DetailChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This preset is a global, so it is reset before each test to keep an earlier value from
        // carrying over.
        giEngineSettingsPreset = 0;
        app.ResetSettings(0);
        WriteLanguageFile(folder, {{3867, "File error opening '%1'"}});
        WriteEngineContent(folder);
        WriteDefaultEngineSettings();
    }
    void TearDown() override
    {
        // The map goes before the world it was created in is shut down. Tests that never call
        // StartWorld leave both pointers null, which delete accepts and the check below skips.
        delete map;
        if (world) {
            world->Shutdown();
            DestroyObject(world);
        }
    }
    // The map is created only after Startup. Passing false leaves it null, so a test can change
    // levels first and add the map later.
    void StartWorld(bool withMap)
    {
        world = CreateObject<World>();
        world->Startup(-1, -1);
        if (withMap)
            map = new WorldMap(512, 512);
    }
    int32_t Level(int32_t channel) const { return app.GetDetailLevel(channel); }

    TempFolder folder;
    // Members are initialised in declaration order, so this runs after folder is set up and before
    // SetUp, ahead of any map.
    bool treeTypes = WriteSampleTreeTypes(); // every map reads them
    Application app;
    World* world = nullptr;
    WorldMap* map = nullptr;
};

TEST_F(DetailChannelTest, ThePresetChannelSetsEveryOther)
{
    app.SetDetailLevel(0, 15, 1);
    for (int32_t channel = 0; channel < kDetailChannelCount; ++channel) {
        // Row 15 of the preset tables: channels 10 to 13 get 4, 3, 1 and 0, and the others get 15
        // itself.
        const int32_t expected = channel == 10 ? 4 : channel == 11 ? 3 : channel == 12 ? 1 : channel == 13 ? 0 : 15;
        EXPECT_EQ(Level(channel), expected) << channel;
    }
}

TEST_F(DetailChannelTest, GroupsSetTheirChannelsAndDisagreeingChannelsUntieThem)
{
    app.SetDetailLevel(0, 10, 1);
    app.SetDetailLevel(1, 10, 1);
    EXPECT_EQ(Level(0), 10);
    // One member moving to 12 while the rest stay at 10 unties its group and the preset above it.
    app.SetDetailLevel(7, 12, 1);
    EXPECT_EQ(Level(7), 12);
    EXPECT_EQ(Level(1), -1);
    EXPECT_EQ(Level(0), -1);

    app.SetDetailLevel(2, 5, 1);
    for (int32_t channel = 3; channel <= 6; ++channel)
        EXPECT_EQ(Level(channel), 5) << channel;
    app.SetDetailLevel(1, 3, 1);
    EXPECT_EQ(Level(8), 3);
    EXPECT_EQ(Level(9), 3);
    EXPECT_EQ(Level(13), 4) << "channel 13 from its table";
    app.SetDetailLevel(13, 2, 1);
    EXPECT_EQ(Level(1), -1) << "channel 13 belongs to group 1";
    // Channels 3, 5 and 6 are still at 5, so group 2 no longer has a common level.
    app.SetDetailLevel(4, 9, 1);
    EXPECT_EQ(Level(2), -1);
}

TEST_F(DetailChannelTest, WithoutAWorldMapChangesWaitUntilOneExists)
{
    StartWorld(false);
    app.SetDetailLevel(7, 10, 1);
    EXPECT_EQ(app.detailChangesPending, 1);
    EXPECT_EQ(app.pendingDetailChannels[7], 1);

    map = new WorldMap(512, 512);
    // This call carries out the waiting change: level 10 has the B value 1.0, giving the full
    // distance of 125, and afterwards no pending flag may remain.
    app.ApplyDetailSettings(-1, 1);
    EXPECT_EQ(map->GetObjectDrawDistance(), 125);
    EXPECT_EQ(app.detailChangesPending, 0);
    for (int32_t flag : app.pendingDetailChannels)
        EXPECT_EQ(flag, 0);
}

TEST_F(DetailChannelTest, ChannelsReachTheWorldMapTheParticlesAndTheEngine)
{
    StartWorld(true);
    app.SetDetailLevel(0, 6, 1);
    EXPECT_NEAR(map->GetDistanceValue(0), 0.775f * 1.5f, 1e-6f);
    EXPECT_NEAR(map->GetDistanceValue(10), 0.775f * 1.5f, 1e-6f);
    // Fractions are dropped here and in the distances below: 5.16 becomes 5, 64.5 becomes 64 and
    // 79.5 becomes 79.
    EXPECT_EQ(map->GetTerrainValue(6), 5);                  // 0.516 x 10
    EXPECT_EQ(map->GetObjectDrawDistance(), 64);            // 0.516 x 125
    EXPECT_EQ(map->GetTerrainDrawDistance(), 47);           // 0.613 x 77
    EXPECT_EQ(map->GetTerrainValue(9), 79);                 // 0.636 x 125
    // This lies far below both floors of TerrainDetailFactor, so the map's size does not reduce
    // it.
    EXPECT_NEAR(map->GetTerrainDetailFactor(), 0.06765f, 1e-6f);
    // Preset 6 gives channels 10 to 13 the levels 2, 2, 0 and 3, which show up here as shadow map
    // size 256, particle density 0.6, a cleared detailFlag and thinning level 3.
    EXPECT_EQ(world->shadowMapSize, 256);
    EXPECT_EQ(world->Settings().objectShadowMaps, 1);
    EXPECT_FLOAT_EQ(gptParticleManager->density, 0.6f);
    EXPECT_EQ(world->Settings().detailFlag, 0);
    EXPECT_EQ(map->treeThinningLevel, 3);
    EXPECT_EQ(+world->Settings().rendererQuality, 1) << "presets below 7";
    EXPECT_EQ(world->Settings().terrainDetailSwitch, 1) << "untouched by a preset";

    app.SetDetailLevel(0, 7, 1);
    EXPECT_EQ(+world->Settings().rendererQuality, 2);
    app.SetDetailLevel(10, 0, 1);
    EXPECT_EQ(world->shadowMapSize, 0);
    EXPECT_EQ(world->Settings().objectShadowMaps, 0);
    EXPECT_EQ(world->Settings().treeShadowMaps, 0);
    // Set on its own, channel 3 does move the switch: off at 8, on at 9.
    app.SetDetailLevel(3, 8, 1);
    EXPECT_EQ(world->Settings().terrainDetailSwitch, 0);
    app.SetDetailLevel(3, 9, 1);
    EXPECT_EQ(world->Settings().terrainDetailSwitch, 1);
    app.SetDetailLevel(12, 1, 1);
    EXPECT_EQ(world->Settings().detailFlag, 1);
}

TEST_F(DetailChannelTest, TheTerrainFactorChangesOnlyWhenItIsMoreThanOnePercentOff)
{
    StartWorld(true);
    app.SetDetailLevel(3, 6, 1);
    // The cases are multiples of the factor the level really gives, so they hold whatever the
    // table value is.
    const float factor = map->GetTerrainDetailFactor();
    ASSERT_GT(factor, 0.0f);
    struct Case {
        float current;
        float expected;
    } cases[] = {
        {factor * 1.005f, factor * 1.005f}, // within 1 %: kept, no rebuild
        {factor * 0.995f, factor * 0.995f},
        {factor * 1.02f, factor},           // beyond: the factor of the level again
        {factor * 0.97f, factor},
        {factor * 1.09f, factor},
    };
    for (const Case& c : cases) {
        // Puts a deviating factor into the map, so that applying the unchanged level has to decide
        // whether to replace it. At 1.005 times the factor it stays; at 1.02 times it is set back.
        map->SetTerrainDetailFactor(c.current);
        app.ApplyDetailSettings(3, 1);
        EXPECT_FLOAT_EQ(map->GetTerrainDetailFactor(), c.expected) << c.current / factor;
    }
}

TEST_F(DetailChannelTest, InTheEditorNoTreesAreThinned)
{
    StartWorld(true);
    app.SetDetailLevel(13, 3, 1);
    EXPECT_EQ(map->treeThinningLevel, 3);
    app.editorMode = 1;
    // The level is applied again because the map keeps its old thinning until then.
    app.ApplyDetailSettings(13, 1);
    EXPECT_EQ(map->treeThinningLevel, 0);
    EXPECT_EQ(app.GetDetailLevel(13), 3) << "the stored level stays";
}

TEST_F(DetailChannelTest, DetailChangesAreSavedWhileTheWorldRuns)
{
    StartWorld(true);
    app.SetDetailLevel(8, 17, 1);
    // A second application can know level 17 only from the stored settings, and nothing here saves
    // them explicitly, so SetDetailLevel must have done it.
    Application other;
    other.LoadSettings(0);
    EXPECT_EQ(other.GetDetailLevel(8), 17);
}

} // namespace
