// The terrain's level-of-detail marks and the zipped triangles of a chunk.
#include "Engine/Render/PatchLod.h"

#include "Engine/Core/Memory.h"

#include <cstring>

PatchLod::PatchLod(int32_t side)
{
    mSide = side < 2 ? 2 : side;
    // Counts the bits of the cell number: 129 vertices make 128 cells, which takes eight shifts to
    // reach 0, so mShift becomes 8.
    int32_t cells = mSide - 1;
    while (cells > 0) {
        ++mShift;
        cells >>= 1;
    }
    mLevels = static_cast<uint8_t*>(AllocateMemory(mSide * mSide));
    mTriangles = static_cast<uint16_t*>(AllocateMemory(int32_t(sizeof(uint16_t)) * 6 * kMaxChunkTriangles));
    Clear();
}

PatchLod::~PatchLod()
{
    FreeAndNull(mLevels);
    FreeAndNull(mTriangles);
}

void PatchLod::Clear()
{
    if (mLevels)
        std::memset(mLevels, 0, size_t(mSide) * size_t(mSide));
    mTriangleCount = 0;
}

void PatchLod::MarkCorner(int32_t x, int32_t z, int32_t level, bool topLeft)
{
    if (!mLevels || x < 0 || z < 0 || x >= mSide || z >= mSide || level < 0 || level > 4)
        return;
    uint8_t& v = mLevels[x + z * mSide];
    // Levels are stored plus 1, so 0 can mean unmarked. The low nibble keeps the finest: after
    // levels 3 and 1 it holds 2, and a later level 2 changes nothing.
    const int32_t current = v & 0x0F;
    if (current == 0 || level + 1 < current)
        v = uint8_t((v & 0xF0) | (level + 1));
    // The high nibble takes the latest level, finer or not, so coarse patches must be marked
    // before the finer ones that replace them.
    if (topLeft)
        v = uint8_t((v & 0x0F) | ((level + 1) << 4));
}

// Corners beyond the map are dropped by MarkCorner, and BuildChunkIndices then leaves the patch
// out.
void PatchLod::MarkPatch(int32_t x, int32_t z, int32_t level)
{
    const int32_t j = 1 << level;
    MarkCorner(x, z, level, true);
    MarkCorner(x + j, z, level, false);
    MarkCorner(x + j, z + j, level, false);
    MarkCorner(x, z + j, level, false);
}

int32_t PatchLod::GetVertexLevel(int32_t x, int32_t z) const
{
    if (!mLevels || x < 0 || z < 0 || x >= mSide || z >= mSide)
        return 0;
    return mLevels[x + z * mSide] & 0x0F;
}

int32_t PatchLod::GetPatchStart(int32_t x, int32_t z) const
{
    if (!mLevels || x < 0 || z < 0 || x >= mSide || z >= mSide)
        return 0;
    return mLevels[x + z * mSide] >> 4;
}

void PatchLod::Emit(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t x3, int32_t z3)
{
    // Checked before writing: a chunk never gives more, but a full list drops the rest.
    if (mTriangleCount >= kMaxChunkTriangles)
        return;
    uint16_t* t = mTriangles + 6 * mTriangleCount++;
    t[0] = uint16_t(x1);
    t[1] = uint16_t(z1);
    t[2] = uint16_t(x2);
    t[3] = uint16_t(z2);
    t[4] = uint16_t(x3);
    t[5] = uint16_t(z3);
}

void PatchLod::ZipPatch(int32_t x, int32_t z, int32_t j)
{
    // Vertex lists of the four edges, each at most 16 long.
    int32_t top[17], right[17], bottom[17], left[17];
    // Each list omits the corner its walk starts from and ends at the corner both edges share:
    // upper right for top and right, lower left for bottom and left.
    int32_t nt = 0, nr = 0, nb = 0, nl = 0;
    for (int32_t k = 1; k <= j; ++k)
        if (Present(x + k, z))
            top[nt++] = x + k;
    for (int32_t k = j - 1; k >= 0; --k)
        if (Present(x + j, z + k))
            right[nr++] = z + k;
    for (int32_t k = j - 1; k >= 0; --k)
        if (Present(x + k, z + j))
            bottom[nb++] = x + k;
    for (int32_t k = 1; k <= j; ++k)
        if (Present(x, z + k))
            left[nl++] = z + k;

    // Upper-right half: between the top edge and the right edge, fanned from TL and BR.
    int32_t tx = x, tz = z, rx = x + j, rz = z + j;
    int32_t it = 0, ir = 0;
    // Each step joins the two current ends to a new vertex from the list with more left, the right
    // edge on a tie. A plain patch has one entry per list: first comes TL, BR, TR, then a
    // degenerate triangle at TR. Every round uses up at least one entry, so the loop ends after nt
    // + nr triangles.
    while (it < nt || ir < nr) {
        if (nr - ir < nt - it) {
            const int32_t vx = top[it++];
            Emit(tx, tz, rx, rz, vx, z);
            tx = vx;
            tz = z;
        }
        if (nr - ir >= nt - it && ir < nr) {
            const int32_t vz = right[ir++];
            Emit(tx, tz, rx, rz, x + j, vz);
            rx = x + j;
            rz = vz;
        }
    }
    // Lower-left half: between the bottom edge and the left edge.
    int32_t bx = x + j, bz = z + j, lx = x, lz = z;
    int32_t ib = 0, il = 0;
    // The same walk from the lower right and upper left corners, meeting at the lower left.
    while (ib < nb || il < nl) {
        if (nl - il < nb - ib) {
            const int32_t vx = bottom[ib++];
            Emit(bx, bz, lx, lz, vx, z + j);
            bx = vx;
            bz = z + j;
        }
        if (nl - il >= nb - ib && il < nl) {
            const int32_t vz = left[il++];
            Emit(bx, bz, lx, lz, x, vz);
            lx = x;
            lz = vz;
        }
    }
}

// Neighbouring patches must be marked before this runs, since their vertices on shared edges, even
// across the chunk border, shape the triangles. Each call overwrites the list behind GetTriangles.
int32_t PatchLod::BuildChunkIndices(int32_t chunkX, int32_t chunkZ)
{
    mTriangleCount = 0;
    for (int32_t z = chunkZ; z < chunkZ + 16; ++z) {
        for (int32_t x = chunkX; x < chunkX + 16; ++x) {
            const int32_t start = GetPatchStart(x, z);
            if (start == 0)
                continue;
            // A start of 3 means level 2, a square of 4 cells a side.
            const int32_t j = 1 << (start - 1);
            if (!Present(x + j, z) || !Present(x + j, z + j) || !Present(x, z + j))
                continue;
            ZipPatch(x, z, j);
        }
    }
    return mTriangleCount;
}
