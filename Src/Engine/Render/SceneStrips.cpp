// The strip passes of the coloured vertex buffer: the water strips of the sea, lakes and rivers,
// the track sections and the territory borders of the visible chunks. Each chunk's strips are
// written where they fit; a chunk that does not fit behind what is written has the buffer drawn
// and begun again first.
#include "Engine/Render/Scene.h"

#include "Engine/Core/TickClock.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/SceneTables.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Scene/LitVertex.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Scene/ShorelineObject.h"
#include "Engine/Scene/TrackSectionBase.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The buffer's capacity in vertices. A run that stands past 63,976, within 1,024 of the end, is
// drawn before the next write even if that write would fit: at 64,000 with 100 needed, Room still
// flushes.
constexpr int32_t kColouredVertexCount = 65000;
constexpr int32_t kStripFlushAt = 63976;

// The light's grey as a colour, opaque.
uint32_t LightGrey(Renderer& renderer, float scale)
{
    LightRecord light{};
    renderer.GetCurrentLight(light);
    const int32_t g = std::clamp(int32_t(std::min(1.0f, light.ambient) * scale * 255.0f), 0, 255);
    return 0xFF000000u | uint32_t(g) << 16 | uint32_t(g) << 8 | uint32_t(g);
}

// The texture of one of the ground's water slots; slot 0 (the water target) stands for a slot
// the ground has not loaded, so it gives none.
Texture* WaterSlotTexture(const Ground& ground, int32_t slot)
{
    return slot > 0 ? ground.GetTextureSlot(slot) : nullptr;
}

// A run of writes into the coloured vertex buffer.
class StripWriter {
public:
    explicit StripWriter(Scene& scene) : mScene(scene) {}
    // Covers a pass that is left early. A second Finish does nothing, because Flush has already
    // cleared mOut.
    ~StripWriter() { Finish(); }
    // Room for `need` vertices: the buffer is drawn and begun again when they would not fit
    // behind what is written. Null when the buffer cannot be had.
    LitVertex* Room(int32_t need, int32_t& capacity)
    {
        // Only an open run can be flushed here; with none open, the position is settled by the
        // reservation below.
        if (mOut && (mScene.colouredWrite + need > kColouredVertexCount || mScene.colouredWrite > kStripFlushAt))
            Flush();
        if (!mOut) {
            // A position that cannot hold the need is given up as -1 before reserving. The
            // capacity below is worked out from colouredWrite, so the reservation has to leave a
            // real position in it.
            if (mScene.colouredWrite < 0 || mScene.colouredWrite + need > kColouredVertexCount)
                mScene.colouredWrite = -1;
            mOut = static_cast<LitVertex*>(mScene.ReserveVertices(std::min(need, kColouredVertexCount)));
            if (!mOut)
                return nullptr;
        }
        capacity = kColouredVertexCount - mScene.colouredWrite;
        return mOut;
    }
    // Takes the count really written, which must not pass the capacity Room gave. The total is
    // kept across flushes, so it counts the whole pass and not just the last run.
    void Advance(int32_t written)
    {
        mOut += written;
        mScene.colouredWrite += written;
        mTotal += written;
    }
    void Flush()
    {
        if (mOut) {
            mScene.FlushVertices(1);
            // Makes the next Room reserve afresh instead of writing on through a pointer whose run
            // is over.
            mOut = nullptr;
        }
    }
    void Finish() { Flush(); }
    int32_t Total() const { return mTotal; }

private:
    Scene& mScene;
    LitVertex* mOut = nullptr;
    int32_t mTotal = 0;
};

// Must come before the first Room of a pass, since Room may already draw. Lighting is off because
// the light is in the vertex colours (see LightGrey), which the stages multiply with the texture.
// A reference of 0 or less turns the alpha test off.
void BeginStrips(Renderer& r, int32_t alphaReference)
{
    r.BindColouredStream();
    r.ResetWorld();
    r.CullNone();
    r.LightingOff();
    r.SetTexture(0, nullptr);
    r.SetColorStage(0, kGfxArgTexture, r.GetTextureColourOp(), kGfxArgDiffuse, 1);
    r.SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 1);
    r.AlphaBlendDefault();
    if (alphaReference > 0)
        r.AlphaTestOn(alphaReference);
    else
        r.AlphaTestOff();
}

// Puts back filtering and addressing as well, so that a pass's clamp or mirror does not reach
// later draws. The writer has to be finished first, or its last strips would be drawn with these
// states.
void EndStrips(Renderer& r)
{
    r.AlphaTestOff();
    r.AlphaBlendOff();
    r.SetFiltering(1, 0);
    r.SetAddressWrap();
    r.LightingAndSun();
    r.CullCounterClockwise();
}

} // namespace

void Scene::DrawWater(Ground* ground, int32_t kind)
{
    // Only the shore pass (kind 0) clears the count; the river pass adds to it. Shore first, then
    // rivers, leaves the sum of both.
    stripVerticesDrawn[0] = kind == 0 ? 0 : stripVerticesDrawn[0];
    if (!renderer || !ground || visiblePatchCount == 0)
        return;
    if (kind == 1 && gptWorld && !gptWorld->Settings().drawRivers)
        return;
    const uint32_t colour = LightGrey(*renderer, 1.0f);
    const uint32_t tick = uint32_t(GetTickMs());
    StripWriter writer(*this);
    bool begun = false;
    for (int32_t p = 0; p < visiblePatchCount; ++p) {
        ShorelineObject* shore = ground->GetChunkShore(visiblePatches[p].column, visiblePatches[p].row);
        if (!shore)
            continue;
        PtrList& strips = kind == 0 ? shore->GetShoreStrips() : shore->GetRiverStrips();
        const int32_t need = strips.Count() * ShorelineObject::kVerticesPerStrip;
        // A chunk that needs more than the whole buffer could not fit even after a flush, so it is
        // passed over.
        if (need <= 0 || need > kColouredVertexCount)
            continue;
        // The states are set at the first chunk that has strips, so a pass with nothing to draw
        // changes none and needs no EndStrips.
        if (!begun) {
            begun = true;
            BeginStrips(*renderer, 1);
            renderer->SetAddressClamp(0);
            // Shore waves take the ground's shoreline texture, rivers its running water with the
            // scene's water filtering.
            if (kind == 0) {
                renderer->SetTexture(0, WaterSlotTexture(*ground, ground->GetShorelineTextureSlot()));
            } else {
                renderer->SetTexture(0, WaterSlotTexture(*ground, ground->GetRiverTextureSlot()));
                renderer->SetFiltering(waterFiltering, 0);
            }
        }
        int32_t capacity = 0;
        LitVertex* out = writer.Room(need, capacity);
        // Without a buffer the rest of the pass is dropped, but the count and the states are still
        // settled below.
        if (!out)
            break;
        int32_t written = 0;
        if (kind == 0)
            shore->EmitShore(out, capacity, written, colour, tick);
        else
            shore->EmitRivers(out, capacity, written, colour, 0.25f, tick);
        writer.Advance(written);
    }
    // Called by hand rather than left to the destructor, which would run only after EndStrips has
    // changed the states.
    writer.Finish();
    stripVerticesDrawn[0] += writer.Total();
    if (begun)
        EndStrips(*renderer);
}

// Walks the visible chunks, drops those whose centre is beyond the object draw distance, then
// tests each section by its first corner. Mode 1 measures from the given camera's eye instead of
// the scene's camera cell, draws without the alpha test and shows no labels.
void Scene::DrawTrack(OrbitCamera* camera, Ground* ground, int32_t mode)
{
    stripVerticesDrawn[1] = 0;
    if (!renderer || !ground || visiblePatchCount == 0)
        return;
    if (gptWorld && !gptWorld->Settings().drawTrack)
        return;
    const int32_t distance = ground->GetObjectDrawDistance();
    int32_t eyeCellX = cameraCellX, eyeCellZ = cameraCellZ;
    if (mode == 1 && camera) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        camera->GetEye(x, y, z);
        eyeCellX = std::abs(Ground::CellOf(x));
        eyeCellZ = std::abs(Ground::CellOf(z));
    }
    const bool labels = mode == 0 && !reflectionFrame;
    const uint32_t colour = LightGrey(*renderer, lightScales[0][0]);
    StripWriter writer(*this);
    bool begun = false;
    constexpr int32_t kSectionVertices = TrackSectionBase::kVertexCount + TrackSectionBase::kWireVertexCount;
    for (int32_t p = 0; p < visiblePatchCount; ++p) {
        const VisiblePatch& patch = visiblePatches[p];
        // Chunks are 16 cells wide, so the 8 gives the centre: column 3 is measured at cell 56.
        if (CellDistance(patch.column * 16 + 8 - eyeCellX, patch.row * 16 + 8 - eyeCellZ) > distance)
            continue;
        PtrList* sections = ground->GetChunkTracks(patch.column, patch.row);
        if (!sections)
            continue;
        // The list keeps its own cursor, so it must be rewound before each walk, and nothing may
        // walk the same list inside the loop.
        sections->Rewind();
        while (auto* section = static_cast<TrackSectionBase*>(sections->Next())) {
            const float* corner = section->Record().corners[0];
            const int32_t a = CellDistance(Ground::CellOf(corner[0]) - eyeCellX, Ground::CellOf(corner[2]) - eyeCellZ);
            if (a >= distance || section->IsMarked())
                continue;
            if (!begun) {
                begun = true;
                BeginStrips(*renderer, mode == 1 ? 0 : 63);
                renderer->SetTexture(0, trackTexture);
                renderer->SetFiltering(0, 0);
                renderer->SetAddressMirror();
            }
            // The fade grows with distance: 100 cells away at a draw distance of 200 gives 100 *
            // 255 / 200 = 127. Sections at the full distance were skipped above, so 255 is not
            // reached.
            section->SetFade(uint8_t(std::clamp(a * 255 / std::max(1, distance), 0, 255)));
            int32_t capacity = 0;
            LitVertex* out = writer.Room(kSectionVertices, capacity);
            // Leaves this chunk's sections only; the next chunk asks for room again.
            if (!out)
                break;
            int32_t written = 0;
            section->EmitVertices(out, std::min(capacity, kSectionVertices), written, colour, 0);
            writer.Advance(written);
            if (labels)
                section->DrawLabel();
        }
    }
    writer.Finish();
    stripVerticesDrawn[1] = writer.Total();
    if (begun)
        EndStrips(*renderer);
}

// Writes each quad as two triangles straight into the buffer, asking for room quad by quad, so a
// flush can fall between quads but not inside one.
void Scene::DrawTerritoryBorders(Ground* ground)
{
    stripVerticesDrawn[2] = 0;
    if (!renderer || !ground || visiblePatchCount == 0)
        return;
    const uint32_t colour = LightGrey(*renderer, 1.0f);
    StripWriter writer(*this);
    bool begun = false;
    for (int32_t p = 0; p < visiblePatchCount; ++p) {
        PtrList* quads = ground->GetChunkQuads(visiblePatches[p].column, visiblePatches[p].row);
        if (!quads)
            continue;
        quads->Rewind();
        while (auto* quad = static_cast<GroundQuad*>(quads->Next())) {
            if (!begun) {
                begun = true;
                BeginStrips(*renderer, 1);
                renderer->SetTexture(0, territoryMarkerTexture);
                renderer->SetFiltering(0, 0);
            }
            int32_t capacity = 0;
            LitVertex* out = writer.Room(6, capacity);
            if (!out)
                break;
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Corners 0, 1, 2 and 0, 2, 3 share the diagonal from 0 to 2; the same index picks
            // position and texture coordinate, so the two stay matched.
            const int32_t order[6] = {0, 1, 2, 0, 2, 3};
            for (int32_t k = 0; k < 6; ++k) {
                const float* c = quad->corners[order[k]];
                out[k] = {c[0], c[1], c[2], colour, uv[order[k]][0], uv[order[k]][1]};
            }
            writer.Advance(6);
        }
    }
    writer.Finish();
    stripVerticesDrawn[2] = writer.Total();
    if (begun)
        EndStrips(*renderer);
}
