// Shader programs standing in for the fixed-function stages. Matrices are uploaded as the device
// holds them (rows of a row-vector matrix), which GLSL reads as their transposes, so `M * v` in a
// shader is the device's `v x M`.
#include "Platform/Gfx/GlFixedFunction.h"

#include "Platform/Gfx/Gfx.h"

#include <cstring>

// Turns a shader key into a linked OpenGL program that does transform, lighting, texture stages,
// alpha test and fog. GlBuildProgram drives the work: the vertex and fragment generators each
// write GLSL text from the same key, the two texts are compiled and linked, and the uniform
// locations are recorded for later uploads. Both generators must declare the same varyings, so a
// change to one nearly always needs its counterpart in the other. They do not reject settings they
// cannot express but fall back silently, which is why the two support checks exist. Equality and
// hash treat the key as raw bytes.
bool operator==(const GlShaderKey& a, const GlShaderKey& b)
{
    // Padding bytes, if the key has any, take part as well, so keys meant to be equal must be
    // filled identically down to the last byte, for instance by zeroing the whole key first.
    return std::memcmp(&a, &b, sizeof(GlShaderKey)) == 0;
}

// Reads the same bytes that operator== compares, so equal keys hash alike, as a hash table
// requires. A change to how one of them views the key must be made in the other too.
size_t GlShaderKeyHash::operator()(const GlShaderKey& key) const
{
    // FNV-1a over the key's bytes.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(GlShaderKey); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}

// The accepted list has to stay in step with ColourOperation and AlphaOperation, whose default
// branches pass the current value through without reporting anything. An operation added there
// must be added here as well.
bool GlIsStageOperationSupported(uint32_t operation, bool alpha)
{
    switch (operation) {
    case kGfxOpDisable:
    case kGfxOpSelectArg1:
    case kGfxOpSelectArg2:
    case kGfxOpModulate:
    case kGfxOpModulate2x:
    case kGfxOpModulate4x:
    case kGfxOpAdd:
    case kGfxOpAddSigned:
    case kGfxOpAddSigned2x:
    case kGfxOpSubtract:
    case kGfxOpAddSmooth:
    case kGfxOpBlendDiffuseAlpha:
    case kGfxOpBlendTextureAlpha:
    case kGfxOpBlendFactorAlpha:
    case kGfxOpBlendTextureAlphaPm:
    case kGfxOpBlendCurrentAlpha:
    case kGfxOpDotProduct3:
    case kGfxOpMultiplyAdd:
    case kGfxOpLerp:
        return true;
    case kGfxOpModulateAlphaAddColour:
    case kGfxOpModulateColourAddAlpha:
    case kGfxOpModulateInvAlphaAddColour:
    case kGfxOpModulateInvColourAddAlpha:
        return !alpha; // colour operations only
    default:
        return false; // premodulate and the bump mapping operations are not drawn
    }
}

// Any flag bit besides complement and alpha replicate rejects the argument. The selector check
// relies on the numeric order of the constants: selectors above the specular one are refused, and
// Argument would read them as zero.
bool GlIsStageArgumentSupported(uint32_t argument)
{
    if (argument & ~uint32_t(kGfxArgSelectMask | kGfxArgComplement | kGfxArgAlphaReplicate))
        return false;
    return (argument & kGfxArgSelectMask) <= kGfxArgSpecular;
}

namespace {

std::string Number(int32_t n)
{
    return std::to_string(n);
}

// A name with a number ("t0", "vTex3"), built by appending.
std::string Named(const char* prefix, int32_t n)
{
    std::string name(prefix);
    name += std::to_string(n);
    return name;
}

// The count field of the vertex format may hold more than the attribute slots allow, so it is
// capped here. The vertex shader then declares no more aTex inputs than GlBuildProgram binds.
uint32_t TexCoordCount(uint32_t fvf)
{
    const uint32_t count = (fvf & kGfxFvfTexCountMask) >> kGfxFvfTexCountShift;
    return count > uint32_t(kGlMaxTexCoordSets) ? uint32_t(kGlMaxTexCoordSets) : count;
}

// Decides in both generators whether vFog is declared, which keeps the output of one and the input
// of the other paired.
bool FogUsed(const GlShaderKey& key)
{
    return key.fogTable != 0 || key.fogVertex != 0;
}

// The fog factor of a distance: 1 is no fog, 0 the fog colour alone.
std::string FogFunction(uint32_t mode)
{
    // uFog carries the start distance in x, the end in y and the density in z. The function goes
    // into the vertex shader for vertex fog and into the fragment shader for table fog.
    std::string s = "float FogFactor(float d)\n{\n";
    if (mode == kGfxFogLinear) {
        // With start 10 and end 50, a distance of 30 gives (50 - 30) / 40 = 0.5. Equal start and
        // end would divide by zero, so that case becomes a hard step at the end distance.
        s += "    float span = uFog.y - uFog.x;\n"
             "    if (span == 0.0)\n"
             "        return d < uFog.y ? 1.0 : 0.0;\n"
             "    return clamp((uFog.y - d) / span, 0.0, 1.0);\n";
    } else if (mode == kGfxFogExp) {
        s += "    return clamp(exp(-d * uFog.z), 0.0, 1.0);\n";
    } else {
        // Taken for every mode that is neither linear nor exponential. At density 0.02 and
        // distance 100, t is 2 and the factor exp(-4), about 0.02, where the plain exponential
        // gives exp(-2), about 0.14.
        s += "    float t = d * uFog.z;\n"
             "    return clamp(exp(-t * t), 0.0, 1.0);\n";
    }
    return s + "}\n";
}

// Both generators put this qualifier on vDiffuse and vSpecular, so the declarations match. Flat
// takes the colour of one vertex for the whole primitive instead of blending between them.
std::string ColourInterpolation(const GlShaderKey& key)
{
    return key.flat ? "flat " : "";
}

// The value of a stage argument as a vec4.
std::string Argument(uint32_t argument, int32_t stage)
{
    std::string base;
    switch (argument & kGfxArgSelectMask) {
    case kGfxArgDiffuse:
        base = "diffuse";
        break;
    case kGfxArgCurrent:
        base = "current";
        break;
    case kGfxArgTexture:
        base = Named("t", stage);
        break;
    case kGfxArgFactor:
        base = "factor";
        break;
    case kGfxArgSpecular:
        base = "specular";
        break;
    default:
        base = "vec4(0.0)";
        break;
    }
    // Replication comes before the complement, so with both flags the result is one minus the
    // alpha: an alpha of 0.25 reads as 0.75 in all channels. The outer parentheses of the
    // complement are needed because the fragment generator appends ".a" to the returned text for
    // alpha arguments.
    if (argument & kGfxArgAlphaReplicate)
        base = "vec4((" + base + ").a)";
    if (argument & kGfxArgComplement)
        base = "(vec4(1.0) - " + base + ")";
    return base;
}

// The colour result (vec3) of an operation on the arguments a1, a2, a0 of the stage.
std::string ColourOperation(uint32_t op, int32_t stage)
{
    const std::string t = Named("t", stage);
    switch (op) {
    case kGfxOpSelectArg1:
        return "a1.rgb";
    case kGfxOpSelectArg2:
        return "a2.rgb";
    case kGfxOpModulate:
        return "a1.rgb * a2.rgb";
    case kGfxOpModulate2x:
        return "a1.rgb * a2.rgb * 2.0";
    case kGfxOpModulate4x:
        return "a1.rgb * a2.rgb * 4.0";
    case kGfxOpAdd:
        return "a1.rgb + a2.rgb";
    case kGfxOpAddSigned:
        // The 0.5 bias lets the second argument darken as well as brighten: 0.7 + 0.3 - 0.5 gives
        // 0.5, and 0.7 + 0.6 - 0.5 gives 0.8.
        return "a1.rgb + a2.rgb - 0.5";
    case kGfxOpAddSigned2x:
        return "(a1.rgb + a2.rgb - 0.5) * 2.0";
    case kGfxOpSubtract:
        return "a1.rgb - a2.rgb";
    case kGfxOpAddSmooth:
        return "a1.rgb + a2.rgb - a1.rgb * a2.rgb";
    case kGfxOpBlendDiffuseAlpha:
        // In the blend operations the alpha is the weight of the first argument: 1 gives a1 alone,
        // 0 gives a2 alone.
        return "mix(a2.rgb, a1.rgb, diffuse.a)";
    case kGfxOpBlendTextureAlpha:
        return "mix(a2.rgb, a1.rgb, " + t + ".a)";
    case kGfxOpBlendFactorAlpha:
        return "mix(a2.rgb, a1.rgb, factor.a)";
    case kGfxOpBlendTextureAlphaPm:
        // The first argument is added unscaled because its colour is taken to be multiplied by the
        // alpha already.
        return "a1.rgb + a2.rgb * (1.0 - " + t + ".a)";
    case kGfxOpBlendCurrentAlpha:
        return "mix(a2.rgb, a1.rgb, current.a)";
    case kGfxOpModulateAlphaAddColour:
        return "a1.rgb + a1.a * a2.rgb";
    case kGfxOpModulateColourAddAlpha:
        return "a1.rgb * a2.rgb + a1.a";
    case kGfxOpModulateInvAlphaAddColour:
        return "(1.0 - a1.a) * a2.rgb + a1.rgb";
    case kGfxOpModulateInvColourAddAlpha:
        return "(vec3(1.0) - a1.rgb) * a2.rgb + a1.a";
    case kGfxOpDotProduct3:
        // Subtracting 0.5 and scaling by 4 unpacks both vectors from 0..1 to -1..1. Two arguments
        // of (0.5, 0.5, 1.0) become (0, 0, 0.5), whose dot product 0.25 times 4 gives 1.
        return "vec3(4.0 * dot(a1.rgb - 0.5, a2.rgb - 0.5))";
    case kGfxOpMultiplyAdd:
        return "a0.rgb + a1.rgb * a2.rgb";
    case kGfxOpLerp:
        return "a0.rgb * a1.rgb + (vec3(1.0) - a0.rgb) * a2.rgb";
    default:
        // Reached for a disabled stage, which hands on the colour of the stage before it.
        return "current.rgb";
    }
}

// The alpha result (float) of an operation on the alpha arguments b1, b2, b0 of the stage.
std::string AlphaOperation(uint32_t op, int32_t stage)
{
    const std::string t = Named("t", stage);
    switch (op) {
    case kGfxOpSelectArg1:
        return "b1";
    case kGfxOpSelectArg2:
        return "b2";
    case kGfxOpModulate:
        return "b1 * b2";
    case kGfxOpModulate2x:
        return "b1 * b2 * 2.0";
    case kGfxOpModulate4x:
        return "b1 * b2 * 4.0";
    case kGfxOpAdd:
        return "b1 + b2";
    case kGfxOpAddSigned:
        return "b1 + b2 - 0.5";
    case kGfxOpAddSigned2x:
        return "(b1 + b2 - 0.5) * 2.0";
    case kGfxOpSubtract:
        return "b1 - b2";
    case kGfxOpAddSmooth:
        return "b1 + b2 - b1 * b2";
    case kGfxOpBlendDiffuseAlpha:
        return "mix(b2, b1, diffuse.a)";
    case kGfxOpBlendTextureAlpha:
        return "mix(b2, b1, " + t + ".a)";
    case kGfxOpBlendFactorAlpha:
        return "mix(b2, b1, factor.a)";
    case kGfxOpBlendTextureAlphaPm:
        return "b1 + b2 * (1.0 - " + t + ".a)";
    case kGfxOpBlendCurrentAlpha:
        return "mix(b2, b1, current.a)";
    case kGfxOpMultiplyAdd:
        return "b0 + b1 * b2";
    case kGfxOpLerp:
        return "b0 * b1 + (1.0 - b0) * b2";
    default:
        return "current.a"; // disabled: the alpha passes through
    }
}

// Each operator is the condition for keeping a pixel, so the emitted test negates it before the
// discard. Functions without a case, and with them a test that always passes, produce no code.
std::string AlphaTest(uint32_t func)
{
    const char* keep = nullptr;
    switch (func) {
    case kGfxCompareNever:
        return "    discard;\n";
    case kGfxCompareLess:
        keep = "<";
        break;
    case kGfxCompareEqual:
        keep = "==";
        break;
    case kGfxCompareLessEqual:
        keep = "<=";
        break;
    case kGfxCompareGreater:
        keep = ">";
        break;
    case kGfxCompareNotEqual:
        keep = "!=";
        break;
    case kGfxCompareGreaterEqual:
        keep = ">=";
        break;
    default:
        return "";
    }
    // The comparison is made on the 8-bit alpha, as the reference is.
    return std::string("    if (!(floor(current.a * 255.0 + 0.5) ") + keep + " uAlphaRef))\n        discard;\n";
}

} // namespace

// Inputs are declared only for the parts present in the vertex format, and uniforms mostly for the
// features in use, so lookups of the others come back as -1. Already transformed vertices are
// never lit, whatever the key says.
std::string GlVertexShaderSource(const GlShaderKey& key)
{
    const bool rhw = (key.fvf & kGfxFvfXyzRhw) != 0;
    const bool hasNormal = (key.fvf & kGfxFvfNormal) != 0;
    const bool hasDiffuse = (key.fvf & kGfxFvfDiffuse) != 0;
    const bool hasSpecular = (key.fvf & kGfxFvfSpecular) != 0;
    const uint32_t sets = TexCoordCount(key.fvf);
    const bool lit = key.lighting && !rhw;
    const std::string interpolation = ColourInterpolation(key);

    std::string s = "#version 330 core\nin vec4 aPosition;\n";
    if (hasNormal)
        s += "in vec3 aNormal;\n";
    if (hasDiffuse)
        s += "in vec4 aDiffuse;\n";
    if (hasSpecular)
        s += "in vec4 aSpecular;\n";
    for (uint32_t i = 0; i < sets; ++i)
        s += Named("in vec2 aTex", int32_t(i)) + ";\n";
    s += "uniform mat4 uWorldView;\nuniform mat4 uProjection;\nuniform vec4 uPixel;\nuniform vec4 uViewport;\n"
         "uniform vec2 uDepthRange;\nuniform float uPointSize;\n";
    if (lit) {
        s += "uniform mat4 uNormalMatrix;\nuniform vec4 uMatDiffuse;\nuniform vec4 uMatAmbient;\n"
             "uniform vec4 uMatSpecular;\nuniform vec4 uMatEmissive;\nuniform float uMatPower;\n"
             "uniform vec4 uAmbient;\n";
        if (key.light0)
            s += "uniform vec4 uLightDiffuse;\nuniform vec4 uLightSpecular;\nuniform vec4 uLightAmbient;\n"
                 "uniform vec3 uLightDirection;\n";
    }
    for (int32_t i = 0; i < key.stageCount; ++i) {
        if (key.stages[i].transform)
            s += Named("uniform mat4 uTexMatrix", i) + ";\n";
    }
    // Table fog wins when both kinds are set: the factor is then worked out per pixel, and this
    // shader only passes the depth on.
    const bool vertexFog = key.fogTable == 0 && key.fogVertex != 0;
    if (vertexFog)
        s += "uniform vec4 uFog;\n" + FogFunction(key.fogVertex);
    s += interpolation + "out vec4 vDiffuse;\n" + interpolation + "out vec4 vSpecular;\n";
    // A projected stage needs a third component for its divide. The fragment generator makes the
    // same choice by the same test, and differing types would fail the link.
    for (int32_t i = 0; i < key.stageCount; ++i)
        s += (key.stages[i].transform == kGlTransformProjected3 ? Named("out vec3 vTex", i) : Named("out vec2 vTex", i)) +
             ";\n";
    if (FogUsed(key))
        s += "out float vFog;\n";

    s += "void main()\n{\n";
    s += std::string("    vec4 diffuse = ") + (hasDiffuse ? "aDiffuse" : "vec4(1.0)") + ";\n";
    s += std::string("    vec4 specular = ") + (hasSpecular ? "aSpecular" : "vec4(0.0)") + ";\n";
    s += "    vec4 clip;\n    vec3 eye;\n";
    if (rhw) {
        // Screen pixels with the reciprocal of w: back to clip space through the viewport.
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
             "    vec2 ndc = vec2((aPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0,\n"
             "                    1.0 - (aPosition.y - uViewport.y) / uViewport.w * 2.0);\n"
             "    float range = uDepthRange.y - uDepthRange.x;\n"
             "    float z = range != 0.0 ? (aPosition.z - uDepthRange.x) / range : aPosition.z;\n"
             "    clip = vec4(ndc * w, z * w, w);\n"
             "    eye = vec3(0.0, 0.0, w);\n";
    } else {
        // The eye-space position is kept apart from the clip position because lighting, fog and
        // camera-space texture coordinates all read it.
        s += "    vec4 e = uWorldView * vec4(aPosition.xyz, 1.0);\n"
             "    eye = e.xyz;\n"
             "    clip = uProjection * e;\n";
    }
    if (lit) {
        // Without normals n is zero, so the light adds its ambient part but neither diffuse nor
        // highlight. The length test below keeps such a vector from being normalized, which would
        // divide by zero.
        s += hasNormal ? "    vec3 n = mat3(uNormalMatrix) * aNormal;\n" : "    vec3 n = vec3(0.0);\n";
        if (key.normalize)
            s += "    if (dot(n, n) > 0.0)\n        n = normalize(n);\n";
        // A vertex colour replaces the material's only when the key asks for it and the vertex
        // format supplies one.
        s += std::string("    vec4 matDiffuse = ") + (key.colourVertex && hasDiffuse ? "aDiffuse" : "uMatDiffuse") +
             ";\n";
        s += std::string("    vec4 matSpecular = ") +
             (key.colourVertex && hasSpecular ? "aSpecular" : "uMatSpecular") + ";\n";
        s += "    vec3 colour = uMatEmissive.rgb + uAmbient.rgb * uMatAmbient.rgb;\n"
             "    vec3 highlight = vec3(0.0);\n";
        if (key.light0) {
            // The uniform holds the direction in which the light travels, hence the sign change.
            // It is not normalized here, so it must arrive with unit length, and in eye space,
            // where n and the view vector are.
            s += "    vec3 l = -uLightDirection;\n"
                 "    float nl = dot(n, l);\n"
                 "    colour += uLightAmbient.rgb * uMatAmbient.rgb;\n"
                 "    if (nl > 0.0) {\n"
                 "        colour += nl * uLightDiffuse.rgb * matDiffuse.rgb;\n";
            if (key.specular) {
                // The highlight uses the half vector between light and viewer. A local viewer
                // takes the true direction from the vertex to the eye, otherwise a constant one
                // along -z serves. The nh test keeps negative bases out of pow, whose result is
                // undefined for them.
                s += std::string("        vec3 v = ") + (key.localViewer ? "normalize(-eye)" : "vec3(0.0, 0.0, -1.0)") +
                     ";\n"
                     "        float nh = dot(n, normalize(l + v));\n"
                     "        if (nh > 0.0)\n"
                     "            highlight = pow(nh, uMatPower) * uLightSpecular.rgb * matSpecular.rgb;\n";
            }
            s += "    }\n";
        }
        // Lighting replaces both colours taken from the vertex. Alpha comes from the diffuse
        // material source alone, and lights do not alter it.
        s += "    diffuse = vec4(clamp(colour, 0.0, 1.0), matDiffuse.a);\n"
             "    specular = vec4(clamp(highlight, 0.0, 1.0), 0.0);\n";
    }
    s += "    vDiffuse = diffuse;\n    vSpecular = specular;\n";
    for (int32_t i = 0; i < key.stageCount; ++i) {
        const GlStageKey& stage = key.stages[i];
        // This index value is a marker, not a set number. An ordinary index beyond the sets in the
        // vertex format yields (0, 0) and so never names an undeclared attribute.
        const bool cameraSpace = stage.texCoordIndex == kGlCameraSpaceCoords;
        const std::string coordinates = cameraSpace ? std::string("eye.xy")
                                        : stage.texCoordIndex < sets ? Named("aTex", stage.texCoordIndex)
                                                                     : std::string("vec2(0.0)");
        // Two coordinates go in as (u, v, 1, 0), a camera-space position as (x, y, z, 1).
        const std::string input = cameraSpace ? std::string("vec4(eye, 1.0)") : "vec4(" + coordinates + ", 1.0, 0.0)";
        // The 1 in third place makes the matrix's third row the translation: a u of 0.25 with 0.5
        // in that row, and an otherwise identity matrix, gives 0.75. A projected stage keeps three
        // components so the fragment shader can divide by the last.
        if (stage.transform == kGlTransformProjected3)
            s += Named("    vTex", i) + " = (uTexMatrix" + Number(i) + " * " + input + ").xyz;\n";
        else if (stage.transform)
            s += Named("    vTex", i) + " = (uTexMatrix" + Number(i) + " * " + input + ").xy;\n";
        else
            s += Named("    vTex", i) + " = " + coordinates + ";\n";
    }
    // vFog carries a finished factor here but a plain depth for table fog, and the fragment shader
    // must read it accordingly. Range fog measures the true distance: an eye position of (3, 0, 4)
    // gives 5, not 4.
    if (vertexFog)
        s += key.rangeFog ? "    vFog = FogFactor(length(eye));\n" : "    vFog = FogFactor(eye.z);\n";
    else if (key.fogTable)
        s += "    vFog = eye.z;\n";
    // Clip depth 0..w becomes OpenGL's -w..w; y runs down the target (whose rows are stored from
    // the top); the half-pixel shift puts pixel centres on whole coordinates.
    s += "    clip.z = clip.z * 2.0 - clip.w;\n"
         "    clip.y = -clip.y;\n"
         "    clip.xy += clip.w * uPixel.xy;\n"
         "    gl_Position = clip;\n"
         "    gl_PointSize = uPointSize;\n}\n";
    return s;
}

// Runs the stages in order on a running value, current, that starts as the diffuse colour. With no
// stages that colour goes straight on to the specular, alpha test and fog steps.
std::string GlFragmentShaderSource(const GlShaderKey& key)
{
    const std::string interpolation = ColourInterpolation(key);
    std::string s = "#version 330 core\n";
    s += interpolation + "in vec4 vDiffuse;\n" + interpolation + "in vec4 vSpecular;\n";
    for (int32_t i = 0; i < key.stageCount; ++i)
        s += (key.stages[i].transform == kGlTransformProjected3 ? Named("in vec3 vTex", i) : Named("in vec2 vTex", i)) +
             ";\n" + Named("uniform sampler2D uTex", i) + ";\n";
    if (FogUsed(key))
        s += "in float vFog;\nuniform vec4 uFogColour;\n";
    if (key.fogTable)
        s += "uniform vec4 uFog;\n" + FogFunction(key.fogTable);
    s += "uniform vec4 uFactor;\nuniform float uAlphaRef;\nout vec4 oColour;\n";
    s += "void main()\n{\n"
         "    vec4 diffuse = vDiffuse;\n    vec4 specular = vSpecular;\n    vec4 factor = uFactor;\n"
         "    vec4 current = diffuse;\n";
    for (int32_t i = 0; i < key.stageCount; ++i) {
        const GlStageKey& stage = key.stages[i];
        const std::string n = Number(i);
        // The divide is done per pixel because the quotient does not interpolate linearly over a
        // triangle.
        if (stage.transform == kGlTransformProjected3)
            s += "    vec4 t" + n + " = texture(uTex" + n + ", vTex" + n + ".xy / vTex" + n + ".z);\n";
        else
            s += "    vec4 t" + n + " = texture(uTex" + n + ", vTex" + n + ");\n";
        // Each stage gets its own block so the names a1 to b0, c and a can be declared again by
        // the next one.
        s += "    {\n";
        s += "        vec4 a1 = " + Argument(stage.colourArg1, i) + ";\n";
        s += "        vec4 a2 = " + Argument(stage.colourArg2, i) + ";\n";
        s += "        vec4 a0 = " + Argument(stage.colourArg0, i) + ";\n";
        s += "        float b1 = " + Argument(stage.alphaArg1, i) + ".a;\n";
        s += "        float b2 = " + Argument(stage.alphaArg2, i) + ".a;\n";
        s += "        float b0 = " + Argument(stage.alphaArg0, i) + ".a;\n";
        s += "        vec3 c = " + ColourOperation(stage.colourOp, i) + ";\n";
        // The dot product fills every channel, alpha too.
        s += std::string("        float a = ") +
             (stage.colourOp == kGfxOpDotProduct3 ? "c.r" : AlphaOperation(stage.alphaOp, i)) + ";\n";
        // Colour and alpha are both computed before current is overwritten, so the alpha operation
        // still sees the previous stage's result. The clamp applies between stages too: 0.8 * 0.8
        // * 4 = 2.56 enters the next stage as 1.
        s += "        current = clamp(vec4(c, a), 0.0, 1.0);\n";
        s += "    }\n";
    }
    // Specular is added after the stages, so textures do not tint it, and before fog, so fog
    // covers it. It leaves alpha alone and cannot affect the alpha test.
    if (key.specular)
        s += "    current.rgb = min(current.rgb + specular.rgb, vec3(1.0));\n";
    if (key.alphaFunc)
        s += AlphaTest(key.alphaFunc);
    // The factor is the share of the surface colour: 0.25 leaves a quarter of it and three
    // quarters fog. Only rgb is mixed, so alpha reaches blending unchanged.
    if (key.fogTable)
        s += "    current.rgb = mix(uFogColour.rgb, current.rgb, FogFactor(vFog));\n";
    else if (key.fogVertex)
        s += "    current.rgb = mix(uFogColour.rgb, current.rgb, vFog);\n";
    s += "    oColour = current;\n}\n";
    return s;
}

namespace {

// Returns 0 on failure, with the shader object already deleted. On success the caller owns the
// shader and has to delete it.
GLuint CompileShader(GLenum kind, const std::string& source)
{
    const GLuint shader = gGl.CreateShader(kind);
    const char* text = source.c_str();
    gGl.ShaderSource(shader, 1, &text, nullptr);
    gGl.CompileShader(shader);
    GLint ok = 0;
    gGl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        gGl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

// Clears the output first, so on failure it returns false and leaves a default GlProgram. On
// success the caller owns the program name, and the new program is left as the current one.
bool GlBuildProgram(const GlShaderKey& key, GlProgram& program)
{
    program = GlProgram{};
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, GlVertexShaderSource(key));
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, GlFragmentShaderSource(key));
    GLuint name = 0;
    if (vertex && fragment) {
        name = gGl.CreateProgram();
        gGl.AttachShader(name, vertex);
        gGl.AttachShader(name, fragment);
        // Attribute bindings take effect at link time, so they must precede LinkProgram. Fixed
        // slots let one vertex array layout serve every program, and binding a name that this
        // shader lacks is harmless.
        gGl.BindAttribLocation(name, kGlAttribPosition, "aPosition");
        gGl.BindAttribLocation(name, kGlAttribNormal, "aNormal");
        gGl.BindAttribLocation(name, kGlAttribDiffuse, "aDiffuse");
        gGl.BindAttribLocation(name, kGlAttribSpecular, "aSpecular");
        for (int32_t i = 0; i < kGlMaxTexCoordSets; ++i)
            gGl.BindAttribLocation(name, kGlAttribTex0 + GLuint(i), Named("aTex", i).c_str());
        gGl.BindFragDataLocation(name, 0, "oColour");
        gGl.LinkProgram(name);
        GLint linked = 0;
        gGl.GetProgramiv(name, GL_LINK_STATUS, &linked);
        if (!linked) {
            gGl.DeleteProgram(name);
            name = 0;
        }
    }
    // The shaders are not needed once the link has been tried. OpenGL keeps a deleted shader alive
    // while it is attached, so a linked program is unaffected.
    if (vertex)
        gGl.DeleteShader(vertex);
    if (fragment)
        gGl.DeleteShader(fragment);
    if (!name)
        return false;

    program.name = name;
    // A uniform that is undeclared or optimized away gives -1, which the glUniform calls ignore,
    // so values can be uploaded without checking which features the key uses.
    auto at = [name](const char* uniform) { return gGl.GetUniformLocation(name, uniform); };
    program.worldView = at("uWorldView");
    program.projection = at("uProjection");
    program.normalMatrix = at("uNormalMatrix");
    program.pixel = at("uPixel");
    program.viewport = at("uViewport");
    program.depthRange = at("uDepthRange");
    program.matDiffuse = at("uMatDiffuse");
    program.matAmbient = at("uMatAmbient");
    program.matSpecular = at("uMatSpecular");
    program.matEmissive = at("uMatEmissive");
    program.matPower = at("uMatPower");
    program.ambient = at("uAmbient");
    program.lightDiffuse = at("uLightDiffuse");
    program.lightSpecular = at("uLightSpecular");
    program.lightAmbient = at("uLightAmbient");
    program.lightDirection = at("uLightDirection");
    program.fog = at("uFog");
    program.fogColour = at("uFogColour");
    program.factor = at("uFactor");
    program.alphaRef = at("uAlphaRef");
    program.pointSize = at("uPointSize");
    // Uniform1i writes to the program in use, so this has to come before the sampler assignments.
    gGl.UseProgram(name);
    // Stage i samples texture unit i. Samplers start at unit 0, so without this every stage would
    // read the first texture. The assignment is stored in the program and need not be repeated per
    // draw.
    for (int32_t i = 0; i < 8; ++i) {
        program.texMatrix[i] = at(Named("uTexMatrix", i).c_str());
        const GLint sampler = at(Named("uTex", i).c_str());
        if (sampler >= 0)
            gGl.Uniform1i(sampler, i);
    }
    return true;
}
