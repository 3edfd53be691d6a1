// The tutorial's arrows over the map, in their ten slots.
#include "World/TutorialPointers.h"

#include "Engine/Core/Memory.h"
#include "World/AnimatedObject3D.h"
#include "World/WorldMap.h"

#include <algorithm>
#include <cmath>

namespace {

// Places, finds and destroys arrows held in one static table of slots. The table belongs to the
// process rather than to a map, so WorldMap empties it through ClearTutorialPointers when a map is
// created or torn down. Placing empties the slot first, then creates, positions and scales the new
// arrow.
AnimatedObject3D* gSlots[kTutorialPointerSlots] = {};

constexpr float kArrowScale = 0.8f;

struct ArrowStyle {
    const char* name;
    int32_t bob;
    int32_t fixedHeading;
};
constexpr ArrowStyle kStyles[] = {{"pointer", 1, 0}, {"pointer2", 1, 0}, {"pointer3", 0, 1}};

void RemoveSlot(int32_t slot)
{
    AnimatedObject3D*& arrow = gSlots[slot];
    if (!arrow)
        return;
    arrow->Destroy();
    DestroyObject(arrow);
}

} // namespace

bool PlaceTutorialPointer(int32_t slot, int32_t style, float tileX, float tileY, float height)
{
    if (slot < 0 || slot >= kTutorialPointerSlots)
        return false;
    // The old arrow goes before the new one exists, so a failed creation leaves the slot empty.
    RemoveSlot(slot);
    AnimatedObject3D* arrow = CreateObject<AnimatedObject3D>();
    if (!arrow)
        return false;
    gSlots[slot] = arrow;
    const ArrowStyle& s = kStyles[style <= 0 ? 0 : style == 1 ? 1 : 2];
    // Converting NaN or an out-of-range float to int is undefined, hence the test and the clamp:
    // -5 gives 0, and 70000 gives 65535, the most a uint16_t holds.
    const int32_t bobHeight = std::isfinite(height) ? int32_t(std::clamp(height, 0.0f, 65535.0f)) : 0;
    arrow->Create(s.name, s.name, tileX, tileY, 1, s.bob, s.fixedHeading, uint16_t(bobHeight));
    const float ground = gptGameMap ? gptGameMap->GetHeightAtCell(tileX, tileY) : 0.0f;
    arrow->PlaceAtTile(tileX, tileY, ground + height);
    arrow->SetScale(kArrowScale);
    arrow->SetFlags(uint8_t(arrow->GetFlags() & ~ModelInstance::kFlagSecondaryPass));
    return true;
}

void RemoveTutorialPointers()
{
    for (int32_t slot = 0; slot < kTutorialPointerSlots; ++slot)
        RemoveSlot(slot);
}

AnimatedObject3D* GetTutorialPointer(int32_t slot)
{
    return slot >= 0 && slot < kTutorialPointerSlots ? gSlots[slot] : nullptr;
}

void WorldMap::ClearTutorialPointers()
{
    RemoveTutorialPointers();
}
