#pragma once
// A `.3dv` model: a list of groups, each a list of level-of-detail meshes (finest first) or a list
// of coloured point sets. One Model is shared, through the resource cache, by every world object
// that names the same file, so values stored into its meshes hold for all of them.
//
// In memory every coordinate triple is (x, height, depth); the file holds (x, depth, height).

#include "Engine/Core/PtrList.h"

#include <cstdint>

struct ModelPoint {
    float x, y, z;
};

// A triangle as the file holds it (76 bytes), the corners being indices into the mesh's points.
// The normals are (x, height, depth) and normalised.
struct ModelTriangle {
    uint32_t corners[3];
    float normals[3][3];
    float uv[3][2];
    uint8_t extra[4]; // kept as read
};
static_assert(sizeof(ModelTriangle) == 76);

struct ModelMesh {
    ModelPoint* points;          // origin of the group subtracted
    ModelTriangle* triangles;
    int32_t pointCount;
    int32_t triangleCount;
    float sizeMetric;            // the level-of-detail budget
    float radius;                // largest distance of a point from the origin (at least 0)
    float maxHeight;             // largest y of a point (at least 0)
    uint8_t flags;
    int32_t facingKey;           // key of the camera-facing copy, -1 after reading
    void* derivedCopy;           // ground-conform or camera-facing copy, null after reading
    int32_t rendererKeys[2];     // -1 after reading
    PtrList::Node* listNode;     // the mesh's node in gptMeshList
    float boundsMin[3];          // the box of the points, always holding the origin
    float boundsMax[3];
};

struct ModelPointSet {
    ModelPoint* points;          // no origin subtracted
    int32_t pointCount;
    uint32_t packedColor;        // c0..c3 × 255 in bytes 3..0
    uint32_t valueA;             // kept as read
    uint32_t valueB;
    float color[4];              // c0, c1, c2, c3 as read
};

struct ModelGroup {
    float originX, originY, originZ; // zero before file version 3
    ModelMesh* meshes;               // null for a point-set group
    ModelPointSet* pointSets;        // null for a mesh group
    int32_t elementCount;            // elements of the array that exists (0 without one)

    void Release();
};

class Model {
public:
    Model() = default;
    // Reads the model from its pack entry.
    explicit Model(int32_t packEntry);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Reads the model from a pack entry; a damaged file ends the program (text 70). False when the
    // program goes on regardless (an error while one is handled): the model is then empty.
    bool Read(int32_t packEntry);
    // Reads the model from the bytes of a `.3dv` file. False, with nothing kept, when the bytes
    // are not a whole model: wrong magic, a count beyond the bytes there, a corner index beyond
    // the mesh's points.
    bool ReadFromBytes(const uint8_t* data, int32_t size);
    void Release();

    ModelGroup* groups = nullptr;
    uint16_t groupCount = 0;
    int32_t packEntry = -1;
};

// Every loaded mesh; made with the first mesh and destroyed when the last one leaves.
extern PtrList* gptMeshList;

// Lets the resource cache make models (type 1) by reading them from the packs.
void RegisterModelResource();

// The renderer's device resources were rebuilt: every mesh forgets its facing key and renderer keys.
void InvalidateMeshCaches();
