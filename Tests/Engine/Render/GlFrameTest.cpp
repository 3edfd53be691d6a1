// Whole frames on OpenGL (llvmpipe, headless): the World's frames through a game day, a lit, fogged
// and textured cube drawn through the state layer, and a change of display mode.
#include "RenderFixtures.h"

#include "Engine/Core/Memory.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Platform/Gfx/Gfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

uint32_t ReadPixel(int32_t x, int32_t y)
{
    std::vector<uint32_t> pixels = ReadPresentedFrame();
    return pixels[size_t(y) * size_t(GfxFrameWidth()) + size_t(x)] & 0xFFFFFFu;
}

TEST(GlFrameTest, FramesThroughAGameDayClearToTheFogColourOfTheTime)
{
    GlWorld gl;
    World& world = gl.world();
    world.SetGround(CreateObject<Ground>());
    Scene& scene = *world.GetScene();
    uint32_t previous = 0;
    int32_t changes = 0;
    for (int32_t hour = 0; hour < 24; hour += 2) {
        scene.SetTimeOfDay(hour, 30, 0);
        world.RequestSceneDraw();
        world.PresentFrame();
        const uint32_t clear = gl.renderer().GetClearColour() & 0xFFFFFFu;
        EXPECT_EQ(ReadPixel(GfxFrameWidth() / 2, GfxFrameHeight() / 2), clear) << hour;
        EXPECT_EQ(ReadPixel(0, GfxFrameHeight() - 1), clear) << hour;
        changes += clear != previous ? 1 : 0;
        previous = clear;
    }
    EXPECT_GE(changes, 8) << "the fog colour follows the day";
    scene.SetTimeOfDay(12, 0, 0);
    world.RequestSceneDraw();
    world.PresentFrame();
    EXPECT_EQ(ReadPixel(3, 3), 0xCDD0DEu) << "noon";
    scene.SetTimeOfDay(0, 0, 0);
    world.RequestSceneDraw();
    world.PresentFrame();
    EXPECT_EQ(ReadPixel(3, 3), 0x02020Fu) << "midnight";
    // Clouds grey the noon fog.
    scene.SetTimeOfDay(12, 0, 0);
    scene.SetWeatherLevel(191);
    world.RequestSceneDraw();
    world.PresentFrame();
    const uint32_t cloudy = ReadPixel(3, 3);
    EXPECT_NE(cloudy, 0xCDD0DEu);
    EXPECT_EQ(cloudy, gl.renderer().GetClearColour() & 0xFFFFFFu);
    // Without a world to draw, a frame is presented as it was drawn and the next starts empty.
    world.PresentFrame();
    EXPECT_EQ(ReadPixel(3, 3), cloudy);
    world.PresentFrame();
    EXPECT_EQ(ReadPixel(3, 3), 0x000000u);
}

// The face of a cube turned to the camera, 350 units away: its colour is the texture's, lit by
// the noon sun and the ambient light, then fogged by its distance.
TEST(GlFrameTest, ALitFoggedTexturedCubeDrawsTheExpectedColour)
{
    GlWorld gl;
    Renderer& r = gl.renderer();
    // The fixed-function levels at noon: ambient 1 and a bright sun.
    r.SetLightTableValue(72, 1, 1.0f, 0.8f);
    TestTexture texture(gl.device(), 2, 2, std::vector<uint32_t>(4, 0xFFFF8040u));

    OrbitCamera camera;
    camera.SetTarget(0.0f, 0.0f, 0.0f);
    camera.SetEye(0.0f, 0.0f, -400.0f);
    r.Reset3DTransforms();
    r.SetCameraView(&camera, 0);
    r.ApplyCameraTransforms();
    r.LightingAndSun();
    r.SetTimeOfDay(12 * 3600, 0);
    const float density = 100.0f;
    r.SetFog(density, 1.0f, 1.0f, 1.0f);
    r.ApplyDefaultStates();
    r.SetMaterial(0);
    r.SetShadeMode(1);
    r.SetDepthEnable(1);
    r.DepthWriteOn();
    r.SetDepthLessEqual();
    r.CullCounterClockwise();
    r.AlphaBlendOff();
    r.SetFiltering(1, -1);
    r.SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    r.SetAlphaStage(0, kGfxArgTexture, kGfxOpSelectArg1, kGfxArgDiffuse, 1);
    r.SetColorStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 1);

    // Six faces, each turning clockwise on the screen when seen from outside.
    struct Vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    struct Face {
        float n[3], u[3], v[3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    r.BeginFrame(1);
    r.ClearBuffers(1, 0, 1.0f);
    r.SetTexture(0, texture.get());
    r.BindObjectStream();
    auto* out = static_cast<Vertex*>(r.LockObjectVertices(36));
    ASSERT_NE(out, nullptr);
    const float s = 50.0f;
    for (const Face& f : faces) {
        const float corners[6][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, 1}, {1, -1}, {-1, -1}};
        for (const auto& c : corners) {
            Vertex vertex;
            vertex.x = s * (f.n[0] + c[0] * f.u[0] + c[1] * f.v[0]);
            vertex.y = s * (f.n[1] + c[0] * f.u[1] + c[1] * f.v[1]);
            vertex.z = s * (f.n[2] + c[0] * f.u[2] + c[1] * f.v[2]);
            vertex.nx = f.n[0];
            vertex.ny = f.n[1];
            vertex.nz = f.n[2];
            vertex.u = (c[0] + 1.0f) * 0.5f;
            vertex.v = (1.0f - c[1]) * 0.5f;
            *out++ = vertex;
        }
    }
    r.UnlockObjectVertices();
    r.DrawTriangles(0, 36);
    EXPECT_EQ(r.GetTriangleCount(), 12);
    r.EndFrame(0);

    // What the fixed-function stages make of it.
    LightRecord light;
    r.GetCurrentLight(light);
    const float toLight[3] = {-light.sunX, light.sunY, -light.sunZ}; // against the light's direction
    const float length = std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] + toLight[2] * toLight[2]);
    const float facing = std::max(0.0f, -toLight[2] / length); // the face's normal is (0, 0, -1)
    const float globalAmbient = float(0xAF) / 255.0f;
    const float lit = std::min(1.0f, globalAmbient * 0.1f + light.ambient * 0.1f + facing * light.sun);
    const float k = 1.0f / (density * light.fogFactor);
    const float end = 65535.0f * k > 131070.0f ? 65535.0f : 65535.0f * k;
    const float start = std::min(3276.75f * k, 0.75f * end);
    const float distance = std::sqrt(350.0f * 350.0f + 2.0f * 50.0f * 50.0f); // range fog, at every corner
    const float f = std::clamp((end - distance) / (end - start), 0.0f, 1.0f);
    const float texel[3] = {1.0f, float(0x80) / 255.0f, float(0x40) / 255.0f};
    const float fog[3] = {float(light.fogRed) / 255.0f, float(light.fogGreen) / 255.0f, float(light.fogBlue) / 255.0f};
    uint32_t expected = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const float value = f * texel[i] * lit + (1.0f - f) * fog[i];
        expected = expected << 8 | uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
    ASSERT_GT(f, 0.2f);
    ASSERT_LT(f, 0.8f) << "the fog shows";
    const uint32_t centre = ReadPixel(GfxFrameWidth() / 2, GfxFrameHeight() / 2);
    EXPECT_TRUE(ColourNear(centre, expected, 4)) << ColourText(centre) << " for " << ColourText(expected);
    // Around the cube the frame keeps its clear colour.
    EXPECT_EQ(ReadPixel(2, 2), 0x000000u);
    r.BeginFrame(0);
    r.SetTexture(0, nullptr);
    r.EndFrame(1);
}

TEST(GlFrameTest, AChangeOfDisplayModeDrawsOnANewDeviceOfTheNewSize)
{
    GlWorld gl(true, 320, 240);
    gl.world().GetScene()->SetLightTableColour(3, 0.5f, 0.25f);
    gl.world().ChangeDisplayMode(640, 480, 1, 1);
    ASSERT_NE(gl.world().GetRenderer(), nullptr);
    EXPECT_EQ(GfxFrameWidth(), 640);
    EXPECT_EQ(GfxFrameHeight(), 480);
    EXPECT_EQ(gl.renderer().GetLightTableValue(3, 0), 0.5f);
    Renderer& r = gl.renderer();
    r.BeginFrame(1);
    gl.device()->Clear(0, nullptr, kGfxClearTarget, 0xFF000000u, 1.0f, 0);
    gl.Begin2D();
    gl.device()->SetTextureStageState(0, GfxStageState::ColourOp, kGfxOpSelectArg2);
    gl.Quad(0.5f, 0.5f, 1.0f, 1.0f, 0xFFFFFF00u);
    EXPECT_EQ(gl.PresentAndRead(600, 400) & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(ReadPixel(100, 100), 0x000000u);
}

} // namespace
