// The time-of-day light and fog: the default table of 144 rows, the application's values written
// into it, and every frame the light of the second of the day, dimmed by the clouds, set as the
// sun light, the clear colour and the fog.
#include "Engine/Render/Renderer.h"

#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kSecondsPerDay = 86400.0f;
constexpr float kRadiansPerSecond = 0.000072722054f; // 2 pi / 86400
// Cloud cover grows with the weather value and is complete at 191. SetTimeOfDay caps it there.
constexpr float kCloudPerWeather = 0.005235602f;     // 1 / 191
// The record measured in 4-byte values, the bound for the index in GetLightTableValue.
constexpr int32_t kLightRecordValues = int32_t(sizeof(LightRecord) / 4);

// Limits first, since converting a float outside the byte range is undefined, then drops the
// fraction: 254.9 gives 254.
uint8_t ClampByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 255.0f));
}

// f = 0 gives row and f = 1 gives next; with f = 0.25, next = 8 and row = 4 the result is 5.
float Mix(float f, float next, float row)
{
    return f * next + (1.0f - f) * row;
}

uint8_t MixByte(float f, uint8_t next, uint8_t row)
{
    return uint8_t(std::trunc(Mix(f, float(next), float(row))));
}

} // namespace

void Renderer::BuildDefaultLightTable()
{
    for (int32_t r = 0; r < kLightRows; ++r) {
        LightRecord& row = mLightTable[r];
        // The angle is zero at noon. 144 rows to the day are 600 seconds each, so row 72 has t =
        // 0.
        const float t = float(r * kSecondsPerLightRow - 43200) * kRadiansPerSecond;
        const float S = 2.0f * std::sin(t);
        const float C = std::cos(t);
        // Brings (S, C, 1) to unit length. The added 1 keeps the root from ever being zero. At
        // noon S = 0 and C = 1, which gives a sun of about (0, 0.707, 0.707).
        const float n = 1.0f / std::sqrt(S * S + C * C + 1.0f);
        row.sunX = S * n;
        row.sunY = C * n;
        row.sunZ = n;
        const float y = C * n;
        row.shaderAmbient = row.ambient = std::sin(-y) * 0.45f + 0.65f;
        row.shaderSun = row.sun = std::cos(-y) * 0.035f;
        float red, green, blue;
        // C runs from 1 at noon to -1 at midnight and picks the fog colour. As C falls to 0 the
        // middle band approaches 247, 166, 127, where the last band starts, so there is no jump
        // between them.
        if (C > 0.7f) {
            red = 205.0f;
            green = 208.0f;
            blue = 222.0f;
        } else if (C > 0.0f) {
            const float m = 0.7f - C;
            red = std::trunc(205.0f + 60.0f * m);
            green = std::trunc(208.0f - 60.0f * m);
            blue = std::trunc(222.0f - 135.0f * m);
        } else {
            // The floors keep the night from going fully black. At C = -0.5 red is 34, green would
            // be -34 and stops at 2, and blue is 22.
            red = std::max(std::trunc(247.0f + 425.0f * C), 2.0f);
            green = std::max(std::trunc(166.0f + 400.0f * C), 2.0f);
            blue = std::max(std::trunc(127.0f + 210.0f * C), 15.0f);
        }
        row.fogRed = ClampByte(red);
        row.fogGreen = ClampByte(green);
        row.fogBlue = ClampByte(blue);
        // Both branches meet at C = 0.2, where 0.2 + 0.39 = 0.59. The haze reaches zero at C =
        // -0.39 and stays there.
        row.haze = C > 0.2f ? 0.59f : std::max(C + 0.39f, 0.0f);
        row.redTint = float(row.fogRed) / 255.0f * 1.5f + 0.2f;
        row.greenTint = float(row.fogGreen) / 255.0f * 1.25f + 0.4f;
        row.blueTint = float(row.fogBlue) / 255.0f * 1.25f + 0.3f;
        // With haze held to at least 0.5 the factor has an upper limit: h = 0.59 gives about
        // 0.0000366 and h = 0.5 about 0.0000463.
        const float h = std::max(row.haze, 0.5f);
        row.fogFactor = (1.0f - h * h * h) / ((h + 0.1f) * 31500.0f);
    }
}

void Renderer::SetLightTableValue(int32_t row, int32_t pairIndex, float first, float second)
{
    if (row < 0 || row >= kLightRows || pairIndex < 0 || pairIndex > 1)
        return;
    LightRecord& record = mLightTable[row];
    // Pair 0: shader ambient and shader sun; pair 1: ambient and sun.
    if (pairIndex == 0) {
        record.shaderAmbient = first;
        record.shaderSun = second;
    } else {
        record.ambient = first;
        record.sun = second;
    }
}

void Renderer::SetLightTableFogFactor(int32_t row, float factor)
{
    if (row >= 0 && row < kLightRows)
        mLightTable[row].fogFactor = factor;
}

// index counts 4-byte values from the start of the record, not named fields. The value is copied
// out as raw bits, so an index that lands on the fog colour bytes gives no meaningful number.
float Renderer::GetLightTableValue(int32_t row, int32_t index) const
{
    if (row < 0 || row >= kLightRows || index < 0 || index >= kLightRecordValues)
        return 0.0f;
    float value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&mLightTable[row]) + size_t(index) * 4u, 4);
    return value;
}

void Renderer::SetTimeOfDay(int32_t second, int32_t weather)
{
    // On an unusable second, or with light shading off, the last light, clear colour and fog all
    // stay as they are.
    if (second < 0 || second > int32_t(kSecondsPerDay) || !mSettings || !mSettings->lightShading)
        return;
    const float c = std::clamp(float(weather) * kCloudPerWeather, 0.0f, 1.0f);
    // Position in the table: second 43500 gives 72.5, so rows 72 and 73 are mixed half and half.
    // Second 86400 gives 144, which wraps to row 0, and row 143 mixes towards row 0.
    const float p = float(second) / kSecondsPerDay * float(kLightRows);
    const float whole = std::trunc(p);
    const int32_t rowIndex = int32_t(whole) % kLightRows;
    const float f = p - whole;
    const LightRecord& row = mLightTable[rowIndex];
    const LightRecord& next = mLightTable[(rowIndex + 1) % kLightRows];
    mCurrentRow = rowIndex;
    LightRecord& light = mCurrentLight;
    // Read before the haze is overwritten below. Part of it is fed back under clouds, so the haze
    // also depends on the calls before this one.
    const float previousHaze = light.haze;

    // The dimming is squared when applied. Full cloud leaves 0.79 * 0.79 = 0.62 of the shader
    // ambient and 0.25 * 0.25 = 0.0625 of the shader sun. The ambient and sun for the device light
    // are not dimmed.
    const float dimAmbient = 1.0f - 0.21f * c;
    const float dimSun = 1.0f - 0.75f * c;
    light.shaderAmbient = Mix(f, next.shaderAmbient, row.shaderAmbient) * dimAmbient * dimAmbient;
    light.shaderSun = Mix(f, next.shaderSun, row.shaderSun) * dimSun * dimSun;
    light.ambient = Mix(f, next.ambient, row.ambient);
    light.sun = Mix(f, next.sun, row.sun);

    const float K = c * previousHaze * 0.45f;
    // The cloud's share of the tints and fog colour comes from the shader ambient already dimmed
    // above, so it must follow that line.
    const float L = light.shaderAmbient * 0.6f * c;
    const float M = L * 0.95f;
    const float N = L * 0.85f;
    const float clear = 1.0f - c;
    light.haze = clear * Mix(f, next.haze, row.haze) + K;
    light.redTint = clear * Mix(f, next.redTint, row.redTint) + N;
    light.greenTint = clear * Mix(f, next.greenTint, row.greenTint) + L;
    light.blueTint = clear * Mix(f, next.blueTint, row.blueTint) + M;
    // The scale differs from the table: a clear noon row of 0.0000366 becomes about 0.91, and full
    // cloud gives 1.35 whatever the row.
    light.fogFactor = clear * Mix(f, next.fogFactor, row.fogFactor) * 25000.0f + c * 1.35f;
    light.sunX = Mix(f, next.sunX, row.sunX);
    light.sunY = Mix(f, next.sunY, row.sunY);
    light.sunZ = Mix(f, next.sunZ, row.sunZ);
    const uint8_t red = MixByte(f, next.fogRed, row.fogRed);
    const uint8_t green = MixByte(f, next.fogGreen, row.fogGreen);
    const uint8_t blue = MixByte(f, next.fogBlue, row.fogBlue);
    light.fogRed = ClampByte(std::trunc(clear * float(red) + N * 255.0f));
    light.fogGreen = ClampByte(std::trunc(clear * float(green) + L * 255.0f));
    light.fogBlue = ClampByte(std::trunc(clear * float(blue) + M * 255.0f));

    // Without a device the current light is still worked out, and the clear colour and fog below
    // still follow it.
    if (mDevice) {
        GfxLight sun{};
        sun.type = kGfxLightDirectional;
        // The second boost pair scales this light: its b the diffuse part, its a the ambient and
        // specular parts. A new SetLightBoost value shows at the next call.
        const float diffuse = mBoostB[1] * light.sun;
        sun.diffuse = {diffuse, diffuse, diffuse, diffuse};
        const bool hardware = gptWorld && gptWorld->deviceFacts.hardwareTransformAndLight;
        const float specular = hardware ? mBoostA[1] * light.ambient * 0.25f : 0.0f;
        sun.specular = {specular, specular, specular, specular};
        const float ambient = mBoostA[1] * light.ambient;
        sun.ambient = {ambient, ambient, ambient, ambient};
        sun.direction[0] = light.sunX;
        sun.direction[1] = -light.sunY;
        sun.direction[2] = light.sunZ;
        sun.range = 1000.0f;
        mDevice->SetLight(0, sun);
    }
    // Packed as alpha, red, green, blue: 205, 208, 222 gives 0xFFCDD0DE.
    mClearColour = 0xFF000000u | uint32_t(light.fogRed) << 16 | uint32_t(light.fogGreen) << 8 | light.fogBlue;
    // Last, because SetFog reads the colour and fog factor just stored in mCurrentLight.
    SetFog(1.0f, 1.0f, 1.0f, 1.0f);
}

void Renderer::SetFog(float density, float red, float green, float blue)
{
    mFogDensity = density;
    if (!mSettings || !mSettings->distanceFog)
        return;
    FogOn();
    // Besides switching the fog off, this keeps a zero density out of the division below.
    if (density <= 0.0f) {
        FogOff();
        return;
    }
    const uint32_t colour = 0xFF000000u | uint32_t(ClampByte(float(mCurrentLight.fogRed) * red)) << 16 |
                            uint32_t(ClampByte(float(mCurrentLight.fogGreen) * green)) << 8 |
                            ClampByte(float(mCurrentLight.fogBlue) * blue);
    SetRenderState(GfxRenderState::FogColour, colour);
    SetRenderState(GfxRenderState::RangeFogEnable, 1);
    const uint32_t mode = mSettings->linearFog ? kGfxFogLinear : kGfxFogExp2;
    // Only one of the vertex and table modes is active at a time, so the other is set to none.
    if (mSettings->forceVertexFog) {
        SetRenderState(GfxRenderState::FogTableMode, kGfxFogNone);
        SetRenderState(GfxRenderState::FogVertexMode, mode);
    } else {
        SetRenderState(GfxRenderState::FogVertexMode, kGfxFogNone);
        SetRenderState(GfxRenderState::FogTableMode, mode);
    }
    if (mode == kGfxFogLinear) {
        // A thicker fog brings both distances nearer. With density 1 and factor 1.35, k is 0.74,
        // start about 2427 and end about 48544.
        const float k = 1.0f / (density * mCurrentLight.fogFactor);
        float end = 65535.0f * k;
        // Above k = 2 the end drops back to 65535: k = 4 gives start 13107 and end 65535. The 0.75
        // limit on the next line keeps start in front of end for very large k.
        if (end > 131070.0f)
            end = 65535.0f;
        const float start = std::min(3276.75f * k, 0.75f * end);
        SetRenderState(GfxRenderState::FogStart, FloatBits(start));
        SetRenderState(GfxRenderState::FogEnd, FloatBits(end));
    } else {
        // The exponential mode uses the density alone, so the light's fog factor has no effect
        // here.
        SetRenderState(GfxRenderState::FogDensity, FloatBits(density / 65535.0f));
    }
}

void Renderer::GetShadowDirection(float& x, float& y, float& z) const
{
    x = -mCurrentLight.sunX;
    // Never below 0.5, so the shadow direction keeps a vertical part whatever the height of the
    // sun.
    y = std::max(-mCurrentLight.sunY, 0.5f);
    z = -0.25f * mCurrentLight.sunZ;
}

void Renderer::GetShadowDirectionVec(Vector3& direction) const
{
    GetShadowDirection(direction.x, direction.y, direction.z);
}

void Renderer::SetLightBoost(int32_t index, float a, float b)
{
    if (index < 0 || index > 1)
        return;
    mBoostA[index] = a;
    mBoostB[index] = b;
}

// Either pointer may be null to skip that value. A bad index leaves both outputs untouched, so the
// caller should set them beforehand.
void Renderer::GetLightBoost(int32_t index, float* a, float* b) const
{
    if (index < 0 || index > 1)
        return;
    if (a)
        *a = mBoostA[index];
    if (b)
        *b = mBoostB[index];
}
