// The world map's ground texture: the colour map's alpha (how much water shows through) repainted
// by the distance to the shore after water or rivers changed, the blue tint of the water the first
// time for a map, the shore codes of the border cells, and what follows a repaint (zone water
// flags, territory counts, flow, the LOD bias along ground-type edges). Also the first colour map
// of a map made from a height picture, and that map's making.
#include "World/WorldMap.h"

#include "Engine/Core/ColorRamps.h"
#include "Engine/Core/LoadingPump.h"
#include "Engine/Scene/GroundVertexInfo.h"
#include "Engine/Shell/World.h"
#include "World/GameCamera.h"
#include "World/GameHost.h"
#include "World/TerritoryDB.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kLandColor = 0x96586131;
constexpr uint32_t kDeepWaterColor = 0x5F040566;
constexpr uint8_t kEdgeLodBias = 196;

// The kind of a cell as the repaint compares it.
struct CellKind {
    bool water, plain, level, riverOnly;
    int32_t reach; // the search distance: 4 plain water, 3 level water, else 2
    bool operator!=(const CellKind& other) const
    {
        return water != other.water || plain != other.plain || level != other.level;
    }
};

CellKind KindOf(const GroundVertexInfo* record)
{
    const uint8_t code = record ? record->GetWaterCode() : uint8_t(GroundVertexInfo::kLand);
    CellKind kind = {code != GroundVertexInfo::kLand, record && record->IsPlainWater(), record && record->IsLevelWater(),
                     code == GroundVertexInfo::kRiver, 2};
    kind.reach = kind.plain ? 4 : kind.level ? 3 : 2;
    return kind;
}

// The kinds of the cells a repaint of a cell rectangle reads, each found once: the rectangle and
// the widest search around it (reach 4 and one cell more, from a pixel's cell, which may lie one
// cell past either edge of the rectangle).
class CellKindWindow {
public:
    static constexpr int32_t kMargin = 6;

    // `kindAt(x, y)` gives the kind of a cell of the map.
    template <typename KindAt>
    CellKindWindow(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t cellsX, int32_t cellsY, KindAt kindAt)
        : mX0(std::max(x0 - kMargin, 0)), mY0(std::max(y0 - kMargin, 0)),
          mWidth(std::min(x1 + kMargin, cellsX - 1) - mX0 + 1), mHeight(std::min(y1 + kMargin, cellsY - 1) - mY0 + 1)
    {
        mKinds.resize(size_t(mWidth) * size_t(mHeight));
        for (int32_t j = 0; j < mHeight; ++j)
            for (int32_t i = 0; i < mWidth; ++i)
                mKinds[size_t(j) * size_t(mWidth) + size_t(i)] = kindAt(mX0 + i, mY0 + j);
    }
    // A cell of the map inside the window.
    const CellKind& At(int32_t x, int32_t y) const
    {
        return mKinds[size_t(y - mY0) * size_t(mWidth) + size_t(x - mX0)];
    }

private:
    int32_t mX0, mY0, mWidth, mHeight;
    std::vector<CellKind> mKinds;
};

// The cells of another kind than (cx, cy)'s within its search of `reach` cells and one more
// that can be the nearest to some point of the cell, appended to `out` as x, y pairs. The
// distance from a point of the cell to a cell grows with how far that cell lies from it along each
// axis, on its side of the cell; so of two cells on the same sides, one no farther along either
// axis is never farther from any point, and the other can be left out of the search.
template <typename Differs>
void AppendNearestOthers(int32_t cx, int32_t cy, int32_t reach, int32_t cellsX, int32_t cellsY, Differs differs,
                         std::vector<int32_t>& out)
{
    constexpr int32_t kMaxOffset = 8; // reach 4 and one more, with room
    constexpr int32_t kNone = kMaxOffset + 1;
    const int32_t range = std::min(reach + 1, kMaxOffset);
    // The smallest distance along y of a cell of another kind at each side and distance along x.
    int32_t nearestY[3][3][kMaxOffset + 1];
    for (auto& sides : nearestY)
        for (auto& row : sides)
            std::fill(std::begin(row), std::end(row), kNone);
    for (int32_t j = std::max(cy - range, 0); j <= std::min(cy + range, cellsY - 1); ++j)
        for (int32_t i = std::max(cx - range, 0); i <= std::min(cx + range, cellsX - 1); ++i) {
            if (!differs(i, j))
                continue;
            int32_t& y = nearestY[(i > cx) - (i < cx) + 1][(j > cy) - (j < cy) + 1][std::abs(i - cx)];
            y = std::min(y, std::abs(j - cy));
        }
    for (int32_t sideX = 0; sideX < 3; ++sideX)
        for (int32_t sideY = 0; sideY < 3; ++sideY) {
            int32_t lowest = kNone;
            for (int32_t x = 0; x <= range; ++x) {
                const int32_t y = nearestY[sideX][sideY][x];
                if (y >= lowest)
                    continue;
                lowest = y;
                out.push_back(cx + (sideX - 1) * x);
                out.push_back(cy + (sideY - 1) * y);
            }
        }
}

uint32_t Blend(uint32_t pixel, float t, uint32_t r, uint32_t g, uint32_t b)
{
    const auto channel = [&](int32_t shift, uint32_t target) {
        const float own = float((pixel >> shift) & 0xFF);
        return uint32_t(int32_t(t * float(target) + (1.0f - t) * own)) & 0xFF;
    };
    return (pixel & 0xFF000000u) | (channel(16, r) << 16) | (channel(8, g) << 8) | channel(0, b);
}

} // namespace

int32_t WorldMap::RebuildGroundTexture(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t* buffer)
{
    if (!mVertexRecords || !ClampCellRect(x0, y0, x1, y1))
        return 0;
    const int32_t refilled = TidyRivers(x0, y0, x1, y1);

    const bool waterDetail = gptWorld && gptWorld->Settings().terrainDetailSwitch;
    const bool tint = mGroundTextureTinted == 0 && !waterDetail;
    mGroundTextureTinted = 1;

    int32_t mapWidth = 0, mapHeight = 0;
    GetColorMapSize(mapWidth, mapHeight);
    // Where the buffer's rows start in the colour map: a lock may cover part of it.
    int32_t originX = 0, originY = 0, rowWidth = mapWidth, rowsHeld = mapHeight;
    bool lockedHere = false;
    if (!buffer) {
        if (IsColorMapLocked()) {
            buffer = GetLockedColorMap();
            originX = mColorMapLockRect[0];
            originY = mColorMapLockRect[1];
            rowWidth = mColorMapLockRect[2] - mColorMapLockRect[0];
            rowsHeld = mColorMapLockRect[3] - mColorMapLockRect[1];
        } else {
            buffer = LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, rowWidth, rowsHeld);
            lockedHere = buffer != nullptr;
        }
    }

    CountLandCells();
    if (buffer && mapWidth > 0 && mapHeight > 0) {
        const float sx = float(mapWidth) / float(mCellsX), sy = float(mapHeight) / float(mCellsY);
        const int32_t px0 = int32_t(float(x0) * sx), px1 = std::min(int32_t(float(x1 + 1) * sx), mapWidth - 1);
        const int32_t py0 = int32_t(float(y0) * sy), py1 = std::min(int32_t(float(y1 + 1) * sy), mapHeight - 1);

        const CellKindWindow kinds(x0, y0, x1, y1, mCellsX, mCellsY,
                                   [this](int32_t x, int32_t y) { return KindOf(VertexRecord(x, y)); });
        // Cells deep inside their kind need no distance search.
        const int32_t rectWidth = x1 - x0 + 1;
        std::vector<uint8_t> deep(size_t(rectWidth) * size_t(y1 - y0 + 1), 0);
        auto isDeep = [&](int32_t x, int32_t y) {
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 &&
                   deep[size_t(y - y0) * size_t(rectWidth) + size_t(x - x0)] != 0;
        };
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x) {
                if (IsWaterVertex(x, y))
                    for (int32_t layer = 0; layer < 4; ++layer)
                        if (mDetail[layer])
                            mDetail[layer][VertexIndex(x, y)] = 255;
                const CellKind& kind = kinds.At(x, y);
                const int32_t c = kind.reach;
                bool differs = false;
                for (int32_t j = std::max(y - c - 1, 0); j <= std::min(y + c + 1, mCellsY - 1) && !differs; ++j)
                    for (int32_t i = std::max(x - c - 1, 0); i <= std::min(x + c + 1, mCellsX - 1) && !differs; ++i)
                        differs = kinds.At(i, j).water != kind.water;
                if (!differs)
                    deep[size_t(y - y0) * size_t(rectWidth) + size_t(x - x0)] = 1;
            }

        // The cells of another kind each search may find nearest, listed once for a row of cells
        // rather than for each of its pixels: x, y pairs, and where each cell's pairs start.
        const int32_t firstColumn = std::min(int32_t(float(px0) / sx), mCellsX - 1);
        const int32_t lastColumn = std::min(int32_t(float(px1) / sx), mCellsX - 1);
        std::vector<int32_t> others;
        std::vector<size_t> othersStart(size_t(lastColumn - firstColumn + 2), 0);
        int32_t listedRow = -1;
        for (int32_t py = py0; py <= py1; ++py) {
            const float fy = float(py) / sy;
            const int32_t cy = std::min(int32_t(fy), mCellsY - 1);
            if (cy != listedRow) {
                listedRow = cy;
                others.clear();
                for (int32_t cx = firstColumn; cx <= lastColumn; ++cx) {
                    othersStart[size_t(cx - firstColumn)] = others.size();
                    if (isDeep(cx, cy))
                        continue;
                    const CellKind& kind = kinds.At(cx, cy);
                    AppendNearestOthers(
                        cx, cy, kind.reach, mCellsX, mCellsY,
                        [&](int32_t i, int32_t j) { return kinds.At(i, j) != kind; }, others);
                }
                othersStart[size_t(lastColumn - firstColumn + 1)] = others.size();
            }
            for (int32_t px = px0; px <= px1; ++px) {
                const int32_t bx = px - originX, by = py - originY;
                if (bx < 0 || by < 0 || bx >= rowWidth || by >= rowsHeld)
                    continue;
                const float fx = float(px) / sx;
                const int32_t cx = std::min(int32_t(fx), mCellsX - 1);
                const CellKind& kind = kinds.At(cx, cy);
                const int32_t b = kind.reach;
                float m = float(b * b);
                const size_t end = othersStart[size_t(cx - firstColumn) + 1];
                for (size_t n = othersStart[size_t(cx - firstColumn)]; n < end; n += 2) {
                    const float i = float(others[n]), j = float(others[n + 1]);
                    const float dx = std::max(std::max(i - fx, 0.0f), fx - (i + 1.0f));
                    const float dy = std::max(std::max(j - fy, 0.0f), fy - (j + 1.0f));
                    m = std::min(m, dx * dx + dy * dy);
                }
                const float g = std::sqrt(m) / float(b);
                if (g > 1.0f)
                    continue;
                uint32_t& pixel = buffer[size_t(by) * size_t(rowWidth) + size_t(bx)];
                const bool border = cx == 0 || cy == 0 || cx == mCellsX - 1 || cy == mCellsY - 1;
                const bool shoreCell = border && !IsRiverVertex(cx, cy);
                int32_t shore = 0;
                if (kind.water) {
                    const float o = kind.level ? g * 92.0f : kind.riverOnly ? g * 90.0f : g * 62.0f;
                    const uint32_t alpha = uint32_t(int32_t(o + (1.0f - g) * 134.0f)) & 0xFF;
                    pixel = (pixel & 0x00FFFFFFu) | (alpha << 24);
                    if (tint) {
                        const float t = g * 0.86f;
                        pixel = kind.level ? Blend(pixel, t, 31, 59, 86) : Blend(pixel, t, 41, 64, 96);
                    }
                    shore = int32_t(g * 15.0f) & 15;
                } else {
                    const float distance = std::sqrt(m);
                    const uint32_t alpha = pixel >> 24;
                    if (distance < 1.0f || (distance < 2.0f && alpha < 128))
                        pixel = (pixel & 0x00FFFFFFu) | (128u << 24);
                }
                if (shoreCell) {
                    SetCellAuxCode(cx, cy, shore);
                    if (cx == mCellsX - 1)
                        SetCellAuxCode(cx + 1, cy, shore);
                    if (cy == mCellsY - 1)
                        SetCellAuxCode(cx, cy + 1, shore);
                    if (cx == mCellsX - 1 && cy == mCellsY - 1)
                        SetCellAuxCode(cx + 1, cy + 1, shore);
                }
            }
        }
        // A lock taken here is committed whole when it is released.
        if (!lockedHere && IsColorMapLocked() && buffer == GetLockedColorMap())
            CommitColorMapRect(px0 - originX, py0 - originY, px1 + 1 - originX, py1 + 1 - originY);
    }
    if (lockedHere)
        UnlockColorMap(0);

    if (gptGameCamera)
        gptGameCamera->Invalidate();
    RefreshZoneWaterFlags();
    if (gpdTerritoryDB)
        gpdTerritoryDB->RecountCells();

    int32_t fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
    if (refilled) {
        fx0 = std::min(fx0, mRiverFill[0] - 1);
        fy0 = std::min(fy0, mRiverFill[1] - 1);
        fx1 = std::max(fx1, mRiverFill[2] + 1);
        fy1 = std::max(fy1, mRiverFill[3] + 1);
    }
    ComputeFlow(fx0, fy0, fx1, fy1);

    for (int32_t y = std::max(y0, 1); y <= std::min(y1, mCellsY - 2); ++y)
        for (int32_t x = std::max(x0, 1); x <= std::min(x1, mCellsX - 2); ++x) {
            const bool bare = mGroundType[VertexIndex(x, y)] == 0;
            const bool edge = bare != (mGroundType[VertexIndex(x - 1, y)] == 0) ||
                              bare != (mGroundType[VertexIndex(x + 1, y)] == 0) ||
                              bare != (mGroundType[VertexIndex(x, y - 1)] == 0) ||
                              bare != (mGroundType[VertexIndex(x, y + 1)] == 0);
            if (edge)
                SetCoarseMaskByte(x, y, kEdgeLodBias);
        }
    return 1;
}

void WorldMap::RebuildGroundTextureForNewMap()
{
    if (mSizeX <= 0 || mSizeY <= 0)
        return;
    int32_t width = 0, height = 0;
    uint32_t* pixels = LockColorMap(0.0f, 0.0f, 1.0f, 1.0f, width, height);
    if (!pixels)
        return;
    uint32_t depth[5];
    for (int32_t i = 0; i < 5; ++i)
        depth[i] = LerpColor(kDeepWaterColor, kLandColor, 0.2f * float(i));
    // The colour of each cell once, then the pixels from it.
    std::vector<uint32_t> cellColor(size_t(mSizeX) * size_t(mSizeY), kLandColor);
    for (int32_t y = 0; y < mSizeY; ++y)
        for (int32_t x = 0; x < mSizeX; ++x) {
            if (!IsPlainWaterVertex(x, y))
                continue;
            float nearest = -1.0f;
            for (int32_t j = std::max(y - 4, 0); j <= std::min(y + 4, mSizeY - 1); ++j)
                for (int32_t i = std::max(x - 4, 0); i <= std::min(x + 4, mSizeX - 1); ++i) {
                    const GroundVertexInfo* record = VertexRecord(i, j);
                    if (!record || record->GetWaterCode() != GroundVertexInfo::kLand)
                        continue;
                    const float d = std::sqrt(float((i - x) * (i - x) + (j - y) * (j - y)));
                    nearest = nearest < 0.0f ? d : std::min(nearest, d);
                }
            // The five-step palette ends at 4 cells; a land cell on the square's diagonal
            // (about 5.66 cells) would step past it, so the step is held to the last entry.
            cellColor[size_t(y) * size_t(mSizeX) + size_t(x)] =
                nearest < 0.0f ? kDeepWaterColor : depth[std::min(int32_t(nearest), 4)];
        }
    for (int32_t r = 0; r < height; ++r)
        for (int32_t j = 0; j < width; ++j) {
            const int32_t x = std::min(int32_t(float(j) / float(width) * float(mSizeX - 1)), mSizeX - 1);
            const int32_t y = std::min(int32_t(float(r) / float(height) * float(mSizeY - 1)), mSizeY - 1);
            pixels[size_t(r) * size_t(width) + size_t(j)] = cellColor[size_t(y) * size_t(mSizeX) + size_t(x)];
        }
    RebuildGroundTexture(0, 0, 9999, 9999, pixels);
    UnlockColorMap(0);
}

int32_t WorldMap::CreateFromImage(const char* name, float scale, float exponent, int32_t radius)
{
    const int32_t result = ImportHeightMap(name, scale, exponent, radius);
    StartAmbientSounds();
    RunLoadingPump();
    if (result == 0)
        RebuildGroundTextureForNewMap();
    RefreshZoneWaterFlags();
    if (gpdTerritoryDB)
        gpdTerritoryDB->RecountCells();
    RunLoadingPump();
    GetGameHost().ApplyDetailSettings();
    return result;
}
