// The scene's pass over the sound sectors: which terrain sectors are audible around the view, and
// which emitters play.
#include "Engine/Core/MapUnits.h"
#include "Engine/Render/Scene.h"
#include "Engine/Scene/Ground.h"
#include "Engine/Shell/SoundEmitter.h"

#include <algorithm>

// Column, row and radius come in map units and are shifted down to sectors. Each sector in range
// is marked and its emitters are activated with the frame stamp; listed emitters whose stamp
// differs are then stopped. Without ground nothing changes.
void Scene::UpdateSoundSectors(int32_t column, int32_t row, int32_t radius, Ground* ground)
{
    if (!ground)
        return;
    uint8_t* flags = ground->GetChunkFlags();
    for (int32_t i = 0; i < Ground::kChunkFlagCount; ++i)
        flags[i] &= uint8_t(~1u);

    const int32_t a = column >> MapUnits::kChunkShift;
    const int32_t b = row >> MapUnits::kChunkShift;
    const int32_t c = radius >> MapUnits::kChunkShift;
    // The flag table covers 64 × 64 sectors.
    const int32_t columns = std::min(ground->GetChunkColumns(), 64);
    const int32_t rows = std::min(ground->GetChunkRows(), 64);
    // The upper ends are exclusive: a = 10 and c = 3 visit sectors 7 to 12, clipped to the map.
    const int32_t x0 = std::max(a - c, 0);
    const int32_t x1 = std::min(a + c, columns);
    const int32_t y0 = std::max(b - c, 0);
    const int32_t y1 = std::min(b + c, rows);

    nearbyObjects.Clear();
    for (int32_t cy = y0; cy < y1; ++cy) {
        for (int32_t cx = x0; cx < x1; ++cx) {
            for (PtrList::Node* node = ground->GetChunkObjects(cx, cy)->HeadNode(); node; node = node->next)
                nearbyObjects.Append(node->item);
            // ChunkFlagIndex takes map units, so the sector is shifted back up.
            flags[Ground::ChunkFlagIndex(cx << MapUnits::kChunkShift, cy << MapUnits::kChunkShift)] |= 1;
            for (PtrList::Node* node = ground->GetChunkSounds(cx, cy)->HeadNode(); node; node = node->next) {
                auto* emitter = static_cast<SoundEmitter*>(static_cast<WorldSound*>(node->item));
                emitter->Activate(frameStamp);
                // A set sceneNode means the emitter is already listed, so it is not appended
                // twice.
                if (!emitter->sceneNode)
                    emitter->sceneNode = activeEmitters.Append(emitter);
            }
        }
    }

    // What was not activated this frame has left the audible square.
    PtrList::Node* node = activeEmitters.HeadNode();
    while (node) {
        // Read first, since the node may leave the list below.
        PtrList::Node* next = node->next;
        auto* emitter = static_cast<SoundEmitter*>(node->item);
        if (emitter->activationStamp != frameStamp) {
            emitter->Deactivate();
            activeEmitters.RemoveNode(node);
            // Null lets the emitter be listed again when it is next in range.
            emitter->sceneNode = nullptr;
        }
        node = next;
    }
}

void Scene::RestartEmitters()
{
    for (PtrList::Node* node = activeEmitters.HeadNode(); node; node = node->next)
        static_cast<SoundEmitter*>(node->item)->Activate(-1);
}

// Leaves the emitter's own sceneNode as it is; clearing that is up to the caller.
void Scene::RemoveEmitter(PtrList::Node* node)
{
    if (node)
        activeEmitters.RemoveNode(node);
}
