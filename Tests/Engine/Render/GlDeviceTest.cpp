// The OpenGL device's answers and rules (llvmpipe, headless): its capabilities and format answers,
// lock rules of buffers and texture levels, validation of stage sets, render targets with their own
// depth surfaces, the gamma ramp at presentation and the size of a window's frame.
#include "RenderFixtures.h"

#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Asks the adapter itself, so that expectations follow what the running driver can do. Without an
// adapter the answer is false, and the adapter is released before returning.
bool HasS3tc()
{
    GfxAdapter* adapter = GfxCreateGlAdapter();
    if (!adapter)
        return false;
    const bool dxt3 = adapter->CheckTextureFormat(kGfxFormatX8R8G8B8, kGfxFormatDxt3, 0) == kGfxOk;
    adapter->Release();
    return dxt3;
}

TEST(GlDeviceTest, WhatTheOpenGlDeviceReports)
{
    GlWorld gl;
    const World::DeviceFacts& facts = gl.world().deviceFacts;
    EXPECT_EQ(facts.hardwareTransformAndLight, 1);
    EXPECT_EQ(facts.alphaTestGreaterEqual, 1);
    EXPECT_EQ(facts.dot3, 1);
    EXPECT_EQ(facts.fullscreenGamma, 1);
    EXPECT_GE(facts.maxTextureWidth, 2048);
    EXPECT_EQ(facts.maxTextureWidth, facts.maxTextureHeight);
    EXPECT_EQ(facts.depth16, 0) << "24-bit depth";
    EXPECT_EQ(gl.renderer().GetStageCount(), 8);
    EXPECT_EQ(gl.renderer().GetTextureColourOp(), kGfxOpModulate2x);
    EXPECT_EQ(gl.world().hasShaders, 0) << "no shader model for the shader files";
    const bool s3tc = HasS3tc();
    EXPECT_EQ(gl.world().hasTextureCompression, s3tc ? 1 : 0);
    // The format of ordinary textures hangs on compression: 32-bit where DXT3 is available,
    // otherwise 16-bit A4R4G4B4.
    EXPECT_EQ(facts.textureFormat, s3tc ? kGfxFormatA8R8G8B8 : kGfxFormatA4R4G4B4);
    GfxCaps caps{};
    gl.device()->GetCaps(caps);
    EXPECT_EQ(caps.vertexShaderVersion, 0u);
    EXPECT_EQ(caps.maxPixelShaderValue, 0.0f);
    EXPECT_EQ(caps.alphaCompareCaps, 0xFFu);
    EXPECT_NE(caps.textureOpCaps & kGfxTextureOpDotProduct3, 0u);
    // Operation n has bit n - 1 in this mask, hence the shift by one less than the operation's
    // number.
    EXPECT_EQ(caps.textureOpCaps & (1u << (kGfxOpBumpEnvMap - 1)), 0u) << "no bump mapping operation";
    EXPECT_NE(caps.rasterCaps & kGfxRasterFogVertex, 0u);
    EXPECT_NE(caps.rasterCaps & kGfxRasterFogTable, 0u);
    // The driver tells no texture memory: the World takes its default, which it never lets be 0.
    if (gl.device()->GetAvailableTextureMem() == 0) {
        // The default is 64 x 1048576 = 67108864 bytes. The comparison applies just where the
        // driver reports 0, while the check after it holds for either kind of driver.
        EXPECT_EQ(gl.world().GetTotalTextureMemory(), 64 * 1048576);
    }
    EXPECT_GT(gl.world().GetTotalTextureMemory(), 0);
    EXPECT_EQ(gl.renderer().GetPresentParams().presentationInterval, kGfxPresentIntervalImmediate);
}

// A card of another time in front of OpenGL: 256-pixel textures, no compression, no 24-bit depth.
TEST(GlDeviceTest, InjectedCapabilitiesTakeTheFallbackPathsAndOpenGlDrawsThem)
{
    // The configuration has to be in force before GlWorld is built, because the world picks its
    // formats while starting. Being declared first, the system also outlives the world.
    RecordingConfig config;
    config.caps = CapableCaps();
    config.caps.maxTextureWidth = config.caps.maxTextureHeight = 256;
    // Each entry pairs a display format with a format allowed on it. With a single pair listed,
    // DXT3 and A8R8G8B8 are refused and the world falls back to A4R4G4B4; the depth list leaves
    // D16 in the same way.
    config.textureFormats = {{kGfxFormatX8R8G8B8, kGfxFormatA4R4G4B4}};
    config.depthFormats = {{kGfxFormatX8R8G8B8, kGfxFormatD16}};
    ScopedGraphicsSystem system(config, ScopedGraphicsSystem::Kind::OpenGlWithCaps);
    GlWorld gl;
    ASSERT_NE(gl.device(), nullptr);
    EXPECT_EQ(gl.world().hasTextureCompression, 0);
    EXPECT_EQ(gl.world().deviceFacts.textureFormat, kGfxFormatA4R4G4B4);
    EXPECT_EQ(gl.world().deviceFacts.colour16, 1);
    EXPECT_EQ(gl.world().deviceFacts.depth16, 1);
    EXPECT_EQ(gl.world().deviceFacts.maxTextureWidth, 256);
    // Under these capabilities the plain modulate is chosen, where the unaltered OpenGL device
    // gets the doubled one.
    EXPECT_EQ(gl.renderer().GetTextureColourOp(), kGfxOpModulate);
    EXPECT_EQ(gl.renderer().GetPresentParams().autoDepthStencilFormat, kGfxFormatD16);
    EXPECT_EQ(gl.renderer().GetStageCount(), 4);
    // The 16-bit depth buffer holds: the nearer square stays in front.
    Renderer& r = gl.renderer();
    r.BeginFrame(1);
    gl.device()->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, 0xFF000000u, 1.0f, 0);
    gl.Begin2D();
    r.SetDepthEnable(1);
    r.SetDepthLessEqual();
    gl.device()->SetTextureStageState(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    // The nearer green quad is drawn first and the farther red one over it. Without a working
    // depth test the later quad would win and the pixel would be red.
    gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFF00FF00u, 0.2f);
    gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFF0000u, 0.6f);
    EXPECT_EQ(gl.PresentAndRead(20, 20) & 0xFFFFFFu, 0x00FF00u);
}

TEST(GlDeviceTest, FormatAnswersOfTheOpenGlSystem)
{
    GlWorld gl;
    GfxAdapter* adapter = GfxCreateGlAdapter();
    ASSERT_NE(adapter, nullptr);
    // Both depth formats are accepted, while the colour format tried next is refused as a depth
    // format.
    for (int32_t depth : {kGfxFormatD24X8, kGfxFormatD16})
        EXPECT_EQ(adapter->CheckDepthFormat(kGfxFormatX8R8G8B8, depth), kGfxOk) << depth;
    EXPECT_NE(adapter->CheckDepthFormat(kGfxFormatX8R8G8B8, kGfxFormatA8R8G8B8), kGfxOk);
    for (int32_t texture : {kGfxFormatA8R8G8B8, kGfxFormatA4R4G4B4, kGfxFormatA1R5G5B5, kGfxFormatR5G6B5, kGfxFormatV8U8})
        EXPECT_EQ(adapter->CheckTextureFormat(kGfxFormatX8R8G8B8, texture, 0), kGfxOk) << texture;
    // A compressed format cannot be drawn into, so this is refused whether or not the driver can
    // sample DXT3.
    EXPECT_NE(adapter->CheckTextureFormat(kGfxFormatX8R8G8B8, kGfxFormatDxt3, kGfxUsageRenderTarget), kGfxOk);
    EXPECT_NE(adapter->CheckTextureFormat(kGfxFormatX8R8G8B8, kGfxFormatA2B10G10R10, 0), kGfxOk);
    adapter->Release();
}

TEST(GlDeviceTest, TextureLevelLocksHandOutTightlyPackedRows)
{
    GlWorld gl;
    struct Case {
        int32_t width, height, format, pitch;
    };
    // The pitch is width times bytes per pixel with no padding: 3 x 4 = 12, 5 x 2 = 10, 7 x 2 =
    // 14. The last two are not multiples of four, so a row rounded up to four bytes would fail
    // here.
    std::vector<Case> cases = {{3, 2, kGfxFormatA8R8G8B8, 12}, {5, 2, kGfxFormatA4R4G4B4, 10}, {7, 1, kGfxFormatR5G6B5, 14}};
    if (HasS3tc())
        cases.push_back({8, 8, kGfxFormatDxt3, 32});
    for (const Case& c : cases) {
        GfxTexture* texture = nullptr;
        ASSERT_EQ(gl.device()->CreateTexture(c.width, c.height, 1, 0, c.format, kGfxPoolManaged, &texture), kGfxOk)
            << c.format;
        GfxLockedRect rect;
        ASSERT_EQ(texture->LockRect(0, rect, 0), kGfxOk);
        EXPECT_EQ(rect.pitch, c.pitch) << c.format;
        // A level has one lock at a time, and each unlock needs a lock before it. Both misuses
        // must return an error.
        EXPECT_NE(texture->LockRect(0, rect, 0), kGfxOk) << "locked already";
        EXPECT_EQ(texture->UnlockRect(0), kGfxOk);
        EXPECT_NE(texture->UnlockRect(0), kGfxOk) << "not locked";
        // Release returns the references left, so 0 shows that the locking kept none behind.
        EXPECT_EQ(texture->Release(), 0u);
    }
    // A whole mip chain: 256, 128 ... 1.
    GfxTexture* chain = nullptr;
    // A level count of 0 asks for the full chain. The longer side decides its length: 256 halves
    // eight times down to 1, which makes nine levels.
    ASSERT_EQ(gl.device()->CreateTexture(256, 64, 0, 0, kGfxFormatA8R8G8B8, kGfxPoolManaged, &chain), kGfxOk);
    EXPECT_EQ(chain->GetLevelCount(), 9);
    int32_t w = 0, h = 0;
    // Level 7 is 256 / 128 = 2 wide. The height of 64 reached 1 at level 6 and stays there instead
    // of becoming 0.
    ASSERT_TRUE(chain->GetLevelSize(7, w, h));
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    chain->Release();
    // Render targets are drawn into, not locked.
    GfxTexture* target = nullptr;
    ASSERT_EQ(gl.device()->CreateTexture(16, 16, 1, kGfxUsageRenderTarget, kGfxFormatA8R8G8B8, kGfxPoolDefault, &target),
              kGfxOk);
    GfxLockedRect rect;
    EXPECT_NE(target->LockRect(0, rect, 0), kGfxOk);
    target->Release();
}

TEST(GlDeviceTest, ALockedBufferCannotBeLockedAgainOrDrawnFrom)
{
    GlWorld gl;
    GfxDevice* device = gl.device();
    GfxVertexBuffer* buffer = nullptr;
    // Room for three vertices of 24 bytes: 12 for the position, 4 for the colour and 8 for one
    // pair of texture coordinates.
    ASSERT_EQ(device->CreateVertexBuffer(72, kGfxUsageWriteOnly | kGfxUsageDynamic, 0, kGfxPoolDefault, &buffer), kGfxOk);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, kGfxLockDiscard), kGfxOk);
    ASSERT_NE(data, nullptr);
    // Zeroed vertices make a triangle without area, so the draws below test the returned codes and
    // not pixels.
    std::memset(data, 0, 72);
    // Starts as a non-null value so the test can see that a refused lock sets the pointer to null.
    void* again = reinterpret_cast<void*>(1);
    EXPECT_NE(buffer->Lock(0, 0, &again, 0), kGfxOk);
    EXPECT_EQ(again, nullptr);
    gl.renderer().BeginFrame(0);
    device->SetVertexFormat(kGfxFvfXyz | kGfxFvfDiffuse | kGfxFvfTex1);
    device->SetStreamSource(0, buffer, 24);
    // The same draw is tried three times: refused while the buffer is locked, accepted after
    // Unlock, and refused again once EndFrame has closed the scene.
    EXPECT_NE(device->DrawPrimitive(kGfxTriangleList, 0, 1), kGfxOk) << "drawn from while locked";
    EXPECT_EQ(buffer->Unlock(), kGfxOk);
    EXPECT_EQ(device->DrawPrimitive(kGfxTriangleList, 0, 1), kGfxOk);
    gl.renderer().EndFrame(1);
    EXPECT_NE(device->DrawPrimitive(kGfxTriangleList, 0, 1), kGfxOk) << "outside a scene";
    // 48 + 48 = 96 runs past the 72 bytes, while 48 + 24 ends exactly on the last byte and is
    // accepted.
    EXPECT_NE(buffer->Lock(48, 48, &data, kGfxLockNoOverwrite), kGfxOk) << "past the end";
    ASSERT_EQ(buffer->Lock(48, 24, &data, kGfxLockNoOverwrite), kGfxOk);
    buffer->Unlock();
    // The buffer is taken off the stream first, so that its own Release is the last one and
    // reports 0.
    device->SetStreamSource(0, nullptr, 0);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST(GlDeviceTest, AStageSetValidatesInOnePassWhereTheDeviceCanDrawIt)
{
    GlWorld gl;
    GfxDevice* device = gl.device();
    struct Case {
        const char* what;
        uint32_t op1, arg1, alphaOp;
        GfxResult result;
    };
    // Stage 0 keeps one valid setting while stage 1 varies. Each case sets the same three states,
    // so nothing carries over from the case before.
    const Case cases[] = {
        {"modulate", kGfxOpModulate, kGfxArgTexture, kGfxOpSelectArg1, kGfxOk},
        {"dot product", kGfxOpDotProduct3, kGfxArgTexture, kGfxOpSelectArg1, kGfxOk},
        {"bump mapping", kGfxOpBumpEnvMap, kGfxArgTexture, kGfxOpSelectArg1, kGfxUnsupported},
        {"a colour-only operation as alpha", kGfxOpModulate, kGfxArgTexture, kGfxOpModulateAlphaAddColour, kGfxUnsupported},
        {"an unknown argument", kGfxOpModulate, 7, kGfxOpSelectArg1, kGfxUnsupported},
    };
    device->SetTextureStageState(0, GfxStageState::ColourOp, kGfxOpModulate);
    device->SetTextureStageState(0, GfxStageState::AlphaOp, kGfxOpSelectArg1);
    for (const Case& c : cases) {
        device->SetTextureStageState(1, GfxStageState::ColourOp, c.op1);
        device->SetTextureStageState(1, GfxStageState::ColourArg1, c.arg1);
        device->SetTextureStageState(1, GfxStageState::AlphaOp, c.alphaOp);
        // The 9 is neither expected answer, which proves that the call writes the count: 1 for a
        // set it accepts, 0 for one it refuses.
        uint32_t passes = 9;
        EXPECT_EQ(device->ValidateDevice(passes), c.result) << c.what;
        EXPECT_EQ(passes, c.result == kGfxOk ? 1u : 0u) << c.what;
    }
    // Stage 1 is switched off again, so the last, refused combination does not stay on the device.
    device->SetTextureStageState(1, GfxStageState::ColourOp, kGfxOpDisable);
    device->SetTextureStageState(1, GfxStageState::AlphaOp, kGfxOpDisable);
}

// A texture drawn into with a depth surface of its own, then shown on the back buffer.
TEST(GlDeviceTest, ARenderTargetWithItsOwnDepthIsDrawnIntoAndSampled)
{
    GlWorld gl;
    Renderer& r = gl.renderer();
    GfxDevice* device = gl.device();
    GfxTexture* target = nullptr;
    GfxSurface* depth = nullptr;
    GfxSurface* surface = nullptr;
    ASSERT_EQ(device->CreateTexture(64, 64, 1, kGfxUsageRenderTarget, kGfxFormatA8R8G8B8, kGfxPoolDefault, &target), kGfxOk);
    ASSERT_EQ(device->CreateDepthStencilSurface(64, 64, kGfxFormatD16, 0, &depth), kGfxOk);
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), kGfxOk);
    // Colour comes from level 0 of the texture and depth from a separate surface of the same size.
    ASSERT_EQ(device->SetRenderTarget(surface, depth), kGfxOk);
    // The target was changed directly on the device, behind the Renderer's back, so the Renderer
    // has to be told.
    r.MarkRenderTargetChanged();
    GfxViewport viewport{};
    device->GetViewport(viewport);
    EXPECT_EQ(viewport.width, 64u) << "the viewport is the whole target";

    r.BeginFrame(0);
    // Depth is cleared to 0.5, halfway between the two quads: 0.25 passes and turns the left half
    // green, 0.75 fails and leaves the right half in the red clear colour.
    device->Clear(0, nullptr, kGfxClearTarget | kGfxClearDepth, 0xFFFF0000u, 0.5f, 0);
    gl.Begin2D();
    r.SetDepthEnable(1);
    device->SetTextureStageState(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    gl.Quad(0.0f, 0.0f, 0.5f, 1.0f, 0xFF00FF00u, 0.25f); // in front of the cleared depth
    gl.Quad(0.5f, 0.0f, 1.0f, 1.0f, 0xFF0000FFu, 0.75f); // behind it
    r.EndFrame(1);
    r.RestoreRenderTarget();
    EXPECT_TRUE(r.IsBackBufferTarget());
    // Restoring the target also brings the viewport back from 64 to the frame's width.
    device->GetViewport(viewport);
    EXPECT_EQ(viewport.width, uint32_t(GfxFrameWidth()));

    // A local Texture lends the device texture to the Renderer. It carries the world's current
    // display stamp and holds the pointer without a reference of its own.
    Texture shown;
    shown.deviceTexture = target;
    shown.displayKey = gl.world().GetDisplayStamp();
    r.BeginFrame(1);
    gl.Begin2D();
    r.SetTexture(0, &shown);
    // The first argument is the texture here, so the white of the quad does not enter the result;
    // the earlier pass used the second argument to get the quads' plain colours.
    device->SetTextureStageState(0, GfxStageState::ColourOp, kGfxOpSelectArg1);
    gl.Quad(0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
    const int32_t w = GfxFrameWidth(), h = GfxFrameHeight();
    // Samples the middle row at a quarter and three quarters of the width, the centres of the two
    // halves and far from the border between them.
    EXPECT_EQ(pixels[size_t(h / 2 * w + w / 4)] & 0xFFFFFFu, 0x00FF00u) << "drawn in front of the target's depth";
    EXPECT_EQ(pixels[size_t(h / 2 * w + 3 * w / 4)] & 0xFFFFFFu, 0xFF0000u) << "hidden behind it: the clear colour";
    // One more frame takes the local texture off stage 0 before it goes out of scope and its
    // device texture is released.
    r.BeginFrame(0);
    r.SetTexture(0, nullptr);
    r.EndFrame(1);
    shown.deviceTexture = nullptr; // the test's own target, released below
    shown.displayKey = 0;
    // The surfaces go first, so that the texture's Release is the last and can report 0.
    surface->Release();
    depth->Release();
    EXPECT_EQ(target->Release(), 0u);
}

TEST(GlDeviceTest, TheGammaRampShapesThePresentedFrameInFullScreenOnly)
{
    for (bool fullscreen : {true, false}) {
        GlWorld gl(fullscreen);
        gl.world().SetGamma(0.5f);
        gl.renderer().BeginFrame(1);
        gl.device()->Clear(0, nullptr, kGfxClearTarget, 0xFF80C040u, 1.0f, 0);
        const uint32_t got = gl.PresentAndRead(10, 10) & 0xFFFFFFu;
        // Entry i of the ramp is i x 255 x 0.5 of 65535.
        auto ramped = [](uint32_t i) { return uint32_t(std::lround(double(uint32_t(i * 255.0 * 0.5)) / 65535.0 * 255.0)); };
        const uint32_t expected = fullscreen ? ramped(0x80) << 16 | ramped(0xC0) << 8 | ramped(0x40) : 0x80C040u;
        EXPECT_TRUE(ColourNear(got, expected, 1)) << fullscreen << ": " << ColourText(got);
    }
}

TEST(GlDeviceTest, AnAntialiasedFrameIsDrawnWithTwoSamplesAndResolvedWhenPresented)
{
    GlWorld gl;
    gl.world().SetAntialiasing(1);
    // Checked after the switch to antialiasing and before the renderer is used. The reference r is
    // also taken after the switch, so it refers to the renderer now in use.
    ASSERT_NE(gl.world().GetRenderer(), nullptr);
    EXPECT_EQ(GfxFrameSamples(), 2);
    EXPECT_EQ(gl.world().deviceFacts.multisampling, 1);
    EXPECT_EQ(gl.world().GetAntialiasingState(), 1);
    EXPECT_EQ(gl.renderer().GetPresentParams().multisampleType, kGfxMultisample2);
    Renderer& r = gl.renderer();
    r.BeginFrame(1);
    gl.device()->Clear(0, nullptr, kGfxClearTarget, 0xFF000000u, 1.0f, 0);
    gl.Begin2D();
    gl.device()->SetTextureStageState(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    // White covers the left half over black. The pixels read lie 10 from either side, well away
    // from the edge in the middle, where samples of both colours could mix.
    gl.Quad(0.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFFu);
    const std::vector<uint32_t> pixels = gl.PresentAndReadAll();
    const int32_t w = GfxFrameWidth();
    EXPECT_EQ(pixels[size_t(10 * w + 10)] & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(pixels[size_t(10 * w + w - 10)] & 0xFFFFFFu, 0x000000u);
}

TEST(GlDeviceTest, AWindowsFrameHasTheWindowsSize)
{
    // The false asks for a window. Its present interval is the default one, unlike the immediate
    // interval reported in the first test.
    GlWorld gl(false, 640, 480);
    EXPECT_EQ(GfxFrameWidth(), 640);
    EXPECT_EQ(GfxFrameHeight(), 480);
    EXPECT_EQ(gl.renderer().GetPresentParams().windowed, 1);
    EXPECT_EQ(gl.renderer().GetPresentParams().presentationInterval, kGfxPresentIntervalDefault);
}

} // namespace
