// The frame statistics on OpenGL (llvmpipe, headless): the texts composed from a known frame, the
// frame time held for 150 ms, the memory lines the engine settings ask for, the text queued only
// while the frame-rate monitor is on, and the renderer's two texts of the developer overlays.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/RendererStatistics.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Shell/World.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// An odd number, so that cell 16 lies exactly in the middle of the map.
constexpr int32_t kCells = 33;

class RendererStatisticsTest : public ::testing::Test {
protected:
    // Draws one complete frame, since the statistics read counters that drawing fills. The ground
    // has to be created and computed over its full area before it is drawn.
    RendererStatisticsTest()
    {
        ground = CreateObject<Ground>();
        ground->Create(kCells, kCells, "ColorMap");
        ground->RecomputeRect(0, 0, kCells, kCells);
        scene().SetTimeOfDay(12, 0, 0);
        // The middle cell times the cell size, 16 * 92 = 1472. The eye stands 900 above and 900 in
        // front of it, looking down at 45 degrees.
        const float m = 16.0f * 92.0f;
        camera.SetTarget(m, 0.0f, m);
        camera.SetEye(m, 900.0f, m - 900.0f);
        scene().fullRedraw = 1;
        scene().RenderFrame(&camera, ground);
    }
    ~RendererStatisticsTest() override
    {
        // The monitor is switched off and the ground destroyed in the destructor's body, while the
        // world is still there; the members go after it.
        gl.world().frameRateMonitor = 0;
        DestroyObject(ground);
    }
    Scene& scene() { return *gl.world().GetScene(); }
    std::string Compose(float ms, bool rateOnly)
    {
        char text[2048];
        scene().ComposeStatistics(text, int32_t(sizeof text), ms, rateOnly);
        return text;
    }
    std::string Memory(bool video, bool changes)
    {
        char text[1024];
        scene().ComposeMemoryStatistics(text, int32_t(sizeof text), video, changes);
        return text;
    }

    GlWorld gl;
    Ground* ground = nullptr;
    OrbitCamera camera;
};

TEST_F(RendererStatisticsTest, TheTextCountsTheFrameJustDrawn)
{
    const Renderer& r = *scene().GetRenderer();
    // These guard the comparison below: with nothing drawn, zeroes would match zeroes and the test
    // would pass without showing anything.
    ASSERT_GT(scene().terrainVertexCount, 0);
    ASSERT_GT(r.GetTriangleCount(), 0);
    ASSERT_GE(r.GetTerrainDrawCalls(), 1) << "the terrain was drawn in batches";
    EXPECT_GT(r.GetTerrainVertexCount(), 0);
    // A batch reaches at most 65,536 vertices, the range of a 16-bit index.
    EXPECT_LE(r.GetTerrainVertexCount(), r.GetTerrainDrawCalls() * 65536);

    // 20 ms a frame is 50 frames a second; every frame so far was a normal one, at noon.
    char expected[1024];
    // The expected text takes its counts from the same frame, so it does not depend on how much
    // terrain is drawn. For 10,000 triangles at 50 frames a second the rate is 0.50 million, and x
    // = 0.50 is noon as a fraction of the day.
    std::snprintf(expected, sizeof expected,
                  "FPS: 50.0  MS/Frame: 20.0 MAX Index: %d\nPolys: %d  Million Tris/sec %.2f\nRefl Polys: 0  Refl "
                  "Frames Per Norm Frame 0.00\nTrees: 0   Objects: 0\nSorted vertexes: %d  Bursts: %d\nx = 0.50",
                  scene().terrainVertexCount, r.GetTriangleCount(), double(r.GetTriangleCount()) * 50.0 * 1e-6,
                  r.GetTerrainVertexCount(), r.GetTerrainDrawCalls());
    EXPECT_EQ(Compose(20.0f, false), expected);
    EXPECT_EQ(Compose(20.0f, true), "50.0");
    EXPECT_EQ(Compose(0.0f, true), "0.0") << "no frame time yet: no rate, no division by zero";
}

TEST_F(RendererStatisticsTest, TheMemoryLinesAreThoseTheSettingsAskFor)
{
    struct Case {
        bool video, changes;
        bool hasVideo, hasChanges;
    };
    for (const Case c : {Case{false, false, false, false}, Case{true, false, true, false},
                         Case{false, true, false, true}, Case{true, true, true, true}}) {
        const std::string text = Memory(c.video, c.changes);
        // Position 0 is asked for, so the video lines have to open the text and not merely occur
        // in it.
        EXPECT_EQ(text.find("Total SRAM: ") == 0, c.hasVideo) << text;
        EXPECT_EQ(text.find("Texture VRAM: ") != std::string::npos, c.hasVideo) << text;
        EXPECT_EQ(text.find("Texture changes per frame: ") != std::string::npos, c.hasChanges) << text;
        if (!c.video && !c.changes) {
            EXPECT_EQ(text, "");
        }
    }
    char changes[64];
    std::snprintf(changes, sizeof changes, "Texture changes per frame: %d", scene().GetRenderer()->GetTextureChangeCount());
    // Exact equality: asked for alone, the line comes without a line break before or after it.
    EXPECT_EQ(Memory(false, true), changes);
}

TEST_F(RendererStatisticsTest, TheTextIsQueuedWhileTheMonitorIsOnWithTheFrameTimeHeldFor150Ms)
{
    World& world = gl.world();
    world.ClearDrawLists();
    world.frameRateMonitor = 0;
    // A tick of 0 lies far enough back for the next call to take its frame time at once.
    scene().statisticsTick = 0;
    // The frame time is taken even while the monitor is off; only the queuing of the text depends
    // on it.
    scene().DrawStatistics(20.0f);
    EXPECT_EQ(world.GetDrawCommandCount(), 0) << "the monitor is off";
    EXPECT_FLOAT_EQ(scene().statisticsFrameMs, 20.0f);
    // Relies on coming less than 150 ms after the call before, so the 40 is passed over and 20
    // stays.
    scene().DrawStatistics(40.0f);
    EXPECT_FLOAT_EQ(scene().statisticsFrameMs, 20.0f) << "taken afresh only every 150 ms";

    world.frameRateMonitor = 1;
    scene().DrawStatistics(40.0f);
    EXPECT_GT(world.GetDrawCommandCount(), 0);
    world.ClearDrawLists();
}

TEST_F(RendererStatisticsTest, TheDeveloperOverlaysGetTheFrameAndTheMemoryTexts)
{
    const std::string frame = GetRendererStatisticsText(0);
    EXPECT_EQ(frame.find("FPS: "), 0u) << frame;
    EXPECT_NE(frame.find("\nx = 0.50"), std::string::npos) << frame;
    // Argument 0 selects the frame text and 1 the memory text, which here holds the video lines
    // and the texture changes together.
    const std::string memory = GetRendererStatisticsText(1);
    EXPECT_EQ(memory.find("Total SRAM: "), 0u) << memory;
    EXPECT_NE(memory.find("Texture changes per frame: "), std::string::npos) << memory;
}

} // namespace
