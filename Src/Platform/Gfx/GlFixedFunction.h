#pragma once
// The fixed-function stages of the OpenGL device as shader programs: every combination of the
// states that change the program (vertex layout, lighting, fog, alpha test, shading and the texture
// stages' operations) is a key, and each key's program is generated and linked once and kept.

#include "Platform/Gfx/GlFunctions.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct GlStageKey {
    uint8_t colourOp, colourArg1, colourArg2, colourArg0;
    uint8_t alphaOp, alphaArg1, alphaArg2, alphaArg0;
    uint8_t texCoordIndex; // the vertex's coordinate pair the stage reads (kGlCameraSpaceCoords: its eye position)
    uint8_t transform;     // kGlTransform*: the coordinates go through the stage's texture matrix
};
constexpr uint8_t kGlCameraSpaceCoords = 8;
enum : uint8_t { kGlTransformOff = 0, kGlTransform2 = 1, kGlTransformProjected3 = 2 };

// Zero-filled before use, so that equal states give equal bytes.
struct GlShaderKey {
    uint16_t fvf;         // the vertex layout's kGfxFvf* bits
    uint8_t lighting;     // vertex lighting on (material, global ambient)
    uint8_t light0;       // the directional light 0 lights the vertices
    uint8_t specular;     // specular highlights, added after the stages
    uint8_t localViewer;
    uint8_t colourVertex; // vertex colours give the diffuse and specular material
    uint8_t normalize;
    uint8_t fogVertex;    // kGfxFog* per vertex (0: none)
    uint8_t fogTable;     // kGfxFog* per pixel (0: none); wins over the vertex fog
    uint8_t rangeFog;     // by the distance from the eye instead of the depth
    uint8_t alphaFunc;    // kGfxCompare* of the alpha test, 0: off
    uint8_t flat;         // flat shading: the first vertex's colours
    uint8_t stageCount;   // stages before the first disabled one
    uint8_t padding[2];
    GlStageKey stages[8];
};

bool operator==(const GlShaderKey& a, const GlShaderKey& b);
struct GlShaderKeyHash {
    size_t operator()(const GlShaderKey& key) const;
};

// Attribute slots of the vertex elements.
enum : GLuint { kGlAttribPosition = 0, kGlAttribNormal = 1, kGlAttribDiffuse = 2, kGlAttribSpecular = 3, kGlAttribTex0 = 4 };
constexpr int32_t kGlMaxTexCoordSets = 4;

// Uniform groups; the device counts a change of each, a program uploads a group when its count moved.
enum GlUniformGroup : int32_t {
    kGlGroupTransform,
    kGlGroupViewport,
    kGlGroupLighting,
    kGlGroupFog,
    kGlGroupFactors,  // texture factor, alpha reference, point size
    kGlGroupTextureMatrices,
    kGlGroupCount
};

struct GlProgram {
    GLuint name = 0;
    GLint worldView = -1, projection = -1, normalMatrix = -1;
    GLint pixel = -1, viewport = -1, depthRange = -1;
    GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
    GLint ambient = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightDirection = -1;
    GLint fog = -1, fogColour = -1;
    GLint factor = -1, alphaRef = -1, pointSize = -1;
    GLint texMatrix[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t uploaded[kGlGroupCount] = {}; // the group counts last uploaded (0: never)
};

// The shader texts of a key (for tests and failure messages as well as for building).
std::string GlVertexShaderSource(const GlShaderKey& key);
std::string GlFragmentShaderSource(const GlShaderKey& key);
// Compiles and links the key's program and finds its uniforms; false when the driver refuses.
bool GlBuildProgram(const GlShaderKey& key, GlProgram& program);

// Whether the stage operation and its arguments can be drawn (validation), for colour or alpha.
bool GlIsStageOperationSupported(uint32_t operation, bool alpha);
bool GlIsStageArgumentSupported(uint32_t argument);
