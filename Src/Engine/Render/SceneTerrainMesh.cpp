// The terrain mesh of the view: the triangles of every visible chunk into the terrain vertex
// buffer and the batch slots of their texture pairs, each shared vertex written once per
// colour-map tile; and the terrain drawn from them, water last.
#include "Engine/Render/Scene.h"

#include "Engine/Core/Memory.h"
#include "Engine/Render/PatchLod.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>

namespace {

// The builder tables cover maps of up to 1,024 cells on a side.
constexpr int32_t kBuilderSide = 1025;
// Indices are 16 bits wide and the builder stores index + 1 in a uint16_t. The last index handed
// out is 65529, stored as 65530, so neither value wraps to 0, which stands for unwritten.
constexpr int32_t kMaxTerrainVertices = 65530;

struct TerrainVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(TerrainVertex) == 32);

// Per map vertex: the vertex buffer index + 1 of this build (0: not written) and the colour-map
// tile it was written for; the touched entries, so that only they are cleared afterwards.
struct BuilderTables {
    uint16_t index[kBuilderSide * kBuilderSide];
    uint8_t tile[kBuilderSide * kBuilderSide];
    // A key is added only while its index entry is 0, so the list holds at most one entry for each
    // vertex written and the vertex limit bounds it too.
    int32_t touched[kMaxTerrainVertices + 1];
    int32_t touchedCount;
};
BuilderTables gBuilderTables;
BuilderTables* const gBuilder = &gBuilderTables;

// Takes three corners as x, z pairs and counts the equal coordinates among them. The triangle
// (0,0) (4,0) (0,4) scores 2 and stays; (5,5) (5,5) (5,7) scores 3 for x and 1 for z and is
// dropped, being a line without area.
bool Degenerate(const uint16_t* t)
{
    const int32_t same = (t[0] == t[2]) + (t[0] == t[4]) + (t[2] == t[4]) + (t[1] == t[3]) + (t[1] == t[5]) +
                         (t[3] == t[5]);
    return same >= 4;
}

} // namespace

// Fills vertices and indices in one walk over the visible chunks: a triangle picks its batch slot
// by texture pair, and its corners are looked up in the builder tables and written when missing.
// Running out of vertices or slots ends the walk but keeps what was built. Afterwards the
// reflection plane is set from the water and the builder tables are cleared.
void Scene::BuildTerrainMesh(Ground* ground)
{
    terrainVertexCount = 0;
    if (!ground || !patchLod || !renderer)
        return;
    const int32_t sizeX = ground->GetSizeX();
    const int32_t sizeY = ground->GetSizeY();
    const float* cells = ground->GetCellCoordTable();
    const float* texU = ground->GetTexCoordTableU();
    const float* texV = ground->GetTexCoordTableV();
    const uint8_t* types = ground->GetGroundTypeMap();
    // Maps beyond the builder tables are not drawn rather than written past them.
    if (sizeX < 1 || sizeY < 1 || sizeX >= kBuilderSide || sizeY >= kBuilderSide || !cells || !texU || !texV ||
        !types || !ground->GetLevelHeights(0) || !ground->GetNormalLevels()[0])
        return;
    auto* vertices = static_cast<TerrainVertex*>(renderer->LockTerrainVertices());
    renderer->ResetBatchSlots();
    if (!vertices) {
        renderer->UnlockTerrainVertices();
        return;
    }
    const int32_t stride = sizeX + 1;
    const int32_t quarterX = std::max(1, sizeX / 4);
    const int32_t quarterY = std::max(1, sizeY / 4);
    const int32_t largest = std::max(sizeX, sizeY);
    const int32_t baseType = ground->GetBaseGroundType();
    const int32_t texturing = gptWorld ? gptWorld->Settings().terrainDetailSwitch | 1 : 1;
    // Vertex 0 is left unused: the first vertex written has index 1, and the final count includes
    // the unused entry.
    int32_t vertexCount = 1;
    int32_t water = 0;
    double waterHeights = 0.0, waterWeights = 0.0;
    BatchSlot* slot = nullptr;
    bool full = false;

    for (int32_t p = 0; p < visiblePatchCount && !full; ++p) {
        const VisiblePatch& patch = visiblePatches[p];
        if (patch.column < 0 || patch.row < 0 || patch.column >= ground->GetChunkColumns() ||
            patch.row >= ground->GetChunkRows())
            continue;
        const int32_t count = patchLod->BuildChunkIndices(patch.column * 16, patch.row * 16);
        const uint16_t* triangles = patchLod->GetTriangles();
        const int32_t tile = patch.tile;
        // Tiles are numbered from 1 in rows of four: tile 7 is column 2, row 1, which on a 256 x
        // 256 map starts at cell (128, 64).
        const int32_t tileX = ((tile - 1) & 3) * quarterX;
        const int32_t tileZ = ((tile - 1) >> 2) * quarterY;
        Texture* tileTexture = ground->GetTextureSlot(tile);
        for (int32_t n = 0; n < count && !full; ++n) {
            const uint16_t* t = triangles + 6 * n;
            if (Degenerate(t))
                continue;
            // The centroid, rounded down, picks the cell whose ground type stands for the whole
            // triangle. Both halves of cell (0,0), with corners (0,0) (1,0) (0,1) and (1,0) (1,1)
            // (0,1), round to (0,0).
            const int32_t cx = (t[0] + t[2] + t[4]) / 3;
            const int32_t cz = (t[1] + t[3] + t[5]) / 3;
            const int32_t g = texturing ? types[cx + cz * stride] : 0;
            Texture* typeTexture = ground->GetTextureSlot(baseType + g);
            // The last slot is kept while textures and type stay the same. With fewer than 4
            // indices of capacity left another is asked for, so a reused slot has room for the
            // three writes below.
            if (!slot || slot->textureA != tileTexture || slot->textureB != typeTexture || slot->kind != g ||
                slot->capacity < 4) {
                slot = renderer->GetBatchSlot(tileTexture, typeTexture, g);
                if (!slot) {
                    full = true;
                    break;
                }
            }
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t x = t[2 * k];
                const int32_t z = t[2 * k + 1];
                const int32_t key = x + z * kBuilderSide;
                int32_t index;
                // A vertex on the border of two tiles needs other texture coordinates in each, so
                // it is shared only within the tile it was last written for. Another tile writes a
                // new copy and the entry moves on to that copy.
                if (gBuilder->index[key] != 0 && gBuilder->tile[key] == tile) {
                    index = gBuilder->index[key] - 1;
                } else {
                    if (vertexCount >= kMaxTerrainVertices) {
                        full = true;
                        break;
                    }
                    // Levels count from 1 here, and 0 is treated like 1. Each level halves the
                    // grid: with 256 cells, level 2 has 65 columns, so vertex (8,4) is entry 2 + 1
                    // * 65 = 67.
                    const int32_t level = std::max(0, patchLod->GetVertexLevel(x, z) - 1);
                    const int32_t columns = (sizeX >> level) + 1;
                    const int32_t li = (x >> level) + (z >> level) * columns;
                    TerrainVertex& v = vertices[vertexCount];
                    v.x = cells[x];
                    v.y = ground->GetLevelHeights(level)[li];
                    v.z = cells[z];
                    // A coarser level without normals gets one pointing straight up; only level 0
                    // was checked at the start.
                    const float* normal = ground->GetNormalLevels()[level];
                    v.nx = normal ? normal[3 * li] : 0.0f;
                    v.ny = normal ? normal[3 * li + 1] : 1.0f;
                    v.nz = normal ? normal[3 * li + 2] : 0.0f;
                    // Texture coordinates count from the tile's own corner. The clamp holds a
                    // vertex before that corner at 0 and one far beyond it at the last entry
                    // looked up.
                    const int32_t ou = std::clamp(x - tileX, 0, 2 * largest - 1);
                    const int32_t ov = std::clamp(z - tileZ, 0, 2 * largest - 1);
                    v.u = texU[ou];
                    v.v = texV[ov];
                    if (terrainPositions) {
                        float* position = terrainPositions + 3 * vertexCount;
                        position[0] = v.x;
                        position[1] = v.y;
                        position[2] = v.z;
                    }
                    if (gBuilder->index[key] == 0)
                        gBuilder->touched[gBuilder->touchedCount++] = key;
                    gBuilder->index[key] = uint16_t(vertexCount + 1);
                    gBuilder->tile[key] = uint8_t(tile);
                    index = vertexCount++;
                }
                slot->write[0] = uint16_t(index);
                ++slot->write;
                slot->lowestVertex = uint16_t(std::min<int32_t>(slot->lowestVertex, index));
                slot->highestVertex = uint16_t(std::max<int32_t>(slot->highestVertex, index));
            }
            if (full)
                break;
            slot->capacity -= 3;
            ++slot->triangleCount;
            if (g == 0) {
                // Near water weighs fully and far water falls off with the square: d = 8 gives 1,
                // d = 9 gives 1/4, d = 12 gives 1/25. The mean height therefore follows the water
                // nearest the camera.
                const int32_t d = CellDistance(cx - cameraCellX, cz - cameraCellZ) / 2;
                const double w = d < 8 ? 1.0 : 1.0 / (double(d - 7) * double(d - 7));
                waterHeights += w * ground->GetLevelHeights(0)[cx + cz * stride];
                waterWeights += w;
                ++water;
            }
        }
    }
    // Indices of a triangle cut short are beyond its slot's triangle count and never drawn.
    waterCount = 0;
    if (water > 0 && waterWeights > 0.0) {
        // Near water pulls the count down: 1,000 triangles whose weights add up to 10 give 750,
        // while 100 near ones give 100 - 2500 and so the minimum of 1. A count of 0 is left for a
        // view without water.
        waterCount = std::max(1, int32_t(double(water) - 25.0 * waterWeights));
        renderer->SetReflectionPlane(0.0f, float(waterHeights / waterWeights), 0.0f);
    }
    terrainVertexCount = vertexCount;
    renderer->UnlockTerrainVertices();
    renderer->LinkBatchSlots();
    // The next build relies on index being all zero. Clearing by the list spares a sweep over 1025
    // * 1025 entries; tile may keep old values, since it is read only where index is not 0.
    for (int32_t i = 0; i < gBuilder->touchedCount; ++i)
        gBuilder->index[gBuilder->touched[i]] = 0;
    gBuilder->touchedCount = 0;
}

// Draws the batch slots of the last build by one of three paths: shaders, transformation on the
// processor, or two texture stages in hardware. Only the first and the last have a separate water
// pass.
void Scene::DrawTerrain(Ground* ground)
{
    if (!renderer || !ground || renderer->GetBatchSlotCount() == 0)
        return;
    renderer->SetFiltering(gptWorld && gptWorld->groundFilteringOff ? 0 : 1, -1);
    renderer->SetTerrainMapSize(ground->GetSizeX(), ground->GetSizeY());
    // The mirror of a reflection frame turns the faces' winding round.
    if (reflectionFrame)
        renderer->CullClockwise();
    else
        renderer->CullCounterClockwise();
    renderer->SetMaterial(0);
    renderer->AlphaTestOff();
    renderer->AlphaBlendOff();
    renderer->SetDepthEnable(1);
    renderer->DepthWriteOn();
    renderer->SetDepthLessEqual();
    const bool hardware = !gptWorld || gptWorld->deviceFacts.hardwareTransformAndLight;
    Texture* reflection = ground->GetTextureSlot(0);
    Texture* base = ground->GetTextureSlot(ground->GetBaseGroundType());
    if (hardware && renderer->ShadersOn()) {
        // The shaders draw the layers, then the water with its animated frame and the
        // reflection.
        if (groundTypeTexturing) {
            renderer->DrawTerrainMultiPass(nullptr, 0, nullptr, 0, 0, reflection, 0);
            if (!reflectionFrame) {
                renderer->AlphaTestOff();
                renderer->SetTexture(3, base);
                renderer->DrawTerrainMultiPass(reflection, 1, ground->GetOceanFrame(), 1, 1, nullptr, 0, 0);
                renderer->SetTexture(3, nullptr);
            }
        } else {
            renderer->DrawTerrainMultiPass(nullptr, 0, base, 1, 0, nullptr, 0);
        }
        renderer->AlphaTestOff();
        return;
    }
    if (!hardware) {
        // Transformed on the processor, with the layers' set when the device draws it (asked
        // once per renderer), else the plain textured set of the 2D pass.
        if (terrainSetValid < 0)
            terrainSetValid = stageSetTerrain && renderer->ValidateStageStates(stageSetTerrain) ? 1 : 0;
        const StageState* set = terrainSetValid ? stageSetTerrain : stageSet2D;
        if (set)
            renderer->PushStageStates(set);
        renderer->DrawTerrainSoftware(terrainVertexCount, nullptr, 0, nullptr, 0);
        if (set)
            renderer->PopStageStates(1);
        return;
    }
    if (stageSetTerrain)
        renderer->PushStageStates(stageSetTerrain);
    renderer->DrawTerrainTwoStage(nullptr, 0, nullptr, 0, 0, -1);
    if (stageSetTerrain)
        renderer->PopStageStates(1);
    // The water over the water triangles: the reflection texture, tinted and half transparent
    // (not while the reflection itself is drawn into that texture).
    if (stageSetWater && !reflectionFrame) {
        renderer->PushStageStates(stageSetWater);
        renderer->SetTextureFactor(0x7F7FAFFFu);
        renderer->BlendAlpha();
        renderer->AlphaBlendDefault();
        // The water covers the same triangles as the ground just drawn. The bias separates the
        // two, and with depth writes off the ground's depth stays in place.
        renderer->DepthWriteOff();
        renderer->SetDepthBias(1);
        // A drawn reflection lies on the water where the screen sees it.
        if (reflection && reflection->renderTarget && reflectionDrawn)
            renderer->SetTerrainWaterStates(renderer->GetMirrorHeight(), reflection->targetHeight);
        renderer->DrawTerrainTwoStage(reflection, 1, nullptr, 0, 0, 0);
        renderer->SetDepthBias(0);
        renderer->DepthWriteOn();
        renderer->AlphaBlendOff();
        renderer->PopStageStates(1);
    }
}

// Draws the terrain's triangles once more with the overlay texture, using the positions and vertex
// count left by BuildTerrainMesh.
void Scene::DrawMapOverlay(Ground* ground)
{
    if (!renderer || !ground || reflectionFrame || !ground->IsOverlayShown() || !ground->GetOverlayTexture() ||
        renderer->GetBatchSlotCount() == 0)
        return;
    int32_t x0, z0, x1, z1;
    ground->GetOverlayRect(x0, z0, x1, z1);
    const float width = float(std::max(1, ground->GetSizeX()));
    const float height = float(std::max(1, ground->GetSizeY()));
    // An empty rectangle stretches the overlay over the whole map.
    const float sx = x1 > x0 ? width / float(x1 - x0) : 1.0f;
    // Scale and offset map the rectangle onto 0..1. On a 256-cell side, a rectangle from 64 to 128
    // gives scale 4 and offset -64 / 256 * 4 = -1, so cell 64 lands on 0.25 * 4 - 1 = 0 and cell
    // 128 on 1.
    const float sz = z1 > z0 ? height / float(z1 - z0) : 1.0f;
    const float ox = x1 > x0 ? -float(x0) / width * sx : 0.0f;
    const float oz = z1 > z0 ? -float(z0) / height * sz : 0.0f;
    renderer->SetTerrainMapSize(ground->GetSizeX(), ground->GetSizeY());
    renderer->SetOverlayTexOffsets(ox, oz, sx, sz);
    const bool smooth = ground->GetOverlayMode() != 0;
    renderer->SetFiltering(smooth ? 1 : 0, 0);
    renderer->SetDepthBias(1);
    renderer->DrawTerrainOverlay(terrainVertexCount, terrainPositions, ground->GetOverlayTexture());
    renderer->SetDepthBias(0);
    renderer->SetFiltering(gptWorld && gptWorld->groundFilteringOff ? 0 : 1, 0);
    renderer->SetOverlayTexOffsets(0.0f, 0.0f, 1.0f, 1.0f);
    renderer->SetAddressWrap();
}
