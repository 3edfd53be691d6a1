// The OpenGL device's processor-side vertex transform: vertices of the stream taken through world
// x view x projection and the viewport into pre-transformed vertices, lit by light 0 and with the
// texture pairs of the stages; and the shader calls, which this device keeps without effect, since
// it makes no programs from shader text (CreateVertexShader and CreatePixelShader refuse).
#include "Platform/Gfx/GlDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The bytes of a vertex of the format, or 0 for a format the transform does not read or write.
uint32_t FormatBytes(uint32_t fvf)
{
    uint32_t bytes = 0;
    // Each part of the format adds its own size, and the parts lie packed without padding.
    if (fvf & kGfxFvfXyz)
        bytes += 12;
    if (fvf & kGfxFvfXyzRhw)
        bytes += 16;
    if (fvf & kGfxFvfNormal)
        bytes += 12;
    if (fvf & kGfxFvfDiffuse)
        bytes += 4;
    if (fvf & kGfxFvfSpecular)
        bytes += 4;
    // The count field holds the number of texture pairs, and a pair is two floats, so 8 bytes. A
    // position, a normal, a diffuse colour and one pair come to 12 + 12 + 4 + 8 = 36.
    return bytes + 8 * ((fvf & kGfxFvfTexCountMask) >> kGfxFvfTexCountShift);
}

uint32_t PairCount(uint32_t fvf)
{
    return (fvf & kGfxFvfTexCountMask) >> kGfxFvfTexCountShift;
}

// The result is written while a and b are still being read, so out must be a third matrix. Vectors
// are rows here, so the transform that is applied first goes in as a.
void Multiply(const GfxMatrix& a, const GfxMatrix& b, GfxMatrix& out)
{
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
}

// The value is held to 0..1 and the added half rounds to the nearest byte: 0.25 gives 63.75 + 0.5,
// which is cut to 64.
uint32_t ColourByte(float value)
{
    return uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

GfxResult GlDevice::SetVertexShader(uint32_t)
{
    return kGfxOk;
}

GfxResult GlDevice::SetPixelShader(uint32_t)
{
    return kGfxOk;
}

// Only a null pointer is refused; the values are neither read nor kept.
GfxResult GlDevice::SetVertexShaderConstant(uint32_t, const float* values, uint32_t)
{
    return values ? kGfxOk : kGfxInvalidCall;
}

GfxResult GlDevice::SetPixelShaderConstant(uint32_t, const float* values, uint32_t)
{
    return values ? kGfxOk : kGfxInvalidCall;
}

// Each refusal comes before the first byte is written, so a failed call leaves the destination's
// vertices as they were. The loop then takes one vertex at a time from the copied source to the
// locked destination.
GfxResult GlDevice::ProcessVertices(uint32_t sourceStart, uint32_t destIndex, uint32_t count, GfxVertexBuffer* dest,
                                    uint32_t destFvf)
{
    auto* target = static_cast<GlVertexBuffer*>(dest);
    // The source: untransformed positions of stream 0; the destination: transformed ones.
    if (!mStream || !target || count == 0 || !(mFvf & kGfxFvfXyz) || (mFvf & kGfxFvfXyzRhw) ||
        !(destFvf & kGfxFvfXyzRhw) || (destFvf & (kGfxFvfXyz | kGfxFvfNormal)))
        return kGfxInvalidCall;
    const uint32_t sourceBytes = FormatBytes(mFvf);
    const uint32_t destBytes = FormatBytes(destFvf);
    // The stride may exceed the format's bytes, as the extra ones are skipped, but a smaller one
    // would make reads run into the next vertex. The pair limit holds because a destination pair's
    // number also indexes mStageStates.
    if (mStride < sourceBytes || sourceBytes == 0 || PairCount(destFvf) > uint32_t(kGfxMaxStages))
        return kGfxInvalidCall;
    // Widened to 64 bits before the sum, so a large start plus count cannot wrap round and pass
    // the size check. Start 10, count 4 and stride 32 end at byte 448.
    const uint64_t sourceEnd = (uint64_t(sourceStart) + count) * mStride;
    const uint64_t destEnd = (uint64_t(destIndex) + count) * destBytes;
    if (sourceEnd > mStream->GetSize() || destEnd > target->GetSize() || mStream->Store().IsLocked() ||
        target->Store().IsLocked())
        return kGfxInvalidCall;

    // The vertices are copied out before the destination is locked, so the loop reads their old
    // values even when both are the same buffer. The vector is a member, so its storage is reused
    // from call to call.
    std::vector<uint8_t>& source = mProcessedSource;
    source.resize(size_t(count) * mStride);
    if (mStream->Store().Read(sourceStart * mStride, uint32_t(source.size()), source.data()) != kGfxOk)
        return kGfxInvalidCall;
    void* out = nullptr;
    if (target->Store().Lock(destIndex * destBytes, count * destBytes, &out, 0) != kGfxOk || !out)
        return kGfxInvalidCall;

    // Multiplied once ahead of the loop, so each vertex needs a single matrix for its position.
    // The world matrix is still needed alone, for the normals.
    GfxMatrix worldView{}, combined{};
    Multiply(mTransforms[int32_t(GfxTransform::World)], mTransforms[int32_t(GfxTransform::View)], worldView);
    Multiply(worldView, mTransforms[int32_t(GfxTransform::Projection)], combined);
    const GfxMatrix& world = mTransforms[int32_t(GfxTransform::World)];
    // Lighting needs a normal in the source; without one the vertex's own colour is used even when
    // the state is on.
    const bool lit = mRenderStates[int32_t(GfxRenderState::Lighting)] != 0 && (mFvf & kGfxFvfNormal);
    float ambient[4] = {};
    {
        const uint32_t a = mRenderStates[int32_t(GfxRenderState::Ambient)];
        // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is not used.
        ambient[0] = float((a >> 16) & 0xFF) / 255.0f;
        ambient[1] = float((a >> 8) & 0xFF) / 255.0f;
        ambient[2] = float(a & 0xFF) / 255.0f;
    }
    // A light of another type adds nothing, which leaves the emissive and ambient terms.
    const bool light = lit && mLightOn && mLight.type == kGfxLightDirectional;
    const auto rgbOf = [](const GfxColour& c) { return std::array<float, 3>{c.r, c.g, c.b}; };
    const std::array<float, 3> emissive = rgbOf(mMaterial.emissive), materialAmbient = rgbOf(mMaterial.ambient),
                               materialDiffuse = rgbOf(mMaterial.diffuse), lightAmbient = rgbOf(mLight.ambient),
                               lightDiffuse = rgbOf(mLight.diffuse);
    const uint32_t sourcePairs = PairCount(mFvf);
    const uint32_t destPairs = PairCount(destFvf);
    const uint32_t normalOffset = 12;
    // Parts come in the fixed order position, normal, diffuse, specular, pairs, and an absent part
    // takes no room. With a normal and a diffuse colour the pairs start at 12 + 12 + 4 = 28.
    const uint32_t sourceTexOffset = 12 + ((mFvf & kGfxFvfNormal) ? 12 : 0) + ((mFvf & kGfxFvfDiffuse) ? 4 : 0) +
                                     ((mFvf & kGfxFvfSpecular) ? 4 : 0);
    const uint32_t sourceDiffuseOffset = 12 + ((mFvf & kGfxFvfNormal) ? 12 : 0);
    const float halfWidth = float(mViewport.width) * 0.5f;
    const float halfHeight = float(mViewport.height) * 0.5f;

    auto* bytes = static_cast<uint8_t*>(out);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* in = source.data() + size_t(i) * mStride;
        float p[3];
        std::memcpy(p, in, sizeof p);
        float c[4];
        // The position counts as a row with a fourth component of 1, so the matrix's last row, the
        // translation, is added whole.
        for (int32_t k = 0; k < 4; ++k)
            c[k] = p[0] * combined.m[0][k] + p[1] * combined.m[1][k] + p[2] * combined.m[2][k] + combined.m[3][k];
        // A vertex at or behind the eye plane gets w held just in front of it rather than a
        // division by zero.
        const float w = std::fabs(c[3]) > 1e-6f ? c[3] : 1e-6f;
        const float rhw = 1.0f / w;
        // After the division, -1..1 spans the viewport, and y is turned over because screen rows
        // count downwards. In a 640 by 480 viewport at 0, 0, the point 0.5, 0.5 lands at 1.5 * 320
        // = 480 and 0.5 * 240 = 120.
        float screen[4] = {float(mViewport.x) + (1.0f + c[0] * rhw) * halfWidth,
                           float(mViewport.y) + (1.0f - c[1] * rhw) * halfHeight,
                           mViewport.minZ + c[2] * rhw * (mViewport.maxZ - mViewport.minZ), rhw};
        uint8_t* o = bytes + size_t(i) * destBytes;
        std::memcpy(o, screen, sizeof screen);
        uint32_t offset = 16;

        // Opaque white stands when the vertex is unlit and has no colour of its own.
        uint32_t diffuse = 0xFFFFFFFFu;
        if (lit) {
            float rgb[3];
            for (int32_t k = 0; k < 3; ++k)
                rgb[k] = emissive[k] + materialAmbient[k] * ambient[k];
            if (light) {
                float n[3];
                std::memcpy(n, in + normalOffset, sizeof n);
                float wn[3];
                // The translation row is left out, since a normal is a direction and must not move
                // with the object.
                for (int32_t k = 0; k < 3; ++k)
                    wn[k] = n[0] * world.m[0][k] + n[1] * world.m[1][k] + n[2] * world.m[2][k];
                const float length = std::sqrt(wn[0] * wn[0] + wn[1] * wn[1] + wn[2] * wn[2]);
                const float* d = mLight.direction;
                // The light's direction points away from the light, hence the minus: normal 0, 1,
                // 0 under direction 0, -1, 0 gives 1. Dividing by the length keeps a scaling world
                // matrix from changing the brightness, and a zero normal gives 0 instead of a
                // division by zero.
                const float dot = length > 0.0f ? -(wn[0] * d[0] + wn[1] * d[1] + wn[2] * d[2]) / length : 0.0f;
                const float facing = std::max(0.0f, dot);
                for (int32_t k = 0; k < 3; ++k)
                    rgb[k] += lightAmbient[k] * materialAmbient[k] + lightDiffuse[k] * materialDiffuse[k] * facing;
            }
            // Alpha comes from the material's diffuse colour alone; the light does not change it.
            diffuse = ColourByte(mMaterial.diffuse.a) << 24 | ColourByte(rgb[0]) << 16 | ColourByte(rgb[1]) << 8 |
                      ColourByte(rgb[2]);
        } else if (mFvf & kGfxFvfDiffuse) {
            std::memcpy(&diffuse, in + sourceDiffuseOffset, sizeof diffuse);
        }
        if (destFvf & kGfxFvfDiffuse) {
            std::memcpy(o + offset, &diffuse, 4);
            offset += 4;
        }
        if (destFvf & kGfxFvfSpecular) {
            const uint32_t specular = 0;
            std::memcpy(o + offset, &specular, 4);
            offset += 4;
        }
        for (uint32_t pair = 0; pair < destPairs; ++pair) {
            float uv[2] = {};
            if (sourcePairs > 0) {
                // The low 16 bits choose the source pair for this stage, and the mask drops
                // whatever the state holds above them. An index past the last source pair falls
                // back to pair 0, so the read stays inside the vertex.
                uint32_t index = mStageStates[pair][int32_t(GfxStageState::TexCoordIndex)] & 0xFFFFu;
                if (index >= sourcePairs)
                    index = 0;
                std::memcpy(uv, in + sourceTexOffset + 8 * index, sizeof uv);
            }
            if ((mStageStates[pair][int32_t(GfxStageState::TextureTransformFlags)] & 0xFFu) ==
                kGfxTexTransformCount2) {
                const GfxMatrix& t = mTransforms[int32_t(GfxTransform::Texture0) + int32_t(pair)];
                // The pair counts as a row u, v, 1, so the third row of the matrix shifts it. With
                // u = 0.5, a scale of 2 and a shift of 0.25, the result is 1.25. Both results are
                // worked out before uv is overwritten, because each needs both old values.
                const float u = uv[0] * t.m[0][0] + uv[1] * t.m[1][0] + t.m[2][0];
                const float v = uv[0] * t.m[0][1] + uv[1] * t.m[1][1] + t.m[2][1];
                uv[0] = u;
                uv[1] = v;
            }
            std::memcpy(o + offset, uv, sizeof uv);
            offset += 8;
        }
    }
    target->Store().Unlock();
    return kGfxOk;
}
