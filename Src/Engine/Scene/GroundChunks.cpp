// The terrain's per-chunk lists (world objects, track sections, sound emitters, ground quads,
// shoreline objects, tree chunks), the always-labelled list, the chunk flags and the label sizes.
#include "Engine/Scene/Ground.h"

#include "Engine/Core/LoadingPump.h"
#include "Engine/Core/MapUnits.h"
#include "Engine/Core/Memory.h"
#include "Engine/Scene/FilledArray.h"
#include "Engine/Scene/ModelInstance.h"
#include "Engine/Scene/OrbitCamera.h"
#include "Engine/Scene/ShorelineObject.h"
#include "Engine/Scene/TrackSectionBase.h"
#include "Engine/Scene/TreeChunk.h"
#include "Engine/Scene/WorldSound.h"
#include "Engine/Shell/World.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// A zeroed table of one empty list per chunk, the pump once per chunk column.
PtrList* MakeListTable(int32_t columns, int32_t rows)
{
    auto* table = AllocateFilled<PtrList>(int64_t(columns) * rows);
    if (!table)
        return nullptr;
    for (int32_t cx = 0; cx < columns; ++cx) {
        RunLoadingPump();
        for (int32_t cy = 0; cy < rows; ++cy)
            new (&table[cx + cy * columns]) PtrList();
    }
    return table;
}

// Destroys every item still listed through `destroy`, which is expected to take the item out of
// the list itself (a world object's release does); an item it leaves behind is taken out here.
template <typename Destroy>
void DestroyListed(PtrList& list, Destroy destroy)
{
    while (void* item = list.First()) {
        destroy(item);
        if (list.First() == item)
            list.PopFront();
    }
}

// Destroys what every list of the table still holds, then the lists and the table. Every list
// stays usable until all items are gone: an item's release may leave a list other than its own.
template <typename Destroy>
void DestroyListTable(PtrList*& table, int32_t count, Destroy destroy)
{
    if (!table)
        return;
    for (int32_t i = 0; i < count; ++i)
        DestroyListed(table[i], destroy);
    for (int32_t i = 0; i < count; ++i)
        table[i].~PtrList();
    FreeAndNull(table);
}

} // namespace

int32_t Ground::ChunkIndex(int32_t cx, int32_t cy) const
{
    int32_t columns = GetChunkColumns();
    if (cx < 0 || cy < 0 || cx >= columns || cy >= GetChunkRows())
        return -1;
    int32_t index = cx + cy * columns;
    return index < mChunkCount ? index : -1;
}

void Ground::MakeChunkLists()
{
    int32_t columns = GetChunkColumns();
    int32_t rows = GetChunkRows();
    if (columns <= 0 || rows <= 0)
        return;
    int32_t count = columns * rows;
    if (mChunkCount != count) {
        // Tables made for another size cannot be indexed with this one.
        DestroyChunkTables();
    }
    mChunkCount = count;
    if (!mChunkTracks)
        mChunkTracks = MakeListTable(columns, rows);
    if (!mChunkQuads)
        mChunkQuads = MakeListTable(columns, rows);
    if (!mChunkSounds)
        mChunkSounds = MakeListTable(columns, rows);
    if (!mChunkObjects)
        mChunkObjects = MakeListTable(columns, rows);
}

void Ground::DestroyChunkTables()
{
    int32_t count = mChunkCount;
    // Sections first: they destroy the objects attached to them, which stand in the object lists
    // too and must not be destroyed twice.
    DestroyListTable(mChunkTracks, count, [](void* item) {
        auto* section = static_cast<TrackSectionBase*>(item);
        DestroyObject(section);
    });
    DestroyListTable(mChunkObjects, count, [](void* item) {
        auto* object = static_cast<ModelInstance*>(item);
        DestroyObject(object);
    });
    DestroyListTable(mChunkSounds, count, [](void* item) {
        auto* sound = static_cast<WorldSound*>(item);
        sound->Release();
        DestroyObject(sound);
    });
    DestroyListTable(mChunkQuads, count, [](void* item) { ReleaseMemory(item); });
    if (mChunkShores) {
        for (int32_t i = 0; i < count; ++i)
            DestroyObject(mChunkShores[i]);
        FreeAndNull(mChunkShores);
    }
    if (mChunkTrees) {
        for (int32_t i = 0; i < count; ++i)
            DestroyObject(mChunkTrees[i]);
        FreeAndNull(mChunkTrees);
    }
    mChunkCount = 0;
}

PtrList* Ground::ChunkList(PtrList* table, int32_t cx, int32_t cy) const
{
    int32_t index = ChunkIndex(cx, cy);
    return index >= 0 && table ? &table[index] : nullptr;
}

PtrList::Node* Ground::AddToChunk(PtrList* table, void* item, int32_t cx, int32_t cy) const
{
    PtrList* list = ChunkList(table, cx, cy);
    return list ? list->Append(item) : nullptr;
}

void Ground::RemoveFromChunk(PtrList* table, PtrList::Node* node, int32_t cx, int32_t cy) const
{
    PtrList* list = ChunkList(table, cx, cy);
    if (node && list)
        list->RemoveNode(node);
}

PtrList* Ground::ChunkListOrEmpty(PtrList* table, int32_t cx, int32_t cy)
{
    PtrList* list = ChunkList(table, cx, cy);
    return list ? list : &mEmptyList;
}

PtrList::Node* Ground::AddChunkObject(ModelInstance* object, int32_t cx, int32_t cy)
{
    return AddToChunk(mChunkObjects, object, cx, cy);
}

void Ground::RemoveChunkObject(PtrList::Node* node, int32_t cx, int32_t cy)
{
    RemoveFromChunk(mChunkObjects, node, cx, cy);
}

PtrList* Ground::GetChunkObjects(int32_t cx, int32_t cy)
{
    return ChunkListOrEmpty(mChunkObjects, cx, cy);
}

PtrList::Node* Ground::AddLabelObject(ModelInstance* object)
{
    return mLabelList ? mLabelList->Append(object) : nullptr;
}

void Ground::RemoveLabelObject(PtrList::Node* node)
{
    if (node && mLabelList)
        mLabelList->RemoveNode(node);
}

PtrList::Node* Ground::AddChunkTrack(TrackSectionBase* section, int32_t cx, int32_t cy)
{
    return AddToChunk(mChunkTracks, section, cx, cy);
}

void Ground::RemoveChunkTrack(PtrList::Node* node, int32_t cx, int32_t cy)
{
    RemoveFromChunk(mChunkTracks, node, cx, cy);
}

PtrList* Ground::GetChunkTracks(int32_t cx, int32_t cy)
{
    return ChunkListOrEmpty(mChunkTracks, cx, cy);
}

PtrList::Node* Ground::AddChunkSound(WorldSound* sound, int32_t cx, int32_t cy)
{
    return AddToChunk(mChunkSounds, sound, cx, cy);
}

void Ground::RemoveChunkSound(PtrList::Node* node, int32_t cx, int32_t cy)
{
    RemoveFromChunk(mChunkSounds, node, cx, cy);
}

PtrList* Ground::GetChunkSounds(int32_t cx, int32_t cy)
{
    return ChunkListOrEmpty(mChunkSounds, cx, cy);
}

void Ground::DrapeQuad(GroundQuad* quad) const
{
    for (float* corner : quad->corners)
        corner[1] = GetHeightAt(corner[0], corner[2]) + float(quad->lift);
}

namespace {

// The chunk of a quad's centre from the sum of its four corner coordinates: the sum truncated,
// shifted right by 2, divided by 92 and shifted right by 4.
int32_t QuadChunk(float sum)
{
    return ((Ground::TruncateToInt(sum) >> 2) / MapUnits::kCellSize) >> MapUnits::kChunkShift;
}

} // namespace

void Ground::AddGroundQuad(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
                           float x3, float y3, float z3, uint8_t lift)
{
    PtrList* list = ChunkList(mChunkQuads, QuadChunk(x0 + x1 + x2 + x3), QuadChunk(z0 + z1 + z2 + z3));
    if (!list)
        return;
    auto* quad = static_cast<GroundQuad*>(AllocateMemory(int32_t(sizeof(GroundQuad))));
    if (!quad)
        return;
    const float corners[4][3] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
    std::memcpy(quad->corners, corners, sizeof corners);
    quad->lift = lift;
    if (lift)
        DrapeQuad(quad);
    if (!list->Append(quad))
        ReleaseMemory(quad);
}

void Ground::RedrapeGroundQuads(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    if (!mChunkQuads)
        return;
    int32_t lastColumn = (x1 < mSizeX - 2 ? x1 : mSizeX - 2) >> MapUnits::kChunkShift;
    int32_t lastRow = (y1 < mSizeY - 2 ? y1 : mSizeY - 2) >> MapUnits::kChunkShift;
    for (int32_t cx = (x0 > 0 ? x0 : 0) >> MapUnits::kChunkShift; cx <= lastColumn; ++cx) {
        for (int32_t cy = (y0 > 0 ? y0 : 0) >> MapUnits::kChunkShift; cy <= lastRow; ++cy) {
            PtrList* list = ChunkList(mChunkQuads, cx, cy);
            if (!list)
                continue;
            for (PtrList::Node* node = list->HeadNode(); node; node = node->next) {
                auto* quad = static_cast<GroundQuad*>(node->item);
                if (quad->lift)
                    DrapeQuad(quad);
            }
        }
    }
}

void Ground::FreeGroundQuads()
{
    if (!mChunkQuads)
        return;
    for (int32_t i = 0; i < mChunkCount; ++i) {
        while (void* quad = mChunkQuads[i].PopFront())
            ReleaseMemory(quad);
    }
}

PtrList* Ground::GetChunkQuads(int32_t cx, int32_t cy)
{
    return ChunkListOrEmpty(mChunkQuads, cx, cy);
}

ShorelineObject* Ground::GetChunkShore(int32_t cx, int32_t cy)
{
    int32_t index = ChunkIndex(cx, cy);
    return index >= 0 && mChunkShores ? mChunkShores[index] : nullptr;
}

TreeChunk* Ground::GetChunkTrees(int32_t cx, int32_t cy)
{
    int32_t index = ChunkIndex(cx, cy);
    return index >= 0 && mChunkTrees ? mChunkTrees[index] : nullptr;
}

void Ground::ScanWaterChunks()
{
    std::memset(mChunkFlags, 0, sizeof mChunkFlags);
    if (mGroundType) {
        for (int32_t j = 0; j < mSizeY; ++j) {
            RunLoadingPump();
            for (int32_t i = 0; i < mSizeX; ++i) {
                int32_t flag = ChunkFlagIndex(i, j);
                // Maps are at most 1,024 cells on a side, which the 64 × 64 flags cover.
                if (mGroundType[i + j * mRowStride] == 0 && flag < kChunkFlagCount)
                    mChunkFlags[flag] |= 0x80;
            }
        }
    }
    ComputeFlow(0, 0, mSizeX - 1, mSizeY - 1);
}

namespace {

// Distance from the current camera's eye to the point (x, 0, z), at least 1.
float EyeDistance(int32_t x, int32_t z)
{
    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    if (const OrbitCamera* camera = OrbitCamera::GetCurrent())
        camera->GetEye(ex, ey, ez);
    float dz = float(z) - ez;
    float dx = float(x) - ex;
    float d = std::sqrt(dz * dz + dx * dx + ey * ey);
    return d < 1.0f ? 1.0f : d;
}

} // namespace

void Ground::GetLabelScale(int32_t x, int32_t z, float& scale) const
{
    float ratio = 300.0f / EyeDistance(x, z);
    scale = (ratio + std::sqrt(ratio)) * 0.375f;
}

void Ground::GetLabelFont(int32_t x, int32_t z, float fixedScale, float& textScale, Font*& font,
                          float& iconScale) const
{
    float s = std::sqrt(300.0f / EyeDistance(x, z));
    if (fixedScale < 0.0f)
        s *= -fixedScale;
    else if (fixedScale > 0.0f)
        s = fixedScale;
    if (s < 0.25f)
        s = 0.25f;
    if (s > 1.25f)
        s = 1.25f;
    if (double(s) < 0.36666666666666664) {
        font = gptWorld ? gptWorld->GetFont(1) : nullptr;
        iconScale = 0.36666667f;
        textScale = 1.0f;
        return;
    }
    font = gptWorld ? gptWorld->GetFont(0) : nullptr;
    iconScale = s;
    textScale = s;
}
