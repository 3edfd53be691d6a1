// The time-of-day light and fog on the recording device: the default table, the light of a second
// of the day under clouds, the sun light, the clear colour and the fog it sets.
#include "RenderFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Each test has its own world, so rows changed in one do not reach another. The table has 144 rows
// of 600 seconds each; SetTimeOfDay works out the current light from it, and the tests compare
// that light and the device's state with the rows.
class LightTest : public ::testing::Test {
protected:
    Renderer& r() { return w.renderer(); }
    RecordingDevice& device() { return w.device(); }
    // As the tests below use them, the values of a row are: 0 and 2 the shader's ambient and sun,
    // 1 and 3 the fixed-function ambient and sun, 4 the haze, 5 and 6 the red and green tint, 9
    // the fog factor, and 10 to 12 the direction of the sun.
    float Value(int32_t row, int32_t index) { return r().GetLightTableValue(row, index); }
    // Returns a copy, so a record fetched earlier keeps its values when SetTimeOfDay is called
    // again; tests rely on this to compare before and after.
    LightRecord Current()
    {
        LightRecord light;
        r().GetCurrentLight(light);
        return light;
    }
    RecordedWorld w;
};

TEST_F(LightTest, TheDefaultTableAtNoonAndAtMidnight)
{
    // Noon: the sun at (0, 1/sqrt 2, 1/sqrt 2), the day's fog colour.
    const float half = 1.0f / std::sqrt(2.0f);
    // Noon is second 43200, and 43200 / 600 = 72.
    EXPECT_NEAR(Value(72, 10), 0.0f, 1e-6);
    EXPECT_NEAR(Value(72, 11), half, 1e-6);
    EXPECT_NEAR(Value(72, 12), half, 1e-6);
    // The sine is of -0.7071, about -0.6496, which makes the ambient about 0.358.
    EXPECT_NEAR(Value(72, 1), std::sin(-half) * 0.45f + 0.65f, 1e-6) << "ambient";
    EXPECT_NEAR(Value(72, 3), std::cos(-half) * 0.035f, 1e-7) << "sun";
    EXPECT_EQ(Value(72, 0), Value(72, 1)) << "the shader levels start equal";
    EXPECT_FLOAT_EQ(Value(72, 4), 0.59f) << "haze";
    EXPECT_NEAR(Value(72, 5), 205.0f / 255.0f * 1.5f + 0.2f, 1e-6) << "red tint";
    const float h = 0.59f;
    // With a haze of 0.59 this is 0.7946 / 21735, about 3.66e-5. Values this small need the tight
    // tolerance, or a wrong factor would pass.
    EXPECT_NEAR(Value(72, 9), (1.0f - h * h * h) / ((h + 0.1f) * 31500.0f), 1e-10) << "fog factor";
    // Midnight: the night's fog colour at its floors, no haze.
    EXPECT_FLOAT_EQ(Value(0, 4), 0.0f);
    // The same formula with 0.5 in the place of the haze, although the haze of this row is 0.
    EXPECT_NEAR(Value(0, 9), (1.0f - 0.125f) / (0.6f * 31500.0f), 1e-10);
    r().SetTimeOfDay(0, 0);
    const LightRecord midnight = Current();
    EXPECT_EQ(midnight.fogRed, 2);
    EXPECT_EQ(midnight.fogGreen, 2);
    EXPECT_EQ(midnight.fogBlue, 15);
    r().SetTimeOfDay(12 * 3600, 0);
    const LightRecord noon = Current();
    EXPECT_EQ(noon.fogRed, 205);
    EXPECT_EQ(noon.fogGreen, 208);
    EXPECT_EQ(noon.fogBlue, 222);
    // CD, D0 and DE are 205, 208 and 222, the fog bytes just checked, under a full alpha.
    EXPECT_EQ(r().GetClearColour(), 0xFFCDD0DEu) << "the clear colour is the fog colour";
    EXPECT_EQ(r().GetCurrentLightRow(), 72);
}

TEST_F(LightTest, TheSecondOfTheDayPicksAndBlendsTheRows)
{
    // Three rows get values far enough apart to show which were blended: 0 and 1 for the start of
    // the day, and 143 for the step over midnight.
    r().SetLightTableValue(0, 1, 0.2f, 0.01f);
    r().SetLightTableValue(1, 1, 0.6f, 0.03f);
    r().SetLightTableValue(143, 1, 0.9f, 0.05f);
    struct Case {
        int32_t second;
        int32_t row;
        float ambient;
    };
    // Second 300 lies halfway between rows 0 and 1: (0.2 + 0.6) / 2 = 0.4. Second 86100 is 143 x
    // 600 + 300, halfway from the last row back to row 0: (0.9 + 0.2) / 2 = 0.55. Second 86400
    // counts as 0.
    for (const Case& c : {Case{0, 0, 0.2f}, Case{86400, 0, 0.2f}, Case{300, 0, 0.4f}, Case{150, 0, 0.3f},
                          Case{600, 1, 0.6f}, Case{86100, 143, 0.55f}}) {
        r().SetTimeOfDay(c.second, 0);
        EXPECT_EQ(r().GetCurrentLightRow(), c.row) << c.second;
        EXPECT_NEAR(Current().ambient, c.ambient, 1e-5) << c.second;
    }
}

TEST_F(LightTest, CloudsDimTheShaderLevelsAndGreyTheFog)
{
    struct Case {
        int32_t weather;
        float cloud;
    };
    // The cloud is the weather divided by 191 and held within 0 to 1, so 300 counts as full cloud
    // and -40 as none; 95 checks the blend in between.
    for (const Case& c : {Case{0, 0.0f}, Case{191, 1.0f}, Case{300, 1.0f}, Case{-40, 0.0f}, Case{95, 95.0f / 191.0f}}) {
        r().SetTimeOfDay(12 * 3600, c.weather);
        const LightRecord light = Current();
        const float ambient = (1.0f - 0.21f * c.cloud) * (1.0f - 0.21f * c.cloud);
        const float sun = (1.0f - 0.75f * c.cloud) * (1.0f - 0.75f * c.cloud);
        EXPECT_NEAR(light.shaderAmbient, Value(72, 0) * ambient, 1e-4) << c.weather;
        EXPECT_NEAR(light.shaderSun, Value(72, 2) * sun, 1e-4) << c.weather;
        EXPECT_NEAR(light.ambient, Value(72, 1), 1e-6) << "the fixed-function levels stay";
        // This grey level replaces the colour as the cloud grows. It is taken from the ambient
        // already dimmed, so the dimming has to come first.
        const float L = light.shaderAmbient * 0.6f * c.cloud;
        EXPECT_NEAR(light.greenTint, (1.0f - c.cloud) * Value(72, 6) + L, 1e-4) << c.weather;
        // The table's factor is scaled by 25000 for the current light: about 0.91 at noon under a
        // clear sky, moving to 1.35 under full cloud.
        EXPECT_NEAR(light.fogFactor, (1.0f - c.cloud) * Value(72, 9) * 25000.0f + c.cloud * 1.35f, 1e-4) << c.weather;
        // The byte is cut off, not rounded: at full cloud the grey is about 0.1339 x 255 = 34.15,
        // giving 34.
        EXPECT_EQ(light.fogGreen, uint8_t(std::trunc((1.0f - c.cloud) * 208.0f + L * 255.0f))) << c.weather;
    }
    // Full cloud: 0.6241 of the shader ambient and 0.0625 of the shader sun.
    r().SetTimeOfDay(12 * 3600, 191);
    EXPECT_NEAR(Current().shaderAmbient / Value(72, 0), 0.6241f, 1e-5);
    EXPECT_NEAR(Current().shaderSun / Value(72, 2), 0.0625f, 1e-5);
}

TEST_F(LightTest, TheHazeOfTheLastCallFeedsTheNext)
{
    r().SetTimeOfDay(12 * 3600, 0);
    const float clearHaze = Current().haze;
    r().SetTimeOfDay(12 * 3600, 191);
    EXPECT_NEAR(Current().haze, clearHaze * 0.45f, 1e-6) << "full cloud: only the earlier haze, weakened";
    r().SetTimeOfDay(12 * 3600, 191);
    // The haze carries over between calls, so the same call made twice gives two results: a haze
    // of 1 would become 0.45 and then 0.2025. An extra call of SetTimeOfDay therefore changes the
    // picture.
    EXPECT_NEAR(Current().haze, clearHaze * 0.45f * 0.45f, 1e-6);
}

TEST_F(LightTest, TheSunLightFollowsTheCurrentLightAndTheBoosts)
{
    // The boosts are set first because SetTimeOfDay writes the sun light to the device. The first
    // factor scales the ambient, the second the sun.
    r().SetLightBoost(1, 2.0f, 3.0f);
    r().SetTimeOfDay(12 * 3600, 0);
    const LightRecord light = Current();
    const GfxLight& sun = device().light;
    EXPECT_EQ(sun.type, kGfxLightDirectional);
    EXPECT_FLOAT_EQ(sun.diffuse.g, 3.0f * light.sun);
    EXPECT_FLOAT_EQ(sun.diffuse.a, 3.0f * light.sun);
    EXPECT_FLOAT_EQ(sun.ambient.r, 2.0f * light.ambient);
    EXPECT_FLOAT_EQ(sun.specular.b, 2.0f * light.ambient * 0.25f);
    EXPECT_FLOAT_EQ(sun.direction[0], light.sunX);
    // Only y is negated: the record holds where the sun stands, and the light has to shine
    // downwards.
    EXPECT_FLOAT_EQ(sun.direction[1], -light.sunY);
    EXPECT_FLOAT_EQ(sun.direction[2], light.sunZ);
    EXPECT_FLOAT_EQ(sun.range, 1000.0f);
    float x, y, z;
    r().GetShadowDirection(x, y, z);
    EXPECT_FLOAT_EQ(x, -light.sunX);
    EXPECT_FLOAT_EQ(y, 0.5f) << "the sun stands high: at least 0.5";
    EXPECT_FLOAT_EQ(z, -0.25f * light.sunZ);
    // The lit material's power comes from the boost and the light.
    r().SetMaterial(1);
    // With the boost of 2 and the noon ambient of about 0.358, the power is about 2.86.
    EXPECT_FLOAT_EQ(device().material.power, 2.0f * light.ambient * 4.0f);
    EXPECT_FLOAT_EQ(device().material.specular.r, 0.3f);
    EXPECT_EQ(device().RenderState(GfxRenderState::Ambient), 0xFFAFAFAFu);
    float a = 0, b = 0;
    r().GetLightBoost(1, &a, &b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 3.0f);
}

TEST_F(LightTest, WithTheLightingOptionOffOrAnImpossibleSecondNothingChanges)
{
    r().SetTimeOfDay(12 * 3600, 0);
    const uint32_t clear = r().GetClearColour();
    device().ClearCalls();
    // Both seconds lie just outside the accepted range, which runs from 0 to 86400 with both ends
    // included.
    r().SetTimeOfDay(-1, 0);
    r().SetTimeOfDay(86401, 0);
    // Second 0 is valid and would move the light to row 0, so an unchanged row 72 shows that the
    // option stopped it.
    w.world().Settings().lightShading = 0;
    r().SetTimeOfDay(0, 0);
    EXPECT_EQ(r().GetClearColour(), clear);
    EXPECT_EQ(r().GetCurrentLightRow(), 72);
    EXPECT_EQ(device().calls.size(), 0u);
}

TEST_F(LightTest, FogFromTheDensityAndTheCurrentFogFactor)
{
    r().SetTimeOfDay(12 * 3600, 0);
    const float factor = Current().fogFactor;
    // Render states are 32-bit integers, and the fog distances are floats passed as their bits;
    // memcpy turns them back without converting the number.
    auto fogFloat = [this](GfxRenderState state) {
        float value;
        const uint32_t bits = device().RenderState(state);
        std::memcpy(&value, &bits, 4);
        return value;
    };
    // Linear, per pixel, by the distance from the eye.
    w.world().Settings().forceVertexFog = 0;
    r().SetFog(1.0f, 1.0f, 0.5f, 2.0f);
    const float k = 1.0f / factor;
    // With a noon factor of about 0.914 the fog ends near 71700, under the limit of 131070, and
    // starts near 3585, well before three quarters of the end.
    float end = 65535.0f * k;
    if (end > 131070.0f)
        end = 65535.0f;
    EXPECT_FLOAT_EQ(fogFloat(GfxRenderState::FogEnd), end);
    EXPECT_FLOAT_EQ(fogFloat(GfxRenderState::FogStart), std::min(3276.75f * k, 0.75f * end));
    EXPECT_EQ(device().RenderState(GfxRenderState::FogTableMode), kGfxFogLinear);
    EXPECT_EQ(device().RenderState(GfxRenderState::FogVertexMode), kGfxFogNone);
    EXPECT_EQ(device().RenderState(GfxRenderState::RangeFogEnable), 1u);
    // The three scales work on each byte apart: 205 x 1 is CD, 208 x 0.5 = 104 is 68, and 222 x 2
    // = 444 is held at FF.
    EXPECT_EQ(device().RenderState(GfxRenderState::FogColour), 0xFFCD68FFu) << "the colour's bytes scaled, capped";
    EXPECT_EQ(device().RenderState(GfxRenderState::FogEnable), 1u);
    // A small density and a small factor would reach past twice the far plane: the far plane.
    r().SetTimeOfDay(12 * 3600, 0);
    r().SetFog(0.0001f, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(fogFloat(GfxRenderState::FogEnd), 65535.0f);
    // Exponential squared per vertex.
    w.world().Settings().linearFog = 0;
    w.world().Settings().forceVertexFog = 1;
    r().SetFog(2.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(device().RenderState(GfxRenderState::FogVertexMode), kGfxFogExp2);
    EXPECT_EQ(device().RenderState(GfxRenderState::FogTableMode), kGfxFogNone);
    // The exponential density is spread over the far distance of 65535, and the current fog factor
    // plays no part in it.
    EXPECT_FLOAT_EQ(fogFloat(GfxRenderState::FogDensity), 2.0f / 65535.0f);
    // No density: fog off.
    r().SetFog(0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(device().RenderState(GfxRenderState::FogEnable), 0u);
    EXPECT_EQ(r().GetFogDensity(), 0.0f);
    // The fog option off: the density is kept and nothing else happens.
    w.world().Settings().distanceFog = 0;
    device().ClearCalls();
    r().SetFog(3.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(r().GetFogDensity(), 3.0f);
    EXPECT_EQ(device().calls.size(), 0u);
}

TEST_F(LightTest, TheClearColourIsTheFogColourWithoutItsAlpha)
{
    r().SetTimeOfDay(12 * 3600, 0);
    device().ClearCalls();
    r().ClearBuffers(1, 1, 0.5f);
    r().ClearBuffers(1, 0, 1.0f);
    r().ClearBuffers(0, 1, 0.25f);
    // Flag 1 is the colour and 2 the depth, so 3 clears both. The second argument chooses the fog
    // colour or black. With the first argument 0 the depth alone is cleared, and to 1.0 whatever
    // depth was passed.
    EXPECT_EQ(device().calls, (std::vector<std::string>{"Clear 0 3 00CDD0DE 0.500000", "Clear 0 3 00000000 1.000000",
                                                        "Clear 0 2 00000000 1.000000"}));
}

TEST_F(LightTest, TheSceneWritesTheRowsOfTheRenderersTable)
{
    Scene& scene = w.scene();
    scene.SetLightTableColour(-5, 0.1f, 0.2f);
    scene.SetLightTableAmbient(200, 0.3f, 0.4f);
    scene.SetLightTableScalar(7, 5e-5f);
    EXPECT_EQ(Value(0, 0), 0.1f) << "a row below the table is row 0";
    EXPECT_EQ(Value(0, 2), 0.2f);
    EXPECT_EQ(Value(143, 1), 0.3f) << "a row beyond the table is row 143";
    EXPECT_EQ(Value(143, 3), 0.4f);
    EXPECT_EQ(Value(7, 9), 5e-5f);
    EXPECT_EQ(scene.GetLightTableValue(0), 0.1f);
    // The scene moves a row into the range 0 to 143, while the renderer answers 0 for a row
    // outside it.
    EXPECT_EQ(r().GetLightTableValue(200, 0), 0.0f) << "the renderer takes no row beyond its table";
    // The scene's light applies its time and weather.
    scene.timeOfDay = 6 * 3600;
    scene.SetWeatherLevel(191);
    scene.UpdateEffectiveWeather(0.0f);
    // Second 21600 is row 36. The single update of the weather with 0.0 already brings the level
    // of 191 into full effect, as the sun ratio of 0.0625 for full cloud shows.
    scene.UpdateLighting();
    EXPECT_EQ(r().GetCurrentLightRow(), 36);
    EXPECT_NEAR(Current().shaderSun / Value(36, 2), 0.0625f, 1e-5);
}

// The night light the camera hands to the scene reaches the renderer's boosts: the next frame's
// sun light takes it, and a renderer made again keeps it.
TEST_F(LightTest, TheScenesLightScalesLightTheNextFrameAndOutliveTheRenderer)
{
    Scene& scene = w.scene();
    scene.SetTimeOfDay(12, 0, 0);
    scene.RenderFrame(nullptr, nullptr);
    const float plainAmbient = device().light.ambient.r;
    const float plainSun = device().light.diffuse.g;
    // A light of 0 would stay 0 under any scale and let the comparisons below pass without proving
    // anything.
    ASSERT_GT(plainAmbient, 0.0f);
    scene.SetSkyScales0(1.57f, 1.0f);
    scene.SetSkyScales1(1.57f, 0.5f);
    // The same time of day: only the scales ask for the light again.
    scene.RenderFrame(nullptr, nullptr);
    EXPECT_FLOAT_EQ(device().light.ambient.r, 1.57f * plainAmbient);
    // The two channels differ in their second scale, 1.0 and 0.5, so the halved sun shows that the
    // sun light follows channel 1.
    EXPECT_FLOAT_EQ(device().light.diffuse.g, 0.5f * plainSun);
    float a = 0.0f, b = 0.0f;
    r().GetLightBoost(0, &a, &b);
    EXPECT_EQ(a, 1.57f) << "the terrain's channel";
    EXPECT_EQ(b, 1.0f);
    scene.DestroyRenderer();
    scene.CreateRenderer();
    // The renderer is asked for again after being remade. The scene keeps the scales itself and
    // hands them on, since the old renderer's boosts went with it.
    w.scene().GetRenderer()->GetLightBoost(1, &a, &b);
    EXPECT_EQ(a, 1.57f);
    EXPECT_EQ(b, 0.5f);
}

} // namespace
