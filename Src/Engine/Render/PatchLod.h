#pragma once
// The terrain's level-of-detail mesh for one map: which map vertices take part in this view's
// mesh and which of them start a patch (a square of 2^k cells whose corners are all present), and
// the crack-free triangles of one 16 x 16 chunk made from them. A patch is split on its diagonal
// and each half is zipped along its two outer edges through every present vertex there, so a finer
// neighbour's vertex on a shared edge is part of both sides and the mesh has no T-junctions.

#include <cstdint>

class PatchLod {
public:
    // The most triangles one chunk gives: two per cell of a fully refined chunk, plus the
    // degenerate ones the zippers make at the patch corners.
    static constexpr int32_t kMaxChunkTriangles = 16 * 16 * 2 * 4;

    // For a map of `side` vertices on its longer side (cells + 1).
    explicit PatchLod(int32_t side);
    ~PatchLod();
    PatchLod(const PatchLod&) = delete;
    PatchLod& operator=(const PatchLod&) = delete;

    // The bit length of the map's larger side in cells.
    int32_t GetShift() const { return mShift; }
    int32_t GetSide() const { return mSide; }
    // Forgets every mark of the last view.
    void Clear();
    // Vertex (x, z) is a corner of a patch of level `level` (0 single cells .. 4 chunks); with
    // `topLeft` it starts that patch (a finer patch starting there later replaces it).
    void MarkCorner(int32_t x, int32_t z, int32_t level, bool topLeft);
    // The four corners of the patch of level `level` whose top-left vertex is (x, z).
    void MarkPatch(int32_t x, int32_t z, int32_t level);
    // 0 when the vertex is not part of the mesh, else 1 + the finest level of a patch it is a
    // corner of (its height and normal come from that level).
    int32_t GetVertexLevel(int32_t x, int32_t z) const;
    // 0, or 1 + the level of the patch the vertex starts.
    int32_t GetPatchStart(int32_t x, int32_t z) const;
    // The triangles of the chunk whose first vertex is (x, z), six values each: x1, z1, x2, z2,
    // x3, z3 in map vertices. Returns the triangle count.
    int32_t BuildChunkIndices(int32_t chunkX, int32_t chunkZ);
    const uint16_t* GetTriangles() const { return mTriangles; }

private:
    bool Present(int32_t x, int32_t z) const { return GetVertexLevel(x, z) != 0; }
    void Emit(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t x3, int32_t z3);
    void ZipPatch(int32_t x, int32_t z, int32_t j);

    int32_t mSide = 0;
    int32_t mShift = 0;
    // Per vertex: low nibble 1 + the finest corner level, high nibble 1 + the level of the patch
    // it starts.
    uint8_t* mLevels = nullptr;
    uint16_t* mTriangles = nullptr;
    int32_t mTriangleCount = 0;
};
