/*
 * Checks the daylight curves against values worked out by hand, then their way into a running
 * renderer. ComputeDaylightStep and the two time functions are pure calculations and are tested
 * without a world. BuildDaylightTable and the queries without arguments depend on the current
 * scene, so they are tried once with none and once in a started world on a recording device. There
 * the table must hold exactly what ComputeDaylightStep returns for the key set chosen in the
 * settings.
 */
#include "App/Daylight.h"

#include "App/Application.h"
#include "Engine/Core/Memory.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Scene.h"
#include "Engine/Shell/World.h"
#include "Support/RecordingDevice.h"
#include "Support/StartedWorld.h"

#include <gtest/gtest.h>

namespace {

// One expected table row. A step is ten minutes, so step 30 is 5:00 and step 143 is 23:50; set 1
// is the key set with brighter nights.
struct StepCase {
    int32_t set;
    int32_t step;
    DaylightStep expected;
    const char* what;
};

// Worked out by hand from the key tables.
const StepCase kStepCases[] = {
    {0, 0, {{0.375f, 0.0077f}, {0.575f, 0.0033333f}, 1.43304e-05f}, "midnight: key 0, brightness × 2/3"},
    {0, 30, {{0.520455f, 0.0173012f}, {0.820455f, 0.184247f}, 3.53607e-05f}, "5:00, between 4:20 and 5:15"},
    {0, 36, {{0.650882f, 0.0175f}, {1.039118f, 0.358824f}, 4.0944e-05f}, "6:00: brightness × 1"},
    {0, 72, {{0.892f, 0.014f}, {1.442f, 0.22f}, 4.0944e-05f}, "noon key: brightness × 2/3"},
    {0, 114, {{0.584231f, 0.0173012f}, {0.916923f, 0.255906f}, 4.0944e-05f}, "19:00, between 18:25 and 19:17"},
    {0, 117, {{0.521122f, 0.0170560f}, {0.821122f, 0.181997f}, 3.55127e-05f}, "19:30, between 19:17 and 20:06"},
    {0, 143, {{0.375f, 0.00786793f}, {0.575f, 0.00340603f}, 1.43304e-05f}, "23:50, between 23:30 and 24:00.6"},
    {1, 30, {{0.925909f, 0.0173012f}, {1.385909f, 0.184247f}, 3.53607e-05f}, "brighter nights at 5:00"},
    {1, 72, {{1.0f, 0.014f}, {1.682f, 0.22f}, 4.0944e-05f}, "brighter nights at noon: level clamped to 1"},
};

TEST(DaylightTest, StepsAtAndBetweenTheKeys)
{
    for (const StepCase& c : kStepCases) {
        const DaylightStep got = ComputeDaylightStep(c.set, c.step);
        EXPECT_NEAR(got.entry0[0], c.expected.entry0[0], 2e-5) << c.what;
        EXPECT_NEAR(got.entry0[1], c.expected.entry0[1], 2e-6) << c.what;
        EXPECT_NEAR(got.entry1[0], c.expected.entry1[0], 2e-5) << c.what;
        EXPECT_NEAR(got.entry1[1], c.expected.entry1[1], 2e-5) << c.what;
        // Fog factors are of the order of 1e-5, so the tolerance used for the levels would accept
        // even 0 in place of midnight's 1.43304e-05.
        EXPECT_NEAR(got.entry2, c.expected.entry2, 1e-9) << c.what;
    }
}

TEST(DaylightTest, BrightnessWithOffsetNeverLeavesZeroToOne)
{
    // The first value of entry1 has no upper bound here because it does pass 1: at noon it is
    // 1.442 in set 0.
    for (int32_t set = 0; set < 2; ++set) {
        for (int32_t step = 0; step < kDaylightSteps; ++step) {
            const DaylightStep s = ComputeDaylightStep(set, step);
            EXPECT_GE(s.entry1[1], 0.0f);
            EXPECT_LE(s.entry1[1], 1.0f);
            EXPECT_LE(s.entry0[0], 1.0f);
        }
    }
}

// Minutes count from dawn at 5:15 and wrap after a day, so 5:00 is 1440 - 15 = 1425. Darkness runs
// from 0 by day to 1 at night.
struct TimeCase {
    float hours, minutes, seconds;
    float minutesSinceDawn;
    float darkness;
};

// Darkness is linear between its bends. From 4:20 to 5:15 it falls from 1 to 0.6, so 5:00 gives 1
// - 0.4 x 40 / 55 = 0.709091. From 19:17 to 20:51 it climbs from 0.3 to 1, so 20:00 gives 0.3 +
// 0.7 x 43 / 94 = 0.620213.
const TimeCase kTimeCases[] = {
    {5, 0, 0, 1425.0f, 0.709091f},  // just before dawn
    {5, 15, 0, 0.0f, 0.6f},         // dawn
    {4, 0, 0, 1365.0f, 1.0f},       // night
    {4, 20, 0, 1385.0f, 1.0f},      // the end of full night
    {6, 0, 0, 45.0f, 0.31875f},     // morning
    {6, 51, 0, 96.0f, 0.0f},        // day from 6:51
    {12, 0, 0, 405.0f, 0.0f},       // noon
    {18, 25, 0, 790.0f, 0.0f},      // day until 18:25
    {19, 0, 0, 825.0f, 0.201923f},  // dusk
    {19, 17, 0, 842.0f, 0.3f},      // the bend of the dusk curve
    {20, 0, 0, 885.0f, 0.620213f},  // evening
    {20, 51, 0, 936.0f, 1.0f},      // night from 20:51
    {0, 0, 0, 1125.0f, 1.0f},       // midnight
    {5, 14, 30, 1439.5f, 0.603636f} // seconds count
};

TEST(DaylightTest, MinutesSinceDawnAndDarknessOverTheDay)
{
    for (const TimeCase& c : kTimeCases) {
        EXPECT_NEAR(MinutesSinceDawnAt(c.hours, c.minutes, c.seconds), c.minutesSinceDawn, 0.01)
            << c.hours << ":" << c.minutes;
        EXPECT_NEAR(DarknessFactorAt(c.hours, c.minutes, c.seconds), c.darkness, 1e-4) << c.hours << ":" << c.minutes;
    }
}

TEST(DaylightTest, WithoutASceneNothingIsWrittenAndTheQueriesGiveZero)
{
    // This world is never started, so building the table has to cope with having no scene to write
    // to.
    World world;
    Application application;
    application.BuildDaylightTable();
    EXPECT_EQ(GetDarknessFactor(), 0.0f);
    EXPECT_EQ(GetMinutesSinceDawn(), 0.0f);
}

// The steps land in the renderer's light table: table 0 as the shader levels, table 1 as the
// fixed-function levels, the third value as the fog factor; and the lighting is applied.
TEST(DaylightTest, TheTableGoesIntoTheRenderersLightTableByTheChosenKeySet)
{
    RecordingConfig config;
    config.caps = CapableCaps();
    // Declared before the started world, so it is destroyed after it.
    ScopedGraphicsSystem system(config);
    StartedWorld started(640, 480, true);
    Scene* scene = started.Get().GetScene();
    Renderer* renderer = started.Get().GetRenderer();
    ASSERT_NE(renderer, nullptr);
    Application application;
    for (int32_t set = 0; set < 2; ++set) {
        application.settings.brighterNights = set;
        // The device's count includes earlier calls, such as those of the previous set, so only
        // the difference shows what this build did.
        const int32_t lightsBefore = LastRecordingDevice()->Count("SetLight 0");
        application.BuildDaylightTable();
        EXPECT_EQ(LastRecordingDevice()->Count("SetLight 0"), lightsBefore + 1) << "the lighting is applied";
        // The first and last rows and one near the middle. The floats are compared exactly because
        // the table has to store the computed values unchanged.
        for (int32_t step : {0, 71, 143}) {
            const DaylightStep expected = ComputeDaylightStep(set, step);
            EXPECT_EQ(renderer->GetLightTableValue(step, 0), expected.entry0[0]) << "shader ambient";
            EXPECT_EQ(renderer->GetLightTableValue(step, 2), expected.entry0[1]) << "shader sun";
            EXPECT_EQ(renderer->GetLightTableValue(step, 1), expected.entry1[0]) << "ambient";
            EXPECT_EQ(renderer->GetLightTableValue(step, 3), expected.entry1[1]) << "sun";
            EXPECT_EQ(renderer->GetLightTableValue(step, 9), expected.entry2) << "fog factor";
            EXPECT_EQ(scene->GetLightTableValue(step), expected.entry0[0]);
        }
    }
    // timeOfDay is in seconds; 18900 is dawn, where the queries must match the 5:15 row of
    // kTimeCases.
    scene->timeOfDay = 5 * 3600 + 15 * 60;
    EXPECT_NEAR(GetMinutesSinceDawn(), 0.0f, 0.01f);
    EXPECT_NEAR(GetDarknessFactor(), 0.6f, 1e-4f);
}

} // namespace
