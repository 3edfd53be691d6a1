// Drawing on the OpenGL device: before a draw the target, the fixed OpenGL states, the program of
// the current states with its uniforms, the textures and the vertex layout are brought up to date,
// each only where it changed.
#include "Platform/Gfx/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reads back a float that was stored as the bits of a 32-bit state, for example 0x3F800000 as 1.0.
// The copy avoids reading an integer through a float pointer, which C++ leaves undefined.
float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Turns the word's order A, R, G, B into the order r, g, b, a the uniforms take: 0x80FF0000 gives
// 1, 0, 0 and about 0.502.
void ArgbToFloats(uint32_t argb, float out[4])
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// A value outside the known comparisons falls to the default and always passes, so a state that
// was never set can't hide everything.
GLenum CompareOf(uint32_t compare)
{
    switch (compare) {
    case kGfxCompareNever:
        return GL_NEVER;
    case kGfxCompareLess:
        return GL_LESS;
    case kGfxCompareEqual:
        return GL_EQUAL;
    case kGfxCompareLessEqual:
        return GL_LEQUAL;
    case kGfxCompareGreater:
        return GL_GREATER;
    case kGfxCompareNotEqual:
        return GL_NOTEQUAL;
    case kGfxCompareGreaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// One is the result for its own value and for unknown ones. The two combined modes, 12 and 13, set
// both factors at once and are handled by ApplyFixedStates.
GLenum BlendOf(uint32_t blend)
{
    switch (blend) {
    case kGfxBlendZero:
        return GL_ZERO;
    case kGfxBlendSrcColour:
        return GL_SRC_COLOR;
    case kGfxBlendInvSrcColour:
        return GL_ONE_MINUS_SRC_COLOR;
    case kGfxBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kGfxBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kGfxBlendDestAlpha:
        return GL_DST_ALPHA;
    case kGfxBlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case kGfxBlendDestColour:
        return GL_DST_COLOR;
    case kGfxBlendInvDestColour:
        return GL_ONE_MINUS_DST_COLOR;
    case kGfxBlendSrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// Plain addition is also the answer for a value outside the list, which matches OpenGL's initial
// equation.
GLenum BlendOpOf(uint32_t op)
{
    switch (op) {
    case kGfxBlendOpSubtract:
        return GL_FUNC_SUBTRACT;
    case kGfxBlendOpRevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case kGfxBlendOpMin:
        return GL_MIN;
    case kGfxBlendOpMax:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Translates a primitive count into the vertex or index count OpenGL wants. Ten triangles take 30
// vertices as a list but 12 as a strip or fan, where each one after the first adds a single
// vertex.
bool PrimitiveOf(int32_t type, uint32_t count, GLenum& mode, GLsizei& vertices)
{
    switch (type) {
    case kGfxPointList:
        mode = GL_POINTS;
        vertices = GLsizei(count);
        break;
    case kGfxLineList:
        mode = GL_LINES;
        vertices = GLsizei(count * 2);
        break;
    case kGfxLineStrip:
        mode = GL_LINE_STRIP;
        vertices = GLsizei(count + 1);
        break;
    case kGfxTriangleList:
        mode = GL_TRIANGLES;
        vertices = GLsizei(count * 3);
        break;
    case kGfxTriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        vertices = GLsizei(count + 2);
        break;
    case kGfxTriangleFan:
        mode = GL_TRIANGLE_FAN;
        vertices = GLsizei(count + 2);
        break;
    default:
        // Mode and vertices are left unset here, so the callers must not use them after a false.
        return false;
    }
    // A count of 0 is refused as well; a strip would otherwise ask for two vertices that form no
    // triangle.
    return count > 0;
}

// a x b of row-vector matrices.
void Multiply(const GfxMatrix& a, const GfxMatrix& b, float out[16])
{
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t column = 0; column < 4; ++column)
            out[row * 4 + column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                                    a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
}

} // namespace

// Reduces the current states to just what changes the text of a shader. States that don't matter
// in the current combination are left at 0, so that they don't produce separate programs; values
// such as colours and matrices go through uniforms instead.
GlShaderKey GlDevice::BuildShaderKey() const
{
    GlShaderKey key;
    // Clears the padding along with the fields, and gives the unused stages and the skipped
    // options below their 0.
    std::memset(&key, 0, sizeof key);
    auto rs = [this](GfxRenderState state) { return mRenderStates[int32_t(state)]; };
    key.fvf = uint16_t(mFvf & (kGfxFvfXyz | kGfxFvfXyzRhw | kGfxFvfNormal | kGfxFvfDiffuse | kGfxFvfSpecular |
                               kGfxFvfTexCountMask));
    const bool transformed = (mFvf & kGfxFvfXyzRhw) != 0;
    // Vertices that arrive already transformed carry final positions and are never lit, even with
    // lighting switched on.
    key.lighting = rs(GfxRenderState::Lighting) && !transformed ? 1 : 0;
    // The four options are read only under lighting; without it, toggling them gives the same key
    // and so the same program.
    if (key.lighting) {
        key.light0 = mLightOn && mLight.type == kGfxLightDirectional ? 1 : 0;
        key.localViewer = rs(GfxRenderState::LocalViewer) ? 1 : 0;
        key.colourVertex = rs(GfxRenderState::ColourVertex) ? 1 : 0;
        key.normalize = rs(GfxRenderState::NormalizeNormals) ? 1 : 0;
    }
    key.specular = rs(GfxRenderState::SpecularEnable) ? 1 : 0;
    if (rs(GfxRenderState::FogEnable)) {
        const uint32_t table = rs(GfxRenderState::FogTableMode);
        const uint32_t vertex = rs(GfxRenderState::FogVertexMode);
        // Table fog wins when both modes are set. Vertex fog is the fallback and needs
        // untransformed vertices; with neither mode in range the key has no fog, although fog is
        // enabled.
        if (table >= kGfxFogExp && table <= kGfxFogLinear) {
            key.fogTable = uint8_t(table);
        } else if (!transformed && vertex >= kGfxFogExp && vertex <= kGfxFogLinear) {
            key.fogVertex = uint8_t(vertex);
            key.rangeFog = rs(GfxRenderState::RangeFogEnable) ? 1 : 0;
        }
    }
    if (rs(GfxRenderState::AlphaTestEnable)) {
        const uint32_t func = rs(GfxRenderState::AlphaFunc);
        // The comparison that always passes becomes 0, the same as a test that is switched off, so
        // both share one program.
        key.alphaFunc = func >= kGfxCompareNever && func < kGfxCompareAlways ? uint8_t(func) : 0;
    }
    key.flat = rs(GfxRenderState::ShadeMode) == kGfxShadeFlat ? 1 : 0;
    // Stages count from 0 without gaps: the first disabled one ends the chain, and later stages
    // are ignored even if they are set up. With stages 0 and 1 active and 2 disabled, stageCount
    // is 2.
    for (int32_t stage = 0; stage < kGfxMaxStages; ++stage) {
        const uint32_t* s = mStageStates[stage];
        const uint32_t op = s[int32_t(GfxStageState::ColourOp)];
        if (op == kGfxOpDisable)
            break;
        GlStageKey& k = key.stages[stage];
        k.colourOp = uint8_t(op);
        k.colourArg1 = uint8_t(s[int32_t(GfxStageState::ColourArg1)]);
        k.colourArg2 = uint8_t(s[int32_t(GfxStageState::ColourArg2)]);
        k.colourArg0 = uint8_t(s[int32_t(GfxStageState::ColourArg0)]);
        k.alphaOp = uint8_t(s[int32_t(GfxStageState::AlphaOp)]);
        k.alphaArg1 = uint8_t(s[int32_t(GfxStageState::AlphaArg1)]);
        k.alphaArg2 = uint8_t(s[int32_t(GfxStageState::AlphaArg2)]);
        k.alphaArg0 = uint8_t(s[int32_t(GfxStageState::AlphaArg0)]);
        const uint32_t source = s[int32_t(GfxStageState::TexCoordIndex)];
        // The low 16 bits choose the coordinate set and the bits above hold the generation mode.
        // Sets past 7 are held at 7, so 9 becomes 7.
        const uint32_t index = source & 0xFFFF;
        k.texCoordIndex = (source & kGfxTexCoordCameraSpacePosition) ? kGlCameraSpaceCoords : uint8_t(index < 8 ? index : 7);
        const uint32_t flags = s[int32_t(GfxStageState::TextureTransformFlags)];
        // Three outcomes: no transform, a projected one for exactly three coordinates with the
        // projected flag, and the two-coordinate transform for every other setting.
        k.transform = flags == kGfxTexTransformOff ? kGlTransformOff
                      : (flags & kGfxTexTransformProjected) && (flags & 0xFF) == kGfxTexTransformCount3
                          ? kGlTransformProjected3
                          : kGlTransform2;
        ++key.stageCount;
    }
    return key;
}

// Brings the framebuffer, the viewport and the depth range in line with the device, making a call
// only where the mirror differs or isn't valid.
void GlDevice::BindTarget()
{
    if (!mMirror.valid || mMirror.framebuffer != mTargetFramebuffer) {
        gGl.BindFramebuffer(GL_FRAMEBUFFER, mTargetFramebuffer);
        mMirror.framebuffer = mTargetFramebuffer;
    }
    const GfxViewport& v = mViewport;
    const GfxViewport& m = mMirror.viewport;
    // The rectangle and the depth range are compared and stored as one value, so a change to minZ
    // alone also repeats the Viewport call.
    if (!mMirror.valid || m.x != v.x || m.y != v.y || m.width != v.width || m.height != v.height ||
        m.minZ != v.minZ || m.maxZ != v.maxZ) {
        // The target's rows run from the top, so the viewport's top is OpenGL's lower edge.
        gGl.Viewport(GLint(v.x), GLint(v.y), GLsizei(v.width), GLsizei(v.height));
        gGl.DepthRange(v.minZ, v.maxZ);
        mMirror.viewport = v;
    }
}

// Sets the OpenGL switches that live outside the shaders. Each step follows one pattern: translate
// the state, compare with the mirror, call, then store the translated value.
void GlDevice::ApplyFixedStates()
{
    auto rs = [this](GfxRenderState state) { return mRenderStates[int32_t(state)]; };
    // With an invalid mirror each comparison is overridden and the full set of states is sent
    // again.
    const bool force = !mMirror.valid;
    auto toggle = [force](bool& mirrored, bool want, GLenum capability) {
        if (force || mirrored != want) {
            if (want)
                gGl.Enable(capability);
            else
                gGl.Disable(capability);
            mirrored = want;
        }
    };
    // The test also needs a depth target, so a change of target can alter this switch with no
    // render state touched.
    toggle(mMirror.depthTest, rs(GfxRenderState::DepthEnable) != 0 && mDepthTarget != nullptr, GL_DEPTH_TEST);
    const bool depthMask = rs(GfxRenderState::DepthWriteEnable) != 0;
    if (force || mMirror.depthMask != depthMask) {
        gGl.DepthMask(depthMask ? GL_TRUE : GL_FALSE);
        mMirror.depthMask = depthMask;
    }
    const GLenum depthFunc = CompareOf(rs(GfxRenderState::DepthFunc));
    if (force || mMirror.depthFunc != depthFunc) {
        gGl.DepthFunc(depthFunc);
        mMirror.depthFunc = depthFunc;
    }
    toggle(mMirror.blend, rs(GfxRenderState::AlphaBlendEnable) != 0, GL_BLEND);
    GLenum src = BlendOf(rs(GfxRenderState::SrcBlend));
    GLenum dest = BlendOf(rs(GfxRenderState::DestBlend));
    // The combined modes replace the destination factor too; whatever DestBlend holds is ignored
    // for them.
    if (rs(GfxRenderState::SrcBlend) == 12) { // both source alpha
        src = GL_SRC_ALPHA;
        dest = GL_ONE_MINUS_SRC_ALPHA;
    } else if (rs(GfxRenderState::SrcBlend) == 13) { // both inverse source alpha
        src = GL_ONE_MINUS_SRC_ALPHA;
        dest = GL_SRC_ALPHA;
    }
    if (force || mMirror.srcBlend != src || mMirror.destBlend != dest) {
        gGl.BlendFunc(src, dest);
        mMirror.srcBlend = src;
        mMirror.destBlend = dest;
    }
    const GLenum blendOp = BlendOpOf(rs(GfxRenderState::BlendOp));
    if (force || mMirror.blendOp != blendOp) {
        gGl.BlendEquation(blendOp);
        mMirror.blendOp = blendOp;
    }
    // Clockwise on the screen is counter-clockwise for OpenGL, whose window rows here run
    // downwards as the screen's do, so the device's clockwise faces are OpenGL's front faces.
    const uint32_t cull = rs(GfxRenderState::CullMode);
    // Any other cull mode, including an unknown one, draws both sides.
    toggle(mMirror.cull, cull == kGfxCullClockwise || cull == kGfxCullCounterClockwise, GL_CULL_FACE);
    const GLenum face = cull == kGfxCullClockwise ? GL_FRONT : GL_BACK;
    if (force || mMirror.cullFace != face) {
        gGl.CullFace(face);
        mMirror.cullFace = face;
    }
    // Bits 1, 2, 4 and 8 are red, green, blue and alpha: a mask of 7 writes colour and leaves the
    // target's alpha as it is.
    const uint32_t mask = rs(GfxRenderState::ColourWriteEnable) & 0xF;
    if (force || mMirror.colourMask != mask) {
        gGl.ColorMask((mask & 1) ? GL_TRUE : GL_FALSE, (mask & 2) ? GL_TRUE : GL_FALSE, (mask & 4) ? GL_TRUE : GL_FALSE,
                      (mask & 8) ? GL_TRUE : GL_FALSE);
        mMirror.colourMask = mask;
    }
    const uint32_t fill = rs(GfxRenderState::FillMode);
    const GLenum polygonMode = fill == kGfxFillPoint ? GL_POINT : fill == kGfxFillWireframe ? GL_LINE : GL_FILL;
    if (force || mMirror.polygonMode != polygonMode) {
        gGl.PolygonMode(GL_FRONT_AND_BACK, polygonMode);
        mMirror.polygonMode = polygonMode;
    }
    toggle(mMirror.multisample, rs(GfxRenderState::MultisampleAntialias) != 0, GL_MULTISAMPLE);
    // Depth bias: faces drawn over coplanar ones (water over the ground) win the depth test.
    const uint32_t bias = std::min<uint32_t>(rs(GfxRenderState::DepthBias), 16);
    if (force || mMirror.depthBias != bias) {
        if (bias > 0) {
            gGl.Enable(GL_POLYGON_OFFSET_FILL);
            // Negative values pull the face towards the viewer. A bias of 4 gives a factor of -1
            // and four units, where a unit is the smallest depth step OpenGL guarantees to
            // resolve.
            gGl.PolygonOffset(-1.0f, -float(bias));
        } else {
            gGl.Disable(GL_POLYGON_OFFSET_FILL);
        }
        mMirror.depthBias = bias;
    }
}

// Finds or builds the program for the current states and puts it in use. It must come before
// UploadUniforms, because the uniform calls act on the program in use.
bool GlDevice::SelectProgram()
{
    // Building and hashing the key is skipped as long as no state that shapes it has changed.
    if (mKeyDirty || !mProgram) {
        const GlShaderKey key = BuildShaderKey();
        auto found = mPrograms.find(key);
        if (found == mPrograms.end()) {
            GlProgram program;
            GlBuildProgram(key, program); // a refused program stays refused: name 0
            // Stored even when the build was refused, so the same states find the entry with name
            // 0 and don't compile again at each draw.
            found = mPrograms.emplace(key, program).first;
            // The new program is recorded as the one in use, so while the mirror is valid the
            // UseProgram below is skipped for it. This relies on GlBuildProgram leaving its
            // program current.
            mMirror.program = program.name;
        }
        mProgram = &found->second;
        mKeyDirty = false;
    }
    // With no usable program the draw is given up; PrepareDraw returns before the mirror can be
    // marked valid.
    if (!mProgram->name)
        return false;
    if (!mMirror.valid || mMirror.program != mProgram->name) {
        gGl.UseProgram(mProgram->name);
        mMirror.program = mProgram->name;
    }
    return true;
}

// Fills mWorldView and mNormalMatrix from the world and view transforms. PrepareDraw calls it only
// when the transform group's count has moved, as it is the same for each program.
void GlDevice::ComputeDerivedTransforms()
{
    const GfxMatrix& world = mTransforms[int32_t(GfxTransform::World)];
    const GfxMatrix& view = mTransforms[int32_t(GfxTransform::View)];
    Multiply(world, view, mWorldView);
    // Normals go through the inverse transpose of the upper 3 x 3 of world x view.
    const float* m = mWorldView;
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
    // The nine cofactors of the 3 x 3 part, signs included. For a scale of 2, 1, 1 they are 1, 2,
    // 2 on the diagonal and det is 2, so normals are scaled by 0.5, 1, 1 and stay perpendicular to
    // the stretched surface.
    const float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    const float c10 = c * h - b * i, c11 = a * i - c * g, c12 = b * g - a * h;
    const float c20 = b * f - c * e, c21 = c * d - a * f, c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    // A matrix that flattens space has no inverse; k is then 0 and the normals become zero vectors
    // instead of infinities.
    const float k = det != 0.0f ? 1.0f / det : 0.0f;
    // inverse = cofactor transpose / det; its transpose is the cofactor matrix / det.
    const float n[16] = {c00 * k, c01 * k, c02 * k, 0, c10 * k, c11 * k, c12 * k, 0,
                         c20 * k, c21 * k, c22 * k, 0, 0,       0,       0,       1};
    std::memcpy(mNormalMatrix, n, sizeof n);
}

// Sends the program only the groups that changed since its own last upload. Uniform values stay
// with each program, so one that was out of use for a while catches up here when it is selected
// again.
void GlDevice::UploadUniforms(GlProgram& p)
{
    // Answers whether the group is out of date and marks it as uploaded in the same step, so each
    // group may be asked only once and has to be sent right after.
    auto stale = [&p, this](GlUniformGroup group) {
        if (p.uploaded[group] == mGroupCounts[group])
            return false;
        p.uploaded[group] = mGroupCounts[group];
        return true;
    };
    if (stale(kGlGroupTransform)) {
        // GL_FALSE asks for no transpose: rows for row vectors have the same memory layout as
        // columns for column vectors.
        gGl.UniformMatrix4fv(p.worldView, 1, GL_FALSE, mWorldView);
        gGl.UniformMatrix4fv(p.projection, 1, GL_FALSE, &mTransforms[int32_t(GfxTransform::Projection)].m[0][0]);
        gGl.UniformMatrix4fv(p.normalMatrix, 1, GL_FALSE, mNormalMatrix);
    }
    if (stale(kGlGroupViewport)) {
        const GfxViewport& v = mViewport;
        // The size of one pixel as a fraction of the viewport: 1/640 and 1/480 for 640 x 480.
        const float pixel[4] = {1.0f / float(v.width), 1.0f / float(v.height), 0.0f, 0.0f};
        const float rect[4] = {float(v.x), float(v.y), float(v.width), float(v.height)};
        gGl.Uniform4fv(p.pixel, 1, pixel);
        gGl.Uniform4fv(p.viewport, 1, rect);
        gGl.Uniform2f(p.depthRange, v.minZ, v.maxZ);
    }
    // Besides the material, the light and the ambient colour this group reads the view matrix, so
    // a new view has to move the lighting count as well as the transform count.
    if (stale(kGlGroupLighting)) {
        float ambient[4];
        ArgbToFloats(mRenderStates[int32_t(GfxRenderState::Ambient)], ambient);
        gGl.Uniform4fv(p.ambient, 1, ambient);
        // Passes four floats starting at r, so the colour's components must lie next to each other
        // in memory in the order the shader expects.
        gGl.Uniform4fv(p.matDiffuse, 1, &mMaterial.diffuse.r);
        gGl.Uniform4fv(p.matAmbient, 1, &mMaterial.ambient.r);
        gGl.Uniform4fv(p.matSpecular, 1, &mMaterial.specular.r);
        gGl.Uniform4fv(p.matEmissive, 1, &mMaterial.emissive.r);
        gGl.Uniform1f(p.matPower, mMaterial.power);
        gGl.Uniform4fv(p.lightDiffuse, 1, &mLight.diffuse.r);
        gGl.Uniform4fv(p.lightSpecular, 1, &mLight.specular.r);
        gGl.Uniform4fv(p.lightAmbient, 1, &mLight.ambient.r);
        // The light's direction in view space, as a unit vector.
        const GfxMatrix& view = mTransforms[int32_t(GfxTransform::View)];
        // Only the upper 3 x 3 part of the view is used: a direction turns with the camera but
        // doesn't move with it.
        const float* d = mLight.direction;
        float eye[3];
        for (int32_t column = 0; column < 3; ++column)
            eye[column] = d[0] * view.m[0][column] + d[1] * view.m[1][column] + d[2] * view.m[2][column];
        const float length = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        // A zero direction is sent as it is, since dividing by its length would give NaN.
        if (length > 0.0f) {
            for (float& value : eye)
                value /= length;
        }
        gGl.Uniform3fv(p.lightDirection, 1, eye);
    }
    if (stale(kGlGroupFog)) {
        // The distances and the density are stored as float bits, so a plain integer conversion
        // would give wrong values.
        const float fog[4] = {BitsFloat(mRenderStates[int32_t(GfxRenderState::FogStart)]),
                              BitsFloat(mRenderStates[int32_t(GfxRenderState::FogEnd)]),
                              BitsFloat(mRenderStates[int32_t(GfxRenderState::FogDensity)]), 0.0f};
        gGl.Uniform4fv(p.fog, 1, fog);
        float colour[4];
        ArgbToFloats(mRenderStates[int32_t(GfxRenderState::FogColour)], colour);
        gGl.Uniform4fv(p.fogColour, 1, colour);
    }
    if (stale(kGlGroupFactors)) {
        float factor[4];
        ArgbToFloats(mRenderStates[int32_t(GfxRenderState::TextureFactor)], factor);
        gGl.Uniform4fv(p.factor, 1, factor);
        // Sent on the scale 0 to 255, not 0 to 1: a reference of 0x80 arrives as 128.0.
        gGl.Uniform1f(p.alphaRef, float(mRenderStates[int32_t(GfxRenderState::AlphaRef)] & 0xFF));
        gGl.Uniform1f(p.pointSize, BitsFloat(mRenderStates[int32_t(GfxRenderState::PointSize)]));
    }
    if (stale(kGlGroupTextureMatrices)) {
        for (int32_t stage = 0; stage < kGfxMaxStages; ++stage) {
            // A location below 0 means the program has no such matrix, and the stage is skipped.
            // The index below needs the texture transforms to follow Texture0 without gaps in the
            // enumeration.
            if (p.texMatrix[stage] >= 0)
                gGl.UniformMatrix4fv(p.texMatrix[stage], 1, GL_FALSE,
                                     &mTransforms[int32_t(GfxTransform::Texture0) + stage].m[0][0]);
        }
    }
}

// Gives each stage's texture unit its sampler and its texture, and skips the units that already
// hold the right name.
void GlDevice::BindTextures()
{
    // The sampler objects stay bound from draw to draw, so this loop runs only after the mirror
    // was lost or the flag was cleared.
    if (!mMirror.valid || !mMirror.samplersBound) {
        for (int32_t stage = 0; stage < kGfxMaxStages; ++stage)
            gGl.BindSampler(GLuint(stage), mSamplers[stage]);
        mMirror.samplersBound = true;
    }
    if (mMirror.textureUnitTouched) {
        // No texture made here has this name, so the comparison below fails for unit 0 and its
        // texture is bound again.
        mMirror.textures[0] = ~0u; // a texture was made or filled on unit 0
        mMirror.textureUnitTouched = false;
    }
    for (int32_t stage = 0; stage < kGfxMaxStages; ++stage) {
        const GlTexture* texture = mTextures[stage];
        // Each unit gets a complete texture. Opaque white multiplies to no change, so a stage that
        // samples without a texture keeps its other argument.
        const GLuint name = texture && texture->Made() ? texture->Name() : mWhite;
        if (mMirror.valid && mMirror.textures[stage] == name)
            continue;
        gGl.ActiveTexture(GL_TEXTURE0 + GLenum(stage));
        gGl.BindTexture(GL_TEXTURE_2D, name);
        mMirror.textures[stage] = name;
    }
    // Leaves unit 0 active, which is why textures made or filled between draws disturb only that
    // unit's entry in the mirror.
    gGl.ActiveTexture(GL_TEXTURE0);
}

// Describes the vertices to OpenGL from the format bits and the stride. Returns false when there
// is no stream, no position in the format, or a stride too small for one vertex.
bool GlDevice::BindVertexLayout()
{
    if (!mStream)
        return false;
    const GLuint buffer = mStream->Store().Name();
    const GLuint indices = mIndices ? mIndices->Store().Name() : 0;
    // The vertex array still describes these vertices, so at most the index buffer has to change.
    // That bind lands in the right place only because the device's vertex array is bound.
    if (mMirror.valid && mMirror.layoutValid && mMirror.vertexBuffer == buffer && mMirror.layoutFvf == mFvf &&
        mMirror.layoutStride == mStride) {
        if (mMirror.indexBuffer != indices) {
            gGl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
            mMirror.indexBuffer = indices;
        }
        return true;
    }
    const bool transformed = (mFvf & kGfxFvfXyzRhw) != 0;
    if (!transformed && !(mFvf & kGfxFvfXyz))
        return false;
    // Adds up the bytes of one vertex: position 12, normal 12, diffuse 4 and one coordinate set 8
    // make 36. Transformed positions have a fourth float and take 16.
    uint32_t size = transformed ? 16 : 12;
    size += (mFvf & kGfxFvfNormal) ? 12 : 0;
    size += (mFvf & kGfxFvfDiffuse) ? 4 : 0;
    size += (mFvf & kGfxFvfSpecular) ? 4 : 0;
    const uint32_t sets = (mFvf & kGfxFvfTexCountMask) >> kGfxFvfTexCountShift;
    size += sets * 8;
    const uint32_t stride = mStride ? mStride : size;
    // A smaller stride would make neighbouring vertices overlap. A larger one is allowed, and the
    // extra bytes are skipped.
    if (stride < size)
        return false;

    // Has to come first, since the attribute settings and the index buffer binding below are
    // stored in the vertex array that is bound.
    gGl.BindVertexArray(mVertexArray);
    // VertexAttribPointer takes its data from the buffer bound here at the time of the call, so
    // this bind must precede the attributes.
    gGl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    uintptr_t offset = 0;
    // Present attributes are laid one after the other: offset grows by each one's bytes, so the
    // calls must follow the order of the fields in the vertex. An absent one takes no space and is
    // disabled, or it would still read through its old pointer.
    auto attribute = [&](GLuint slot, bool present, GLint count, GLenum type, GLboolean normalized, uint32_t bytes) {
        if (!present) {
            gGl.DisableVertexAttribArray(slot);
            return;
        }
        gGl.EnableVertexAttribArray(slot);
        gGl.VertexAttribPointer(slot, count, type, normalized, GLsizei(stride), reinterpret_cast<const void*>(offset));
        offset += bytes;
    };
    // The offsets that follow are, for position, normal, diffuse and one coordinate set, 0, 12, 24
    // and 28.
    attribute(kGlAttribPosition, true, transformed ? 4 : 3, GL_FLOAT, GL_FALSE, transformed ? 16 : 12);
    attribute(kGlAttribNormal, (mFvf & kGfxFvfNormal) != 0, 3, GL_FLOAT, GL_FALSE, 12);
    // Colours are ARGB words: the bytes B, G, R, A.
    attribute(kGlAttribDiffuse, (mFvf & kGfxFvfDiffuse) != 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    // GL_BGRA as the count lets OpenGL reorder the bytes itself; it demands unsigned bytes and
    // normalization, as given here.
    attribute(kGlAttribSpecular, (mFvf & kGfxFvfSpecular) != 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    // Visits all the slots, not just the used ones, so that coordinate sets of an earlier format
    // are switched off.
    for (uint32_t set = 0; set < uint32_t(kGlMaxTexCoordSets); ++set)
        attribute(kGlAttribTex0 + set, set < sets, 2, GL_FLOAT, GL_FALSE, 8);
    // 0 when no index buffer is set, which is enough for DrawPrimitive.
    gGl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    mMirror.indexBuffer = indices;
    mMirror.vertexBuffer = buffer;
    mMirror.layoutFvf = mFvf;
    mMirror.layoutStride = mStride;
    mMirror.layoutValid = true;
    return true;
}

// Does the work shared by both draw calls and returns false when the draw can't take place. The
// order matters: outside changes before any comparison, transforms before their upload, the
// program before its uniforms.
bool GlDevice::PrepareDraw()
{
    if (!mInScene || !mStream || mStream->Store().IsLocked())
        return false;
    CheckOutsideChanges();
    // Both counts start at 0, so the derived matrices are made once the transform group has been
    // marked for the first time, and then again after each change.
    if (mGroupCounts[kGlGroupTransform] != mDerivedCount) {
        ComputeDerivedTransforms();
        mDerivedCount = mGroupCounts[kGlGroupTransform];
    }
    BindTarget();
    ApplyFixedStates();
    // Returning here leaves an invalid mirror invalid, so the next draw sends everything again.
    if (!SelectProgram())
        return false;
    UploadUniforms(*mProgram);
    BindTextures();
    // BindVertexLayout can return before it binds the vertex array itself. Binding it here keeps
    // the rule that a valid mirror means the device's vertex array is bound, on which the short
    // path for index buffers depends.
    if (!mMirror.valid)
        gGl.BindVertexArray(mVertexArray);
    const bool bound = BindVertexLayout();
    // Set only after the steps above, because they read the flag to decide whether to ignore the
    // mirror.
    mMirror.valid = true;
    return bound;
}

GfxResult GlDevice::DrawPrimitive(int32_t type, uint32_t startVertex, uint32_t primitiveCount)
{
    GLenum mode;
    GLsizei vertices;
    // The type and the count are checked before PrepareDraw, so a refused call doesn't touch the
    // OpenGL state.
    if (!PrimitiveOf(type, primitiveCount, mode, vertices))
        return kGfxInvalidCall;
    if (!PrepareDraw())
        return kGfxInvalidCall;
    gGl.DrawArrays(mode, GLint(startVertex), vertices);
    return kGfxOk;
}

// Draws with 16-bit indices from the current index buffer. The lowest index and the vertex count,
// the two unnamed parameters, are not used.
GfxResult GlDevice::DrawIndexedPrimitive(int32_t type, uint32_t, uint32_t, uint32_t startIndex, uint32_t primitiveCount)
{
    GLenum mode;
    GLsizei indices;
    if (!PrimitiveOf(type, primitiveCount, mode, indices))
        return kGfxInvalidCall;
    // The range is checked in bytes, two for each index: starting at 30, 12 triangles of a list
    // read 36 indices and need (30 + 36) * 2 = 132 bytes. The sum is made in 64 bits so that a
    // large start can't wrap round and pass.
    if (!mIndices || mIndices->Store().IsLocked() ||
        (uint64_t(startIndex) + uint64_t(indices)) * 2u > mIndices->Store().Size())
        return kGfxInvalidCall;
    if (!PrepareDraw())
        return kGfxInvalidCall;
    // With an index buffer bound, the pointer argument is a byte offset into it, hence the start
    // index times 2. The base vertex is added to each index after it is read, so it isn't limited
    // to 16 bits.
    gGl.DrawElementsBaseVertex(mode, indices, GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(uintptr_t(startIndex) * 2u), GLint(mBaseVertex));
    return kGfxOk;
}
