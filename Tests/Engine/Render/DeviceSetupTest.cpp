// The choice of formats and presentation for the device, from the adapter's answers alone.
#include "Engine/Render/DeviceSetup.h"
#include "Support/RecordingDevice.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// AllPairsBut builds its sets from these two lists, so a format missing here is never part of
// them.
constexpr int32_t kTextureFormats[] = {kGfxFormatA8R8G8B8, kGfxFormatA4R4G4B4, kGfxFormatA1R5G5B5, kGfxFormatDxt3};
constexpr int32_t kBackBuffers[] = {kGfxFormatR8G8B8, kGfxFormatA8R8G8B8, kGfxFormatX8R8G8B8, kGfxFormatR5G6B5,
                                    kGfxFormatX1R5G5B5, kGfxFormatA4R4G4B4};

// Every (back buffer, texture) pair but those listed.
std::set<std::pair<int32_t, int32_t>> AllPairsBut(std::initializer_list<std::pair<int32_t, int32_t>> refused)
{
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (int32_t b : kBackBuffers)
        for (int32_t t : kTextureFormats)
            pairs.insert({b, t});
    // Erasing a pair that is not in the set does nothing and gives no sign, so a refused pair must
    // use formats from the lists above.
    for (const auto& pair : refused)
        pairs.erase(pair);
    return pairs;
}

// Only the pairs listed.
std::set<std::pair<int32_t, int32_t>> Only(std::initializer_list<std::pair<int32_t, int32_t>> accepted)
{
    return std::set<std::pair<int32_t, int32_t>>(accepted);
}

// The plan a case must lead to. When `result` is not 0 the other fields are not compared, and the
// rows leave them at zero.
struct Expected {
    int32_t result;
    int32_t backBuffer;
    int32_t texture;
    bool compressed;
    bool colour16;
    int32_t depth;
};

// `adjust` changes a capable card and a full-screen input only where the case differs. It is a
// plain function pointer, so the lambdas in the table cannot capture anything.
struct Case {
    const char* what;
    void (*adjust)(RecordingConfig&, DeviceSetupInput&);
    Expected expected;
};

// Read together, the rows give the order of the search: back buffer X8R8G8B8, then A8R8G8B8, then
// R8G8B8, then the 16-bit pairs. The texture format is settled beforehand: A8R8G8B8 with
// compression, A4R4G4B4 without. Failures keep their own results: -1 for an unreadable mode, 128
// for a desktop format that cannot be used, 3513 for no pair and 135 for no depth format.
const Case kCases[] = {
    {"a capable card in full screen: compressed textures on a 32-bit back buffer",
     [](RecordingConfig&, DeviceSetupInput&) {}, {0, kGfxFormatX8R8G8B8, kGfxFormatA8R8G8B8, true, false, kGfxFormatD24X8}},
    {"a window takes the desktop's format",
     [](RecordingConfig& c, DeviceSetupInput& i) {
         i.fullscreen = 0;
         c.desktop.format = kGfxFormatR5G6B5;
         // Compression needs Dxt3 on the back buffer in use. Refusing it on R5G6B5 turns
         // compression off, and the textures become A4R4G4B4.
         c.textureFormats = AllPairsBut({{kGfxFormatR5G6B5, kGfxFormatDxt3}});
     },
     {0, kGfxFormatR5G6B5, kGfxFormatA4R4G4B4, false, true, kGfxFormatD24X8}},
    {"a window on a desktop of another format cannot be drawn",
     [](RecordingConfig& c, DeviceSetupInput& i) {
         i.fullscreen = 0;
         // 50 is in none of the format lists. A window has to take it over and fails, while the
         // next case shows that full screen does not depend on it.
         c.desktop.format = 50;
     },
     {128, 0, 0, false, false, 0}},
    {"the same desktop format does for full screen",
     [](RecordingConfig& c, DeviceSetupInput&) { c.desktop.format = 50; },
     {0, kGfxFormatX8R8G8B8, kGfxFormatA8R8G8B8, true, false, kGfxFormatD24X8}},
    {"an unreadable display mode", [](RecordingConfig& c, DeviceSetupInput&) { c.displayModeReadable = false; },
     {-1, 0, 0, false, false, 0}},
    {"no compressed textures on the back buffer: 16-bit A4R4G4B4 textures",
     [](RecordingConfig& c, DeviceSetupInput&) { c.textureFormats = AllPairsBut({{kGfxFormatX8R8G8B8, kGfxFormatDxt3}}); },
     {0, kGfxFormatX8R8G8B8, kGfxFormatA4R4G4B4, false, true, kGfxFormatD24X8}},
    {"the settings switch compressed textures off",
     [](RecordingConfig&, DeviceSetupInput& i) { i.compressedTexturesOff = 1; },
     {0, kGfxFormatX8R8G8B8, kGfxFormatA4R4G4B4, false, true, kGfxFormatD24X8}},
    {"without dot-3 there are no compressed textures",
     [](RecordingConfig& c, DeviceSetupInput&) { c.caps.textureOpCaps &= ~kGfxTextureOpDotProduct3; },
     {0, kGfxFormatX8R8G8B8, kGfxFormatA4R4G4B4, false, true, kGfxFormatD24X8}},
    {"the texture format only on A8R8G8B8: that back buffer",
     [](RecordingConfig& c, DeviceSetupInput& i) {
         // Without compression the plan wants A4R4G4B4 textures. X8R8G8B8 refuses them here, so
         // the second back buffer of the search is taken.
         i.compressedTexturesOff = 1;
         c.textureFormats = AllPairsBut({{kGfxFormatX8R8G8B8, kGfxFormatA4R4G4B4}});
     },
     {0, kGfxFormatA8R8G8B8, kGfxFormatA4R4G4B4, false, true, kGfxFormatD24X8}},
    {"then R8G8B8",
     [](RecordingConfig& c, DeviceSetupInput& i) {
         i.compressedTexturesOff = 1;
         // Both 32-bit back buffers refuse the texture format, which leaves R8G8B8 as the third
         // try.
         c.textureFormats = AllPairsBut({{kGfxFormatX8R8G8B8, kGfxFormatA4R4G4B4}, {kGfxFormatA8R8G8B8, kGfxFormatA4R4G4B4}});
     },
     {0, kGfxFormatR8G8B8, kGfxFormatA4R4G4B4, false, true, kGfxFormatD24X8}},
    {"then the first 16-bit pair that works",
     [](RecordingConfig& c, DeviceSetupInput& i) {
         i.compressedTexturesOff = 1;
         // Both pairs would do, so the result shows which comes first: X1R5G5B5 with A4R4G4B4 is
         // tried before A4R4G4B4 with A1R5G5B5.
         c.textureFormats = Only({{kGfxFormatX1R5G5B5, kGfxFormatA4R4G4B4}, {kGfxFormatA4R4G4B4, kGfxFormatA1R5G5B5}});
     },
     {0, kGfxFormatX1R5G5B5, kGfxFormatA4R4G4B4, false, true, kGfxFormatD24X8}},
    {"the last pair of the search gives A1R5G5B5 textures",
     [](RecordingConfig& c, DeviceSetupInput&) { c.textureFormats = Only({{kGfxFormatA4R4G4B4, kGfxFormatA1R5G5B5}}); },
     {0, kGfxFormatA4R4G4B4, kGfxFormatA1R5G5B5, false, true, kGfxFormatD24X8}},
    {"a 32-bit texture format refused everywhere with compression on falls to the 16-bit pairs",
     [](RecordingConfig& c, DeviceSetupInput&) {
         // Dxt3 works on X8R8G8B8, so compression stays on, but A8R8G8B8 textures are accepted
         // nowhere. The search moves on to R5G6B5 with A4R4G4B4, which is why `compressed` and
         // `colour16` are both true in this case.
         c.textureFormats = Only({{kGfxFormatX8R8G8B8, kGfxFormatDxt3}, {kGfxFormatR5G6B5, kGfxFormatA4R4G4B4}});
     },
     {0, kGfxFormatR5G6B5, kGfxFormatA4R4G4B4, true, true, kGfxFormatD24X8}},
    {"no pair at all", [](RecordingConfig& c, DeviceSetupInput&) { c.textureFormats = Only({{99, 99}}); },
     {3513, 0, 0, false, false, 0}},
    {"no 24-bit depth: D16",
     [](RecordingConfig& c, DeviceSetupInput&) { c.depthFormats = Only({{kGfxFormatX8R8G8B8, kGfxFormatD16}}); },
     {0, kGfxFormatX8R8G8B8, kGfxFormatA8R8G8B8, true, false, kGfxFormatD16}},
    {"no depth format", [](RecordingConfig& c, DeviceSetupInput&) { c.depthFormats = Only({{99, 99}}); },
     {135, 0, 0, false, false, 0}},
};

DeviceSetupInput FullScreenInput()
{
    // The braces zero what is not set below, so antialiasing, the single back buffer and the
    // switch against compression start off.
    DeviceSetupInput input{};
    input.fullscreen = 1;
    input.modeWidth = 800;
    input.modeHeight = 600;
    input.modeRefresh = 75;
    // Has no effect by itself: multisampling also needs `antialiasing`, which a test must switch
    // on.
    input.modeMultisample = 1;
    input.swapEffect = kGfxSwapFlip;
    return input;
}

// Plans once on an adapter made for this call. The setup is taken by value before the adapter is
// given up through Release, so callers may change `config` or `input` and plan again without
// anything carried over.
DeviceSetup Plan(RecordingConfig config, const DeviceSetupInput& input)
{
    RecordingAdapter* adapter = new RecordingAdapter(config);
    const DeviceSetup setup = PlanDeviceSetup(*adapter, input);
    adapter->Release();
    return setup;
}

TEST(DeviceSetupTest, FormatsAndFallbacksFollowTheAdapterAnswers)
{
    for (const Case& c : kCases) {
        RecordingConfig config;
        // Must come before `adjust`, because the case without dot-3 removes a bit from these
        // capabilities.
        config.caps = CapableCaps();
        DeviceSetupInput input = FullScreenInput();
        c.adjust(config, input);
        const DeviceSetup setup = Plan(config, input);
        // Stops the test on a wrong result, since the formats below would then say nothing useful.
        ASSERT_EQ(setup.result, c.expected.result) << c.what;
        if (setup.result != 0)
            continue;
        EXPECT_EQ(setup.params.backBufferFormat, c.expected.backBuffer) << c.what;
        EXPECT_EQ(setup.textureFormat, c.expected.texture) << c.what;
        EXPECT_EQ(setup.compressedTextures, c.expected.compressed) << c.what;
        EXPECT_EQ(setup.colour16, c.expected.colour16) << c.what;
        EXPECT_EQ(setup.params.autoDepthStencilFormat, c.expected.depth) << c.what;
        EXPECT_EQ(setup.depth16, c.expected.depth == kGfxFormatD16) << c.what;
        EXPECT_EQ(setup.params.enableAutoDepthStencil, 1) << c.what;
    }
}

TEST(DeviceSetupTest, CapabilitiesBecomeFactsAndSwitchSettingsOff)
{
    // `adjust` sees the capabilities only. The booleans are the expected answers: facts about the
    // card first, then the settings that the plan asks to switch.
    struct Flags {
        const char* what;
        void (*adjust)(GfxCaps&);
        bool hardware, alpha, dot3, gamma, singleBackBuffer, clearVertexFog, clearFog;
    };
    // The two fog requests exclude each other in these rows: table fog without vertex fog clears
    // only the vertex fog setting, and a card with neither clears fog as a whole. The alpha row
    // keeps just the "less" comparison, so greater-or-equal is missing.
    const Flags cases[] = {
        {"capable", [](GfxCaps&) {}, true, true, true, true, false, false, false},
        {"software transforms", [](GfxCaps& c) { c.devCaps = 0; }, false, true, true, true, true, false, false},
        {"no greater-or-equal alpha test", [](GfxCaps& c) { c.alphaCompareCaps = GfxCompareCap(kGfxCompareLess); },
         true, false, true, true, false, false, false},
        {"no gamma", [](GfxCaps& c) { c.caps2 = 0; }, true, true, true, false, false, false, false},
        {"table fog only", [](GfxCaps& c) { c.rasterCaps = kGfxRasterFogTable; }, true, true, true, true, false, true,
         false},
        {"no fog", [](GfxCaps& c) { c.rasterCaps = 0; }, true, true, true, true, false, false, true},
        {"no dot-3", [](GfxCaps& c) { c.textureOpCaps = 0; }, true, true, false, true, false, false, false},
    };
    for (const Flags& c : cases) {
        RecordingConfig config;
        config.caps = CapableCaps();
        c.adjust(config.caps);
        const DeviceSetup setup = Plan(config, FullScreenInput());
        ASSERT_EQ(setup.result, 0) << c.what;
        EXPECT_EQ(setup.hardwareTransformAndLight, c.hardware) << c.what;
        EXPECT_EQ(setup.behaviour, c.hardware ? kGfxHardwareVertexProcessing : kGfxSoftwareVertexProcessing) << c.what;
        EXPECT_EQ(setup.alphaTestGreaterEqual, c.alpha) << c.what;
        EXPECT_EQ(setup.dot3, c.dot3) << c.what;
        // Needs no column of its own: the setting is cleared exactly when the card lacks dot-3.
        EXPECT_EQ(setup.clearDot3, !c.dot3) << c.what;
        EXPECT_EQ(setup.fullscreenGamma, c.gamma) << c.what;
        EXPECT_EQ(setup.setSingleBackBuffer, c.singleBackBuffer) << c.what;
        EXPECT_EQ(setup.clearVertexFog, c.clearVertexFog) << c.what;
        EXPECT_EQ(setup.clearFog, c.clearFog) << c.what;
        // One back buffer when the card transforms in software, two with flipping otherwise.
        EXPECT_EQ(setup.params.backBufferCount, c.singleBackBuffer ? 1 : 2) << c.what;
    }
}

TEST(DeviceSetupTest, PresentationInFullScreenAndInAWindow)
{
    RecordingConfig config;
    config.caps = CapableCaps();
    DeviceSetupInput input = FullScreenInput();
    DeviceSetup setup = Plan(config, input);
    EXPECT_EQ(setup.params.windowed, 0);
    EXPECT_EQ(setup.params.backBufferWidth, 800);
    EXPECT_EQ(setup.params.backBufferHeight, 600);
    EXPECT_EQ(setup.params.fullScreenRefreshRate, 75);
    EXPECT_EQ(setup.params.presentationInterval, kGfxPresentIntervalImmediate);
    EXPECT_EQ(setup.params.swapEffect, kGfxSwapFlip);
    EXPECT_EQ(setup.params.multisampleType, kGfxMultisampleNone);
    EXPECT_FALSE(setup.dxt3Missing);

    // Antialiasing overrides what the input asked for: flip becomes discard, and the two back
    // buffers become one.
    input.antialiasing = 1;
    setup = Plan(config, input);
    EXPECT_TRUE(setup.multisampling);
    EXPECT_EQ(setup.params.multisampleType, kGfxMultisample2);
    EXPECT_EQ(setup.params.swapEffect, kGfxSwapDiscard);
    EXPECT_EQ(setup.params.backBufferCount, 1);

    // Antialiasing is still on from above, so only the mode can be the reason for the answer.
    input.modeMultisample = 0;
    EXPECT_FALSE(Plan(config, input).multisampling) << "the mode cannot multisample";

    input = FullScreenInput();
    // The card could have two back buffers, as the first plan shows; the setting alone brings it
    // to one.
    input.singleBackBuffer = 1;
    EXPECT_EQ(Plan(config, input).params.backBufferCount, 1);

    // A window: discard, one back buffer, the window's own size, the default interval.
    input = FullScreenInput();
    input.fullscreen = 0;
    // Switched on to show that a window does not multisample even when the setting and the mode
    // both allow it.
    input.antialiasing = 1;
    // The desktop's size differs from the 800 x 600 of the input, so the checks below can tell
    // which one was used.
    config.desktop = {1600, 1200, 60, kGfxFormatX8R8G8B8};
    setup = Plan(config, input);
    EXPECT_EQ(setup.params.windowed, 1);
    EXPECT_EQ(setup.params.backBufferWidth, 800) << "a window's picture has the window's size, not the desktop's";
    EXPECT_EQ(setup.params.backBufferHeight, 600);
    EXPECT_EQ(setup.params.swapEffect, kGfxSwapDiscard);
    EXPECT_EQ(setup.params.backBufferCount, 1);
    EXPECT_EQ(setup.params.presentationInterval, kGfxPresentIntervalDefault);
    EXPECT_FALSE(setup.multisampling);
}

TEST(DeviceSetupTest, MissingCompressionIsReportedOnlyWhenAskedFor)
{
    RecordingConfig config;
    config.caps = CapableCaps();
    // Dxt3 is refused only on X8R8G8B8, the back buffer this plan takes, and that is enough to
    // report it missing.
    config.textureFormats = AllPairsBut({{kGfxFormatX8R8G8B8, kGfxFormatDxt3}});
    EXPECT_TRUE(Plan(config, FullScreenInput()).dxt3Missing);
    // The pairs stay as they were, with Dxt3 still refused, so the changed answer comes from dot-3
    // alone.
    config.caps.textureOpCaps = 0; // without dot-3 the question is not asked
    EXPECT_FALSE(Plan(config, FullScreenInput()).dxt3Missing);
}

} // namespace
