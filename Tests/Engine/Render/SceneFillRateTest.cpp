// The fill-rate measurement of the scene's start: asked for by the engine settings (new settings
// ask for it), it spends the request, keeps the measured figure as the hardware speed score and
// hands over to the graphics auto-configuration once.
#include "RenderFixtures.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/AppSlots.h"
#include "Engine/Shell/EngineSettings.h"

#include <gtest/gtest.h>

namespace {

// What the auto-configuration saw when it was called.
struct AutoConfigureCalls {
    int32_t count = 0;
    int32_t requestSeen = -1;
    float scoreSeen = -1.0f;
};
AutoConfigureCalls gCalls;

void RecordAutoConfigure()
{
    ++gCalls.count;
    gCalls.requestSeen = gptWorld->Settings().fillRateRequest;
    gCalls.scoreSeen = gptWorld->Settings().hardwareSpeedScore;
}

TEST(SceneFillRateTest, TheScenesStartMeasuresOnlyWhenTheSettingsAsk)
{
    const struct {
        bool request;
        int32_t calls;
        int32_t minimumDraws; // of the 3,200 squares' triangles: two a pass, two runs of a second
    } cases[] = {{true, 1, 4}, {false, 0, 0}};
    for (const auto& c : cases) {
        gCalls = {};
        gpfnAutoConfigure = RecordAutoConfigure;
        ScopedGraphicsSystem system(RecordedWorld::DefaultConfig());
        Renderer::DiscardSavedLightTable();
        StartedWorld started(640, 480, true, DeviceTexts(), c.request);
        gpfnAutoConfigure = nullptr;
        EngineSettings& settings = started.Get().Settings();
        EXPECT_EQ(settings.fillRateRequest, 0) << "the request is spent: " << c.request;
        EXPECT_EQ(gCalls.count, c.calls) << c.request;
        const int32_t draws = LastRecordingDevice()->Count("DrawPrimitive 4 0 3200");
        if (c.request) {
            EXPECT_GE(draws, c.minimumDraws) << "two measurements";
            EXPECT_GT(settings.hardwareSpeedScore, 0.0f);
            // The score is stored before the configuration reads it, the request already spent.
            EXPECT_EQ(gCalls.scoreSeen, settings.hardwareSpeedScore);
            EXPECT_EQ(gCalls.requestSeen, 0);
            // One run's rate: at most the triangles of all the draws over one second.
            EXPECT_LE(settings.hardwareSpeedScore, float(double(draws) * 3200.0 * 1e-6));
        } else {
            EXPECT_EQ(draws, 0) << "nothing measured";
            EXPECT_EQ(settings.hardwareSpeedScore, 0.0f);
        }
        // A renderer made again (a display change) does not measure, even when asked: only the
        // scene's start does.
        settings.fillRateRequest = 1;
        started.Get().GetScene()->DestroyRenderer();
        gCalls = {};
        gpfnAutoConfigure = RecordAutoConfigure;
        started.Get().GetScene()->CreateRenderer();
        gpfnAutoConfigure = nullptr;
        EXPECT_EQ(gCalls.count, 0) << c.request;
        EXPECT_EQ(settings.fillRateRequest, 1) << c.request;
        settings.fillRateRequest = 0;
    }
}

} // namespace
