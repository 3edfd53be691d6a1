// The Renderer's device on the recording device: what its creation tells the World, the retries and
// failures of the creation, the release of every object, the lost device, a change of display mode
// and the gamma ramp.
#include "RenderFixtures.h"

#include "Engine/Core/PackSystem.h"
#include "Engine/Shell/InputManager.h"
#include "Engine/UI/UIEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Looks for a whole message, not a part of one, at whatever place it stands in the list.
bool Contains(const std::vector<std::string>& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), text) != messages.end();
}

TEST(RendererDeviceTest, CreationTellsTheWorldWhatTheDeviceOffers)
{
    RecordedWorld w;
    const World::DeviceFacts& facts = w.world().deviceFacts;
    EXPECT_EQ(facts.hardwareTransformAndLight, 1);
    EXPECT_EQ(facts.alphaTestGreaterEqual, 1);
    EXPECT_EQ(facts.dot3, 1);
    EXPECT_EQ(facts.fullscreenGamma, 1);
    EXPECT_EQ(facts.maxTextureWidth, 2048);
    EXPECT_EQ(facts.effectiveMaxTextureHeight, 2048);
    EXPECT_EQ(facts.textureFormat, kGfxFormatA8R8G8B8);
    EXPECT_EQ(facts.colour16, 0);
    EXPECT_EQ(facts.depth16, 0);
    EXPECT_EQ(facts.device, w.renderer().GetDevice());
    EXPECT_EQ(w.world().hasTextureCompression, 1);
    EXPECT_EQ(w.world().hasShaders, 0) << "no shader files";
    EXPECT_EQ(w.world().GetRenderer(), &w.renderer());
    // The driver tells no texture memory: the default, never 0.
    EXPECT_EQ(w.world().GetTotalTextureMemory(), 64 * 1048576);
    // Each number in angle brackets is the number of a device text, so the report shows which
    // texts were chosen. The 64.00 is the default texture memory in megabytes.
    EXPECT_STREQ(w.renderer().GetDeviceReport(), "Device <130> <131> <132> <140> <142> <143 64.00> <144 64.00>");
    EXPECT_EQ(w.renderer().GetPresentParams().presentationInterval, kGfxPresentIntervalImmediate);
    EXPECT_EQ(w.renderer().GetStageCount(), 4);
    EXPECT_EQ(w.world().Settings().fullscreen, 1);
    EXPECT_FALSE(w.started->folder.Read("data/configuration/engine.cfg").empty());
    EXPECT_EQ(w.device().RenderState(GfxRenderState::CullMode), kGfxCullNone) << "as the tracked cull state";
        // The swap chain is flushed with four empty frames.
    EXPECT_EQ(w.device().Count("Present"), 4);
}

TEST(RendererDeviceTest, TheSoundReportTellsWhatTheOutputOffers)
{
    RecordedWorld w;
    const std::string report = w.renderer().GetSoundReport();
    // OpenAL Soft mixes in software into a 16-bit stereo output.
    EXPECT_EQ(report.rfind("<117><118>(16-bit) <120><124 ", 0), 0u) << report;
    EXPECT_NE(report.find("<125 "), std::string::npos) << report;
    EXPECT_NE(report.find("<126 "), std::string::npos) << report;
    EXPECT_EQ(report.find("<121>"), std::string::npos) << "no buffers of the card's own";
}

// One second of drawing a screenful of small squares, twice a frame, once with the test texture.
TEST(RendererDeviceTest, TheFillRateIsMeasuredOverASecondOfDrawing)
{
    RecordedWorld w;
    w.started->folder.Write("data/2D/TextureForTests_A.tga", "a test picture");
    gptPackSystem->RegisterNewFile("Data\\2D\\TextureForTests_A.tga");
    // Starting the world has already recorded calls; clearing them makes the counts below cover
    // the measurement alone.
    w.device().ClearCalls();
    const float rate = w.renderer().MeasureFillRate();
    EXPECT_GT(rate, 0.0f);
    const int32_t draws = w.device().Count("DrawPrimitive 4 0 3200");
    EXPECT_GE(draws, 2);
    EXPECT_EQ(draws % 2, 0) << "two draws a pass";
    EXPECT_EQ(w.device().Count("Lock vertices 0 0"), 1) << "the squares are written once";
    EXPECT_EQ(w.device().RenderState(GfxRenderState::DepthEnable), 1u) << "depth buffering on again";
    EXPECT_EQ(w.device().RenderState(GfxRenderState::Lighting), 1u) << "lighting as the settings say";
    // The rate is worked out in double and handed back as float: allow the float's rounding.
    const float bound = float(double(draws) * 3200.0 * 1e-6);
    // nextafter moves the bound up by a single float step; the doubled bound only gives the
    // direction.
    EXPECT_LE(rate, std::nextafter(bound, 2.0f * bound)) << "million triangles over at least a second";
}

TEST(RendererDeviceTest, AReportedTextureMemoryIsTaken)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    // The amount differs from the 64 MB default, so the test can tell a reported value from the
    // fallback.
    config.textureMemory = 96u * 1048576u;
    RecordedWorld w(config);
    EXPECT_EQ(w.world().GetTotalTextureMemory(), 96 * 1048576);
}

TEST(RendererDeviceTest, TheLargestTextureChoosesTheTexturedStagesOperation)
{
    // The two sizes lie on either side of the limit: 256 itself still gets the plain modulate, and
    // 512 gets the doubled one. The choice falls when the renderer is made, hence a new world for
    // each size.
    for (int32_t size : {256, 512}) {
        RecordingConfig config = RecordedWorld::DefaultConfig();
        config.caps.maxTextureWidth = config.caps.maxTextureHeight = size;
        RecordedWorld w(config);
        EXPECT_EQ(w.renderer().GetTextureColourOp(), size > 256 ? kGfxOpModulate2x : kGfxOpModulate) << size;
    }
}

TEST(RendererDeviceTest, ACardWithoutDepth24RunsWithD16AndSaysSo)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    // This replaces the whole list, so X8R8G8B8 with D16 is the one pair the adapter accepts and
    // any deeper format is refused.
    config.depthFormats = {{kGfxFormatX8R8G8B8, kGfxFormatD16}};
    RecordedWorld w(config);
    EXPECT_EQ(w.world().deviceFacts.depth16, 1);
    EXPECT_EQ(w.renderer().GetPresentParams().autoDepthStencilFormat, kGfxFormatD16);
    // Text 141 appears here, where the report of the default device has 140.
    EXPECT_NE(std::string(w.renderer().GetDeviceReport()).find("<141>"), std::string::npos);
}

TEST(RendererDeviceTest, AWindowWhoseDeviceCannotBeMadeGoesFullScreen)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    // The single failure is used up by the attempt for the window, so the full-screen attempt
    // after it succeeds.
    config.creationFailures = 1;
    RecordedWorld w(config, false);
    // The attempts belong to the adapter made last. The failed windowed attempt was made on the
    // earlier one and is not in this list; the count of two systems made is what shows it.
    const std::vector<GfxPresentParams>& attempts = LastRecordingAdapter()->attempts;
    ASSERT_EQ(attempts.size(), 1u) << "the second try is on a graphics system made anew";
    EXPECT_EQ(w.system.MadeCount(), 2);
    EXPECT_EQ(LastRecordingAdapter()->attempts[0].windowed, 0);
    EXPECT_EQ(w.world().IsFullscreen(), 1);
    // The setting changes along with the world's state, so the two agree after the fallback.
    EXPECT_EQ(w.world().Settings().fullscreen, 1);
}

TEST(RendererDeviceTest, FullScreenCreationRetriesWithFewerBuffersThenTheDefaultRefresh)
{
    for (int32_t failures : {1, 2}) {
        RecordingConfig config = RecordedWorld::DefaultConfig();
        config.creationFailures = failures;
        RecordedWorld w(config);
        const std::vector<GfxPresentParams>& attempts = LastRecordingAdapter()->attempts;
        // One failure gives two attempts and two failures give three, in this case all on the same
        // adapter. The assertion must stop the test here, because the lines below index the list.
        ASSERT_EQ(int32_t(attempts.size()), failures + 1);
        EXPECT_EQ(attempts[0].backBufferCount, 2) << "flipping with two back buffers first";
        EXPECT_EQ(attempts[1].backBufferCount, 1);
        EXPECT_EQ(attempts[1].multisampleType, kGfxMultisampleNone);
        // The fallback is written back to the settings as well as used for this device.
        EXPECT_EQ(w.world().Settings().singleBackBuffer, 1);
        if (failures == 2) {
            // The third attempt keeps the single back buffer and also gives up the chosen refresh
            // rate; 0 leaves the rate to the system.
            EXPECT_EQ(attempts[2].fullScreenRefreshRate, 0);
        }
        EXPECT_NE(w.renderer().GetDevice(), nullptr);
    }
}

TEST(RendererDeviceTest, EveryCreationFailureEndsWithItsTextAndReleasesEachObjectOnce)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*adjust)(RecordingConfig&);
        bool fullscreen;
        const char* text;
    };
    // Each case breaks one step of the creation and names the first message expected. Three
    // creation failures use up the first attempt and both retries, and that ends with the same
    // text as having no usable format pair.
    const Case cases[] = {
        {"no graphics system", [](RecordingConfig& c) { c.noAdapter = true; }, true, "T127"},
        {"a desktop format a window cannot use", [](RecordingConfig& c) { c.desktop.format = 50; }, false, "T128"},
        {"no format pair", [](RecordingConfig& c) { c.textureFormats = {{99, 99}}; }, true, "T3513"},
        {"no depth format", [](RecordingConfig& c) { c.depthFormats = {{99, 99}}; }, true, "T135"},
        {"the retries fail too", [](RecordingConfig& c) { c.creationFailures = 3; }, true, "T3513"},
        // The graphics system is released where the display mode cannot be read and was released
        // again on the way out: now each release clears its pointer and the second finds nothing.
        {"the display mode cannot be read", [](RecordingConfig& c) { c.displayModeReadable = false; }, true, "T103"},
    };
    for (const Case& c : cases) {
        // The recorder is declared before the world, so it is still collecting while the world is
        // torn down, and messages from the release are caught too.
        FatalErrorRecorder fatal;
        RecordingConfig config = RecordedWorld::DefaultConfig();
        c.adjust(config);
        {
            RecordedWorld w(config, c.fullscreen);
            const std::vector<std::string>& messages = FatalErrorRecorder::Messages();
            ASSERT_FALSE(messages.empty()) << c.what;
            // The first message names the cause and T103 reports the creation as a whole. Where
            // the display mode cannot be read, T103 is itself the first.
            EXPECT_EQ(messages[0], c.text) << c.what;
            EXPECT_TRUE(Contains(messages, "T103")) << c.what << ": the creation failed";
            // T155 is the message for a device released while objects on it are still alive, so
            // its absence shows that the way out released what had been made.
            EXPECT_FALSE(Contains(messages, "T155") || Contains(messages, "T156")) << c.what;
            // The renderer object exists even after a failed creation, with a null device, so code
            // holding a renderer can meet one without a device.
            EXPECT_EQ(w.renderer().GetDevice(), nullptr) << c.what;
            EXPECT_EQ(w.world().deviceFacts.device, nullptr) << c.what;
        }
        // The check stands outside the inner block because the world has to be destroyed first.
        EXPECT_EQ(LastRecordingAdapter(), nullptr) << c.what << ": the graphics system was released";
    }
}

TEST(RendererDeviceTest, ReleasingADeviceWithAnObjectLeftIsFatal)
{
    FatalErrorRecorder fatal;
    RecordedWorld w;
    GfxVertexBuffer* forgotten = nullptr;
    // The buffer is made directly on the device, so the renderer does not know of it and cannot
    // release it. It keeps the device alive past DestroyRenderer.
    ASSERT_EQ(w.renderer().GetDevice()->CreateVertexBuffer(64, 0, kGfxFvfXyz, 0, &forgotten), kGfxOk);
    w.scene().DestroyRenderer();
    ASSERT_FALSE(FatalErrorRecorder::Messages().empty());
    EXPECT_EQ(FatalErrorRecorder::Messages()[0], "T155");
    // The world's pointers are cleared even though the release ended in an error, so nothing goes
    // on using the old renderer.
    EXPECT_EQ(w.world().GetRenderer(), nullptr);
    EXPECT_EQ(w.world().deviceFacts.device, nullptr);
    forgotten->Release(); // the device and its graphics system go with their last object
    EXPECT_EQ(LastRecordingAdapter(), nullptr);
}

TEST(RendererDeviceTest, ALostDeviceSkipsTheFrameUntilItIsBack)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    // The device gives these answers in order, one for each look.
    config.cooperativeLevels = {kGfxDeviceLost, kGfxDeviceLost, kGfxOk};
    RecordedWorld w(config);
    w.device().ClearCalls();
    w.world().PresentFrame();
    // The first call looks until the third answer says the device is back, and still leaves out
    // its own drawing; the next call draws again.
    EXPECT_EQ(w.device().Count("TestCooperativeLevel"), 3);
    EXPECT_EQ(w.device().Count("BeginScene"), 0) << "the frame is skipped";
    w.world().PresentFrame();
    EXPECT_EQ(w.device().Count("BeginScene"), 1);
    EXPECT_EQ(w.device().Count("Present"), 1);
}

TEST(RendererDeviceTest, TheLostDeviceWaitsOnTheWindowInsteadOfSpinning)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    config.lostForMs = 200;
    RecordedWorld w(config);
    w.device().ClearCalls();
    w.world().PresentFrame();
    // Each look at the device follows a wait of up to 50 ms on the window.
    EXPECT_GE(w.device().Count("TestCooperativeLevel"), 2);
    // Full waits of 50 ms make about four or five looks in 200 ms. The bounds are wide so that
    // waits cut short by window messages, or stretched by a busy machine, still pass.
    EXPECT_LE(w.device().Count("TestCooperativeLevel"), 20) << "a loop without waiting looks thousands of times";
    EXPECT_EQ(w.device().Count("BeginScene"), 0);
}

TEST(RendererDeviceTest, AQuitRequestEndsTheWaitForALostDevice)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    config.cooperativeLevels = {kGfxDeviceLost};
    RecordedWorld w(config);
    // The quit is queued before the frame, so the loop meets it after its first look. The device
    // never reports itself as back here, so the quit is what lets PresentFrame return.
    gptInputManager->PostEvent(kEventQuit, 0, 0, 0, 0);
    w.device().ClearCalls();
    w.world().PresentFrame();
    EXPECT_EQ(w.device().Count("TestCooperativeLevel"), 1);
    EXPECT_EQ(w.device().Count("BeginScene"), 0);
}

TEST(RendererDeviceTest, ADeviceReadyToBeMadeAgainGetsANewRendererWithTheSameLightTable)
{
    RecordingConfig config = RecordedWorld::DefaultConfig();
    config.cooperativeLevels = {kGfxDeviceNotReset, kGfxOk};
    RecordedWorld w(config);
    w.scene().SetLightTableColour(5, 0.25f, 0.5f);
    w.world().PresentFrame();
    // A device that can be reset is not reset in place: the renderer is made again on a second
    // graphics system.
    EXPECT_EQ(w.system.MadeCount(), 2);
    // The device is fetched again because the earlier one is gone with its renderer. Its list of
    // calls starts empty, so the counts below cover its whole life without a ClearCalls.
    RecordingDevice& fresh = w.device();
    EXPECT_EQ(fresh.Count("CreateVertexBuffer"), 6) << "every buffer made again";
    // This is two more than the 64 of Renderer::kBatchIndexBuffers, so a change to that constant
    // changes this number.
    EXPECT_EQ(fresh.Count("CreateIndexBuffer"), 66);
    EXPECT_EQ(fresh.Count("BeginScene"), 5) << "four flushing frames, then the frame itself";
    // The light table lives in the renderer and would fall back to its defaults if its rows were
    // not carried over. SetLightTableColour fills values 0 and 2 of a row.
    EXPECT_EQ(w.renderer().GetLightTableValue(5, 0), 0.25f);
    EXPECT_EQ(w.renderer().GetLightTableValue(5, 2), 0.5f);
}

TEST(RendererDeviceTest, AChangeOfDisplayModeMakesEveryResourceAgain)
{
    RecordedWorld w;
    w.scene().SetLightTableAmbient(70, 1.5f, 0.75f);
    const int32_t keyBefore = w.world().GetDisplayStamp();
    w.world().ChangeDisplayMode(800, 600, 1, 1);
    EXPECT_EQ(w.system.MadeCount(), 2);
    // The stamp changes with the display mode, so a holder of the old value can tell that the
    // device is another one.
    EXPECT_NE(w.world().GetDisplayStamp(), keyBefore);
    EXPECT_EQ(w.renderer().GetPresentParams().backBufferWidth, 800);
    EXPECT_EQ(w.renderer().GetPresentParams().backBufferHeight, 600);
    EXPECT_EQ(w.device().Count("CreateVertexBuffer"), 6);
    // SetLightTableAmbient fills values 1 and 3 of a row, the ones next to those of
    // SetLightTableColour, and they too pass to the new renderer.
    EXPECT_EQ(w.renderer().GetLightTableValue(70, 1), 1.5f);
    EXPECT_EQ(w.renderer().GetLightTableValue(70, 3), 0.75f);
}

TEST(RendererDeviceTest, GammaRampsOnlyInFullScreenOnCardsWithGamma)
{
    struct Case {
        const char* what;
        bool fullscreen;
        bool gammaCaps;
        bool ramped;
    };
    const Case cases[] = {
        {"full screen with gamma", true, true, true},
        {"a window", false, true, false},
        {"a card without gamma", true, false, false},
    };
    for (const Case& c : cases) {
        RecordingConfig config = RecordedWorld::DefaultConfig();
        if (!c.gammaCaps)
            config.caps.caps2 = 0;
        RecordedWorld w(config, c.fullscreen);
        // No calls were cleared, so this covers the creation of the device as well.
        EXPECT_EQ(w.device().Count("SetGammaRamp"), 0) << c.what << ": a factor of 1 at start leaves the ramp";
        w.world().SetGamma(1.2f);
        // The factor is kept in the settings even where no ramp can be set.
        EXPECT_EQ(float(w.world().Settings().gamma), 1.2f) << c.what;
        // This must stop the test on failure, because the ramp read below is filled by that call.
        ASSERT_EQ(w.device().Count("SetGammaRamp 1"), c.ramped ? 1 : 0) << c.what;
        if (!c.ramped)
            continue;
        const GfxGammaRamp& ramp = w.device().gamma;
        EXPECT_EQ(ramp.red[0], 0);
        EXPECT_EQ(ramp.green[100], 30600) << "i x 255 x factor";
        // With a factor of 1.2 each step adds 306: 214 x 306 = 65484 still fits, while 215 x 306 =
        // 65790 does not. Without the cap it would wrap to 254 in 16 bits and turn the brightest
        // entries dark.
        EXPECT_EQ(ramp.blue[214], 65484);
        EXPECT_EQ(ramp.red[215], 65535) << "capped where it reaches 65536";
        EXPECT_EQ(ramp.red[255], 65535);
    }
}

TEST(RendererDeviceTest, AGammaFactorOtherThanOneIsRampedWhenTheDeviceIsMade)
{
    RecordedWorld w;
    // The setting is written directly, without SetGamma, so the present device keeps its ramp and
    // the factor takes effect with the next device made.
    w.world().Settings().gamma = 0.8f;
    w.world().ChangeDisplayMode(800, 600, 1, 1);
    EXPECT_EQ(w.device().Count("SetGammaRamp"), 1);
    // The last entry is 255 x 255 x 0.8 = 52020, below the cap, so a factor under 1 lowers the top
    // of the ramp.
    EXPECT_EQ(w.device().gamma.red[255], uint16_t(255.0f * 255.0f * 0.8f));
}

} // namespace
