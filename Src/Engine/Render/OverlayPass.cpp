// The overlay pass: the World's 2D queue of the frame turned into triangles of the coloured vertex
// buffer, texture by texture and layer by layer (a layer break in a texture's list waits until
// every other texture drew its part of the layer), then the untextured commands. States change
// only where a command's state byte differs, and a batch holds at most 64,488 vertices.
#include "Engine/Render/Scene.h"

#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "Engine/Shell/DrawQueue.h"
#include "Engine/Shell/World.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kColouredVertexCount = 65000;
constexpr int32_t kMaxBatchVertices = 64488;
// A batch is flushed once it has passed its limit, so it reserves room for one more command.
constexpr int32_t kBatchReserve = kMaxBatchVertices + 6;

float FloatOf(int32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The colour's red, green and blue scaled by the brightness x 0.5 (held to 0..1); alpha kept.
uint32_t Brightened(uint32_t argb, float brightness)
{
    const float factor = std::clamp(brightness * 0.5f, 0.0f, 1.0f);
    const uint32_t r = uint32_t(float(argb >> 16 & 0xFFu) * factor);
    const uint32_t g = uint32_t(float(argb >> 8 & 0xFFu) * factor);
    const uint32_t b = uint32_t(float(argb & 0xFFu) * factor);
    return (argb & 0xFF000000u) | r << 16 | g << 8 | b;
}

} // namespace

void Scene::CreateStageSets()
{
    if (!renderer)
        return;
    const int32_t op = renderer->GetTextureColourOp();
    renderer->PushStageStates(nullptr);
    // Textured: the texture times the vertex colour, in colour and alpha; the other stages off.
    renderer->SetColorStage(0, kGfxArgTexture, op, kGfxArgDiffuse, 0);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgDiffuse, 0);
    for (int32_t stage = 1; stage < renderer->GetStageCount(); ++stage) {
        renderer->SetColorStage(stage, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 0);
        renderer->SetAlphaStage(stage, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 0);
    }
    stageSet2D = renderer->CopyStageStates();
    // Untextured: the vertex colour through the same colour operation over the white texture,
    // so that the brightness of both sets agrees; the alpha is the vertex's own.
    renderer->SetAlphaStage(0, kGfxArgDiffuse, kGfxOpSelectArg1, kGfxArgCurrent, 0);
    stageSetUntextured = renderer->CopyStageStates();
    // The terrain: the colour map lit, times the ground layer of the second stage; both are
    // textured stages, so both take their operation.
    renderer->SetColorStage(0, kGfxArgTexture, op, kGfxArgDiffuse, 0);
    renderer->SetAlphaStage(0, kGfxArgTexture, kGfxOpSelectArg1, kGfxArgDiffuse, 0);
    if (renderer->GetStageCount() > 1) {
        renderer->SetColorStage(1, kGfxArgTexture, op, kGfxArgCurrent, 0);
        renderer->SetAlphaStage(1, kGfxArgTexture, kGfxOpSelectArg2, kGfxArgCurrent, 0);
    }
    stageSetTerrain = renderer->CopyStageStates();
    // Water over the terrain: the texture tinted by the texture factor, with the factor's alpha.
    renderer->SetColorStage(0, kGfxArgTexture, kGfxOpModulate, kGfxArgFactor, 0);
    renderer->SetAlphaStage(0, kGfxArgFactor, kGfxOpSelectArg1, kGfxArgTexture, 0);
    if (renderer->GetStageCount() > 1) {
        renderer->SetColorStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 0);
        renderer->SetAlphaStage(1, kGfxArgTexture, kGfxOpDisable, kGfxArgCurrent, 0);
    }
    stageSetWater = renderer->CopyStageStates();
    renderer->PopStageStates(1);
    CreateSkyStageSets();
}

void* Scene::ReserveVertices(int32_t n)
{
    if (!renderer)
        return nullptr;
    void* vertices;
    if (colouredWrite < 0 || colouredWrite > kColouredVertexCount - n) {
        vertices = renderer->LockColouredVertices();
        colouredWrite = 0;
    } else {
        vertices = renderer->LockColouredVertexRange(colouredWrite);
    }
    colouredDrawn = colouredWrite;
    return vertices;
}

void Scene::FlushVertices(int32_t draw)
{
    if (!renderer)
        return;
    renderer->UnlockColouredVertices();
    if (draw && colouredWrite > colouredDrawn) {
        renderer->BindColouredStream();
        renderer->DrawTriangles(colouredDrawn, colouredWrite);
    }
    colouredDrawn = colouredWrite;
}

void Scene::BeginBatch()
{
    // Room for what the rest of the list can hold, so that short lists follow each other in the
    // buffer instead of each taking it afresh.
    const int32_t room = std::min(kBatchReserve, std::max(mBatchNeed, 6));
    mBatch = static_cast<OverlayVertex*>(ReserveVertices(room));
    mBatchRoom = mBatch ? room : 0;
    mBatchCount = 0;
}

void Scene::EndBatch()
{
    if (mBatch)
        colouredWrite += mBatchCount;
    FlushVertices(mBatch ? 1 : 0);
    mBatch = nullptr;
    mBatchCount = 0;
}

void Scene::Apply2DStates()
{
    renderer->Apply2DTransforms();
    renderer->CullNone();
    renderer->LightingOff();
    renderer->FogOff();
    renderer->SetMaterial(0);
    renderer->AlphaBlendDefault();
    renderer->AlphaTestOn(1);
    renderer->SetDepthEnable(1);
    renderer->BindColouredStream();
}

void Scene::BindOverlayTexture(const Texture* texture)
{
    // Untextured commands sample the white texture: the untextured set's colour reads stage 0.
    renderer->SetTexture(0, const_cast<Texture*>(texture ? texture : whiteTexture));
}

bool Scene::SwitchCommandState(uint8_t state)
{
    const uint8_t blendOn = (state & 0x0F) ? 1 : 0;
    const uint8_t depthOn = state > 15 ? 1 : 0;
    if (blendOn == mBlendOn && depthOn == mDepthOn)
        return false;
    EndBatch();
    if (blendOn != mBlendOn) {
        if (blendOn) {
            renderer->AlphaTestOn(1);
            renderer->AlphaBlendDefault();
        } else {
            renderer->AlphaTestOff();
            renderer->AlphaBlendOff();
        }
        mBlendOn = blendOn;
    }
    if (depthOn != mDepthOn) {
        renderer->SetDepthEnable(depthOn);
        mDepthOn = depthOn;
    }
    BeginBatch();
    return true;
}

void Scene::BuildQuadVertices(const DrawCommand& c)
{
    const float x1 = FloatOf(c.values[0]);
    const float y1 = FloatOf(c.values[1]);
    const float x2 = x1 + FloatOf(c.values[2]);
    const float y2 = y1 + FloatOf(c.values[3]);
    const float z = FloatOf(c.values[7]);
    const uint32_t colour = Brightened(uint32_t(c.values[4]), FloatOf(c.values[9]));
    const float uA = FloatOf(c.texCoords[0]), vA = FloatOf(c.texCoords[1]);
    const float uB = FloatOf(c.texCoords[2]), vB = FloatOf(c.texCoords[3]);
    // A frame stored turned in its atlas runs u and v in opposite directions: its texture is
    // turned back by the corners' coordinates.
    const bool turned = (uA < uB && vA > vB) || (uA > uB && vA < vB);
    const OverlayVertex topLeft{x1, y1, z, colour, uA, vA};
    const OverlayVertex bottomRight{x2, y2, z, colour, uB, vB};
    const OverlayVertex topRight{x2, y1, z, colour, turned ? uA : uB, turned ? vB : vA};
    const OverlayVertex bottomLeft{x1, y2, z, colour, turned ? uB : uA, turned ? vA : vB};
    OverlayVertex* v = mBatch + mBatchCount;
    v[0] = topRight;
    v[1] = topLeft;
    v[2] = bottomLeft;
    v[3] = topRight;
    v[4] = bottomLeft;
    v[5] = bottomRight;
    mBatchCount += 6;
}

void Scene::BuildTriangleVertices(const DrawCommand& c)
{
    const float z = FloatOf(c.values[6]);
    OverlayVertex* v = mBatch + mBatchCount;
    for (int32_t i = 0; i < 3; ++i) {
        v[i] = {FloatOf(c.values[i * 2]),
                FloatOf(c.values[i * 2 + 1]),
                z,
                Brightened(uint32_t(c.values[7 + i]), FloatOf(c.values[10 + i])),
                FloatOf(c.texCoords[i * 2]),
                FloatOf(c.texCoords[i * 2 + 1])};
    }
    mBatchCount += 3;
}

int32_t Scene::DrawTextureCommands(const Texture* texture, const DrawList& list, int32_t entry, bool layered)
{
    const DrawQueue* queue = gptWorld ? gptWorld->GetDrawQueue() : nullptr;
    if (!queue)
        return -2;
    int32_t e = queue->NextEntry(list, entry);
    if (e < 0)
        return -2;
    BindOverlayTexture(texture);
    // Every entry gives at most six vertices.
    mBatchNeed = int32_t(std::min<int64_t>(int64_t(list.count) * 6, kBatchReserve));
    BeginBatch();
    for (; e >= 0; e = queue->NextEntry(list, e)) {
        const int32_t index = queue->EntryCommand(e);
        if (index == DrawQueue::kLayerBreak) {
            if (layered) {
                EndBatch();
                return e;
            }
            continue;
        }
        const DrawCommand& command = queue->Command(index);
        SwitchCommandState(command.blend);
        switch (command.kind) {
        case kDrawQuad:
            if (mBatch)
                BuildQuadVertices(command);
            break;
        case kDrawFreeQuad:
            if (mBatch)
                BuildTriangleVertices(command);
            break;
        case kDrawPushClip: {
            EndBatch();
            const float x = FloatOf(command.values[0]), y = FloatOf(command.values[1]);
            renderer->BeginClipRect(x, y, x + FloatOf(command.values[2]), y + FloatOf(command.values[3]));
            BeginBatch();
            break;
        }
        case kDrawPopClip:
            EndBatch();
            renderer->EndClipRect();
            BeginBatch();
            break;
        default:
            break; // text commands are drawn by the fonts as frames; nothing here
        }
        if (mBatchCount > kMaxBatchVertices || mBatchCount > mBatchRoom - 6) {
            EndBatch();
            BeginBatch();
        }
    }
    EndBatch();
    return -2;
}

void Scene::RenderOverlay(int32_t present)
{
    if (!PrepareDevice())
        return;
    if (present)
        renderer->BeginFrame(1);
    const DrawQueue* queue = gptWorld ? gptWorld->GetDrawQueue() : nullptr;
    bool empty = !queue || queue->MainList().count == 0;
    for (int32_t i = 0; queue && empty && i < queue->TextureListCount(); ++i)
        empty = queue->TextureList(i).count == 0;
    if (empty) {
        if (present) {
            renderer->EndFrame(0);
            // Nothing covers a frame without the 3D view: the next one starts cleared.
            renderer->ClearAll();
        }
        return;
    }

    int32_t width = 0, height = 0;
    gptWorld->GetDisplayMode(width, height);
    renderer->SetViewportPixels(0, 0, width, height);
    Apply2DStates();
    mBlendOn = 1;
    mDepthOn = 1;
    EngineSettings& settings = gptWorld->Settings();
    const int32_t mipMode = settings.rendererQuality;
    settings.rendererQuality = 0;
    renderer->ApplyDefaultStates();
    renderer->SetFiltering(1, -1);
    renderer->PushStageStates(stageSet2D);

    const int32_t lists = std::min(queue->TextureListCount(), int32_t(sizeof mListPositions / sizeof *mListPositions));
    for (int32_t i = 0; i < lists; ++i)
        mListPositions[i] = -1;
    for (bool more = true; more;) {
        more = false;
        for (int32_t i = 0; i < lists; ++i) {
            if (mListPositions[i] == -2)
                continue;
            const DrawList& list = queue->TextureList(i);
            mListPositions[i] = DrawTextureCommands(list.texture, list, mListPositions[i], true);
            more = more || mListPositions[i] != -2;
        }
    }

    renderer->PushStageStates(stageSetUntextured);
    DrawTextureCommands(nullptr, queue->MainList(), -1, false);
    renderer->PopStageStates(2);
    renderer->SetTexture(0, nullptr);
    renderer->EndClipRect();
    if (!mBlendOn) {
        renderer->AlphaTestOn(1);
        renderer->AlphaBlendDefault();
    }
    renderer->SetDepthEnable(1);
    renderer->FogOn();
    renderer->LightingDefault();
    renderer->ApplyCameraStates();
    settings.rendererQuality = mipMode;
    renderer->ApplyDefaultStates();

    if (present) {
        renderer->EndFrame(0);
        renderer->ClearAll();
    }
}
