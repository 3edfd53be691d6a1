// The tree pass: per visible chunk its blocks of 4 x 4 cells, each faded by its distance and
// tested against the view, and every tree of their cells written into the coloured vertex buffer
// from its tree model, in the block's colour.
#include "Engine/Render/Scene.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Render/Texture.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LitVertex.h"
#include "Engine/Scene/Model.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/TreeChunk.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cmath>

namespace {

// Past this the buffer is drawn and begun again; a block reserves room for this many.
constexpr int32_t kTreeFlushAt = 62952;
constexpr int32_t kTreeReserve = 8192;
constexpr int32_t kColouredVertexCount = 65000;
// The tree texture is kept at this detail while trees are drawn.
constexpr uint8_t kTreeDetailClass = 191;

// The level-of-detail meshes of a tree model (group 0); 0 without any.
int32_t MeshCount(ModelInstance* model)
{
    const ModelGroup* groups = model ? model->GetGroups() : nullptr;
    if (!groups || !model->GetModel() || model->GetModel()->groupCount <= 0 || !groups[0].meshes)
        return 0;
    return std::max(0, groups[0].elementCount);
}

int32_t MeshVertices(ModelInstance* model, int32_t level)
{
    const int32_t count = MeshCount(model);
    if (count <= 0)
        return 0;
    return 3 * model->GetGroups()[0].meshes[std::min(level, count - 1)].triangleCount;
}

} // namespace

void Scene::DrawTrees(OrbitCamera* camera, Ground* ground)
{
    // Far trees whose model has a billboard (its second mesh) turn it toward this camera once per
    // frame stamp; the blocks' distances come from the frame's own eye.
    treesDrawn = 0;
    if (!renderer || !ground || ground->GetTreeModelCount() == 0)
        return;
    if (gptWorld && (!gptWorld->Settings().drawTrees || gptWorld->treesHidden))
        return;
    const float e = GetTreeFade(ground);
    const int32_t treeAlpha = std::min(255, int32_t(e * 255.0f));
    if (treeAlpha < alphaCutoff)
        return;
    LightRecord light{};
    renderer->GetCurrentLight(light);
    const float lift = std::clamp((1.0f - e) * 0.5f, 0.0f, 0.25f);
    const int32_t grey = std::clamp(int32_t((lift + 0.65f) * std::min(1.0f, light.ambient) * 255.0f), 0, 255);
    const uint32_t colour = uint32_t(grey) << 16 | uint32_t(grey) << 8 | uint32_t(grey);
    const int32_t range = ground->GetTerrainDrawDistance();
    const int32_t modelDistance = ground->GetNearDrawRange();
    const float fadeStart = float(range / 2);
    const float fadeRange = std::max(1.0f, float(range - range / 2) / 2.0f);
    // Every tree takes the terrain's tree texture in use ("Trees", or "Stumps" beside it); slot 0
    // is the water's, so a terrain without tree types gives none.
    Texture* treeTexture = ground->treeTextureInUse > 0 ? ground->GetTextureSlot(ground->treeTextureInUse) : nullptr;
    if (treeTexture)
        treeTexture->detailClass = kTreeDetailClass;

    LitVertex* out = nullptr;
    bool begun = false;
    auto flush = [&]() {
        if (out) {
            FlushVertices(1);
            out = nullptr;
        }
    };
    auto reserve = [&](int32_t n) {
        out = static_cast<LitVertex*>(ReserveVertices(n));
        if (!out)
            return false;
        return true;
    };

    for (int32_t p = 0; p < visiblePatchCount; ++p) {
        const VisiblePatch& patch = visiblePatches[p];
        if (CellDistance(patch.column * 16 + 8 - cameraCellX, patch.row * 16 + 8 - cameraCellZ) > range)
            continue;
        TreeChunk* chunk = ground->GetChunkTrees(patch.column, patch.row);
        if (!chunk || chunk->treeCount <= 0)
            continue;
        if (!begun) {
            begun = true;
            renderer->BindColouredStream();
            renderer->ResetWorld();
            renderer->CullNone();
            renderer->AlphaTestOn(2);
            renderer->LightingOff();
            renderer->SetFiltering(0, 0);
            renderer->SetAddressClamp(0);
            renderer->SetColorStage(0, kGfxArgTexture, renderer->GetTextureColourOp(), kGfxArgDiffuse, 1);
            renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
            renderer->SetTexture(0, treeTexture);
        }
        for (int32_t b = 0; b < TreeChunk::kBlocks; ++b) {
            TreeBlock* block = chunk->GetBlock(b);
            if (!block || block->treeCount <= 0)
                continue;
            // BlockIndex is (x / 4) * 4 + y / 4: the block's corner cell.
            const int32_t blockX = chunk->cellX + (b / 4) * 4;
            const int32_t blockZ = chunk->cellY + (b % 4) * 4;
            const float centreX = float(blockX) * Ground::kCellSize + 184.0f;
            const float centreZ = float(blockZ) * Ground::kCellSize + 184.0f;
            const float dx = (centreX - eye[0]) * Ground::kInverseCellSize;
            const float dz = (centreZ - eye[2]) * Ground::kInverseCellSize;
            const float u = std::sqrt(dx * dx + dz * dz);
            const float v = std::clamp((u - fadeStart) / fadeRange, 0.0f, 1.0f);
            const int32_t alpha = treeAlpha - int32_t(v * 255.0f);
            if (alpha <= alphaCutoff)
                continue;
            if (u > float(std::min(8, modelDistance))) {
                const float bound = u < 25.0f ? 1.6f : u < 40.0f ? 1.3f : u < 55.0f ? 1.15f : 1.07f;
                if (!renderer->IsPointInView(centreX, block->midHeight, centreZ, bound, terrainFarFactor, nullptr))
                    continue;
            }
            const bool far = u > float(modelDistance);
            const uint32_t blockColour = uint32_t(std::min(255, alpha)) << 24 | colour;
            for (int32_t c = 0; c < 16; ++c) {
                uint8_t* cell = block->cells[c];
                const int32_t count = TreeCellRecord::Count(cell);
                const int32_t state = TreeCellRecord::State(cell);
                if (count == 0 || state == 0x0F)
                    continue;
                treesDrawn += count;
                // CellIndex is (x % 4) * 4 + y % 4; the lookup takes the cell within its chunk
                // and gives the tree's place from the chunk's origin.
                const int32_t cellX = blockX - chunk->cellX + c / 4;
                const int32_t cellZ = blockZ - chunk->cellY + c % 4;
                for (int32_t j = 0; j < count; ++j) {
                    float x = 0.0f, z = 0.0f;
                    ModelInstance* model = nullptr;
                    uint8_t slot = 0;
                    if (!ground->GetTreeInstance(cellX, cellZ, j, cell[1], &x, &z, &model, &slot) || !model ||
                        (slot < 4 && (state >> slot) & 1))
                        continue;
                    x += chunk->worldX;
                    z += chunk->worldZ;
                    int32_t level = 0;
                    if (far && camera && MeshCount(model) > 1) {
                        model->BuildFacingCopy(*camera, frameStamp, 1);
                        level = 1;
                    }
                    const int32_t n = MeshVertices(model, level);
                    if (n <= 0 || n > kTreeReserve)
                        continue;
                    // Room is checked before the tree is written: a full buffer is drawn first.
                    if (out && colouredWrite + n > kTreeFlushAt)
                        flush();
                    if (!out) {
                        if (colouredWrite < 0 || colouredWrite > kColouredVertexCount - kTreeReserve)
                            colouredWrite = -1;
                        if (!reserve(kTreeReserve))
                            return;
                    }
                    const float y = block->midHeight + float(int8_t(cell[2 + j])) * block->heightStep;
                    int32_t written = 0;
                    model->GatherLodTriangles(out, &written, blockColour, level, x, y, z);
                    out += written;
                    colouredWrite += written;
                }
            }
        }
    }
    flush();
    if (begun) {
        renderer->SetFiltering(1, 0);
        renderer->SetAddressWrap();
        renderer->AlphaTestOff();
        renderer->LightingAndSun();
        renderer->CullCounterClockwise();
    }
}
