// The Renderer's render-state switches: one or two device calls each, by the settings' options and
// the device's facts. Fog and culling are tracked, so a switch to the state already set makes no
// call.
#include "Engine/Render/Renderer.h"

#include "Engine/Shell/World.h"

#include <algorithm>

namespace {

// Without a World the answer is no, and AlphaTestOn and AlphaTestOff then make no device call.
bool HasAlphaGreaterEqual()
{
    return gptWorld && gptWorld->deviceFacts.alphaTestGreaterEqual;
}

bool HasHardwareLighting()
{
    return gptWorld && gptWorld->deviceFacts.hardwareTransformAndLight;
}

} // namespace

void Renderer::SetRenderState(GfxRenderState state, uint32_t value)
{
    if (mDevice)
        mDevice->SetRenderState(state, value);
}

void Renderer::SetStageState(int32_t stage, GfxStageState state, uint32_t value)
{
    if (mDevice)
        mDevice->SetTextureStageState(stage, state, value);
}

void Renderer::LightingOff()
{
    SetRenderState(GfxRenderState::Lighting, 0);
}

void Renderer::LightingDefault()
{
    SetRenderState(GfxRenderState::Lighting, mSettings && mSettings->lightShading ? 1 : 0);
}

// Light 0 is switched together with the lighting state, so turning the option off also disables
// the light. LightingDefault leaves the light as it is.
void Renderer::LightingAndSun()
{
    const bool on = mSettings && mSettings->lightShading;
    SetRenderState(GfxRenderState::Lighting, on ? 1 : 0);
    if (mDevice)
        mDevice->LightEnable(0, on);
}

void Renderer::DepthWriteOff()
{
    SetRenderState(GfxRenderState::DepthWriteEnable, 0);
}

void Renderer::DepthWriteOn()
{
    SetRenderState(GfxRenderState::DepthWriteEnable, 1);
}

void Renderer::SetDepthEnable(int32_t on)
{
    SetRenderState(GfxRenderState::DepthEnable, on ? 1 : 0);
}

void Renderer::SetDepthGreaterEqual()
{
    SetRenderState(GfxRenderState::DepthFunc, kGfxCompareGreaterEqual);
}

void Renderer::SetDepthLessEqual()
{
    SetRenderState(GfxRenderState::DepthFunc, kGfxCompareLessEqual);
}

// Values outside 0 to 16 are pulled to the nearer end, so -3 sends 0 and 20 sends 16. The clamp
// comes before the cast, which would turn a negative bias into a huge number.
void Renderer::SetDepthBias(int32_t bias)
{
    SetRenderState(GfxRenderState::DepthBias, uint32_t(std::clamp(bias, 0, 16)));
}

void Renderer::ColourWritesOff()
{
    SetRenderState(GfxRenderState::ColourWriteEnable, 0);
}

void Renderer::ColourWritesOn()
{
    SetRenderState(GfxRenderState::ColourWriteEnable, 15);
}

// The device's modes start one higher than the caller's: 0 sends 1 and 1 sends 2.
void Renderer::SetShadeMode(int32_t mode)
{
    SetRenderState(GfxRenderState::ShadeMode, uint32_t(mode + 1));
}

// Does not ask for the culling option, so culling can still be switched off after the option has
// been cleared. mCullState is 0 for none, 1 for clockwise and 2 for counter-clockwise.
void Renderer::CullNone()
{
    if (mCullState == 0)
        return;
    SetRenderState(GfxRenderState::CullMode, kGfxCullNone);
    mCullState = 0;
}

// With the option off this leaves the present mode alone; it does not switch to no culling.
void Renderer::CullClockwise()
{
    if (!mSettings || !mSettings->backFaceCulling || mCullState == 1)
        return;
    SetRenderState(GfxRenderState::CullMode, kGfxCullClockwise);
    mCullState = 1;
}

void Renderer::CullCounterClockwise()
{
    if (!mSettings || !mSettings->backFaceCulling || mCullState == 2)
        return;
    SetRenderState(GfxRenderState::CullMode, kGfxCullCounterClockwise);
    mCullState = 2;
}

void Renderer::AlphaBlendOff()
{
    SetRenderState(GfxRenderState::AlphaBlendEnable, 0);
}

void Renderer::AlphaBlendDefault()
{
    SetRenderState(GfxRenderState::AlphaBlendEnable, mSettings && mSettings->alphaBlending ? 1 : 0);
}

// Sets the factors but does not enable blending; AlphaBlendDefault or another switch of
// AlphaBlendEnable does that. A source alpha of 0.25 gives a quarter of the new colour and three
// quarters of the old.
void Renderer::BlendAlpha()
{
    SetRenderState(GfxRenderState::SrcBlend, kGfxBlendSrcAlpha);
    SetRenderState(GfxRenderState::DestBlend, kGfxBlendInvSrcAlpha);
}

// The source colour counts for nothing and its alpha dims what is there: alpha 0.25 leaves 75
// percent of the old colour.
void Renderer::BlendDarken()
{
    SetRenderState(GfxRenderState::SrcBlend, kGfxBlendZero);
    SetRenderState(GfxRenderState::DestBlend, kGfxBlendInvSrcAlpha);
}

// A pixel passes when its alpha is at least the reference, so a reference of 1 drops just the
// fully clear ones.
void Renderer::AlphaTestOn(int32_t reference)
{
    if (!HasAlphaGreaterEqual())
        return;
    SetRenderState(GfxRenderState::AlphaTestEnable, 1);
    SetRenderState(GfxRenderState::AlphaRef, uint32_t(reference));
    SetRenderState(GfxRenderState::AlphaFunc, kGfxCompareGreaterEqual);
}

void Renderer::AlphaTestOff()
{
    if (!HasAlphaGreaterEqual())
        return;
    SetRenderState(GfxRenderState::AlphaTestEnable, 0);
    SetRenderState(GfxRenderState::AlphaRef, 0);
}

void Renderer::FogOn()
{
    if (!mSettings || !mSettings->distanceFog || mFogOn)
        return;
    SetRenderState(GfxRenderState::FogEnable, 1);
    mFogOn = true;
}

// Looks at mFogOn and not at the option, so fog switched on earlier can be ended after the option
// was cleared.
void Renderer::FogOff()
{
    if (!mFogOn)
        return;
    SetRenderState(GfxRenderState::FogEnable, 0);
    mFogOn = false;
}

void Renderer::SetTextureFactor(uint32_t colour)
{
    SetRenderState(GfxRenderState::TextureFactor, colour);
}

// The alpha takes the top byte and the colour comes from mClearColour: alpha 128 over 0x00102030
// sends 0x80102030. Bits of alpha above the lowest eight are lost in the shift.
void Renderer::SetTextureFactorAlpha(int32_t alpha)
{
    SetRenderState(GfxRenderState::TextureFactor, (uint32_t(alpha) << 24) | (mClearColour & 0x00FFFFFFu));
}

void Renderer::SetTexCoordIndex(int32_t stage, int32_t index)
{
    SetStageState(stage, GfxStageState::TexCoordIndex, uint32_t(index));
}

// Covers stages 0 and 1, so it also undoes SetAddressMirror and SetAddressBorder, which change
// stage 0 alone.
void Renderer::SetAddressWrap()
{
    for (int32_t stage = 0; stage < 2; ++stage) {
        SetStageState(stage, GfxStageState::AddressU, kGfxAddressWrap);
        SetStageState(stage, GfxStageState::AddressV, kGfxAddressWrap);
    }
}

void Renderer::SetAddressMirror()
{
    SetStageState(0, GfxStageState::AddressU, kGfxAddressMirror);
    SetStageState(0, GfxStageState::AddressV, kGfxAddressMirror);
}

void Renderer::SetAddressClamp(int32_t stage)
{
    SetStageState(stage, GfxStageState::AddressU, kGfxAddressClamp);
    SetStageState(stage, GfxStageState::AddressV, kGfxAddressClamp);
}

void Renderer::SetAddressBorder()
{
    SetStageState(0, GfxStageState::AddressU, kGfxAddressBorder);
    SetStageState(0, GfxStageState::AddressV, kGfxAddressBorder);
}

// a and b are the offsets, c and d the scales of u and v. With a 0.25 and c 2, a u of 0.5 becomes
// 0.5 * 2 + 0.25 = 1.25. Four zeros mean no transform, since a scale of 0 would flatten the
// texture to one point.
void Renderer::SetTextureMatrix(float a, float b, float c, float d)
{
    if (a == 0.0f && b == 0.0f && c == 0.0f && d == 0.0f) {
        SetStageState(0, GfxStageState::TextureTransformFlags, kGfxTexTransformOff);
        return;
    }
    // Two coordinates (u, v) go in as (u, v, 1, 0): the third row holds the offsets.
    Matrix m{};
    m.m[0][0] = c;
    m.m[1][1] = d;
    m.m[2][0] = a;
    m.m[2][1] = b;
    m.m[2][2] = 1.0f;
    m.m[3][3] = 1.0f;
    SetStageState(0, GfxStageState::TextureTransformFlags, kGfxTexTransformCount2);
    SetTransform(GfxTransform::Texture0, m);
}

// A negative stage means the whole range of the cache. Anisotropic filtering replaces linear when
// the detail switch is on, and point filtering ignores that switch.
void Renderer::SetFiltering(int32_t linear, int32_t stage)
{
    const int32_t first = stage < 0 ? 0 : stage;
    const int32_t last = stage < 0 ? mStageCount - 1 : stage;
    const bool anisotropic = linear && mSettings && mSettings->rendererDetailSwitch;
    const uint32_t filter = !linear ? kGfxFilterPoint : anisotropic ? kGfxFilterAnisotropic : kGfxFilterLinear;
    for (int32_t s = first; s <= last; ++s) {
        SetStageState(s, GfxStageState::MinFilter, filter);
        SetStageState(s, GfxStageState::MagFilter, filter);
        if (anisotropic)
            SetStageState(s, GfxStageState::MaxAnisotropy, 2);
    }
    // Dithering is switched on with linear filtering, and a later call for point filtering does
    // not switch it off.
    if (linear)
        SetRenderState(GfxRenderState::DitherEnable, 1);
}

void Renderer::ApplyDefaultStates()
{
    if (HasHardwareLighting())
        SetRenderState(GfxRenderState::LocalViewer, 1);
    SetRenderState(GfxRenderState::SpecularEnable, 0);
    if (mSettings && mSettings->alphaBlending) {
        SetRenderState(GfxRenderState::SrcBlend, kGfxBlendSrcAlpha);
        SetRenderState(GfxRenderState::DestBlend, kGfxBlendInvSrcAlpha);
    }
    const int32_t mode = mSettings ? mSettings->rendererQuality : 0;
    // Qualities 1 and 2 choose point and linear filtering between mip levels; any other value, or
    // missing settings, turns mip levels off.
    const uint32_t mip = mode == 1 ? kGfxFilterPoint : mode == 2 ? kGfxFilterLinear : kGfxFilterNone;
    const float bias = mSettings ? mSettings->rendererDetailValue * 2.0f : 0.0f;
    for (int32_t stage = 0; stage < mStageCount; ++stage) {
        // The state takes a 32-bit word, so the float is passed by its bits and not converted. A
        // detail value of 0.5 gives a bias of 1.0, sent as 0x3F800000. Without mip levels the bias
        // has no use and is not sent.
        if (mip != kGfxFilterNone)
            SetStageState(stage, GfxStageState::MipMapLodBias, FloatBits(bias));
        SetStageState(stage, GfxStageState::MipFilter, mip);
    }
}

// The highlight is added when the caller asks for it and the device lights in hardware; otherwise
// specular and power stay at the zeros of the initialiser.
void Renderer::SetMaterial(int32_t lit)
{
    GfxMaterial material{};
    material.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    material.ambient = {0.1f, 0.1f, 0.1f, 0.1f};
    if (lit && HasHardwareLighting()) {
        material.specular = {0.3f, 0.3f, 0.3f, 0.3f};
        // The sharpness of the highlight follows the ambient value of the current light, so the
        // material has to be set again when that light changes.
        material.power = mBoostA[1] * mCurrentLight.ambient * 4.0f;
    }
    if (mDevice)
        mDevice->SetMaterial(material);
    SetRenderState(GfxRenderState::Ambient, 0xFFAFAFAFu);
}
