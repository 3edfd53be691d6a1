// The terrain painting tool's fill (brush type 1): the whole map, or the cells at or above or at
// or below the picked height (with a flood fill, the region joined to the picked cell), painted at
// once with soft edges.
#include "Editor/PaintTerrainPixels.h"
#include "Editor/PaintTerrainTables.h"
#include "Editor/PaintTerrainWindow.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace paint_terrain;

namespace {

// Below this the fill leaves a pixel.
constexpr float kLeastFill = 0.01f;
// The blend of the four mask cells around a pixel inside the map.
constexpr float kEdgeSoftness = 0.75f;

} // namespace

// ComputeFillMask must run first: it sizes the mask to the map and stores the height that
// ApplyFill reads. With apply false only those two change, and the ground stays as it was.
void PaintTerrainWindow::Fill(float x, float z, bool flood, bool apply)
{
    WorldMap* map = gptGameMap;
    if (!map || !mPixels)
        return;
    ComputeFillMask(x, z, flood);
    if (!apply)
        return;
    ApplyFill(kStrengths[mStrength]);
    RefreshMapOverview();
}

// Builds one byte per cell, row by row. Height mode 0 takes the whole map whatever flood says,
// mode 1 takes heights at or above the picked one, and other modes those at or below it.
void PaintTerrainWindow::ComputeFillMask(float x, float z, bool flood)
{
    WorldMap* map = gptGameMap;
    const int32_t cellsX = map->GetCellsX(), cellsY = map->GetCellsY();
    mFillMask.assign(size_t(cellsX) * size_t(cellsY), 0);
    // Stored even in mode 0, because the water page of ApplyFill uses it as the level.
    mFillHeight = map->GetHeightAtCell(x, z);
    if (mFillHeightMode == 0) {
        std::fill(mFillMask.begin(), mFillMask.end(), uint8_t(1));
        return;
    }
    const float h = mFillHeight;
    // A cell is judged by its vertex (i, j) alone, and equality counts in both directions: with h
    // = 10 a vertex at 10 passes either way.
    const auto inside = [&](int32_t i, int32_t j) {
        const float v = map->GetVertexHeight(i, j);
        return mFillHeightMode == 1 ? v >= h : v <= h;
    };
    if (!flood) {
        for (int32_t j = 0; j < cellsY; ++j)
            for (int32_t i = 0; i < cellsX; ++i)
                mFillMask[size_t(j) * size_t(cellsX) + size_t(i)] = inside(i, j) ? 1 : 0;
        return;
    }
    const int32_t sx = std::clamp(int32_t(x), 0, cellsX - 1), sz = std::clamp(int32_t(z), 0, cellsY - 1);
    // The height was taken at the exact point while the test reads the cell's vertex. When the two
    // differ the picked cell can fail, and the mask then stays empty.
    if (!inside(sx, sz))
        return;
    // The region joined to the picked cell, four ways.
    std::vector<int32_t> open{sz * cellsX + sx};
    mFillMask[size_t(open[0])] = 1;
    // An explicit stack, so a large region needs no deep recursion. Cells are packed as j * cellsX
    // + i: with 100 cells across, 305 unpacks to i = 5, j = 3.
    while (!open.empty()) {
        const int32_t at = open.back();
        open.pop_back();
        const int32_t i = at % cellsX, j = at / cellsX;
        const int32_t next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= cellsX || n[1] >= cellsY)
                continue;
            uint8_t& mark = mFillMask[size_t(n[1]) * size_t(cellsX) + size_t(n[0])];
            if (mark || !inside(n[0], n[1]))
                continue;
            // Marked when pushed, not when popped, so a cell enters the stack once and the loop
            // ends.
            mark = 1;
            open.push_back(n[1] * cellsX + n[0]);
        }
    }
}

// Works in a fixed order: detail maps, then vertex heights, then pixels and water flags, and last
// a single ground texture rebuild that covers them all.
void PaintTerrainWindow::ApplyFill(float strength)
{
    WorldMap* map = gptGameMap;
    const int32_t cellsX = map->GetCellsX(), cellsY = map->GetCellsY();
    // Indexes beyond the map repeat the nearest border cell, which lets the blend below ask for
    // neighbours freely.
    const auto masked = [&](int32_t i, int32_t j) {
        const size_t row = size_t(std::clamp(j, 0, cellsY - 1)), column = size_t(std::clamp(i, 0, cellsX - 1));
        return mFillMask[row * size_t(cellsX) + column] != 0;
    };
    if (mPage == 3 || (mPage == 0 && IsDetailSwitchOn())) {
        const int32_t texture = std::clamp(mTexture, 0, kTextureCount - 1);
        for (int32_t j = 0; j < cellsY; ++j)
            for (int32_t i = 0; i < cellsX; ++i) {
                if (!masked(i, j))
                    continue;
                if (mPage == 3)
                    map->PaintDetailMaps(i, j, strength, mDetailMode, DetailSet(0), DetailSet(0));
                else if (texture != kNoTexture)
                    map->PaintDetailMaps(i, j, strength, 0, kTextureDetail[texture], kTextureDetail[texture]);
            }
    }
    // The detail page is done here; it blends no pixels and needs no ground texture rebuild.
    if (mPage == 3)
        return;

    const float h = mFillHeight;
    if (mPage == 5 && mWaterHeight) {
        // Lowers every vertex of the map, masked or not, and stops at 0: with h = 6 a vertex at 20
        // goes to 14 and one at 4 to 0. The loops include cellsX and cellsY because vertices
        // outnumber cells by one each way.
        if (mWaterKind == 0) {
            // The picked level becomes the sea's.
            for (int32_t j = 0; j <= cellsY; ++j)
                for (int32_t i = 0; i <= cellsX; ++i)
                    map->SetVertexHeight(i, j, std::max(0.0f, map->GetVertexHeight(i, j) - h), 0);
        } else if (mWaterKind == 2) {
            SetPickedHeight(h);
            for (int32_t j = 0; j < cellsY; ++j)
                for (int32_t i = 0; i < cellsX; ++i)
                    if (masked(i, j)) {
                        // All four corners get the level, so the cell ends up flat; an unmasked
                        // neighbour shares the changed corners and slopes from them.
                        map->SetVertexHeight(i, j, h, 0);
                        map->SetVertexHeight(i + 1, j, h, 0);
                        map->SetVertexHeight(i, j + 1, h, 0);
                        map->SetVertexHeight(i + 1, j + 1, h, 0);
                    }
        }
        map->UpdateTerrainRect(0, 0, cellsX - 1, cellsY - 1);
    }

    // Pixels per cell: 1024 pixels over 256 cells give 4, so pixel 10 lies at 2.5, in cell 2.
    const float pxX = float(mWidth) / float(cellsX), pxZ = float(mHeight) / float(cellsY);
    const int32_t texture = std::clamp(mTexture, 0, kTextureCount - 1);
    for (int32_t pz = 0; pz < mHeight; ++pz)
        for (int32_t px = 0; px < mWidth; ++px) {
            const float cx = float(px) / pxX, cz = float(pz) / pxZ;
            const int32_t ci = std::min(int32_t(cx), cellsX - 1), cj = std::min(int32_t(cz), cellsY - 1);
            float m;
            // Cells on the map's border take their own mask value at full weight, without
            // blending.
            if (ci == 0 || cj == 0 || ci == cellsX - 1 || cj == cellsY - 1) {
                m = masked(ci, cj) ? 1.0f : 0.0f;
            } else {
                // The half cell shift measures from cell centres. At cx = 2.75, fx is 2.25, so
                // cell 2 weighs 0.75 and cell 3 weighs 0.25. A pixel amid masked cells ends at
                // 0.75, the softness factor.
                const float fx = cx - 0.5f, fz = cz - 0.5f;
                const int32_t i0 = int32_t(std::floor(fx)), j0 = int32_t(std::floor(fz));
                const float tx = fx - float(i0), tz = fz - float(j0);
                const auto v = [&](int32_t i, int32_t j) { return masked(i, j) ? 1.0f : 0.0f; };
                m = ((v(i0, j0) * (1.0f - tx) + v(i0 + 1, j0) * tx) * (1.0f - tz) +
                     (v(i0, j0 + 1) * (1.0f - tx) + v(i0 + 1, j0 + 1) * tx) * tz) *
                    kEdgeSoftness;
            }
            const float w = m * strength;
            if (w <= kLeastFill)
                continue;
            uint32_t& pixel = mPixels[size_t(pz) * size_t(mWidth) + size_t(px)];
            switch (mPage) {
            case 0:
                if (texture != kNoTexture)
                    pixel = BlendPixel(pixel, PaletteTexel(texture, px, pz), w,
                                       IsAlphaSwitchOn() ? kEveryByte : kColourBytes);
                break;
            case 1: pixel = BlendPixel(pixel, mColour, w, kColourBytes); break;
            case 4: break;
            case 5:
                // Water is a property of the cell, so the call repeats for its pixels that pass
                // the threshold, and the pixel itself keeps its colour.
                if (mWaterKind == 0)
                    map->SetCellWater(ci, cj);
                else if (mWaterKind == 1)
                    map->ClearCellWater(ci, cj);
                else
                    map->SetCellLevelWater(ci, cj);
                break;
            case 8: pixel = ShadePixel(pixel, mShade != 0, w); break;
            case 9: pixel = BlendPixel(pixel, BlurColour(px, pz), w, kColourBytes); break;
            default:
                // Pages 2, 6 and 7 move alpha towards the variant's target; variant 3 names no
                // alpha and leaves it.
                if (mFillVariant <= 2)
                    pixel = BlendPixel(pixel, mFillVariant == 2 ? kAlphaByte : 0u, w, kAlphaByte);
                break;
            }
        }
    // Runs once after the loops, since the fill may have touched any part of the map.
    map->RebuildGroundTexture(0, 0, cellsX - 1, cellsY - 1, nullptr);
}
